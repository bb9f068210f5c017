// The battlefield choice and the historical side choice over the sample campaign and its historical
// battles: activation in each mode, titles, objectives, pictures, the side toggle, the resets and the
// confirmation; then both sides loaded from the map file, flags, participants, the swap and the start.
#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "core/files/FileSystem.h"
#include "frontend/menu/MenuControls.h"
#include "frontend/setup/DlgSeleccionBandoHistorica.h"
#include "frontend/setup/DlgSelectEscenario.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"

#include <memory>
#include <string>

namespace
{
// A bare process with no behaviour of its own; it exists to carry the services the dialogs look
// up.
class CHistoricalHolder final : public CProc
{
public:
    using CProc::CProc;
};

// Stands in for the menu above the dialog. It keeps the message and sender of whatever reaches it,
// in order, so a test can tell what a dialog passed on, what it consumed and what it sent itself.
// Parameters are not recorded.
class CHistoricalReceiver final : public CUIC
{
public:
    using CUIC::CUIC;
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back({msg.uMsg, msg.uSender}); }
    std::vector<std::pair<uint32_t, uint32_t>> m_Msgs;
};

// Builds a message as a child control would send it. Param(1) carries the detail: the province for
// a click on the map, or the chosen button for a side group.
sUIMsg HistoricalMsg(uint32_t uMsg, uint32_t uSender, uint32_t uParam = 0)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uSender;
    msg.Param(1) = uParam;
    return msg;
}

class HistoricalSetupTest : public UIFixture
{
protected:
    // Controls and styles are registered before any dialog is made, and the services are on the
    // holder before the dialogs are created under it. The receiver comes last because it is a
    // child of that holder.
    void SetUp() override
    {
        UIFixture::SetUp();
        m_pCampaign = std::make_unique<CSampleCampaign>();
        RegisterMainMenuControls();
        // Bohemia is the one province given pictures here, and French and Austrian infantry the
        // only units given icons. Tests rely on the gaps too: the Baltic has no style, so its
        // picture must be null.
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "ESCENARIO_BOHEMIA" .PARAMS [ .FILE "pic.png" .X 600 .Y 200 .SX 200 .SY 150 ] ]
            [ .KEY "ESCENARIO_RED_BOHEMIA" .PARAMS [ .FILE "pic.png" .SX 200 .SY 150 ] ]
            [ .KEY "FRANCIA_INFANTERIA_BTN_SOLTADO" .PARAMS [ .FILE "pic.png" .SX 48 .SY 48 ] ]
            [ .KEY "AUSTRIA_INFANTERIA_BTN_SOLTADO" .PARAMS [ .FILE "pic.png" .SX 48 .SY 48 ] ])"),
                                    UI_STYLE_BITMAP));
        m_pHolder = CreateProcOf<CHistoricalHolder>(nullptr);
        const CCampaignDefs& defs = m_pCampaign->m_Defs;
        // The dialogs work on the fixture's own start data, so a test prepares their input and
        // reads their result through m_Arranque.
        m_pTree->AddServiceTo<svcDatosArranque>(m_pHolder, &m_Arranque);
        m_pTree->AddServiceTo<svcDefJugadores>(m_pHolder, const_cast<svcDefJugadores*>(&defs.GetDefJugadores()));
        m_pTree->AddServiceTo<svcDefPaises>(m_pHolder, const_cast<svcDefPaises*>(&defs.GetDefPaises()));
        m_pTree->AddServiceTo<svcDefProvincias>(m_pHolder,
                                                const_cast<svcDefProvincias*>(&defs.GetDefProvincias()));
        m_pTree->AddServiceTo<svcDefTropas>(m_pHolder, const_cast<svcDefTropas*>(&defs.GetDefTropas()));
        m_pTree->AddServiceTo<svcDefBarcos>(m_pHolder, const_cast<svcDefBarcos*>(&defs.GetDefBarcos()));
        m_pTree->AddServiceTo<svcIdxDefsConverter>(m_pHolder,
                                                   const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
        m_pReceiver = static_cast<CHistoricalReceiver*>(CreateProcOf<CHistoricalReceiver>(m_pHolder));
    }
    // The base is torn down first: the services on the holder point into the campaign's
    // definitions, so the campaign must outlive them.
    void TearDown() override
    {
        UIFixture::TearDown();
        m_pCampaign.reset();
    }
    // Creates a dialog by its factory key, connects it to the receiver and starts it from a block
    // made of a background, the caller's keys and the caller's controls. The result is null if the
    // key yields another class or if Start fails, so callers assert on it before use. The dialog
    // is not yet active: tests set their start data first and then activate it.
    template <class T> T* Make(const char* pszKey, const std::string& keys, const std::string& controls)
    {
        auto* pDialog = dynamic_cast<T*>(CObjectFactory::Create(pszKey, m_pHolder));
        if (pDialog == nullptr)
            return nullptr;
        pDialog->SetReceiverControl(m_pReceiver);
        const std::string block =
            R"(.FONDO [ .FILE "pic.png" .SX 1024 .SY 768 ] )" + keys + " .CONTROLES [ " + controls + " ]";
        return pDialog->Start(ParseSbText(block)) ? pDialog : nullptr;
    }
    // Mode 0 is the free choice and mode 1 the historical one. The map holds provinces 1, 5 and 9
    // only, which lets a test ask for one it lacks, such as 7.
    CUIC_DlgSelectEscenario* MakeEscenario(int iMode)
    {
        std::string controls;
        for (const char* pszId : {"WESC", "WOBT", "WOBJ"})
            controls += std::string(R"([ .TIPO "UIC_WRAPTEXT" .ID ')") + pszId +
                        R"(' .PARAMS [ .MSG " " .X 10 .Y 10 .SX 300 .SY 40 ] ] )";
        controls += R"([ .TIPO "UIC_CHECKBOX" .ID 'CBVT' .PARAMS [ .TEXT " " .COMPORTAMIENTO "FIJO" ] ])";
        controls += R"([ .TIPO "UIC_MAPAPAISES" .ID 'MAPP' .PARAMS [ .ZONA_SENSIBLE [ .RECT [ 0 0 300 200 ] ]
            .PROVINCIAS [ [ .PROVINCIA [ .IDX 1 .BMP_SOLTADO [ .FILE "p.png" .SX 20 .SY 20 ] ] ]
                          [ .PROVINCIA [ .IDX 5 .BMP_SOLTADO [ .FILE "p.png" .X 40 .SX 20 .SY 20 ] ] ]
                          [ .PROVINCIA [ .IDX 9 .BMP_SOLTADO [ .FILE "p.png" .X 80 .SX 20 .SY 20 ] ] ] ] ] ])";
        return Make<CUIC_DlgSelectEscenario>("UIC_DLGSELECTESCENARIO", ".MODO_FUNCIONAMIENTO " + std::to_string(iMode),
                                             controls);
    }
    // The flag table has three countries, matching the three flags the loading test expects. There
    // are no side or start buttons: the tests send those releases straight to the dialog by id.
    CUIC_DlgSeleccionBandoHistorica* MakeSides()
    {
        return Make<CUIC_DlgSeleccionBandoHistorica>(
            "UIC_DLGSELECCIONBANDOHISTORICA",
            R"(.BITMAP_READY "pic.png" .BITMAP_PAISES [ .BASE_U 4 .BASE_V 8
                .FRANCIA [ .FILE "pic.png" .U 0 .V 0 .SX 32 .SY 20 ]
                .PRUSIA [ .FILE "pic.png" .U 64 .V 0 .SX 32 .SY 20 ]
                .AUSTRIA [ .FILE "pic.png" .U 32 .V 0 .SX 32 .SY 20 ] ]
              .BITMAP_FRAGATA [ .SX 40 .SY 40 ] .FILE_BITMAPS_GRANB "pic.png")",
            R"([ .TIPO "UIC_TEXT" .ID 'TABL' .PARAMS [ .TEXT " " ] ]
               [ .TIPO "UIC_TEXT" .ID 'LFEC' .PARAMS [ .TEXT " " ] ]
               [ .TIPO "UIC_VISORMATRIZCTRLS" .ID 'EJER' .PARAMS [ .MATRIZ [ .FILAS 3 .COLUMNAS 9 ]
                   .DRAW_PARAMS [ .X 10 .Y 400 .OBJ_WIDTH 48 .OBJ_HEIGHT 48 ] ] ])");
    }
    static std::string WrapText(const CUIC_Dialogo& dialog, const char (&id)[5])
    {
        const auto* pWrap = dynamic_cast<const CUIC_WrapText*>(dialog.GetControl(FourCC(id)));
        return pWrap != nullptr ? StrHandleGetString(pWrap->GetRawText().Id()) : std::string("<none>");
    }
    // The same lookup for plain text controls, reading the text from their text info.
    static std::string Text(const CUIC_Dialogo& dialog, const char (&id)[5])
    {
        const auto* pText = dynamic_cast<const CUIC_Text*>(dialog.GetControl(FourCC(id)));
        return pText != nullptr ? std::string(pText->GetTextInfo().hText.Text()) : std::string("<none>");
    }
    // Indices come from the campaign by key, so most tests need not know the order of the
    // provinces.
    uint32_t Provincia(const char* pszKey) const { return m_pCampaign->Idx(pszKey, DEFCTX_PROVINCIAS); }

    std::unique_ptr<CSampleCampaign> m_pCampaign;
    svcDatosArranque m_Arranque;
    CProc* m_pHolder = nullptr;
    CHistoricalReceiver* m_pReceiver = nullptr;
};
} // namespace

// The second argument picks attacker or defender and the third adds the historical prefix. With
// both false, Bohemia gives the plain defender key.
TEST_F(HistoricalSetupTest, ObjectivesKeysFollowSideAndKind)
{
    const svcDefProvincias& provincias = m_pCampaign->m_Defs.GetDefProvincias();
    const uint32_t uBohemia = Provincia("BOHEMIA");
    EXPECT_EQ(provincias.BuildObjectivesKey(uBohemia, true, true),
              StrHandle("LTEXT_BATALLA_HISTORICA_OBJETIVOS_ATACANTE_BOHEMIA"));
    EXPECT_EQ(provincias.BuildObjectivesKey(uBohemia, false, false), StrHandle("LTEXT_OBJETIVOS_DEFENSOR_BOHEMIA"));
    EXPECT_FALSE(provincias.BuildObjectivesKey(999, true, false)) << "no province, no key";
}

TEST_F(HistoricalSetupTest, FreeModeConfirmsProvinceOneAsAttacker)
{
    CUIC_DlgSelectEscenario* pDialog = MakeEscenario(0);
    ASSERT_NE(pDialog, nullptr);
    // Set to a non-zero value so that the zero read below can only come from the activation.
    m_Arranque.m_uFlagTutoriales = 3;
    pDialog->SetActive(true);
    EXPECT_EQ(m_Arranque.m_uFlagTutoriales, 0u);
    EXPECT_EQ(pDialog->GetProvinciaSel(), 1u);
    EXPECT_EQ(WrapText(*pDialog, "WOBJ"), "LTEXT_OBJETIVOS_ATACANTE_ILE_DE_FRANCE");
    sUIMsg confirm = HistoricalMsg(MSG_GAME_BUTTON_RELEASE, FourCC("MSEK"));
    pDialog->OnChildMessage(confirm);
    const auto& rapida = m_Arranque.m_SPartidaRapida;
    EXPECT_EQ(rapida.uIdxProvincia, 1u);
    // Battle type 1 is a land battle; the sea province in a later test gives 2.
    EXPECT_EQ(rapida.TipoBatalla, 1u);
    EXPECT_TRUE(rapida.localArmy.bAtacante);
    // The computer takes the side opposite to the player's, in its navy as well as its army.
    EXPECT_FALSE(rapida.CPUNavy.bAtacante);
    EXPECT_FALSE(rapida.bBatallaHistorica);
    EXPECT_EQ(m_Arranque.m_SConfigCampana.Victoria, 2u) << "unchecked: victory by objectives";
    ASSERT_EQ(m_pReceiver->m_Msgs.size(), 1u) << "the confirm release itself is not passed on";
    // The release of MSEK is replaced by one whose sender names the next step: MSET for a free
    // land battle, MSEN for a sea one and SBAT for a historical one.
    EXPECT_EQ(m_pReceiver->m_Msgs[0].second, FourCC("MSET"));
}

TEST_F(HistoricalSetupTest, FreeModeKeepsTheProvinceTheListChoseWhenTheMapHasIt)
{
    CUIC_DlgSelectEscenario* pDialog = MakeEscenario(0);
    ASSERT_NE(pDialog, nullptr);
    // (set-up province, the one shown): the list's choice, one the map lacks, none.
    for (const auto& [uElegida, uVista] : {std::pair{5u, 5u}, std::pair{7u, 1u}, std::pair{0u, 1u}})
    {
        m_Arranque.m_SPartidaRapida.uIdxProvincia = uElegida;
        // The set-up province is read on activation, so the dialog is closed and reopened for each
        // pair.
        pDialog->SetActive(false);
        pDialog->SetActive(true);
        EXPECT_EQ(pDialog->GetProvinciaSel(), uVista) << "set-up province " << uElegida;
        sUIMsg confirm = HistoricalMsg(MSG_GAME_BUTTON_RELEASE, FourCC("MSEK"));
        pDialog->OnChildMessage(confirm);
        // Confirming writes back the province shown, not the one asked for: 7 is not on the map,
        // so 1 is shown and 1 replaces it in the start data.
        EXPECT_EQ(m_Arranque.m_SPartidaRapida.uIdxProvincia, uVista);
    }
}

// Walks one dialog through a land province, a change of side and a sea province, then confirms.
// Each step builds on the state left by the one before, so the order of the messages matters.
TEST_F(HistoricalSetupTest, SideToggleAndSeaProvincesChangeTheObjectivesNotThePicture)
{
    CUIC_DlgSelectEscenario* pDialog = MakeEscenario(0);
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    sUIMsg click = HistoricalMsg(CUIC_MapaPaises::MSG_MAPA_PAISES_PULSACION, FourCC("MAPP"), Provincia("BOHEMIA"));
    pDialog->OnChildMessage(click);
    CUIC_Bitmap* pPicture = pDialog->GetPicture();
    ASSERT_NE(pPicture, nullptr) << "Bohemia has a picture style";
    // The same click is sent twice and the pointers are compared: selecting the current province
    // again must not rebuild its picture.
    pDialog->OnChildMessage(click);
    EXPECT_EQ(pDialog->GetPicture(), pPicture) << "reselecting keeps the picture";
    // A side change arrives from the group GCB1, with the button now chosen, here MSED for the
    // defender, in Param(1).
    sUIMsg side = HistoricalMsg(MSG_GAME_BUTTON_RELEASE, FourCC("GCB1"), FourCC("MSED"));
    pDialog->OnChildMessage(side);
    EXPECT_FALSE(pDialog->IsAttacker());
    EXPECT_EQ(WrapText(*pDialog, "WOBT"), "LTEXT_UI_MENUSELESCENARIO_OBJETIVOSDEFENSOR");
    EXPECT_EQ(WrapText(*pDialog, "WOBJ"), "LTEXT_OBJETIVOS_DEFENSOR_BOHEMIA");
    EXPECT_EQ(pDialog->GetPicture(), pPicture);
    // The message is reused with another province. The player is still the defender, yet the
    // heading expected for the sea is one fixed key with ATACANTE in it, and the objectives are
    // blank.
    click.Param(1) = Provincia("MAR_BALTICO");
    pDialog->OnChildMessage(click);
    EXPECT_EQ(WrapText(*pDialog, "WOBT"), "LTEXT_BATALLA_HISTORICA_OBJETIVOS_ATACANTE_BAHIACADIZ");
    EXPECT_EQ(WrapText(*pDialog, "WOBJ"), " ");
    EXPECT_EQ(pDialog->GetPicture(), nullptr) << "no style for the sea";
    sUIMsg confirm = HistoricalMsg(MSG_GAME_BUTTON_RELEASE, FourCC("MSEK"));
    pDialog->OnChildMessage(confirm);
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.TipoBatalla, 2u);
    // The side chosen while Bohemia was selected survives the move to the sea: the player's navy
    // defends and the computer's attacks.
    EXPECT_FALSE(m_Arranque.m_SPartidaRapida.localNavy.bAtacante);
    EXPECT_TRUE(m_Arranque.m_SPartidaRapida.CPUNavy.bAtacante);
    ASSERT_FALSE(m_pReceiver->m_Msgs.empty());
    EXPECT_EQ(m_pReceiver->m_Msgs.back().second, FourCC("MSEN"));
    EXPECT_TRUE(m_pReceiver->m_Msgs.size() == 1u) << "side and map messages are consumed";
}

// Leaving must undo the setup before the menu reacts to the button. The four resets therefore
// carry the dialog's own id and come first, and the button's release follows unchanged; the
// comparison covers the order as well as the contents.
TEST_F(HistoricalSetupTest, BackSendsTheFourResetsBeforeTheRelease)
{
    CUIC_DlgSelectEscenario* pDialog = MakeEscenario(0);
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    sUIMsg back = HistoricalMsg(MSG_GAME_BUTTON_RELEASE, FourCC("MSEX"));
    pDialog->OnChildMessage(back);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {128, pDialog->m_uFliID}, {129, pDialog->m_uFliID}, {130, pDialog->m_uFliID}, {131, pDialog->m_uFliID},
        {MSG_GAME_BUTTON_RELEASE, FourCC("MSEX")}};
    EXPECT_EQ(m_pReceiver->m_Msgs, expected);
}

// Nothing is clicked on the map: activation alone must select the first historical battle, and the
// objectives key must carry the historical prefix.
TEST_F(HistoricalSetupTest, HistoricalModeSelectsTheFirstBattleAndConfirmsIt)
{
    CUIC_DlgSelectEscenario* pDialog = MakeEscenario(1);
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    EXPECT_EQ(pDialog->GetProvinciaSel(), Provincia("BOHEMIA"));
    EXPECT_EQ(WrapText(*pDialog, "WOBJ"), "LTEXT_BATALLA_HISTORICA_OBJETIVOS_ATACANTE_BOHEMIA");
    const std::string title = WrapText(*pDialog, "WESC");
    // The separator is searched for instead of the whole title, so the test does not depend on the
    // texts on either side of it.
    EXPECT_NE(title.find(" - "), std::string::npos) << title;
    const auto* pTitle = dynamic_cast<const CUIC_WrapText*>(pDialog->GetControl(FourCC("WESC")));
    ASSERT_NE(pTitle, nullptr);
    EXPECT_FLOAT_EQ(pTitle->GetMeasureScale(), 0.75f) << "a battle's title is drawn smaller than a province's";
    sUIMsg confirm = HistoricalMsg(MSG_GAME_BUTTON_RELEASE, FourCC("MSEK"));
    pDialog->OnChildMessage(confirm);
    EXPECT_TRUE(m_Arranque.m_SPartidaRapida.bBatallaHistorica);
    ASSERT_EQ(m_pReceiver->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pReceiver->m_Msgs[0].second, FourCC("SBAT"));
}

// Follows the side page from loading to closing. Activation reads the battle of the chosen
// province and fills both armies, a side change exchanges them, the start confirms them and
// closing clears the drawing.
TEST_F(HistoricalSetupTest, SidesLoadFromTheMapFileAndSwap)
{
    // A reference into the start data, so later checks see what the dialog has written without
    // fetching it again.
    auto& rapida = m_Arranque.m_SPartidaRapida;
    // The province must be set before the activation below, since that is what decides which
    // battle is loaded.
    rapida.uIdxProvincia = Provincia("BOHEMIA");
    CUIC_DlgSeleccionBandoHistorica* pDialog = MakeSides();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetTablaBanderas().size(), 3u);
    EXPECT_EQ(pDialog->GetTablaIconosBarcos().size(), 18u);
    pDialog->SetActive(true);
    // The battle runs them as each side's opening script: they are files, not text keys.
    EXPECT_EQ(m_Arranque.hIntroAtacante,
              StrHandle("Game/GameModes/BatallasHistoricas/introMuestraAtacante.lua"));
    for (const StrHandle& hIntro : {m_Arranque.hIntroAtacante, m_Arranque.hIntroDefensor})
        EXPECT_TRUE(FileExists(hIntro.Text())) << hIntro.Text();
    // The player attacks by default and so receives the French side, while the computer receives
    // the Austrian one. The swap below reverses this.
    EXPECT_EQ(rapida.localArmy.uIdxJugador, m_pCampaign->Idx("JUG_FRANCIA", DEFCTX_JUGADORES));
    EXPECT_EQ(rapida.CPUArmy.uIdxJugador, m_pCampaign->Idx("JUG_AUSTRIA", DEFCTX_JUGADORES));
    EXPECT_TRUE(rapida.localArmy.bAtacante);
    EXPECT_TRUE(rapida.localArmy.tecnologias.bInstruccionOficiales);
    EXPECT_TRUE(rapida.CPUArmy.tecnologias.bAltoMando);
    ASSERT_FALSE(rapida.localArmy.batallones.empty());
    EXPECT_EQ(rapida.localArmy.batallones[0], m_pCampaign->Tropa("INFANTERIA", "FRANCIA"));
    // Experience runs parallel to the battalions: entry 0 belongs to battalion 0.
    EXPECT_EQ(rapida.localArmy.experiencia[0], 2u);
    EXPECT_EQ(rapida.paisesAtacantes, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(rapida.paisesDefensores, (std::vector<uint32_t>{2}));
    // Flags are listed with the attackers first. Countries 1 and 3 give two flags in the left
    // column, at 182 and 221, a step of 39 for flags 32 wide; country 2 gives the one at 653 on
    // the right.
    ASSERT_EQ(pDialog->GetFlags().size(), 3u);
    EXPECT_EQ(pDialog->GetFlags()[0]->GetX(), 182);
    EXPECT_EQ(pDialog->GetFlags()[1]->GetX(), 221);
    EXPECT_EQ(pDialog->GetFlags()[2]->GetX(), 653);
    EXPECT_EQ(pDialog->GetFlags()[0]->GetY(), 386);
    EXPECT_FALSE(pDialog->GetUnitIcons().empty()) << "the French infantry have an icon style";
    // Row 0 is the computer and row 1 the player. The column depends on the side, 216 for the
    // attacker and 688 for the defender, so a change of side moves the texts but not their order.
    ASSERT_EQ(pDialog->GetParticipantTexts().size(), 2u);
    EXPECT_EQ(pDialog->GetParticipantTexts()[0]->GetX(), 688) << "the computer defends";
    EXPECT_EQ(pDialog->GetParticipantTexts()[1]->GetX(), 216);
    EXPECT_NE(pDialog->GetPicture(), nullptr);
    EXPECT_EQ(pDialog->GetPicture()->GetX(), 440);

    // Taken as a copy, because the swap rewrites the army it comes from.
    const std::vector<uint32_t> attackers = rapida.localArmy.batallones;
    sUIMsg defend = HistoricalMsg(MSG_GAME_BUTTON_RELEASE, FourCC("BTUD"));
    pDialog->OnChildMessage(defend);
    // Side 0 is the defender, numbered as on the network page.
    EXPECT_EQ(pDialog->GetBandoLocal(), 0);
    EXPECT_EQ(rapida.CPUArmy.batallones, attackers) << "the computer takes the attacking side";
    EXPECT_FALSE(rapida.localArmy.bAtacante);
    EXPECT_EQ(rapida.localArmy.uIdxJugador, m_pCampaign->Idx("JUG_AUSTRIA", DEFCTX_JUGADORES));
    ASSERT_EQ(pDialog->GetParticipantTexts().size(), 2u);
    EXPECT_EQ(pDialog->GetParticipantTexts()[0]->GetX(), 216) << "the rows swap columns";
    EXPECT_EQ(pDialog->GetParticipantTexts()[1]->GetX(), 688);
    // Unlike the battlefield page, which consumes side messages, this one handles the release and
    // still hands it to its receiver.
    ASSERT_FALSE(m_pReceiver->m_Msgs.empty());
    EXPECT_EQ(m_pReceiver->m_Msgs.back().second, FourCC("BTUD")) << "the side release is passed on";

    // Cleared first, so that finding it true afterwards proves the start has set it.
    m_Arranque.m_SPartidaRapida.bSeleccionLocal = false;
    sUIMsg start = HistoricalMsg(MSG_GAME_BUTTON_RELEASE, FourCC("MREA"));
    pDialog->OnChildMessage(start);
    EXPECT_TRUE(rapida.bSeleccionLocal);
    // The start must keep the swapped sides and not fall back to the default of the player
    // attacking.
    EXPECT_TRUE(rapida.CPUArmy.bAtacante);
    EXPECT_FALSE(rapida.localArmy.bAtacante);
    // Flags and unit icons live only while the page is active; closing must empty both lists, or
    // reopening could show the old ones beside the new.
    pDialog->SetActive(false);
    EXPECT_TRUE(pDialog->GetFlags().empty());
    EXPECT_TRUE(pDialog->GetUnitIcons().empty());
}

// At sea the sides are fleets, so the results are read from localNavy and its flotas, which hold
// indices of ship definitions.
TEST_F(HistoricalSetupTest, NavalSidesTakeTheFirstShipOfEachClass)
{
    auto& rapida = m_Arranque.m_SPartidaRapida;
    rapida.uIdxProvincia = Provincia("MAR_BALTICO");
    CUIC_DlgSeleccionBandoHistorica* pDialog = MakeSides();
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    // Location 1 is the sea. This follows from the province alone, as nothing else in the start
    // data is set for it.
    EXPECT_EQ(pDialog->GetUbicacion(), 1u);
    EXPECT_EQ(rapida.localNavy.uIdxJugador, m_pCampaign->Idx("JUG_GRAN_BRETANYA", DEFCTX_JUGADORES));
    const svcDefBarcos& barcos = m_pCampaign->m_Defs.GetDefBarcos();
    // Each index is looked up again in the ship definitions to check that the ship belongs to
    // country 5 and was not taken from another navy that has the same class.
    for (uint32_t uIdx : rapida.localNavy.flotas)
        EXPECT_EQ(barcos.GetDef(uIdx)->uIdxPais, 5u);
    EXPECT_LE(rapida.localNavy.flotas.size(), 3u) << "a class the country lacks is skipped";
    // The two lists run in parallel, so a skipped class must leave no experience entry behind;
    // otherwise later ships would take the wrong one.
    EXPECT_EQ(rapida.localNavy.flotas.size(), rapida.localNavy.experiencia.size());
    EXPECT_EQ(Text(*pDialog, "TABL"), " ") << "the sample's texts are keys without an @";
}

TEST_F(HistoricalSetupTest, AProvinceWithoutBattleLeavesTheSidesEmpty)
{
    auto& rapida = m_Arranque.m_SPartidaRapida;
    rapida.uIdxProvincia = Provincia("MISNIA");
    // A marker battalion placed beforehand: if activation cleared or refilled the army without a
    // battle to load, the 7 would be gone.
    rapida.localArmy.batallones = {7};
    CUIC_DlgSeleccionBandoHistorica* pDialog = MakeSides();
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    EXPECT_EQ(rapida.localArmy.batallones, (std::vector<uint32_t>{7})) << "nothing loaded, nothing changed";
    EXPECT_TRUE(pDialog->GetFlags().empty());
    EXPECT_TRUE(pDialog->IsActive()) << "the dialog still opens";
}
