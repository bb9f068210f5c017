// The cursor information windows over a troop, a building module and the group arrangements, the troop
// information window and the officer button, over the fake battle world, a campaign state with its
// battalions and the troop definitions.
#include "../CursorWindowBlock.h"
#include "../HudWorld.h"
#include "battle/hud/panels/UIC_BotonInfoOficial.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaEdificio.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaGrupos.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaTropa.h"
#include "battle/hud/windows/UIC_VentanaInfoTropa.h"
#include "support/CaseNames.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include <fstream>
#include <string>

namespace
{
std::string TextOf(const CUIC_Text* pText)
{
    return pText != nullptr && pText->GetTextInfo().hText ? pText->GetTextInfo().hText.Text() : "<none>";
}

class CursorWindowsTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // A failed assertion here also keeps the test body from running, so no test goes on
        // without its definitions. Definition 1 is the line infantry and 2 the old guard, which is
        // what the last argument of AddTroop refers to.
        ASSERT_TRUE(
            LoadTroopDefs(m_Converter, m_Defs, "INFANTERIA", "Line infantry", "GUARDIA", "Old guard"));
        m_pHolder->Offer<svcDefTropas>(&m_Defs);
        m_pHolder->Offer<svcEstadoJuego>(&m_Estado);
        // The guard has a button style of its own, with a wider strength bar.
        std::ofstream(m_Dir.Path() / "styles.sb")
            << ".BTNTROPA_PARAMS [ [ .KEY \"DEFAULT_BTN_INFO_TROPA\" .PARAMS [ " << troop_blocks::Block()
            << " ] ] [ .KEY \"NEUTRAL_GUARDIA_BTN_INFO_TROPA\" .PARAMS [ "
            << troop_blocks::Block("INFO_PORCENTAJE")
            << ".INFO_PORCENTAJE [ .TEXT [ ] .BARRA [ .SX 60 .SUPERIOR [ .FILE \"pic.png\" ] ] ] ] ] ]";
        // The infantry has no key of its own and falls back to the default style. The tests tell
        // the two apart by the width of the strength bar, 56 for the default and 60 for the guard.
        ASSERT_TRUE(LoadUIStyles(StrHandle("styles.sb"), true));
        // Three soldiers with a life of 250, against thirty with 3000. The first pair does not
        // divide evenly and the second does, which the health bar checks rely on.
        AddTroop(7, 3, 250, 1);
        AddTroop(8, 30, 3000, 2);
    }
    void TearDown() override
    {
        // The styles are loaded by a free function and are not a member of the fixture, so they do
        // not go away with it and have to be cleared before the next test.
        ClearUIStyles();
        HudFixture::TearDown();
    }
    SFakeTroop& AddTroop(uint32_t uID, uint32_t uUnidades, int32_t iVida, uint32_t uIdxDef)
    {
        return AddBattalionTroop(m_World, m_Estado, uID, uUnidades, iVida, uIdxDef);
    }
    // Pass pStarted to learn whether the window accepted its block; the tests of refused windows
    // set it to true first and expect false.
    template <class T> T* Window(const char* key, const std::string& block, bool* pStarted = nullptr)
    {
        return MakeUnder<T>(key, FourCC("VICT"), block, pStarted);
    }
    CUIC_VentanaInfoCursorBatallaTropa* TroopWindow()
    {
        return Window<CUIC_VentanaInfoCursorBatallaTropa>("UIC_VENTANAINFOCURSORBATALLATROPA", WindowBlock());
    }
    CUIC_VentanaInfoCursorBatallaEdificio* BuildingWindow()
    {
        return Window<CUIC_VentanaInfoCursorBatallaEdificio>("UIC_VENTANAINFOCURSORBATALLAEDIFICIO",
                                                             WindowBlock());
    }

    // Must stay declared before m_Defs, which is built with its address. Members are destroyed in
    // reverse order, so the converter also outlives the definitions that point to it.
    svcIdxDefsConverter m_Converter;
    svcDefTropas m_Defs{&m_Converter};
    CFakeEstadoJuego m_Estado;
};

TEST_F(CursorWindowsTest, ATroopFillsTheTitleButtonHealthAndLines)
{
    CUIC_VentanaInfoCursorBatallaTropa* pWindow = TroopWindow();
    EXPECT_EQ(pWindow->GetTipoVentana(), 0u);
    EXPECT_EQ(pWindow->GetDXCursor(), 10u);
    EXPECT_EQ(pWindow->GetFinalPosX(), 800);
    // "Battalions" has ten letters at 8 pixels each, so the description column grows from 10 to
    // 90. The same 90 comes back below in the X of the line's value.
    EXPECT_EQ(pWindow->GetEspaciado().uDXDescInfoSpace, 10u + 8u * 10u) << "widened by \"Battalions\"";
    pWindow->ShowForTroop(500, 300, 7);
    EXPECT_TRUE(pWindow->IsActive());
    EXPECT_EQ(pWindow->GetIDTropa(), 7u);
    EXPECT_EQ(TextOf(pWindow->GetTitulo()), "Line infantry");
    EXPECT_EQ(pWindow->GetFondo()->GetX(), 500);
    const auto& vida = pWindow->GetPorcentajeVida();
    // The maximum comes from the life and the value from the head count. At 100 a soldier, 250
    // gives 2 with the remainder dropped, and the count of 3 is cut to that maximum.
    EXPECT_EQ(vida.pBarra->GetMaxValue(), 2u) << "a life of 250 is two whole soldiers";
    EXPECT_EQ(vida.pBarra->GetValue(), 2u) << "three soldiers fill it";
    EXPECT_TRUE(vida.pBarra->IsActive());
    EXPECT_EQ(vida.pTextDesc->GetY(), 300 + 20 + 48);
    EXPECT_TRUE(pWindow->GetLinea(2).pTextDesc->IsActive()) << "soldiers";
    EXPECT_FALSE(pWindow->GetLinea(1).pTextDesc->IsActive()) << "battalions are an officer's";
    EXPECT_EQ(pWindow->GetLinea(3).pTextInfo->GetX(), 500 + 8 + 90);
    EXPECT_EQ(pWindow->GetLinea(3).pTextInfo->GetY(), 300 + 20 + 32);

    CUIC_BotonInfoTropa* pButton = pWindow->GetBotonTropa();
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->m_uFliID, 7u);
    EXPECT_EQ(pButton->GetBarra()->GetWidth(), 56) << "the default style";
    EXPECT_TRUE(pButton->IsActive());
    EXPECT_EQ(pButton->GetX(), 504);
    EXPECT_FALSE(pButton->GetBtnGrupo()->IsActive());

    pWindow->ShowForTroop(10, 20, 8);
    // Fetched again instead of reusing pButton, because another troop gets another button, here in
    // a different style.
    ASSERT_NE(pWindow->GetBotonTropa(), nullptr);
    EXPECT_EQ(pWindow->GetBotonTropa()->GetBarra()->GetWidth(), 60) << "the guard's own style";
    EXPECT_EQ(TextOf(pWindow->GetTitulo()), "Old guard");
    EXPECT_EQ(pWindow->GetPorcentajeVida().pBarra->GetMaxValue(), 30u);
}

TEST_F(CursorWindowsTest, TheSameTroopOnlyMovesTheWindow)
{
    CUIC_VentanaInfoCursorBatallaTropa* pWindow = TroopWindow();
    pWindow->ShowForTroop(500, 300, 8);
    CUIC_BotonInfoTropa* pButton = pWindow->GetBotonTropa();
    // Only the window is told of the losses; the fake troop keeps its 30 soldiers. Filling the
    // window again would bring the bar back to 30, so the 26 checked below shows that a second
    // call for the same troop leaves the figures alone.
    pWindow->OnCasualties(4);
    pWindow->ShowForTroop(520, 310, 8);
    EXPECT_EQ(pWindow->GetBotonTropa(), pButton) << "not rebuilt";
    EXPECT_EQ(pWindow->GetFondo()->GetX(), 520);
    EXPECT_EQ(pWindow->GetPorcentajeVida().pBarra->GetValue(), 26u) << "not refilled";
    EXPECT_EQ(TextOf(pButton->GetTextBarra()), "26");
    // More losses than the 26 soldiers left, so the count has to stop at 0.
    pWindow->OnCasualties(100);
    EXPECT_EQ(pWindow->GetPorcentajeVida().pBarra->GetValue(), 0u) << "not below zero";
    // An X of -1 means that no new position is given; the troop is the same, so nothing else
    // changes either.
    pWindow->ShowForTroop(-1, 310, 8);
    EXPECT_EQ(pWindow->GetFondo()->GetX(), 520) << "-1 leaves it in place";
    pWindow->Close();
    EXPECT_FALSE(pWindow->IsActive());
    // Closing forgets the troop: 0 is also the ID the window holds after a troop that could not be
    // found.
    EXPECT_EQ(pWindow->GetIDTropa(), 0u);
}

TEST_F(CursorWindowsTest, ATroopThatNoLongerResolvesShowsNothing)
{
    CUIC_VentanaInfoCursorBatallaTropa* pWindow = TroopWindow();
    // No troop 99 was added, so the lookup fails while the position is valid. The parts must stay
    // hidden and the ID must not be kept.
    pWindow->ShowForTroop(500, 300, 99);
    EXPECT_FALSE(pWindow->GetFondo()->IsActive());
    EXPECT_FALSE(pWindow->GetTitulo()->IsActive());
    EXPECT_EQ(pWindow->GetIDTropa(), 0u);
    EXPECT_EQ(pWindow->GetBotonTropa(), nullptr);
    // This call and CreateTroopButton are also made on their own, so each has to cope with a
    // failed lookup without relying on ShowForTroop to have stopped earlier.
    pWindow->ShowTroopProperties(99);
    EXPECT_EQ(TextOf(pWindow->GetTextoProp(0)), "") << "the figures of no troop change nothing";
    pWindow->CreateTroopButton(99);
    EXPECT_EQ(pWindow->GetBotonTropa(), nullptr);
}

TEST_F(CursorWindowsTest, ALongTitleTakesTheSmallFontCentred)
{
    CUIC_VentanaInfoCursorBatallaTropa* pWindow = TroopWindow();
    pWindow->SetActive(true);
    // Shown at the origin, so the coordinates checked below are plain offsets within the window.
    pWindow->ShowForTroop(0, 0, 7);
    pWindow->SetTitle(StrHandle("A name of twenty-six chars"));
    EXPECT_TRUE(pWindow->IsTinyTitle());
    EXPECT_TRUE(pWindow->GetTituloTiny()->IsActive());
    EXPECT_FALSE(pWindow->GetTitulo()->IsActive());
    // The small font takes 4 pixels a letter: 26 letters make 104, which leaves 48 on each side of
    // a width of 200. In the normal font, at 8 a letter, they would need 208 and not fit.
    EXPECT_EQ(pWindow->GetDXTitulo(), (200 - 104) / 2);
    pWindow->SetTitle(StrHandle("Short"));
    EXPECT_FALSE(pWindow->IsTinyTitle());
    EXPECT_TRUE(pWindow->GetTitulo()->IsActive());
    EXPECT_FALSE(pWindow->GetTituloTiny()->IsActive());
    // The offset is worked out again in the normal font: five letters make 40, so the title starts
    // at 80. The choice of font is thus made afresh for each title and does not stick.
    EXPECT_EQ(pWindow->GetDXTitulo(), (200 - 40) / 2);
    EXPECT_EQ(pWindow->GetTitulo()->GetX(), 80);
    EXPECT_EQ(pWindow->GetTitulo()->GetY(), 4);
}

struct SFiguresCase
{
    // F and M are indexed by the troop's figure, while the expected texts and modifiers below are
    // indexed by the window's control. The two orders differ for the last two entries.
    int32_t F[4];
    int32_t M[4];
    const char* texts[4];
    const char* modifs[4]; ///< "" for a hidden modifier
    const char* pszCase;
};

class TroopFiguresTest : public CursorWindowsTest, public ::testing::WithParamInterface<SFiguresCase>
{
};

TEST_P(TroopFiguresTest, FiguresAndModifiersFillTheirTexts)
{
    // The figures are set before the window is made and shown, since ShowForTroop copies them into
    // texts when it is called.
    SFakeTroop* pTroop = m_World.Find(7);
    for (int i = 0; i < 4; ++i)
    {
        pTroop->figures.figuras[i] = GetParam().F[i];
        pTroop->figures.modificadores[i] = GetParam().M[i];
    }
    CUIC_VentanaInfoCursorBatallaTropa* pWindow = TroopWindow();
    pWindow->ShowForTroop(0, 0, 7);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(TextOf(pWindow->GetTextoProp(i)), GetParam().texts[i]) << "text " << i;
        const CUIC_Text* pModif = pWindow->GetModifProp(i);
        const bool bShown = GetParam().modifs[i][0] != '\0';
        EXPECT_EQ(pModif->IsActive(), bShown) << "modifier " << i;
        // A hidden modifier has no defined text, colour or place to compare, so the row's
        // remaining checks are skipped.
        if (!bShown)
            continue;
        EXPECT_EQ(TextOf(pModif), GetParam().modifs[i]);
        // Modifier 2 shows the fourth figure's and 3 the third's.
        const int32_t iValue = GetParam().M[i == 2 ? 3 : i == 3 ? 2 : i];
        ASSERT_FALSE(pModif->GetSegments().empty());
        // The shown number has no sign, so the colour carries it along with the figure's text: -3
        // appears as "40 - " followed by a red "3%".
        EXPECT_EQ(pModif->GetSegments()[0].color, iValue <= 0 ? 0xFFFF0000u : 0xFF0014F0u)
            << "red for a loss";
        // The modifier starts where the figure's text ends, so its X depends on the width of that
        // text, including the trailing " + " or " - ".
        EXPECT_EQ(pModif->GetX(), pWindow->GetTextoProp(i)->GetX() + pWindow->GetTextoProp(i)->GetWidth());
        EXPECT_EQ(pModif->GetY(), 70);
    }
}

// In the second row, figures 3 and 4 appear as "4 + " and "3 + " with "7%" and "6%", so each
// modifier moves along with its figure. In the third row a loss of 2 on a figure of 0 is left out,
// showing a bare "0", while a gain of 2 on a figure of 0 still shows as "0 + " and "2%". The first
// entry differs from the others: its figure ends in "m." and its modifier has no percent sign.
INSTANTIATE_TEST_SUITE_P(Figures, TroopFiguresTest,
                         ::testing::Values(SFiguresCase{{120, 40, 7, 9},
                                                        {0, -3, 0, 0},
                                                        {"120m.", "40 - ", "9", "7"},
                                                        {"", "3%", "", ""},
                                                        "MinusThreeBesideForty"},
                                           SFiguresCase{{1, 2, 3, 4},
                                                        {5, 0, 6, 7},
                                                        {"1m. + ", "2", "4 + ", "3 + "},
                                                        {"5", "", "7%", "6%"},
                                                        "SecondAndThirdTradePlaces"},
                                           SFiguresCase{{1, 0, 0, 0},
                                                        {0, -2, -2, 2},
                                                        {"1m.", "0", "0 + ", "0"},
                                                        {"", "", "2%", ""},
                                                        "NoLossShownOnANothing"}),
                         SCaseNameFromPsz());

TEST_F(CursorWindowsTest, OnlyFourPropertyEntriesAreMadeAndTheyFollowTheWindow)
{
    CUIC_VentanaInfoCursorBatallaTropa* pWindow = TroopWindow();
    // Valid indexes run from 0 to 3, and one past them gives null instead of an entry.
    EXPECT_EQ(pWindow->GetBitmapProp(4), nullptr);
    EXPECT_EQ(pWindow->GetTextoProp(3)->GetX(), 140);
    // The entries hold offsets from the window: 140 becomes 240 after moving 100 to the right, and
    // a picture offset of 70 lands at 120. Moving the window does not switch the entries on.
    pWindow->SetPosition(100, 50);
    EXPECT_EQ(pWindow->GetTextoProp(3)->GetX(), 240);
    EXPECT_EQ(pWindow->GetBitmapProp(0)->GetY(), 120);
    EXPECT_EQ(pWindow->GetBitmapFondo()->GetY(), 110);
    EXPECT_FALSE(pWindow->GetBitmapProp(0)->IsActive());
}

TEST_F(CursorWindowsTest, AWindowWithoutItsRequiredBlocksMakesNothing)
{
    // Each pass leaves out a single block, so a refusal can be put down to that block alone.
    for (const char* pszSkip : {"FONDO", "TITULO", "PORCENTAJE_VIDA", "TIPO", "OFICIAL"})
    {
        bool bStarted = true;
        Window<CUIC_VentanaInfoCursorBatallaTropa>("UIC_VENTANAINFOCURSORBATALLATROPA", WindowBlock(pszSkip),
                                                   &bStarted);
        EXPECT_FALSE(bStarted) << pszSkip;
    }
    for (const char* pszSkip : {"MARCO", "PORCENTAJE_VIDA"})
    {
        bool bStarted = true;
        Window<CUIC_VentanaInfoCursorBatallaEdificio>("UIC_VENTANAINFOCURSORBATALLAEDIFICIO",
                                                      WindowBlock(pszSkip), &bStarted);
        EXPECT_FALSE(bStarted) << pszSkip;
    }
    std::string block = WindowBlock();
    // The 12 is the length of ".MAXMARCOS 2". The shared block has to keep that exact text,
    // because replace throws when find does not succeed.
    block.replace(block.find(".MAXMARCOS 2"), 12, ".MAXMARCOS 0");
    bool bStarted = true;
    Window<CUIC_VentanaInfoCursorBatallaEdificio>("UIC_VENTANAINFOCURSORBATALLAEDIFICIO", block, &bStarted);
    EXPECT_FALSE(bStarted) << "no frames";
    // Checked after a tree update and for all the windows above together. A part made before the
    // missing block was noticed, and then left behind, would still be listed here.
    m_pTree->UpdateAll();
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty()) << "every refused window cleared its parts";
}

TEST_F(CursorWindowsTest, AModuleIsTitledWithItsNumberAndShowsItsResistanceAndGarrison)
{
    // With these flags the module counts as both destructible and occupiable, so the resistance
    // bar and the garrison's button appear together. A life of 120 against a full 300 keeps the
    // value and the maximum apart.
    SFakeBuilding granja("Farm", 0x8 | 0x2, 300);
    granja.Modulo(1).m_Vida = 120;
    granja.Modulo(1).m_TropaApostada = {0, 7};
    CUIC_VentanaInfoCursorBatallaEdificio* pWindow = BuildingWindow();
    EXPECT_EQ(pWindow->GetTipoVentana(), 1u);
    EXPECT_EQ(pWindow->GetInfoMarcos().vecMarcos.size(), 2u);
    pWindow->ShowForModule(300, 200, 0, 1, granja.list);
    EXPECT_TRUE(pWindow->IsActive());
    // Module indexes start at 0 but are shown from 1, so index 1 of three modules reads "2 / 3".
    EXPECT_EQ(TextOf(pWindow->GetTitulo()), "Farm - 2 / 3");
    EXPECT_TRUE(pWindow->IsDestruible());
    EXPECT_TRUE(pWindow->IsOcupable());
    EXPECT_EQ(pWindow->GetIDTropa(), 7u);
    EXPECT_EQ(pWindow->GetPorcentajeVida().pBarra->GetMaxValue(), 300u);
    EXPECT_EQ(pWindow->GetPorcentajeVida().pBarra->GetValue(), 120u);
    EXPECT_TRUE(pWindow->GetPorcentajeVida().pBarra->IsActive());
    ASSERT_NE(pWindow->GetBotonTropa(), nullptr);
    EXPECT_TRUE(pWindow->GetBotonTropa()->IsActive());

    // The last two arguments name the building and the module. A change to module 2 must be
    // ignored while module 1 is shown; the same call for module 1 takes effect.
    pWindow->SetResistance(50, 0, 2);
    EXPECT_EQ(pWindow->GetPorcentajeVida().pBarra->GetValue(), 120u) << "another module";
    pWindow->SetResistance(50, 0, 1);
    EXPECT_EQ(pWindow->GetPorcentajeVida().pBarra->GetValue(), 50u);
    // Losses reach the garrison's button and not the building's resistance: troop 7 had three
    // soldiers, so the button now reads 2.
    pWindow->OnCasualties(1);
    EXPECT_EQ(TextOf(pWindow->GetBotonTropa()->GetTextBarra()), "2");
    // When the garrison leaves, its button goes but the window stays on the module, ready for the
    // next troop to enter and get a button of its own.
    pWindow->OnTroopLeft(7, 0, 1);
    EXPECT_EQ(pWindow->GetBotonTropa(), nullptr);
    EXPECT_FALSE(pWindow->IsShowingTropaInfo());
    pWindow->OnTroopEntered(8, 0, 1);
    ASSERT_NE(pWindow->GetBotonTropa(), nullptr);
    EXPECT_EQ(pWindow->GetBotonTropa()->m_uFliID, 8u);
    pWindow->CloseIfShown(0, 2);
    EXPECT_TRUE(pWindow->IsActive());
    pWindow->CloseIfShown(0, 1);
    EXPECT_FALSE(pWindow->IsActive());
    // Building 0 is a valid index, the one used in this very test, so a closed window needs a
    // separate value for no building.
    EXPECT_EQ(pWindow->GetIDEdificio(), CUIC_VentanaInfoCursorBatallaEdificio::kNinguno);
}

TEST_F(CursorWindowsTest, ADestructibleModuleAfterOneThatCannotBeDestroyedShowsItsOwnResistance)
{
    SFakeBuilding muro("Wall", 0x4, 500);
    SFakeBuilding torre("Tower", 0, 80);
    // The order sets the indexes used below: the tower is building 0 and the wall building 1.
    THudBuildingList list = {torre.pEdificio.get(), muro.pEdificio.get()};
    muro.Modulo(0).m_Vida = 400;
    CUIC_VentanaInfoCursorBatallaEdificio* pWindow = BuildingWindow();
    // The tower comes first to switch the health part off. The wall is then shown in the same
    // window and has to switch it on again with its own 400 of 500, so nothing may be left over
    // from the tower.
    pWindow->ShowForModule(0, 0, 0, 0, list);
    EXPECT_FALSE(pWindow->IsHealthInUse());
    EXPECT_FALSE(pWindow->GetPorcentajeVida().pBarra->IsActive());
    EXPECT_EQ(pWindow->GetBotonTropa(), nullptr) << "not occupiable";
    pWindow->ShowForModule(0, 0, 1, 0, list);
    EXPECT_TRUE(pWindow->IsHealthInUse());
    EXPECT_EQ(pWindow->GetPorcentajeVida().pBarra->GetMaxValue(), 500u);
    EXPECT_EQ(pWindow->GetPorcentajeVida().pBarra->GetValue(), 400u);
    EXPECT_TRUE(pWindow->GetPorcentajeVida().pBarra->IsActive());
    pWindow->ShowForModule(0, 0, 2, 0, list);
    EXPECT_FALSE(pWindow->IsActive()) << "a building the list does not hold closes the window";
    // The window is already closed by the call before, so this checks that a valid building with a
    // module index beyond its last does not open it again.
    pWindow->ShowForModule(0, 0, 1, 3, list);
    EXPECT_FALSE(pWindow->IsActive()) << "nor a module past its modules";
}

TEST_F(CursorWindowsTest, AGroupsWindowKeepsThePicturesItFindsInOrder)
{
    // The values of U are 1, 3, 4, 5 and 6, so the picture's U can be told from its index in the
    // list.
    auto* pWindow = Window<CUIC_VentanaInfoCursorBatallaGrupos>(
        "UIC_VENTANAINFOCURSORBATALLAGRUPOS",
        ".FONDO [ .FILE \"pic.png\" .SX 60 .SY 40 ] .TITULO [ ] .INFOGRUPOS [ "
        ".BITMAP_FORM_IAC [ .PARAMS [ .FILE \"pic.png\" .U 1 ] ] .BITMAP_FORM_ACI [ .PARAMS [ .FILE "
        "\"pic.png\" .U 3 ] ] "
        ".BITMAP_FORM_TGA [ .PARAMS [ .FILE \"pic.png\" .U 4 ] ] .BITMAP_FORM_TGB [ .PARAMS [ .FILE "
        "\"pic.png\" .U 5 ] ] "
        ".BITMAP_FORM_TGC [ .PARAMS [ .FILE \"pic.png\" .U 6 ] ] ]");
    EXPECT_EQ(pWindow->GetTipoVentana(), 2u);
    const auto& pictures = pWindow->GetBitmapsFormacion();
    ASSERT_EQ(pictures.size(), 5u);
    // The argument is an index into the pictures found, not the value of U: 1 selects the second
    // picture, whose U is 3, and hides the other four.
    pWindow->ShowFormation(1);
    EXPECT_TRUE(pWindow->IsActive());
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(pictures[i]->IsActive(), i == 1) << i;
    EXPECT_EQ(pictures[1]->GetParams().iUPos, 3) << "the picture of BITMAP_FORM_ACI";
    // The index is one past the last of the five pictures. It hides them all and leaves no earlier
    // picture showing.
    pWindow->ShowFormation(5);
    for (const CUIC_Bitmap* pPicture : pictures)
        EXPECT_FALSE(pPicture->IsActive());
    pWindow->ShowFormation(0);
    // The picture in use has to be switched off together with the window, or it would stay on
    // screen alone.
    pWindow->SetActive(false);
    EXPECT_FALSE(pictures[0]->IsActive());
}

TEST_F(CursorWindowsTest, TheTroopInformationWindowShowsOnlyItsBackground)
{
    auto* pWindow = Window<CUIC_VentanaInfoTropa>(
        "UIC_VENTANAINFOTROPA", ".FONDO [ .FILE \"pic.png\" .X 10 .Y 20 .SX 100 .SY 50 ] .MORAL_FICTICIA [ "
                                ".FILE \"pic.png\" .SX 8 .SY 8 .DX 5 "
                                ".DY 6 ] .BARRA_RESISTENCIA [ .SUPERIOR [ .FILE \"pic.png\" ] .SX 40 .SY 4 "
                                ".DX 30 ] .GRAFICOS_TROPAS \"g.sb\"");
    // Activation is selective: the background and the sensitive zone come on, while the morale
    // picture and the resistance bar exist but stay hidden.
    pWindow->SetActive(true);
    const auto& parts = pWindow->GetCtrlInfo();
    EXPECT_TRUE(parts.pImgFondo->IsActive());
    EXPECT_TRUE(parts.pZonaSensible->IsActive());
    EXPECT_FALSE(parts.pMoralFicticia->IsActive());
    EXPECT_FALSE(parts.pBarraResistencia->IsActive());
    // DX and DY are added to the background's position: 10 + 5 = 15 and 20 + 6 = 26.
    EXPECT_EQ(parts.pMoralFicticia->GetX(), 15);
    EXPECT_EQ(parts.pMoralFicticia->GetY(), 26);
    EXPECT_EQ(parts.pBarraResistencia->GetMaxValue(), 100u);
    EXPECT_EQ(std::string(pWindow->GetGraficosTropas().Text()), "g.sb");
    bool bStarted = true;
    // A background and an empty morale block are not enough; the window must refuse to start.
    Window<CUIC_VentanaInfoTropa>("UIC_VENTANAINFOTROPA", ".FONDO [ .FILE \"pic.png\" ] .MORAL_FICTICIA [ ]",
                                  &bStarted);
    EXPECT_FALSE(bStarted);
}

TEST_F(CursorWindowsTest, TheOfficerButtonIsACombatantButton)
{
    // Made from the same button and indicator blocks as a troop's button, with no block of its
    // own.
    auto* pButton = MakeUnder<CUIC_BotonInfoOficial>(
        "UIC_BOTONINFOOFICIAL", 3, std::string(troop_blocks::kBoton) + troop_blocks::kIndicadores);
    EXPECT_EQ(pButton->GetTipoCombatiente(), 0u);
    pButton->SetActive(true);
    pButton->SetCombatiente(3);
    // The activity is not used as the indicator's index: activity 2 lights indicator 0.
    pButton->SetActividad(2);
    EXPECT_TRUE(pButton->GetIndicador()->GetIndicador(0)->IsActive());
}
} // namespace
