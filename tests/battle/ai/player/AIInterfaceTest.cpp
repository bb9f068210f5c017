// The computer player's event queue: events held back during a cycle, the filter on enemy occupants, the
// pairs that cancel, and the hand-over to the graph and then the interests.
#include "battle/ai/player/AIInterface.h"

#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace ai_interface_test
{
using namespace game;

// Only the building part of the event is filled. Module and occupant default to 0, an id that the
// fixture gives to no resource.
TEventParam Event(int32_t type, uint32_t building, uint32_t module = 0, uint32_t occupant = 0)
{
    TEventParam event;
    event.type = type;
    event.edificio.idEdificio = building;
    event.edificio.idModulo = module;
    event.edificio.idOcupante = occupant;
    return event;
}

constexpr int32_t kIn = TEventParam::EV_MODULE_OCCUPIED;
constexpr int32_t kOut = TEventParam::EV_MODULE_VACATED;
constexpr int32_t kDestroyed = TEventParam::EV_MODULE_DESTROYED;
constexpr uint32_t kEnemy = 500;
constexpr uint32_t kOwn = 600;

class AIInterfaceTest : public ::testing::Test
{
protected:
    // Builds one enemy battalion (500), one own battalion (600) and a graph node holding building
    // 3. The queue is handed none of these directly: it reaches the managers through the current
    // context, so that context has to be set before anything is dispatched.
    void SetUp() override
    {
        for (const uint32_t id : {kEnemy, kOwn})
        {
            auto& list = id == kEnemy ? m_Resources.m_enemyResources : m_Resources.m_resources;
            auto& resource = *list.emplace_back(std::make_unique<SAI_Resource>());
            resource.m_idTropa = id;
            resource.m_flg = id == kEnemy ? SAI_Resource::kEnemy : SAI_Resource::kFree;
        }
        auto& node = *m_Graph.m_nodos.emplace_back(std::make_unique<CAI_GraphNode>());
        node.AddElement(kElementBuilding, 3, {});
        m_Context.resourceManager = &m_Resources;
        m_Context.graph = &m_Graph;
        m_Context.interestManager = &m_Interests;
        SetCurrentAIContext(&m_Context);
    }
    // The context is a member of this fixture, so the current-context pointer must be dropped
    // before the fixture is destroyed.
    void TearDown() override { ClearCurrentAIContext(); }

    /// The kinds and occupants of what reached the interests.
    std::vector<std::pair<int32_t, uint32_t>> Dispatched() const
    {
        // The interest manager is not run in these tests, so whatever was handed over is still
        // waiting in its own event list in order of arrival.
        std::vector<std::pair<int32_t, uint32_t>> out;
        for (const TEventParam& event : m_Interests.m_eventos)
            out.emplace_back(event.type, event.edificio.idOcupante);
        return out;
    }

    CAI_ResourceManager m_Resources;
    CAI_Graph m_Graph;
    CAI_InterestManager m_Interests;
    SAI_Context m_Context;
    IAI_Interface m_Queue;
};

TEST_F(AIInterfaceTest, EventsPostedDuringACycleWaitForTheNext)
{
    m_Queue.PostEvent(Event(kIn, 1, 0, kEnemy));
    m_Queue.BeginAIRun();
    // Posted while a run is open, so it goes to the temporary list. It names building 2 rather
    // than 1, so its absence from the first dispatch cannot come from the two events cancelling.
    m_Queue.PostEvent(Event(kOut, 2, 0, kEnemy));
    m_Queue.DispatchEvents();
    EXPECT_EQ(Dispatched(), (std::vector<std::pair<int32_t, uint32_t>>{{kIn, kEnemy}}));
    EXPECT_TRUE(m_Queue.m_listaEventos.empty());
    // Closing the run empties the temporary list. The held event is not lost, as the second
    // dispatch below delivers it.
    m_Queue.EndAIRun();
    EXPECT_FALSE(m_Queue.m_inAIRun);
    EXPECT_TRUE(m_Queue.m_listaEventosTmp.empty());
    // Emptied by hand so that the second check sees just what the next run delivers.
    m_Interests.m_eventos.clear();
    m_Queue.BeginAIRun();
    m_Queue.DispatchEvents();
    EXPECT_EQ(Dispatched(), (std::vector<std::pair<int32_t, uint32_t>>{{kOut, kEnemy}}));
}

// One row of the dispatch table: what is posted in order, and the kind and occupant pairs expected
// at the interests.
struct SDispatchCase
{
    const char* name;
    std::vector<TEventParam> posted;
    std::vector<std::pair<int32_t, uint32_t>> reached;
};

class AIInterfaceDispatchTest : public AIInterfaceTest, public ::testing::WithParamInterface<SDispatchCase>
{
};

TEST_P(AIInterfaceDispatchTest, FiltersCancelsAndHandsOver)
{
    for (const TEventParam& event : GetParam().posted)
        m_Queue.PostEvent(event);
    // No run is open here, so the posted events are already in the main list when the filter and
    // the cancelling see them.
    m_Queue.DispatchEvents();
    EXPECT_EQ(Dispatched(), GetParam().reached);
    EXPECT_TRUE(m_Queue.m_listaEventos.empty());
}

// A pair cancels in either order, but building, module and occupant must match. One departure
// removes one entry: in, in, out leaves a single in. Entries and departures need an occupant known
// as an enemy, so 999 and the own 600 are dropped, while a destroyed module passes even with the
// unknown occupant 999.
INSTANTIATE_TEST_SUITE_P(
    Cases, AIInterfaceDispatchTest,
    ::testing::Values(
        SDispatchCase{"EnterAndLeaveCancel", {Event(kIn, 1, 2, kEnemy), Event(kOut, 1, 2, kEnemy)}, {}},
        SDispatchCase{"LeaveThenEnterCancel", {Event(kOut, 1, 2, kEnemy), Event(kIn, 1, 2, kEnemy)}, {}},
        SDispatchCase{"OtherModuleDoesNotCancel",
                      {Event(kIn, 1, 2, kEnemy), Event(kOut, 1, 3, kEnemy)},
                      {{kIn, kEnemy}, {kOut, kEnemy}}},
        SDispatchCase{"SecondEntryOutlivesThePair",
                      {Event(kIn, 1, 2, kEnemy), Event(kIn, 1, 2, kEnemy), Event(kOut, 1, 2, kEnemy)},
                      {{kIn, kEnemy}}},
        SDispatchCase{"UnknownAndOwnOccupantsDropped",
                      {Event(kIn, 1, 2, 999), Event(kIn, 1, 2, kOwn), Event(kOut, 1, 2, kEnemy)},
                      {{kOut, kEnemy}}},
        SDispatchCase{"DestroyedAlwaysPasses", {Event(kDestroyed, 9, 1, 999)}, {{kDestroyed, 999}}}),
    CaseName<SDispatchCase>);

TEST_F(AIInterfaceTest, ADestroyedModuleReachesTheGraphBeforeTheInterests)
{
    ASSERT_NE(m_Graph.FindBuildingElement(3), nullptr);
    m_Queue.PostEvent(Event(kDestroyed, 3, 0));
    m_Queue.DispatchEvents();
    // The element is gone as soon as dispatching returns, while the interests still hold the event
    // unworked. They can therefore count on a graph without the building when they handle it.
    EXPECT_EQ(m_Graph.FindBuildingElement(3), nullptr);
    ASSERT_EQ(m_Interests.m_eventos.size(), 1u);
    EXPECT_EQ(m_Interests.m_eventos[0].edificio.idEdificio, 3u);
}
} // namespace ai_interface_test
