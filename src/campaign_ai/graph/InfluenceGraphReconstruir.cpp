// CAIGestion_InfluenceGraph: the rebuild from the campaign state: military buildings and their garrisons,
// the armies and fleets the player can see, and the memory of enemy fleets out of sight.
#include "campaign_ai/graph/InfluenceGraph.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/Riquezas.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/President.h"
#include "campaign_ai/graph/DatosConfiguracion.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "campaign_ai/reports/TechnologicReport.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
// A fleet lost from sight is guessed within one sea hop of where it was last seen.
constexpr int32_t kSaltosFlotaPerdida = 1;

// Types without a command bit get 0, which GetCapacidadLibre reports as no room for further
// battalions.
uint32_t MaxTropasMando(uint32_t uTipo, uint32_t uMaxTropas)
{
    return (uTipo & sDefTropa::kTiposMando) != 0 ? uMaxTropas : 0;
}
} // namespace

// Works in a fixed order: the node lists and player distances come first, since the later steps
// walk and measure with them. Buildings are then evaluated with the planned constructions and
// research assumed, and units are recorded only once those assumptions are gone.
void CAIGestion_InfluenceGraph::Reconstruir()
{
    ActualizarNodosMar();
    ActualizarNodosTierra();
    CalcularDistanciasJugadores();
    // Without a ready control nothing is assumed and the buildings are evaluated as they stand.
    if (m_pControl != nullptr && m_pControl->IsListo())
    {
        AplicarConstruccionesPrevistas();
        AplicarInvestigacionPrevista();
    }
    RecalcularEdificios();
    // Whatever was assumed is taken back, ready or not now: nothing assumed may outlive the rebuild.
    DeshacerConstruccionesPrevistas();
    DeshacerInvestigacionPrevista();
    // Armies go before fleets: this call empties the army map, and recording a fleet adds the army
    // it carries to that map.
    RegistrarEjercitos();
    RegistrarFlotas();
}

// Returns a copy, so the caller can keep it through a what-if and hand it to ReponerMemoriaNaval;
// without campaign data it is blank.
TDatosIANaval CAIGestion_InfluenceGraph::GetMemoriaNaval() const
{
    CDatosIAGestion* pDatosIA = m_pEstado != nullptr ? m_pEstado->GetDatosIAGestion() : nullptr;
    return pDatosIA != nullptr ? pDatosIA->GetIANaval(m_id_jugador) : TDatosIANaval();
}

// Live entries are overwritten in place and none is erased. With provinces 1 and 2 live and 2 and
// 3 saved, 1 becomes blank, 2 is restored and 3 is added.
void CAIGestion_InfluenceGraph::ReponerMemoriaNaval(const TDatosIANaval& memoria)
{
    CDatosIAGestion* pDatosIA = m_pEstado != nullptr ? m_pEstado->GetDatosIAGestion() : nullptr;
    if (pDatosIA == nullptr)
        return;
    auto& provincias = pDatosIA->GetIANaval(m_id_jugador).mapInfoProvincias;
    for (auto& [uIDProvincia, info] : provincias)
    {
        const auto it = memoria.mapInfoProvincias.find(uIDProvincia);
        info = it != memoria.mapInfoProvincias.end() ? it->second : TDatosIANaval::TInfoFlotasIANaval();
    }
    // Provinces already present were set by the loop above, and try_emplace leaves them alone;
    // only missing ones are added.
    for (const auto& [uIDProvincia, info] : memoria.mapInfoProvincias)
        provincias.try_emplace(uIDProvincia, info);
}

namespace
{
// Gives null for a missing control and also for a president that does not implement the AI
// interface, so callers need a single test.
IAIGestion_President* PresidenteDe(IAIGestionControl* pControl, uint32_t uIDJugador)
{
    return pControl != nullptr ? dynamic_cast<IAIGestion_President*>(pControl->GetPresidente(uIDJugador))
                               : nullptr;
}
} // namespace

void CAIGestion_InfluenceGraph::AplicarConstruccionesPrevistas()
{
    IAIGestion_President* pAI = PresidenteDe(m_pControl, m_id_jugador);
    const IAIGestion_EconomicReport* pInforme = pAI != nullptr ? pAI->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pInforme != nullptr ? pInforme->GetData() : nullptr;
    // All three are needed: the report names the buildings, the definitions turn its indices into
    // ids, and the map supplies the provinces to change.
    if (pDatos == nullptr || m_pMapaSupuestos == nullptr || m_pDefConstrucciones == nullptr)
        return;
    for (const TAIGestEconomicConstruction& registro : pDatos->reportConstruccionesPaises)
        for (const auto& [uProvincia, uIdx] : registro.edificiosConstruyendose)
        {
            CProvincia* pProvincia = m_pMapaSupuestos->GetProvincia(uProvincia);
            const uint32_t uID = m_pDefConstrucciones->GetIDFromIdx(uIdx).Id();
            // Entries that cannot be resolved are skipped before anything is assumed, so the undo
            // list matches the assumptions actually made.
            if (pProvincia == nullptr || uID == 0)
                continue;
            pProvincia->AddConstruccionTentativa(uID);
            // A province is listed once for each building assumed in it, because each removal call
            // is made once per entry.
            m_vSupuestas.push_back(pProvincia);
        }
}

// Takes the assumptions back in reverse, the latest first. The list is emptied afterwards, so a
// second call, or one with nothing assumed, has no effect.
void CAIGestion_InfluenceGraph::DeshacerConstruccionesPrevistas()
{
    for (auto it = m_vSupuestas.rbegin(); it != m_vSupuestas.rend(); ++it)
        (*it)->QuitarConstruccionTentativa();
    m_vSupuestas.clear();
}

void CAIGestion_InfluenceGraph::AplicarInvestigacionPrevista()
{
    IAIGestion_President* pAI = PresidenteDe(m_pControl, m_id_jugador);
    const auto* pInforme =
        pAI != nullptr ? dynamic_cast<const CAIGestion_TechnologicReport*>(pAI->GetTechnologicReport())
                       : nullptr;
    const svcGestorJugadores* pJugadores = GetServicios().pGestorJugadores;
    CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugadorMutable(m_id_jugador) : nullptr;
    // Index 0 means that no research is under way.
    if (pInforme == nullptr || pInforme->GetTecnologiaEnCurso() == 0 || pJugador == nullptr ||
        m_pDefTecnologias == nullptr)
        return;
    const StrHandle& hTecnologia = m_pDefTecnologias->GetIDFromIdx(pInforme->GetTecnologiaEnCurso());
    if (!hTecnologia)
        return;
    pJugador->SuponerTecnologia(hTecnologia);
    // Set only after the technology has really been assumed; the undo relies on it to leave the
    // player alone otherwise.
    m_bInvestigacionSupuesta = true;
}

void CAIGestion_InfluenceGraph::DeshacerInvestigacionPrevista()
{
    if (!m_bInvestigacionSupuesta)
        return;
    m_bInvestigacionSupuesta = false;
    const svcGestorJugadores* pJugadores = GetServicios().pGestorJugadores;
    CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugadorMutable(m_id_jugador) : nullptr;
    if (pJugador != nullptr)
        pJugador->RetirarTecnologiaSupuesta();
}

void CAIGestion_InfluenceGraph::RefrescarUnidades()
{
    RegistrarEjercitos();
    RegistrarFlotas();
}

void CAIGestion_InfluenceGraph::RecalcularEdificios()
{
    CalcularTablasDerivadas();
    ActualizarEdificios();
}

// Both maps and the buckets of every land node are emptied before the first building is
// registered, so nothing from an earlier pass mixes with the new entries.
void CAIGestion_InfluenceGraph::ActualizarEdificios()
{
    m_mapEdificios.Clear();
    m_mapGuarniciones.Clear();
    for (uint32_t uNodo : m_vTerrestre)
        ResetBucketsEdificios(uNodo);
    for (uint32_t uNodo : m_vTerrestre)
        RegistrarEdificioNodo(uNodo);
}

void CAIGestion_InfluenceGraph::RegistrarEdificioNodo(uint32_t uNodo)
{
    // A building id of 0 marks a node without a military building.
    if (uNodo < m_vNodos.size() && m_vNodos[uNodo].data.uIDEdificioMilitar != 0)
        RegistrarEdificio(m_vNodos[uNodo].data.uIDEdificioMilitar, uNodo);
}

void CAIGestion_InfluenceGraph::RegistrarEdificio(uint32_t uIDEdificio, uint32_t uNodo)
{
    // Without the military manager the garrison is left out, but the building itself is still
    // registered.
    if (m_pMilitar != nullptr)
    {
        std::vector<uint32_t> guarnicion;
        m_pMilitar->GetEfectivosEdificio(uIDEdificio, guarnicion);
        for (uint32_t uIDBatallon : guarnicion)
            RegistrarGuarnicion(uIDBatallon, uNodo);
    }
    ActualizarInfoEdificio(uIDEdificio, uNodo);
    PropagarEdificio(uIDEdificio, ImperioDe(uNodo), uNodo, true);
}

void CAIGestion_InfluenceGraph::RegistrarGuarnicion(uint32_t uIDBatallon, uint32_t uNodo)
{
    // The record has to be filled before it is propagated. It keeps the battalion's own player,
    // while the propagation uses the empire of the node.
    ActualizarInfoGuarnicion(uIDBatallon, uNodo);
    PropagarGuarnicion(uIDBatallon, ImperioDe(uNodo), uNodo, true);
}

void CAIGestion_InfluenceGraph::ActualizarInfoEdificio(uint32_t uIDEdificio, uint32_t uNodo)
{
    if (uNodo >= m_vNodos.size())
        return;
    const TGraphNodeData& d = m_vNodos[uNodo].data;
    // The pair holds the index of the troop in production and its turns; without a generator it is
    // 0 and 0, which reads as an idle building.
    const std::pair<uint32_t, uint32_t> produccion = m_pGeneradorTropas != nullptr
                                                         ? m_pGeneradorTropas->GetProduccionActual(
                                                               d.uIDJugadorImperio, uIDEdificio)
                                                         : std::pair<uint32_t, uint32_t>{0, 0};
    TInfoEdificio& e = m_mapEdificios.Get(uIDEdificio);
    e.uIDJugador = d.uIDJugadorImperio;
    e.uIDEdificio = uIDEdificio;
    e.uIdxDefTropa = produccion.first;
    e.uTurnos = produccion.second;
    e.uNodo = uNodo;
    const svcMapaGestion* pMapa = GetServicios().pMapaGestion;
    const CEdificio* pEdificio = pMapa != nullptr ? pMapa->GetEdificio(uIDEdificio) : nullptr;
    e.uCapacidadCuartel =
        m_pReglas != nullptr && pEdificio != nullptr ? m_pReglas->GetCapacidadCuartel(pEdificio->GetIdxIDDef()) : 0;
    // Index 0 means nothing is being produced, so there is no troop definition to take a capacity
    // or presence from.
    if (e.uIdxDefTropa == 0)
        return;
    const sDefTropa* pDef = m_pDefTropas != nullptr ? m_pDefTropas->GetDef(e.uIdxDefTropa) : nullptr;
    e.uMaxTropas = pDef != nullptr ? MaxTropasMando(pDef->tipo, pDef->uMaxTropas) : 0;
    CalcularPresenciaEdificio(uIDEdificio);
}

// Fills the record anew from the battalion's state, including a return to garrison and no assigned
// battalions. If the battalion is not found, its player and command capacity become 0.
void CAIGestion_InfluenceGraph::ActualizarInfoGuarnicion(uint32_t uIDBatallon, uint32_t uNodo)
{
    const svcEstadoJuego* pEstado = GetServicios().pEstadoJuego;
    const SBatallon* pBatallon = pEstado != nullptr ? pEstado->GetBatallon(uIDBatallon) : nullptr;
    TInfoGuarnicion& g = m_mapGuarniciones.Get(uIDBatallon);
    g.uIDBatallon = uIDBatallon;
    g.uNodo = uNodo;
    g.bEnGuarnicion = true;
    g.bRetirada = false;
    g.uAsignados = 0;
    g.uMaxTropas = pBatallon != nullptr ? MaxTropasMando(pBatallon->TipoTropa, pBatallon->uMaxTropas) : 0;
    g.uIDJugador = pBatallon != nullptr ? pBatallon->uIDJugador : 0;
    // Needs g.uIDJugador, which is why the player is set first.
    g.iComida = ComidaBatallon(g.uIDJugador, uIDBatallon);
    CalcularPresenciaGuarnicion(uIDBatallon);
}

// The troop does not exist as a battalion yet, so its strength is estimated from the type and rank
// of its definition.
void CAIGestion_InfluenceGraph::CalcularPresenciaEdificio(uint32_t uIDEdificio)
{
    TInfoEdificio& e = m_mapEdificios.Get(uIDEdificio);
    if (e.uIdxDefTropa == 0)
        return;
    e.presencia.Reset();
    const sDefTropa* pDef = m_pDefTropas != nullptr ? m_pDefTropas->GetDef(e.uIdxDefTropa) : nullptr;
    if (pDef != nullptr && m_pEvaluadorConflictos != nullptr)
        m_pEvaluadorConflictos->GetValorCombateTipoTropa(e.presencia, pDef->tipo, pDef->rango);
}

void CAIGestion_InfluenceGraph::CalcularPresenciaGuarnicion(uint32_t uIDBatallon)
{
    TInfoGuarnicion& g = m_mapGuarniciones.Get(uIDBatallon);
    g.presencia.Reset();
    if (m_pEvaluadorConflictos == nullptr)
        return;
    // The evaluator works on lists, so the single battalion is wrapped in one.
    CKeyedPoolList uno(true);
    uno.Insert(uIDBatallon);
    m_pEvaluadorConflictos->GetValorCombateBatallones(uno, g.presencia);
}

// Assumes a production in an idle building; a node without a military building, or one already
// producing, is left unchanged.
void CAIGestion_InfluenceGraph::CambiarProduccionEdificio(uint32_t uNodo, uint32_t uIdxDefTropa)
{
    const uint32_t uIDEdificio = uNodo < m_vNodos.size() ? m_vNodos[uNodo].data.uIDEdificioMilitar : 0;
    if (uIDEdificio == 0 || m_mapEdificios.Find(uIDEdificio).uIdxDefTropa != 0)
        return;
    const uint32_t uImperio = ImperioDe(uNodo);
    // Withdrawn before the record changes and added again once it is complete, so neither call
    // sees a half-changed record.
    PropagarEdificio(uIDEdificio, uImperio, uNodo, false);
    TInfoEdificio& e = m_mapEdificios.Get(uIDEdificio);
    const sDefTropa* pDef = m_pDefTropas != nullptr ? m_pDefTropas->GetDef(uIdxDefTropa) : nullptr;
    e.uIdxDefTropa = uIdxDefTropa;
    // The full training time of the definition is used because production is taken to start now.
    e.uTurnos = pDef != nullptr ? pDef->uTurnos : 0;
    e.uMaxTropas = pDef != nullptr ? MaxTropasMando(pDef->tipo, pDef->uMaxTropas) : 0;
    CalcularPresenciaEdificio(uIDEdificio);
    PropagarEdificio(uIDEdificio, uImperio, uNodo, true);
}

// Reads the building again from the campaign state, which replaces any production assumed through
// CambiarProduccionEdificio with the one reported by the generator.
void CAIGestion_InfluenceGraph::ActualizarEdificioNodo(uint32_t uNodo)
{
    const uint32_t uIDEdificio = uNodo < m_vNodos.size() ? m_vNodos[uNodo].data.uIDEdificioMilitar : 0;
    if (uIDEdificio == 0)
        return;
    PropagarEdificio(uIDEdificio, ImperioDe(uNodo), uNodo, false);
    ActualizarInfoEdificio(uIDEdificio, uNodo);
    PropagarEdificio(uIDEdificio, ImperioDe(uNodo), uNodo, true);
}

void CAIGestion_InfluenceGraph::RegistrarEjercitos()
{
    m_mapEjercitos.Clear();
    // Every node is emptied before any army is registered, because one army writes into the
    // buckets of many nodes; resetting inside the loop below would wipe entries already written.
    for (uint32_t uNodo : m_vTerrestre)
        ResetBucketsEjercitos(uNodo);
    const svcMapaGestion* pMapa = GetServicios().pMapaGestion;
    // By now the map and buckets are empty, so without these services the graph simply holds no
    // armies.
    if (pMapa == nullptr || m_pMilitar == nullptr)
        return;
    for (uint32_t uNodo : m_vTerrestre)
    {
        CKeyedPoolList grupos(true);
        pMapa->GetAgrupacionesProvincia(m_vNodos[uNodo].data.uIDProvincia, grupos);
        for (const CKeyedPoolList::SNode* p = grupos.GetFirst(); p != nullptr; p = p->m_pNext)
        {
            // Fleets moored in a land province share its list; only armies are recorded here.
            if (m_pMilitar->GetEjercito(p->m_data) == nullptr)
                continue;
            RegistrarEjercito(p->m_data, uNodo);
            // The first argument is the kind of group: 0 is used for armies here and 1 for fleets.
            PropagarEjercito(p->m_data, m_pMilitar->GetAgrupacionVirtual(0, p->m_data), uNodo, true);
        }
    }
}

// Fills the army's record from the campaign state without touching any bucket. That suits both
// callers: RegistrarEjercitos propagates afterwards, while an army aboard a fleet is left without
// land entries.
void CAIGestion_InfluenceGraph::RegistrarEjercito(uint32_t uIDEjercito, uint32_t uNodo)
{
    const CEjercito* pEjercito = m_pMilitar != nullptr ? m_pMilitar->GetEjercito(uIDEjercito) : nullptr;
    const svcEstadoJuego* pEstado = GetServicios().pEstadoJuego;
    TInfoEjercito& r = m_mapEjercitos.Get(uIDEjercito);
    r.pEjercito = pEjercito;
    r.uTipoTropaMando = pEjercito != nullptr ? pEjercito->GetTipoTropaMando() : 0;
    const uint32_t uMando = pEjercito != nullptr ? pEjercito->GetIDMando() : 0;
    const SBatallon* pMando = pEstado != nullptr ? pEstado->GetBatallon(uMando) : nullptr;
    // The room for battalions comes from the commander's own battalion; with no commander found it
    // is 0.
    r.uMaxTropasMando = pMando != nullptr ? pMando->uMaxTropas : 0;
    r.setBatallones.clear();
    r.uIDEjercito = uIDEjercito;
    r.uIDJugador = pEjercito != nullptr ? pEjercito->GetIDJugador() : 0;
    // The food total starts with the commander's upkeep, and each listed battalion is added below.
    r.iComida = uMando != 0 ? ComidaBatallon(r.uIDJugador, uMando) : 0;
    r.bRetirado = false;
    if (pEjercito != nullptr)
    {
        CKeyedPoolList batallones(true);
        pEjercito->GetBatallones(batallones);
        for (const CKeyedPoolList::SNode* p = batallones.GetFirst(); p != nullptr; p = p->m_pNext)
        {
            r.setBatallones.insert(p->m_data);
            r.iComida += ComidaBatallon(r.uIDJugador, p->m_data);
        }
    }
    // Both start equal. Moves and embarkations change only uNodo, so uNodoOrigen still tells where
    // the army was at the rebuild.
    r.uNodo = r.uNodoOrigen = uNodo;
    // Comes last because it values the battalion set filled just above.
    CalcularPresenciaEjercito(uIDEjercito);
}

// Records a fleet in one of two ways. A flota presence that is not blank is taken as given,
// together with the transport and player, as for a fleet known from memory. A blank one makes the
// method read owner, upkeep and strength from the campaign state.
void CAIGestion_InfluenceGraph::RegistrarFlota(uint32_t uIDFlota, uint32_t uNodo, const TPresenciaMilitar& flota,
                                               const TPresenciaMilitar& transporte, uint32_t uIDJugador)
{
    const svcEstadoJuego* pEstado = GetServicios().pEstadoJuego;
    TInfoFlota& q = m_mapFlotas.Get(uIDFlota);
    q.uNodo = q.uNodoOrigen = uNodo;
    q.uTurno = pEstado != nullptr ? pEstado->GetActTurn() : 0;
    q.bRetirada = false;
    if (flota != TPresenciaMilitar())
    {
        q.uIDJugador = uIDJugador;
        q.presenciaFlota = flota;
        q.presenciaEjercito = transporte;
        return;
    }
    // The owner is set before the upkeep loop, which asks for each ship's cost under that player.
    q.uIDJugador = m_pMilitar != nullptr ? m_pMilitar->GetAgrupacionVirtual(1, uIDFlota) : 0;
    q.iComida = 0;
    if (m_pMilitar != nullptr && m_pReglas != nullptr)
    {
        std::vector<uint32_t> barcos;
        // The fleet's food is the sum over its ships; without the rules or the military manager it
        // stays 0.
        m_pMilitar->GetBarcosFlota(uIDFlota, barcos);
        for (uint32_t uBarco : barcos)
            q.iComida += m_pReglas->GetMantenimientoBarco(q.uIDJugador, uBarco).Get(sRiquezas::KIND_COMIDA);
    }
    q.presenciaFlota.Reset();
    if (m_pEvaluadorConflictos != nullptr)
        m_pEvaluadorConflictos->GetValorCombateFlota(q.presenciaFlota, uIDFlota);
    CalcularPresenciaTransporte(uIDFlota);
}

// Values everything aboard together, but only the first embarked army is kept as the transported
// one. With two armies aboard, the presence covers both and uIDEjercitoTransportado names the
// first.
void CAIGestion_InfluenceGraph::CalcularPresenciaTransporte(uint32_t uIDFlota)
{
    const svcEstadoJuego* pEstado = GetServicios().pEstadoJuego;
    const TFlota* pFlota = pEstado != nullptr ? pEstado->GetFlota(uIDFlota) : nullptr;
    TInfoFlota& q = m_mapFlotas.Get(uIDFlota);
    q.presenciaEjercito.Reset();
    if (pFlota == nullptr || pFlota->listEmbarcos.empty())
        return;
    q.uIDEjercitoTransportado = pFlota->listEmbarcos.front();
    if (m_pEvaluadorConflictos != nullptr)
    {
        CKeyedPoolList ejercitos(true);
        for (uint32_t uID : pFlota->listEmbarcos)
            ejercitos.Insert(uID);
        m_pEvaluadorConflictos->GetValorCombateEjercito(q.presenciaEjercito, ejercitos);
    }
    // Gives the carried army a record at the fleet's node, which RegistrarFlota must have set
    // already. It is not propagated, so it appears in no land bucket until it lands.
    RegistrarEjercito(q.uIDEjercitoTransportado, q.uNodoOrigen);
}

void CAIGestion_InfluenceGraph::RegistrarFlotas()
{
    m_mapFlotas.Clear();
    for (uint32_t uMar : m_vMaritimo)
        ResetBucketsFlotas(uMar);
    const svcMapaGestion* pMapa = GetServicios().pMapaGestion;
    // Only the seas in m_vMaritimoPropios are read from the campaign map; fleets elsewhere can
    // come only from the naval memory below.
    if (pMapa != nullptr && m_pMilitar != nullptr)
        for (uint32_t uMar : m_vMaritimoPropios)
        {
            CKeyedPoolList grupos(true);
            pMapa->GetAgrupacionesProvincia(m_vNodos[uMar].data.uIDProvincia, grupos);
            for (const CKeyedPoolList::SNode* p = grupos.GetFirst(); p != nullptr; p = p->m_pNext)
            {
                const uint32_t uDueno = m_pMilitar->GetAgrupacionVirtual(1, p->m_data);
                // The blank presences ask for the real values from the campaign state.
                RegistrarFlota(p->m_data, uMar, TPresenciaMilitar(), TPresenciaMilitar(), 0);
                // Follows the registration because it copies the freshly computed presences into
                // the sea's memory.
                PropagarFlota(p->m_data, uDueno, uMar, true);
            }
        }
    // Done after the fleets in view are recorded, since a remembered fleet is checked against them
    // to see whether it has turned up somewhere.
    for (uint32_t uMar : m_vMaritimo)
        ActualizarMemoriaNaval(uMar);
    // The port evaluation waits until known and remembered fleets have all written their
    // distances.
    EvaluarPuertosJugadores();
}

// Brings the remembered fleets of one sea up to date and puts those still believed in into the
// graph. Each foreign entry is dropped because the fleet is recorded elsewhere, replaced by a
// guess nearby because it has left a sea in view, or registered here from its remembered strength.
void CAIGestion_InfluenceGraph::ActualizarMemoriaNaval(uint32_t uMar)
{
    if (uMar >= m_vNodos.size() || m_vNodos[uMar].data.pMemoriaNaval == nullptr)
        return;
    TGraphNodeData& d = m_vNodos[uMar].data;
    TDatosIANaval::TInfoFlotasIANaval& memoria = *d.pMemoriaNaval;
    const svcEstadoJuego* pEstado = GetServicios().pEstadoJuego;
    const int64_t iTurno = pEstado != nullptr ? pEstado->GetActTurn() : 0;
    // With a lifetime of 5, a memory stamped on turn 14 holds through turn 19 and expires on turn
    // 20. Without a configuration the lifetime is 0, so only one stamped on the current turn is
    // kept.
    const int64_t iVida = m_pConfiguracion != nullptr ? m_pConfiguracion->m_tiempoVidaMemoriaNaval : 0;
    // Expired when the sea has gone unseen for longer than the memory's lifetime.
    if (iTurno - static_cast<int64_t>(memoria.fLastTurno) > iVida)
    {
        memoria.mapFlotas.clear();
        return;
    }
    for (auto it = memoria.mapFlotas.begin(); it != memoria.mapFlotas.end();)
    {
        const uint32_t f = it->first;
        // Copied: the propagation below writes this same table.
        const TDatosIANaval::TFlotaIANaval recuerdo = it->second;
        // The player's own fleets are not guessed at, so their entries stay as they are.
        if (recuerdo.m_uIDJugador == m_id_jugador)
        {
            ++it;
            continue;
        }
        const TInfoFlota& q = m_mapFlotas.Get(f);
        // Blank means that this fleet has neither been seen nor placed by memory during this
        // rebuild.
        const bool bVacio = q.uNodo == 0 && q.uTurno == 0 && q.uIDJugador == 0;
        // The fleet is already recorded in another sea, which makes the entry here out of date.
        if (!bVacio && q.uNodoOrigen != uMar)
        {
            it = memoria.mapFlotas.erase(it);
            continue;
        }
        // The sea is in view and the fleet is not there, so it has left. The entry goes, and a
        // guess follows only if the fleet still exists.
        if (bVacio && d.bPropia)
        {
            it = memoria.mapFlotas.erase(it);
            if (m_pMilitar != nullptr && m_pMilitar->GetAgrupacion(1, f) != nullptr)
            {
                const uint32_t g = MejorNodoMar(uMar, kSaltosFlotaPerdida);
                // If the search returns this same sea there is no better place to put the fleet,
                // and it is forgotten.
                if (g != uMar)
                {
                    RegistrarFlota(f, g, recuerdo.m_PresenciaFlota, recuerdo.m_PresenciaEjercito,
                                   recuerdo.m_uIDJugador);
                    // Also writes the guess into the memory of node g, if it has one. When that
                    // sea is processed, the record's origin matches it and the entry is kept.
                    PropagarFlota(f, recuerdo.m_uIDJugador, g, true);
                }
            }
            // The guess may have been written into this same memory; continue after the erased entry.
            it = memoria.mapFlotas.upper_bound(f);
            continue;
        }
        // Reached by a fleet already recorded in this sea, or by one not found anywhere while this
        // sea is out of view, which is assumed to be where it was last seen.
        RegistrarFlota(f, uMar, recuerdo.m_PresenciaFlota, recuerdo.m_PresenciaEjercito, recuerdo.m_uIDJugador);
        PropagarFlota(f, recuerdo.m_uIDJugador, uMar, true);
        // Searches again by key instead of stepping the iterator, because the propagation has just
        // written to this table.
        it = memoria.mapFlotas.upper_bound(f);
    }
    // Only a sea in view renews the stamp; otherwise the memory keeps ageing towards its expiry.
    if (d.bPropia)
        memoria.fLastTurno = static_cast<float>(iTurno);
}

// The player ids are copied first so that the port map is not being walked while EvaluarPuertos
// runs, where a newly added entry could upset the iteration.
void CAIGestion_InfluenceGraph::EvaluarPuertosJugadores()
{
    std::vector<uint32_t> jugadores;
    for (const auto& [uIDJugador, puertos] : m_mapPuertos.GetMapa())
        jugadores.push_back(uIDJugador);
    for (uint32_t uIDJugador : jugadores)
        EvaluarPuertos(uIDJugador);
}

#include "platform/Safeguards.h"
