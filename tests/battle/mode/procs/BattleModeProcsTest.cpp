// The land battle mode's procs: the mode start-up's required keys and its script host, the battlefield
// logic's camera speed, pause and missing scenario, and the battalions of both sides at their places.
#include "battle/mode/procs/BattleModeProcs.h"

#include "../../troops/TroopFixture.h"
#include "app/frontend/FrontEndProcs.h"
#include "app/options/OpcionesJuego.h"
#include "app/procs/GestorModos.h"
#include "battle/mode/procs/ElementosBatallaBase.h"
#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/procs/LogicaBatallaStartupProc.h"
#include "battle/mode/procs/ModeloBatallaStartupProc.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/script/ScriptHost.h"
#include "graphics/camera/Camera.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Starts the procs of the land battle mode from short data texts and checks what each start reads,
// builds or refuses. SetUp registers the proc creators and supplies the options and camera
// services, StartLogic puts a battlefield logic under the fixture's m_pLogic, and Elements finds
// the proc nested below it. A start reads the battle state and the options as they stand at that
// moment, so AddConflict and direct changes to m_Estado or m_pOpciones have to come before
// StartLogic. The parameterised fixtures derived from this one run a single body over a table of
// cases.
class BattleModeProcsTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        RegisterBattleModeProcCreators();
        m_pOpciones = std::make_unique<svcOpcionesJuego>();
        m_pTree->AddService<game::ICamera>(&m_Camera);
    }
    void TearDown() override
    {
        StopScene();
        m_pOpciones.reset();
        TroopFixture::TearDown();
    }

    /// The battlefield logic under the fixture's logic proc, started from the text.
    CLogicaBatallaBaseProc* StartLogic(const std::string& params, bool* pResult = nullptr)
    {
        // The proc is created under m_pLogic and no test deletes it. The pointer comes back even
        // after a failed start, so a caller that cares about the outcome passes pResult.
        auto* logic = new CLogicaBatallaBaseProc(m_pLogic);
        const bool bResult = logic->Start(ParseSbText(params));
        if (pResult != nullptr)
            *pResult = bResult;
        return logic;
    }

    /// One battalion of each side in the conflict: player 1 defends, player 2 (the human) attacks.
    void AddConflict()
    {
        m_Defensor = AddBatallon(1, kInfanteria, 400, 1);
        m_Atacante = AddBatallon(1, kInfanteria, 400, 2);
        m_Estado.m_Escenario.bEscenarioSet = true;
        m_Estado.m_Escenario.setEfecDefensores.Insert(m_Defensor);
        m_Estado.m_Escenario.setEfecAtacantes.Insert(m_Atacante);
        m_Estado.m_JugadoresAtacantes.insert(2);
        m_Estado.m_uJugadorLocalHumano = 2;
    }

    // Searches only the direct children of the logic and returns the first match, or null when its
    // start procs built none. The logic must already be in the tree for its node to be found.
    CElementosBatallaBase* Elements(CLogicaBatallaBaseProc& logic) const
    {
        const SProcNode* node = m_pTree->FindNode(&logic);
        for (const SProcNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
            if (auto* elements = dynamic_cast<CElementosBatallaBase*>(child->pProc))
                return elements;
        return nullptr;
    }

    // Registered in the tree by address, so it has to live as long as the tree uses it; as a
    // member it is destroyed only after TearDown has run.
    game::ICamera m_Camera;
    std::unique_ptr<svcOpcionesJuego> m_pOpciones;
    uint32_t m_Defensor = 0;
    uint32_t m_Atacante = 0;
};

// There is no .ESCENARIOS key here, so a logic started from this text loads no scenario and only
// builds the elements proc below itself.
constexpr const char* kElementsParams =
    R"(.DEF_TROPAS "DefTropas.sb" .START_PROCS [ [ .NAME "ELEMENTOS_BATALLA_BASE_PROC" ] ])";

TEST_F(BattleModeProcsTest, TheModeStartUpWithoutCursorsFailsBeforeLoadingAnyInterface)
{
    LogCapture log;
    auto* startup = new CModeloBatallaStartupProc(m_pLogic);
    // The text has interface definitions and start procs but no cursors. The null definitions and
    // path cache afterwards show that the start gives up before either is made.
    EXPECT_FALSE(startup->Start(
        ParseSbText(R"(.UI_DEFS "ui/none.sb" .START_PROCS [ [ .NAME "LOGICA_BATALLA_STARTUP_PROC" ] ])")));
    EXPECT_FALSE(startup->GetUIDefs());
    EXPECT_EQ(startup->GetPathCacheManager(), nullptr);
    EXPECT_TRUE(log.Contains("no \"CURSORES\""));
    // Nothing of its start procs was built.
    EXPECT_EQ(Live(), (std::vector<std::string>{"logic", "-"}));
}

TEST_F(BattleModeProcsTest, TheModeStartUpMakesTheFormationGeneratorsAndTheSoldiersEnginesKnown)
{
    // Without them no battalion of the battlefield can be initialised; a start that fails later has still
    // made them known.
    CObjectFactory::ClearCreators();
    // SetUp and earlier tests may have filled these global registries, so they are emptied first;
    // otherwise the checks below could pass on old entries.
    SetMotorCreator(kMotorKindUnidad, nullptr);
    SetMotorCreator(kMotorKindTropa, nullptr);
    LogCapture log;
    auto* startup = new CModeloBatallaStartupProc(m_pLogic);
    // This text lacks the cursors too, so the start fails, and the creators can be found
    // afterwards only because they are registered ahead of that failure.
    EXPECT_FALSE(startup->Start(ParseSbText(R"(.UI_DEFS "ui/none.sb")")));
    const int32_t key = CObjectFactory::FindKey("GF_TROPA_GENERICO");
    ASSERT_GE(key, 0);
    EXPECT_NE(CObjectFactory::GetCreator(static_cast<uint32_t>(key)), nullptr);
    for (const uint32_t kind : {kMotorKindUnidad, kMotorKindTropa})
    {
        const std::unique_ptr<game::CMotor> motor(CreateMotorByKind(kind));
        EXPECT_NE(motor, nullptr) << kind;
    }
}

TEST_F(BattleModeProcsTest, TheLogicStartUpWithoutStartProcsFails)
{
    auto* startup = new CLogicaBatallaStartupProc(m_pLogic);
    EXPECT_FALSE(startup->Start(ParseSbText(".ESCENARIOS \"x.sb\"")));
}

struct SHostCase
{
    const char* name;
    uint32_t running; ///< the mode left running, 0 for none
    bool kept;
};

class ScriptHostCaseTest : public BattleModeProcsTest, public ::testing::WithParamInterface<SHostCase>
{
};

TEST_P(ScriptHostCaseTest, StoppingTheModeStartUpKeepsTheScriptHostOnlyUnderTheCampaignOrANavalBattle)
{
    const SHostCase& c = GetParam();
    // The modes file names its procs by string, so the front end's creators must be registered
    // before a mode can start, and the file has to be written before Init reads it.
    RegisterFrontEndProcCreators();
    m_Dir.Write("data/modos_test.sb", R"(.MODES [
        [ .MODO 'GEST' .START_PROCS [ [ .NAME "MODELO_GESTION_BASE_PROC" .PARAMS [ .ID 'GEST' ] ] ] ]
        [ .MODO 'NBAT' .START_PROCS [ [ .NAME "NAVAL_BATTLE_MODEL_BASE_PROC" .PARAMS [ .ID 'NBAT' ] ] ] ]
    ])");
    svcGestorModos modos(nullptr);
    m_pTree->AddService<svcGestorModos>(&modos);
    ASSERT_TRUE(modos.Init(StrHandle("modos_test.sb"), m_pLogic));
    if (c.running != 0)
    {
        ASSERT_TRUE(modos.StartMode(c.running, false));
    }
    ASSERT_TRUE(CScriptHost::Create());
    auto* startup = new CModeloBatallaStartupProc(m_pLogic);
    // Stop is called on a start-up that never started, so the only thing that differs between the
    // cases is the mode left running in modos.
    startup->Stop();
    EXPECT_EQ(CScriptHost::Get() != nullptr, c.kept);
    // modos lives on the stack and is registered in the tree, so the procs are killed before it is
    // cleared and goes out of scope. The host is global and survives in the kept cases, so it is
    // destroyed by hand to leave none for the next case.
    m_pTree->KillAll();
    modos.Clear();
    CScriptHost::Destroy();
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptHostCaseTest,
                         ::testing::Values(SHostCase{"NoModeLeft", 0, false},
                                           SHostCase{"Campaign", FourCC("GEST"), true},
                                           SHostCase{"NavalBattle", FourCC("NBAT"), true}),
                         CaseName<SHostCase>);

struct SScrollCase
{
    const char* name;
    uint32_t stored;
    float speed;
    uint32_t read;
};

class ScrollCaseTest : public BattleModeProcsTest, public ::testing::WithParamInterface<SScrollCase>
{
};

TEST_P(ScrollCaseTest, TheScrollSpeedOptionSetsTheCameraSpeedAndABrokenOneReadsAsItsDefault)
{
    const SScrollCase& c = GetParam();
    m_pOpciones->GetOpcionesJuego().m_uVelocidadScroll = c.stored;
    LogCapture log;
    bool bStarted = false;
    StartLogic(R"(.ESCENARIOS "Escenarios.sb")", &bStarted);
    EXPECT_TRUE(bStarted);
    EXPECT_NEAR(m_Camera.GetVelMovCamera().x, c.speed, 1e-5f);
    EXPECT_NEAR(m_Camera.GetVelMovCamera().z, c.speed, 1e-5f);
    // The same field is read back after the start: a stored 10 has become 4, so the logic writes
    // the default into the options as well as using it.
    EXPECT_EQ(m_pOpciones->GetOpcionesJuego().m_uVelocidadScroll, c.read);
    EXPECT_EQ(log.Contains("scroll speed"), c.stored > 9);
}

// The speed is 0.25 plus a sixth of the option: 0 gives 0.25, 4 gives about 0.917 and 9 gives
// 1.75. The accepted range ends at 9, so 10 is replaced by 4 and moves the camera at the default's
// speed.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollCaseTest,
                         ::testing::Values(SScrollCase{"Slowest", 0, 0.25f, 0},
                                           SScrollCase{"Default", 4, 0.25f + 4.0f / 6.0f, 4},
                                           SScrollCase{"Fastest", 9, 1.75f, 9},
                                           SScrollCase{"Broken", 10, 0.25f + 4.0f / 6.0f, 4}),
                         CaseName<SScrollCase>);

struct SLocalSideCase
{
    const char* name;
    uint32_t human; ///< the local human player, 0 for none
    bool historical;
    int32_t side; ///< the side whose camera preset the scenario gives: 1 attackers, 0 defenders, -1 none
};

class LocalSideCaseTest : public BattleModeProcsTest, public ::testing::WithParamInterface<SLocalSideCase>
{
};

TEST_P(LocalSideCaseTest, TheScenarioIsToldTheLocalHumansSideAndWhetherTheBattleIsHistorical)
{
    const SLocalSideCase& c = GetParam();
    TInfoConflicto& conflicto = m_Estado.m_Escenario.infoEscenarioBatalla;
    conflicto.setJugDefensores.Insert(1);
    conflicto.setJugAtacantes.Insert(2);
    conflicto.bHistorica = c.historical;
    m_Estado.m_uJugadorLocalHumano = c.human;
    CLogicaBatallaBaseProc* logic = StartLogic(R"(.ESCENARIOS "Escenarios.sb")");
    EXPECT_EQ(logic->GetStage().GetLocalHumanSide(), c.side);
    EXPECT_EQ(logic->GetStage().IsHistoricalBattle(), c.historical);
}

// Player 1 defends and player 2 attacks in each case. Player 7 is in neither set, so it gives -1
// just as having no local human does.
INSTANTIATE_TEST_SUITE_P(Cases, LocalSideCaseTest,
                         ::testing::Values(SLocalSideCase{"Defender", 1, false, 0},
                                           SLocalSideCase{"HistoricalAttacker", 2, true, 1},
                                           SLocalSideCase{"NoHuman", 0, false, -1},
                                           SLocalSideCase{"NeitherSide", 7, false, -1}),
                         CaseName<SLocalSideCase>);

TEST_F(BattleModeProcsTest, ABattleWithoutAProvinceScenarioStartsWithoutLoadingOne)
{
    bool bStarted = false;
    CLogicaBatallaBaseProc* logic = StartLogic(kElementsParams, &bStarted);
    EXPECT_TRUE(bStarted);
    EXPECT_TRUE(logic->IsStarted());
    EXPECT_FALSE(logic->GetEscenario().IsLoaded());
    // A second start changes nothing.
    EXPECT_TRUE(logic->Start(ParseSbText(R"(.ESCENARIOS "Escenarios.sb")")));
}

TEST_F(BattleModeProcsTest, BothSidesAreCreatedAtTheirDefaultPlacesWhenTheScenarioHasNone)
{
    AddConflict();
    CLogicaBatallaBaseProc* logic = StartLogic(kElementsParams);
    CElementosBatallaBase* elements = Elements(*logic);
    ASSERT_NE(elements, nullptr);
    EXPECT_TRUE(elements->IsStarted());
    svcGestorTropas& tropas = logic->GetGestorTropas();
    // Troop ids are not battalion ids: the manager maps one to the other, and 0 means that the
    // battalion has no troop.
    const uint32_t defensor = tropas.FindTropaOfBatallon(m_Defensor);
    const uint32_t atacante = tropas.FindTropaOfBatallon(m_Atacante);
    ASSERT_NE(defensor, 0u);
    ASSERT_NE(atacante, 0u);
    // Defenders first.
    EXPECT_EQ(tropas.GetFirstTropaId(), defensor);
    EXPECT_FLOAT_EQ(tropas.FindTropa(defensor)->m_svcDatosTropa.m_LocInicial.pos.x, 10000.0f);
    EXPECT_FLOAT_EQ(tropas.FindTropa(atacante)->m_svcDatosTropa.m_LocInicial.pos.x, 40000.0f);
    // Reinforcements arrive below the elements proc.
    EXPECT_EQ(logic->GetGestorRefuerzos().GetTroopParentProc(), elements);
}

TEST_F(BattleModeProcsTest, PausingSuspendsTheTroopsOnceAndStopsTheBattleServices)
{
    AddConflict();
    CLogicaBatallaBaseProc* logic = StartLogic(kElementsParams);
    svcGestorTropas& tropas = logic->GetGestorTropas();
    CTropaBase* defensor = tropas.FindTropa(tropas.FindTropaOfBatallon(m_Defensor));
    ASSERT_NE(defensor, nullptr);
    CDetectorEnemigos& detector = logic->GetDetectorEnemigos();

    ASSERT_TRUE(logic->GetPause().SetPaused(true));
    // The detector moves its m_IDTropa on when the battle services run, so it serves as the probe:
    // unchanged over the paused updates, changed by the first update after the pause.
    const uint32_t uDetected = detector.m_IDTropa;
    for (int i = 0; i < 3; ++i)
    {
        logic->Update();
        EXPECT_TRUE(logic->IsPaused());
        EXPECT_TRUE(defensor->IsSuspended());
        EXPECT_EQ(detector.m_IDTropa, uDetected);
    }
    // A troop resumed by hand while paused is not suspended again: the pause suspends once.
    defensor->Resume();
    logic->Update();
    EXPECT_FALSE(defensor->IsSuspended());

    // The troop was resumed by hand above, so it is suspended again here; without this, the check
    // that the end of the pause resumes it would pass anyway.
    defensor->Suspend();
    ASSERT_TRUE(logic->GetPause().SetPaused(false));
    logic->Update();
    EXPECT_FALSE(logic->IsPaused());
    EXPECT_FALSE(defensor->IsSuspended());
    EXPECT_NE(detector.m_IDTropa, uDetected);
}
} // namespace
