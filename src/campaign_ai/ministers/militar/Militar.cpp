// The military minister's life cycle: construction with its components attached as services, the start
// from its definitions, the shutdown, and the per-turn relations and graph refresh.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_ai/President.h"
#include "platform/Log.h"

#include <optional>

namespace
{
// An empty handle is printed as "" so that a failure without a file name can still be logged.
void LogMilitar(const StrHandle& hFichero, const std::string& sMotivo)
{
    platform::LogLine(std::string("military minister: \"") + (hFichero ? hFichero.Text() : "") + "\" " +
                      sMotivo);
}
} // namespace

// The initialisers call member functions that read the service handles and take the addresses of
// the configuration and the relations. This works because the header declares those members before
// the graph, and the graph before the evaluator; members are built in declaration order, so moving
// them there would make these calls read handles not yet built.
CAIGestion_Militar::CAIGestion_Militar()
    : m_InfluenceGraph(ServiciosGrafo()), m_Evaluador(ServiciosEvaluador())
{
    // Attached beside the campaign's services, so that what is built after the minister on the same node
    // finds them.
    m_Arbol.Attach(&m_svcAIGestion_DatosConfiguracion);
    m_Arbol.Attach(&m_svcMilitarRelaciones);
    m_Arbol.Attach(&m_InfluenceGraph);
    m_Arbol.Attach(&m_Evaluador);
}

CAIGestion_Militar::~CAIGestion_Militar() = default;

// Runs while the constructor is still initialising, so it may only copy pointers and take
// addresses, not use the components. The struct owns nothing: the relations and configuration it
// points to are this minister's own members.
CAIGestion_InfluenceGraph::SServiciosInfluencia CAIGestion_Militar::ServiciosGrafo()
{
    CAIGestion_InfluenceGraph::SServiciosInfluencia s;
    s.grafo.pMapaGestion = m_svcMapaGestion.Get();
    s.grafo.pGestorJugadores = m_svcGestorJugadores.Get();
    s.grafo.pPosicionesMapa = m_svcPosicionesMapa.Get();
    s.grafo.pEstadoJuego = m_svcEstadoJuego.Get();
    s.pRelaciones = &m_svcMilitarRelaciones;
    s.pEstado = m_svcEstadoJuego.Get();
    s.pControl = m_IAIGestionControl.Get();
    s.pReglas = m_CEvaluadorReglas.Get();
    s.pConfiguracion = &m_svcAIGestion_DatosConfiguracion;
    s.pGestorRelaciones = m_svcGestorRelaciones.Get();
    s.pMilitar = m_svcGestorMilitar.Get();
    s.pGeneradorTropas = m_svcGeneradorTropas.Get();
    s.pDefTropas = m_svcDefTropas.Get();
    s.pMapaSupuestos = m_svcMapaGestion.Get();
    s.pDefConstrucciones = m_svcDefConstrucciones.Get();
    s.pDefTecnologias = m_svcDefTecnologias.Get();
    return s;
}

// Used twice: by the constructor, when no conflict evaluator is known, and by Init, which fills in
// pConflictos and builds the evaluator anew.
CAIGestion_EvaluadorSituacionMilitar::SServicios CAIGestion_Militar::ServiciosEvaluador()
{
    CAIGestion_EvaluadorSituacionMilitar::SServicios s;
    s.pGrafo = &m_InfluenceGraph;
    s.pRelaciones = &m_svcMilitarRelaciones;
    s.pConflictos = nullptr; // the campaign control's, known at Init
    s.pGestorRelaciones = m_svcGestorRelaciones.Get();
    s.pJugadores = m_svcGestorJugadores.Get();
    s.pReglas = m_CEvaluadorReglas.Get();
    s.pConfiguracion = &m_svcAIGestion_DatosConfiguracion;
    s.pControl = m_IAIGestionControl.Get();
    return s;
}

// The order matters: the definitions supply the graph's path and configuration, the graph must
// exist before the evaluator can work on it, and the report is computed from the first situation.
// Each failing step returns false with m_bInit cleared.
bool CAIGestion_Militar::Init(IAIGestion_President* pPresident, const StrHandle& hFichero,
                              uint32_t uIDJugador)
{
    if (!CAIGestion_Minister::LoadDefs(pPresident, hFichero))
        return false;
    // Cleared after the base class has loaded, so that an early return below cannot leave the
    // minister marked as ready; Shutdown also looks at this flag.
    m_bInit = false; // until every step below has worked
    if (!m_sbDefs.SetFile(hFichero))
        return false;
    if (!LoadDefsFile())
        return false;
    CEvaluadorConflictos* pConflictos =
        m_IAIGestionControl.Get() != nullptr ? m_IAIGestionControl->GetEvaluadorConflictos() : nullptr;
    if (pConflictos == nullptr || !m_InfluenceGraph.InitGrafo(uIDJugador, m_GraphPath, pConflictos))
    {
        LogMilitar(hFichero, "found no campaign map or conflict evaluator for its graph");
        return false;
    }
    CAIGestion_EvaluadorSituacionMilitar::SServicios s = ServiciosEvaluador();
    s.pConflictos = pConflictos;
    // Assigned in place, so the address attached to the service tree and handed out by
    // GetEvaluador stays the same while its services are replaced.
    m_Evaluador = CAIGestion_EvaluadorSituacionMilitar(s);
    // Must be set before the first rebuild and evaluation below: both test it and would otherwise
    // do nothing.
    m_bGrafoListo = true;
    m_bInit = true;
    // A campaign entered again (a loaded game, the map after a battle) already holds what this player
    // remembers of the seas: the first picture and report read that memory and leave it to the player's own
    // turns, as in the game that went on.
    const CDatosMapaGestion* pDatos =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosMapaGestion() : nullptr;
    // Stays empty on a first start, and then the memory formed by the steps below is kept.
    // Otherwise the copy has to be taken before ReconstruirGrafo.
    std::optional<TDatosIANaval> memoria;
    if (pDatos != nullptr && pDatos->m_bFirstInitDone)
        memoria = m_InfluenceGraph.GetMemoriaNaval();
    ReconstruirGrafo();
    m_SituacionActual.SetIDJugador(uIDJugador);
    m_SituacionTrabajo.SetIDJugador(uIDJugador);
    EvaluarSituacion(m_SituacionActual, CAIGestion_EvaluadorSituacionMilitar::kTodo);
    const bool bInforme = m_Report.Init(this);
    if (bInforme)
    {
        const CJugador* pJugador =
            m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
        m_imperial = pJugador != nullptr && pJugador->CheckPaisInicial();
        // An eliminated player keeps a working report object, but no figures are computed for it.
        if (!JugadorEliminado())
            UpdateReport(true);
    }
    else
        m_bInit = false;
    // Put back last, after the report has read the memory, and also when the report failed to
    // start.
    if (memoria)
        m_InfluenceGraph.ReponerMemoriaNaval(*memoria);
    return bInforme;
}

// Leaves m_GraphPath and the configuration filled for Init. A file without GRAPH_PATH is unloaded
// again.
bool CAIGestion_Militar::LoadDefsFile()
{
    // A second Init would find the earlier script still loaded, so it is dropped and read afresh.
    if (m_sbDefs.IsLoad())
        m_sbDefs.Unload();
    if (!m_sbDefs.Load())
    {
        LogMilitar(m_sbDefs.GetFileName(), "did not load");
        return false;
    }
    const CSBNode& raiz = m_sbDefs.GetRoot();
    if (!raiz.HasKey("GRAPH_PATH"))
    {
        LogMilitar(m_sbDefs.GetFileName(), "lacks \"GRAPH_PATH\"");
        m_sbDefs.Unload();
        return false;
    }
    const StrHandle hRuta = raiz.GetChild("GRAPH_PATH").GetValueHandle();
    m_GraphPath = hRuta ? hRuta.Text() : "";
    if (!m_svcAIGestion_DatosConfiguracion.Load(raiz))
    {
        LogMilitar(m_sbDefs.GetFileName(), "has an incomplete configuration block");
        return false;
    }
    return true;
}

// The minister's own parts are released only if Init succeeded, the base class's in either case.
// The report and graph go before the configuration, to which the graph holds a pointer.
void CAIGestion_Militar::Shutdown()
{
    if (m_bInit)
    {
        m_Report.Release();
        m_InfluenceGraph.Reset();
        m_svcAIGestion_DatosConfiguracion.Reset();
        m_sbDefs.Clear();
        m_GraphPath.clear();
        m_bGrafoListo = false;
    }
    CAIGestion_Minister::Shutdown();
}

// Without the players service the answer is true, so callers skip the work for a player they
// cannot look up.
bool CAIGestion_Militar::JugadorEliminado() const
{
    return m_svcGestorJugadores.Get() == nullptr || m_svcGestorJugadores->IsJugadorEliminado(GetIDJugador());
}

// Before the graph is ready only the relations can be refreshed. Afterwards the accepted situation
// is evaluated in full, while the working one merely loses its relations here.
void CAIGestion_Militar::ClearOrders()
{
    CAIGestion_Minister::ClearOrders();
    m_SituacionActual.GetRelaciones().Clear();
    m_SituacionTrabajo.GetRelaciones().Clear();
    if (!m_bGrafoListo)
    {
        ActualizarRelaciones();
        return;
    }
    ReconstruirGrafo();
    EvaluarSituacion(m_SituacionActual, CAIGestion_EvaluadorSituacionMilitar::kTodo);
}

// When a service is missing the snapshot is emptied, so that relations from an earlier turn are
// not taken for current ones.
void CAIGestion_Militar::ActualizarRelaciones()
{
    if (m_svcGestorJugadores.Get() == nullptr || m_svcGestorRelaciones.Get() == nullptr)
    {
        m_svcMilitarRelaciones.Clear();
        return;
    }
    ::ActualizarRelaciones(m_svcMilitarRelaciones, *m_svcGestorJugadores.Get(), *m_svcGestorRelaciones.Get());
}

// The graph holds a pointer to the relations snapshot, so the snapshot is renewed before the graph
// is rebuilt from it.
void CAIGestion_Militar::ReconstruirGrafo()
{
    ActualizarRelaciones();
    if (m_bGrafoListo)
        m_InfluenceGraph.Reconstruir();
}

void CAIGestion_Militar::RefrescarGrafo()
{
    ActualizarRelaciones();
    if (m_bGrafoListo)
        m_InfluenceGraph.RefrescarUnidades();
}

// Without a ready graph the list stays as it was and the evaluation is not counted. The mask
// selects which aspects are evaluated, kTodo being all of them.
void CAIGestion_Militar::EvaluarSituacion(CAIGestion_ListaSituacionMilitar& lista, uint32_t uMascara)
{
    if (!m_bGrafoListo)
        return;
    ++m_Contadores.uEvaluaciones;
    m_Evaluador.Evaluar(lista, uMascara);
}
#include "platform/Safeguards.h"
