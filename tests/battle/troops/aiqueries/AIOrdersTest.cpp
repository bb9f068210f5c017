// The battle AI's order senders: which troop message each order produces, with what parameters, and when it
// sends nothing; moving or placing one battalion; sending a laid-out group.
#include "battle/troops/aiqueries/AIOrders.h"

#include "AIQueryFixture.h"
#include "battle/map/Construccion.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace
{
using namespace game;

// Builds battalions through the shared fixture, puts a spy on one, calls the order functions and
// then compares the captured messages field by field. The spy has to be set before the orders, and
// the captured list is read once they have been given. Where an order is refused, the tests look
// at the false result, the message list or both. The parameterised suites run one body over a
// table of cases, while the single tests cover parameters, refusals, direct placement and group
// deployment. Message parameters are raw words, so coordinates and angles are turned back into
// floats before comparison.
class AIOrdersTest : public AIQueryFixture
{
protected:
    static float F(MsgParam p) { return MsgParamToFloat(p); }
};

struct SLineCase
{
    const char* name;
    // Bit values 1, 2 and 4, which replace the low three bits of the battalion's available
    // actions.
    uint32_t lineKinds; ///< the formation bits the battalion has
    int32_t message;    ///< -1: none
};

class OrderFormLineTest : public AIQueryFixture, public ::testing::WithParamInterface<SLineCase>
{
};

// Gives the battalion exactly the line kinds of the row and checks which single message results.
TEST_P(OrderFormLineTest, SendsTheDeepestAvailableLine)
{
    SAI_Resource& rifles = AddTroop(0, true);
    uint32_t& flags = DatosOf(rifles).m_uFlagsAccionesDisponibles;
    // The low three bits are cleared first so that line kinds the fixture granted cannot leak into
    // the row; the other action bits stay as they were.
    flags = (flags & ~7u) | GetParam().lineKinds;
    Spy(rifles);
    // The result is true even in the row with no line kind, so a caller cannot learn from it
    // whether a message went out.
    EXPECT_TRUE(OrderFormLine(rifles));
    const std::vector<sMsg> sent = Spied();
    // The negative marker is handled before the cast to unsigned below, and the return keeps
    // sent[0] from being read on an empty list.
    if (GetParam().message < 0)
    {
        EXPECT_TRUE(sent.empty());
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_uMsg, static_cast<uint32_t>(GetParam().message));
}

// The message number is the position of the highest bit set: 7 and 6 both contain 4 and give 2, 3
// is 1 + 2 and gives 1, and 1 gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, OrderFormLineTest,
                         ::testing::Values(SLineCase{"AllThree", 7, 2}, SLineCase{"OneAndTwo", 3, 1},
                                           SLineCase{"TwoAndFour", 6, 2}, SLineCase{"OnlyOne", 1, 0},
                                           SLineCase{"None", 0, -1}),
                         CaseName<SLineCase>);

// One spy collects four different orders, so the indices below also pin that messages arrive in
// call order.
TEST_F(AIOrdersTest, PlainOrdersAndTheirParameters)
{
    SAI_Resource& rifles = AddTroop(0, true);
    Spy(rifles);
    EXPECT_TRUE(OrderFormColumn(rifles));
    EXPECT_TRUE(OrderHalt(rifles));
    EXPECT_TRUE(OrderMove(rifles, {100.0f, 200.0f}, true));
    EXPECT_TRUE(OrderMoveAndFace(rifles, {300.0f, 400.0f}, false, 1.5f));
    const std::vector<sMsg> sent = Spied();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].m_uMsg, static_cast<uint32_t>(kMsgFormarColumna));
    EXPECT_EQ(sent[1].m_uMsg, static_cast<uint32_t>(kMsgParar));
    EXPECT_EQ(sent[2].m_uMsg, static_cast<uint32_t>(kMsgMover));
    EXPECT_FLOAT_EQ(F(sent[2].m_P1), 100.0f);
    EXPECT_FLOAT_EQ(F(sent[2].m_P2), 200.0f);
    // The run flag travels as a whole number, 1 for true here and 0 for false in the next order,
    // while the coordinates travel as float bits.
    EXPECT_EQ(sent[2].m_P3, 1u);
    EXPECT_EQ(sent[3].m_uMsg, static_cast<uint32_t>(kMsgMoverYEncarar));
    EXPECT_FLOAT_EQ(F(sent[3].m_P1), 300.0f);
    EXPECT_FLOAT_EQ(F(sent[3].m_P2), 400.0f);
    EXPECT_EQ(sent[3].m_P3, 0u);
    EXPECT_FLOAT_EQ(F(sent[3].m_P4), 1.5f);
    // Orders from the AI carry an empty sender handle.
    for (const sMsg& m : sent)
        EXPECT_FALSE(static_cast<bool>(m.m_Sender));
}

// Two conditions must hold together, the action bit 16 and enough living soldiers; each refused
// call below breaks just one of them.
TEST_F(AIOrdersTest, SquareOnlyWhenAvailable)
{
    SAI_Resource& rifles = AddTroop(0, true);
    Spy(rifles);
    DatosOf(rifles).m_uFlagsAccionesDisponibles |= 16;
    EXPECT_FALSE(OrderFormSquare(rifles)); // four soldiers are too few
    DatosOf(rifles).m_UnidadesVivas = 40;
    EXPECT_TRUE(OrderFormSquare(rifles));
    // The forty soldiers remain, so this refusal can come only from the missing bit.
    DatosOf(rifles).m_uFlagsAccionesDisponibles &= ~16u;
    EXPECT_FALSE(OrderFormSquare(rifles));
    const std::vector<sMsg> sent = Spied();
    // Three calls and one message: the two refused calls sent nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_uMsg, static_cast<uint32_t>(kMsgFormarCuadro));
}

// A resource may exist without a battalion behind it; each sender has to notice that and return
// false before using the battalion's data.
TEST_F(AIOrdersTest, NoBattalionNoOrder)
{
    SAI_Resource& none = m_pAI->AddResource(nullptr, 5);
    TModulo module;
    EXPECT_FALSE(OrderFormSquare(none));
    EXPECT_FALSE(OrderFormColumn(none));
    EXPECT_FALSE(OrderFormLine(none));
    EXPECT_FALSE(OrderHalt(none));
    EXPECT_FALSE(OrderMove(none, {}, false));
    EXPECT_FALSE(OrderMoveAndFace(none, {}, false, 0.0f));
    EXPECT_FALSE(OrderAttackModule(none, module));
    EXPECT_FALSE(OrderAttack(none, &none, kAttackMelee, false, {}, 0, 0));
}

struct SAttackCase
{
    const char* name;
    // The battalion class handed to the fixture: 0 is infantry, 1 cavalry and 2 artillery, as the
    // class filters sort them.
    uint32_t clase;
    bool mayFire;
    int32_t kind;
    bool run;
    uint32_t message; ///< 0: nothing sent and false
    // Compared only for the message that attacks a troop: 1 when the attacker is to close in, 0
    // when it is to fire.
    MsgParam p2;
};

class OrderAttackTest : public AIQueryFixture, public ::testing::WithParamInterface<SAttackCase>
{
};

// The row's message decides everything expected here: the result, the number of messages and which
// parameters are checked.
TEST_P(OrderAttackTest, SendsTheMessageOfTheKind)
{
    const SAttackCase& c = GetParam();
    SAI_Resource& self = AddTroop(c.clase, c.mayFire);
    SAI_Resource& target = AddTroop(0, true);
    Spy(self);
    TSector& sector = m_Map.GetSectors()[0];
    const TPosMundo point{{1200.0f, 3400.0f}, &sector};
    EXPECT_EQ(OrderAttack(self, &target, c.kind, c.run, point, 2, 3), c.message != 0);
    const std::vector<sMsg> sent = Spied();
    if (c.message == 0)
    {
        EXPECT_TRUE(sent.empty());
        return;
    }
    // A running attack is two messages, the attack itself and then the run order.
    ASSERT_EQ(sent.size(), c.run ? 2u : 1u);
    EXPECT_EQ(sent[0].m_uMsg, c.message);
    // An attack on a troop names its target by identifier, while an attack on a point carries x
    // and y as floats and then the sector's id.
    if (c.message == kMsgAtacarTropa)
    {
        EXPECT_EQ(sent[0].m_P1, DatosOf(target).m_uIDTropa);
        EXPECT_EQ(sent[0].m_P2, c.p2);
    }
    else
    {
        EXPECT_FLOAT_EQ(MsgParamToFloat(sent[0].m_P1), 1200.0f);
        EXPECT_FLOAT_EQ(MsgParamToFloat(sent[0].m_P2), 3400.0f);
        EXPECT_EQ(sent[0].m_P3, sector.id);
    }
    // The run order repeats the first three parameters of the attack, so both messages aim at the
    // same target.
    if (c.run)
    {
        EXPECT_EQ(sent[1].m_uMsg, static_cast<uint32_t>(kMsgCorrerYa));
        EXPECT_EQ(sent[1].m_P1, sent[0].m_P1);
        EXPECT_EQ(sent[1].m_P2, sent[0].m_P2);
        EXPECT_EQ(sent[1].m_P3, sent[0].m_P3);
    }
}

// The fire kind depends on the attacker: with permission to fire p2 is 0, without it p2 becomes 1,
// just as for melee. Kinds 0 and 9 send nothing, and the missing module suppresses the run order
// too although run is true.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderAttackTest,
    ::testing::Values(
        SAttackCase{"MeleeKind", 0, true, kAttackMelee, false, kMsgAtacarTropa, 1},
        SAttackCase{"ChargeKind", 1, false, kAttackCharge, false, kMsgAtacarTropa, 1},
        SAttackCase{"FireWhenAllowed", 0, true, kAttackByFire, false, kMsgAtacarTropa, 0},
        SAttackCase{"FireKindClosesInWhenItCannotFire", 1, false, kAttackByFire, false, kMsgAtacarTropa, 1},
        SAttackCase{"RunningFollowsWithTheRunOrder", 1, false, kAttackByFire, true, kMsgAtacarTropa, 1},
        SAttackCase{"Point", 2, false, kAttackPoint, true, kMsgAtacarPunto, 0},
        SAttackCase{"MissingModule", 2, false, kAttackModule, true, 0, 0},
        SAttackCase{"UnknownKind", 0, true, 9, false, 0, 0},
        SAttackCase{"NoAttack", 0, true, 0, false, 0, 0}),
    CaseName<SAttackCase>);

TEST_F(AIOrdersTest, DeadBattalionsTakeNoAttackOrder)
{
    SAI_Resource& self = AddTroop(0, true);
    SAI_Resource& target = AddTroop(0, true);
    Spy(self);
    // Only the attacker is dead, so the refusal cannot come from the target; with run set, the run
    // order must be held back as well.
    DatosOf(self).m_VidaActual = 0;
    EXPECT_FALSE(OrderAttack(self, &target, kAttackMelee, true, {}, 0, 0));
    EXPECT_TRUE(Spied().empty());
}

// The same module is offered to infantry and to artillery, so the class alone decides the outcome.
TEST_F(AIOrdersTest, ModuleAttackOnlyForArtillery)
{
    SAI_Resource& rifles = AddTroop(0, true);
    SAI_Resource& guns = AddTroop(2, false);
    TModulo module;
    module.m_Index = 3;
    module.m_CenterX = 500.0f;
    module.m_CenterZ = 700.0f;
    EXPECT_FALSE(OrderAttackModule(rifles, module));
    Spy(guns);
    EXPECT_TRUE(OrderAttackModule(guns, module));
    const std::vector<sMsg> sent = Spied();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_uMsg, static_cast<uint32_t>(kMsgAtacarEdificio));
    EXPECT_EQ(sent[0].m_P1, 3u); // a module without a building counts building 0
    EXPECT_FLOAT_EQ(MsgParamToFloat(sent[0].m_P2), 500.0f);
    EXPECT_FLOAT_EQ(MsgParamToFloat(sent[0].m_P3), 700.0f);
    EXPECT_EQ(sent[0].m_P5, 0u);
}

// The first argument chooses between changing the battalion's data at once and sending it a march
// order.
TEST_F(AIOrdersTest, MoveResourceToPlacesOrMarches)
{
    SAI_Resource& rifles = AddTroop(0, true);
    MoveResourceTo(true, {4000.0f, 6000.0f}, rifles, 0.5f);
    EXPECT_FLOAT_EQ(DatosOf(rifles).m_Pos.pos.x, 4000.0f);
    EXPECT_FLOAT_EQ(DatosOf(rifles).m_Pos.pos.y, 6000.0f);
    // Placing must also find the map sector under the new position, not just store the
    // coordinates.
    EXPECT_NE(DatosOf(rifles).m_Pos.sec, nullptr);
    EXPECT_FLOAT_EQ(DatosOf(rifles).m_Ang, 0.5f);

    Spy(rifles);
    MoveResourceTo(false, {100.0f, 200.0f}, rifles, 1.0f);
    const std::vector<sMsg> sent = Spied();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_uMsg, static_cast<uint32_t>(kMsgMoverYEncarar));
    // The march is ordered at a run, although the caller passes no such flag.
    EXPECT_EQ(sent[0].m_P3, 1u);
    EXPECT_FLOAT_EQ(F(sent[0].m_P4), 1.0f);
    EXPECT_FLOAT_EQ(DatosOf(rifles).m_Pos.pos.x, 4000.0f); // only the order went out
}

TEST_F(AIOrdersTest, GroupTakesLinesOnlyWhereItFires)
{
    SAI_Resource& rifles = AddTroop(0, true);
    SAI_Resource& horse = AddTroop(1, false);
    // The horse gets all three line kinds, so its unchanged formation below must come from its
    // inability to fire and not from a missing line.
    DatosOf(horse).m_uFlagsAccionesDisponibles |= 7;
    const uint32_t horseBefore = DatosOf(horse).m_EstadoFormacion;
    const DeployPlacement placements[] = {{&rifles, 3000.0f, 3000.0f}, {&horse, 5000.0f, 3000.0f}};
    SendGroupToPositions(placements, 0.25f, true, true);
    // The formation state and the current formation's type must change together, and at once,
    // because the group is placed directly.
    EXPECT_EQ(DatosOf(rifles).m_EstadoFormacion, static_cast<uint32_t>(kFormacionLinea3));
    EXPECT_EQ(DatosOf(rifles).m_FormacionAct.m_Tipo, static_cast<uint32_t>(kFormacionLinea3));
    EXPECT_EQ(DatosOf(horse).m_EstadoFormacion, horseBefore);
    EXPECT_FLOAT_EQ(DatosOf(rifles).m_Pos.pos.x, 3000.0f);
    EXPECT_FLOAT_EQ(DatosOf(horse).m_Pos.pos.x, 5000.0f);
    // A battalion that is refused a line is still placed and turned with the rest of the group.
    EXPECT_FLOAT_EQ(DatosOf(horse).m_Ang, 0.25f);
}
} // namespace
