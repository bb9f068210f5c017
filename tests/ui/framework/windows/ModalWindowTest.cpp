// A modal window keeps the pointer and the keys from the controls behind it, through the real input
// service.
#include "../../PointerFixture.h"

#include "app/options/OpcionesJuego.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_Ventana.h"

namespace
{
class ModalWindowTest : public PointerFixture
{
protected:
    /// Whether the zone behind the window heard the click.
    bool ZoneHeardClick(int x, int y)
    {
        Click(1, x, y);
        // Take hands over what has come in since the last call, so a click is judged by its own
        // messages even when the loop returns early.
        for (const SReceived& received : Take())
            if (received.uSender == FourCC("ZONE") && received.uMsg == MSG_MOUSE_L_CLICK)
                return true;
        return false;
    }
};

TEST_F(ModalWindowTest, BlocksTheControlsBehindWhileActive)
{
    // Clicks land far apart: two at one place would make a double click.
    ASSERT_NE(Add<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", ".RECT [ 0 0 300 300 ]", "ZONE"), nullptr);
    EXPECT_TRUE(ZoneHeardClick(10, 10));
    auto* pWindow = Add<CUIC_Ventana>("UIC_VENTANA", R"(.FONDO [ .FILE "pic.png" ] .MODAL TRUE)", "WIND");
    ASSERT_NE(pWindow, nullptr);
    // Drops what the window sent while starting.
    Take();
    EXPECT_FALSE(ZoneHeardClick(100, 10));
    // An inactive window gives the input back although it is still modal.
    pWindow->SetActive(false);
    EXPECT_TRUE(ZoneHeardClick(10, 100));
    pWindow->SetActive(true);
    std::vector<uint32_t> numbers = Numbers();
    // Reactivating announces the modal state exactly once.
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), uint32_t{MSG_DLG_MODAL_STARTED}), 1);
    EXPECT_FALSE(ZoneHeardClick(200, 10));
    // The window is still active here, so clearing the modal flag must by itself unblock the zone.
    pWindow->SetModal(false);
    EXPECT_TRUE(ZoneHeardClick(10, 200));
}

TEST_F(ModalWindowTest, AVideoBackgroundSkipsToItsEndWithoutScrollAnimations)
{
    svcOpcionesJuego options;
    // With this option off a background video is to show its end at once. The service is added
    // before the window is made, so that it is there when the video starts.
    options.GetOpcionesJuego().m_bAnimacionPergaminos = false;
    m_pTree->AddService<svcOpcionesJuego>(&options);
    struct SVideos final : IUIVideoSource
    {
        bool Probe(const StrHandle&, uint32_t& uFrames, float& fRate) override
        {
            // 50 frames at 10 a second last 5 seconds. The test runs no update, so the last frame
            // can only be reached by skipping.
            uFrames = 50;
            fRate = 10.0f;
            return true;
        }
    } videos;
    m_pScene->SetVideoSource(&videos);
    auto* pWindow =
        Add<CUIC_Ventana>("UIC_VENTANA", R"(.FONDO_VIDEO [ .FILE "scroll.avi" .SX 100 .SY 50 ])", "WIND");
    ASSERT_NE(pWindow, nullptr);
    const auto* pVideo = static_cast<CUIC_Video*>(pWindow->GetInfoFondo().pFondo);
    EXPECT_TRUE(pVideo->GetVideo()->IsLastFrameReached());
    // The source is a local object, so the scene must let go of it before the test returns.
    m_pScene->SetVideoSource(nullptr);
}

// The window's own block names just the style; its size and its layer, from DEPTH, come from the
// table.
TEST_F(ModalWindowTest, AWindowStyleGivesTheBackground)
{
    ASSERT_TRUE(LoadStyleTable(
        ParseSbText(R"([ .KEY "VENTANA" .PARAMS [ .FONDO [ .FILE "pic.png" .SX 200 .SY 100 ] .DEPTH 3 ] ])"),
        UI_STYLE_VENTANA));
    auto* pWindow = Add<CUIC_Ventana>("UIC_VENTANA", R"(.STYLE "VENTANA")", "WIND");
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->GetWidth(), 200);
    EXPECT_EQ(pWindow->GetLayer(), 3);
    // The style table is not part of the fixture, so it is emptied for the tests that follow.
    ClearUIStyles();
}
} // namespace
