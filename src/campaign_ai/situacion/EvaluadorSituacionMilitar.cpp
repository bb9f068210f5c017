// The military situation evaluator: the passes over ports, land provinces, the player's needs and the seas.
#include "campaign_ai/situacion/EvaluadorSituacionMilitar.h"

#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_ai/President.h"
#include "campaign_ai/graph/DatosConfiguracion.h"
#include "campaign_ai/graph/InfluenceGraph.h"
#include "campaign_ai/reports/EconomicReport.h"

#include <algorithm>

namespace
{
// Turns the influence graph into a sorted list of valuations of the military situation on turns 0
// to 5. Evaluar drives the passes over one list: the port pass fills two maps of naval odds, which
// the province pass then reads to scale the forces that come by sea. In a province, forces are
// classed by their relation to its uIDJugadorImperio, summed by turn and class, and weighed in
// CalcularBalanceFuerzas. The global and sea passes read the graph without those maps. The passes
// share m_uJugador and m_pLista, and the latter is set only while Evaluar runs.
const TPresenciaMilitar kNada;

/// A hop count as an unsigned number, so that -1 (none) is larger than any.
uint32_t SinSigno(int32_t i)
{
    return static_cast<uint32_t>(i);
}

// Gives 0 when either player has no entry, so no agreement and one with 0 turns look alike. The
// probe's 0 only fills the turns field, so the lookup relies on the set ordering its entries by
// player alone.
uint32_t TurnosEn(const CAIGestion_MilitarRelaciones::TJugadoresTurno& tabla, uint32_t uA, uint32_t uB)
{
    const auto it = tabla.find(uA);
    if (it == tabla.end())
        return 0;
    const auto jt = it->second.find({uB, 0});
    return jt != it->second.end() ? jt->num_turnos : 0;
}

// A missing node gives a static empty vector, so the reference stays valid and the map gains no
// entry.
const std::vector<TParOdds>& Buscar(const std::map<uint32_t, std::vector<TParOdds>>& mapa, uint32_t uNodo)
{
    static const std::vector<TParOdds> kVacio;
    const auto it = mapa.find(uNodo);
    return it != mapa.end() ? it->second : kVacio;
}
} // namespace

// Weighs propia (d) against ajena (c) as a signed balance around 0: d 1.5 to c 1 gives 0.5, and d
// 1 to c 1.5 gives -0.5. An empty ajena gives 1 and an empty propia -1, without a duel; ajena is
// tested first, so two empty sides give 1. bInvertido goes in as the side order for the duel and
// comes out true when ajena is the stronger.
float CalcularBalanceFuerzas(uint32_t uIDProvincia, const TPresenciaMilitar& propia,
                             const TPresenciaMilitar& ajena, bool& bInvertido,
                             const CEvaluadorConflictos* pConflictos, const CEvaluadorReglas* pReglas,
                             TMemoBalance* pMemo)
{
    float d = 0.0f;
    float c = 0.0f;
    if (ajena == kNada)
    {
        d = 2.0f;
        c = 1.0f;
    }
    else if (propia == kNada)
    {
        d = 1.0f;
        c = 2.0f;
    }
    else if (pMemo != nullptr && pMemo->bValido && pMemo->uIDProvincia == uIDProvincia &&
             pMemo->propia == propia && pMemo->ajena == ajena && pMemo->bInvertido == bInvertido)
    {
        // The memo holds one duel only. The incoming bInvertido is part of its key, but the two
        // evaluators are not, so one memo must not serve calls with different evaluators.
        d = pMemo->d;
        c = pMemo->c;
        ++pMemo->uAciertos;
    }
    else
    {
        float fAtacante = 1.0f;
        float fDefensor = 1.0f;
        if (pReglas != nullptr)
            pReglas->GetFactoresDefensivos(uIDProvincia, fAtacante, fDefensor);
        // Without the conflict evaluator the sides are even.
        d = c = 1.0f;
        if (pConflictos != nullptr)
        {
            // The outputs swap places together with the sides, so d stays propia's score and c
            // ajena's. The two factors keep their places and do not follow the sides.
            if (bInvertido)
                pConflictos->DueloTerrestre(propia, ajena, kNada, kNada, d, c, fAtacante, fDefensor);
            else
                pConflictos->DueloTerrestre(ajena, propia, kNada, kNada, c, d, fAtacante, fDefensor);
        }
        if (pMemo != nullptr)
        {
            // The flag is saved as it came in, because the lines below overwrite it and the next
            // lookup compares the incoming value.
            const bool bFlag = bInvertido;
            *pMemo = {true, uIDProvincia, propia, ajena, bFlag, d, c, pMemo->uAciertos, pMemo->uLlamadas + 1};
        }
    }
    if (c > d)
    {
        bInvertido = true;
        return 1.0f - c / d;
    }
    bInvertido = false;
    return d / c - 1.0f;
}

const std::vector<TParOdds>& CAIGestion_EvaluadorSituacionMilitar::GetBalancePuertos(uint32_t uNodo) const
{
    return Buscar(m_mapBalancePuertos, uNodo);
}

const std::vector<TParOdds>&
CAIGestion_EvaluadorSituacionMilitar::GetBalancePuertosAmplio(uint32_t uNodo) const
{
    return Buscar(m_mapBalancePuertosAmplio, uNodo);
}

// Drops the valuations the mask makes stale, runs the passes asked for and sorts the list. With
// kProvincias but no port flag, the provinces use the port odds kept from an earlier run. Without
// a graph the kinds are still dropped and nothing replaces them.
void CAIGestion_EvaluadorSituacionMilitar::Evaluar(CAIGestion_ListaSituacionMilitar& lista, uint32_t uMascara)
{
    uint32_t uQuitar = 0;
    if ((uMascara & (kPuertosAmplio | kPuertos | kProvincias)) != 0)
        uQuitar |= 0x7FB6;
    // kPuertos drops the sea kinds too, but EvaluarMares runs only with kMares, so a caller that
    // wants them back must pass both.
    if ((uMascara & (kMares | kPuertos)) != 0)
        uQuitar |= kTiposMar;
    if ((uMascara & kGlobal) != 0)
        uQuitar |= TV_COMIDA | TV_CAPITALES_TOMADAS | TV_REFUERZOS | TV_AMENAZA_NAVAL | TV_PERMISO_PASO;
    lista.RemoveKinds(uQuitar);
    if (m_S.pGrafo == nullptr)
        return;
    m_pLista = &lista;
    m_uJugador = lista.GetIDJugador();
    // Called whatever the mask, as it checks the port flags itself. It has to come before
    // EvaluarProvincias, which reads the odds through FactorPuerto.
    EvaluarPuertos(uMascara);
    if ((uMascara & kProvincias) != 0)
        EvaluarProvincias();
    if ((uMascara & kGlobal) != 0)
        EvaluarGlobal();
    if ((uMascara & kMares) != 0)
        EvaluarMares();
    lista.Sort();
    // Outside a run the relation tests skip the list's relations, since they check for null.
    // PuedeIntervenir and the passes do not check, so they may be called only within a run.
    m_pLista = nullptr;
}

// Relations.

bool CAIGestion_EvaluadorSituacionMilitar::EsAliado(uint32_t uA, uint32_t uB) const
{
    // Enmity in m_S.pRelaciones outweighs each source of protection, just as protection there
    // outweighs war in EsEnemigo. A pair listed there as both is neither ally nor enemy, and
    // ClaseRelacion gives it 3.
    if (m_S.pRelaciones != nullptr && m_S.pRelaciones->SonEnemigos(uA, uB))
        return false;
    return (m_S.pGestorRelaciones != nullptr && m_S.pGestorRelaciones->IsProteccionMutua(uA, uB)) ||
           (m_S.pRelaciones != nullptr && m_S.pRelaciones->TieneProteccion(uA, uB)) ||
           (m_pLista != nullptr && m_pLista->GetRelaciones().TieneProteccion(uA, uB));
}

bool CAIGestion_EvaluadorSituacionMilitar::EsEnemigo(uint32_t uA, uint32_t uB) const
{
    if (m_S.pRelaciones != nullptr && m_S.pRelaciones->TieneProteccion(uA, uB))
        return false;
    return (m_S.pGestorRelaciones != nullptr && m_S.pGestorRelaciones->IsEnGuerra(uA, uB)) ||
           (m_S.pRelaciones != nullptr && m_S.pRelaciones->SonEnemigos(uA, uB)) ||
           (m_pLista != nullptr && m_pLista->GetRelaciones().SonEnemigos(uA, uB));
}

// Classes a force by its relation to the empire: 0 its own, 4 an ally, 2 an enemy, 3 anyone else.
// The numbers index presenciaClase. Class 1 is not given here: the callers add it as a second pass
// over the forces of class 0.
uint32_t CAIGestion_EvaluadorSituacionMilitar::ClaseRelacion(uint32_t uFuerza, uint32_t uImperio) const
{
    if (uFuerza == uImperio)
        return 0;
    if (EsAliado(uImperio, uFuerza))
        return 4;
    return EsEnemigo(uImperio, uFuerza) ? 2 : 3;
}

// A mutual protection in the relations manager decides alone. Otherwise the longer of the two
// tables counts: 2 turns in m_S.pRelaciones and 4 in the list's relations give 4.
uint32_t CAIGestion_EvaluadorSituacionMilitar::TurnosProteccion(uint32_t uA, uint32_t uB) const
{
    if (m_S.pGestorRelaciones != nullptr && m_S.pGestorRelaciones->IsProteccionMutua(uA, uB))
        return m_S.pGestorRelaciones->GetTurnosProteccionMutua(uA, uB);
    uint32_t n = m_S.pRelaciones != nullptr ? TurnosEn(m_S.pRelaciones->m_proteccion, uA, uB) : 0;
    if (m_pLista != nullptr)
        n = std::max(n, TurnosEn(m_pLista->GetRelaciones().m_proteccion, uA, uB));
    return n;
}

bool CAIGestion_EvaluadorSituacionMilitar::Eliminado(uint32_t uIDJugador) const
{
    return m_S.pJugadores != nullptr && m_S.pJugadores->IsJugadorEliminado(uIDJugador);
}

bool CAIGestion_EvaluadorSituacionMilitar::PaisInicialValido(uint32_t uIDJugador) const
{
    return m_S.pJugadores != nullptr && m_S.pJugadores->CheckPaisInicialJugador(uIDJugador);
}

// Tells whether a force is near enough in turns to count. The limit depends on its relation to the
// province's uIDJugador, while the class goes by uIDJugadorImperio. A modifier of 3 lets turns 0,
// 1 and 2 through, and 0 lets none. The limit is never above 6, which is also the value without a
// configuration or for an unknown relation level.
bool CAIGestion_EvaluadorSituacionMilitar::EnHorizonte(const TConsultaFuerza& q) const
{
    if (Eliminado(q.uIDJugadorFuerza))
        return false;
    int32_t h = 6;
    const auto Modificador = [this](uint32_t uClase)
    { return m_S.pConfiguracion != nullptr ? m_S.pConfiguracion->m_ModificadoresDistancia[uClase] : 6; };
    if (q.uIDJugador == q.uIDJugadorFuerza)
        h = Modificador(CR_PROPIO);
    else if (m_S.pGestorRelaciones != nullptr)
        switch (m_S.pGestorRelaciones->GetNivelRelacion(q.uIDJugador, q.uIDJugadorFuerza))
        {
        case 0:
            h = Modificador(CR_AMISTAD);
            break;
        case 1:
            h = Modificador(CR_NEUTRALIDAD);
            break;
        case 2:
            h = Modificador(m_S.pRelaciones != nullptr &&
                                    m_S.pRelaciones->SonEnemigos(q.uIDJugador, q.uIDJugadorFuerza)
                                ? CR_GUERRA
                                : CR_ENEMISTAD);
            break;
        default:
            break;
        }
    h = std::min(h, 6);
    return static_cast<int32_t>(q.uTurno) < h;
}

// Called for classes 2 and 3 only. It leaves out a force with a passage permit from the list's
// relations, and the evaluated player's own landings (category 3) where the class is 3. A capital
// also asks for a valid initial country of the force, and shuts out a class 3 force that shares an
// enemy with q.uIDJugador: enemies {4, 7} and {7, 9} share 7.
bool CAIGestion_EvaluadorSituacionMilitar::PuedeIntervenir(const TConsultaFuerza& q) const
{
    const TGraphNodeData& d = m_S.pGrafo->GetNodes()[q.uNodo].data;
    const uint32_t F = q.uIDJugadorFuerza;
    if (d.bCapital && !PaisInicialValido(F))
        return false;
    bool bEnemigoComun = false;
    if (m_S.pRelaciones != nullptr)
    {
        const auto& enemigos = m_S.pRelaciones->m_enemigos;
        const auto a = enemigos.find(F);
        const auto b = enemigos.find(q.uIDJugador);
        if (a != enemigos.end() && b != enemigos.end())
            for (uint32_t e : a->second)
                bEnemigoComun = bEnemigoComun || b->second.count(e) != 0;
    }
    if (q.iClase == 2 || !d.bCapital || !bEnemigoComun)
        return !(m_pLista->GetRelaciones().TienePermisoPaso(F, q.uIDJugador) ||
                 (q.iClase == 3 && F == m_uJugador && q.uCategoria == 3));
    return false;
}

// Shrinks another player's force by how hostile its owner is. The cap of 1 keeps it from growing:
// hostility 50 with a modifier of 1.5 gives 0.75, while 80 gives 1.2, cut to 1. An eliminated
// player or a missing configuration leaves the presence as it is.
void CAIGestion_EvaluadorSituacionMilitar::AplicarFactorRelacion(TPresenciaMilitar& presencia,
                                                                 uint32_t uDueno, uint32_t uFuerza) const
{
    if (Eliminado(uDueno) || Eliminado(uFuerza) || m_S.pConfiguracion == nullptr)
        return;
    const auto& valor = m_S.pConfiguracion->m_ModificadoresValorMilitar;
    float fFactor = 1.0f;
    if (EsEnemigo(uDueno, uFuerza))
        fFactor = std::min(valor[CR_ENEMISTAD], 1.0f);
    else if (m_S.pGestorRelaciones != nullptr)
    {
        // The relation as the campaign stands, not as a what-if left it.
        const bool bVirtual = m_S.pGestorRelaciones->IsVirtual();
        m_S.pGestorRelaciones->SetVirtual(true);
        const float fHostilidad = m_S.pGestorRelaciones->GetHostilidad(uDueno, uFuerza);
        switch (m_S.pGestorRelaciones->GetNivelRelacion(uDueno, uFuerza))
        {
        case 0:
            fFactor = std::min(fHostilidad * 0.01f * valor[CR_AMISTAD], 1.0f);
            break;
        case 1:
            fFactor = std::min(fHostilidad * 0.01f * valor[CR_NEUTRALIDAD], 1.0f);
            break;
        case 2:
            fFactor = std::min(valor[CR_ENEMISTAD], 1.0f);
            break;
        default:
            break;
        }
        // The manager is shared with the other relation tests, so each case has to reach this
        // line; a return from inside the switch would leave the mode changed.
        m_S.pGestorRelaciones->SetVirtual(bVirtual);
    }
    if (fFactor != 1.0f)
    {
        TPresenciaMilitar escalada;
        presencia.Scale(fFactor, escalada);
        presencia = escalada;
    }
}

// Forces in a province.

void CAIGestion_EvaluadorSituacionMilitar::Sumar(TTramos& tramos, uint32_t uDesde, uint32_t uHasta,
                                                 uint32_t uClase, const TPresenciaMilitar& p,
                                                 uint32_t uJugador) const
{
    // uHasta is included, and turns past the table are cut off. A force added from turn 2 to 5
    // counts on four turns.
    for (uint32_t t = uDesde; t <= uHasta && t < tramos.size(); ++t)
    {
        TTramoTurno& tramo = tramos[t];
        tramo.presenciaClase[uClase].Add(p);
        // The maximum is the strongest single contribution, not a player's total, and on a tie the
        // first one stays.
        if (p.fValorBando > tramo.presenciaMaxima[uClase].fValorBando)
        {
            tramo.presenciaMaxima[uClase] = p;
            tramo.uIDJugadorMaxima[uClase] = uJugador;
        }
    }
}

// Fills in q.iClase and may pull q.uTurno from 1 to 0, so callers must read both only afterwards.
// The horizon is tested first, on the turn as the graph listed it.
bool CAIGestion_EvaluadorSituacionMilitar::ConsultaValida(TConsultaFuerza& q) const
{
    if (!EnHorizonte(q))
        return false;
    const uint32_t uImperio = m_S.pGrafo->GetNodes()[q.uNodo].data.uIDJugadorImperio;
    q.iClase = ClaseRelacion(q.uIDJugadorFuerza, uImperio);
    if (q.iClase == 2 || q.iClase == 3)
    {
        // Enemies one turn from the player's own province are there already.
        if (uImperio == m_uJugador && q.uTurno == 1)
            q.uTurno = 0;
        if (!PuedeIntervenir(q))
            return false;
    }
    return true;
}

// q comes by value because it is changed here. The empire's own force is added twice, as class 0
// for the first group of valuations and as class 1 for the second. The two can differ on turn 0,
// where AportarFuerza may switch the adjustment off for class 1.
void CAIGestion_EvaluadorSituacionMilitar::ConsiderarFuerza(TConsultaFuerza q,
                                                            const std::set<uint32_t>& unidades,
                                                            TTramos& tramos) const
{
    if (!ConsultaValida(q))
        return;
    AportarFuerza(q, unidades, tramos);
    if (q.iClase == 0)
    {
        q.iClase = 1;
        AportarFuerza(q, unidades, tramos);
    }
}

void CAIGestion_EvaluadorSituacionMilitar::AportarFuerza(const TConsultaFuerza& q,
                                                         const std::set<uint32_t>& unidades,
                                                         TTramos& tramos) const
{
    const uint32_t F = q.uIDJugadorFuerza;
    TPresenciaMilitar p;
    // The adjustment is off in one case alone: a force of the province's uIDJugador, already
    // there, in class 1.
    const bool bAjustar = !(F == q.uIDJugador && q.uTurno == 0 && q.iClase == 1);
    m_S.pGrafo->SumarPresencias(p, unidades, q.uCategoria, bAjustar, q.uTurno != 0);
    if (F != m_uJugador && q.uIDJugador == m_uJugador)
        AplicarFactorRelacion(p, q.uIDJugador, F);
    uint32_t s = q.uTurno;
    uint32_t c = q.iClase;
    if (q.iClase == 4)
    {
        // An ally counts against the province once its protection runs out.
        s = std::max(TurnosProteccion(q.uIDJugador, F), q.uTurno);
        c = 3;
        // With 3 turns of protection, an allied army due on turn 1 counts in class 3 on turns 3 to
        // 5, and before that on neither side. With 6 turns or more it does not count at all.
        if (s >= 6)
            return;
    }
    Sumar(tramos, s, 5, c, p, F);
}

// Gives the factor that scales a sea-borne force at a port on one turn. Classes 0 and 3 read the
// Amplio map, 1 and 2 the other; 0 and 1 take fPropio, the rest fEnemigo. An edge of 0.4 keeps 40%
// of the force. A negative edge, a turn past the stored ones or an unknown port gives 0, so
// nothing lands.
float CAIGestion_EvaluadorSituacionMilitar::FactorPuerto(uint32_t uClase, uint32_t uNodoPuerto,
                                                         uint32_t uTurno) const
{
    const std::vector<TParOdds>& v =
        Buscar(uClase == 0 || uClase == 3 ? m_mapBalancePuertosAmplio : m_mapBalancePuertos, uNodoPuerto);
    if (uTurno >= v.size())
        return 0.0f;
    const float f = uClase == 0 || uClase == 1 ? v[uTurno].fPropio : v[uTurno].fEnemigo;
    return f > 0.0f ? f : 0.0f;
}

// Adds forces that come by sea one turn at a time, not as a span, because the port factor changes
// from turn to turn. uBucket is the row that holds the entry; it is passed apart from q.uTurno,
// which ConsultaValida may have moved from 1 to 0. The empire's own force goes round twice, as
// classes 0 and 1.
void CAIGestion_EvaluadorSituacionMilitar::ConsiderarFuerzaPorMar(TConsultaFuerza q, uint32_t uBucket,
                                                                  TTramos& tramos) const
{
    if (!ConsultaValida(q))
        return;
    const TGraphNodeData& d = m_S.pGrafo->GetNodes()[q.uNodo].data;
    const uint32_t F = q.uIDJugadorFuerza;
    const bool bAjustarBase = true;
    for (uint32_t uPasada = 0; uPasada < (q.iClase == 0 ? 2u : 1u); ++uPasada)
    {
        const uint32_t iClase = uPasada == 0 ? q.iClase : 1;
        uint32_t b = q.uTurno;
        uint32_t c = iClase;
        if (iClase == 4)
        {
            b = q.uTurno + std::max(q.uTurno, TurnosProteccion(q.uIDJugador, F));
            c = 3;
        }
        const bool bAjustar = bAjustarBase && !(F == q.uIDJugador && q.uTurno == 0 && iClase == 1);
        const bool bGuarniciones = q.uTurno != 0;
        const auto Anadir = [&](const TPresenciaMilitar& p, uint32_t t, float fFactor)
        {
            TPresenciaMilitar escalada;
            p.Scale(fFactor, escalada);
            Sumar(tramos, t, t, c, escalada, F);
        };
        if (q.uCategoria == 3)
        {
            const auto it = d.vDesembarcos[uBucket].find(F);
            if (it == d.vDesembarcos[uBucket].end())
                continue;
            for (const auto& [uFlota, info] : it->second)
            {
                TPresenciaMilitar p;
                m_S.pGrafo->GetPresenciaMilitar(p, uFlota, 3, bAjustar, bGuarniciones);
                if (F != m_uJugador && q.uIDJugador == m_uJugador)
                    AplicarFactorRelacion(p, q.uIDJugador, F);
                // Shifts the port turn that is read: with b 4 and 3 sea hops the delay is 1, so
                // turn 4 uses the port's odds of turn 3. When b is not above the hops there is no
                // shift.
                const uint32_t uRetraso =
                    static_cast<uint32_t>(std::max(static_cast<int32_t>(b) - info.iHopsMar, 0));
                for (uint32_t t = b; t <= 5; ++t)
                    Anadir(p, t, FactorPuerto(c, info.uNodoPuerto, t - uRetraso));
            }
        }
        else
        {
            const auto it = d.vEjercitosPorMar[uBucket].find(F);
            if (it == d.vEjercitosPorMar[uBucket].end())
                continue;
            CAIGestion_TablaDistancias& tabla = m_S.pGrafo->GetTablaDistancias();
            for (uint32_t uEjercito : it->second)
            {
                // The army's way to this province, as the graph listed it.
                const uint32_t uDesde = m_S.pGrafo->GetTablaEjercitos().Find(uEjercito).uNodo;
                const TRutaMaritima& ruta = tabla.GetRuta(uDesde, q.uNodo);
                const int32_t t1 = tabla.GetDistancia(uDesde, ruta.uNodoEmbarque, F);
                const int32_t u = tabla.GetDistancia(ruta.uNodoDesembarque, q.uNodo, F);
                // The sea leg is what remains of the route without its two land legs: 5 hops, with
                // 1 to the embarking node and 1 after landing, leave 3.
                const CAIGestion_InfluenceGraph::TEntradaEmbarque entrada{
                    uEjercito,
                    TInfoEmbarque{t1, ruta.iHops - u - t1, u, tabla.GetDistancia(uDesde, q.uNodo, F),
                                  ruta.uNodoEmbarque, ruta.uNodoDesembarque}};
                TPresenciaMilitar p;
                m_S.pGrafo->GetPresenciaConTransporte(p, entrada, 5, bAjustar, bGuarniciones,
                                                      static_cast<uint32_t>(std::max(t1, 0)));
                if (F != m_uJugador && q.uIDJugador == m_uJugador)
                    AplicarFactorRelacion(p, q.uIDJugador, F);
                // An iHopsTierra of 3 ends the loop after turn 2. A value of -1 becomes the
                // largest unsigned number, so the limit is the full 6.
                const uint32_t uFin = std::min(SinSigno(entrada.second.iHopsTierra), 6u);
                for (uint32_t t = b; t < uFin; ++t)
                    Anadir(p, t, FactorPuerto(c, entrada.second.uNodoDesembarque, t));
            }
        }
    }
}

// The passes.

void CAIGestion_EvaluadorSituacionMilitar::EvaluarPuertos(uint32_t uMascara)
{
    const bool bAmplio = (uMascara & kPuertosAmplio) != 0;
    const bool bEstricto = (uMascara & kPuertos) != 0;
    if (bEstricto)
        m_mapBalancePuertos.clear();
    if (bAmplio)
        m_mapBalancePuertosAmplio.clear();
    if (!bAmplio && !bEstricto)
        return;
    const std::vector<TGraphNode>& nodos = m_S.pGrafo->GetNodes();
    // For each port, sums the fleets around its sea node by turn and class as seen from Q, then
    // turns each turn's sums into a pair of odds.
    for (const auto& [Q, puertos] : m_S.pGrafo->GetTablaPuertos().GetMapa())
        for (const auto& [L, puerto] : puertos.GetMapa())
        {
            std::array<std::array<TPresenciaMilitar, 5>, 6> tramos{};
            // Both maps get six entries, even the one not asked for: the loop below writes v[i]
            // unchecked, and a port without a valid sea node keeps what is there.
            for (auto* pMapa : {&m_mapBalancePuertos, &m_mapBalancePuertosAmplio})
                if ((*pMapa)[L].size() < 6)
                    (*pMapa)[L].resize(6);
            if (puerto.uNodoMar >= nodos.size())
                continue;
            const TCubetas& flotas = nodos[puerto.uNodoMar].data.vFlotas;
            for (uint32_t i = 0; i < kNumCubetas; ++i)
                for (const auto& [f, ids] : flotas[i])
                {
                    TPresenciaMilitar p;
                    m_S.pGrafo->SumarPresencias(p, ids, 4, true, i != 0);
                    uint32_t uClase = 0;
                    uint32_t uDesde = i;
                    const bool bEnemigos = m_S.pRelaciones != nullptr && m_S.pRelaciones->SonEnemigos(Q, f);
                    const bool bProteccion =
                        (m_S.pGestorRelaciones != nullptr &&
                         m_S.pGestorRelaciones->IsProteccionMutua(Q, f)) ||
                        (m_S.pRelaciones != nullptr && m_S.pRelaciones->TieneProteccion(Q, f));
                    // Class 0 is Q's own fleet, 2 one at war with Q and 3 any other. A protected
                    // fleet joins class 3 when its turns run out: from bucket 1 with 4 turns of
                    // protection it counts from turn 4 on, and with 6 or more it is left out.
                    if (f == Q)
                        uClase = 0;
                    else if (!bEnemigos && bProteccion)
                    {
                        uClase = 3;
                        uDesde = std::max(TurnosProteccion(Q, f), i);
                    }
                    else
                    {
                        const bool bGuerra =
                            (m_S.pGestorRelaciones != nullptr && m_S.pGestorRelaciones->IsEnGuerra(Q, f)) ||
                            bEnemigos;
                        uClase =
                            (m_S.pRelaciones != nullptr && m_S.pRelaciones->TieneProteccion(Q, f)) || !bGuerra
                                ? 3
                                : 2;
                    }
                    for (uint32_t t = uDesde; t < 6; ++t)
                        tramos[t][uClase].Add(p);
                }
            for (int iTabla = 0; iTabla < 2; ++iTabla)
            {
                const bool bEsAmplio = iTabla == 1;
                if ((bEsAmplio && !bAmplio) || (!bEsAmplio && !bEstricto))
                    continue;
                std::vector<TParOdds>& v = (bEsAmplio ? m_mapBalancePuertosAmplio : m_mapBalancePuertos)[L];
                TPresenciaMilitar propiaAnterior;
                TPresenciaMilitar otraAnterior;
                float rOtra = 1.0f;
                float rPropia = 1.0f;
                for (uint32_t i = 0; i < 6; ++i)
                {
                    TPresenciaMilitar propia = tramos[i][0];
                    TPresenciaMilitar otra = tramos[i][2];
                    if (bEsAmplio)
                    {
                        propia.Add(tramos[i][4]);
                        otra.Add(tramos[i][3]);
                    }
                    // A side without an opponent needs no duel: ratios of 1 and 2 are stored as 0
                    // and 1. As otra is tested first, an empty sea goes to propia.
                    if (otra == kNada)
                        rOtra = 1.0f, rPropia = 2.0f;
                    else if (propia == kNada)
                        rOtra = 2.0f, rPropia = 1.0f;
                    else if (i == 0 || propia != propiaAnterior || otra != otraAnterior)
                    {
                        // The naval odds may draw from the generator: asked again only when a side changed.
                        if (m_S.pConflictos != nullptr)
                            m_S.pConflictos->DueloNaval(otra, propia, rOtra, rPropia);
                        ++m_uLlamadasNaval;
                    }
                    // Taking off 1 turns an even duel into 0, and FactorPuerto later raises a
                    // negative value to 0.
                    v[i] = {rOtra - 1.0f, rPropia - 1.0f};
                    propiaAnterior = propia;
                    otraAnterior = otra;
                }
            }
        }
}

// Drops a node only when it is the capital of another player's empire and the evaluated player's
// initial country fails its check.
bool CAIGestion_EvaluadorSituacionMilitar::FiltroTerrestre(const TGraphNodeData& d) const
{
    return PaisInicialValido(m_uJugador) || d.uIDJugadorImperio == m_uJugador || !d.bCapital;
}

void CAIGestion_EvaluadorSituacionMilitar::EvaluarProvincias()
{
    const std::vector<TGraphNode>& nodos = m_S.pGrafo->GetNodes();
    for (uint32_t uNodo : m_S.pGrafo->GetTerrestre())
    {
        if (uNodo >= nodos.size() || !FiltroTerrestre(nodos[uNodo].data))
            continue;
        const TGraphNodeData& d = nodos[uNodo].data;
        if (!Eliminado(d.uIDJugadorImperio))
            EvaluarProvincia(uNodo);
        if (m_S.pRelaciones != nullptr && m_S.pRelaciones->TienePermisoPaso(m_uJugador, d.uIDJugador))
            EvaluarPermisoPaso(uNodo);
    }
}

// Gathers the forces that can act on the province by turn and class, then makes the valuations.
// The category tells the graph what the IDs are: 0 armies, 1 garrisons, 2 buildings, 3 landing
// fleets, 5 armies carried by sea.
void CAIGestion_EvaluadorSituacionMilitar::EvaluarProvincia(uint32_t uNodo)
{
    const TGraphNodeData& d = m_S.pGrafo->GetNodes()[uNodo].data;
    TTramos tramos{};
    const std::pair<const TCubetas*, uint32_t> kCubetas[] = {
        {&d.vEjercitos, 0}, {&d.vGuarniciones, 1}, {&d.vEdificios, 2}};
    for (const auto& [pCubetas, uCategoria] : kCubetas)
        for (uint32_t i = 0; i < kNumCubetas; ++i)
            for (const auto& [F, ids] : (*pCubetas)[i])
                if (uCategoria != 2 || !ids.empty())
                    ConsiderarFuerza({uNodo, d.uIDJugador, F, i, uCategoria, 0}, ids, tramos);
    for (uint32_t i = 0; i < kNumCubetas; ++i)
        for (const auto& entrada : d.vDesembarcos[i])
            ConsiderarFuerzaPorMar({uNodo, d.uIDJugador, entrada.first, i, 3, 0}, i, tramos);
    for (uint32_t i = 0; i < kNumCubetas; ++i)
        for (const auto& entrada : d.vEjercitosPorMar[i])
            ConsiderarFuerzaPorMar({uNodo, d.uIDJugador, entrada.first, i, 5, 0}, i, tramos);

    const uint32_t E = d.uIDJugadorImperio;
    uint32_t k1 = 0;
    uint32_t k2 = 0;
    if (E == m_uJugador)
    {
        k1 = d.bCapital ? TV_CAPITAL_PROPIA : TV_PROVINCIA_PROPIA;
        k2 = d.bCapital ? TV_CAPITAL_PROPIA_ALIADOS : TV_PROVINCIA_PROPIA_ALIADOS;
    }
    else if (!EsAliado(m_uJugador, E) &&
             !(m_S.pRelaciones != nullptr && m_S.pRelaciones->TienePermisoPaso(m_uJugador, E)) &&
             !m_pLista->GetRelaciones().TienePermisoPaso(m_uJugador, E))
    {
        k1 = d.bCapital ? TV_CAPITAL_AJENA : TV_PROVINCIA_AJENA;
        k2 = d.bCapital ? TV_CAPITAL_AJENA_ALIADOS : TV_PROVINCIA_AJENA_ALIADOS;
    }
    // k1 stays 0 when the empire is an ally of the player or grants it passage, so such a province
    // gets no valuation.
    if (k1 != 0)
    {
        CrearValoracionesProvincia(uNodo, k1, tramos);
        CrearValoracionesProvincia(uNodo, k2, tramos);
    }
}

// Adds one valuation for each turn from 0 to 5. presenciaPropia is the side of the province's
// uIDJugadorImperio, whoever is being evaluated, so in another empire's province a positive
// fBalance means that empire is the stronger.
void CAIGestion_EvaluadorSituacionMilitar::CrearValoracionesProvincia(uint32_t uNodo, uint32_t uTipo,
                                                                      const TTramos& tramos)
{
    const TGraphNodeData& d = m_S.pGrafo->GetNodes()[uNodo].data;
    const CAIGestion_TablaDistancias& tabla = m_S.pGrafo->GetTablaDistancias();
    const uint32_t E = d.uIDJugadorImperio;
    const uint32_t b = m_S.pGrafo->GetNodoCapital(m_uJugador);
    const uint32_t c = m_S.pGrafo->GetNodoCapital(E);
    // The shorter of land and sea counts. A missing way (-1) becomes 4294967295: land -1 and sea 4
    // give 4, and if both are missing that huge value is stored.
    const uint32_t uDistanciaJugador =
        std::min(SinSigno(tabla.GetDistancia(b, uNodo, E)), SinSigno(tabla.GetRutaMaritima(b, uNodo, E)));
    const uint32_t uDistanciaImperio =
        std::min(SinSigno(tabla.GetDistancia(uNodo, c, E)), SinSigno(tabla.GetRutaMaritima(uNodo, c, E)));
    const uint32_t A = d.uIDJugador == m_uJugador ? E : d.uIDJugador;
    const bool bSegundo = IsSecondGroupKind(uTipo);
    // Lives across the turns, as each balance sets the side order for the next duel. If propia
    // loses on all six turns with unchanged, non-empty sides, turn 0 duels with false and turn 1
    // with true, and turns 2 to 5 come from m_Memo.
    bool bInvertido = false;
    for (uint32_t t = 0; t < 6; ++t)
    {
        auto* p = new TValoracionProvincia(uTipo);
        const CRefValoracion ref(p);
        const TTramoTurno& tramo = tramos[t];
        // The first group sets class 0 against class 2; the second sets class 1 against classes 2
        // and 3 together.
        p->presenciaPropia = tramo.presenciaClase[bSegundo ? 1 : 0];
        p->presenciaAjena = tramo.presenciaClase[bSegundo ? 3 : 2];
        if (bSegundo)
        {
            p->presenciaPropia.Add(tramo.presenciaClase[4]);
            p->presenciaAjena.Add(tramo.presenciaClase[2]);
        }
        p->uTurno = t;
        p->uNodo = uNodo;
        p->uIDProvincia = d.uIDProvincia;
        p->uIDJugador = d.uIDJugador;
        p->uIDJugadorImperio = E;
        p->bCapital = d.bCapital;
        p->fValorProduccion = d.fValorProduccion;
        p->fValorProduccionImperio = d.fValorProduccionImperio;
        p->uDistanciaJugador = uDistanciaJugador;
        p->uDistanciaImperio = uDistanciaImperio;
        p->uDistanciaEnemigo = SinSigno(tabla.GetDistanciaEnemigo(uNodo));
        p->uDistanciaOtros = SinSigno(tabla.GetDistanciaOtros(uNodo));
        p->bPaisInicialValido = PaisInicialValido(E);
        p->bEnemigos = m_S.pRelaciones != nullptr && m_S.pRelaciones->SonEnemigos(m_uJugador, E);
        p->bAmenazada = EsEnemigo(m_uJugador, A);
        // Stored before the call that overwrites it: this is the order used on this turn, false on
        // turn 0 and afterwards set by the balance of the turn before.
        p->bInvertido = bInvertido;
        p->fBalance = CalcularBalanceFuerzas(d.uIDProvincia, p->presenciaPropia, p->presenciaAjena,
                                             bInvertido, m_S.pConflictos, m_S.pReglas, &m_Memo);
        m_pLista->Add(p);
    }
}

// Counts only the armies already in the province, bucket 0. With none, the valuation is still
// added with uNumEjercitos 0, and its turns and distance keep their constructed values.
void CAIGestion_EvaluadorSituacionMilitar::EvaluarPermisoPaso(uint32_t uNodo)
{
    const TGraphNodeData& d = m_S.pGrafo->GetNodes()[uNodo].data;
    const auto it = d.vEjercitos[0].find(m_uJugador);
    const uint32_t n = it != d.vEjercitos[0].end() ? static_cast<uint32_t>(it->second.size()) : 0;
    auto* p = new TValoracionPermisoPaso();
    const CRefValoracion ref(p);
    if (n != 0)
    {
        p->uTurnosPermiso = m_S.pRelaciones != nullptr
                                ? TurnosEn(m_S.pRelaciones->m_permiso_paso, m_uJugador, d.uIDJugador)
                                : 0;
        p->uDistancia = SinSigno(m_S.pGrafo->GetTablaDistancias().GetDistanciaAJugador(uNodo, m_uJugador));
    }
    p->uNumEjercitos = n;
    m_pLista->Add(p);
}

// One walk over the land nodes gathers the free places and the taken capitals; the valuations of
// the player as a whole are made after it.
void CAIGestion_EvaluadorSituacionMilitar::EvaluarGlobal()
{
    const std::vector<TGraphNode>& nodos = m_S.pGrafo->GetNodes();
    const CAIGestion_TablaDistancias& tabla = m_S.pGrafo->GetTablaDistancias();
    static const std::set<uint32_t> kNinguno;
    const auto EjercitosEn = [](const TGraphNodeData& d, uint32_t uJugador) -> const std::set<uint32_t>&
    {
        const auto it = d.vEjercitos[0].find(uJugador);
        return it != d.vEjercitos[0].end() ? it->second : kNinguno;
    };
    float fPlazas = 0.0f;
    uint32_t uTomadas = 0;
    uint32_t uOcupadas = 0;
    for (uint32_t uNodo : m_S.pGrafo->GetTerrestre())
    {
        if (uNodo >= nodos.size() || !FiltroTerrestre(nodos[uNodo].data))
            continue;
        const TGraphNodeData& d = nodos[uNodo].data;
        // Free places weigh more the farther they are: 3 hops from the capital with 4 places free
        // add 12. A missing way (-1) is raised to 0, so it adds nothing instead of subtracting.
        fPlazas += static_cast<float>(std::max(tabla.GetDistanciaACapital(uNodo, m_uJugador), 0)) *
                   static_cast<float>(m_S.pGrafo->GetPlazasLibres(EjercitosEn(d, m_uJugador)));
        const uint32_t E = d.uIDJugadorImperio;
        if (!d.bCapital || E == d.uIDJugador || d.uIDJugador != m_uJugador || !EsEnemigo(E, m_uJugador))
            continue;
        ++uTomadas;
        bool bEnemigoPresente = false;
        for (const auto& [uOtro, ids] : d.vEjercitos[0])
            bEnemigoPresente = bEnemigoPresente || (!ids.empty() && m_S.pGestorRelaciones != nullptr &&
                                                    m_S.pGestorRelaciones->IsEnGuerra(E, uOtro));
        // Counts a taken capital where E has no army left and a player at war with E has one.
        if (bEnemigoPresente && EjercitosEn(d, E).empty())
            ++uOcupadas;
    }
    auto* pRefuerzos = new TValoracionRefuerzos();
    const CRefValoracion r1(pRefuerzos);
    pRefuerzos->fValor = fPlazas;
    m_pLista->Add(pRefuerzos);
    auto* pCapitales = new TValoracionCapitalesTomadas();
    const CRefValoracion r2(pCapitales);
    // 2 out of 4 taken capitals give 0.5. With none taken the ratio is 1, which also avoids a
    // division by 0.
    pCapitales->fRatio = uTomadas != 0 ? static_cast<float>(uOcupadas) / static_cast<float>(uTomadas) : 1.0f;
    m_pLista->Add(pCapitales);
    auto* pAmenaza = new TValoracionAmenazaNaval();
    const CRefValoracion r3(pAmenaza);
    pAmenaza->fValor = m_S.pGrafo->GetValorMarMedio();
    m_pLista->Add(pAmenaza);
    // The valuations above do without the turn control. Food needs it ready, so until then a run
    // adds no food valuation.
    if (m_S.pControl == nullptr || !m_S.pControl->IsListo())
        return;
    const CJugador* pJugador = m_S.pJugadores != nullptr ? m_S.pJugadores->GetJugador(m_uJugador) : nullptr;
    const sRiquezas* pRiquezas = pJugador != nullptr ? pJugador->GetRiquezas() : nullptr;
    auto* pAI = dynamic_cast<IAIGestion_President*>(m_S.pControl->GetPresidente(m_uJugador));
    const IAIGestion_EconomicReport* pInforme = pAI != nullptr ? pAI->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pInforme != nullptr ? pInforme->GetData() : nullptr;
    auto* pComida = new TValoracionComida();
    const CRefValoracion r4(pComida);
    pComida->fDisponible = static_cast<float>((pRiquezas != nullptr ? pRiquezas->iComida : 0) +
                                              (pDatos != nullptr ? pDatos->produccion.iComida : 0));
    pComida->fNecesario = static_cast<float>(m_S.pGrafo->GetComidaTotal());
    m_pLista->Add(pComida);
}

// Values each sea node at 0 to 5 hops from the player; a missing way (-1) is skipped. Fleets that
// are neither the player's nor an enemy's are left out, so they weigh on neither side.
void CAIGestion_EvaluadorSituacionMilitar::EvaluarMares()
{
    const std::vector<TGraphNode>& nodos = m_S.pGrafo->GetNodes();
    const CAIGestion_TablaDistancias& tabla = m_S.pGrafo->GetTablaDistancias();
    const uint32_t P = m_uJugador;
    for (uint32_t uNodo : m_S.pGrafo->GetMaritimo())
    {
        const int32_t iDistancia = tabla.GetDistanciaAJugador(uNodo, P);
        if (uNodo >= nodos.size() || iDistancia < 0 || iDistancia >= 6)
            continue;
        const TGraphNodeData& d = nodos[uNodo].data;
        // Both arrays are indexed by bucket below, so kNumCubetas must not exceed 6.
        std::array<TPresenciaMilitar, 6> propia{};
        std::array<TPresenciaMilitar, 6> enemiga{};
        TPresenciaMilitar propiaEnNodo;
        TPresenciaMilitar enemigaEnNodo;
        for (uint32_t i = 0; i < kNumCubetas; ++i)
            for (const auto& [f, ids] : d.vFlotas[i])
            {
                const bool bPropia = f == P;
                const bool bEnemiga =
                    !bPropia && !(m_S.pRelaciones != nullptr && m_S.pRelaciones->TieneProteccion(f, P)) &&
                    ((m_S.pGestorRelaciones != nullptr && m_S.pGestorRelaciones->IsEnGuerra(f, P)) ||
                     (m_S.pRelaciones != nullptr && m_S.pRelaciones->SonEnemigos(f, P)) ||
                     m_pLista->GetRelaciones().SonEnemigos(f, P));
                if (!bPropia && !bEnemiga)
                    continue;
                TPresenciaMilitar p;
                m_S.pGrafo->SumarPresencias(p, ids, 4, false, false);
                (bPropia ? propia : enemiga)[i].Add(p);
                if (i == 0)
                {
                    TPresenciaMilitar carga;
                    m_S.pGrafo->SumarPresencias(carga, ids, 3, false, false);
                    (bPropia ? propiaEnNodo : enemigaEnNodo).Add(carga);
                }
            }
        TPresenciaMilitar totalPropia;
        TPresenciaMilitar totalEnemiga;
        for (uint32_t t = 0; t < 6; ++t)
        {
            // The totals only build up: a fleet in bucket 2 counts on turns 2 to 5.
            totalPropia.Add(propia[t]);
            totalEnemiga.Add(enemiga[t]);
            float rEnemiga = 1.0f;
            float rPropia = 1.0f;
            // Asked on every turn, even when no side changed, unlike in the port pass. Without the
            // evaluator both scores stay at 1.
            if (m_S.pConflictos != nullptr)
                m_S.pConflictos->DueloNaval(totalEnemiga, totalPropia, rEnemiga, rPropia);
            ++m_uLlamadasNaval;
            auto* p = new TValoracionMar();
            const CRefValoracion ref(p);
            p->uNodo = uNodo;
            p->uIDProvincia = d.uIDProvincia;
            p->uTurno = t;
            p->uDistancia = static_cast<uint32_t>(iDistancia);
            p->presenciaPropia = totalPropia;
            p->presenciaEnemiga = totalEnemiga;
            p->presenciaPropiaEnNodo = propiaEnNodo;
            p->presenciaEnemigaEnNodo = enemigaEnNodo;
            // Above 1 favours the player: scores of 1.5 and 0.5 give 3.
            p->fRatio = rEnemiga != 0.0f ? rPropia / rEnemiga : 0.0f;
            m_pLista->Add(p);
        }
    }
}

#include "platform/Safeguards.h"
