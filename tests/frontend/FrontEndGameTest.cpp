// The sample game from the presentation to the main menu, and its exit asked and answered with clicks.
#include "SampleDataFolder.h"
#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/Startup.h"
#include "app/input/InputManager.h"
#include "app/input/InputRegistration.h"
#include "app/plugins/Plugins.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "frontend/FrontEndMainProcs.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/menu/DlgSeleccionImperios.h"
#include "frontend/menu/UIMainMenu.h"
#include "platform/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/system/Headless.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WindowEvents.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/ports/NullScene2D.h"
#include "ui/framework/ports/UIInputAdapter.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace
{
/// Every proc of the game's tree, depth first.
void ForEachProc(const SProcNode* pNode, const std::function<void(CProc*)>& visit)
{
    // Starts from the children, so the proc of the node passed in is not visited itself.
    for (const SProcNode* pChild = pNode->FirstChild(); pChild != nullptr; pChild = pChild->NextSibling())
    {
        // A node without a proc is skipped, but its children are still walked.
        if (pChild->pProc != nullptr)
            visit(pChild->pProc);
        ForEachProc(pChild, visit);
    }
}

/// The sample game run headless on a fake clock, its input fed with window events. No video decodes here
/// unless a test says so, whatever files the sample holds.
class FrontEndGame : public ::testing::Test
{
protected:
    FrontEndGame()
    {
        // Set in the constructor and not in SetUp(), so that a derived fixture can put its own
        // probe in place before it calls the base SetUp().
        m_Videos.SetProbe([](const StrHandle&, uint32_t&, float&) { return false; });
    }

    // The order counts: the input manager is registered before the adapter that wraps it, the
    // scene and the adapter exist before the framework receives them as ports, and the run starts
    // last, when all the services it uses are registered.
    void SetUp() override
    {
        // Gives the registry a folder of the test's own, so that the settings saved by one test or
        // by the player are not read here.
        platform::RegistrySetHiveFolders(m_Registry.Path().string(), "");
        platform::SetHeadless(true);
        // The scene reads its time through this call, so its videos and animations move on only
        // when Frames() does.
        m_pScene = std::make_unique<CNullScene2D>(&m_Textures, &m_Fonts, [this] { return m_iNowMs; });
        m_pScene->SetVideoSource(&m_Videos);
        RegisterInputAndOptions(Plugins());
        m_pInput = std::make_unique<CUIInputAdapter>(GetInputManager());
        SUIPorts ports;
        // The ports hold plain pointers; the fixture keeps ownership, so both objects must outlive
        // the framework's registration.
        ports.pScene = m_pScene.get();
        ports.pInput = m_pInput.get();
        RegisterUIFramework(Plugins(), ports);
        RegisterGameServices(Plugins());
        RegisterFrontEndMainProcs();
        // The tutorials launch their battles over the sample campaign.
        RegisterCampaignDefs(Plugins());
        RegisterEstadoJuego(Plugins());
        RegisterLanzadorPartidaRapida(Plugins());
        SGameRunOptions options;
        options.sDataFolder = DataFolder().string();
        options.pClock = &m_Clock;
        m_pRun = std::make_unique<CGameRun>(options);
        ASSERT_TRUE(m_pRun->Start(0, nullptr));
    }
    // Goes the opposite way to SetUp(): the run ends first, while its services still exist, and
    // the adapter and the scene are freed only after the framework is unregistered.
    void TearDown() override
    {
        // The run may already be gone, as the test that confirms the exit ends and frees it
        // itself.
        if (m_pRun != nullptr)
            m_pRun->End();
        m_pRun.reset();
        UnregisterUIFramework(Plugins());
        ResetPlugins();
        ResetControlInterfacesForTests();
        CObjectFactory::ClearCreators();
        m_pInput.reset();
        m_pScene.reset();
        platform::ResetHeadless();
        platform::RegistryReset();
    }
    /// The data tree the game runs in.
    virtual std::filesystem::path DataFolder() const
    {
        return std::filesystem::path(kSampleDataFolder).lexically_normal();
    }
    // Each frame moves the game's clock and the scene's time by the same 100 ms, so ten frames are
    // one second for both.
    void Frames(int iCount)
    {
        for (int i = 0; i < iCount; ++i)
        {
            m_Clock.Advance(100);
            m_iNowMs += 100;
            RunFrame();
        }
    }
    /// Frames until the log has the line; false after iMax frames.
    bool FramesUntil(const char* line, int iMax = 200)
    {
        // The log is looked at before each frame, so a line that is already there costs no frame,
        // even if it was written much earlier. The default of 200 frames is 20 seconds of game
        // time.
        for (int i = 0; i < iMax && !m_Log.Contains(line); ++i)
            Frames(1);
        return m_Log.Contains(line);
    }
    // The move, the press and the release each get a frame of their own, so a control sees the
    // pointer arrive before the button goes down. One click takes 300 ms of game time.
    void Click(int x, int y)
    {
        window_events::PushMove(x, y);
        Frames(1);
        window_events::PushButton(true, 1, x, y);
        Frames(1);
        window_events::PushButton(false, 1, x, y);
        Frames(1);
    }
    // Looks through the whole tree and keeps the last match. Dead or inactive boxes do not count,
    // since a closed one may still be in the tree. Null when there is no game root or no open box.
    CUIC_MessageBox* OpenBox()
    {
        CUIC_MessageBox* pFound = nullptr;
        if (CProcTree* pTree = GetGameRoot())
            ForEachProc(&pTree->GetRoot(),
                        [&](CProc* pProc)
                        {
                            auto* pBox = dynamic_cast<CUIC_MessageBox*>(pProc);
                            if (pBox != nullptr && !pBox->IsDead() && pBox->IsActive())
                                pFound = pBox;
                        });
        return pFound;
    }
    /// The name of the screen on top of the active ones; empty when none.
    std::string TopScreen() const
    {
        CControlInterfaces* pService = GetControlInterfaces();
        const auto* pTop = pService != nullptr ? pService->GetService().GetActive().GetLast() : nullptr;
        return pTop != nullptr && pTop->m_data.pUI != nullptr ? pTop->m_data.pUI->GetNameComm().Text() : "";
    }
    size_t LinesWith(std::string_view text) const
    {
        size_t uCount = 0;
        // Counts lines and not occurrences: each comparison adds 0 or 1, however often the text is
        // repeated in the line.
        for (const std::string& line : m_Log.Lines())
            uCount += line.find(text) != std::string::npos;
        return uCount;
    }
    /// The main menu screen once the menu runs and has shown its first page; null when it is not on top.
    CUIMainMenu* MainMenu()
    {
        // Once the menu has started, this line stays in the log, so a second call in the same test
        // waits for only the two frames below.
        EXPECT_TRUE(FramesUntil("game modes: mode 'MENU' started"));
        Frames(2);
        // Expects some screen to be active; the cast then gives null if it is not the main menu,
        // and the tests assert on that.
        return dynamic_cast<CUIMainMenu*>(
            GetControlInterfaces()->GetService().GetActive().GetLast()->m_data.pUI);
    }
    /// The tutorials page, once the menu runs.
    void OpenTutorials()
    {
        ASSERT_TRUE(FramesUntil("game modes: mode 'MENU' started"));
        Frames(2);
        // The tutorials entry of the first page; the clicks that follow in the tests are on the
        // page it opens.
        Click(500, 390);
        Frames(2);
    }
    /// Clicks Exit and then the box's button of the id.
    void ExitAndAnswer(uint32_t uButton)
    {
        ASSERT_TRUE(FramesUntil("game modes: mode 'MENU' started"));
        Frames(2);
        // The Exit entry of the first page, which must open the box within the three frames of the
        // click.
        Click(500, 600);
        CUIC_MessageBox* pBox = OpenBox();
        ASSERT_NE(pBox, nullptr) << "Exit opens the box";
        // The box offers exactly two answers, which the tests pick by id: 130 confirms the exit
        // and 131 refuses it.
        ASSERT_EQ(pBox->GetButtons().size(), 2u);
        CUIC* pButton = pBox->GetButton(uButton);
        ASSERT_NE(pButton, nullptr);
        Frames(5);
        // Ten pixels inside the button's top left corner, taken from where the button really is
        // and not from a fixed place.
        Click(pButton->GetX() + 10, pButton->GetY() + 10);
    }

    TempDir m_Registry;
    CPngHeaderTextureSource m_Textures;
    CFixedFontSource m_Fonts;
    CFileVideoSource m_Videos;
    // Starts at 0 while the fake clock starts at 1000. Only their steps are kept equal, so the two
    // values must not be compared.
    int32_t m_iNowMs = 0;
    std::unique_ptr<CNullScene2D> m_pScene;
    std::unique_ptr<CUIInputAdapter> m_pInput;
    platform::FakeClock m_Clock{1000};
    // Built with the fixture, before SetUp() starts the game, so the lines of the start are
    // captured too.
    const LogCapture m_Log;
    std::unique_ptr<CGameRun> m_pRun;
};

TEST_F(FrontEndGame, WithoutItsVideoThePresentationGoesOnToTheMenu)
{
    // The intro script hears that its videos ended at once, and ends the sequence after its pause.
    ASSERT_TRUE(FramesUntil("game modes: mode 'PRES' started"));
    // Half a second of game time, too short for the sequence to have ended.
    Frames(5);
    EXPECT_FALSE(m_Log.Contains("switching from 'PRES' to 'MENU'")) << "the pause between the videos";
    ASSERT_TRUE(FramesUntil("game modes: mode 'MENU' started"));
    EXPECT_TRUE(m_Log.Contains("game modes: mode 'PRES' stopped"));
}

/// The intro video exists: two seconds at ten frames a second.
class FrontEndGameWithIntro : public FrontEndGame
{
protected:
    void SetUp() override
    {
        // Replaces the probe of the base constructor, and has to come before the base SetUp(),
        // which starts the run.
        m_Videos.SetProbe(
            [](const StrHandle& hFile, uint32_t& uFrames, float& fRate)
            {
                // At ten frames a second, frame 0 is due at 0.0 s and the twenty-first at 2.0 s,
                // hence 21 frames for two seconds. The figures are filled in for any file, but
                // only the intro is reported as present.
                uFrames = 21;
                fRate = 10.0f;
                return std::string_view(hFile.Text()) == "video/INTRO.avi";
            });
        FrontEndGame::SetUp();
    }
};

TEST_F(FrontEndGameWithIntro, TheIntroPlaysToItsEndThenTheMenuStarts)
{
    ASSERT_TRUE(FramesUntil("game modes: mode 'PRES' started"));
    // Ten frames of 100 ms make one second, half of the video.
    Frames(10);
    EXPECT_FALSE(m_Log.Contains("switching from 'PRES' to 'MENU'")) << "one second of two";
    ASSERT_TRUE(FramesUntil("game modes: switching from 'PRES' to 'MENU'"));
    EXPECT_TRUE(FramesUntil("game modes: mode 'MENU' started"));
    EXPECT_FALSE(m_Log.Contains("the intro cannot be shown"));
}

TEST_F(FrontEndGameWithIntro, EscapeSkipsTheIntro)
{
    ASSERT_TRUE(FramesUntil("game modes: mode 'PRES' started"));
    // Two frames in, 0.2 s of the two seconds: the video is far from its own end, so the switch
    // checked below can come only from the key.
    Frames(2);
    window_events::PushKey(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, false);
    Frames(1);
    window_events::PushKey(false, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, false);
    Frames(1);
    // Looked up at once, without waiting for more frames: the press and the release must be
    // enough.
    EXPECT_TRUE(m_Log.Contains("game modes: switching from 'PRES' to 'MENU'"));
}

/// A copy of the sample whose intro script is replaced (removed when null).
struct SIntroCase
{
    const char* name;
    // The whole text of the script; null leaves the copy without the file.
    const char* pszScript;
};

void PrintTo(const SIntroCase& c, std::ostream* pOut)
{
    *pOut << c.name;
}

class FrontEndGameWithScript : public FrontEndGame, public ::testing::WithParamInterface<SIntroCase>
{
protected:
    void SetUp() override
    {
        // The flag is still false at this point, so DataFolder() names the sample, which is the
        // source of the copy. The sample itself is never changed.
        std::filesystem::copy(DataFolder(), m_Data.Path(), std::filesystem::copy_options::recursive);
        const std::filesystem::path script = m_Data.Path() / "Game" / "LuaScripts" / "intro.lua";
        // Removed in every case, so that a null script leaves no file behind and any other starts
        // from a new one.
        std::filesystem::remove(script);
        if (GetParam().pszScript != nullptr)
            std::ofstream(script) << GetParam().pszScript;
        // From here on DataFolder() names the copy. It must be set before the base SetUp(), which
        // reads the folder when it starts the run.
        m_bCopied = true;
        FrontEndGame::SetUp();
    }
    std::filesystem::path DataFolder() const override
    {
        return m_bCopied ? m_Data.Path() : FrontEndGame::DataFolder();
    }

    TempDir m_Data;
    bool m_bCopied = false;
};

using IntroThatEndsAtOnce = FrontEndGameWithScript;

// Thirty frames are three seconds of game time, well under the usual wait, so a sequence that
// hangs is not taken for one that ends.
TEST_P(IntroThatEndsAtOnce, LeavesForTheMenuWithinAFewSteps)
{
    ASSERT_TRUE(FramesUntil("game modes: mode 'PRES' started"));
    EXPECT_TRUE(FramesUntil("game modes: mode 'MENU' started", 30));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, IntroThatEndsAtOnce,
    ::testing::Values(
        // An intro skipped by a condition ends while the presentation is still starting.
        SIntroCase{"EndsInItsStart", "function inicia_secuencia()\n    finaliza_secuencia()\nend\n"},
        // The script leaves through the mode services after its first video.
        SIntroCase{"ExitsToTheMainMenu", "function inicia_secuencia()\n    reproduce_video(1)\nend\n"
                                         "function on_video_end(id)\n    exit_to_main_menu()\nend\n"}),
    CaseName<SIntroCase>);

using IntroThatCannotLoad = FrontEndGameWithScript;

// This suite and the one above are two names for the same fixture class. The separate names let
// each have its own scripts and expectations.
TEST_P(IntroThatCannotLoad, LeavesForTheMenuAtOnceAndSaysWhy)
{
    ASSERT_TRUE(FramesUntil("game modes: mode 'PRES' started"));
    EXPECT_TRUE(FramesUntil("game modes: mode 'MENU' started", 30));
    EXPECT_TRUE(
        m_Log.Contains("video sequence: the script \"Game/LuaScripts/intro.lua\" could not be loaded"));
}

// Both ways of failing to load must give the same log line: a file that is not there, and one
// whose parameter list is never closed, which Lua cannot compile.
INSTANTIATE_TEST_SUITE_P(Scripts, IntroThatCannotLoad,
                         ::testing::Values(SIntroCase{"Missing", nullptr},
                                           SIntroCase{"Broken", "function inicia_secuencia(\n"}),
                         CaseName<SIntroCase>);

TEST_F(FrontEndGame, YesToTheExitBoxEndsTheGameAndLaterClicksAreIgnored)
{
    ExitAndAnswer(130);
    EXPECT_TRUE(m_Log.Contains("main menu: exit confirmed"));
    // Clicks while quitting open nothing.
    Click(500, 600);
    EXPECT_EQ(OpenBox(), nullptr);
    EXPECT_TRUE(IsQuitRequested());
    // Ended by hand to check its result. The run is then freed, so that TearDown() does not end it
    // a second time and the lines of the shutdown are already in the log.
    EXPECT_EQ(m_pRun->End(), 0);
    m_pRun.reset();
    EXPECT_TRUE(m_Log.Contains("shutdown: game stopped"));
    // The scene belongs to the fixture and outlives the run, so it can still be asked what was
    // left behind.
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty()) << "every 2-D object was given back";
}

TEST_F(FrontEndGame, OptionsIsAPageOfTheMenuAndCancelComesBack)
{
    ASSERT_TRUE(FramesUntil("game modes: mode 'MENU' started"));
    Frames(2);
    CUIMainMenu* pMenu = MainMenu();
    ASSERT_NE(pMenu, nullptr);
    // The Options entry of the first page.
    Click(500, 460);
    EXPECT_EQ(TopScreen(), "MAIN_MENU") << "no screen of its own";
    EXPECT_EQ(pMenu->GetGestorMenus()->GetCurrentMenu(), FourCC("MOPC"));
    // The control found on the page is the options dialog as a whole; the button that cancels is
    // looked up inside it.
    CUIC* pCancel = pMenu->GetPageControl(FourCC("OPCS"));
    ASSERT_NE(pCancel, nullptr);
    auto* pDialog = dynamic_cast<CUIC_Dialogo*>(pCancel);
    ASSERT_NE(pDialog, nullptr);
    CUIC* pButton = pDialog->GetControl(FourCC("SBHX"));
    ASSERT_NE(pButton, nullptr);
    Click(pButton->GetX() + 10, pButton->GetY() + 10);
    Frames(2);
    // Back on the first page, with the same menu screen still in use.
    EXPECT_EQ(pMenu->GetGestorMenus()->GetCurrentMenu(), FourCC("M__1"));
}

TEST_F(FrontEndGame, TheSampleMainMenuBuildsEveryPageAndItsDialogs)
{
    CUIMainMenu* pMenu = MainMenu();
    ASSERT_NE(pMenu, nullptr);
    CUIC_GestorMenus* pMenus = pMenu->GetGestorMenus();
    ASSERT_NE(pMenus, nullptr);
    // The table below has one entry for each of these 34 pages, so a page added to the sample
    // needs both the number and a row.
    EXPECT_EQ(pMenus->GetMenus().size(), 34u);
    // Pairs of a page and one control on it. A control's code is unique only within its page: DMCP
    // stands on both M_NC and M_NJ, so the lookup needs both codes.
    const std::pair<const char*, const char*> controls[] = {
        {"M__1", "OP_X"}, {"M_PR", "DLPR"}, {"M_25", "DSE0"}, {"M_E1", "DSE1"}, {"M_E2", "DSE2"},
        {"MPSE", "MSEM"}, {"MPTU", "DTUT"}, {"MCRD", "CRRL"}, {"M_SS", "TQNR"}, {"MSEL", "DSEL"},
        {"MSA1", "SA1_"}, {"MSA2", "SA2_"}, {"MSN1", "SN1_"}, {"MSN2", "SN2_"}, {"MHIS", "DHIS"},
        {"MBHS", "DBHS"}, {"MBHR", "DBHR"}, {"MCFG", "DLCC"}, {"MOPC", "OPCS"}, {"M_MP", "DMJC"},
        {"M_CR", "DMCR"}, {"M_JO", "DLAN"}, {"M_SE", "DSEJ"}, {"M_NC", "DMCP"}, {"M_NJ", "DMCP"},
        {"M_GC", "DMCG"}, {"M_SB", "DMSB"}, {"M_SW", "TMSW"}, {"MESC", "DESC"}, {"M_CE", "BA16"},
        {"M_CA", "NT03"}, {"M__2", "B__2"}, {"MRSA", "SAR_"}, {"MRSN", "SAN_"}};
    for (const auto& [pszPage, pszControl] : controls)
    {
        const auto code = [](const char* psz)
        {
            // Same packing as FourCC, for text reached through a pointer; the codes of the table
            // are plain ASCII, so no character is negative.
            return (static_cast<uint32_t>(psz[0]) << 24) | (static_cast<uint32_t>(psz[1]) << 16) |
                   (static_cast<uint32_t>(psz[2]) << 8) | static_cast<uint32_t>(psz[3]);
        };
        CUIC* pControl = pMenus->GetControl(code(pszPage), code(pszControl));
        ASSERT_NE(pControl, nullptr) << pszPage << " " << pszControl;
        // Being found is not enough: the control must also have been started, although most of
        // these pages have never been shown.
        EXPECT_TRUE(pControl->IsInit()) << pszPage << " " << pszControl << " started";
    }
}

TEST_F(FrontEndGame, TheLandTutorialStartsTheBuiltInLandBattle)
{
    OpenTutorials();
    // The same spot is clicked again further down, so the only difference between the two clicks
    // is the choice made in between.
    Click(500, 515); // Continue, with nothing chosen
    EXPECT_FALSE(m_Log.Contains("quick battle: seed")) << "Continue is disabled until a tutorial is chosen";
    Click(500, 270); // Land battle
    Click(500, 515); // Continue
    EXPECT_TRUE(m_Log.Contains("quick battle: seed"));
    // The battle's seed is logged during the click, while the change of mode may take up to 20
    // frames, two seconds.
    EXPECT_TRUE(FramesUntil("game modes: switching from 'MENU' to 'BATL'", 20));
}

TEST_F(FrontEndGame, AllTutorialsTakeTheCampaignTutorialsPath)
{
    OpenTutorials();
    Click(500, 450); // All tutorials
    Click(500, 515); // Continue
    EXPECT_FALSE(m_Log.Contains("quick battle: seed")) << "no battle: the campaign starts";
    // The menu is already running, so this returns after two frames with the same screen, now on
    // the set-up page.
    CUIMainMenu* pMenu = MainMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(pMenu->GetMenuActual(), FourCC("MCFG")) << "through the campaign's set-up";
    Frames(2);
    Click(700, 520); // Start
    // The campaign leads to GEST, whereas the single tutorials go straight to a battle mode.
    EXPECT_TRUE(FramesUntil("game modes: switching from 'MENU' to 'GEST'", 20));
}

TEST_F(FrontEndGame, TheNavalTutorialStartsTheNavalBattle)
{
    OpenTutorials();
    Click(500, 330); // Naval battle
    Click(500, 515); // Continue
    // Checked first, so that a naval tutorial that refuses to start is told apart from one that
    // merely takes too long.
    EXPECT_EQ(LinesWith("the naval tutorial cannot start"), 0u);
    EXPECT_TRUE(m_Log.Contains("quick battle: seed"));
    EXPECT_TRUE(FramesUntil("game modes: switching from 'MENU' to 'NBAT'", 20));
}

TEST_F(FrontEndGame, TheCampaignEmpireChoiceStartsTheCampaignWithThatEmpire)
{
    CUIMainMenu* pMenu = MainMenu();
    ASSERT_NE(pMenu, nullptr);
    Click(500, 270); // Campaign
    EXPECT_EQ(pMenu->GetMenuActual(), FourCC("M_25"));
    Frames(2);
    // The flags stand 66 pixels apart from y 220. Three steps down and 20 pixels into the flag
    // give 220 + 20 + 198 = 438, at x 152.
    Click(142 + 10, 220 + 20 + 66 * 3); // the fourth flag
    Click(650, 610);                    // Continue
    EXPECT_EQ(pMenu->GetMenuActual(), FourCC("MCFG")) << "the campaign's set-up comes first";
    Frames(2);
    // Nothing starts until the set-up page is accepted; the mode must then change within two
    // seconds.
    Click(700, 520); // Start
    EXPECT_TRUE(FramesUntil("game modes: switching from 'MENU' to 'GEST'", 20));
}

TEST_F(FrontEndGame, TheCreditsRollToTheirEndAndGoBack)
{
    CUIMainMenu* pMenu = MainMenu();
    ASSERT_NE(pMenu, nullptr);
    Click(500, 510);
    EXPECT_EQ(pMenu->GetMenuActual(), FourCC("MCRD"));
    // Runs frame by frame until the page changes by itself. The limit of 600 frames, one minute of
    // game time, keeps a roll that never ends from hanging the test.
    for (int i = 0; i < 600 && pMenu->GetMenuActual() == FourCC("MCRD"); ++i)
        Frames(1);
    EXPECT_EQ(pMenu->GetMenuActual(), FourCC("M__1"));
}

TEST_F(FrontEndGame, TheEmpireListHearsItsKeysOnlyOnItsOwnPage)
{
    CUIMainMenu* pMenu = MainMenu();
    ASSERT_NE(pMenu, nullptr);
    CUIC_GestorMenus* pMenus = pMenu->GetGestorMenus();
    // The list can be fetched while its page is hidden, because the pages are all built with the
    // menu.
    auto* pList =
        dynamic_cast<CUIC_DlgSeleccionImperios*>(pMenus->GetControl(FourCC("MPSE"), FourCC("MSEM")));
    ASSERT_NE(pList, nullptr);
    // The press and the release fall in different frames, so each key is seen going down and
    // coming up.
    const auto press = [this](SDL_Scancode code, SDL_Keycode key)
    {
        window_events::PushKey(true, code, key, 0, false);
        Frames(1);
        window_events::PushKey(false, code, key, 0, false);
        Frames(1);
    };
    // The id of the highlighted option, or 0 when there is none, so that the states before and
    // after a key can be compared.
    const auto act = [pList]
    { return pList->GetActOpcion() != nullptr ? pList->GetActOpcion()->m_uFliID : 0u; };
    // Taken before the key and compared after it; whether anything is highlighted on the hidden
    // page does not matter.
    const uint32_t uHidden = act();
    press(SDL_SCANCODE_DOWN, SDLK_DOWN);
    EXPECT_EQ(act(), uHidden) << "a page not on show hears no keys";

    // The page is changed directly instead of through clicks, and gets two frames to come up
    // before keys are sent.
    pMenus->ChangeMenu(FourCC("MPSE"));
    Frames(2);
    ASSERT_EQ(pMenu->GetMenuActual(), FourCC("MPSE"));
    const uint32_t uFirst = act();
    // An option must be highlighted from the start; with 0 here the comparisons below would prove
    // little.
    ASSERT_NE(uFirst, 0u);
    press(SDL_SCANCODE_DOWN, SDLK_DOWN);
    const uint32_t uSecond = act();
    EXPECT_NE(uSecond, uFirst) << "the arrow moves the highlight";
    press(SDL_SCANCODE_RETURN, SDLK_RETURN);
    ASSERT_NE(pList->GetOpcionPulsada(), nullptr);
    EXPECT_EQ(pList->GetOpcionPulsada()->m_uFliID, uSecond) << "Return presses the highlighted power";
    // Up undoes the earlier Down, which shows that Return pressed the option without moving the
    // highlight.
    press(SDL_SCANCODE_UP, SDLK_UP);
    EXPECT_EQ(act(), uFirst);
}

TEST_F(FrontEndGame, NoKeepsTheMenuRunning)
{
    ExitAndAnswer(131);
    // Half a second for the box to close before the log, the quit request and the tree are
    // checked.
    Frames(5);
    EXPECT_FALSE(m_Log.Contains("main menu: exit confirmed"));
    EXPECT_FALSE(IsQuitRequested());
    EXPECT_EQ(OpenBox(), nullptr) << "the box closed";
    // The menu must still take clicks after the refusal, and the box must be able to open a second
    // time.
    Click(500, 600);
    EXPECT_NE(OpenBox(), nullptr) << "Exit opens it again";
}
} // namespace
