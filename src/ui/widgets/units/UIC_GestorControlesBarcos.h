// CUIC_GestorControlesBarcos, the reload bars and status icons kept over every ship of a naval battle, and
// CUIC_VisorInfoBarcoSelected, the panel of the selected ship.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/widgets/units/UIC_ShipInfo.h"

#include <cstdint>
#include <vector>

class CUIC_WrapText;
class IShipSource;
class svcEstadoJuego;
namespace game
{
class ICamera;
}

class CUIC_GestorControlesBarcos : public CUIC
{
public:
    /// The status icons, in the order they stand beside each other.
    enum EIcono : uint32_t
    {
        ICONO_CAPTURADO = 0,
        ICONO_DERIVA,
        ICONO_INTENTO_ABORDAJE,
        ICONO_ABORDANDO,
        ICONO_SIN_VELAS,
        ICONO_FUERA_MAPA,
        ICONO_SEGUIMIENTO,
        ICONO_COUNT,
    };

    struct sUICGestorControlesBarcosInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 37; }

        CUIC_BarrasRecargaBarco::sUICBarrasRecargaBarcoInitParams barras;
        CUIC_Bitmap::sUICBitmapInitParams iconos[ICONO_COUNT];
        uint32_t uMinBlinkTime = 100;
        uint32_t uMaxBlinkTime = 1000;
    };

    struct sBlink
    {
        uint32_t uIDBarco = 0;
        uint32_t uDuracion = 0; ///< ms; 0 not blinking
        uint32_t uInicio = 0;   ///< ms on the game clock
        uint32_t uAcumulado = 0;
    };

    /// The height over a ship's position where its controls stand, in world units.
    static constexpr float kAlturaControles = 5000.0f;

    explicit CUIC_GestorControlesBarcos(CProc* pParent);
    ~CUIC_GestorControlesBarcos() override;

    /// The base keys, "DEF_RECARGA", the seven icon blocks, "MIN_BLINK_TIME" and "MAX_BLINK_TIME".
    static bool ReadParams(const CSBNode& node, sUICGestorControlesBarcosInitParams& params);
    bool Start(const CSBNode& params) override;
    bool Init(const sUICGestorControlesBarcosInitParams& params);
    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;

    /// Builds the controls of every ship afloat.
    void Populate(uint32_t uIDJugador);
    void UpdateShipPosition(uint32_t uIDBarco);
    void UpdateAllPositions();
    void SetIconActive(EIcono eIcono, uint32_t uIDBarco, bool bActive);
    /// Shows the off-map icon blinking faster over the duration; 0 hides it.
    void SetFueraMapa(uint32_t uIDBarco, uint32_t uDuracionMs);
    void RemoveShip(uint32_t uIDBarco);
    /// One logic step of blinking: the game clock's time and the frame's whole milliseconds.
    void UpdateBlink(uint32_t uNowMs, uint32_t uFrameMs);

    CUIC_BarrasRecargaBarco* FindRecarga(uint32_t uIDBarco) const;
    CUIC_Bitmap* FindIcono(EIcono eIcono, uint32_t uIDBarco) const;
    const std::vector<CUIC_BarrasRecargaBarco*>& GetRecargas() const { return m_vRecargas; }
    const std::vector<CUIC_Bitmap*>& GetIconos(EIcono eIcono) const { return m_vIconos[eIcono]; }
    const std::vector<sBlink>& GetBlinks() const { return m_vBlinks; }
    uint32_t GetIDJugador() const { return m_uIDJugador; }
    uint32_t GetMinBlinkTime() const { return m_uMinBlinkTime; }

protected:
    /// The world point in the 1024 x 768 interface; false without a camera.
    virtual bool ProjectWorld(float fX, float fY, float fZ, float& fScreenX, float& fScreenY) const;

private:
    void ClearAll();
    void SetBlink(uint32_t uIDBarco, uint32_t uDuracionMs);
    void PlaceIcon(CUIC_Bitmap* pIcono, int32_t iX, int32_t iY);

    uint32_t m_uIDJugador = 0;
    sUICGestorControlesBarcosInitParams m_params;
    std::vector<CUIC_BarrasRecargaBarco*> m_vRecargas;
    std::vector<CUIC_Bitmap*> m_vIconos[ICONO_COUNT];
    uint32_t m_uMinBlinkTime = 100;
    uint32_t m_uMaxBlinkTime = 1000;
    std::vector<sBlink> m_vBlinks;
    TServiceLink<svcEstadoJuego> m_EstadoJuego;
    TServiceLink<IShipSource> m_GestorBarcos;
    TServiceLink<game::ICamera> m_Camara;
};

class CUIC_VisorInfoBarcoSelected : public CUIC
{
public:
    struct sUICVisorInfoBarcoSelectedInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 47; }

        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraCasco;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraTripulacion;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraVelamen;
        CSBNode nombre; ///< the name's wrap-text block
        CUIC_BotonTexto::sUICBotonTextoInitParams estrella;
        int32_t iMaxEstrellas = 0;
        int32_t iEstrellasWidth = 0;
        CUIC_BarrasRecargaBarco::sUICBarrasRecargaBarcoInitParams barrasRecarga;
    };

    explicit CUIC_VisorInfoBarcoSelected(CProc* pParent);
    ~CUIC_VisorInfoBarcoSelected() override;

    /// Every block optional; one present but unreadable fails.
    static bool ReadParams(const CSBNode& node, sUICVisorInfoBarcoSelectedInitParams& params);
    bool Start(const CSBNode& params) override;
    bool Init(const sUICVisorInfoBarcoSelectedInitParams& params);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;

    void SetBarco(uint32_t uIDBarco);
    void Refresh();
    void RefreshIfShown(uint32_t uIDBarco);
    /// A fully reloaded side is hidden.
    void SetRecargaSide(int32_t iSide, float fFraction);
    void SetRecargaIfShown(uint32_t uIDBarco, int32_t iSide, float fFraction);
    void Clear(uint32_t uIDBarco);

    uint32_t GetIDBarco() const { return m_uIDBarco; }
    CUIC_BarraPorcentaje* GetBarraCasco() const { return m_pBarraCasco; }
    CUIC_BarraPorcentaje* GetBarraTripulacion() const { return m_pBarraTripulacion; }
    CUIC_BarraPorcentaje* GetBarraVelamen() const { return m_pBarraVelamen; }
    CUIC_WrapText* GetNombre() const { return m_pNombreBarco; }
    CUIC_BarrasRecargaBarco* GetBarrasRecarga() const { return m_pBarrasRecarga; }
    const std::vector<CUIC_BotonTexto*>& GetEstrellas() const { return m_Estrellas; }

private:
    template <class F> void ForEachChild(F f) const;
    void KillParts();

    uint32_t m_uIDBarco = 0;
    CUIC_BarraPorcentaje* m_pBarraCasco = nullptr;
    CUIC_BarraPorcentaje* m_pBarraTripulacion = nullptr;
    CUIC_BarraPorcentaje* m_pBarraVelamen = nullptr;
    CUIC_WrapText* m_pNombreBarco = nullptr;
    CUIC_BarrasRecargaBarco* m_pBarrasRecarga = nullptr;
    std::vector<CUIC_BotonTexto*> m_Estrellas;
    TServiceLink<IShipSource> m_GestorBarcos;
};
