// Adjacency tables: step counts from the neighbour sets, neighbour queries, bad indexes, and the steps
// against breadth-first distances on random maps.
#include "campaign/defs/GestorAdyacencias.h"
#include "campaign/defs/MapDefs.h"
#include "core/runtime/Random.h"
#include "defs/DefsTestSupport.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Vecinos = std::vector<std::vector<uint32_t>>;

/// Provinces 1..n whose neighbour sets are the lists given, in that order.
bool LoadAdjProvincias(svcDefProvincias& provincias, const Vecinos& vecinos)
{
    // The payload is the count followed by the records. Indexes start at 1, so the list at
    // position 0 belongs to province 1.
    return LoadPayload(provincias,
                       [&](CDefWriter& writer)
                       {
                           writer.WriteU32(static_cast<uint32_t>(vecinos.size()));
                           for (uint32_t i = 0; i < vecinos.size(); ++i)
                           {
                               sDefProvincia prov;
                               prov.uIdxIDThis = i + 1;
                               // The texts are filler. The adjacency tables are checked against
                               // the neighbour sets alone.
                               prov.hName = prov.hDesc = prov.hGrxObj = StrHandle("P");
                               prov.hGrxFile = prov.hVolFile = prov.hEscenario = StrHandle("P");
                               // Neighbours are stored without a range check, which lets a test
                               // name province 0 or one past the last.
                               for (const uint32_t v : vecinos[i])
                                   DefSetInsert(prov.setProvAdyacentes, v);
                               prov.Write(writer);
                           }
                       });
}

std::vector<int32_t> AdjTableOf(const svcGestorAdyacencias& gestor, uint32_t uTabla)
{
    // The table is flat: with dimension n, the steps from a to b (both counted from 0) stand at a
    // * n + b.
    return gestor.GetTabla(uTabla).tabla;
}

/// Steps between every pair by one breadth-first search per province; 0 for itself and out of reach.
std::vector<int32_t> AdjBreadthFirst(const Vecinos& vecinos)
{
    const uint32_t n = static_cast<uint32_t>(vecinos.size());
    // Each link is entered in both directions, because the table under test is symmetric even when
    // only one side names the other. Indexes count from 0 here.
    Vecinos both(n);
    for (uint32_t i = 0; i < n; ++i)
        for (const uint32_t v : vecinos[i])
        {
            // Needs neighbours within 1..n: 0 would wrap around in the subtraction and index far
            // outside the lists.
            both[i].push_back(v - 1);
            both[v - 1].push_back(i);
        }
    std::vector<int32_t> steps(static_cast<size_t>(n) * n, 0);
    for (uint32_t s = 0; s < n; ++s)
    {
        // -1 marks a province not reached yet, which keeps it apart from the start at distance 0.
        std::vector<int32_t> dist(n, -1);
        std::deque<uint32_t> queue{s};
        dist[s] = 0;
        while (!queue.empty())
        {
            const uint32_t u = queue.front();
            queue.pop_front();
            // The queue hands out provinces by rising distance, so the first visit already has the
            // fewest steps and later ones are skipped.
            for (const uint32_t w : both[u])
                if (dist[w] < 0)
                {
                    dist[w] = dist[u] + 1;
                    queue.push_back(w);
                }
        }
        // Out of reach is -1 here but 0 in the table, the same value as the diagonal, so both are
        // folded into 0.
        for (uint32_t t = 0; t < n; ++t)
            steps[static_cast<size_t>(s) * n + t] = dist[t] > 0 ? dist[t] : 0;
    }
    return steps;
}

// Fixture with empty definition services. A test loads the definitions first and then calls Init,
// which builds the tables from what the services hold at that moment.
class GestorAdyacenciasTest : public DefsTest
{
protected:
    svcDefProvincias m_Provincias{nullptr};
    svcDefCapitales m_Capitales{nullptr};
    // Declared after the services whose addresses it takes, so it is also destroyed before them.
    // The null in the middle is the port service, which leaves the port table empty.
    svcGestorAdyacencias m_Gestor{&m_Capitales, nullptr, &m_Provincias};
};

// One map and the table expected from it. The table needs as many values as the square of the
// number of provinces.
struct SAdjCase
{
    const char* pszName;
    Vecinos vecinos;
    std::vector<int32_t> steps; ///< the province table, row by row
};

// Lets the test framework print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const SAdjCase& c)
{
    return os << c.pszName;
}

class AdjTableCases : public GestorAdyacenciasTest, public ::testing::WithParamInterface<SAdjCase>
{
};

// Checks the whole table at once, so a wrong step count, a missing mirror entry or a nonzero
// diagonal all show up in one comparison.
TEST_P(AdjTableCases, StepsFollowTheNeighbourSets)
{
    ASSERT_TRUE(LoadAdjProvincias(m_Provincias, GetParam().vecinos));
    ASSERT_TRUE(m_Gestor.Init());
    EXPECT_TRUE(m_Gestor.IsBuilt());
    // The dimension is the number of provinces, also when that is 0. Init succeeds on such an
    // empty map.
    EXPECT_EQ(m_Gestor.GetTabla(svcGestorAdyacencias::TABLA_PROVINCIAS).dimension, GetParam().vecinos.size());
    EXPECT_THAT(AdjTableOf(m_Gestor, svcGestorAdyacencias::TABLA_PROVINCIAS),
                ElementsAreArray(GetParam().steps));
}

// In RingOfFour the way from 1 to 3 takes 2 steps on either side. In ShortcutWins the direct link
// from 1 to 4 gives 1, although the path over 2 and 3 would take 3. In TwoIslands the pairs on
// different islands stay at 0, as out of reach.
INSTANTIATE_TEST_SUITE_P(
    Maps, AdjTableCases,
    ::testing::Values(
        SAdjCase{"ThreeInALine", {{2}, {3}, {}}, {0, 1, 2, 1, 0, 1, 2, 1, 0}},
        SAdjCase{"OneWayNeighbourIsSymmetric", {{}, {1}, {}}, {0, 1, 0, 1, 0, 0, 0, 0, 0}},
        SAdjCase{"RingOfFour", {{2}, {3}, {4}, {1}}, {0, 1, 2, 1, 1, 0, 1, 2, 2, 1, 0, 1, 1, 2, 1, 0}},
        SAdjCase{"TwoIslands", {{2}, {}, {4}, {}}, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}},
        SAdjCase{"ShortcutWins", {{2, 4}, {3}, {4}, {}}, {0, 1, 2, 1, 1, 0, 1, 2, 2, 1, 0, 1, 1, 2, 1, 0}},
        SAdjCase{"SingleProvince", {{}}, {0}}, SAdjCase{"NoProvinces", {}, {}}),
    [](const ::testing::TestParamInfo<SAdjCase>& adjCase) { return std::string(adjCase.param.pszName); });

TEST_F(GestorAdyacenciasTest, NeighboursInAscendingOrderWithoutTheExcluded)
{
    // 4 borders 5, 2 and 1 (named out of order); 3 borders nothing.
    ASSERT_TRUE(LoadAdjProvincias(m_Provincias, {{}, {}, {}, {5, 2, 1}, {}}));
    ASSERT_TRUE(m_Gestor.Init());
    const uint32_t kProv = svcGestorAdyacencias::TABLA_PROVINCIAS;
    // The 99 must be gone after the first query: a valid query replaces the contents of the output
    // and does not append to them.
    std::vector<uint32_t> out{99};
    m_Gestor.GetAdyacentes(4, out, kProv);
    EXPECT_THAT(out, ElementsAre(1u, 2u, 5u));
    // The exclusion list holds province indexes counted from 1, like the query itself, so this
    // drops province 2 from 1, 2, 5.
    const std::vector<uint32_t> excluded{2};
    m_Gestor.GetAdyacentes(4, out, kProv, &excluded);
    EXPECT_THAT(out, ElementsAre(1u, 5u));
    // Two steps away is no neighbour.
    m_Gestor.GetAdyacentes(1, out, kProv);
    // Province 1 names nobody, but 4 names it, so the link counts from this side too. Provinces 2
    // and 5 are two steps away over 4.
    EXPECT_THAT(out, ElementsAre(4u));
    m_Gestor.GetAdyacentes(3, out, kProv);
    // A province without neighbours does clear the output, unlike the invalid queries below.
    EXPECT_TRUE(out.empty());
    // Outside the table the output stays as it was.
    out = {7};
    // Provinces run from 1 to 5 here, so 0 and 6 lie just outside on either side. The port table
    // is empty, which puts even province 1 outside it, and 3 is past the last table number.
    m_Gestor.GetAdyacentes(0, out, kProv);
    m_Gestor.GetAdyacentes(6, out, kProv);
    m_Gestor.GetAdyacentes(1, out, svcGestorAdyacencias::TABLA_PUERTOS);
    m_Gestor.GetAdyacentes(1, out, 3);
    EXPECT_THAT(out, ElementsAre(7u));
}

TEST_F(GestorAdyacenciasTest, IndexesOutsideTheKindAreLeftOutWithALogLine)
{
    // Must exist before Init, since the lines are written while the tables are built.
    LogCapture log;
    ASSERT_TRUE(LoadAdjProvincias(m_Provincias, {{0, 2}, {3, 4}, {2}}));
    ASSERT_TRUE(m_Gestor.Init());
    // What remains is 1-2 and 2-3, so 1 to 3 takes 2 steps. The bad entries 0 and 4 are dropped
    // one by one; they neither fail Init nor cost a province its other neighbours.
    EXPECT_THAT(AdjTableOf(m_Gestor, svcGestorAdyacencias::TABLA_PROVINCIAS),
                ElementsAre(0, 1, 2, 1, 0, 1, 2, 1, 0));
    EXPECT_TRUE(log.Contains("adjacency: province 1 names neighbour 0, outside 1..3: left out"));
    EXPECT_TRUE(log.Contains("adjacency: province 2 names neighbour 4, outside 1..3: left out"));
}

TEST_F(GestorAdyacenciasTest, ASelfNeighbourLeavesTheDiagonalAtZero)
{
    // Alone it would never be reached by a level; beside others it must not make its own neighbour.
    for (const Vecinos& vecinos : {Vecinos{{1}}, Vecinos{{1, 2}, {}}})
    {
        ASSERT_TRUE(LoadAdjProvincias(m_Provincias, vecinos));
        ASSERT_TRUE(m_Gestor.Init());
        std::vector<uint32_t> out;
        m_Gestor.GetAdyacentes(1, out, svcGestorAdyacencias::TABLA_PROVINCIAS);
        // In the first map the list is empty, in the second it holds only province 2. The check
        // covers both.
        EXPECT_THAT(out, ::testing::Not(::testing::Contains(1u)));
        // Get counts rows and columns from 0, so this is province 1 against itself, while
        // GetAdyacentes takes indexes from 1.
        EXPECT_EQ(m_Gestor.GetTabla(svcGestorAdyacencias::TABLA_PROVINCIAS).Get(0, 0), 0);
        // Empties the service so that the next map of the loop does not meet the provinces of this
        // one.
        m_Provincias.Release();
    }
}

TEST_F(GestorAdyacenciasTest, InitRebuildsFromTheDefinitionsOfTheTimeAndReleaseEmpties)
{
    ASSERT_TRUE(LoadAdjProvincias(m_Provincias, {{2}, {}}));
    ASSERT_TRUE(LoadPayload(m_Capitales,
                            [](CDefWriter& writer)
                            {
                                // Capitals 1, 2 and 3 form a chain in which each but the last
                                // names the next one.
                                writer.WriteU32(3);
                                for (uint32_t i = 1; i <= 3; ++i)
                                {
                                    sDefCapital cap;
                                    cap.uIdxIDThis = i;
                                    cap.hName = cap.hDesc = StrHandle("C");
                                    if (i < 3)
                                        DefSetInsert(cap.capAdyacentes, i + 1);
                                    cap.Write(writer);
                                }
                            }));
    ASSERT_TRUE(m_Gestor.Init());
    // Capitals 1 and 3 are joined only through 2, hence 2 steps. The capital table has dimension 3
    // while the provinces loaded above number two, so each kind is sized on its own.
    EXPECT_EQ(m_Gestor.GetTabla(svcGestorAdyacencias::TABLA_CAPITALES).Get(0, 2), 2);
    // No port service: an empty table.
    EXPECT_EQ(m_Gestor.GetTabla(svcGestorAdyacencias::TABLA_PUERTOS).dimension, 0u);

    m_Provincias.Release();
    // The new map is larger and links 1 with 3 only. A leftover of the old one would show as a
    // step between 1 and 2 or as a wrong dimension.
    ASSERT_TRUE(LoadAdjProvincias(m_Provincias, {{}, {}, {1}}));
    ASSERT_TRUE(m_Gestor.Init());
    EXPECT_THAT(AdjTableOf(m_Gestor, svcGestorAdyacencias::TABLA_PROVINCIAS),
                ElementsAre(0, 0, 1, 0, 0, 0, 1, 0, 0));

    m_Gestor.Release();
    EXPECT_FALSE(m_Gestor.IsBuilt());
    // Querying the dimensions stays valid after Release. The three numbers are the province,
    // capital and port tables.
    for (uint32_t uTabla = 0; uTabla < 3; ++uTabla)
        EXPECT_EQ(m_Gestor.GetTabla(uTabla).dimension, 0u);
}

TEST_F(GestorAdyacenciasTest, StepsEqualBreadthFirstDistancesOnRandomMaps)
{
    // A fixed seed makes the maps repeat from run to run, so a failing map number can be
    // reproduced.
    CRandom random(0x5EEDu);
    for (int iMap = 0; iMap < 60; ++iMap)
    {
        // Between 1 and 40 provinces. Converting to unsigned first keeps the remainder from being
        // negative.
        const uint32_t n = 1 + static_cast<uint32_t>(random.Next()) % 40;
        // From no neighbours to about four per province, so both scattered islands and dense maps occur.
        const uint32_t uPerMille = static_cast<uint32_t>(random.Next()) % (1 + 4000 / n);
        Vecinos vecinos(n);
        // Each ordered pair is drawn separately, so many links are named by one side only and the
        // symmetry is tested as well. A province never names itself here.
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t v = 1; v <= n; ++v)
                if (v != i + 1 && static_cast<uint32_t>(random.Next()) % 1000 < uPerMille)
                    vecinos[i].push_back(v);
        m_Provincias.Release();
        ASSERT_TRUE(LoadAdjProvincias(m_Provincias, vecinos));
        ASSERT_TRUE(m_Gestor.Init());
        // Stops at the first map that differs; the message gives its number and size.
        ASSERT_THAT(AdjTableOf(m_Gestor, svcGestorAdyacencias::TABLA_PROVINCIAS),
                    ElementsAreArray(AdjBreadthFirst(vecinos)))
            << "map " << iMap << " of " << n << " provinces";
    }
}
} // namespace
