// svcGestorJugadores: the flags, military and wealth rankings and the score table of the active players.
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>

namespace
{
/// The place counted from the highest key, 1 the best; among equal keys the later entry ranks higher.
uint32_t PosicionEn(const std::multimap<uint32_t, uint32_t>& ranking, uint32_t uIDJugador)
{
    // The walk goes backwards from the greatest key. With keys 2, 5 and 5, the 5 inserted last is
    // place 1, the other 5 is place 2 and the 2 is place 3; equal keys do not share a place.
    uint32_t uPos = 1;
    for (auto it = ranking.rbegin(); it != ranking.rend(); ++it, ++uPos)
        if (it->second == uIDJugador)
            return uPos;
    return 0;
}
} // namespace

void svcGestorJugadores::AsegurarRanking() const
{
    if (m_bRankingCalculado)
        return;
    // The position questions are const but the tables are filled on first use, hence the cast.
    // Once the flag is up, later questions return above without touching the tables.
    auto* pEste = const_cast<svcGestorJugadores*>(this);
    // A loaded game goes on with the rankings its turn was saved with, not with ones of the state now.
    if (m_Servicios.pEstado != nullptr && m_Servicios.pEstado->m_RankingTurno.bValido)
    {
        const CEstadoJuego::TRankingTurno& guardado = m_Servicios.pEstado->m_RankingTurno;
        pEste->m_bRankingCalculado = true;
        // The saved sequences were written in ranking order, and a multimap built from such a
        // range keeps equal keys in that order, so ties resolve as they did when the turn was
        // saved.
        pEste->m_Ranking.banderas = {guardado.banderas.begin(), guardado.banderas.end()};
        pEste->m_Ranking.valorMilitar = {guardado.valorMilitar.begin(), guardado.valorMilitar.end()};
        pEste->m_Ranking.riqueza = {guardado.riqueza.begin(), guardado.riqueza.end()};
        pEste->m_Ranking.puntuaciones = guardado.puntuaciones;
        return;
    }
    pEste->ActualizarRanking();
    pEste->ActualizarPuntuaciones();
}

void svcGestorJugadores::ActualizarRanking()
{
    // Raised before any figure is gathered, so a place asked for meanwhile finds the flag up in
    // AsegurarRanking and does not start the computation again.
    m_bRankingCalculado = true;
    m_Ranking.banderas.clear();
    for (const CJugador* pJugador : m_Jugadores)
        if (pJugador->CheckPaisInicial())
            m_Ranking.banderas.emplace(pJugador->GetBanderasCapturadas(), pJugador->GetIDJugador());

    m_Ranking.valorMilitar.clear();
    for (const CJugador* pJugador : m_Jugadores)
        if (pJugador->CheckPaisInicial())
            m_Ranking.valorMilitar.emplace(pJugador->GetValorMilitar(), pJugador->GetIDJugador());

    // Wealth: per stock, places 1, 2, 3... from the largest give 5, 4, 3... points.
    std::map<uint32_t, uint32_t> puntos;
    std::multimap<uint32_t, uint32_t> porStock[4];
    for (const CJugador* pJugador : m_Jugadores)
    {
        const sRiquezas* pRiquezas = pJugador->CheckPaisInicial() ? pJugador->GetRiquezas() : nullptr;
        if (pRiquezas == nullptr)
            continue;
        puntos[pJugador->GetIDJugador()] = 0;
        const int32_t stocks[4] = {pRiquezas->iDinero, pRiquezas->iMatPrimas, pRiquezas->iPoblacion,
                                   pRiquezas->iComida};
        for (int i = 0; i < 4; ++i)
            porStock[i].emplace(static_cast<uint32_t>(stocks[i]), pJugador->GetIDJugador());
    }
    for (const auto& stock : porStock)
    {
        // First in one stock and second in the other three gives 5 + 4 + 4 + 4 = 17. Equal amounts
        // still take separate places: if two players tie for the top amount, the one later in
        // m_Jugadores gets 5 and the other 4.
        int32_t iPuntos = 5;
        for (auto it = stock.rbegin(); it != stock.rend(); ++it, --iPuntos)
            puntos[it->second] += static_cast<uint32_t>(iPuntos);
    }
    m_Ranking.riqueza.clear();
    // The points map runs in ascending player ID, so on equal points the higher ID is inserted
    // later and ranks higher.
    for (const auto& [uIDJugador, uPuntos] : puntos)
        m_Ranking.riqueza.emplace(uPuntos, uIDJugador);
    if (m_Servicios.pEstado != nullptr)
    {
        // This copy in the state is what AsegurarRanking restores. The scores are stored
        // separately by ActualizarPuntuaciones, so both calls are needed for a complete saved
        // ranking.
        CEstadoJuego::TRankingTurno& guardado = m_Servicios.pEstado->m_RankingTurno;
        guardado.bValido = true;
        guardado.banderas.assign(m_Ranking.banderas.begin(), m_Ranking.banderas.end());
        guardado.valorMilitar.assign(m_Ranking.valorMilitar.begin(), m_Ranking.valorMilitar.end());
        guardado.riqueza.assign(m_Ranking.riqueza.begin(), m_Ranking.riqueza.end());
    }
}

void svcGestorJugadores::ActualizarPuntuaciones()
{
    m_Ranking.puntuaciones.clear();
    CKeyedPoolList activos(true);
    GetSetJugadoresActivos(activos);
    for (const CKeyedPoolList::SNode* p = activos.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const uint32_t uPuntos =
            m_Servicios.pEvaluadorReglas != nullptr ? m_Servicios.pEvaluadorReglas->GetPuntuacionJugador(p->m_data) : 0;
        m_Ranking.puntuaciones.emplace_back(uPuntos, p->m_data);
    }
    // Pairs compare by score and then by ID: the order (10, 3), (10, 7), (25, 2) makes player 2
    // first, player 7 second and player 3 third.
    std::sort(m_Ranking.puntuaciones.begin(), m_Ranking.puntuaciones.end());
    if (m_Servicios.pEstado != nullptr)
        m_Servicios.pEstado->m_RankingTurno.puntuaciones = m_Ranking.puntuaciones;
}

uint32_t svcGestorJugadores::GetPosicionBanderas(uint32_t uIDJugador) const
{
    AsegurarRanking();
    const CJugador* pJugador = GetJugador(uIDJugador);
    // A player without flags can be in the table with key 0 yet gets no place. Such entries lie
    // below the others, so leaving them out shifts nobody.
    if (pJugador == nullptr || pJugador->GetBanderasCapturadas() == 0)
        return 0;
    return PosicionEn(m_Ranking.banderas, uIDJugador);
}

uint32_t svcGestorJugadores::GetPosicionValorMilitar(uint32_t uIDJugador) const
{
    AsegurarRanking();
    return PosicionEn(m_Ranking.valorMilitar, uIDJugador);
}

uint32_t svcGestorJugadores::GetPosicionRiqueza(uint32_t uIDJugador) const
{
    AsegurarRanking();
    return PosicionEn(m_Ranking.riqueza, uIDJugador);
}

uint32_t svcGestorJugadores::GetPosicionPuntuacion(uint32_t uIDJugador) const
{
    AsegurarRanking();
    // Counted from the top like the other places, so that a score modifier can tell players apart.
    const auto& tabla = m_Ranking.puntuaciones;
    uint32_t uPos = 1;
    for (auto it = tabla.rbegin(); it != tabla.rend(); ++it, ++uPos)
        if (it->second == uIDJugador)
            return uPos;
    return 0;
}
