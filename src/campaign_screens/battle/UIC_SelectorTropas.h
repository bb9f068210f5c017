// CUIC_SelectorTropas: the land battle's troop bar 'STRO': a troop information button per living
// non-commander battalion of a player, in two rows sorted by troop type and then from left to right as the
// troops stand; it keeps which buttons are selected and passes their clicks on, and the battle screen drives
// the selection and each troop's figures through it.
#pragma once

#include "app/services/ServiceLink.h"
#include "battle/hud/screen/TroopSelector.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class CUIC_BotonInfoTropa;
class IHudTroops;
class svcDefTropas;
class svcEstadoJuego;

class CUIC_SelectorTropas final : public CUIC, public ITroopSelector
{
public:
    static constexpr const char* kFactoryKey = "UIC_SELECTORTROPAS";
    /// The commander bits of a troop's type.
    static constexpr uint32_t kMascaraMando = 0x3C0000;

    struct sInfoTropas
    {
        int32_t initPos[2] = {0, 0};
        std::vector<CUIC_BotonInfoTropa*> tropas;       ///< in display order
        std::vector<CUIC_BotonInfoTropa*> tropasSelect; ///< in selection order
    };
    struct sInfoSeparador
    {
        uint32_t uMaxTropas = 0;
        int32_t iCambioFila = 0; ///< buttons of the first row
        int32_t iSeparacionFila = 0;
        int32_t iSeparacionColumna = 0;
        int32_t iSeparacion = 0;
    };

    explicit CUIC_SelectorTropas(CProc* pParent);
    ~CUIC_SelectorTropas() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void Resume() override;
    void Suspend() override;
    void RegisterInputEvents() override;
    void OnChildMessage(sUIMsg& msg) override;

    void Fill(uint32_t uIDJugador) override;
    void Clear(bool bKill);
    bool AlternarSeleccion(uint32_t uIDTropa) override;
    uint32_t SeleccionarUna(uint32_t uIDTropa) override;
    void Deseleccionar(uint32_t uIDTropa) override;
    void DeseleccionarTodas() override;
    void Remove(uint32_t uIDTropa) override;
    void SetActividadTropa(uint32_t uIDTropa, uint32_t uActividad) override;
    void SetBajasTropa(uint32_t uIDTropa, uint32_t uBajas) override;
    void SetValorBarraTropa(uint32_t uIDTropa, float fValor) override;
    void RefreshTropas() override;
    bool HasTropa(uint32_t uIDTropa) const override { return Boton(uIDTropa) != nullptr; }
    bool IsSeleccionada(uint32_t uIDTropa) const override;

    uint32_t GetIDJugador() const { return m_uIDJugador; }
    const sInfoTropas& GetInfoTropas() const { return m_InfoTropas; }
    const sInfoSeparador& GetInfoSeparador() const { return m_InfoSeparador; }

private:
    CUIC_BotonInfoTropa* Boton(uint32_t uIDTropa) const;
    CUIC_BotonInfoTropa* CrearBoton(uint32_t uIDTropa, const StrHandle& hEstilo);
    void InsertarOrdenado(CUIC_BotonInfoTropa* pBoton);
    /// Lays the bar out from that button on.
    void Colocar(size_t uDesde);
    bool LeerSeparador();

    uint32_t m_uIDJugador = 0;
    sInfoTropas m_InfoTropas;
    StrHandle m_hSBUIDefs;
    sInfoSeparador m_InfoSeparador;
    bool m_bStarted = false;
    TServiceLink<svcEstadoJuego> m_Estado;
    TServiceLink<IHudTroops> m_Tropas;
    TServiceLink<svcDefTropas> m_DefTropas;
};
