// The technology tree's layout controller over the sample campaign's tree and research: a page per level
// built once, node states from a player's research, the scroll limits and steps, and research orders from
// clicks.
#include "../campaign/turn/ResearchStage.h"
#include "../ui/FakeSound.h"
#include "../support/BuildFolders.h"
#include "../ui/SampleArtSizes.h"
#include "../ui/UIFixture.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/panels/UIC_PanelRiquezas.h"
#include "campaign_screens/techtree/ControlArbolTecnologias.h"
#include "campaign_screens/techtree/UIC_DlgConvertirCiencia.h"
#include "campaign_screens/techtree/UIC_FondoTecnologia.h"
#include "campaign_screens/techtree/UIC_InfoTecnologia.h"
#include "campaign_screens/techtree/UIC_VentanaTecnologias.h"
#include "campaign_screens/techtree/UIC_NodoTecnologia.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/widgets/panels/UIC_Tabs.h"
#include "ui/widgets/panels/UIC_BitmapTecnologias.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"
#include "ui/widgets/panels/UIC_Dial.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// The tests build real controls over a null scene, fake textures and a recording sound, then
// compare what they show with what the research services answer. SetUp registers the services and
// the UI framework first, then makes a listener, a plain window that reports to it, and a
// controller opened on the first level. Orders from the controller or from a real window end in
// the listener, where Ordenes turns them into text. Tests change the campaign through the player's
// record or the technology manager and then have the control read it again. A test that creates
// its own controls also kills their children before it ends.
class CArbolReceptor final : public CUIC
{
public:
    explicit CArbolReceptor(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    int32_t GetX() const override { return 10; }
    int32_t GetY() const override { return 100; }
    int32_t GetHeight() const override { return 500; }
    std::vector<sUIMsg> m_Msgs;
};

// Adds the UI side to the research stage. The services come from the base class, so its SetUp runs
// first here and its TearDown last.
class ControlArbolTecnologiasTest : public ResearchStage
{
protected:
    void SetUp() override
    {
        ResearchStage::SetUp();
        // Sizes have to be registered under the same file names that the definitions below use.
        m_Textures.m_Sizes["pic.png"] = {256, 128};
        m_Textures.m_Sizes["ui/art/tecnologias.png"] = {516, 140};
        m_pScene = std::make_unique<CNullScene2D>(&m_Textures, &m_Fonts, [] { return 0; });
        SUIPorts ports;
        ports.pScene = m_pScene.get();
        ports.pInput = &m_Input;
        ports.pSound = &m_Sound;
        // The framework and the campaign creators are registered before the first
        // CObjectFactory::Create call, which finds a control's class by its key.
        RegisterUIFramework(Plugins(), ports);
        RegisterCampaignScreenCreators();
        m_pTree->AddServiceTo<svcDefArbolTecnologias>(m_pRaiz, m_pArbol.get());
        m_pTree->AddServiceTo<svcGestorTecnologias>(m_pRaiz, m_pTec.get());
        m_pTree->AddServiceTo<svcGeneradorTecnologias>(m_pRaiz, m_pCola.get());
        m_pTree->AddServiceTo<svcGestorJugadores>(m_pRaiz, m_pJugadores.get());
        // The sample exposes its definitions as const while the service tree is given a mutable
        // pointer, hence the cast.
        m_pTree->AddServiceTo<svcDefConstrucciones>(
            m_pRaiz, const_cast<svcDefConstrucciones*>(&m_Sample.m_Defs.GetDefConstrucciones()));
        // A fatal assertion in SetUp skips the test body, so the tests can rely on everything
        // prepared here.
        ASSERT_TRUE(m_pTec->InicializarJugador(m_uBretanya));
        m_pOyente = new CArbolReceptor(m_pRaiz);
        m_pVentana = new CArbolReceptor(m_pRaiz);
        // The plain window passes to the listener what the controller sends through it; tests read
        // m_pOyente and not m_pVentana.
        m_pVentana->SetReceiverControl(m_pOyente);
        m_pVentana->m_uFliID = FourCC("V_AT");
        m_pControl = dynamic_cast<CControlArbolTecnologias*>(
            CObjectFactory::Create(CControlArbolTecnologias::kFactoryKey, m_pRaiz));
        ASSERT_NE(m_pControl, nullptr);
        m_pControl->SetLayer(3);
        CUIC_Flecha::sUICFlechaInitParams flecha;
        ASSERT_TRUE(ReadFlechaParams(ParseSbText(".ORIGEN [ .X 0 .Y 0 ] .DESTINO [ .X 1 .Y 0 ] "
                                                 ".PUNTA [ .FILE \"pic.png\" .SX 20 .SY 12 ] .CUERPO [ "
                                                 ".MODO_TILEADO \"CENTRAL\" .IMG_CENTRAL [ .FILE \"pic.png\" ] ]"),
                                     flecha));
        ASSERT_TRUE(m_pControl->Init(ParseSbText(".FASE \"LTEXT_RAMA_I\""), m_pVentana, flecha,
                                     CUIC_ToolTip::sUICToolTipInitParams()));
    }
    void TearDown() override
    {
        // The nodes and arrows go now, while the scene that holds their pictures still exists.
        if (m_pControl != nullptr)
            m_pControl->KillChildren();
        // Unregistering comes after the controller has dropped its children and before the base
        // class takes the campaign down.
        UnregisterUIFramework(Plugins());
        ResearchStage::TearDown();
    }
    // Dereferences without a check, so a page must be showing. The reference is to the page shown
    // at the time of the call: after SetFase, call it again.
    const CControlArbolTecnologias::SRama& Pagina() const { return *m_pControl->GetRamaActual(); }
    // Null when the technology is not on the page now shown, even if its node exists on another
    // page already built.
    CUIC_NodoTecnologia* Nodo(const char* pszTec) const { return m_pControl->GetNodo(Tec(pszTec)); }
    // Writes each recorded message as its number, first parameter and second parameter, so an
    // order to research technology 12 for player 3 reads "109 3 12". The sender is left out.
    std::vector<std::string> Ordenes() const
    {
        std::vector<std::string> out;
        for (const sUIMsg& msg : m_pOyente->m_Msgs)
            out.push_back(std::to_string(msg.uMsg) + " " + std::to_string(msg.Param(1)) + " " +
                          std::to_string(msg.Param(2)));
        return out;
    }

    CFakeTextures m_Textures;
    CFixedFontSource m_Fonts{8.0f, 16.0f};
    CFakeInput m_Input;
    CRecordingSound m_Sound{[] { return 0; }};
    // Declared after the textures and fonts whose addresses it holds, so it is destroyed before
    // them.
    std::unique_ptr<CNullScene2D> m_pScene;
    CArbolReceptor* m_pOyente = nullptr;
    CArbolReceptor* m_pVentana = nullptr;
    // Stays null if SetUp stops at an earlier assertion. TearDown still runs in that case, which
    // is why it checks the pointer first.
    CControlArbolTecnologias* m_pControl = nullptr;
};

TEST_F(ControlArbolTecnologiasTest, BuildsEachLevelOnceWithItsNodesInTheirGraphOrigins)
{
    // A reference to the first page, taken before any change of level; the assertions down to the
    // table all concern this page.
    const CControlArbolTecnologias::SRama& nivelI = Pagina();
    EXPECT_EQ(nivelI.hNombre, StrHandle("LTEXT_RAMA_I"));
    ASSERT_EQ(nivelI.vNodosTecnologias.size(), 21u) << "every node of the level's two graphs";
    EXPECT_EQ(nivelI.vLinks.size(), 13u) << "an arrow into each node from each node it follows, drawn once";
    CUIC_NodoTecnologia* pPuertos = Nodo("TEC_PUERTOS");
    ASSERT_NE(pPuertos, nullptr);
    // The window stands at (10, 100), so the node lands at x = 10 + 0 + 20 = 30 and y = 100 + 80 +
    // 100 = 280.
    EXPECT_EQ(pPuertos->GetX(), 10 + 0 + 20) << "the window's corner plus the branch's offset and the node's place";
    EXPECT_EQ(pPuertos->GetY(), 100 + 80 + 100);
    CUIC_NodoTecnologia* pMecenazgo = Nodo("MECENAZGO");
    ASSERT_NE(pMecenazgo, nullptr);
    // The horizontal offset is 400 for this branch against 0 for the first, while both use 80
    // downwards: 670 across and 200 down.
    EXPECT_EQ(pMecenazgo->GetX(), 10 + 400 + 260) << "the level's second branch sits beside the first";
    EXPECT_EQ(pMecenazgo->GetY(), 100 + 80 + 20);
    EXPECT_EQ(pPuertos->GetZona()->m_uFliID, Tec("TEC_PUERTOS"));
    EXPECT_EQ(pPuertos->GetEstado(), CUIC_NodoTecnologia::ESTADO_INVESTIGABLE) << "no player yet: states wait";
    // Works out as 790 - 474 = 316. Setting a player replaces it with a negative limit, as the
    // next test shows.
    EXPECT_EQ(nivelI.iMaxScroll, 500 + 290 - (100 + 80 + 260 + 34)) << "from the layout until a player's states";
    // Each node is drawn by its own visual entry: the sample puts a branch's technologies on one row of the sheet.
    const struct
    {
        const char* pszTec;
        int32_t iFila;
    } filas[] = {{"TEC_PUERTOS", 0}, {"MECENAZGO", 1}};
    for (const auto& fila : filas)
    {
        CUIC_NodoTecnologia* pNodo = Nodo(fila.pszTec);
        ASSERT_NE(pNodo, nullptr) << fila.pszTec;
        ASSERT_NE(pNodo->GetFondo(), nullptr);
        // The cell's vertical position is compared with what CellV gives for the expected row, so
        // the test does not repeat the sheet's measurements.
        EXPECT_EQ(pNodo->GetFondo()->GetImagen(CUIC_FondoTecnologia::ESTADO_NORMAL)->GetParams().iVPos,
                  CUIC_BitmapTecnologias::CellV(fila.iFila))
            << fila.pszTec;
    }

    // Moving to a new level adds a second page, and the first one is kept although its nodes can
    // no longer be found through Nodo.
    m_pControl->SetFase(StrHandle("LTEXT_RAMA_IIA"));
    EXPECT_EQ(m_pControl->GetNumRamas(), 2u);
    EXPECT_EQ(Nodo("TEC_PUERTOS"), nullptr);
    EXPECT_NE(Nodo("TEC_RECLUTAMIENTO"), nullptr);
    m_pControl->SetFase(StrHandle("LTEXT_RAMA_I"));
    EXPECT_EQ(m_pControl->GetNumRamas(), 2u) << "a level seen before is shown again, not rebuilt";
    // The same pointer as before shows that the node itself was kept, so its position and state
    // carry over between visits.
    EXPECT_EQ(Nodo("TEC_PUERTOS"), pPuertos);
}

TEST_F(ControlArbolTecnologiasTest, GivesEachNodeThePlayersResearchStateAndTheLevelsLimit)
{
    m_pControl->SetJugador(m_uBretanya);
    EXPECT_EQ(m_pControl->GetJugador(), m_uBretanya);
    for (CUIC_NodoTecnologia* pNodo : Pagina().vNodosTecnologias)
    {
        const uint32_t uIdx = pNodo->GetIdxTecnologia();
        SCOPED_TRACE(uIdx);
        // The expected state is asked of the technology manager for each node and not written
        // down: 0 for researched, 1 for open to research, 2 for neither. Researched is tested
        // first, so it wins if both answers were true.
        const int32_t iEsperado = m_pTec->HaInvestigado(m_uBretanya, uIdx) ? 0
                                  : m_pTec->IsTecnologiaInvestigable(m_uBretanya, uIdx) ? 1
                                                                                         : 2;
        EXPECT_EQ(pNodo->GetEstado(), iEsperado);
    }
    // Limits are negative because scrolling down moves the nodes up: the page may go from 0 to
    // -115.
    EXPECT_EQ(Pagina().iMaxScroll, -115);

    // A level the player has not reached shows every node unavailable.
    m_pControl->SetFase(StrHandle("LTEXT_RAMA_IIA"));
    for (CUIC_NodoTecnologia* pNodo : Pagina().vNodosTecnologias)
        EXPECT_EQ(pNodo->GetEstado(), CUIC_NodoTecnologia::ESTADO_NO_DISPONIBLE);
    // Each page keeps a limit of its own, so changing level changes how far the view may move.
    EXPECT_EQ(Pagina().iMaxScroll, -175);

    // No player has the id 9999. The controller must fall back to 0 and not keep Brittany's id
    // from before.
    m_pControl->SetJugador(9999);
    EXPECT_EQ(m_pControl->GetJugador(), 0u) << "an unknown player clears the ids";
}

TEST_F(ControlArbolTecnologiasTest, ScrollsWithinTheLimitMovingOnlyItsOwnControls)
{
    m_pControl->SetJugador(m_uBretanya);
    CUIC_NodoTecnologia* pNodo = Nodo("TEC_PUERTOS");
    ASSERT_NE(pNodo, nullptr);
    const CNodoArbol* pArbol = m_pArbol->FindNodo(StrHandle("TEC_PUERTOS"));
    ASSERT_NE(pArbol, nullptr);
    // The definition's own position is remembered so that the test can show scrolling moves the
    // controls and leaves the shared tree alone.
    const int32_t iArbolY = pArbol->iY;
    const int32_t iY = pNodo->GetY();

    // Scroll answers true when the whole step fits. At the top a positive step has no room, so it
    // answers false and nothing moves.
    EXPECT_FALSE(m_pControl->Scroll(5)) << "nothing above the top";
    EXPECT_EQ(pNodo->GetY(), iY);
    EXPECT_TRUE(m_pControl->Scroll(-5));
    EXPECT_EQ(Pagina().iPosPantallaY, -5);
    EXPECT_EQ(pNodo->GetY(), iY - 5);
    EXPECT_TRUE(Pagina().bShowScrollUp);
    // False does not mean that nothing moved: from -5 a step of -500 would reach -505, so it is
    // cut at -115 and the node still travels 110 pixels.
    EXPECT_FALSE(m_pControl->Scroll(-500)) << "a step past the limit stops at it";
    EXPECT_EQ(Pagina().iPosPantallaY, -115);
    EXPECT_EQ(pNodo->GetY(), iY - 115);
    // At the bottom limit the page withdraws its offer to scroll further down, just as leaving the
    // top switched on the one for up.
    EXPECT_FALSE(Pagina().bShowScrollDown);
    EXPECT_FALSE(m_pControl->Scroll(-5));
    EXPECT_EQ(pNodo->GetY(), iY - 115);
    EXPECT_EQ(pArbol->iY, iArbolY) << "the tree definitions stay as read";
    // The same cut works upwards: -115 + 200 would be 85, so the page stops at 0 and the node is
    // back exactly where it began.
    EXPECT_FALSE(m_pControl->Scroll(200));
    EXPECT_EQ(Pagina().iPosPantallaY, 0);
    EXPECT_EQ(pNodo->GetY(), iY);

    // Level IIA scrolls further: TEC_RECLUTAMIENTO's node, at 200 on the screen at the top, goes above the
    // input line and stops taking input until it comes back.
    m_pControl->SetFase(StrHandle("LTEXT_RAMA_IIA"));
    CUIC_NodoTecnologia* pArriba = Nodo("TEC_RECLUTAMIENTO");
    ASSERT_NE(pArriba, nullptr);
    EXPECT_EQ(pArriba->GetY(), 200);
    EXPECT_FALSE(m_pControl->Scroll(-500));
    EXPECT_EQ(Pagina().iPosPantallaY, -175);
    // Scrolled to the limit, the node is at 200 - 175 = 25, above the input line. Suspending it
    // keeps a hidden node from taking clicks meant for whatever is drawn there.
    EXPECT_LT(pArriba->GetY(), CControlArbolTecnologias::kLimiteEntrada);
    EXPECT_TRUE(pArriba->IsSuspended());
    EXPECT_FALSE(m_pControl->Scroll(200));
    EXPECT_FALSE(pArriba->IsSuspended());
}

TEST_F(ControlArbolTecnologiasTest, ResearchesOneTechnologyAtATime)
{
    m_pControl->SetJugador(m_uBretanya);
    // The candidates are gathered before the first click, because clicks change the states this
    // loop filters on.
    std::vector<CUIC_NodoTecnologia*> investigables;
    for (CUIC_NodoTecnologia* pNodo : Pagina().vNodosTecnologias)
        if (pNodo->GetEstado() == CUIC_NodoTecnologia::ESTADO_INVESTIGABLE)
            investigables.push_back(pNodo);
    // The test needs one technology to start and another to switch to; without this check the two
    // indexings below could run past the end.
    ASSERT_GE(investigables.size(), 2u);
    CUIC_NodoTecnologia* pA = investigables[0];
    CUIC_NodoTecnologia* pB = investigables[1];
    const std::string sJ = std::to_string(m_uBretanya);
    const std::string sA = std::to_string(pA->GetIdxTecnologia());
    const std::string sB = std::to_string(pB->GetIdxTecnologia());

    m_pControl->OnNodoClick(pA);
    EXPECT_EQ(pA->GetEstado(), CUIC_NodoTecnologia::ESTADO_INVESTIGANDOSE);
    EXPECT_EQ(m_pControl->GetNodoActual(), pA);
    // Choosing another node while one is under way gives up the first: its state goes back and a
    // stop order is sent before the new start order.
    m_pControl->OnNodoClick(pB);
    EXPECT_EQ(pA->GetEstado(), CUIC_NodoTecnologia::ESTADO_INVESTIGABLE);
    EXPECT_EQ(m_pControl->GetNodoActual(), pB);
    // A click on the node already being researched stops it, leaving no current node.
    m_pControl->OnNodoClick(pB);
    EXPECT_EQ(pB->GetEstado(), CUIC_NodoTecnologia::ESTADO_INVESTIGABLE);
    EXPECT_EQ(m_pControl->GetNodoActual(), nullptr);
    // 109 starts a research and 110 stops one. Three clicks give four orders because the switch
    // from the first node to the second needs both.
    EXPECT_EQ(Ordenes(), (std::vector<std::string>{"109 " + sJ + " " + sA, "110 " + sJ + " " + sA,
                                                   "109 " + sJ + " " + sB, "110 " + sJ + " " + sB}));
    // One sound for each click: the stop that is part of a switch is silent, and the stopping
    // sound belongs to the last click.
    EXPECT_EQ(m_Sound.m_Calls,
              (std::vector<std::string>{"play S_FXTECNOLOGIA_CLICK_ICONO", "play S_FXTECNOLOGIA_CLICK_ICONO",
                                        "play S_FXTECNOLOGIA_DETENER_INVESTIGACION"}));

    // Unavailable nodes take no click.
    m_pOyente->m_Msgs.clear();
    // The state is forced on the node directly, so this checks the click handler's own guard and
    // not the way states are worked out.
    pA->SetEstado(CUIC_NodoTecnologia::ESTADO_NO_DISPONIBLE, nullptr);
    m_pControl->OnNodoClick(pA);
    EXPECT_TRUE(m_pOyente->m_Msgs.empty());
}

TEST_F(ControlArbolTecnologiasTest, TheTreasuryShowsTheResearchUnderWayAsItsTreeNode)
{
    // Four minimal dialogs under these ids complete the panel's definition; they are otherwise not
    // used by the test.
    std::string paneles;
    for (const char* pszId : {"PORO", "PMAP", "PPOB", "PCOM"})
        paneles += std::string("[ .TIPO \"UIC_DIALOGO\" .ID '") + pszId +
                   "' .PARAMS [ .FONDO [ .FILE \"pic.png\" .SX 100 .SY 40 ] ] ] ";
    auto* pPanel = dynamic_cast<CUIC_PanelRiquezas*>(CObjectFactory::Create(CUIC_PanelRiquezas::kFactoryKey, m_pRaiz));
    ASSERT_NE(pPanel, nullptr);
    pPanel->m_uFliID = FourCC("PRIQ");
    ASSERT_TRUE(pPanel->Start(ParseSbText(".FONDO [ .FILE \"pic.png\" .SX 400 .SY 40 ] .COLOR_SALDO_NEGATIVO [ .R 1 ] "
                                          ".ICONO_TECNOLOGIA [ .X 900 .Y 4 ] .CONTROLES [ " + paneles + "]")));
    pPanel->SetJugador(m_uBretanya);
    // A player is set but the record lists no research, so the panel must manage without a node.
    EXPECT_EQ(pPanel->GetNodoTecnologia(), nullptr) << "nothing under way, no icon";

    sProduccion investigacion;
    investigacion.uIdxConstruible = Tec("TEC_PUERTOS");
    // Writing to the record does not notify the panel. ActualizarTecnologia has to be called after
    // each change for the icon to follow.
    Record(m_uBretanya).tecnologiasInvestigandose.push_back(investigacion);
    pPanel->ActualizarTecnologia();
    CUIC_NodoTecnologia* pIcono = pPanel->GetNodoTecnologia();
    ASSERT_NE(pIcono, nullptr);
    EXPECT_EQ(pPanel->GetTecnologia(), Tec("TEC_PUERTOS"));
    // The icon stands at the place given in ICONO_TECNOLOGIA, not at the node's place in the tree.
    EXPECT_EQ(pIcono->GetX(), 900);
    EXPECT_EQ(pIcono->GetY(), 4);
    EXPECT_EQ(pIcono->GetEstado(), CUIC_NodoTecnologia::ESTADO_INVESTIGANDOSE);
    EXPECT_TRUE(pIcono->IsActive());
    EXPECT_EQ(pIcono->GetReceiver().pUIC, nullptr) << "a picture with a tooltip: its messages go nowhere";
    // Drawn by the technology's own entry of the sample's visual file.
    ASSERT_NE(pIcono->GetFondo(), nullptr);
    EXPECT_EQ(pIcono->GetFondo()->GetImagen(CUIC_FondoTecnologia::ESTADO_NORMAL)->GetParams().hFileName,
              StrHandle("ui/art/tecnologias.png"));

    // The same research keeps its icon; none left removes it.
    pPanel->ActualizarTecnologia();
    // Comparing pointers shows that an unchanged research does not rebuild the icon.
    EXPECT_EQ(pPanel->GetNodoTecnologia(), pIcono);
    Record(m_uBretanya).tecnologiasInvestigandose.clear();
    pPanel->ActualizarTecnologia();
    EXPECT_EQ(pPanel->GetNodoTecnologia(), nullptr);
    EXPECT_EQ(pPanel->GetTecnologia(), 0u);
    // The panel hangs from the root and not from the controller, so its children are removed here
    // while the scene is still alive.
    pPanel->KillChildren();
}

// Writes a definition for the information panel. Naming one of the keys in textos leaves that key
// out, which lets a test check that it is required; the pictures and the two descriptions are
// written in every case.
std::string InfoBloque(const char* pszSin = "")
{
    const char* const textos[] = {"TITULO_TECNOLOGIA", "P_RESTANTES", "P_TOTALES", "TEXTO_P_RESTANTES",
                                  "TITULO_EDIFICIO"};
    std::string bloque = ".DEPTH 4 .BITMAP_TECNOLOGIA [ .X 5 .Y 6 .SX 140 .SY 49 .FONDO [ .FILE \"pic.png\" ] "
                         ".SUPERIOR [ .FILE \"pic.png\" ] ] .BITMAP_EDIFICIO [ .FILE \"pic.png\" .X 300 .Y 7 .SX 64 "
                         ".SY 32 ] .ICONO_TECNOLOGIA [ .FILE \"pic.png\" .SX 10 .SY 10 ] ";
    for (const char* pszClave : textos)
        if (std::string(pszClave) != pszSin)
            bloque += std::string(".") + pszClave + " [ .TEXT \"x\" ] ";
    for (const char* pszClave : {"DESCRIPCION_TECNOLOGIA", "DESCRIPCION_EDIFICIO"})
        bloque += std::string(".") + pszClave + " [ .X 0 .Y 0 .SX 100 .SY 50 ] ";
    return bloque;
}

TEST_F(ControlArbolTecnologiasTest, TheInformationPanelDescribesATechnologyForTheLocalHuman)
{
    // A panel missing one text part must refuse to start. It is kept apart from the working one
    // and cleared at the end too, since a failed start may leave children behind.
    auto* pFalta = dynamic_cast<CUIC_InfoTecnologia*>(CObjectFactory::Create(CUIC_InfoTecnologia::kFactoryKey, m_pVentana));
    ASSERT_NE(pFalta, nullptr);
    EXPECT_FALSE(pFalta->Start(ParseSbText(InfoBloque("TITULO_EDIFICIO")))) << "every part is required";

    // The panel describes technologies for the local human, so the player's record must say so
    // before Show is called.
    Record(m_uBretanya).hTipo = StrHandle("JUGADOR_LOCAL_HUMANO");
    m_Textures.m_Sizes["defecto.png"] = {64, 64};
    // Loads the fallback picture under the style key that is looked up when a building has no
    // style of its own.
    ASSERT_TRUE(LoadStyleTable(ParseSbText(R"([ .KEY "DEFAULT_CONSTRUCCION_IMG_NORMAL" .PARAMS [ .FILE "defecto.png" .U 3 .V 4 .SX 8 .SY 8 ] ])"),
                               UI_STYLE_BITMAP));
    auto* pInfo = dynamic_cast<CUIC_InfoTecnologia*>(CObjectFactory::Create(CUIC_InfoTecnologia::kFactoryKey, m_pVentana));
    ASSERT_NE(pInfo, nullptr);
    ASSERT_TRUE(pInfo->Start(ParseSbText(InfoBloque())));
    // These are references to the panel's own structures, so after Clear or Show they give the
    // current pointers.
    const auto& t = pInfo->m_InfoTecnologia;
    const auto& e = pInfo->m_InfoEdificio;

    // TEC_PUERTOS unlocks the trade port, whose picture style is missing: the default building's shows.
    CUIC_NodoTecnologia* pPuertos = Nodo("TEC_PUERTOS");
    ASSERT_NE(pPuertos, nullptr);
    EXPECT_TRUE(pInfo->Show(*pPuertos));
    EXPECT_STREQ(t.pTitulo->GetTextInfo().hText.Text(), "TEC_PUERTOS");
    // The cost is asked of the same service for this player, so the check holds if the sample's
    // costs change; the next line rules out a trivial zero.
    const uint32_t uCoste = m_pCola->GetCosteCiencia(m_uBretanya, Tec("TEC_PUERTOS"));
    EXPECT_NE(uCoste, 0u);
    EXPECT_EQ(t.pPuntosTotales->GetTextInfo().hText.Text(), std::to_string(uCoste));
    EXPECT_STREQ(t.pPuntosRestantes->GetTextInfo().hText.Text(), "--") << "no science coming in";
    auto* pIcono = dynamic_cast<CUIC_BarraPorcentaje*>(t.pIconoTecnologia);
    ASSERT_NE(pIcono, nullptr);
    // Nothing has been researched, so the bar over the icon is empty.
    EXPECT_EQ(pIcono->GetValue(), 0u);
    // The sample's DUMMYNODO names the large icon's cells (0, 0) and (1, 0) on the 141 by 50 sheet.
    ASSERT_NE(pIcono->GetBar(), nullptr);
    EXPECT_EQ(pIcono->GetBar()->GetParams().iUPos, 142);
    ASSERT_NE(e.pIconoEdificio, nullptr);
    EXPECT_EQ(e.pIconoEdificio->GetParams().hFileName, StrHandle("defecto.png"));
    EXPECT_EQ(e.pIconoEdificio->GetParams().iXPos, 300) << "the panel's place, the style's picture";
    EXPECT_TRUE(e.pTitulo->IsActive());

    // Researched: a full bar. Clear hides the texts and drops both pictures.
    m_pTec->CompletarInvestigacion(m_uBretanya, Tec("TEC_PUERTOS"));
    pInfo->Clear();
    EXPECT_EQ(t.pIconoTecnologia, nullptr);
    EXPECT_EQ(e.pIconoEdificio, nullptr);
    EXPECT_FALSE(t.pTitulo->IsActive());
    EXPECT_TRUE(pInfo->Show(*pPuertos));
    // Clear dropped the earlier picture, so the old pIcono must not be used and the pointer is
    // fetched again.
    pIcono = dynamic_cast<CUIC_BarraPorcentaje*>(t.pIconoTecnologia);
    ASSERT_NE(pIcono, nullptr);
    EXPECT_EQ(pIcono->GetValue(), pIcono->GetMaxValue());

    // A technology that unlocks no building leaves blanks and no picture.
    const svcDefTecnologias& defs = m_Sample.m_Defs.GetDefTecnologias();
    // Searches the page for a technology that has a definition but permits no building (0); the
    // last match is used. The definition is tested first, so the second lookup is made for known
    // technologies.
    CUIC_NodoTecnologia* pSinEdificio = nullptr;
    for (CUIC_NodoTecnologia* pNodo : Pagina().vNodosTecnologias)
        if (defs.GetDef(pNodo->GetIdxTecnologia()) != nullptr && defs.GetConstruccionPermitida(pNodo->GetIdxTecnologia()) == 0)
            pSinEdificio = pNodo;
    ASSERT_NE(pSinEdificio, nullptr);
    pInfo->Clear();
    EXPECT_TRUE(pInfo->Show(*pSinEdificio));
    EXPECT_EQ(e.pIconoEdificio, nullptr);
    // Blank means a single space here, not an empty text.
    EXPECT_STREQ(e.pTitulo->GetTextInfo().hText.Text(), " ");
    EXPECT_STREQ(e.pDescripcion->GetRawText().Text(), " ");
    pInfo->KillChildren();
    pFalta->KillChildren();
}

// With science coming in, the turns left are the points still wanted over the science a turn, rounded up:
// the whole cost before research, the points left while researching, none once researched.
TEST_F(ControlArbolTecnologiasTest, TheInformationPanelCountsTheTurnsLeftFromTheScienceATurn)
{
    Record(m_uBretanya).hTipo = StrHandle("JUGADOR_LOCAL_HUMANO");
    auto* pInfo = dynamic_cast<CUIC_InfoTecnologia*>(CObjectFactory::Create(CUIC_InfoTecnologia::kFactoryKey, m_pVentana));
    ASSERT_NE(pInfo, nullptr);
    ASSERT_TRUE(pInfo->Start(ParseSbText(InfoBloque())));
    CUIC_NodoTecnologia* pPuertos = Nodo("TEC_PUERTOS");
    ASSERT_NE(pPuertos, nullptr);
    const uint32_t uTec = Tec("TEC_PUERTOS");
    const uint32_t uCoste = m_pCola->GetCosteCiencia(m_uBretanya, uTec);
    // A cost above 7 means that at least two turns are needed, so the rounding check below cannot
    // pass with a constant 1.
    ASSERT_GT(uCoste, 7u);
    Record(m_uBretanya).produccionEnTurnoActual.iCiencia = 7;
    sRiquezas neta;
    // The expected turns are worked out with 7, so the test first makes sure that the net
    // production keeps the whole amount.
    m_pJugadores->GetJugador(m_uBretanya)->GetProduccionNeta(neta);
    ASSERT_EQ(neta.iCiencia, 7) << "all science kept as science";

    // Clears and shows the panel again on each call, because the text is worked out when a
    // technology is shown and does not follow later changes to the record.
    auto restantes = [&]()
    {
        pInfo->Clear();
        EXPECT_TRUE(pInfo->Show(*pPuertos));
        return std::string(pInfo->m_InfoTecnologia.pPuntosRestantes->GetTextInfo().hText.Text());
    };
    // Adding 6 before dividing by 7 rounds up in whole numbers: a cost of 15 gives 21 / 7 = 3
    // turns, and 14 gives 20 / 7 = 2.
    EXPECT_EQ(restantes(), std::to_string((uCoste + 6) / 7));
    sProduccion investigacion;
    investigacion.uIdxConstruible = uTec;
    investigacion.uTurnos = 15; // points still wanted
    Record(m_uBretanya).tecnologiasInvestigandose.push_back(investigacion);
    // 15 points at 7 a turn are two full turns and one point over, so 3. The full cost no longer
    // counts once the research is in the list.
    EXPECT_EQ(restantes(), "3");
    // The entry is taken out before the research is completed, so the technology is not both under
    // way and finished.
    Record(m_uBretanya).tecnologiasInvestigandose.clear();
    m_pTec->CompletarInvestigacion(m_uBretanya, uTec);
    EXPECT_EQ(restantes(), "0");
    Record(m_uBretanya).produccionEnTurnoActual.iCiencia = -4;
    // The technology is already researched at this point, and still the dashes win over "0": the
    // income is what decides first.
    EXPECT_EQ(restantes(), "--") << "less than no science";
    pInfo->KillChildren();
}

// Writes a small window definition with a cancel button, an arrow style and a progress bar. With
// bConInfo false the information panel is missing, which the window must reject. It has no level
// tabs.
std::string VentanaBloque(bool bConInfo)
{
    return std::string(".FONDO [ .FILE \"pic.png\" .SX 800 .SY 600 ] .FASE \"LTEXT_RAMA_I\" .DEPTH 2 "
                       ".BOTONES [ .LIST [ [ .TIPO \"UIC_BOTONTEXTO\" .CANCELAR TRUE .FONDO [ .SX 101 .SY 32 "
                       ".SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE \"pic.png\" ] ] ] ] ] "
                       ".FLECHA [ .ORIGEN [ .X 0 .Y 0 ] .DESTINO [ .X 1 .Y 0 ] .PUNTA [ .FILE \"pic.png\" .SX 20 "
                       ".SY 12 ] .CUERPO [ .MODO_TILEADO \"CENTRAL\" .IMG_CENTRAL [ .FILE \"pic.png\" ] ] ] "
                       ".TOOLTIP_NODOS [ .TEXT \"x\" ] .CONTROLES [ ") +
           (bConInfo ? "[ .TIPO \"UIC_INFOTECNOLOGIA\" .ID 'INTE' .PARAMS [ " + InfoBloque() + " ] ] " : "") +
           "[ .TIPO \"UIC_BARRAPROGRESODISCRETA\" .ID 'BPCI' .PARAMS [ .X 10 .Y 10 .MAX_VALUE 10 "
           ".FRAME [ .FILE \"pic.png\" .SX 10 .SY 20 ] ] ] ]";
}

TEST_F(ControlArbolTecnologiasTest, TheWindowStaysOpenUntilResearchIsChosenAndScrollsWhileAButtonIsHeld)
{
    auto* pSinInfo =
        dynamic_cast<CUIC_VentanaTecnologias*>(CObjectFactory::Create(CUIC_VentanaTecnologias::kFactoryKey, m_pRaiz));
    ASSERT_NE(pSinInfo, nullptr);
    EXPECT_FALSE(pSinInfo->Start(ParseSbText(VentanaBloque(false)))) << "the information panel is required";

    Record(m_uBretanya).hTipo = StrHandle("JUGADOR_LOCAL_HUMANO");
    auto* pVentana =
        dynamic_cast<CUIC_VentanaTecnologias*>(CObjectFactory::Create(CUIC_VentanaTecnologias::kFactoryKey, m_pRaiz));
    ASSERT_NE(pVentana, nullptr);
    // The window signs the orders it passes on with this id, as the sender check further down
    // shows.
    pVentana->m_uFliID = FourCC("V_AT");
    pVentana->SetReceiverControl(m_pOyente);
    ASSERT_TRUE(pVentana->Start(ParseSbText(VentanaBloque(true))));
    // The window makes its own controller during Start; it is separate from the fixture's
    // m_pControl and has to be cleared separately.
    CControlArbolTecnologias* pControl = pVentana->GetControlArbol();
    ASSERT_NE(pControl, nullptr);
    ASSERT_NE(pControl->GetRamaActual(), nullptr);
    // The first page already stands on the window's layer.
    CUIC_NodoTecnologia* pPrimero = pControl->GetRamaActual()->vNodosTecnologias.front();
    // Looks up the sprite in the scene to read the layer it was really given: 2, from the DEPTH in
    // the definition.
    const SNullObjectState* pEstado =
        m_pScene->Find(pPrimero->GetFondo()->GetImagen(CUIC_FondoTecnologia::ESTADO_NORMAL)->GetSprite());
    ASSERT_NE(pEstado, nullptr);
    EXPECT_EQ(pEstado->iLayer, 2);

    pVentana->SetJugador(m_uBretanya);
    pVentana->SetActive(true);
    CUIC* pCerrar = pVentana->GetButton(CUIC_Dialogo::BUTTON_CANCELAR);
    ASSERT_NE(pCerrar, nullptr);
    EXPECT_TRUE(pCerrar->IsSuspended()) << "research can be chosen and none is under way";
    m_pOyente->m_Msgs.clear();
    sUIMsg cerrar;
    cerrar.uMsg = MSG_GAME_BUTTON_RELEASE;
    cerrar.uSender = CUIC_Dialogo::BUTTON_CANCELAR;
    // The message is delivered by hand although the button is suspended, so this tests that the
    // window itself refuses to close.
    pVentana->OnChildMessage(cerrar);
    EXPECT_TRUE(m_pOyente->m_Msgs.empty()) << "the window stays";

    CUIC_NodoTecnologia* pInvestigable = nullptr;
    for (CUIC_NodoTecnologia* pNodo : pControl->GetRamaActual()->vNodosTecnologias)
        if (pNodo->GetEstado() == CUIC_NodoTecnologia::ESTADO_INVESTIGABLE)
            pInvestigable = pNodo;
    ASSERT_NE(pInvestigable, nullptr);
    sUIMsg click;
    click.uMsg = CUIC_NodoTecnologia::MSG_GAME_NODO_TECNOLOGIA_L_CLICK;
    // The technology travels both as the sender and as the third parameter, so both are filled as
    // a node's click would.
    click.uSender = pInvestigable->GetIdxTecnologia();
    click.Param(3) = pInvestigable->GetIdxTecnologia();
    pVentana->OnChildMessage(click);
    // The first click starts the research and sends a single order to the listener.
    ASSERT_EQ(Ordenes().size(), 1u);
    EXPECT_EQ(m_pOyente->m_Msgs[0].uMsg, CControlArbolTecnologias::MSG_INVESTIGAR_TECNOLOGIA);
    EXPECT_EQ(m_pOyente->m_Msgs[0].uSender, FourCC("V_AT"));
    // The order is the map controller's to carry out; once research is under way the window may close.
    sProduccion investigacion;
    investigacion.uIdxConstruible = pInvestigable->GetIdxTecnologia();
    // Nothing in the test carries out the order, so the research is put in the record by hand.
    Record(m_uBretanya).tecnologiasInvestigandose.push_back(investigacion);
    // Clicking the same node toggles it: this click stops the research and the next one starts it
    // again. The node ends chosen while the record lists a research, and the close button is
    // freed.
    pVentana->OnChildMessage(click);
    pVentana->OnChildMessage(click);
    EXPECT_FALSE(pCerrar->IsSuspended());
    // The orders from those clicks are dropped so that the count of one below is the closing
    // message alone.
    m_pOyente->m_Msgs.clear();
    pVentana->OnChildMessage(cerrar);
    ASSERT_EQ(m_pOyente->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pOyente->m_Msgs[0].uMsg, static_cast<uint32_t>(MSG_GAME_CLOSE_DIALOGO));

    // Holding BABA scrolls 5 pixels a step; a second press meanwhile is ignored; the release stops it.
    const int32_t iY = pInvestigable->GetY();
    // BABA and BARR are the ids of the two scroll buttons; the messages are sent as if they had
    // been pressed, without the buttons existing in this definition.
    sUIMsg abajo;
    abajo.uMsg = MSG_GAME_BUTTON_DOWN;
    abajo.uSender = FourCC("BABA");
    pVentana->OnChildMessage(abajo);
    EXPECT_EQ(pVentana->GetVelocidadScroll(), -5);
    abajo.uSender = FourCC("BARR");
    pVentana->OnChildMessage(abajo);
    // The speed keeps the value set by the first button, so a second press can neither reverse nor
    // add to it.
    EXPECT_EQ(pVentana->GetVelocidadScroll(), -5);
    pVentana->Update();
    pVentana->Update();
    // Two updates at -5 move the node 10 pixels up. Movement happens in Update, not when the
    // button message arrives.
    EXPECT_EQ(pInvestigable->GetY(), iY - 10);
    sUIMsg suelta;
    suelta.uMsg = MSG_GAME_BUTTON_RELEASE;
    suelta.uSender = FourCC("BABA");
    pVentana->OnChildMessage(suelta);
    EXPECT_EQ(pVentana->GetVelocidadScroll(), 0);
    // One more update after the release proves that the page no longer moves.
    pVentana->Update();
    EXPECT_EQ(pInvestigable->GetY(), iY - 10);

    // A level chosen by its tab: the controller shows that level.
    sUIMsg pestanya;
    pestanya.uMsg = MSG_GAME_TABPANEL_PANEL_SELECT;
    pestanya.uSender = FourCC("TPAN");
    // Panel numbers start at 0, so 1 is the second level, which opens on its first branch, IIA.
    // The window acts on the message alone, as this definition has no tab control.
    pestanya.Param(1) = 1;
    pVentana->OnChildMessage(pestanya);
    EXPECT_EQ(pVentana->GetRamaActual(), 1u);
    EXPECT_EQ(pControl->GetFaseActual(), StrHandle("LTEXT_RAMA_IIA"));
    // The controller's nodes are removed apart from the window's own controls, and the rejected
    // window may hold children as well.
    pControl->KillChildren();
    pVentana->KillChildren();
    pSinInfo->KillChildren();
}
/// The sample's window definition: the parameters of its 'V_AT' control.
CSBNode VentanaDeLaMuestra()
{
    // Opened in binary mode so that the bytes reach the parser as they are stored, on any
    // platform.
    std::ifstream in(std::filesystem::path(kSampleDataFolder) / "ui" / "gestion_arbol_tecnologias.sb", std::ios::binary);
    const std::string texto{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const CSBNode raiz = ParseSbText(texto);
    const CSBNode controles = raiz.GetChildAt(0).GetChild("PARAMS").GetChild("CONTROLES");
    // The control is recognised by its type, not by its id; the first window of this type is
    // taken.
    for (uint32_t i = 0; i < controles.GetCount(); ++i)
        if (controles.GetChildAt(i).GetChild("TIPO").GetValueHandle() == StrHandle(CUIC_VentanaTecnologias::kFactoryKey))
            return controles.GetChildAt(i).GetChild("PARAMS");
    return {};
}

// Builds a message with its first parameter and leaves the others at their defaults. Handlers take
// a non-const reference, so the result has to be kept in a variable before it is sent.
sUIMsg Mensaje(uint32_t uMsg, uint32_t uSender, uint32_t uParam1 = 0)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uSender;
    msg.Param(1) = uParam1;
    return msg;
}

/// The sample's window started for Brittany's player as the local human; null (with a failure) if it does not.
CUIC_VentanaTecnologias* VentanaMuestra(CFakeTextures& texturas, CProc* pRaiz, CUIC* pOyente)
{
    // The sizes of the sample's art must be known before Start builds the controls that draw it.
    AddSampleArtSizes(texturas, "art.txt", "ui/art/");
    auto* pVentana =
        dynamic_cast<CUIC_VentanaTecnologias*>(CObjectFactory::Create(CUIC_VentanaTecnologias::kFactoryKey, pRaiz));
    // An EXPECT with an explicit return is used because the fatal ASSERT macros only work in
    // functions that return void.
    EXPECT_NE(pVentana, nullptr);
    if (pVentana == nullptr)
        return nullptr;
    pVentana->m_uFliID = FourCC("V_AT");
    pVentana->SetReceiverControl(pOyente);
    // The caller marks the player as local human before this call, then sets the player and
    // activates the window, which is still hidden after Start.
    const bool bEmpieza = pVentana->Start(VentanaDeLaMuestra());
    EXPECT_TRUE(bEmpieza);
    return bEmpieza ? pVentana : nullptr;
}

TEST_F(ControlArbolTecnologiasTest, TheSampleWindowBuildsWithItsLevelTabsAndConvertsScience)
{
    Record(m_uBretanya).hTipo = StrHandle("JUGADOR_LOCAL_HUMANO");
    CUIC_VentanaTecnologias* pVentana = VentanaMuestra(m_Textures, m_pRaiz, m_pOyente);
    ASSERT_NE(pVentana, nullptr);
    for (const uint32_t uId : {FourCC("TPAN"), FourCC("INTE"), FourCC("BPCI"), FourCC("DLCC"), FourCC("BCIE"),
                               FourCC("BABA"), FourCC("BARR")})
        EXPECT_NE(pVentana->GetControl(uId), nullptr) << uId;
    auto* pPestanyas = dynamic_cast<CUIC_Tabs*>(pVentana->GetControl(FourCC("TPAN")));
    ASSERT_NE(pPestanyas, nullptr);
    // One tab for each of the three levels. The second and third hold tabs of their own, for two
    // and four branches.
    ASSERT_EQ(pPestanyas->GetPanels().size(), 3u);
    const struct
    {
        uint32_t uNivel;
        uint32_t uSubPestanyas;
        size_t uSubNiveles;
    } niveles[] = {{1, FourCC("R_II"), 2}, {2, FourCC("RIII"), 4}};
    for (const auto& nivel : niveles)
    {
        // The inner tabs are looked for inside the level's panel, since they belong to it and not
        // directly to the window.
        auto* pSub = dynamic_cast<CUIC_Tabs*>(pPestanyas->GetPanel(nivel.uNivel)->FindControl(nivel.uSubPestanyas));
        ASSERT_NE(pSub, nullptr) << nivel.uNivel;
        EXPECT_EQ(pSub->GetPanels().size(), nivel.uSubNiveles);
    }

    CControlArbolTecnologias* pControl = pVentana->GetControlArbol();
    ASSERT_NE(pControl, nullptr);
    EXPECT_EQ(pControl->GetFaseActual(), StrHandle("LTEXT_RAMA_I"));
    ASSERT_FALSE(pControl->GetRamaActual()->vNodosTecnologias.empty());
    CUIC_NodoTecnologia* pPrimero = pControl->GetRamaActual()->vNodosTecnologias.front();
    EXPECT_FALSE(pVentana->IsActive());
    // Nodes belong to the controller, so hiding the window has to reach them separately;
    // activating it later shows them.
    EXPECT_FALSE(pPrimero->IsActive()) << "the hidden window shows no nodes";
    pVentana->SetJugador(m_uBretanya);
    pVentana->SetActive(true);
    EXPECT_TRUE(pPrimero->IsActive());
    ASSERT_NE(pVentana->GetButton(CUIC_Dialogo::BUTTON_CANCELAR), nullptr);

    // The conversion dialog opens over the window and its cancel button puts the share back.
    CJugador* pJugador = m_pJugadores->GetJugadorMutable(m_uBretanya);
    ASSERT_NE(pJugador, nullptr);
    // The share at the moment the dialog opens is remembered to compare with what cancelling
    // leaves.
    const float fDinero = pJugador->GetInvCiencia(0);
    auto* pDialogo = dynamic_cast<CUIC_DlgConvertirCiencia*>(pVentana->GetControl(FourCC("DLCC")));
    ASSERT_NE(pDialogo, nullptr);
    sUIMsg abrir = Mensaje(MSG_GAME_BUTTON_RELEASE, FourCC("BCIE"));
    pVentana->OnChildMessage(abrir);
    EXPECT_TRUE(pDialogo->IsActive());
    EXPECT_EQ(pDialogo->GetJugador(), m_uBretanya);
    // Changes the share straight on the player, as a turn of the dial would, so that cancelling
    // has something to undo.
    pJugador->SetInvCiencia(0, 0.5f);
    // The dialog reports its closing with its own id as sender and the button used as first
    // parameter; it is the window that handles it.
    sUIMsg cancelar = Mensaje(MSG_GAME_CLOSE_DIALOGO, FourCC("DLCC"), CUIC_Dialogo::BUTTON_CANCELAR);
    pVentana->OnChildMessage(cancelar);
    EXPECT_FLOAT_EQ(pJugador->GetInvCiencia(0), fDinero);
    EXPECT_FALSE(pDialogo->IsActive());
    pControl->KillChildren();
    pVentana->KillChildren();
}

// The dial moves the money share within the science left over, the bar shows the science kept, and the
// cancel button puts the opening share back.
TEST_F(ControlArbolTecnologiasTest, TheConversionDialMovesTheMoneyShareWithinTheScienceLeft)
{
    Record(m_uBretanya).hTipo = StrHandle("JUGADOR_LOCAL_HUMANO");
    CUIC_VentanaTecnologias* pVentana = VentanaMuestra(m_Textures, m_pRaiz, m_pOyente);
    ASSERT_NE(pVentana, nullptr);
    pVentana->SetJugador(m_uBretanya);
    pVentana->SetActive(true);
    CJugador* pJugador = m_pJugadores->GetJugadorMutable(m_uBretanya);
    ASSERT_NE(pJugador, nullptr);
    // Share 0 is the money, share 1 stands for another use, and share 4, read below, is the
    // science kept.
    pJugador->SetInvCiencia(0, 0.0f);
    pJugador->SetInvCiencia(1, 0.3f); // another share: 0.7 is left to convert
    auto* pDialogo = dynamic_cast<CUIC_DlgConvertirCiencia*>(pVentana->GetControl(FourCC("DLCC")));
    ASSERT_NE(pDialogo, nullptr);
    auto* pDial = dynamic_cast<CUIC_Dial*>(pDialogo->GetControl(FourCC("DIOR")));
    auto* pBarra = dynamic_cast<CUIC_BarraProgresoDiscreta*>(pDialogo->GetControl(FourCC("BPCI")));
    ASSERT_NE(pDial, nullptr);
    ASSERT_NE(pBarra, nullptr);
    sUIMsg abrir = Mensaje(MSG_GAME_BUTTON_RELEASE, FourCC("BCIE"));
    pVentana->OnChildMessage(abrir);
    ASSERT_TRUE(pDialogo->IsActive());
    EXPECT_EQ(pDial->GetValue(), 0u);
    // With 0.3 taken by the other share and none by money, 0.7 is kept, shown as 7 steps of a
    // tenth each.
    EXPECT_EQ(pBarra->GetCount(), 7u);

    // The notice that the dial has moved. The test sends it by hand after each SetValue.
    sUIMsg giro = Mensaje(CUIC_Dial::MSG_GAME_DIAL_VALUE_CHANGED, FourCC("DIOR"));
    const struct
    {
        // Each row gives the dial position tried, the money share expected, the position the dial
        // must end on and the steps on the bar. Position 4 gives 0.4 to money and leaves 0.7 - 0.4
        // = 0.3, so 3 steps.
        int32_t iDial;
        float fDinero;
        uint32_t uDial;
        uint32_t uBarra;
    } pasos[] = {
        {4, 0.4f, 4, 3}, // 0.4 of science becomes money; the 0.3 kept shows its 3 steps, a float's shortfall aside
        {9, 0.7f, 7, 0}, // no more than the science left; the dial goes back to it
        {0, 0.0f, 0, 7},
    };
    for (const auto& paso : pasos)
    {
        SCOPED_TRACE(paso.iDial);
        pDial->SetValue(paso.iDial);
        pDialogo->OnChildMessage(giro);
        // The shares are floats built from sums and differences, so they are compared with a small
        // tolerance.
        EXPECT_NEAR(pJugador->GetInvCiencia(0), paso.fDinero, 1e-5f);
        EXPECT_NEAR(pJugador->GetInvCiencia(4), 0.7f - paso.fDinero, 1e-5f);
        EXPECT_NEAR(pJugador->GetInvCiencia(1), 0.3f, 1e-5f) << "the other share stays";
        // For 9 the dial asks for 0.9 but only 0.7 is left, so it is moved back to 7 and cannot
        // show more than was converted.
        EXPECT_EQ(pDial->GetValue(), paso.uDial);
        EXPECT_EQ(pBarra->GetCount(), paso.uBarra);
    }
    // The last row left the money share at 0, the same as on opening. Moving to 5 first makes
    // cancelling do visible work.
    pDial->SetValue(5);
    pDialogo->OnChildMessage(giro);
    sUIMsg cancelar = Mensaje(MSG_GAME_CLOSE_DIALOGO, FourCC("DLCC"), CUIC_Dialogo::BUTTON_CANCELAR);
    pVentana->OnChildMessage(cancelar);
    EXPECT_NEAR(pJugador->GetInvCiencia(0), 0.0f, 1e-5f);
    // Cancelling restores the kept science together with the money share, so the total is still 1.
    EXPECT_NEAR(pJugador->GetInvCiencia(4), 0.7f, 1e-5f);
    pVentana->GetControlArbol()->KillChildren();
    pVentana->KillChildren();
}

// A discarded second- or third-level branch is skipped: its level tab opens the first branch kept, and its
// own sub-tab leaves the page where it was.
TEST_F(ControlArbolTecnologiasTest, ADiscardedBranchIsSkippedByTheLevelAndSubTabs)
{
    Record(m_uBretanya).hTipo = StrHandle("JUGADOR_LOCAL_HUMANO");
    // The discarded branches are written before the player is set on the window. Level II loses
    // its first branch and level III its first two.
    Record(m_uBretanya).vNivelesDescartados = {StrHandle("LTEXT_RAMA_IIA"), StrHandle("LTEXT_RAMA_IIIA"),
                                               StrHandle("LTEXT_RAMA_IIIB")};
    CUIC_VentanaTecnologias* pVentana = VentanaMuestra(m_Textures, m_pRaiz, m_pOyente);
    ASSERT_NE(pVentana, nullptr);
    pVentana->SetJugador(m_uBretanya);
    pVentana->SetActive(true);
    CControlArbolTecnologias* pControl = pVentana->GetControlArbol();
    auto* pPestanyas = dynamic_cast<CUIC_Tabs*>(pVentana->GetControl(FourCC("TPAN")));
    ASSERT_NE(pPestanyas, nullptr);
    // Each row holds a level tab, the id of its inner tabs, a discarded inner tab to press, the
    // branch expected and its inner index. On level III, indexes 0 and 1 are discarded, so IIIC
    // opens at index 2.
    const struct
    {
        uint32_t uNivel;
        uint32_t uSubPestanyas;
        uint32_t uSubDescartada;
        const char* pszFase;
        uint32_t uSubElegida;
    } casos[] = {{1, FourCC("R_II"), 0, "LTEXT_RAMA_IIB", 1}, {2, FourCC("RIII"), 1, "LTEXT_RAMA_IIIC", 2}};
    for (const auto& caso : casos)
    {
        SCOPED_TRACE(caso.pszFase);
        sUIMsg nivel = Mensaje(MSG_GAME_TABPANEL_PANEL_SELECT, FourCC("TPAN"), caso.uNivel);
        pVentana->OnChildMessage(nivel);
        EXPECT_EQ(pControl->GetFaseActual(), StrHandle(caso.pszFase));
        auto* pSub = dynamic_cast<CUIC_Tabs*>(pPestanyas->GetPanel(caso.uNivel)->FindControl(caso.uSubPestanyas));
        ASSERT_NE(pSub, nullptr);
        // The inner tabs must mark the branch really shown, not their first entry.
        EXPECT_EQ(pSub->GetCurrentIndex(), caso.uSubElegida);
        // Presses the tab of a discarded branch directly.
        sUIMsg sub = Mensaje(MSG_GAME_TABPANEL_SUBPANEL_SELECT, caso.uSubPestanyas, caso.uSubDescartada);
        pVentana->OnChildMessage(sub);
        EXPECT_EQ(pControl->GetFaseActual(), StrHandle(caso.pszFase));
        // The marked tab must stay as well as the page, or the tabs would name a branch that is
        // not on the screen.
        EXPECT_EQ(pSub->GetCurrentIndex(), caso.uSubElegida);
    }
    // Clears the window's own controller and then the window; the fixture's controller is left to
    // TearDown.
    pControl->KillChildren();
    pVentana->KillChildren();
}
} // namespace
