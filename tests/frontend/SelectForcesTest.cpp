// The army and navy selection dialogs over the sample campaign: budgets and caps, experience prices and
// refunds, technologies, rows of troop buttons, icon choice and removal, the store and each page's accept.
#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "frontend/menu/MenuControls.h"
#include "frontend/setup/DlgSelectArmy.h"
#include "frontend/setup/DlgSelectNavy.h"
#include "frontend/setup/SelectionPanel.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_ToolTip.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <memory>
#include <set>
#include <string>

namespace
{
// Buys troops and ships in the two selection dialogs by sending them button and grid messages,
// then checks the purchases, the remaining credits, the controls and the stored start data. The
// fixture builds each page from text blocks, with prices and budgets given per test and troop data
// taken from the sample campaign. A purchase selects the new unit, experience changes apply to the
// selected one, and accept writes the whole list into m_Arranque. The receiver records which
// messages leave the page, which tells a page that moves on from one that does not.
class CForcesHolder final : public CProc
{
public:
    using CProc::CProc;
};

// Keeps just the sender ids, in the order of arrival. That is enough to tell which button was
// passed on and which message the dialog consumed.
class CForcesReceiver final : public CUIC
{
public:
    using CUIC::CUIC;
    void OnChildMessage(sUIMsg& msg) override { m_Senders.push_back(msg.uSender); }
    std::vector<uint32_t> m_Senders;
};

// The first parameter carries the icon key for a grid click and the wanted row for the troop group
// button; other messages leave it at 0.
sUIMsg ForcesMsg(uint32_t uMsg, uint32_t uSender, uint32_t uParam = 0)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uSender;
    msg.Param(1) = uParam;
    return msg;
}

// The grid has 3 rows of 6 cells, 18 in all, which is as many battalions as the army page accepts.
// %GRID% is a placeholder for the control id and must be replaced before parsing.
constexpr const char* kGridBlock =
    R"([ .TIPO "UIC_VISORMATRIZCTRLS" .ID '%GRID%' .PARAMS [ .MATRIZ [ .FILAS 3 .COLUMNAS 6 ]
        .DRAW_PARAMS [ .X 10 .Y 300 .OBJ_WIDTH 48 .OBJ_HEIGHT 48 .CELL_XSPACE 4 .CELL_YSPACE 4 ] ] ])";

// Numbers the ids from 1. With a three-letter prefix n must stay below 10, or the id would grow
// beyond four characters. The extra text goes inside .PARAMS, which is how the tooltip gets in.
std::string CheckBoxes(const char* pszPrefix, int n, const std::string& extra = {})
{
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += std::string(R"([ .TIPO "UIC_CHECKBOX" .ID ')") + pszPrefix + std::to_string(i) +
               R"(' .PARAMS [ .TEXT " " .COMPORTAMIENTO "FIJO" )" + extra + " ] ] ";
    return out;
}

// Given to the army's experience boxes alone, for the test that looks at the tooltip of a pressed
// level.
const std::string kTip = R"(.TOOL_TIP [ .TEXT "tip" .SHOW_TIME 500 ])";

// Each text starts as a single blank, which is also what an emptied panel is expected to show.
std::string Texts(std::initializer_list<const char*> ids)
{
    std::string out;
    for (const char* pszId : ids)
        out += std::string(R"([ .TIPO "UIC_TEXT" .ID ')") + pszId + R"(' .PARAMS [ .TEXT " " ] ] )";
    return out;
}

std::string WithGrid(const char* pszId)
{
    std::string block = kGridBlock;
    // The 6 is the length of "%GRID%". Only the first occurrence is replaced, and find must
    // succeed, as replace throws on a position of npos.
    block.replace(block.find("%GRID%"), 6, pszId);
    return block;
}

// Sets up one campaign and one set of start data per test. As the services point into both, they
// have to stay alive for as long as the tree does.
class SelectForcesTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_pCampaign = std::make_unique<CSampleCampaign>();
        RegisterMainMenuControls();
        // Infantry and militia get both the released and the pressed icon style, cavalry just the
        // released one. A troop needs both to be bought, so a new test that buys another kind has
        // to add its pair here.
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "FRANCIA_INFANTERIA_BTN_SOLTADO" .PARAMS [ .FILE "pic.png" .SX 48 .SY 48 ] ]
            [ .KEY "FRANCIA_INFANTERIA_BTN_PULSADO" .PARAMS [ .FILE "pic.png" .V 48 .SX 48 .SY 48 ] ]
            [ .KEY "FRANCIA_MILICIA_BTN_SOLTADO" .PARAMS [ .FILE "pic.png" .SX 48 .SY 48 ] ]
            [ .KEY "FRANCIA_MILICIA_BTN_PULSADO" .PARAMS [ .FILE "pic.png" .V 48 .SX 48 .SY 48 ] ]
            [ .KEY "FRANCIA_CABALLERIA_BTN_SOLTADO" .PARAMS [ .FILE "pic.png" .SX 48 .SY 48 ] ])"),
                                    UI_STYLE_BITMAP));
        m_pHolder = CreateProcOf<CForcesHolder>(nullptr);
        const CCampaignDefs& defs = m_pCampaign->m_Defs;
        m_pTree->AddServiceTo<svcDatosArranque>(m_pHolder, &m_Arranque);
        m_pTree->AddServiceTo<svcDefJugadores>(m_pHolder, const_cast<svcDefJugadores*>(&defs.GetDefJugadores()));
        m_pTree->AddServiceTo<svcDefPaises>(m_pHolder, const_cast<svcDefPaises*>(&defs.GetDefPaises()));
        m_pTree->AddServiceTo<svcDefTropas>(m_pHolder, const_cast<svcDefTropas*>(&defs.GetDefTropas()));
        m_pTree->AddServiceTo<svcDefBarcos>(m_pHolder, const_cast<svcDefBarcos*>(&defs.GetDefBarcos()));
        m_pTree->AddServiceTo<svcIdxDefsConverter>(m_pHolder,
                                                   const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
        m_pReceiver = static_cast<CForcesReceiver*>(CreateProcOf<CForcesReceiver>(m_pHolder));
        const uint32_t uFrancia = m_pCampaign->Idx("JUG_FRANCIA", DEFCTX_JUGADORES);
        m_Arranque.m_SPartidaRapida.localArmy.uIdxJugador = uFrancia;
        m_Arranque.m_SPartidaRapida.CPUArmy.uIdxJugador = uFrancia;
        m_Arranque.m_SPartidaRapida.localNavy.uIdxJugador = uFrancia;
        // The computer's navy is the one side that is not French. Saxony lets the last test see a
        // country without textures of its own and without a frigate.
        m_Arranque.m_SPartidaRapida.CPUNavy.uIdxJugador = m_pCampaign->Idx("JUG_SAJONIA", DEFCTX_JUGADORES);
    }
    void TearDown() override
    {
        // The tree is taken down while the campaign still exists, because the registered
        // definitions belong to it.
        UIFixture::TearDown();
        m_pCampaign.reset();
    }
    // Creates, starts and shows a page. The keys go to the dialog's own level, ahead of the
    // controls, so they hold prices, budgets and templates. Gives nullptr if the type does not
    // match or Start fails; on success the page is already active, so a test can buy at once.
    template <class T> T* Make(const char* pszKey, const std::string& keys, const std::string& controls)
    {
        auto* pDialog = dynamic_cast<T*>(CObjectFactory::Create(pszKey, m_pHolder));
        if (pDialog == nullptr)
            return nullptr;
        pDialog->SetReceiverControl(m_pReceiver);
        const std::string block = R"(.FONDO [ .FILE "pic.png" .SX 1024 .SY 768 ] )" + keys + " .CONTROLES [ " +
                                  controls + " ]";
        if (!pDialog->Start(ParseSbText(block)))
            return nullptr;
        pDialog->SetActive(true);
        return pDialog;
    }
    // Supplies every control whose text or check mark the army tests read. Five experience boxes
    // match levels 1 to 5 and five technology boxes match indices 0 to 4.
    CUIC_DlgSelectArmy* MakeArmy(const std::string& keys)
    {
        return Make<CUIC_DlgSelectArmy>("UIC_DLGSELECTARMY", keys,
                                        WithGrid("VMTR") + CheckBoxes("EXP", 5, kTip) + CheckBoxes("MTE", 5) +
                                            Texts({"WTMO", "WRAN", "WCAR", "WDEF", "WDIS", "WDTR", "WNTR", "WINF",
                                                   "TITL", "WTIM"}) +
                                            R"([ .TIPO "UIC_BOTONTEXTO" .ID 'MSAR' .PARAMS [ .TEXT "OK" ] ])");
    }
    // The navy page differs from the army's in its single technology and in needing a button and
    // two bitmaps for each of the three ship classes. France is given texture files, Saxony none,
    // which the texture tests rely on.
    CUIC_DlgSelectNavy* MakeNavy(const std::string& keys)
    {
        const std::string button = R"( [ .TEXT "B" .FONDO [ .SX 40 .SY 40 .SOLTADO [ .FILE "pic.png" ] ] ] )";
        const std::string icon = R"( [ .FILE "pic.png" .SX 40 .SY 40 ] )";
        return Make<CUIC_DlgSelectNavy>(
            "UIC_DLGSELECTNAVY",
            keys + " .BOTON_CORBETA" + button + ".BOTON_FRAGATA" + button + ".BOTON_NAVIO" + button +
                ".BITMAP_CORBETA" + icon + ".BITMAP_CORBETA_SEL" + icon + ".BITMAP_FRAGATA" + icon +
                ".BITMAP_FRAGATA_SEL" + icon + ".BITMAP_NAVIO" + icon + ".BITMAP_NAVIO_SEL" + icon +
                R"( .FILE_BOTONES_FRANCIA "pic.png" .FILE_BITMAPS_FRANCIA "pic.png" .FILE_BOTONES_AUSTRIA "pic.png")",
            WithGrid("VIBA") + CheckBoxes("EXP", 5) + CheckBoxes("MTE", 1) +
                Texts({"WTMO", "WDIS", "WDEF", "WVEL", "WABO", "WDTR", "WNTR", "WINF", "TITL", "WTIM"}));
    }
    // Calls the dialog's handler directly instead of pressing a control, so the sender id can also
    // be one for which the block declares no button, such as SNR_.
    static void Release(CUIC_Dialogo& dialog, uint32_t uSender, uint32_t uParam = 0)
    {
        sUIMsg msg = ForcesMsg(MSG_GAME_BUTTON_RELEASE, uSender, uParam);
        dialog.OnChildMessage(msg);
    }
    // The index of a French troop is also the id of its purchase button, so the result can be
    // passed to Release as the sender.
    uint32_t Tropa(const char* pszKind) const { return m_pCampaign->Tropa(pszKind, "FRANCIA"); }
    // Returns a marker when the control is absent or is not a text, so a wrong id shows up as a
    // readable mismatch and not as a null access.
    static std::string TextOf(const CUIC_Dialogo& dialog, uint32_t uId)
    {
        const auto* pText = dynamic_cast<const CUIC_Text*>(dialog.GetControl(uId));
        return pText != nullptr ? std::string(pText->GetTextInfo().hText.Text()) : std::string("<none>");
    }
    // False also covers a control that is absent or of another type; only a true result shows that
    // the box exists.
    static bool Checked(const CUIC_Dialogo& dialog, uint32_t uId)
    {
        const auto* pBox = dynamic_cast<const CUIC_CheckBox*>(dialog.GetControl(uId));
        return pBox != nullptr && pBox->IsChecked();
    }

    std::unique_ptr<CSampleCampaign> m_pCampaign;
    svcDatosArranque m_Arranque;
    CProc* m_pHolder = nullptr;
    CForcesReceiver* m_pReceiver = nullptr;
};
} // namespace

// The share is rounded to the nearest 50, with halves going up: 10% of 1400 is 140 and gives 150,
// 10% of 1250 is 125 and gives 150, and 10% of 100 is 10 and gives 0. A cheap unit can thus gain
// levels for nothing at a low percentage.
TEST(SelectionPanelRules, ExperienceStepRoundsTheShareToFifties)
{
    struct SCase
    {
        uint32_t uPorc;
        int32_t iPrice;
        int32_t iStep;
    };
    for (const SCase& c : {SCase{10, 1400, 150}, SCase{10, 1000, 100}, SCase{25, 4000, 1000},
                           SCase{10, 100, 0}, SCase{25, 3000, 750}, SCase{10, 1250, 150}})
        EXPECT_EQ(selection::ExperienceStep(c.uPorc, c.iPrice), c.iStep) << c.uPorc << "% of " << c.iPrice;
    // Zero is shown as a dash, so an absent value reads differently from a number.
    EXPECT_EQ(selection::ValueText(0), "  -");
    EXPECT_EQ(selection::ValueText(42), "42");
    EXPECT_EQ(selection::CountryNameKey(StrHandle("GRAN_BRETANYA")), StrHandle("LTEXT_PAIS_GRAN_BRETANYA"));
    // A country without a name text yields an empty handle, which converts to false.
    EXPECT_FALSE(selection::CountryNameKey(StrHandle("SAJONIA")));
}

TEST_F(SelectForcesTest, BudgetAndTheEighteenBattalionCapRefusePurchases)
{
    CUIC_DlgSelectArmy* pArmy = MakeArmy(".CREDITOS 1250");
    ASSERT_NE(pArmy, nullptr);
    // The credits text carries a trailing newline, which the comparison has to include.
    EXPECT_EQ(TextOf(*pArmy, FourCC("WTMO")), "1250\n");
    for (int i = 0; i < 13; ++i)
        Release(*pArmy, Tropa("INFANTERIA"));
    EXPECT_EQ(pArmy->GetCompras().size(), 12u) << "100 credits each: the thirteenth does not fit";
    EXPECT_EQ(pArmy->GetCreditosRestantes(), 50);
    EXPECT_EQ(TextOf(*pArmy, FourCC("WTMO")), "50\n");
    // The first page is removed before a second one is built under the same holder.
    pArmy->Kill();

    // Militia costs 50, so nineteen would cost 950 of the 25000. Money cannot be what stops the
    // last one, which isolates the cap.
    pArmy = MakeArmy(".CREDITOS 25000");
    ASSERT_NE(pArmy, nullptr);
    for (int i = 0; i < 19; ++i)
        Release(*pArmy, Tropa("MILICIA"));
    EXPECT_EQ(pArmy->GetCompras().size(), 18u) << "the nineteenth is refused with credits left";
    EXPECT_EQ(pArmy->GetCreditosRestantes(), 25000 - 18 * 50);
    // A troop without both icon styles cannot be bought; nor can an index of no troop.
    Release(*pArmy, Tropa("CABALLERIA"));
    EXPECT_EQ(pArmy->GetCompras().size(), 18u);
}

TEST_F(SelectForcesTest, ExperienceLevelsAreChargedAndRefunded)
{
    // The percentage applies to the price of the unit: 500% of the infantry's 100 makes 500 a
    // level. From 2500 the battalion takes 100 and the four steps from level 1 to 5 take 2000,
    // leaving 400.
    CUIC_DlgSelectArmy* pArmy = MakeArmy(".CREDITOS 2500 .COSTE_UPGRADE_EXPERIENCIA 500");
    ASSERT_NE(pArmy, nullptr);
    Release(*pArmy, Tropa("INFANTERIA"));
    ASSERT_NE(pArmy->GetSelected(), nullptr);
    Release(*pArmy, selection::NumberedId("EXP", 5));
    EXPECT_EQ(pArmy->GetSelected()->uNivel, 5u) << "one level costs 500: four cost 2000";
    EXPECT_EQ(pArmy->GetCreditosRestantes(), 400);
    EXPECT_TRUE(Checked(*pArmy, FourCC("EXP5")));
    const auto* pExp5 = dynamic_cast<const CUIC_Boton*>(pArmy->GetControl(FourCC("EXP5")));
    // Checks the whole chain in one assertion, since the next line follows each of these pointers.
    ASSERT_TRUE(pExp5 != nullptr && pExp5->GetZone() != nullptr && pExp5->GetZone()->GetToolTip() != nullptr);
    EXPECT_TRUE(pExp5->GetZone()->GetToolTip()->IsPending()) << "the pressed level's tooltip comes back";
    // Choosing a lower level moves the unit down and pays back the difference: three levels at 500
    // turn 400 into 1900.
    Release(*pArmy, selection::NumberedId("EXP", 2));
    EXPECT_EQ(pArmy->GetSelected()->uNivel, 2u);
    EXPECT_EQ(pArmy->GetCreditosRestantes(), 1900) << "going back refunds three levels";
    EXPECT_TRUE(Checked(*pArmy, FourCC("EXP2")));
    EXPECT_FALSE(Checked(*pArmy, FourCC("EXP3")));
    // Three more battalions at 100 bring 1900 down to 1600. Each purchase selects the new unit, so
    // the level request that follows applies to the last one, still at level 1. A request that
    // cannot be paid in full is refused as a whole; the unit does not rise part of the way.
    Release(*pArmy, Tropa("INFANTERIA"));
    Release(*pArmy, Tropa("INFANTERIA"));
    Release(*pArmy, Tropa("INFANTERIA"));
    Release(*pArmy, selection::NumberedId("EXP", 5));
    EXPECT_EQ(pArmy->GetSelected()->uNivel, 1u) << "1600 remain: 2000 for four levels do not fit";
    EXPECT_EQ(pArmy->GetCreditosRestantes(), 1600);
}

TEST_F(SelectForcesTest, TechnologiesShareTheFourthCostAndAreRefusedWithoutCredits)
{
    // The first technology is priced above the budget and the fourth below it, so one page shows
    // both a refusal and a purchase. The indices count from 0 while the keys and boxes count from
    // 1: index 3 is .COSTE_TECNOLOGIA_4.
    CUIC_DlgSelectArmy* pArmy = MakeArmy(".CREDITOS 2000 .COSTE_TECNOLOGIA_1 2500 .COSTE_TECNOLOGIA_4 700");
    ASSERT_NE(pArmy, nullptr);
    EXPECT_EQ(pArmy->GetTechnologyCost(3), 700u);
    EXPECT_EQ(pArmy->GetTechnologyCost(4), 700u) << "the fifth has no key of its own";
    // No key is given for the third technology, so this is the default price.
    EXPECT_EQ(pArmy->GetTechnologyCost(2), 1000u);
    Release(*pArmy, FourCC("MTE1"));
    EXPECT_FALSE(pArmy->HasTechnology(0));
    // A refused technology must also lose its check mark, or the page would show something that
    // was not bought.
    EXPECT_FALSE(Checked(*pArmy, FourCC("MTE1")));
    EXPECT_EQ(pArmy->GetCreditosRestantes(), 2000);
    // The fifth box pays the price of the fourth key: 2000 less 700 leaves 1300.
    Release(*pArmy, FourCC("MTE5"));
    EXPECT_TRUE(pArmy->HasTechnology(4));
    EXPECT_TRUE(Checked(*pArmy, FourCC("MTE5")));
    EXPECT_EQ(pArmy->GetCreditosRestantes(), 1300);
    // Leaving the page and coming back gives the technology back.
    pArmy->SetActive(false);
    pArmy->SetActive(true);
    EXPECT_FALSE(pArmy->HasTechnology(4));
    EXPECT_FALSE(Checked(*pArmy, FourCC("MTE5")));
    EXPECT_EQ(pArmy->GetCreditosRestantes(), 2000);
}

TEST_F(SelectForcesTest, RowsAreCentredForEveryKindAndOrderedByPrice)
{
    // One button template shared by all kinds. What varies is which kinds get one, since that
    // decides which buttons exist.
    const std::string templ = R"( [ .TEXT "T" .FONDO [ .SX 40 .SY 40 .SOLTADO [ .FILE "pic.png" ] ] ] )";
    CUIC_DlgSelectArmy* pArmy = MakeArmy(".POSICIONAMIENTO_TROPAS [ .X 500 .Y 100 .SX 60 ] .FILE_INGLATERRA \"pic.png\" .FILE_FRANCIA \"pic.png\""
                                         " .INFANTERIA [ .INFANTERIA" + templ + ".MILICIA" + templ + "]"
                                         " .CABALLERIA [ .CABALLERIA" + templ + "]");
    ASSERT_NE(pArmy, nullptr);
    const auto& infantry = pArmy->GetRow(0);
    ASSERT_EQ(infantry.size(), 2u);
    // The block lists infantry before militia, yet militia comes first because it costs 50 against
    // 100. The position follows the price and not the order of the keys.
    EXPECT_EQ(infantry[0]->m_uFliID, Tropa("MILICIA")) << "the cheapest first";
    EXPECT_EQ(infantry[1]->m_uFliID, Tropa("INFANTERIA"));
    EXPECT_TRUE(infantry[0]->IsActive());
    ASSERT_EQ(pArmy->GetRow(1).size(), 1u);
    EXPECT_FALSE(pArmy->GetRow(1)[0]->IsActive()) << "only the infantry row shows at first";
    EXPECT_TRUE(pArmy->GetRow(2).empty()) << "no template, no button";
    // Copied as a number because the page, and with it the row's buttons, is killed before the
    // value is used again.
    const int32_t iFirst = infantry[0]->GetX();
    EXPECT_EQ(infantry[1]->GetX() - iFirst, 60);
    // The sender is the group's button and the parameter names the row to show. The old row is
    // hidden in the same step, so the two do not overlap.
    Release(*pArmy, FourCC("GCB1"), FourCC("BCAB"));
    EXPECT_FALSE(infantry[0]->IsActive());
    EXPECT_TRUE(pArmy->GetRow(1)[0]->IsActive());
    pArmy->Kill();

    // One infantry kind without a template: the row is centred for two but shows one.
    // Country 1 (France in the sample) takes the texture named for index 1.
    pArmy = MakeArmy(".POSICIONAMIENTO_TROPAS [ .X 500 .Y 100 .SX 60 ] .FILE_INGLATERRA \"pic.png\""
                     " .INFANTERIA [ .INFANTERIA" + templ + "]");
    ASSERT_NE(pArmy, nullptr);
    ASSERT_EQ(pArmy->GetRow(0).size(), 1u);
    // Infantry stood second in the full row. With militia missing it moves up to the first place,
    // so no gap is left for the kind that has no template, although the centring still counts
    // both.
    EXPECT_EQ(pArmy->GetRow(0)[0]->GetX(), iFirst) << "placed where the first of two goes";
}

TEST_F(SelectForcesTest, RemovingSelectsTheFirstLeftAndIconKeysStayUnique)
{
    CUIC_DlgSelectArmy* pArmy = MakeArmy(".CREDITOS 1000");
    ASSERT_NE(pArmy, nullptr);
    for (int i = 0; i < 3; ++i)
        Release(*pArmy, Tropa("INFANTERIA"));
    // The keys are copied before anything is removed, since the purchase list changes with each
    // removal.
    const uint32_t uFirst = pArmy->GetCompras()[0]->uIdIcono;
    const uint32_t uLast = pArmy->GetCompras()[2]->uIdIcono;
    EXPECT_EQ(pArmy->GetSelected()->uIdIcono, uLast) << "the new battalion is selected";
    // A right click in the grid removes a unit; the parameter is its icon key and not its
    // position. The three battalions left 700 of the 1000 credits, and the refund of 100 gives the
    // 800 checked below.
    sUIMsg click = ForcesMsg(MSG_GAME_VISOR_MATRIZ_RCLICK, FourCC("VMTR"), uLast);
    pArmy->OnChildMessage(click);
    ASSERT_EQ(pArmy->GetCompras().size(), 2u);
    EXPECT_EQ(pArmy->GetSelected()->uIdIcono, uFirst);
    EXPECT_EQ(pArmy->GetCreditosRestantes(), 800);
    EXPECT_EQ(TextOf(*pArmy, FourCC("WDTR")), "100") << "the panel shows the newly selected one";
    Release(*pArmy, Tropa("INFANTERIA"));
    // A set drops duplicates, so three entries for three purchases prove that no two icons share a
    // key. A shared key would make a grid click ambiguous.
    std::set<uint32_t> keys;
    for (const auto& pCompra : pArmy->GetCompras())
        keys.insert(pCompra->uIdIcono);
    EXPECT_EQ(keys.size(), 3u) << "a key freed by a removal is not handed out again while others live";
    // Goes through the collected keys and not through the purchases, because each click takes an
    // entry out of that list.
    for (uint32_t uKey : std::set<uint32_t>(keys))
    {
        click.Param(1) = uKey;
        pArmy->OnChildMessage(click);
    }
    EXPECT_TRUE(pArmy->GetCompras().empty());
    EXPECT_EQ(pArmy->GetSelected(), nullptr);
    EXPECT_EQ(TextOf(*pArmy, FourCC("WDTR")), " ") << "removing the last clears the panel";
    EXPECT_TRUE(m_pReceiver->m_Senders.empty()) << "grid clicks are consumed";
}

TEST_F(SelectForcesTest, AcceptStoresTheArmyAndPassesOnOnlyOnThePlayersPage)
{
    // Both flags start out true so that the checks below mean something: accepting must clear the
    // network flag and must leave bAtacante alone.
    m_Arranque.m_bPartidaRed = true;
    m_Arranque.m_SPartidaRapida.localArmy.bAtacante = true;
    CUIC_DlgSelectArmy* pArmy = MakeArmy(".CREDITOS 5000 .COSTE_UPGRADE_EXPERIENCIA 100");
    ASSERT_NE(pArmy, nullptr);
    Release(*pArmy, Tropa("INFANTERIA"));
    // The level applies to the infantry because it is the selected unit at this point. After the
    // militia is bought, the same message would raise that one instead.
    Release(*pArmy, FourCC("EXP3"));
    Release(*pArmy, Tropa("MILICIA"));
    Release(*pArmy, FourCC("MTE2"));
    pArmy->Update();
    Release(*pArmy, FourCC("MSAR"));
    const auto& local = m_Arranque.m_SPartidaRapida.localArmy;
    EXPECT_EQ(local.batallones, (std::vector<uint32_t>{Tropa("INFANTERIA"), Tropa("MILICIA")}));
    // Runs parallel to batallones: infantry at the level 3 it was raised to, militia at the
    // initial level 1.
    EXPECT_EQ(local.experiencia, (std::vector<uint32_t>{3, 1}));
    // The second box sets this field; the other technology stays false, which shows that the boxes
    // are not mixed up.
    EXPECT_TRUE(local.tecnologias.bInfanteriaAvanzada);
    EXPECT_FALSE(local.tecnologias.bInstruccionOficiales);
    EXPECT_TRUE(local.bAtacante) << "the side is the battlefield page's";
    EXPECT_TRUE(m_Arranque.m_SPartidaRapida.bSeleccionLocal);
    EXPECT_FALSE(m_Arranque.m_bPartidaRed);
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("MSAR")}));
    pArmy->Kill();

    // Forgets the player's accept, so that an empty list later speaks for the computer's page
    // alone.
    m_pReceiver->m_Senders.clear();
    CUIC_DlgSelectArmy* pCpu = MakeArmy(".PLAYER_ARMY FALSE .CREDITOS 5000");
    ASSERT_NE(pCpu, nullptr);
    Release(*pCpu, Tropa("MILICIA"));
    Release(*pCpu, FourCC("MSAR"));
    // .PLAYER_ARMY FALSE directs the same accept button to the computer's side of the start data.
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.CPUArmy.batallones, (std::vector<uint32_t>{Tropa("MILICIA")}));
    EXPECT_TRUE(m_pReceiver->m_Senders.empty()) << "the computer's page launches instead of moving on";
    // The back button passes on; the close request turns into it.
    sUIMsg close = ForcesMsg(MSG_GAME_CLOSE_DIALOGO, FourCC("SA2_"));
    pCpu->OnChildMessage(close);
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("MSAX")}));
}

// Tells the two kinds of state apart: purchases, technologies and the country are cleared, while
// the prices read at Start stay.
TEST_F(SelectForcesTest, ResetEmptiesThePurchaseAndKeepsThePrices)
{
    CUIC_DlgSelectArmy* pArmy = MakeArmy(".CREDITOS 3000 .COSTE_UPGRADE_EXPERIENCIA 200");
    ASSERT_NE(pArmy, nullptr);
    Release(*pArmy, Tropa("INFANTERIA"));
    Release(*pArmy, FourCC("MTE3"));
    pArmy->Reset();
    EXPECT_TRUE(pArmy->GetCompras().empty());
    EXPECT_FALSE(pArmy->HasTechnology(2));
    EXPECT_FALSE(Checked(*pArmy, FourCC("MTE3")));
    EXPECT_EQ(pArmy->GetIdxPais(), 0u);
    // Reset has left the country at 0, so the page is shown again before buying. It then starts
    // from the full 3000, with nothing deducted for the infantry and technology bought earlier.
    pArmy->SetActive(true);
    Release(*pArmy, Tropa("INFANTERIA"));
    Release(*pArmy, FourCC("EXP2"));
    // At 200% of a price of 100 one level costs 200, so 2700 remain. With the share lost, the
    // level would not cost this amount.
    EXPECT_EQ(pArmy->GetCreditosRestantes(), 3000 - 100 - 200) << "the experience share survives the reset";
}

TEST_F(SelectForcesTest, NavyBuysUpToSixShipsAndStoresThem)
{
    CUIC_DlgSelectNavy* pNavy = MakeNavy(".CREDITOS 25000 .COSTE_UPGRADE_EXPERIENCIA 25 .COSTE_TECNOLOGIA 600");
    ASSERT_NE(pNavy, nullptr);
    EXPECT_EQ(pNavy->GetTexturePair(), 4u) << "France's textures";
    const uint32_t uFragata = m_pCampaign->Barco("FRAGATA", "FRANCIA");
    // Index 0 stands for no ship. Without this check a missing frigate in the sample would surface
    // later as a confusing mismatch.
    ASSERT_NE(uFragata, 0u);
    for (int i = 0; i < 7; ++i)
        Release(*pNavy, FourCC("BFRA"));
    ASSERT_EQ(pNavy->GetCompras().size(), 6u) << "the seventh ship is refused with credits left";
    EXPECT_EQ(pNavy->GetCompras()[0]->uClase, 1u);
    EXPECT_EQ(pNavy->GetCompras()[0]->uIdxDefBarco, uFragata);
    // The price is taken from the purchase, so the sums below hold for whatever the sample
    // campaign charges.
    const int32_t iPrice = pNavy->GetCompras()[0]->iCosteBase;
    EXPECT_EQ(pNavy->GetCreditosRestantes(), 25000 - 6 * iPrice);
    // A cheaper or different class does not get round the limit; it counts ships of all classes
    // together.
    Release(*pNavy, FourCC("BCOR"));
    EXPECT_EQ(pNavy->GetCompras().size(), 6u);
    Release(*pNavy, FourCC("EXP2"));
    EXPECT_EQ(pNavy->GetSelected()->uNivel, 2u);
    // One step from level 1 to 2 costs 25% of the ship's price, rounded to fifties by the shared
    // rule.
    EXPECT_EQ(pNavy->GetCreditosRestantes(), 25000 - 6 * iPrice - selection::ExperienceStep(25, iPrice));
    Release(*pNavy, FourCC("MTE1"));
    EXPECT_TRUE(pNavy->HasTechnology());
    // Removes the second ship, not the last one that was just raised. The later entries move up,
    // so the raised ship goes from index 5 to index 4 and must bring its level along.
    sUIMsg remove = ForcesMsg(MSG_GAME_VISOR_MATRIZ_RCLICK, FourCC("VIBA"), pNavy->GetCompras()[1]->uIdIcono);
    pNavy->OnChildMessage(remove);
    EXPECT_EQ(pNavy->GetCompras().size(), 5u);
    Release(*pNavy, FourCC("SNR_"));
    const auto& local = m_Arranque.m_SPartidaRapida.localNavy;
    EXPECT_EQ(local.flotas, std::vector<uint32_t>(5, uFragata));
    EXPECT_EQ(local.experiencia[5 - 1], 2u) << "the last ship kept its level";
    EXPECT_FALSE(local.tecnologias.bAltoMando) << "no record carries the naval technology";
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("SNR_")}));
}

// The opponent's side is Saxony in this fixture. The page must still start and fall back to pair
// 0, while a purchase is refused without failing when the country has no ship of that class.
TEST_F(SelectForcesTest, NavyOfAnUnlistedCountryTakesTheFirstTextures)
{
    CUIC_DlgSelectNavy* pNavy = MakeNavy(".PLAYER_ARMY FALSE");
    ASSERT_NE(pNavy, nullptr);
    EXPECT_EQ(pNavy->GetTexturePair(), 0u);
    Release(*pNavy, FourCC("BFRA"));
    EXPECT_TRUE(pNavy->GetCompras().empty()) << "Saxony has no frigate";
}
