// The army organisation window: its required keys, loading two armies with commanders and free places, the
// drag rules between its viewers and the messages they send, the campaign's answers shown, and closing.
#include "../ui/PointerFixture.h"
#include "EfectivosFakes.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/dialogs/UIC_VentanaOrganizacionEjercitos.h"
#include "support/SampleCampaign.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
/// The real queries over the state; each army counts the battalions of its record.
class CMilitarOrganizacion final : public CMilitarSobreEstado
{
public:
    // The base answers the other queries from the same state; the reference is kept here as well
    // for the two overrides below.
    explicit CMilitarOrganizacion(CEstadoJuego& estado) : CMilitarSobreEstado(estado), m_Estado(estado) {}
    using svcGestorMilitar::GetEjercito;
    // Rebuilds the army from the state's record at every call, so its count cannot lag behind the
    // state. An army without a record gives null, as 99 does in the loading test. The pointers
    // handed out stay good when further armies are added, since a std::map does not move its
    // elements.
    const CEjercito* GetEjercito(uint32_t uID) const override
    {
        const SEjercito* p = m_Estado.GetEjercito(uID);
        if (p == nullptr)
            return nullptr;
        m_Ejercitos[uID].m_uNum = p->setBatallones.GetCount();
        // Members are copied only once the flag is up. Until then the army has a count but does
        // not know who is in it, and so cannot give a battalion up.
        if (m_bCeden)
            m_Ejercitos[uID].m_Miembros = p->setBatallones;
        return &m_Ejercitos[uID];
    }
    // Looks through the fixture's two armies only, and counts a commander as part of his army
    // although he is not in its set. Zero means that neither has the battalion; a test adding a
    // third army must extend the list.
    uint32_t GetIDEjercitoDeBatallon(uint32_t uIDBatallon) const override
    {
        for (uint32_t uID : {40u, 41u})
            if (const SEjercito* p = m_Estado.GetEjercito(uID);
                p != nullptr && (p->uIDMando == uIDBatallon || p->setBatallones.Contains(uIDBatallon)))
                return uID;
        return 0;
    }
    CEstadoJuego& m_Estado;
    // Mutable because the const GetEjercito fills it in.
    mutable std::map<uint32_t, CEjercitoContado> m_Ejercitos;
    bool m_bCeden = false; ///< the armies know their battalions, and so may give them up
};

// A viewer of 2 rows by 4 columns. Four cells of 40 with three gaps of 4 make it 172 wide, so a
// viewer at x 0 ends well before one at x 300. The id goes between single quotes and must have
// four characters to match the FourCC the tests look it up by.
std::string VisorOrganizacion(const char* pszId, int iX)
{
    return std::string("[ .TIPO \"UIC_VISORMATRIZCTRLS\" .ID '") + pszId +
           "' .PARAMS [ .MATRIZ [ .FILAS 2 .COLUMNAS 4 ] .DRAW_PARAMS [ .X " + std::to_string(iX) +
           " .Y 100 .OBJ_WIDTH 40 .OBJ_HEIGHT 40 .CELL_XSPACE 4 .CELL_YSPACE 4 ] ] ] ";
}

// Both armies use the same commander block, and the test of required keys leaves it out or empties
// it to provoke a refusal.
const std::string kOficial = ".OFICIAL [ .INIT_POS [ .X 10 .Y 20 ] ]";

class VentanaOrganizacionTest : public PointerFixture
{
protected:
    // Everything a window needs is prepared here, but no window is made: each test makes its own,
    // because one of them needs definitions that fail.
    void SetUp() override
    {
        PointerFixture::SetUp();
        RegisterCampaignScreenCreators();
        m_pSample = std::make_unique<CSampleCampaign>();
        m_Textures.m_Sizes["t.png"] = {64, 64};
        m_uInfanteria = m_pSample->Tropa("INFANTERIA", "FRANCIA");
        m_uMariscal = m_pSample->Tropa("MARISCAL", "FRANCIA");
        std::string estilos;
        // These names are fixed, unlike the styles of the information window's test, which are
        // read from the troop definitions.
        for (const char* psz : {"DEFAULT_TROPA_BTN_NORMAL", "DEFAULT_TROPA_BTN_SELECCIONADO",
                                "DEFAULT_TROPA_IMG_NORMAL", "DEFAULT_SLOT_IMG_NORMAL"})
            estilos += std::string("[ .KEY \"") + psz + "\" .PARAMS [ .FILE \"t.png\" .SX 32 .SY 32 ] ] ";
        ASSERT_TRUE(LoadStyleTable(ParseSbText(estilos), UI_STYLE_BITMAP));
        // The commander's icon shows a number as text, and the text styles are a table of their
        // own, loaded apart from the bitmaps.
        ASSERT_TRUE(LoadStyleTable(
            ParseSbText("[ .KEY \"TEXT_BATALLON_NUMUNIDADES_BTN_NORMAL\" .PARAMS [ .TEXT \"x\" ] ] "
                        "[ .KEY \"TEXT_BATALLON_NUMUNIDADES_IMG_NORMAL\" .PARAMS [ .TEXT \"x\" ] ]"),
            UI_STYLE_TEXT));
        m_pReceptor = new CReceptorMensajes(nullptr);
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pReceptor, &m_Estado);
        m_pTree->AddServiceTo<svcGestorMilitar>(m_pReceptor, &m_Militar);
        m_pTree->AddServiceTo<svcDefTropas>(m_pReceptor,
                                            const_cast<svcDefTropas*>(&m_pSample->m_Defs.GetDefTropas()));
        // Army 40: commander 10 with 11 and 12; army 41: commander 20 with 21.
        Ejercito(40, 10, {11, 12});
        Ejercito(41, 20, {21});
    }
    void TearDown() override
    {
        // The window has to go before the sample, whose troop definitions it was given as a
        // service.
        PointerFixture::TearDown();
        m_pSample.reset();
        ClearUIStyles();
    }
    void Batallon(uint32_t uID, uint32_t uIdxDef, uint32_t uTipo)
    {
        EscribirBatallon(m_Estado, uID, uIdxDef, uTipo);
    }
    // The commander gets a battalion record of his own but is not added to the army's set. Army 40
    // therefore counts 2 battalions, 11 and 12, and not 3.
    void Ejercito(uint32_t uID, uint32_t uMando, std::initializer_list<uint32_t> batallones)
    {
        Batallon(uMando, m_uMariscal, 0x40000);
        for (uint32_t uBatallon : batallones)
            Batallon(uBatallon, m_uInfanteria, 0x1);
        SEjercito* p = m_Estado.GetListaEjercitos().Insert(uID);
        p->uIDMando = uMando;
        p->setBatallones = CIdSet(batallones);
    }
    // Starts a window whose four viewers are always present, with the remaining keys chosen by the
    // caller. Start's answer goes to pArrancada when one is given; if the factory yields no
    // window, pArrancada is left untouched.
    CUIC_VentanaOrganizacionEjercitos* Ventana(const std::string& claves, bool* pArrancada = nullptr)
    {
        auto* pVentana = dynamic_cast<CUIC_VentanaOrganizacionEjercitos*>(
            CObjectFactory::Create(CUIC_VentanaOrganizacionEjercitos::kFactoryKey, m_pReceptor));
        if (pVentana == nullptr)
            return nullptr;
        pVentana->m_uFliID = FourCC("VOEJ");
        pVentana->SetReceiverControl(m_pReceptor);
        // VEDR and VDRS share the place on the left, VEDE and VDES the one on the right. The drag
        // tests use VEDR for the army dragged from and VEDE for the other.
        const std::string hijos = VisorOrganizacion("VEDR", 0) + VisorOrganizacion("VEDE", 300) +
                                  VisorOrganizacion("VDRS", 0) + VisorOrganizacion("VDES", 300);
        const bool bArrancada = pVentana->Start(
            ParseSbText(".FONDO [ .FILE \"t.png\" .SX 600 .SY 400 ] .CONTROLES [ " + hijos + " ] " + claves));
        if (pArrancada != nullptr)
            *pArrancada = bArrancada;
        return bArrancada ? pVentana : nullptr;
    }
    // The complete set of keys, with which Start is expected to succeed; the other tests begin
    // from it.
    CUIC_VentanaOrganizacionEjercitos* Ventana()
    {
        return Ventana(".EJERCITO_DRAG [ " + kOficial + " ] .EJERCITO_DEST [ " + kOficial +
                       " ] .WRAPTEXT_NAME_PARAMS [ ]");
    }
    // Plays the part of a viewer by calling the window directly. No pointer moves, so a test has
    // to send the entering of a viewer itself before the drop. The array type accepts only
    // literals of four characters. The key travels in parameter 1 and the point in 4 and 5.
    static void Mensaje(CUIC_VentanaOrganizacionEjercitos* pVentana, uint32_t uMsg, const char (&visor)[5],
                        uint32_t uKey = 0, int32_t iX = 0, int32_t iY = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC(visor);
        msg.Param(1) = uKey;
        msg.Param(4) = static_cast<uint32_t>(iX);
        msg.Param(5) = static_cast<uint32_t>(iY);
        pVentana->OnChildMessage(msg);
    }
    // Battalions in the window's order, without the commander, who is kept apart from them.
    static std::vector<uint32_t> Ids(const CUIC_VentanaOrganizacionEjercitos::sInfoEjercito& info)
    {
        std::vector<uint32_t> ids;
        for (const auto& b : info.batallones)
            ids.push_back(b.uIDBatallon);
        return ids;
    }

    std::unique_ptr<CSampleCampaign> m_pSample;
    // Declared before m_Militar, which takes a reference to it: members are built in the order
    // they are declared and destroyed in reverse.
    CEstadoJuego m_Estado{CEstadoJuego::SServicios{}};
    CMilitarOrganizacion m_Militar{m_Estado};
    CReceptorMensajes* m_pReceptor = nullptr;
    uint32_t m_uInfanteria = 0;
    uint32_t m_uMariscal = 0;
};

TEST_F(VentanaOrganizacionTest, EveryDefinitionKeyIsRequired)
{
    // Each case spoils one thing: no block for the first army, a second block without a commander,
    // a commander without a position, and no parameters for the name.
    const std::string casos[] = {
        ".EJERCITO_DEST [ " + kOficial + " ] .WRAPTEXT_NAME_PARAMS [ ]",
        ".EJERCITO_DRAG [ " + kOficial + " ] .EJERCITO_DEST [ ] .WRAPTEXT_NAME_PARAMS [ ]",
        ".EJERCITO_DRAG [ " + kOficial + " ] .EJERCITO_DEST [ .OFICIAL [ ] ] .WRAPTEXT_NAME_PARAMS [ ]",
        ".EJERCITO_DRAG [ " + kOficial + " ] .EJERCITO_DEST [ " + kOficial + " ]",
    };
    for (const std::string& claves : casos)
    {
        // Starts as true so that a factory giving no window, which leaves it untouched, fails the
        // check and is not taken for a refused definition.
        bool bArrancada = true;
        Ventana(claves, &bArrancada);
        EXPECT_FALSE(bArrancada) << claves;
    }
}

TEST_F(VentanaOrganizacionTest, LoadingShowsCommandersBattalionsAndFreePlaces)
{
    CUIC_VentanaOrganizacionEjercitos* pVentana = Ventana();
    ASSERT_NE(pVentana, nullptr);
    EXPECT_EQ(pVentana->GetIDEjercitoDrag(), 0u);
    ASSERT_TRUE(pVentana->SetEjercitos(40, 41));
    EXPECT_EQ(pVentana->GetIDEjercitoDrag(), 40u);
    EXPECT_EQ(pVentana->GetIDEjercitoDest(), 41u);
    EXPECT_EQ(Ids(pVentana->GetEjerDrag()), (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(Ids(pVentana->GetEjerDest()), (std::vector<uint32_t>{21}));
    // The places come from the marshal's definition and are the full number, not what is left:
    // army 40 with two battalions and army 41 with one both get the same amount.
    const uint32_t uPlazas = m_pSample->m_Defs.GetDefTropas().GetMaxTropas(m_uMariscal);
    EXPECT_EQ(pVentana->GetEjerDrag().slots.size(), uPlazas);
    EXPECT_EQ(pVentana->GetEjerDest().slots.size(), uPlazas);
    const CBatallonIconVisorMatrizObj* pOficial = pVentana->GetEjerDrag().oficial.pOficial;
    ASSERT_NE(pOficial, nullptr);
    EXPECT_EQ(pVentana->GetEjerDrag().oficial.uIDOficial, 10u);
    EXPECT_STREQ(pOficial->GetText(0)->GetTextInfo().hText.Text(), "2")
        << "the commander shows his army's size";
    EXPECT_TRUE(pVentana->IsActive());

    // A failed load does not keep the earlier pair: 40 is valid, yet the window ends up with no
    // armies and an empty viewer.
    EXPECT_FALSE(pVentana->SetEjercitos(40, 99)) << "an army without a record";
    EXPECT_FALSE(pVentana->IsSetEjercitos());
    EXPECT_EQ(dynamic_cast<CUIC_VisorMatrizCtrls*>(pVentana->GetControl(FourCC("VEDR")))->GetCount(), 0u);
}

TEST_F(VentanaOrganizacionTest, ADropOnAnotherArmysBattalionAsksForAnExchangeAndOtherDropsForNothing)
{
    CUIC_VentanaOrganizacionEjercitos* pVentana = Ventana();
    ASSERT_NE(pVentana, nullptr);
    ASSERT_TRUE(pVentana->SetEjercitos(40, 41));
    // Read once and used for all four drags. The window only asks for changes, and the receiver
    // here just records the requests, so battalion 11 stays where it is throughout.
    const uint32_t uKey11 = pVentana->GetEjerDrag().batallones[0].uIDVisorKey;
    const auto* pVEDE = dynamic_cast<CUIC_VisorMatrizCtrls*>(pVentana->GetControl(FourCC("VEDE")));
    const CUIC_ZonaSensible* pZona = pVEDE->GetZones()[0];
    // Two pixels inside the zone's corner. The assertion below makes sure that this point really
    // falls on battalion 21, without which the drops would prove nothing.
    const int32_t iX = pZona->GetX() + 2;
    const int32_t iY = pZona->GetY() + 2;
    ASSERT_EQ(pVEDE->GetKeyAt(iX, iY), pVentana->GetEjerDest().batallones[0].uIDVisorKey);

    // Back into the viewer it came from: nothing.
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, "VEDR", uKey11);
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_ONVISORENTER, "VEDR");
    // The point is the one over battalion 21, but the viewer entered last is the one the drag
    // began in, and that decides: no request is sent.
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_ENDLDRAG, "VEDR", uKey11, iX, iY);
    EXPECT_TRUE(m_pReceptor->m_Mensajes.empty());
    EXPECT_FALSE(pVentana->GetInfoDrag().bDragActive);

    // Onto battalion 21 of the other army; a second begin meanwhile is ignored.
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, "VEDR", uKey11);
    // Tries to switch the drag to battalion 12. The request checked below still names 11, so the
    // first begin holds until the drag ends.
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, "VEDR",
            pVentana->GetEjerDrag().batallones[1].uIDVisorKey);
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_ONVISORENTER, "VEDE");
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_ENDLDRAG, "VEDR", uKey11, iX, iY);
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 1u);
    const sUIMsg& intercambio = m_pReceptor->m_Mensajes[0];
    // The exchange is message 71 and carries the army and battalion dragged, then the army and
    // battalion dropped on: 40, 11, 41, 21.
    EXPECT_EQ(intercambio.uMsg, 71u);
    EXPECT_EQ(intercambio.uSender, FourCC("VOEJ"));
    EXPECT_EQ(intercambio.Param(1), 40u);
    EXPECT_EQ(intercambio.Param(2), 11u);
    EXPECT_EQ(intercambio.Param(3), 41u);
    EXPECT_EQ(intercambio.Param(4), 21u);

    // Onto free space of an army that may not give the battalion up: the end of the drag goes on.
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, "VEDR", uKey11);
    // The point 5000, 5000 is far outside the viewers, so no battalion lies under it. The window
    // passes the message on under its own id instead of the viewer's.
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_ENDLDRAG, "VEDR", uKey11, 5000, 5000);
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 2u);
    EXPECT_EQ(m_pReceptor->m_Mensajes[1].uMsg, static_cast<uint32_t>(MSG_GAME_VISOR_MATRIZ_ENDLDRAG));
    EXPECT_EQ(m_pReceptor->m_Mensajes[1].uSender, FourCC("VOEJ"));
    EXPECT_EQ(m_Sound.m_Calls.back(), "play S_FXUI_DROP_ELEMENTO_VENTANA_INTERCAMBIO");

    // Onto free space of the other army, from an army that may give it up: the insertion.
    m_Militar.m_bCeden = true;
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, "VEDR", uKey11);
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_ONVISORENTER, "VEDE");
    Mensaje(pVentana, MSG_GAME_VISOR_MATRIZ_ENDLDRAG, "VEDR", uKey11, 5000, 5000);
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 3u);
    const sUIMsg& insercion = m_pReceptor->m_Mensajes[2];
    // The insertion is message 72. It needs only three values, because there is no battalion at
    // the other end; the army comes from the viewer entered, not from the point.
    EXPECT_EQ(insercion.uMsg, 72u);
    EXPECT_EQ(insercion.uSender, FourCC("VOEJ"));
    EXPECT_EQ(insercion.Param(1), 40u);
    EXPECT_EQ(insercion.Param(2), 11u);
    EXPECT_EQ(insercion.Param(3), 41u);
}

TEST_F(VentanaOrganizacionTest, TheCampaignsAnswersMoveTheIconsAndAnUnknownBattalionChangesNothing)
{
    CUIC_VentanaOrganizacionEjercitos* pVentana = Ventana();
    ASSERT_NE(pVentana, nullptr);
    ASSERT_TRUE(pVentana->SetEjercitos(40, 41));
    // Kept from before the exchange, to tell icons that were moved from icons made anew.
    const CBatallonIconVisorMatrizObj* pIcono11 = pVentana->GetEjerDrag().batallones[0].pIcon;
    const CBatallonIconVisorMatrizObj* pIcono21 = pVentana->GetEjerDest().batallones[0].pIcon;

    // Battalion 99 is in neither army. Both calls must leave both lists whole, with no half-done
    // exchange that takes 11 out and puts nothing in.
    pVentana->IntercambiarBatallones(40, 11, 41, 99);
    pVentana->InsertarBatallon(40, 99, 41);
    EXPECT_EQ(Ids(pVentana->GetEjerDrag()), (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(Ids(pVentana->GetEjerDest()), (std::vector<uint32_t>{21}));

    pVentana->IntercambiarBatallones(40, 11, 41, 21);
    // The exchange works place by place: 21 takes the first position that 11 had, and 12 keeps the
    // second.
    EXPECT_EQ(Ids(pVentana->GetEjerDrag()), (std::vector<uint32_t>{21, 12}));
    EXPECT_EQ(Ids(pVentana->GetEjerDest()), (std::vector<uint32_t>{11}));
    EXPECT_EQ(pVentana->GetEjerDrag().batallones[0].pIcon, pIcono21);
    EXPECT_EQ(pVentana->GetEjerDest().batallones[0].pIcon, pIcono11);
    const auto* pVEDR = dynamic_cast<CUIC_VisorMatrizCtrls*>(pVentana->GetControl(FourCC("VEDR")));
    uint32_t uFila = 0;
    uint32_t uColumna = 0;
    ASSERT_TRUE(pVEDR->GetObjCell(pVentana->GetEjerDrag().batallones[0].uIDVisorKey, &uFila, &uColumna));
    EXPECT_EQ(uColumna, 1u) << "the battalion took the other's place";

    pVentana->InsertarBatallon(40, 12, 41);
    EXPECT_EQ(Ids(pVentana->GetEjerDrag()), (std::vector<uint32_t>{21}));
    // An inserted battalion goes to the end of the list, so 12 comes after 11.
    EXPECT_EQ(Ids(pVentana->GetEjerDest()), (std::vector<uint32_t>{11, 12}));
    // The test itself leaves the state's records alone, where army 40 still has two battalions, so
    // these figures must follow the move the window has just made.
    EXPECT_STREQ(pVentana->GetEjerDrag().oficial.pOficial->GetText(0)->GetTextInfo().hText.Text(), "1");
    EXPECT_STREQ(pVentana->GetEjerDest().oficial.pOficial->GetText(0)->GetTextInfo().hText.Text(), "2");
}

TEST_F(VentanaOrganizacionTest, OnlyAcceptOrCancelClosesAndEmptiesTheWindow)
{
    CUIC_VentanaOrganizacionEjercitos* pVentana = Ventana();
    ASSERT_NE(pVentana, nullptr);
    ASSERT_TRUE(pVentana->SetEjercitos(40, 41));
    // Three button numbers that are neither accept nor cancel; after each one the armies must
    // still be loaded and the window open, so a single window serves the whole loop.
    for (const uint32_t uBoton : {130u, 131u, 256u})
    {
        sUIMsg cerrar;
        cerrar.uMsg = MSG_GAME_CLOSE_DIALOGO;
        cerrar.Param(1) = uBoton;
        pVentana->OnChildMessage(cerrar);
        EXPECT_TRUE(pVentana->IsSetEjercitos()) << uBoton;
        EXPECT_TRUE(pVentana->IsActive()) << uBoton;
    }
    sUIMsg aceptar;
    aceptar.uMsg = MSG_GAME_CLOSE_DIALOGO;
    aceptar.Param(1) = CUIC_Dialogo::BUTTON_ACEPTAR;
    pVentana->OnChildMessage(aceptar);
    EXPECT_FALSE(pVentana->IsSetEjercitos());
    EXPECT_FALSE(pVentana->IsActive());
    // Closing also forgets the army numbers, so the window is back to the zeros it had before its
    // first load.
    EXPECT_EQ(pVentana->GetIDEjercitoDest(), 0u);
}
} // namespace
