// Enumeration of adapters and modes, and the choice of display settings in the designed order.
#include "RenderFixture.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::NullControl;

// Checks how the Direct3D object gathers adapters, modes and depth formats from the null backend
// and then picks display settings from them. Tests that need other hardware change the backend's
// configuration before Init, because Init does the enumeration and refuses to run a second time on
// the same object. ChooseSettings searches what Init collected, and its outcome is read back
// through the search, the display mode and the chosen combination. The fixture owns the object
// made by its helper and releases it in TearDown.
class GrxDirect3DTest : public RenderTest
{
protected:
    CGrxDirect3D* Init()
    {
        m_pD3D = CreateDirect3D(1);
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(m_pD3D->Init());
        return m_pD3D;
    }
    void TearDown() override
    {
        // Null when a test ends before it has called Init().
        if (m_pD3D != nullptr)
            m_pD3D->Release();
        RenderTest::TearDown();
    }

    CGrxDirect3D* m_pD3D = nullptr;
};

TEST_F(GrxDirect3DTest, KeepsOnlyTheAcceptedFullScreenSizesSorted)
{
    Init();
    ASSERT_EQ(m_pD3D->GetAdapters().size(), 1u);
    std::vector<std::string> modes;
    for (const D3DDISPLAYMODE& mode : m_pD3D->GetAdapters()[0].vModes)
        modes.push_back(std::to_string(mode.Width) + "x" + std::to_string(mode.Height) + "/" +
                        std::to_string(mode.Format));
    // Format 22 is D3DFMT_X8R8G8B8 and 23 is D3DFMT_R5G6B5. The order is by width, then height,
    // then format number.
    const std::vector<std::string> expected = {"800x600/22",  "800x600/23",   "1024x768/22",
                                               "1024x768/23", "1280x1024/22", "1280x1024/23"};
    EXPECT_EQ(modes, expected) << "640x480, 1152x864 and 1600x1200 never enter";
    EXPECT_FALSE(m_pD3D->Init()) << "only once";
}

TEST_F(GrxDirect3DTest, FullScreenTriesDepthFormatsThenAdapterFormatsInOrder)
{
    // D16 is listed first and D32 last, yet D32 is chosen, so the object's own order of preference
    // decides and not the backend's.
    NullControl().config.vDepthFormats = {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D32};
    // A ten-bit format is now on offer at the requested size too, but a request for 32 bits still
    // has to settle on X8R8G8B8.
    NullControl().config.vAdapters[0].vModes.push_back({1024, 768, 60, D3DFMT_A2R10G10B10});
    Init();
    ASSERT_TRUE(m_pD3D->ChooseSettings(true, 1024, 768, 32, true));
    EXPECT_EQ(m_pD3D->GetSearch().depthFormat, D3DFMT_D32);
    EXPECT_EQ(m_pD3D->GetSearch().adapterFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(m_pD3D->GetDisplayMode()->uBpp, 32u);

    D3DPRESENT_PARAMETERS params;
    m_pD3D->FillPresentParameters(nullptr, &params);
    EXPECT_EQ(params.Windowed, 0);
    EXPECT_EQ(params.BackBufferWidth, 1024u);
    EXPECT_EQ(params.AutoDepthStencilFormat, D3DFMT_D32);
    // Follows from the last argument of ChooseSettings, which was true here and asks for a wait on
    // the vertical blank.
    EXPECT_EQ(params.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_ONE));

    ASSERT_TRUE(m_pD3D->ChooseSettings(true, 800, 600, 16, false));
    EXPECT_EQ(m_pD3D->GetSearch().adapterFormat, D3DFMT_R5G6B5);
    EXPECT_FALSE(m_pD3D->ChooseSettings(true, 1152, 864, 32, false)) << "not an accepted size";
    // The failed choice also wipes the one made just before it, so callers cannot fall back on the
    // earlier settings after a false.
    EXPECT_EQ(m_pD3D->GetChosenCombo(), nullptr);
}

TEST_F(GrxDirect3DTest, WindowedUsesTheDesktopFormatAndRecordsTheRequestedSize)
{
    Init();
    // 640 by 480 is not an accepted full-screen size, but a window may have it. The 16 bits asked
    // for are ignored: the desktop is X8R8G8B8, so the mode reports 32.
    ASSERT_TRUE(m_pD3D->ChooseSettings(false, 640, 480, 16, false));
    EXPECT_EQ(m_pD3D->GetSearch().adapterFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(m_pD3D->GetDisplayMode()->uWidth, 640u);
    EXPECT_EQ(m_pD3D->GetDisplayMode()->uBpp, 32u);
    const CGrxDirect3D::SDeviceCombo* combo = m_pD3D->GetChosenCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->bWindowed);
    for (uint32_t interval : combo->vPresentIntervals)
        EXPECT_TRUE(interval != D3DPRESENT_INTERVAL_TWO && interval != D3DPRESENT_INTERVAL_THREE &&
                    interval != D3DPRESENT_INTERVAL_FOUR);
    // The order matters, best first. The 0 at the end is the software entry, the only one left
    // when the device has no hardware transform.
    EXPECT_EQ(combo->vVertexProcessing, (std::vector<uint32_t>{3, 2, 1, 0}));
}

TEST_F(GrxDirect3DTest, ResolutionsTellWhichDepthsWork)
{
    // The two 800 by 600 modes differ in format and refresh rate and must merge into one entry
    // where both depths work. The larger size comes first here to show that the list is sorted.
    NullControl().config.vAdapters[0].vModes = {
        {1280, 1024, 60, D3DFMT_R5G6B5}, {800, 600, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_R5G6B5}};
    Init();
    const auto& list = *m_pD3D->GetResolutionList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].uWidth, 800u);
    EXPECT_TRUE(list[0].b16Works && list[0].b32Works);
    EXPECT_EQ(list[1].uWidth, 1280u);
    EXPECT_TRUE(list[1].b16Works);
    EXPECT_FALSE(list[1].b32Works);
}

TEST_F(GrxDirect3DTest, ADeviceWithoutHardwareTransformOffersOnlySoftwareAndIsNeverChosen)
{
    // Clears the hardware transform bit along with every other device capability. The device is
    // still listed, but even a plain windowed request finds nothing to choose.
    NullControl().config.vAdapters[0].caps.DevCaps = 0;
    Init();
    const auto& devices = m_pD3D->GetAdapters()[0].vDevices;
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices[0].vCombos[0].vVertexProcessing, (std::vector<uint32_t>{0}));
    EXPECT_FALSE(m_pD3D->ChooseSettings(false, 800, 600, 32, false));
}

TEST_F(GrxDirect3DTest, NoAdapterWithoutDepthFormatsAndNoObjectWithoutABackend)
{
    NullControl().config.vDepthFormats.clear();
    // The helper expects Init to succeed, so finding no usable adapter is not an Init failure. It
    // shows up as an empty list, and later as a refused choice.
    Init();
    EXPECT_TRUE(m_pD3D->GetAdapters().empty());
    EXPECT_FALSE(m_pD3D->ChooseSettings(false, 800, 600, 32, false));

    platform::d3d9::ResetBackend();
    // Without a backend the object can still be created and only its Init fails, whereas the
    // unknown argument 2 below gives no object at all. This one is not the fixture's, so it is
    // released here.
    CGrxDirect3D* other = CreateDirect3D(1);
    EXPECT_FALSE(other->Init());
    other->Release();
    EXPECT_EQ(CreateDirect3D(2), nullptr);
}

TEST_F(GrxDirect3DTest, TheDeviceRefusesAnObjectWithoutAChoiceOrANullReferenceDevice)
{
    Init();
    EXPECT_FALSE(CreateRenderDevice(kGrxDeviceDirect3D9, m_pD3D, nullptr)) << "nothing chosen";
    // Clears the way after the refused creation, so that the next one cannot be turned down merely
    // because a device exists.
    DestroyRenderDevice();
    NullControl().config.vAdapters[0].caps.PrimitiveMiscCaps = D3DPMISCCAPS_NULLREFERENCE;
    // The capabilities were changed after the fixture's object had enumerated them, so a new
    // object is needed to pick up the flag.
    CGrxDirect3D* nullRef = CreateDirect3D(1);
    ASSERT_TRUE(nullRef->Init() && nullRef->ChooseSettings(false, 800, 600, 32, false));
    EXPECT_FALSE(CreateRenderDevice(kGrxDeviceDirect3D9, nullRef, nullptr));
    DestroyRenderDevice();
    nullRef->Release();
}
} // namespace
