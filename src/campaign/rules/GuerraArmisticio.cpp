// War declarations, alliances against a third player, action in a province, the length of a new mutual
// protection, the quest rewards that bind diplomacy, and the age of the last armistice.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <vector>

namespace
{
// Compared with the state stored in diplomatic history events, so it must keep the value those
// events are recorded with.
constexpr int32_t kEstadoPaz = 2;

/// Any quest offered to the player, won and active, whose reward has the flag.
bool HasRecompensa(const svcGestorQuests* pQuests, uint32_t uIDJugador,
                   bool TRecompensaQuest::TFlagsAcciones::*pFlag)
{
    // The member pointer lets one walk serve each reward flag. Without a quest manager no reward
    // counts.
    if (pQuests == nullptr)
        return false;
    CKeyedPoolList quests(true);
    pQuests->GetQuestsDeJugador(uIDJugador, quests);
    for (const CKeyedPoolList::SNode* pNodo = quests.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
    {
        // The list carries quest identifiers, so each is resolved again and skipped when no quest
        // answers to it.
        const CQuest* pQuest = pQuests->GetQuest(pNodo->m_data);
        if (pQuest != nullptr && pQuest->IsGanadoActivo() && pQuest->m_Recompensas.flagsAcciones.*pFlag)
            return true;
    }
    return false;
}
} // namespace

// Cheap refusals come first: a dead side, allies in a conflict, or a target out of scope. bForzada
// lifts only the scope test; the treaty, marriage and compulsory peace rules below still hold.
bool CEvaluadorReglas::CanDeclararGuerra(uint32_t uIDJugadorA, uint32_t uIDJugadorB, bool bForzada) const
{
    if (IsMuerto(uIDJugadorA) || IsMuerto(uIDJugadorB) || IsAliadoEnConflicto(uIDJugadorA, uIDJugadorB) ||
        (!bForzada && !IsJugadorEnAmbito(uIDJugadorA, uIDJugadorB)))
        return false;

    // The target stands with its protectors: none may be bound to the declarer by passage, protection or
    // marriage, and a group the declarer already fights whole is no new war.
    CKeyedPoolList objetivos(true);
    // The target goes in before its protectors, so the list is never empty and the rules below
    // cover the target even without a relations manager.
    objetivos.Insert(uIDJugadorB);
    if (m_svcGestorRelaciones != nullptr)
        m_svcGestorRelaciones->GetProtectoresMutuos(uIDJugadorB, objetivos);
    uint32_t uEnGuerra = 0;
    for (const CKeyedPoolList::SNode* pNodo = objetivos.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
    {
        const uint32_t uIDMiembro = pNodo->m_data;
        // The declarer is itself a protector of the target, or both identifiers are the same
        // player.
        if (uIDMiembro == uIDJugadorA)
            return false;
        // Passage is asked in both directions because a permit granted by either side is enough to
        // bar the war.
        if (m_svcGestorRelaciones != nullptr &&
            (m_svcGestorRelaciones->TienePermisoPaso(uIDJugadorA, uIDMiembro) ||
             m_svcGestorRelaciones->TienePermisoPaso(uIDMiembro, uIDJugadorA) ||
             m_svcGestorRelaciones->IsProteccionMutua(uIDJugadorA, uIDMiembro)))
            return false;
        if (m_svcGestorHerederos != nullptr && m_svcGestorHerederos->EstanCasados(uIDJugadorA, uIDMiembro))
            return false;
    }
    for (const CKeyedPoolList::SNode* pNodo = objetivos.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        uEnGuerra += IsEnGuerra(uIDJugadorA, pNodo->m_data) ? 1u : 0u;
    // Refused only when the declarer fights the whole group. Against a target with two protectors,
    // being at war with two of the three still allows the declaration; three of three does not.
    if (uEnGuerra >= objetivos.GetCount())
        return false;

    // Compulsory peace binds the others, not its holder: once any player in the game has that
    // reward, only the holders may declare war.
    CKeyedPoolList pacificos(true);
    GetJugadoresConPazObligatoria(pacificos);
    return pacificos.GetCount() == 0 || pacificos.Contains(uIDJugadorA);
}

// The two allies are tested differently. The first may already be fighting the third player or be
// able to declare war on it; the second must pass CanDeclararGuerra, so it is refused if it
// already fights the third player and all its protectors.
bool CEvaluadorReglas::CanAlianzaContraTercero(uint32_t uIDJugadorA, uint32_t uIDJugadorB,
                                               uint32_t uIDTercero) const
{
    return CanComunicar(uIDJugadorA, uIDJugadorB) && !IsMuerto(uIDTercero) && uIDTercero != uIDJugadorA &&
           uIDTercero != uIDJugadorB && IsJugadorEnAmbito(uIDJugadorA, uIDJugadorB) &&
           IsJugadorEnAmbito(uIDJugadorA, uIDTercero) &&
           (IsEnGuerra(uIDJugadorA, uIDTercero) || CanDeclararGuerra(uIDJugadorA, uIDTercero, false)) &&
           !IsMuerto(uIDJugadorB) && CanDeclararGuerra(uIDJugadorB, uIDTercero, false);
}

// The first player must own the province, and both must be distinct and in the game. bSinAmbito
// lifts only the scope test.
bool CEvaluadorReglas::CanActuarEnProvincia(uint32_t uIDJugadorA, uint32_t uIDProvincia, uint32_t uIDJugadorB,
                                            bool bSinAmbito) const
{
    const CJugador* pA = GetJugadorEnJuego(uIDJugadorA);
    const CJugador* pB = GetJugadorEnJuego(uIDJugadorB);
    if (pA == nullptr || pB == nullptr || uIDJugadorA == uIDJugadorB ||
        (!bSinAmbito && !IsJugadorEnAmbito(uIDJugadorA, uIDJugadorB)))
        return false;
    const bool bTiene = pA->HasProvincia(uIDProvincia);
    const CProvincia* pProvincia =
        m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    // When the province has a capital object, ownership is not enough: the second player must pass
    // CheckPaisInicial and the province's HasCapital must be false. Without a map service or a
    // capital object, ownership alone decides.
    if (bTiene && pProvincia != nullptr && pProvincia->GetCapital() != nullptr)
        return pB->CheckPaisInicial() && !pProvincia->HasCapital();
    return bTiene;
}

// A new protection takes its length from one that already exists, so that it joins that group's
// term. The second player's protectors are consulted before the first's, and only the first
// protector listed is read. If that one gives 7 turns, the result is 7 whatever the rules'
// maximum; the maximum applies when neither side has a protector.
uint32_t CEvaluadorReglas::GetDuracionProteccionMutua(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    if (m_svcGestorRelaciones != nullptr)
        for (const uint32_t uIDMiembro : {uIDJugadorB, uIDJugadorA})
        {
            CKeyedPoolList protectores(true);
            m_svcGestorRelaciones->GetProtectoresMutuos(uIDMiembro, protectores);
            if (const CKeyedPoolList::SNode* pPrimero = protectores.GetFirst())
                return m_svcGestorRelaciones->GetTurnosProteccionMutua(uIDMiembro, pPrimero->m_data);
        }
    return m_ReglasGen.reglasDiplomacia.maxTurnosTratos.uProteccionMutua;
}

// The player must still be in the game, so a reward won earlier stops counting once the player is
// out.
bool CEvaluadorReglas::HasPazObligatoria(uint32_t uIDJugador) const
{
    return GetJugadorEnJuego(uIDJugador) != nullptr &&
           HasRecompensa(m_svcGestorQuests, uIDJugador, &TRecompensaQuest::TFlagsAcciones::bPazObligatoria);
}

// Adds to the list without emptying it. CanDeclararGuerra reads an empty result as no restriction,
// which is also what a missing player manager gives.
void CEvaluadorReglas::GetJugadoresConPazObligatoria(CKeyedPoolList& jugadores) const
{
    if (m_svcGestorJugadores == nullptr)
        return;
    std::vector<uint32_t> todos;
    m_svcGestorJugadores->GetIDsJugadores(todos);
    for (const uint32_t uIDJugador : todos)
        if (HasPazObligatoria(uIDJugador))
            jugadores.Insert(uIDJugador);
}

bool CEvaluadorReglas::HasInfluenciaMaritimaGlobal(uint32_t uIDJugador) const
{
    return GetJugadorEnJuego(uIDJugador) != nullptr &&
           HasRecompensa(m_svcGestorQuests, uIDJugador,
                         &TRecompensaQuest::TFlagsAcciones::bInfluenciaMaritimaGlobal);
}

// Returns the age in turns of the latest peace between the two, or the window plus one when there
// is none to count. A current war gives that same value at once, so a peace since broken is
// ignored.
uint32_t CEvaluadorReglas::GetTurnosDesdeArmisticio(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    const uint32_t uVentana = m_ReglasGen.reglasDiplomacia.maxTurnosTratos.uArmisticioConsolidado;
    const uint32_t uFuera = uVentana + 1;
    if (IsEnGuerra(uIDJugadorA, uIDJugadorB) || m_Servicios.pGestorHistorial == nullptr ||
        m_Servicios.pEstadoJuego == nullptr)
        return uFuera;
    const uint32_t uActual = m_Servicios.pEstadoJuego->GetActTurn();
    // The floor of 1 also keeps the unsigned countdown from wrapping below zero. With a window of
    // 10, turn 25 searches back to turn 15 and turn 4 searches back to turn 1.
    const uint32_t uPrimero = std::max(1u, uActual > uVentana ? uActual - uVentana : 1u);
    // The peace is recorded in the history of the side that proposed it only; the armistice binds the side
    // that accepted it just as much, so either record counts.
    std::vector<THistEventos> eventos;
    // Newest turn first, so the first match is the latest peace. With a window of 10, ages run
    // from 0 to 10 and 11 means none.
    for (uint32_t uTurno = uActual; uTurno >= uPrimero; --uTurno)
    {
        eventos.clear();
        m_Servicios.pGestorHistorial->GetEventos(uTurno, 0, THistEventos::ESTADO_DIPLOMATICO, eventos);
        for (const THistEventos& evento : eventos)
            if (evento.estadoDiplomatico.estado == kEstadoPaz &&
                ((evento.uIDJugador == uIDJugadorA && evento.estadoDiplomatico.uIDJugDest == uIDJugadorB) ||
                 (evento.uIDJugador == uIDJugadorB && evento.estadoDiplomatico.uIDJugDest == uIDJugadorA)))
                return uActual - uTurno;
    }
    return uFuera;
}

// Relies on the window plus one that GetTurnosDesdeArmisticio returns for no armistice, so both
// must change together. A peace exactly as old as the window still counts as not consolidated.
bool CEvaluadorReglas::IsArmisticioNoConsolidado(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    return GetTurnosDesdeArmisticio(uIDJugadorA, uIDJugadorB) !=
           m_ReglasGen.reglasDiplomacia.maxTurnosTratos.uArmisticioConsolidado + 1;
}

#include "platform/Safeguards.h"
