// The soldier movement engine: initialisation from the soldier's and troop's records, walking routes,
// turns and their tolerances, backward walking, pauses, holding, carried soldiers and determinism.
#include "battle/movement/engines/CMotorUnidad.h"

#include "NavMapFixtures.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/movement/path/CPath.h"
#include "core/math/Angles.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/Random.h"
#include "support/FakeTroops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace game;

namespace
{
// The helpers below work on this one troop and soldier; tests that need more records add their own
// ids beside them.
constexpr uint32_t kTroop = 1;
constexpr uint32_t kSoldier = 10;

// Shared setup: a 3 by 3 map of open cells, each 1000 units wide, so x 900 and x 1100 lie on
// opposite sides of an edge. Heading 0 looks along +z and a quarter turn, kHalfPi, along +x.
class MotorUnidadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The engine draws from the global random generator when a soldier starts from rest, so a
        // fixed seed is needed for runs to repeat, above all for the golden hashes.
        RandomSetSeed(1234);
        // The engine compares its steps with this global counter; Tick counts on from 100.
        SetLogicStepCounter(100);
        grid = GridFromRows({"...", "...", "..."});
        BuildGrid(map, grid);
    }
    // The counter is global and would otherwise carry over into tests of other fixtures.
    void TearDown() override { SetLogicStepCounter(0); }

    /// One soldier of a troop of the class at (x, z), facing the heading; the engine initialised.
    CMotorUnidad& Soldier(float x, float z, float heading, uint32_t clase = 0)
    {
        // The records go in before Init, which reads them. A test that calls this helper again
        // sets its troop fields again afterwards.
        troops.AddTropa(kTroop, clase);
        troops.AddUnidad(kSoldier, kTroop, At(map, x, z), heading);
        // Each call builds a fresh engine, so overrides, route and state from an earlier part of
        // the same test do not carry over. References to the previous engine dangle from here on.
        motor = std::make_unique<CMotorUnidad>(&map, &troops);
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(motor->Init(kSoldier, false));
        return *motor;
    }
    // Both lookups dereference the result unchecked, so the soldier and the troop must have been
    // added and not removed since.
    svcDatosUnidad& Record() { return *troops.FindUnidad(kSoldier); }
    svcDatosTropa& Troop() { return *troops.FindTropa(kTroop); }

    void Override(const CConfigMotor& config) { motor->SetConfig(config, false); }
    // The bit and the member must name the same setting; nothing here ties them together. T is
    // deduced from both the member and the value, so the value's type must match the field
    // exactly: a double literal for a float field does not compile.
    template <class T> void Override(uint32_t bit, T CConfigMotor::*member, T value)
    {
        CConfigMotor config;
        config.*member = value;
        config.SetBit(bit);
        Override(config);
    }

    void Tick()
    {
        // The counter has to advance first: a second Step at the same count leaves the soldier
        // where he is.
        SetLogicStepCounter(GetLogicStepCounter() + 1);
        motor->Step();
    }
    /// Steps while the engine is executing; the steps taken.
    int Run(int limit = 2000)
    {
        int steps = 0;
        // Pausing, failing and finishing end the loop alike, so callers check the state
        // afterwards. An order that never ends stops at the limit still in MOTOR_EJECUTANDO, which
        // fails that check instead of hanging the test.
        while (steps < limit && motor->GetState() == MOTOR_EJECUTANDO)
        {
            Tick();
            ++steps;
        }
        return steps;
    }
    float DistanceTo(float x, float z) const
    {
        // Positions are two-dimensional: the vector's y holds the world's z.
        const TVector2 p = motor->GetPhysicalState().posWorld.pos;
        return std::hypot(p.x - x, p.y - z);
    }

    SNavGridDesc grid;
    // Map and troops are declared before the engine because members are destroyed in reverse
    // order: the engine holds pointers to both and must go first.
    CNavMap map;
    CFakeTroops troops;
    std::unique_ptr<CMotorUnidad> motor;
};

TEST_F(MotorUnidadTest, InitReadsTheSoldierAndTroopRecords)
{
    // Class 2 is what makes the engine report a gun below. The terrain mask, the tolerance and the
    // angular speed of 0.25 are set before Init so that each can be recognised in the engine's
    // settings.
    troops.AddTropa(kTroop, 2).m_uFlagsTipoTerreno = MASK_ANY;
    Troop().m_EpsilonFinOrientacion = 0.2f;
    troops.AddUnidad(kSoldier, kTroop, At(map, 500.0f, 600.0f), 1.0f, 0.25f);
    CMotorUnidad engine(&map, &troops);
    ASSERT_TRUE(engine.Init(kSoldier, false));
    EXPECT_EQ(engine.GetKind(), MOTOR_UNIDAD);
    EXPECT_TRUE(engine.IsCanion());
    // The troop allows every terrain here, yet the obstacle bit is still taken out.
    EXPECT_EQ(engine.GetPassability(), MASK_ANY & ~static_cast<uint32_t>(TT_OBSTACULO));
    EXPECT_FLOAT_EQ(engine.Effective(CFG_VELOCIDAD_ANGULAR).m_VELOCIDAD_ANGULAR, 0.25f);
    EXPECT_FALSE(engine.Effective(CFG_CONTROL_EXTERNO).m_CONTROL_EXTERNO);
    EXPECT_FALSE(engine.IsSetAnywhere(CFG_ENCARADO_CONFIGURABLE)) << "only for troops that face exactly";
    EXPECT_FLOAT_EQ(engine.Effective(CFG_EPSILON_FIN_ORIENTACION).m_EPSILON_FIN_ORIENTACION, 0.2f);
    EXPECT_EQ(engine.GetPhysicalState().posWorld.pos.x, 500.0f);
    EXPECT_EQ(engine.GetPhysicalState().angleWorld, 1.0f);

    CMotorUnidad bare(&map, &troops);
    // With the second argument true, Init accepts an id that has no record: the engine is under
    // outside control and has no passable terrain.
    ASSERT_TRUE(bare.Init(999, true));
    EXPECT_TRUE(bare.Effective(CFG_CONTROL_EXTERNO).m_CONTROL_EXTERNO);
    EXPECT_EQ(bare.GetPassability(), 0u);

    // An unknown soldier, or a soldier whose troop is unknown, cannot be moved.
    CMotorUnidad unknown(&map, &troops);
    EXPECT_FALSE(unknown.Init(999, false));
    EXPECT_FALSE(unknown.IsInit());
    // Soldier 11 exists, but his troop 77 was never added, so the failure comes from the second
    // lookup.
    troops.AddUnidad(11, 77, At(map, 500.0f, 600.0f), 0.0f);
    EXPECT_FALSE(unknown.Init(11, false));
    EXPECT_FALSE(unknown.IsInit());
}

TEST_F(MotorUnidadTest, WalksARouteAcrossSectorsToTheTarget)
{
    Soldier(500.0f, 500.0f, 0.0f);
    // The target lies two cells over in both directions, so the route has to cross sector edges.
    const TPosMundo target = At(map, 2500.0f, 2300.0f);
    ASSERT_TRUE(motor->GoTo(target, 0.0f));
    EXPECT_EQ(motor->GetState(), MOTOR_EJECUTANDO);
    bool crossed = false;
    int steps = 0;
    // Stepped by hand instead of through Run, because the speed cap and the sector rule must hold
    // after every single step, not just at the end.
    while (motor->GetState() == MOTOR_EJECUTANDO && steps < 2000)
    {
        Tick();
        ++steps;
        // Latched, since the last action is overwritten by later steps.
        crossed |= motor->GetLastAction() == ACCION_OTRO_SECTOR;
        ASSERT_LE(motor->GetCurrLinearSpeed(), 4.0f * 1.5f);
        // Position and sector must change together: a step that moved one without the other would
        // leave the point outside its recorded sector.
        ASSERT_TRUE(motor->GetPhysicalState().posWorld.sec->Contains(motor->GetPhysicalState().posWorld.pos));
    }
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_TRUE(crossed);
    EXPECT_LT(DistanceTo(2500.0f, 2300.0f), 1.0f);
    EXPECT_EQ(motor->GetPhysicalState().posWorld.sec, target.sec);
    EXPECT_EQ(Record().m_Pos.sec, target.sec) << "the soldier's record follows";
    EXPECT_EQ(Record().m_Pos.pos.x, motor->GetPhysicalState().posWorld.pos.x);
    // Integer division makes this 471, so the walk must take at least 472 steps; one that jumped
    // ahead would arrive too early.
    EXPECT_GT(steps, 2828 / 6);
}

TEST_F(MotorUnidadTest, WalksAroundARiver)
{
    grid = GridFromRows({"...", ".~.", "..."});
    // SetUp has already built the open grid into this map, so it is emptied before the new one
    // goes in.
    map.Clear();
    BuildGrid(map, grid);
    Soldier(500.0f, 1500.0f, kHalfPi);
    ASSERT_TRUE(motor->GoTo(At(map, 2500.0f, 1500.0f), kHalfPi));
    // A straight walk has a route of two points; more than two shows that the route bends around
    // the middle cell, which lies on the direct line from (500, 1500) to (2500, 1500).
    ASSERT_GT(motor->GetPath()->m_puntosRuta.size(), 2u);
    Run();
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_LT(DistanceTo(2500.0f, 1500.0f), 1.0f);
}

TEST_F(MotorUnidadTest, StepRunsOncePerLogicStep)
{
    Soldier(500.0f, 500.0f, 0.0f);
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 900.0f), 0.0f));
    Tick();
    const SPhysicalState first = motor->GetPhysicalState();
    EXPECT_GT(motor->GetLastInc2Pos(), 0.0f);
    // Called without advancing the counter: the step still reports success, but the soldier stays
    // put and the last increment drops to zero, so nobody reads the previous movement twice.
    EXPECT_TRUE(motor->Step());
    EXPECT_EQ(motor->GetPhysicalState().posWorld.pos.y, first.posWorld.pos.y);
    EXPECT_EQ(motor->GetLastInc2Pos(), 0.0f);
    Tick();
    EXPECT_GT(motor->GetPhysicalState().posWorld.pos.y, first.posWorld.pos.y);
}

TEST_F(MotorUnidadTest, AnOrderMayStepAtOnce)
{
    Soldier(500.0f, 500.0f, 0.0f);
    Override(CFG_EJECUTA_RUN_TRAS_GO, &CConfigMotor::m_EJECUTA_RUN_TRAS_GO, true);
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 900.0f), 0.0f));
    // No Tick has run yet, so this movement can only come from GoTo itself.
    const float moved = motor->GetPhysicalState().posWorld.pos.y;
    EXPECT_GT(moved, 500.0f);
    motor->Step();
    EXPECT_EQ(motor->GetPhysicalState().posWorld.pos.y, moved) << "this logic step is spent";
}

TEST_F(MotorUnidadTest, OutsideControlDropsTheOrdersOverridesWhenItEnds)
{
    for (const bool external : {false, true})
    {
        Soldier(500.0f, 500.0f, 0.0f);
        // Both settings go into one config, so the same order carries the action type and the
        // control flag.
        CConfigMotor config;
        config.m_TIPO_ACCION = 5;
        config.SetBit(CFG_TIPO_ACCION);
        config.m_CONTROL_EXTERNO = external;
        config.SetBit(CFG_CONTROL_EXTERNO);
        Override(config);
        ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 900.0f), 0.0f));
        EXPECT_FALSE(motor->CanInvalidateNonDefaultConfig());
        Tick();
        EXPECT_TRUE(motor->Stop());
        // Under outside control, stopping invalidates the order's config and the action type falls
        // back to 2. Without it the config stays valid and the overridden 5 remains in effect.
        EXPECT_EQ(motor->GetOrderConfig().m_bValid, !external) << external;
        EXPECT_EQ(motor->Effective(CFG_TIPO_ACCION).m_TIPO_ACCION, external ? 2 : 5) << external;
    }
}

TEST_F(MotorUnidadTest, APointJustBehindOnlyTurnsWhileThePointAheadIsRouted)
{
    Soldier(500.0f, 500.0f, 0.0f);
    Troop().m_fAccelFor = 200.0f; // one acceleration step reaches further than 1.5 units
    Override(CFG_TIPO_ACCION, &CConfigMotor::m_TIPO_ACCION, 0);
    motor->SetCanInvalidateNonDefaultConfig(false);
    // Facing +z at z 500, the point at 498.5 is 1.5 units behind. The soldier turns to the
    // requested final heading of 2 radians, not toward the point.
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 498.5f), 2.0f));
    EXPECT_EQ(motor->GetPath()->m_puntosRuta.size(), 0u) << "no route";
    EXPECT_EQ(motor->GetMovementConfig().currMovementType, CMotorUnidad::MOV_GIRO);
    Run();
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_EQ(motor->GetPhysicalState().posWorld.pos.y, 500.0f) << "turned on the spot";
    // A turn may end slightly off its heading; 0.035 radians is about 2 degrees.
    EXPECT_NEAR(motor->GetPhysicalState().angleWorld, 2.0f, 0.035f);

    // Facing the final heading already: the order ends at once.
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 501.5f), 2.0f));
    // At heading 2 forward is about (0.91, -0.42), so a point 1.5 units further along z is again
    // behind, by about 0.62. With the final heading already met, neither a route nor a turn is
    // left.
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_EQ(motor->GetPhysicalState().posWorld.pos.y, 500.0f);

    // The same distance ahead is walked through a route.
    Soldier(500.0f, 500.0f, 0.0f);
    Troop().m_fAccelFor = 200.0f;
    Override(CFG_TIPO_ACCION, &CConfigMotor::m_TIPO_ACCION, 0);
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 501.5f), 0.0f));
    // Heading 0 puts the same point in front, and the direct walk has a route of two points.
    EXPECT_EQ(motor->GetPath()->m_puntosRuta.size(), 2u);
    Run();
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_LT(DistanceTo(500.0f, 501.5f), 1.0f);
}

TEST_F(MotorUnidadTest, RepeatedOrderWhilePausedOrTurningChangesNothing)
{
    Soldier(500.0f, 500.0f, 0.0f);
    Override(CFG_PAUSA_AL_COMIENZO, &CConfigMotor::m_PAUSA_AL_COMIENZO, true);
    const TPosMundo target = At(map, 500.0f, 900.0f);
    ASSERT_TRUE(motor->GoTo(target, 0.5f));
    ASSERT_EQ(motor->GetState(), MOTOR_PAUSADO);
    EXPECT_EQ(motor->GetPauseData().laRazon, CMotorUnidad::PAUSA_COMIENZO);
    // The repeated order is accepted, but neither leaves the pause nor works out a route.
    EXPECT_TRUE(motor->GoTo(target, 0.5f));
    EXPECT_EQ(motor->GetState(), MOTOR_PAUSADO);
    EXPECT_EQ(motor->GetPath()->m_puntosRuta.size(), 0u);

    // A turn toward the route's end is not restarted by the same order.
    Soldier(500.0f, 500.0f, 0.0f);
    // Half a unit away, so the order goes straight to the turn; 3 radians is too much for one
    // step, which keeps the turn unfinished after the Tick below.
    const TPosMundo near = At(map, 500.0f, 500.5f);
    ASSERT_TRUE(motor->GoTo(near, 3.0f));
    ASSERT_EQ(motor->GetMovementConfig().currMovementType, CMotorUnidad::MOV_GIRO);
    Tick();
    const float heading = motor->GetPhysicalState().angleWorld;
    const float remaining = motor->GetMovementConfig().varAngle;
    // The order is repeated with the engine's own stored destination and heading, so it matches
    // the one in progress exactly.
    EXPECT_TRUE(motor->GoTo(motor->GetMovementConfig().destino, motor->GetMovementConfig().destAngle));
    EXPECT_EQ(motor->GetMovementConfig().currMovementType, CMotorUnidad::MOV_GIRO);
    // Compared exactly: a restarted turn would work the remaining angle out anew.
    EXPECT_EQ(motor->GetMovementConfig().varAngle, remaining);
    EXPECT_EQ(motor->GetPhysicalState().angleWorld, heading);
}

// One order to a point straight behind the soldier: whether he is expected to back up to it or to
// turn around depends on the class (0 infantry, 2 gun) and the distance.
struct SBackCase
{
    const char* name;
    uint32_t clase;
    float distance;
    bool backwards;
};

// Adds the parameter to the fixture; the helpers come from MotorUnidadTest.
class MotorUnidadBackTest : public MotorUnidadTest, public testing::WithParamInterface<SBackCase>
{
};

TEST_P(MotorUnidadBackTest, ShortDistancesBehindAreWalkedBackwards)
{
    const SBackCase& c = GetParam();
    // Even the longest case, 800 units, ends at z 2100, inside the cell that starts at 2000, so no
    // edge crossing affects the result.
    Soldier(1500.0f, 2900.0f, 0.0f, c.clase);
    CConfigMotor config;
    config.m_TIPO_ACCION = 0;
    config.SetBit(CFG_TIPO_ACCION);
    config.m_MOVIMIENTO_HACIA_ATRAS = true;
    config.SetBit(CFG_MOVIMIENTO_HACIA_ATRAS);
    Override(config);
    const float z = 2900.0f - c.distance;
    ASSERT_TRUE(motor->GoTo(At(map, 1500.0f, z), 0.0f));
    EXPECT_EQ(motor->GetMovementConfig().backMovement, c.backwards);
    // An order not walked backwards must begin with a turn, so the two expectations are opposites.
    EXPECT_EQ(motor->GetMovementConfig().currMovementType == CMotorUnidad::MOV_GIRO, !c.backwards);
    float largestTurn = 0.0f;
    for (int i = 0; i < 3000 && motor->GetState() == MOTOR_EJECUTANDO; ++i)
    {
        Tick();
        // The largest angle is kept because the final heading is 0 again: a soldier who turned
        // round to nearly pi and back would show nothing at the end.
        largestTurn = std::max(largestTurn, std::fabs(motor->GetPhysicalState().angleWorld));
    }
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_LT(DistanceTo(1500.0f, z), 1.0f);
    if (c.backwards)
        EXPECT_EQ(largestTurn, 0.0f) << "faced away from the point all the way";
    else
        EXPECT_GT(largestTurn, 3.0f);
}

// The infantry cases place the limit between 200 and 250 units, and the two cases at 800 differ
// only in class. The lambda supplies the test names, which GoogleTest requires to be unique within
// the suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, MotorUnidadBackTest,
    testing::Values(SBackCase{"Infantry150", 0, 150.0f, true}, SBackCase{"Infantry200", 0, 200.0f, true},
                    SBackCase{"Infantry250", 0, 250.0f, false}, SBackCase{"Gun800", 2, 800.0f, true},
                    SBackCase{"Infantry800", 0, 800.0f, false}),
    [](const testing::TestParamInfo<SBackCase>& testCase) { return testCase.param.name; });

// One walk of 400 units, described by angles in radians. The two flags say whether a turn comes
// before the walk and whether one follows on arrival.
struct STurnCase
{
    const char* name;
    float waypointOffset; ///< angle of the target off the heading
    float finalOffset;    ///< final heading off the segment's heading
    float exactTolerance; ///< the troop's own facing tolerance, negative for none
    bool turnsFirst;
    bool turnsAtEnd;
};

class MotorUnidadTurnTest : public MotorUnidadTest, public testing::WithParamInterface<STurnCase>
{
};

TEST_P(MotorUnidadTurnTest, TolerancesBetweenPointsAndAtTheEnd)
{
    const STurnCase& c = GetParam();
    // Soldier() is not used here because it runs Init at once, while the troop's facing fields
    // have to be in place before Init reads them.
    troops.AddTropa(kTroop, 0);
    if (c.exactTolerance >= 0.0f)
    {
        Troop().m_EncaradoExacto = true;
        Troop().m_EpsilonEncarado = c.exactTolerance;
    }
    troops.AddUnidad(kSoldier, kTroop, At(map, 1500.0f, 1500.0f), 0.0f, 0.05f);
    motor = std::make_unique<CMotorUnidad>(&map, &troops);
    ASSERT_TRUE(motor->Init(kSoldier, false));
    // Sine for x and cosine for z, as heading 0 looks along +z. The target is at most 400 units
    // from the centre of the middle cell, so the walk stays in that cell.
    const float x = 1500.0f + 400.0f * std::sin(c.waypointOffset);
    const float z = 1500.0f + 400.0f * std::cos(c.waypointOffset);
    ASSERT_TRUE(motor->GoTo(At(map, x, z), c.waypointOffset + c.finalOffset));
    EXPECT_EQ(motor->GetMovementConfig().currMovementType == CMotorUnidad::MOV_GIRO, c.turnsFirst);
    bool turnedAtEnd = false;
    for (int i = 0; i < 3000 && motor->GetState() == MOTOR_EJECUTANDO; ++i)
    {
        Tick();
        // The distance separates the final turn from the first one, which happens 400 units away
        // from the target.
        turnedAtEnd |= motor->GetLastAction() == ACCION_GIRO && DistanceTo(x, z) < 1.0f;
    }
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_LT(DistanceTo(x, z), 1.0f);
    EXPECT_EQ(turnedAtEnd, c.turnsAtEnd);
}

// The cases bracket the limits: 0.55 is walked off while 0.65 needs a turn first, and at the end
// 0.13 is accepted while 0.15 is not. The last case uses 0.3 and 0.1, both within the usual
// limits, and yet turns twice because the troop's own tolerance is 0.05.
INSTANTIATE_TEST_SUITE_P(Cases, MotorUnidadTurnTest,
                         testing::Values(STurnCase{"WalkWhileTurning", 0.55f, 0.0f, -1.0f, false, false},
                                         STurnCase{"TurnFirst", 0.65f, 0.0f, -1.0f, true, false},
                                         STurnCase{"FinalWithin", 0.0f, 0.13f, -1.0f, false, false},
                                         STurnCase{"FinalBeyond", 0.0f, 0.15f, -1.0f, false, true},
                                         STurnCase{"TroopTolerance", 0.3f, 0.1f, 0.05f, true, true}),
                         [](const testing::TestParamInfo<STurnCase>& testCase)
                         { return testCase.param.name; });

TEST_F(MotorUnidadTest, AStraightStepOutOfItsSectorFailsButACrossingSnaps)
{
    // Within one sector: the sector is disabled under the soldier's feet.
    Soldier(500.0f, 500.0f, 0.0f);
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 900.0f), 0.0f));
    // One step first, so that the sector is lost in the middle of the walk and not before it.
    Tick();
    const uint32_t own = motor->GetPhysicalState().posWorld.sec->id;
    // The second flag is the one that disables the sector here and restores it further down.
    map.SetSectorsState({&own, 1}, true, false, false, 0, false, false);
    Tick();
    EXPECT_EQ(motor->GetState(), MOTOR_FALLIDO);
    // Failing also clears the speed and the route, so nothing of the broken order remains.
    EXPECT_EQ(motor->GetCurrLinearSpeed(), 0.0f);
    EXPECT_EQ(motor->GetPath()->m_puntosRuta.size(), 0u);
    // The second half starts in the same sector, so it has to be usable again.
    map.SetSectorsState({&own, 1}, true, true, false, 0, false, false);

    // Across an edge: the sector beyond is disabled; the soldier is put on the segment's point.
    Soldier(500.0f, 900.0f, 0.0f);
    const TPosMundo target = At(map, 500.0f, 1100.0f);
    ASSERT_TRUE(motor->GoTo(target, 0.0f));
    // The edge at z 1000 lies between 900 and 1100, and the soldier already faces it, so the order
    // begins with the crossing.
    ASSERT_EQ(motor->GetMovementConfig().currMovementType, CMotorUnidad::MOV_CRUZAR_ARISTA);
    // Copied before stepping, because the engine's destination moves on once the crossing is done.
    const TPosMundo point = motor->GetMovementConfig().destino;
    const uint32_t beyond = target.sec->id;
    // Disabled only after GoTo, so the route already leads through this sector.
    map.SetSectorsState({&beyond, 1}, true, false, false, 0, false, false);
    while (motor->GetState() == MOTOR_EJECUTANDO &&
           motor->GetMovementConfig().currMovementType == CMotorUnidad::MOV_CRUZAR_ARISTA)
    {
        Tick();
        ASSERT_NE(motor->GetState(), MOTOR_FALLIDO);
    }
    // Exact equality: the soldier is set on the point itself, and takes the sector beyond even
    // though it is disabled.
    EXPECT_EQ(motor->GetPhysicalState().posWorld.pos.y, point.pos.y);
    EXPECT_EQ(motor->GetPhysicalState().posWorld.sec, target.sec);
}

TEST_F(MotorUnidadTest, PauseReasonsAndResume)
{
    // 0: before the final turn, once the soldier has arrived.
    Soldier(500.0f, 500.0f, 0.0f);
    Override(CFG_PAUSA_ANTES_DE_GIRO, &CConfigMotor::m_PAUSA_ANTES_DE_GIRO, true);
    motor->SetCanInvalidateNonDefaultConfig(false);
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 700.0f), 1.5f));
    // Run returns here because the state changed to paused, not because the order ended.
    Run();
    ASSERT_EQ(motor->GetState(), MOTOR_PAUSADO);
    EXPECT_EQ(motor->GetPauseData().laRazon, CMotorUnidad::PAUSA_ANTES_GIRO);
    // The pause keeps the turn still to be made: from heading 0 to 1.5.
    EXPECT_NEAR(motor->GetPauseData().orient.varAngulo, 1.5f, 1e-5f);
    Tick();
    EXPECT_EQ(motor->GetLastAction(), ACCION_MISMO_SECTOR) << "a pause keeps the last action";
    motor->Resume();
    EXPECT_EQ(motor->GetState(), MOTOR_EJECUTANDO);
    Run();
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_NEAR(motor->GetPhysicalState().angleWorld, 1.5f, 0.035f);

    // 1: after a turn; resuming walks on.
    Soldier(500.0f, 500.0f, 0.0f);
    Override(CFG_PAUSA_DESPUES_DE_GIRO, &CConfigMotor::m_PAUSA_DESPUES_DE_GIRO, true);
    // The target is due +x, so a quarter turn comes first. The final heading is the same, so no
    // second turn follows and a single Resume is enough to finish.
    ASSERT_TRUE(motor->GoTo(At(map, 800.0f, 500.0f), kHalfPi));
    ASSERT_EQ(motor->GetMovementConfig().currMovementType, CMotorUnidad::MOV_GIRO);
    Run();
    ASSERT_EQ(motor->GetState(), MOTOR_PAUSADO);
    EXPECT_EQ(motor->GetPauseData().laRazon, CMotorUnidad::PAUSA_DESPUES_GIRO);
    motor->Resume();
    Run();
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_LT(DistanceTo(800.0f, 500.0f), 1.0f);

    // 2: at the start; resuming ends the order where the soldier stands.
    Soldier(500.0f, 500.0f, 0.0f);
    Override(CFG_PAUSA_AL_COMIENZO, &CConfigMotor::m_PAUSA_AL_COMIENZO, true);
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 800.0f), 0.0f));
    // Unlike the delay in the next part, this pause leaves no order to go on with: the soldier has
    // not moved, yet the state is finished.
    motor->Resume();
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_EQ(motor->GetPhysicalState().posWorld.pos.y, 500.0f);

    // 3: a delay at the start; resuming goes on with the order.
    Soldier(500.0f, 500.0f, 0.0f);
    Override(CFG_EMPANAR_AL_COMIENZO, &CConfigMotor::m_EMPANAR_AL_COMIENZO, true);
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 800.0f), 0.0f));
    ASSERT_EQ(motor->GetState(), MOTOR_PAUSADO);
    EXPECT_EQ(motor->GetPauseData().laRazon, CMotorUnidad::PAUSA_EMPANAR);
    // Resumed without any Tick in between, so the delay does not have to run out first.
    motor->Resume();
    EXPECT_EQ(motor->GetState(), MOTOR_EJECUTANDO);
    Run();
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    EXPECT_LT(DistanceTo(500.0f, 800.0f), 1.0f);

    // Resume does nothing unless paused; an outside Pause drops the route.
    motor->Resume();
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
}

TEST_F(MotorUnidadTest, HoldAndReleaseHold)
{
    Soldier(500.0f, 500.0f, 0.0f);
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 900.0f), 0.0f));
    motor->Hold();
    EXPECT_EQ(motor->GetState(), MOTOR_EJECUTANDO) << "not while moving";
    Tick();
    const float stoppedAt = motor->GetPhysicalState().posWorld.pos.y;
    EXPECT_GT(stoppedAt, 500.0f);
    EXPECT_TRUE(motor->Stop());
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
    motor->Hold();
    EXPECT_EQ(motor->GetState(), MOTOR_RETENIDO);
    // While held, the order is accepted with true, but it neither starts nor releases the hold.
    // Callers cannot tell from the return value that nothing will move.
    EXPECT_TRUE(motor->GoTo(At(map, 500.0f, 900.0f), 0.0f));
    EXPECT_EQ(motor->GetState(), MOTOR_RETENIDO);
    Tick();
    EXPECT_EQ(motor->GetPhysicalState().posWorld.pos.y, stoppedAt);
    // A held step resets the last action, whereas a paused step keeps it.
    EXPECT_EQ(motor->GetLastAction(), ACCION_NINGUNA);

    // Held, a soldier may be placed on a disabled sector; free, he may not.
    const TPosMundo blocked = At(map, 2500.0f, 2500.0f);
    const uint32_t id = blocked.sec->id;
    map.SetSectorsState({&id, 1}, true, false, false, 0, false, false);
    EXPECT_TRUE(motor->PlaceAt(blocked, 1.0f));
    EXPECT_EQ(motor->GetState(), MOTOR_RETENIDO);
    EXPECT_EQ(Record().m_Pos.sec, blocked.sec);
    EXPECT_EQ(Record().m_Ang, 1.0f);
    motor->ReleaseHold();
    // Releasing does not check the ground: the soldier stays on the disabled sector and is merely
    // idle. The next placement there is what fails.
    EXPECT_EQ(motor->GetState(), MOTOR_IDLE);
    EXPECT_FALSE(motor->PlaceAt(blocked, 1.0f));
    EXPECT_EQ(motor->GetState(), MOTOR_FALLIDO);
    // Failure is not final: a placement on usable ground brings the engine back to finished.
    EXPECT_TRUE(motor->PlaceAt(At(map, 100.0f, 100.0f), 0.0f));
    EXPECT_EQ(motor->GetState(), MOTOR_FINALIZADO);
}

TEST_F(MotorUnidadTest, AGunCarriesItsCrewAtTheirOffsets)
{
    grid = GridFromRows({"...", "..#", "..."});
    map.Clear();
    BuildGrid(map, grid);
    Soldier(1500.0f, 1500.0f, 0.0f, 2);
    // The starting positions do not matter, as the gun's placement below overwrites them.
    troops.AddUnidad(11, kTroop, At(map, 0.0f, 0.0f), 0.0f);
    troops.AddUnidad(12, kTroop, At(map, 0.0f, 0.0f), 0.0f);
    troops.AddUnidad(13, kTroop, At(map, 0.0f, 0.0f), 0.0f);
    // A unit without a record is refused, so it never enters the crew list.
    EXPECT_FALSE(motor->AddVirtualUnit(99, {1.0f, 0.0f}));
    // Offsets are given in the gun's own frame: the first component points right, the second
    // ahead.
    ASSERT_TRUE(motor->AddVirtualUnit(11, {100.0f, 0.0f}));  // right
    ASSERT_TRUE(motor->AddVirtualUnit(12, {0.0f, -800.0f})); // behind
    ASSERT_TRUE(motor->AddVirtualUnit(13, {0.0f, 50.0f}));   // ahead

    // Facing +x: the right hand is -z, behind is -x.
    ASSERT_TRUE(motor->PlaceAt(At(map, 1500.0f, 1500.0f), kHalfPi));
    // These references stay tied to the troop data's records, so they show each later placement
    // without another lookup. The one to soldier 12 must not be used after he is removed.
    const svcDatosUnidad& right = *troops.FindUnidad(11);
    EXPECT_NEAR(right.m_Pos.pos.x, 1500.0f, 1e-3f);
    EXPECT_NEAR(right.m_Pos.pos.y, 1400.0f, 1e-3f);
    EXPECT_EQ(right.m_Pos.sec, CellSector(map, grid, 1, 1));
    EXPECT_EQ(right.m_Ang, kHalfPi);
    const svcDatosUnidad& behind = *troops.FindUnidad(12);
    EXPECT_NEAR(behind.m_Pos.pos.x, 700.0f, 1e-3f);
    EXPECT_EQ(behind.m_Pos.sec, CellSector(map, grid, 0, 1));

    // Facing -x the one behind would stand in the obstacle east of the gun: the walk stops at its edge.
    ASSERT_TRUE(motor->PlaceAt(At(map, 1500.0f, 1500.0f), -kHalfPi));
    // Unblocked, he would stand at 1500 + 800 = 2300, inside the obstacle cell that starts at x
    // 2000.
    EXPECT_NEAR(behind.m_Pos.pos.x, 2000.0f, 1.0f);
    EXPECT_EQ(behind.m_Pos.sec, CellSector(map, grid, 1, 1));

    // A crew member the manager has freed is skipped; removing keeps the others' order.
    troops.RemoveUnidad(12);
    ASSERT_TRUE(motor->PlaceAt(At(map, 1400.0f, 1500.0f), 0.0f));
    motor->RemoveVirtualUnit(12);
    ASSERT_EQ(motor->GetVirtualUnits().size(), 2u);
    EXPECT_EQ(motor->GetVirtualUnits()[0].idUnit, 11u);
    EXPECT_EQ(motor->GetVirtualUnits()[1].idUnit, 13u);
    // Ahead of the gun by 50 units at heading 0: 1500 + 50 = 1550.
    EXPECT_NEAR(troops.FindUnidad(13)->m_Pos.pos.y, 1550.0f, 1e-3f);

    // The crew walks with the gun.
    ASSERT_TRUE(motor->GoTo(At(map, 1400.0f, 1800.0f), 0.0f));
    Run();
    // The target is straight ahead, so the heading stays 0 and the offsets simply add: 1800 + 50
    // along z, and 1400 + 100 along x for the one on the right.
    EXPECT_NEAR(troops.FindUnidad(13)->m_Pos.pos.y, 1850.0f, 1.0f);
    EXPECT_NEAR(troops.FindUnidad(11)->m_Pos.pos.x, 1500.0f, 1.0f);
}

TEST_F(MotorUnidadTest, MissingSectorOrTroopEndsTheOrderInFailure)
{
    Soldier(500.0f, 500.0f, 0.0f);
    // The position is valid but carries no sector, which is enough to refuse the order.
    EXPECT_FALSE(motor->GoTo(TPosMundo{{500.0f, 900.0f}, nullptr}, 0.0f));
    EXPECT_EQ(motor->GetState(), MOTOR_FALLIDO);

    // A soldier standing in no sector cannot start.
    troops.AddUnidad(kSoldier, kTroop, TPosMundo{{-50.0f, -50.0f}, nullptr}, 0.0f);
    motor = std::make_unique<CMotorUnidad>(&map, &troops);
    // Init does not need a sector; the missing one only matters when an order is given.
    ASSERT_TRUE(motor->Init(kSoldier, false));
    EXPECT_FALSE(motor->GoTo(At(map, 500.0f, 900.0f), 0.0f));
    EXPECT_EQ(motor->GetState(), MOTOR_FALLIDO);

    // The troop leaves the battle while its soldier walks.
    Soldier(500.0f, 500.0f, 0.0f);
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 900.0f), 0.0f));
    Tick();
    // Removed between two steps, so the next step is the first to find no troop. It must end the
    // order with the speed cleared instead of using the lost record.
    troops.RemoveTropa(kTroop);
    Tick();
    EXPECT_EQ(motor->GetState(), MOTOR_FALLIDO);
    EXPECT_EQ(motor->GetCurrLinearSpeed(), 0.0f);
}

TEST_F(MotorUnidadTest, StartingFromRestDrawsOnce)
{
    Soldier(500.0f, 500.0f, 0.0f);
    ASSERT_TRUE(motor->GoTo(At(map, 500.0f, 900.0f), 0.0f));
    // Seeded after GoTo and advanced once, this generator predicts the global seed after exactly
    // one draw, so the test fails on a missing draw as well as on an extra one.
    CRandom expected(RandomGetSeed());
    expected.Next();
    Tick();
    EXPECT_EQ(RandomGetSeed(), expected.GetSeed());
    Tick();
    EXPECT_EQ(RandomGetSeed(), expected.GetSeed()) << "moving: no further draws";
}

/// FNV-1a over the bits of every soldier's position and heading.
uint64_t HashSoldiers(const CFakeTroops& troops, uint32_t count)
{
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float value)
    {
        uint32_t bits = 0;
        // Hashing the raw bits catches a difference in the last bit of a float, which a comparison
        // with a tolerance would let through.
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i)
        {
            // Bytes are taken by shifting, lowest first, so the result does not depend on the
            // machine's byte order.
            hash ^= (bits >> (8 * i)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    };
    for (uint32_t i = 0; i < count; ++i)
    {
        // Soldiers must have consecutive ids from 100 on; the lookup is not checked. The order
        // counts too, since each value is mixed into the hash of those before it.
        const svcDatosUnidad* unit = troops.FindUnidad(100 + i);
        mix(unit->m_Pos.pos.x);
        mix(unit->m_Pos.pos.y);
        mix(unit->m_Ang);
    }
    return hash;
}

TEST_F(MotorUnidadTest, GoldenMarchOfFortySoldiers)
{
    grid = GridFromRows({"....", ".~..", "..#.", "...."});
    map.Clear();
    BuildGrid(map, grid);
    // Two troops of different class and parameters, so the hashes cover both: the first 30
    // soldiers belong to this one and the last 10 to troop 2.
    troops.AddTropa(kTroop, 0, 4.0f, 0.5f);
    troops.AddTropa(2, 1, 7.0f, 0.8f);
    std::vector<std::unique_ptr<CMotorUnidad>> engines;
    constexpr uint32_t kCount = 40;
    for (uint32_t i = 0; i < kCount; ++i)
    {
        // Rows of ten, four deep. Soldier 37, for example, starts at x 200 + 90 * 7 = 830 and z
        // 200 + 150 * 3 = 650 with heading 0.3 * 2 = 0.6, and walks to (3280, 3260) in the
        // opposite corner cell.
        const float x = 200.0f + 90.0f * static_cast<float>(i % 10);
        const float z = 200.0f + 150.0f * static_cast<float>(i / 10);
        troops.AddUnidad(100 + i, i < 30 ? kTroop : 2, At(map, x, z), 0.3f * static_cast<float>(i % 7));
        engines.push_back(std::make_unique<CMotorUnidad>(&map, &troops));
        ASSERT_TRUE(engines.back()->Init(100 + i, false));
        const float tx = 3700.0f - 60.0f * static_cast<float>(i % 10);
        const float tz = 3500.0f - 80.0f * static_cast<float>(i / 10);
        ASSERT_TRUE(engines.back()->GoTo(At(map, tx, tz), 1.0f));
    }
    // One hash for every 20 steps. A change in the movement arithmetic, in the random draws or in
    // the order of the engines shows up here, and the first entry that differs tells roughly when
    // the march diverged.
    const uint64_t golden[10] = {
        0xa524f6671829ab31, 0x20f3d5d757de74ec, 0x680238bb1584c66, 0x81b7d8e6eb8ec9bf, 0x2f41ad78f5a0ab1b,
        0xd22ae0b80c883efa, 0x8e63459c5416d946, 0x216cade2b7429bf, 0x1e12175a21e21bac, 0x3b9bab986b14ed28};
    uint64_t hashes[10] = {};
    for (int step = 1; step <= 200; ++step)
    {
        // Advanced once per round, outside the inner loop, so that each engine steps exactly once
        // at each count. The engines share the random generator, so they must also run in a fixed
        // order.
        SetLogicStepCounter(GetLogicStepCounter() + 1);
        for (auto& engine : engines)
            engine->Step();
        // Step 20 fills entry 0 and step 200 entry 9.
        if (step % 20 == 0)
            hashes[step / 20 - 1] = HashSoldiers(troops, kCount);
    }
    // Every soldier must still be walking at the end, so even the last hash covers forty soldiers
    // on the move.
    for (const auto& engine : engines)
        EXPECT_EQ(engine->GetState(), MOTOR_EJECUTANDO) << engine->GetIdElement();
    // The step number is printed before the switch to hexadecimal, so it reads as decimal, while
    // the actual hash appears in the same form as the table's entries.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(hashes[i], golden[i]) << "after step " << (i + 1) * 20 << ": 0x" << std::hex << hashes[i];
}
} // namespace
