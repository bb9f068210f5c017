// The sample's campaign map screen drawn through the renderer on the OpenGL backend: at the start of a turn,
// with the treasury of a player, and again with one queued message box shown over it. The back buffers are
// compared with reference pictures. It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
//   build/ci/tests/ui/corvessa_ui_tests --gtest_filter='GlCampaignMapScreen*'
//   (one command line).
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "support/BuildFolders.h"
#include "support/GlUiScene.h"
#include "support/TempDir.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <filesystem>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Opens the map screen over one fake service, a list with a single player, and takes a picture
// before and after a message box is pushed. The player's stock is filled first, then the holder
// gets the service and the factory creates the screen under it. Shot draws the screen as it stands
// and notes the file, so steps of the tree are up to the test. Compare runs last, after the
// teardown but before the temporary folder goes.
class CMapaGlJugador final : public CJugador
{
public:
    const sRiquezas* GetRiquezas() const override { return &m_Stock; }
    sRiquezas m_Stock;
};

class CMapaGlJugadores final : public svcGestorJugadores
{
public:
    // Knows only id 1, the one the test passes to SetJugador; the answer is null for others and
    // until m_pJugador is set.
    const CJugador* GetJugador(uint32_t uIDJugador) const override
    {
        return uIDJugador == 1 ? m_pJugador : nullptr;
    }
    CMapaGlJugador* m_pJugador = nullptr; ///< a proc of the tree, which frees it
};

// Open is given its address, so it has to live until the tree is emptied. Messages sent to it are
// dropped.
class CMapaGlOyente final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg&) override {}
};

// Carries the player service and is the parent the screen is created with.
class CMapaGlHolder final : public CProc
{
public:
    explicit CMapaGlHolder(CProc* pParent) : CProc(pParent) {}
};

class GlCampaignMapScreen : public GlUiSceneTest
{
protected:
    void SetUp() override { StartScene("GlCampaignMapShotWindow", 512, 384); }

    // Does not advance the clock or the tree: what should be settled in the picture must be
    // stepped by the caller. A failed ASSERT returns from here before the picture is noted.
    void Shot(const std::string& file, const char* pszReference)
    {
        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF243040u, [] {}));
        // The buffer is read before Present, as its contents are undefined once swapped.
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
            // In a run that writes references there is no older picture to hold this one against.
            if (check.eResult == EScreenshotCheck::Written)
                continue;
            EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << reference << ": " << check.message;
        }
    }

    std::vector<std::pair<std::string, std::string>> m_Checks;
};

TEST_F(GlCampaignMapScreen, TurnStartAndAQueuedBoxMatchTheirReferencePictures)
{
    // Outlives the inner block, since Compare still reads the pictures saved in it.
    TempDir dir;
    {
        RegisterCampaignScreenCreators();
        TextTableInit(1, "texto/DefText.sb");
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
        CMapaGlJugadores jugadores;
        jugadores.m_pJugador = new CMapaGlJugador();
        jugadores.m_pJugador->m_Stock.iDinero = 1250;
        // One negative amount among positive ones, so the treasury has both signs to show.
        jugadores.m_pJugador->m_Stock.iMatPrimas = -40;
        jugadores.m_pJugador->m_Stock.iPoblacion = 3200;
        jugadores.m_pJugador->m_Stock.iComida = 410;
        auto* pHolder = new CMapaGlHolder(nullptr);
        m_pTree->AddServiceTo<svcGestorJugadores>(pHolder, &jugadores);

        CSBNode defs;
        ASSERT_TRUE(defs.LoadFile(StrHandle("ui/gestion_mapa.sb")));
        const CSBNode entry = defs.GetChildAt(0);
        // The entry is taken by position, so its name is checked first; a reordered file would
        // otherwise open the screen with another window's parameters.
        ASSERT_STREQ(entry.GetChild("NAME").GetText(""), CUIGameGestMapa::kNombreInterfaz);
        auto* pPantalla =
            dynamic_cast<CUIGameGestMapa*>(CObjectFactory::Create(CUIGameGestMapa::kFactoryKey, pHolder));
        ASSERT_NE(pPantalla, nullptr);
        CMapaGlOyente oyente;
        ASSERT_TRUE(pPantalla->Open(StrHandle(CUIGameGestMapa::kNombreInterfaz), &oyente, 1,
                                    entry.GetChild("PARAMS")));
        // Checks that the controls were created before a picture is taken; a failure prints the
        // code of the missing one, which a differing picture would not tell.
        for (const uint32_t uId :
             {FourCC("PRIQ"), FourCC("PCON"), FourCC("BPTU"), FourCC("GBMO"), FourCC("GTDI"), FourCC("CMBG"),
              FourCC("BFON"), FourCC("DCPM"), FourCC("VOEJ"), FourCC("DLIP"), FourCC("DLPM"), FourCC("DLIE"),
              FourCC("VIRE")})
            ASSERT_NE(pPantalla->GetControl(uId), nullptr) << FourCCToString(uId);
        const auto* pContenido = dynamic_cast<const CUIC_Dialogo*>(pPantalla->GetControl(FourCC("DCPM")));
        ASSERT_NE(pContenido, nullptr);
        ASSERT_NE(pContenido->GetControl(FourCC("DLED")), nullptr) << "the buildings viewer started";
        // The player is chosen before the turn starts, and the first picture follows with no step
        // of the tree between.
        pPantalla->SetJugador(1);
        pPantalla->IniciarTurno();
        Shot((dir.Path() / "turno.bmp").string(), "CampaignMapTurn.png");

        CUIGameGestMapa::sMsgBoxStackInfo caja;
        caja.hTitulo = StrHandle("Notice");
        caja.hText = StrHandle("A new building stands in Paris.");
        caja.tipoNotificacion = 2;
        pPantalla->PushMsgBox(caja);
        // The box already counts as visible here, before the first step of its fade.
        ASSERT_TRUE(pPantalla->HayMsgBoxVisible());
        // The box fades in over the logic steps.
        for (int i = 0; i < 60; ++i)
        {
            // 60 steps of 16 ms make 960 ms on the test's clock, none of it waited for in real
            // time.
            m_Clock.Advance(16);
            m_pTree->UpdateAll();
        }
        Shot((dir.Path() / "caja.bmp").string(), "CampaignMapBox.png");
        // The screen must go while the player service and the listener, both locals of this block,
        // are still there.
        m_pTree->KillAll();
        ClearUIStyles();
        TextTableShutdown();
    }
    Compare();
}
} // namespace
