// The quest window over a table of quests: buttons by the player's quests, hover and clicks, requirement
// lines met or unmet with the chosen units, the claim and choice buttons, the question and reward boxes and
// what its receiver hears; and the requirement lines composed from a quest's requirements.
#include "../ui/PointerFixture.h"
#include "FuenteQuestsTabla.h"
#include "campaign/state/records/QuestRecords.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/quests/UIC_VentanaQuest.h"
#include "core/containers/KeyedPoolList.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <map>
#include <memory>
#include <string>

#include "platform/Safeguards.h"

// Named, so that its helpers stay apart from other files built in one unit with it.
namespace pruebas_ventana_quest
{
// Serves both as the window's parent and as its receiver control, so whatever the window sends to
// its receiver passes through OnChildMessage here. Tests compare the number of recorded entries to
// prove that a step sent nothing.
class COyenteQuest final : public CUIC
{
public:
    explicit COyenteQuest(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override
    {
        // The boxes' own announcements pass by; only the window's requests count.
        if (msg.uMsg == CUIC_VentanaQuest::MSG_GANAR_QUEST ||
            msg.uMsg == CUIC_VentanaQuest::MSG_OPEN_SELECCION_EFECTIVOS_EN_QUEST)
            m_Msgs.push_back({msg.uMsg, msg.Param(1), msg.Param(2)});
    }
    // One entry per request in order of arrival: message number, first parameter, second
    // parameter. Nothing empties the list during a test, so the expected sizes add up from step to
    // step.
    std::vector<std::array<uint32_t, 3>> m_Msgs;
};

// Body of a button definition without its outer brackets; Definicion puts it between brackets for
// each of the two buttons. The picture it names needs a size in m_Textures, which SetUp gives it.
const std::string kBoton =
    ".TEXT \"-\" .FONDO [ .SX 60 .SY 20 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE \"pic.png\" ] ]";
// Body shared by the question box and the large reward box, also without outer brackets.
const std::string kCaja =
    ".FONDO [ .FILE \"pic.png\" .SX 400 .SY 300 ] .TEXT [ .CENTER [ .YTOPMARGEN 110 ] ] "
    ".MB_BUTTONS [ .FONDO [ .SX 101 .SY 32 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE \"pic.png\" ] ] ]";
// Unlike the two fragments above, this one carries its own brackets. It lays out both the quest
// buttons and the requirement lines; four rows in one column leave room for the three quests and
// for the three requirements of the longest one.
const std::string kRejilla =
    "[ .MATRIZ [ .FILAS 4 .COLUMNAS 1 ] .DRAW_PARAMS [ .X 10 .Y 10 .OBJ_WIDTH 100 .OBJ_HEIGHT 40 ] ]";

// Puts together the window's definition. With bConCondiciones false the whole .CONDICIONES_LIST
// block is left out and the rest stays the same, so a failing Start can only be due to that block.
std::string Definicion(bool bConCondiciones = true)
{
    std::string def = ".FONDO [ .FILE \"pic.png\" .X 0 .Y 0 .SX 600 .SY 400 ] .QUEST_LIST " + kRejilla;
    if (bConCondiciones)
        def += " .CONDICIONES_LIST [ .BITMAP_CONDICION [ .CUMPLIDA [ .FILE \"i.png\" .SX 16 .SY 16 ] "
               ".NO_CUMPLIDA [ .FILE \"i.png\" .SX 16 .SY 16 ] ] .TEXTO_CONDICION [ .SX 200 .SY 20 ] "
               ".VISOR_OBJETIVOS " +
               kRejilla + " ]";
    def += " .DESCRIPCION [ .X 0 .Y 0 .SX 200 .SY 50 ] .RECOMPENSA [ .X 0 .Y 0 .SX 200 .SY 50 ]"
           " .NOMBREQUEST [ .X 0 .Y 0 .SX 200 .SY 20 ] .COBRAR [ " +
           kBoton + " ] .SELECCION_EFECTIVOS [ " + kBoton + " ] .MENSAJES_QUEST [ " + kCaja +
           " ] .MENSAJES_QUEST_GRANDE [ " + kCaja + " ]";
    return def;
}

// SetUp prepares a table of three quests, Ventana builds the window over it, and the helpers feed
// it the messages its child controls would send. Tests change the table through m_pFuente while
// the window is already using it.
class VentanaQuestTest : public PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        // Ventana makes the window by its factory key, so the creators have to be registered
        // before any test body runs.
        RegisterCampaignScreenCreators();
        m_Textures.m_Sizes["pic.png"] = {600, 400};
        m_Textures.m_Sizes["i.png"] = {16, 16};
        // The loop writes one bitmap style for each of four button states, with keys such as
        // BTN_DEFAULT_NORMAL and BTN_DEFAULT_VACIO.
        std::string estilos;
        for (const char* pszEstado : {"NORMAL", "SELECCIONADO", "PULSADO", "VACIO"})
            estilos += std::string("[ .KEY \"BTN_DEFAULT_") + pszEstado +
                       "\" .PARAMS [ .FILE \"i.png\" .SX 16 .SY 16 ] ] ";
        ASSERT_TRUE(LoadStyleTable(ParseSbText(estilos), UI_STYLE_BITMAP));
        m_pOyente = new COyenteQuest(nullptr);
        // The window will take ownership of the table, so a plain pointer is kept beside the
        // owning one. It lets a test alter money, cheat or winners after the move.
        auto pFuente = std::make_unique<CFuenteTabla>();
        m_pFuente = pFuente.get();
        // The rows cover three situations: a quest with one money and two unit requirements, one
        // whose false flag leaves its button empty for kJugador, and one with no requirements.
        // Tests address them by position 0, 1 and 2, not by the definition indices 5, 6 and 7.
        m_pFuente->m_Filas = {
            {5,
             kIDCarto,
             "CARTOGRAFIA",
             true,
             {Requisito("money", CQuest::TR_RIQUEZA_DINERO),
              Requisito("3 inf", CQuest::TR_EFECTIVO_TERRESTRE, "INFANTERIA"),
              Requisito("1 frig", CQuest::TR_EFECTIVO_MARITIMO, "FRAGATA")}},
            {6, kIDFerro, "FERROCARRIL", false, {Requisito("money", CQuest::TR_RIQUEZA_DINERO)}},
            {7, kIDExpo, "EXPO", true, {}}};
        m_pFuenteDueno = std::move(pFuente);
    }
    void TearDown() override
    {
        // The base fixture is taken down first and the styles are cleared last, the reverse of
        // SetUp. The style table is filled through free functions and not held by the fixture, so
        // without the clearing its entries would outlast the test.
        PointerFixture::TearDown();
        ClearUIStyles();
    }
    // Moves m_pFuenteDueno into the window, so it works once per table: a second call needs the
    // owner filled again. Returns null when the factory gives no such window or when Start refuses
    // the definition.
    CUIC_VentanaQuest* Ventana(const std::string& def = Definicion())
    {
        auto* p = dynamic_cast<CUIC_VentanaQuest*>(
            CObjectFactory::Create(CUIC_VentanaQuest::kFactoryKey, m_pOyente));
        if (p == nullptr)
            return nullptr;
        p->m_uFliID = FourCC("V_QS");
        p->SetReceiverControl(m_pOyente);
        // The source has to be in place before Start, because Start already creates one entry per
        // quest from it.
        p->SetFuente(std::move(m_pFuenteDueno));
        return p->Start(ParseSbText(def)) ? p : nullptr;
    }
    // Calls OnChildMessage directly, with uSender naming the child that would have spoken. No
    // pointer movement or layout is involved, so a test can also send a message for a button that
    // is empty or suspended.
    static void Enviar(CUIC_VentanaQuest* p, uint32_t uMsg, uint32_t uSender, uint32_t uParam1 = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uSender;
        msg.Param(1) = uParam1;
        p->OnChildMessage(msg);
    }
    // Returns a reference into the window's own list, not a copy, because tests compare its
    // address with GetQuestSelected. The index is not checked.
    static const CUIC_VentanaQuest::sInfoQuest& Entrada(CUIC_VentanaQuest* p, size_t i)
    {
        return p->GetInfoQuests()[i];
    }
    // The click names the button by its control id, which is 0 until MostrarQuestsJugador has put
    // it in the grid. A test must therefore show a player's quests before clicking.
    static void Click(CUIC_VentanaQuest* p, size_t i)
    {
        Enviar(p, MSG_GAME_VISOR_MATRIZ_LCLICK, FourCC("MTQS"), Entrada(p, i).uIDCtrlQuest);
    }
    // Collects the states of a quest's requirement cells in the order of its requirements. In the
    // expectations 2 is a met line and 0 an unmet one.
    static std::vector<uint32_t> EstadosCeldas(CUIC_VentanaQuest* p, size_t i)
    {
        std::vector<uint32_t> out;
        for (const CWrapTextIconVisorMatrizObj* pCelda : Entrada(p, i).objetivos.vCtrls)
            out.push_back(pCelda->GetState());
        return out;
    }
    static std::string Texto(const CUIC_WrapText* p) { return p->GetRawText().Text(); }

    COyenteQuest* m_pOyente = nullptr;
    CFuenteTabla* m_pFuente = nullptr;
    std::unique_ptr<CFuenteTabla> m_pFuenteDueno;
};

TEST_F(VentanaQuestTest, StartNeedsEveryPartAndBuildsOneButtonAndGridPerQuest)
{
    EXPECT_EQ(Ventana(Definicion(false)), nullptr) << "without the requirement grids";
    // The first call moved the table into the window that failed to start, leaving the owner
    // empty. Ventana does not kill that window, so its table can still be copied here, and
    // m_pFuente is then pointed at the copy the second window will use.
    m_pFuenteDueno = std::make_unique<CFuenteTabla>(*m_pFuente);
    m_pFuente = m_pFuenteDueno.get();
    auto* p = Ventana();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetInfoQuests().size(), 3u);
    EXPECT_EQ(Entrada(p, 0).uIDQuest, 5u) << "entries carry the definition index";
    EXPECT_EQ(Entrada(p, 0).objetivos.vCtrls.size(), 3u);
    EXPECT_EQ(Entrada(p, 2).objetivos.vCtrls.size(), 0u);
    EXPECT_EQ(std::string(Entrada(p, 0).pCtrl->GetToolTip()->Text()), "LTEXT_BLANK") << "no text style";
    EXPECT_EQ(Entrada(p, 0).uIDCtrlQuest, 0u) << "not in the grid until shown for a player";
}

TEST_F(VentanaQuestTest, ButtonsAreEmptyForQuestsNotThePlayersAndIgnoreHoverAndClicks)
{
    auto* p = Ventana();
    ASSERT_NE(p, nullptr);
    p->MostrarQuestsJugador(kJugador);
    // A quest that is not the player's keeps its place in the grid as an empty button, so the
    // count is three and not two.
    EXPECT_EQ(p->GetMatrizQuest()->GetCount(), 3u);
    EXPECT_EQ(Entrada(p, 0).pCtrl->GetState(), CIconVisorMatrizObj::STATE_NORMAL);
    EXPECT_EQ(Entrada(p, 1).pCtrl->GetState(), CIconVisorMatrizObj::STATE_VACIO);
    EXPECT_EQ(Entrada(p, 2).pCtrl->GetState(), CIconVisorMatrizObj::STATE_NORMAL);
    const uint32_t kMTQS = FourCC("MTQS");
    // Hover and click are both sent to the empty button; neither may change its state, and the
    // click may not select it.
    Enviar(p, MSG_GAME_VISOR_MATRIZ_SELECT, kMTQS, Entrada(p, 1).uIDCtrlQuest);
    Click(p, 1);
    EXPECT_EQ(Entrada(p, 1).pCtrl->GetState(), CIconVisorMatrizObj::STATE_VACIO);
    EXPECT_EQ(p->GetQuestSelected(), nullptr);
    Enviar(p, MSG_GAME_VISOR_MATRIZ_SELECT, kMTQS, Entrada(p, 0).uIDCtrlQuest);
    EXPECT_EQ(Entrada(p, 0).pCtrl->GetState(), CIconVisorMatrizObj::STATE_SELECT);
    Enviar(p, MSG_GAME_VISOR_MATRIZ_UNSELECT, kMTQS, Entrada(p, 0).uIDCtrlQuest);
    EXPECT_EQ(Entrada(p, 0).pCtrl->GetState(), CIconVisorMatrizObj::STATE_NORMAL);
    Click(p, 0);
    Enviar(p, MSG_GAME_VISOR_MATRIZ_UNSELECT, kMTQS, Entrada(p, 0).uIDCtrlQuest);
    EXPECT_EQ(Entrada(p, 0).pCtrl->GetState(), CIconVisorMatrizObj::STATE_PULSADA) << "the pressed one stays";
    // Another player sees every quest empty.
    p->MostrarQuestsJugador(kJugador + 1);
    EXPECT_EQ(p->GetQuestSelected(), nullptr);
    EXPECT_EQ(Entrada(p, 0).pCtrl->GetState(), CIconVisorMatrizObj::STATE_VACIO);
    // Showing another player refills the grid instead of adding to it: the count stays at 3 and
    // does not become 6.
    EXPECT_EQ(p->GetMatrizQuest()->GetCount(), 3u);
}

TEST_F(VentanaQuestTest, RequirementsAreMetWithTheChosenUnitsOfTheirKind)
{
    auto* p = Ventana();
    ASSERT_NE(p, nullptr);
    p->MostrarQuestsJugador(kJugador);
    Click(p, 0);
    ASSERT_EQ(p->GetQuestSelected(), &Entrada(p, 0));
    EXPECT_EQ(Texto(p->GetNombreQuest()), "N50");
    EXPECT_EQ(Texto(p->GetDescripcion()), "D50");
    EXPECT_EQ(Texto(p->GetRecompensa()), "R50");
    EXPECT_TRUE(Entrada(p, 0).objetivos.pMatriz->IsActive());
    // Money is answered by the table and is met at once, while the infantry and frigate lines wait
    // for chosen units. One unmet line is enough to keep the claim button suspended; the choice
    // button is open because the quest asks for units.
    EXPECT_EQ(EstadosCeldas(p, 0), (std::vector<uint32_t>{2, 0, 0}));
    EXPECT_TRUE(p->GetCobrar()->IsSuspended());
    EXPECT_FALSE(p->GetSelecEfectivos()->IsSuspended());
    std::vector<StrHandle> tipos;
    // The types come in the order of the requirements, and the money line contributes none.
    p->GetTiposEfectivosRequeridos(tipos);
    EXPECT_EQ(tipos, (std::vector<StrHandle>{StrHandle("INFANTERIA"), StrHandle("FRAGATA")}));

    // The expected states follow the quest's lines: money, infantry, frigate. The claim is open
    // only in the case where all three are 2.
    struct SCaso
    {
        std::vector<uint32_t> batallones, barcos;
        std::vector<uint32_t> estados;
        bool bCobrar;
    };
    // In the first case the cavalry does not count towards the infantry, so two of three leaves
    // that line at 0 while the frigate is met. The second names four ids but three different
    // battalions, which meets the infantry line, and has no ship.
    const SCaso casos[] = {
        {{kInfanteria, kInfanteria + 1, kCaballeria}, {kFragata}, {2, 0, 2}, false}, // two of the three
        {{kInfanteria, kInfanteria + 1, kInfanteria + 1, kInfanteria + 2}, {}, {2, 2, 0}, false}, // each once
        {{kInfanteria, kInfanteria + 1, kInfanteria + 2}, {kFragata}, {2, 2, 2}, true},
    };
    for (const SCaso& c : casos)
    {
        // Each call replaces the previous choice: the frigate met in the first case is unmet again
        // in the second, whose ship list is empty.
        p->SetEfectivosSeleccionados(c.batallones, c.barcos);
        EXPECT_EQ(EstadosCeldas(p, 0), c.estados);
        EXPECT_EQ(!p->GetCobrar()->IsSuspended(), c.bCobrar);
    }
    CKeyedPoolList elegidos(true);
    p->GetEfectivosSeleccionados(elegidos);
    // Battalions and ships come back in one list: three and one from the last case.
    EXPECT_EQ(elegidos.GetCount(), 4u);
    // The cheat lets an unmet quest be claimed.
    m_pFuente->m_bDinero = false;
    // Changing a flag in the table tells the window nothing. Setting an empty choice makes it
    // evaluate the requirements again, which is why the same call is repeated after the cheat is
    // switched on.
    p->SetEfectivosSeleccionados({}, {});
    EXPECT_TRUE(p->GetCobrar()->IsSuspended());
    m_pFuente->m_bTruco = true;
    p->SetEfectivosSeleccionados({}, {});
    EXPECT_FALSE(p->GetCobrar()->IsSuspended());
}

// Being selected and being shown are separate. A second click on the shown quest empties the
// texts, its grid and both buttons, yet GetQuestSelected still returns it; a third click brings
// everything back.
TEST_F(VentanaQuestTest, ClickingTheShownQuestHidesItAndAgainShowsIt)
{
    auto* p = Ventana();
    ASSERT_NE(p, nullptr);
    p->MostrarQuestsJugador(kJugador);
    Click(p, 2);
    EXPECT_FALSE(p->GetCobrar()->IsSuspended()) << "no requirements: claimable";
    EXPECT_TRUE(p->GetSelecEfectivos()->IsSuspended()) << "and no units to choose";
    Click(p, 0);
    // Pressing another quest releases the earlier one to its normal state, so only one button
    // stays pressed.
    EXPECT_EQ(Entrada(p, 2).pCtrl->GetState(), CIconVisorMatrizObj::STATE_NORMAL);
    Click(p, 0);
    // Hiding leaves the button in the hover state, not the normal one.
    EXPECT_EQ(Entrada(p, 0).pCtrl->GetState(), CIconVisorMatrizObj::STATE_SELECT);
    EXPECT_EQ(Texto(p->GetNombreQuest()), "");
    EXPECT_FALSE(Entrada(p, 0).objetivos.pMatriz->IsActive());
    EXPECT_TRUE(p->GetCobrar()->IsSuspended());
    EXPECT_TRUE(p->GetSelecEfectivos()->IsSuspended());
    EXPECT_EQ(p->GetQuestSelected(), &Entrada(p, 0)) << "it stays selected";
    Click(p, 0);
    EXPECT_EQ(Entrada(p, 0).pCtrl->GetState(), CIconVisorMatrizObj::STATE_PULSADA);
    EXPECT_EQ(Texto(p->GetNombreQuest()), "N50");
}

TEST_F(VentanaQuestTest, TheClaimIsAskedThenSentAndItsRewardShown)
{
    auto* p = Ventana();
    ASSERT_NE(p, nullptr);
    const uint32_t kBTCB = FourCC("BTCB"), kMSNO = FourCC("MSNO");
    p->MostrarQuestsJugador(kJugador);
    Click(p, 0);
    Enviar(p, MSG_GAME_BUTTON_RELEASE, FourCC("BTSE"));
    ASSERT_EQ(m_pOyente->m_Msgs.size(), 1u);
    // The message numbers are written out instead of using the window's constants, so a change in
    // their values fails here. The request to choose units carries the quest and leaves the second
    // parameter at 0.
    EXPECT_EQ(m_pOyente->m_Msgs[0], (std::array<uint32_t, 3>{112, kIDCarto, 0}));

    m_pFuente->m_bPuedeCobrar = false;
    Enviar(p, MSG_GAME_BUTTON_RELEASE, kBTCB);
    EXPECT_TRUE(p->GetMensaje()->IsActive());
    EXPECT_EQ(p->GetMensaje()->GetInfoBtns().buttons.size(), 1u) << "only OK when it cannot be claimed";
    m_pFuente->m_bPuedeCobrar = true;
    Enviar(p, MSG_GAME_BUTTON_RELEASE, kBTCB);
    EXPECT_EQ(p->GetMensaje()->GetInfoBtns().buttons.size(), 2u);
    // No units have been chosen yet, so the quest's unit lines are unmet. Answering yes is not
    // enough by itself: the window looks at the claim button again before sending.
    Enviar(p, MSG_GAME_CLOSE_DIALOGO, kMSNO, CUIC_Dialogo::BUTTON_YES);
    EXPECT_EQ(m_pOyente->m_Msgs.size(), 1u) << "the claim button is suspended: nothing is sent";

    p->SetEfectivosSeleccionados({kInfanteria, kInfanteria + 1, kInfanteria + 2}, {kFragata});
    // With the requirements met, the answer no sends nothing and the answer yes sends one claim.
    // The count therefore goes from 1 to 2 over both lines, and the claim names the quest and the
    // player.
    Enviar(p, MSG_GAME_CLOSE_DIALOGO, kMSNO, CUIC_Dialogo::BUTTON_NO);
    Enviar(p, MSG_GAME_CLOSE_DIALOGO, kMSNO, CUIC_Dialogo::BUTTON_YES);
    ASSERT_EQ(m_pOyente->m_Msgs.size(), 2u);
    EXPECT_EQ(m_pOyente->m_Msgs[1], (std::array<uint32_t, 3>{111, kIDCarto, kJugador}));

    // The controller granted it: no reward text, no box; the quest shows won.
    m_pFuente->m_Ganadores[kIDCarto] = kJugador;
    // The winner is entered in the table before the window is told, so that its refresh finds the
    // quest already won. The chosen units are dropped as well, which the empty list below
    // confirms.
    p->QuestCobrada(kIDCarto);
    EXPECT_FALSE(p->GetMensajeGrande()->IsActive());
    EXPECT_TRUE(p->GetCobrar()->IsSuspended());
    EXPECT_TRUE(p->GetSelecEfectivos()->IsSuspended());
    EXPECT_FALSE(Entrada(p, 0).objetivos.pMatriz->IsActive());
    CKeyedPoolList elegidos(true);
    p->GetEfectivosSeleccionados(elegidos);
    EXPECT_EQ(elegidos.GetCount(), 0u);
    m_pFuente->m_hRecompensas = StrHandle("Gold");
    // The same call is made again with a reward text in the table; the text alone decides whether
    // the large box opens.
    p->QuestCobrada(kIDCarto);
    EXPECT_TRUE(p->GetMensajeGrande()->IsActive());
    EXPECT_EQ(std::string(p->GetMensajeGrande()->GetInfoText().pWrapText->GetRawText().Text()), "Gold");

    // Closing the window forgets the player and the selection.
    Enviar(p, MSG_GAME_CLOSE_DIALOGO, FourCC("V_QS"));
    EXPECT_EQ(p->GetJugador(), 0u);
    EXPECT_EQ(p->GetQuestSelected(), nullptr);
    EXPECT_EQ(p->GetMatrizQuest()->GetCount(), 0u);
}

// Gives each kind of name its own prefix around the key it was asked for. A composed line thus
// shows both which lookup was used and with which key: building 12 reads E12, capital 8 reads C8
// and port 9 reads P9.
class CNombresTabla final : public INombresRequisitos
{
public:
    StrHandle Edificio(uint32_t u) const override { return StrHandle(("E" + std::to_string(u)).c_str()); }
    StrHandle Tropa(const StrHandle& h) const override
    {
        return StrHandle((std::string("T_") + h.Text()).c_str());
    }
    StrHandle Barco(const StrHandle& h) const override
    {
        return StrHandle((std::string("B_") + h.Text()).c_str());
    }
    StrHandle Capital(uint32_t u) const override { return StrHandle(("C" + std::to_string(u)).c_str()); }
    StrHandle Puerto(uint32_t u) const override { return StrHandle(("P" + std::to_string(u)).c_str()); }
};

TEST_F(VentanaQuestTest, RequirementLinesFollowTheWindowsOrderWithSingularAndPluralTemplates)
{
    // Shuts the text tables down on leaving the test, also when an ASSERT returns early. It is
    // declared before the tables are started so that no exit path skips it.
    struct STextos
    {
        ~STextos() { TextTableShutdown(); }
    } textos;
    ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
    ASSERT_TRUE(TextTableLoadEntries(
        ParseSbText(
            R"(.ENTRADAS [ [ .LTEXT_MQ_DINERO "M%d" ] [ .LTEXT_MQ_COMIDA "F%d" ] [ .LTEXT_MQ_CONSTRUCCION "build %s" ] [ .LTEXT_MQ_BATALLONES "%d bats %s" ] [ .LTEXT_MQ_BATALLON "%d bat %s" ] [ .LTEXT_MQ_BARCO "%d ship %s" ] [ .LTEXT_MQ_RUTAS_TERRESTRES "%d roads" ] [ .LTEXT_MQ_ENLACE_RUTA_TERRESTRE "to %s" ] [ .LTEXT_MQ_RUTA_MARITIMA "%d sea" ] [ .LTEXT_MQ_ENLACE_RUTA_MARITIMA "port %s" ] [ .LTEXT_MQ_POBLACION "%s%s%s" ] ])"),
        false));
    TRequerimientoQuest req;
    req.riquezas.iComida = 4;
    req.riquezas.iDinero = 100;
    // A resource asked for in amount 0 yields no line, so the expected list has nothing for it.
    req.riquezas.iMatPrimas = 0;
    req.riquezas.iPoblacion = 7; // a template asking texts of a number prints its directives
    req.setIdxEdificios = CIdSet({12});
    // Sizes the list with two default elements that are filled below. The quantities 3 and 1 make
    // one take the plural template and the other the singular.
    req.setBatallones = {{}, {}};
    req.setBatallones[0].hIdxEfectivo = StrHandle("INF");
    req.setBatallones[0].uCantidad = 3;
    req.setBatallones[1].hIdxEfectivo = StrHandle("CAB");
    req.setBatallones[1].uCantidad = 1;
    req.setBarcos = {{}};
    req.setBarcos[0].hIdxEfectivo = StrHandle("FRAG");
    req.setBarcos[0].uCantidad = 1;
    req.rutasTerrestres.uCantidad = 2;
    req.rutasTerrestres.setEnlaces = CIdSet({8});
    req.rutasMaritimas.uCantidad = 1;
    req.rutasMaritimas.setEnlaces = CIdSet({9});
    const auto lineas = ComponerRequisitos(req, CNombresTabla());
    // Eleven lines: three resources, one building, two battalions, one ship, then each kind of
    // route followed by its link. The second value is the requirement type; the types do not rise
    // with the order, since money (3) comes first and the land link (9) precedes the sea route
    // (8).
    const std::vector<std::pair<std::string, uint32_t>> esperadas = {
        {"M100", 3},        {"%s%s%s", 1},        {"F4", 0},      {"build E12", 4}, {"3 bats T_INF", 5},
        {"1 bat T_CAB", 5}, {"1 ship B_FRAG", 6}, {"2 roads", 7}, {"to C8", 9},     {"1 sea", 8},
        {"port P9", 10}};
    // Must stop the test on a mismatch, because the loop indexes the expected list by the size of
    // the composed one.
    ASSERT_EQ(lineas.size(), esperadas.size());
    for (size_t i = 0; i < lineas.size(); ++i)
    {
        EXPECT_EQ(std::string(lineas[i].hTexto.Text()), esperadas[i].first) << i;
        EXPECT_EQ(lineas[i].req.tipo, esperadas[i].second) << i;
    }
    // Lines keep the key of what they ask for beside the text: a number for buildings and ports, a
    // text id for battalions.
    EXPECT_EQ(lineas[3].req.uIdxObj, 12u);
    EXPECT_EQ(lineas[4].req.hIdxObj, StrHandle("INF"));
    EXPECT_EQ(lineas[10].req.uIdxObj, 9u);
}
} // namespace pruebas_ventana_quest
