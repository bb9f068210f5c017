// The adjacency tables' Init beside one breadth-first search per province, the technology distance
// tables beside Dijkstra with std::priority_queue over the same graph, and the tree service's BuildTablas
// over a tree of that size.
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/DefStream.h"
#include "campaign/defs/GestorAdyacencias.h"
#include "campaign/defs/MapDefs.h"
#include "core/files/ByteStream.h"
#include "core/files/ChunkStream.h"
#include "core/files/FileSystem.h"
#include "core/runtime/Random.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <queue>
#include <vector>

namespace
{
// Times three builders of campaign tables and, for two of them, a textbook search over the same
// graph. GridNeighbours feeds both adjacency benchmarks, and TechGraph, which gives the same links
// on every call, feeds the three technology ones. Graphs, definitions and trees are made before
// the timed loops, which hold only the building of the tables. The guard declared here keeps the
// string table up for its scope, and must come before any local that holds a StrHandle, since
// locals are destroyed in reverse order.
struct SStrings
{
    SStrings() { StrHandleTableInit(); }
    ~SStrings() { StrHandleTableShutdown(); }
};

/// Provinces 1..n on a rough grid of about four neighbours each, as a map would have.
std::vector<std::vector<uint32_t>> GridNeighbours(uint32_t n)
{
    // Rows are numbered from 0 but hold province indexes from 1, and each link is stored once, at
    // its lower end. With n = 100, row 0 holds 2 and 26, row 24 only 50, and row 99 nothing.
    std::vector<std::vector<uint32_t>> vecinos(n);
    const uint32_t uWidth = 25;
    for (uint32_t i = 0; i < n; ++i)
    {
        // The remainder test keeps the last province of a grid row from being linked to the first
        // of the next.
        if ((i + 1) % uWidth != 0 && i + 1 < n)
            vecinos[i].push_back(i + 2);
        if (i + uWidth < n)
            vecinos[i].push_back(i + uWidth + 1);
    }
    return vecinos;
}

void BM_AdjacencyInit(benchmark::State& state)
{
    SStrings strings;
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    const auto vecinos = GridNeighbours(n);
    svcDefProvincias provincias(nullptr);
    CByteStream stream;
    CDefWriter writer(&stream);
    writer.WriteU32(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        sDefProvincia prov;
        prov.uIdxIDThis = i + 1;
        prov.hName = prov.hDesc = prov.hGrxObj = prov.hGrxFile = prov.hVolFile = prov.hEscenario =
            StrHandle("P");
        // The link goes into the record of the lower province only: province 1 names 2 and 26,
        // while province 2 does not name 1.
        for (const uint32_t v : vecinos[i])
            DefSetInsert(prov.setProvAdyacentes, v);
        prov.Write(writer);
    }
    stream.Seek(STREAM_SEEK_SET, 0);
    // The stream holds the bare body, a count and its records with no chunk header, so the
    // reader's limit is the whole stream.
    CDefReader reader(&stream, stream.Size());
    provincias.LoadFromChunk(reader);
    svcGestorAdyacencias gestor(nullptr, nullptr, &provincias);
    for (auto _ : state)
    {
        // The same object is initialised each time, so from the second iteration on this times a
        // rebuild over tables that already exist.
        gestor.Init();
        benchmark::DoNotOptimize(gestor.GetTabla(svcGestorAdyacencias::TABLA_PROVINCIAS).tabla.data());
    }
}
BENCHMARK(BM_AdjacencyInit)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_AdjacencyBreadthFirst(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    const auto vecinos = GridNeighbours(n);
    std::vector<std::vector<uint32_t>> both(n);
    for (uint32_t i = 0; i < n; ++i)
        for (const uint32_t v : vecinos[i])
        {
            // Indexes drop to base 0 and each link is entered at both ends. Without the mirrored
            // entry a search could only move right and down, and the last province would reach
            // nothing.
            both[i].push_back(v - 1);
            both[v - 1].push_back(i);
        }
    std::vector<int32_t> table(static_cast<size_t>(n) * n);
    for (auto _ : state)
    {
        for (uint32_t s = 0; s < n; ++s)
        {
            int32_t* row = &table[static_cast<size_t>(s) * n];
            // -1 marks a province not yet reached, and would remain in the table for one that
            // cannot be.
            std::fill(row, row + n, -1);
            std::deque<uint32_t> queue{s};
            row[s] = 0;
            while (!queue.empty())
            {
                const uint32_t u = queue.front();
                queue.pop_front();
                for (const uint32_t w : both[u])
                    if (row[w] < 0)
                    {
                        // The distance is set when a province is queued, not when it is taken out,
                        // so none is queued twice. From index 0 with n = 100, index 99 lies three
                        // rows down and 24 columns across and gets 27.
                        row[w] = row[u] + 1;
                        queue.push_back(w);
                    }
            }
        }
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BM_AdjacencyBreadthFirst)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

/// 150 technologies in chains of ten with a link across every few, as a tree of branches would give.
TArbolSucesores TechGraph(std::vector<uint32_t>& tecnologias)
{
    TArbolSucesores s;
    // The fixed seed makes every call return the same graph, which is what lets the benchmarks be
    // compared.
    CRandom random(7);
    for (uint32_t t = 1; t <= 150; ++t)
    {
        tecnologias.push_back(t);
        // Creates the entry even for a technology without successors; the s.at(t) in the
        // priority-queue search would throw without it.
        std::set<uint32_t>& next = s[t];
        // Multiples of ten close a chain, which also keeps t + 1 within 150.
        if (t % 10 != 0)
            next.insert(t + 1);
        // About one technology in four draws a second number for a link to anywhere in 1..150, so
        // links can run backwards and form cycles. The set absorbs one that repeats the chain
        // link.
        if (random.Next() % 4 == 0)
            next.insert(1 + static_cast<uint32_t>(random.Next()) % 150);
    }
    return s;
}

int32_t TechWeight(uint32_t uPlayer, uint32_t t)
{
    // Gives 10 to 49. For player 1 and technology 10: 70 + 13 = 83, the remainder by 40 is 3, so
    // 13.
    return static_cast<int32_t>(10 + (t * 7 + uPlayer * 13) % 40);
}

void BM_TechTablesAsBuilt(benchmark::State& state)
{
    std::vector<uint32_t> tecnologias;
    const TArbolSucesores s = TechGraph(tecnologias);
    for (auto _ : state)
    {
        std::map<uint32_t, std::map<uint32_t, uint32_t>> pasos;
        std::vector<std::map<uint32_t, std::map<uint32_t, uint32_t>>> costes(6);
        // Seven searches per technology, one counting steps and one for each of six players: 1050
        // in an iteration. The result maps are created inside the loop, so filling and freeing
        // them is timed too.
        for (const uint32_t u : tecnologias)
        {
            ArbolCalcularDistancias(
                u, s, tecnologias, [](uint32_t) { return 1; }, false, pasos[u]);
            for (uint32_t p = 1; p <= 6; ++p)
                ArbolCalcularDistancias(
                    u, s, tecnologias, [p](uint32_t t) { return TechWeight(p, t); }, true, costes[p - 1][u]);
        }
        benchmark::DoNotOptimize(costes.data());
    }
}
BENCHMARK(BM_TechTablesAsBuilt)->Unit(benchmark::kMillisecond);

void BM_TechTablesPriorityQueue(benchmark::State& state)
{
    std::vector<uint32_t> tecnologias;
    const TArbolSucesores s = TechGraph(tecnologias);
    using TEntry = std::pair<uint64_t, uint32_t>;
    const auto Dijkstra =
        [&](uint32_t u, const std::function<uint32_t(uint32_t)>& peso, std::vector<uint64_t>& dist)
    {
        // Technologies run from 1 to 150, so slot 0 is never used.
        dist.assign(151, UINT64_MAX);
        // std::greater puts the smallest pair on top, ordered by distance first and technology
        // second.
        std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> queue;
        dist[u] = 0;
        queue.emplace(0, u);
        while (!queue.empty())
        {
            const auto [d, t] = queue.top();
            queue.pop();
            // An improved technology is queued again rather than moved, so older entries with a
            // longer distance are still in the queue and are dropped here.
            if (d != dist[t])
                continue;
            for (const uint32_t z : s.at(t))
                if (d + peso(t) < dist[z])
                {
                    // The weight is that of the technology being left: the start is paid for, the
                    // destination is not. For player 1 the path 1, 2, 3 costs 30 + 37 = 67,
                    // without the 44 of technology 3.
                    dist[z] = d + peso(t);
                    queue.emplace(dist[z], z);
                }
        }
    };
    std::vector<uint64_t> dist;
    for (auto _ : state)
    {
        for (const uint32_t u : tecnologias)
        {
            Dijkstra(
                u, [](uint32_t) { return 1u; }, dist);
            for (uint32_t p = 1; p <= 6; ++p)
                Dijkstra(
                    u, [p](uint32_t t) { return static_cast<uint32_t>(TechWeight(p, t)); }, dist);
        }
        benchmark::DoNotOptimize(dist.data());
    }
}
BENCHMARK(BM_TechTablesPriorityQueue)->Unit(benchmark::kMillisecond);

// Has to match the literal 150 in TechGraph, whose numbers index the nodes in BuildTechTree, and
// stay a multiple of ten so that the branches cover every technology.
constexpr uint32_t kTecnologias = 150;
constexpr uint32_t kJugadores = 6;

/// "<prefix><n>", appended in place: g++ 12 warns falsely about a text added to a temporary string.
std::string Numbered(const char* pszPrefix, uint32_t n)
{
    std::string name = pszPrefix;
    name += std::to_string(n);
    return name;
}

// The converter's names and the tree's node and requirement keys all come from here, so that they
// agree.
std::string TechID(uint32_t t)
{
    return Numbered("TEC_", t);
}

/// A definitions file of the 150 technologies (science 10..49, branches 0..3) and six players.
void LoadTechDefs(CCampaignDefs& defs)
{
    CByteStream file;
    ChunkStream chunks(&file);
    CDefWriter writer(&file);
    chunks.BeginWriteChunk(CCampaignDefs::CHUNK_CONVERTER);
    chunks.BeginWriteChunk(DEFCTX_TECNOLOGIAS);
    writer.WriteU32(kTecnologias);
    for (uint32_t t = 1; t <= kTecnologias; ++t)
    {
        writer.WriteU32(t);
        writer.WriteText(StrHandle(TechID(t).c_str()));
    }
    // Closes only the technologies' sub-chunk; the converter stays open for the players' one and
    // is closed by the second of the two calls after it.
    chunks.EndWriteChunk();
    chunks.BeginWriteChunk(DEFCTX_JUGADORES);
    writer.WriteU32(kJugadores);
    for (uint32_t p = 1; p <= kJugadores; ++p)
    {
        writer.WriteU32(p);
        writer.WriteText(StrHandle(Numbered("JUG_", p).c_str()));
    }
    chunks.EndWriteChunk();
    chunks.EndWriteChunk();
    chunks.BeginWriteChunk(CCampaignDefs::CHUNK_TECNOLOGIAS);
    writer.WriteU32(kTecnologias);
    for (uint32_t t = 1; t <= kTecnologias; ++t)
    {
        sDefTecnologia def;
        def.uIdxIDThis = t;
        def.coste.iCiencia = TechWeight(0, t);
        def.rama = t % 4;
        def.Write(writer);
    }
    chunks.EndWriteChunk();
    chunks.BeginWriteChunk(CCampaignDefs::CHUNK_JUGADORES);
    writer.WriteU32(kJugadores);
    for (uint32_t p = 1; p <= kJugadores; ++p)
    {
        sDefJugador def;
        def.uIdxIDThis = p;
        def.hName = def.hDesc = StrHandle("J");
        def.Write(writer);
    }
    chunks.EndWriteChunk();
    file.Seek(STREAM_SEEK_SET, 0);
    // The result is not passed on; BM_TechBuildTablas checks the number of players, the last chunk
    // written.
    defs.LoadFromStream(&file);
}

/// The graph of TechGraph as a tree: fifteen branches of ten linked nodes, each link across a requirement.
void BuildTechTree(CArbolTecnologias& arbol)
{
    std::vector<uint32_t> tecnologias;
    const TArbolSucesores s = TechGraph(tecnologias);
    arbol.AddGrupo(StrHandle("LTEXT_RAMA_I"));
    // One slot more than there are technologies, to index by their numbers from 1.
    std::vector<CNodoArbol*> nodos(kTecnologias + 1);
    for (uint32_t r = 0; r < kTecnologias / 10; ++r)
    {
        CRamaArbol& rama = arbol.AddRama();
        rama.strNombre = StrHandle(Numbered("R", r).c_str());
        rama.strGrupo = StrHandle("LTEXT_RAMA_I");
        for (uint32_t i = 1; i <= 10; ++i)
        {
            // Branch 2, node 3 is technology 23. The node's uID is just the 3, so it repeats from
            // branch to branch.
            const uint32_t t = r * 10 + i;
            auto pNodo = std::make_unique<CNodoArbol>();
            // Nodes keep their branch's address, so adding later branches must not move the
            // earlier ones.
            pNodo->pRama = &rama;
            pNodo->uID = i;
            pNodo->strClave = StrHandle(TechID(t).c_str());
            // Taken before the move below empties pNodo; the node itself stays where it is, now
            // owned by the branch.
            nodos[t] = pNodo.get();
            rama.Nodos.push_back(std::move(pNodo));
        }
    }
    for (const auto& [t, next] : s)
        for (const uint32_t z : next)
        {
            // A chain link joins the two nodes in both directions, while any other becomes a key
            // in the later node's requirements. A link from 10 to 11 counts as a requirement
            // despite the consecutive numbers, because 11 opens the next branch.
            if (z == t + 1 && t % 10 != 0)
            {
                nodos[t]->Siguientes.push_back(nodos[z]);
                nodos[z]->Anteriores.push_back(nodos[t]);
            }
            else
            {
                nodos[z]->ClavesRequisito.emplace_back(TechID(t).c_str());
            }
        }
}

void BM_TechBuildTablas(benchmark::State& state)
{
    SStrings strings;
    // Every player chunk reads the sample's debugging fleets file.
    AddSearchPath(CORVESSA_SAMPLE_DATA);
    {
        CCampaignDefs defs;
        LoadTechDefs(defs);
        if (defs.GetDefJugadores().GetCount() != kJugadores)
            state.SkipWithError("the definitions did not load");
        // Receives pointers into defs, which is declared first and therefore outlives it.
        svcDefArbolTecnologias arbol(&defs.GetIdxDefsConverter(), &defs.GetDefTecnologias(),
                                     &defs.GetDefJugadores(), &defs.GetDefConstrucciones());
        BuildTechTree(arbol.GetArbol());
        arbol.BuildTablas();
        // Technologies 1 and 10 are the ends of the first branch, nine links apart, so the answer
        // is known in advance.
        if (arbol.GetCoste(1, 1, 10, {}, false) == 0 || arbol.GetPasos(1, 10, {}, false) != 9)
            state.SkipWithError("the tables came out empty");
        for (auto _ : state)
        {
            arbol.BuildTablas();
            benchmark::DoNotOptimize(arbol.GetCoste(1, 1, 10, {}, false));
        }
    }
    UnmountAll();
}
BENCHMARK(BM_TechBuildTablas)->Unit(benchmark::kMillisecond);
} // namespace
