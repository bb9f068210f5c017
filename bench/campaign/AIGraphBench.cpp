// The province graph of a computer player on a generated campaign of 160 land provinces, a sea column
// and eight players: the per-player hop searches against a plain Dijkstra over the same adjacency filling
// the same matrices, loading the cache file against building the graph from the map service, with a
// plain read of the same bytes beside them, and one player's whole rebuild of its influence graph.
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign_ai/graph/InfluenceGraph.h"
#include "campaign_ai/situacion/EvaluadorSituacionMilitar.h"
#include "campaign_ai/graph/MilitarRelaciones.h"
#include "core/files/FileSystem.h"
#include "support/FakeProvinceGrid.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <queue>
#include <vector>

namespace
{
// Provinces are given out two columns to a player, so the width must stay twice kJugadores: 16
// columns make owners 1 to 8.
constexpr uint32_t kAncho = 16;
constexpr uint32_t kAlto = 10;
constexpr uint32_t kJugadores = 8;
constexpr const char* kRuta = "Graph.GRF";

/// The graph's building steps opened to the benchmark.
class CGrafoBanco final : public CAIGestion_PrecomputedGraph
{
public:
    explicit CGrafoBanco(const SServicios& servicios) : CAIGestion_PrecomputedGraph(servicios) {}
    uint32_t GetIDJugador() const override { return 1; }
    std::vector<TGraphNode>& GetNodes() override { return m_vNodos; }
    // The nodes must all exist before the edges, because an edge holds a pointer to its
    // destination node. Clearing first lets the same object be built again on every pass without
    // piling up nodes.
    void Construir()
    {
        m_vNodos.clear();
        BuildNodes(NODO_TIERRA);
        BuildNodes(NODO_MAR);
        BuildEdges();
    }
    // Empties the nodes as Construir does, so each load starts from nothing, and passes on whether
    // the cache was read.
    bool Cargar()
    {
        m_vNodos.clear();
        return LoadCache(kRuta);
    }
    void Guardar() { SaveCache(kRuta); }

private:
    // Edges point into this vector, so adding nodes once edges exist could move the storage and
    // leave those pointers dangling.
    std::vector<TGraphNode> m_vNodos;
};

struct SCampana
{
    // Order matters here: owners and relations are set on the fake world first, then the graphs
    // are built over it, and the cache file is written last.
    SCampana() : mundo(kAncho, kAlto, true)
    {
        carpeta = std::filesystem::temp_directory_path() / "corvessa_aigraph_bench";
        std::filesystem::create_directories(carpeta);
        AddSearchPath(carpeta.string());
        // Players own blocks of columns two wide; players 4 and 8 are minor; every fifth province a capital.
        for (uint32_t j = 1; j <= kJugadores; ++j)
            mundo.AddJugador(j, j % 4 != 0);
        for (auto& [uID, p] : mundo.m_Provincias)
        {
            // Province ids count up from 1000 row by row, so the remainder is the column. Id 1021
            // with a row width of 17 would give column 4 and so player 3.
            const uint32_t x = (uID - 1000) % mundo.GetAncho();
            if (p->m_uTipo == 0)
                p->m_uIDJugador = 1 + x / 2;
            p->m_bCapital = p->m_uTipo == 0 && (uID % 5) == 0;
            // The capital carries an owner of its own, which has to agree with the province's.
            p->m_Capital.m_uIDJugador = p->m_uIDJugador;
            // A barracks in every third land province, listed in the buckets at each rebuild.
            p->m_uCuartel = p->m_uTipo == 0 && (uID % 3) == 0 ? 20000 + uID : 0;
        }
        relaciones.AddEnemigos(1, 2);
        relaciones.AddEnemigos(3, 6);
        relaciones.AddPermisoPaso(2, 3, 4);
        relaciones.AddPermisoPaso(5, 4, 4);
        relaciones.AddProteccion(7, 8, 3);

        CAIGestion_InfluenceGraph::SServiciosInfluencia servicios;
        // The one fake world stands in for both the map service and the player manager.
        servicios.grafo.pMapaGestion = &mundo;
        servicios.grafo.pGestorJugadores = &mundo;
        servicios.pRelaciones = &relaciones;
        grafo = std::make_unique<CAIGestion_InfluenceGraph>(servicios);
        grafo->SetIDJugador(1);
        grafo->InitRuta("Sin/../Memoria.GRF"); // built in memory: the cache case below writes its own file
        // The matrices are indexed by node index, so the node count and the distance table are
        // sized from the finished node list.
        const auto n = static_cast<uint32_t>(grafo->GetNodes().size());
        grafo->SetNumNodes(n);
        grafo->GetTablaDistancias().Init(n);
        // Ownership is filled in by hand for this graph, which is never rebuilt. With bPropia set
        // on every node, the land type alone decides which provinces the Dijkstra below may use.
        for (TGraphNode& nodo : grafo->GetNodes())
        {
            const CGridProvincia& p = *mundo.m_Provincias.at(nodo.data.uIDProvincia);
            nodo.data.uIDJugador = p.m_uIDJugador;
            nodo.data.uIDJugadorImperio = p.m_uIDJugador;
            nodo.data.bPropia = true;
        }
        reconstruido = std::make_unique<CAIGestion_InfluenceGraph>(servicios);
        reconstruido->InitGrafo(1, "Sin/../Memoria", &evaluador);
        banco = std::make_unique<CGrafoBanco>(servicios.grafo);
        banco->Construir();
        // Both the cache load and the plain read take this file as input, so it has to be written
        // before either runs.
        banco->Guardar();
        std::ifstream in(carpeta / kRuta, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The graphs keep pointers to the world, the relations and the evaluator. Members are
    // destroyed in reverse order, so those three must stay declared ahead of the graphs that use
    // them.
    CFakeProvinceGrid mundo;
    CAIGestion_MilitarRelaciones relaciones;
    std::unique_ptr<CAIGestion_InfluenceGraph> grafo;
    CEvaluadorConflictos evaluador;
    std::unique_ptr<CAIGestion_InfluenceGraph> reconstruido; ///< initialised as the military minister does
    std::unique_ptr<CGrafoBanco> banco;
    std::filesystem::path carpeta;
    std::vector<uint8_t> bytes;
};

SCampana& Campana()
{
    // Built once, on the first call, and shared by every benchmark here, so setup stays out of
    // their timings if the call comes before the loop. The teardown deletes it, after which the
    // reference must not be used.
    static SCampana* pCampana = []
    {
        auto* p = new SCampana();
        bench::TearDownAtEnd([p] {
            // The error code overload keeps a failed removal from throwing during teardown.
            std::error_code error;
            std::filesystem::remove_all(p->carpeta, error);
            UnmountAll();
            delete p;
        });
        return p;
    }();
    return *pCampana;
}

void BM_GraphDistanciasJugadores(benchmark::State& state)
{
    CAIGestion_InfluenceGraph& grafo = *Campana().grafo;
    for (auto _ : state)
    {
        grafo.CalcularDistanciasJugadores();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GraphDistanciasJugadores)->Unit(benchmark::kMillisecond);

/// Dijkstra with a binary heap and unit weights over the same land adjacency, the same move and capital
/// tests with the entry test taken once per player, into the same matrices.
void BM_PeerDijkstraJugadores(benchmark::State& state)
{
    SCampana& c = Campana();
    const std::vector<TGraphNode>& nodos = c.grafo->GetNodes();
    const size_t n = nodos.size();
    // The adjacency is prepared outside the timing. Sea destinations are dropped here and sea
    // origins are skipped below, so the search stays on land.
    std::vector<std::vector<uint32_t>> adyacencia(n);
    for (const TGraphNode& nodo : nodos)
        for (const TGraphEdge& e : nodo.vAristas)
            if (e.pDestino->data.iTipo == NODO_TIERRA && e.pDestino->data.bPropia)
                adyacencia[nodo.uIndice].push_back(e.pDestino->uIndice);
    std::vector<uint32_t> jugadores;
    c.mundo.GetIDsJugadores(jugadores);
    using TEntrada = std::pair<int32_t, uint32_t>;
    for (auto _ : state)
    {
        // The search reads a negative cell as not reached, so each pass has to start from reset
        // matrices.
        c.grafo->GetTablaDistancias().ResetDistanciasJugadores();
        for (const uint32_t j : jugadores)
        {
            std::vector<uint8_t> entra(n);
            // One entry test per node and player, instead of repeating it for every edge of every
            // search.
            for (uint32_t i = 0; i < n; ++i)
                entra[i] = c.grafo->PuedeEntrar(i, j) ? 1 : 0;
            const bool bPotencia = c.mundo.CheckPaisInicialJugador(j);
            for (uint32_t a = 0; a < n; ++a)
            {
                const TGraphNodeData& origen = nodos[a].data;
                // A player that is not an initial power cannot start from a capital held by
                // another empire. A skipped origin keeps its row as the reset left it.
                if (origen.iTipo != NODO_TIERRA || !origen.bPropia || entra[a] == 0 ||
                    (!bPotencia && origen.bCapital && origen.uIDJugadorImperio != j))
                    continue;
                int32_t* fila = c.grafo->GetTablaDistancias().GetFilaMatriz(j, a);
                // Pairs compare by distance first, so std::greater puts the nearest node on top.
                std::priority_queue<TEntrada, std::vector<TEntrada>, std::greater<>> cola;
                fila[a] = 0;
                cola.push({0, a});
                while (!cola.empty())
                {
                    const auto [d, u] = cola.top();
                    cola.pop();
                    // Drops entries overtaken by a shorter path, since the heap cannot lower a
                    // queued distance. With unit weights the first distance found is already the
                    // shortest.
                    if (d != fila[u])
                        continue;
                    for (const uint32_t v : adyacencia[u])
                    {
                        // A move is refused only when both ends are closed to the player and their
                        // owners differ. From open land the search may step into a closed province
                        // of player 3 and on through player 3's land, but not from there into
                        // closed land of player 4.
                        if (entra[u] == 0 && entra[v] == 0 && nodos[u].data.uIDJugador != nodos[v].data.uIDJugador)
                            continue;
                        if (!bPotencia && nodos[v].data.bCapital && nodos[v].data.uIDJugadorImperio != j)
                            continue;
                        // A neighbour is queued when it has no distance yet or gets a shorter one:
                        // from a node at 2, an unreached neighbour becomes 3.
                        if (fila[v] < 0 || d + 1 < fila[v])
                        {
                            fila[v] = d + 1;
                            cola.push({d + 1, v});
                        }
                    }
                }
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PeerDijkstraJugadores)->Unit(benchmark::kMillisecond);

void BM_GraphBuild(benchmark::State& state)
{
    CGrafoBanco& banco = *Campana().banco;
    for (auto _ : state)
    {
        banco.Construir();
        benchmark::DoNotOptimize(banco.GetNodes().data());
    }
}
BENCHMARK(BM_GraphBuild)->Unit(benchmark::kMicrosecond);

void BM_GraphLoadCache(benchmark::State& state)
{
    CGrafoBanco& banco = *Campana().banco;
    for (auto _ : state)
        if (!banco.Cargar())
        {
            // After SkipWithError the loop must be left by hand, hence the break.
            state.SkipWithError("the cache was not read");
            break;
        }
}
BENCHMARK(BM_GraphLoadCache)->Unit(benchmark::kMicrosecond);

/// One read of the file and a loop decoding its fixed-size chunks into nodes and edges.
void BM_PeerPlainRead(benchmark::State& state)
{
    const std::filesystem::path ruta = Campana().carpeta / kRuta;
    std::vector<TGraphNode> nodos;
    for (auto _ : state)
    {
        std::ifstream in(ruta, std::ios::binary);
        const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        uint32_t n = 0;
        // The node count sits at byte 20 and the node chunks start at 24. The odd chunk size of 33
        // leaves later fields unaligned, so they are copied with memcpy.
        std::memcpy(&n, b.data() + 20, 4);
        // All nodes are created at full count before any edge is added, so the edge pointers taken
        // below stay valid. It also clears the edges of the previous pass.
        nodos.assign(n, TGraphNode());
        size_t pos = 24;
        for (uint32_t i = 0; i < n; ++i, pos += 33)
        {
            nodos[i].uIndice = i;
            std::memcpy(nodos[i].data.vPos.data(), b.data() + pos + 12, 12);
            std::memcpy(&nodos[i].data.iTipo, b.data() + pos + 24, 4);
            std::memcpy(&nodos[i].data.uIdxIDDef, b.data() + pos + 28, 4);
            nodos[i].data.bCapital = b[pos + 32] != 0;
        }
        // The edge count is 8 bytes past the last node and the records begin 4 bytes later. With 2
        // nodes, pos is 24 + 66 = 90, the count is at 98 and the first record at 102.
        uint32_t e = 0;
        std::memcpy(&e, b.data() + pos + 8, 4);
        pos += 12;
        for (uint32_t i = 0; i < e; ++i, pos += 20)
        {
            uint32_t o = 0;
            uint32_t d = 0;
            int32_t t = 0;
            std::memcpy(&o, b.data() + pos + 8, 4);
            std::memcpy(&d, b.data() + pos + 12, 4);
            std::memcpy(&t, b.data() + pos + 16, 4);
            // Origin and destination are node indices into the vector just filled.
            nodos[o].vAristas.push_back({&nodos[d], t});
        }
        benchmark::DoNotOptimize(nodos.data());
    }
}
BENCHMARK(BM_PeerPlainRead)->Unit(benchmark::kMicrosecond);

void BM_GraphReconstruir(benchmark::State& state)
{
    CAIGestion_InfluenceGraph& grafo = *Campana().reconstruido;
    for (auto _ : state)
    {
        grafo.Reconstruir();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GraphReconstruir)->Unit(benchmark::kMillisecond);

// The attack planning's test: the land provinces and the global needs of player 1, after a rebuild.
void BM_GraphEvaluar(benchmark::State& state)
{
    SCampana& c = Campana();
    // Rebuilt here, outside the timing, so the result does not depend on whether the rebuild
    // benchmark ran first.
    c.reconstruido->Reconstruir();
    CAIGestion_EvaluadorSituacionMilitar::SServicios s;
    s.pGrafo = c.reconstruido.get();
    s.pRelaciones = &c.relaciones;
    s.pConflictos = &c.evaluador;
    CAIGestion_EvaluadorSituacionMilitar evaluador(s);
    CAIGestion_ListaSituacionMilitar lista(1, 500);
    for (auto _ : state)
    {
        evaluador.Evaluar(lista, CAIGestion_EvaluadorSituacionMilitar::kProvincias |
                                     CAIGestion_EvaluadorSituacionMilitar::kGlobal);
        benchmark::DoNotOptimize(lista.GetItems().data());
    }
    // Read after the loop, so the item count is the one the last pass left; an evaluation that
    // finds nothing to weigh shows up here.
    state.counters["items"] = static_cast<double>(lista.GetItems().size());
    state.counters["odds"] = static_cast<double>(evaluador.GetMemo().uLlamadas + evaluador.GetLlamadasOddsNaval());
    state.counters["memo_hits"] = static_cast<double>(evaluador.GetMemo().uAciertos);
}
BENCHMARK(BM_GraphEvaluar)->Unit(benchmark::kMicrosecond);

// Initialising this constant registers the goals before main runs. A ratio goal caps the first
// time at the factor times the second: if building takes 100 microseconds, loading may take 50.
// The names are plain strings and must match the benchmark functions, and the chain stops at the
// first call that returns false.
const bool g_bGoals = bench::AddTimeGoal("BM_GraphReconstruir", 30000.0) && bench::AddTimeGoal("BM_GraphEvaluar", 10000.0) && bench::AddRatioGoal("BM_GraphDistanciasJugadores", "BM_PeerDijkstraJugadores", 2.0) &&
                      bench::AddRatioGoal("BM_GraphLoadCache", "BM_GraphBuild", 0.5) &&
                      bench::AddRatioReport("BM_GraphLoadCache", "BM_PeerPlainRead");
} // namespace
