// The technology tree's node: its pictures from the visual definitions, the picture and bar each state
// shows, and which mouse input it reports.
#include "../ui/FakeSound.h"
#include "../ui/UIFixture.h"
#include "app/input/InputEvents.h"
#include "campaign/diplomacy/ArbolTecnologias.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/techtree/UIC_FondoTecnologia.h"
#include "campaign_screens/techtree/UIC_NodoTecnologia.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/widgets/panels/UIC_BitmapTecnologias.h"

#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Acts as both parent and message receiver of the node under test, keeping what the node reports
// in order of arrival.
class CNodoReceptor final : public CUIC
{
public:
    explicit CNodoReceptor(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    // Stored by value: the argument is a reference to the sender's message, which may be gone when
    // the test looks at the list.
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

// Every picture of TEC_A lies in its own atlas cell; DUMMYNODO draws the nodes without a visual name; a
// picture outside the data tree is refused.
const char* const kDefinicion = R"(.NODOS [
    [ .TECNOLOGIA "TEC_A" .PARAMS [
        .NORMAL [ .FILE "pic.png" .COORDX 1 .COORDY 0 ]
        .PULSADO [ .FILE "pic.png" .COORDX 2 .COORDY 0 .PRIORITY 130 ]
        .ILUMINADO [ .FILE "pic.png" .COORDX 0 .COORDY 1 ]
        .INVESTIGADO [ .FILE "pic.png" .COORDX 1 .COORDY 1 ]
        .DESACTIVADO [ .FILE "pic.png" .COORDX 2 .COORDY 1 ]
        .INVESTIGANDOSE [ .FILE "pic.png" .COORDX 0 .COORDY 2 ]
        .FONDO [ .COORDX 3 .COORDY 4 ] .BARRA [ .COORDX 5 .COORDY 6 ]
        .IDSELECTSOUND "S_PULSA" .IDHIGHLIGHTSOUND "S_RESALTA" ] ]
    [ .TECNOLOGIA "DUMMYNODO" .PARAMS [ .NORMAL [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ]
        .INVESTIGANDOSE [ .FILE "../fuera.png" ] ] ] ])";

// Builds a node from kDefinicion under a recording receiver, feeds it mouse messages as its
// sensitive zone would, and reads visibility from the state of the sprites. m_Nodo may be altered
// before Crear to test another entry.
class NodoTecnologiaTest : public UIFixture
{
protected:
    // The ports are read, changed in one field and put back, so whatever the base fixture set up
    // stays in place. The creators must be registered before Crear asks the factory for a node.
    void SetUp() override
    {
        UIFixture::SetUp();
        SUIPorts ports = GetUIPorts();
        ports.pSound = &m_Sound;
        SetUIPorts(ports);
        RegisterCampaignScreenCreators();
        m_pReceptor = new CNodoReceptor(nullptr);
        m_Definicion = ParseSbText(kDefinicion);
        m_Nodo.iX = 30;
        m_Nodo.iY = 40;
        m_Nodo.strEtiqueta = StrHandle("TEC_A");
    }
    // m_Sound is a member of the fixture, so the port is cleared before the fixture goes;
    // otherwise the global ports would keep a dangling pointer.
    void TearDown() override
    {
        SUIPorts ports = GetUIPorts();
        ports.pSound = nullptr;
        SetUIPorts(ports);
        UIFixture::TearDown();
    }
    // Returns the node even when Init fails, with bOk false, so that a test can look at what was
    // left unbuilt. Null means that the factory gave no node, and bOk is then unchanged.
    CUIC_NodoTecnologia* Crear(bool& bOk)
    {
        auto* pNodo =
            dynamic_cast<CUIC_NodoTecnologia*>(CObjectFactory::Create(CUIC_NodoTecnologia::kFactoryKey, m_pReceptor));
        if (pNodo == nullptr)
            return nullptr;
        pNodo->SetReceiverControl(m_pReceptor);
        // The same number that Raton puts in uSender, so the simulated messages carry the node's
        // own ID.
        pNodo->m_uFliID = 7;
        CUIC_ToolTip::sUICToolTipInitParams toolTip;
        toolTip.hText = StrHandle("LTEXT_TEC_A");
        // The offset is added to the node's place in the tree: 30 + 100 = 130 across and 40 + 200
        // = 240 down.
        bOk = pNodo->Init(m_Nodo, 100, 200, toolTip, &m_Definicion);
        pNodo->SetIdxTecnologia(7);
        return pNodo;
    }
    // For tests that need a working node: a failed Init is recorded as a test failure and gives
    // null, so callers assert the pointer before using it.
    CUIC_NodoTecnologia* Crear()
    {
        bool bOk = false;
        CUIC_NodoTecnologia* pNodo = Crear(bOk);
        EXPECT_TRUE(bOk);
        return bOk ? pNodo : nullptr;
    }
    // A missing picture or a sprite without state counts as not visible, so callers need not check
    // for null first.
    bool Visible(const CUIC_Bitmap* pImagen) const
    {
        const SNullObjectState* pState = pImagen != nullptr ? State(pImagen->GetSprite()) : nullptr;
        return pState != nullptr && pState->bActive;
    }
    /// The background state whose picture shows, or -1 when none does.
    int32_t ImagenVisible(const CUIC_NodoTecnologia& nodo) const
    {
        int32_t iVisible = -1;
        for (int32_t i = 0; i <= 4; ++i)
            if (Visible(nodo.GetFondo()->GetImagen(i)))
                iVisible = iVisible == -1 ? i : 99;
        return iVisible;
    }
    bool BarraVisible(const CUIC_NodoTecnologia& nodo) const { return Visible(nodo.GetBarra()->GetBar()); }
    // Hands the message straight to the node, without any hit test by the zone. The point (150,
    // 250) lies within the node built by default, which covers 130 to 215 across and 240 to 274
    // down.
    void Raton(CUIC_NodoTecnologia& nodo, uint32_t uMsg)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = 7;
        msg.Param(1) = 150;
        msg.Param(2) = 250;
        nodo.OnChildMessage(msg);
    }
    // Reduces the received messages to their numbers, in order, so a whole sequence is compared at
    // once.
    std::vector<uint32_t> Recibidos() const
    {
        std::vector<uint32_t> out;
        for (const sUIMsg& msg : m_pReceptor->m_Msgs)
            out.push_back(msg.uMsg);
        return out;
    }

    // The recorder asks for the time through this lambda, which reads the fixture's own clock and
    // so depends on the fixture staying alive.
    CRecordingSound m_Sound{[this] { return m_iNow; }};
    CNodoReceptor* m_pReceptor = nullptr;
    // Held by the fixture because Init takes its address; as a member it lasts through the test.
    CSBNode m_Definicion;
    CNodoArbol m_Nodo;
};

TEST_F(NodoTecnologiaTest, BuildsItsPartsFromTheEntryOfItsVisualName)
{
    CUIC_NodoTecnologia* pNodo = Crear();
    ASSERT_NE(pNodo, nullptr);
    EXPECT_EQ(pNodo->GetX(), 130);
    EXPECT_EQ(pNodo->GetY(), 240);
    EXPECT_EQ(pNodo->GetWidth(), 85);
    EXPECT_EQ(pNodo->GetHeight(), 34);
    const SUIRect& zona = pNodo->GetZona()->GetRect();
    EXPECT_EQ(zona.left, 130);
    // Top 240 plus height 34.
    EXPECT_EQ(zona.bottom, 274);
    EXPECT_EQ(pNodo->GetZona()->m_uFliID, 7u);

    // Each picture shows its own atlas cell; the pressed one keeps its priority.
    const CUIC_FondoTecnologia& fondo = *pNodo->GetFondo();
    // Indexed by background state, each pair being the COORDX and COORDY of kDefinicion: 0 is
    // DESACTIVADO, 1 NORMAL, 2 ILUMINADO, 3 PULSADO and 4 INVESTIGADO. A change to the cells in
    // the definition has to be repeated here.
    const int32_t celdas[5][2] = {{2, 1}, {1, 0}, {0, 1}, {2, 0}, {1, 1}};
    for (int32_t i = 0; i <= 4; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(fondo.GetImagen(i), nullptr);
        EXPECT_EQ(fondo.GetImagen(i)->GetParams().iUPos, CUIC_BitmapTecnologias::CellU(celdas[i][0]));
        EXPECT_EQ(fondo.GetImagen(i)->GetParams().iVPos, CUIC_BitmapTecnologias::CellV(celdas[i][1]));
    }
    EXPECT_EQ(fondo.GetImagen(CUIC_FondoTecnologia::ESTADO_PULSADO)->GetParams().priority, 130);
    // The NORMAL entry gives no .PRIORITY, so 120 is what a picture gets by default, against the
    // 130 written for PULSADO.
    EXPECT_EQ(fondo.GetImagen(CUIC_FondoTecnologia::ESTADO_NORMAL)->GetParams().priority, 120);
    // The large icon's cells are kept as cells, for the information panel's own pitch.
    EXPECT_EQ(fondo.GetParamsIconoGrande().iUBarraFondo, 3);
    EXPECT_EQ(fondo.GetParamsIconoGrande().iVBarraFondo, 4);
    EXPECT_EQ(fondo.GetParamsIconoGrande().iUBarraSup, 5);
    EXPECT_EQ(fondo.GetParamsIconoGrande().iVBarraSup, 6);
    EXPECT_EQ(pNodo->GetBarra()->GetMaxValue(), 100u);
    EXPECT_EQ(pNodo->GetBarra()->GetValue(), 0u);
    ASSERT_NE(pNodo->GetSonidoPulsacion(), nullptr);
    EXPECT_EQ(pNodo->GetSonidoPulsacion()->GetSoundName(), StrHandle("S_PULSA"));
    ASSERT_NE(pNodo->GetSonidoSeleccion(), nullptr);
    EXPECT_EQ(pNodo->GetSonidoSeleccion()->GetSoundName(), StrHandle("S_RESALTA"));
}

TEST_F(NodoTecnologiaTest, AnEmptyVisualNameDrawsTheDummyAndAnUnknownOneFails)
{
    // Has to be set before Crear, which passes m_Nodo to Init.
    m_Nodo.strEtiqueta = StrHandle("");
    CUIC_NodoTecnologia* pDummy = Crear();
    ASSERT_NE(pDummy, nullptr);
    EXPECT_NE(pDummy->GetFondo()->GetImagen(CUIC_FondoTecnologia::ESTADO_NORMAL), nullptr);
    // The DUMMYNODO entry lists no INVESTIGADO picture, and a picture that is not listed leaves
    // its slot null, so code that reads GetImagen must allow for that.
    EXPECT_EQ(pDummy->GetFondo()->GetImagen(CUIC_FondoTecnologia::ESTADO_INVESTIGADO), nullptr);
    EXPECT_EQ(pDummy->GetSonidoPulsacion(), nullptr) << "sounds follow the name as written";
    ASSERT_NE(pDummy->GetBarra(), nullptr);
    EXPECT_EQ(pDummy->GetBarra()->GetBackground(), nullptr) << "a picture outside the data tree is not drawn";

    m_Nodo.strEtiqueta = StrHandle("TEC_SIN_ENTRADA");
    // Starts as true so that the false expected below can come only from Init.
    bool bOk = true;
    CUIC_NodoTecnologia* pSinEntrada = Crear(bOk);
    ASSERT_NE(pSinEntrada, nullptr);
    EXPECT_FALSE(bOk);
    // An unknown name ends Init before the background and bar exist, so both stay null on a node
    // that was itself created.
    EXPECT_EQ(pSinEntrada->GetFondo(), nullptr);
    EXPECT_EQ(pSinEntrada->GetBarra(), nullptr);
}

TEST_F(NodoTecnologiaTest, EachStateShowsItsPictureAndTheBarOnlyWhileResearched)
{
    CUIC_NodoTecnologia* pNodo = Crear();
    ASSERT_NE(pNodo, nullptr);
    const uint32_t uPorcentaje = 40;
    // iFondo is the state the background is in and iImagen the picture actually visible. They
    // differ for ESTADO_INVESTIGANDOSE: the background is in state 3, the pressed one, but its
    // picture is hidden (-1) because the bar is drawn instead.
    struct
    {
        int32_t iEstado;
        int32_t iFondo;
        int32_t iImagen;
        bool bBarra;
    } const casos[] = {{CUIC_NodoTecnologia::ESTADO_INVESTIGADO, 4, 4, false},
                       {CUIC_NodoTecnologia::ESTADO_INVESTIGABLE, 1, 1, false},
                       {CUIC_NodoTecnologia::ESTADO_NO_DISPONIBLE, 0, 0, false},
                       {CUIC_NodoTecnologia::ESTADO_INVESTIGANDOSE, 3, -1, true}};
    for (const auto& caso : casos)
    {
        SCOPED_TRACE(caso.iEstado);
        // The percentage is passed for each state, though the bar shows only for the last. The
        // order of the table matters: the checks after the loop rely on the node ending in
        // ESTADO_INVESTIGANDOSE.
        pNodo->SetEstado(caso.iEstado, &uPorcentaje);
        pNodo->SetActive(true);
        EXPECT_EQ(pNodo->GetFondo()->GetEstado(), caso.iFondo);
        EXPECT_EQ(ImagenVisible(*pNodo), caso.iImagen);
        EXPECT_EQ(BarraVisible(*pNodo), caso.bBarra);
    }
    // Left by the last row: 40 of the bar's maximum of 100.
    EXPECT_EQ(pNodo->GetBarra()->GetValue(), 40u);
    pNodo->SetEstado(9, &uPorcentaje);
    // The number is stored even though no picture belongs to it, so GetEstado may return a value
    // outside the known states.
    EXPECT_EQ(pNodo->GetEstado(), 9);
    EXPECT_EQ(pNodo->GetFondo()->GetEstado(), 3) << "a state out of range changes nothing else";

    // Ending the research makes the node available again, empties the bar from 40 to 0 and swaps
    // the bar for the normal picture, with no new SetActive call.
    pNodo->SetInvestigando(false);
    EXPECT_EQ(pNodo->GetEstado(), CUIC_NodoTecnologia::ESTADO_INVESTIGABLE);
    EXPECT_EQ(pNodo->GetBarra()->GetValue(), 0u);
    EXPECT_EQ(ImagenVisible(*pNodo), 1);
    EXPECT_FALSE(BarraVisible(*pNodo));
    pNodo->SetInvestigando(true);
    EXPECT_EQ(ImagenVisible(*pNodo), -1);
    EXPECT_TRUE(BarraVisible(*pNodo));
    pNodo->SetActive(false);
    // Hiding the node must take the bar with it as well as the pictures; the bar was the part
    // showing just before.
    EXPECT_EQ(ImagenVisible(*pNodo), -1);
    EXPECT_FALSE(BarraVisible(*pNodo));
}

TEST_F(NodoTecnologiaTest, ReportsTheMouseAndHighlightsOnlyAvailableNodes)
{
    CUIC_NodoTecnologia* pNodo = Crear();
    ASSERT_NE(pNodo, nullptr);
    // SetActive has not been called yet, so the node must ignore this.
    Raton(*pNodo, MSG_MOUSE_ENTER);
    EXPECT_TRUE(m_pReceptor->m_Msgs.empty()) << "an inactive node is deaf";

    // No percentage is needed for a state without a bar, so null is accepted.
    pNodo->SetEstado(CUIC_NodoTecnologia::ESTADO_NO_DISPONIBLE, nullptr);
    pNodo->SetActive(true);
    Raton(*pNodo, MSG_MOUSE_ENTER);
    Raton(*pNodo, MSG_MOUSE_L_CLICK);
    EXPECT_EQ(Recibidos(), (std::vector<uint32_t>{54})) << "entering is reported, the click is not";
    EXPECT_EQ(ImagenVisible(*pNodo), 0);
    // Neither the entry nor the refused click may make a sound on an unavailable node.
    EXPECT_TRUE(m_Sound.m_Calls.empty());

    // Emptied so that the positions used below, such as m_Msgs[1] for the left click, count from
    // this entry.
    m_pReceptor->m_Msgs.clear();
    pNodo->SetEstado(CUIC_NodoTecnologia::ESTADO_INVESTIGABLE, nullptr);
    pNodo->SetActive(true);
    Raton(*pNodo, MSG_MOUSE_ENTER);
    // Entering turns the background from normal (1) to highlighted (2); leaving turns it back to 1
    // further down.
    EXPECT_EQ(ImagenVisible(*pNodo), 2);
    EXPECT_EQ(m_Sound.m_Calls, (std::vector<std::string>{"play S_FXTECNOLOGIA_RESALTA_ICONO"}));
    Raton(*pNodo, MSG_MOUSE_L_CLICK);
    Raton(*pNodo, MSG_MOUSE_R_CLICK);
    Raton(*pNodo, MSG_MOUSE_WHEEL);
    Raton(*pNodo, MSG_MOUSE_LEAVE);
    EXPECT_EQ(ImagenVisible(*pNodo), 1);
    // The node translates the mouse messages into its own numbers: entering gives 54, the left
    // click 52, the right click 53 and leaving 55. The wheel keeps its number.
    EXPECT_EQ(Recibidos(), (std::vector<uint32_t>{54, 52, 53, MSG_MOUSE_WHEEL, 55}));
    // Position 1, after the entry at 0. The left click carries the node's ID and the coordinates
    // Raton sent, whereas the right click at position 2 arrives with sender 0.
    const sUIMsg& click = m_pReceptor->m_Msgs[1];
    EXPECT_EQ(click.uSender, 7u);
    EXPECT_EQ(click.Param(1), 150u);
    EXPECT_EQ(click.Param(2), 250u);
    EXPECT_EQ(click.Param(3), 7u);
    EXPECT_EQ(m_pReceptor->m_Msgs[2].uSender, 0u);
    EXPECT_EQ(m_pReceptor->m_Msgs[3].uSender, 7u) << "the wheel passes unchanged";

    // A pressed node stays pressed when left and still reports its click.
    m_pReceptor->m_Msgs.clear();
    // Research puts the background in the pressed state. Entering must not turn it into the
    // highlight, or leaving would then restore the normal picture and the node would look idle
    // while it is being researched.
    pNodo->SetInvestigando(true);
    Raton(*pNodo, MSG_MOUSE_ENTER);
    Raton(*pNodo, MSG_MOUSE_LEAVE);
    EXPECT_EQ(pNodo->GetFondo()->GetEstado(), CUIC_FondoTecnologia::ESTADO_PULSADO);
    Raton(*pNodo, MSG_MOUSE_L_CLICK);
    // Entry, exit and click are still reported with their usual numbers, so the pressed state
    // affects the picture and not the messages.
    EXPECT_EQ(Recibidos(), (std::vector<uint32_t>{54, 55, 52}));
}
} // namespace
