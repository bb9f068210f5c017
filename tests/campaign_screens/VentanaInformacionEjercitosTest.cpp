// The armies information window over the sample's troop and ship definitions: the four groups of cells, what
// each mode lets the player choose, permitted definitions, preselection, double clicks on a cell, the chosen
// battalions and ships, and the confirmation its receiver hears.
#include "../ui/PointerFixture.h"
#include "ConflictoFakes.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/cells/UIC_VisorIconosSeleccion.h"
#include "campaign_screens/dialogs/UIC_VentanaInformacionEjercitos.h"
#include "core/containers/KeyedPoolList.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include "app/input/InputEvents.h"

#include <memory>
#include <string>

#include "platform/Safeguards.h"

namespace
{
using Celdas = std::vector<CUIC_VentanaInformacionEjercitos::sInfoIcono>;

// The same text serves two levels: the window's own grids ask for 3 rows by 1 column, and the icon
// grid inside each cell asks for 1 row by 4 columns. Three rows are just enough for the three
// cells France fills in the upper grid.
std::string RejillaVentana(int iX, int iY, int iFilas, int iColumnas)
{
    return "[ .MATRIZ [ .FILAS " + std::to_string(iFilas) + " .COLUMNAS " + std::to_string(iColumnas) +
           " ] .DRAW_PARAMS [ .X " + std::to_string(iX) + " .Y " + std::to_string(iY) +
           " .OBJ_WIDTH 100 .OBJ_HEIGHT 40 .CELL_YSPACE 4 ] ]";
}

// Both groups of cells, upper and lower, are built from this one definition. Its icon grid starts
// at y 20, right under the 20 high name. It is built at start-up by calling RejillaVentana, which
// reads nothing but its arguments, so the order of the constants here does not matter.
const std::string kCeldaVentana = "[ .FONDO [ .FILE \"celda.png\" .SX 100 .SY 40 ] .TEXTO_NOMBRE [ .SX 100 .SY 20 ] "
                           ".MATRIZ_TROPAS [ .MATRIZ_ICONOS " +
                           RejillaVentana(0, 20, 1, 4) + " ] ]";
const std::string kBotonVentana =
    ".FONDO [ .SX 60 .SY 20 .SOLTADO [ .FILE \"btn.png\" ] .PULSADO [ .FILE \"btn.png\" ] ]";

class VentanaInfoEjercitosTest : public PointerFixture
{
protected:
    // If the style table is refused, ASSERT_TRUE leaves this method early; GoogleTest then skips
    // the test body but still runs TearDown, so TearDown must cope with a half-built fixture.
    void SetUp() override
    {
        // The base goes first, because the texture table and the control tree used below are set
        // up there.
        PointerFixture::SetUp();
        RegisterCampaignScreenCreators();
        m_pSample = std::make_unique<CSampleCampaign>();
        // Sizes are given for the image files that the definitions and styles of this file name; a
        // new image in either needs its size added here.
        m_Textures.m_Sizes["pic.png"] = {600, 400};
        m_Textures.m_Sizes["celda.png"] = {100, 40};
        m_Textures.m_Sizes["btn.png"] = {60, 40};
        m_Textures.m_Sizes["i.png"] = {16, 64};
        const svcDefTropas& tropas = m_pSample->m_Defs.GetDefTropas();
        m_uInfanteria = m_pSample->Tropa("INFANTERIA", "FRANCIA");
        m_uMariscal = m_pSample->Tropa("MARISCAL", "FRANCIA");
        m_uFragata = m_pSample->Barco("FRAGATA", "FRANCIA");
        // Three base names times four states give twelve styles, with keys such as
        // DEFAULT_BARCO_BTN_NORMAL_SMALL. The troop bases are read from the definitions instead of
        // being spelled out, so they follow the sample's data; the ship base is a fixed name.
        std::string estilos;
        for (const StrHandle& hBase :
             {tropas.GetTexturaBoton(m_uInfanteria), tropas.GetTexturaBoton(m_uMariscal), StrHandle("DEFAULT_BARCO")})
            for (const char* pszEstado : {"NORMAL", "SELECCIONADO", "PULSADO", "DISABLE"})
                estilos += std::string("[ .KEY \"") + hBase.Text() + "_BTN_" + pszEstado +
                           "_SMALL\" .PARAMS [ .FILE \"i.png\" .SX 16 .SY 16 ] ] ";
        ASSERT_TRUE(LoadStyleTable(ParseSbText(estilos), UI_STYLE_BITMAP));

        // The services hang on the receiver, and Ventana() passes that same receiver to the
        // factory when it creates the window, so they have to be in place before a window starts.
        m_pReceptor = new CReceptorConflicto(nullptr);
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pReceptor, &m_Estado);
        m_pTree->AddServiceTo<svcGestorMilitar>(m_pReceptor, &m_Militar);
        m_pTree->AddServiceTo<svcMapaGestion>(m_pReceptor, &m_Mapa);
        // The sample hands out its definitions as const while the service call takes a plain
        // pointer, hence the casts here and for the ships.
        m_pTree->AddServiceTo<svcDefTropas>(m_pReceptor, const_cast<svcDefTropas*>(&tropas));
        m_pTree->AddServiceTo<svcDefBarcos>(m_pReceptor,
                                            const_cast<svcDefBarcos*>(&m_pSample->m_Defs.GetDefBarcos()));

        // France: armies 40 and 41 (99 names none), fleet 60 (98 names none), barracks 70 with a marshal
        // and a line battalion (998 names none), port 71 with two frigates; 73 is a barracks the map does not know. Austria
        // holds barracks 72.
        CFakeEstadoJuego& e = m_Estado.m_Base;
        // Assigning the player replaces the whole record, so the sets of armies and fleets have to
        // be filled in afterwards.
        e.m_Jugadores[kFrancia] = MakeJugador(kFrancia, StrHandle(), 10, 1);
        e.m_Jugadores[kFrancia].setEjercitos = {40, 41, 99};
        e.m_Jugadores[kFrancia].setFlotas = {60, 98};
        e.m_Jugadores[kAustria] = MakeJugador(kAustria, StrHandle(), 11, 2);
        // Infantry and marshals are spread so that army 40 and barracks 70 each hold one of both:
        // 100 with 101, and 200 with 201. The permitted definitions test relies on that mix.
        for (uint32_t uID : {100u, 102u, 200u, 202u})
            Batallon(uID, m_uInfanteria);
        for (uint32_t uID : {101u, 201u})
            Batallon(uID, m_uMariscal);
        Ejercito(40, {100, 101});
        Ejercito(41, {102, 999}); // 999 names no battalion
        // Ship 500 sails with fleet 60, while 501 and 502 lie in port 71; all three are frigates,
        // so permitting the frigate permits every ship of the fixture.
        for (uint32_t uID : {500u, 501u, 502u})
        {
            TBarco& b = e.m_Ships[uID];
            b.uIDBarco = uID;
            b.uIdxIDDef = m_uFragata;
            b.hNombre = StrHandle(("Ship" + std::to_string(uID)).c_str());
        }
        m_Estado.m_Flotas[60].setBarcos = {500};
        // The second value tells a barracks (0) from a port (3). The window's cells use their own
        // numbers for the same split, 0 and 1, so the two must not be compared directly.
        m_Militar.m_Edificios[70] = {kFrancia, 0, {200, 201, 998}};
        m_Militar.m_Edificios[71] = {kFrancia, 3, {501, 502}};
        m_Militar.m_Edificios[72] = {kAustria, 0, {202}};
        m_Militar.m_Edificios[73] = {kFrancia, 0, {}};
        // Building 73 belongs to France but is left out of the map on purpose: it shows that
        // ownership alone does not earn a cell.
        for (uint32_t uID : {70u, 71u, 72u})
            m_Mapa.m_Edificios.try_emplace(uID, 1, 0);
    }
    void TearDown() override
    {
        // The base takes the controls down first, while the definitions registered as services
        // still exist; only then may the sample go. The style table outlives a fixture, so it is
        // emptied to keep these entries out of the next test.
        PointerFixture::TearDown();
        m_pSample.reset();
        ClearUIStyles();
    }
    // Writes or overwrites the record under its number. Armies and garrisons hold numbers only, so
    // they may name a battalion before it is written, or one that never is, such as 999.
    void Batallon(uint32_t uID, uint32_t uIdxDef)
    {
        SBatallon& b = m_Estado.m_Base.m_Batallones[uID];
        b.uIDBatallon = uID;
        b.uIdxIDDef = uIdxDef;
        b.hNombre = StrHandle(("Bat" + std::to_string(uID)).c_str());
    }
    // An army lives in two places: the state holds its battalions and the military service holds
    // the name its cell shows. Army 99 gets neither, which is how it comes to be missing.
    void Ejercito(uint32_t uID, std::initializer_list<uint32_t> batallones)
    {
        m_Estado.m_Base.m_Ejercitos[uID].setBatallones = CIdSet(batallones);
        m_Militar.m_Ejercitos[uID].m_hNombre = StrHandle(("Army" + std::to_string(uID)).c_str());
    }

    // Gives a started window, or null when the factory makes something else or Start refuses the
    // definition. Passing false leaves out the lower grid's key, which is how the refusal is
    // provoked.
    CUIC_VentanaInformacionEjercitos* Ventana(bool bConAcuarteladas = true)
    {
        auto* p = dynamic_cast<CUIC_VentanaInformacionEjercitos*>(
            CObjectFactory::Create(CUIC_VentanaInformacionEjercitos::kFactoryKey, m_pReceptor));
        if (p == nullptr)
            return nullptr;
        // The window signs its messages with this id, so it must be set before the confirmation
        // test looks at the sender.
        p->m_uFliID = FourCC("V_IE");
        p->SetReceiverControl(m_pReceptor);
        // The upper grid starts at x 10 and the lower one at x 300, both at y 80. With cells 100
        // wide they stand side by side without touching, so a point's x is enough to tell them
        // apart.
        std::string def = ".FONDO [ .FILE \"pic.png\" .X 0 .Y 0 .SX 600 .SY 400 ] .MATRIZ_ICONOS_MANDOS " +
                          RejillaVentana(10, 80, 3, 1) + " .ICONOS_MANDOS " + kCeldaVentana + " .ICONOS_ACUARTELADAS " + kCeldaVentana;
        if (bConAcuarteladas)
            def += " .MATRIZ_ICONOS_ACUARTELADAS " + RejillaVentana(300, 80, 3, 1);
        def += " .CONTROLES [ [ .TIPO \"UIC_BOTONTEXTO\" .ID 'VIOK' .PARAMS [ .TEXT \"-\" " + kBotonVentana + " ] ] ]";
        def += " .BOTONES [ .LIST [ [ .TIPO \"UIC_BOTONTEXTO\" .CANCELAR TRUE " + kBotonVentana + " ] ] ]";
        return p->Start(ParseSbText(def)) ? p : nullptr;
    }
    // Collects the numbers in the order the cell keeps them. A port's cell yields ships here, not
    // battalions, and a fleet's cell yields nothing.
    static std::vector<uint32_t> Tropas(const CUIC_VentanaInformacionEjercitos::sInfoIcono& celda)
    {
        std::vector<uint32_t> out;
        for (const auto& tropa : celda.pCtrl->GetInfoTropas())
            out.push_back(tropa.idTropa);
        return out;
    }
    static std::vector<uint32_t> Batallones(const CUIC_VentanaInformacionEjercitos* p)
    {
        std::vector<uint32_t> out;
        p->GetBatallonesSeleccionados(out);
        return out;
    }
    static std::vector<uint32_t> Barcos(const CUIC_VentanaInformacionEjercitos* p)
    {
        std::vector<uint32_t> out;
        p->GetBarcosSeleccionados(out);
        return out;
    }
    // Hands the message straight to the window, with no pointer routing before it. What the
    // arguments carry depends on the message: a matrix click has the grid as sender and the cell's
    // key first, whereas a double click has the cell's key as sender and the point's x and y as
    // parameters.
    static void Enviar(CUIC_VentanaInformacionEjercitos* p, uint32_t uMsg, uint32_t uSender, uint32_t uParam1,
                       uint32_t uParam2 = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uSender;
        msg.Param(1) = uParam1;
        msg.Param(2) = uParam2;
        p->OnChildMessage(msg);
    }

    std::unique_ptr<CSampleCampaign> m_pSample;
    uint32_t m_uInfanteria = 0, m_uMariscal = 0, m_uFragata = 0;
    CEstadoConflicto m_Estado;
    CMilitarConflicto m_Militar;
    CMapaConflicto m_Mapa;
    CReceptorConflicto* m_pReceptor = nullptr;
};

TEST_F(VentanaInfoEjercitosTest, ShowListsArmiesAndFleetsAboveAndGarrisonsAndMooringsBelow)
{
    auto* pVentana = Ventana();
    ASSERT_NE(pVentana, nullptr);
    // An empty preselection and an empty list of permitted definitions: the cells are built from
    // the state alone.
    pVentana->Show(kFrancia, 0, CKeyedPoolList(), {});
    const Celdas& arriba = pVentana->GetCeldas();
    ASSERT_EQ(arriba.size(), 3u) << "armies 40 and 41, fleet 60; the missing ones are skipped";
    EXPECT_EQ(std::string(arriba[0].pCtrl->GetToolTip()->Text()), "Army40");
    EXPECT_EQ(Tropas(arriba[0]), (std::vector<uint32_t>{100, 101}));
    EXPECT_EQ(Tropas(arriba[1]), (std::vector<uint32_t>{102})) << "a missing battalion is skipped";
    EXPECT_EQ(std::string(arriba[2].pCtrl->GetToolTip()->Text()), "Ship500") << "named after its flagship";
    EXPECT_EQ(arriba[2].tipo, 1u);
    EXPECT_TRUE(Tropas(arriba[2]).empty());
    const Celdas& abajo = pVentana->GetCeldasAcuarteladas();
    ASSERT_EQ(abajo.size(), 2u) << "France's barracks and port; Austria's and the unknown one are not shown";
    EXPECT_EQ(abajo[0].tipo, 0u);
    EXPECT_EQ(std::string(abajo[0].pCtrl->GetToolTip()->Text()), "PROV_BOHEMIA")
        << "named after its province";
    EXPECT_EQ(Tropas(abajo[0]), (std::vector<uint32_t>{200, 201})) << "and so is a missing garrisoned one";
    EXPECT_EQ(abajo[1].tipo, 1u);
    EXPECT_EQ(Tropas(abajo[1]), (std::vector<uint32_t>{501, 502}));
    EXPECT_EQ(pVentana->GetMatriz()->GetCount(), 3u);
    EXPECT_EQ(pVentana->GetMatrizAcuarteladas()->GetCount(), 2u);
    EXPECT_TRUE(pVentana->GetControl(FourCC("VIOK"))->IsSuspended()) << "mode 0 only informs";

    // Showing another player forgets France's cells and kills their controls.
    CUIC_Bitmap* pFondoAnterior = arriba[0].pCtrl->GetFondo();
    ASSERT_NE(pFondoAnterior, nullptr);
    pVentana->Show(kAustria, 0, CKeyedPoolList(), {});
    EXPECT_TRUE(pFondoAnterior->IsDead());
    EXPECT_TRUE(pVentana->GetCeldas().empty());
    // Austria was given no armies or fleets, only barracks 72, so the upper list is empty and the
    // lower one has a single cell.
    ASSERT_EQ(pVentana->GetCeldasAcuarteladas().size(), 1u);
    EXPECT_EQ(Tropas(pVentana->GetCeldasAcuarteladas()[0]), (std::vector<uint32_t>{202}));
    EXPECT_EQ(pVentana->GetMatriz()->GetCount(), 0u);
}

TEST_F(VentanaInfoEjercitosTest, EachModeSaysWhatMayBeChosen)
{
    struct SCaso
    {
        uint32_t modo;
        bool bArribaHabilitadas, bAbajoHabilitadas, bIconosAbajoSeleccionables, bOk, bClickAlternaArriba;
    };
    // Mode 1 picks single units from the lower grid, mode 2 picks whole armies from the upper one.
    // Mode 7 stands for a number with no rule of its own and has to behave like mode 0.
    const SCaso casos[] = {
        {0, true, true, false, false, false},
        {1, false, true, true, true, false},
        {2, true, false, false, true, true},
        {7, true, true, false, false, false},
    };
    auto* pVentana = Ventana();
    ASSERT_NE(pVentana, nullptr);
    for (const SCaso& c : casos)
    {
        SCOPED_TRACE(c.modo);
        // One window serves all the cases, so each Show must also undo what the previous case's
        // click left behind. The references are taken after it, and their cells belong to this
        // case only.
        pVentana->Show(kFrancia, c.modo, CKeyedPoolList(), {});
        const Celdas& arriba = pVentana->GetCeldas();
        const Celdas& abajo = pVentana->GetCeldasAcuarteladas();
        ASSERT_EQ(arriba.size(), 3u);
        ASSERT_EQ(abajo.size(), 2u);
        for (const auto& celda : arriba)
        {
            EXPECT_EQ(celda.pCtrl->IsEnabled(), c.bArribaHabilitadas);
            EXPECT_FALSE(celda.pCtrl->GetVisorTropas()->IsSeleccionable());
        }
        for (const auto& celda : abajo)
        {
            EXPECT_EQ(celda.pCtrl->IsEnabled(), c.bAbajoHabilitadas);
            EXPECT_EQ(celda.pCtrl->GetVisorTropas()->IsSeleccionable(), c.bIconosAbajoSeleccionables);
        }
        EXPECT_EQ(pVentana->GetControl(FourCC("VIOK"))->IsSuspended(), !c.bOk);
        // A click on the first army's cell toggles it only where whole armies are chosen.
        Enviar(pVentana, MSG_GAME_VISOR_MATRIZ_LCLICK, FourCC("MTIS"), arriba[0].uIDIcono);
        // Here != works as an exclusive or. In mode 2 the cell starts enabled and the click
        // toggles it: true != true gives false, so it must be disabled. In mode 0 true != false
        // stays true, and in mode 1 false != false stays false.
        EXPECT_EQ(arriba[0].pCtrl->IsEnabled(), c.bArribaHabilitadas != c.bClickAlternaArriba);
        EXPECT_EQ(arriba[1].pCtrl->IsEnabled(), c.bArribaHabilitadas) << "other cells keep their state";
    }
}

TEST_F(VentanaInfoEjercitosTest, PermittedDefinitionsPreselectionAndDoubleClicksMakeTheChoice)
{
    auto* pVentana = Ventana();
    ASSERT_NE(pVentana, nullptr);
    CKeyedPoolList preseleccion(true);
    // Each number tries one rule: 200 and 501 are permitted and sit below, 201 is a marshal, and
    // 100 belongs to an army of the upper grid, which mode 1 does not let the player choose from.
    for (uint32_t uID : {100u, 200u, 201u, 501u})
        preseleccion.Insert(uID);
    // Troops and ships share one list, given by their definition ids and not by the indexes the
    // fixture keeps.
    const std::vector<StrHandle> permitidas = {m_pSample->m_Defs.GetDefTropas().GetIDFromIdx(m_uInfanteria),
                                               m_pSample->m_Defs.GetDefBarcos().GetIDFromIdx(m_uFragata)};
    pVentana->Show(kFrancia, 1, preseleccion, permitidas);
    EXPECT_EQ(Batallones(pVentana), (std::vector<uint32_t>{200})) << "the marshal is not permitted; 100 is above";
    EXPECT_EQ(Barcos(pVentana), (std::vector<uint32_t>{501}));

    // The port's cell and the upper grid's second army share key 2: the point says which grid is meant.
    const Celdas& abajo = pVentana->GetCeldasAcuarteladas();
    const Celdas& arriba = pVentana->GetCeldas();
    ASSERT_EQ(abajo[1].uIDIcono, arriba[1].uIDIcono);
    const uint32_t uPuerto = abajo[1].uIDIcono;
    // Turns a distance from a grid's left edge into a screen x. With 50 the point falls in the
    // middle of a cell 100 wide.
    const auto Dentro = [](const CUIC_VisorMatrizCtrls* pMatriz, int32_t iDx) -> uint32_t
    { return static_cast<uint32_t>(pMatriz->GetX() + iDx); };
    const uint32_t uXAbajo = Dentro(pVentana->GetMatrizAcuarteladas(), 50);
    const uint32_t uXArriba = Dentro(pVentana->GetMatriz(), 50);
    // The same y serves the clicks on the port and on the barracks: the sender's key picks the
    // cell, and the point only has to lie in the right grid.
    const auto uY = static_cast<uint32_t>(pVentana->GetMatriz()->GetY() + 20);
    Enviar(pVentana, MSG_MOUSE_L_DBLCLICK, uPuerto, uXAbajo, uY);
    EXPECT_EQ(Barcos(pVentana), (std::vector<uint32_t>{501, 502})) << "the rest of the port chosen";
    Enviar(pVentana, MSG_MOUSE_L_DBLCLICK, uPuerto, uXAbajo, uY);
    EXPECT_TRUE(Barcos(pVentana).empty()) << "all were chosen: all unchosen";
    Enviar(pVentana, MSG_MOUSE_L_DBLCLICK, uPuerto, uXArriba, uY);
    EXPECT_TRUE(Barcos(pVentana).empty()) << "a double click in the upper grid leaves the port alone";
    // That is 150 from the grid's left edge, past its single column 100 wide.
    Enviar(pVentana, MSG_MOUSE_L_DBLCLICK, uPuerto, uXAbajo + 100, uY);
    EXPECT_TRUE(Barcos(pVentana).empty()) << "nor does one beside the lower grid";
    // Battalion 200 was chosen already and 201 cannot be, so the barracks does not count as fully
    // chosen and the double click keeps 200 where the port's second one cleared everything.
    Enviar(pVentana, MSG_MOUSE_L_DBLCLICK, abajo[0].uIDIcono, uXAbajo, uY);
    EXPECT_EQ(Batallones(pVentana), (std::vector<uint32_t>{200})) << "the disabled marshal never counts";
    EXPECT_FALSE(abajo[0].pCtrl->IsTodoSeleccionado());
}

TEST_F(VentanaInfoEjercitosTest, ConfirmingClosesTheWindowAndTellsTheReceiverBothGridsAreRequired)
{
    EXPECT_EQ(Ventana(false), nullptr);
    auto* pVentana = Ventana();
    ASSERT_NE(pVentana, nullptr);
    pVentana->Show(kFrancia, 1, CKeyedPoolList(), {});
    // Made active by hand, so that finding it inactive later proves that the confirmation closed
    // it.
    pVentana->SetActive(true);
    // Forgets what was heard while the window was built and shown, so that the first message left
    // is the one caused by the button.
    m_pReceptor->m_Mensajes.clear();
    Enviar(pVentana, MSG_GAME_BUTTON_RELEASE, FourCC("VIOK"), 0);
    EXPECT_FALSE(pVentana->IsActive());
    ASSERT_FALSE(m_pReceptor->m_Mensajes.empty());
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].uMsg, uint32_t{MSG_GAME_CLOSE_DIALOGO});
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].uSender, FourCC("V_IE"));
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].uParam, FourCC("VIOK"));
    EXPECT_EQ(pVentana->GetCeldas().size(), 3u) << "the cells stay until the next Show";
}
} // namespace
