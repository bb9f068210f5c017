// CUIC_VentanaTecnologias: the technology tree window: level tabs over the layout controller's pages, the
// information panel, the science kept, the conversion dialog, scrolling, and the rule that research must be
// chosen before the window closes.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>

class CControlArbolTecnologias;
class CJugador;
class CUIC_BarraProgresoDiscreta;
class CUIC_InfoTecnologia;
class CUIC_Tabs;
class svcGestorJugadores;
class svcGestorVentanaTutorial;

class CUIC_VentanaTecnologias final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_VENTANA_ARBOL_TECNOLOGIAS";
    static constexpr int32_t kVelocidadScroll = 5;

    explicit CUIC_VentanaTecnologias(CProc* pParent) : CUIC_Dialogo(pParent) {}

    /// Fails without FLECHA, TOOLTIP_NODOS, 'INTE' or 'BPCI', or when the controller cannot be made.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void SetJugador(uint32_t uIDJugador);
    /// The key of a level and sub-level; none for a pair without one.
    static StrHandle ClaveNivel(uint32_t uRama, uint32_t uSubRama);

    CControlArbolTecnologias* GetControlArbol() const { return m_pControlArbolTecnologias; }
    uint32_t GetRamaActual() const { return m_uRamaActual; }
    uint32_t GetSubRama(uint32_t uRama) const { return uRama < 3 ? m_uSubRama[uRama] : 0; }
    int32_t GetVelocidadScroll() const { return m_iVelocidadScroll; }

private:
    void SelectRama(uint32_t uRama);
    void SelectSubRama(uint32_t uRama, uint32_t uSubRama);
    /// The sub-level itself unless the controller's player has discarded it; then the first one kept.
    uint32_t SubRamaValida(uint32_t uRama, uint32_t uSubRama) const;
    void ActualizarBotonCerrar();
    void ActualizarBarraCiencia();
    void ActualizarSubRamas();
    CUIC_Tabs* SubPestanyas(uint32_t uRama) const;
    const CJugador* Jugador(uint32_t uIDJugador) const;
    /// Research can be chosen and nothing is under way: the window must stay.
    bool DebeInvestigar() const;

    CUIC_InfoTecnologia* m_pInfo = nullptr;
    CUIC_BarraProgresoDiscreta* m_pBarraCiencia = nullptr;
    CControlArbolTecnologias* m_pControlArbolTecnologias = nullptr;
    int32_t m_iVelocidadScroll = 0;
    uint32_t m_uRamaActual = 0;
    uint32_t m_uSubRama[3] = {0, 0, 0};
    uint32_t m_uIDJugador = 0;

    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcGestorVentanaTutorial> m_Tutorial;
};
