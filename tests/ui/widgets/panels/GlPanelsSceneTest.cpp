// The panel gallery drawn through the renderer on the OpenGL backend: the province map with one province
// pressed and a group lit, the table scrolled, the chart's thick lines, the dial, the compass turned, the
// three discrete bars and a technology icon, with the gallery's textures held by its static reference. The
// back buffer is compared with a reference picture. It needs a display (CI runs it under xvfb-run); without
// one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/ui/widgets/corvessa_ui_widgets_tests --gtest_filter='GlPanelsScene*'
//   (one command line).
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "render/RendererService.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/frame/ThickLines2D.h"
#include "support/BuildFolders.h"
#include "support/GlUiScene.h"
#include "support/TempDir.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"
#include "ui/widgets/panels/UIC_Brujula.h"
#include "ui/widgets/panels/UIC_Dial.h"
#include "ui/widgets/panels/UIC_FuncionGrafica.h"
#include "ui/widgets/panels/UIC_StaticReference.h"
#include "ui/widgets/panels/UIC_Tabla.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
class GlPanelsScene : public GlUiSceneTest
{
protected:
    void SetUp() override { StartScene("GlWidgetsShotWindow", 512, 384); }
};

TEST_F(GlPanelsScene, GalleryMatchesItsReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        // Every control of the gallery's screen, made by key from its block.
        CSBNode defs;
        ASSERT_TRUE(defs.LoadFile(StrHandle("ui/paneles.sb")));
        const CSBNode controls = defs.GetChildAt(0).GetChild("PARAMS").GetChild("CONTROLES");
        ASSERT_GT(controls.GetCount(), 0u);
        std::map<std::string, CUIC*> byId;
        for (uint32_t i = 0; i < controls.GetCount(); ++i)
        {
            const CSBNode entry = controls.GetChildAt(i);
            auto* pControl = dynamic_cast<CUIC*>(
                CObjectFactory::CreateByHandle(entry.GetChild("TIPO").GetValueHandle(), nullptr));
            ASSERT_NE(pControl, nullptr);
            pControl->m_uFliID = static_cast<uint32_t>(entry.GetChild("ID").GetInt(0));
            ASSERT_TRUE(pControl->Start(entry.GetChild("PARAMS"))) << FourCCToString(pControl->m_uFliID);
            byId[FourCCToString(pControl->m_uFliID)] = pControl;
            // Shown as a screen shows its controls.
            pControl->SetActive(true);
        }
        // The static reference holds its three textures in the renderer's cache.
        auto* pReference = dynamic_cast<CUIC_StaticReference*>(byId["SREF"]);
        ASSERT_NE(pReference, nullptr);
        ASSERT_EQ(pReference->GetTextures().size(), 3u);
        EXPECT_NE(GetTextureCache().GetTexture(pReference->GetTextures()[0]), nullptr);

        // Province 3 pressed with its group; hovering the disc lights the group of the disc and the rhombus.
        auto* pMap = dynamic_cast<CUIC_MapaPaises*>(byId["MAPA"]);
        ASSERT_NE(pMap, nullptr);
        ASSERT_TRUE(pMap->PressProvinceByIdx(3));
        sUIMsg move;
        move.uMsg = MSG_MOUSE_MOVE;
        move.Param(1) = 100;
        move.Param(2) = 100;
        pMap->OnChildMessage(move);
        ASSERT_NE(pMap->GetHoveredGroup(), nullptr);

        auto* pTable = dynamic_cast<CUIC_Tabla*>(byId["TABL"]);
        ASSERT_NE(pTable, nullptr);
        const char* const apszRows[8][3] = {{"Normandy", "France", "120"}, {"Kent", "England", "95"},
                                            {"Bohemia", "Austria", "140"}, {"Silesia", "Prussia", "110"},
                                            {"Livonia", "Russia", "70"},   {"Brittany", "France", "88"},
                                            {"Tyrol", "Austria", "64"},    {"Pomerania", "Prussia", "77"}};
        for (const auto& row : apszRows)
            ASSERT_TRUE(pTable->AddRow({StrHandle(row[0]), StrHandle(row[1]), StrHandle(row[2])}));
        sUIMsg down;
        down.uMsg = MSG_GAME_SLIDER_DOWN;
        down.uSender = CUIC_Tabla::kSliderId;
        pTable->OnChildMessage(down);
        pTable->OnChildMessage(down);
        ASSERT_EQ(pTable->GetFirstRow(), 2u);

        // A year of income, leaving the chart at its top in the eighth month and coming back.
        auto* pChart = dynamic_cast<CUIC_FuncionGrafica*>(byId["GRAF"]);
        ASSERT_NE(pChart, nullptr);
        pChart->SetValues({{0, 20},
                           {1, 45},
                           {2, 40},
                           {3, 70},
                           {4, 65},
                           {5, 90},
                           {6, 100},
                           {7, 130},
                           {8, 105},
                           {9, 80},
                           {10, 95},
                           {11, 60}});
        ClearThickLines2D();
        pChart->Update();

        dynamic_cast<CUIC_Dial*>(byId["DIAL"])->SetValue(40);
        dynamic_cast<CUIC_Brujula*>(byId["BRUJ"])->SetAngle(0.6f);
        dynamic_cast<CUIC_BarraProgresoDiscreta*>(byId["BARH"])->SetValue(7);
        dynamic_cast<CUIC_BarraProgresoDiscreta*>(byId["BARI"])->SetValue(4);
        dynamic_cast<CUIC_BarraProgresoDiscreta*>(byId["BARV"])->SetValue(5);

        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF302418u, [] {}));
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(shot.c_str()));
        GetRendererService()->Present();
        ClearThickLines2D();
        m_pTree->KillAll();
    }
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / "Panels.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
} // namespace
