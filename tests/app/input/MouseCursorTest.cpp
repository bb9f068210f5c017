// The mouse cursors: definitions files, selection by name, visibility, device resets and where the device
// cursor is put, with a recording cursor device behind the input service.
#include "SampleDataFolder.h"
#include "InputFixture.h"

#include "app/MainWindow.h"
#include "app/input/GrxCursor.h"
#include "app/input/MouseCursorManager.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>

using namespace platform;

namespace
{
// Three cases in one file: no hot spot given, which means 0,0; a hot spot of 5,7; and an image
// name the fake device does not know.
constexpr const char* kCursorFile = R"(# cursors
[ .NAME "CUR_DEFAULT" .TEXTURE "cursores/flecha.png" ]
[ .NAME "CUR_HAND" .TEXTURE "cursores/mano.png" .HOTSPOT [ .X 5 .Y 7 ] ]
[ .NAME "CUR_BROKEN" .TEXTURE "cursores/falta.png" .HOTSPOT [ .X 9 .Y 9 ] ]
)";

class MouseCursorTest : public InputFixture
{
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        // The handle table belongs to the whole process, so it is started only if it is not
        // running yet. It has to be up before the first StrHandle is made.
        ASSERT_TRUE(StrHandleTableIsReady() || StrHandleTableInit());
        // Makes the temporary folder searchable, so the tests can name "cursors.sb" without a
        // path.
        AddSearchPath(m_data.Path().string());
        m_data.Write("cursors.sb", kCursorFile);
        m_device.m_textures = {{"cursores/flecha.png", 1}, {"cursores/mano.png", 2}};
    }

    void TearDown() override
    {
        // The service goes first, while the names its cursors hold are still valid, and the handle
        // table goes last. The file cache is emptied because the next test writes its own files
        // under the same names.
        InputFixture::TearDown();
        SBFileCacheClear();
        UnmountAll();
        StrHandleTableShutdown();
    }

    /// The window, the input service with the device cursor, and the sample's definitions loaded.
    void StartWithCursors(bool bFullscreen = false)
    {
        StartWindow(512, 384, bFullscreen, true);
        ASSERT_TRUE(Cursors().LoadDefinitions(StrHandle("cursors.sb"), StrHandle(kDefaultCursorName)));
        // Drops the calls made by starting and loading, so a test sees just what it causes itself.
        m_device.Take();
    }

    static CMouseCursorManager& Cursors() { return GetMouseCursorManager(); }
    static bool Select(const char* pszName) { return Cursors().SetCursor(StrHandle(pszName)); }
    static std::string Current()
    {
        const StrHandle& hName = Cursors().GetCurrentName();
        // An empty handle, meaning no cursor is selected, becomes an empty string that can be
        // compared.
        return hName ? hName.Text() : "";
    }

    TempDir m_data;
};

TEST_F(MouseCursorTest, TheServiceBindsAShownDeviceCursorAndUnbindsItAtShutdown)
{
    // Set before the window starts, since the service chooses between hardware and drawn cursor
    // when it binds the device.
    m_device.m_bColourCursor = true;
    StartWindow(512, 384, false, true);
    EXPECT_TRUE(Input().InputIsHardwareCursor());
    EXPECT_TRUE(Input().InputIsCursorVisible());
    EXPECT_TRUE(Cursors().IsBound());
    EXPECT_EQ(m_device.m_listeners.size(), 1u);
    Input().InputShutdown();
    // Start-up calls come before it in the journal, so the last entry alone is checked.
    EXPECT_EQ(m_device.Take().back(), "hide");
    EXPECT_TRUE(m_device.m_listeners.empty());
    EXPECT_FALSE(Cursors().IsBound());
}

TEST_F(MouseCursorTest, WithoutACursorDeviceThereIsNoCursor)
{
    StartWindow(512, 384, false);
    EXPECT_EQ(Input().GetCursor(), nullptr);
    EXPECT_FALSE(Input().InputIsCursorVisible());
    EXPECT_FALSE(Input().InputIsHardwareCursor());
    // The file exists and is well formed; loading fails because the manager is not bound to a
    // device.
    EXPECT_FALSE(Cursors().LoadDefinitions(StrHandle("cursors.sb"), StrHandle(kDefaultCursorName)));
}

TEST_F(MouseCursorTest, CursorsAreSelectedByNameWithTheirHotSpots)
{
    StartWindow(512, 384, false, true);
    m_device.Take();
    ASSERT_TRUE(Cursors().LoadDefinitions(StrHandle("cursors.sb"), StrHandle(kDefaultCursorName)));
    // Loading also selects the default cursor, so its image goes to the device without a call to
    // SetCursor.
    EXPECT_EQ(m_device.Take(), (Journal{"image 1 0,0", "show"}));
    ASSERT_EQ(Cursors().GetDefinitions().size(), 3u);
    EXPECT_EQ(Cursors().GetDefinitions()[2].uTexture, 0u); // its image did not load: no hot spot either
    EXPECT_EQ(Cursors().GetDefinitions()[2].iHotX, 0);

    EXPECT_TRUE(Select("CUR_HAND"));
    EXPECT_EQ(m_device.Take(), (Journal{"image 2 5,7", "show"}));
    // False means that nothing changed: choosing the current cursor again gives the same answer as
    // an unknown name, and the device is not called in either case.
    EXPECT_FALSE(Select("CUR_HAND"));
    EXPECT_FALSE(Select("CUR_NOWHERE"));
    EXPECT_EQ(m_device.Take(), Journal{});
    EXPECT_EQ(Current(), "CUR_HAND");
    // A cursor without an image is selected, and the device keeps the image it shows.
    EXPECT_TRUE(Select("CUR_BROKEN"));
    EXPECT_EQ(m_device.Take(), (Journal{"show"}));
    EXPECT_EQ(Current(), "CUR_BROKEN");
    // Texture 2 is still that of CUR_HAND: name and image on screen differ until a cursor with an
    // image is chosen.
    EXPECT_EQ(Input().GetCursor()->GetTexture(), 2u);

    // Clearing must release each texture as often as it was loaded. The fake's counts for indexes
    // 1 and 2 exist by now, so the check has entries to look at.
    Cursors().ClearDefinitions();
    EXPECT_TRUE(std::all_of(m_device.m_references.begin(), m_device.m_references.end(),
                            [](const auto& entry) { return entry.second == 0; }));
}

struct TBadFileCase
{
    const char* name;
    const char* contents; ///< null: no such file
    size_t definitionsAfter;
    const char* currentAfter;
};

class BadCursorFiles : public MouseCursorTest, public ::testing::WithParamInterface<TBadFileCase>
{
};

// A file that is absent or does not parse leaves the three old definitions and the selection
// alone. One that parses but holds a bad entry has already replaced them: the entries before the
// bad one stay, two or none here, and no cursor is selected. The device is not touched in any of
// the four cases, so the old image remains visible.
TEST_P(BadCursorFiles, FailAndLeaveTheImageOnScreen)
{
    const TBadFileCase& c = GetParam();
    StartWithCursors();
    ASSERT_TRUE(Select("CUR_HAND"));
    if (c.contents != nullptr)
        m_data.Write("bad.sb", c.contents);
    m_device.Take();
    EXPECT_FALSE(Cursors().LoadDefinitions(StrHandle("bad.sb"), StrHandle(kDefaultCursorName)));
    EXPECT_EQ(Cursors().GetDefinitions().size(), c.definitionsAfter);
    EXPECT_EQ(Current(), c.currentAfter);
    EXPECT_EQ(m_device.Take(), Journal{});
}

INSTANTIATE_TEST_SUITE_P(
    Cursors, BadCursorFiles,
    ::testing::Values(TBadFileCase{"Missing", nullptr, 3, "CUR_HAND"},
                      TBadFileCase{"Unparsable", "[ .NAME \"CUR_DEFAULT\" ", 3, "CUR_HAND"},
                      TBadFileCase{"ThirdWithoutName",
                                   R"([ .NAME "CUR_DEFAULT" .TEXTURE "cursores/flecha.png" ]
                                      [ .NAME "CUR_HAND" .TEXTURE "cursores/mano.png" ]
                                      [ .TEXTURE "cursores/mano.png" ])",
                                   2, ""},
                      TBadFileCase{"WithoutTexture", R"([ .NAME "CUR_DEFAULT" ])", 0, ""}),
    CaseName<TBadFileCase>);

// Visibility is a flag and not a counter: the second hide does not reach the device, and a single
// show undoes both.
TEST_F(MouseCursorTest, HidingTwiceThenShowingOnceShows)
{
    StartWithCursors();
    Cursors().SetVisible(false);
    Cursors().SetVisible(false);
    EXPECT_EQ(m_device.Take(), (Journal{"hide"}));
    Cursors().SetVisible(true);
    EXPECT_EQ(m_device.Take(), (Journal{"show"}));
    EXPECT_TRUE(Input().InputIsCursorVisible());
}

TEST_F(MouseCursorTest, AResetDeviceAndAnEndedDragGetTheImageAgain)
{
    StartWithCursors();
    ASSERT_TRUE(Select("CUR_HAND"));
    m_device.Take();
    m_device.LoseAndReset();
    // The image and its hot spot are sent again after the reset, without a "show".
    EXPECT_EQ(m_device.Take(), (Journal{"image 2 5,7"}));

    AddReceiver("target", MOUSE_L_DRAG | MOUSE_L_RELEASE, nullptr);
    Press(kButtonLeft, 10, 10);
    Move(20, 10);
    // Drops the calls of the drag itself, so that what remains comes from the release.
    m_device.Take();
    Release(kButtonLeft, 20, 10);
    EXPECT_EQ(m_device.Take(), (Journal{"image 2 5,7"}));
}

struct TPositionCase
{
    const char* name;
    bool bFullscreen;
    bool bHardware;
    Journal expected;
};

class CursorPositions : public MouseCursorTest, public ::testing::WithParamInterface<TPositionCase>
{
};

// The device is told a position in one case of the three: full screen with a cursor the device has
// to draw. In a window, or with a hardware cursor, the moves reach the cursor object and go no
// further.
TEST_P(CursorPositions, ArePushedInWindowPixelsOnlyFullScreenWithoutAHardwareCursor)
{
    const TPositionCase& c = GetParam();
    m_device.m_bColourCursor = c.bHardware;
    StartWithCursors(c.bFullscreen);
    // A full-screen window covers the display, whose pixels the backend's events count in.
    const int scale = c.bFullscreen ? GetSystemMetrics(SM_CXSCREEN) / 512 : 1;
    // On a display 1024 pixels wide the scale is 2, and the first move, to 100,50, becomes client
    // pixel 50,25. A display narrower than 512 would give 0 and send both moves to the corner.
    ASSERT_GE(scale, 1);
    Move(50 * scale, 25 * scale);
    Move(51 * scale, 25 * scale);
    Journal positions;
    // Keeps the entries that begin with "position"; image and visibility calls are not the subject
    // here.
    for (const std::string& call : m_device.Take())
        if (call.rfind("position", 0) == 0)
            positions.push_back(call);
    EXPECT_EQ(positions, c.expected);
    // The cursor object keeps the position in client pixels, whatever reached the device.
    EXPECT_EQ(Input().GetCursor()->GetPosition().x, 51);
}

// SetPosition takes virtual units, so 100,50 reaches the device as 50,25. While frozen the cursor
// only remembers it, and unfreezing sends it. The clamp works in client pixels after the
// conversion: 100,0 becomes 50,0 and is held to 40,10, while 0,100 becomes 0,50 and is held to
// 10,20.
TEST_F(MouseCursorTest, AFrozenCursorWaitsAndAClampedOneStaysInItsRectangle)
{
    StartWithCursors(true);
    CGrxCursor& cursor = *Input().GetCursor();
    cursor.Freeze();
    cursor.SetPosition({100, 50});
    EXPECT_EQ(m_device.Take(), Journal{});
    cursor.Unfreeze();
    EXPECT_EQ(m_device.Take(), (Journal{"position 50,25 now"}));
    cursor.SetClampMin({10, 10});
    cursor.SetClampMax({40, 20});
    cursor.SetClampEnabled(true);
    cursor.SetPosition({100, 0});
    cursor.SetPosition({0, 100});
    EXPECT_EQ(m_device.Take(), (Journal{"position 40,10 now", "position 10,20 now"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cursors, CursorPositions,
    ::testing::Values(TPositionCase{"Windowed", false, false, {}},
                      TPositionCase{"FullScreen", true, false, {"position 50,25 now", "position 51,25 now"}},
                      TPositionCase{"FullScreenHardware", true, true, {}}),
    CaseName<TPositionCase>);

/// Loads only the images that exist under a texture folder.
class CSampleTextures final : public ICursorDevice
{
public:
    explicit CSampleTextures(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    std::vector<std::string> m_missing;

    bool HasColourHardwareCursor() override { return false; }
    uint32_t LoadTexture(const char* pszName) override
    {
        // Indexes count up from 1, which keeps 0 free to mean a missing image. The file is only
        // looked for, not opened, and a name asked for twice gets two indexes.
        if (std::filesystem::is_regular_file(m_folder / pszName))
            return ++m_uLoaded;
        m_missing.emplace_back(pszName);
        return 0;
    }
    void ReleaseTexture(uint32_t) override {}
    bool SetCursorImage(int, int, uint32_t uTexture) override { return uTexture != 0; }
    void SetCursorPosition(int, int, bool) override {}
    bool ShowCursor(bool) override { return true; }
    // Reset listeners are dropped because the test that uses this device never resets it.
    void AddResetListener(IDeviceResetListener*) override {}
    void RemoveResetListener(IDeviceResetListener*) override {}

private:
    std::filesystem::path m_folder;
    uint32_t m_uLoaded = 0;
};

TEST(SampleCursors, EveryCursorTheGameSelectsHasAnImageWithAHotSpotInside)
{
    const std::filesystem::path sample = std::filesystem::path(kSampleDataFolder).lexically_normal();
    ASSERT_TRUE(StrHandleTableIsReady() || StrHandleTableInit());
    AddSearchPath(sample.string());
    CSampleTextures textures(sample / "textures");
    // A cursor and manager of the test's own, apart from the shared one, so no window or input
    // service is needed. The manager must be bound before loading, or LoadDefinitions fails.
    CGrxDeviceCursor cursor(&textures, false);
    CMouseCursorManager manager;
    manager.Bind(&cursor, &textures);
    ASSERT_TRUE(manager.LoadDefinitions(StrHandle("cursores/cursores.sb"), StrHandle(kDefaultCursorName)));
    EXPECT_EQ(textures.m_missing, std::vector<std::string>{});
    EXPECT_EQ(std::string(manager.GetCurrentName().Text()), kDefaultCursorName);
    // SetCursor answers true only for a known name that is not already current, so a name must not
    // follow itself in this list, and the default cursor must not come first.
    for (const char* pszName : {"CUR_MB_SELECT_TROPA_AMIGA",
                                "CUR_MB_POS_MOV_VALIDA",
                                "CUR_MB_POS_MOV_NO_VALIDA",
                                "CUR_MB_ATAQUE_CAC",
                                "CUR_MB_ATAQUE_DIST",
                                "CUR_MB_ATAQUE_ARTILLERIA",
                                "CUR_MB_ATAQUE_ARTILLERIA_LEJOS",
                                "CUR_MB_ATAQUE_CAC_DIST",
                                "CUR_MB_ATAQUE_DIST_CAC",
                                "CUR_MB_ATAQUE_CAC_X",
                                "CUR_MB_ATAQUE_DIST_X",
                                "CUR_MB_ATAQUE_ARTILLERIA_X",
                                "CUR_MB_ATAQUE_CAC_DIST_X",
                                "CUR_MB_ATAQUE_DIST_CAC_X",
                                "CUR_MB_ATAQUE_NO_VALIDO",
                                "CUR_MB_OCUPACION_EDIFICIO",
                                "CUR_MB_OCUPACION_EDIFICIO_NO_VALIDA",
                                "CUR_MB_DESOCUPACION_EDIFICIO",
                                "CUR_MN_SELECT_TROPA_AMIGA",
                                "CUR_MN_POS_MOV_VALIDA",
                                "CUR_MN_ATAQUE"})
        EXPECT_TRUE(manager.SetCursor(StrHandle(pszName))) << pszName;
    for (const sCursorDef& def : manager.GetDefinitions())
    {
        EXPECT_NE(def.uTexture, 0u) << def.hName.Text();
        // Valid hot spots run from 0 to 31 on both axes; 32 would already lie outside.
        EXPECT_TRUE(def.iHotX >= 0 && def.iHotX < 32 && def.iHotY >= 0 && def.iHotY < 32) << def.hName.Text();
    }
    // There is no fixture to clean up, so the test does it in the same order: cursors first, then
    // cached files and search paths, and the handle table last.
    manager.Unbind();
    SBFileCacheClear();
    UnmountAll();
    StrHandleTableShutdown();
}
} // namespace
