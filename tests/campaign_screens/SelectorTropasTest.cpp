// The battle's troop bar over the fake battle world and the sample's troop-button styles: which troops get a
// button and in what order, the two rows and the relayout after a removal, the selection operations and
// their answers, the selection shown again on activation, the clicks passed on with their troop, the
// per-troop figures, and the definitions its start needs.
#include "../support/FakeBattleWorld.h"
#include "../ui/SampleArtSizes.h"
#include "../ui/UIFixture.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/battle/UIC_SelectorTropas.h"
#include "core/files/FileSystem.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/UIWidgets.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include <string>
#include <tuple>
#include <vector>

#include "platform/Safeguards.h"

namespace selector_tropas_test
{
// Exercises the battle's troop bar against a fake battle world, from building its buttons to
// reporting clicks. SetUp registers the widget creators, loads the button styles, writes a
// separator file and hangs the world as a service on a receiver; Selector then creates the bar
// under that receiver and starts it from a definition. Fill turns the world's troops into buttons,
// and later calls change the selection, the figures or the layout. The receiver keeps the messages
// the bar passes up. The tests put their troops in the world before Fill, which makes the buttons.
class CReceptorSelector final : public CUIC
{
public:
    explicit CReceptorSelector(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back({msg.uMsg, msg.uSender, msg.Param(1)}); }
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> m_Msgs;
};

constexpr uint32_t kJugador = 1;
// Or-ed into a troop's type to mark it as a commander.
constexpr uint32_t kMando = 0x40000;

class SelectorTropasTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        RegisterUIWidgetCreators();
        RegisterCampaignScreenCreators();
        AddSampleArtSizes(m_Textures, "art.txt", "ui/art/");
        AddSearchPath(kSampleDataFolder);
        // Needs the search path set just before, as the file is named relative to the sample
        // folder.
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
        // Six buttons go to the first row; the second row lies 70 lower and 10 to the right, with
        // 2 pixels between neighbours.
        m_Dir.Write("sep.sb", ".SEPARADOR [ .MAX_TROPAS 12 .CAMBIO_FILA 6 .SEPARACION_FILA 70 "
                              ".SEPARACION_COLUMNA 10 .SEPARACION 2 ]");
        m_pReceptor = new CReceptorSelector(nullptr);
        m_pTree->AddServiceTo<IHudTroops>(m_pReceptor, &m_World);
    }
    void TearDown() override
    {
        UIFixture::TearDown();
        ClearUIStyles();
    }
    // Puts one troop in the fake world; fX is the coordinate the bar sorts by within a type.
    SFakeTroop& Tropa(uint32_t uID, uint32_t uTipo, float fX, uint32_t uUnidades = 300,
                      uint32_t uJugador = kJugador)
    {
        SFakeTroop& t = m_World.AddTroop(uID, uUnidades);
        t.uIDJugador = uJugador;
        t.view.uTipo = uTipo;
        t.view.pos[0] = fX;
        return t;
    }
    // Returns null both when the factory cannot make the bar and when Start refuses the
    // definition, so the start test can check refusals through it.
    CUIC_SelectorTropas* Selector(const std::string& def = ".UIDEFS \"sep.sb\" .INIT_POS [ .X 100 .Y 600 ]")
    {
        auto* p = dynamic_cast<CUIC_SelectorTropas*>(
            CObjectFactory::Create(CUIC_SelectorTropas::kFactoryKey, m_pReceptor));
        if (p == nullptr)
            return nullptr;
        p->m_uFliID = FourCC("STRO");
        p->SetReceiverControl(m_pReceptor);
        return p->Start(ParseSbText(def)) ? p : nullptr;
    }
    /// Troop, x, y and priority of every button in display order.
    static std::vector<std::tuple<uint32_t, int32_t, int32_t, int32_t>> Botones(const CUIC_SelectorTropas& s)
    {
        std::vector<std::tuple<uint32_t, int32_t, int32_t, int32_t>> out;
        for (const CUIC_BotonInfoTropa* p : s.GetInfoTropas().tropas)
            out.emplace_back(p->m_uFliID, p->GetX(), p->GetY(), p->GetPriority());
        return out;
    }
    // Reads the mark on the buttons, in display order, while Seleccion reads the bar's own list in
    // the order of selecting; comparing the two shows when they drift apart.
    static std::vector<uint32_t> Marcadas(const CUIC_SelectorTropas& s)
    {
        std::vector<uint32_t> out;
        for (const CUIC_BotonInfoTropa* p : s.GetInfoTropas().tropas)
            if (p->IsInArea())
                out.push_back(p->m_uFliID);
        return out;
    }
    static std::vector<uint32_t> Seleccion(const CUIC_SelectorTropas& s)
    {
        std::vector<uint32_t> out;
        for (const CUIC_BotonInfoTropa* p : s.GetInfoTropas().tropasSelect)
            out.push_back(p->m_uFliID);
        return out;
    }

    CFakeBattleWorld m_World;
    CReceptorSelector* m_pReceptor = nullptr;
};

TEST_F(SelectorTropasTest, LivingTroopsOfThePlayerInTwoRowsByTypeThenPlace)
{
    // Ten buttons: types 1 and 2, each sorted from left to right; a commander, a troop without soldiers and
    // another player's troop get none.
    const struct
    {
        uint32_t uID, uTipo;
        float fX;
    } tropas[] = {{11, 2, 50.0f}, {12, 1, 300.0f}, {13, 1, -20.0f}, {14, 2, 10.0f},  {15, 1, 80.0f},
                  {16, 2, 90.0f}, {17, 1, 5.0f},   {18, 2, 60.0f},  {19, 1, 200.0f}, {20, 2, 70.0f}};
    for (const auto& t : tropas)
        Tropa(t.uID, t.uTipo, t.fX);
    // The type still holds bit 0x1, so the commander bit alone keeps this troop off the bar.
    Tropa(30, 1 | kMando, 0.0f);
    Tropa(31, 1, 0.0f, 0);
    Tropa(32, 1, 0.0f, 300, 2);
    CUIC_SelectorTropas* p = Selector();
    ASSERT_NE(p, nullptr);
    p->Fill(kJugador);
    EXPECT_EQ(p->GetIDJugador(), kJugador);
    // Buttons 63 pixels wide as their zones measure them, two pixels apart: six from (100, 600), four from
    // (110, 670).
    const std::vector<std::tuple<uint32_t, int32_t, int32_t, int32_t>> esperados = {
        {13, 100, 600, 5}, {17, 165, 600, 5}, {15, 230, 600, 5}, {19, 295, 600, 5}, {12, 360, 600, 5},
        {14, 425, 600, 5}, {11, 110, 670, 4}, {18, 175, 670, 4}, {20, 240, 670, 4}, {16, 305, 670, 4}};
    // Within a row a button stands 63 + 2 = 65 to the right of the one before: 100, 165 and so on
    // up to 425. The five troops of type 1 come first, then 14 of type 2 fills the sixth place and
    // the other four make up row two with priority 4.
    EXPECT_EQ(Botones(*p), esperados);
    for (const uint32_t uSin : {30u, 31u, 32u})
        EXPECT_FALSE(p->HasTropa(uSin)) << uSin;

    // Removing a first-row troop moves the others left and the second row's first up.
    p->Remove(17);
    // Troop 11 crosses from (110, 670) to (425, 600) and takes the first row's priority 5.
    const std::vector<std::tuple<uint32_t, int32_t, int32_t, int32_t>> tras = {
        {13, 100, 600, 5}, {15, 165, 600, 5}, {19, 230, 600, 5}, {12, 295, 600, 5}, {14, 360, 600, 5},
        {11, 425, 600, 5}, {18, 110, 670, 4}, {20, 175, 670, 4}, {16, 240, 670, 4}};
    EXPECT_EQ(Botones(*p), tras);
    EXPECT_FALSE(p->HasTropa(17));

    // Filled again for the same player: the same buttons, not twice as many.
    p->Fill(kJugador);
    // Troop 17 is back: Remove took its button, not the troop in the world, so there are ten again
    // and not nine.
    EXPECT_EQ(p->GetInfoTropas().tropas.size(), 10u);
}

TEST_F(SelectorTropasTest, SelectionOperationsAnswerAndActivationShowsTheSelectionAgain)
{
    for (const uint32_t uID : {1u, 2u, 3u})
        Tropa(uID, 1, static_cast<float>(uID));
    CUIC_SelectorTropas* p = Selector();
    ASSERT_NE(p, nullptr);
    p->Fill(kJugador);
    // The toggle returns the troop's new state; false is also the answer for a troop without a
    // button.
    EXPECT_TRUE(p->AlternarSeleccion(2));
    EXPECT_TRUE(p->AlternarSeleccion(3));
    EXPECT_EQ(Seleccion(*p), (std::vector<uint32_t>{2, 3}));
    EXPECT_FALSE(p->AlternarSeleccion(2)) << "a second toggle unselects";
    EXPECT_FALSE(p->IsSeleccionada(2));
    EXPECT_FALSE(p->AlternarSeleccion(9)) << "no button";
    // Returns the troop now selected, or 0 when there is none to select.
    EXPECT_EQ(p->SeleccionarUna(1), 1u);
    EXPECT_EQ(Seleccion(*p), std::vector<uint32_t>{1});
    EXPECT_EQ(Marcadas(*p), std::vector<uint32_t>{1});
    EXPECT_EQ(p->SeleccionarUna(9), 0u);
    EXPECT_TRUE(Seleccion(*p).empty()) << "the selection is cleared even for a troop without a button";
    EXPECT_TRUE(Marcadas(*p).empty());

    p->AlternarSeleccion(3);
    p->AlternarSeleccion(1);
    // Troop 2 is not selected, so this must leave the others and their order 3, 1 alone.
    p->Deseleccionar(2);
    EXPECT_EQ(Seleccion(*p), (std::vector<uint32_t>{3, 1}));
    // A button marked behind the bar's back is put right when the bar shows again.
    p->GetInfoTropas().tropas[1]->SetInAreaFlag(true);
    // tropas[1] is troop 2, marked but not selected; showing the bar rewrites the marks from the
    // selection list.
    p->SetActive(true);
    EXPECT_EQ(Marcadas(*p), (std::vector<uint32_t>{1, 3}));
    p->Remove(3);
    EXPECT_EQ(Seleccion(*p), std::vector<uint32_t>{1}) << "a removed troop leaves the selection";
    p->DeseleccionarTodas();
    EXPECT_TRUE(Seleccion(*p).empty());
    EXPECT_TRUE(Marcadas(*p).empty());
}

TEST_F(SelectorTropasTest, ClicksArePassedOnWithTheTroopAndFiguresReachItsButton)
{
    Tropa(5, 1, 0.0f);
    CUIC_SelectorTropas* p = Selector();
    ASSERT_NE(p, nullptr);
    p->Fill(kJugador);
    // 20 and 26 lie just outside the range 21 to 25 that is passed on.
    for (const uint32_t uMsg : {20u, 21u, 22u, 23u, 24u, 25u, 26u})
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = 5;
        p->OnChildMessage(msg);
    }
    const uint32_t kSTRO = FourCC("STRO");
    // The bar puts its own identifier in as the sender and moves the troop to parameter 1.
    EXPECT_EQ(m_pReceptor->m_Msgs,
              (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{
                  {21, kSTRO, 5}, {22, kSTRO, 5}, {23, kSTRO, 5}, {24, kSTRO, 5}, {25, kSTRO, 5}}));
    EXPECT_TRUE(p->GetInfoTropas().tropasSelect.empty()) << "a click selects nothing by itself";

    const CUIC_BotonInfoTropa* pBoton = p->GetInfoTropas().tropas[0];
    ASSERT_NE(pBoton->GetBarra(), nullptr);
    p->SetBajasTropa(5, 120);
    // The new total replaces the earlier one: 300 - 100 = 200, not 300 - 120 - 100 = 80. The 999
    // below exceeds the strength and stops at 0.
    p->SetBajasTropa(5, 100);
    EXPECT_EQ(pBoton->GetBarra()->GetValue(), 200u) << "the casualties count from full strength";
    p->SetBajasTropa(5, 999);
    EXPECT_EQ(pBoton->GetBarra()->GetValue(), 0u);
    ASSERT_NE(pBoton->GetBarraFatiga(), nullptr);
    p->SetValorBarraTropa(5, 40.6f);
    // 40.6 is rounded to the nearest, not cut.
    EXPECT_EQ(pBoton->GetBarraFatiga()->GetValue(), 41u);
    p->SetValorBarraTropa(9, 10.0f); // no button: nothing
    p->SetActividadTropa(9, 2);
}

TEST_F(SelectorTropasTest, StartNeedsItsDefinitionsFileWithItsSeparator)
{
    // A file that exists but has no .SEPARADOR block. The other two refusals are a definition that
    // names no file and one whose file is not found.
    m_Dir.Write("sin.sb", ".OTRA [ .X 1 ]");
    for (const char* pszDef : {".INIT_POS [ .X 1 .Y 2 ]", ".UIDEFS \"no_existe.sb\"", ".UIDEFS \"sin.sb\""})
        EXPECT_EQ(Selector(pszDef), nullptr) << pszDef;
    CUIC_SelectorTropas* p = Selector(".UIDEFS \"sep.sb\"");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetInfoSeparador().iCambioFila, 6);
    EXPECT_EQ(p->GetInfoSeparador().uMaxTropas, 12u);
    Tropa(1, 1, 0.0f);
    p->Fill(kJugador);
    EXPECT_EQ(Botones(*p), (std::vector<std::tuple<uint32_t, int32_t, int32_t, int32_t>>{{1, 0, 0, 5}}))
        << "without INIT_POS the bar starts at the origin";
}
} // namespace selector_tropas_test
