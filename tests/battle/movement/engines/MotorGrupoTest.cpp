// The group movement engine over battalions of the troop fixture: masks and membership, waves of orders and
// their speeds, the shared deferred list, and a leaving battalion taking the route with it.
#include "battle/movement/engines/CMotorGrupo.h"

#include "../../troops/TroopFixture.h"
#include "support/RecordingReceiver.h"

#include <cmath>
#include <map>
#include <memory>

namespace
{
// Fixture holding at most one group at a time, plus one recording receiver for each battalion
// made. A test makes its battalions first, then the group over their ids, and reads the orders
// either from the receivers, once delivered, or from the static deferred list, while they wait.
class MotorGrupoTest : public TroopFixture
{
protected:
    // The group goes first, while the troops and the map that Setup gave it still exist. The
    // deferred list is static and outlives each group, so without the reset the orders of one test
    // would be counted by the next.
    void TearDown() override
    {
        m_Grupo.reset();
        m_Receivers.clear();
        CMotorGrupo::ResetDeferred();
        TroopFixture::TearDown();
    }

    /// A battalion without troop AI at the point, heading north, whose messages are recorded.
    uint32_t Battalion(uint32_t tipo, float x, float z)
    {
        const uint32_t id = MakeTropa(2, tipo, 600);
        Place(id, x, z, 0.0f);
        Datos(id).m_Pos = m_Map.Locate({x, z}, 0xFFFFF);
        Datos(id).m_Ang = 0.0f;
        // Later expectations rest on these two speeds: the slowest speed of a group is 10, and no
        // march order may ask for more than 20.
        Datos(id).m_fVelNor = 10.0f;
        Datos(id).m_fVelCor = 20.0f;
        m_Receivers[id] = std::make_unique<CRecordingReceiver>(Datos(id).m_Nombre.Text(), &m_Log);
        return id;
    }
    // Replaces the engine of an earlier call, which is destroyed before Setup runs on the new one.
    // The returned reference is valid only until the next call.
    CMotorGrupo& Group(const std::vector<uint32_t>& ids, CMotorGrupo::SOpciones opciones = {})
    {
        m_Grupo = std::make_unique<CMotorGrupo>();
        m_Grupo->Setup(ids, opciones, m_pTropas.get(), &m_Map, &m_Modelo, false);
        return *m_Grupo;
    }
    // The id must come from Battalion: for an unknown id the map would insert a null receiver and
    // the access would fail.
    std::vector<sMsg>& Received(uint32_t id) { return m_Receivers[id]->m_Messages; }
    // The target is given by coordinates alone, with no sector.
    static game::TPosMundo At(float x, float z) { return {{x, z}, nullptr}; }

    std::unique_ptr<CMotorGrupo> m_Grupo;
    std::map<uint32_t, std::unique_ptr<CRecordingReceiver>> m_Receivers;
    std::vector<std::string> m_Log;
};
} // namespace

TEST_F(MotorGrupoTest, ArtilleryNarrowsTheMaskAndInfantryChangesNothing)
{
    const uint32_t a = Battalion(kArtilleria, 2000.0f, 2000.0f);
    const uint32_t b = Battalion(kArtilleria, 2500.0f, 2000.0f);
    CMotorGrupo& grupo = Group({a, b});
    EXPECT_EQ(grupo.GetGroupPassabilityMask(), CMotorGrupo::kMascaraArtilleria);
    grupo.AddTroop(Battalion(kInfanteria, 3000.0f, 2000.0f));
    EXPECT_EQ(grupo.GetGroupPassabilityMask(), CMotorGrupo::kMascaraArtilleria);
    // Three members, but only the two artillery battalions are of class 2.
    EXPECT_EQ(grupo.CountTroopsOfClass(2), 2u);
    // There is no cavalry in the group, so the answer 2 shows that one matching flag is enough to
    // be counted.
    EXPECT_EQ(grupo.CountTroopsWithFlags(kArtilleria | kCaballeria), 2u);
    EXPECT_EQ(Tropa(a)->m_pMotorGrupo, &grupo);
    EXPECT_FLOAT_EQ(grupo.GetSlowestSpeed(), 10.0f);
}

TEST_F(MotorGrupoTest, TheLastMemberLeavingFinishesTheGroupUnlessItKeepsWaiting)
{
    for (const bool bKeep : {false, true})
    {
        const uint32_t a = Battalion(kInfanteria, 2000.0f, 2000.0f);
        CMotorGrupo::SOpciones opciones;
        opciones.m_bMantenerVivo = bKeep;
        CMotorGrupo& grupo = Group({a}, opciones);
        // The target lies 13000 units away, so the order is still running when the member leaves.
        ASSERT_TRUE(grupo.GoTo(At(2000.0f, 15000.0f), false, false, 0.0f));
        ASSERT_FALSE(grupo.IsFinished());
        EXPECT_TRUE(grupo.RemoveTroop(a, false, false));
        // A battalion that is no longer a member is refused, and the group stays as it was.
        EXPECT_FALSE(grupo.RemoveTroop(a, false, false));
        EXPECT_EQ(grupo.IsFinished(), !bKeep) << "keep alive " << bKeep;
        EXPECT_EQ(Tropa(a)->m_pMotorGrupo, nullptr);
    }
}

TEST_F(MotorGrupoTest, ARouteUnderOneAndAHalfEndsAtOnceAndStillMembersGetNoOrder)
{
    const uint32_t a = Battalion(kInfanteria, 2000.0f, 2000.0f);
    const uint32_t b = Battalion(kInfanteria, 2600.0f, 2000.0f);
    CMotorGrupo& grupo = Group({a, b});
    // The members' centre is (2000 + 2600) / 2 = 2300 and the target is at 2301, so the route is
    // one unit long. Each member already stands 300 units to its side of the centre, hence no
    // messages.
    grupo.GoTo(At(2301.0f, 2000.0f), false, false, 0.0f);
    EXPECT_TRUE(grupo.IsFinished());
    EXPECT_TRUE(grupo.IsArrived());
    EXPECT_TRUE(Received(a).empty());
    EXPECT_TRUE(Received(b).empty());
    EXPECT_EQ(CMotorGrupo::GetDeferredCount(), 0u);
}

TEST_F(MotorGrupoTest, OnlyTheMemberAwayFromItsStationIsOrdered)
{
    const uint32_t a = Battalion(kInfanteria, 2000.0f, 2000.0f);
    const uint32_t b = Battalion(kInfanteria, 2900.0f, 2000.0f);
    CMotorGrupo& grupo = Group({a, b});
    // Stations around the members' centre (2450): a stands 50 units from its own, b 350.
    const std::vector<CMotorGrupo::SLayoutEntry> layout = {{a, 0.0f, -400.0f, 0, 0}, {b, 0.0f, 100.0f, 0, 0}};
    grupo.SetLayoutList(layout);
    EXPECT_TRUE(Received(a).empty()) << "within 100 units and not moving";
    ASSERT_EQ(Received(b).size(), 1u);
    EXPECT_EQ(Received(b)[0].m_uMsg, 16u) << "a repositioning goes straight to the station";
    // The centre 2450 plus the offset 100 gives 2550, while b stands at 2900. Coordinates travel
    // as the bits of a float in a message parameter and must be converted back before they are
    // compared.
    EXPECT_NEAR(MsgParamToFloat(Received(b)[0].m_P1), 2550.0f, 1.0f);
    EXPECT_EQ(Received(b)[0].m_Sender, StrHandle(CMotorGrupo::kNombre));
}

TEST_F(MotorGrupoTest, MarchSpeedsBringTheMembersToTheirStationsTogether)
{
    const uint32_t a = Battalion(kInfanteria, 2000.0f, 2000.0f);
    // b starts 1200 units further back than a, so equal speeds would bring it to its station
    // later.
    const uint32_t b = Battalion(kInfanteria, 2600.0f, 800.0f);
    CMotorGrupo& grupo = Group({a, b});
    const std::vector<CMotorGrupo::SLayoutEntry> layout = {{a, 0.0f, -300.0f, 0, 0}, {b, 0.0f, 300.0f, 0, 0}};
    ASSERT_TRUE(grupo.GoTo(At(2300.0f, 18000.0f), false, true, 0.0f, &layout));
    ASSERT_EQ(CMotorGrupo::GetDeferredCount(), 2u) << "one wave, through the deferred list";
    std::map<uint32_t, float> timeToStation;
    // The orders are read while still waiting in the list, so the distances are measured from
    // where the battalions stood when the speeds were chosen.
    for (const CMotorGrupo::SDeferred& order : CMotorGrupo::GetDeferred())
    {
        EXPECT_EQ(order.m_Msg.m_uMsg, 13u);
        const TVector2 station{MsgParamToFloat(order.m_Msg.m_P1), MsgParamToFloat(order.m_Msg.m_P2)};
        const TVector2 d = station - Datos(order.m_uIDTropa).m_Pos.pos;
        const float speed = MsgParamToFloat(order.m_Msg.m_P5);
        ASSERT_GT(speed, 0.0f);
        // No member may be asked for more than the faster of its two speeds, so the others have to
        // slow down. If the stations lay at z 3200, a would have 1200 units to go and b 2400, and
        // a would march at 10 beside b at 20.
        EXPECT_LE(speed, 20.0f);
        timeToStation[order.m_uIDTropa] = std::sqrt(Dot(d, d)) / speed;
    }
    ASSERT_EQ(timeToStation.size(), 2u);
    EXPECT_NEAR(timeToStation[a], timeToStation[b], 0.01f * timeToStation[a]);
    EXPECT_FALSE(grupo.IsFinished());
}

TEST_F(MotorGrupoTest, DeferredOrdersAreFlushedDownToTwentyThenOneACall)
{
    const uint32_t a = Battalion(kInfanteria, 2000.0f, 2000.0f);
    // An order for a battalion that no longer exists is dropped at delivery.
    CMotorGrupo::Defer(999, sMsg{});
    for (uint32_t i = 0; i < 24; ++i)
    {
        sMsg msg;
        msg.m_uMsg = 12;
        msg.m_P1 = i;
        CMotorGrupo::Defer(a, msg);
    }
    // 25 orders wait here. Five leave to reach 20: the first is the one for battalion 999, which
    // is dropped, so a receives the four with m_P1 from 0 to 3.
    CMotorGrupo::FlushDeferredOrders(*m_pTropas);
    EXPECT_EQ(CMotorGrupo::GetDeferredCount(), 20u);
    EXPECT_EQ(Received(a).size(), 4u);
    CMotorGrupo::FlushDeferredOrders(*m_pTropas);
    EXPECT_EQ(CMotorGrupo::GetDeferredCount(), 19u);
    CMotorGrupo::FlushDeferredOrders(*m_pTropas);
    EXPECT_EQ(CMotorGrupo::GetDeferredCount(), 18u);
    // Four from the first flush and one from each of the next two. Counting from 0, the sixth
    // message carries 5.
    ASSERT_EQ(Received(a).size(), 6u);
    EXPECT_EQ(Received(a)[5].m_P1, 5u) << "oldest first";
}

TEST_F(MotorGrupoTest, ALeavingMemberTakesTheRestOfTheRouteThroughItsStation)
{
    struct SCase
    {
        const char* name;
        bool bWaypointsOnly;
        uint32_t uMsg;
    };
    // Both passes leave with the route. The last argument of RemoveTroop chooses whether it is
    // handed over as message 13 or as message 14.
    for (const SCase& c : {SCase{"whole order", false, 13u}, SCase{"waypoints only", true, 14u}})
    {
        const uint32_t a = Battalion(kInfanteria, 2000.0f, 2000.0f);
        const uint32_t b = Battalion(kInfanteria, 2600.0f, 2000.0f);
        CMotorGrupo& grupo = Group({a, b});
        const std::vector<CMotorGrupo::SLayoutEntry> layout = {{a, 0.0f, -300.0f, 0, 0},
                                                               {b, 0.0f, 300.0f, 0, 0}};
        ASSERT_TRUE(grupo.GoTo(At(2300.0f, 18000.0f), false, true, 0.0f, &layout));
        const uint32_t pending = CMotorGrupo::GetDeferredCount();
        ASSERT_TRUE(grupo.RemoveTroop(a, true, c.bWaypointsOnly));
        // The order still waiting for the leaver is withdrawn, since its delivery would replace
        // the route just handed over. The order for b stays.
        EXPECT_EQ(CMotorGrupo::GetDeferredCount(), pending - 1) << c.name;
        // Nothing was flushed, so this message reached the battalion directly and not through the
        // deferred list.
        ASSERT_EQ(Received(a).size(), 1u) << c.name;
        const sMsg& handed = Received(a)[0];
        EXPECT_EQ(handed.m_uMsg, c.uMsg) << c.name;
        // The group's target x 2300 plus the leaver's offset -300 gives 2000, so it marches to its
        // own place and not to the centre of the group.
        EXPECT_NEAR(MsgParamToFloat(handed.m_P1), 2000.0f, 1.0f) << "the target moved to the station";
        EXPECT_NEAR(MsgParamToFloat(handed.m_P2), 18000.0f, 1.0f);
        EXPECT_EQ(Tropa(a)->m_pMotorGrupo, nullptr);
        EXPECT_FALSE(grupo.ContainsTroop(a));
        // The order for b is still in the static list and would otherwise be carried into the next
        // pass.
        CMotorGrupo::ResetDeferred();
    }
}

TEST_F(MotorGrupoTest, AMarchEndsWithTheGroupAroundItsTargetFacingTheOrder)
{
    const uint32_t a = Battalion(kInfanteria, 2000.0f, 2000.0f);
    const uint32_t b = Battalion(kInfanteria, 2600.0f, 2000.0f);
    CMotorGrupo& grupo = Group({a, b});
    const std::vector<CMotorGrupo::SLayoutEntry> layout = {{a, 0.0f, -300.0f, 0, 0}, {b, 0.0f, 300.0f, 0, 0}};
    ASSERT_TRUE(grupo.GoTo(At(2300.0f, 18000.0f), false, true, 0.5f, &layout));
    float previous = grupo.GetLeaderDistance();
    // Raised in the loop condition after the check for the end, so once the group finishes it
    // equals the number of updates made. The limit of 50 turns a march that never ends into a
    // failed assertion.
    uint32_t updates = 0;
    // Each battalion reaches the point of its last order at once.
    while (!grupo.IsFinished() && updates++ < 50)
    {
        // Below 20 waiting orders a flush delivers one, and a wave holds one order for each of the
        // two battalions, so two flushes are needed before the positions are read.
        CMotorGrupo::FlushDeferredOrders(*m_pTropas);
        CMotorGrupo::FlushDeferredOrders(*m_pTropas);
        for (uint32_t id : {a, b})
            if (!Received(id).empty())
                Datos(id).m_Pos = m_Map.Locate(
                    {MsgParamToFloat(Received(id).back().m_P1), MsgParamToFloat(Received(id).back().m_P2)},
                    0xFFFFF);
        grupo.Update();
        EXPECT_GE(grupo.GetLeaderDistance(), previous) << "the reference point never goes back here";
        previous = grupo.GetLeaderDistance();
    }
    ASSERT_TRUE(grupo.IsFinished());
    EXPECT_TRUE(grupo.IsArrived());
    // The last update may have left the closing orders in the list. They must be delivered before
    // the last message of b is examined.
    CMotorGrupo::FlushDeferredOrders(*m_pTropas);
    CMotorGrupo::FlushDeferredOrders(*m_pTropas);
    EXPECT_GT(updates, 3u) << "a long route is marched in waves";
    EXPECT_NEAR(grupo.GetCurrentPoint().pos.y, 18000.0f, 1.0f);
    EXPECT_FLOAT_EQ(grupo.GetCurrentHeading(), 0.5f);
    const sMsg& last = Received(b).back();
    EXPECT_EQ(last.m_uMsg, 13u);
    EXPECT_FLOAT_EQ(MsgParamToFloat(last.m_P4), 0.5f);
    // The station turns with the final heading: 300 * cos(0.5) is about 263.3, so b ends near x
    // 2563.3 and not at 2600.
    EXPECT_NEAR(MsgParamToFloat(last.m_P1), 2300.0f + 300.0f * std::cos(0.5f), 1.0f)
        << "its station at the end";
}
