// Whether one player may send another each kind of diplomatic message: the common checks and the rule of
// every kind but war and alliances, each a chain of checks in a fixed order where the first failing refuses.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
bool Contiene(const CKeyedPoolList& lista, uint32_t uID)
{
    return lista.Contains(uID);
}

/// Some member of the first list is the player or one of the second list.
bool AlgunoEs(const CKeyedPoolList& lista, uint32_t uIDJugador, const CKeyedPoolList& otros)
{
    for (const CKeyedPoolList::SNode* pNodo = lista.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        if (pNodo->m_data == uIDJugador || Contiene(otros, pNodo->m_data))
            return true;
    return false;
}
} // namespace

// B is in A's scope when A could annex at least one country that B controls, as IsPaisAnexionable
// judges it. The test is directional: swapping the players can change the answer. It also fails
// when A is out of play, which the message rules rely on when they test only the receiver with
// IsMuerto.
bool CEvaluadorReglas::IsJugadorEnAmbito(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    const CJugador* pB =
        m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugadorB) : nullptr;
    if (pB == nullptr)
        return false;
    CKeyedPoolList paises(true);
    pB->GetPaisesControlados(paises);
    for (const CKeyedPoolList::SNode* pNodo = paises.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        if (IsPaisAnexionable(uIDJugadorA, pNodo->m_data))
            return true;
    // Reached as well when B controls no country, so such a player can't be sent the messages that
    // need scope.
    return false;
}

// The common conditions without a technology or treaty test: both in play, different players, B in
// A's scope, no war between them and no allied conflict. IsMuerto is also true for an id that
// matches no player.
bool CEvaluadorReglas::CanComunicar(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    if (IsMuerto(uIDJugadorA) || IsMuerto(uIDJugadorB) || uIDJugadorA == uIDJugadorB)
        return false;
    return IsJugadorEnAmbito(uIDJugadorA, uIDJugadorB) && !IsEnGuerra(uIDJugadorA, uIDJugadorB) &&
           !IsAliadoEnConflicto(uIDJugadorA, uIDJugadorB);
}

// Adds to the common conditions the sender's TieneMercadoDomestico and the absence of a pass
// already held between the two. Without a relations service no pass can be found, so that last
// check lets the message through.
bool CEvaluadorReglas::CanPermisoPaso(uint32_t uIDEmisor, uint32_t uIDReceptor) const
{
    return TieneMercadoDomestico(uIDEmisor) && !IsMuerto(uIDReceptor) && uIDEmisor != uIDReceptor &&
           IsJugadorEnAmbito(uIDEmisor, uIDReceptor) && !IsEnGuerra(uIDEmisor, uIDReceptor) &&
           !IsAliadoEnConflicto(uIDEmisor, uIDReceptor) &&
           !(m_svcGestorRelaciones != nullptr &&
             m_svcGestorRelaciones->TienePermisoPaso(uIDEmisor, uIDReceptor));
}

// Needs the sender's TienePeriodismo and the common conditions. No earlier message or treaty is
// looked at, so the rule itself sets no limit on repeats.
bool CEvaluadorReglas::CanMejorarRelaciones(uint32_t uIDEmisor, uint32_t uIDReceptor) const
{
    return TienePeriodismo(uIDEmisor) && !IsMuerto(uIDReceptor) && uIDEmisor != uIDReceptor &&
           IsJugadorEnAmbito(uIDEmisor, uIDReceptor) && !IsEnGuerra(uIDEmisor, uIDReceptor) &&
           !IsAliadoEnConflicto(uIDEmisor, uIDReceptor);
}

// The one rule here that requires war instead of forbidding it. Scope is not tested, so two
// enemies out of each other's reach can still make peace. A siege of either capital by the other
// side, or a province occupied in either direction, refuses it.
bool CEvaluadorReglas::CanProponerArmisticio(uint32_t uIDEmisor, uint32_t uIDReceptor) const
{
    if (IsMuerto(uIDEmisor) || IsMuerto(uIDReceptor) || uIDEmisor == uIDReceptor ||
        !IsEnGuerra(uIDEmisor, uIDReceptor) || IsAliadoEnConflicto(uIDEmisor, uIDReceptor))
        return false;
    // The player service and both players are used without null tests because IsMuerto returned
    // false for both ids, which proves that all three exist. Those checks must stay ahead of this
    // line.
    const CJugador* pEmisor = m_svcGestorJugadores->GetJugador(uIDEmisor);
    const CJugador* pReceptor = m_svcGestorJugadores->GetJugador(uIDReceptor);
    if (pEmisor->GetIDAsediadorCapital() == uIDReceptor || pReceptor->GetIDAsediadorCapital() == uIDEmisor)
        return false;
    // With no military service there are no occupations to look up, so the proposal stands on the
    // checks already passed.
    if (m_svcGestorMilitar == nullptr)
        return true;
    CKeyedPoolList ocupadas(true);
    m_svcGestorMilitar->GetProvinciasOcupadas(uIDEmisor, uIDReceptor, ocupadas);
    if (ocupadas.GetCount() != 0)
        return false;
    // The same list is reused for the opposite direction. It is known to be empty here, so the
    // final count covers just this second call.
    m_svcGestorMilitar->GetProvinciasOcupadas(uIDReceptor, uIDEmisor, ocupadas);
    return ocupadas.GetCount() == 0;
}

// Tests the pair first, then the sender against its own protectors, then group sizes, and last the
// enemies of both sides. HayProteccionesLibres stands in for a life check on the sender, since it
// refuses a player who is not in play.
bool CEvaluadorReglas::CanProteccionMutua(uint32_t uIDEmisor, uint32_t uIDReceptor) const
{
    if (!HayProteccionesLibres(uIDEmisor) || IsMuerto(uIDReceptor) || uIDEmisor == uIDReceptor ||
        !IsJugadorEnAmbito(uIDEmisor, uIDReceptor) || IsEnGuerra(uIDEmisor, uIDReceptor) ||
        m_svcGestorRelaciones == nullptr)
        return false;
    CKeyedPoolList protectoresA(true);
    CKeyedPoolList protectoresB(true);
    m_svcGestorRelaciones->GetProtectoresMutuos(uIDEmisor, protectoresA);
    m_svcGestorRelaciones->GetProtectoresMutuos(uIDReceptor, protectoresB);
    if (IsAliadoEnConflicto(uIDEmisor, uIDReceptor))
        return false;
    // A conflict with one of its own current protectors also bars the sender from a new pact.
    for (const CKeyedPoolList::SNode* pNodo = protectoresA.GetFirst(); pNodo != nullptr;
         pNodo = pNodo->m_pNext)
        if (IsAliadoEnConflicto(uIDEmisor, pNodo->m_data))
            return false;
    if (m_svcGestorRelaciones->IsProteccionMutua(uIDEmisor, uIDReceptor))
        return false;

    // A loner joins a group, never one group another; the group keeps its share of great powers.
    if (protectoresA.GetCount() != 0 && protectoresB.GetCount() != 0)
        return false;
    // Gathers the group the sender would enter: the receiver's protectors plus the receiver, who
    // is inserted by hand so that it counts towards the caps.
    CKeyedPoolList grupo(true);
    if (protectoresB.GetCount() != 0)
    {
        m_svcGestorRelaciones->GetProtectoresMutuos(uIDReceptor, grupo);
        grupo.Insert(uIDReceptor);
    }
    const TReglasDiplomacia::TCfgProteccionMutua& cfg = m_ReglasGen.reglasDiplomacia.cfgProteccionMutua;
    const uint32_t uPotencias = m_svcGestorJugadores->CountCheckPaisInicial(grupo);
    const CJugador* pEmisor = m_svcGestorJugadores->GetJugador(uIDEmisor);
    // Great powers and neutrals have separate caps, and the sender is held to the one for its own
    // sort. In a group of 3 with 1 great power, a great power is refused if uMaxImperios is 1,
    // while a neutral is measured by 3 - 1 = 2 and refused if uMaxPaisesNeutrales is 2.
    if (pEmisor->CheckPaisInicial() ? uPotencias >= cfg.uMaxImperios
                                    : grupo.GetCount() - uPotencias >= cfg.uMaxPaisesNeutrales)
        return false;

    CKeyedPoolList enemigosA(true);
    CKeyedPoolList enemigosB(true);
    m_svcGestorRelaciones->GetEnemigos(uIDEmisor, enemigosA);
    m_svcGestorRelaciones->GetEnemigos(uIDReceptor, enemigosB);
    // Checked both ways: no enemy of one side may be the other side or one of its protectors. If
    // the sender's protector 7 is an enemy of the receiver, 7 is in both enemigosB and
    // protectoresA and the pact is refused.
    return !AlgunoEs(enemigosB, uIDEmisor, protectoresA) && !AlgunoEs(enemigosA, uIDReceptor, protectoresB);
}

// The sender needs TieneAnexionPacifica; the receiver needs no technology, just to be alive, in
// scope and at peace with the sender.
bool CEvaluadorReglas::CanTratoComercialEspecial(uint32_t uIDEmisor, uint32_t uIDReceptor) const
{
    return TieneAnexionPacifica(uIDEmisor) && !IsMuerto(uIDReceptor) && uIDEmisor != uIDReceptor &&
           IsJugadorEnAmbito(uIDEmisor, uIDReceptor) && TieneAnexionPacifica(uIDEmisor) &&
           !IsEnGuerra(uIDEmisor, uIDReceptor) && !IsAliadoEnConflicto(uIDEmisor, uIDReceptor);
}

// PuedeCasarHeredero judges the sender's heir alone, and PuedenCasarse then judges the pair. The
// second call comes last, after the service is known to exist.
bool CEvaluadorReglas::CanProponerMatrimonio(uint32_t uIDEmisor, uint32_t uIDReceptor) const
{
    return PuedeCasarHeredero(uIDEmisor) && !IsMuerto(uIDReceptor) &&
           IsJugadorEnAmbito(uIDEmisor, uIDReceptor) && uIDEmisor != uIDReceptor &&
           !IsEnGuerra(uIDEmisor, uIDReceptor) && !IsAliadoEnConflicto(uIDEmisor, uIDReceptor) &&
           m_svcGestorHerederos != nullptr && m_svcGestorHerederos->PuedenCasarse(uIDEmisor, uIDReceptor);
}

// Of the rules here, the only one that also asks a Tiene... condition of the receiver: the sender
// needs TieneRedMercados and the receiver TieneInfluenciaCultural.
bool CEvaluadorReglas::CanEnviarEfectivos(uint32_t uIDEmisor, uint32_t uIDReceptor) const
{
    return TieneRedMercados(uIDEmisor) && !IsMuerto(uIDReceptor) &&
           IsJugadorEnAmbito(uIDEmisor, uIDReceptor) && !IsEnGuerra(uIDEmisor, uIDReceptor) &&
           !IsAliadoEnConflicto(uIDEmisor, uIDReceptor) && uIDEmisor != uIDReceptor &&
           TieneInfluenciaCultural(uIDReceptor);
}

// Asks of the sender the same TieneInfluenciaCultural that CanEnviarEfectivos asks of its
// receiver, so a player who may request help also meets that condition for being sent units.
bool CEvaluadorReglas::CanSolicitarAyudaMilitar(uint32_t uIDEmisor, uint32_t uIDReceptor) const
{
    return TieneInfluenciaCultural(uIDEmisor) && !IsMuerto(uIDReceptor) &&
           IsJugadorEnAmbito(uIDEmisor, uIDReceptor) && uIDEmisor != uIDReceptor &&
           !IsEnGuerra(uIDEmisor, uIDReceptor) && !IsAliadoEnConflicto(uIDEmisor, uIDReceptor);
}

#include "platform/Safeguards.h"
