// The troop movement engine over small grids, with real soldier engines, the formation generator and a
// troop AI with fixed answers: orders and their edge cases, acceleration, waiting, stops, formation changes,
// re-plans and a golden march.
#include "battle/movement/engines/CMotorTropa.h"

#include "NavMapFixtures.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/movement/path/CPath.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "core/math/Angles.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/Random.h"
#include "render/debug/DebugDraw.h"
#include "support/CaseNames.h"
#include "support/FakeTroops.h"
#include "support/FakeTropaAI.h"
#include "support/RecordingProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace game;

namespace troop_engine_test
{
constexpr uint32_t kTroop = 1;

/// A case's name, spaces and all, as a test name.
template <class T> std::string NamedCase(const testing::TestParamInfo<T>& info)
{
    return CaseNameOf(info.param.name);
}
// Soldiers get consecutive ids from here, so soldier i has id 100 + i and slot number i.
constexpr uint32_t kFirstSoldier = 100;
// Units the reference point covers in one step at full speed.
constexpr float kSpeed = 4.0f;

/// A soldier engine that counts the orders it is given.
class CSoldierSpy final : public CMotorUnidad
{
public:
    using CMotorUnidad::CMotorUnidad;
    bool GoTo(const TPosMundo& target, float finalAngle, bool acceptNear, float nearDistance,
              const std::vector<uint32_t>* allowedRaised) override
    {
        // Counted before the call is passed on, so an order the real engine refuses counts as
        // well.
        ++m_GoTos;
        return CMotorUnidad::GoTo(target, finalAngle, acceptNear, nearDistance, allowedRaised);
    }
    int m_GoTos = 0;
};

// The bit and the member are passed separately and must name the same setting. If they differ, the
// value is ignored and another field, still at its initial value, takes effect.
template <class T> CConfigMotor Setting(uint32_t bit, T CConfigMotor::*member, T value)
{
    CConfigMotor config;
    config.*member = value;
    config.SetBit(bit);
    return config;
}

float Distance(const TVector2& a, const TVector2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Joins one troop engine to real soldier engines over a small map. A test calls MakeTroop, gives
// the engine an order and advances with Tick or Run. The soldiers can be held still and their
// states or positions forced, to test the troop engine's reactions alone.
class MotorTropaTest : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        ASSERT_TRUE(StrHandleTableInit());
        // With a fixed seed the random draws repeat from run to run, which the golden march needs
        // for its hash.
        RandomSetSeed(1234);
        SetLogicStepCounter(100);
        UseGrid({".....", ".....", ".....", ".....", "....."});
        CProc* owner = Make("troop");
        m_pTree->AddService(&map);
        m_pTree->AddService(&battle);
        generator = new CGestorFormaciones(owner);
    }
    void TearDown() override
    {
        // The troop engine goes before the soldiers it commands, and the string table is shut down
        // only after the process tree is gone.
        engine.reset();
        soldiers.clear();
        ProcTreeFixture::TearDown();
        StrHandleTableShutdown();
        SetLogicStepCounter(0);
    }

    void UseGrid(std::initializer_list<std::string_view> rows)
    {
        // Positions made with At hold sector pointers into this map, so the grid has to be chosen
        // before a troop is made on it.
        map.Clear();
        grid = GridFromRows(rows);
        BuildGrid(map, grid);
    }

    /// A troop of count soldiers of the class in a line of the kind, placed at (x, z) facing the heading.
    svcDatosTropa& MakeTroop(uint32_t count, float x, float z, float heading, uint32_t clase = 0,
                             uint32_t kind = kFormacionLinea1)
    {
        // The troop record is replaced: its previous troop AI goes with it.
        if (ai != nullptr)
            m_pTree->KillProc(ai);
        ai = nullptr;
        svcDatosTropa& troop = troops.AddTropa(kTroop, clase, kSpeed, 1.0f);
        troop.m_Pos = At(map, x, z);
        troop.m_Ang = heading;
        troop.m_SepNormal = troop.m_SepExpandida = {20.0f, 25.0f};
        troop.m_FormacionAct.m_Tipo = kind;
        troop.m_FormacionAct.m_SeparacionX = 20.0f;
        troop.m_FormacionAct.m_SeparacionZ = 25.0f;
        troop.m_pGestorForm = generator;
        ai = new CFakeTropaAI(troop, troops);
        troop.m_pTropaAI = ai;
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t id = kFirstSoldier + i;
            // All the soldiers start at the same point. It is PlaceAt, further down, that spreads
            // them over their slots.
            troops.AddUnidad(id, kTroop, At(map, x, z), heading).m_RefUbicIndex = static_cast<int32_t>(i);
            troop.m_Unidades.push_back(id);
            auto soldier = std::make_unique<CSoldierSpy>(&map, &troops);
            EXPECT_TRUE(soldier->Init(id, false));
            // Only a bare pointer is registered; the soldiers vector owns the engine and has to
            // outlive its use.
            troops.SetMotorUnidad(id, soldier.get());
            soldiers.push_back(std::move(soldier));
        }
        troop.m_UnidadesVivas = static_cast<int32_t>(count);
        troop.m_NumUnidadesBeforeReform = count;
        engine = std::make_unique<CMotorTropa>(&map, &troops);
        EXPECT_TRUE(engine->Init(kTroop, false));
        // AddUnits refuses ids it cannot find, so the soldiers' records have to exist before this
        // call.
        EXPECT_TRUE(engine->AddUnits(troop.m_Unidades));
        EXPECT_TRUE(engine->PlaceAt(At(map, x, z), heading, true));
        // The placement has just moved the soldiers. Without this, a test that reads the centre
        // before its first Tick would find an old value.
        UpdateCentre();
        return troop;
    }
    svcDatosTropa& Troop() { return *troops.FindTropa(kTroop); }
    svcDatosUnidad& Soldier(uint32_t i) { return *troops.FindUnidad(kFirstSoldier + i); }
    // The point the engine moves along the route, which is not the mean of the soldiers'
    // positions.
    TVector2 Reference() const { return engine->GetPhysicalState().posWorld.pos; }

    void UpdateCentre()
    {
        TVector2 sum{0.0f, 0.0f};
        for (uint32_t i = 0; i < soldiers.size(); ++i)
            sum = sum + Soldier(i).m_Pos.pos;
        // An empty troop keeps its centre, which also avoids a division by zero.
        if (!soldiers.empty())
            Troop().m_Center = sum * (1.0f / static_cast<float>(soldiers.size()));
    }
    /// One logic step as the battle runs it: the troop's centre, its engine, then its soldiers, whose go-to
    /// states let the start delay pass at once.
    void Tick(bool soldiersToo = true)
    {
        // The counter moves first, so the engine and the soldiers work under the same step number.
        SetLogicStepCounter(GetLogicStepCounter() + 1);
        UpdateCentre();
        engine->Step();
        // With false the soldiers' engines are not stepped, so positions and states forced by a
        // test stay as they were set unless the troop engine changes them.
        if (!soldiersToo)
            return;
        for (auto& soldier : soldiers)
        {
            // Only the start delay is cut short. A soldier paused for another reason stays paused,
            // which the pause tests need.
            if (soldier->GetState() == MOTOR_PAUSADO &&
                soldier->GetPauseData().laRazon == CMotorUnidad::PAUSA_EMPANAR)
                soldier->Resume();
            soldier->Step();
        }
    }
    /// Steps while the troop's engine is executing; the steps taken.
    int Run(int limit)
    {
        // A result equal to the limit means the steps ran out, so callers check that fewer were
        // used.
        int steps = 0;
        while (steps < limit && engine->GetState() == MOTOR_EJECUTANDO)
        {
            Tick();
            ++steps;
        }
        return steps;
    }
    // Writes the route as one letter per segment, indexed by its kind: kind 1 is S, a straight, 2
    // is A, an arc, and 3 is X, a turn on the spot. Kinds 0, 3, 1 thus read PXS. The kind must lie
    // between 0 and 3.
    std::string Kinds() const
    {
        std::string kinds;
        for (const TTramoMotor* segment : engine->GetPath()->m_tramosExpandidos)
            kinds += "PSAX"[segment->tipoTramo];
        return kinds;
    }

    SNavGridDesc grid;
    CNavMap map;
    svcDatosBatalla battle;
    CFakeTroops troops;
    CGestorFormaciones* generator = nullptr;
    CFakeTropaAI* ai = nullptr; ///< owned by the process tree
    std::vector<std::unique_ptr<CSoldierSpy>> soldiers;
    // Rebuilt by each MakeTroop. It points to the map and the troops, which are declared earlier
    // and so are destroyed later.
    std::unique_ptr<CMotorTropa> engine;
};

TEST_F(MotorTropaTest, InitTakesTheTroopsGroundPlaceAndClass)
{
    for (const uint32_t clase : {0u, 2u})
    {
        // MakeTroop appends to this vector, so a second troop in the same test would otherwise be
        // counted together with the soldiers of the first.
        soldiers.clear();
        svcDatosTropa& troop = MakeTroop(4, 1500.0f, 1500.0f, 1.0f, clase);
        const bool artillery = clase == 2;
        EXPECT_EQ(engine->GetKind(), MOTOR_TROPA);
        EXPECT_EQ(engine->GetPassability(), troop.m_uFlagsTipoTerreno);
        // Of the two classes tried, only artillery keeps away from impassable ground and waits for
        // its soldiers by default.
        EXPECT_EQ(engine->Effective(CFG_EVITA_CERCA_INTRANSITABLES).m_EVITA_CERCA_INTRANSITABLES, artillery);
        EXPECT_EQ(engine->Effective(CFG_WAIT_FOR_UNITS).m_WAIT_FOR_UNITS, artillery);
        EXPECT_EQ(engine->GetUnidades().size(), 4u);
        EXPECT_EQ(engine->GetState(), MOTOR_FINALIZADO) << "placed";
        EXPECT_FLOAT_EQ(troop.m_Ang, 1.0f);
        EXPECT_EQ(troop.m_FormacionAct.m_Columnas, 4u) << "the placement laid the line out";
    }

    CMotorTropa unknown(&map, &troops);
    EXPECT_FALSE(unknown.Init(77, false));
    EXPECT_FALSE(unknown.IsInit());
    // The refused Init left the object unused, so it can still be initialised with a known troop.
    ASSERT_TRUE(unknown.Init(kTroop, false));
    // The adding stops at the unknown id 999: soldier 100 stays in, and soldier 101, listed after
    // it, is never reached.
    EXPECT_FALSE(unknown.AddUnits({kFirstSoldier, 999, kFirstSoldier + 1}));
    EXPECT_EQ(unknown.GetUnidades().size(), 1u) << "those before the unknown soldier stay";
}

struct SGoToCase
{
    const char* name;
    int target; ///< 0 the troop's own position, 1 a point, 2 outside every sector
    bool paused;
    bool answer;
    // The expected state after the order, where -1 stands for the state before it.
    int32_t state;
};

class MotorTropaGoToTest : public MotorTropaTest, public testing::WithParamInterface<SGoToCase>
{
};

TEST_P(MotorTropaGoToTest, OrdersThatChangeNothing)
{
    const SGoToCase& c = GetParam();
    MakeTroop(4, 1500.0f, 1500.0f, 0.0f);
    engine->SetConfig(Setting(CFG_HACER_CURVA_INICIAL, &CConfigMotor::m_HACER_CURVA_INICIAL, true), true);
    if (c.paused)
        engine->Pause(1);
    // Read after the optional pause, so that "unchanged" means unchanged by GoTo.
    const int32_t before = engine->GetState();
    const TPosMundo target = c.target == 0   ? engine->GetPhysicalState().posWorld
                             : c.target == 1 ? At(map, 3500.0f, 3500.0f)
                                             : TPosMundo{{-500.0f, 1500.0f}, nullptr};
    // Standing at the target and being paused both answer true although no route is built. Only a
    // target without a sector is a failure.
    EXPECT_EQ(engine->GoTo(target, 0.0f), c.answer);
    EXPECT_EQ(engine->GetState(), c.state == -1 ? before : c.state);
    EXPECT_TRUE(engine->GetPath()->m_tramosExpandidos.empty());
    EXPECT_EQ(Reference().x, 1500.0f);
}

INSTANTIATE_TEST_SUITE_P(Edges, MotorTropaGoToTest,
                         testing::Values(SGoToCase{"to its own position", 0, false, true, -1},
                                         SGoToCase{"while paused", 1, true, true, MOTOR_PAUSADO},
                                         SGoToCase{"to no sector", 2, false, false, MOTOR_FALLIDO}),
                         NamedCase<SGoToCase>);

TEST_F(MotorTropaTest, PlaceAtOutsideItsSectorChangesNothing)
{
    MakeTroop(4, 1500.0f, 1500.0f, 0.0f);
    TPosMundo wrong = At(map, 2500.0f, 2500.0f);
    // The sector still belongs to (2500, 2500) while the coordinates now lie outside it. The
    // engine has to notice that the two disagree.
    wrong.pos = {1500.0f, 3500.0f};
    EXPECT_FALSE(engine->PlaceAt(wrong, 1.0f, true));
    // The refusal is recorded as a failed state, although neither the place nor the heading
    // changes.
    EXPECT_EQ(engine->GetState(), MOTOR_FALLIDO);
    EXPECT_EQ(Reference().y, 1500.0f);
    EXPECT_EQ(engine->GetPhysicalState().angleWorld, 0.0f);
}

TEST_F(MotorTropaTest, AcceleratesFromRestToFullSpeedOnTheSeventhStep)
{
    MakeTroop(6, 1500.0f, 500.0f, 0.0f);
    engine->SetConfig(Setting(CFG_HACER_CURVA_INICIAL, &CConfigMotor::m_HACER_CURVA_INICIAL, true), true);
    ASSERT_TRUE(engine->GoTo(At(map, 1500.0f, 4500.0f), 0.0f));
    ASSERT_EQ(Kinds().find_first_of("AX"), std::string::npos) << "already facing the target: no arc, no stop";
    EXPECT_FLOAT_EQ(engine->GetAccelFactor(), 0.15f) << "the order advanced once when given";
    // One advance at factor 0.15 covers 4 * 0.15 = 0.6 units, so the point stands at 500.6 as soon
    // as the order is given.
    EXPECT_NEAR(Reference().y, 500.0f + kSpeed * 0.15f, 1e-3f);
    for (int step = 2; step <= 9; ++step)
    {
        const TVector2 before = Reference();
        Tick();
        // The factor grows by 0.15 a step and is capped at 1: step 2 covers 1.2 units, step 6
        // covers 3.6, and step 7, which would reach 1.05, covers the full 4. GoTo itself was step
        // 1, so the loop starts at 2.
        EXPECT_NEAR(Distance(before, Reference()), kSpeed * std::min(1.0f, 0.15f * static_cast<float>(step)),
                    1e-3f)
            << "step " << step;
    }
    EXPECT_EQ(engine->GetAccelFactor(), 1.0f);

    // A new order while moving keeps the speed reached; only a stop starts again from rest.
    ASSERT_TRUE(engine->GoTo(At(map, 2500.0f, 4500.0f), 0.0f));
    EXPECT_EQ(engine->GetAccelFactor(), 1.0f);
    EXPECT_TRUE(engine->Stop());
    EXPECT_EQ(engine->GetState(), MOTOR_FINALIZADO);
    EXPECT_EQ(engine->GetAccelFactor(), 0.0f);
}

TEST_F(MotorTropaTest, SpeedNeverFallsBelowATenth)
{
    MakeTroop(4, 1500.0f, 500.0f, 0.0f);
    engine->SetConfig(Setting(CFG_HACER_CURVA_INICIAL, &CConfigMotor::m_HACER_CURVA_INICIAL, true), true);
    // With a base speed of 0 the acceleration factor has nothing to scale, so what moves the point
    // is the lower limit alone.
    engine->SetConfig(Setting(CFG_VELOCIDAD_BASE, &CConfigMotor::m_VELOCIDAD_BASE, 0.0f), true);
    ASSERT_TRUE(engine->GoTo(At(map, 1500.0f, 4500.0f), 0.0f));
    const TVector2 before = Reference();
    Tick();
    // The limit is 0.1 units a step, a fixed amount and not a share of the base speed. Without it
    // this march would never end.
    EXPECT_NEAR(Distance(before, Reference()), 0.1f, 1e-4f);
}

TEST_F(MotorTropaTest, WaitingForStragglersStopsTheReferenceAndItsAcceleration)
{
    MakeTroop(4, 1500.0f, 500.0f, 0.0f);
    engine->SetConfig(Setting(CFG_HACER_CURVA_INICIAL, &CConfigMotor::m_HACER_CURVA_INICIAL, true), true);
    engine->SetConfig(Setting(CFG_WAIT_FOR_UNITS, &CConfigMotor::m_WAIT_FOR_UNITS, true), true);
    ASSERT_TRUE(engine->GoTo(At(map, 1500.0f, 4500.0f), 0.0f));
    Tick(false);
    EXPECT_FALSE(engine->IsWaitingForUnits());
    // 1000 units is far beyond the 350 a soldier may stand from his slot before he counts as a
    // straggler.
    Soldier(2).m_Pos.pos.x += 1000.0f;
    Tick(false);
    ASSERT_TRUE(engine->IsWaitingForUnits());
    const TVector2 held = Reference();
    const float factor = engine->GetAccelFactor();
    // The total so far. Forming up and the march have already sent him orders, so only the
    // increase matters.
    const int resent = soldiers[2]->m_GoTos;
    for (int i = 0; i < 3; ++i)
        Tick(false);
    EXPECT_EQ(Reference().y, held.y);
    // The factor is frozen and not reset, so after the wait the troop goes on from the speed it
    // had.
    EXPECT_EQ(engine->GetAccelFactor(), factor);
    EXPECT_GT(soldiers[2]->m_GoTos, resent) << "the straggler is sent back to his slot";

    Soldier(2).m_Pos.pos.x -= 1000.0f;
    // One step sees him back in place and ends the wait; the movement is measured after a second
    // one.
    Tick(false);
    EXPECT_FALSE(engine->IsWaitingForUnits());
    Tick(false);
    EXPECT_GT(Reference().y, held.y);
}

TEST_F(MotorTropaTest, KeepsItsSpeedToTheEndOfTheRoute)
{
    MakeTroop(6, 1500.0f, 500.0f, 0.0f);
    engine->SetConfig(Setting(CFG_HACER_CURVA_INICIAL, &CConfigMotor::m_HACER_CURVA_INICIAL, true), true);
    const TPosMundo target = At(map, 1500.0f, 2500.0f);
    ASSERT_TRUE(engine->GoTo(target, 0.0f));
    std::vector<float> steps;
    while (engine->GetState() == MOTOR_EJECUTANDO && steps.size() < 1000)
    {
        const TVector2 before = Reference();
        Tick();
        steps.push_back(Distance(before, Reference()));
    }
    ASSERT_EQ(engine->GetState(), MOTOR_FINALIZADO);
    ASSERT_GT(steps.size(), 10u);
    // GoTo made the first advance, so index 6 is the eighth and the acceleration is over by then.
    // The last step is left out because it may cover only what remains of the route.
    for (size_t i = 6; i + 1 < steps.size(); ++i)
        ASSERT_GE(steps[i], kSpeed - 1e-3f) << "step " << i;
    EXPECT_LE(steps.back(), kSpeed + 1e-3f);
    EXPECT_NEAR(Reference().x, 1500.0f, 1e-3f);
    EXPECT_NEAR(Reference().y, 2500.0f, 1e-3f);
    // The sector has to be updated along with the coordinates, since a position is the pair of
    // both.
    EXPECT_EQ(engine->GetPhysicalState().posWorld.sec, target.sec);
    EXPECT_EQ(Troop().m_Pos.pos.y, Reference().y) << "the troop's record follows";
}

struct SResumeCase
{
    const char* name;
    int32_t reason;
    int32_t state;
};

class MotorTropaResumeTest : public MotorTropaTest, public testing::WithParamInterface<SResumeCase>
{
};

// A pause empties the route and pauses each soldier too. The test then tries a second pause and a
// resume, to see which reasons can be ended from here.
TEST_P(MotorTropaResumeTest, OnlyAPauseOfReasonTwoEnds)
{
    MakeTroop(4, 1500.0f, 500.0f, 0.0f);
    ASSERT_TRUE(engine->GoTo(At(map, 1500.0f, 3500.0f), 0.0f));
    engine->Pause(GetParam().reason);
    EXPECT_EQ(engine->GetState(), MOTOR_PAUSADO);
    EXPECT_TRUE(engine->GetPath()->m_tramosExpandidos.empty());
    for (const auto& soldier : soldiers)
        EXPECT_EQ(soldier->GetState(), MOTOR_PAUSADO);
    engine->Pause(GetParam().reason == 2 ? 1 : 2);
    // If a later pause could replace the reason, a pause that must hold could be turned into one
    // that Resume ends.
    EXPECT_EQ(engine->GetPauseData().laRazon, GetParam().reason) << "a second pause keeps the first reason";
    engine->Resume();
    // Even for reason 2 the march does not go on, because the pause dropped its route: the engine
    // ends as finished and needs a new order.
    EXPECT_EQ(engine->GetState(), GetParam().state);
    Tick();
    EXPECT_EQ(engine->GetState(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Reasons, MotorTropaResumeTest,
                         testing::Values(SResumeCase{"before a turn", 0, MOTOR_PAUSADO},
                                         SResumeCase{"after a turn", 1, MOTOR_PAUSADO},
                                         SResumeCase{"at the start", 2, MOTOR_FINALIZADO}),
                         NamedCase<SResumeCase>);

struct SStopCase
{
    const char* name;
    bool reform;
    // The order the engine must be carrying out right after GoTo.
    int32_t order;
    // The mode the troop AI must have received last from the engine.
    int32_t assignMode;
};

class MotorTropaStopTest : public MotorTropaTest, public testing::WithParamInterface<SStopCase>
{
};

TEST_P(MotorTropaStopTest, StopAtTheStartReformsOrWheels)
{
    const SStopCase& c = GetParam();
    MakeTroop(10, 1500.0f, 1500.0f, 0.0f);
    engine->SetConfig(Setting(CFG_REFORM_BEFORE_GO, &CConfigMotor::m_REFORM_BEFORE_GO, c.reform), true);
    ai->m_Turn = CTropaAI::kGiroCambiaFrente;
    const size_t slots = Troop().m_FormacionAct.m_Ubics.size();
    // The target lies behind the troop, 2000 units to one side and 1200 back, so it cannot simply
    // march straight ahead.
    ASSERT_TRUE(engine->GoTo(At(map, 3500.0f, 300.0f), 0.0f));
    ASSERT_EQ(Kinds().substr(0, 3), "PXS") << "without the arc option the troop turns on the spot";
    EXPECT_EQ(engine->GetState(), MOTOR_EJECUTANDO);
    EXPECT_EQ(engine->GetCurrOrder(), c.order);
    EXPECT_EQ(ai->m_LastMode, c.assignMode);
    // The slots may be assigned anew, but none may be lost or added by the turn.
    EXPECT_EQ(Troop().m_FormacionAct.m_Ubics.size(), slots);
    // The reference point turned towards the route and stands on its first straight, past the turn.
    const TTramoMotor& straight = *engine->GetPath()->m_tramosExpandidos[2];
    EXPECT_NEAR(engine->GetPhysicalState().angleWorld, straight.angulo, 1e-3f);
    const TVector2 along = Reference() - straight.posInicio.pos;
    // Against a unit direction, Cross gives the sideways distance from the straight and Dot the
    // distance along it. The point is thus on the line and more than 100 units past its start.
    EXPECT_NEAR(Cross(straight.vecDirNorm, along), 0.0f, 0.5f);
    EXPECT_GT(Dot(straight.vecDirNorm, along), 100.0f);

    EXPECT_LT(Run(5000), 5000);
    EXPECT_EQ(engine->GetState(), MOTOR_FINALIZADO);
    EXPECT_LT(Distance(Reference(), {3500.0f, 300.0f}), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Stops, MotorTropaStopTest,
                         testing::Values(SStopCase{"re-forms facing the route", true, 2, 1},
                                         SStopCase{"wheels on the move", false, 1, 2}),
                         NamedCase<SStopCase>);

TEST_F(MotorTropaTest, ReformAtAStopCompletesWithTheFirstArrival)
{
    MakeTroop(10, 1500.0f, 1500.0f, 0.0f);
    ASSERT_TRUE(engine->GoTo(At(map, 3500.0f, 300.0f), 0.0f));
    ASSERT_EQ(engine->GetCurrOrder(), CMotorTropa::ORDEN_REFORMAR);
    // Forced to moving, so that no soldier counts as arrived when the check begins.
    for (auto& soldier : soldiers)
        soldier->SetState(MOTOR_EJECUTANDO);
    EXPECT_FALSE(engine->IsFormationComplete());
    soldiers[3]->SetState(MOTOR_FINALIZADO);
    // One arrival among ten is enough here, unlike a formation change ordered on its own, where
    // most or all of the soldiers are awaited.
    EXPECT_TRUE(engine->IsFormationComplete());
    // The check itself changes nothing; the next step of the engine acts on it and returns to the
    // route.
    Tick(false);
    EXPECT_EQ(engine->GetCurrOrder(), CMotorTropa::ORDEN_RUTA) << "the route goes on";
    EXPECT_EQ(engine->GetState(), MOTOR_EJECUTANDO);
}

struct SCompleteCase
{
    const char* name;
    uint32_t clase;
    bool perfect;
    // Copied to m_EsperarUnidades. When false, a formation change that need not be perfect
    // completes without an arrival.
    bool waitForSoldiers;
    // How many of the ten soldiers are set to finished; the others are set to moving.
    uint32_t arrived;
    bool complete;
};

class MotorTropaCompleteTest : public MotorTropaTest, public testing::WithParamInterface<SCompleteCase>
{
};

TEST_P(MotorTropaCompleteTest, FormationChangeCompletes)
{
    const SCompleteCase& c = GetParam();
    MakeTroop(10, 2500.0f, 2500.0f, 0.0f, c.clase);
    sChangeFormationParams params;
    params.m_Tipo = kFormacionLinea2;
    params.m_Causa = 1;
    params.m_Orientacion = 1.0f;
    params.m_FormacionPerfecta = c.perfect;
    // Set before the order is given, because the engine reads it when it judges whether the change
    // is complete.
    engine->GetDataFormacion().m_EsperarUnidades = c.waitForSoldiers;
    ASSERT_TRUE(engine->ChangeFormation(params));
    EXPECT_EQ(engine->GetCurrOrder(), CMotorTropa::ORDEN_FORMACION);
    EXPECT_EQ(engine->GetState(), MOTOR_EJECUTANDO);
    EXPECT_EQ(ai->m_OrderedToGo, 1);
    EXPECT_EQ(ai->m_LastMode, 1);
    // Done after ChangeFormation, which sends the soldiers to their new slots and would overwrite
    // states set earlier.
    for (uint32_t i = 0; i < soldiers.size(); ++i)
        soldiers[i]->SetState(i < c.arrived ? MOTOR_FINALIZADO : MOTOR_EJECUTANDO);
    // Infantry and cavalry need eight of ten, so seven fail. Artillery and a perfect formation
    // need all ten, the latter even when told not to wait.
    EXPECT_EQ(engine->IsFormationComplete(), c.complete);
    Tick(false);
    EXPECT_EQ(engine->GetState(), c.complete ? MOTOR_FINALIZADO : MOTOR_EJECUTANDO);
    // The troop takes on the new formation state from eight arrivals, even in the cases where the
    // engine goes on waiting for the last two.
    if (c.arrived >= 8)
    {
        EXPECT_EQ(Troop().m_EstadoFormacion, kFormacionLinea2);
    }
    if (c.complete)
    {
        EXPECT_EQ(engine->GetCurrOrder(), CMotorTropa::ORDEN_NINGUNA);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, MotorTropaCompleteTest,
    testing::Values(SCompleteCase{"infantry waiting for nobody at once", 0, false, false, 0, true},
                    SCompleteCase{"infantry with 8 of 10", 0, false, true, 8, true},
                    SCompleteCase{"infantry with 7 of 10", 0, false, true, 7, false},
                    SCompleteCase{"cavalry with 8 of 10", 1, false, true, 8, true},
                    SCompleteCase{"artillery with 8 of 10", 2, false, true, 8, false},
                    SCompleteCase{"artillery with all 10", 2, false, true, 10, true},
                    SCompleteCase{"perfect formation with 8 of 10", 0, true, false, 8, false},
                    SCompleteCase{"perfect formation with all 10", 0, true, false, 10, true}),
    NamedCase<SCompleteCase>);

struct SPlaceCase
{
    const char* name;
    // The point (0, 0) means that no place was given, so a formation change cannot be sent to the
    // world's origin in this way.
    TVector2 given;
    TVector2 expected;
};

class MotorTropaPlaceTest : public MotorTropaTest, public testing::WithParamInterface<SPlaceCase>
{
};

TEST_P(MotorTropaPlaceTest, FormationChangeTakesItsPlace)
{
    MakeTroop(10, 2500.0f, 2500.0f, 0.0f);
    sChangeFormationParams params;
    params.m_Tipo = kFormacionColumna;
    params.m_Causa = 1;
    params.m_Orientacion = kHalfPi;
    params.m_Pos = GetParam().given;
    ASSERT_TRUE(engine->ChangeFormation(params));
    const CFormacion& layout = engine->GetDataFormacion().m_Formacion;
    EXPECT_NEAR(layout.m_Pos.x, GetParam().expected.x, 0.01f);
    EXPECT_NEAR(layout.m_Pos.y, GetParam().expected.y, 0.01f);
    // The reference point takes the new place at once, with no march; it is the soldiers who have
    // to walk there.
    EXPECT_NEAR(Reference().x, GetParam().expected.x, 0.01f);
    EXPECT_NEAR(Reference().y, GetParam().expected.y, 0.01f);
    EXPECT_FLOAT_EQ(engine->GetPhysicalState().angleWorld, kHalfPi);
    EXPECT_EQ(Troop().m_FormacionAct.m_Tipo, kFormacionColumna);
    // The layout is already the column, and this flag records that the soldiers still have to form
    // it.
    EXPECT_TRUE(Troop().m_FormacionAct.m_NecesitaReformar);
}

INSTANTIATE_TEST_SUITE_P(
    Places, MotorTropaPlaceTest,
    testing::Values(SPlaceCase{"none given forms at the troop", {0.0f, 0.0f}, {2500.0f, 2500.0f}},
                    SPlaceCase{"at the given point", {3200.0f, 1800.0f}, {3200.0f, 1800.0f}}),
    NamedCase<SPlaceCase>);

class MotorTropaStragglerTest : public MotorTropaTest, public testing::WithParamInterface<float>
{
};

TEST_P(MotorTropaStragglerTest, FarFromTheSlotPastThreeHundredAndFifty)
{
    MakeTroop(4, 2500.0f, 2500.0f, 0.0f);
    const TPosMundo slot = engine->GetUnidades()[1].posMundo;
    // Moved along x only, so the distance to the slot is exactly the parameter. The limit is
    // inclusive: 350 still counts as near, 351 does not.
    Soldier(1).m_Pos.pos = {slot.pos.x + GetParam(), slot.pos.y};
    // With a first argument of false the method only answers and sends no order.
    EXPECT_EQ(engine->SoldiersNear(false, false), GetParam() <= 350.0f);
    const int before = soldiers[1]->m_GoTos;
    EXPECT_EQ(engine->SoldiersNear(true, false), GetParam() <= 350.0f);
    // With true the far soldier is also sent back, once per call; a soldier who is near gets
    // nothing.
    EXPECT_EQ(soldiers[1]->m_GoTos, before + (GetParam() <= 350.0f ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(Distances, MotorTropaStragglerTest, testing::Values(350.0f, 351.0f),
                         [](const testing::TestParamInfo<float>& distance)
                         { return "At" + std::to_string(static_cast<int>(distance.param)); });

TEST_F(MotorTropaTest, MovingSoldierIsNotResentWhileTheReferenceStandsStill)
{
    MakeTroop(10, 2500.0f, 2500.0f, 0.0f);
    sChangeFormationParams params;
    params.m_Tipo = kFormacionLinea2;
    params.m_Causa = 1;
    ASSERT_TRUE(engine->ChangeFormation(params));
    for (auto& soldier : soldiers)
    {
        soldier->SetState(MOTOR_EJECUTANDO);
        // ChangeFormation has already sent orders to the soldiers, so the counts start again from
        // 0 before the step under test.
        soldier->m_GoTos = 0;
    }
    // One soldier stands while nine move, so both treatments are seen in the same step.
    soldiers[0]->SetState(MOTOR_FINALIZADO);
    Tick(false);
    ASSERT_EQ(engine->GetState(), MOTOR_EJECUTANDO);
    EXPECT_EQ(soldiers[0]->m_GoTos, 1) << "an arrived soldier is sent to his slot again";
    for (size_t i = 1; i < soldiers.size(); ++i)
        EXPECT_EQ(soldiers[i]->m_GoTos, 0) << "soldier " << i;
}

TEST_F(MotorTropaTest, ReplanWhileMovingKeepsTheCoveredSegments)
{
    MakeTroop(10, 1500.0f, 500.0f, 0.0f);
    engine->SetConfig(Setting(CFG_HACER_CURVA_INICIAL, &CConfigMotor::m_HACER_CURVA_INICIAL, true), true);
    ASSERT_TRUE(engine->GoTo(At(map, 1500.0f, 4500.0f), 0.0f));
    // 60 steps after the advance made by GoTo bring the point about 233 units on: 12.6 over the
    // six advances of acceleration, then 55 of 4 units.
    for (int i = 0; i < 60; ++i)
        Tick();
    const TVector2 reached = Reference();
    // The point has to be past the first segment, otherwise there would be no covered part to
    // keep.
    ASSERT_GT(engine->GetCurrPos().idx, 0u);

    ASSERT_TRUE(engine->GoTo(At(map, 4500.0f, 3500.0f), 0.0f));
    const std::vector<TTramoMotor*>& list = engine->GetPath()->m_tramosExpandidos;
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0]->tipoTramo, TRAMO_RECTA);
    EXPECT_NEAR(list[0]->posInicio.pos.y, 500.0f, 0.5f) << "the straight the line stands on is kept";
    // The kept straight is cut where the point stands, and the new route begins there. The
    // soldiers behind still need the covered part to place themselves.
    EXPECT_NEAR(list[0]->posFin.pos.y, reached.y, 0.01f) << "up to the reference point";
    // GoTo makes one advance itself, so a shift of up to 4 units is expected.
    EXPECT_LE(Distance(reached, Reference()), kSpeed + 1e-3f) << "no jump: one step on";

    EXPECT_LT(Run(5000), 5000);
    EXPECT_EQ(engine->GetState(), MOTOR_FINALIZADO);
    EXPECT_LT(Distance(Reference(), {4500.0f, 3500.0f}), 1.0f);
}

TEST_F(MotorTropaTest, SetConfigReachesTheSoldiersWithoutTheWallDistance)
{
    MakeTroop(3, 2500.0f, 2500.0f, 0.0f);
    CConfigMotor config = Setting(CFG_CORRIENDO, &CConfigMotor::m_CORRIENDO, true);
    config.m_SEPARACION_PARED = 55.0f;
    config.SetBit(CFG_SEPARACION_PARED);
    engine->SetConfig(config, false);
    // The troop itself does use the new distance, so it is only held back from the soldiers and
    // not lost.
    EXPECT_EQ(engine->Effective(CFG_SEPARACION_PARED).m_SEPARACION_PARED, 55.0f);
    for (const auto& soldier : soldiers)
    {
        EXPECT_TRUE(soldier->GetOrderConfig().TestBit(CFG_CORRIENDO));
        // Both settings came in the same record; the wall distance has to be taken out before the
        // record is passed on.
        EXPECT_FALSE(soldier->GetOrderConfig().TestBit(CFG_SEPARACION_PARED));
    }
    engine->RemoveUnit(kFirstSoldier + 1);
    EXPECT_EQ(engine->GetUnidades().size(), 2u);
    EXPECT_EQ(soldiers[1]->GetState(), MOTOR_FINALIZADO) << "the removed soldier's engine stops";
}

TEST_F(MotorTropaTest, TroopTooNarrowToWheelHaltsAtTheCornersOfItsRoute)
{
    // The wall fills x 0 to 3000 between z 2000 and 3000. Start and target lie on opposite sides
    // of it, so the route has to go round its east end.
    UseGrid({".....", ".....", "###..", ".....", "....."});
    svcDatosTropa& troop = MakeTroop(1, 500.0f, 1800.0f, kHalfPi);
    troop.m_SepNormal = {1.5f, 1.5f};
    // MakeTroop laid the troop out with separations of 20 and 25, so it is placed again after they
    // shrink to 1.5.
    ASSERT_TRUE(engine->PlaceAt(At(map, 500.0f, 1800.0f), kHalfPi, true));
    engine->SetConfig(Setting(CFG_HACER_CURVA_INICIAL, &CConfigMotor::m_HACER_CURVA_INICIAL, true), true);
    ASSERT_TRUE(engine->GoTo(At(map, 600.0f, 3300.0f), 0.0f));
    int reforms = 0;
    // Read after GoTo, so a halt already under way at the start is not counted.
    int32_t previous = engine->GetCurrOrder();
    while (engine->GetState() == MOTOR_EJECUTANDO && reforms < 100)
    {
        Tick();
        const int32_t order = engine->GetCurrOrder();
        // Counts the moments when a halt begins and not the steps spent in it, since a halt may
        // last several steps.
        reforms += order == CMotorTropa::ORDEN_REFORMAR && previous != order ? 1 : 0;
        previous = order;
        ASSERT_EQ(Kinds().find('A'), std::string::npos) << "no arc of a radius below one unit";
    }
    EXPECT_EQ(engine->GetState(), MOTOR_FINALIZADO);
    EXPECT_GE(reforms, 2) << "it halted and turned at the wall's end";
    EXPECT_LT(Distance(Reference(), {600.0f, 3300.0f}), 1.0f);
}

/// FNV-1a over the soldiers' positions rounded to hundredths.
uint64_t HashSoldiers(const CFakeTroops& troops, uint32_t count, uint64_t hash)
{
    // The soldiers are taken in order of id; another order would give another hash for the same
    // positions.
    for (uint32_t i = 0; i < count; ++i)
    {
        const svcDatosUnidad& soldier = *troops.FindUnidad(kFirstSoldier + i);
        for (const float value : {soldier.m_Pos.pos.x, soldier.m_Pos.pos.y})
        {
            // Rounding keeps tiny differences of floating point out of the hash: 12.344 and 12.341
            // both become 1234.
            const auto rounded = static_cast<int64_t>(std::lround(value * 100.0f));
            for (int byte = 0; byte < 8; ++byte)
            {
                // The bytes are taken from the lowest up by shifting, so the result does not
                // depend on how the machine stores integers.
                hash ^= static_cast<uint64_t>(rounded >> (8 * byte)) & 0xFFu;
                hash *= 1099511628211ull;
            }
        }
    }
    // The result is passed in again at the next sample, so one number covers the whole march and
    // also the order of the samples.
    return hash;
}

TEST_F(MotorTropaTest, GoldenMarchAroundAWall)
{
    // Round the east end of a wall: a wheel at the start and a sharp corner at the wall's end.
    UseGrid({".....", ".....", "###..", ".....", "....."});
    MakeTroop(40, 500.0f, 1800.0f, kHalfPi);
    engine->SetConfig(Setting(CFG_HACER_CURVA_INICIAL, &CConfigMotor::m_HACER_CURVA_INICIAL, true), true);
    ASSERT_TRUE(engine->GoTo(At(map, 600.0f, 3300.0f), 0.0f));
    const std::string kinds = Kinds();
    // Forty soldiers make a front wide enough to wheel, so this route has arcs where that of a
    // single soldier has none.
    EXPECT_NE(kinds.find('A'), std::string::npos) << kinds;
    uint64_t hash = 14695981039346656037ull;
    int steps = 0;
    while (engine->GetState() == MOTOR_EJECUTANDO && steps < 6000)
    {
        Tick();
        ++steps;
        // One sample every ten steps: a march of 1405 steps gives 140. Positions between samples
        // still count through where they lead.
        if (steps % 10 == 0)
            hash = HashSoldiers(troops, 40, hash);
    }
    EXPECT_EQ(engine->GetState(), MOTOR_FINALIZADO);
    EXPECT_LT(Distance(Reference(), {600.0f, 3300.0f}), 1.0f);
    // The engine is finished when the reference point arrives, but the soldiers may still be
    // walking. These steps let them reach their slots and are not part of the hash.
    for (int i = 0; i < 300; ++i)
        Tick();
    for (const CMotorTropa::TInfoUnidad& unit : engine->GetUnidades())
        EXPECT_LT(Distance(unit.pUnit->m_Pos.pos, unit.posMundo.pos), 1.0f)
            << unit.idUnit << " stands in his slot";
    // This count and the hash below are recorded results. A change to the route, the speeds, the
    // slot assignment or the number of random draws will shift them, so new values belong only
    // with an intended change of movement.
    EXPECT_EQ(steps, 1405);
    EXPECT_EQ(hash, 16742505248128095877ull);
}
} // namespace troop_engine_test

namespace troop_engine_test
{
TEST_F(MotorTropaTest, PlaceFormationAtOutsideItsSectorChangesNothingAndAnswersFalse)
{
    MakeTroop(4, 1500.0f, 1500.0f, 0.0f);
    const int32_t state = engine->GetState();
    TPosMundo wrong = At(map, 2500.0f, 2500.0f);
    wrong.pos = {1500.0f, 3500.0f};
    EXPECT_FALSE(engine->PlaceFormationAt(wrong, 1.0f));
    // PlaceAt marks the engine as failed for the same kind of target, whereas this method leaves
    // the state alone.
    EXPECT_EQ(engine->GetState(), state) << "no failure state either";
    EXPECT_EQ(Troop().m_Pos.pos.y, 1500.0f);
    EXPECT_EQ(ai->m_Recomputed, 1) << "only the placement at the start";
    EXPECT_TRUE(engine->PlaceFormationAt(At(map, 2500.0f, 2500.0f), 1.0f));
    EXPECT_EQ(Troop().m_Pos.pos.x, 2500.0f);
    EXPECT_FLOAT_EQ(Troop().m_FormacionAct.m_AngDir, 1.0f);
    // The refused call caused no recomputation, so the total is one from MakeTroop and one from
    // the accepted placement.
    EXPECT_EQ(ai->m_Recomputed, 2);
}

TEST_F(MotorTropaTest, ProjectionPutsTheReferenceAheadByTheReachAndFifty)
{
    MakeTroop(6, 1500.0f, 500.0f, 0.0f);
    ASSERT_TRUE(engine->GoTo(At(map, 1500.0f, 4500.0f), 0.0f));
    const TVector2 before = Reference();
    float reach = 0.0f;
    // The reach is the distance from the troop's centre to its farthest soldier. No step has run
    // since MakeTroop, so the centre still matches the positions.
    for (uint32_t i = 0; i < 6; ++i)
        reach = std::max(reach, Distance(Soldier(i).m_Pos.pos, Troop().m_Center));
    engine->ProjectAhead();
    EXPECT_NEAR(Reference().x, before.x, 1.0f);
    // The point moves along the route by the reach plus 50, far enough to stand in front of the
    // foremost soldier.
    EXPECT_NEAR(Distance(Reference(), before), reach + 50.0f, 1.0f);
    EXPECT_EQ(Troop().m_Pos.pos.y, Reference().y) << "the battalion's record follows";
}

TEST_F(MotorTropaTest, KeepRangeIsEmptyWithoutARouteAndCoversTheSegmentsBehind)
{
    MakeTroop(4, 1500.0f, 500.0f, 0.0f);
    // Both start at 0, so the -1 values below can only have been written by the call.
    int32_t from = 0;
    int32_t to = 0;
    engine->KeepRange(from, to);
    EXPECT_EQ(from, -1);
    EXPECT_EQ(to, -1);
    ASSERT_TRUE(engine->GoTo(At(map, 1500.0f, 4500.0f), 0.0f));
    // The first and last segment are pinned to 0, so that the range depends on where the point
    // stands.
    engine->SetFirstTramo(0);
    engine->SetLastTramo(0);
    engine->KeepRange(from, to);
    const auto index = static_cast<int32_t>(engine->GetCurrPos().idx);
    // GoTo has already made one advance, and that is enough to leave segment 0.
    ASSERT_GT(index, 0);
    EXPECT_GE(from, 0);
    EXPECT_LE(from, index) << "from the first moving segment";
    EXPECT_GE(to, index) << "up to the segment it stands on";
}

TEST_F(MotorTropaTest, ReissueMoveRestartsOnlyAMoveUnderWay)
{
    MakeTroop(4, 1500.0f, 500.0f, 0.0f);
    engine->SetConfig(Setting(CFG_HACER_CURVA_INICIAL, &CConfigMotor::m_HACER_CURVA_INICIAL, true), true);
    // There is no move to repeat after the placement, so the call answers false and the finished
    // state stays.
    EXPECT_FALSE(engine->ReissueMove());
    EXPECT_EQ(engine->GetState(), MOTOR_FINALIZADO);
    ASSERT_TRUE(engine->GoTo(At(map, 1500.0f, 4500.0f), 0.0f));
    for (int i = 0; i < 20; ++i)
        Tick();
    const TVector2 reached = Reference();
    // Copied before the move is issued again, so the arrival is compared with the destination of
    // the first order.
    const TPosMundo end = engine->GetMovementConfig().destino;
    EXPECT_TRUE(engine->ReissueMove());
    EXPECT_EQ(engine->GetState(), MOTOR_EJECUTANDO);
    // The new route begins at the point reached and not at the old start; the order makes at most
    // one advance of 4 units.
    EXPECT_LE(Distance(reached, Reference()), kSpeed + 1e-3f) << "no jump";
    EXPECT_LT(Run(5000), 5000);
    EXPECT_LT(Distance(Reference(), end.pos), 1.0f);
}

TEST_F(MotorTropaTest, DebugMarksAreDrawnOnlyWhileDebugDrawingIsOn)
{
    MakeTroop(3, 1500.0f, 1500.0f, 0.0f);
    // Lines recorded earlier would otherwise be counted here, because the debug store is shared by
    // the whole program.
    ClearDebug();
    SetDebugRecording(false);
    engine->DebugDraw(0);
    EXPECT_TRUE(GetDebugWorldLines().empty());
    SetDebugRecording(true);
    engine->DebugDraw(0);
    // Recording stays on, as the other tests expect it.
    // Per soldier: his slot's circle of 12 segments and heading line, his own circle and heading line.
    EXPECT_EQ(GetDebugWorldLines().size(), 3u * (12u + 1u + 12u + 1u));
    ClearDebug();
}
} // namespace troop_engine_test
