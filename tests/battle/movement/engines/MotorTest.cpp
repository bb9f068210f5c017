// The movement engine base: configuration records and merging, the effective-value rule, the end of an
// order, the increments and the route request.
#include "battle/movement/engines/CMotor.h"

#include "NavMapFixtures.h"
#include "battle/movement/navigation/GroundPlane.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/movement/path/CPath.h"
#include "core/math/Angles.h"
#include "core/procs/SystemRegistry.h"
#include "support/RecordingProc.h"

#include <gtest/gtest.h>

#include <string>

using namespace game;

namespace
{
// Concrete engine whose own methods do nothing of note, so the states, settings and route the
// tests see come from CMotor itself.
class CTestMotor final : public CMotor
{
public:
    using CMotor::CMotor;
    bool Step() override { return true; }
    int32_t GetKind() const override { return 7; }
    void ApplyToOwner() override {}
};

// A record with a single setting present. The value alone would count for nothing: the bit is what
// makes a merge take it.
CConfigMotor WithAction(int32_t action)
{
    CConfigMotor config;
    config.m_TIPO_ACCION = action;
    config.SetBit(CFG_TIPO_ACCION);
    return config;
}

TEST(ConfigMotorTest, FreshRecordAndBitRange)
{
    CConfigMotor config;
    EXPECT_EQ(config.m_check, 0u);
    EXPECT_FALSE(config.m_bValid);
    EXPECT_EQ(config.m_TIPO_ACCION, 6);
    EXPECT_TRUE(config.m_REFORM_BEFORE_GO);
    EXPECT_TRUE(config.m_TURBO_ACCELERATION_ENABLED);
    EXPECT_FALSE(config.m_CORRIENDO);

    // Setting a bit also marks the record valid. That mark is kept apart from m_check, which holds
    // bit 25 alone at the end of the test.
    EXPECT_TRUE(config.SetBit(25));
    EXPECT_TRUE(config.m_bValid);
    EXPECT_TRUE(config.TestBit(25));
    // Bits past the last setting are refused and never written.
    for (uint32_t bit : {26u, 31u, 32u, 1000u})
    {
        // The range has to be checked before the bit is formed, because shifting a 32-bit value by
        // 32 or more is undefined in C++.
        EXPECT_FALSE(config.SetBit(bit)) << bit;
        EXPECT_FALSE(config.ClearBit(bit)) << bit;
        EXPECT_FALSE(config.TestBit(bit)) << bit;
    }
    EXPECT_EQ(config.m_check, 1u << 25);
}

TEST(ConfigMotorTest, MergeCopiesOnlyTheSetSettings)
{
    CConfigMotor target;
    target.m_VELOCIDAD_BASE = 3.0f;
    target.SetBit(CFG_VELOCIDAD_BASE);

    CConfigMotor source;
    source.m_VELOCIDAD_BASE = 9.0f; // bit clear: not copied
    source.m_CORRIENDO = true;
    source.SetBit(CFG_CORRIENDO);
    source.m_FORCE_TURBO_ACCELERATION = true;
    source.SetBit(CFG_FORCE_TURBO_ACCELERATION);
    source.m_check |= 1u; // the valid bit is never merged
    target.Merge(source);
    // The target's own bit and the two set in the source are joined; bit 0, raised by hand in the
    // source, is left out.
    EXPECT_EQ(target.m_check, (1u << CFG_VELOCIDAD_BASE) | (1u << CFG_CORRIENDO) | (1u << 25));
    // The source held 9 with its bit clear, so the 3 of the target stays.
    EXPECT_EQ(target.m_VELOCIDAD_BASE, 3.0f);
    EXPECT_TRUE(target.m_CORRIENDO);
    EXPECT_TRUE(target.m_FORCE_TURBO_ACCELERATION);

    CConfigMotor empty;
    empty.m_CORRIENDO = false;
    CConfigMotor before = target;
    // An empty record changes nothing: its false for m_CORRIENDO has no bit, so the true merged
    // before survives.
    target.Merge(empty);
    EXPECT_EQ(target.m_check, before.m_check);
    EXPECT_TRUE(target.m_CORRIENDO);
}

TEST(MotorTest, InitGivesTheStandingConfiguration)
{
    CTestMotor motor(nullptr);
    EXPECT_FALSE(motor.IsInit());
    ASSERT_TRUE(motor.Init(42, false));
    EXPECT_TRUE(motor.IsInit());
    EXPECT_EQ(motor.GetIdElement(), 42u);
    EXPECT_EQ(motor.GetState(), MOTOR_IDLE);
    ASSERT_NE(motor.GetPath(), nullptr);
    // Init does not keep the 6 of a fresh record; the standing action is 2.
    EXPECT_EQ(motor.Effective(CFG_TIPO_ACCION).m_TIPO_ACCION, 2);
    // A mask of 0 lets the planner use no ground, so an engine needs a passability setting before
    // it can search for a route.
    EXPECT_EQ(motor.GetPassability(), 0u);
    EXPECT_FLOAT_EQ(motor.Effective(CFG_SEPARACION_PARED).m_SEPARACION_PARED, 2.0f);
    EXPECT_FLOAT_EQ(motor.Effective(CFG_VELOCIDAD_ANGULAR).m_VELOCIDAD_ANGULAR, DegToRad(15.0f));
    // The standing values live in the default record. The order record starts empty, and only its
    // set bits hide a default.
    EXPECT_EQ(motor.GetOrderConfig().m_check, 0u);
    EXPECT_TRUE(motor.GetDefaultConfig().m_bValid);
    EXPECT_TRUE(motor.CanInvalidateNonDefaultConfig());
    // Operations the base leaves to its engines.
    EXPECT_FALSE(motor.GoTo({}, 0.0f, false, 0.0f, nullptr));
    EXPECT_FALSE(motor.Stop());
    EXPECT_FALSE(motor.AddVirtualUnit(1, {0.0f, 0.0f}));

    motor.Release();
    EXPECT_FALSE(motor.IsInit());
    EXPECT_EQ(motor.GetPath(), nullptr);
    // Release leaves the object reusable: a second Init, even for another element, builds a new
    // route object.
    ASSERT_TRUE(motor.Init(43, false));
    EXPECT_NE(motor.GetPath(), nullptr);
}

// One state to enter, whether the overrides of the order survive it, and the value SetState must
// return.
struct SEndCase
{
    int32_t state;
    bool keepsOverrides;
    int32_t answer;
};

class MotorEndOfOrderTest : public testing::TestWithParam<SEndCase>
{
};

TEST_P(MotorEndOfOrderTest, OverridesVanishOnlyWhenTheOrderEnds)
{
    const SEndCase& c = GetParam();
    CTestMotor motor(nullptr);
    ASSERT_TRUE(motor.Init(1, false));
    motor.SetConfig(WithAction(0), false);
    EXPECT_EQ(motor.Effective(CFG_TIPO_ACCION).m_TIPO_ACCION, 0);
    EXPECT_EQ(motor.GetDefaultConfig().m_TIPO_ACCION, 2);

    // Only the two states that end an order answer 0, yet the state itself is still stored, as the
    // next line shows.
    EXPECT_EQ(motor.SetState(c.state), c.answer);
    EXPECT_EQ(motor.GetState(), c.state);
    // The order's action 0 hides the default 2. Once the order record is emptied, the 2 shows
    // again.
    EXPECT_EQ(motor.Effective(CFG_TIPO_ACCION).m_TIPO_ACCION, c.keepsOverrides ? 0 : 2);
    EXPECT_EQ(motor.GetOrderConfig().m_bValid, c.keepsOverrides);

    // Kept overrides survive any end while the engine may not drop them.
    motor.SetConfig(WithAction(5), false);
    // With this permission withdrawn, even a finished or failed order leaves its override 5 in
    // force.
    motor.SetCanInvalidateNonDefaultConfig(false);
    motor.SetState(c.state);
    EXPECT_EQ(motor.Effective(CFG_TIPO_ACCION).m_TIPO_ACCION, 5);
    EXPECT_EQ(motor.GetDefaultConfig().m_TIPO_ACCION, 2);
}

INSTANTIATE_TEST_SUITE_P(States, MotorEndOfOrderTest,
                         testing::Values(SEndCase{MOTOR_EJECUTANDO, true, 1},
                                         SEndCase{MOTOR_FINALIZADO, false, 0},
                                         SEndCase{MOTOR_PAUSADO, true, 3}, SEndCase{MOTOR_FALLIDO, false, 0}),
                         [](const testing::TestParamInfo<SEndCase>& testCase)
                         { return "State" + std::to_string(testCase.param.state); });

TEST(MotorTest, DefaultMergeAndClearActionOverride)
{
    CTestMotor motor(nullptr);
    ASSERT_TRUE(motor.Init(1, false));
    CConfigMotor standing;
    standing.m_PASABILIDAD = MASK_INFANTRY_CAVALRY;
    standing.SetBit(CFG_PASABILIDAD);
    // The second argument chooses the record: true merges into the defaults, false into the
    // overrides of the current order.
    motor.SetConfig(standing, true);
    EXPECT_EQ(motor.GetPassability(), MASK_INFANTRY_CAVALRY);
    EXPECT_EQ(motor.GetOrderConfig().m_check, 0u);

    CConfigMotor order = WithAction(4);
    order.m_PASABILIDAD = MASK_ARTILLERY;
    order.SetBit(CFG_PASABILIDAD);
    motor.SetConfig(order, false);
    EXPECT_EQ(motor.GetPassability(), MASK_ARTILLERY);
    // Only the action bit is cleared. The passability given by the same order still hides the
    // default mask.
    motor.ClearActionOverride();
    EXPECT_EQ(motor.Effective(CFG_TIPO_ACCION).m_TIPO_ACCION, 2);
    EXPECT_EQ(motor.GetPassability(), MASK_ARTILLERY);
    EXPECT_TRUE(motor.GetOrderConfig().TestBit(CFG_PASABILIDAD));
}

TEST(MotorTest, IncrementsAreSummedUnwrapped)
{
    CTestMotor motor(nullptr);
    ASSERT_TRUE(motor.Init(1, false));
    SPhysicalState a;
    a.posWorld.pos = {1.0f, 2.0f};
    a.angleWorld = 3.1f;
    SPhysicalState b = a;
    b.posWorld.pos = {4.0f, 6.0f};
    b.angleWorld = -3.1f;
    // From (1, 2) to (4, 6) the steps are 3 and 4, so the squared distance is 9 + 16 = 25. The
    // angle goes from 3.1 to -3.1 and is counted as -6.2, not as the short turn across pi.
    motor.AccumulateIncrements(a, b);
    // Two equal states add nothing, so both sums stay as they are.
    motor.AccumulateIncrements(b, b);
    EXPECT_FLOAT_EQ(motor.GetLastInc2Pos(), 25.0f);
    EXPECT_FLOAT_EQ(motor.GetLastInc2Ang(), -6.2f);
    motor.ResetIncrements();
    EXPECT_EQ(motor.GetLastInc2Pos(), 0.0f);
    EXPECT_EQ(motor.GetLastInc2Ang(), 0.0f);
}

TEST(MotorTest, PlanPathInOneSectorNeverRunsThePlanner)
{
    // No map at all: only the direct route can be built.
    CTestMotor motor(nullptr);
    ASSERT_TRUE(motor.Init(1, false));
    SNavGridDesc grid = GridFromRows({"..", ".."});
    CNavMap map;
    BuildGrid(map, grid);
    const TPosMundo from = At(map, 100.0f, 100.0f);
    const TPosMundo to = At(map, 900.0f, 700.0f);
    ASSERT_EQ(from.sec, to.sec);
    // Both points share a sector, so the straight line is enough: steps of 800 and 600 give a
    // length of 1000.
    ASSERT_TRUE(motor.PlanPath(from, to, false, false, -1, -1, false, -1.0f, nullptr));
    ASSERT_EQ(motor.GetPath()->m_puntosRuta.size(), 2u);
    EXPECT_FLOAT_EQ(motor.GetPath()->m_len, 1000.0f);
    EXPECT_FALSE(motor.PlanPath(from, to, false, true, -1, -1, false, -1.0f, nullptr))
        << "a troop query searches";
    // The target lies in another sector, which needs a search, and this engine has no map to
    // search in.
    EXPECT_FALSE(
        motor.PlanPath(from, At(map, 1500.0f, 1500.0f), false, false, -1, -1, false, -1.0f, nullptr));
}

TEST(MotorTest, PlanPathQueriesWithTheEffectiveMask)
{
    SNavGridDesc grid = GridFromRows({"...", ".~.", "..."});
    CNavMap map;
    BuildGrid(map, grid);
    CTestMotor motor(&map);
    ASSERT_TRUE(motor.Init(1, false));
    const TPosMundo from = At(map, 500.0f, 1500.0f);
    const TPosMundo to = At(map, 2500.0f, 1500.0f);
    // The map is there, yet the request fails, so the refusal comes from the mask and not from the
    // ground.
    EXPECT_FALSE(motor.PlanPath(from, to, false, false, -1, -1, false, -1.0f, nullptr))
        << "mask 0 uses nothing";

    CConfigMotor config;
    config.m_PASABILIDAD = MASK_INFANTRY_CAVALRY;
    config.SetBit(CFG_PASABILIDAD);
    motor.SetConfig(config, false);
    ASSERT_TRUE(motor.PlanPath(from, to, false, false, -1, -1, false, -1.0f, nullptr));
    EXPECT_GT(motor.GetPath()->m_puntosRuta.size(), 2u) << "around the river";
    // The straight line is 2000 units long but crosses the river cell in the middle, so a valid
    // route has to be longer.
    EXPECT_GT(motor.GetPath()->m_len, 2000.0f);
}
class MotorServicesTest : public ProcTreeFixture
{
};

TEST_F(MotorServicesTest, TheMapIsFoundWhileTheOwnerIsBuilt)
{
    CNavMap map;
    Make("soldier");
    m_pTree->AddService(&map);
    // Taken before the engine exists, so the test compares differences and does not depend on who
    // else holds the registry.
    const uint32_t references = SystemRegistryGetRefCount(kSystemRegistryCode);
    {
        // The inner scope destroys the engine before the count is read again. Built without
        // arguments, it finds the map among the services and holds one registry reference while it
        // lives.
        CTestMotor motor;
        EXPECT_EQ(motor.GetNavMap(), &map);
        EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), references + 1);
    }
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), references) << "released with the engine";
}
} // namespace
