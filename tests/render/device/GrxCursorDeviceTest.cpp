// The mouse cursors on the render device: images and hot spots, visibility, positions in window pixels, the
// image again after a device reset, refused images, and the sample's cursor definitions.
#include "RenderFixture.h"

#include "app/MainWindow.h"
#include "app/input/GrxCursor.h"
#include "app/input/MouseCursorManager.h"
#include "core/sb/SBNode.h"
#include "render/device/GrxCursorDevice.h"

#include "SampleDataFolder.h"
#include "support/CaseNames.h"
#include "support/ImageWriter.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <vector>

using namespace platform::d3d9;

namespace
{
/// The cursor operations the null device recorded since the last look, then forgotten.
std::vector<SNullCall> TakeCursorCalls()
{
    std::vector<SNullCall> calls;
    // Only cursor calls are kept, but the whole list is cleared, resets included; a test that
    // needs their order must copy the list first.
    for (const SNullCall& call : NullControl().vCalls)
        if (call.kind == ENullCall::Cursor)
            calls.push_back(call);
    NullControl().vCalls.clear();
    return calls;
}

SNullCall CursorCall(uint32_t a, uint32_t b = 0, uint32_t c = 0)
{
    // The numbers depend on the operation: hot spot x and y for an image, 1 or 0 for showing or
    // hiding, and x, y, 1 for a position.
    return {ENullCall::Cursor, a, b, c};
}

/// A 32 by 32 cursor image with alpha (the device cursor takes A8R8G8B8 only).
std::string CursorPng()
{
    // Transparent but for a white diagonal, at pixel i * 32 + i for row i.
    TestImage image = TestImage::Filled(32, 32, 0x00000000u);
    for (uint32_t i = 0; i < 32; ++i)
        image.vPixels[i * 32 + i] = 0xFFFFFFFFu;
    return EncodePng(image, true);
}
} // namespace

class GrxCursorDeviceTest : public RenderTest
{
protected:
    // No device is made here: some tests check the cursor without one, and others change the
    // adapter's capabilities first.
    void SetUp() override
    {
        RenderTest::SetUp();
        m_dir.Write("textures/cursores/flecha.png", CursorPng());
        m_dir.Write("textures/cursores/opaco.png", EncodePng(TestImage::Filled(32, 32, 0xFF808080u), false));
        // Six faces of one level: a cube texture, which has no level surface to use as an image.
        m_dir.Write("textures/cielo.dds", DxtFile(8, 8, 1, 6));
        GetTextureCache().AddFolder("textures");
    }

    static CGrxCursorDevice& Cursor() { return GetGrxCursorDevice(); }
};

TEST_F(GrxCursorDeviceTest, TheImageAndHotSpotReachTheDeviceCursorAndComeBackAfterEachReset)
{
    ASSERT_TRUE(MakeDevice());
    const uint32_t uTexture = Cursor().LoadTexture("cursores/flecha.png");
    ASSERT_NE(uTexture, 0u);
    NullControl().bRecord = true;
    {
        // The inner block ends the cursor object's life before the second reset.
        CGrxDeviceCursor cursor(&Cursor(), Cursor().HasColourHardwareCursor());
        cursor.SetImage(3, 5, uTexture);
        EXPECT_EQ(TakeCursorCalls(), std::vector<SNullCall>{CursorCall(3, 5)});
        EXPECT_EQ(cursor.GetTexture(), uTexture);
        EXPECT_EQ(cursor.GetHotSpot().x, 3);

        // Nothing from the game: the device's reset list puts image and hot spot back, after the reset.
        NullControl().uPresentsLost = 1;
        // One lost present is enough for this call to reset the device, as the next line confirms.
        Device().Present();
        ASSERT_EQ(Calls(ENullCall::Reset), 1u);
        // Copied now, because TakeCursorCalls below empties the list.
        std::vector<SNullCall> calls = NullControl().vCalls;
        const auto reset = std::find_if(calls.begin(), calls.end(),
                                        [](const SNullCall& call) { return call.kind == ENullCall::Reset; });
        ASSERT_NE(reset, calls.end());
        // Searching from the reset onward checks the order, not just that the call was made.
        EXPECT_NE(std::find(reset, calls.end(), CursorCall(3, 5)), calls.end());
        // Exactly one call: the image is set again once, and not before the reset as well.
        EXPECT_EQ(TakeCursorCalls(), std::vector<SNullCall>{CursorCall(3, 5)});
    }
    // A destroyed cursor object hears of no later reset.
    NullControl().uPresentsLost = 1;
    Device().Present();
    // Calls keeps its count although the list was emptied, hence 2 and not 1.
    EXPECT_EQ(Calls(ENullCall::Reset), 2u);
    EXPECT_TRUE(TakeCursorCalls().empty());
    Cursor().ReleaseTexture(uTexture);
}

TEST_F(GrxCursorDeviceTest, ShowingAndHidingAnswerThePreviousState)
{
    EXPECT_FALSE(Cursor().ShowCursor(true)) << "no device";
    ASSERT_TRUE(MakeDevice());
    NullControl().bRecord = true;
    CGrxDeviceCursor cursor(&Cursor(), false);
    cursor.SetVisible(true);
    // The answer is the state before the call: shown the first time, already hidden the second.
    EXPECT_TRUE(Cursor().ShowCursor(false));
    EXPECT_FALSE(Cursor().ShowCursor(false));
    // The second hide still reaches the device although nothing changes, so there are three calls:
    // 1, 0, 0.
    EXPECT_EQ(TakeCursorCalls(), (std::vector<SNullCall>{CursorCall(1), CursorCall(0), CursorCall(0)}));
}

TEST_F(GrxCursorDeviceTest, AMissingCursorTextureFailsWithALogLineAndLeavesTheImage)
{
    ASSERT_TRUE(MakeDevice());
    const uint32_t uTexture = Cursor().LoadTexture("cursores/flecha.png");
    CGrxDeviceCursor cursor(&Cursor(), false);
    cursor.SetImage(1, 2, uTexture);
    // Recording starts after the good image is set, so an empty list below means the failed loads
    // asked nothing of the device cursor.
    NullControl().bRecord = true;
    LogCapture log;
    EXPECT_EQ(Cursor().LoadTexture("cursores/falta.png"), 0u);
    EXPECT_TRUE(log.Contains("\"cursores/falta.png\" not found"));
    cursor.SetImageByName(7, 7, "cursores/falta.png");
    EXPECT_TRUE(TakeCursorCalls().empty());
    // The failed call must leave texture and hot spot together: still the old image with 1, 2, not
    // 7, 7.
    EXPECT_EQ(cursor.GetTexture(), uTexture);
    EXPECT_EQ(cursor.GetHotSpot().x, 1);
    Cursor().ReleaseTexture(uTexture);
}

struct TRefusedImageCase
{
    const char* name;
    const char* pszTexture; ///< loaded through the cache; null for none
    uint32_t uIndex;        ///< used when no texture is named
    int iHotX;
    int iHotY;
    bool bReachesDevice; ///< the device is asked and says no
};

// GoogleTest finds this function by its name and prints the case's name instead of its raw bytes.
void PrintTo(const TRefusedImageCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedCursorImages : public GrxCursorDeviceTest,
                            public ::testing::WithParamInterface<TRefusedImageCase>
{
};

TEST_P(RefusedCursorImages, FailWithoutChangingTheCursor)
{
    const TRefusedImageCase& c = GetParam();
    ASSERT_TRUE(MakeDevice());
    uint32_t uTexture = c.uIndex;
    // A leading '*' marks a cube texture: it is cut off and the rest goes to LoadCube, which takes
    // a full path. Other names go through the cursor device's own loader.
    if (c.pszTexture != nullptr)
        uTexture = c.pszTexture[0] == '*' ? GetTextureCache().LoadCube(c.pszTexture + 1)
                                          : Cursor().LoadTexture(c.pszTexture);
    NullControl().bRecord = true;
    EXPECT_FALSE(Cursor().SetCursorImage(c.iHotX, c.iHotY, uTexture));
    // The null device records a request even when it refuses it. One call therefore means the
    // device said no, and none means the image was turned down before the device was asked.
    EXPECT_EQ(TakeCursorCalls().size(), c.bReachesDevice ? 1u : 0u);
    // Cases with a bare index took no reference and have none to give back.
    if (c.pszTexture != nullptr)
        Cursor().ReleaseTexture(uTexture);
}

// The image is 32 wide, so its last column is 31: a hot spot at 32 is refused by the device, while
// -1 does not get that far.
INSTANTIATE_TEST_SUITE_P(
    GrxCursorDevice, RefusedCursorImages,
    ::testing::Values(TRefusedImageCase{"NoTexture", nullptr, 0, 0, 0, false},
                      TRefusedImageCase{"IndexPastTheCache", nullptr, 999, 0, 0, false},
                      TRefusedImageCase{"CubeTextureHasNoLevelSurface", "*textures/cielo.dds", 0, 0, 0,
                                        false},
                      TRefusedImageCase{"NegativeHotSpot", "cursores/flecha.png", 0, -1, 4, false},
                      TRefusedImageCase{"HotSpotOutsideTheImage", "cursores/flecha.png", 0, 32, 0, true},
                      TRefusedImageCase{"ImageWithoutAlpha", "cursores/opaco.png", 0, 0, 0, true}),
    CaseName<TRefusedImageCase>);

TEST_F(GrxCursorDeviceTest, WithoutADeviceNothingIsAskedOfIt)
{
    const uint32_t uTexture = Cursor().LoadTexture("cursores/flecha.png");
    EXPECT_EQ(uTexture, 0u) << "textures load through the device";
    EXPECT_FALSE(Cursor().HasColourHardwareCursor());
    // With no device the position is dropped, so the count below stays 0.
    Cursor().SetCursorPosition(1, 2, true);
    EXPECT_EQ(Calls(ENullCall::Cursor), 0u);
}

struct TCursorPositionCase
{
    const char* name;
    bool bFullscreen;
    bool bColourCursor; ///< the device's cursor capabilities
    bool bPushed;
};

void PrintTo(const TCursorPositionCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceCursorPositions : public GrxCursorDeviceTest,
                              public ::testing::WithParamInterface<TCursorPositionCase>
{
protected:
    void SetUp() override
    {
        GrxCursorDeviceTest::SetUp();
        // The backend must run before the test creates its window.
        ASSERT_TRUE(platform::WindowBackendStart("headless"));
    }

    void TearDown() override
    {
        // The reverse of SetUp: the window goes before the backend it was created on, and the base
        // fixture last.
        DestroyMainWindow();
        platform::WindowBackendShutdown();
        GrxCursorDeviceTest::TearDown();
    }
};

TEST_P(DeviceCursorPositions, ArePushedInScreenPixelsOnlyFullScreenWithoutAColourCursor)
{
    const TCursorPositionCase& c = GetParam();
    // Cleared before MakeDevice, so the device reports no colour cursor from the start.
    if (!c.bColourCursor)
        NullControl().config.vAdapters[0].caps.CursorCaps = 0;
    SetFullscreen(c.bFullscreen, true);
    SetWindowClientSize(640, 480);
    ASSERT_TRUE(CreateMainWindow(nullptr, platform::SW_SHOWDEFAULT, "ClassCursorDeviceTest", "Cursor", 0, 0));
    ASSERT_TRUE(MakeDevice());
    EXPECT_EQ(Cursor().HasColourHardwareCursor(), c.bColourCursor);

    CGrxDeviceCursor cursor(&Cursor(), Cursor().HasColourHardwareCursor());
    cursor.SetVisible(true);
    NullControl().bRecord = true;
    // The middle of the virtual screen is the middle of the 640 by 480 client area, in screen pixels.
    cursor.SetPosition({512, 384});
    // 512 * 640 / 1024 = 320 and 384 * 480 / 768 = 240, still relative to the client area;
    // ClientToScreen then adds the window's place on the screen.
    platform::POINT screen{320, 240};
    ASSERT_TRUE(platform::ClientToScreen(GetMainWindow(), &screen));
    std::vector<SNullCall> expected;
    if (c.bPushed)
        expected.push_back(CursorCall(static_cast<uint32_t>(screen.x), static_cast<uint32_t>(screen.y), 1));
    EXPECT_EQ(TakeCursorCalls(), expected);
    // The cursor object keeps client pixels, not the screen pixels that are pushed, and it does so
    // even in the cases where nothing is pushed.
    EXPECT_EQ(cursor.GetPosition().x, 320);
    EXPECT_EQ(cursor.GetPosition().y, 240);
}

// The windowed case has no colour cursor either, so there the window mode alone stops the push.
INSTANTIATE_TEST_SUITE_P(GrxCursorDevice, DeviceCursorPositions,
                         ::testing::Values(TCursorPositionCase{"FullScreenDrawnByTheGame", true, false, true},
                                           TCursorPositionCase{"FullScreenColourCursor", true, true, false},
                                           TCursorPositionCase{"Windowed", false, false, false}),
                         CaseName<TCursorPositionCase>);

TEST_F(GrxCursorDeviceTest, TheSampleCursorsLoadThroughTheTextureCache)
{
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    ASSERT_TRUE(MakeDevice());
    CGrxDeviceCursor cursor(&Cursor(), false);
    CMouseCursorManager& manager = GetMouseCursorManager();
    // The manager is reached through a global accessor but now works with a local cursor, so
    // Unbind must come before the test ends.
    manager.Bind(&cursor, &Cursor());
    NullControl().bRecord = true;
    LogCapture log;
    EXPECT_TRUE(manager.LoadDefinitions(StrHandle("cursores/cursores.sb"), StrHandle(kDefaultCursorName)));
    // front() is evaluated only when the check fails, that is, when there is a line to show.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    ASSERT_GE(manager.GetDefinitions().size(), 22u);
    for (const sCursorDef& def : manager.GetDefinitions())
        EXPECT_NE(def.uTexture, 0u) << def.hName.Text();
    // The image with its hot spot, then the cursor shown.
    EXPECT_EQ(TakeCursorCalls(), (std::vector<SNullCall>{CursorCall(0, 0), CursorCall(1)}));
    // This cursor's hot spot is 16, 16 where the default's is 0, 0, so the change shows in the
    // recorded call.
    EXPECT_TRUE(manager.SetCursor(StrHandle("CUR_MB_SELECT_TROPA_AMIGA")));
    EXPECT_EQ(TakeCursorCalls(), (std::vector<SNullCall>{CursorCall(16, 16), CursorCall(1)}));
    EXPECT_EQ(cursor.GetHotSpot().x, 16);
    manager.Unbind();
    SBFileCacheClear();
}
