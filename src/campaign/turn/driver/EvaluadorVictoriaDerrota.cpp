// The conquest test and the two ways a campaign ends.
#include "campaign/turn/driver/EvaluadorVictoriaDerrota.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/VictoriaDerrotaServicios.h"

// Both are defined here, where CVictoriaDerrotaServicios is a complete type, as the owning pointer
// needs it to destroy the object.
CEvaluadorVictoriaDerrota::CEvaluadorVictoriaDerrota() = default;
CEvaluadorVictoriaDerrota::~CEvaluadorVictoriaDerrota() = default;

// m_pServicios owns the services and m_pMundo is a plain pointer to them, through which the tests
// read the campaign. Until this runs, HaGanado and MostrarResultadoPartida return false.
void CEvaluadorVictoriaDerrota::Enlazar(CProcTree& tree)
{
    m_pServicios = std::make_unique<CVictoriaDerrotaServicios>(tree);
    m_pMundo = m_pServicios.get();
}

bool CEvaluadorVictoriaDerrota::Init()
{
    m_bInit = true;
    return true;
}

// Conquest needs both conditions: all other active players eliminated, and each minor country held
// by this player. One surviving rival or one minor country in other hands is enough to fail.
bool CEvaluadorVictoriaDerrota::HaGanado(uint32_t uIDJugador) const
{
    if (m_pMundo == nullptr)
        return false;
    std::vector<uint32_t> activos;
    m_pMundo->GetJugadoresActivos(activos);
    for (const uint32_t uID : activos)
        if (uID != uIDJugador && !m_pMundo->IsEliminado(uID))
            return false;
    std::vector<uint32_t> menores;
    m_pMundo->GetPaisesMenores(menores);
    // A country nobody holds is not held by the player either.
    for (const uint32_t uIDPais : menores)
        if (m_pMundo->GetJugadorDePais(uIDPais) != uIDJugador || uIDJugador == 0)
            return false;
    return true;
}

// Returns true when a result has been shown. Its check of m_pMundo also covers the private steps
// it calls, which use the pointer directly.
bool CEvaluadorVictoriaDerrota::MostrarResultadoPartida()
{
    if (m_pMundo == nullptr)
        return false;
    switch (m_pMundo->GetModoJuego())
    {
    case CEstadoJuego::kModoVictoriaTotal:
        return MostrarResultadoConquista();
    case CEstadoJuego::kModoVictoriaPuntos:
        return MostrarResultadoTurnos();
    default:
        return false;
    }
}

void CEvaluadorVictoriaDerrota::MostrarCaja(bool bGanada)
{
    if (bGanada)
        m_pMundo->MostrarMensaje("LTEXT_MSGBOX_PARTIDAGANADA_TITLE", "LTEXT_MSGBOX_PARTIDAGANADA_TEXT");
    else
        m_pMundo->MostrarMensaje("LTEXT_MSGBOX_PARTIDAPERDIDA_TITLE", "LTEXT_MSGBOX_PARTIDAPERDIDA_TEXT");
}

bool CEvaluadorVictoriaDerrota::MostrarResultadoConquista()
{
    const uint32_t uHumano = m_pMundo->GetIDJugadorLocalHumano();
    std::vector<uint32_t> activos;
    m_pMundo->GetJugadoresActivos(activos);
    for (const uint32_t uID : activos)
        if (HaGanado(uID))
        {
            MostrarCaja(uID == uHumano);
            return true;
        }
    // Reached only if nobody has conquered, so a single result is shown even when the human's
    // elimination completes another player's victory.
    if (m_pMundo->IsEliminado(uHumano))
    {
        MostrarCaja(false);
        return true;
    }
    return false;
}

// The end by points comes first, so once no turns remain the scores decide, even if the human is
// eliminated or has conquered everything.
bool CEvaluadorVictoriaDerrota::MostrarResultadoTurnos()
{
    const uint32_t uHumano = m_pMundo->GetIDJugadorLocalHumano();
    if (m_pMundo->GetTurnosRestantes() == 0 || (m_pMundo->GetCheats() & kCheatFinPorPuntos) != 0)
    {
        // Brought up to date before the scores are read below.
        m_pMundo->ActualizarRanking();
        std::vector<uint32_t> activos;
        m_pMundo->GetJugadoresActivos(activos);
        uint32_t uMejor = 0;
        uint32_t uMejorPuntos = 0;
        for (const uint32_t uID : activos)
        {
            const uint32_t uPuntos = m_pMundo->GetPuntuacion(uID);
            // A later player must score more to take the place.
            if (uMejor == 0 || uPuntos > uMejorPuntos)
            {
                uMejor = uID;
                uMejorPuntos = uPuntos;
            }
        }
        // The argument means defeat, the reverse of MostrarCaja's. With no active players uMejor
        // stays 0 and the result is a defeat.
        m_pMundo->MostrarFinJuego(uMejor == 0 || uMejor != uHumano);
        return true;
    }
    if (m_pMundo->IsEliminado(uHumano))
    {
        MostrarCaja(false);
        return true;
    }
    if (HaGanado(uHumano))
    {
        m_pMundo->MostrarFinJuego(false);
        return true;
    }
    return false;
}

#include "platform/Safeguards.h"
