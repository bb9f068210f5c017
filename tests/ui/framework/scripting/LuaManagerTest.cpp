// The interface's script bridge: registration, timer, narrated lines, voices, fades, handlers, filters,
// camera functions, and scripts that call everything with bad arguments.
#include "../../FakeSound.h"
#include "../../UIFixture.h"
#include "app/procs/GameMode.h"
#include "app/procs/ModeServiceGroup.h"
#include "core/script/ScriptHost.h"
#include "render/scene/AnimController.h"
#include "support/CaseNames.h"
#include "support/GameCameraStage.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/scripting/UI_LUAManager.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/panels/UIC_VentanaTutorial.h"

// The Lua header declares plain C functions. Without C linkage, lua_gettop would be looked up
// under a C++ mangled name and not be found in a Lua library built as C.
extern "C"
{
#include <lua.h>
}

#include <cmath>

namespace
{
/// Shows narrated lines by recording them as "text seconds".
class CLuaTestManager final : public CUI_LUAManager
{
public:
    explicit CLuaTestManager(CProc* pParent) : CUI_LUAManager(pParent) {}
    void ShowText(const StrHandle& hText, float fSeconds) override
    {
        // std::to_string writes six decimals; the first four characters keep two of them for times
        // below ten seconds, so 0.5 is recorded as "0.50".
        m_Shown.push_back(std::string(hText.Text()) + " " + std::to_string(fSeconds).substr(0, 4));
    }
    // Null unless a test sets m_pParentControl, which then becomes the parent of windows the
    // script opens.
    CUIC* GetParentControl() override { return m_pParentControl; }
    CUI* GetParentScreen() override { return nullptr; }
    std::vector<std::string> m_Shown;
    CUIC* m_pParentControl = nullptr;
};

/// Holds the services the manager looks up, as a mode's root would; the camera comes from its registration.
class CLuaServiceHolder final : public CProc
{
public:
    CLuaServiceHolder(CProc* pParent, CVentanaTutorialService* pTutorial) : CProc(pParent)
    {
        // One object is registered under both types, so a lookup by either one reaches the same
        // tutorial service.
        GetTree()->AddService<CVentanaTutorialService>(pTutorial);
        GetTree()->AddService<svcGestorVentanaTutorial>(pTutorial);
    }
    bool Start(const CSBNode&) override { return true; }
    // The pointer belongs to the service group and must not be used after TearDown has cleared it.
    game::ICamera* GetCamera() const
    {
        return static_cast<game::ICamera*>(m_Services.Get(EModeService::Camera));
    }

    CModeServiceGroup m_Services{EModeService::Camera, EModeService::Camera};
};

sUIMsg LuaUIMsg(uint32_t uMsg, uint32_t uSender)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uSender;
    return msg;
}
} // namespace

class LuaManagerTest : public UIFixture
{
protected:
    // The order matters: the sound port and the script host are in place before the manager
    // exists, and the camera is registered before the holder that is asked for it. The manager
    // comes last because it is a child of the holder.
    void SetUp() override
    {
        UIFixture::SetUp();
        // Only the sound is replaced; the ports are read first so that the others stay as
        // UIFixture set them.
        SUIPorts ports = GetUIPorts();
        ports.pSound = &m_Sound;
        SetUIPorts(ports);
        ASSERT_TRUE(CScriptHost::Create());
        m_pHost = CScriptHost::Get();
        m_pStage = std::make_unique<CGameCameraStage>();
        game::RegisterCameraService(Plugins());
        m_pHolder = new CLuaServiceHolder(nullptr, &m_Tutorial);
        m_pCamera = m_pHolder->GetCamera();
        ASSERT_NE(m_pCamera, nullptr);
        ASSERT_TRUE(m_pHolder->m_Services.Start(EModeService::Camera, StrHandle()));
        m_pManager = new CLuaTestManager(m_pHolder);
    }
    // Undoes SetUp before the base class tears down its part. The services are cleared while the
    // holder can still be reached, and the plugin slot is emptied so that the camera registration
    // does not carry over into the next test.
    void TearDown() override
    {
        CScriptHost::Destroy();
        m_pHolder->m_Services.Clear();
        Plugins().ModeService(EModeService::Camera) = {};
        m_pStage.reset();
        UIFixture::TearDown();
    }
    const game::IGrxCamera::SData& CameraData() const { return m_pCamera->GetGrxCamera()->GetData(); }
    /// Loads the script into the manager.
    bool Load(const std::string& text, const char* name = "s.lua")
    {
        m_Dir.Write(name, text);
        return m_pManager->InitLua(name);
    }
    /// Calls a script function and gives its results.
    VariantList Call(const char* name)
    {
        // Nothing is pushed between BeginCall and CallFunction, so the script function runs
        // without arguments.
        m_pHost->BeginCall(name);
        VariantList results;
        m_pHost->CallFunction(results);
        return results;
    }
    // Anything but exactly one number gives -12345, a value no test expects, so a failed call
    // cannot pass for a real result such as 0.
    double Number(const char* name)
    {
        const VariantList results = Call(name);
        return results.size() == 1 && results[0].IsNumber() ? results[0].GetNumber() : -12345.0;
    }
    // One step is one update of the whole process tree. The manager counts its times in these
    // steps, ten to a second.
    void Step(uint32_t uSteps = 1)
    {
        for (uint32_t i = 0; i < uSteps; ++i)
            m_pTree->UpdateAll();
    }
    /// Runs a script line in a function of its own.
    void Do(const std::string& line)
    {
        // Loading the file only defines __line; the Call below runs it. Each Do overwrites both
        // the file and the function, while other globals keep their values between calls.
        m_Dir.Write("line.lua", "function __line() " + line + " end");
        ASSERT_TRUE(m_pHost->ExecuteFile("line.lua", false, true));
        Call("__line");
    }
    // Reads a global through its text form. A global without text gives -1, so it differs from a
    // counter that is still 0.
    int32_t Global(const char* name)
    {
        const char* text = m_pHost->GetGlobalString(name);
        return text != nullptr ? std::atoi(text) : -1;
    }

    // The sound reads the time through m_iNow, so a test ends a voice by moving that value instead
    // of waiting.
    CRecordingSound m_Sound{[this] { return m_iNow; }};
    std::unique_ptr<CGameCameraStage> m_pStage;
    game::ICamera* m_pCamera = nullptr;
    CVentanaTutorialService m_Tutorial;
    CScriptHost* m_pHost = nullptr;
    CLuaServiceHolder* m_pHolder = nullptr;
    // Lives in the process tree, so a test that kills it there has to clear this pointer too.
    CLuaTestManager* m_pManager = nullptr;
};

TEST_F(LuaManagerTest, AScriptOpensTheTutorialWindowUnderItsControl)
{
    m_Dir.Write("vt.sb", ".VT_NORMAL [ .FONDO [ .FILE \"pic.png\" .SX 400 .SY 200 ] "
                         ".TITULO [ .X 10 .Y 10 .SX 380 .SY 32 ] ]");
    ASSERT_TRUE(m_Tutorial.Init(StrHandle("vt.sb")));
    auto* pOwner = new CUIC(m_pHolder);
    m_pManager->m_pParentControl = pOwner;
    // The call passes the position, the window kind, the title, the text, the short text and a
    // flag. The 100 comes back below as the background's X, and "Title" as the raw title text.
    ASSERT_TRUE(
        Load("function abre() abrir_ventana_tutorial(100, 50, tipo_ventana_normal, \"Title\", \"Text\", "
             "\"Short\", false) end"));
    Call("abre");
    auto* pWindow = dynamic_cast<CUIC_VentanaTutorial*>(m_Tutorial.GetOpenWindow());
    ASSERT_NE(pWindow, nullptr);
    // The window hangs under the control the manager names, not under the manager itself.
    EXPECT_EQ(m_pTree->GetParentProc(pWindow), pOwner);
    EXPECT_TRUE(pWindow->m_pFondo->IsActive());
    EXPECT_EQ(pWindow->m_pFondo->GetX(), 100);
    EXPECT_EQ(pWindow->m_pFondo->GetLayer(), 8);
    EXPECT_STREQ(pWindow->m_pTitulo->GetRawText().Text(), "Title");
}

TEST_F(LuaManagerTest, InitLuaRunsTheTopLevelFirstThenRegistersFunctionsAndConstants)
{
    // The top-level line runs before registration, so max is still nil and seen becomes false. The
    // functions look their globals up when called, by which time everything is registered.
    ASSERT_TRUE(Load(R"(
seen = max ~= nil
function probe() return max(3, "a", 7.5, 2), max(), MSG_GAME_CLOSE_DIALOGO, id_boton_ventana_tutorial,
    tipo_mensaje_tecnologia, CAMARA_RESET_ZOOM, TMB_GIGANTE, tutorial_batalla_activo end
function count()
    local n = 0
    for k, v in pairs(_G) do if type(k) == "string" and k:sub(1, 4) == "MSG_" then n = n + 1 end end
    return n
end
function wrong_count() return pcall(temporizador, 1) end
)"));
    const VariantList results = Call("probe");
    ASSERT_EQ(results.size(), 8u);
    // Arguments that are not numbers are skipped: of 3, "a", 7.5 and 2 the highest is 7.5. With no
    // arguments the answer is 0.
    EXPECT_DOUBLE_EQ(results[0].GetNumber(), 7.5);
    EXPECT_DOUBLE_EQ(results[1].GetNumber(), 0.0);
    EXPECT_DOUBLE_EQ(results[2].GetNumber(), 48.0);
    EXPECT_DOUBLE_EQ(results[3].GetNumber(), static_cast<double>(FourCC("BTNO")));
    EXPECT_DOUBLE_EQ(results[4].GetNumber(), 10.0);
    EXPECT_DOUBLE_EQ(results[5].GetNumber(), 2.0);
    EXPECT_DOUBLE_EQ(results[6].GetNumber(), 2.0);
    EXPECT_EQ(results[7].GetType(), VARIANT_BOOL);
    // Counts the globals whose names start with MSG_, so adding or dropping a message constant
    // means changing this number.
    EXPECT_EQ(Number("count"), 126.0);
    EXPECT_STREQ(m_pHost->GetGlobalString("seen"), nullptr); // false is no text
    // Too few arguments raise a Lua error. pcall catches it and gives false as its first result,
    // so the list is not empty.
    const VariantList refused = Call("wrong_count");
    ASSERT_FALSE(refused.empty());
    EXPECT_FALSE(refused[0].GetBool());
    EXPECT_FALSE(m_pManager->IsSequencing());
}

TEST_F(LuaManagerTest, AMissingOrBrokenScriptRegistersNothing)
{
    EXPECT_FALSE(m_pManager->InitLua("absent.lua"));
    EXPECT_FALSE(Load("this is not lua"));
    // Constants are registered only after the script has run, so a script that fails to load
    // leaves none behind.
    EXPECT_EQ(m_pHost->GetGlobalString("TMB_NORMAL"), nullptr);
}

TEST_F(LuaManagerTest, ASecondManagerOnTheSameScriptGetsItToo)
{
    ASSERT_TRUE(Load("runs = (runs or 0) + 1"));
    auto* pSecond = new CLuaTestManager(m_pHolder);
    EXPECT_TRUE(pSecond->InitLua("s.lua"));
    // Both managers share one Lua state: the second load runs the top level again and finds runs
    // at 1.
    EXPECT_EQ(Global("runs"), 2);
}

TEST_F(LuaManagerTest, TheTimerFiresAfterItsStepsAndIsReplacedOrDisarmed)
{
    ASSERT_TRUE(Load(R"(
fired = 0
function f() fired = fired + 1 end
function g() fired = fired + 100 end
)"));
    // A time of 0 still waits for the next step; the function is not called from within
    // temporizador.
    Do("temporizador(0, 'f')");
    EXPECT_TRUE(m_pManager->IsTimerSet());
    Step();
    EXPECT_EQ(Global("fired"), 1);
    // One second is ten steps and the timer fires on the step after them: ten steps leave the
    // count at 1, the eleventh makes it 2.
    Do("temporizador(1, 'f')");
    Step(10);
    EXPECT_EQ(Global("fired"), 1);
    Step();
    EXPECT_EQ(Global("fired"), 2);
    // There is a single timer, so g replaces f and only its 100 is added: 2 becomes 102.
    Do("temporizador(0, 'f') temporizador(0, 'g')");
    Step();
    EXPECT_EQ(Global("fired"), 102);
    // A second argument that is not text disarms the timer set just before it.
    Do("temporizador(0, 'f') temporizador(0, 5)");
    EXPECT_FALSE(m_pManager->IsTimerSet());
    Step(3);
    EXPECT_EQ(Global("fired"), 102);
    // Times that make no step count fire at once or never overflow.
    Do("temporizador(-1, 'f')");
    Step();
    EXPECT_EQ(Global("fired"), 103);
    Do("temporizador(0/0, 'f')");
    Step();
    EXPECT_EQ(Global("fired"), 104);
    // The time is far beyond any step count. The timer has to stay armed and silent; a conversion
    // that wrapped round could make it fire at once.
    Do("temporizador(1e300, 'f')");
    Step(5);
    EXPECT_EQ(Global("fired"), 104);
    EXPECT_TRUE(m_pManager->IsTimerSet());
}

TEST_F(LuaManagerTest, NarratedTextIsSplitIntoLinesAndHandedOverInTheNextStep)
{
    ASSERT_TRUE(Load(R"(
function one() return reproduce_texto("0123456789") end
function trailing() return reproduce_texto("abcde\n") end
function gaps() return reproduce_texto("\nabcde\n\n\nxyz") end
function notext() return reproduce_texto(5) end
)"));
    // Ten characters give 0.6 seconds, which is the 6 frames of life checked below.
    EXPECT_FLOAT_EQ(static_cast<float>(Number("one")), 0.6f);
    ASSERT_EQ(m_pManager->GetTexts().size(), 1u);
    EXPECT_EQ(m_pManager->GetTexts().front().m_TotalLifeFrames, 6);
    Step();
    EXPECT_EQ(m_pManager->m_Shown, (std::vector<std::string>{"0123456789 0.50"}));
    EXPECT_TRUE(m_pManager->GetTexts().empty());

    Number("trailing");
    // The newline at the end leaves an empty line after "abcde". It is kept and handed over like
    // the others, with 3 frames of its own.
    ASSERT_EQ(m_pManager->GetTexts().size(), 2u);
    EXPECT_EQ(m_pManager->GetTexts().back().m_text, u"");
    EXPECT_EQ(m_pManager->GetTexts().back().m_frames, 3);
    // The recorder only ever adds lines, so the earlier one is dropped before the next comparison.
    m_pManager->m_Shown.clear();
    Step();
    EXPECT_EQ(m_pManager->m_Shown, (std::vector<std::string>{"abcde 0.50", " 0.50"}));

    Number("gaps");
    // The leading newline and the run of three make no empty lines here, so two texts remain.
    ASSERT_EQ(m_pManager->GetTexts().size(), 2u);
    EXPECT_EQ(m_pManager->GetTexts().front().m_text, u"abcde");
    EXPECT_EQ(Number("notext"), 0.0);
}

TEST_F(LuaManagerTest, VoicesAreRememberedWhilePlayingAndStoppedWithTheSequence)
{
    // The length is in milliseconds; the script gets it in seconds, 2.5.
    m_Sound.m_Lengths["voz"] = 2500;
    ASSERT_TRUE(Load(R"(
function speak() return reproduce_locucion("voz") end
function unknown() return reproduce_musica("nadie") end
function inicia_secuencia() end
)"));
    EXPECT_FLOAT_EQ(static_cast<float>(Number("speak")), 2.5f);
    // A sound without a known length answers 0 and is not remembered, so the voice count stays at
    // 1.
    EXPECT_EQ(Number("unknown"), 0.0);
    EXPECT_EQ(m_pManager->GetVoices().size(), 1u);
    // No sequence runs: ending it touches nothing.
    m_pManager->EndSequence();
    EXPECT_EQ(m_pManager->GetVoices().size(), 1u);
    m_pManager->StartSequence();
    // Empties the log of the play calls, so the next Take shows just what ending the sequence did.
    m_Sound.Take();
    m_pManager->EndSequence();
    EXPECT_EQ(m_Sound.Take(), (std::vector<std::string>{"stop 1"}));
    EXPECT_TRUE(m_pManager->GetVoices().empty());
    Number("speak");
    // Past the voice's 2500 ms, so the next step finds it finished and forgets it.
    m_iNow = 3000;
    Step();
    EXPECT_TRUE(m_pManager->GetVoices().empty());
}

TEST_F(LuaManagerTest, AFadeMakesAFullScreenBitmapAfterItsDelayAndKillsItAfterItsLife)
{
    // The arguments are red, green, blue and alpha of the first colour, the same for the last one,
    // then delay and life in seconds.
    ASSERT_TRUE(Load("function fade() fade_color(300, 1, 2, 255, 0, 0, 0, -1, 0.2, 1) end"));
    Call("fade");
    ASSERT_EQ(m_pManager->GetFades().size(), 1u);
    // A reference into the manager's own list: it holds while the fade is there and must not be
    // read after the step that removes it.
    const CUI_LUAManager::SFade& fade = m_pManager->GetFades().front();
    // Each channel keeps its low eight bits: 300 becomes 44, or 0x2C, and the last colour's alpha
    // of -1 becomes 0xFF.
    EXPECT_EQ(fade.m_ColorInicial, 0xFF2C0102u);
    EXPECT_EQ(fade.m_ColorFinal, 0xFF000000u);
    // 0.2 seconds at ten steps a second. The bitmap appears on the step after these two, the
    // third.
    EXPECT_EQ(fade.m_nTicsToStart, 2);
    Step(2);
    EXPECT_EQ(fade.m_pBmp, nullptr);
    Step();
    ASSERT_NE(fade.m_pBmp, nullptr);
    EXPECT_EQ(fade.m_nTicsVida, 10);
    ASSERT_NE(fade.m_pBmp->GetSprite(), nullptr);
    EXPECT_EQ(fade.m_pBmp->GetSprite()->GetPriority(), 255);
    EXPECT_EQ(fade.m_pBmp->GetWidth(), 1024);
    // The life of ten steps leaves the fade in the list; the step after them removes it.
    Step(10);
    EXPECT_EQ(m_pManager->GetFades().size(), 1u);
    Step();
    EXPECT_TRUE(m_pManager->GetFades().empty());
}

TEST_F(LuaManagerTest, HandlersAreOneShotInOrderAndMayAddHandlers)
{
    // Function a adds itself again while it is being called, which tests a list that grows during
    // its own dispatch.
    ASSERT_TRUE(Load(R"(
log = ""
function a() log = log .. "a" on_event("a", tipo_mensaje_game_buttton_release, 7) end
function b() log = log .. "b" end
function setup()
    on_event("a", tipo_mensaje_game_buttton_release, 7)
    on_event("b", tipo_mensaje_game_buttton_release, 7)
    on_event("b", tipo_mensaje_generico, 1, 2)
    on_event("b", 99, 1)
    on_event("b")
end
)"));
    Call("setup");
    // Of the five calls, the one with the unknown kind 99 and the one without a kind make no
    // record.
    EXPECT_EQ(m_pManager->GetEventCount(), 3u);
    m_pManager->OnUIMessage(LuaUIMsg(MSG_GAME_BUTTON_RELEASE, 7));
    EXPECT_STREQ(m_pHost->GetGlobalString("log"), "ab");
    // Both release handlers were used up and a added itself once more. That new entry waits for
    // the next message, so the log is "ab" and not "aba"; with the generic handler two remain.
    EXPECT_EQ(m_pManager->GetEventCount(), 2u);
    m_pManager->OnUIMessage(LuaUIMsg(MSG_GAME_BUTTON_RELEASE, 7));
    EXPECT_STREQ(m_pHost->GetGlobalString("log"), "aba");
    // Number 1 with parameters 1 and 2 is what the generic handler was set up for; it alone adds
    // the last "b".
    sMsg game;
    game.m_uMsg = 1;
    game.m_P1 = 1;
    game.m_P2 = 2;
    m_pManager->OnMessage(&game);
    EXPECT_STREQ(m_pHost->GetGlobalString("log"), "abab");
}

TEST_F(LuaManagerTest, FiltersRefuseEverythingByDefaultExceptWhatTheyHold)
{
    ASSERT_TRUE(Load(R"(
function okbt() add_filtro(tipo_mensaje_game_buttton_release, 0x4F4B4254) end
function open() filtrar_todos(false) end
function number() filtrar_todos(1) end
)"));
    sMsg game;
    // No filter has been added yet and everything is refused, so a script has to open what it
    // needs.
    EXPECT_TRUE(m_pManager->IsGameMessageBlocked(game));
    // A number is not taken for a bool; the setting stays on.
    Call("number");
    EXPECT_TRUE(m_pManager->GetFiltraTodos());
    Call("open");
    EXPECT_FALSE(m_pManager->IsGameMessageBlocked(game));
    m_pManager->SetFiltraTodos(true);
    Call("okbt");
    // The script's 0x4F4B4254 is the four letters OKBT read as one word. Here a message that a
    // filter holds is let through, whatever its number of these two, while the same click from
    // another control stays blocked.
    EXPECT_FALSE(m_pManager->IsUIMessageBlocked(LuaUIMsg(MSG_MOUSE_L_CLICK, FourCC("OKBT"))));
    EXPECT_FALSE(m_pManager->IsUIMessageBlocked(LuaUIMsg(MSG_KEY_UP, FourCC("OKBT"))));
    EXPECT_TRUE(m_pManager->IsUIMessageBlocked(LuaUIMsg(MSG_MOUSE_L_CLICK, FourCC("XXXX"))));
    Do("limpia_filtros()");
    EXPECT_EQ(m_pManager->GetFilterCount(), 0u);
}

TEST_F(LuaManagerTest, ASequencePutsTheCameraBackWhereItStartedWithItsPathFinished)
{
    ASSERT_TRUE(CGameCameraStage::WriteCameraPath((m_Dir.Path() / "p").string(), 4, 10));
    ASSERT_TRUE(Load("function inicia_secuencia() end function path() return reproduce_camara('p') end"));
    // Moves the camera off its initial place, so that returning to the start differs from a plain
    // reset.
    m_pCamera->CenterOn({500.0f, 700.0f});
    const TVector3 start = m_pCamera->GetPosition();
    // No sequence runs: ending it leaves the camera where it is.
    m_pCamera->CenterOn({-100.0f, 50.0f});
    m_pManager->EndSequence();
    // CenterOn sets the point looked at, not the camera's own position. The distance between them,
    // start.x - 500, stays the same, so it is added to the new centre.
    EXPECT_EQ(m_pCamera->GetPosition().x, -100.0f + (start.x - 500.0f));
    m_pCamera->CenterOn({500.0f, 700.0f});
    // The position to return to is taken here, so the camera has to be back at the start first.
    m_pManager->StartSequence();
    Number("path");
    ASSERT_TRUE(m_pCamera->IsNodeFlagSet());
    // Advances the path before the sequence ends, so that it is cut short while the camera is
    // under its control.
    m_pCamera->GetGrxCamera()->UpdateFrame(100.0f);
    m_pManager->EndSequence();
    EXPECT_FALSE(m_pCamera->IsNodeFlagSet());
    EXPECT_EQ(m_pCamera->GetGrxCamera()->GetMode(), game::IGrxCamera::kModeNormal);
    EXPECT_FLOAT_EQ(m_pCamera->GetPosition().x, start.x);
    EXPECT_FLOAT_EQ(m_pCamera->GetPosition().y, start.y);
    EXPECT_FLOAT_EQ(m_pCamera->GetPosition().z, start.z);
}

TEST_F(LuaManagerTest, CameraPathsPlayAsTheScriptsMeanThemAndAnswerTheirLength)
{
    // Four keys at 10 frames per second: 0.4 s at speed 1.
    ASSERT_TRUE(CGameCameraStage::WriteCameraPath((m_Dir.Path() / "p").string(), 4, 10));
    ASSERT_TRUE(Load(R"(
function path1() return reproduce_camara("p") end
function path2() return reproduce_camara("p", 2, true, 2) end
function still() return reproduce_camara("p", 1, false, 0) end
function empty() return reproduce_camara("") end
function missing() return reproduce_camara("nowhere") end
)"));
    // All paths play on this one node, so each block below reads the state left by the latest
    // call.
    CGrxFreeCamera* pNode = game::GetMainCamera();
    EXPECT_FLOAT_EQ(static_cast<float>(Number("path1")), 0.4f);
    EXPECT_TRUE(m_pCamera->IsNodeFlagSet());
    EXPECT_EQ(pNode->GetReferenceMode(), 0u);
    EXPECT_EQ(pNode->GetController()->GetLoop(), 1u);
    EXPECT_FLOAT_EQ(pNode->GetController()->GetSpeed(), 1.0f);

    // Speed 2 halves the length, from 0.4 to 0.2 seconds. The script's arguments after the name
    // are the reference mode, whether to repeat, and the speed.
    EXPECT_FLOAT_EQ(static_cast<float>(Number("path2")), 0.2f);
    EXPECT_TRUE(m_pCamera->IsNodeFlagSet());
    EXPECT_EQ(pNode->GetReferenceMode(), 2u);
    EXPECT_NE(pNode->GetController()->GetLoop(), 1u) << "a repeating path loops";
    EXPECT_FLOAT_EQ(pNode->GetController()->GetSpeed(), 2.0f);
    // The second argument raises the path by a hundred units each.
    pNode->Apply();
    // Mode 2 adds 200 units to the path's own height of 5.
    EXPECT_FLOAT_EQ(pNode->GetWorldPosition()->y, 205.0f);
    // Played once and ended, a path holds its last shot: the camera stays in path mode.
    EXPECT_EQ(Number("still"), 0.0);
    EXPECT_FALSE(m_pCamera->GetGrxCamera()->GetData().bSwitchModeOnEnd);

    // The last path left the node flag set. Without clearing it, the checks below could not show
    // that an empty or unknown name starts nothing.
    m_pCamera->StopPath();
    EXPECT_EQ(Number("empty"), 0.0);
    EXPECT_FALSE(m_pCamera->IsNodeFlagSet());
    EXPECT_EQ(Number("missing"), 0.0);
    EXPECT_FALSE(m_pCamera->IsNodeFlagSet());
}

TEST_F(LuaManagerTest, CameraZoomAndTravelsReachTheCamera)
{
    ASSERT_TRUE(Load("function inicia_secuencia() end"));
    // The scripts' zoom in moves the camera away.
    Do("set_camera_zoom(CAMARA_ZOOM_IN, 2)");
    EXPECT_FLOAT_EQ(CameraData().zoom.fDest, -0.3f);
    // Each unit is 0.15, and calls add up: -0.3 plus 3 times 0.15 gives 0.15. The zoom without an
    // amount and the unknown direction 7 change nothing.
    Do("set_camera_zoom(CAMARA_ZOOM_OUT, 3) set_camera_zoom(CAMARA_ZOOM_IN) set_camera_zoom(7, 1)");
    EXPECT_FLOAT_EQ(CameraData().zoom.fDest, 0.15f);
    Do("set_camera_zoom(CAMARA_RESET_ZOOM)");
    EXPECT_EQ(CameraData().zoom.fDest, 0.0f);

    Do("set_camera_target(10, 20, 1.5)");
    EXPECT_TRUE(m_pCamera->IsGoTo());
    EXPECT_EQ(CameraData().goToTarget.target.x, 10.0f);
    EXPECT_EQ(CameraData().goToTarget.target.y, 20.0f);
    // Seconds become milliseconds, so 1.5 is 1500.
    EXPECT_EQ(CameraData().goToTarget.uTime, 1500u);
    EXPECT_FALSE(CameraData().goToTarget.bUseAngle);
    // The fourth argument is the final angle. The second call has no time and is ignored; had it
    // counted, the 250 ms and the angle checked below would be gone.
    Do("set_camera_target(1, 2, 0.25, 1.5) set_camera_target(1, 2)");
    EXPECT_EQ(CameraData().goToTarget.target.x, 1.0f);
    EXPECT_EQ(CameraData().goToTarget.uTime, 250u);
    EXPECT_TRUE(CameraData().goToTarget.bUseAngle);
    EXPECT_FLOAT_EQ(CameraData().goToTarget.fAngleEnd, 1.5f);
}

TEST_F(LuaManagerTest, FunctionsOfADestroyedManagerReachNothing)
{
    ASSERT_TRUE(Load("function later() temporizador(0, 'x') on_event('x', 3, 1) return max(4) end"));
    m_pTree->KillProc(m_pManager);
    Step();
    m_pManager = nullptr;
    // The script function outlives the manager because it belongs to the shared host. Had max
    // still worked, the list would hold its 4.
    EXPECT_TRUE(Call("later").empty());
}

TEST_F(LuaManagerTest, HandlersThatEndTheSequenceOrFailLeaveTheStackBalanced)
{
    // Three handlers wait for the same message. The first ends the sequence twice and clears the
    // handler list while that message is still being dispatched; broken raises a Lua error.
    ASSERT_TRUE(Load(R"(
function inicia_secuencia() on_event("stop", 3, 5) on_event("broken", 3, 5) on_event("stop", 3, 5) end
function stop() finaliza_secuencia() finaliza_secuencia() limpia_eventos() end
function broken() error("boom") end
)"));
    lua_State* pLua = m_pHost->GetLuaState();
    // The stack height before the calls. A value left behind by a handler or by an error message
    // would show as a higher count at the end.
    const int iTop = lua_gettop(pLua);
    m_pManager->StartSequence();
    EXPECT_TRUE(m_pManager->IsSequencing());
    m_pManager->OnUIMessage(LuaUIMsg(MSG_KEY_UP, 5));
    EXPECT_FALSE(m_pManager->IsSequencing());
    EXPECT_EQ(lua_gettop(pLua), iTop);
}

struct SLuaBadArgsCase
{
    const char* pszCase;
    // Pasted straight after pcall's first argument, so a list that is not empty has to begin with
    // a comma.
    const char* pszArgs;
};

class LuaManagerBadArgsTest : public LuaManagerTest, public ::testing::WithParamInterface<SLuaBadArgsCase>
{
};

TEST_P(LuaManagerBadArgsTest, EveryFunctionSurvivesTheArguments)
{
    // Names every function to be called; a new script function is covered only once it is added
    // here. Each call goes through pcall, so an error in one does not keep the loop from the rest.
    const std::string names = R"(
names = { "max", "temporizador", "reproduce_camara", "reproduce_texto", "reproduce_locucion",
    "reproduce_musica", "fade_color", "finaliza_secuencia", "abrir_ventana_tutorial", "cerrar_ventana_tutorial",
    "nueva_marca_grafica", "elimina_marca_grafica", "elimina_todas_marcas", "on_event", "limpia_eventos",
    "add_filtro", "limpia_filtros", "filtrar_todos", "set_camera_target", "set_camera_zoom", "open_messagebox",
    "exit_to_main_menu", "exit_to_tutorial_batalla", "exit_to_tutorial_naval" }
)";
    ASSERT_TRUE(Load(names + "function all() for _, name in ipairs(names) do pcall(_G[name]" +
                     GetParam().pszArgs + ") end return 1 end"));
    lua_State* pLua = m_pHost->GetLuaState();
    const int iTop = lua_gettop(pLua);
    // A sequence has to be running for finaliza_secuencia to have something to end.
    m_pManager->StartSequence();
    // The 1 comes after the loop, so getting it shows that every name was reached.
    EXPECT_EQ(Number("all"), 1.0);
    // Gives timers, texts and fades that were accepted with odd values the chance to run, since
    // much of their work is done in later steps.
    Step(3);
    EXPECT_EQ(lua_gettop(pLua), iTop);
}

// The long lists have ten entries, as many as fade_color takes, so that every parameter gets a bad
// value. In the huge list the second entry is text, which gets temporizador past its check for a
// function name with an enormous time.
INSTANTIATE_TEST_SUITE_P(
    Lists, LuaManagerBadArgsTest,
    ::testing::Values(SLuaBadArgsCase{"None", ""}, SLuaBadArgsCase{"NaN", ", 0/0, 0/0, 0/0, 0/0"},
                      SLuaBadArgsCase{"Infinities", ", 1/0, -1/0, 1/0, 1/0, 1/0, 1/0, 1/0, 1/0, 1/0, -1/0"},
                      SLuaBadArgsCase{"Huge",
                                      ", 1e308, 'f', 1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308"},
                      SLuaBadArgsCase{"Texts", ", 'a', 'b', 'c', 'd', 'e', 'f', 'g'"},
                      SLuaBadArgsCase{"Mixed", ", 'f', 3, true, {}, nil, 'x', false, 2, 2, 2"},
                      SLuaBadArgsCase{"Bools", ", true"}),
    SCaseNameFromPsz());
