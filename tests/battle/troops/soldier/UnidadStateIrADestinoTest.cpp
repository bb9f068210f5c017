// The soldier's go-to state over a scripted soldier engine: arrival at once, targets off the map, soldiers
// of a battalion move, a gun crew picking up, hesitation and dust without models; gaits and turns with the
// sample rifleman's animations.
#include "battle/troops/soldier/UnidadStateIrADestino.h"

#include "../SampleModels.h"
#include "../TroopFixture.h"
#include "SampleDataFolder.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/troops/data/DatosBatalla.h"
#include "core/runtime/GameTimer.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/scene/AnimController.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Engines do not move anybody here. A test scripts what the engine reports, steps the soldier and
// checks how the state answers, so each phase can be reached directly.
class UnidadIrADestinoTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        // Adds the battle data that the dust cases fill in. The tree is given the address of the
        // fixture's member, so writing to the member changes what is found through the service.
        m_pTree->AddService(&m_DatosBatalla);
    }

    /// A soldier without a model standing at the point, his engine scripted.
    CUnidadBase& MakeSoldier(const TVector2& at = {1000.0f, 1000.0f}, const char* def = "FUSILERO")
    {
        const svcGestorTropas::TDescPais* pais = m_pTropas->GetCountry(StrHandle("FRANCIA"));
        const uint32_t id =
            m_Unidades.CreateUnitFromDef(pais->m_DocUnidades, StrHandle(def), 0, m_pLogic, false);
        // Dereferenced without a check, so the definition named must be one that creates a
        // soldier.
        CUnidadBase& s = *Soldado(id);
        s.m_svcDatosUnidad.m_Pos = m_Map.Locate(at, 0xFFFFF);
        // Starts the engine's report from idle, so that nothing left from creation affects the
        // first step.
        Engine(s).Script(game::MOTOR_IDLE);
        return s;
    }
    // Valid only while the fixture's scripted engine is the one registered; the cast itself checks
    // nothing.
    static CFakeMotorUnidad& Engine(CUnidadBase& s) { return *static_cast<CFakeMotorUnidad*>(s.m_motor); }
    // Null when the soldier is in any other state, so tests that use the result directly rely on
    // the order having been taken.
    static UnidadState_IrADestino* Going(CUnidadBase& s)
    {
        return dynamic_cast<UnidadState_IrADestino*>(s.GetState());
    }
    // Entering the state does real work: ChangeState decides arrival, failure or an order to the
    // engine before it returns. Tests can therefore check the outcome without a step.
    static void Go(CUnidadBase& s, float x, float z, bool byBattalion = false, int32_t motivo = 2)
    {
        SIrADestinoParams ir;
        ir.m_X = x;
        ir.m_Z = z;
        ir.m_Motivo = motivo;
        // When set, the battalion leads the move and the soldier must not order his own engine.
        ir.m_MovimientoTropa = byBattalion;
        s.ChangeState(kAccionIrADestino, &ir, StrHandle(), true);
    }

    svcDatosBatalla m_DatosBatalla;
};

TEST_F(UnidadIrADestinoTest, ATargetWithinOneUnitFinishesOnEntering)
{
    CUnidadBase& s = MakeSoldier();
    // Half a unit on both axes is a distance of about 0.71, inside the one-unit limit, so the
    // state finishes without an order. The second target is 2 units away and produces exactly one.
    Go(s, 1000.5f, 1000.5f);
    ASSERT_NE(Going(s), nullptr);
    EXPECT_EQ(Going(s)->GetFinished(), kFinHecho);
    EXPECT_EQ(Engine(s).m_GoTos, 0u);
    Go(s, 1000.0f, 1002.0f);
    EXPECT_EQ(Going(s)->GetFinished(), 0);
    EXPECT_EQ(Engine(s).m_GoTos, 1u);
    EXPECT_EQ(Going(s)->m_SubCase, UnidadState_IrADestino::kInicio);
}

// A starting point, and whether some point on the way to the target lies on the map.
struct SOffMapCase
{
    const char* name;
    TVector2 from;
    bool reachable;
};

class UnidadIrADestinoOffMapTest : public UnidadIrADestinoTest,
                                   public testing::WithParamInterface<SOffMapCase>
{
};

TEST_P(UnidadIrADestinoOffMapTest, ATargetOutsideEverySectorTakesTheLastPointOnTheWay)
{
    CUnidadBase& s = MakeSoldier();
    // FindSectorAt gives null off the field, which is how the second case starts. The position is
    // set before the order because the search runs from the soldier towards his target.
    s.m_svcDatosUnidad.m_Pos = {GetParam().from, m_Map.FindSectorAt(GetParam().from)};
    // The target keeps the soldier's own second coordinate, so the way runs straight along x and
    // leaves the map at 20000. The accepted point must lie within the last 10 units before that
    // edge.
    Go(s, 25000.0f, GetParam().from.y);
    UnidadState_IrADestino& ir = *Going(s);
    // With neither end on the map there is nowhere to go: the state fails on entering and the
    // engine is left alone.
    if (!GetParam().reachable)
    {
        EXPECT_EQ(ir.GetFinished(), kFinFallido);
        EXPECT_EQ(Engine(s).m_GoTos, 0u);
        return;
    }
    EXPECT_EQ(ir.GetFinished(), 0);
    EXPECT_NE(ir.m_PosMundoDestino.sec, nullptr);
    EXPECT_LT(ir.m_PosMundoDestino.pos.x, 20000.0f);
    EXPECT_GT(ir.m_PosMundoDestino.pos.x, 19990.0f);
    // All three copies of the destination must agree. Had the state kept x = 25000 as its target,
    // it would go on measuring its arrival against a point the soldier cannot reach.
    EXPECT_EQ(ir.m_PosDestino.x, ir.m_PosMundoDestino.pos.x) << "the target itself moves there";
    EXPECT_EQ(Engine(s).m_Target.pos.x, ir.m_PosMundoDestino.pos.x);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnidadIrADestinoOffMapTest,
                         testing::Values(SOffMapCase{"from the field", {1000.0f, 1000.0f}, true},
                                         SOffMapCase{"from off the field", {-500.0f, 1000.0f}, false}),
                         [](const testing::TestParamInfo<SOffMapCase>& c)
                         { return CaseNameOf(c.param.name); });

TEST_F(UnidadIrADestinoTest, ASoldierOfABattalionMoveNeverOrdersHisOwnEngine)
{
    CUnidadBase& s = MakeSoldier();
    Go(s, 3000.0f, 3000.0f, true);
    UnidadState_IrADestino& ir = *Going(s);
    // Pairs of engine state and action, fed one per step.
    const int32_t pasos[][2] = {{game::MOTOR_EJECUTANDO, 1},
                                {game::MOTOR_FALLIDO, 0},
                                {game::MOTOR_EJECUTANDO, 2},
                                {game::MOTOR_FINALIZADO, 0},
                                {game::MOTOR_EJECUTANDO, 1}};
    std::vector<int32_t> fases;
    for (const auto& [estado, accion] : pasos)
    {
        // The last argument is the squared length of the step, so 25 is a step of 5 units.
        Engine(s).Script(estado, accion, 25.0f);
        s.Update();
        fases.push_back(ir.m_SubCase);
    }
    EXPECT_EQ(Engine(s).m_GoTos, 0u);
    EXPECT_EQ(ir.GetFinished(), 0) << "arriving, he waits for his battalion";
    // Phase 1 is moving. A failed engine leaves it as it is, a finished one moves to phase 2, and
    // an engine that runs again brings back phase 1. None of these ends the state, for that is up
    // to the battalion.
    EXPECT_EQ(fases, (std::vector<int32_t>{1, 1, 1, 2, 1}));
}

TEST_F(UnidadIrADestinoTest, AGunCrewPicksUpOnceThenWaits)
{
    CUnidadBase& s = MakeSoldier({1000.0f, 1000.0f}, "SERVIDOR");
    ASSERT_EQ(s.m_svcDatosUnidad.m_ClaseTropa, kClaseArtilleria);
    Go(s, 2000.0f, 1000.0f);
    UnidadState_IrADestino& ir = *Going(s);
    // The go-to order is the same for all classes, but artillery gets its own kind of state, still
    // reachable through the common type.
    EXPECT_EQ(ir.GetKind(), kStateArtIrADestino);
    EXPECT_TRUE(Engine(s).GetOrderConfig().m_PAUSA_ANTES_DE_GIRO) << "guns stop to turn";
    Engine(s).Script(game::MOTOR_PAUSADO, 0, 0.0f, game::CMotorUnidad::PAUSA_COMIENZO);
    int recogidas = 0;
    for (int i = 0; i < 8; ++i)
    {
        s.Update();
        // Adds 1 for every step that ends in the picking-up phase. A total of 1 over eight steps
        // means it was entered once and not repeated, although the engine kept reporting the same
        // pause.
        recogidas += ir.m_SubCase == UnidadState_IrADestino::kCogiendo;
    }
    EXPECT_EQ(recogidas, 1);
    EXPECT_EQ(ir.m_SubCase, UnidadState_IrADestino::kInicio);
    EXPECT_TRUE(ir.IsAtStart());
    // The pause lasts until the engine reports movement, and a single step is then enough to leave
    // the waiting phase.
    Engine(s).Script(game::MOTOR_EJECUTANDO, 1, 9.0f);
    s.Update();
    EXPECT_TRUE(ir.IsMoving());
}

TEST_F(UnidadIrADestinoTest, AnInfantrymanPausedForAHesitationWaitsThenGoesOn)
{
    CUnidadBase& s = MakeSoldier();
    Go(s, 2000.0f, 1000.0f);
    UnidadState_IrADestino& ir = *Going(s);
    Engine(s).Script(game::MOTOR_PAUSADO, 0, 0.0f, game::CMotorUnidad::PAUSA_EMPANAR);
    s.Update();
    ASSERT_EQ(ir.m_SubCase, UnidadState_IrADestino::kEmpanando);
    // The wait is drawn up to 0.6 seconds, which at ten steps a second is at most 6 steps.
    const auto maximo = static_cast<uint32_t>(0.6f * static_cast<float>(GetGameTimer().GetRate()));
    EXPECT_LE(ir.m_TicksEmpanamiento, maximo);
    uint32_t pasos = 0;
    // The limit keeps a wait that never ends from hanging the test.
    while (ir.m_SubCase == UnidadState_IrADestino::kEmpanando && pasos < 50)
    {
        s.Update();
        ++pasos;
    }
    // One step more than the drawn wait, so a draw of 4 takes 5 steps and a draw of 0 still takes
    // 1.
    EXPECT_EQ(pasos, ir.m_TicksEmpanamiento + 1);
    // The engine stays paused until told to go on, and it must be told exactly once.
    EXPECT_EQ(Engine(s).m_Resumes, 1u);
    EXPECT_TRUE(ir.IsMoving());
}

// Dust needs three things together: a rate for the class, a rate for the ground, and a sector
// under the soldier. Three of the cases each take one of them away.
struct SDustCase
{
    const char* name;
    float classRate;
    float terrainRate;
    bool onMap;
    bool draws;
};

class UnidadIrADestinoDustTest : public UnidadIrADestinoTest, public testing::WithParamInterface<SDustCase>
{
};

TEST_P(UnidadIrADestinoDustTest, DustDrawsOnlyOnTheBattleDataTerms)
{
    m_DatosBatalla.m_HumoTropa[0].m_fFreq = GetParam().classRate;
    m_DatosBatalla.m_HumoTropa[0].m_fSize = 1.0f;
    // Every kind of ground gets the same values, so the result does not depend on which one lies
    // under the soldier.
    for (svcDatosBatalla::SHumoTerreno& t : m_DatosBatalla.m_HumoTerreno)
    {
        t.m_fFreq = GetParam().terrainRate;
        t.m_fSize = 2.0f;
    }
    CUnidadBase& s = MakeSoldier();
    Go(s, 3000.0f, 3000.0f, true);
    // Moved after the order, with a null sector, so that he is already on his way when the ground
    // beneath him is missing.
    if (!GetParam().onMap)
        s.m_svcDatosUnidad.m_Pos = {{-500.0f, -500.0f}, nullptr};
    Engine(s).Script(game::MOTOR_EJECUTANDO, 1, 25.0f);
    // The first step starts the march and may draw random numbers of its own, so it is taken
    // before the seed is noted.
    s.Update();
    ASSERT_TRUE(Going(s)->IsMoving());
    // Without a model the march itself draws nothing more.
    const uint32_t antes = RandomGetSeed();
    s.Update();
    // Dust is detected through the random generator: raising it draws numbers and changes the
    // seed, while a step without it leaves the seed alone. Any new draw added to the march would
    // break the cases that expect none.
    EXPECT_EQ(RandomGetSeed() != antes, GetParam().draws);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnidadIrADestinoDustTest,
                         testing::Values(SDustCase{"raised", 2.0f, 1.0f, true, true},
                                         SDustCase{"no class dust", 0.0f, 1.0f, true, false},
                                         SDustCase{"no ground dust", 2.0f, 0.0f, true, false},
                                         SDustCase{"off every sector", 2.0f, 1.0f, false, false}),
                         [](const testing::TestParamInfo<SDustCase>& c) { return CaseNameOf(c.param.name); });

/// The sample rifleman's model and animations under the null renderer.
class UnidadIrADestinoAnimTest : public WithSampleModels<UnidadIrADestinoTest>
{
protected:
    /// A rifleman of a sample battalion (walking, running 10 units a second normally) set on his way.
    CUnidadBase& Rifleman(int32_t clase = kClaseInfanteria)
    {
        const uint32_t id = Create(AddBatallon(8, kInfanteria, 100));
        EXPECT_NE(id, 0u);
        // A strength of 100 gives a single soldier, so index 0 is the whole battalion.
        CUnidadBase& s = *Soldado(Tropa(id)->m_svcDatosTropa.m_Unidades.at(0));
        // Changed after creation, so a horseman's rules can be tried on the rifleman's model.
        // Class, speed and place must all be in force before Go enters the state.
        s.m_svcDatosUnidad.m_ClaseTropa = clase;
        s.m_svcDatosUnidad.m_fVelNor = 10.0f;
        s.m_svcDatosUnidad.m_Pos = m_Map.Locate({1000.0f, 1000.0f}, 0xFFFFF);
        Engine(s).Script(game::MOTOR_IDLE);
        Go(s, 3000.0f, 1000.0f);
        return s;
    }
    // Reads the playing rate from the model's controller, which needs the sample model to be
    // present.
    static float Rate(CUnidadBase& s)
    {
        return s.m_svcDatosUnidad.m_pGrx->GetAnimationController()->GetSpeed();
    }
};

// The two limits differ, so a step between them keeps whichever gait is under way. An infantryman
// at a squared step of 260 goes on walking if he walks and running if he runs.
struct SGaitCase
{
    const char* name;
    int32_t clase;
    float toRun;  ///< squared step that starts the run
    float toWalk; ///< squared step that ends it
};

class UnidadIrADestinoGaitTest : public UnidadIrADestinoAnimTest,
                                 public testing::WithParamInterface<SGaitCase>
{
};

TEST_P(UnidadIrADestinoGaitTest, TheGaitChangesAtItsStepOnlyAfterHalfASecond)
{
    CUnidadBase& s = Rifleman(GetParam().clase);
    // Half a second is 5 steps at a rate of 10.
    const uint32_t minimo = static_cast<uint32_t>(0.5f * static_cast<float>(GetGameTimer().GetRate()));
    // Just short of the step, walking goes on.
    Engine(s).Script(game::MOTOR_EJECUTANDO, 1, std::nextafter(GetParam().toRun, 0.0f));
    // Twelve steps are well past the minimum time, so it is the limit alone that keeps him
    // walking.
    for (int i = 0; i < 12; ++i)
        s.Update();
    ASSERT_TRUE(s.IsPlayingWalk());
    // At the step the run starts once the walk has lasted more than the minimum.
    Going(s)->PlayAnim(s.GetWalkAnim());
    Engine(s).Script(game::MOTOR_EJECUTANDO, 1, GetParam().toRun);
    uint32_t pasos = 0;
    while (!s.IsPlayingRun() && pasos < 20)
    {
        s.Update();
        ++pasos;
    }
    // Starting the walk again restarted its time, so the change comes on the sixth step at this
    // rate, although the limit was met from the first.
    EXPECT_EQ(pasos, minimo + 1);
    // The other direction: the nearest value above the lower limit must keep him running, which
    // also shows that falling below the upper limit is not enough.
    Engine(s).Script(game::MOTOR_EJECUTANDO, 1, std::nextafter(GetParam().toWalk, 1e6f));
    for (int i = 0; i < 12; ++i)
        s.Update();
    ASSERT_TRUE(s.IsPlayingRun());
    // Restarts the time of the run, as was done for the walk, so that the count below begins at
    // zero.
    Going(s)->PlayAnim(s.GetRunAnim());
    Engine(s).Script(game::MOTOR_EJECUTANDO, 1, GetParam().toWalk);
    pasos = 0;
    while (!s.IsPlayingWalk() && pasos < 20)
    {
        s.Update();
        ++pasos;
    }
    EXPECT_EQ(pasos, minimo + 1);
}

INSTANTIATE_TEST_SUITE_P(Classes, UnidadIrADestinoGaitTest,
                         testing::Values(SGaitCase{"infantry", kClaseInfanteria, 280.0f, 240.0f},
                                         SGaitCase{"cavalry", kClaseCaballeria, 930.0f, 900.0f}),
                         [](const testing::TestParamInfo<SGaitCase>& c) { return CaseNameOf(c.param.name); });

TEST_F(UnidadIrADestinoAnimTest, ATurnPlaysItsStartCycleAndEnd)
{
    CUnidadBase& s = Rifleman();
    UnidadState_IrADestino& ir = *Going(s);
    // The last argument is the turn still to be made, and its sign gives the side: negative is to
    // the left.
    Engine(s).Script(game::MOTOR_PAUSADO, 0, 0.0f, game::CMotorUnidad::PAUSA_ANTES_GIRO, -1.0f);
    // The pause takes two steps to become an animation: the first enters the orienting phase, the
    // second picks the side and starts the turn.
    s.Update();
    EXPECT_EQ(ir.m_SubCase, UnidadState_IrADestino::kOrientando);
    s.Update();
    EXPECT_EQ(ir.m_SubCase, UnidadState_IrADestino::kGiroInicio);
    EXPECT_FALSE(ir.m_GiroDerecha);
    EXPECT_EQ(s.m_animLanzada, UnidadState_IrADestino::kAnimGiroIzquierdaInicio);
    // Kept now, because later phases set the same field for their own waits.
    const uint32_t inicio = ir.m_WaitFrames;
    ASSERT_GT(inicio, 1u);
    uint32_t pasos = 0;
    while (ir.m_SubCase == UnidadState_IrADestino::kGiroInicio && pasos < 20)
    {
        s.Update();
        ++pasos;
    }
    // The start gives way one step before its full count, so a wait of 6 lasts 5 further updates.
    EXPECT_EQ(pasos, inicio - 1);
    EXPECT_EQ(ir.m_SubCase, UnidadState_IrADestino::kGirando);
    EXPECT_EQ(s.m_animLanzada, UnidadState_IrADestino::kAnimGiroIzquierdaCiclo);
    // The engine is released when the cycle begins and not before, so the soldier does not turn
    // while the start is still playing.
    EXPECT_EQ(Engine(s).m_Resumes, 1u);
    // The engine now reports that the turn is done. That pause and not a count of steps is what
    // ends the cycle.
    Engine(s).Script(game::MOTOR_PAUSADO, 0, 0.0f, game::CMotorUnidad::PAUSA_DESPUES_GIRO, 0.0f);
    s.Update();
    EXPECT_EQ(ir.m_SubCase, UnidadState_IrADestino::kGiroFinal);
    EXPECT_EQ(s.m_animLanzada, UnidadState_IrADestino::kAnimGiroIzquierdaFinal);
    for (int i = 0; i < 10 && ir.m_SubCase == UnidadState_IrADestino::kGiroFinal; ++i)
        s.Update();
    // After the closing animation the state returns to its starting phase, ready to walk on.
    EXPECT_EQ(ir.m_SubCase, UnidadState_IrADestino::kInicio);
}

// The size of the turn, the turning speed, and whether a rate can be worked out from them.
struct SCycleCase
{
    const char* name;
    float turn;
    float turnSpeed;
    bool rateSet;
};

class UnidadIrADestinoCycleTest : public UnidadIrADestinoAnimTest,
                                  public testing::WithParamInterface<SCycleCase>
{
};

TEST_P(UnidadIrADestinoCycleTest, AHorsemansTurnCycleTakesItsRateOnlyFromARealTurn)
{
    CUnidadBase& s = Rifleman(kClaseCaballeria);
    s.m_svcDatosUnidad.m_VelOrientar = GetParam().turnSpeed;
    Engine(s).Script(game::MOTOR_PAUSADO, 0, 0.0f, game::CMotorUnidad::PAUSA_ANTES_GIRO, GetParam().turn);
    UnidadState_IrADestino& ir = *Going(s);
    // Called directly, without a step, so the rate read afterwards comes from this call alone.
    ir.PlayTurnCycle();
    // A turn of exactly 0 counts as left.
    EXPECT_EQ(ir.m_GiroDerecha, GetParam().turn > 0.0f);
    const float rate = Rate(s);
    // Both zero cases would spoil the division: a turning speed of 0 makes the duration infinite,
    // and a turn of 0 ends in 0 / 0.
    EXPECT_TRUE(std::isfinite(rate));
    if (!GetParam().rateSet)
    {
        EXPECT_EQ(rate, 1.0f) << "the cycle keeps the rate it starts with";
        return;
    }
    const float omega = std::fabs(GetParam().turn);
    const float b = omega / GetParam().turnSpeed / static_cast<float>(GetGameTimer().GetRate());
    // For a turn of 1.2 at a speed of 0.5 and ten steps a second, b is 1.2 / 0.5 / 10 = 0.24. A
    // wait of 12 frames then gives 1.2 * 0.6369589 * 12 / 0.24, about 38.2. The turn's size
    // cancels out, so the rate follows from the turning speed and the length of the cycle.
    EXPECT_FLOAT_EQ(rate, omega * 0.6369589f * static_cast<float>(ir.m_WaitFrames) / b);
}

INSTANTIATE_TEST_SUITE_P(Turns, UnidadIrADestinoCycleTest,
                         testing::Values(SCycleCase{"a real turn", 1.2f, 0.5f, true},
                                         SCycleCase{"no turn", 0.0f, 0.5f, false},
                                         SCycleCase{"no turning speed", 1.2f, 0.0f, false}),
                         [](const testing::TestParamInfo<SCycleCase>& c)
                         { return CaseNameOf(c.param.name); });
} // namespace
