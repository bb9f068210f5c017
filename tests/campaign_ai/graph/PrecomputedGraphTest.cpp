// The province graph built from the map and its cache file: layout, round trip, and every damaged or
// foreign file counted as missing.
#include "GraphTestSupport.h"
#include "core/files/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Relative to the temporary folder the fixture mounts as search path, so no test touches real game
// data.
constexpr const char* kRuta = "IA/Graph.GRF";

// Each test gets its own empty folder and a grid of 3 by 2 with sea: 6 land nodes, numbered row by
// row, and 2 sea nodes after them. The first Init therefore finds no cache, builds the graph and
// writes it; a later Init in the same test reads that file.
class PrecomputedGraphTest : public ::testing::Test
{
protected:
    PrecomputedGraphTest() : m_Mundo(3, 2, true) { AddSearchPath(m_Temp.Path().string()); }
    // Unmounts in the destructor's body, which runs before the members are destroyed, so the
    // search path is gone before its folder is.
    ~PrecomputedGraphTest() override { UnmountAll(); }

    // The world is a parameter so that a test can meet the cache of one map with another. The
    // checks are EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns
    // a value.
    std::unique_ptr<CAIGestion_InfluenceGraph> Init(CFakeProvinceGrid& mundo)
    {
        auto pGrafo = NuevoGrafo(mundo, nullptr, 1);
        EXPECT_TRUE(pGrafo->InitRuta(kRuta));
        EXPECT_TRUE(pGrafo->IsGraphReady());
        return pGrafo;
    }
    std::string Fichero() const { return (m_Temp.Path() / kRuta).string(); }
    // Gives an empty vector if the file cannot be opened, so a comparison with known contents
    // still fails as it should.
    std::vector<uint8_t> Bytes() const
    {
        std::ifstream in(Fichero(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Truncates first, so a shortened image leaves no tail of the old file. The stream creates no
    // folders: an Init must have written the cache before.
    void Escribe(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(Fichero(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Overwrites four bytes in the machine's own byte order and does not grow the vector; uPos + 4
    // has to lie within it.
    static void Pon32(std::vector<uint8_t>& bytes, size_t uPos, uint32_t uValor)
    {
        std::memcpy(bytes.data() + uPos, &uValor, 4);
    }

    TempDir m_Temp;
    CFakeProvinceGrid m_Mundo;
};

/// The nodes and edges as text, for comparing two graphs whole.
std::string Volcado(const std::vector<TGraphNode>& nodos)
{
    // Edges are written by the index of their target, since pointers differ between two graphs.
    // The owner is left out on purpose: it does not come back from the file, and a built graph and
    // a loaded one would otherwise never compare equal.
    std::string s;
    for (const TGraphNode& n : nodos)
    {
        s += std::to_string(n.uIndice) + ":" + std::to_string(n.data.iTipo) + "," + std::to_string(n.data.uIdxIDDef) +
             "," + std::to_string(n.data.uIDProvincia) + "," + std::to_string(n.data.bCapital) + "," +
             std::to_string(n.data.vPos[1]) + "->";
        for (const TGraphEdge& e : n.vAristas)
            s += std::to_string(e.pDestino->uIndice) + "/" + std::to_string(e.iTipo) + " ";
        s += "\n";
    }
    return s;
}
} // namespace

TEST_F(PrecomputedGraphTest, BuildsLandFirstWithUnmirroredEdgesAndWritesTheChunkLayout)
{
    m_Mundo.At(0, 0).m_bCapital = true;
    // Province (1, 1) is node 4, counting row by row: 1 * 3 + 1.
    m_Mundo.At(1, 1).m_uIDJugador = 7;
    auto pGrafo = Init(m_Mundo);
    EXPECT_EQ(pGrafo->GetOrigen(), CAIGestion_PrecomputedGraph::ORIGEN_CONSTRUIDO);
    const std::vector<TGraphNode>& nodos = pGrafo->GetNodes();
    // 3 * 2 land provinces plus one sea for each of the two rows.
    ASSERT_EQ(nodos.size(), 8u);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(nodos[i].data.iTipo, NODO_TIERRA) << i;
    EXPECT_EQ(nodos[6].data.iTipo, NODO_MAR);
    EXPECT_TRUE(nodos[0].data.bCapital);
    EXPECT_EQ(nodos[4].data.uIDJugador, 7u);
    EXPECT_FLOAT_EQ(nodos[0].data.vPos[1], 50.0f);
    // Land (2,0) borders land and reaches the sea beside it through its port; the sea reaches it back
    // through the port, and the other land of its row reaches that sea through its neighbour's port.
    const TGraphNode& costa = nodos[2];
    ASSERT_EQ(costa.data.uIDProvincia, m_Mundo.Id(2, 0));
    std::vector<std::pair<uint32_t, int32_t>> aristas;
    for (const TGraphEdge& e : costa.vAristas)
        aristas.push_back({e.pDestino->data.uIDProvincia, e.iTipo});
    // The order counts too: the land edges come first, then the coast edges, and a loaded graph
    // must keep that order for Volcado to match.
    EXPECT_EQ(aristas, (std::vector<std::pair<uint32_t, int32_t>>{
                           {m_Mundo.Id(1, 0), ARISTA_TIERRA}, {m_Mundo.Id(2, 1), ARISTA_TIERRA},
                           {m_Mundo.Id(3, 0), ARISTA_COSTA}, {m_Mundo.Id(3, 1), ARISTA_COSTA}}));
    // Edges are counted over all nodes because each direction is stored as an edge of its own,
    // with 20 bytes in the file.
    size_t uAristas = 0;
    for (const TGraphNode& n : nodos)
        uAristas += n.vAristas.size();

    const std::vector<uint8_t> bytes = Bytes();
    // A file header of 12 bytes, a node chunk header of 12, eight node records of 33, an edge
    // chunk header of 12 and the edges.
    ASSERT_EQ(bytes.size(), 12 + 12 + 33 * 8 + 12 + 20 * uAristas);
    uint32_t u = 0;
    std::memcpy(&u, bytes.data() + 4, 4);
    EXPECT_EQ(u, 12u);
    std::memcpy(&u, bytes.data() + 8, 4);
    // The bits of the float 2.3f. The damage cases write 2.29f and 2.31f over it, and both must be
    // refused.
    EXPECT_EQ(u, 0x40133333u);
    std::memcpy(&u, bytes.data() + 12, 4);
    EXPECT_EQ(u, 1u);
    std::memcpy(&u, bytes.data() + 16, 4);
    // A chunk's size includes its own 12-byte header: 12 + 33 * 8 = 276.
    EXPECT_EQ(u, 12u + 33u * 8u);
    // The edge chunk begins where the node chunk ends, at byte 12 + 276 = 288.
    std::memcpy(&u, bytes.data() + 12 + 12 + 33 * 8, 4);
    EXPECT_EQ(u, 2u);
}

TEST_F(PrecomputedGraphTest, ReadsBackIdenticalWithOwnersZero)
{
    m_Mundo.At(2, 1).m_bCapital = true;
    m_Mundo.At(1, 1).m_uIDJugador = 7;
    // The first graph is a temporary, gone at the end of this statement; the second can get its
    // nodes from the file alone.
    const std::string sConstruido = Volcado(Init(m_Mundo)->GetNodes());
    auto pLeido = Init(m_Mundo);
    EXPECT_EQ(pLeido->GetOrigen(), CAIGestion_PrecomputedGraph::ORIGEN_CARGADO);
    EXPECT_EQ(Volcado(pLeido->GetNodes()), sConstruido);
    // Node 4 belonged to player 7 when the graph was built, but owners change during a campaign
    // and the cache does not restore them.
    EXPECT_EQ(pLeido->GetNodes()[4].data.uIDJugador, 0u);
}

TEST_F(PrecomputedGraphTest, AMapWithoutSeaHasOnlyLandEdgesAndReadsBack)
{
    // Without sea there are no ports to cross, so the file has to work with edges of a single
    // kind.
    CFakeProvinceGrid tierra(3, 3, false);
    const std::string sConstruido = Volcado(Init(tierra)->GetNodes());
    auto pLeido = Init(tierra);
    EXPECT_EQ(pLeido->GetOrigen(), CAIGestion_PrecomputedGraph::ORIGEN_CARGADO);
    EXPECT_EQ(Volcado(pLeido->GetNodes()), sConstruido);
    for (const TGraphNode& n : pLeido->GetNodes())
        for (const TGraphEdge& e : n.vAristas)
            EXPECT_EQ(e.iTipo, ARISTA_TIERRA);
}

TEST_F(PrecomputedGraphTest, ALongerNodeChunkIsRead)
{
    // This Init is also what writes the file that is altered below.
    const std::string sConstruido = Volcado(Init(m_Mundo)->GetNodes());
    std::vector<uint8_t> bytes = Bytes();
    // Node 0 gets three trailing bytes: its chunk and the node chunk grow by them.
    bytes.insert(bytes.begin() + 12 + 12 + 33, {9, 9, 9});
    // The record's own size goes from 33 to 36. The reader has to step to node 1 by this size; a
    // fixed step of 33 would land on the extra bytes.
    Pon32(bytes, 12 + 12 + 4, 36);
    // The node chunk grows from 276 to 279, so the edge chunk is still found behind it.
    Pon32(bytes, 12 + 4, 12 + 33 * 8 + 3);
    Escribe(bytes);
    auto pLeido = Init(m_Mundo);
    EXPECT_EQ(pLeido->GetOrigen(), CAIGestion_PrecomputedGraph::ORIGEN_CARGADO);
    EXPECT_EQ(Volcado(pLeido->GetNodes()), sConstruido);
}

namespace
{
// One way to spoil a good cache file. szNombre becomes part of the test's name, so it must be
// unique and hold just letters, digits or underscores; szMotivo is a piece of the log line
// expected for that damage.
struct SDano
{
    const char* szNombre;
    // A plain function pointer, so the lambdas in the table may not capture anything.
    void (*fDanar)(std::vector<uint8_t>&);
    const char* szMotivo;
};

void Version(std::vector<uint8_t>& b, float f)
{
    std::memcpy(b.data() + 8, &f, 4);
}
// Byte 288. The cases below reach the edge count at +8 and, in the first edge that starts at +12,
// its source at +20, its target at +24 and its kind at +28.
constexpr size_t kAristas = 12 + 12 + 33 * 8; ///< where the edge chunk starts in the 3 by 2 grid's file

// Each case changes one thing in an otherwise good file, so the reason logged tells which check
// refused it. The offsets hold for the 3 by 2 grid: node 0 starts at 24, with its size at +4, its
// kind at +24 and its definition index at +28. The edge source written is 8, the first index past
// nodes 0 to 7, and the truncation cuts into the last 20-byte edge.
const SDano kDanos[] = {
    {"Version229", [](std::vector<uint8_t>& b) { Version(b, 2.29f); }, "version"},
    {"Version231", [](std::vector<uint8_t>& b) { Version(b, 2.31f); }, "version"},
    {"NodeCountPastTheEnd", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 20, "\xff\xff\x00\x00", 4); },
     "nodes"},
    {"EdgeCountPastTheEnd",
     [](std::vector<uint8_t>& b) { std::memcpy(b.data() + kAristas + 8, "\x00\x10\x00\x00", 4); }, "edges"},
    {"EdgeSourceOutside", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + kAristas + 20, "\x08\x00\x00\x00", 4); },
     "node the file"},
    {"EdgeTargetOutside", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + kAristas + 24, "\x40\x00\x00\x00", 4); },
     "node the file"},
    {"EdgeKindWrong", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + kAristas + 28, "\x02\x00\x00\x00", 4); },
     "kind"},
    {"UnknownDefinitionIndex",
     [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 24 + 28, "\x63\x00\x00\x00", 4); }, "not the map"},
    {"NodeKindChanged", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 24 + 24, "\x01\x00\x00\x00", 4); },
     "kind"},
    {"Truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() - 7); }, "edge"},
    {"ChunkSizeTooLarge", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 24 + 4, "\x00\x10\x00\x00", 4); },
     "damaged"},
    {"NodeChunkShort", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 24 + 4, "\x10\x00\x00\x00", 4); },
     "shorter"},
};

// Adds the parameter to the fixture above, so TEST_P can use the same grid, folder and helpers.
class DamagedCacheTest : public PrecomputedGraphTest, public ::testing::WithParamInterface<SDano>
{
};
} // namespace

TEST_P(DamagedCacheTest, CountsAsMissingIsLoggedAndRewritten)
{
    const std::string sConstruido = Volcado(Init(m_Mundo)->GetNodes());
    // Kept apart from the copy to be damaged, to compare with the file as rewritten at the end.
    const std::vector<uint8_t> sano = Bytes();
    std::vector<uint8_t> bytes = sano;
    GetParam().fDanar(bytes);
    Escribe(bytes);
    // Starts after the first Init, so the lines it holds come from reading the damaged file.
    LogCapture log;
    auto pGrafo = Init(m_Mundo);
    EXPECT_EQ(pGrafo->GetOrigen(), CAIGestion_PrecomputedGraph::ORIGEN_CONSTRUIDO);
    EXPECT_EQ(Volcado(pGrafo->GetNodes()), sConstruido);
    EXPECT_TRUE(log.Contains("is ignored and built again")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_TRUE(log.Contains(GetParam().szMotivo)) << (log.Lines().empty() ? "" : log.Lines()[0]);
    // The same map must give the same bytes again; a damaged file is thus replaced once and does
    // not cost a rebuild at each start.
    EXPECT_EQ(Bytes(), sano);
}

// The generator names each test after its damage instead of a number, so a failure says which case
// broke.
INSTANTIATE_TEST_SUITE_P(Danos, DamagedCacheTest, ::testing::ValuesIn(kDanos),
                         [](const ::testing::TestParamInfo<SDano>& info) { return info.param.szNombre; });

TEST_F(PrecomputedGraphTest, ACacheFromAnotherMapIsReplaced)
{
    // Leaves a sound cache of 8 nodes, which the next map must not accept.
    Init(m_Mundo);
    // 4 * 2 land provinces and 2 seas make 10, the number the log has to name.
    CFakeProvinceGrid otro(4, 2, true);
    LogCapture log;
    auto pGrafo = Init(otro);
    EXPECT_EQ(pGrafo->GetOrigen(), CAIGestion_PrecomputedGraph::ORIGEN_CONSTRUIDO);
    EXPECT_EQ(pGrafo->GetNodes().size(), 10u);
    EXPECT_TRUE(log.Contains("nodes for 10 provinces"));
    // The replacement is now the right one for this map, so a third start reads it.
    EXPECT_EQ(Init(otro)->GetOrigen(), CAIGestion_PrecomputedGraph::ORIGEN_CARGADO);
}

TEST_F(PrecomputedGraphTest, APathLeavingTheDataTreeKeepsTheGraphInMemory)
{
    // A parent folder, an absolute path, a path that goes down one level and up two, and a drive
    // letter: each would end outside the mounted folder.
    for (const char* szRuta : {"../fuera/Graph.GRF", "/tmp/Graph.GRF", "a/../../Graph.GRF", "C:/Graph.GRF"})
    {
        LogCapture log;
        auto pGrafo = NuevoGrafo(m_Mundo, nullptr, 1);
        // A refused path is not a failed start: the graph is built all the same and just not
        // saved.
        EXPECT_TRUE(pGrafo->InitRuta(szRuta));
        EXPECT_EQ(pGrafo->GetOrigen(), CAIGestion_PrecomputedGraph::ORIGEN_MEMORIA) << szRuta;
        EXPECT_EQ(pGrafo->GetNodes().size(), 8u);
        EXPECT_TRUE(log.Contains("would leave the data tree")) << szRuta;
    }
    // The first path would have made this folder beside the temporary one.
    EXPECT_FALSE(std::filesystem::exists(m_Temp.Path().parent_path() / "fuera"));
}

TEST_F(PrecomputedGraphTest, NoTemporaryFileStaysAndThePathIsFolderGraphKey)
{
    Init(m_Mundo);
    std::vector<std::string> ficheros;
    for (const auto& entrada : std::filesystem::directory_iterator(m_Temp.Path() / "IA"))
        ficheros.push_back(entrada.path().filename().string());
    // Comparing the whole listing catches any leftover, whatever its name.
    EXPECT_EQ(ficheros, std::vector<std::string>{"Graph.GRF"});
    // Without a definition key the name is just "Graph.GRF" under the folder.
    EXPECT_EQ(NuevoGrafo(m_Mundo, nullptr, 1)->GetRutaCache("Datos"), "Datos/Graph.GRF");
}

TEST_F(PrecomputedGraphTest, TwoPlayersWriteTheSameContents)
{
    m_Mundo.AddJugador(1, true);
    m_Mundo.AddJugador(2, false);
    // The graphs are of players 1 and 2, and the files must still match: nothing about the player
    // asking may find its way into the cache.
    auto pPrimero = NuevoGrafo(m_Mundo, nullptr, 1);
    auto pSegundo = NuevoGrafo(m_Mundo, nullptr, 2);
    ASSERT_TRUE(pPrimero->InitRuta("IA/GraphJUG_A.GRF"));
    ASSERT_TRUE(pSegundo->InitRuta("IA/GraphJUG_B.GRF"));
    std::ifstream a(m_Temp.Path() / "IA/GraphJUG_A.GRF", std::ios::binary);
    std::ifstream b(m_Temp.Path() / "IA/GraphJUG_B.GRF", std::ios::binary);
    const std::vector<char> bytesA{std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>()};
    const std::vector<char> bytesB{std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>()};
    // Two files that could not be opened would also compare equal, so one of them is checked for
    // contents first.
    EXPECT_FALSE(bytesA.empty());
    EXPECT_EQ(bytesA, bytesB);
}

TEST_F(PrecomputedGraphTest, AFolderWithBackslashesIsCreatedAndReadBack)
{
    // Mixes both separators and names five nested folders, none of which exists yet in the
    // temporary one.
    const std::string sRuta = "Game\\GameModes\\Gestion\\IA\\Datos_Precalculados/GraphJUG_A.GRF";
    auto pPrimero = NuevoGrafo(m_Mundo, nullptr, 1);
    ASSERT_TRUE(pPrimero->InitRuta(sRuta));
    EXPECT_EQ(pPrimero->GetOrigen(), CAIGestion_PrecomputedGraph::ORIGEN_CONSTRUIDO);
    auto pSegundo = NuevoGrafo(m_Mundo, nullptr, 1);
    ASSERT_TRUE(pSegundo->InitRuta(sRuta));
    // Reading back proves that writer and reader turn the path into the same place.
    EXPECT_EQ(pSegundo->GetOrigen(), CAIGestion_PrecomputedGraph::ORIGEN_CARGADO);
}
