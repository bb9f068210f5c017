// The troop agent base: creation by class and the life cycle, pruning the dead, the combat group's sensing,
// the reaction delay, route lengths, and the attack orders with their refusals and detours.
#include "AgentFixture.h"

#include "battle/ai/resources/AIResource.h"
#include "battle/troops/formations/Formacion.h"

namespace agent_base_test
{
using namespace game;
using V = SAgentTermValues;

// Drives troop agents over hand-placed battalions and judges them by their fields and by the
// messages their battalions receive. Each test makes its battalions first and then calls Start,
// which makes resources only for those that exist by then and readies the combat group. Adding a
// resource to that group creates the agent, directly in the first test and through Join in the
// others. After that the tests write battalion data, resources and the static answers in V by
// hand, call one agent or group method, and read the result. Loops over cases clear the recorder
// each round, because one battalion serves them all.
class AgentBaseTest : public AgentFixture
{
};

// Covers both ends of an agent's life: AddResource hangs a new agent on the resource according to
// the battalion's class, and Release undoes what Init set up.
TEST_F(AgentBaseTest, TheCombatGroupMakesTheAgentOfTheBattalionsClass)
{
    const uint32_t ids[4] = {Own(0, 1000, 1000), Own(1, 2000, 1000), Own(2, 3000, 1000), Own(0, 4000, 1000)};
    // Batallon indexes tables of three entries with the class, so 3 can't be passed to it. The
    // battalion is made as infantry and its class overwritten before Start makes the resources.
    Datos(ids[3]).m_ClaseTropa = 3;
    Start();
    const int32_t expected[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(m_Combat.AddResource(&Res(ids[i]), false));
        ASSERT_NE(Res(ids[i]).m_pTroop, nullptr);
        EXPECT_EQ(Res(ids[i]).m_pTroop->m_claseTropa, expected[i]);
        EXPECT_EQ(Res(ids[i]).m_pTroop->m_id, ids[i]);
        EXPECT_TRUE(Res(ids[i]).m_pTroop->m_bInit);
    }
    // The class number is only a field, so the cast proves that the object really is of the
    // artillery type.
    EXPECT_NE(dynamic_cast<CAI_Artillery*>(Res(ids[2]).m_pTroop.get()), nullptr);
    EXPECT_FALSE(m_Combat.AddResource(&Res(ids[3]), false)) << "class 3 has no agent";
    EXPECT_EQ(Res(ids[3]).m_pTroop, nullptr);
    m_Combat.StartFight();
    m_Combat.Update(); // the agentless battalion is skipped

    // An agent on the stack that no group has initialised: Release must refuse and leave the class
    // at 0, not at the 4 that a real release writes.
    CAI_Infantry loose;
    EXPECT_FALSE(loose.Release()) << "never initialised";
    EXPECT_EQ(loose.m_claseTropa, 0);
    CAI_Troop& agent = *Res(ids[1]).m_pTroop;
    // A value other than the reset one, so that the -1 expected after Release shows the field was
    // really written.
    agent.m_fMaxDistToMove = 5.0f;
    EXPECT_TRUE(agent.Release());
    EXPECT_EQ(agent.m_claseTropa, 4);
    EXPECT_FALSE(agent.m_bInit);
    EXPECT_EQ(agent.m_pResource, nullptr);
    EXPECT_FLOAT_EQ(agent.m_fMaxDistToMove, -1.0f);
}

// A battalion counts as dead in two ways, by zero life or by a current state with action 4 while
// it still has life. CheckAlive must remove both kinds from both lists.
TEST_F(AgentBaseTest, CheckAlivePrunesTheDeadAndUpdateStopsForADeadBattalion)
{
    const uint32_t own = Own(0, 1000, 1000);
    const uint32_t dead = Enemy(0, 3000, 1000);
    const uint32_t alive = Enemy(0, 4000, 1000);
    const uint32_t killed = Enemy(0, 5000, 1000);
    Start();
    auto& agent = Join<CAI_Infantry>(own);
    Datos(dead).m_VidaActual = 0;
    SetAction(killed, 4);
    // The living enemy stands between the two dead ones, so removal at the front and at the back
    // of the list is tried at once.
    Res(own).m_attackers = {&Res(dead), &Res(alive), &Res(killed)};
    Res(own).m_enemiesInRange = {&Res(killed), &Res(alive)};
    // The current target is one of the dead, so the attack type has to fall back to kNoAttack
    // together with the pointer.
    agent.m_pEnemy = &Res(dead);
    agent.m_attackType = CAI_Troop::kFireAttack;
    EXPECT_TRUE(agent.CheckAlive());
    EXPECT_EQ(Res(own).m_attackers, std::vector<SAI_Resource*>{&Res(alive)});
    EXPECT_EQ(Res(own).m_enemiesInRange, std::vector<SAI_Resource*>{&Res(alive)});
    EXPECT_EQ(agent.m_pEnemy, nullptr);
    EXPECT_EQ(agent.m_attackType, CAI_Troop::kNoAttack);

    // In the fighting state a living battalion could be given orders. With its life at zero,
    // Update must return false and send nothing.
    agent.m_state = CAI_Infantry::IST_FIGHTING;
    Datos(own).m_VidaActual = 0;
    EXPECT_FALSE(agent.Update());
    EXPECT_TRUE(To(own).empty());
}

// Pairs of enemies stand on either side of each limit. Melee counts up to and including 5500,
// while a cannon at exactly 3000 is no attacker and one at 2999 is. Being in range depends on
// detection alone, so both melee battalions and both cannons are in that list.
TEST_F(AgentBaseTest, SensingFillsTheListsOfEnemiesInRangeAndOfAttackers)
{
    const uint32_t own = Own(0, 1000, 1000);
    Datos(own).m_fRngDet = 6000.0f;
    const uint32_t melee = Enemy(0, 6500, 1000);      // 5500 away, in melee with the own battalion
    const uint32_t meleeFar = Enemy(0, 1000, 6501);   // 5501 away
    const uint32_t cannon = Enemy(2, 1000, 4000);     // at exactly its third range
    const uint32_t cannonNear = Enemy(2, 3999, 1000); // inside it
    const uint32_t zone = Enemy(2, 15000, 1000);      // far, but has the own battalion in its artillery zone
    const uint32_t shooter = Enemy(0, 1000, 3500);    // in fire range 2500 with the fire action
    for (const uint32_t id : {melee, meleeFar, cannon, cannonNear, shooter})
        Datos(id).m_EnemigoID = own;
    // Both have the same action, flag and enemy, so only the one unit of distance separates the
    // attacker from the other.
    for (const uint32_t id : {melee, meleeFar})
    {
        SetAction(id, 5);
        Datos(id).m_uFlagsAccionesDisponibles = 0x80;
    }
    // With no action flags, the cannons can count as attackers only through their type and range.
    for (const uint32_t id : {cannon, cannonNear})
    {
        Datos(id).m_TipoTropa = 0x2000;
        Datos(id).m_uFlagsAccionesDisponibles = 0;
    }
    Datos(shooter).m_uFlagsAccionesDisponibles = 0x40;
    // This battery gets no m_EnemigoID, so the zone entry alone makes it an attacker. At 14000 it
    // is outside the detection range of 6000 and must stay out of the other list.
    Datos(zone).m_EnemigosEnZonaArtilleria.resize(1);
    Datos(zone).m_EnemigosEnZonaArtilleria[0].m_EnemigoID = own;
    const uint32_t battery = Own(2, 10000, 10000);
    Datos(battery).m_fRngDet = 9000.0f;
    Datos(battery).m_fRngDis3 = 4000.0f;
    Datos(battery).m_TipoTropa = 0x1000;
    const uint32_t near = Enemy(0, 13000, 10000);
    const uint32_t far = Enemy(0, 18000, 10000);
    Start();
    auto& agent = Join<CAI_Infantry>(own);
    m_Combat.SenseEnemies(agent);
    // The vectors are compared in order, and both follow the order in which the battalions were
    // made. Making them in another order breaks the test.
    const std::vector<SAI_Resource*> attackers{&Res(melee), &Res(cannonNear), &Res(zone), &Res(shooter)};
    EXPECT_EQ(Res(own).m_attackers, attackers);
    const std::vector<SAI_Resource*> inRange{&Res(melee), &Res(meleeFar), &Res(cannon), &Res(cannonNear),
                                             &Res(shooter)};
    EXPECT_EQ(Res(own).m_enemiesInRange, inRange);
    EXPECT_TRUE(agent.m_anyEnemyInFireRange) << "the shooter stands within the third range";

    // A battery: the last enemy within detection decides the flag.
    auto& guns = Join<CAI_Artillery>(battery);
    m_Combat.SenseEnemies(guns);
    EXPECT_EQ(Res(battery).m_enemiesInRange, (std::vector<SAI_Resource*>{&Res(near), &Res(far)}));
    // The near enemy at 3000 is within the third range of 4000 and the far one at 8000 is not. The
    // far one comes last, so the flag ends up false.
    EXPECT_FALSE(guns.m_anyEnemyInFireRange);
    Datos(far).m_Pos.pos = {12000.0f, 10000.0f};
    // The resource holds a position of its own, so moving a battalion after Start means writing
    // both places.
    Res(far).m_pos = {12000.0f, 10000.0f};
    m_Combat.SenseEnemies(guns);
    EXPECT_TRUE(guns.m_anyEnemyInFireRange);
}

// SetUp puts the step counter at 1000, so a dummy time of 30 allows end ticks from 1000 to 1030,
// both included. The draw is repeated 20 times because a single one could fall inside by chance.
TEST_F(AgentBaseTest, TheReactionDelayIsDrawnWithinTheGroupsDummyTime)
{
    const uint32_t own = Own(0, 1000, 1000);
    Start();
    auto& agent = Join<CAI_Infantry>(own);
    m_Combat.m_uDummyTime = 0;
    agent.StartDummyTime();
    EXPECT_EQ(agent.m_uEndDummyTimeTick, 0u) << "no delay without a dummy time";
    m_Combat.m_uDummyTime = 30;
    for (int i = 0; i < 20; ++i)
    {
        agent.StartDummyTime();
        EXPECT_EQ(agent.m_uInitDummyTimeTick, 1000u);
        EXPECT_GE(agent.m_uEndDummyTimeTick, 1000u);
        EXPECT_LE(agent.m_uEndDummyTimeTick, 1030u);
    }
}

TEST_F(AgentBaseTest, PathLengthIsTheRoutesOrMinusOneWithoutRoute)
{
    const uint32_t own = Own(1, 1000, 1000);
    Start();
    auto& agent = Join<CAI_Cavalry>(own);
    // The offset is 3000 by 4000, so a straight route measures 5000; the tolerance of 1 leaves
    // room for rounding.
    EXPECT_NEAR(agent.PathLengthTo({4000.0f, 5000.0f}), 5000.0f, 1.0f);
    // With no terrain flag left the battalion can't cross anything, so no route is found and the
    // length is -1 instead of a distance.
    Datos(own).m_uFlagsTipoTerreno = 0;
    EXPECT_FLOAT_EQ(agent.PathLengthTo({4000.0f, 5000.0f}), -1.0f);
}

TEST_F(AgentBaseTest, LaunchAttackRefusesWithoutTheActionAndLeavesASquareFirst)
{
    const uint32_t own = Own(0, 1000, 1000);
    const uint32_t enemy = Enemy(0, 4000, 1000);
    Start();
    auto& agent = Join<CAI_Infantry>(own);
    agent.m_pEnemy = &Res(enemy);
    struct SCase
    {
        uint32_t actions;
        int32_t type;
        bool square;
        bool result;
        std::vector<uint32_t> messages;
    };
    // Flag 0x40 permits fire and 0x80 a close attack. The third row shows that message 3 goes out
    // before the action is checked, since it is sent even though the attack is refused. In the
    // last row it is sent twice before the attack orders.
    const SCase cases[] = {
        {0x80, CAI_Troop::kFireAttack, false, false, {}},
        {0x40, CAI_Troop::kCloseAttack, false, false, {}},
        {0x40, CAI_Troop::kCloseAttack, true, false, {3}},
        {0x40, CAI_Troop::kFireAttack, false, true, {19, 24}},
        {0xC0, CAI_Troop::kCloseAttack, true, true, {3, 3, 19, 24}},
    };
    for (const SCase& c : cases)
    {
        m_pRec->Clear();
        Datos(own).m_uFlagsAccionesDisponibles = c.actions;
        Datos(own).m_FormacionAct.m_Tipo = c.square ? kFormacionCuadro : 1;
        agent.m_attackType = c.type;
        EXPECT_EQ(agent.LaunchAttack(), c.result) << c.actions << " " << c.type;
        EXPECT_EQ(NumbersTo(own), c.messages) << c.actions << " " << c.type;
    }
    // The recorder was cleared at the start of each round, so this holds the last case only. Index
    // 2 is message 19, after the two messages 3.
    const std::vector<sMsg> sent = To(own);
    EXPECT_EQ(sent[2].m_P1, enemy);
    EXPECT_EQ(sent[2].m_P2, 1u) << "a close attack";
}

// The blocking search takes its answers from V::blockers in call order: the straight way first,
// then the first side, then the second. Once the list runs out, the way counts as free.
TEST_F(AgentBaseTest, ACloseAttackGoesRoundAnEnemyInTheWay)
{
    const uint32_t own = Own(1, 1000, 1000);
    const uint32_t target = Enemy(0, 11000, 1000);
    const uint32_t blocker = Enemy(0, 6000, 1000);
    Start();
    auto& agent = Join<CAI_Cavalry>(own);
    Datos(own).m_uFlagsAccionesDisponibles = 0x80;
    Datos(own).m_FormacionAct.m_Tipo = 8;
    CFormacion& f = Datos(target).m_FormacionAct;
    f.m_SeparacionX = 101.0f;
    f.m_Columnas = 10;
    f.m_SeparacionZ = 101.0f;
    f.m_Filas = 0; // w = 1000: the side step is 4000
    agent.m_pEnemy = &Res(target);
    agent.m_attackType = CAI_Troop::kCloseAttack;

    // Free way, or the target itself first in the way: straight at it.
    const SAI_Resource* const firsts[] = {nullptr, &Res(target)};
    for (const SAI_Resource* first : firsts)
    {
        m_pRec->Clear();
        V::blockers = {first};
        EXPECT_TRUE(agent.ApproachAndCharge());
        EXPECT_EQ(NumbersTo(own), (std::vector<uint32_t>{19, 24}));
        EXPECT_FALSE(agent.m_bValidPos);
    }

    // Both sides free: the first side (V1 = (5000, 4000) lengthened by 2000), since V2 is not shorter.
    m_pRec->Clear();
    V::blockers = {&Res(blocker), nullptr, nullptr};
    EXPECT_TRUE(agent.ApproachAndCharge());
    ASSERT_EQ(NumbersTo(own), std::vector<uint32_t>{12});
    // Worked through: the length is about 6403 and k about 1.312, which puts the point near (7562,
    // 6249).
    const float length = std::sqrt(5000.0f * 5000.0f + 4000.0f * 4000.0f);
    const float k = (length + 2000.0f) / length;
    EXPECT_NEAR(agent.m_posToGo.x, 1000.0f + 5000.0f * k, 0.5f);
    EXPECT_NEAR(agent.m_posToGo.y, 1000.0f + 4000.0f * k, 0.5f);
    EXPECT_TRUE(agent.m_bValidPos);
    EXPECT_EQ(To(own)[0].m_P3, 1u) << "running";

    // One side blocked: the other only when it is free and, for the second side, strictly shorter.
    struct SSides
    {
        bool firstBlocked;
        bool secondBlocked;
        std::vector<uint32_t> messages;
    };
    const SSides sides[] = {
        {false, true, {12}},
        {true, false, {19, 24}}, // as long as the first: the null point stays, a direct attack
        {true, true, {19, 24}},
    };
    for (const SSides& c : sides)
    {
        m_pRec->Clear();
        V::blockers = {&Res(blocker), c.firstBlocked ? &Res(blocker) : nullptr,
                       c.secondBlocked ? &Res(blocker) : nullptr};
        agent.ApproachAndCharge();
        EXPECT_EQ(NumbersTo(own), c.messages) << c.firstBlocked << c.secondBlocked;
    }

    // A target standing on the own position: no detour direction, straight at it.
    m_pRec->Clear();
    // Only the centre in the battalion's data moves, while the target's resource keeps its old
    // position. The detour is therefore measured from the centre, and here its direction has zero
    // length.
    Datos(target).m_Center = Res(own).m_pos;
    V::blockers = {&Res(blocker), nullptr, nullptr};
    EXPECT_TRUE(agent.ApproachAndCharge());
    EXPECT_EQ(NumbersTo(own), (std::vector<uint32_t>{19, 24}));
}
} // namespace agent_base_test
