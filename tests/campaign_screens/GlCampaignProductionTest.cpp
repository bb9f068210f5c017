// The sample's unit production dialog and battalion information dialog drawn through the renderer on the
// OpenGL backend, over a table of the campaign: the production dialog on a province with its barracks'
// infantry in production, two more queued and the hovered cavalry described; then the information dialog of
// a battalion with its picture, experience and ratings. The back buffers are compared with reference
// pictures. It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
//   build/ci/tests/ui/corvessa_ui_tests --gtest_filter='GlCampaignProduction*'
//   (one command line).
#include "UnidadesTablas.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/dialogs/info/UIC_DlgInfoEfectivo.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccionEfectivos.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "support/GlUiScene.h"
#include "support/TempDir.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace gl_campaign_production
{
class COyente final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg&) override {}
};

class CHolder final : public CProc
{
public:
    explicit CHolder(CProc* pParent) : CProc(pParent) {}
};

class GlCampaignProduction : public GlUiSceneTest
{
protected:
    void SetUp() override { StartScene("GlCampaignProductionShotWindow", 512, 384); }

    void Shot(const std::string& file, const char* pszReference)
    {
        // The lines a text replaced go with the tree's next step, as in the game's frames.
        m_Clock.Advance(16);
        m_pTree->UpdateAll();
        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF243040u, [] {}));
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(file.c_str()));
        GetRendererService()->Present();
        m_Checks.push_back({file, pszReference});
    }
    void Compare()
    {
        for (const auto& [file, reference] : m_Checks)
        {
            const SScreenshotCheck check =
                CheckScreenshot(file, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / reference, true);
            if (check.eResult == EScreenshotCheck::Written)
                continue;
            EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << reference << ": " << check.message;
        }
    }

    std::vector<std::pair<std::string, std::string>> m_Checks;
};

TEST_F(GlCampaignProduction, TheUnitDialogShowsItsQueueAndTheBattalionDialogItsFigures)
{
    TempDir dir;
    {
        RegisterCampaignScreenCreators();
        TextTableInit(1, "texto/DefText.sb");
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
        svcGestorJugadores jugadores;
        auto* pHolder = new CHolder(nullptr);
        m_pTree->AddServiceTo<svcGestorJugadores>(pHolder, &jugadores);
        CSBNode defs;
        ASSERT_TRUE(defs.LoadFile(StrHandle("ui/gestion_mapa.sb")));
        auto* pPantalla =
            dynamic_cast<CUIGameGestMapa*>(CObjectFactory::Create(CUIGameGestMapa::kFactoryKey, pHolder));
        ASSERT_NE(pPantalla, nullptr);
        COyente oyente;
        ASSERT_TRUE(pPantalla->Open(StrHandle(CUIGameGestMapa::kNombreInterfaz), &oyente, 1,
                                    defs.GetChildAt(0).GetChild("PARAMS")));

        // The barracks' troops under the sample's names and pictures.
        auto* pProduccion = dynamic_cast<CUIC_DlgProduccionEfectivos*>(pPantalla->GetControl(FourCC("DPTR")));
        ASSERT_NE(pProduccion, nullptr);
        auto pTabla = std::make_unique<dlg_produccion_derivados::CFuenteTabla>();
        for (auto& [uIdx, def] : pTabla->m_Tropas)
        {
            const std::string clave = std::string("TROPA_") + def.hName.Text();
            def.hName = StrHandle(clave.c_str());
            def.hDescShort = StrHandle((clave + "_DESC_SHORT").c_str());
        }
        pTabla->m_Colas[dlg_produccion_derivados::kCuartel] = {dlg_produccion_derivados::kInfanteria,
                                                               dlg_produccion_derivados::kCaballeria,
                                                               dlg_produccion_derivados::kInfanteria};
        pProduccion->SetFuente(std::move(pTabla));
        pProduccion->Abrir(dlg_produccion_derivados::kProvincia, dlg_produccion_derivados::kJugador);
        sUIMsg pestanya;
        pestanya.uMsg = MSG_GAME_CHECKBOX_PUSHED;
        pestanya.uSender = FourCC("G_CB");
        pestanya.Param(1) = FourCC("CABA");
        pProduccion->OnChildMessage(pestanya);
        ASSERT_EQ(pProduccion->GetInfoProducibles().size(), 1u);
        sUIMsg encima;
        encima.uMsg = MSG_GAME_VISOR_MATRIZ_SELECT;
        encima.uSender = FourCC("VPRO");
        encima.Param(1) = pProduccion->GetInfoProducibles()[0].uKey;
        pProduccion->OnChildMessage(encima);
        ASSERT_EQ(pProduccion->GetInfoCola().size(), 2u);
        ASSERT_NE(pProduccion->GetBarraProduccion(), nullptr);
        Shot((dir.Path() / "produccion.bmp").string(), "CampaignProduction.png");

        pProduccion->Cerrar();
        auto* pInfo = dynamic_cast<CUIC_DlgInfoTropa*>(pPantalla->GetControl(FourCC("DLIT")));
        ASSERT_NE(pInfo, nullptr);
        auto pUnidades = std::make_unique<dlg_info_efectivo::CFuenteUnidades>();
        auto& tropa = pUnidades->m_Tropas[dlg_info_efectivo::kBatallon];
        tropa.hNombre = StrHandle("TROPA_INFANTERIA");
        pUnidades->m_Archivos = {"Game/UI/ModeloGestion/InfoUnidades/FRANCIA/INFANTERIA.tga"};
        pInfo->SetFuente(std::move(pUnidades));
        pInfo->Open(dlg_info_efectivo::kHumano, dlg_info_efectivo::kBatallon);
        ASSERT_TRUE(pInfo->IsActive());
        Shot((dir.Path() / "tropa.bmp").string(), "CampaignBattalionInfo.png");
        m_pTree->KillAll();
        ClearUIStyles();
        TextTableShutdown();
    }
    Compare();
}
} // namespace gl_campaign_production
