// campaignai graph: enters the campaign of a campaignrun set-up in the game, headless, and builds or loads one
// player's province graph where the military minister keeps it.
#include "GraphCampaign.h"
#include "MilitarReportPrinter.h"

#include "CampaignSetup.h"
#include "CampanaCarga.h"
#include "GamePlugins.h"
#include "ProcSearch.h"
#include "RunSteps.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/turn/logic/LogicaGestionBaseProc.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign_ai/graph/DatosConfiguracion.h"
#include "campaign_ai/graph/InfluenceGraph.h"
#include "campaign_ai/graph/MilitarRelaciones.h"
#include "campaign_ai/reports/MilitarReport.h"
#include "campaign_ai/situacion/EvaluadorSituacionMilitar.h"
#include "core/files/FileSystem.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/Random.h"
#include "core/sb/SBNode.h"
#include "platform/fs/PathResolver.h"
#include "platform/system/Headless.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
// Caps the wait in EntrarCampana: a campaign that has not started after 300 steps counts as
// failed, so the tool ends with a message instead of looping forever.
constexpr uint32_t kPasosParaEntrar = 300;
constexpr const char* kDefsIA = "Game/GameModes/Gestion/IA/DefsIA.sb";

/// What the tool works on once the campaign has been entered.
struct SCampanaEnJuego
{
    // These pointers are borrowed from the running game and belong to it. EntrarEnJuego fills them
    // in order, as each depends on an earlier one: the definitions come from the mode proc, the
    // logic proc from entering the campaign, the two services from the logic proc.
    CGameModeBaseProc* pModos = nullptr;
    CCampaignDefs* pDefs = nullptr;
    CLogicaGestionBaseProc* pLogica = nullptr;
    // May still be null when EntrarEnJuego returns true, so both entry points test it before use;
    // pMapa, in contrast, is checked there.
    svcGestorJugadores* pJugadores = nullptr;
    svcMapaGestion* pMapa = nullptr;
};

/// The GRAPH_PATH of the military minister's file named for the player (its own node, else DEFAULT), with
/// the military AI's tuning values of that file.
std::string CarpetaGrafo(const char* pszClave, svcAIGestion_DatosConfiguracion& configuracion)
{
    CSBNode defs;
    // Two files are read in turn. kDefsIA is the index: the player's node names the minister's
    // file in DEFS_MINISTRO_MILITAR, and that second file holds both GRAPH_PATH and the tuning
    // values. Each failure gives an empty string, which the callers report as a missing
    // GRAPH_PATH.
    if (!defs.LoadFile(StrHandle(kDefsIA)))
        return std::string();
    CSBNode nodo = defs.GetChild(pszClave);
    if (nodo.IsEmpty())
        nodo = defs.GetChild("DEFAULT");
    CSBNode militar;
    // The node is tested again because DEFAULT may be absent too; the test comes first, so no file
    // name is taken from an empty node.
    if (nodo.IsEmpty() || !militar.LoadFile(nodo.GetChild("DEFS_MINISTRO_MILITAR").GetValueHandle()))
        return std::string();
    // Filled before the path is known, so configuracion may already hold this file's values when
    // the returned path is empty. Callers must give up on an empty path, not go on with the
    // configuration alone.
    configuracion.Load(militar);
    const StrHandle hRuta = militar.GetChild("GRAPH_PATH").GetValueHandle();
    return hRuta ? hRuta.Text() : std::string();
}

/// Starts the new campaign of the set-up as the main menu does; the logic proc once it runs, else null.
CLogicaGestionBaseProc* EntrarCampana(CPasosJuego& pasos, const SCampanaPrueba& campana, CGameModeBaseProc& modos)
{
    // The choices, the seed and the state reset are all in place before the load mode is
    // requested, so the steps run further down find them ready.
    svcDatosArranque& arranque = modos.GetDatosArranque();
    arranque.m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
    arranque.un.m_SCreaSingle.uLocalPlayerEmpire = 0;
    arranque.m_SConfigCampana.Dif = campana.uDificultad;
    arranque.m_SConfigCampana.Victoria = campana.uModoJuego;
    arranque.m_bPartidaRed = false;
    // Starts the random sequence from the set-up's own seed, so two runs of one set-up begin with
    // the same draws.
    RandomSetSeed(campana.uSemilla);
    auto* pEstado = static_cast<CEstadoJuego*>(modos.GetModeService(EModeService::GameState));
    if (pEstado == nullptr)
        return nullptr;
    pEstado->Reset();
    // Cleared after Reset, so the flag is false whatever Reset leaves in it.
    pEstado->GetDatosMapa().m_bFirstInitDone = false;
    // This only asks for the mode; the campaign comes up while the steps below run, which is why a
    // loop has to follow.
    if (!PedirModoCargaCampana(modos))
        return nullptr;
    CLogicaGestionBaseProc* pLogica = nullptr;
    // The proc is looked up again after each step, since it appears only while the game runs.
    // Finding it is not enough, it must also have started. If that happens during the 40th step,
    // the test fails with i at 40 and no further step runs.
    for (uint32_t i = 0; i < kPasosParaEntrar && (pLogica == nullptr || !pLogica->IsStarted()); ++i)
    {
        pasos.Paso();
        pLogica = FindLiveProc<CLogicaGestionBaseProc>(&GetGameRoot()->GetRoot());
    }
    // The test is repeated because the loop also ends when the steps run out, with the proc
    // missing or found but not yet started.
    return pLogica != nullptr && pLogica->IsStarted() ? pLogica : nullptr;
}

// Needs the distance table sized and calculated for uIDJugador, which GrafoDeCampana does just
// before the call. Rows and columns of the hop matrix both follow the order of GetNodes.
void Imprimir(CAIGestion_InfluenceGraph& grafo, const CCampaignDefs& defs, uint32_t uIDJugador)
{
    const std::vector<TGraphNode>& nodos = grafo.GetNodes();
    std::printf("nodes %zu\n", nodos.size());
    for (const TGraphNode& n : nodos)
        std::printf("node %u kind %d %s\n", n.uIndice, n.data.iTipo,
                    defs.GetIdxDefsConverter().GetIDFromIdx(n.data.uIdxIDDef, DEFCTX_PROVINCIAS).Text());
    // Counted in a pass of its own so that the total can precede the list. An edge counts at the
    // node that stores it, so a link held by both of its ends counts as two.
    size_t uAristas = 0;
    for (const TGraphNode& n : nodos)
        uAristas += n.vAristas.size();
    std::printf("edges %zu\n", uAristas);
    for (const TGraphNode& n : nodos)
        for (const TGraphEdge& e : n.vAristas)
            std::printf("edge %u %u kind %d\n", n.uIndice, e.pDestino->uIndice, e.iTipo);
    const CAIGestion_TablaDistancias& tabla = grafo.GetTablaDistancias();
    for (const TGraphNode& desde : nodos)
    {
        // Only land nodes get a row, and the inner loop keeps only land columns. With land, sea,
        // land at indices 0, 1 and 2, rows 0 and 2 are printed with two numbers each, so a
        // column's position is not a node index.
        if (desde.data.iTipo != NODO_TIERRA)
            continue;
        std::printf("hops %u:", desde.uIndice);
        for (const TGraphNode& hasta : nodos)
            if (hasta.data.iTipo == NODO_TIERRA)
                std::printf(" %d", tabla.GetDistancia(desde.uIndice, hasta.uIndice, uIDJugador));
        std::printf("\n");
    }
}
// Land and sea nodes are looked up in the same context, because both kinds hold a province
// definition index.
const char* Clave(const CCampaignDefs& defs, const TGraphNode& n)
{
    return defs.GetIdxDefsConverter().GetIDFromIdx(n.data.uIdxIDDef, DEFCTX_PROVINCIAS).Text();
}

/// Each node as the influence classification leaves it for the player.
void ImprimirClasificacion(CAIGestion_InfluenceGraph& grafo, const CCampaignDefs& defs, uint32_t uIDJugador)
{
    // Shows what ActualizarNodosMar and ActualizarNodosTierra have marked, so both must have run
    // on this graph first.
    for (const TGraphNode& n : grafo.GetNodes())
    {
        const TGraphNodeData& d = n.data;
        std::printf("class %u %s scope %d port %d", n.uIndice, Clave(defs, n), d.bPropia ? 1 : 0, d.bPuerto ? 1 : 0);
        // "capital" is the node's own flag, while "main" compares the node with the capital node
        // the graph gives for the empire, so the two can differ. A node of another kind has no
        // owner part; it only tells whether its index is in the list of GetMaritimoAlcance.
        if (d.iTipo == NODO_TIERRA)
            std::printf(" owner %u empire %u capital %d main %d own %d production %.3f %.3f\n", d.uIDJugador,
                        d.uIDJugadorImperio, d.bCapital ? 1 : 0,
                        grafo.GetNodoCapital(d.uIDJugadorImperio) == n.uIndice ? 1 : 0,
                        d.uIDJugador == uIDJugador ? 1 : 0, static_cast<double>(d.fValorProduccion),
                        static_cast<double>(d.fValorProduccionImperio));
        else
            std::printf(" reach %d\n", std::find(grafo.GetMaritimoAlcance().begin(), grafo.GetMaritimoAlcance().end(),
                                                  n.uIndice) != grafo.GetMaritimoAlcance().end()
                                            ? 1
                                            : 0);
    }
}

/// One kind of bucket: "KIND HOP player P: ID(value) ...".
void ImprimirCubetas(CAIGestion_InfluenceGraph& grafo, const char* pszTipo, const TCubetas& cubetas, uint32_t uTipo)
{
    // The position in the outer vector is the hop and the map inside it is keyed by player. A hop
    // without entries prints nothing, so hop numbers in the output may have gaps.
    for (size_t h = 0; h < cubetas.size(); ++h)
        for (const auto& [uIDJugador, ids] : cubetas[h])
        {
            // For hop 2, player 5 and one army 31 worth 12.5, the line reads "armies 2 player 5:
            // 31(12.5)".
            std::printf("%s %zu player %u:", pszTipo, h, uIDJugador);
            for (const uint32_t uID : ids)
            {
                // A new record for each ID, so no value carries over from the one before. The ID
                // does not say what kind of thing it is; uTipo does, and has to match the bucket
                // that was passed in.
                TPresenciaMilitar p;
                grafo.GetPresenciaMilitar(p, uID, uTipo, false, true);
                std::printf(" %u(%.1f)", uID, static_cast<double>(p.fValorBando));
            }
            std::printf("\n");
        }
}

// uNodo indexes GetNodes directly, so it must be below the node count. Influencia checks that and
// calls Reconstruir before coming here.
void ImprimirInfluencia(CAIGestion_InfluenceGraph& grafo, const CCampaignDefs& defs, uint32_t uNodo)
{
    const TGraphNode& n = grafo.GetNodes()[uNodo];
    std::printf("influence %u %s\n", uNodo, Clave(defs, n));
    // The last argument is the kind GetPresenciaMilitar needs for the IDs of that bucket. Both
    // army lists pass 0, since arriving by sea changes the bucket and not the kind of unit.
    ImprimirCubetas(grafo, "buildings", n.data.vEdificios, 2);
    ImprimirCubetas(grafo, "garrisons", n.data.vGuarniciones, 1);
    ImprimirCubetas(grafo, "armies", n.data.vEjercitos, 0);
    ImprimirCubetas(grafo, "armies-by-sea", n.data.vEjercitosPorMar, 0);
    ImprimirCubetas(grafo, "fleets", n.data.vFlotas, 4);
    // Landings hold two hop counts for each ID instead of a plain ID list, so ImprimirCubetas
    // cannot print them. An entry two hops by sea and one by land reads "12(sea 2 land 1)".
    for (size_t h = 0; h < n.data.vDesembarcos.size(); ++h)
        for (const auto& [uIDJugador, flotas] : n.data.vDesembarcos[h])
        {
            std::printf("landings %zu player %u:", h, uIDJugador);
            for (const auto& [uID, d] : flotas)
                std::printf(" %u(sea %d land %d)", uID, d.iHopsMar, d.iHopsTierra);
            std::printf("\n");
        }
}
/// The player's situation items in their order: kind, node and province key, horizon, balance, value,
/// met and discarded.
void ImprimirSituacion(const CAIGestion_ListaSituacionMilitar& lista, CAIGestion_InfluenceGraph& grafo,
                       const CCampaignDefs& defs)
{
    for (const CRefValoracion& r : lista.GetItems())
    {
        std::printf("item %u", r->GetTipo());
        // The kind is tested against bit masks, and the casts below rely on them: a kind in
        // kTiposProvincia must be a TValoracionProvincia and one in kTiposMar a TValoracionMar. A
        // new kind has to join the mask that fits its class.
        if ((r->GetTipo() & kTiposProvincia) != 0)
        {
            const auto& p = static_cast<const TValoracionProvincia&>(*r);
            std::printf(" node %u %s turn %u balance %.3f", p.uNodo, Clave(defs, grafo.GetNodes()[p.uNodo]), p.uTurno,
                        static_cast<double>(p.fBalance));
        }
        else if ((r->GetTipo() & kTiposMar) != 0)
        {
            const auto& m = static_cast<const TValoracionMar&>(*r);
            std::printf(" node %u %s turn %u ratio %.3f", m.uNodo, Clave(defs, grafo.GetNodes()[m.uNodo]), m.uTurno,
                        static_cast<double>(m.fRatio));
        }
        // Printed for items of both masks and also for one in neither, which then shows just its
        // kind, value and flags.
        std::printf(" value %.3f satisfied %d discarded %d\n", static_cast<double>(r->GetValue()),
                    r->IsSatisfied() ? 1 : 0, r->IsDescartada() ? 1 : 0);
    }
}

/// Initialises the player's graph as the military minister does, rebuilds it and prints the province's
/// buckets, or with a mask the player's situation, or the military report from it.
int Influencia(CLogicaGestionBaseProc* pLogica, const CCampaignDefs& defs,
               CAIGestion_InfluenceGraph::SServiciosInfluencia servicios,
               const svcAIGestion_DatosConfiguracion& configuracion, const CJugador& jugador, const std::string& sCarpeta,
               const std::string& sProvincia, int64_t iMascara, bool bInforme)
{
    const uint32_t uIDJugador = jugador.GetIDJugador();
    auto* pEvaluador =
        static_cast<CEvaluadorConflictos*>(pLogica->GetServicio(ELogicaServicio::EvaluadorConflictos));
    // The graph services hold the state as const while the influence services want it writable, so
    // the cast hands over the same object. Further down it also gives the report its AI memory and
    // its turn.
    servicios.pEstado = const_cast<svcEstadoJuego*>(servicios.grafo.pEstadoJuego);
    servicios.pReglas = static_cast<CEvaluadorReglas*>(pLogica->GetServicio(ELogicaServicio::EvaluadorReglas));
    // Kept as a pointer, so the caller's configuration has to outlive the graph and the evaluators
    // made here.
    servicios.pConfiguracion = &configuracion;
    servicios.pGestorRelaciones =
        static_cast<svcGestorRelaciones*>(pLogica->GetServicio(ELogicaServicio::GestorRelaciones));
    servicios.pMilitar = static_cast<svcGestorMilitar*>(pLogica->GetServicio(ELogicaServicio::GestorMilitar));
    servicios.pGeneradorTropas =
        static_cast<svcGeneradorTropas*>(pLogica->GetServicio(ELogicaServicio::GeneradorTropas));
    servicios.pDefTropas = &defs.GetDefTropas();
    // The graph is made from the struct only after its service fields have been filled above.
    CAIGestion_InfluenceGraph grafo(servicios);
    // The null test comes first, so InitGrafo is not called without a conflict evaluator.
    if (pEvaluador == nullptr || !grafo.InitGrafo(uIDJugador, sCarpeta, pEvaluador))
    {
        std::fprintf(stderr, "campaignai: the graph was not initialised (no conflict evaluator?)\n");
        return 1;
    }
    // A negative mask means no situation was asked for; 0 is a real mask and takes this branch.
    // The province key is not read here.
    if (iMascara >= 0)
    {
        // The situation is evaluated over the graph, so the rebuild has to come before Evaluar.
        grafo.Reconstruir();
        CAIGestion_EvaluadorSituacionMilitar::SServicios s;
        s.pGrafo = &grafo;
        // Two different sources of relations: this is the AI's own table, filled by
        // ActualizarRelaciones in GrafoDeCampana, while pGestorRelaciones is the campaign's
        // service.
        s.pRelaciones = servicios.pRelaciones;
        s.pConflictos = pEvaluador;
        s.pGestorRelaciones = static_cast<svcGestorRelaciones*>(pLogica->GetServicio(ELogicaServicio::GestorRelaciones));
        s.pJugadores = servicios.grafo.pGestorJugadores;
        s.pReglas = servicios.pReglas;
        s.pConfiguracion = &configuracion;
        CAIGestion_EvaluadorSituacionMilitar evaluador(s);
        CAIGestion_ListaSituacionMilitar lista(uIDJugador, 500);
        evaluador.Evaluar(lista, static_cast<uint32_t>(iMascara));
        // The report is computed from this same list, so only a plain situation request stops
        // here.
        if (!bInforme)
        {
            ImprimirSituacion(lista, grafo, defs);
            // Flushed before returning, so the text is out before the caller's game objects are
            // destroyed.
            std::fflush(stdout);
            return 0;
        }
        CAIGestion_MilitarReport::SContexto c;
        c.pGrafo = &grafo;
        c.pSituacion = &lista;
        c.uIDJugador = uIDJugador;
        c.uIdxDefPais = jugador.GetIdxIDDefPais();
        c.pConflictos = pEvaluador;
        c.pReglas = servicios.pReglas;
        c.pDefTropas = servicios.pDefTropas;
        c.pGestorMilitar = servicios.pMilitar;
        c.pMapa = servicios.grafo.pMapaGestion;
        c.pDefConstrucciones = &defs.GetDefConstrucciones();
        c.pDefBarcos = &defs.GetDefBarcos();
        c.pJugadores = servicios.grafo.pGestorJugadores;
        c.pRelaciones = servicios.pGestorRelaciones;
        c.pConfiguracion = &configuracion;
        CDatosIAGestion* pMemoria = servicios.pEstado != nullptr ? servicios.pEstado->GetDatosIAGestion() : nullptr;
        // Stands in when the campaign has no state or no AI memory. It is declared outside the
        // conditional so that c.pMemoria still points to a live object during Calcular.
        TDatosIAMilitar sinMemoria;
        c.pMemoria = pMemoria != nullptr ? &pMemoria->GetIAMilitar(uIDJugador) : &sinMemoria;
        c.uTurno = servicios.pEstado != nullptr ? servicios.pEstado->GetActTurn() : 0;
        CAIGestion_MilitarReport informe;
        informe.Calcular(c);
        ImprimirInformeMilitar(*informe.GetData());
        std::fflush(stdout);
        return 0;
    }
    const uint32_t uIdx = defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(sProvincia.c_str()), DEFCTX_PROVINCIAS);
    // Starts at the node count, which no node index reaches, to mean "not found": in a graph of
    // 120 nodes it stays 120 if no node has the definition index.
    uint32_t uNodo = grafo.GetNumNodes();
    for (const TGraphNode& n : grafo.GetNodes())
        if (n.data.uIdxIDDef == uIdx)
            uNodo = n.uIndice;
    // An index of 0 stands for a key the converter does not know, and is refused even if some node
    // should carry 0. The check comes before the rebuild, so a mistyped key ends early.
    if (uIdx == 0 || uNodo >= grafo.GetNumNodes())
    {
        std::fprintf(stderr, "campaignai: no province %s in the graph\n", sProvincia.c_str());
        return 1;
    }
    grafo.Reconstruir();
    ImprimirInfluencia(grafo, defs, uNodo);
    std::fflush(stdout);
    return 0;
}

/// The game started and the set-up's campaign entered, or a message printed and false.
bool EntrarEnJuego(CGameRun& juego, CPasosJuego& pasos, const char* pszPrograma, const std::string& sSetup,
                   SCampanaEnJuego& out)
{
    // The game is given just the program name, so the tool's own arguments do not reach the game's
    // command line.
    const char* const argumentos[] = {pszPrograma};
    if (!juego.Start(1, argumentos) || GetGameRoot() == nullptr)
    {
        std::fprintf(stderr, "campaignai: the game did not start (see the log)\n");
        return false;
    }
    SCampanaPrueba campana;
    std::string sError;
    if (!LeerCampanaPrueba(sSetup, campana, sError))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return false;
    }
    // A null travels down this chain: without a mode proc there are no definitions, and without
    // definitions the campaign is not entered. The single test on pLogica therefore covers all
    // three.
    out.pModos = FindGameModeBase(*GetGameRoot());
    out.pDefs = out.pModos != nullptr
                    ? static_cast<CCampaignDefs*>(out.pModos->GetModeService(EModeService::Definitions))
                    : nullptr;
    out.pLogica = out.pDefs != nullptr ? EntrarCampana(pasos, campana, *out.pModos) : nullptr;
    if (out.pLogica == nullptr)
    {
        std::fprintf(stderr, "campaignai: the campaign did not start (see the log)\n");
        return false;
    }
    out.pJugadores =
        static_cast<svcGestorJugadores*>(out.pLogica->GetServicio(ELogicaServicio::GestorJugadores));
    out.pMapa = static_cast<svcMapaGestion*>(out.pLogica->GetServicio(ELogicaServicio::MapaGestion));
    if (out.pMapa == nullptr)
    {
        std::fprintf(stderr,
                     "campaignai: the campaign has no map service (its slot in the logic proc is empty)\n");
        return false;
    }
    return true;
}

/// The graph services of the entered campaign.
CAIGestion_PrecomputedGraph::SServicios ServiciosGrafo(const SCampanaEnJuego& c)
{
    // The game state comes from the mode proc and the other services from the logic proc. The
    // struct only borrows them, so a graph using it must not outlive the campaign.
    CAIGestion_PrecomputedGraph::SServicios servicios;
    servicios.pMapaGestion = c.pMapa;
    servicios.pGestorJugadores = c.pJugadores;
    servicios.pPosicionesMapa =
        static_cast<svcPosicionesMapa*>(c.pLogica->GetServicio(ELogicaServicio::PosicionesMapa));
    servicios.pEstadoJuego = static_cast<CEstadoJuego*>(c.pModos->GetModeService(EModeService::GameState));
    return servicios;
}
} // namespace

int GrafoDeCampana(const char* pszPrograma, const std::string& sSetup, const std::string& sJugador,
                   const std::string& sProvincia, int64_t iMascara, bool bInforme)
{
    // Headless mode and the plugins are set up before the game object exists, so both are in place
    // when EntrarEnJuego starts it.
    platform::SetHeadless(true);
    RegisterGamePlugins(Plugins());
    CPasosJuego pasos(false);
    // Declared ahead of the graphs on purpose of order: locals are destroyed in reverse, so a
    // graph pointing into the campaign's services goes before the game does.
    CGameRun juego(SGameRunOptions{});
    SCampanaEnJuego c;
    if (!EntrarEnJuego(juego, pasos, pszPrograma, sSetup, c))
        return 1;
    CLogicaGestionBaseProc* pLogica = c.pLogica;
    CCampaignDefs* pDefs = c.pDefs;
    svcGestorJugadores* pJugadores = c.pJugadores;
    svcMapaGestion* pMapa = c.pMapa;
    auto* pRelaciones =
        static_cast<svcGestorRelaciones*>(pLogica->GetServicio(ELogicaServicio::GestorRelaciones));
    const uint32_t uIdxDef =
        pDefs->GetIdxDefsConverter().GetIdxFromID(StrHandle(sJugador.c_str()), DEFCTX_JUGADORES);
    // A missing player service and an unknown key both end as a null player. Past the check below
    // pJugadores is known to be set, which the dereference in ActualizarRelaciones relies on.
    const CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugadorPorIdxDef(uIdxDef) : nullptr;
    if (pJugador == nullptr)
    {
        std::fprintf(stderr, "campaignai: no player %s in the campaign\n", sJugador.c_str());
        return 1;
    }
    svcAIGestion_DatosConfiguracion configuracion(nullptr);
    const std::string sCarpeta = CarpetaGrafo(sJugador.c_str(), configuracion);
    if (sCarpeta.empty())
    {
        std::fprintf(stderr, "campaignai: no GRAPH_PATH for %s in %s\n", sJugador.c_str(), kDefsIA);
        return 1;
    }

    CAIGestion_MilitarRelaciones relaciones;
    // Without the relations service the table stays as constructed, and the run goes on.
    if (pRelaciones != nullptr)
        ActualizarRelaciones(relaciones, *pJugadores, *pRelaciones);
    CAIGestion_InfluenceGraph::SServiciosInfluencia servicios;
    servicios.grafo = ServiciosGrafo(c);
    servicios.pRelaciones = &relaciones;
    // A province key or a mask of 0 or more leads to Influencia, which makes its own graph. Only
    // an empty key with the default mask of -1 continues to the plain listing.
    if (!sProvincia.empty() || iMascara >= 0)
        return Influencia(pLogica, *pDefs, servicios, configuracion, *pJugador, sCarpeta, sProvincia, iMascara,
                          bInforme);
    CAIGestion_InfluenceGraph grafo(servicios);
    // The player is set before the cache path is asked for and before Init, the same order
    // GrafosDeCampana keeps.
    grafo.SetIDJugador(pJugador->GetIDJugador());
    const std::string sRuta = grafo.GetRutaCache(sCarpeta);
    grafo.Init(sCarpeta);
    std::printf("graph %s %s\n", grafo.GetOrigen() == CAIGestion_PrecomputedGraph::ORIGEN_CARGADO ? "loaded" : "built",
                sRuta.c_str());
    // Owners from the map service; every province counts as in the player's reach until the influence
    // classification marks the nodes.
    for (TGraphNode& nodo : grafo.GetNodes())
    {
        nodo.data.uIDJugador = pMapa->GetIDJugadorProvincia(nodo.data.uIDProvincia);
        // The empire starts out equal to the owner: a province of player 3 gets 3 in both fields.
        nodo.data.uIDJugadorImperio = nodo.data.uIDJugador;
        nodo.data.bPropia = true;
    }
    const auto uNodos = static_cast<uint32_t>(grafo.GetNodes().size());
    // The order matters: the node count and the table size are set from the loaded or built nodes
    // first, then the distances are calculated into the table, and only then can Imprimir read it.
    grafo.SetNumNodes(uNodos);
    grafo.GetTablaDistancias().Init(uNodos);
    grafo.CalcularDistanciasJugadores();
    Imprimir(grafo, *pDefs, pJugador->GetIDJugador());
    // Classified after the matrix is printed, so the hops above are those with every province in
    // reach and the lines below show the player's real scope.
    grafo.ActualizarNodosMar();
    grafo.ActualizarNodosTierra();
    ImprimirClasificacion(grafo, *pDefs, pJugador->GetIDJugador());
    std::fflush(stdout);
    return 0;
}

int GrafosDeCampana(const char* pszPrograma, const std::string& sSetup, const std::string& sDatos)
{
    platform::SetHeadless(true);
    RegisterGamePlugins(Plugins());
    // The prefix is joined to file paths as plain text, so it must end in a slash: "maps" becomes
    // "maps/", while "maps/" is kept. The folder is added before the game starts and looks for its
    // files.
    if (!sDatos.empty())
        AddSearchPath(sDatos.back() == '/' ? sDatos : sDatos + '/');
    CPasosJuego pasos(false);
    CGameRun juego(SGameRunOptions{});
    SCampanaEnJuego c;
    if (!EntrarEnJuego(juego, pasos, pszPrograma, sSetup, c))
        return 1;
    std::vector<uint32_t> ids;
    if (c.pJugadores != nullptr)
        c.pJugadores->GetIDsJugadores(ids);
    if (ids.empty())
    {
        std::fprintf(stderr, "campaignai: the campaign has no players\n");
        return 1;
    }
    // The first player that fails ends the run with 1; files already written for earlier players
    // stay in place.
    for (const uint32_t uID : ids)
    {
        const CJugador* pJugador = c.pJugadores->GetJugador(uID);
        // A player that cannot be found gives an empty handle, which leads to the same message as
        // a missing path.
        const StrHandle hClave = pJugador != nullptr ? pJugador->GetDefJugador() : StrHandle();
        svcAIGestion_DatosConfiguracion configuracion(nullptr);
        const std::string sCarpeta = hClave ? CarpetaGrafo(hClave.Text(), configuracion) : std::string();
        if (sCarpeta.empty())
        {
            std::fprintf(stderr, "campaignai: no GRAPH_PATH for player %u in %s\n", uID, kDefsIA);
            return 1;
        }
        CAIGestion_InfluenceGraph::SServiciosInfluencia servicios;
        servicios.grafo = ServiciosGrafo(c);
        // A new graph for each player, so nodes and origin of the previous one cannot leak into
        // the next.
        CAIGestion_InfluenceGraph grafo(servicios);
        grafo.SetIDJugador(uID);
        // A file already there is the one to replace: it may describe an older map.
        const std::string sRuta = grafo.GetRutaCache(sCarpeta);
        // Only the copy under the first search path is removed; one under a later path is left
        // alone.
        const std::filesystem::path ruta = platform::ResolvePath(GetSearchPath(0).sPrefix + sRuta);
        std::error_code error;
        // The form with an error code does not throw, and a file that was not there is no error.
        // The result is not tested here: an old file that stays and gets loaded is caught by the
        // origin check below.
        std::filesystem::remove(ruta, error);
        // Has to follow the removal, so that Init does not go by a folder listing taken while the
        // old file was still there.
        platform::InvalidateFolderListing(ruta.parent_path());
        grafo.Init(sCarpeta);
        // Only a graph built from the map counts as success; one loaded from a file is refused
        // too, since it would not be a fresh one.
        if (grafo.GetOrigen() != CAIGestion_PrecomputedGraph::ORIGEN_CONSTRUIDO)
        {
            std::fprintf(stderr, "campaignai: %s could not be written\n", sRuta.c_str());
            return 1;
        }
        std::printf("graph written %s nodes %zu\n", sRuta.c_str(), grafo.GetNodes().size());
    }
    std::fflush(stdout);
    return 0;
}
