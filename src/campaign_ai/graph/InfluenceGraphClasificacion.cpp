// CAIGestion_InfluenceGraph: what each node is for the player at a rebuild: its sea's scope, reach and naval
// memory; its land's owners, siege, capital, military building and port; the production it is worth, added
// up at the capitals.
#include "campaign_ai/graph/InfluenceGraph.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/President.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
// The player's military scope decides which provinces the graph works on.
constexpr uint32_t kClasificacionAmbitoMilitar = 0;
// Must stay equal to the array size 5 in the signature of PesosProduccion, which takes the weights
// by reference: with another value the calls would not compile.
constexpr uint32_t kRecursosValorados = 5; // money, raw materials, food, population, science
} // namespace

// Rebuilds the three sea lists from scratch in node order. It also clears each sea's port link,
// which the land pass fills in again, so it has to run before ActualizarNodosTierra; run
// afterwards, it would wipe the links just made.
void CAIGestion_InfluenceGraph::ActualizarNodosMar()
{
    const CJugador* pJugador =
        GetServicios().pGestorJugadores != nullptr ? GetServicios().pGestorJugadores->GetJugador(m_id_jugador) : nullptr;
    CKeyedPoolList alcance(true);
    // Without a player the reach stays empty, so no sea enters the reach list.
    if (pJugador != nullptr)
        pJugador->GetProvinciasMaritimasAlcance(alcance);
    CDatosIAGestion* pDatosIA = m_pEstado != nullptr ? m_pEstado->GetDatosIAGestion() : nullptr;
    TDatosIANaval* pNaval = pDatosIA != nullptr ? &pDatosIA->GetIANaval(m_id_jugador) : nullptr;

    m_vMaritimo.clear();
    m_vMaritimoPropios.clear();
    m_vMaritimoAlcance.clear();
    for (TGraphNode& nodo : m_vNodos)
    {
        TGraphNodeData& d = nodo.data;
        if (d.iTipo != NODO_MAR)
            continue;
        // The node holds a pointer into the player's naval memory, not a copy, so the entries must
        // stay in place while the nodes use them. It is null when there is no campaign state to
        // take the memory from.
        d.pMemoriaNaval = pNaval != nullptr ? &pNaval->mapInfoProvincias[d.uIDProvincia] : nullptr;
        d.bPropia = pJugador != nullptr &&
                    pJugador->HasProvinciaEnAmbito(d.uIDProvincia, kClasificacionAmbitoMilitar);
        d.bPuerto = false;
        d.uNodoPuerto = 0;
        m_vMaritimo.push_back(nodo.uIndice);
        if (d.bPropia)
            m_vMaritimoPropios.push_back(nodo.uIndice);
        // Reach is tested apart from scope: a sea can be in either list, in both or in neither.
        if (alcance.Contains(d.uIDProvincia))
            m_vMaritimoAlcance.push_back(nodo.uIndice);
    }
}

// Works in three steps whose order matters: the port and capital records of all players are
// emptied, each land node files its own again, and only then are the totals added up.
void CAIGestion_InfluenceGraph::ActualizarNodosTierra()
{
    const CJugador* pJugador =
        GetServicios().pGestorJugadores != nullptr ? GetServicios().pGestorJugadores->GetJugador(m_id_jugador) : nullptr;
    m_mapPuertos.Clear();
    m_mapCapitales.Clear();
    m_vTerrestre.clear();
    m_vTerrestrePropios.clear();
    for (TGraphNode& nodo : m_vNodos)
        if (nodo.data.iTipo == NODO_TIERRA)
            ActualizarNodoTierra(
                nodo.uIndice, nodo.data,
                pJugador != nullptr &&
                    pJugador->HasProvinciaEnAmbito(nodo.data.uIDProvincia, kClasificacionAmbitoMilitar));
    // Has to wait for the whole loop: a province can have a lower index than its capital, which
    // would not be registered yet when the province is visited.
    AcumularValoresCapitales();
}

void CAIGestion_InfluenceGraph::ActualizarNodoTierra(uint32_t uNodo, TGraphNodeData& data, bool bEnAmbito)
{
    const svcMapaGestion* pMapa = GetServicios().pMapaGestion;
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(data.uIDProvincia) : nullptr;
    // A node whose province cannot be found keeps its earlier data and enters none of the lists.
    if (pProvincia == nullptr)
        return;
    data.uIDJugador = pProvincia->GetIDJugador();
    data.uIDJugadorImperio = pProvincia->GetIDJugadorImperio();
    data.uIDJugadorPaisInicial = pProvincia->GetIDJugadorPaisInicial();
    const CDatosMapaGestion* pRegistros =
        GetServicios().pEstadoJuego != nullptr ? GetServicios().pEstadoJuego->GetDatosMapaGestion() : nullptr;
    const sProvincia* pRegistro = pRegistros != nullptr ? pRegistros->GetProvincia(data.uIDProvincia) : nullptr;
    // The besieger is taken from the record only while the province reports a siege; otherwise it
    // is 0, whatever the record still holds.
    data.uIDJugadorAsedio =
        pRegistro != nullptr && pProvincia->IsAsediada() ? pRegistro->infoAsedio.uIDJugador : 0;
    // For land nodes this means being in the player's military scope, not ownership, which is
    // uIDJugador.
    data.bPropia = bEnAmbito;
    data.bCapital = pProvincia->GetCapital() != nullptr;
    data.bEnPaisInicial = data.uIDJugador == data.uIDJugadorPaisInicial;
    data.uIDPaisInicial = pProvincia->GetIDPaisInicial();
    data.uIDEdificioMilitar = pProvincia->GetIDEdificioMilitar(data.uIDJugador);
    data.bPuerto = false;

    if (bEnAmbito)
    {
        m_vTerrestre.push_back(uNodo);
        if (data.bCapital)
        {
            // Capitals are filed under the empire's player, while ports below are filed under the
            // province's owner.
            TInfoCapitales& capitales = m_mapCapitales.Get(data.uIDJugadorImperio);
            // A capital still in its initial country becomes the main one, and if several qualify
            // the last one visited stays. A capital now in another country goes to the set
            // instead.
            if (data.uIDPaisInicial == pProvincia->GetIDPaisActual())
                capitales.uNodoCapital = uNodo;
            else
                capitales.setNodosCapital.insert(uNodo);
        }
        if (data.uIDJugador == m_id_jugador)
            m_vTerrestrePropios.push_back(uNodo);
    }
    // Ports are known in and out of scope: landings and sea routes need every player's.
    if (pProvincia->HasPuerto())
    {
        const uint32_t uMar = BuscarNodoProvincia(pProvincia->GetIDProvinciaMarPuerto());
        TInfoPuerto& puerto = m_mapPuertos.Get(data.uIDJugador).Get(uNodo);
        // May be the node count when the port's sea has no node; the port is still recorded, so
        // readers must check the index.
        puerto.uNodoMar = uMar;
        puerto.uIDEdificio = pProvincia->GetIDEdificioPuerto();
        data.bPuerto = true;
        if (uMar < m_vNodos.size())
        {
            m_vNodos[uMar].data.bPuerto = true;
            // A sea node remembers a single port: with several on the same sea, the last land node
            // visited stays.
            m_vNodos[uMar].data.uNodoPuerto = uNodo;
        }
    }
    // Comes last because it reads the owner and the empire's player set above.
    CalcularValoresProduccion(data);
}

// Fills all five weights even on failure, with zeros, so a caller that ignores the result values
// the production at 0.
bool CAIGestion_InfluenceGraph::PesosProduccion(uint32_t uIDJugador, float (&pesos)[5]) const
{
    auto* pAI = m_pControl != nullptr ? dynamic_cast<IAIGestion_President*>(m_pControl->GetPresidente(uIDJugador))
                                      : nullptr;
    const IAIGestion_EconomicReport* pInforme = pAI != nullptr ? pAI->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pInforme != nullptr ? pInforme->GetData() : nullptr;
    for (uint32_t k = 0; k < kRecursosValorados; ++k)
        pesos[k] = pDatos != nullptr ? pDatos->VRs.vRiqueza[k] : 0.0f;
    return pDatos != nullptr;
}

void CAIGestion_InfluenceGraph::CalcularValoresProduccion(TGraphNodeData& data)
{
    if (m_pControl == nullptr || !m_pControl->IsListo())
        return;
    const svcMapaGestion* pMapa = GetServicios().pMapaGestion;
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(data.uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return;
    float pesos[kRecursosValorados];
    PesosProduccion(m_id_jugador, pesos);
    const sRiquezas produccion = pProvincia->GetProduccion();
    // Starting from zero also drops what AcumularEnCapital added to a capital in an earlier pass.
    // With production 10 and 4 of the first two resources, weights 2 and 0.5 and the rest zero,
    // the sum is 20 + 2 = 22.
    data.fValorProduccion = 0.0f;
    for (uint32_t k = 0; k < kRecursosValorados; ++k)
        data.fValorProduccion += static_cast<float>(produccion.Get(k)) * pesos[k];
    PesosProduccion(data.uIDJugadorImperio, pesos);
    // The second value uses the production the rules give for the owner, and falls back to the
    // plain production without rules.
    const sRiquezas efectiva = m_pReglas != nullptr
                                   ? m_pReglas->GetProduccionProvincia(data.uIDJugador, data.uIDProvincia)
                                   : produccion;
    data.fValorProduccionImperio = 0.0f;
    for (uint32_t k = 0; k < kRecursosValorados; ++k)
        data.fValorProduccionImperio += static_cast<float>(efectiva.Get(k)) * pesos[k];
}

// The index must be valid, as nothing is checked here; AcumularValoresCapitales tests it before
// each call.
void CAIGestion_InfluenceGraph::AcumularEnCapital(uint32_t uCapital, const TGraphNodeData& q, bool bSoloImperio)
{
    TGraphNodeData& e = m_vNodos[uCapital].data;
    // A foreign great power's capital is not worth the player's own weighing of its provinces.
    if (bSoloImperio)
        e.fValorProduccion = 0.0f;
    else
        e.fValorProduccion += q.fValorProduccion;
    e.fValorProduccionImperio += q.fValorProduccionImperio;
}

void CAIGestion_InfluenceGraph::AcumularValoresCapitales()
{
    const svcGestorJugadores* pJugadores = GetServicios().pGestorJugadores;
    for (uint32_t uNodo : m_vTerrestre)
    {
        const TGraphNodeData& q = m_vNodos[uNodo].data;
        // A capital keeps its own value and is not added to another capital, so no total is passed
        // on twice.
        if (q.bCapital)
            continue;
        const uint32_t E = q.uIDJugadorImperio;
        const bool bAjena = E != m_id_jugador && pJugadores != nullptr && pJugadores->CheckPaisInicialJugador(E);
        // The country's capital and the empire's: one province whose country capital is also the empire's
        // adds to that node twice.
        if (const uint32_t e = GetNodoCapitalPais(E, q.uIDPaisInicial); e < m_vNodos.size())
            AcumularEnCapital(e, q, bAjena);
        // If both lookups give the same node, a province with an empire value of 3 takes a capital
        // at 5 to 8 and then to 11.
        if (const uint32_t g = GetNodoCapital(E); g < m_vNodos.size())
            AcumularEnCapital(g, q, bAjena);
    }
}

// Tries the empire's main capital first and then those outside their initial country, comparing
// initial countries, not current ones.
uint32_t CAIGestion_InfluenceGraph::GetNodoCapitalPais(uint32_t uIDJugador, uint32_t uIDPais) const
{
    const uint32_t N = static_cast<uint32_t>(m_vNodos.size());
    const uint32_t uPrincipal = GetNodoCapital(uIDJugador);
    if (uPrincipal < N && m_vNodos[uPrincipal].data.uIDPaisInicial == uIDPais)
        return uPrincipal;
    const TInfoCapitales& capitales = m_mapCapitales.Find(uIDJugador);
    for (uint32_t uNodo : capitales.setNodosCapital)
        if (uNodo < N && m_vNodos[uNodo].data.uIDPaisInicial == uIDPais)
            return uNodo;
    return N;
}

uint32_t CAIGestion_InfluenceGraph::GetNodoCapital(uint32_t uIDJugador) const
{
    const uint32_t N = static_cast<uint32_t>(m_vNodos.size());
    // A record made only for capitals outside their initial country leaves the main node at 0, which is a
    // real node: it counts only when it is that empire's capital.
    const uint32_t uNodo = m_mapCapitales.Find(uIDJugador).uNodoCapital;
    // For example, if empire 7 has only a displaced capital at node 12, its main node still reads
    // 0; unless node 0 is itself a capital of empire 7, the result is N.
    const bool bValido = m_mapCapitales.Contains(uIDJugador) && uNodo < N && m_vNodos[uNodo].data.bCapital &&
                         m_vNodos[uNodo].data.uIDJugadorImperio == uIDJugador;
    return bValido ? uNodo : N;
}

#include "platform/Safeguards.h"
