// The military report's values from the minister's situation: the defensive level, what one more battalion
// of each kind would do at each idle barracks for the most pressing province, capitals and ports worth a
// building by their closeness to it, healing and repair at the nearest barracks and port, and how long each
// war has run.
#include "campaign_ai/reports/MilitarReport.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/AIMemoryRecords.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/players/JugadorConjuntos.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/graph/DatosConfiguracion.h"
#include "campaign_ai/graph/InfluenceGraph.h"
#include "campaign_ai/situacion/EvaluadorSituacionMilitar.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace
{
/// The shorter of the land and sea ways, -1 when neither; -1 loses to any known count.
int32_t Alcance(const CAIGestion_TablaDistancias& tabla, uint32_t a, uint32_t b, uint32_t uJugador)
{
    // Read as unsigned, -1 becomes 4294967295, so min(-1, 3) gives 3. Only when both ways are -1
    // does that largest value survive, and the cast back turns it into -1 again.
    const uint32_t d = static_cast<uint32_t>(tabla.GetDistancia(a, b, uJugador));
    const uint32_t r = static_cast<uint32_t>(tabla.GetRutaMaritima(a, b, uJugador));
    return static_cast<int32_t>(std::min(d, r));
}

const std::set<uint32_t>& EnNodo(const TCubetas& cubetas, uint32_t uJugador)
{
    // Static, so that the reference returned for a player without an entry stays valid after the
    // call.
    static const std::set<uint32_t> kNinguno;
    const auto it = cubetas[0].find(uJugador);
    return it != cubetas[0].end() ? it->second : kNinguno;
}

/// The definition of the building in the province; null when either is unknown.
const sDefConstruccion* DefEdificio(const CAIGestion_MilitarReport::SContexto& c, uint32_t uIDProvincia,
                                    uint32_t uIDEdificio)
{
    // Each lookup runs only if the one before it found something, so a missing map, province,
    // building or definition table ends in null rather than a dereference.
    const CProvincia* pProvincia = c.pMapa != nullptr ? c.pMapa->GetProvincia(uIDProvincia) : nullptr;
    const CEdificio* pEdificio = pProvincia != nullptr ? pProvincia->GetEdificio(uIDEdificio) : nullptr;
    return pEdificio != nullptr && c.pDefConstrucciones != nullptr
               ? c.pDefConstrucciones->GetDef(pEdificio->GetIdxIDDef())
               : nullptr;
}

/// The gap of an item: how far its value is from met, 1.0 when nothing is.
float Hueco(float v)
{
    // A value of 0.3 gives 0.7 and -0.3 gives 0.3. Both 0.0 and -1.0 give 1.0, the case
    // CalcularCuartel has to leave out.
    return v < 0.0f ? -v : 1.0f - v;
}
} // namespace

void CAIGestion_MilitarReport::NormalizarValores(std::map<uint32_t, float>& valores)
{
    float m = 0.0f;
    for (const auto& [uID, f] : valores)
        if (f > m)
            m = f;
    // m starts at 0.0 and stays there for an empty map or one without a positive value; returning
    // here keeps 0.9 / m from dividing by zero.
    if (m <= 0.0f)
        return;
    // All values share one factor, so their proportions hold: 0.5 and 0.25 become 0.9 and 0.45. A
    // 0.0 stays 0.0.
    for (auto& [uID, f] : valores)
        f *= 0.9f / m;
}

void CAIGestion_MilitarReport::Calcular(const SContexto& c)
{
    // The reset comes before the checks, so a call without graph or situation leaves a default
    // record and not the values of an earlier call.
    m_Data = TAIGestionMilitarReport();
    // CalcularCuarteles and CalcularPuertos dereference both pointers without testing them and
    // rely on this check.
    if (c.pGrafo == nullptr || c.pSituacion == nullptr)
        return;
    m_Data.nivelDefensivo = c.pSituacion->ScoreSecondGroup(c.uIDJugador);
    CalcularCuarteles(c);
    CalcularPuertos(c);
    // This block has to follow the barracks and port steps. It looks for the nearest building
    // among the keys they leave in datosBatallones and datosBarcos, and reads the preferences
    // stored there.
    if (c.pGestorMilitar != nullptr)
    {
        CIdSet batallones;
        c.pGestorMilitar->GetBatallonesReforzables(c.uIDJugador, batallones);
        CalcularMejoraBatallones(c, batallones);
        CIdSet barcos;
        c.pGestorMilitar->GetBarcosReparables(c.uIDJugador, barcos);
        CalcularMejoraBarcos(c, barcos);
    }
    CalcularTurnosSinAtacar(c);
    m_Data.fComplementoFrontera = 1.0f - c.fProporcionFrontera;
    CalcularPotenciaMilitar(c);
}

void CAIGestion_MilitarReport::CalcularCuarteles(const SContexto& c)
{
    // There may be no most pressing province. Then no capital gets a value, but each building of
    // the player still gets its default entry further down.
    const CRefValoracion item = c.pSituacion->GetBestProvinceItem();
    const auto* pItem = static_cast<const TValoracionProvincia*>(item.Get());
    CAIGestion_InfluenceGraph& g = *c.pGrafo;
    const std::vector<TGraphNode>& nodos = g.GetNodes();
    const CAIGestion_TablaDistancias& tabla = g.GetTablaDistancias();
    if (pItem != nullptr)
    {
        // The main capital first, then the others; a player without a main capital node skips it.
        std::vector<uint32_t> capitales;
        const uint32_t uPrincipal = g.GetNodoCapital(c.uIDJugador);
        if (uPrincipal < nodos.size())
            capitales.push_back(uPrincipal);
        const TInfoCapitales& otras = g.GetCapitales(c.uIDJugador);
        capitales.insert(capitales.end(), otras.setNodosCapital.begin(), otras.setNodosCapital.end());
        for (uint32_t uNodo : capitales)
        {
            if (uNodo >= nodos.size())
                continue;
            const int32_t d = Alcance(tabla, uNodo, pItem->uNodo, c.uIDJugador);
            const TGraphNodeData& data = nodos[uNodo].data;
            // Only a capital without a military building that can reach the province gets a value:
            // 1.0 at distance 0, 0.25 at distance 3. The test for -1 also keeps the divisor from
            // being zero. Capitals that share a uIDPaisInicial share the key, and the one visited
            // last sets it.
            if (d != -1 && data.uIDEdificioMilitar == 0)
                m_Data.datosCuarteles[data.uIDPaisInicial] = 1.0f / static_cast<float>(d + 1);
        }
    }
    std::set<uint32_t> edificios;
    g.GetEdificiosJugador(c.uIDJugador, edificios);
    for (uint32_t uID : edificios)
    {
        // operator[] creates the entry before any evaluation, so a building that CalcularCuartel
        // turns away is still known to the report, with all preferences at 0.0, and can still be
        // chosen by BuscarCuartelMasCercano.
        TDatosBatallones& datos = m_Data.datosBatallones[uID];
        if (pItem != nullptr)
            CalcularCuartel(c, uID, datos);
    }
    NormalizarValores(m_Data.datosCuarteles);
}

// Tries one more battalion of each kind on top of the item's presences, recomputes the balance of
// forces and stores how the gap moves. A kind that is skipped keeps 0.0 and stays not producible.
void CAIGestion_MilitarReport::CalcularCuartel(const SContexto& c, uint32_t uIDEdificio,
                                               TDatosBatallones& datos)
{
    CAIGestion_InfluenceGraph& g = *c.pGrafo;
    // Dereferenced below without a null test: the caller must make sure that the situation has a
    // best province item.
    const CRefValoracion item = c.pSituacion->GetBestProvinceItem();
    const auto& it = static_cast<const TValoracionProvincia&>(*item);
    const TInfoEdificio r = g.GetTablaEdificios().Find(uIDEdificio);
    // A producing barracks, another's, or one that cannot reach the province changes nothing now.
    if (r.uIdxDefTropa != 0 || r.uIDJugador != c.uIDJugador || r.uNodo >= g.GetNodes().size() ||
        Alcance(g.GetTablaDistancias(), r.uNodo, it.uNodo, c.uIDJugador) == -1)
        return;
    const float fHueco = Hueco(it.GetValue());
    // The gap is compared with 1.0 because 1.0 - fHueco is the divisor of each preference below.
    if (fHueco == 1.0f)
        return;
    const TGraphNodeData& n = g.GetNodes()[r.uNodo].data;
    const std::set<uint32_t>& guarnicion = EnNodo(n.vGuarniciones, n.uIDJugador);
    const std::set<uint32_t>& ejercitos = EnNodo(n.vEjercitos, n.uIDJugador);
    // The troops the building forms, by identifier: the country's variant of a kind is another index.
    std::set<StrHandleId> formables;
    if (const sDefConstruccion* pDefEdificio = DefEdificio(c, n.uIDProvincia, uIDEdificio);
        pDefEdificio != nullptr && c.pDefTropas != nullptr)
        for (const CKeyedPoolList::SNode* p = pDefEdificio->setTropasHabilitadas.GetFirst(); p != nullptr;
             p = p->m_pNext)
            formables.insert(c.pDefTropas->GetIDFromIdx(p->m_data).Id());
    // Identifier 0 is dropped so that a kind whose own index resolves to 0 cannot count as
    // producible by matching it.
    formables.erase(0);
    // The garrison's presence before any trial, measured once for all kinds. It stays a valid base
    // because each leader trial puts the building back before the next kind.
    TPresenciaMilitar antes;
    g.SumarPresencias(antes, guarnicion, 1, true, true);
    const bool bLlena = g.GuarnicionLlena(uIDEdificio);
    // Decides which side of the balance the new battalion joins, and whether the resulting balance
    // changes sign before its gap is taken.
    const bool bPropio = (it.GetTipo() & kTiposPropios) != 0;
    for (uint32_t h = 0; h < kNumTiposBatallon; ++h)
    {
        const uint32_t J = kTiposBatallon[h];
        const bool bMando = (J & sDefTropa::kTiposMando) != 0;
        // K is the country's definition for this kind, and 0 without a definition table. Skipping
        // K == 0 is thus also what allows c.pDefTropas to be dereferenced unchecked in the rest of
        // the loop.
        const uint32_t K = c.pDefTropas != nullptr ? c.pDefTropas->GetIdxDefPaisPorTipo(J, c.uIdxDefPais) : 0;
        // A full garrison rules out the ordinary kinds only; leaders go on to their own test.
        if ((bLlena && !bMando) || K == 0)
            continue;
        TPresenciaMilitar x;
        if (bMando)
        {
            // A leader is weighed only when the garrison capacity and the free places in the
            // armies are both 0. One remaining place of either sort skips the kind.
            if (g.GetCapacidadGuarniciones(guarnicion) != 0 || g.GetPlazasLibres(ejercitos) != 0)
                continue;
            // The barracks tried with the leader in production, then put back as it was.
            g.CambiarProduccionEdificio(r.uNodo, K);
            TPresenciaMilitar despues;
            g.SumarPresencias(despues, guarnicion, 1, true, true);
            // Must run before the next kind is tried, since CambiarProduccionEdificio changed the
            // shared graph. Keep early exits out of the lines between the two calls.
            g.ActualizarEdificioNodo(r.uNodo);
            TPresenciaMilitar menos;
            // Negating the earlier presence and adding it to the later one leaves in x only what
            // the leader contributes.
            antes.Scale(-1.0f, menos);
            despues.Sum(x, menos);
        }
        else if (const sDefTropa* pDef = c.pDefTropas->GetDef(K); pDef != nullptr && c.pConflictos != nullptr)
            c.pConflictos->GetValorCombateTipoTropa(x, pDef->tipo, pDef->rango);
        // Fresh copies for each kind, so that one kind's battalion does not carry over into the
        // next trial and the situation's item stays as evaluated.
        TPresenciaMilitar propia = it.presenciaPropia;
        TPresenciaMilitar ajena = it.presenciaAjena;
        (bPropio ? propia : ajena).Add(x);
        bool bInvertido = it.bInvertido;
        float s0 = CalcularBalanceFuerzas(it.uIDProvincia, propia, ajena, bInvertido, c.pConflictos,
                                          c.pReglas, c.pMemo);
        // For the own kinds the sign is turned before Hueco reads it, because Hueco treats
        // negative and positive values differently.
        if (bPropio)
            s0 = -s0;
        // The change is given as a share of the distance from the old gap to 1.0: from 0.6 to 0.8
        // it is 0.2 / 0.4 = 0.5, while from 0.6 to 0.4 it is -0.5. A new gap of 1.0 gives the top
        // value, 1.0.
        datos.mejoraEstadoMilitar.vBatallones[h] = (Hueco(s0) - fHueco) / (1.0f - fHueco);
        // Set independently of the preference: a kind can score well here although this building
        // does not form it, which is why the getters ask for the flag separately.
        datos.esProducible[h] = formables.count(c.pDefTropas->GetIDFromIdx(K).Id()) != 0;
    }
}

void CAIGestion_MilitarReport::CalcularPuertos(const SContexto& c)
{
    const CRefValoracion item = c.pSituacion->GetBestProvinceItem();
    const auto* pItem = static_cast<const TValoracionProvincia*>(item.Get());
    CAIGestion_InfluenceGraph& g = *c.pGrafo;
    const CAIGestion_TablaDistancias& tabla = g.GetTablaDistancias();
    for (const auto& [t, puerto] : g.GetTablaPuertos().Find(c.uIDJugador).GetMapa())
    {
        if (pItem == nullptr)
        {
            // Without a target province the port is only registered, with default data, so that it
            // still appears among the report's ports.
            if (puerto.uIDEdificio != 0)
                m_Data.datosBarcos[puerto.uIDEdificio];
            continue;
        }
        const int32_t r = tabla.GetRutaMaritima(t, pItem->uNodo, c.uIDJugador);
        // A port with a building is checked for the ship kinds it builds. One without is rated as
        // a site by its sea route: 1.0 at 0 hops, 0.5 at 1 hop, 0.0 when there is none.
        if (puerto.uIDEdificio != 0)
            CalcularPuerto(c, t, puerto, r, m_Data.datosBarcos[puerto.uIDEdificio]);
        else if (t < g.GetNodes().size())
            m_Data.datosPuertos[g.GetNodes()[t].data.uIDProvincia] =
                r == -1 ? 0.0f : 1.0f / static_cast<float>(r + 1);
    }
    // Runs after the loop because the factor depends on the largest value of all sites. A site
    // without a sea route stays at 0.0.
    NormalizarValores(m_Data.datosPuertos);
}

namespace
{
/// Of the keys in ascending order, the one whose node is nearest to the unit's node; the first on a tie.
template <class TMapa, class FNodo, class FDistancia>
uint32_t MasCercano(const TMapa& mapa, FNodo nodo, FDistancia distancia)
{
    uint32_t uMejor = 0;
    uint32_t uMenor = UINT32_MAX; // -1 read as unsigned never wins
    for (const auto& [uID, datos] : mapa)
    {
        const uint32_t d = static_cast<uint32_t>(distancia(nodo(uID)));
        // The strict comparison keeps the earlier key on a tie: with buildings 4 and 9 both at 2
        // hops, 4 stays. If nothing is reachable, uMejor is still 0.
        if (d != UINT32_MAX && d < uMenor)
        {
            uMenor = d;
            uMejor = uID;
        }
    }
    return uMejor;
}
} // namespace

uint32_t CAIGestion_MilitarReport::BuscarCuartelMasCercano(const SContexto& c, uint32_t uIDBatallon) const
{
    // The graph and the military manager are used unchecked here; CalcularMejoraBatallones tests
    // both before it calls.
    CAIGestion_InfluenceGraph& g = *c.pGrafo;
    const uint32_t x = g.BuscarNodoProvincia(c.pGestorMilitar->GetIDProvinciaEfectivo(uIDBatallon, 0));
    return MasCercano(
        m_Data.datosBatallones, [&g](uint32_t uID) { return g.GetTablaEdificios().Find(uID).uNodo; },
        [&](uint32_t y) { return g.GetTablaDistancias().GetDistancia(y, x, c.uIDJugador); });
}

uint32_t CAIGestion_MilitarReport::BuscarPuertoMasCercano(const SContexto& c, uint32_t uIDBarco) const
{
    CAIGestion_InfluenceGraph& g = *c.pGrafo;
    const uint32_t x = g.BuscarNodoProvincia(c.pGestorMilitar->GetIDProvinciaEfectivo(uIDBarco, 1));
    // The sea each port opens into, as the graph's port table holds it.
    std::map<uint32_t, uint32_t> mares;
    // The table is keyed by land node while the report is keyed by building, so this index turns
    // it round. Port sites without a building are left out.
    for (const auto& [t, puerto] : g.GetTablaPuertos().Find(c.uIDJugador).GetMapa())
        if (puerto.uIDEdificio != 0)
            mares.emplace(puerto.uIDEdificio, puerto.uNodoMar);
    const auto NodoMar = [&mares](uint32_t uID)
    {
        const auto it = mares.find(uID);
        // A port of the report that the graph's table does not hold gets a node number that stands
        // for none.
        return it != mares.end() ? it->second : UINT32_MAX;
    };
    // The key 0 of the distance tables is the sea's matrix.
    return MasCercano(m_Data.datosBarcos, NodoMar,
                      [&](uint32_t y) { return g.GetTablaDistancias().GetDistancia(y, x, 0); });
}

void CAIGestion_MilitarReport::CalcularMejoraBatallones(const SContexto& c, const CIdSet& batallones)
{
    if (c.pGrafo == nullptr || c.pGestorMilitar == nullptr)
        return;
    // When no barracks reaches the battalion the search gives 0, and GetPreferenciaBatallon
    // answers 0.0 for it as for any building not in the report. The battalion gets its entry
    // either way.
    for (const uint32_t uID : batallones)
        m_Data.mejoraBatallones[uID] =
            GetPreferenciaBatallon(c.pGestorMilitar->GetTipoTropaBatallon(uID), BuscarCuartelMasCercano(c, uID));
}

void CAIGestion_MilitarReport::CalcularMejoraBarcos(const SContexto& c, const CIdSet& barcos)
{
    if (c.pGrafo == nullptr || c.pGestorMilitar == nullptr)
        return;
    for (const uint32_t uID : barcos)
    {
        // A negative kind means no port is searched for, but the ship is still entered, with 0.0.
        const int32_t iTipo = c.pGestorMilitar->GetTipoBarco(uID);
        m_Data.mejoraBarcos[uID] =
            iTipo >= 0 ? GetPreferenciaBarco(static_cast<uint32_t>(iTipo), BuscarPuertoMasCercano(c, uID)) : 0.0f;
    }
}

void CAIGestion_MilitarReport::CalcularPuerto(const SContexto& c, uint32_t t, const TInfoPuerto& puerto,
                                              int32_t r, TDatosBarcos& datos)
{
    CAIGestion_InfluenceGraph& g = *c.pGrafo;
    const CRefValoracion item = c.pSituacion->GetBestProvinceItem();
    const auto& it = static_cast<const TValoracionProvincia&>(*item);
    // Unsigned, so that a missing land way (-1) becomes the largest number and never counts as
    // nearer. With r = 2, a land distance of 2 or -1 goes on, while 1 ends the method below.
    const uint32_t w = static_cast<uint32_t>(g.GetTablaDistancias().GetDistancia(t, it.uNodo, c.uIDJugador));
    // A port under trial, out of the sea's reach, or nearer by land only marks no kind.
    if (puerto.uMarca != 0 || r == -1 || w < static_cast<uint32_t>(r) || t >= g.GetNodes().size() ||
        c.pDefBarcos == nullptr)
        return;
    const sDefConstruccion* pDef = DefEdificio(c, g.GetNodes()[t].data.uIDProvincia, puerto.uIDEdificio);
    // Past this point c.pDefConstrucciones is known to be set, since DefEdificio returns null
    // without it; the call below dereferences it.
    if (pDef == nullptr)
        return;
    CKeyedPoolList construibles(true);
    AddBarcosHabilitados(*c.pDefConstrucciones, *c.pDefBarcos, pDef->uIdxIDThis, true, construibles);
    // As with the troops, the comparison is by identifier and not by index, so the country's own
    // variant of a ship kind matches what the building lists.
    std::set<StrHandleId> barcos;
    for (const CKeyedPoolList::SNode* p = construibles.GetFirst(); p != nullptr; p = p->m_pNext)
        barcos.insert(c.pDefBarcos->GetIDFromIdx(p->m_data).Id());
    barcos.erase(0);
    // A kind for which the country has no definition (Y is 0) keeps its false flag.
    for (uint32_t q = 0; q < kNumTiposBarco; ++q)
        if (const uint32_t Y = c.pDefBarcos->GetIdxDefPorTipoPais(q, c.uIdxDefPais); Y != 0)
            datos.esProducible[q] = barcos.count(c.pDefBarcos->GetIDFromIdx(Y).Id()) != 0;
}

void CAIGestion_MilitarReport::CalcularTurnosSinAtacar(const SContexto& c)
{
    if (c.pJugadores == nullptr)
        return;
    std::vector<uint32_t> jugadores;
    c.pJugadores->GetIDsJugadores(jugadores);
    // A wait of 0 turns counts as one.
    const float fEspera =
        c.pConfiguracion != nullptr
            ? static_cast<float>(std::max(c.pConfiguracion->m_turnosEsperaGuerraBloqueada, 1u))
            : 1.0f;
    for (uint32_t Q : jugadores)
    {
        const CJugador* pQ = c.pJugadores->GetJugador(Q);
        if (pQ == nullptr || pQ->IsEliminado() || Q == c.uIDJugador || c.pRelaciones == nullptr ||
            !c.pRelaciones->IsEnGuerra(Q, c.uIDJugador))
        {
            // The own player, eliminated players and those not at war with it get an explicit 0.0,
            // so each listed player has a key. Without the relations service this applies to
            // everyone.
            m_Data.num_turnos_sin_atacar[Q] = 0.0f;
            continue;
        }
        // Despite its name the field is used as a turn number, subtracted from the current turn.
        // At turn 20 with 14 stored and a wait of 3 the result is 6 / 3 = 2.0. Without memory u is
        // 0, so the count runs from turn 0. operator[] adds an entry to the player's memory for an
        // opponent not yet in it.
        const uint32_t u = c.pMemoria != nullptr ? c.pMemoria->m_mapInfoJugadores[Q].uNumTurnosSinAtacar : 0;
        m_Data.num_turnos_sin_atacar[Q] = static_cast<float>(c.uTurno - u) / fEspera;
    }
}

void CAIGestion_MilitarReport::CalcularPotenciaMilitar(const SContexto& c)
{
    // Without the military manager or the evaluator, potenciaMilitar keeps the defaults set by the
    // reset in Calcular.
    if (c.pGestorMilitar == nullptr || c.pConflictos == nullptr)
        return;
    CIdSet ejercitos;
    c.pGestorMilitar->GetInfoCreacion(0, c.uIDJugador, ejercitos);
    // The player's armies are gathered into one set and valued in a single call, so
    // potenciaMilitar stands for all of them together.
    c.pConflictos->GetValorCombateEjercito(m_Data.potenciaMilitar, ejercitos);
}

#include "platform/Safeguards.h"
