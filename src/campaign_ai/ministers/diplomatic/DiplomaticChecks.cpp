// The diplomatic minister's judgement of orders: whether a message may be sent, whether two messages are the
// same or stand in each other's way, whether the sender can give what it offers, and how an order would
// move the own player's friendships, tried on the diplomacy service's what-if state.
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"

#include "campaign/defs/DefStream.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_ai/President.h"
#include "campaign_ai/ministers/economic/Economic.h"
#include "core/containers/KeyedPoolList.h"
#include "platform/CrtRand.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

namespace
{
using D = svcGestorDiplomacia;

// Orders are judged both on whether they may be given and on how much good they do. EvaluateOrder
// plays an order's messages in sequence on a pushed what-if state, pops it, then tests memory
// blocks, clashes with this turn's messages, the sender's means and clashes within the order.
// GetRelationDelta compares the own player's friendships before and after an order on such a
// state, and the preferences build on it or on progress in winning a country over. AplicarVirtual
// and AplicarQuestVirtual change whatever state is current, so they belong between a push and its
// pop.
bool MismosBienes(const TRecursosIntercambio& a, const TRecursosIntercambio& b)
{
    return (a.recursos.iMatPrimas > 0 && b.recursos.iMatPrimas > 0) ||
           (a.recursos.iComida > 0 && b.recursos.iComida > 0) ||
           (!a.setProvincias.IsEmpty() && !b.setProvincias.IsEmpty()) ||
           (!a.setBatallones.IsEmpty() && !b.setBatallones.IsEmpty()) ||
           (!a.setBarcos.IsEmpty() && !b.setBarcos.IsEmpty());
}

/// Each identifier goes in once; false when one was already there.
bool UnirSinRepetir(CIdSet& destino, const CIdSet& origen)
{
    bool bOk = true;
    // Insert runs before bOk is read, so the remaining identifiers still go in after a duplicate
    // has been found.
    for (uint32_t id : origen)
        bOk = destino.Insert(id) && bOk;
    return bOk;
}
} // namespace

// The contexto is part of the identity, so an offer and an answer of the same kind between the
// same players are different messages.
bool CAIGestion_Diplomatic::IsSameMessage(const TMensajeDiplomatico& a, const TMensajeDiplomatico& b)
{
    if (a.tipo != b.tipo || a.contexto != b.contexto || a.uIDJugadorEmisor != b.uIDJugadorEmisor ||
        a.uIDJugadorReceptor != b.uIDJugadorReceptor)
        return false;
    if (a.tipo == D::MD_ALIANZACONTRATERCEROS)
        return a.uIDJugadorTercero == b.uIDJugadorTercero;
    // Two trades match as soon as one side shares a type of goods, whatever the amounts: 10 food
    // and 500 food are the same. Money is not compared, so trades of money alone do not match.
    if (a.tipo == D::MD_TRATOCOMERCIALESPECIAL)
        return MismosBienes(a.oferta, b.oferta) || MismosBienes(a.intercambio, b.intercambio);
    return true;
}

// The test is not symmetric: a is the message being judged and b one already sent or placed
// earlier in the order. Senders are not compared. A kind outside the listed cases conflicts with
// nothing.
bool CAIGestion_Diplomatic::IsConflicting(const TMensajeDiplomatico& a, const TMensajeDiplomatico& b) const
{
    const uint32_t r = a.uIDJugadorReceptor;
    // W means that b brings war on the player a is addressed to, either by declaring it or by
    // allying against that player as the third party.
    const bool W = (b.tipo == D::MD_DECLARACIONGUERRA && b.uIDJugadorReceptor == r) ||
                   (b.tipo == D::MD_ALIANZACONTRATERCEROS && b.uIDJugadorTercero == r);
    const bool bMatrimonio = b.tipo == D::MD_PROPOSICIONMATRIMONIO && b.uIDJugadorReceptor == r;
    switch (a.tipo)
    {
    case D::MD_DECLARACIONGUERRA:
        // War rules out whatever else b sends to the same player, a second declaration included;
        // only a special trade may stand beside it.
        return b.tipo != D::MD_TRATOCOMERCIALESPECIAL && b.uIDJugadorReceptor == r;
    case D::MD_PROPOSICIONTREGUA:
    case D::MD_PROPOSICIONARMISTICIO:
    case D::MD_PROPOSICIONMATRIMONIO:
        return W;
    case D::MD_PROTECCIONMUTUA:
    {
        if (W || bMatrimonio)
            return true;
        // Two protection proposals clash only when the receiver already has protectors. A receiver
        // standing alone may get both.
        return b.tipo == D::MD_PROTECCIONMUTUA && !ProtectoresMutuos(r).empty();
    }
    case D::MD_ALIANZACONTRATERCEROS:
        // An alliance also clashes with messages sent to its target: offering a truce to player 4
        // and seeking an ally against player 4 cannot go together. Special trades with the target
        // are exempt.
        return W || (b.tipo != D::MD_TRATOCOMERCIALESPECIAL && b.uIDJugadorReceptor == a.uIDJugadorTercero);
    case D::MD_PERMISOPASO:
    case D::MD_MEJORARELACIONES:
    case D::MD_TRATOCOMERCIALESPECIAL:
    case D::MD_ENVIO_EFECTIVOS:
    case D::MD_SOLICITUD_AYUDA_MILITAR:
        return W || bMatrimonio;
    default:
        return false;
    }
}

bool CAIGestion_Diplomatic::EnConflictoConTurno(const TMensajeDiplomatico& m) const
{
    // Without a president there is no list of this turn's messages, so nothing can clash.
    if (m_pPresident == nullptr)
        return false;
    TAIGestionMensajesTurno::const_iterator it;
    TAIGestionMensajesTurno::const_iterator fin;
    m_pPresident->GetMensajesDiplomaticosTurnoBegin(it);
    m_pPresident->GetMensajesDiplomaticosTurnoEnd(fin);
    // The new message goes first because IsConflicting depends on the order of its arguments.
    for (; it != fin; ++it)
        if (IsSameMessage(m, *it) || IsConflicting(m, *it))
            return true;
    return false;
}

bool CAIGestion_Diplomatic::CanSendMessage(const TMensajeDiplomatico& m) const
{
    return CheckRule(m) && !m_GestorMemoria.IsBlocked(m) && !EnConflictoConTurno(m);
}

// Needs the economic minister of the player's president even when nothing is asked for; a player
// without one can provide nothing. Empty sets skip the ownership tests, so a pure money offer
// depends on the budget alone.
bool CAIGestion_Diplomatic::CanProvide(uint32_t uIDJugador, const sRiquezas& recursos,
                                       const CIdSet& provincias, const CIdSet& batallones,
                                       const CIdSet& barcos, int32_t iTipoHucha, bool bDeuda) const
{
    // The budget asked is the one of the player's own president.
    IAIGestion_President* pPresidente = President(uIDJugador);
    const auto* pEconomico =
        pPresidente != nullptr
            ? dynamic_cast<const CAIGestion_Economic*>(pPresidente->GetMinister(MINISTER_ECONOMIC))
            : nullptr;
    if (pEconomico == nullptr || !pEconomico->CubrePresupuesto(recursos, iTipoHucha, bDeuda))
        return false;
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    // One missing item fails the whole set, and a missing service counts as not owning it.
    for (uint32_t q : provincias)
        if (pJugador == nullptr || !pJugador->HasProvincia(q))
            return false;
    const svcGestorMilitar* pMilitar = m_svcGestorMilitar.Get();
    // The first argument picks the type of unit: 0 goes with battalion identifiers here and 1 with
    // ship identifiers, so the two must not be swapped.
    for (uint32_t b : batallones)
        if (pMilitar == nullptr || pMilitar->GetIDJugadorDeAgrupacion(0, b) != uIDJugador)
            return false;
    for (uint32_t b : barcos)
        if (pMilitar == nullptr || pMilitar->GetIDJugadorDeAgrupacion(1, b) != uIDJugador)
            return false;
    return true;
}

bool CAIGestion_Diplomatic::CanProvide(uint32_t uIDJugador, const TRecursosIntercambio& lado,
                                       int32_t iTipoHucha, bool bDeuda) const
{
    return CanProvide(uIDJugador, lado.recursos, lado.setProvincias, lado.setBatallones, lado.setBarcos,
                      iTipoHucha, bDeuda);
}

// Pushes and pops nothing itself; called outside a pushed state it would act on the real
// diplomacy.
void CAIGestion_Diplomatic::AplicarVirtual(const TMensajeDiplomatico& m) const
{
    svcGestorDiplomacia* pDiplomacia = m_svcGestorDiplomacia.Get();
    if (pDiplomacia == nullptr)
        return;
    // Applying works on a copy, so the caller's message stays as it was for the checks that
    // follow.
    TMensajeDiplomatico copia = m;
    if (m.tipo == D::MD_DECLARACIONGUERRA)
        pDiplomacia->DeclararGuerra(m.uIDJugadorEmisor, m.uIDJugadorReceptor, true, true, false, false);
    else
        pDiplomacia->AplicarMensajeDiplomatico(copia);
}

// The checks run in stages and each stage starts only while the status is still good, so the first
// failure decides the result. Orders other than diplomatic messages pass untouched.
void CAIGestion_Diplomatic::EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& orden)
{
    uStatus = kStatusOk;
    if (orden.tipo != TO_ENVIAR_MENSAJE_DIPLOMATICO)
        return;
    const std::vector<TMensajeDiplomatico>& mensajes = orden.enviarMensaje.mensajes;

    // Rules in sequence: each message meets the state the earlier ones leave.
    if (svcGestorDiplomacia* pDiplomacia = m_svcGestorDiplomacia.Get())
        pDiplomacia->PushEstadoVirtual();
    // An illegal message leaves the loop by break rather than return, so that the pop below still
    // matches the push.
    for (const TMensajeDiplomatico& m : mensajes)
    {
        if (!CheckRule(m))
        {
            uStatus = kStatusNo;
            break;
        }
        AplicarVirtual(m);
    }
    if (svcGestorDiplomacia* pDiplomacia = m_svcGestorDiplomacia.Get())
        pDiplomacia->PopEstadoVirtual();

    // From here on the what-if state is gone: blocks and clashes are judged against the real
    // situation.
    for (size_t i = 0; uStatus == kStatusOk && i < mensajes.size(); ++i)
        if (m_GestorMemoria.IsBlocked(mensajes[i]))
            uStatus = kStatusNo;
    for (size_t i = 0; uStatus == kStatusOk && i < mensajes.size(); ++i)
        if (EnConflictoConTurno(mensajes[i]))
            uStatus = kStatusNo;

    if (uStatus == kStatusOk && !mensajes.empty())
    {
        // The offers are added up because each could be affordable alone: two messages giving 60
        // money each fail on a budget of 100. The same province, battalion or ship offered twice
        // also fails, even though the sender owns it.
        TRecursosIntercambio total;
        bool bOk = true;
        for (const TMensajeDiplomatico& m : mensajes)
        {
            total.recursos += m.oferta.recursos;
            bOk = UnirSinRepetir(total.setProvincias, m.oferta.setProvincias) && bOk;
            bOk = UnirSinRepetir(total.setBatallones, m.oferta.setBatallones) && bOk;
            bOk = UnirSinRepetir(total.setBarcos, m.oferta.setBarcos) && bOk;
        }
        // The budget checked is that of the first message's sender, which stands for the whole
        // order.
        if (!bOk || !CanProvide(mensajes.front().uIDJugadorEmisor, total, GetTipoHucha(orden.origen),
                                orden.deuda_maxima))
            uStatus = 1;
    }

    // The later message is passed as the new one and the earlier as the one in place. Three
    // messages give the pairs 1-0, 2-0 and 2-1.
    for (size_t q = 0; uStatus == kStatusOk && q < mensajes.size(); ++q)
        for (size_t r = 0; uStatus == kStatusOk && r < q; ++r)
            if (IsSameMessage(mensajes[q], mensajes[r]) || IsConflicting(mensajes[q], mensajes[r]))
                uStatus = kStatusNo;
}

void CAIGestion_Diplomatic::GetOrderCost(sRiquezas& coste, const TAIGestionOrder& orden)
{
    coste = sRiquezas();
    if (orden.tipo != TO_ENVIAR_MENSAJE_DIPLOMATICO)
        return;
    // Only money and goods count towards the cost; provinces, battalions and ships offered add
    // nothing.
    for (const TMensajeDiplomatico& m : orden.enviarMensaje.mensajes)
        coste += m.oferta.recursos;
}

float CAIGestion_Diplomatic::EvaluatePreference(const TAIGestionOrder& orden)
{
    float x = 0.0f;
    switch (orden.tipo)
    {
    case TO_ENVIAR_MENSAJE_DIPLOMATICO:
    {
        // One attempt to improve relations with a player whose hostility is already 0 or less
        // marks the whole order down to -1, however useful its other messages are.
        bool bAmigoYa = false;
        for (const TMensajeDiplomatico& m : orden.enviarMensaje.mensajes)
            if (m.tipo == D::MD_MEJORARELACIONES && Hostilidad(GetIDJugador(), m.uIDJugadorReceptor) <= 0.0f)
                bAmigoYa = true;
        x = bAmigoYa ? -1.0f : 0.5f * GetRelationDelta(orden);
        break;
    }
    case TO_COBRAR_QUEST:
    {
        const CQuest* pQuest = m_svcGestorQuests.Get() != nullptr
                                   ? m_svcGestorQuests->GetQuest(orden.cobrarQuest.uIDQuest)
                                   : nullptr;
        if (pQuest != nullptr && m_svcGestorJugadores.Get() != nullptr)
        {
            std::vector<uint32_t> activos;
            m_svcGestorJugadores->GetIDsJugadoresActivos(activos);
            uint32_t uCumplen = 0;
            for (uint32_t p : activos)
                if (pQuest->CumpleRequerimientos(p, SSeleccionQuest{}) == CQuest::kCumple)
                    ++uCumplen;
            // Claiming is urgent only when at least two active players meet the requirements,
            // since another could claim first. A sole qualifier gets 0.
            x = uCumplen > 1 ? 1.0f : 0.0f;
        }
        break;
    }
    case TO_CONSTRUIR_EDIFICIO:
    {
        const uint32_t uIdx = orden.construirEdificio.uIdxEdificio;
        const StrHandle hClave = m_svcIdxDefsConverter.Get() != nullptr
                                     ? m_svcIdxDefsConverter->GetIDFromIdx(uIdx, DEFCTX_CONSTRUCCIONES)
                                     : StrHandle();
        // Buildings that are neither influence buildings nor a resistance cell keep a preference
        // of 0, as does an index with no name.
        if (CEvaluadorReglas::EsEdificioInfluencia(hClave))
            x = GetInfluencePreference(uIdx, orden.construirEdificio.uIDPais);
        else if (hClave && std::strcmp(hClave.Text(), "CELULA_RESISTENCIA") == 0)
            x = GetResistanceCellPreference(orden.construirEdificio.uIDPais);
        break;
    }
    default:
        break;
    }
    // Floor keeps three decimals and rounds negatives away from zero: 0.1239 becomes 0.123 and
    // -0.1234 becomes -0.124.
    return std::floor(x * 1000.0f) / 1000.0f;
}

// Adds up the friendship gained per turn by the player's buildings in the country and divides the
// hostility towards its holder by it, rounding up: 35 hostility at 10 per turn takes 4 turns.
float CAIGestion_Diplomatic::GetTurnsToAssimilate(uint32_t uIDJugador, uint32_t uIDPais) const
{
    const svcMapaGestion* pMapa = m_svcMapaGestion.Get();
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    if (pMapa == nullptr || pReglas == nullptr)
        return -1.0f;
    CKeyedPoolList edificios(true);
    pMapa->GetEdificiosJugadorEnPais(uIDJugador, uIDPais, edificios, 4);
    float fRitmo = 0.0f;
    for (const CKeyedPoolList::SNode* pNodo = edificios.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        if (const CEdificio* pEdificio = pMapa->GetEdificio(pNodo->m_data))
            fRitmo += pReglas->GetBonusAmistadTurno(uIDJugador, uIDPais, pEdificio->GetIdxIDDef());
    // A rate this close to zero would make the division below blow up, so it is treated as no
    // progress.
    if (std::fabs(fRitmo) <= 1e-6f)
        return -1.0f;
    return std::ceil(Hostilidad(uIDJugador, pMapa->GetIDJugadorDePais(uIDPais)) / fRitmo);
}

float CAIGestion_Diplomatic::GetInfluencePreference(uint32_t uIdxEdificio, uint32_t uIDPais)
{
    const svcMapaGestion* pMapa = m_svcMapaGestion.Get();
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    if (pMapa == nullptr || pReglas == nullptr || m_svcIdxDefsConverter.Get() == nullptr ||
        m_svcGestorJugadores.Get() == nullptr)
        return 0.0f;
    const uint32_t uPropio = GetIDJugador();
    const float h = Hostilidad(uPropio, pMapa->GetIDJugadorDePais(uIDPais));
    // A friendship the consulate's first gain already covers needs nothing more than a consulate.
    const uint32_t uIdxConsulado =
        m_svcIdxDefsConverter->GetIdxFromID(StrHandle("CONSULADO"), DEFCTX_CONSTRUCCIONES);
    if (h <= pReglas->GetBonusAmistadInicial(uPropio, uIDPais, uIdxConsulado))
        return uIdxEdificio == uIdxConsulado ? 1.0f : -1.0f;

    std::multimap<float, uint32_t> turnos;
    std::vector<uint32_t> vivos;
    m_svcGestorJugadores->GetIDsJugadoresVivos(vivos);
    for (uint32_t n : vivos)
        if (n != uPropio)
            turnos.emplace(GetTurnsToAssimilate(n, uIDPais), n);
    // h exceeds the consulate's first gain here, so the divisor is positive as long as that gain
    // is not negative. A first gain of 20 against a hostility of 40 gives a reach of 0.5.
    const float fAlcance = pReglas->GetBonusAmistadInicial(uPropio, uIDPais, uIdxEdificio) / h;
    if (turnos.empty())
        return fAlcance;
    // Players that win the country sooner push the own player down the ranking.
    const auto itPropio = turnos.emplace(GetTurnsToAssimilate(uPropio, uIDPais), uPropio);
    const auto fPuesto = static_cast<float>(std::distance(turnos.begin(), itPropio));
    const auto fTotal = static_cast<float>(turnos.size());
    // The rank maps to a factor from 1 for first place to -1 for last. With three players and a
    // reach of 0.5, the places give 0.5, 0 and -0.5. At least one rival is present here, so the
    // divisor is never 0.
    return fAlcance * (1.0f - 2.0f * fPuesto / (fTotal - 1.0f));
}

float CAIGestion_Diplomatic::GetResistanceCellPreference(uint32_t uIDPais)
{
    const svcMapaGestion* pMapa = m_svcMapaGestion.Get();
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    if (pMapa == nullptr || pReglas == nullptr)
        return 0.0f;
    const uint32_t uPropio = GetIDJugador();
    const uint32_t uDueno = pMapa->GetIDJugadorDePais(uIDPais);
    const bool bAlcance = pReglas->PuedeEspiarProvincia(uPropio, pMapa->GetIDProvinciaCapitalJugador(uDueno));
    // Tested before anything is simulated: within reach of a holder that cannot find the cell,
    // there is no war to weigh.
    if (bAlcance && !pReglas->CanSubversion(uDueno))
        return 0.0f;
    // What the holder's war on the own player would cost in friendships, should the cell be found.
    TAIGestionOrder guerra(TO_ENVIAR_MENSAJE_DIPLOMATICO, 0, MINISTER_DIPLOMATIC, 0.0f, 0.0f, false, false);
    // The war is simulated with the holder as sender and the own player as receiver; the delta
    // still measures the own player's friendships. If the rules forbid that war, nothing is
    // applied and the delta is 0.
    TMensajeDiplomatico m;
    m.tipo = D::MD_DECLARACIONGUERRA;
    m.uIDJugadorEmisor = uDueno;
    m.uIDJugadorReceptor = uPropio;
    m.contexto = D::CT_DIPLOMACIA_ACEPTAR;
    guerra.enviarMensaje.mensajes.push_back(m);
    const float d = GetRelationDelta(guerra);
    // Returning here leaves the runtime's sequence untouched; only the out-of-reach case below
    // uses up a number.
    if (bAlcance)
        return d;
    // Out of reach the cost is discounted by a draw of the runtime's sequence; the discounted value is
    // never below 0, so the building scores nothing, yet the draw is taken all the same.
    const int32_t c = platform::CrtRand() * 101 / 32768;
    const float v = std::fabs(d) * (1.0f - static_cast<float>(c) / 100.0f);
    return v <= 0.0f ? v : 0.0f;
}

// Gives the raw change in friendship, neither halved nor rounded. EvaluatePreference scores the
// same type of order by how many players qualify, so the two values are not interchangeable.
float CAIGestion_Diplomatic::GetQuestPreference(uint32_t uIDQuest)
{
    TAIGestionOrder orden(TO_COBRAR_QUEST, 0, MINISTER_DIPLOMATIC, 0.0f, 0.0f, false, false);
    orden.cobrarQuest.uIDQuest = uIDQuest;
    return GetRelationDelta(orden);
}

// Does nothing when the quest or the relations service is missing. GetRelationDelta calls it
// between its push and pop and passes the same players it sums over.
void CAIGestion_Diplomatic::AplicarQuestVirtual(uint32_t uIDQuest, const std::vector<uint32_t>& candidatos)
{
    svcGestorRelaciones* pRelaciones = m_svcGestorRelaciones.Get();
    const CQuest* pQuest =
        m_svcGestorQuests.Get() != nullptr ? m_svcGestorQuests->GetQuest(uIDQuest) : nullptr;
    if (pQuest == nullptr || pRelaciones == nullptr)
        return;
    // The reward's sympathy lowers the claimer's hostility each turn; the country it would annex names the
    // player it becomes friends with.
    const uint32_t uPropio = GetIDJugador();
    const int32_t v = pQuest->m_Recompensas.incrementoProduccion.iSumaSimpatia;
    // The sign flips because sympathy lowers hostility: a reward of 5 changes each candidate's
    // hostility by -5.
    if (v != 0)
        for (const uint32_t p : candidatos)
            pRelaciones->CambiarHostilidad(uPropio, p, -static_cast<float>(v), 0);
    if (!pQuest->m_Recompensas.flagsAcciones.bAnexionPais || m_svcMapaGestion.Get() == nullptr)
        return;
    const uint32_t uPais = pQuest->ElegirPaisAnexion(uPropio);
    const uint32_t uDueno = uPais != 0 ? m_svcMapaGestion->GetIDJugadorDePais(uPais) : 0;
    // A country of 0, a country without a holder and one the own player already holds are passed
    // over.
    if (uDueno != 0 && uDueno != uPropio)
        pRelaciones->SetHostilidad(uPropio, uDueno, 0.0f, false, 0, true);
}

// Scores an order by the friendships it gains or loses, on a scale relative to the present
// situation. Losses come out negative; an unknown own player gives 0.
float CAIGestion_Diplomatic::GetRelationDelta(const TAIGestionOrder& orden)
{
    const uint32_t uPropio = GetIDJugador();
    svcGestorJugadores* pJugadores = m_svcGestorJugadores.Get();
    const CJugador* pPropio = pJugadores != nullptr ? pJugadores->GetJugador(uPropio) : nullptr;
    if (pPropio == nullptr)
        return 0.0f;
    std::vector<uint32_t> todos;
    pJugadores->GetIDsJugadores(todos);
    const bool bPaisInicial = pJugadores->CheckPaisInicialJugador(uPropio);
    std::vector<uint32_t> candidatos;
    // The candidates are chosen once, before the what-if state is pushed, so both sums cover the
    // same players even if the order changes who is at war.
    for (uint32_t p : todos)
    {
        const CJugador* pOtro = p != uPropio ? pJugadores->GetJugador(p) : nullptr;
        // When the own player passes CheckPaisInicialJugador, others that pass it too are left out
        // of the sum.
        if (pOtro == nullptr || (bPaisInicial && pJugadores->CheckPaisInicialJugador(p)))
            continue;
        CKeyedPoolList paises(true);
        pOtro->GetPaisesControlados(paises);
        bool bEnAmbito = false;
        // A player counts only if the capital province of at least one country it controls lies
        // within the own player's scope; distant players do not dilute the score.
        for (uint32_t uPais : DefSetMembers(paises))
            if (m_svcMapaGestion.Get() != nullptr &&
                pPropio->HasProvinciaEnAmbito(m_svcMapaGestion->GetProvinciaCapitalDePais(uPais), 1))
                bEnAmbito = true;
        if (bEnAmbito)
            candidatos.push_back(p);
    }
    const auto suma = [&]()
    {
        float s = 0.0f;
        for (uint32_t p : candidatos)
        {
            // Squaring favours close friends. Going from 50 to 40 hostility lifts a term from 0.25
            // to 0.36, while going from 20 to 10 lifts it from 0.64 to 0.81.
            const float f = 1.0f - static_cast<float>(Hostilidad(uPropio, p)) / 100.0f;
            s += f * f;
        }
        return s;
    };
    const float fAntes = suma();
    svcGestorDiplomacia* pDiplomacia = m_svcGestorDiplomacia.Get();
    if (pDiplomacia != nullptr)
        pDiplomacia->PushEstadoVirtual();
    // A message the rules forbid is skipped and the rest still count, unlike in EvaluateOrder,
    // where it ends the order. Each rule check sees the effects of the messages applied before it.
    if (orden.tipo == TO_ENVIAR_MENSAJE_DIPLOMATICO)
        for (const TMensajeDiplomatico& m : orden.enviarMensaje.mensajes)
            if (CheckRule(m))
                AplicarVirtual(m);
    if (orden.tipo == TO_COBRAR_QUEST)
        AplicarQuestVirtual(orden.cobrarQuest.uIDQuest, candidatos);
    // Must be read before the pop, while Hostilidad still sees the order's effects.
    const float fDespues = suma();
    if (pDiplomacia != nullptr)
        pDiplomacia->PopEstadoVirtual();
    const float d = fDespues - fAntes;
    if (d >= 0.0f)
    {
        // A gain is measured against the room left for improvement. Two candidates with a sum
        // rising from 0.5 to 0.8 give 0.3 / 1.5 = 0.2. With no candidates the divisor is 0 and so
        // is the result.
        const float fDivisor = static_cast<float>(candidatos.size()) - fAntes;
        return fDivisor > 0.0f ? static_cast<float>(d / fDivisor) : 0.0f;
    }
    // A loss is measured against the friendship there was: falling from 0.5 to 0.4 gives -0.2.
    return fAntes > 0.0f ? static_cast<float>(d / fAntes) : 0.0f;
}
