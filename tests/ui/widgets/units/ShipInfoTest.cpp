// The naval HUD's ship information controls: a cell's placement, the reload bars' values and widths, the
// ship panel's cached cells, the ship button's stars and bars, the name tables, and the blocks they refuse.
#include "../ShipBlocks.h"
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/units/ShipSource.h"
#include "ui/widgets/units/UIC_ShipInfo.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
std::string TextOf(const CUIC_Celda* pCell)
{
    const CUIC_Text* pText = pCell != nullptr ? pCell->GetText() : nullptr;
    return pText != nullptr && pText->GetTextInfo().hText ? pText->GetTextInfo().hText.Text() : "<none>";
}

class ShipInfoTest : public WidgetFixture
{
protected:
    // ASSERT macros return from a void function, so a helper that returns a pointer has to use
    // EXPECT. A failed start is reported here, but the caller still receives the pointer.
    CUIC_ControlInfoBarco* MakePanel()
    {
        auto* pPanel = Make<CUIC_ControlInfoBarco>("UIC_CONTROLINFOBARCO", ship_blocks::InfoPanel());
        EXPECT_TRUE(pPanel != nullptr && pPanel->IsInit());
        return pPanel;
    }
    /// Every cell's text, name first.
    static std::vector<std::string> Texts(const CUIC_ControlInfoBarco& panel)
    {
        std::vector<std::string> texts;
        // The index is the cell's enum value, so the expected vectors in the tests are positional:
        // reordering the enum means reordering them too.
        for (uint32_t i = 0; i < CUIC_ControlInfoBarco::CELDA_COUNT; ++i)
            texts.push_back(TextOf(panel.GetCelda(i)));
        return texts;
    }
    // Types 1 and 3 pick FRAGATA and TRIPULACION_VETERANA from the name tables. The fractions show
    // that the panel truncates: 60.7 is written as "60", where rounding would give "61", and 100.5
    // as "100".
    static SShipView Ship()
    {
        SShipView ship;
        ship.hNombre = StrHandle("Argonauta");
        ship.uTipoBarco = 1;
        ship.uTipoTripulacion = 3;
        ship.fTripulacion = 60.7f;
        ship.fVelas = 40.0f;
        ship.fCasco = 100.5f;
        ship.uLastVelocidad = 5;
        ship.uMaxVelocidad = 12;
        return ship;
    }
};

TEST_F(ShipInfoTest, ACellWithoutBackgroundPlacesOnlyItsText)
{
    // The last argument of CellKeys decides whether the block has a background. The bare cell must
    // still start, with a null image, and SetPosition has to cope with that null.
    auto* pBare = Make<CUIC_Celda>("UIC_CELDA", ship_blocks::CellKeys(10, 20, false));
    auto* pBacked = Make<CUIC_Celda>("UIC_CELDA", ship_blocks::CellKeys(10, 20, true));
    ASSERT_TRUE(pBare->IsInit() && pBacked->IsInit());
    EXPECT_EQ(pBare->GetBackImg(), nullptr);
    ASSERT_NE(pBacked->GetBackImg(), nullptr);
    for (CUIC_Celda* pCell : {pBare, pBacked})
    {
        // Before any move the text already stands at the block's x of 10, so starting the cell
        // places its text without a call to SetPosition.
        EXPECT_EQ(pCell->GetText()->GetX(), 10);
        pCell->SetPosition(30, 40);
        EXPECT_EQ(pCell->GetX(), 30);
        EXPECT_EQ(pCell->GetText()->GetX(), 30);
        EXPECT_EQ(pCell->GetText()->GetY(), 40);
    }
    EXPECT_EQ(pBacked->GetBackImg()->GetX(), 30);
    EXPECT_EQ(pBacked->GetBackImg()->GetY(), 40);
    // Numbers are written as signed, so a negative value keeps its minus sign.
    pBare->SetNumber(-7);
    EXPECT_EQ(TextOf(pBare), "-7");
}

// One call of SetRecarga and the values both bars must show after it. The side that is not
// addressed has to keep its starting value, which is its maximum.
struct SRecarga
{
    int32_t iSide;
    float fFraction;
    uint32_t uBabor;    ///< of 101
    uint32_t uEstribor; ///< of 100
    const char* pszCase;
};

class ReloadBarsTest : public WidgetFixture, public ::testing::WithParamInterface<SRecarga>
{
};

// The fraction is clamped to 0..1, scaled by the bar's own maximum and truncated. Both bars are
// checked after the single call, so a write to the wrong side fails as surely as a wrong value.
TEST_P(ReloadBarsTest, SetsTheSideTruncatedAndClamped)
{
    const SRecarga& c = GetParam();
    auto* pBars = Make<CUIC_BarrasRecargaBarco>("UIC_BARRASRECARGABARCO", ship_blocks::Reload());
    ASSERT_TRUE(pBars != nullptr && pBars->IsInit());
    pBars->SetRecarga(c.iSide, c.fFraction);
    EXPECT_EQ(pBars->GetBarra(0)->GetValue(), c.uBabor);
    EXPECT_EQ(pBars->GetBarra(1)->GetValue(), c.uEstribor);
}

// The maxima differ, 101 and 100, so the sides can't be confused and truncation shows: half of 101
// is 50.5 and must give 50. A side outside 0 and 1 is ignored. NaN has to end as 0, which matters
// because converting NaN to an integer is undefined in C++.
INSTANTIATE_TEST_SUITE_P(
    Sides, ReloadBarsTest,
    ::testing::Values(SRecarga{2, 0.0f, 101, 100, "SideTwoChangesNothing"},
                      SRecarga{-1, 0.0f, 101, 100, "NegativeSideChangesNothing"},
                      SRecarga{0, 1.0f, 101, 100, "FullPort"}, SRecarga{0, 0.5f, 50, 100, "HalfOf101"},
                      SRecarga{1, 0.5f, 101, 50, "HalfStarboard"},
                      SRecarga{0, -0.5f, 0, 100, "NegativeIsEmpty"},
                      SRecarga{0, 7.0f, 101, 100, "AboveOneIsFull"},
                      SRecarga{1, std::numeric_limits<float>::quiet_NaN(), 101, 0, "NotANumberIsEmpty"}),
    SCaseNameFromPsz());

TEST_F(ShipInfoTest, ReloadBarsStartHiddenAndMeasureTheirBackgroundElseTheLongerBar)
{
    // The block asks for an active control, yet the bars must start hidden: visibility comes from
    // later calls such as ShowSide, not from the block.
    auto* pBars =
        Make<CUIC_BarrasRecargaBarco>("UIC_BARRASRECARGABARCO", ".ACTIVO TRUE " + ship_blocks::Reload());
    auto* pBacked = Make<CUIC_BarrasRecargaBarco>("UIC_BARRASRECARGABARCO", ship_blocks::Reload(true));
    ASSERT_TRUE(pBars->IsInit() && pBacked->IsInit());
    EXPECT_FALSE(pBars->IsActive());
    EXPECT_FALSE(pBars->GetBarra(0)->IsActive());
    // Without a background the width is that of the longer bar, 40; with one it is the
    // background's, 48. The ship manager centres the bars over a ship by this width.
    EXPECT_EQ(pBars->GetAncho(), 40u);
    EXPECT_EQ(pBacked->GetAncho(), 48u);
    // The parts keep their offsets from the control: the background lies 2 to the left, 200 - 2 =
    // 198, and the second bar 4 below, 300 + 4 = 304.
    pBacked->SetPosition(200, 300);
    EXPECT_EQ(pBacked->GetFondo()->GetX(), 198);
    EXPECT_EQ(pBacked->GetBarra(1)->GetY(), 304);
    // Showing one side must leave the other as it was, here still hidden.
    pBars->ShowSide(true, 1);
    EXPECT_TRUE(pBars->GetBarra(1)->IsActive());
    EXPECT_FALSE(pBars->GetBarra(0)->IsActive());
}

TEST_F(ShipInfoTest, ThePanelWritesOnlyWhatChangedUntilCleared)
{
    CUIC_ControlInfoBarco* pPanel = MakePanel();
    const std::vector<std::string> blank(CUIC_ControlInfoBarco::CELDA_COUNT, "");
    EXPECT_EQ(Texts(*pPanel), blank);

    SShipView ship = Ship();
    pPanel->SetDatos(ship);
    // In cell order. The empty strings at positions 2, 5, 7 and 9 are the label cells, which
    // SetDatos doesn't write; the last cell joins two numbers, current and maximum speed.
    const std::vector<std::string> shown = {
        "Argonauta", "FRAGATA", "", "TRIPULACION_VETERANA", "60", "", "40", "", "100", "", "5 / 12"};
    EXPECT_EQ(Texts(*pPanel), shown);

    // The same ship again rewrites nothing: marks put in the cells stay.
    for (uint32_t i = 0; i < CUIC_ControlInfoBarco::CELDA_COUNT; ++i)
        pPanel->GetCelda(i)->SetText(StrHandle("x"));
    // The "x" marks reveal writes: a cell that SetDatos touches loses its mark, even if the new
    // text equals the old one.
    pPanel->SetDatos(ship);
    EXPECT_EQ(Texts(*pPanel), std::vector<std::string>(CUIC_ControlInfoBarco::CELDA_COUNT, "x"));

    // A change of the current speed alone rewrites the speed cell with both numbers.
    ship.uLastVelocidad = 7;
    // The comparison is made per value, not per ship: the name keeps its mark although the same
    // call rewrites the speed.
    pPanel->SetDatos(ship);
    EXPECT_EQ(TextOf(pPanel->GetCelda(CUIC_ControlInfoBarco::CELDA_VELOCIDAD)), "7 / 12");
    EXPECT_EQ(TextOf(pPanel->GetCelda(CUIC_ControlInfoBarco::CELDA_NOMBRE)), "x");

    // Clear must empty the value cells and also forget the remembered values. If it only blanked
    // the texts, the next SetDatos with the same ship would find nothing changed and leave the
    // panel empty.
    pPanel->Clear();
    std::vector<std::string> cleared = blank;
    for (uint32_t uLabel :
         {CUIC_ControlInfoBarco::CELDA_TRIPULACION_TEXTO, CUIC_ControlInfoBarco::CELDA_VELAS_TEXTO,
          CUIC_ControlInfoBarco::CELDA_CASCO_TEXTO, CUIC_ControlInfoBarco::CELDA_VELOCIDAD_TEXTO})
        cleared[uLabel] = "x"; // labels show no value and stay
    EXPECT_EQ(Texts(*pPanel), cleared);
    // The ship is the same as before Clear, so a full refill proves that the remembered values
    // were dropped.
    pPanel->SetDatos(ship);
    std::vector<std::string> refilled = shown;
    for (uint32_t uLabel :
         {CUIC_ControlInfoBarco::CELDA_TRIPULACION_TEXTO, CUIC_ControlInfoBarco::CELDA_VELAS_TEXTO,
          CUIC_ControlInfoBarco::CELDA_CASCO_TEXTO, CUIC_ControlInfoBarco::CELDA_VELOCIDAD_TEXTO})
        refilled[uLabel] = "x";
    // The current speed was changed to 7 above, so this cell differs from the first expected list.
    refilled[CUIC_ControlInfoBarco::CELDA_VELOCIDAD] = "7 / 12";
    EXPECT_EQ(Texts(*pPanel), refilled);
}

TEST_F(ShipInfoTest, SpeedsBeyondTheSignedRangeShowUnsigned)
{
    CUIC_ControlInfoBarco* pPanel = MakePanel();
    SShipView ship = Ship();
    // Larger than 2147483647, the highest signed 32-bit value; written through a signed conversion
    // it would appear as -1294967296.
    ship.uLastVelocidad = 3000000000u;
    pPanel->SetDatos(ship);
    EXPECT_EQ(TextOf(pPanel->GetCelda(CUIC_ControlInfoBarco::CELDA_VELOCIDAD)), "3000000000 / 12");
}

TEST_F(ShipInfoTest, MovingThePanelMovesEveryCellByTheSameAmount)
{
    CUIC_ControlInfoBarco* pPanel = MakePanel();
    std::vector<std::pair<int32_t, int32_t>> before;
    for (uint32_t i = 0; i < CUIC_ControlInfoBarco::CELDA_COUNT; ++i)
        before.emplace_back(pPanel->GetCelda(i)->GetX(), pPanel->GetCelda(i)->GetY());
    // Pins one cell's starting place, so that the relative checks below can't pass with cells that
    // were laid out wrongly from the start.
    EXPECT_EQ(before[CUIC_ControlInfoBarco::CELDA_TRIPULACION_CALIDAD], std::make_pair(164, 628));
    // The panel goes from (100, 600) to (130, 500), a shift of +30 and -100. The cell at (164,
    // 628) must therefore end at (194, 528): cells move by the difference and are not placed at
    // the panel's new corner.
    pPanel->SetPosition(130, 500);
    for (uint32_t i = 0; i < CUIC_ControlInfoBarco::CELDA_COUNT; ++i)
    {
        EXPECT_EQ(pPanel->GetCelda(i)->GetX(), before[i].first + 30) << i;
        EXPECT_EQ(pPanel->GetCelda(i)->GetY(), before[i].second - 100) << i;
    }
}

TEST_F(ShipInfoTest, StarsAreAddedAndTheLastOnesTakenAway)
{
    auto* pButton = Make<CUIC_BotonInfoBarco>("UIC_BOTONINFOBARCO", ship_blocks::ShipButton());
    ASSERT_TRUE(pButton != nullptr && pButton->IsInit());
    pButton->SetEstrellas(3);
    ASSERT_EQ(pButton->GetEstrellas().size(), 3u);
    // The pointer is kept to show that shrinking from three to one removes stars from the end and
    // keeps the first object, instead of rebuilding the row.
    const CIconVisorMatrizObj* pFirst = pButton->GetEstrellas().front();
    pButton->SetEstrellas(1);
    ASSERT_EQ(pButton->GetEstrellas().size(), 1u);
    EXPECT_EQ(pButton->GetEstrellas().front(), pFirst);
    // The button's own list and the matrix that displays the stars must shrink together, otherwise
    // one would still refer to stars the other has dropped.
    EXPECT_EQ(pButton->GetMatrizEstrellas()->GetCount(), 1u);
    pButton->SetEstrellas(0);
    EXPECT_TRUE(pButton->GetEstrellas().empty());
    EXPECT_EQ(pButton->GetMatrizEstrellas()->GetCount(), 0u);
}

TEST_F(ShipInfoTest, TheButtonTakesHullSailsCrewInThatOrderAndMovesItsParts)
{
    auto* pButton = Make<CUIC_BotonInfoBarco>("UIC_BOTONINFOBARCO", ship_blocks::ShipButton());
    ASSERT_TRUE(pButton != nullptr && pButton->IsInit());
    // Three floats in a row are easy to swap without a compiler error, so each has a different
    // value: hull 0.9, sails 0.25, crew 0.5.
    pButton->SetBarras(0.9f, 0.25f, 0.5f);
    EXPECT_EQ(pButton->GetBarraCasco()->GetValue(), 90u);
    EXPECT_EQ(pButton->GetBarraVelamen()->GetValue(), 25u);
    EXPECT_EQ(pButton->GetBarraTripulacion()->GetValue(), 50u);
    // A speed fraction above 1 is clamped to a full bar.
    pButton->SetVelocidad(2.0f);
    EXPECT_EQ(pButton->GetBarraVelocidad()->GetValue(), 100u);
    pButton->SetRecarga(0, 0.5f);
    EXPECT_EQ(pButton->GetBarrasRecarga()->GetBarra(0)->GetValue(), 50u);

    // Each part keeps its own offset from the button: the sails bar (4, 16), the second reload bar
    // 34 down, the stars 2 to the right.
    pButton->SetPosition(300, 200);
    EXPECT_EQ(pButton->GetBarraVelamen()->GetX(), 304);
    EXPECT_EQ(pButton->GetBarraVelamen()->GetY(), 216);
    EXPECT_EQ(pButton->GetBarrasRecarga()->GetBarra(1)->GetY(), 234);
    EXPECT_EQ(pButton->GetMatrizEstrellas()->GetX(), 302);
}

struct SBadBlock
{
    const char* pszKey;
    std::string block;
    const char* pszCase;
};

class ShipBlockRefusedTest : public WidgetFixture, public ::testing::WithParamInterface<SBadBlock>
{
};

// A control that refuses its block must also give back the parts it had already created before the
// missing key was noticed.
TEST_P(ShipBlockRefusedTest, FailsStartAndLeavesNothingBehind)
{
    // Taken before the control exists, so the expected count is this number plus one.
    const uint32_t uProcs = m_pTree->GetProcCount();
    bool bStarted = true;
    CUIC* pControl = Make<CUIC>(GetParam().pszKey, GetParam().block, &bStarted);
    ASSERT_NE(pControl, nullptr);
    EXPECT_FALSE(bStarted);
    EXPECT_FALSE(pControl->IsInit());
    // The count is read after an update of the tree, so processes that leave the tree during that
    // pass are no longer counted.
    m_pTree->UpdateAll();
    EXPECT_EQ(m_pTree->GetProcCount(), uProcs + 1) << "only the control itself is left";
}

std::vector<SBadBlock> BadBlocks()
{
    // The panel's block is cut at its first ".VELOCIDAD", which drops that key and what follows
    // it.
    std::vector<SBadBlock> cases = {
        {"UIC_CELDA", ".FONDO [ .FILE \"pic.png\" ]", "CellWithoutText"},
        {"UIC_BARRASRECARGABARCO", ".BARRA_BABOR [ .SX 4 .SUPERIOR [ .FILE \"pic.png\" ] ]",
         "ReloadWithoutStarboard"},
        {"UIC_CONTROLINFOBARCO",
         ship_blocks::InfoPanel().substr(0, ship_blocks::InfoPanel().find(".VELOCIDAD")),
         "PanelWithoutSpeed"},
    };
    // Each key names the part left out of the button's block. The space after ESTRELLA keeps it
    // from matching inside VISOR_ESTRELLAS.
    for (const char* pszKey : {"BARRA_CASCO", "BARRA_TRIPULACION", "BARRA_VELAMEN", "BARRA_VELOCIDAD",
                               "BARRAS_RECARGA", "VISOR_ESTRELLAS", "ESTRELLA "})
        cases.push_back({"UIC_BOTONINFOBARCO", ship_blocks::ShipButton(pszKey), pszKey});
    // googletest doesn't accept a space in a test name, so the last case gets a clean one. This
    // relies on "ESTRELLA " staying last in the list above.
    cases.back().pszCase = "ESTRELLA";
    return cases;
}

struct SBadBlockName
{
    std::string operator()(const ::testing::TestParamInfo<SBadBlock>& param) const
    {
        // Button cases carry just the missing key, so the prefix makes their names readable.
        // Wrapping one side in std::string compares the characters; two plain pointers would
        // compare addresses.
        return std::string(param.param.pszKey == std::string("UIC_BOTONINFOBARCO") ? "ButtonWithout_" : "") +
               param.param.pszCase;
    }
};

INSTANTIATE_TEST_SUITE_P(Blocks, ShipBlockRefusedTest, ::testing::ValuesIn(BadBlocks()), SBadBlockName());

struct SNombre
{
    // Chooses the table: true looks uTipo up among the crews, false among the ships.
    bool bTripulacion;
    uint32_t uTipo;
    const char* pszName;
    const char* pszCase;
};

class ShipNameTableTest : public WidgetFixture, public ::testing::WithParamInterface<SNombre>
{
};

// Unknown types must yield a placeholder name, not a null or an out-of-range read. The tables have
// different ones: NULO for ships and TRIPULACION_NULA for crews. Ship type 3 lies inside the range
// 0 to 6 and still gives NULO, so a bounds check alone doesn't tell whether a type has a name.
TEST_P(ShipNameTableTest, NamesTheType)
{
    const SNombre& c = GetParam();
    EXPECT_STREQ((c.bTripulacion ? GetTipoTripulacionName(c.uTipo) : GetTipoBarcoName(c.uTipo)).Text(),
                 c.pszName);
}

INSTANTIATE_TEST_SUITE_P(Types, ShipNameTableTest,
                         ::testing::Values(SNombre{false, 0, "NAVIO_LINEA", "ShipOfTheLine"},
                                           SNombre{false, 2, "CORBETA", "Corvette"},
                                           SNombre{false, 3, "NULO", "TypeThreeHasNoName"},
                                           SNombre{false, 6, "URCA", "LastShip"},
                                           SNombre{false, 7, "NULO", "PastTheShips"},
                                           SNombre{true, 0, "TRIPULACION_NOVATA", "NoviceCrew"},
                                           SNombre{true, 4, "TRIPULACION_ELITE", "EliteCrew"},
                                           SNombre{true, 5, "TRIPULACION_NULA", "PastTheCrews"}),
                         SCaseNameFromPsz());
} // namespace
