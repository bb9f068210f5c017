// The video options' view of the renderer: display modes from the device's enumeration, the mode in use, and
// the texture filters the capabilities allow.
#include "RenderFixture.h"

#include "render/device/GrxVideoModes.h"

#include "support/CaseNames.h"

using namespace platform::d3d9;

namespace
{
/// "800x600 16 32" for each offered resolution, with the depths that work.
std::vector<std::string> DescribeVideoModes(const std::vector<SDisplayResolution>& list)
{
    std::vector<std::string> lines;
    // A depth is added only where it works, so a resolution with neither would show as its size
    // alone. Comparing text makes a failed check readable.
    for (const SDisplayResolution& r : list)
        lines.push_back(std::to_string(r.uWidth) + "x" + std::to_string(r.uHeight) + (r.b16Bit ? " 16" : "") +
                        (r.b32Bit ? " 32" : ""));
    return lines;
}

// Includes point filtering between mip levels, while the linear set below leaves linear mips out.
// The cases add that flag separately, because it tells level 1 from level 2.
constexpr uint32_t kFilterCapsPoint =
    D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MIPFPOINT;
constexpr uint32_t kFilterCapsLinear = D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR;
} // namespace

// Makes no device in set-up: the tests first change the modes or capabilities that the device will
// report, and one needs to run with no device at all.
class GrxVideoModesTest : public RenderTest
{
protected:
    static CGrxVideoModes& Modes() { return GetGrxVideoModes(); }
};

TEST_F(GrxVideoModesTest, OfferedModesComeFromTheEnumerationInItsOrder)
{
    // The sizes are out of order, and 1024 by 768 comes once in each depth, so the result shows
    // both the sorting and the merging into one entry.
    NullControl().config.vAdapters[0].vModes = {{1280, 1024, 60, D3DFMT_X8R8G8B8},
                                                {1152, 864, 60, D3DFMT_X8R8G8B8},
                                                {800, 600, 60, D3DFMT_R5G6B5},
                                                {1024, 768, 60, D3DFMT_R5G6B5},
                                                {1024, 768, 60, D3DFMT_X8R8G8B8}};
    ASSERT_TRUE(MakeDevice(true, 1024, 768, 16));
    // Sorted by size by the enumeration; 1152 by 864 is never offered.
    EXPECT_EQ(DescribeVideoModes(Modes().GetResolutionList()),
              (std::vector<std::string>{"800x600 16", "1024x768 16 32", "1280x1024 32"}));
    // Reports the 16 bits the device was made with, although the same size also works in 32.
    const SDisplayMode mode = Modes().GetDisplayMode();
    EXPECT_EQ(mode.uWidth, 1024u);
    EXPECT_EQ(mode.uHeight, 768u);
    EXPECT_EQ(mode.uBpp, 16u);
}

TEST_F(GrxVideoModesTest, WithoutADeviceNothingIsOffered)
{
    // MakeDevice is left out on purpose. The options can be asked before a device exists and must
    // answer with an empty list, a zero mode and a plain false.
    EXPECT_TRUE(Modes().GetResolutionList().empty());
    EXPECT_EQ(Modes().GetDisplayMode().uWidth, 0u);
    EXPECT_FALSE(Modes().SupportsTextureFilter(0));
}

struct TVideoFilterCase
{
    const char* name;
    uint32_t uFilterCaps;
    bool aLevels[5]; ///< levels 0 to 4
};

// GoogleTest finds this by its name and argument types. Without it, a failed case would be printed
// as the raw bytes of the struct.
void PrintTo(const TVideoFilterCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from GoogleTest's Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TextureFilterLevels : public GrxVideoModesTest, public ::testing::WithParamInterface<TVideoFilterCase>
{
};

TEST_P(TextureFilterLevels, FollowTheDevicesFilterCapabilities)
{
    const TVideoFilterCase& c = GetParam();
    // Has to come before MakeDevice, so that the device is created with the capabilities of this
    // case.
    NullControl().config.vAdapters[0].caps.TextureFilterCaps = c.uFilterCaps;
    ASSERT_TRUE(MakeDevice());
    for (uint32_t uLevel = 0; uLevel < 5; ++uLevel)
        EXPECT_EQ(Modes().SupportsTextureFilter(uLevel), c.aLevels[uLevel]) << "level " << uLevel;
}

// Level 0 needs no more than one point flag, as the magnification case shows. Level 1 needs linear
// filtering with point mips and level 2 linear filtering with linear mips; both are lost when
// linear magnification is missing. Anisotropic magnification alone is enough for level 3. Level 4
// stays refused even with every flag set, which makes it the out-of-range check.
INSTANTIATE_TEST_SUITE_P(
    GrxVideoModes, TextureFilterLevels,
    ::testing::Values(
        TVideoFilterCase{"Nothing", 0, {false, false, false, false, false}},
        TVideoFilterCase{
            "PointMagnificationOnly", D3DPTFILTERCAPS_MAGFPOINT, {true, false, false, false, false}},
        TVideoFilterCase{"Bilinear", kFilterCapsPoint | kFilterCapsLinear, {true, true, false, false, false}},
        TVideoFilterCase{"LinearWithoutPointMips",
                         kFilterCapsLinear | D3DPTFILTERCAPS_MIPFLINEAR,
                         {false, false, true, false, false}},
        TVideoFilterCase{"LinearMinificationOnly",
                         D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR,
                         {true, false, false, false, false}},
        TVideoFilterCase{"AnisotropicMagnificationOnly",
                         D3DPTFILTERCAPS_MAGFANISOTROPIC,
                         {false, false, false, true, false}},
        TVideoFilterCase{"Everything",
                         kFilterCapsPoint | kFilterCapsLinear | D3DPTFILTERCAPS_MIPFLINEAR |
                             D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC,
                         {true, true, true, true, false}}),
    CaseName<TVideoFilterCase>);
