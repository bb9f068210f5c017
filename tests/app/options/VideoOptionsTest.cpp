// The video options: start-up's stored mode, the offered modes, whole-record validity, the running mode in a
// game, the filter correction and what Apply pushes.
#include "OptionsFixture.h"

#include "app/options/DatosOpcionesVideo.h"
#include "app/options/OpcionesJuego.h"
#include "core/runtime/RegistryKey.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

#include <functional>

namespace
{
// Follows the video record through its two readers: CStoredVideoOptions, which supplies the mode
// at start-up, and CDatosOpcionesVideo, which a game uses. Tests store a record, sometimes spoil
// it, set the modes, running mode and filters of the fake renderer, and call Init or ReadRegistry.
// Results are checked in the object, in the record written back and in the calls pushed to the
// fakes. The renderer has to be set up before Init, which consults it and writes the outcome to
// the hive.
const std::vector<std::string> kVideoValues = {"ResX",      "ResY",     "Bpp",      "AniQual",
                                               "InterpAni", "PartQual", "GraphFil", "Shadows",
                                               "Metheo",    "Alpha",    "VSync"};
// Each value is acceptable and differs from its default, so a test can tell a record that was
// taken from one that was replaced. The order matters too: the filter test changes GraphFil by its
// index, 6.
const StoredRecord kValidRecord = {{"ResX", 800},    {"ResY", 600},   {"Bpp", 16},     {"AniQual", 1},
                                   {"InterpAni", 0}, {"PartQual", 1}, {"GraphFil", 1}, {"Shadows", 0},
                                   {"Metheo", 0},    {"Alpha", 0},    {"VSync", 1}};

class VideoOptionsTest : public OptionsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, as it sets up the registry, the handle table and the links; the
        // modes below replace the fake's empty list.
        OptionsFixture::SetUp();
        m_renderer.m_modes = {{800, 600, true, true},
                              {640, 480, false, false}, // neither depth: not offered
                              {1280, 1024, false, true},
                              {1600, 1200, true, true}}; // past the first three entries
        m_renderer.m_current = {1280, 1024, 32};
    }

    // The read is expected to succeed even with nothing stored or a spoiled record, in which case
    // the mode holds the defaults.
    static SStoredVideoMode ReadAtStartup()
    {
        CStoredVideoOptions stored;
        SStoredVideoMode mode;
        EXPECT_TRUE(stored.ReadStored(&mode));
        return mode;
    }

    static std::string Text(const StrHandle& hText) { return hText ? hText.Text() : ""; }
};

TEST_F(VideoOptionsTest, AFirstRunStartsAt1024By768AndTheFirstGameStoresTheRunningModeWithDefaults)
{
    const SStoredVideoMode mode = ReadAtStartup();
    EXPECT_EQ(mode.iWidth, 1024);
    EXPECT_EQ(mode.iHeight, 768);
    EXPECT_EQ(mode.iBpp, 32);
    EXPECT_FALSE(mode.bVSync);
    // Reading at start-up must not write: the record appears with the first game's Init.
    EXPECT_EQ(Stored("\\VIDEO", {"ResX"}), (Calls{"ResX missing"}));

    CDatosOpcionesVideo video;
    ASSERT_TRUE(video.Init(false));
    EXPECT_EQ(Stored("\\VIDEO", kVideoValues),
              (Calls{"ResX 1280", "ResY 1024", "Bpp 32", "AniQual 3", "InterpAni 1", "PartQual 3",
                     "GraphFil 2", "Shadows 1", "Metheo 1", "Alpha 1", "VSync 0"}));
    // Animation quality 3 asks for load level 0, and the default filter 2 is pushed unchanged
    // because the fake supports all four.
    EXPECT_EQ(Take(), (Calls{"load level 0", "filter 2", "interpolation on", "shadows on", "weather on"}));

    // The offered modes: those of the first three entries that have a depth, 16 before 32.
    const auto& offered = video.GetPosiblesRes();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(Text(offered[0].hRes), "800X600");
    ASSERT_EQ(offered[0].m_PosiblesBpp.size(), 2u);
    EXPECT_EQ(Text(offered[0].m_PosiblesBpp[0].hBpp), "16");
    EXPECT_EQ(Text(offered[0].m_PosiblesBpp[1].hBpp), "32");
    EXPECT_EQ(offered[1].uWidth, 1280u);
    EXPECT_EQ(offered[1].m_PosiblesBpp.size(), 1u);
    // The ids index the offered lists, not the renderer's: 1280 by 1024 is the renderer's third
    // entry but second here, and 32 bits is the sole depth it offers, hence 0.
    EXPECT_EQ(video.GetResolutionId(), 1u);
    EXPECT_EQ(video.GetBppId(), 0u);
    EXPECT_TRUE(video.Init(false)); // once only
    EXPECT_EQ(Take(), Calls{});
}

struct TRecordCase
{
    const char* name;
    // Runs after the record is stored, since the helpers below open the key and do not create it.
    std::function<void(const std::string& path)> spoil; ///< applied to a valid stored record
    bool bDefaults;
    const char* pszLeftOut = nullptr; ///< a value of the valid record never stored
};

class VideoRecords : public VideoOptionsTest, public ::testing::WithParamInterface<TRecordCase>
{
};

// Both readers get the same record and must agree on whether it counts, otherwise the window and
// the game would start from different settings.
TEST_P(VideoRecords, AreTakenWholeOrNotAtAll)
{
    StoredRecord record;
    for (const StoredValue& value : kValidRecord)
        if (GetParam().pszLeftOut == nullptr || value.first != GetParam().pszLeftOut)
            record.push_back(value);
    Store("\\VIDEO", record);
    GetParam().spoil(OptionRecordPath("", "\\VIDEO"));
    const SStoredVideoMode mode = ReadAtStartup();
    CDatosOpcionesVideo video;
    video.ReadRegistry("", true);
    if (GetParam().bDefaults)
    {
        EXPECT_EQ(mode.iWidth, 1024);
        EXPECT_EQ(mode.iHeight, 768);
        EXPECT_EQ(mode.iBpp, 32);
        EXPECT_FALSE(mode.bVSync);
        EXPECT_TRUE(video.m_Sombras); // stored as 0, but the record as a whole did not count
        EXPECT_EQ(video.m_CalidadAnimacion, 3u);
    }
    else
    {
        EXPECT_EQ(mode.iWidth, 800);
        EXPECT_EQ(mode.iBpp, 16);
        EXPECT_TRUE(mode.bVSync);
        EXPECT_FALSE(video.m_Sombras);
        EXPECT_EQ(video.m_FiltroGrafico, 1u);
    }
}

void SetNumber(const std::string& path, const char* pszName, uint32_t uValue)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Open(platform::HKEY_CURRENT_USER, path.c_str()));
    ASSERT_TRUE(key.WriteDword(pszName, uValue));
}

// Writes a value of any type and size, which WriteDword cannot do, to imitate a record of the
// wrong form.
void SetRaw(const std::string& path, const char* pszName, platform::DWORD type, const char* pszBytes,
            platform::DWORD size)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Open(platform::HKEY_CURRENT_USER, path.c_str()));
    ASSERT_EQ(platform::RegSetValueEx(key.GetInnermost(), pszName, 0, type,
                                      reinterpret_cast<const uint8_t*>(pszBytes), size),
              platform::ERROR_SUCCESS);
}

// The numbers sit just outside their ranges: qualities end at 4, filters at 3, and 0x80000000 is
// one more than a signed 32-bit width can hold. The two bytes of ShortQuality would read as 1 in
// little-endian order, an acceptable quality, so it is their form that rules them out.
INSTANTIATE_TEST_SUITE_P(
    Video, VideoRecords,
    ::testing::Values(
        TRecordCase{"Valid", [](const std::string&) {}, false},
        TRecordCase{"AnimationQualityFive", [](const std::string& p) { SetNumber(p, "AniQual", 5); }, true},
        TRecordCase{"FilterFour", [](const std::string& p) { SetNumber(p, "GraphFil", 4); }, true},
        TRecordCase{"WidthZero", [](const std::string& p) { SetNumber(p, "ResX", 0); }, true},
        TRecordCase{"WidthBeyondSigned", [](const std::string& p) { SetNumber(p, "ResX", 0x80000000u); },
                    true},
        TRecordCase{"DepthZero", [](const std::string& p) { SetNumber(p, "Bpp", 0); }, true},
        TRecordCase{"ShadowsAsText",
                    [](const std::string& p) { SetRaw(p, "Shadows", platform::REG_SZ, "0", 2); }, true},
        TRecordCase{"ShortQuality",
                    [](const std::string& p) { SetRaw(p, "AniQual", platform::REG_BINARY, "\x01\x00", 2); },
                    true},
        TRecordCase{"MissingVSync", [](const std::string&) {}, true, "VSync"}),
    CaseName<TRecordCase>);

// The modes the renderer lists, the one it is running, and the one the options must settle on.
struct TModeCase
{
    const char* name;
    std::vector<SDisplayResolution> offered;
    SDisplayMode running;
    SDisplayMode chosen;
};

class GameModes : public VideoOptionsTest, public ::testing::WithParamInterface<TModeCase>
{
};

TEST_P(GameModes, ChooseTheRunningModeWhateverWasStored)
{
    Store("\\VIDEO", kValidRecord); // 800 by 600 at 16 bits
    m_renderer.m_modes = GetParam().offered;
    m_renderer.m_current = GetParam().running;
    CDatosOpcionesVideo video;
    ASSERT_TRUE(video.Init(false));
    EXPECT_EQ(video.GetWidth(), GetParam().chosen.uWidth);
    EXPECT_EQ(video.GetHeight(), GetParam().chosen.uHeight);
    EXPECT_EQ(video.GetBpp(), GetParam().chosen.uBpp);
    // The mode is replaced but the rest of the stored record is kept: AniQual stays at 1 instead
    // of going to its default of 3.
    EXPECT_EQ(Stored("\\VIDEO", {"ResX", "Bpp", "AniQual"}),
              (Calls{"ResX " + std::to_string(GetParam().chosen.uWidth),
                     "Bpp " + std::to_string(GetParam().chosen.uBpp), "AniQual 1"}));
}

const std::vector<SDisplayResolution> kThreeModes = {
    {800, 600, true, true}, {1024, 768, true, true}, {1280, 1024, false, true}};

// A running mode that is offered wins. If it is not, 1024 by 768 at 32 bits is taken, and where
// that is not offered either, the choice falls on the mode that is, here with its 16-bit depth.
INSTANTIATE_TEST_SUITE_P(
    Video, GameModes,
    ::testing::Values(TModeCase{"Running", kThreeModes, {1280, 1024, 32}, {1280, 1024, 32}},
                      TModeCase{"RunningNotOffered", kThreeModes, {640, 480, 32}, {1024, 768, 32}},
                      TModeCase{"NeitherOffered", {{800, 600, true, false}}, {640, 480, 32}, {800, 600, 16}}),
    CaseName<TModeCase>);

TEST_F(VideoOptionsTest, AFilterTheDeviceCannotDoGivesWayToTheBestItCan)
{
    StoredRecord record = kValidRecord;
    record[6].second = 3; // anisotropic
    Store("\\VIDEO", record);
    // Bits 0 and 1 are set, so filters 2 and 3 are unsupported and the stored 3 has to drop to 1.
    // The corrected number is also what is written back and pushed.
    m_renderer.m_uFilters = 0x3; // point and bilinear
    CDatosOpcionesVideo video;
    ASSERT_TRUE(video.Init(false));
    EXPECT_EQ(video.m_FiltroGrafico, 1u);
    EXPECT_FALSE(video.SupportsTextureFilter(2));
    EXPECT_EQ(Stored("\\VIDEO", {"GraphFil"}), (Calls{"GraphFil 1"}));
    EXPECT_EQ(Take(), (Calls{"load level 1", "filter 1", "interpolation off", "shadows off", "weather off"}));
}

TEST_F(VideoOptionsTest, WithoutARendererAGameKeepsTheStoredMode)
{
    Store("\\VIDEO", kValidRecord);
    // This replaces the links made by SetUp, so it must come before Init. With no running mode to
    // ask for, the stored 800 by 600 at 16 bits stands.
    Link(false);
    CDatosOpcionesVideo video;
    ASSERT_TRUE(video.Init(false));
    EXPECT_EQ(Stored("\\VIDEO", {"ResX", "ResY", "Bpp"}), (Calls{"ResX 800", "ResY 600", "Bpp 16"}));
}

TEST_F(VideoOptionsTest, AFailedWriteLeavesTheStoredRecordAsItWas)
{
    Store("\\VIDEO", kValidRecord);
    CDatosOpcionesVideo video;
    video.ReadRegistry("", true);
    // Quality 4 is within range, so the refusal below comes from the injected failure and not from
    // the value.
    video.m_CalidadAnimacion = 4;
    platform::GetRegistry().InjectWriteFailure(true);
    EXPECT_FALSE(video.WriteRegistry(""));
    // Lifted before reading back, so the check sees the registry in its normal state; the old 1
    // shows that the 4 never got in.
    platform::GetRegistry().InjectWriteFailure(false);
    EXPECT_EQ(Stored("\\VIDEO", {"AniQual"}), (Calls{"AniQual 1"}));
}

TEST(VideoQuality, AnimationQualityPicksTheModelLoadLevel)
{
    // Indexed by quality: the lowest gives level 2, while 3 and 4 share level 0. The loop runs
    // over exactly these five entries.
    const uint32_t expected[] = {2, 1, 1, 0, 0};
    for (uint32_t uQuality = 0; uQuality < 5; ++uQuality)
        EXPECT_EQ(ModelLoadLevelForQuality(uQuality), expected[uQuality]) << uQuality;
}
} // namespace
