// The battle window tests' game run: start, launch, frames on the fake clock and pictures.
#include "BattleWindowHarness.h"

#include "BattleProbe.h"
#include "BattleSetup.h"
#include "GamePlugins.h"
#include "SampleDataFolder.h"

#include "app/FrameLoop.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/GameTimer.h"
#include "graphics/camera/Camera.h"
#include "platform/registry/Registry.h"
#include "platform/system/Headless.h"
#include "render/device/GrxDevice.h"
#include "support/BuildFolders.h"
#include "support/ImageWriter.h"
#include "support/Screenshots.h"
#include "support/WindowEvents.h"
#include "ui/framework/service/ControlInterfaces.h"

#include <fstream>
#include <iterator>

// Runs the whole game inside a test and compares half-size screenshots of it with references.
// StartRun sets up the run, StartAndLaunch also launches a battle in it, and WaitForBattle then
// steps frames until the battle's logic, referee and camera can be used through the fixture's
// pointers. Frames moves the fake clock by 100 before each frame, and the input helpers run a
// frame after each event so that the game takes them one at a time. TearDown ends the run and then
// resets the process-wide state for the next test.
void ForEachProc(const SProcNode* pNode, const std::function<void(CProc*)>& visit)
{
    for (const SProcNode* pChild = pNode->FirstChild(); pChild != nullptr; pChild = pChild->NextSibling())
    {
        // A node without a process is passed over, but its children are still walked. The node the
        // walk starts from is not visited itself.
        if (pChild->pProc != nullptr)
            visit(pChild->pProc);
        ForEachProc(pChild, visit);
    }
}

// Averages each 2 x 2 block of a 24-bit BMP into one pixel. An odd last column or row is dropped:
// 1025 x 769 becomes 512 x 384.
bool HalveBmp(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::ifstream in(from, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file header takes 14 bytes and the usual information header 40, so the fixed offsets
    // read below, up to 29, lie inside the data.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    auto word = [&bytes](size_t at) {
        return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     bytes[at + 3] << 24);
    };
    const uint32_t uOffset = word(10);
    const int32_t iWidth = static_cast<int32_t>(word(18));
    const int32_t iHeight = static_cast<int32_t>(word(22));
    const uint32_t uBits = bytes[28] | bytes[29] << 8;
    if (uBits != 24 || iWidth <= 1 || iHeight == 0)
        return false;
    // A positive height means the bottom row is stored first, a negative one the top row; pixel()
    // hides the difference by counting y from the top.
    const bool bBottomUp = iHeight > 0;
    const uint32_t uW = static_cast<uint32_t>(iWidth);
    const uint32_t uH = static_cast<uint32_t>(bBottomUp ? iHeight : -iHeight);
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels need 15 bytes and take 16.
    const size_t uStride = (uW * 3 + 3) & ~size_t{3};
    // pixel() does no range check of its own and relies on this one.
    if (uOffset + uStride * uH > bytes.size())
        return false;
    auto pixel = [&](uint32_t x, uint32_t y, int c)
    {
        const uint32_t uFila = bBottomUp ? uH - 1 - y : y;
        return static_cast<uint32_t>(bytes[uOffset + uFila * uStride + x * 3 + static_cast<uint32_t>(c)]);
    };
    TestImage image;
    image.uWidth = uW / 2;
    image.uHeight = uH / 2;
    for (uint32_t y = 0; y < image.uHeight; ++y)
        for (uint32_t x = 0; x < image.uWidth; ++x)
        {
            uint32_t argb = 0xFF000000u;
            for (int c = 0; c < 3; ++c)
            {
                const uint32_t uSuma = pixel(2 * x, 2 * y, c) + pixel(2 * x + 1, 2 * y, c) +
                                       pixel(2 * x, 2 * y + 1, c) + pixel(2 * x + 1, 2 * y + 1, c);
                // Adding 2 before dividing by 4 rounds to the nearest value: 10, 11, 11 and 11 sum
                // to 43 and give 11, where plain division would give 10.
                argb |= ((uSuma + 2) / 4) << (8 * c); // BMP keeps blue, green, red
            }
            image.vPixels.push_back(argb);
        }
    std::ofstream out(to, std::ios::binary);
    // A picture of a busy sea packs far smaller as a PNG.
    const std::string encoded = to.extension() == ".png" ? EncodePng(image, false) : EncodeBmp(image);
    out.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    return static_cast<bool>(out);
}

bool BattleWindowTest::StartGame(const char* pszSetup)
{
    StartAndLaunch(pszSetup);
    // A failed ASSERT or a skip only leaves the function it stands in, so the outcome is read back
    // from the test's state.
    return !IsSkipped() && !HasFatalFailure();
}

bool BattleWindowTest::StartWindow()
{
    StartRun();
    return !IsSkipped() && !HasFatalFailure();
}

void BattleWindowTest::StartAndLaunch(const char* pszSetup)
{
    StartRun();
    // StartRun may have returned early without m_pModos set, and the launch below dereferences it.
    if (IsSkipped() || HasFatalFailure())
        return;
    std::string sError;
    SBatallaPrueba batalla;
    ASSERT_TRUE(LeerBatallaPrueba(pszSetup, batalla, sError)) << sError;
    ASSERT_TRUE(LanzarBatalla(*m_pModos, batalla, m_Lanzada, sError)) << sError;
}

void BattleWindowTest::StartRun()
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    PinDriverLibraries();
    // The pictures must not depend on the options a player or another test saved.
    platform::RegistrySetHiveFolders(m_Registro.Path().string(), "");
    platform::SetHeadless(false);
    RegisterGamePlugins(Plugins());
    SGameRunOptions run;
    run.sDataFolder = std::filesystem::path(kSampleDataFolder).lexically_normal().string();
    run.pClock = &m_Clock;
    m_pRun = std::make_unique<CGameRun>(run);
    const char* const argumentos[] = {"battlerun"};
    ASSERT_TRUE(m_pRun->Start(1, argumentos));
    ASSERT_NE(GetGameRoot(), nullptr);
    m_pModos = FindGameModeBase(*GetGameRoot());
    ASSERT_NE(m_pModos, nullptr);
}

void BattleWindowTest::WaitForBattle(const std::function<bool()>& ready)
{
    // Gives up after 300 frames. The order of the conditions matters: `ready` is called only once
    // both pointers are set, so it may use them.
    for (int i = 0; i < 300 && (m_pLogica == nullptr || m_pArbitro == nullptr || (ready && !ready())); ++i)
    {
        Frames(1);
        m_pLogica = FindBattleLogic(*GetGameRoot());
        m_pArbitro = FindBattleReferee(*GetGameRoot());
    }
    ASSERT_NE(m_pLogica, nullptr);
    ASSERT_NE(m_pArbitro, nullptr);
    ASSERT_TRUE(!ready || ready());
    m_pCamara = static_cast<game::ICamera*>(m_pModos->GetModeService(EModeService::Camera));
    ASSERT_NE(m_pCamara, nullptr);
}

void BattleWindowTest::TearDown()
{
    // TearDown also runs after a skip or a failed start, when there may be no run to end.
    if (m_pRun != nullptr)
        m_pRun->End();
    m_pRun.reset();
    ResetPlugins();
    // The interface service is made once a process; the next game run of the process makes its own.
    ResetControlInterfacesForTests();
    platform::ResetHeadless();
    platform::RegistryReset();
}

// Returns the game steps the timer reported, which need not equal the number of frames; m_uFrame
// counts the frames.
uint32_t BattleWindowTest::Frames(int iCount)
{
    uint32_t uPasos = 0;
    for (int i = 0; i < iCount; ++i)
    {
        m_Clock.Advance(100);
        RunFrame();
        uPasos += GetGameTimer().GetStepsThisFrame();
        ++m_uFrame;
    }
    return uPasos;
}

void BattleWindowTest::ExpectPicture(const char* pszName)
{
    const std::filesystem::path full = m_Dir.Path() / "full.bmp";
    // Carries the reference's name, so HalveBmp picks the format from the same extension.
    const std::filesystem::path shot = m_Dir.Path() / pszName;
    ASSERT_NE(GetGrxDevice(), nullptr);
    ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(full.string().c_str()));
    ASSERT_TRUE(HalveBmp(full, shot));
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_BATTLERUN_SCREENSHOTS) / pszName, true);
    // A written reference is noted rather than failed, so a test can go on to its other pictures
    // and report them all at the end.
    if (check.eResult == EScreenshotCheck::Written)
    {
        m_Escritas.push_back(check.message);
        return;
    }
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << pszName << ": " << check.message;
}

void BattleWindowTest::Move(int x, int y)
{
    window_events::PushMove(x, y);
    Frames(1);
}

// The pointer arrives a frame before the press, and press and release fall in separate frames, so
// the game can react to each in turn.
void BattleWindowTest::Click(int button, int x, int y)
{
    Move(x, y);
    window_events::PushButton(true, button, x, y);
    Frames(1);
    window_events::PushButton(false, button, x, y);
    Frames(1);
}

void BattleWindowTest::Key(int scancode, int keycode)
{
    window_events::PushKey(true, scancode, keycode, 0, false);
    Frames(1);
    window_events::PushKey(false, scancode, keycode, 0, false);
    Frames(1);
}

#include "platform/Safeguards.h"
