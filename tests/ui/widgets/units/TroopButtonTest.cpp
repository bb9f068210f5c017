// The troop information button: its activity pictures, group caption, strength and fatigue bars and rank
// picture as the troop and groups of the fake world give them, and the blocks it refuses.
#include "../TroopButtonBlocks.h"
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "support/FakeBattleWorld.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/UIChildCreation.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include <fstream>
#include <string>
#include <vector>

namespace
{
std::string TextOf(const CUIC_Text* pText)
{
    return pText != nullptr && pText->GetTextInfo().hText ? pText->GetTextInfo().hText.Text() : "<none>";
}

// Troop 7 is the one the tests bind. A test changes it in the world before calling Shown(), or
// calls SetTropa or UpdateGrupo afterwards so that the button reads the change.
class TroopButtonTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        troop_blocks::WriteRanks(m_Dir.Path().string());
        m_pHolder = new CFakeBattleWorldHolder(nullptr, &m_World);
        // Later expectations rest on these numbers: 40 soldiers give a strength maximum of 40 and
        // the text "40", rank 2 lights picture 3, and fatigue 63.8 shows as 63.
        SFakeTroop& troop = m_World.AddTroop(7, 40);
        troop.view.uRango = 2;
        troop.view.fFatiga = 63.8f;
    }

    // Without pStarted a refused block is a test failure. With it the outcome goes to the caller,
    // and the tests of refused blocks then ignore the returned pointer.
    CUIC_BotonInfoTropa* MakeButton(const std::string& block, bool* pStarted = nullptr)
    {
        auto* pButton =
            dynamic_cast<CUIC_BotonInfoTropa*>(CObjectFactory::Create("UIC_BOTONINFOTROPA", m_pHolder));
        EXPECT_NE(pButton, nullptr);
        pButton->m_uFliID = 7;
        const bool bStarted = pButton->Start(ParseSbText(block));
        if (pStarted != nullptr)
            *pStarted = bStarted;
        else
            EXPECT_TRUE(bStarted);
        return pButton;
    }
    /// Bound to troop 7 and shown.
    CUIC_BotonInfoTropa* Shown()
    {
        CUIC_BotonInfoTropa* pButton = MakeButton(troop_blocks::Block());
        pButton->SetActive(true);
        pButton->SetTropa(7, &m_World);
        return pButton;
    }
    // Reads the three pictures by index, in the order of SActividad::shown, so the result can be
    // compared with a table row directly.
    static std::vector<bool> Indicators(const CUIC_BotonInfoTropa& button)
    {
        std::vector<bool> shown;
        for (uint32_t i = 0; i < 3; ++i)
            shown.push_back(button.GetIndicador()->GetIndicador(i)->IsActive());
        return shown;
    }

    // Googletest builds a new fixture for each test, so troops and groups added here do not reach
    // the next one. The holder gets this object's address.
    CFakeBattleWorld m_World;
    CFakeBattleWorldHolder* m_pHolder = nullptr;
};

struct SActividad
{
    uint32_t uAccion;
    std::vector<bool> shown; ///< moving, fighting, holding
    const char* pszCase;
};

// Runs one test for each action number in the table below, on top of the same fake world as the
// plain tests.
class TroopActivityTest : public TroopButtonTest, public ::testing::WithParamInterface<SActividad>
{
};

TEST_P(TroopActivityTest, ShowsThePicturesOfTheAction)
{
    CUIC_BotonInfoTropa* pButton = Shown();
    // Action 8 lights fighting and holding. A row such as Halted, which expects three dark
    // pictures, therefore fails if SetActividad only switches pictures on and leaves the old ones
    // lit.
    pButton->SetActividad(8); // something to clear
    pButton->SetActividad(GetParam().uAccion);
    EXPECT_EQ(Indicators(*pButton), GetParam().shown);
}

// Action 8 is the one row that lights two pictures. Action 1000 stands for a number outside the
// list, which must leave all three dark just as Halted does.
INSTANTIATE_TEST_SUITE_P(Actions, TroopActivityTest,
                         ::testing::Values(SActividad{0, {false, false, false}, "Halted"},
                                           SActividad{1, {false, false, false}, "Reforming"},
                                           SActividad{2, {true, false, false}, "Moving"},
                                           SActividad{3, {false, true, false}, "Ranged"},
                                           SActividad{4, {false, false, false}, "Dead"},
                                           SActividad{5, {false, true, false}, "Melee"},
                                           SActividad{6, {false, false, false}, "MeleeHolding"},
                                           SActividad{7, {false, false, true}, "Holding"},
                                           SActividad{8, {false, true, true}, "FiringWhileHolding"},
                                           SActividad{9, {false, true, false}, "Charge"},
                                           SActividad{10, {false, false, false}, "Square"},
                                           SActividad{1000, {false, false, false}, "Unknown"}),
                         SCaseNameFromPsz());

TEST_F(TroopButtonTest, NoPictureShowsBeforeATroopIsBoundOrWhileTheButtonIsHidden)
{
    CUIC_BotonInfoTropa* pButton = MakeButton(troop_blocks::Block());
    pButton->SetActive(true);
    // Action 8 would light two pictures on a bound, visible button, so three dark ones show that
    // the call was held back. The second half repeats it with a troop bound but the button hidden.
    pButton->SetActividad(8);
    EXPECT_EQ(Indicators(*pButton), (std::vector<bool>{false, false, false})) << "no troop yet";
    pButton->SetTropa(7, &m_World);
    pButton->SetActive(false);
    pButton->SetActividad(8);
    EXPECT_EQ(Indicators(*pButton), (std::vector<bool>{false, false, false})) << "an inactive indicator";
}

// One arrangement of control groups and what the group button must then show. In the table bShown
// is true exactly where the caption is not empty.
struct SGrupo
{
    std::vector<uint32_t> groups; ///< the control groups that hold troop 7
    std::string caption;
    bool bShown;
    const char* pszCase;
};

class TroopGroupTest : public TroopButtonTest, public ::testing::WithParamInterface<SGrupo>
{
};

TEST_P(TroopGroupTest, CaptionIsTheFirstGroupThatHoldsTheTroop)
{
    // The groups are filled before Shown() because the lookup happens while the button is shown
    // and bound; no UpdateGrupo call follows here.
    for (uint32_t uGroup : GetParam().groups)
        m_World.m_Groups[uGroup].push_back(7);
    CUIC_BotonInfoTropa* pButton = Shown();
    EXPECT_EQ(TextOf(pButton->GetBtnGrupo()->GetCaption()), GetParam().caption);
    EXPECT_EQ(pButton->GetBtnGrupo()->IsActive(), GetParam().bShown);
    // Showing the button again must not bring up a group button that has no group: with troop 7
    // only in group 0 it stays hidden both times.
    pButton->SetActive(true);
    EXPECT_EQ(pButton->GetBtnGrupo()->IsActive(), GetParam().bShown) << "showing the button again";
}

// Groups 0 and 10 hold the troop but give no caption. The row {5, 3} lists the higher group first,
// so the expected "3" shows that the lowest number wins and not the order of entry.
INSTANTIATE_TEST_SUITE_P(Groups, TroopGroupTest,
                         ::testing::Values(SGrupo{{}, "", false, "None"}, SGrupo{{0}, "", false, "GroupZero"},
                                           SGrupo{{3}, "3", true, "GroupThree"},
                                           SGrupo{{5, 3}, "3", true, "LowestOfTwo"},
                                           SGrupo{{10}, "", false, "SelectionIsNoGroup"}),
                         SCaseNameFromPsz());

TEST_F(TroopButtonTest, GroupChangesAndAHiddenGroupButtonFollowTheHud)
{
    CUIC_BotonInfoTropa* pButton = Shown();
    // The troop joins group 4 after binding, when the caption has already been set, so UpdateGrupo
    // has to look the group up again.
    m_World.m_Groups[4].push_back(7);
    pButton->UpdateGrupo();
    EXPECT_EQ(TextOf(pButton->GetBtnGrupo()->GetCaption()), "4");
    EXPECT_TRUE(pButton->GetBtnGrupo()->IsActive());
    // The request to hide outlasts the next SetActive(true), even though caption "4" would
    // otherwise make the group button visible.
    pButton->ShowBtnGrupo(false);
    pButton->SetActive(true);
    EXPECT_FALSE(pButton->GetBtnGrupo()->IsActive()) << "the cursor window's button keeps it hidden";
    // Zero means no group, so the caption becomes empty and not "0".
    pButton->SetGrupo(0);
    EXPECT_EQ(TextOf(pButton->GetBtnGrupo()->GetCaption()), "");
}

TEST_F(TroopButtonTest, StrengthStandsForTheSoldiersOfTheBattalionsLife)
{
    // 4050 hundredths are 40.5 soldiers. The maximum rounds up to 41, while the bar's value and
    // the text stay at 40, so the bar is not quite full.
    m_World.Find(7)->view.iVidaTotal = 4050; // 40.5 soldiers of life
    CUIC_BotonInfoTropa* pButton = Shown();
    EXPECT_EQ(pButton->GetBarra()->GetMaxValue(), 41u) << "hundredths of a soldier, rounded up";
    EXPECT_EQ(pButton->GetBarra()->GetValue(), 40u);
    EXPECT_EQ(TextOf(pButton->GetTextBarra()), "40");
    EXPECT_EQ(pButton->GetBarraFatiga()->GetValue(), 63u) << "truncated";
    EXPECT_EQ(pButton->GetBarraFatiga()->GetMaxValue(), 100u) << "the block's own maximum of 40 gives way";
}

TEST_F(TroopButtonTest, CasualtiesStopAtAnEmptyBarAndSoldiersAboveTheMaximumFillIt)
{
    // One soldier with 100 life gives a bar maximum of 1, so a single casualty empties it.
    m_World.Find(7)->view.uUnidades = 1;
    m_World.Find(7)->view.iVidaTotal = 100;
    CUIC_BotonInfoTropa* pButton = Shown();
    pButton->SubtractBajas(1);
    EXPECT_EQ(TextOf(pButton->GetTextBarra()), "0");
    EXPECT_EQ(pButton->GetBarra()->GetValue(), 0u);
    // Taking 5 from 0 in unsigned arithmetic would give a huge number; the count has to stop at 0.
    pButton->SubtractBajas(5);
    EXPECT_EQ(TextOf(pButton->GetTextBarra()), "0") << "no wrap past zero";
    EXPECT_EQ(pButton->GetBarra()->GetValue(), 0u);
    // The text and the bar part ways here: the text shows the 250 as given, while the bar's value
    // is held at its maximum of 1.
    pButton->SetUnidades(250);
    EXPECT_EQ(TextOf(pButton->GetTextBarra()), "250");
    EXPECT_EQ(pButton->GetBarra()->GetValue(), 1u) << "a full bar";
}

TEST_F(TroopButtonTest, OnlyThePictureOfTheRankShows)
{
    CUIC_BotonInfoTropa* pButton = Shown();
    const game::UICFactory& ranks = pButton->GetExperiencia();
    // The loops below look pictures up by the ids 1 to 5, so a wrong count ends the test before a
    // lookup can come back empty.
    ASSERT_EQ(ranks.GetCount(), 5u);
    for (uint32_t uId = 1; uId <= 5; ++uId)
        EXPECT_EQ(ranks.GetControl(uId)->IsActive(), uId == 3) << "picture " << uId;
    // Ranks count from 0 and picture ids from 1: rank 2 lights picture 3. Rank 9 would need
    // picture 10, so picture 3 must go dark and nothing may replace it.
    m_World.Find(7)->view.uRango = 9;
    // Binding the same troop again reads its data afresh; it must not be skipped because the id is
    // unchanged.
    pButton->SetTropa(7, &m_World);
    for (uint32_t uId = 1; uId <= 5; ++uId)
        EXPECT_FALSE(ranks.GetControl(uId)->IsActive()) << "a rank without a picture shows none";
}

TEST_F(TroopButtonTest, ATroopThatNoLongerResolvesChangesNothing)
{
    CUIC_BotonInfoTropa* pButton = Shown();
    m_World.Remove(7);
    // Troop 8 is a decoy with 3 soldiers. If the failed lookup of troop 9 fell back on some other
    // troop, the bar's maximum would become 3 instead of staying at 40.
    m_World.AddTroop(8, 3);
    pButton->SetTropa(9, &m_World);
    EXPECT_EQ(pButton->GetIDCombatiente(), 7u);
    EXPECT_EQ(TextOf(pButton->GetTextBarra()), "40");
    EXPECT_EQ(pButton->GetBarra()->GetMaxValue(), 40u);
}

TEST_F(TroopButtonTest, ParentsPartsAndPlacesThemFromTheButtonsOrigin)
{
    CUIC_BotonInfoTropa* pButton = Shown();
    EXPECT_EQ(pButton->GetTipoCombatiente(), 1u);
    // The button moves after it is built and bound, so the parts have to follow it. With the
    // origin at (100, 200) the strength bar lies 4 to the right and 50 down, at (104, 250).
    pButton->SetPosition(100, 200);
    EXPECT_EQ(pButton->GetBarra()->GetX(), 104);
    EXPECT_EQ(pButton->GetBarra()->GetY(), 250);
    EXPECT_EQ(pButton->GetTextBarra()->GetX(), 104);
    EXPECT_EQ(pButton->GetBarraFatiga()->GetY(), 258);
    EXPECT_EQ(pButton->GetExperiencia().GetControl(3)->GetX(), 140);
    EXPECT_EQ(pButton->GetBtnGrupo()->GetX(), 148);
    EXPECT_EQ(pButton->GetIndicador()->GetIndicador(1)->GetX(), 112);
}

TEST_F(TroopButtonTest, WithoutAGroupBlockTheGroupButtonHasTheDefaults)
{
    // No pStarted is passed, so Start must succeed: the group block is optional, unlike the keys
    // in the refusal table below.
    CUIC_BotonInfoTropa* pButton = MakeButton(troop_blocks::Block("BOTON_GRUPO"));
    ASSERT_NE(pButton->GetBtnGrupo(), nullptr);
    EXPECT_EQ(TextOf(pButton->GetBtnGrupo()->GetCaption()), "");
    EXPECT_FALSE(pButton->GetBtnGrupo()->IsActive());
}

struct STroopMissing
{
    // The key that Block leaves out of an otherwise complete button description.
    std::string skip;
    const char* pszCase;
};

class TroopButtonRefusedTest : public TroopButtonTest, public ::testing::WithParamInterface<STroopMissing>
{
};

TEST_P(TroopButtonRefusedTest, ABlockWithoutARequiredKeyMakesNothing)
{
    // Starts as true so that the false expected below can only come from Start.
    bool bStarted = true;
    MakeButton(troop_blocks::Block(GetParam().skip), &bStarted);
    EXPECT_FALSE(bStarted);
    // A refusal has to take back the parts already made, whichever key it failed on.
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty()) << "nothing left behind";
}

INSTANTIATE_TEST_SUITE_P(Keys, TroopButtonRefusedTest,
                         ::testing::Values(STroopMissing{"INDICADORES_ACTIVIDAD", "Indicators"},
                                           STroopMissing{"INFO_PORCENTAJE", "StrengthBlock"},
                                           STroopMissing{"BARRA_FATIGA", "Fatigue"},
                                           STroopMissing{"BARRA_EXPERIENCIA", "RankFile"}),
                         SCaseNameFromPsz());

TEST_F(TroopButtonTest, RefusesAnEmptyRankFileAMissingIndicatorAndABarWithoutItsTop)
{
    // Here the key is present but its contents are unusable: an empty file name, two activity
    // pictures where three are needed, and a strength bar with a width but no picture.
    for (const std::string& block :
         {troop_blocks::Block("BARRA_EXPERIENCIA") + ".BARRA_EXPERIENCIA \"\"",
          troop_blocks::Block("INDICADORES") +
              ".INDICADORES_ACTIVIDAD [ .MOVIMIENTO [ .FILE \"pic.png\" ] .COMBATE [ .FILE \"pic.png\" ] ]",
          troop_blocks::Block("INFO_PORCENTAJE") + ".INFO_PORCENTAJE [ .TEXT [ ] .BARRA [ .SX 5 ] ]"})
    {
        bool bStarted = true;
        MakeButton(block, &bStarted);
        EXPECT_FALSE(bStarted) << block;
    }
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
}

TEST_F(TroopButtonTest, AStyleGivesTheRecordThatInitialisesAButton)
{
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before LoadUIStyles reads it.
    std::ofstream(m_Dir.Path() / "styles.sb")
        << ".BTNTROPA_PARAMS [ [ .KEY \"DEFAULT_BTN_INFO_TROPA\" .PARAMS [ " << troop_blocks::Block()
        << " ] ] ]";
    ASSERT_TRUE(LoadUIStyles(StrHandle("styles.sb"), true));
    CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams record;
    ASSERT_TRUE(CopyUIStyle(UI_STYLE_BTNTROPA, StrHandle("DEFAULT_BTN_INFO_TROPA"), record));
    // The block asks for a fatigue maximum of 40. The record already holds 100, so the replacement
    // happens while the text is read and not when a troop is bound.
    EXPECT_EQ(record.fatigaParams.uMaxValue, 100u);
    EXPECT_EQ(record.clrTextBarra, 0xFFFA0000u) << "missing components are 0";
    auto* pButton =
        dynamic_cast<CUIC_BotonInfoTropa*>(CObjectFactory::Create("UIC_BOTONINFOTROPA", m_pHolder));
    // Init takes the filled record where Start takes text; binding a troop afterwards must give
    // the same strength maximum.
    ASSERT_TRUE(pButton->Init(record));
    pButton->SetTropa(7, &m_World);
    EXPECT_EQ(pButton->GetBarra()->GetMaxValue(), 40u);
    // The styles are loaded through free functions into shared state, so they are dropped here to
    // keep them out of later tests.
    ClearUIStyles();
}

TEST_F(TroopButtonTest, ChildHelpersGiveAChildReportingToItsParentOrNothing)
{
    auto* pParent = dynamic_cast<CUIC*>(CObjectFactory::Create("UIC_BITMAP", m_pHolder));
    ASSERT_NE(pParent, nullptr);
    CUIC_Bitmap::sUICBitmapInitParams bitmap;
    bitmap.hFileName = StrHandle("pic.png");
    bitmap.iAncho = 4;
    bitmap.iAlto = 4;
    CUIC_Bitmap* pChild = CreateChildBitmap("UIC_BITMAP", pParent, bitmap, 42);
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(pChild->m_uFliID, 42u);
    EXPECT_EQ(pChild->GetReceiver().pUIC, pParent);
    EXPECT_TRUE(pChild->GetReceiver().bParentCtrl);
    // Counted once the parent and its first picture exist, as the base for the check after the
    // refused children and the bar.
    const size_t uLive = m_pScene->GetLiveObjects().size();
    // Three ways to get no child follow: a record that the control refuses, a key unknown to the
    // factory, and a text block without its picture file.
    bitmap.iAncho = -1; // refused by the picture
    EXPECT_EQ(CreateChildBitmap("UIC_BITMAP", pParent, bitmap, 43), nullptr);
    EXPECT_EQ(CreateChildBitmap("NO_SUCH_KEY", pParent, bitmap, 43), nullptr);
    EXPECT_EQ(CreateChildControl("UIC_BITMAP", pParent, ParseSbText(".X 3"), 44), nullptr) << "no FILE";
    CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams bar;
    bar.hBarraSup = StrHandle("pic.png");
    EXPECT_NE(CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", pParent, bar, 45), nullptr);
    m_pTree->UpdateAll();
    EXPECT_GT(m_pScene->GetLiveObjects().size(), uLive) << "only the bar was added";
}
} // namespace
