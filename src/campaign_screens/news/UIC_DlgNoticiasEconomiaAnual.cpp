// The annual economy graphs: one point per turn of the chosen year, at its month.
#include "campaign_screens/news/UIC_DlgNoticiasEconomiaAnual.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/GestorCalendario.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_Spin.h"

#include <algorithm>
#include <vector>

#include "platform/Safeguards.h"

// Turns the year held by the spin into a range of turns and fills the charts with the local
// player's balances for it. The year begins as the calendar's reference year, or stays 0 without a
// calendar, and follows the spin's messages, each of which calls Refresh. Activation only moves
// the spin's upper limit to the year of the current turn. Refresh needs the calendar, the history,
// the game state and a local human player, and otherwise leaves the charts untouched.
CUIC_DlgNoticiasEconomiaAnual::CUIC_DlgNoticiasEconomiaAnual(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (m_Calendario.Get() != nullptr)
        m_uAnyoRepresentado = m_Calendario.Get()->GetFechaReferencia().uAnyo;
}

bool CUIC_DlgNoticiasEconomiaAnual::Start(const CSBNode& params)
{
    const bool bOk = CUIC_Dialogo::Start(params);
    m_Graficas.Buscar(*this);
    m_pSpin = dynamic_cast<CUIC_Spin*>(GetControl(FourCC("SPNY")));
    return bOk;
}

void CUIC_DlgNoticiasEconomiaAnual::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (m_pSpin == nullptr || m_Calendario.Get() == nullptr || m_Estado.Get() == nullptr)
        return;
    m_pSpin->SetMax(static_cast<int32_t>(m_Calendario.Get()->GetAnyoTurno(m_Estado.Get()->GetDatosMapa().m_uActTurn)));
    // Setting the value to itself passes it through the spin again now that the maximum has
    // changed.
    m_pSpin->SetValue(m_pSpin->GetValue());
}

void CUIC_DlgNoticiasEconomiaAnual::OnChildMessage(sUIMsg& msg)
{
    if ((msg.uMsg == MSG_GAME_SPIN_UP || msg.uMsg == MSG_GAME_SPIN_DOWN || msg.uMsg == MSG_GAME_SPIN_VALUE_CHANGED) &&
        m_pSpin != nullptr)
    {
        // A negative spin value becomes 0 before the cast, which would otherwise turn it into a
        // huge year.
        m_uAnyoRepresentado = static_cast<uint32_t>(std::max(0, m_pSpin->GetValue()));
        Refresh();
    }
    SendMessage(msg);
}

void CUIC_DlgNoticiasEconomiaAnual::Refresh()
{
    const svcGestorCalendario* pCalendario = m_Calendario.Get();
    const svcGestorHistorial* pHistorial = m_Historial.Get();
    const uint32_t uLocal = m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetIDJugadorLocalHumano() : 0;
    if (pCalendario == nullptr || pHistorial == nullptr || m_Estado.Get() == nullptr || uLocal == 0)
        return;
    const uint32_t c = static_cast<uint32_t>(pCalendario->GetCalendario().Meses.size());
    if (c == 0)
        return;
    const uint32_t uActual = m_Estado.Get()->GetDatosMapa().m_uActTurn;
    const auto& ref = pCalendario->GetFechaReferencia();
    const int32_t iPrimero = pCalendario->GetTurnoFecha(static_cast<int32_t>(m_uAnyoRepresentado),
                                                        static_cast<int32_t>(ref.uMes), static_cast<int32_t>(ref.uDia));
    const uint32_t uPrimero = static_cast<uint32_t>(std::max(0, iPrimero));
    std::vector<THistBalance> balances;
    const bool bPrimerAnyo = m_pSpin != nullptr && static_cast<int32_t>(m_uAnyoRepresentado) == m_pSpin->GetMin();
    if (bPrimerAnyo || uPrimero <= 1)
        balances.emplace_back(); // the campaign starts from nothing
    else
    {
        // A later year starts from where the year before ended.
        std::vector<THistBalance> previo;
        pHistorial->GetBalances(uPrimero - 1, uLocal, previo);
        // With no balance stored for that turn the charts get no starting point and begin at the
        // year's first turn.
        if (!previo.empty())
        {
            balances.push_back(previo.front());
            // Turn 0 marks the starting point, which the position function below puts at 0, left
            // of the first month.
            balances.back().uTurno = 0;
        }
    }
    // The end is exclusive and stops at the unfinished current turn: with a first turn of 13, 12
    // months and current turn 20, it is min(25, 20) = 20, so turns 13 to 19 are read.
    const uint32_t uFin = std::min(uPrimero + c, uActual);
    for (uint32_t t = std::max(uPrimero, 1u); t < uFin; ++t)
        pHistorial->GetBalances(t, uLocal, balances);
    m_Graficas.Rellenar(balances, [c](const THistBalance& b) {
        // With 12 months, turn 13 gives 12 % 12 + 1 = 1 and turn 24 gives 23 % 12 + 1 = 12.
        return b.uTurno == 0 ? 0 : static_cast<int32_t>((b.uTurno - 1) % c + 1);
    });
}
