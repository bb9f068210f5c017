// CUIC_DlgNoticiasJuego: the news page of past turns, a block per turn with the events and battles the
// local player may know of, filtered by empire.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign_screens/news/ImprentaNoticias.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>

class CEstadoJuego;
class CUIC_ListBoxText;
class svcGestorCalendario;
class svcGestorHistorial;
class svcGestorJugadores;

class CUIC_DlgNoticiasJuego final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGNOTICIASJUEGO";
    /// Every kind but the moves of armies and fleets.
    static constexpr uint32_t kHistFlagsDefecto = 0x7FFFFFCF;
    static constexpr uint32_t kTodosImperios = 31;

    explicit CUIC_DlgNoticiasJuego(CProc* pParent) : CUIC_Dialogo(pParent) {}

    bool Start(const CSBNode& params) override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void UpdateEmpireChecks(bool bNotify);
    /// Rebuilds the list: the newest turns with news, oldest first, scrolled to the end.
    void Refresh();

    /// Whether news of the player and kind (0 for a battle) passes the empire, knowledge and spy rules.
    bool EsNoticiaVisible(uint32_t uIDJugador, int32_t tipo) const;

    uint32_t GetFlagsImperios() const { return m_uFlagsImperios; }
    uint32_t GetColorPlayer() const { return m_ColorPlayer; }
    uint32_t GetColorCabecera() const { return m_ColorCabecera; }
    uint32_t GetMaxBloques() const { return m_MaxBloques; }

private:
    bool HayNoticiasTurno(uint32_t uTurno) const;
    void AddNoticiasTurno(uint32_t uTurno, CUIC_ListBoxText& lista) const;
    uint32_t JugadorLocal() const;

    uint32_t m_ColorPlayer = 0xFFFFFFFF;
    uint32_t m_ColorCabecera = 0xFFFF8000;
    StrHandle m_hPieBloque;
    StrHandle m_hCabeceraBloque;
    uint32_t m_MaxBloques = 10;
    uint32_t m_uHistFlags = kHistFlagsDefecto;
    uint32_t m_uFlagsImperios = kTodosImperios;
    CImprentaNoticias m_Imprenta;
    TServiceLink<CEstadoJuego> m_Estado;
    TServiceLink<svcGestorHistorial> m_Historial;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcGestorCalendario> m_Calendario;
};
