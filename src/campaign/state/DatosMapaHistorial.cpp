// CDatosMapaGestion: the turn history, appended to at its last entry.
#include "campaign/state/DatosMapaGestion.h"

#include <iterator>

void CDatosMapaGestion::AddHistorialTurn()
{
    m_HistorialGest.emplace_back().uTurno = m_uActTurn;
}

THistEventos* CDatosMapaGestion::AddEventoHistorialTurnoActual(const THistEventos& evento)
{
    return m_HistorialGest.empty() ? nullptr : &m_HistorialGest.back().histEventos.emplace_back(evento);
}

THistBalance* CDatosMapaGestion::AddBalanceHistorialTurnoActual(const THistBalance& balance)
{
    return m_HistorialGest.empty() ? nullptr : &m_HistorialGest.back().histBalance.emplace_back(balance);
}

THistBatalla* CDatosMapaGestion::AddBatallaHistorialTurnoActual(const THistBatalla& batalla)
{
    return m_HistorialGest.empty() ? nullptr : &m_HistorialGest.back().histBatalla.emplace_back(batalla);
}

THistorialTurn* CDatosMapaGestion::GetHistorialTurn(uint32_t n)
{
    const size_t uNum = m_HistorialGest.size();
    // One past the end answers the last entry, as the news screens ask for it; further is nothing.
    if (n == 0 || uNum == 0 || n > uNum + 1)
        return nullptr;
    if (n > uNum)
        return &m_HistorialGest.back();
    return &*std::next(m_HistorialGest.begin(), static_cast<std::ptrdiff_t>(n - 1));
}
