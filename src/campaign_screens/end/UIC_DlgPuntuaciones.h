// The dialogs that close a campaign: the scores dialog, whose buttons end the campaign or go on, and the
// final scores dialog 'V_EN', which places the local player's score in a rank, shows the rank's picture and
// texts, and keeps every rank's best score with its player's name in the registry's hall of fame.
#pragma once

#include "campaign_screens/end/FuenteFinJuego.h"
#include "campaign_screens/end/SalonFama.h"
#include "campaign_screens/end/UIC_VentanaFinJuegoGestion.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CUIC_DlgPuntuaciones final : public CUIC_DlgFinCampanya
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGPUNTUACIONES";

    explicit CUIC_DlgPuntuaciones(CProc* pParent) : CUIC_DlgFinCampanya(pParent) {}

    void OnChildMessage(sUIMsg& msg) override;
};

class CUIC_DlgPuntuacionesFinal final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGPUNTUACIONESFINAL";

    struct sInfoRango
    {
        uint32_t uMinimo = 0;
        uint32_t uMaximo = 0;
        StrHandle hTextoClasificacion;
        StrHandle hTextoDescripcion;
        CUIC_Bitmap::sUICBitmapInitParams bmpParamImagen;
        bool bImagen = false;
        int32_t posBitmapResaltado[2] = {0, 0};
        uint32_t uIDWrapClasificacion = 0;
        uint32_t uIDRango = 0;
        uint32_t uPuntuacionRellena = 0;
    };

    explicit CUIC_DlgPuntuacionesFinal(CProc* pParent);
    ~CUIC_DlgPuntuacionesFinal() override;

    void SetFuente(std::unique_ptr<IFuenteFinJuego> pFuente) { m_pFuente = std::move(pFuente); }
    /// The game's registry key the hall of fame lives under; the start-up configuration's by default.
    void SetClaveRegistro(std::string sClave)
    {
        m_sClaveRegistro = std::move(sClave);
        m_bClaveDada = true;
    }

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    const std::vector<sInfoRango>& GetRangos() const { return m_vInfoRangos; }
    CUIC_Bitmap* GetBitmapClasificacion() const { return pBitmapClasificacion; }
    /// The rank index of the score; none without ranks.
    std::optional<size_t> GetRango(uint32_t uPuntuacion) const;
    uint32_t GetPuntuacionMaxima() const;

private:
    bool LeerRangos(const CSBNode& rangos);
    void CargarSalonFama();
    void RegistrarPuntuacion(uint32_t uPuntuacion, const StrHandle& hNombre);
    void RellenarClasificacion(uint32_t uIDTexto, const StrHandle& hClave, const StrHandle& hNombre,
                               uint32_t uPuntuacion, bool bResaltar);
    void QuitarBitmapClasificacion();
    std::vector<SLimitesRango> Limites() const;

    std::vector<sInfoRango> m_vInfoRangos;
    CUIC_Bitmap* pBitmapClasificacion = nullptr;
    std::unique_ptr<IFuenteFinJuego> m_pFuente;
    std::string m_sClaveRegistro;
    bool m_bClaveDada = false;
};
