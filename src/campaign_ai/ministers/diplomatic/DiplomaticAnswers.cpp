// The diplomatic minister's answers to the proposals that reach its player: accept, refuse with a reason,
// counter or postpone. The draws come from the game's generator in a fixed order, since network peers
// compare its state.
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"

#include "campaign/defs/DefStream.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/AIMemoryRecords.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/President.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/Random.h"

#include <algorithm>

namespace
{
// Each proposal takes one of three paths and comes back as an answer code, with the message's
// contexto rewritten to accept or refuse. An ordinary proposal gets a refusal probability with its
// reason, then an acceptance figure from fair price and offered value, and random draws settle it.
// Mutual protection repeats that through the ministers of the receiver's group until one does not
// accept. Help requests are refused or left pending and noted in the receiver's memory, which
// CheckRefusal reads back and PruneHelpRequests trims.
constexpr uint32_t kRespuestaCtAceptar = svcGestorDiplomacia::CT_DIPLOMACIA_ACEPTAR;
constexpr uint32_t kRespuestaCtRechazar = svcGestorDiplomacia::CT_DIPLOMACIA_RECHAZAR;
constexpr uint32_t kCtOfrecer = svcGestorDiplomacia::CT_DIPLOMACIA_OFRECER;
} // namespace

uint32_t CAIGestion_Diplomatic::AnswerMessage(TMensajeDiplomatico& m)
{
    uint32_t uRespuesta = 0;
    if (m.tipo == svcGestorDiplomacia::MD_PROTECCIONMUTUA)
        uRespuesta = AnswerMutualProtection(m);
    else if (m.tipo == svcGestorDiplomacia::MD_SOLICITUD_AYUDA_MILITAR)
        uRespuesta = AnswerHelpRequest(m);
    else
        uRespuesta = AnswerProposal(m);
    // Comes after the branch, so the record sees both the answer code and the contexto that the
    // branch wrote into the message.
    RecordAnswerToOwnProposal(m, static_cast<int32_t>(uRespuesta), false);
    return uRespuesta;
}

// Returns odds and reason and leaves the draw to the caller. A probability of 1 is a firm refusal,
// and the reason counts only when the draw falls below the probability.
std::pair<float, uint32_t> CAIGestion_Diplomatic::CheckRefusal(const TMensajeDiplomatico& m) const
{
    const uint32_t e = m.uIDJugadorEmisor;
    const uint32_t r = m.uIDJugadorReceptor;
    // The exchange side is what the receiver would hand over, so it is the receiver's budget and
    // holdings that must cover it.
    if (!CanProvide(r, m.intercambio, TH_NULL, false))
        return {1.0f, RD_NO_PUEDE_DAR};
    switch (m.tipo)
    {
    case svcGestorDiplomacia::MD_TRATOCOMERCIALESPECIAL:
        for (uint32_t q : m.intercambio.setProvincias)
        {
            const CProvincia* pq =
                m_svcMapaGestion.Get() != nullptr ? m_svcMapaGestion->GetProvincia(q) : nullptr;
            // One capital, or one province the rules will not let go, sinks the whole trade.
            // Without a rule evaluator no province can be ceded, but a trade asking for none still
            // passes.
            if ((pq != nullptr && pq->HasCapital()) || m_CEvaluadorReglas.Get() == nullptr ||
                !m_CEvaluadorReglas->CanActuarEnProvincia(r, q, e, false))
                return {1.0f, RD_PROVINCIA_NO_CEDIBLE};
        }
        break;
    case svcGestorDiplomacia::MD_ENVIO_EFECTIVOS:
    {
        if (m_CEvaluadorReglas.Get() == nullptr || m_svcEstadoJuego.Get() == nullptr)
            break;
        // Upkeep is priced with the receiver as owner, since the receiver would feed the troops
        // and ships from then on.
        sRiquezas mantenimiento;
        for (uint32_t b : m.oferta.setBatallones)
            if (const SBatallon* pb = m_svcEstadoJuego->GetBatallon(b))
                mantenimiento += m_CEvaluadorReglas->GetMantenimientoTropa(r, pb->uIdxIDDef);
        for (uint32_t b : m.oferta.setBarcos)
            if (const TBarco* pb = m_svcEstadoJuego->GetBarco(b))
                mantenimiento += m_CEvaluadorReglas->GetMantenimientoBaseBarco(r, pb->uIdxIDDef);
        IAIGestion_President* pPresidente = President(r);
        const int32_t iComida =
            pPresidente != nullptr ? pPresidente->GetPresupuesto(TH_NULL, false).iComida : 0;
        // Equality refuses too: upkeep of 30 food against a budget of 30 is turned down. A
        // receiver without a president has a budget of 0 and so refuses.
        if (mantenimiento.iComida >= iComida)
            return {1.0f, RD_SIN_COMIDA};
        break;
    }
    case svcGestorDiplomacia::MD_SOLICITUD_AYUDA_MILITAR:
    {
        if (NumEnemigos(r) > 0)
            return {1.0f, RD_RECHAZADO};
        // A second request from the same sender in the same turn is refused outright, so repeating
        // it cannot win a fresh draw.
        if (const TDatosAIDiplomatica* pDatos = Datos(r))
            for (const auto& peticion : pDatos->lPeticionesAyuda)
                if (peticion.uIDJugadorEmisor == e && peticion.uTurno == TurnoActual())
                    return {1.0f, RD_RECHAZADO};
        // Hostility becomes the odds directly: 40 gives a 0.4 chance of refusal.
        return {Hostilidad(e, r) / 100.0f, RD_RECHAZADO};
    }
    default:
        break;
    }
    return {0.0f, RD_ACEPTADO};
}

// Friendship is 100 minus the sender's hostility, cut to a whole number. Hostilities of 20 and 60
// give friendships of 80 and 40, hence shares of 2/3 and 1/3. If the friendships sum to 0, each
// share is 0.
std::map<uint32_t, float> CAIGestion_Diplomatic::ProtectionShares(uint32_t uEmisor, uint32_t uReceptor) const
{
    std::vector<uint32_t> grupo = ProtectoresMutuos(uReceptor);
    grupo.push_back(uReceptor);
    std::map<uint32_t, int32_t> amistad;
    int64_t iSuma = 0;
    // Only a first insertion adds to the sum, so a player listed twice in the group is not weighed
    // twice.
    for (uint32_t n : grupo)
        if (amistad.emplace(n, static_cast<int32_t>(100.0f - Hostilidad(uEmisor, n))).second)
            iSuma += amistad[n];
    std::map<uint32_t, float> cuotas;
    for (const auto& [n, a] : amistad)
        cuotas[n] = iSuma != 0 ? static_cast<float>(a) / static_cast<float>(iSuma) : 0.0f;
    return cuotas;
}

// The result is compared with a draw and may fall below 0 or rise above 1. War declarations and
// help requests have no price, so they take the last branch.
float CAIGestion_Diplomatic::GetAcceptance(const TMensajeDiplomatico& m) const
{
    const bool bSinPrecio = m.tipo == svcGestorDiplomacia::MD_DECLARACIONGUERRA ||
                            m.tipo == svcGestorDiplomacia::MD_SOLICITUD_AYUDA_MILITAR;
    float f = bSinPrecio ? 0.0f : static_cast<float>(GetFairPrice(m, GetBasePrice(m), false));
    const float V = static_cast<float>(GetTreatyValue(m));
    if (m.tipo == svcGestorDiplomacia::MD_PROTECCIONMUTUA)
    {
        const auto cuotas = ProtectionShares(m.uIDJugadorEmisor, m.uIDJugadorReceptor);
        const auto it = cuotas.find(m.uIDJugadorReceptor);
        f *= it != cuotas.end() ? it->second : 0.0f;
    }
    // Paying just the fair price gives 0. With a price of 100, a value of 150 gives 0.5 and 200
    // gives 1.
    if (f > 0.0f)
        return (V - f) / f;
    // A negative price means the receiver expects to lose something. At -100, a value of -100
    // gives 1, -150 gives 0.5 and -200 gives 0.
    if (f < 0.0f)
        return (f - V) / f + 1.0f;
    return V >= 0.0f ? 1.0f : 0.0f;
}

uint32_t CAIGestion_Diplomatic::AnswerProposal(TMensajeDiplomatico& m)
{
    const auto [p, uRazon] = CheckRefusal(m);
    // The first two draws are taken whatever p turns out to be, so a firm refusal uses up as many
    // numbers here as an acceptance. Moving a draw inside a branch would shift the shared
    // sequence.
    const float x1 = RandomFloat();
    const float c = GetAcceptance(m);
    const float x2 = RandomFloat();
    uint32_t uRespuesta = RD_RECHAZADO;
    if (x1 < p)
        uRespuesta = uRazon;
    else if (x2 < c)
        uRespuesta = RD_ACEPTADO;
    else
    {
        // A message never offered (count 0) wraps to the largest count: no counter-offer.
        const uint32_t uPrevias = m.uNumOfertas - 1u;
        // Willingness to bargain falls with each earlier offer. With a probability of 0.5,
        // acceptance of 0.6 and a maximum of 3, the first offer has a threshold of 0.3 and the
        // second 0.3 - 1/3, which is below 0. Acceptance is capped at 1 so a generous offer cannot
        // raise it further.
        const float fUmbral =
            static_cast<float>(m_Defs.fProbRenegociacionAjena) * std::min(static_cast<float>(c), 1.0f) -
            (m_Defs.iMaxRenegociacionesAjena != 0
                 ? static_cast<float>(uPrevias) / m_Defs.iMaxRenegociacionesAjena
                 : 0.0f);
        const float x3 = RandomFloat();
        uRespuesta = static_cast<float>(x3) < fUmbral ? RD_CONTRAOFERTA : RD_RECHAZADO;
    }
    // A counter-offer carries the refusing contexto as well; only the returned code tells the two
    // apart.
    m.contexto = uRespuesta == RD_ACEPTADO ? kRespuestaCtAceptar : kRespuestaCtRechazar;
    return uRespuesta;
}

uint32_t CAIGestion_Diplomatic::AnswerMutualProtection(TMensajeDiplomatico& m)
{
    const uint32_t h =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetIDJugadorLocalHumano() : 0;
    const bool bTrampa = Trampa();
    const sRiquezas recibidos = m.oferta.recursos;
    bool bHumanoEnGrupo = false;
    uint32_t uRespuesta = RD_ACEPTADO;
    for (const auto& [g, s] : ProtectionShares(m.uIDJugadorEmisor, m.uIDJugadorReceptor))
    {
        // Without the cheat, the local human is not answered for; the flag only remembers that the
        // group includes them.
        if (g == h && !bTrampa)
        {
            bHumanoEnGrupo = true;
            continue;
        }
        // Scaling starts again from the saved full offer, otherwise each member's share would be
        // taken from the previous member's share.
        m.oferta.recursos = recibidos;
        m.oferta.recursos.Scale(s);
        CAIGestion_Diplomatic* pMinistro = MinistroDe(g);
        uRespuesta =
            pMinistro != nullptr ? pMinistro->AnswerProposal(m) : static_cast<uint32_t>(RD_RECHAZADO);
        // AnswerProposal overwrites contexto, so it is put back to an offer before the next
        // minister judges the message.
        m.contexto = kCtOfrecer;
        if (uRespuesta != RD_ACEPTADO)
            break;
    }
    m.oferta.recursos = recibidos;
    // When the human is the receiver, the decision stays pending whatever the other members
    // answered. A human who is merely a protector leaves the decision to the others.
    if (m.uIDJugadorReceptor == h && !bTrampa && bHumanoEnGrupo)
    {
        m.contexto = kRespuestaCtRechazar;
        return RD_PENDIENTE;
    }
    m.contexto = uRespuesta == RD_ACEPTADO ? kRespuestaCtAceptar : kRespuestaCtRechazar;
    return uRespuesta;
}

uint32_t CAIGestion_Diplomatic::AnswerHelpRequest(TMensajeDiplomatico& m)
{
    const auto [p, uRazon] = CheckRefusal(m);
    const float x = RandomFloat();
    const bool bRechazada = x < p;
    const uint32_t uRespuesta = bRechazada ? uRazon : static_cast<uint32_t>(RD_PENDIENTE);
    if (TDatosAIDiplomatica* pDatos = Datos(m.uIDJugadorReceptor))
    {
        const bool bYa = std::any_of(pDatos->lPeticionesAyuda.begin(), pDatos->lPeticionesAyuda.end(),
                                     [&m](const TDatosAIDiplomatica::TPeticionAyuda& a)
                                     { return a.uIDJugadorEmisor == m.uIDJugadorEmisor; });
        // A sender keeps one entry at a time; a later request leaves its first turn and refusal
        // flag untouched until pruning removes it.
        if (!bYa)
        {
            TDatosAIDiplomatica::TPeticionAyuda peticion;
            peticion.uIDJugadorEmisor = m.uIDJugadorEmisor;
            peticion.uTurno = TurnoActual();
            peticion.bRechazada = bRechazada;
            pDatos->lPeticionesAyuda.push_back(peticion);
        }
    }
    // Pending is 6, so a request that was not refused also leaves with the refusing contexto.
    m.contexto = uRespuesta != 0 ? kRespuestaCtRechazar : kRespuestaCtAceptar;
    return uRespuesta;
}

void CAIGestion_Diplomatic::PruneHelpRequests()
{
    TDatosAIDiplomatica* pDatos = Datos(GetIDJugador());
    // Signed 64-bit arithmetic keeps early turns from wrapping: turn 3 with a limit of 5 gives -2
    // and drops nothing. On turn 12 the limit is 7, so requests from turn 6 go and those from turn
    // 7 stay. Entries are appended with the current turn, so stopping at the first recent one is
    // enough.
    const int64_t iLimite = static_cast<int64_t>(TurnoActual()) - m_Defs.iMaxTurnosRespuestaAyuda;
    while (pDatos != nullptr && !pDatos->lPeticionesAyuda.empty() &&
           static_cast<int64_t>(pDatos->lPeticionesAyuda.front().uTurno) < iLimite)
        pDatos->lPeticionesAyuda.pop_front();
}
