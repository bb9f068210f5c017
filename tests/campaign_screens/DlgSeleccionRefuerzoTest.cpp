// The reinforcement list: the commanders it lists for a player's side, a page of buttons, the choice of one
// with his battalions, the close messages and the picture prefixes.
#include "../ui/SliderBlocks.h"
#include "../ui/UIFixture.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/UIC_DlgSeleccionRefuerzo.h"
#include "support/CaseNames.h"
#include "support/FakeEstadoJuego.h"
#include "support/SbText.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/service/UIStyles.h"

#include <fstream>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Stands in for the dialog's owner and keeps a copy of each message it receives, in order, so that
// a test can check them after the dialog has closed.
class CRefuerzoReceptor final : public CUIC
{
public:
    explicit CRefuerzoReceptor(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

// Fixture with two players on opposite sides and a started dialog that is not yet shown. Tests
// drive it with Show() and with messages handed straight to it, without a pointer.
class DlgSeleccionRefuerzoTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        RegisterCampaignScreenCreators();
        // A battalion picture for the Russian battalions of a troop type without a prefix.
        std::ofstream(m_Dir.Path() / "estilos.sb")
            << R"(.BITMAP_PARAMS [ [ .KEY "RUSIA_IMG" .PARAMS [ .FILE "pic.png" .SX 40 .SY 40 ] ] ])";
        ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
        // Player 1 belongs to side 10, with Tipo 1, and is given the attackers' list; player 2
        // belongs to side 20, with Tipo 0, and gets the defenders'.
        for (const auto& [uIDBando, uTipo] : {std::pair<uint32_t, uint32_t>{10, 1}, {20, 0}})
        {
            SBando& bando = m_Estado.m_Bandos[uIDBando];
            bando.uIDBando = uIDBando;
            bando.Tipo = uTipo;
            bando.hNombre = StrHandle("");
        }
        // The definition key decides the pictures: JUG_RUSIA gives the prefix RUSIA_, and with an
        // empty troop prefix this leads to the style RUSIA_IMG loaded above.
        Jugador(1, 10, "JUG_RUSIA");
        Jugador(2, 20, "JUG_FRANCIA");
        TInfoConflicto& info = m_Estado.m_Escenario.infoEscenarioBatalla;
        // Attackers: three armies with commanders and one without; defenders: one.
        Ejercito(100, 1, 1001, {1002, 1003});
        // Commander 0 means none, so this army must be left out of the list. Army 103 is the
        // opposite case: a commander without battalions, who is still listed.
        Ejercito(101, 1, 0, {1004});
        Ejercito(102, 1, 1011, {1012});
        Ejercito(103, 1, 1021, {});
        Ejercito(200, 2, 2001, {2002});
        info.setRefuerzosAtacantes = {100, 101, 102, 103};
        info.setRefuerzosDefensores = {200};
        m_pReceptor = new CRefuerzoReceptor(nullptr);
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pReceptor, &m_Estado);
        m_pLista = dynamic_cast<CUIC_DlgSeleccionRefuerzo*>(
            CObjectFactory::Create(CUIC_DlgSeleccionRefuerzo::kFactoryKey, m_pReceptor));
        ASSERT_NE(m_pLista, nullptr);
        m_pLista->m_uFliID = FourCC("VREF");
        m_pLista->SetReceiverControl(m_pReceptor);
        // The number of positions sets the page size: two for officers here, so three commanders
        // need two pages.
        ASSERT_TRUE(m_pLista->Start(ParseSbText(
            R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 200 ]
               .POS_OFICIALES [ [ .X 10 .Y 20 .SX 60 .SY 80 ] [ .X 90 .Y 20 .SX 60 .SY 80 ] ]
               .POS_BATALLONES [ [ .X 10 .Y 120 .SX 40 .SY 40 ] ]
               .CONTROLES [ [ .TIPO "UIC_SLIDER" .ID 'SLID' .PARAMS [ )" +
            SliderBlock(false, 100) + " ] ] ]")));
    }
    // The styles are released before the base class cleans up, while the fixture's own environment
    // still exists.
    void TearDown() override
    {
        ClearUIStyles();
        UIFixture::TearDown();
    }
    // The player's id also serves as the index of its definition, which links the player record to
    // its key in m_ClavesDef.
    void Jugador(uint32_t uId, uint32_t uBando, const char* pszDef)
    {
        SJugador j;
        j.uIDJugador = uId;
        j.uIDBando = uBando;
        j.uIdxIDDef = uId;
        m_Estado.m_Jugadores[uId] = j;
        m_Estado.m_ClavesDef[uId] = pszDef;
    }
    // Stores the army and a battalion record for each of its members. The commander is a battalion
    // too, but he is not put in setBatallones, so the list of his troops does not contain him.
    void Ejercito(uint32_t uId, uint32_t uJugador, uint32_t uMando,
                  std::initializer_list<uint32_t> batallones)
    {
        SEjercito e;
        e.uIDEjercito = uId;
        e.uIDJugador = uJugador;
        e.uIDMando = uMando;
        for (uint32_t b : batallones)
            e.setBatallones.Insert(b);
        m_Estado.m_Ejercitos[uId] = e;
        if (uMando != 0)
            Batallon(uMando, uJugador, uId);
        for (uint32_t b : batallones)
            Batallon(b, uJugador, uId);
    }
    void Batallon(uint32_t uId, uint32_t uJugador, uint32_t uEjercito)
    {
        SBatallon b;
        b.uIDBatallon = uId;
        b.uIDJugador = uJugador;
        b.uIDEjercito = uEjercito;
        b.Atributos.m_uUnidades = 30;
        m_Estado.m_Batallones[uId] = b;
    }
    // Imitates a button being released by sending the dialog the message directly. The id need not
    // belong to an existing button, which the test uses for an empty slot.
    void Release(uint32_t uId)
    {
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        msg.uSender = uId;
        m_pLista->OnChildMessage(msg);
    }

    CFakeEstadoJuego m_Estado;
    CRefuerzoReceptor* m_pReceptor = nullptr;
    CUIC_DlgSeleccionRefuerzo* m_pLista = nullptr;
};

// The steps depend on each other: the page reached by the slider decides which commander a button
// id stands for, and the last choice must be gone when another player's list is shown.
TEST_F(DlgSeleccionRefuerzoTest, ListsTheSidesCommandersAndReturnsTheChosenOne)
{
    m_pLista->Show(1);
    EXPECT_EQ(m_pLista->GetOficiales(), (std::vector<uint32_t>{1001, 1011, 1021}))
        << "an army without commander";
    EXPECT_EQ(m_pLista->GetCurOficial(), 0u);
    EXPECT_EQ(m_pLista->PageCount(), 2) << "the third commander has a page of his own";
    ASSERT_EQ(m_pLista->GetBotonesOficiales().size(), 2u) << "a page holds two commanders";
    EXPECT_EQ(m_pLista->GetBotonesOficiales()[1]->m_uFliID, FourCC("BTE1"));
    auto* pSlider = dynamic_cast<CUIC_Slider*>(m_pLista->GetControl(FourCC("SLID")));
    ASSERT_NE(pSlider, nullptr);
    EXPECT_TRUE(pSlider->IsActive());
    // The slider counts pages from 0, so two pages give a maximum of 1.
    EXPECT_EQ(pSlider->GetMaximum(), 1);
    sUIMsg bajar;
    bajar.uMsg = MSG_GAME_SLIDER_DOWN;
    m_pLista->OnChildMessage(bajar);
    ASSERT_EQ(m_pLista->GetBotonesOficiales().size(), 1u);
    // Button ids are numbered by place on the page, not in the whole list. The second page starts
    // at index 2, so slot 0 is the third commander, 1021.
    Release(FourCC("BTE0"));
    EXPECT_EQ(m_pLista->GetCurOficial(), 1021u);
    m_pLista->OnChildMessage(bajar);
    EXPECT_EQ(m_pLista->GetStartOfi(), 2) << "no page past the last";
    sUIMsg subir;
    subir.uMsg = MSG_GAME_SLIDER_UP;
    m_pLista->OnChildMessage(subir);
    EXPECT_EQ(m_pLista->GetStartOfi(), 0);

    // Back on the first page, slot 1 is index 0 + 1, commander 1011, whose army 102 holds the
    // single battalion 1012.
    Release(FourCC("BTE1"));
    EXPECT_EQ(m_pLista->GetCurOficial(), 1011u);
    EXPECT_EQ(m_pLista->GetCurBatallones(), (std::vector<uint32_t>{1012})) << "by its country's picture";
    Release(FourCC("BTE7"));
    EXPECT_EQ(m_pLista->GetCurOficial(), 1011u) << "no commander in that slot";

    Release(FourCC("BTSI"));
    Release(FourCC("BTNO"));
    // Exactly two messages: choosing commanders and turning pages told the receiver nothing. BTSI
    // closes with 128 and BTNO with 129.
    ASSERT_EQ(m_pReceptor->m_Msgs.size(), 2u);
    EXPECT_EQ(m_pReceptor->m_Msgs[0].uMsg, static_cast<uint32_t>(MSG_GAME_CLOSE_DIALOGO));
    EXPECT_EQ(m_pReceptor->m_Msgs[0].uSender, FourCC("VREF"));
    EXPECT_EQ(m_pReceptor->m_Msgs[0].Param(1), 128u);
    EXPECT_EQ(m_pReceptor->m_Msgs[1].Param(1), 129u);

    // The dialog is shown again without being started anew, so Show() itself has to replace the
    // list, clear the choice and its battalions and hide the slider.
    m_pLista->Show(2);
    EXPECT_EQ(m_pLista->GetOficiales(), (std::vector<uint32_t>{2001})) << "the defenders' list";
    EXPECT_FALSE(pSlider->IsActive()) << "one page: no slider";
    EXPECT_EQ(m_pLista->GetCurOficial(), 0u);
    EXPECT_TRUE(m_pLista->GetCurBatallones().empty());
    m_pLista->Show(99);
    EXPECT_TRUE(m_pLista->GetOficiales().empty()) << "an unknown player";
}

// Twelve positions are defined but only ten are used, which keeps the slot in the button ids to
// one digit, BTE0 to BTE9.
TEST_F(DlgSeleccionRefuerzoTest, APageUsesAtMostTenCommanderSlots)
{
    std::string posiciones;
    for (int i = 0; i < 12; ++i)
        posiciones += "[ .X " + std::to_string(i * 70) + " .Y 20 .SX 60 .SY 80 ] ";
    TInfoConflicto& info = m_Estado.m_Escenario.infoEscenarioBatalla;
    // Eleven more commanders join the three from SetUp, 14 in all, so ten fill the first page and
    // four are left for a second.
    for (uint32_t i = 0; i < 11; ++i)
    {
        Ejercito(300 + i, 1, 3001 + i, {});
        info.setRefuerzosAtacantes.Insert(300 + i);
    }
    auto* pLista = dynamic_cast<CUIC_DlgSeleccionRefuerzo*>(
        CObjectFactory::Create(CUIC_DlgSeleccionRefuerzo::kFactoryKey, m_pReceptor));
    ASSERT_NE(pLista, nullptr);
    pLista->m_uFliID = FourCC("VREF");
    // This definition has no slider and no battalion positions; the list must still be built and
    // divided into pages without them.
    ASSERT_TRUE(pLista->Start(
        ParseSbText(".FONDO [ .FILE \"pic.png\" .SX 400 .SY 200 ] .POS_OFICIALES [ " + posiciones + "]")));
    pLista->Show(1);
    ASSERT_EQ(pLista->GetOficiales().size(), 14u);
    EXPECT_EQ(pLista->SlotsPerPage(), 10u);
    EXPECT_EQ(pLista->PageCount(), 2);
    ASSERT_EQ(pLista->GetBotonesOficiales().size(), 10u);
    EXPECT_EQ(pLista->GetBotonesOficiales().back()->m_uFliID, FourCC("BTE9"));
}

// One row of the prefix table: a definition key and a troop type, with the three prefixes expected
// from them. An empty string means that no prefix applies.
struct SPrefijo
{
    const char* pszCase;
    const char* pszDef;
    uint32_t uTipo;
    const char* pszPais;
    const char* pszRango;
    const char* pszTropa;
};

class RefuerzoPrefijos : public ::testing::TestWithParam<SPrefijo>
{
};

// The country prefix depends only on the key, while rank and troop prefixes are both read from the
// same type value, so one value can yield both, either or none.
TEST_P(RefuerzoPrefijos, FollowTheCountryRankAndTroopTables)
{
    const SPrefijo& c = GetParam();
    EXPECT_EQ(CUIC_DlgSeleccionRefuerzo::CountryPrefix(c.pszDef), c.pszPais);
    EXPECT_EQ(CUIC_DlgSeleccionRefuerzo::RankPrefix(c.uTipo), c.pszRango);
    EXPECT_EQ(CUIC_DlgSeleccionRefuerzo::TroopPrefix(c.uTipo), c.pszTropa);
}

// The types are bit masks. In 0x40010 the bit 0x40000 gives the lieutenant and 0x10 the militia;
// in 0x11 the militia bit wins over the fusilier's 0x1. Spain has no country prefix, yet its troop
// prefix is still found.
INSTANTIATE_TEST_SUITE_P(
    Casos, RefuerzoPrefijos,
    ::testing::Values(
        SPrefijo{"russian_general", "JUG_RUSIA", 0x100000, "RUSIA_", "GENERAL_", ""},
        SPrefijo{"british_lieutenant_militia", "JUG_GRAN_BRETANYA", 0x40010, "GRAN_BRETANYA_", "TENIENTE_",
                 "MILICIA_"},
        SPrefijo{"other_nation_fusilier", "JUG_ESPANYA", 0x1, "", "", "FUSILERO_"},
        SPrefijo{"militia_bit_before_fusilier", "JUG_AUSTRIA", 0x11, "AUSTRIA_", "", "MILICIA_"},
        SPrefijo{"late_militia_bits", "JUG_PRUSIA", 0x400000, "PRUSIA_", "", "MILICIA_"},
        SPrefijo{"field_gun_and_marshal", "JUG_FRANCIA", 0x220000, "FRANCIA_", "MARISCAL_", "CANON_CAMP_"}),
    SCaseNameFromPsz());
} // namespace
