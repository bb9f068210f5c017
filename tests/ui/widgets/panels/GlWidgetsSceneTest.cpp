// The game widgets drawn through the renderer on the OpenGL backend: floating texts at three alphas, the
// sample's tutorial window and a running countdown; and the sample's keyboard gallery with the option list's
// highlight moved to the second entry, the tab set's third panel in front and its grid filled with text
// icons set up from the "TEXT_" styles. The back buffers are compared with reference pictures.
// It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/ui/widgets/corvessa_ui_widgets_tests --gtest_filter='GlWidgetsScene*'
//   (one command line).
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/GameTimer.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "core/text/KeyBindings.h"
#include "graphics/scene/GrxFonts.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxSprites.h"
#include "platform/Clock.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "support/BuildFolders.h"
#include "support/GlUiScene.h"
#include "support/SbText.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/ports/GrxScene2D.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"
#include "ui/widgets/panels/TextIconVisorMatrizObj.h"
#include "ui/widgets/panels/UIC_ControlTiempo.h"
#include "ui/widgets/panels/UIC_Tabs.h"
#include "ui/widgets/panels/UIC_VentanaTutorial.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// The positions in the blocks below, such as X 860 and Y 680 of the countdown, lie outside a 512
// by 384 picture, so they are not pixels of the back buffer. A change of size here changes both
// saved pictures and needs new references.
constexpr uint32_t kWidgetShotWidth = 512;
constexpr uint32_t kWidgetShotHeight = 384;

class GlWidgetsScene : public GlUiSceneTest
{
protected:
    void SetUp() override { StartScene("GlWidgetsShotWindow", kWidgetShotWidth, kWidgetShotHeight); }
};

// Each widget is brought to a fixed moment by hand, the texts through their lives and the
// countdown through the test clock, so that the picture does not depend on how fast the test runs.
// The controls live in the inner block, and the comparison needs nothing but the saved file.
TEST_F(GlWidgetsScene, TextsWindowAndCountdownMatchTheirReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        // Three lines of a 3-second life with one-second fades: fading in, held, fading out.
        auto* pViewer = dynamic_cast<CUIC_VisorTextoEmergente*>(
            CObjectFactory::Create("UI_VISOR_TEXTO_EMERGENTE", nullptr));
        ASSERT_NE(pViewer, nullptr);
        ASSERT_TRUE(pViewer->Start(
            ParseSbText(R"(.X 40 .Y 60 .DEFAULT_FONT "Fonts/Default.fnt" .DEFAULT_SCALE 2.0)")));
        const char* const apszLines[3] = {"Fading out", "Held", "Fading in"};
        // Milliseconds already lived, out of 3000. At 300 the text is 300 ms into its 1000 ms fade
        // in; at 1500 it is past the fade in and 500 ms short of the fade out, which starts at
        // 2000; at 2700 it has 300 ms of the fade out left.
        const uint32_t auLived[3] = {2700, 1500, 300};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(pViewer->AddText(StrHandle(apszLines[i]), 0xFFFFE080u, StrHandle(), 0.0f, 3000, 1000,
                                         1000, true, true));
        for (int i = 0; i < 3; ++i)
            pViewer->m_text[static_cast<size_t>(i)].m_uLife = auLived[i];
        // Called after the lives are overwritten, so that the layout works from these values and
        // not from those AddText left.
        pViewer->Layout(nullptr);

        CSBNode shapes;
        ASSERT_TRUE(shapes.LoadFile(StrHandle("ui/tutorial.sb")));
        auto* pWindow =
            dynamic_cast<CUIC_VentanaTutorial*>(CObjectFactory::Create("UIC_VENTANA_TUTORIAL", nullptr));
        ASSERT_NE(pWindow, nullptr);
        ASSERT_TRUE(pWindow->Start(shapes.GetChild("VT_NORMAL")));
        pWindow->SetLayer(8);
        ASSERT_TRUE(pWindow->Show(560, 300, StrHandle("Deployment"),
                                  StrHandle("Place your battalions before the time runs out."),
                                  StrHandle("Press the button to go on."), true));

        auto* pCount =
            dynamic_cast<CUIC_ControlTiempo*>(CObjectFactory::Create("UIC_CONTROLTIEMPO", nullptr));
        ASSERT_NE(pCount, nullptr);
        ASSERT_TRUE(pCount->Start(ParseSbText(
            R"(.TIEMPO 90 .CONTROL [ .TEXT "" .X 860 .Y 680 .SCALE 3.0 .COLOR [ .R 250 .G 230 .B 170 ] ])")));
        pCount->SetActive(true);
        // The countdown is started and active before the clock moves, so the whole 12.3 seconds
        // count against its 90. That leaves 77.7, and the control has to report 78: a second that
        // has begun to run out still counts as a whole one.
        m_Clock.Advance(12300);
        pCount->Update();
        ASSERT_EQ(pCount->m_uRestante, 78u);
        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF302418u, [] {}));
        // The picture is taken before Present, because the contents of an OpenGL back buffer are
        // undefined once the buffers have been swapped.
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(shot.c_str()));
        GetRendererService()->Present();
        m_pTree->KillAll();
    }
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / "Widgets.bmp", true);
    // A run that has just written the reference has compared nothing, so it is reported as skipped
    // and not as passed.
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
TEST_F(GlWidgetsScene, KeyboardGalleryListTabsAndTextIconsMatchTheirReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    // Declared ahead of the shutdown guard, so it is destroyed after it: the icons outlive the
    // interface whose grid was given their bare addresses. Holding them by pointer also keeps
    // those addresses fixed when the vector grows.
    std::vector<std::unique_ptr<CTextIconVisorMatrizObj>> icons;
    ASSERT_TRUE(KeyBindingTableInit());
    // A failed ASSERT returns from the test at once, so the cleanup sits in a destructor that runs
    // on that path too. The interfaces go first and the key table after them. When the test
    // reaches its end, DestroyControlInterfaces has already been called below and is called again
    // here.
    const struct SShutdown
    {
        ~SShutdown()
        {
            DestroyControlInterfaces();
            KeyBindingTableShutdown();
        }
    } shutdown;
    {
        CSBNode bindings;
        // Key bindings, styles and interface definitions are all loaded before CreateInterface
        // builds the gallery by name.
        ASSERT_TRUE(bindings.LoadFile(StrHandle("ui/teclado_teclas.sb")));
        ASSERT_TRUE(KeyBindingLoadEntries(bindings, false));
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/teclado_estilos.sb"), true));
        CControlInterfaces* pService = CreateControlInterfaces(nullptr);
        ASSERT_NE(pService, nullptr);
        ASSERT_TRUE(LoadInterfaceDefs(StrHandle("ui/teclado.sb")));
        const uint32_t uId = pService->CreateInterface(StrHandle("GALERIA_TECLADO"), nullptr, nullptr);
        StrHandle hName;
        pService->ActivateInterface(hName, uId, true);
        CUI* pUI = pService->FindInterface(uId);
        ASSERT_NE(pUI, nullptr);

        auto* pList = dynamic_cast<CUIC_GestorOpciones*>(pUI->GetControl(FourCC("GOPC")));
        ASSERT_NE(pList, nullptr);
        pList->Next();
        auto* pTabs = dynamic_cast<CUIC_Tabs*>(pUI->GetControl(FourCC("TABS")));
        ASSERT_NE(pTabs, nullptr);
        // Panels count from 0, so SelectPanel(2) needs all three to exist; checking the size first
        // turns a changed block into a clear failure.
        ASSERT_EQ(pTabs->GetPanels().size(), 3u);
        pTabs->SelectPanel(2, false);
        auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(pUI->GetControl(FourCC("ICON")));
        ASSERT_NE(pGrid, nullptr);
        const char* const apszNames[5] = {"Guard", "Line", "Rifles", "Dragoons", "Guns"};
        for (const char* pszName : apszNames)
        {
            icons.push_back(std::make_unique<CTextIconVisorMatrizObj>());
            ASSERT_TRUE(icons.back()->InitFromStyles(
                pGrid, StrHandle("ICONO_TECLA"), StrHandle("ICONO_TECLA_SEL"), StrHandle(""), StrHandle(""),
                StrHandle(""), StrHandle(""), StrHandle("")));
            icons.back()->SetText(StrHandle(pszName));
            icons.back()->SetState(CIconVisorMatrizObj::STATE_NORMAL);
            // AddObj gives a nonzero result for an icon it took. The grid gets a bare pointer,
            // while the vector goes on owning the icon.
            ASSERT_NE(pGrid->AddObj(icons.back().get()), 0u);
        }
        // The second icon, "Line", is changed after all five were added as normal, so the picture
        // shows both states side by side.
        icons[1]->SetState(CIconVisorMatrizObj::STATE_SELECT);

        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF000000u, [] {}));
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(shot.c_str()));
        GetRendererService()->Present();
        // The grid lets go of the icons while both still exist. Then the interfaces are destroyed,
        // and UpdateAll lets the tree free what was killed before the test leaves this block.
        pGrid->Clear();
        DestroyControlInterfaces();
        m_pTree->UpdateAll();
    }
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / "KeyboardGallery.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
} // namespace
