// The naval gallery drawn through the renderer on the OpenGL backend, with eight ships of the player's side:
// the selector's two rows of ship buttons with the second ship pressed, the orders panel with grape shot
// pressed, automatic starboard fire on and the port broadside blinking lit, the overlays over every ship
// (reload bars and status icons side by side), the selected-ship viewer and the ship panel. The back buffer
// is compared with a reference picture. It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/ui/widgets/corvessa_ui_widgets_tests --gtest_filter='GlNavalScene*'
//   (one command line).
#include "../ShipServices.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "defs/DefsTestSupport.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "support/BuildFolders.h"
#include "support/FakeEstadoJuego.h"
#include "support/FakeShips.h"
#include "support/GlUiScene.h"
#include "support/TempDir.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/units/UIC_BarraControlBarcos.h"

#include <filesystem>
#include <map>
#include <string>

#include "platform/Safeguards.h"

namespace
{
class GlNavalScene : public GlUiSceneTest
{
protected:
    void SetUp() override { StartScene("GlWidgetsShotWindow", 512, 384); }
};

TEST_F(GlNavalScene, GalleryMatchesItsReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        // Eight French frigates and ships of the line, all of the player's side.
        svcIdxDefsConverter converter;
        ASSERT_TRUE(LoadConverterEntries(
            converter,
            {{DEFCTX_PAISES, 1, "FRANCIA"}, {DEFCTX_BARCOS, 1, "FRAGATA"}, {DEFCTX_BARCOS, 2, "NAVIO"}}));
        svcDefBarcos defs(&converter);
        ASSERT_TRUE(LoadPayload(defs,
                                [](CDefWriter& writer)
                                {
                                    writer.WriteU32(2);
                                    for (uint32_t uIdx = 1; uIdx <= 2; ++uIdx)
                                    {
                                        sDefBarco def;
                                        def.uIdxIDThis = uIdx;
                                        def.hName = StrHandle("N");
                                        def.hDesc = StrHandle("D");
                                        def.uIdxPais = 1;
                                        def.Write(writer);
                                    }
                                }));
        CFakeShipSource ships(8);
        CFakeEstadoJuego estado;
        for (uint32_t i = 1; i <= 8; ++i)
        {
            estado.m_Ships[100 + i].uIdxIDDef = i % 2 == 0 ? 2u : 1u;
            estado.m_BarcosAtacantes.push_back(100 + i);
        }
        estado.m_JugadoresAtacantes.insert(1);
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/naval_estilos.sb"), true));
        auto* pServices = new CShipServices(&ships, &estado, &defs);

        // Every control of the gallery's screen, made by key from its block; the overlays with a camera
        // looking down from above the sea.
        CSBNode gallery;
        ASSERT_TRUE(gallery.LoadFile(StrHandle("ui/naval.sb")));
        const CSBNode controls = gallery.GetChildAt(0).GetChild("PARAMS").GetChild("CONTROLES");
        std::map<std::string, CUIC*> byId;
        for (uint32_t i = 0; i < controls.GetCount(); ++i)
        {
            const CSBNode entry = controls.GetChildAt(i);
            const uint32_t uId = static_cast<uint32_t>(entry.GetChild("ID").GetInt(0));
            CUIC* pControl = nullptr;
            if (uId == FourCC("GRBA"))
            {
                auto* pManager = new CProjectingShipManager(pServices);
                pManager->m_fDX = 300.0f;
                pManager->m_fDY = 50.0f;
                pControl = pManager;
            }
            else
            {
                pControl = dynamic_cast<CUIC*>(
                    CObjectFactory::CreateByHandle(entry.GetChild("TIPO").GetValueHandle(), pServices));
            }
            ASSERT_NE(pControl, nullptr);
            pControl->m_uFliID = uId;
            ASSERT_TRUE(pControl->Start(entry.GetChild("PARAMS"))) << FourCCToString(uId);
            byId[FourCCToString(uId)] = pControl;
            pControl->SetActive(true);
        }

        auto* pBar = dynamic_cast<CUIC_BarraControlBarcos*>(byId["BARC"]);
        ASSERT_NE(pBar, nullptr);
        pBar->Populate(1);
        ASSERT_EQ(pBar->GetShipIdAt(7), 8u);
        pBar->SelectShip(2);
        pBar->SetAvailableOrders(0x77FF);
        pBar->SetAttackType(1);
        pBar->SetAutoFire(true, true);
        pBar->SetRangeFraction(0.7f);
        pBar->SetReload(4, 0, 0.3f);
        pBar->SetBroadsideBlink(2, false, true);
        CUIC_BotonIntermitente* pPort = pBar->GetPanel()->FindButton(FourCC("BABO"));
        for (int i = 0; i < 20 && !pPort->IsLit(); ++i)
        {
            m_Clock.Advance(100);
            m_pTree->UpdateAll();
        }
        ASSERT_TRUE(pPort->IsLit());

        auto* pManager = dynamic_cast<CUIC_GestorControlesBarcos*>(byId["GRBA"]);
        pManager->Populate(1);
        for (CUIC_BarrasRecargaBarco* pBars : pManager->GetRecargas())
        {
            pBars->SetActive(true);
            pBars->SetRecarga(0, 0.25f * static_cast<float>(pBars->m_uFliID % 4));
            pBars->SetRecarga(1, 0.6f);
        }
        using M = CUIC_GestorControlesBarcos;
        const std::pair<uint32_t, M::EIcono> kIcons[] = {
            {1, M::ICONO_CAPTURADO},        {1, M::ICONO_FUERA_MAPA}, {2, M::ICONO_DERIVA},
            {3, M::ICONO_INTENTO_ABORDAJE}, {3, M::ICONO_ABORDANDO},  {4, M::ICONO_SIN_VELAS},
            {4, M::ICONO_SEGUIMIENTO},      {6, M::ICONO_ABORDANDO}};
        for (const auto& [uShip, eIcono] : kIcons)
            pManager->SetIconActive(eIcono, uShip, true);
        pManager->UpdateAllPositions();

        dynamic_cast<CUIC_VisorInfoBarcoSelected*>(byId["VIBS"])->SetBarco(3);
        SShipView barco;
        ASSERT_TRUE(ships.GetBarco(3, barco));
        dynamic_cast<CUIC_ControlInfoBarco*>(byId["CIBA"])->SetDatos(barco);
        // One more step, at the same time, lays the viewer's name out.
        m_pTree->UpdateAll();
        ASSERT_TRUE(pPort->IsLit());

        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF302418u, [] {}));
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(shot.c_str()));
        GetRendererService()->Present();
        m_pTree->KillAll();
        ClearUIStyles();
    }
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / "Naval.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
} // namespace
