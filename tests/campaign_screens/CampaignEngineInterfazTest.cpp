// The campaign engine's own interfaces: icons of a grid viewer come and go through the engine, and once the
// interface has gone with its owner's branch the icons are dropped without touching their freed pictures.
#include "../ui/UIFixture.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <fstream>

namespace
{
// Must match the .ID of the viewer in the definitions written by SetUp, since controls are looked
// up by it.
const uint32_t kVTUR = FourCC("VTUR");

class CampaignEngineInterfazTest : public UIFixture
{
protected:
    // Builds one interface from definition files written on the spot. The steps depend on each
    // other: the styles and the control service come first, then the definitions, and last the
    // engine can create TURNOS by name. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        UIFixture::SetUp();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is loaded. Both styles are 64 by 40, the same size as the viewer's
        // cells.
        std::ofstream(m_Dir.Path() / "estilos.sb")
            << R"(.BITMAP_PARAMS [ [ .KEY "APAGADA" .PARAMS [ .FILE "pic.png" .SX 64 .SY 40 ] ]
                                   [ .KEY "NORMAL" .PARAMS [ .FILE "pic.png" .SX 64 .SY 40 ] ] ])";
        // One control for each thing the tests ask of the engine: a viewer of one row and four
        // columns, two message boxes and two dialogs. DIJT starts inactive, so a later IsActive
        // shows that the engine turned it on.
        std::ofstream(m_Dir.Path() / "defs.sb")
            << R"([ .NAME "TURNOS" .PROC "UI_GENERICO" .PARAMS [ .CONTROLES [
                  [ .TIPO "UIC_VISORMATRIZCTRLS" .ID 'VTUR' .PARAMS [ .MATRIZ [ .FILAS 1 .COLUMNAS 4 ]
                      .DRAW_PARAMS [ .X 0 .Y 0 .OBJ_WIDTH 64 .OBJ_HEIGHT 40 .CELL_XSPACE 8 ] ] ]
                  [ .TIPO "UIC_MESSAGEBOX" .ID 'PLCT' .PARAMS [ .FONDO [ .FILE "pic.png" .SX 400 .SY 300 ]
                      .TEXT [ .CENTER [ .YTOPMARGEN 110 ] ] ] ]
                  [ .TIPO "UIC_DIALOGO" .ID 'DG_1' .PARAMS [ .FONDO [ .FILE "pic.png" .SX 400 .SY 300 ]
                      .CAPTION [ .HEIGHT 30 .TITLE [ .COLOR [ .R 250 .G 230 .B 170 ] ] ] ] ]
                  [ .TIPO "UIC_MESSAGEBOX" .ID 'DRMD' .PARAMS [ .FONDO [ .FILE "pic.png" .SX 400 .SY 300 ]
                      .TEXT [ .CENTER [ .YTOPMARGEN 110 ] ]
                      .MB_BUTTONS [ .TEXT "x"
                          .FONDO [ .SX 60 .SY 20 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ] ]
                  [ .TIPO "UIC_DIALOGO" .ID 'DIJT' .PARAMS [ .ACTIVO FALSE .FONDO [ .FILE "pic.png" .SX 300 .SY 300 ]
                      .CAPTION [ .HEIGHT 30 .TITLE [ .COLOR [ .R 250 .G 230 .B 170 ] ] ]
                      .CONTROLES [ [ .TIPO "UIC_LISTBOXTEXT" .ID 'DLBG' .PARAMS [ .X 0 .Y 30 .SX 300 .SY 260 ] ] ] ] ]
                  ] ] ])";
        ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
        m_pService = CreateControlInterfaces(nullptr);
        ASSERT_NE(m_pService, nullptr);
        ASSERT_TRUE(LoadInterfaceDefs(StrHandle("defs.sb")));
        m_uInterfaz = m_Engine.CrearInterfaz(StrHandle("TURNOS"), nullptr, nullptr);
        ASSERT_NE(m_uInterfaz, 0u);
        m_Engine.ActivarInterfaz(m_uInterfaz, false);
    }
    // Number of icons standing in the viewer, looked up afresh at each call because the interface
    // may be gone or rebuilt between checks. A missing interface, a missing control or one of
    // another class counts as 0.
    uint32_t Colocados() const
    {
        const CUI* pUI = m_pService->FindInterface(m_uInterfaz);
        const auto* pVisor = pUI != nullptr ? dynamic_cast<const CUIC_VisorMatrizCtrls*>(pUI->GetControl(kVTUR))
                                            : nullptr;
        return pVisor != nullptr ? pVisor->GetCount() : 0;
    }

    CCampaignEngine m_Engine;
    CControlInterfaces* m_pService = nullptr;
    // Kept as a number and not as a pointer, so it can still be handed to the engine after the
    // interface has been destroyed. 0 means that none was created.
    uint32_t m_uInterfaz = 0;
};

TEST_F(CampaignEngineInterfazTest, IconsArePlacedHighlightedAndClearedFromTheViewer)
{
    ASSERT_TRUE(m_Engine.ExisteControl(m_uInterfaz, kVTUR));
    // NINGUNA is not among the styles written by SetUp, and the highlighted style alone is not
    // enough to make an icon.
    EXPECT_EQ(m_Engine.CrearIconoVisor(m_uInterfaz, kVTUR, StrHandle("NINGUNA"), StrHandle("NORMAL")), 0u)
        << "no icon without its plain style";
    const uint32_t uA = m_Engine.CrearIconoVisor(m_uInterfaz, kVTUR, StrHandle("APAGADA"), StrHandle("NORMAL"));
    const uint32_t uB = m_Engine.CrearIconoVisor(m_uInterfaz, kVTUR, StrHandle("APAGADA"), StrHandle("NORMAL"));
    ASSERT_NE(uA, 0u);
    ASSERT_NE(uB, uA);
    EXPECT_NE(m_Engine.AddIconoVisor(m_uInterfaz, kVTUR, uA), 0u);
    EXPECT_EQ(m_Engine.AddIconoVisor(m_uInterfaz, kVTUR, uA), 0u) << "an icon stands in the viewer once";
    EXPECT_NE(m_Engine.AddIconoVisor(m_uInterfaz, kVTUR, uB), 0u);
    EXPECT_EQ(Colocados(), 2u);
    // Highlighted just before the clearing, so the viewer is emptied with one of its icons lit.
    m_Engine.ResaltarIconoVisor(uA, true);
    // Clearing takes the icons out of the viewer without freeing them: uA keeps its number and
    // goes back in two lines below.
    m_Engine.VaciarVisor(m_uInterfaz, kVTUR);
    EXPECT_EQ(Colocados(), 0u);
    EXPECT_NE(m_Engine.AddIconoVisor(m_uInterfaz, kVTUR, uA), 0u) << "a cleared icon can be placed again";
    // uA is freed while it stands in the viewer and uB while it stands outside, which covers both
    // ways an icon can end.
    m_Engine.LiberarIconoVisor(uA);
    EXPECT_EQ(Colocados(), 0u) << "a freed icon leaves the viewer";
    m_Engine.LiberarIconoVisor(uB);
}

TEST_F(CampaignEngineInterfazTest, IconsOfAnInterfaceFreedBeneathTheEngineAreDroppedUntouched)
{
    // The icon is made and placed while the interface still lives, so the engine goes on holding
    // it after the viewer and the pictures are gone.
    const uint32_t uIcono = m_Engine.CrearIconoVisor(m_uInterfaz, kVTUR, StrHandle("APAGADA"), StrHandle("NORMAL"));
    ASSERT_NE(m_Engine.AddIconoVisor(m_uInterfaz, kVTUR, uIcono), 0u);
    // As at shutdown: the interface and its pictures are freed before the driver lets its flags go.
    m_pService->DestroyInterface(m_uInterfaz);
    // The interface is checked as gone after this pass over the tree, not straight after the call
    // that destroys it.
    m_pTree->UpdateAll();
    ASSERT_EQ(m_pService->FindInterface(m_uInterfaz), nullptr);
    // From here on the icon's number outlives what it was drawn with. Highlighting, clearing and
    // freeing must return quietly, and placing it must answer 0.
    m_Engine.ResaltarIconoVisor(uIcono, true);
    m_Engine.VaciarVisor(m_uInterfaz, kVTUR);
    EXPECT_EQ(m_Engine.AddIconoVisor(m_uInterfaz, kVTUR, uIcono), 0u);
    m_Engine.LiberarIconoVisor(uIcono);
}
TEST_F(CampaignEngineInterfazTest, AQuestionsTextIsLocalisedWithItsNamesFilledIn)
{
    // Shuts the text table down when the test leaves, even through a failed ASSERT, which returns
    // early. The table is shared by the whole process, so its texts would otherwise reach later
    // tests.
    struct STextos
    {
        ~STextos() { TextTableShutdown(); }
    } textos;
    ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
    // The texts come from this parsed block: a question with one %s to fill, and a country whose
    // key differs from its text, so a missing translation would show.
    ASSERT_TRUE(TextTableLoadEntries(
        ParseSbText(".ENTRADAS [ [ .LTEXT_LIBERAR \"Free %s, or keep it?\" ] [ .PAIS_X \"Saxony\" ] ]"), false));
    const uint32_t kPLCT = FourCC("PLCT");
    const CUI* pUI = m_pService->FindInterface(m_uInterfaz);
    const auto* pCaja = pUI != nullptr ? dynamic_cast<const CUIC_MessageBox*>(pUI->GetControl(kPLCT)) : nullptr;
    // An ASSERT and not an EXPECT, because the lines below read through the pointer.
    ASSERT_NE(pCaja, nullptr);
    ASSERT_NE(pCaja->GetInfoText().pWrapText, nullptr);
    struct SCaso
    {
        const char* pszNombre;
        const char* pszTexto;
    };
    // A name without a text stands as it is, format signs and all.
    for (const SCaso caso : {SCaso{"PAIS_X", "Free Saxony, or keep it?"}, SCaso{"100%s", "Free 100%s, or keep it?"}})
    {
        // The name is translated first and then put in place of the %s. 100%s has no entry, so it
        // goes in unchanged; if the finished text were used as a format again, its own %s would be
        // taken for another gap.
        m_Engine.PreguntarControlConTextos(m_uInterfaz, kPLCT, StrHandle("T"), StrHandle("LTEXT_LIBERAR"),
                                           CUIC_MessageBox::MB_YESNO, {StrHandle(caso.pszNombre)});
        EXPECT_STREQ(pCaja->GetInfoText().pWrapText->GetRawText().Text(), caso.pszTexto);
    }
}
TEST_F(CampaignEngineInterfazTest, ADialogsTitleIsItsLocalisedTitleAndName)
{
    // Same guard as in the question test: the shared table must be emptied however the test ends.
    struct STextos
    {
        ~STextos() { TextTableShutdown(); }
    } textos;
    ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
    ASSERT_TRUE(TextTableLoadEntries(
        ParseSbText(".ENTRADAS [ [ .LTEXT_BATALLA \"Battle in\" ] [ .PROV_X \"Lower Austria\" ] ]"), false));
    // The title is followed down to the text control inside the dialog's window, so the test sees
    // what is drawn and not just what the engine was told.
    const CUI* pUI = m_pService->FindInterface(m_uInterfaz);
    const auto* pDialogo = pUI != nullptr ? dynamic_cast<const CUIC_Dialogo*>(pUI->GetControl(FourCC("DG_1"))) : nullptr;
    ASSERT_NE(pDialogo, nullptr);
    ASSERT_NE(pDialogo->GetVentana(), nullptr);
    const CUIC_Text* pTitulo = pDialogo->GetVentana()->GetCaption().pTitle;
    ASSERT_NE(pTitulo, nullptr);
    // Both keys are translated and joined with one space.
    m_Engine.SetTituloDialogo(m_uInterfaz, FourCC("DG_1"), StrHandle("LTEXT_BATALLA"), StrHandle("PROV_X"));
    EXPECT_STREQ(pTitulo->GetTextInfo().hText.Text(), "Battle in Lower Austria");
    // With an empty name the title stands alone, without a space left at its end.
    m_Engine.SetTituloDialogo(m_uInterfaz, FourCC("DG_1"), StrHandle("LTEXT_BATALLA"), StrHandle());
    EXPECT_STREQ(pTitulo->GetTextInfo().hText.Text(), "Battle in");
    // VTUR is a viewer and has no title. The call has to come back without doing anything, so
    // there is nothing to compare after it.
    m_Engine.SetTituloDialogo(m_uInterfaz, FourCC("VTUR"), StrHandle("LTEXT_BATALLA"), StrHandle("PROV_X"));
}

TEST_F(CampaignEngineInterfazTest, ADebugWindowTakesItsTitleAndLinesMoreLinesAPlaceAndIsShownOrHidden)
{
    const CUI* pUI = m_pService->FindInterface(m_uInterfaz);
    const auto* pVentana =
        pUI != nullptr ? dynamic_cast<const CUIC_Dialogo*>(pUI->GetControl(FourCC("DIJT"))) : nullptr;
    ASSERT_NE(pVentana, nullptr);
    // The list is a child of the window and is found through it, not through the interface.
    const auto* pLista = dynamic_cast<const CUIC_ListBoxText*>(pVentana->GetControl(FourCC("DLBG")));
    ASSERT_NE(pLista, nullptr);
    // Filling sets the title, replaces the lines and shows or hides the window in a single call.
    // The last argument is the state wanted, and the window was inactive until now.
    m_Engine.RellenarVentanaDepuracion(m_uInterfaz, FourCC("DIJT"), "Austria / Turno(3)", {"a", "b"}, true);
    EXPECT_EQ(pLista->GetLineCount(), 2);
    EXPECT_TRUE(pVentana->IsActive());
    ASSERT_NE(pVentana->GetVentana()->GetCaption().pTitle, nullptr);
    EXPECT_STREQ(pVentana->GetVentana()->GetCaption().pTitle->GetTextInfo().hText.Text(), "Austria / Turno(3)");
    // The count falls from 2 to 1 because the old lines are removed first; adding would give 3.
    m_Engine.RellenarVentanaDepuracion(m_uInterfaz, FourCC("DIJT"), "x", {"c"}, false);
    EXPECT_EQ(pLista->GetLineCount(), 1) << "filled anew";
    EXPECT_FALSE(pVentana->IsActive());
    // Adding keeps what is there, 1 + 2 = 3 lines, and leaves the title alone. It also takes the
    // state wanted, so it brings back the window hidden by the call before.
    m_Engine.AnadirLineasVentanaDepuracion(m_uInterfaz, FourCC("DIJT"), {"d", "e"}, true);
    EXPECT_EQ(pLista->GetLineCount(), 3) << "added after the others";
    EXPECT_TRUE(pVentana->IsActive());
    EXPECT_STREQ(pVentana->GetVentana()->GetCaption().pTitle->GetTextInfo().hText.Text(), "x")
        << "title kept";
    m_Engine.SetPosicionControl(m_uInterfaz, FourCC("DIJT"), 720, 50);
    EXPECT_EQ(pVentana->GetX(), 720);
    EXPECT_EQ(pVentana->GetY(), 50);
    // The last three calls name a control of the wrong class or one that does not exist. They pass
    // by returning without a crash.
    m_Engine.RellenarVentanaDepuracion(m_uInterfaz, FourCC("VTUR"), "x", {"c"}, true); // not a window: nothing
    m_Engine.AnadirLineasVentanaDepuracion(m_uInterfaz, FourCC("VTUR"), {"c"}, true);
    m_Engine.SetPosicionControl(m_uInterfaz, FourCC("NADA"), 1, 1);
}

TEST_F(CampaignEngineInterfazTest, AQuestionWithButtonsOfItsOwnShowsOneButtonPerText)
{
    const CUI* pUI = m_pService->FindInterface(m_uInterfaz);
    const auto* pCaja =
        pUI != nullptr ? dynamic_cast<const CUIC_MessageBox*>(pUI->GetControl(FourCC("DRMD"))) : nullptr;
    ASSERT_NE(pCaja, nullptr);
    // The number of buttons follows the texts handed in: three texts give three buttons, although
    // the definition describes a single one.
    m_Engine.PreguntarControlConBotones(m_uInterfaz, FourCC("DRMD"), StrHandle("T"), StrHandle("X"),
                                        {StrHandle("A"), StrHandle("B"), StrHandle("C")});
    EXPECT_EQ(pCaja->GetInfoBtns().buttons.size(), 3u);
}
} // namespace
