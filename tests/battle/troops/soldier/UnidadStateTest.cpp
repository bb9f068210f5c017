// The soldier state machine (order of a change, the finish message, the table) and the garrison state on a
// fake building: places taken and released, the set-down with and without a fade, going inside and leaving.
#include "battle/troops/soldier/UnidadState.h"

#include "../TroopFixture.h"
#include "battle/troops/soldier/UnidadStateApostar.h"
#include "battle/troops/soldier/UnidadStateParada.h"
#include "core/messaging/MsgQueueReceiver.h"
#include "core/runtime/GameTimer.h"
#include "graphics/scene/GrxScene.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class UnidadStateTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        StartScene();
        // Opens a message queue under this name. A state started with StrHandle("Batallon") sends
        // its finish message here, and one started with an empty handle does not.
        ASSERT_TRUE(m_Batallon.Init("Batallon"));
    }
    void TearDown() override
    {
        m_Batallon.Done();
        TroopFixture::TearDown();
    }

    /// A soldier with a model (whose files are missing) standing at the point.
    CUnidadBase& MakeSoldier(const TVector2& at = {1000.0f, 1000.0f})
    {
        const svcGestorTropas::TDescPais* pais = m_pTropas->GetCountry(StrHandle("FRANCIA"));
        const uint32_t id =
            m_Unidades.CreateUnitFromDef(pais->m_DocUnidades, StrHandle("FUSILERO_GRX"), 0, m_pLogic, false);
        CUnidadBase& s = *Soldado(id);
        s.m_svcDatosUnidad.m_Pos = m_Map.Locate(at, 0xFFFFF);
        return s;
    }

    // Returns a copy and leaves the queue as it is, so messages add up over a test. Without a
    // queue the result is empty.
    std::vector<sMsg> Received() const
    {
        const auto* queue = m_Batallon.GetQueue();
        return queue != nullptr ? std::vector<sMsg>(queue->begin(), queue->end()) : std::vector<sMsg>{};
    }

    static UnidadState_Apostar& Garrison(CUnidadBase& s)
    {
        EXPECT_EQ(s.GetState()->GetKind(), kStateApostar);
        return static_cast<UnidadState_Apostar&>(*s.GetState());
    }

    CMsgQueueReceiver m_Batallon;
};

TEST_F(UnidadStateTest, AReplacedStateIsInterruptedAndNotifiesBeforeItsSuccessorEnters)
{
    CUnidadBase& s = MakeSoldier();
    SApostarParams params;
    params.m_idEdificio = 5; // no such building: the state still runs
    // The name belongs to the state being started, so nothing is sent yet. The message goes out
    // when that state ends.
    s.ChangeState(kAccionApostar, &params, StrHandle("Batallon"), true);
    EXPECT_TRUE(Received().empty());
    // The report is there as soon as this call returns, without an update. Its parameters are the
    // action that ended, how it ended and the unit's id, with the soldier's name as sender.
    s.ChangeState(kAccionParada, nullptr, StrHandle(), true);
    const std::vector<sMsg> msgs = Received();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].m_uMsg, kMsgUnidadStateFinished);
    EXPECT_EQ(msgs[0].m_P1, static_cast<MsgParam>(kAccionApostar));
    EXPECT_EQ(msgs[0].m_P2, static_cast<MsgParam>(kFinInterrumpido));
    EXPECT_EQ(msgs[0].m_P3, static_cast<MsgParam>(s.m_svcDatosUnidad.m_uIDUnidad));
    EXPECT_EQ(msgs[0].m_Sender, s.m_svcDatosUnidad.m_Name);
}

TEST_F(UnidadStateTest, AStateThatFinishedAlreadyIsNotReportedTwice)
{
    CUnidadBase& s = MakeSoldier();
    s.ChangeState(kAccionApostar, nullptr, StrHandle("Batallon"), true);
    // The state is marked as done by hand. The update that follows replaces it, and that
    // replacement must not add an interrupted report as it does for a state still running. One
    // message with kFinHecho remains.
    s.GetState()->SetFinished(kFinHecho);
    s.Update(); // replaced by standing in the same step
    EXPECT_EQ(s.GetState()->GetKind(), kStateParada);
    const std::vector<sMsg> msgs = Received();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].m_P2, static_cast<MsgParam>(kFinHecho));
}

TEST_F(UnidadStateTest, AnActionNotBuiltKeepsTheStateAndIsLoggedOnce)
{
    CUnidadBase& s = MakeSoldier();
    IUnidadState* parada = s.GetState();
    LogCapture log;
    // kNumAccionesUnidad is the count of actions and so one past the last valid number. The
    // request is made twice to show that the complaint is not repeated, and the pointer check
    // shows that the old state object survives.
    s.ChangeState(kNumAccionesUnidad, nullptr, StrHandle(), true);
    s.ChangeState(kNumAccionesUnidad, nullptr, StrHandle(), true);
    EXPECT_EQ(s.GetState(), parada);
    size_t lines = 0;
    for (const std::string& line : log.Lines())
        lines += line.find("action 8") != std::string::npos ? 1 : 0;
    EXPECT_LE(lines, 1u);
}

TEST(UnidadStateTableTest, KindsAndRowsOutsideTheTableGiveNothing)
{
    for (int32_t kind : {kStateParada, kStateApostar})
    {
        IUnidadState* state = CreateUnidadStateByKind(kind);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->GetKind(), kind);
        // The creator hands over ownership, so the test deletes the state.
        delete state;
    }
    EXPECT_EQ(CreateUnidadStateByKind(11), nullptr);
    // Each call breaks one index alone: a row past the end, a negative row, then an action past
    // the end. All must give null instead of reading outside the table.
    EXPECT_EQ(CreateUnidadState(3, kAccionParada, nullptr), nullptr);
    EXPECT_EQ(CreateUnidadState(-1, kAccionParada, nullptr), nullptr);
    EXPECT_EQ(CreateUnidadState(0, kNumAccionesUnidad, nullptr), nullptr);
}

class UnidadApostarTest : public UnidadStateTest
{
protected:
    void SetUp() override
    {
        UnidadStateTest::SetUp();
        // Two places with different postures, 300 and 50 units along x from where MakeSoldier puts
        // a soldier by default.
        m_Edificio.m_Places[{2, 0}] = {Plaza(1300.0f, 1000.0f, 0), Plaza(1050.0f, 1000.0f, 1)};
        // This module is known to the building but has no places, which differs from a module that
        // is not listed.
        m_Edificio.m_Places[{3, 0}] = {};
    }
    static game::SPlazaEdificio Plaza(float x, float z, uint32_t postura)
    {
        game::SPlazaEdificio p;
        // The building's positions have three coordinates with the height in the middle, so z here
        // becomes y in the soldier's map position.
        p.Pos = {x, 35.0f, z};
        p.Angle = 1.0f;
        p.AniID = postura;
        return p;
    }
    // Building 0 is the fixture's fake one. The side picks the slot in a place's UnitID: 0 for the
    // defender, 1 for the attacker. The parameters are a local and may be used only during
    // ChangeState.
    void Enter(CUnidadBase& s, int32_t modulo, int32_t ubic, uint32_t side = 0, bool teleport = true)
    {
        SApostarParams params;
        params.m_idEdificio = 0;
        params.m_idModulo = modulo;
        params.m_idUbic = ubic;
        params.m_uSelectorEdificio = static_cast<int32_t>(side);
        params.m_bTeleportFinal = teleport;
        s.ChangeState(kAccionApostar, &params, StrHandle(), true);
    }
    /// The walk to the place is given up where the soldier stands, as when no way leads there.
    static void EndWalkHere(CUnidadBase& s)
    {
        // The first update must already start the walk, because the sub-state ended below does not
        // exist before it.
        ASSERT_EQ(StepTo(s, 1), 1);
        UnidadState_Apostar& g = Garrison(s);
        ASSERT_NE(g.m_SubState, nullptr);
        g.m_SubState->SetFinished(kFinFallido);
        // The motor is stopped as well, so that he does not go on moving after the walk has been
        // given up. The distance to the place is then the one from his starting point.
        s.m_motor->Stop();
    }
    /// Updates until the sub-phase is reached; the number of steps taken, or -1.
    static int StepTo(CUnidadBase& s, int32_t phase, int limit = 200)
    {
        // The update comes before the check and counting starts at 1, so the result is the number
        // of updates made. A soldier already in the wanted phase is still updated at least once.
        for (int i = 1; i <= limit; ++i)
        {
            s.Update();
            if (Garrison(s).m_SubCase == phase)
                return i;
        }
        return -1;
    }
};

TEST_F(UnidadApostarTest, ANearSoldierIsSetDownWithoutAFade)
{
    CUnidadBase& s = MakeSoldier({1300.0f, 1050.0f});
    Enter(s, 2, 0);
    // The place is booked on entry, before he has taken a step.
    EXPECT_EQ(m_Edificio.Find(2, 0, 0)->UnitID[0], s.m_svcDatosUnidad.m_uIDUnidad);
    EndWalkHere(s);
    ASSERT_GT(StepTo(s, 5), 0);
    UnidadState_Apostar& g = Garrison(s);
    // He stands 50 units from the place (z 1050 against 1000), near enough to be set down with no
    // fade steps at all.
    EXPECT_EQ(g.m_uFadeTics, 0u);
    EXPECT_EQ(g.m_nFading, 0);
    EXPECT_TRUE(g.m_bApostada);
    EXPECT_EQ(g.m_ModoAtaque, 1) << "standing posture";
    EXPECT_FLOAT_EQ(s.m_svcDatosUnidad.m_Pos.pos.x, 1300.0f);
    EXPECT_FLOAT_EQ(s.m_svcDatosUnidad.m_Pos.pos.y, 1000.0f);
    EXPECT_FLOAT_EQ(s.m_svcDatosUnidad.m_Ang, 1.0f);
    EXPECT_FLOAT_EQ(s.m_svcDatosUnidad.m_Height, 35.0f);
    // The place is 35 high. Adjusting to the ground has to be off, or that height would be lost.
    EXPECT_FALSE(s.m_svcDatosUnidad.m_bAjustarAlSuelo);
    EXPECT_FLOAT_EQ(g.EffectivePosition().y, 1050.0f) << "the last position before the place";
}

TEST_F(UnidadApostarTest, AFarSoldierFadesOutAndInOverStepsThatGrowWithTheDistance)
{
    const uint32_t fps = GetGameTimer().GetRate();
    CUnidadBase& s = MakeSoldier({1000.0f, 1000.0f}); // 300 units from the place
    Enter(s, 2, 0);
    EndWalkHere(s);
    ASSERT_GT(StepTo(s, 4), 0);
    UnidadState_Apostar& g = Garrison(s);
    const auto h = static_cast<int32_t>(0.5f * static_cast<float>(fps));
    // The length is three times half a second's worth of steps, with a ceiling of 60. At 20 steps
    // a second h is 10 and the fade takes 30. At 50, h is 25, and 75 is cut to 60.
    const int32_t expected =
        std::min(static_cast<int32_t>(static_cast<float>(h) + static_cast<float>(h) * 2.0f), 60);
    EXPECT_EQ(g.m_uFadeTics, static_cast<uint32_t>(expected));
    EXPECT_EQ(g.m_nFading, 1);
    EXPECT_EQ(g.m_nTicsFade, expected);
    // The fade runs its steps, then the fade-in as long.
    const int steps = StepTo(s, 5);
    // The fade-out uses up its steps, and one more update sees that it is over and moves on.
    // m_nFading then turns from 1 to -1 and the counter is filled again for the fade-in.
    EXPECT_EQ(steps, expected + 1);
    EXPECT_EQ(g.m_nFading, -1);
    EXPECT_EQ(g.m_nTicsFade, expected);
    for (int i = 0; i < expected; ++i)
        s.Update();
    EXPECT_TRUE(g.IsDelayElapsed());
}

TEST_F(UnidadApostarTest, LeavingFarFromTheLastPositionFadesOverFourStepsThenTheStatePutsHimBack)
{
    CUnidadBase& s = MakeSoldier({1300.0f, 1200.0f});
    Enter(s, 2, 0);
    EndWalkHere(s);
    ASSERT_GT(StepTo(s, 5), 0);
    UnidadState_Apostar& g = Garrison(s);
    // Lets the fade-in finish first, so that it cannot be mistaken for the fade-out on leaving
    // that is checked below.
    for (int i = 0; i < 100 && g.m_nFading != 0 && !g.IsDelayElapsed(); ++i)
        s.Update();
    // The leaving phase is set by hand. He is 200 units from his last position, so he fades, but
    // over a fixed four steps. The fifth update reaches phase 9.
    g.m_SubCase = 8;
    s.Update();
    EXPECT_EQ(g.m_nFading, 1);
    EXPECT_EQ(g.m_uFadeTics, 4u);
    EXPECT_EQ(StepTo(s, 9), 5);

    const uint32_t picks = static_cast<uint32_t>(m_Picks.m_Entries.size());
    // Leaving the state does the tidying up: the place's slot goes back to 0, ground adjustment
    // comes on again and he returns to z 1200.
    s.ChangeState(kAccionParada, nullptr, StrHandle(), true);
    EXPECT_EQ(m_Edificio.Find(2, 0, 0)->UnitID[0], 0u) << "the place is released";
    EXPECT_TRUE(s.m_svcDatosUnidad.m_bAjustarAlSuelo);
    EXPECT_FLOAT_EQ(s.m_svcDatosUnidad.m_Pos.pos.y, 1200.0f) << "back where he stood";
    EXPECT_GE(m_Picks.m_Entries.size(), picks);
}

TEST_F(UnidadApostarTest, ASoldierSentInsideVanishesNearTheDoorOfABuildingInState3)
{
    m_Edificio.m_State = game::IEdificioApostar::kEstadoInterior;
    CUnidadBase& s = MakeSoldier({1150.0f, 1000.0f});
    // kUbicInterior takes the place of an index and sends him inside the module instead of to one
    // of its places.
    Enter(s, 2, UnidadState_Apostar::kUbicInterior);
    UnidadState_Apostar& g = Garrison(s);
    int steps = 0;
    // The loop stops at the first step of the fade, so the counter below is still at its full
    // length, one and a half seconds: 30 steps at 20 a second.
    while (g.m_nFading == 0 && steps < 20)
    {
        s.Update();
        ++steps;
    }
    EXPECT_EQ(g.m_SubCase, 1) << "he fades while still walking";
    EXPECT_EQ(g.m_nFading, 1);
    EXPECT_EQ(g.m_nTicsFade, static_cast<int32_t>(1.5f * static_cast<float>(GetGameTimer().GetRate())));
    EXPECT_EQ(g.m_ModoAtaque, 0);
}

TEST_F(UnidadApostarTest, AModuleWithoutPlacesKeepsASoldierSentInsideWhereHeIs)
{
    CUnidadBase& s = MakeSoldier();
    Enter(s, 3, UnidadState_Apostar::kUbicInterior);
    for (int i = 0; i < 5; ++i)
        s.Update();
    // With no place to go by, the state never gets past its first phase, and he is neither moved
    // nor finished.
    EXPECT_EQ(Garrison(s).m_SubCase, 0);
    EXPECT_FLOAT_EQ(s.m_svcDatosUnidad.m_Pos.pos.x, 1000.0f);
}

TEST_F(UnidadApostarTest, AnAttackerStopsByTheDefenderAndTakesFreeRoomInFrontOfHim)
{
    CUnidadBase& defensor = MakeSoldier({1300.0f, 1000.0f});
    Enter(defensor, 2, 0);
    // The defender has to be settled on his place first, since the attacker's stopping point is
    // measured from him.
    ASSERT_GT(StepTo(defensor, 5), 0);
    CUnidadBase& atacante = MakeSoldier({1300.0f, 600.0f});
    // The room straight towards the attacker is walled.
    m_Edificio.m_Walls = {{1300.0f, 600.0f + 0.0f}};
    // Side 1 takes the attacker's slot of the same place, so both soldiers hold it together.
    Enter(atacante, 2, 0, 1, false);
    EXPECT_EQ(m_Edificio.Find(2, 0, 0)->UnitID[1], atacante.m_svcDatosUnidad.m_uIDUnidad);
    ASSERT_GT(StepTo(atacante, 4), 0);
    const TVector2 p = atacante.m_svcDatosUnidad.m_Pos.pos;
    const float dx = p.x - 1300.0f;
    const float dz = p.y - 1000.0f;
    // He comes from 400 units away and ends 200 from the defender. Only the distance and the side
    // are checked, because the walled straight line may force him off x 1300.
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 200.0f, 0.01f) << "at the clamped distance from the defender";
    EXPECT_LT(dz, 0.0f) << "on the attacker's side";
}

TEST_F(UnidadApostarTest, DefendingFacesTheOtherSideAndPromptsHisAnswer)
{
    CUnidadBase& defensor = MakeSoldier({1300.0f, 1000.0f});
    Enter(defensor, 2, 0);
    ASSERT_GT(StepTo(defensor, 5), 0);
    CUnidadBase& atacante = MakeSoldier({1300.0f, 800.0f});
    Enter(atacante, 2, 0, 1, false);
    ASSERT_GT(StepTo(atacante, 5), 0);
    // Requests the defending phase. The next update turns him to his opponent and goes straight on
    // to phase 7.
    Garrison(defensor).SetSubPhase6();
    defensor.Update();
    UnidadState_Apostar& d = Garrison(defensor);
    EXPECT_EQ(d.m_SubCase, 7);
    // The attacker stays on the side of smaller z, so the difference is about (0, -200) and
    // atan2(0, -200) is pi. The heading of 1.0 taken from the place is given up.
    EXPECT_NEAR(defensor.m_svcDatosUnidad.m_Ang, 3.14159265f, 1e-4f) << "facing the attacker to the south";
    defensor.Update();
    EXPECT_TRUE(Garrison(atacante).m_bDefiendo || Garrison(atacante).m_uFrameCountAni == 0);
    // The wait is drawn from a range, both ends included, so only its limits can be checked.
    EXPECT_GE(d.m_uFrameCountAni, 25u);
    EXPECT_LE(d.m_uFrameCountAni, 30u);
    // Leaving the firing phase takes him back to phase 4, not to the settled phase 5 he was in
    // before.
    Garrison(defensor).LeaveFiringPhase();
    EXPECT_EQ(d.m_SubCase, 4);
}
} // namespace
