// The demonstration: the battle the command line picks, its set-up in the start-up data over the sample's
// definitions, the sample's own list, and one launch per run with the failed launch ending a headless run.
#include "frontend/DemoMainProc.h"
#include "../app/procs/ModeFixture.h"
#include "app/AppState.h"
#include "app/StartupConfig.h"
#include "app/services/DatosArranque.h"
#include "core/sb/SBParser.h"
#include "platform/system/Headless.h"
#include "support/CaseNames.h"
#include "support/SampleCampaign.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Follows a demonstration from the command line to its launch. DemoBattleIndex picks a number from
// the words, ReadDemoBattle and WriteDemoBattle turn one battle block into the quick battle's
// set-up and report the indices found, and CDemoMainProc joins these steps inside a game mode. The
// pending flag, the headless switch, the start-up configuration and the application state outlive
// a single test, so the last fixture resets them around each one.
struct SIndexCase
{
    const char* name;
    std::vector<std::string> args;
    int32_t iIndex;
};

class DemoBattleIndexTest : public ::testing::TestWithParam<SIndexCase>
{
};

TEST_P(DemoBattleIndexTest, ReadsTheThirdWordAfterTheSwitch)
{
    EXPECT_EQ(DemoBattleIndex(GetParam().args), GetParam().iIndex);
}

// The first word is the program, the switch must be the second in either case of letters, and the
// number the third. Anything unreadable falls back to battle 0, while -1 comes through unchanged:
// the function does not check the range, which is left to the code that knows the list.
INSTANTIATE_TEST_SUITE_P(CommandLines, DemoBattleIndexTest,
                         ::testing::Values(SIndexCase{"NoArguments", {"corvessa"}, 0},
                                           SIndexCase{"SwitchWithoutNumber", {"corvessa", "-demo"}, 0},
                                           SIndexCase{"Number", {"corvessa", "-demo", "2"}, 2},
                                           SIndexCase{"Capitals", {"corvessa", "-DEMO", "3"}, 3},
                                           SIndexCase{"NotANumber", {"corvessa", "-demo", "first"}, 0},
                                           SIndexCase{"Negative", {"corvessa", "-demo", "-1"}, -1},
                                           SIndexCase{"OtherSwitch", {"corvessa", "-window", "2"}, 0},
                                           SIndexCase{"SwitchNotSecond", {"corvessa", "2", "-demo"}, 0}),
                         &CaseName<SIndexCase>);

/// The sample's definitions and a fresh start-up data.
class DemoSetupTest : public ::testing::Test
{
protected:
    // Holds pointers into m_Sample, so the result is good only as long as the fixture lives.
    SDemoDefs Defs() const
    {
        return {&m_Sample.m_Defs.GetDefProvincias(), &m_Sample.m_Defs.GetDefJugadores(),
                &m_Sample.m_Defs.GetDefTropas()};
    }
    static SDemoBattle Read(const char* text) { return ReadDemoBattle(ParseSbText(text)); }
    uint32_t Idx(const char* pszID, int32_t iContext) const { return m_Sample.Idx(pszID, iContext); }

    // Declared first, so the string table is set up before the sample and outlasts it.
    SStringTableScope m_Strings;
    CSampleCampaign m_Sample;
    svcDatosArranque m_Arranque;
};

TEST_F(DemoSetupTest, WritesTheBattleIntoTheQuickBattleSetUp)
{
    // Set beforehand so that the false expected below has to come from the write.
    m_Arranque.m_bPartidaRed = true;
    // PAIS in a troop entry is an index and not a name, so it is looked up here and put into the
    // text as a number.
    const uint32_t uPrusia = Idx("PRUSIA", DEFCTX_PAISES);
    const std::string text =
        R"(.PROVINCIA "BOHEMIA" .NOMBRE_JUGADOR_LOCAL "JUG_PRUSIA" .NOMBRE_JUGADOR_CPU "JUG_AUSTRIA"
        .PLAYER_IS_ATACANTE FALSE
        .JUGADOR_LOCAL [ .TROPAS [ [ .PAIS )" +
        std::to_string(uPrusia) +
        R"( .EXPERIENCIA 3 .TIPO "CABALLERIA" ] [ .TIPO "INFANTERIA" ] ]
            .TACTICAS_GUERRA_BASICAS TRUE .INGENIERIA_GUERRA TRUE ])";
    const SDemoIndices indices = WriteDemoBattle(Read(text.c_str()), Defs(), m_Arranque);

    const svcDatosArranque::SPartidaRapida& pr = m_Arranque.m_SPartidaRapida;
    EXPECT_EQ(indices.iProvincia, static_cast<int32_t>(Idx("BOHEMIA", DEFCTX_PROVINCIAS)));
    EXPECT_EQ(pr.uIdxProvincia, Idx("BOHEMIA", DEFCTX_PROVINCIAS));
    EXPECT_EQ(pr.TipoBatalla, 1u) << "a province on land";
    EXPECT_EQ(pr.localArmy.uIdxJugador, Idx("JUG_PRUSIA", DEFCTX_JUGADORES));
    // One player is read from the army and the other from the navy, which covers both kinds of
    // force.
    EXPECT_EQ(pr.CPUNavy.uIdxJugador, Idx("JUG_AUSTRIA", DEFCTX_JUGADORES));
    EXPECT_FALSE(pr.localArmy.bAtacante);
    EXPECT_TRUE(pr.CPUArmy.bAtacante);
    EXPECT_TRUE(pr.bSeleccionLocal);
    EXPECT_FALSE(m_Arranque.m_bPartidaRed) << "the set-up is the quick battle's";
    EXPECT_EQ(m_Arranque.m_SConfigCampana.Dif, 1u);
    // The first troop is Prussian cavalry at experience 3; the second names no country and finds no troop.
    EXPECT_EQ(pr.localArmy.batallones, (std::vector<uint32_t>{m_Sample.Tropa("CABALLERIA", "PRUSIA"), 0u}));
    // The troop that was not found keeps its place with index 0 and experience 0, so the two lists
    // stay the same length and an entry's position means the same in both.
    EXPECT_EQ(pr.localArmy.experiencia, (std::vector<uint32_t>{3u, 0u}));
    // The two names given as TRUE in the block set two flags between them; one that was not asked
    // for stays false.
    EXPECT_TRUE(pr.localArmy.tecnologias.bInstruccionOficiales);
    EXPECT_FALSE(pr.localArmy.tecnologias.bInfanteriaAvanzada);
    EXPECT_TRUE(pr.localArmy.tecnologias.bAltoMando);
    // The block names a CPU player but no troops for it, so the side has a player and an empty
    // list.
    EXPECT_TRUE(pr.CPUArmy.batallones.empty()) << "a side without JUGADOR_CPU has no troops";
}

TEST_F(DemoSetupTest, NamesWithoutDefinitionsGiveMinusOneAndLeaveTheProvinceUnwritten)
{
    // A value no lookup here would give: finding 77 afterwards shows that an unknown province
    // leaves the field alone. The CPU player is missing from the block altogether and reports -1
    // just as an unknown name does.
    m_Arranque.m_SPartidaRapida.uIdxProvincia = 77;
    const SDemoIndices indices = WriteDemoBattle(
        Read(R"(.PROVINCIA "ATLANTIDA" .NOMBRE_JUGADOR_LOCAL "JUG_NADIE")"), Defs(), m_Arranque);
    EXPECT_EQ(indices.iProvincia, -1);
    EXPECT_EQ(indices.iJugadorLocal, -1);
    EXPECT_EQ(indices.iJugadorCPU, -1);
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.uIdxProvincia, 77u);
    EXPECT_TRUE(m_Arranque.m_SPartidaRapida.bSeleccionLocal);
}

TEST_F(DemoSetupTest, EveryBattleOfTheSampleListResolves)
{
    CSBNode file;
    ASSERT_TRUE(file.LoadFile(StrHandle("modos/demo.sb")));
    // The battles are the children of PARAMS in the first process of the list, the same shape
    // DemoProcTest writes for itself.
    const CSBNode list = file.GetChild("START_PROCS").GetChildAt(0).GetChild("PARAMS");
    ASSERT_EQ(list.GetCount(), 4u);
    // Battalions expected on each side, battle by battle. A 0 skips the size check for the fourth
    // battle; its troops are still checked one by one.
    const size_t auPorBando[] = {4, 12, 18, 0};
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        SCOPED_TRACE("battle " + std::to_string(i));
        const SDemoBattle battle = ReadDemoBattle(list.GetChildAt(i));
        // New for each battle, so nothing written by the one before can hide a failed lookup.
        svcDatosArranque arranque;
        const SDemoIndices indices = WriteDemoBattle(battle, Defs(), arranque);
        EXPECT_GE(indices.iProvincia, 0);
        EXPECT_GE(indices.iJugadorLocal, 0);
        EXPECT_GE(indices.iJugadorCPU, 0);
        EXPECT_EQ(arranque.m_SPartidaRapida.TipoBatalla, 1u);
        for (const auto* pArmy : {&arranque.m_SPartidaRapida.localArmy, &arranque.m_SPartidaRapida.CPUArmy})
        {
            if (auPorBando[i] != 0)
            {
                EXPECT_EQ(pArmy->batallones.size(), auPorBando[i]);
            }
            // Index 0 is what a failed troop lookup leaves, as the second troop in the test above
            // shows.
            for (uint32_t uTropa : pArmy->batallones)
                EXPECT_NE(uTropa, 0u) << "a troop kind the country does not field";
        }
    }
}

/// Demonstration procs in a game-mode tree without a launcher: each launch fails.
class DemoProcTest : public modes_test::ModeFixture
{
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        // The mode file names the process by this string, so the creator must be known before a
        // mode starts.
        CObjectFactory::RegisterCreator("DEMO_MAIN_PROC", &CreateProcOf<CDemoMainProc>);
        Write("demo.sb", R"(.START_PROCS [ [ .NAME "DEMO_MAIN_PROC" .PARAMS [
            [ .PROVINCIA "A" .NOMBRE_JUGADOR_LOCAL "JUG_A" .NOMBRE_JUGADOR_CPU "JUG_B" ]
            [ .PROVINCIA "B" .NOMBRE_JUGADOR_LOCAL "JUG_C" .NOMBRE_JUGADOR_CPU "JUG_D" .PLAYER_IS_ATACANTE FALSE ]
        ] ] ])");
        // A launch in an earlier test would leave the flag cleared, and the process would then
        // launch nothing here.
        ResetDemoPending();
        AppState() = SAppState{};
    }
    void TearDown() override
    {
        // Undone here so that a headless run or a command line set by one test does not reach the
        // next.
        platform::ResetHeadless();
        ResetStartupConfig();
        ModeFixture::TearDown();
    }
    void CommandLine(std::vector<const char*> args)
    {
        GetStartupConfig().SetCommandLine(static_cast<int>(args.size()), args.data());
    }
    // Counts lines and not occurrences: a line adds 1 however often it holds the text.
    size_t LinesWith(const std::string& text) const
    {
        size_t uCount = 0;
        for (const std::string& line : m_Log.Lines())
            uCount += line.find(text) != std::string::npos;
        return uCount;
    }
};

TEST_F(DemoProcTest, TwoDemonstrationModesLaunchOnceAndAFailedLaunchEndsAHeadlessRun)
{
    platform::SetHeadless(true);
    CommandLine({"corvessa", "-Demo", "1"});
    CGameModeBaseProc* pBase = MakeBase(R"(.DEF_MODOS "modes.sb")");
    ASSERT_TRUE(pBase->GetGestorModos().StartMode(FourCC("DEMO"), false));
    EXPECT_TRUE(pBase->GetDatosArranque().m_bDemo);
    Step();
    // Battles count from 0, so number 1 is the second block. Its PLAYER_IS_ATACANTE FALSE makes
    // the local JUG_C the defender and the CPU's JUG_D the attacker.
    EXPECT_TRUE(m_Log.Contains("demo: battle 1: B, attacker JUG_D, defender JUG_C"));
    EXPECT_TRUE(m_Log.Contains("demo: launch failed"));
    EXPECT_EQ(AppState().iExitStatus, 1);
    EXPECT_TRUE(AppState().bQuit);

    // Starts the mode a second time. The first attempt used up the pending flag even though its
    // launch failed, so no second battle line appears.
    ASSERT_TRUE(pBase->GetGestorModos().StartMode(FourCC("DEMO"), true));
    Step(2);
    EXPECT_EQ(LinesWith("demo: battle"), 1u) << "one launch per run";
    EXPECT_FALSE(IsDemoPending());
}

TEST_F(DemoProcTest, ANumberPastTheListLaunchesNothing)
{
    // The list holds battles 0 and 1, so 2 is the first number past its end.
    CommandLine({"corvessa", "-demo", "2"});
    CGameModeBaseProc* pBase = MakeBase(R"(.DEF_MODOS "modes.sb")");
    pBase->GetGestorModos().StartMode(FourCC("DEMO"), false);
    Step(2);
    EXPECT_TRUE(m_Log.Contains("demo: battle 2 is not in the list of 2"));
    // The colon tells a launch line from the message above, which also begins with the words for
    // battle 2.
    EXPECT_EQ(LinesWith("demo: battle 2:"), 0u);
    EXPECT_TRUE(IsDemoPending());
    EXPECT_EQ(AppState().iExitStatus, 0);
    EXPECT_FALSE(AppState().bQuit) << "a watched run stays on the screen it has";

    // The flag is still pending because nothing was launched, so starting the mode again makes a
    // new attempt. Being headless now, it ends the run with status 1.
    platform::SetHeadless(true);
    pBase->GetGestorModos().StartMode(FourCC("DEMO"), true);
    Step(2);
    EXPECT_EQ(AppState().iExitStatus, 1) << "a headless run that launches nothing ends";
    EXPECT_TRUE(AppState().bQuit);
}
} // namespace
