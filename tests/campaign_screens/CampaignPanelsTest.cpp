// The map screen's construction and treasury panels: which production buttons the province shown allows, the
// request to open a production dialog, the treasury's figures with their negative colour, the detail panels'
// toggles, the general information frame around its window, and the definitions they refuse.
#include "../ui/SliderBlocks.h"
#include "../ui/UIFixture.h"
#include "app/services/GestorVentanaTutorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/panels/UIC_PanelConstrucciones.h"
#include "campaign_screens/panels/UIC_PanelRiquezas.h"
#include "campaign_screens/panels/UIC_VentanaInfoGeneralGestion.h"
#include "core/containers/KeyedPoolList.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/windows/UIC_Ventana.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Puts each panel under a receiver that records the messages passed up to it and carries the map,
// tutorial and player services. The services are attached first, then Crear makes a panel through
// the factory and starts it from a text block. From there a test changes the data behind the
// services, calls a setter or Refresh, or feeds a child message in through Soltar. The outcome is
// read from the panel's controls or from the receiver's recorded messages.
class CPanelesReceptor final : public CUIC
{
public:
    explicit CPanelesReceptor(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

/// A land province with a barracks (11), a port (13) and a trade port (77), and a building under
/// construction when asked.
class CPanelesProvincia final : public CProvincia
{
public:
    // The id reveals the type that was asked for: type 0 gives 10 and type 3 gives 13, the values
    // the tests expect for the barracks and the port.
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t /*uIDJugador*/) const override
    {
        return 10 + uTipo;
    }
    // A fixed id well away from 10 and 13, so a test can tell the trade port from the ordinary
    // one.
    uint32_t GetIDEdificioPuertoComercial(uint32_t /*uIDJugador*/) const override { return 77; }
    // Adds to the caller's set only while the flag is on; a single entry is enough to count as
    // work in progress.
    void GetConstruccionesEnCurso(uint32_t /*uIDJugador*/, CKeyedPoolList& set) const override
    {
        if (m_bEnCurso)
            set.Insert(5);
    }
    bool m_bEnCurso = false;
};

/// Province 1 on land, province 2 at sea.
class CPanelesMapa final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetProvincia;
    // Province 2 has a location but no object, so a panel showing it has to cope with null here.
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        return uIDProvincia == 1 ? &m_Provincia : nullptr;
    }
    uint32_t GetUbicacionProvincia(uint32_t uIDProvincia) const override { return uIDProvincia == 2 ? 1 : 0; }
    CPanelesProvincia m_Provincia;
};

// Records the sender of each message it is told about, but blocks only 'BCTR'. Keeping the two
// apart lets a test see that a blocked message was still reported.
class CPanelesTutorial final : public ITutorialSequence
{
public:
    bool IsSequencing() const override { return true; }
    void OnUIMessage(const sUIMsg& msg) override { m_Vistos.push_back(msg.uSender); }
    bool IsUIMessageBlocked(const sUIMsg& msg) const override { return msg.uSender == FourCC("BCTR"); }
    std::vector<uint32_t> m_Vistos;
};

// Hands out the address of its own stock, so a test sets the amounts directly and must do so
// before the panel reads them.
class CPanelesJugador final : public CJugador
{
public:
    const sRiquezas* GetRiquezas() const override { return &m_Stock; }
    sRiquezas m_Stock;
};

// Only player 3 exists; other ids give null. The player returned still belongs to this object.
class CPanelesJugadores final : public svcGestorJugadores
{
public:
    const CJugador* GetJugador(uint32_t uIDJugador) const override
    {
        return uIDJugador == 3 ? &m_Jugador : nullptr;
    }
    CPanelesJugador m_Jugador;
};

const char* const kPanelBoton =
    R"([ .TEXT "x" .FONDO [ .SX 40 .SY 20 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ])";

// The id stands in single quotes, unlike the strings around it, and is the four-character code
// that GetControl is later asked for.
std::string PanelTexto(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_WRAPTEXT\" .ID '") + pszId + "' .PARAMS [ .X 0 .Y 0 .SX 100 .SY 100 " +
           ".SLIDER_VERTICAL [ " + SliderBlock(false, 100) + " ] ] ]";
}

// The texts 'INGR' and 'GAST' have the same ids in each detail panel, so they must be looked up
// through their own dialog, for example 'PORO' first and then 'INGR'.
std::string PanelDetalle(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_DIALOGO\" .ID '") + pszId +
           "' .PARAMS [ .FONDO [ .FILE \"pic.png\" .SX 100 .SY 40 ] .CONTROLES [ " + PanelTexto("INGR") +
           " " + PanelTexto("GAST") + " ] ] ]";
}

class CampaignPanelsTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        RegisterCampaignScreenCreators();
        m_pReceptor = new CPanelesReceptor(nullptr);
        m_pTree->AddServiceTo<svcMapaGestion>(m_pReceptor, &m_Mapa);
        m_pTree->AddServiceTo<svcGestorVentanaTutorial>(m_pReceptor, &m_Tutorial);
        m_pTree->AddServiceTo<svcGestorJugadores>(m_pReceptor, &m_Jugadores);
    }
    // Returns null, leaving bStarted as it was, when the key gives no object or one of another
    // type. A control whose Start fails is still returned, so that tests can inspect it.
    template <class T> T* Crear(const char* pszKey, uint32_t uId, const std::string& block, bool& bStarted)
    {
        auto* pControl = dynamic_cast<T*>(CObjectFactory::Create(pszKey, m_pReceptor));
        if (pControl == nullptr)
            return nullptr;
        // The id and the receiver are set before Start so that they are in place for whatever
        // Start builds: the information frame's window, for instance, ends up with the frame's own
        // id.
        pControl->m_uFliID = uId;
        pControl->SetReceiverControl(m_pReceptor);
        bStarted = pControl->Start(ParseSbText(block));
        return pControl;
    }
    // Gives null when the start fails, so a caller's check for null covers both creation and
    // start.
    CUIC_PanelConstrucciones* Construcciones()
    {
        bool bStarted = false;
        auto* pPanel = Crear<CUIC_PanelConstrucciones>(CUIC_PanelConstrucciones::kFactoryKey, FourCC("PCON"),
                                                       std::string(".BTN_CREAR_EDIFICIOS ") + kPanelBoton +
                                                           " .BTN_CREAR_EFECTIVOS " + kPanelBoton,
                                                       bStarted);
        EXPECT_TRUE(bStarted);
        return bStarted ? pPanel : nullptr;
    }
    // The default "" matches no id and keeps all four detail panels; "PCOM" leaves three. The
    // comparison goes through std::string so that it looks at the text and not at the pointers.
    static std::string Riquezas(const std::string& extra, const char* pszSinPanel = "")
    {
        std::string paneles;
        for (const char* pszId : {"PORO", "PMAP", "PPOB", "PCOM"})
            if (std::string(pszId) != pszSinPanel)
                paneles += PanelDetalle(pszId) + " ";
        return ".FONDO [ .FILE \"pic.png\" .SX 400 .SY 40 ] " + extra + " .CONTROLES [ " + paneles +
               PanelTexto("CDVA") + " " + PanelTexto("CMVA") + " ]";
    }
    // Calls the handler directly, as though a child had sent the release. No control with that id
    // needs to exist, which is how unknown senders such as 'XXXX' are tried.
    void Soltar(CUIC* pControl, uint32_t uSender)
    {
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        msg.uSender = uSender;
        pControl->OnChildMessage(msg);
    }
    // A button can be active yet suspended, which means shown but not usable; only active and not
    // suspended counts as enabled.
    static bool Habilitado(const CUIC* pBoton) { return pBoton->IsActive() && !pBoton->IsSuspended(); }

    CPanelesMapa m_Mapa;
    // While m_pLuaManagerTutorial is unset, button messages pass through; a test that needs
    // blocking plugs in its own sequence.
    svcGestorVentanaTutorial m_Tutorial;
    CPanelesJugadores m_Jugadores;
    CPanelesReceptor* m_pReceptor = nullptr;
};

TEST_F(CampaignPanelsTest, ConstructionPanelFollowsTheProvinceAndTheMapMode)
{
    CUIC_PanelConstrucciones* pPanel = Construcciones();
    ASSERT_NE(pPanel, nullptr);
    m_Mapa.SetMapMode(0);
    pPanel->SetProvincia(1, 3);
    EXPECT_EQ(pPanel->GetIDCuartel(), 10u);
    EXPECT_EQ(pPanel->GetIDPuerto(), 13u);
    EXPECT_FALSE(Habilitado(pPanel->GetBtnCrearEdi())) << "nothing to build, nothing under construction";
    EXPECT_TRUE(pPanel->GetBtnCrearEdi()->IsActive()) << "shown all the same";

    m_Mapa.m_Provincia.m_bEnCurso = true;
    m_Mapa.SetMapMode(1);
    // The flag and the map mode were changed behind the panel's back, so it has to be told to read
    // them again. Calling SetProvincia with the same pair would not do, as the end of this test
    // shows.
    pPanel->Refresh();
    EXPECT_TRUE(Habilitado(pPanel->GetBtnCrearEdi())) << "a building under construction";
    EXPECT_EQ(pPanel->GetIDCuartel(), 0u);
    EXPECT_EQ(pPanel->GetIDPuerto(), 77u) << "only the trade port in the commercial mode";
    m_Mapa.SetMapMode(2);
    pPanel->Refresh();
    // Mode 2 offers neither port, where mode 0 gave 13 and mode 1 gave 77; with no barracks
    // either, the units button is disabled.
    EXPECT_EQ(pPanel->GetIDPuerto(), 0u);
    EXPECT_FALSE(Habilitado(pPanel->GetBtnCrearEfec()));

    pPanel->SetProvincia(2, 3);
    EXPECT_FALSE(Habilitado(pPanel->GetBtnCrearEdi())) << "a sea province";
    EXPECT_FALSE(Habilitado(pPanel->GetBtnCrearEfec()));
    pPanel->ClearProvincia();
    EXPECT_EQ(pPanel->GetIDProvincia(), 0u);

    // ClearProvincia left province 0 with player 3 still held, so the next call repeats the
    // current pair. The panel is hidden by hand first, so that a call which did reactivate it
    // would be noticed.
    pPanel->SetActive(false);
    pPanel->SetProvincia(0, 3);
    EXPECT_FALSE(pPanel->IsActive()) << "the same province and player change nothing";
}

TEST_F(CampaignPanelsTest, ConstructionPanelAsksForTheProductionDialog)
{
    CUIC_PanelConstrucciones* pPanel = Construcciones();
    ASSERT_NE(pPanel, nullptr);
    pPanel->SetProvincia(1, 3);
    Soltar(pPanel, FourCC("BCED"));
    Soltar(pPanel, FourCC("XXXX"));
    // A press with a known sender must be ignored, as only the release counts; hence two messages
    // from the three calls.
    sUIMsg otro;
    otro.uMsg = MSG_GAME_BUTTON_DOWN;
    otro.uSender = FourCC("BCED");
    pPanel->OnChildMessage(otro);
    ASSERT_EQ(m_pReceptor->m_Msgs.size(), 2u);
    EXPECT_EQ(m_pReceptor->m_Msgs[0].uMsg, CUIC_PanelConstrucciones::kMsgAbrirProduccion);
    EXPECT_EQ(m_pReceptor->m_Msgs[0].uSender, FourCC("PCON"));
    EXPECT_EQ(m_pReceptor->m_Msgs[0].Param(1), FourCC("DPED"));
    EXPECT_EQ(m_pReceptor->m_Msgs[0].Param(2), 1u);
    // An unknown button still sends the request, but with 0 in place of a dialog id.
    EXPECT_EQ(m_pReceptor->m_Msgs[1].Param(1), 0u) << "another button";

    CPanelesTutorial tutorial;
    m_Tutorial.m_pLuaManagerTutorial = &tutorial;
    Soltar(pPanel, FourCC("BCTR"));
    Soltar(pPanel, FourCC("BCED"));
    // The sequence is a local while the service belongs to the fixture, so the pointer is cleared
    // before the sequence goes out of scope.
    m_Tutorial.m_pLuaManagerTutorial = nullptr;
    // Both senders arrive in order, the blocked one included: blocking stops the request to the
    // receiver, not the report to the tutorial.
    EXPECT_EQ(tutorial.m_Vistos, (std::vector<uint32_t>{FourCC("BCTR"), FourCC("BCED")}));
    ASSERT_EQ(m_pReceptor->m_Msgs.size(), 3u) << "the tutorial took 'BCTR'";
    EXPECT_EQ(m_pReceptor->m_Msgs[2].Param(1), FourCC("DPED"));
}

TEST_F(CampaignPanelsTest, TreasuryShowsTheStockWithNegativeAmountsInTheirColour)
{
    bool bStarted = false;
    auto* pPanel =
        Crear<CUIC_PanelRiquezas>(CUIC_PanelRiquezas::kFactoryKey, FourCC("PRIQ"),
                                  Riquezas(".COLOR_SALDO_NEGATIVO [ .R 200 .G -5 .B 300 ]"), bStarted);
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(bStarted);
    // Red 200 is C8, green -5 is raised to 00 and blue 300 is cut to FF; with alpha FF in front
    // this gives FFC800FF.
    EXPECT_EQ(pPanel->GetColorSaldoNegativo(), 0xFFC800FFu) << "clamped to bytes, alpha 255";
    m_Jugadores.m_Jugador.m_Stock.iDinero = -250;
    m_Jugadores.m_Jugador.m_Stock.iMatPrimas = 40;
    pPanel->SetJugador(3);
    auto* pDinero = dynamic_cast<CUIC_WrapText*>(pPanel->GetControl(FourCC("CDVA")));
    auto* pMaterias = dynamic_cast<CUIC_WrapText*>(pPanel->GetControl(FourCC("CMVA")));
    ASSERT_NE(pDinero, nullptr);
    ASSERT_NE(pMaterias, nullptr);
    // The sign is dropped from the text, -250 becoming "250", so the colour of the line is all
    // that marks the amount as negative.
    EXPECT_STREQ(pDinero->GetRawText().Text(), "250");
    // The colour is set on the line inside the text control, not on the control, so the first item
    // has to be examined.
    const auto* pLinea = dynamic_cast<const iListBoxText*>(pDinero->GetItem(0));
    ASSERT_NE(pLinea, nullptr);
    EXPECT_EQ(pLinea->NormalColor, 0xFFC800FFu);
    EXPECT_STREQ(pMaterias->GetRawText().Text(), "40");
    const auto* pOtra = dynamic_cast<const iListBoxText*>(pMaterias->GetItem(0));
    ASSERT_NE(pOtra, nullptr);
    // A positive amount keeps the control's own normal colour.
    EXPECT_EQ(pOtra->NormalColor, pMaterias->GetNormalColour());
    auto* pOro = dynamic_cast<CUIC_Dialogo*>(pPanel->GetControl(FourCC("PORO")));
    ASSERT_NE(pOro, nullptr);
    auto* pIngreso = dynamic_cast<CUIC_WrapText*>(pOro->GetControl(FourCC("INGR")));
    ASSERT_NE(pIngreso, nullptr);
    EXPECT_STREQ(pIngreso->GetRawText().Text(), "0");
    EXPECT_EQ(pPanel->GetTecnologia(), 0u) << "nothing being researched";
}

TEST_F(CampaignPanelsTest, TreasuryTogglesItsDetailPanels)
{
    bool bStarted = false;
    // Only red is given, which shows that the colour's other components may be left out.
    auto* pPanel = Crear<CUIC_PanelRiquezas>(CUIC_PanelRiquezas::kFactoryKey, FourCC("PRIQ"),
                                             Riquezas(".COLOR_SALDO_NEGATIVO [ .R 255 ]"), bStarted);
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(bStarted);
    pPanel->SetJugador(3);
    Soltar(pPanel, FourCC("BPOR"));
    Soltar(pPanel, FourCC("BPCO"));
    // Each detail panel has its own bit: 'BPOR' sets 0x1 and 'BPCO' sets 0x8, so both open make
    // 0x9. Opening one does not close another, and pressing 'BPOR' again takes 0x1 away and leaves
    // 0x8.
    EXPECT_EQ(pPanel->GetFlagsPaneles(), 0x9u);
    EXPECT_TRUE(pPanel->GetControl(FourCC("PORO"))->IsActive());
    EXPECT_FALSE(pPanel->GetControl(FourCC("PMAP"))->IsActive());
    Soltar(pPanel, FourCC("BPOR"));
    EXPECT_EQ(pPanel->GetFlagsPaneles(), 0x8u) << "the second press closes it; food stays open";
    EXPECT_FALSE(pPanel->GetControl(FourCC("PORO"))->IsActive());
    EXPECT_TRUE(pPanel->GetControl(FourCC("PCOM"))->IsActive());
    // The toggles are dealt with inside the panel and must not travel up to the receiver.
    EXPECT_TRUE(m_pReceptor->m_Msgs.empty());
    Soltar(pPanel, FourCC("OTRO"));
    ASSERT_EQ(m_pReceptor->m_Msgs.size(), 1u) << "other messages go to the receiver";
}

// One definition the treasury panel must refuse: pszCase labels it, pszExtra goes before the
// controls, and pszSinPanel names the detail panel to leave out, or "" for none.
struct SRiquezasMala
{
    const char* pszCase;
    const char* pszExtra;
    const char* pszSinPanel;
};

class CampaignTreasuryStart : public CampaignPanelsTest, public ::testing::WithParamInterface<SRiquezasMala>
{
};

TEST_P(CampaignTreasuryStart, Fails)
{
    // Starts as true so that false can only have come from Start.
    bool bStarted = true;
    auto* pPanel = Crear<CUIC_PanelRiquezas>(CUIC_PanelRiquezas::kFactoryKey, FourCC("PRIQ"),
                                             Riquezas(GetParam().pszExtra, GetParam().pszSinPanel), bStarted);
    ASSERT_NE(pPanel, nullptr);
    EXPECT_FALSE(bStarted);
}

// Each row has a single defect: the first lacks the colour but has all four panels, the second has
// the colour block but lacks 'PCOM'.
INSTANTIATE_TEST_SUITE_P(Casos, CampaignTreasuryStart,
                         ::testing::Values(SRiquezasMala{"no_negative_colour", "", ""},
                                           SRiquezasMala{"no_food_panel", ".COLOR_SALDO_NEGATIVO [ ]",
                                                         "PCOM"}),
                         SCaseNameFromPsz());
} // namespace

TEST_F(CampaignPanelsTest, GeneralInfoFrameOwnsItsWindowAndKeepsItInStep)
{
    bool bStarted = false;
    auto* pFrame = Crear<CUIC_VentanaInfoGeneralGestion>(CUIC_VentanaInfoGeneralGestion::kFactoryKey, FourCC("VIGG"),
                                                         R"(.VENTANA [ .FONDO [ .FILE "pic.png" .SX 300 .SY 200 ] ])",
                                                         bStarted);
    ASSERT_TRUE(bStarted);
    CUIC_Ventana* pVentana = pFrame->GetVentana();
    ASSERT_NE(pVentana, nullptr);
    EXPECT_EQ(pVentana->m_uFliID, FourCC("VIGG"));
    // The window reports to the frame, so its messages reach the frame before anything further up.
    EXPECT_EQ(pVentana->GetReceiver().pUIC, pFrame);
    EXPECT_EQ(pVentana->GetWidth(), 300);

    // Activity and suspension are both checked in each direction, as the frame has to pass on four
    // separate calls.
    pFrame->SetActive(false);
    EXPECT_FALSE(pVentana->IsActive());
    pFrame->SetActive(true);
    EXPECT_TRUE(pVentana->IsActive());
    pFrame->Suspend();
    EXPECT_TRUE(pVentana->IsSuspended());
    pFrame->Resume();
    EXPECT_FALSE(pVentana->IsSuspended());

    // Without its window block, or with a window that cannot be drawn, the frame does not start.
    for (const char* pszBlock : {".X 10", R"(.VENTANA [ .CENTER TRUE ])"})
    {
        SCOPED_TRACE(pszBlock);
        auto* pSinVentana = Crear<CUIC_VentanaInfoGeneralGestion>(CUIC_VentanaInfoGeneralGestion::kFactoryKey,
                                                                  FourCC("VIGG"), pszBlock, bStarted);
        ASSERT_NE(pSinVentana, nullptr);
        EXPECT_FALSE(bStarted);
        // After a failed start the frame must not hand out a window that was only partly set up.
        EXPECT_EQ(pSinVentana->GetVentana(), nullptr);
    }
}
