// The battle AI's graph: the build from the AI sectors (nodes, objectives, terrain, high ground, influence,
// the longest node distance, start positions), visit stamps, building events and the enemies by distance.
#include "battle/ai/graph/AIGraph.h"

#include "battle/ai/manager/AICharacter.h"
#include "battle/ai/player/AIEvent.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/BattleMapData.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/aiqueries/BattleZones.h"
#include "core/strings/StrHandle.h"
#include "graphics/environment/GroundSource.h"
#include "support/SyntheticBattlefield.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace ai_graph_test
{
using namespace game;

/// Heights from a function, without a terrain.
class CFunctionGround final : public IGroundSource
{
public:
    explicit CFunctionGround(std::function<float(float, float)> height) : m_height(std::move(height)) {}
    // Without a terrain object the build has to work from the height function alone.
    CGrxTerrain* GetTerrain() const override { return nullptr; }
    float GetGroundHeightAt(float x, float z) const override { return m_height(x, z); }

private:
    std::function<float(float, float)> m_height;
};

// A square with its low corner at (x, z) and its centre half a side further on: Sector(8, 11,
// 2000, 0, 2000, ...) has its centre at (3000, 1000). The links are stored as given, so they may
// name ids that do not exist.
SBattleZone Sector(uint32_t kind, uint32_t id, float x, float z, float side, std::vector<uint32_t> links)
{
    SBattleZone zone;
    zone.m_first = kind;
    zone.m_second = id;
    zone.m_polygon = {{x, z}, {x + side, z}, {x + side, z + side}, {x, z + side}};
    zone.m_ids = std::move(links);
    zone.m_centre.pos = {x + side * 0.5f, z + side * 0.5f};
    return zone;
}

sSubCondicion Protect(const char* zoneName)
{
    sSubCondicion sub(2);
    // The copy below leaves out the terminating zero, so the buffer is cleared first. The name
    // must be shorter than the buffer.
    std::memset(sub.m_Parametros, 0, sizeof(sub.m_Parametros));
    std::memcpy(sub.m_Parametros, zoneName, std::strlen(zoneName));
    return sub;
}

// A square like Sector's, without a stored centre. The name becomes a string handle, so the string
// table must be running before this is called.
SZone Zone(uint32_t kind, uint32_t side, const char* name, float x, float z, float side2)
{
    SZone zone;
    zone.kind = kind;
    zone.second = side;
    zone.name = StrHandle(name);
    zone.polygon = {{x, z}, {x + side2, z}, {x + side2, z + side2}, {x, z + side2}};
    return zone;
}

class AIGraphTest : public ::testing::Test
{
protected:
    // No player in the context: the graph plays the defender's side.
    void SetUp() override
    {
        // Comes first because the zones that the tests build hold string handles.
        ASSERT_TRUE(StrHandleTableInit());
        m_Context.battleData = &m_Battle;
        m_Context.navMap = &m_Nav;
        SetCurrentAIContext(&m_Context);
    }
    void TearDown() override
    {
        ClearCurrentAIContext();
        m_Graph.ReleaseNodes();
        // The battle data is a member and outlives this method, so its zones, with their handles,
        // have to go before the table shuts down.
        m_Battle.m_Zones.clear();
        StrHandleTableShutdown();
    }

    SAI_Context m_Context;
    CBattleMapData m_Battle{nullptr, nullptr, nullptr};
    CNavMap m_Nav;
    CAI_Graph m_Graph;
};

TEST_F(AIGraphTest, BuildMakesNodesObjectivesAndStartPositionsFromTheBattlefield)
{
    // Kind 2 zones are start areas with their side in the second field; HILL, of kind 1, is the
    // objective. The start centres are (500, 500) and (9000, 1000), which puts the midpoint at
    // (4750, 750).
    m_Battle.m_Zones = {Zone(2, 0, "START0", 0.0f, 0.0f, 1000.0f), Zone(1, 0, "HILL", 3000.0f, 0.0f, 1000.0f),
                        Zone(2, 1, "START1", 8000.0f, 0.0f, 2000.0f), Zone(2, 5, "STRAY", 50000.0f, 0.0f, 10.0f)};
    // The first condition names no zone, so the objective on the map comes from the second one in
    // the group.
    m_Battle.m_Objetivos0 = {{sSubCondicion(1), Protect("HILL")}};
    m_Battle.m_Objetivos1 = {{Protect("START1")}}; // the other side's objectives are not this player's
    // The nodes that remain have their centres at x = 1000, 3000 and 5000, all at the same z, so
    // the longest route is 2000 + 2000 = 4000. The repeated id at 9000 would lengthen it if it
    // were let in.
    const std::vector<SBattleZone> sectors = {Sector(7, 10, 0.0f, 0.0f, 2000.0f, {11}),
                                              Sector(8, 11, 2000.0f, 0.0f, 2000.0f, {10, 12, 99}),
                                              Sector(9, 11, 9000.0f, 0.0f, 2000.0f, {}), // a repeated id
                                              Sector(9, 12, 4000.0f, 0.0f, 2000.0f, {11})};
    ASSERT_TRUE(m_Graph.Build(sectors));
    EXPECT_EQ(GetCurrentAIContext()->graph, &m_Graph);
    ASSERT_EQ(m_Graph.m_nodos.size(), 3u);
    EXPECT_EQ(m_Graph.m_nodos[1]->m_id, 11);
    EXPECT_EQ(m_Graph.m_nodos[1]->m_type, 8);
    // Links are copied unfiltered, so code that follows them must cope with an id such as 99 that
    // has no node.
    EXPECT_EQ(m_Graph.m_nodos[1]->m_links, (std::vector<int32_t>{10, 12, 99}));
    // Stamps start at 1, since a node's stamp of 0 means not visited.
    EXPECT_EQ(m_Graph.m_magicNumber, 1u);
    EXPECT_TRUE(m_Graph.m_bBuilt);

    const CAI_GraphNode& hill = *m_Graph.m_nodos[1];
    // The centre of HILL, (3500, 500), lies inside this sector, which spans 2000 to 4000 in x.
    EXPECT_TRUE(hill.m_bObjetivoMapa);
    EXPECT_FLOAT_EQ(hill.m_vObjMapaPos.x, 3500.0f);
    EXPECT_EQ(hill.m_subCondicion.m_Tipo, 2u);
    EXPECT_FALSE(m_Graph.m_nodos[0]->m_bObjetivoMapa);
    EXPECT_FALSE(m_Graph.m_nodos[2]->m_bObjetivoMapa);

    // Start areas by side; the stray side is ignored.
    EXPECT_FLOAT_EQ(m_Graph.m_posInicio[0].x, 500.0f);
    EXPECT_FLOAT_EQ(m_Graph.m_posInicio[1].x, 9000.0f);
    EXPECT_FLOAT_EQ(m_Graph.m_posMedio.x, 4750.0f);
    EXPECT_FLOAT_EQ(m_Graph.m_posMedio.y, 750.0f);

    // The unknown link 99 is skipped by the route search: 10 to 12 runs over 11.
    EXPECT_FLOAT_EQ(m_Graph.m_maximaDistanciaEntreNodos, 4000.0f);
}

TEST_F(AIGraphTest, BuildWithoutSectorsAddsNothingAndFails)
{
    m_Battle.m_Zones = {Zone(1, 0, "HILL", 0.0f, 0.0f, 100.0f), Zone(2, 1, "START1", 0.0f, 0.0f, 100.0f)};
    m_Battle.m_Objetivos0 = {{Protect("HILL")}};
    ASSERT_TRUE(m_Nav.BuildRectangle(75000.0f, 75000.0f));
    // Swamp, a slope and an objective are all present, so each of these build steps has something
    // to place and no node to put it in.
    m_Nav.GetSectors()[0].terrain = TT_PANTANO;
    const CFunctionGround ground([](float x, float) { return x; });
    EXPECT_FALSE(m_Graph.Build({}, &ground));
    EXPECT_TRUE(m_Graph.m_nodos.empty());
    EXPECT_FLOAT_EQ(m_Graph.m_fMaxSectorRadius, 0.0f);
    EXPECT_FLOAT_EQ(m_Graph.m_maximaDistanciaEntreNodos, 0.0f);
    // Start positions come from the zones and are set even though the build reports failure:
    // START1 runs from 0 to 100, so its centre is 50.
    EXPECT_FLOAT_EQ(m_Graph.m_posInicio[1].x, 50.0f);
}

TEST_F(AIGraphTest, TheSidesConditionsGiveTheCharacterItsHints)
{
    struct SCase
    {
        const char* name;
        TListaObjetivos objectives;
        bool bAttack;
        bool bProtect;
    };
    // Condition 1 gives the attack hint only when its own group holds another condition, so two
    // groups with one each give none. Condition 5 gives the protect hint, alone or not. Protecting
    // a zone does not give it.
    const std::vector<SCase> cases = {
        {"annihilation alone", {{sSubCondicion(1)}}, false, false},
        {"annihilation among others", {{Protect("HILL"), sSubCondicion(1)}}, true, false},
        {"annihilations in separate groups", {{sSubCondicion(1)}, {sSubCondicion(1)}}, false, false},
        {"keeping troops", {{sSubCondicion(5)}}, false, true},
        {"both", {{sSubCondicion(1), sSubCondicion(5)}}, true, true},
    };
    m_Battle.m_Zones = {Zone(1, 0, "HILL", 0.0f, 0.0f, 100.0f)};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh character for each case, so that a hint set by one case cannot carry over to the
        // next.
        SAI_Character character;
        m_Context.character = &character;
        m_Battle.m_Objetivos0 = c.objectives;
        // These two would set both hints, so reading the wrong side's list would fail the cases
        // that expect false.
        m_Battle.m_Objetivos1 = {{sSubCondicion(1), sSubCondicion(5)}}; // the other side's hints are not ours
        // The hints do not depend on the graph having nodes.
        m_Graph.Build({});
        EXPECT_EQ(character.m_bAttack, c.bAttack);
        EXPECT_EQ(character.m_bProtect, c.bProtect);
    }
    // The last character went out of scope with the loop, and the context must not keep its
    // address.
    m_Context.character = nullptr;
}

TEST_F(AIGraphTest, HighGroundBecomesElementsAndInfluence)
{
    ASSERT_TRUE(m_Nav.BuildRectangle(75000.0f, 75000.0f));
    // One raised lattice point (row 2, column 3); the rest lies flat, so the threshold is about 25.
    const CFunctionGround ground([](float x, float z) { return x == 5250.0f && z == 3750.0f ? 100.0f : 0.0f; });
    // The lattice points lie 1500 apart, starting at 750: column 3 is 750 + 3 * 1500 = 5250 and
    // row 2 is 750 + 2 * 1500 = 3750. That point falls in the first sector, as the second begins
    // at x = 30000.
    const std::vector<SBattleZone> sectors = {Sector(0, 1, 0.0f, 0.0f, 30000.0f, {2}),
                                              Sector(0, 2, 30000.0f, 0.0f, 30000.0f, {1})};
    ASSERT_TRUE(m_Graph.Build(sectors, &ground));
    const CAI_GraphNode& first = *m_Graph.m_nodos[0];
    const CAI_GraphNode& second = *m_Graph.m_nodos[1];
    ASSERT_EQ(first.m_elements.size(), 1u);
    // The element id packs the row into the low 16 bits and the column above them: 2 + 3 * 65536 =
    // 196610.
    EXPECT_NE(first.FindElement(2 | (3 << 16), kElementHighGround), nullptr);
    EXPECT_TRUE(second.m_elements.empty());
    // 0.15 for the high ground; the first node spreads half of it to its one link, which gives half back.
    EXPECT_FLOAT_EQ(second.m_fInfluence, 0.075f);
    // Giving does not reduce the giver: the second node still holds 0.075 after handing back
    // 0.0375, and the first ends at 0.1875.
    EXPECT_FLOAT_EQ(first.m_fInfluence, 0.15f + 0.0375f);
}

TEST_F(AIGraphTest, FlatGroundIsAllAtTheThresholdAndHasNoHighGround)
{
    ASSERT_TRUE(m_Nav.BuildRectangle(75000.0f, 75000.0f));
    // Every point equals the threshold here, so only a strict comparison keeps the whole map from
    // becoming high ground.
    const CFunctionGround ground([](float, float) { return 50.0f; });
    ASSERT_TRUE(m_Graph.Build({Sector(0, 1, 0.0f, 0.0f, 75000.0f, {})}, &ground));
    EXPECT_TRUE(m_Graph.m_nodos[0]->m_elements.empty());
}

TEST_F(AIGraphTest, DifficultTerrainAndPassesBecomeElements)
{
    ASSERT_TRUE(m_Nav.BuildRectangle(20000.0f, 20000.0f));
    // The same graph is built three times. The road comes last, so its empty result also shows
    // that a new build drops the elements and the radius left by the earlier ones.
    for (const uint32_t terrain : {uint32_t{TT_PANTANO}, uint32_t{TT_PASO_ESTRECHO}, uint32_t{TT_CAMINO}})
    {
        m_Nav.GetSectors()[0].terrain = terrain;
        ASSERT_TRUE(m_Graph.Build({Sector(0, 1, 0.0f, 0.0f, 20000.0f, {})}));
        const CAI_GraphNode& node = *m_Graph.m_nodos[0];
        const uint32_t sectorId = m_Nav.GetSectors()[0].id;
        if (terrain == TT_CAMINO)
        {
            EXPECT_TRUE(node.m_elements.empty());
            EXPECT_FLOAT_EQ(m_Graph.m_fMaxSectorRadius, 0.0f);
            continue;
        }
        const int32_t kind = terrain == TT_PANTANO ? kElementDifficultTerrain : kElementNarrowPass;
        // The lookup needs both the id and the kind to match, so this also checks how the terrain
        // was classified.
        ASSERT_NE(node.FindElement(static_cast<int32_t>(sectorId), kind), nullptr);
        EXPECT_GT(m_Graph.m_fMaxSectorRadius, 0.0f);
        // The single node has no links, so nothing is spread and the element's own weight remains:
        // 0.05 for swamp, 0.1 for a narrow pass.
        EXPECT_FLOAT_EQ(node.m_fInfluence, terrain == TT_PANTANO ? 0.05f : 0.1f);
    }
}

TEST_F(AIGraphTest, InfluenceSpreadsInNodeOrder)
{
    ASSERT_TRUE(m_Graph.Build({Sector(0, 1, 0.0f, 0.0f, 100.0f, {2}), Sector(0, 2, 100.0f, 0.0f, 100.0f, {1})}));
    CAI_GraphNode& a = *m_Graph.m_nodos[0];
    CAI_GraphNode& b = *m_Graph.m_nodos[1];
    // Set by hand after the build, replacing whatever it computed, so that the spread starts from
    // known values.
    a.m_fInfluence = 1.0f;
    b.m_fInfluence = 0.0f;
    // The spread works in place. When b has its turn it already holds the 0.5 from a and returns
    // half of that; working from a copy of the old values, b would return nothing and a would stay
    // at 1.
    m_Graph.SpreadInfluence();
    // Buildings count 0.5 each in the first pass; none here. a gives 0.5 to b, b gives 0.25 back.
    EXPECT_FLOAT_EQ(a.m_fInfluence, 1.25f);
    EXPECT_FLOAT_EQ(b.m_fInfluence, 0.5f);
}

TEST_F(AIGraphTest, NewVisitWrapsAtTheLargestStamp)
{
    ASSERT_TRUE(m_Graph.Build({Sector(0, 1, 0.0f, 0.0f, 100.0f, {})}));
    CAI_GraphNode& node = *m_Graph.m_nodos[0];
    // One below the largest value, so the first new visit reaches the limit and the second has to
    // wrap.
    m_Graph.m_magicNumber = std::numeric_limits<uint32_t>::max() - 1;
    m_Graph.NewVisit();
    EXPECT_EQ(m_Graph.m_magicNumber, std::numeric_limits<uint32_t>::max());
    m_Graph.Visit(node);
    EXPECT_TRUE(m_Graph.IsVisited(node));
    m_Graph.NewVisit();
    // The wrap skips 0, because a node reset to 0 would otherwise look visited at once.
    EXPECT_EQ(m_Graph.m_magicNumber, 1u);
    // Old stamps are cleared on the wrap; a node still holding one could match again once the
    // counter climbed back to it.
    EXPECT_EQ(node.m_dwVisita, 0u);
    EXPECT_FALSE(m_Graph.IsVisited(node));
}

TEST_F(AIGraphTest, AModuleDestroyedEventTakesTheBuildingOutOfTheGraph)
{
    ASSERT_TRUE(m_Graph.Build({Sector(0, 1, 0.0f, 0.0f, 100.0f, {}), Sector(0, 2, 100.0f, 0.0f, 100.0f, {})}));
    m_Graph.m_nodos[1]->AddElement(kElementBuilding, 7, {});
    // Shares the id 7 with the building, so removal by id alone would take the pass away too.
    m_Graph.m_nodos[1]->AddElement(kElementNarrowPass, 7, {});
    ASSERT_NE(m_Graph.FindBuildingElement(7), nullptr);
    TEventParam occupied;
    occupied.type = TEventParam::EV_MODULE_OCCUPIED;
    occupied.edificio.idEdificio = 7;
    // Occupying a module concerns the same building but must leave its element in place.
    m_Graph.OnAIEvent(occupied);
    ASSERT_NE(m_Graph.FindBuildingElement(7), nullptr);
    TEventParam destroyed;
    destroyed.type = TEventParam::EV_MODULE_DESTROYED;
    destroyed.edificio.idEdificio = 7;
    m_Graph.OnAIEvent(destroyed);
    EXPECT_EQ(m_Graph.FindBuildingElement(7), nullptr);
    EXPECT_EQ(m_Graph.m_nodos[1]->m_elements.size(), 1u); // the pass of the same id stays
    // Repeating the event for a building that is already gone must change nothing.
    m_Graph.OnAIEvent(destroyed);
    EXPECT_EQ(m_Graph.m_nodos[1]->m_elements.size(), 1u);
}

TEST_F(AIGraphTest, EnemiesByDistanceNearestFirstTiesInNodeOrder)
{
    ASSERT_TRUE(m_Graph.Build({Sector(0, 1, 0.0f, 0.0f, 100.0f, {}), Sector(0, 2, 100.0f, 0.0f, 100.0f, {})}));
    SAI_Resource far, tieA, tieB, own;
    // The own resource keeps its default flags. At distance 1 it is the nearest of all, so it
    // would come first in the list if the enemy flag were not checked.
    far.m_flg = tieA.m_flg = tieB.m_flg = SAI_Resource::kEnemy;
    far.m_pos = {500.0f, 0.0f};
    tieA.m_pos = {0.0f, 100.0f};
    tieB.m_pos = {100.0f, 0.0f};
    own.m_pos = {1.0f, 0.0f};
    m_Graph.m_nodos[0]->AddResource(&far);
    m_Graph.m_nodos[0]->AddResource(&own);
    // tieB goes in before tieA and both are 100 away, so the expected order shows that equals keep
    // the order in which the node holds them.
    m_Graph.m_nodos[1]->AddResource(&tieB);
    m_Graph.m_nodos[1]->AddResource(&tieA);
    std::vector<SAI_Resource*> out;
    m_Graph.EnemiesByDistance({0.0f, 0.0f}, out);
    EXPECT_EQ(out, (std::vector<SAI_Resource*>{&tieB, &tieA, &far}));
    // The nodes hold plain pointers to resources that are local to this test, so they are emptied
    // before those go out of scope.
    m_Graph.ClearNodeResources();
    out.clear();
    m_Graph.EnemiesByDistance({0.0f, 0.0f}, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(AIGraphTest, LongestNodeDistanceMatchesEveryPairsRoute)
{
    // A ring with a chord and a dead end, on a grid of squares: the maxima must equal the pairwise searches.
    const std::vector<std::vector<uint32_t>> links = {{1, 5}, {0, 2}, {1, 3, 0}, {2, 4}, {3, 5}, {4, 0, 6}, {5}};
    std::vector<SBattleZone> sectors;
    // Four squares to a row: sector 5 has its corner at (1000, 1000). The ids equal the indices,
    // so the link table can be read by index.
    for (uint32_t i = 0; i < links.size(); ++i)
        sectors.push_back(Sector(0, i, 1000.0f * static_cast<float>(i % 4), 1000.0f * static_cast<float>(i / 4),
                                 1000.0f, links[i]));
    // Tries both orders of each pair, because routes can depend on direction: sector 2 links to 0,
    // but 0 does not link back. It reads the graph when called, so it has to run after Build.
    const auto pairwise = [this]
    {
        float longest = 0.0f;
        for (const auto& a : m_Graph.m_nodos)
            for (const auto& b : m_Graph.m_nodos)
                if (a != b)
                    longest = std::max(longest, GraphDistance(a->m_center.pos, *b, m_Graph));
        return longest;
    };
    ASSERT_TRUE(m_Graph.Build(sectors));
    // Compared exactly, without a tolerance, so the build has to add up route lengths with the
    // same rounding as GraphDistance.
    EXPECT_EQ(m_Graph.m_maximaDistanciaEntreNodos, pairwise());
    EXPECT_GT(m_Graph.m_maximaDistanciaEntreNodos, 3000.0f);

    sectors.push_back(Sector(0, 7, 3000.0f, 1000.0f, 1000.0f, {})); // an island: no route reaches it
    ASSERT_TRUE(m_Graph.Build(sectors));
    // This is the largest finite float. A pair without a route is not left out: it takes over the
    // maximum, so one unreachable node is enough to produce this value.
    EXPECT_EQ(m_Graph.m_maximaDistanciaEntreNodos, 3.4028235e38f);
}
TEST(AIGraphBattlefieldTest, BuildsFromAWrittenBattlefield)
{
    // There is no fixture here, so the string table is started by hand. The inner block makes the
    // battlefield and the graph go away before the table is shut down.
    ASSERT_TRUE(StrHandleTableInit());
    {
        synthetic_battlefield::SBattlefield field;
        ASSERT_TRUE(field.ok);
        SAI_Context context;
        context.battleData = &field.data;
        context.navMap = field.data.GetNavMap();
        context.mapObjects = &field.objects;
        // Build finds the battle data, the navigation map and the map objects through the current
        // context, so this has to come before it.
        SetCurrentAIContext(&context);
        CAI_Graph graph;
        // Four sector records, of which one repeats an id, lead to the three nodes checked below.
        ASSERT_EQ(GetZones().size(), 4u);
        ASSERT_TRUE(graph.Build(GetZones()));
        // The remaining checks read the graph itself, so the context is dropped before a failed
        // assertion can leave it pointing at a dead local.
        ClearCurrentAIContext();

        // The repeated sector 11 keeps its first record.
        ASSERT_EQ(graph.m_nodos.size(), 3u);
        const CAI_GraphNode& west = *graph.FindNode(10);
        const CAI_GraphNode& middle = *graph.FindNode(11);
        const CAI_GraphNode& east = *graph.FindNode(12);
        EXPECT_EQ(middle.m_type, 2);
        EXPECT_FLOAT_EQ(middle.m_center.pos.x, 15000.0f);

        // The building with places stays in its node; the one without leaves, but counts for the life.
        const CAI_Building* building = graph.FindBuildingElement(synthetic_battlefield::kGarrisonBuilding);
        ASSERT_NE(building, nullptr);
        EXPECT_NE(middle.FindElement(synthetic_battlefield::kGarrisonBuilding, kElementBuilding), nullptr);
        EXPECT_EQ(building->m_modules.size(), 1u);
        EXPECT_EQ(graph.FindBuildingElement(synthetic_battlefield::kEmptyBuilding), nullptr);
        EXPECT_FLOAT_EQ(graph.m_fMaxVidaEdificios, 5000.0f);
        EXPECT_FLOAT_EQ(graph.m_fMaxEscudoEdificios, 40.0f);

        // The swamp lies under the middle sector, the pass nearest the east one.
        EXPECT_EQ(middle.m_elements.size(), 2u);
        ASSERT_EQ(east.m_elements.size(), 1u);
        EXPECT_EQ(east.m_elements[0]->type, kElementNarrowPass);
        EXPECT_TRUE(west.m_elements.empty());

        EXPECT_TRUE(east.m_bObjetivoMapa);
        EXPECT_FLOAT_EQ(east.m_vObjMapaPos.x, 25000.0f);
        EXPECT_FALSE(middle.m_bObjetivoMapa);

        // 0.55 and 0.1 from the elements; the middle spreads a sixth of its value to each known link, the
        // east gives half of what it then has back.
        EXPECT_FLOAT_EQ(west.m_fInfluence, 0.55f / 6.0f);
        // The middle holds 0.55 and passes on about 0.0917 to each neighbour, so the east reaches
        // about 0.1917.
        EXPECT_FLOAT_EQ(east.m_fInfluence, 0.1f + 0.55f / 6.0f);
        // Half of the east's 0.1917 comes back, about 0.0958, which brings the middle to about
        // 0.6458. The west adds nothing to it.
        EXPECT_FLOAT_EQ(middle.m_fInfluence, 0.55f + (0.1f + 0.55f / 6.0f) * 0.5f);

        EXPECT_FLOAT_EQ(graph.m_maximaDistanciaEntreNodos, 20000.0f);
        EXPECT_FLOAT_EQ(graph.m_posInicio[0].x, 1000.0f);
        EXPECT_FLOAT_EQ(graph.m_posInicio[1].x, 38000.0f);
        EXPECT_FLOAT_EQ(graph.m_posMedio.y, 9500.0f);
    }
    StrHandleTableShutdown();
}
} // namespace ai_graph_test
