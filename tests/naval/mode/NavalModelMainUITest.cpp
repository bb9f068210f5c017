// The naval battle's screen over the duel fixture, with its owner the human naval player: injected UI events
// become clicks, courses, camera movements and the player's own messages. The screen's picking and sea points
// are a fixed map of screen points.
#include "naval/mode/NavalModelMainUI.h"
#include "naval/mode/NavalHumanoFixture.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoObjective.h"

#include "app/input/InputEvents.h"
#include "app/services/DatosArranque.h"
#include "app/services/ServiceLink.h"
#include "battle/hud/BattleHud.h"
#include "battle/hud/panels/UIC_ContadorBajasBatalla.h"
#include "battle/hud/panels/UIC_MinNavalMap.h"
#include "core/runtime/FourCC.h"
#include "core/script/ScriptHost.h"
#include "graphics/camera/Camera.h"
#include "ui/UIFixture.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/ports/NullScene2D.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/ShipBlocks.h"
#include "ui/widgets/UIWidgets.h"
#include "ui/widgets/scripting/UI_LUANavalManager.h"
#include "ui/widgets/units/ShipSource.h"
#include "ui/widgets/units/UIC_BarraControlBarcos.h"
#include "ui/widgets/units/UIC_GestorControlesBarcos.h"

#include <bit>
#include <limits>
#include <memory>
#include <numbers>

namespace
{
/// Screen x below 100 is over Alfa, below 200 over Beta, below 300 over something else; elsewhere the sea
/// lies at a hundred times the screen point.
class CHudDePrueba final : public CNavalModelMainUI
{
public:
    using CNavalModelMainUI::CNavalModelMainUI;

    // The wind and screen fields below are answers the tests change between events; the overrides
    // return them as they stand at each call, so a change takes effect without making the screen
    // again.
    bool m_bPantallaCompleta = true;
    // Mutable because Camara() is const yet hands out a pointer through which the screen sets key
    // flags; the tests then read those flags back from this same object.
    mutable game::ICamera m_Camara;
    float m_fDirViento = 0.0f;
    float m_fFuerzaViento = 0.0f;

protected:
    // Stands in for picking by x alone. From 200 to 299 it reports something hit but no ship (id
    // 0), which is how the tests tell an obstacle from open water, where bAlgo is false as well.
    uint32_t BarcoBajo(int32_t x, int32_t /*y*/, bool& bAlgo) const override
    {
        bAlgo = x < 300;
        return x < 100 ? 0x42000001u : x < 200 ? 0x42000002u : 0;
    }
    // Answers for any point, also over a ship or an obstacle, so what lies under the pointer must
    // be judged through BarcoBajo. Screen (400, 300) becomes sea (40000, 30000).
    bool PuntoMar(int32_t x, int32_t y, TVector2& punto) const override
    {
        punto = {static_cast<float>(x) * 100.0f, static_cast<float>(y) * 100.0f};
        return true;
    }
    bool IsFullScreen() const override { return m_bPantallaCompleta; }
    game::ICamera* Camara() const override { return &m_Camara; }
    // With the default force of 0 no wind arrow is shown; a test that wants one sets
    // m_fFuerzaViento before it sends the drag.
    void Viento(float& fDireccion, float& fFuerza) const override
    {
        fDireccion = m_fDirViento;
        fFuerza = m_fFuerzaViento;
    }
};

// Drives the screen by handing it messages directly and reads the outcome in three places: the
// screen's own state, the human player's groups and the ships. The chain is made from the owner
// outwards, players proc, human player, then screen, and is taken down the other way round.
class NavalModelMainUITest : public NavalHumanoFixture
{
protected:
    // The base set-up must come first: it registers the windowless human player that Jugadores()
    // then creates. The screen needs that player when it opens, since it is passed as its owner.
    void SetUp() override
    {
        NavalHumanoFixture::SetUp();
        m_pProc = Jugadores();
        ASSERT_NE(m_pProc, nullptr);
        m_pHumano = &Humano(m_pProc);
        m_pHud = new CHudDePrueba(m_pLogica);
        ASSERT_TRUE(m_pHud->Open(StrHandle(CAIJugadorNavalHumano::kUIHud), m_pHumano, 1,
                                 ParseSbText(".UI_DATA [ .MOV_ARROW \"flecha.v3d\" ]")));
    }
    // A test that closes the screen itself must set m_pHud to null, or it would be killed a second
    // time here. The screen goes before the players proc that holds its owner.
    void TearDown() override
    {
        if (m_pHud != nullptr)
            m_pTree->KillProc(m_pHud);
        m_pTree->KillProc(m_pProc);
        NavalHumanoFixture::TearDown();
    }

    // Takes a four-letter literal, whose terminator makes the fifth character; a literal of
    // another length does not compile. Codes already computed, such as the edges in a table, go to
    // the overload below.
    void Enviar(uint32_t uMsg, const char (&sender)[5], uint32_t p1 = 0, uint32_t p2 = 0, uint32_t p3 = 0,
                uint32_t p4 = 0)
    {
        Enviar(uMsg, FourCC(sender), p1, p2, p3, p4);
    }
    // Calls the handler at once, without a queue, so a test may check the result on the next line.
    // Parameters count from 1, and signed or float values must be converted to their 32 bits by
    // the caller.
    void Enviar(uint32_t uMsg, uint32_t uSender, uint32_t p1 = 0, uint32_t p2 = 0, uint32_t p3 = 0,
                uint32_t p4 = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uSender;
        msg.Param(1) = p1;
        msg.Param(2) = p2;
        msg.Param(3) = p3;
        msg.Param(4) = p4;
        m_pHud->OnUIMessage(msg);
    }
    // Reads the player's group and not anything held by the screen, so a check on it proves that
    // the click went all the way through to the player.
    const std::vector<uint32_t>& Seleccion() const
    {
        return m_pHumano->GetGestorGrupos().GetGroup(CGestorGruposBase::kGrupoSeleccion);
    }

    CAIJugadoresLogicaNavalBaseProc* m_pProc = nullptr;
    CHumanoSinVentanas* m_pHumano = nullptr;
    CHudDePrueba* m_pHud = nullptr;
};

// Follows one pointer through hovering, selecting and steering. The parts depend on their order:
// Alfa must be selected by the first click before the right drag has a ship to steer, and the
// hover value over the sea changes because of that selection.
TEST_F(NavalModelMainUITest, PointerOverTheSeaHoversClicksAndSteers)
{
    struct Caso
    {
        // The x picks the thing under the pointer: 50 is Alfa, 150 Beta, 250 an obstacle and 400
        // open sea. With nothing selected these give hover states 2, 6, 4 and 0.
        uint32_t x;
        int32_t iHover;
        const char* pszCursor;
    };
    for (const Caso& c : {Caso{50, 2, "CUR_MN_SELECT_TROPA_AMIGA"}, Caso{150, 6, "CUR_MN_POS_MOV_VALIDA"},
                          Caso{250, 4, "CUR_DEFAULT"}, Caso{400, 0, "CUR_MN_POS_MOV_VALIDA"}})
    {
        Enviar(MSG_MOUSE_MOVE, "ZSCN", c.x, 10);
        EXPECT_EQ(m_pHud->GetHoverState(), c.iHover) << c.x;
        EXPECT_EQ(m_pHud->GetCursor(), StrHandle(c.pszCursor)) << c.x;
    }

    Enviar(MSG_MOUSE_L_RELEASE, "ZSCN", 50, 10);
    EXPECT_EQ(Seleccion(), std::vector<uint32_t>{kA});
    EXPECT_EQ(m_pHud->GetHoverState(), 2) << "the hover is the one the click was decided on";
    // Two clicks that must not clear or replace the selection: the first on open sea, the second
    // on Beta. Alfa stays the whole selection, ready for the drag below.
    Enviar(MSG_MOUSE_L_RELEASE, "ZSCN", 400, 400);
    Enviar(MSG_MOUSE_L_RELEASE, "ZSCN", 150, 10);
    EXPECT_EQ(Seleccion(), std::vector<uint32_t>{kA})
        << "the sea and the other side's ship keep the selection";

    // A right drag from anywhere to 150 sea units east of Alfa: heading east at full speed.
    Enviar(MSG_MOUSE_R_DRAG, "ZSCN", 400, 300, 375, 300);
    // The last two parameters are the current point, and the latest drag counts. Screen x 450 is
    // sea x 45000 and Alfa stands at 30000, so the arrow's x is 15000; the first drag, to 375,
    // would have left 7500.
    Enviar(MSG_MOUSE_R_DRAG, "ZSCN", 400, 300, 450, 300);
    EXPECT_NEAR(m_pHumano->GetArrowDir().x, 15000.0f, 1e-2f);
    Enviar(MSG_MOUSE_R_RELEASE, "ZSCN", 450, 300);
    // Headings are in radians and pi/2 points along growing x. The drag's end has the same y as
    // Alfa, so the course has no part along y.
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), std::numbers::pi_v<float> / 2.0f, 1e-4f);
    EXPECT_NEAR(m_pA->GetMovimiento().GetMotor()->GetVelas(), 1.0f, 1e-4f);

    // State 1 is open sea with a ship selected; the same water gave 0 at the start of the test,
    // before there was a selection.
    EXPECT_EQ(m_pHud->GetHoverState(), 1) << "the release looks again at the sea under the cursor";

    // Suspended, the screen leaves the hover as it was.
    m_pHud->Suspend();
    // At x 250 a working screen would go to state 4, so keeping 1 shows that the message had no
    // effect on the hover.
    Enviar(MSG_MOUSE_MOVE, "ZSCN", 250, 10);
    EXPECT_EQ(m_pHud->GetHoverState(), 1);
}

TEST_F(NavalModelMainUITest, MiddleDragHasADeadZoneAndAClamp)
{
    struct Caso
    {
        // Start x minus current x in pixels: 100 means a drag from 500 to 400. Up to at least 34
        // pixels nothing moves; beyond the dead zone the whole distance counts, so 100 gives -100
        // and not 100 less the zone; 300 is cut to -200.
        int32_t dx;
        float fMovX;
    };
    // The camera moves against the drag: dragging left (start minus current positive) moves it right.
    for (const Caso& c :
         {Caso{30, 0.0f}, Caso{-34, 0.0f}, Caso{100, -100.0f}, Caso{300, -200.0f}, Caso{-300, 200.0f}})
    {
        Enviar(MSG_MOUSE_M_DRAG, "ZSCN", 500, 400, static_cast<uint32_t>(500 - c.dx), 400);
        EXPECT_TRUE(m_pHud->GetInfoMDrag().bDragActive);
        EXPECT_FLOAT_EQ(m_pHud->GetMovimientoArrastre().x, c.fMovX * CNavalModelMainUI::kArrastreEscala)
            << c.dx;
        EXPECT_FLOAT_EQ(m_pHud->GetMovimientoArrastre().z, 0.0f);
        // The release must clear the movement as well as the flag. Otherwise the camera would keep
        // drifting, and the next case would start from the last one's movement.
        Enviar(MSG_MOUSE_M_RELEASE, "ZSCN", 500, 400);
        EXPECT_FALSE(m_pHud->GetInfoMDrag().bDragActive);
        EXPECT_FLOAT_EQ(m_pHud->GetMovimientoArrastre().x, 0.0f);
    }
    // The vertical offset moves along z, the same way as the drag.
    Enviar(MSG_MOUSE_M_DRAG, "ZSCN", 500, 400, 500, 100);
    // From y 400 to y 100 is a difference of 300, clamped to 200 as on x. The sign is kept here,
    // whereas the same difference on x gives -200.
    EXPECT_FLOAT_EQ(m_pHud->GetMovimientoArrastre().z, 200.0f * CNavalModelMainUI::kArrastreEscala);
    Enviar(MSG_MOUSE_M_RELEASE, "ZSCN", 500, 100);

    // Off the sea a middle drag is swallowed.
    Enviar(MSG_MOUSE_ENTER, "BCBA", 10, 700);
    // The 400 pixels dragged here are far past the dead zone, so the zero movement comes from
    // being off the sea and not from too short a drag.
    Enviar(MSG_MOUSE_M_DRAG, "BCBA", 500, 400, 100, 400);
    EXPECT_FALSE(m_pHud->GetInfoMDrag().bDragActive);
    EXPECT_FLOAT_EQ(m_pHud->GetMovimientoArrastre().x, 0.0f);
}

// An edge strip does two things on entering in full screen: it holds down a camera key and still
// counts as sea. In a window it does neither, which the third case checks with the right-hand
// strip.
TEST_F(NavalModelMainUITest, ScreenEdgesScrollInFullScreenOnly)
{
    struct Caso
    {
        bool bPantallaCompleta;
        uint32_t uBorde;
        uint32_t uFlag;
    };
    for (const Caso& c :
         {Caso{true, FourCC("ZSUP"), game::ICamera::kKeyForward},
          Caso{true, FourCC("ZSIZ"), game::ICamera::kKeyLeft}, Caso{false, FourCC("ZSDR"), 0u}})
    {
        m_pHud->m_bPantallaCompleta = c.bPantallaCompleta;
        Enviar(MSG_MOUSE_ENTER, c.uBorde);
        EXPECT_EQ(m_pHud->m_Camara.GetKeyFlags(), c.uFlag) << FourCCToString(c.uBorde);
        EXPECT_EQ(m_pHud->IsInCombatZone(), c.bPantallaCompleta) << "in a window an edge is just a control";
        // Leaving has to undo both effects, whichever way the enter was taken: no key flag may
        // stay set, and the pointer is over the sea again, so the next case starts clean.
        Enviar(MSG_MOUSE_LEAVE, c.uBorde);
        EXPECT_EQ(m_pHud->m_Camara.GetKeyFlags(), 0u);
        EXPECT_TRUE(m_pHud->IsInCombatZone());
    }
}

TEST_F(NavalModelMainUITest, CameraKeysStopWhenTheChatTakesTheKeyboardAndOtherKeysReachThePlayer)
{
    Enviar(MSG_KEY_DOWN, "K_UP");
    Enviar(MSG_KEY_DOWN, "K_NE");
    // Keys held together add up as bits in one set of flags, so K_UP and K_NE steer and turn at
    // the same time.
    EXPECT_EQ(m_pHud->m_Camara.GetKeyFlags(), game::ICamera::kKeyForward | game::ICamera::kKeyTurnRight);
    Enviar(MSG_EDITBOX_GAIN_FOCUS, "CHAT");
    // No key-up was sent for either key. The flags have to fall with the change of focus itself,
    // or the camera would go on moving while the user types.
    EXPECT_EQ(m_pHud->m_Camara.GetKeyFlags(), 0u);

    Enviar(MSG_KEY_DOWN, "KALT");
    EXPECT_TRUE(m_pHud->GetAltKey());
    m_pHud->Suspend();
    m_pHud->Resume();
    // Alt was pressed and its release never sent, so this is the suspend and resume letting go of
    // it.
    EXPECT_FALSE(m_pHud->GetAltKey());

    Enviar(MSG_KEY_DOWN, "KESC");
    // The player opened the menu through its own OpenWindow, which in this fixture returns a
    // running number from 1. A zero id would mean that no window is open.
    EXPECT_NE(m_pHumano->GetIdUIGameMenu(), 0u);
}

// The ship list and the order panel obey the combat zone flag: the same kind of message is ignored
// over the sea and obeyed once the pointer has entered a control. The test therefore enters the
// ship bar before the messages that are meant to work.
TEST_F(NavalModelMainUITest, ShipListAndOrderPanelOffTheSea)
{
    // Over the sea a ship list's press is the camera's, not a selection.
    Enviar(MSG_GAME_BUTTON_RELEASE, "SELB", kA);
    EXPECT_TRUE(Seleccion().empty());

    Enviar(MSG_MOUSE_ENTER, "BCBA", 10, 700);
    EXPECT_FALSE(m_pHud->IsInCombatZone());
    EXPECT_EQ(m_pHud->GetCursor(), StrHandle("CUR_DEFAULT"));
    // The coordinates are those of Alfa, so the click would select it if the screen looked at the
    // position alone; the pointer being off the sea is what stops it.
    Enviar(MSG_MOUSE_L_RELEASE, "BCBA", 50, 10);
    EXPECT_TRUE(Seleccion().empty()) << "a left release off the sea clicks no ship";
    Enviar(MSG_GAME_BUTTON_RELEASE, "SELB", kB);
    EXPECT_TRUE(Seleccion().empty()) << "the other side's ship";
    Enviar(MSG_GAME_BUTTON_DOWN, "SELB", kA);
    EXPECT_EQ(Seleccion(), std::vector<uint32_t>{kA});

    Enviar(CUIC_PanelOrdenesBarcos::MSG_GAME_PANEL_ORDENES_PRESSED, "POBA", FourCC("ABAB"), 1);
    // The press reached the selection's group as a setting of its battery 0, so it needs the
    // selection made just above.
    EXPECT_TRUE(m_pHumano->GetGestorGrupos().GetAutofire(CGestorGruposBase::kGrupoSeleccion, 0));
    // The range slider's fraction becomes the cone opening.
    Enviar(MSG_GAME_SLIDER_DRAG, "POBA", FourCC("AMRA"), 0, std::bit_cast<uint32_t>(0.5f));
    // Message parameters are 32-bit integers, so the slider sends the bits of its float; a plain
    // conversion of 0.5 to an integer would arrive as 0.
    EXPECT_FLOAT_EQ(m_pHumano->GetGestorGrupos().GetApertura(CGestorGruposBase::kGrupoSeleccion, 0), 0.5f);
    Enviar(MSG_GAME_BUTTON_RELEASE, "OPNA");
    EXPECT_NE(m_pHumano->GetIdUIGameMenu(), 0u) << "the escape menu button";

    Enviar(MSG_MOUSE_LEAVE, "BCBA", 10, 700);
    EXPECT_TRUE(m_pHud->IsInCombatZone());
}

} // namespace

namespace
{
// The button's value decides: 1 fixes the cursor and 0 frees it. While it is fixed the hover may
// change but must not set its own cursor; after the release the cursor is the default one until
// the next pointer movement picks it anew.
TEST_F(NavalModelMainUITest, BoardAndFollowButtonsFixTheirCursorUntilAnotherButton)
{
    EXPECT_EQ(m_pHumano->GetHud(), m_pHud) << "the screen makes itself known to the player";
    struct Caso
    {
        // A reference to the array, not a pointer, so that the literal keeps its length of five
        // and FourCC accepts it.
        const char (&boton)[5];
        const char* pszCursor;
    };
    for (const Caso& c : {Caso{"ABOR", "CUR_MN_ATAQUE"}, Caso{"FOLL", "CUR_MN_SEGUIR_BARCO"}})
    {
        m_pHumano->BotonOrden(FourCC(c.boton), 1.0f);
        EXPECT_EQ(m_pHud->GetCursor(), StrHandle(c.pszCursor));
        Enviar(MSG_MOUSE_MOVE, "ZSCN", 50, 10);
        EXPECT_EQ(m_pHud->GetCursor(), StrHandle(c.pszCursor)) << "the hover does not take a fixed cursor";
        m_pHumano->BotonOrden(FourCC(c.boton), 0.0f);
        EXPECT_EQ(m_pHud->GetCursor(), StrHandle("CUR_DEFAULT"));
        Enviar(MSG_MOUSE_MOVE, "ZSCN", 50, 10);
        EXPECT_EQ(m_pHud->GetCursor(), StrHandle("CUR_MN_SELECT_TROPA_AMIGA"));
    }
    m_pHumano->BotonOrden(FourCC("ABOR"), 1.0f);
    // Board was never released with its own 0. The fixed cursor must go all the same when a
    // different button arrives, or it would stay for good.
    m_pHumano->BotonOrden(FourCC("STOP"), 0.0f);
    Enviar(MSG_MOUSE_MOVE, "ZSCN", 50, 10);
    EXPECT_EQ(m_pHud->GetCursor(), StrHandle("CUR_MN_SELECT_TROPA_AMIGA")) << "another button releases board";

    m_pTree->KillProc(m_pHud);
    m_pHud = nullptr;
    EXPECT_EQ(m_pHumano->GetHud(), nullptr) << "a closed screen is forgotten";
    // There is nothing to check after this call: it passes if the player copes with a button while
    // it has no screen.
    m_pHumano->BotonOrden(FourCC("ABOR"), 1.0f);
}
} // namespace

namespace
{
/// A control of the screen, as the ship widgets find their source.
class CLectorBarcos final : public CProc
{
public:
    using CProc::CProc;
    // The link looks for its service from the place of its proc in the tree. The test makes the
    // proc a child of the screen, as a widget would be, so it finds the source that the screen
    // offers.
    TServiceLink<IShipSource> m_Fuente;
};

TEST_F(NavalModelMainUITest, ShipWidgetsReadTheShipsThroughTheScreensSource)
{
    const IShipSource* pFuente = (new CLectorBarcos(m_pHud))->m_Fuente.Get();
    ASSERT_NE(pFuente, nullptr);
    EXPECT_EQ(pFuente->GetFirstBarcoID(), kA);
    EXPECT_EQ(pFuente->GetNextBarcoID(kA), kB);
    // The ship's data is changed directly and no step is run, so the view must read the live ship.
    // A quarter of the type's full hull gives condition 0.25, while condition 1 was not touched
    // and stays whole.
    m_pB->GetDatos().m_tBarcoCombate.m_fCasco = m_pB->GetTipoCompleto().m_fCasco / 4.0f;
    m_pB->GetDatos().m_bCapturado = true;
    SShipView vista;
    ASSERT_TRUE(pFuente->GetBarco(kB, vista));
    EXPECT_EQ(vista.uBando, 0u);
    EXPECT_FLOAT_EQ(vista.fCondicion[0], 0.25f);
    EXPECT_FLOAT_EQ(vista.fCondicion[1], 1.0f);
    EXPECT_FLOAT_EQ(vista.pos[0], 27000.0f);
    EXPECT_TRUE(vista.IsFueraJuego()) << "a captured ship is out of play";
    // An id that belongs to no ship makes GetBarco return false, so a widget must check the result
    // before it uses the view.
    EXPECT_FALSE(pFuente->GetBarco(0x42000099u, vista));
    float fAncho = 0.0f;
    float fAlto = 0.0f;
    pFuente->GetExtension(fAncho, fAlto);
    EXPECT_FLOAT_EQ(fAncho, 60000.0f);
}
} // namespace

namespace
{
// Leaving the sea is tied to the button that was entered last. The messages are sent in the
// awkward order, the new button's enter before the old one's leave, because a plain on and off
// flag would then wrongly report the sea.
TEST_F(NavalModelMainUITest, PanelButtonsUnderThePointerLeaveTheSeaAndOnlyFireButtonsLightTheirCones)
{
    std::vector<sMsg> ordenes;
    m_pHumano->GetGestorGrupos().SetEscucha([&ordenes](const sMsg& orden) { ordenes.push_back(orden); });
    m_pHumano->SeleccionarSolo(kA);
    // The listener was already in place when the ship was selected; clearing drops whatever orders
    // that caused, so the counts below start at zero.
    ordenes.clear();

    // Over the round-shot button: out of the sea, whatever the sea under everything hears; no cone.
    Enviar(MSG_GAME_BUTTON_SELECT, "POBA", FourCC("BLCN"));
    // The sea reports pointer movement even under a panel. This message must not bring the combat
    // zone back while a button is still entered.
    Enviar(MSG_MOUSE_MOVE, "ZSCN", 620, 680);
    EXPECT_FALSE(m_pHud->IsInCombatZone());
    EXPECT_TRUE(ordenes.empty());
    Enviar(MSG_GAME_BUTTON_RELEASE, "POBA", FourCC("BLCN"));
    ASSERT_EQ(ordenes.size(), 1u) << "the press is the panel's order";
    EXPECT_EQ(ordenes[0].m_uMsg, static_cast<uint32_t>(CBarcoAI::kOrdenMunicion));

    // Onto the port fire button: the port cone lights while the pointer is on it; leaving the button that
    // was left last does not bring the sea back, leaving the one under the pointer does.
    Enviar(MSG_GAME_BUTTON_SELECT, "POBA", FourCC("BABO"));
    Enviar(MSG_GAME_BUTTON_NO_SELECT, "POBA", FourCC("BLCN"));
    EXPECT_FALSE(m_pHud->IsInCombatZone());
    Enviar(MSG_GAME_BUTTON_NO_SELECT, "POBA", FourCC("BABO"));
    EXPECT_TRUE(m_pHud->IsInCombatZone());
    ASSERT_EQ(ordenes.size(), 3u);
    // Order 0 is the ammunition press. The next two come from entering and leaving the port fire
    // button, with P2 at 1 to light the cone and 0 to put it out; the leave of the round-shot
    // button added none.
    for (size_t i : {1u, 2u})
    {
        EXPECT_EQ(ordenes[i].m_uMsg, static_cast<uint32_t>(CBarcoAI::kOrdenResaltarCono));
        EXPECT_EQ(ordenes[i].m_P1, 0u) << "the port battery";
        EXPECT_EQ(ordenes[i].m_P2, i == 1 ? 1u : 0u);
    }
}
} // namespace

namespace
{
// The key uses the sea point of the latest pointer movement, so each case moves the pointer first.
// It needs both a selection and open water; the first two cases each lack one of them.
TEST_F(NavalModelMainUITest, TheKeyXPutsTheSelectionOnOpenWaterOnly)
{
    const TVector2 antes = AI(m_pA).GetPosicion();
    Enviar(MSG_MOUSE_MOVE, "ZSCN", 400, 300);
    Enviar(MSG_KEY_UP, "KEYX");
    Pasos(1);
    // Had the ship been moved, its x would be 40000, 10000 away from where it was. The tolerance
    // of 50 leaves room for what it sails in the one step.
    EXPECT_NEAR(AI(m_pA).GetPosicion().x, antes.x, 50.0f) << "nothing selected";

    m_pHumano->SeleccionarSolo(kA);
    Enviar(MSG_MOUSE_MOVE, "ZSCN", 150, 10);
    Enviar(MSG_KEY_UP, "KEYX");
    Pasos(1);
    EXPECT_NEAR(AI(m_pA).GetPosicion().x, antes.x, 50.0f) << "over the other side's ship";
    Enviar(MSG_MOUSE_MOVE, "ZSCN", 350, 250);
    Enviar(MSG_KEY_UP, "KEYX");
    Pasos(1);
    // Screen (350, 250) times a hundred is (35000, 25000), so both coordinates prove that the ship
    // took the pointer's point.
    EXPECT_NEAR(AI(m_pA).GetPosicion().x, 35000.0f, 50.0f);
    EXPECT_NEAR(AI(m_pA).GetPosicion().y, 25000.0f, 50.0f);
}
} // namespace

namespace
{
TEST_F(NavalModelMainUITest, TheHoverIsLookedAtAgainUnderARestingPointer)
{
    Enviar(MSG_MOUSE_MOVE, "ZSCN", 50, 10);
    ASSERT_EQ(m_pHud->GetHoverState(), 2);
    m_pHumano->SeleccionarSolo(kA);
    EXPECT_EQ(m_pHud->GetHoverState(), 2) << "until the next look";
    // No further pointer message is sent: the steps alone must bring the new look. One step more
    // than the interval makes sure that it has come round whatever the count stood at.
    Pasos(CAIJugadorNavalHumano::kPasosHover + 1);
    EXPECT_EQ(m_pHud->GetHoverState(), 3) << "the ship under the pointer is now selected";
}
} // namespace

namespace
{
TEST_F(NavalModelMainUITest, ACourseDragDrawsTheCourseArrowToTheSeaPointAndTheWindArrowAtTheShip)
{
    m_pHud->m_fDirViento = 0.5f;
    m_pHud->m_fFuerzaViento = 6.0f;
    const CFlechaNaval& rumbo = m_pHud->GetFlechaRumbo();
    const CFlechaNaval& viento = m_pHud->GetFlechaViento();
    // The sea lies at a hundred times the screen point: (400, 300) is 10000 ahead of Alfa along x.
    Enviar(MSG_MOUSE_R_DRAG, "ZSCN", 0, 0, 400, 300);
    // There is a sea point and a wind, but no ship for the arrows to start from, so the drag shows
    // nothing.
    EXPECT_FALSE(rumbo.IsVisible()) << "nothing selected to steer";

    m_pHumano->SeleccionarSolo(kA);
    Enviar(MSG_MOUSE_R_DRAG, "ZSCN", 0, 0, 400, 300);
    ASSERT_TRUE(rumbo.IsVisible());
    EXPECT_EQ(rumbo.GetDesde().x, 30000.0f);
    EXPECT_NEAR(rumbo.GetRumbo(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    // From Alfa at x 30000 to the dragged point at 40000 on the same y is 10000, the full distance
    // and not a scaled one.
    EXPECT_NEAR(rumbo.GetLargo(), 10000.0f, 1e-2f) << "its end at the dragged point";
    ASSERT_TRUE(viento.IsVisible());
    EXPECT_EQ(viento.GetDesde().x, 30000.0f);
    EXPECT_EQ(viento.GetRumbo(), 0.5f);
    EXPECT_EQ(viento.GetLargo(), 6.0f * CNavalModelMainUI::kLargoPorFuerzaViento);

    // The ship put elsewhere while the drag runs: at the next step the arrow starts from it again, its end
    // where it was.
    Colocar(m_pA, {32000.0f, 30000.0f});
    // No new drag message arrives. The screen has to keep the sea point and measure again from the
    // ship: 40000 less 32000 leaves 8000.
    Pasos(1);
    EXPECT_NEAR(rumbo.GetDesde().x, 32000.0f, 1.0f);
    EXPECT_NEAR(rumbo.GetLargo(), 8000.0f, 1.0f);

    // The two arrows are decided apart: with the force at 0 the wind arrow must disappear in the
    // middle of a drag while the course arrow stays.
    m_pHud->m_fFuerzaViento = 0.0f;
    Enviar(MSG_MOUSE_R_DRAG, "ZSCN", 0, 0, 400, 400);
    EXPECT_TRUE(rumbo.IsVisible());
    EXPECT_FALSE(viento.IsVisible()) << "no wind, no wind arrow";
    Enviar(MSG_MOUSE_R_RELEASE, "ZSCN", 400, 400);
    EXPECT_FALSE(rumbo.IsVisible());
    EXPECT_FALSE(viento.IsVisible());
}

TEST_F(NavalModelMainUITest, TheWayBackArrowStandsAtASelectedShipOffTheMapPointingToItsMiddle)
{
    const CFlechaNaval& regreso = m_pHud->GetFlechaRegreso();
    // The map runs from 0 to 60000 along x, so -4000 is past its western edge. The y of 30000 is
    // level with the middle, which makes the way back point straight east.
    Colocar(m_pA, {-4000.0f, 30000.0f});
    Pasos(1);
    EXPECT_FALSE(regreso.IsVisible()) << "not selected";
    m_pHumano->SeleccionarSolo(kA);
    Pasos(1);
    ASSERT_TRUE(regreso.IsVisible());
    EXPECT_NEAR(regreso.GetDesde().x, AI(m_pA).GetPosicion().x, 50.0f);
    EXPECT_NEAR(regreso.GetRumbo(), std::numbers::pi_v<float> / 2.0f, 1e-2f) << "east, to the middle";

    // Only the screen looks: the ship's own steps would take a sunk ship out of the battle.
    m_pA->GetDatos().m_bHundido = true;
    m_pHud->Update();
    EXPECT_FALSE(regreso.IsVisible()) << "a sunk ship has no way back";
    // The same ship in the same place gets its arrow back, which shows that the sunk flag alone
    // had hidden it.
    m_pA->GetDatos().m_bHundido = false;
    m_pHud->Update();
    EXPECT_TRUE(regreso.IsVisible());
    Colocar(m_pA, {30000.0f, 30000.0f});
    Pasos(1);
    EXPECT_FALSE(regreso.IsVisible()) << "back on the map";
}
} // namespace

namespace
{
// The human player's first Update sets off both halves: it brings the battle to running and starts
// the screen's script. Both are checked as not yet begun just before it. The script commands the
// selected ship, so the selection must be made earlier.
TEST_F(NavalModelMainUITest, ANavalTutorialBeginsAtThePlayersFirstStepWithTheScreensScriptCommandingTheShips)
{
    // The script host has to exist before the screen opens and makes its script manager, and to
    // outlast it: at the end the screen is killed first and the host destroyed after.
    ASSERT_TRUE(CScriptHost::Create());
    CObjectFactory::RegisterCreator("UI_GAME_NAVAL_LUA_MANAGER", &CreateProcOf<CUI_LUANavalManager>);
    // The script's opening sends the selected ship off at half sail.
    m_Dir.Write("tutorial.lua", "function inicia_secuencia()\n  move_barco(1.5, 0.5)\nend\n");
    svcDatosArranque arranque;
    arranque.m_uFlagTutoriales = svcMapaNaval::kFlagTutorial;
    m_pTree->AddServiceTo<svcDatosArranque>(m_pLogica, &arranque);
    // The players and the screen find the start-up data when they are made: made again, in a tutorial.
    m_pTree->KillProc(m_pHud);
    // The old human player must not be used after this. Both m_pProc and m_pHumano are fetched
    // anew below before the screen is opened with the new owner.
    m_pTree->KillProc(m_pProc);
    m_pProc = Jugadores();
    ASSERT_NE(m_pProc, nullptr);
    m_pHumano = &Humano(m_pProc);
    EXPECT_EQ(m_pHumano->GetIdUIStartDlg(), 0u) << "no start window in a tutorial";
    m_pHud = new CHudDePrueba(m_pLogica);
    ASSERT_TRUE(m_pHud->Open(StrHandle(CAIJugadorNavalHumano::kUIHud), m_pHumano, 1,
                             ParseSbText(".UI_DATA [ .SECUENCIA_TUTORIAL \"tutorial.lua\" ]")));
    CUI_LUANavalManager* pLua = m_pHud->GetLUAManager();
    ASSERT_NE(pLua, nullptr);
    m_pHumano->SeleccionarSolo(kA);
    EXPECT_FALSE(pLua->IsSequencing());
    EXPECT_NE(m_pProc->GetState().state, CAIJugadoresLogicaNavalBaseProc::kRunning);

    m_pHumano->Update();
    EXPECT_EQ(m_pProc->GetState().state, CAIJugadoresLogicaNavalBaseProc::kRunning) << "the battle begun";
    EXPECT_TRUE(pLua->IsSequencing());
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), 1.5f, 1e-4f);
    EXPECT_NEAR(m_pA->GetMovimiento().GetMotor()->GetVelas(), 0.5f, 1e-4f);
    // Gives the ship a course and sail different from the script's. If the opening ran again on
    // the second Update, the course would jump back to 1.5.
    OrdenF(m_pA, CBarcoAI::kOrdenRumbo, 0.0f, 0.25f);
    m_pHumano->Update();
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), 0.0f, 1e-4f) << "the opening runs once";
    m_pTree->KillProc(m_pHud);
    m_pHud = nullptr;
    CScriptHost::Destroy();
}
} // namespace

namespace
{
/// The screen with its ship widgets: the signs over the ships, the casualty counter and the ship bar, on a
/// null 2-D scene.
class NavalHudWidgetsTest : public NavalModelMainUITest
{
protected:
    // The base opens a screen without widgets first. The ports, the textures and the creators are
    // set next, and then Reabrir replaces that screen, because controls are built while a screen
    // opens and need all of these by then.
    void SetUp() override
    {
        NavalModelMainUITest::SetUp();
        m_pEscena = std::make_unique<CNullScene2D>(&m_Texturas, &m_Fuentes, [] { return 0; });
        SUIPorts ports;
        ports.pScene = m_pEscena.get();
        SetUIPorts(ports);
        m_Texturas.m_Sizes["pic.png"] = {256, 128};
        RegisterUIFrameworkCreators();
        RegisterUIWidgetCreators();
        RegisterBattleHudCreators();
        // The campaign's lists of the battle's ships (Alfa 8 for France, Beta 9 for Russia).
        m_Estado.m_BarcosAtacantes = {8};
        m_Estado.m_BarcosDefensores = {9};
        // Campaign ship numbers, 8 and 9, are not the battle's ids kA and kB; this map gives each
        // campaign ship its side.
        m_Estado.m_BandoBarco = {{8, 1}, {9, 2}};
        // Kept as text so that Reabrir can build the same widgets again and append more. The
        // four-letter ids are the ones the tests look controls up by.
        m_Controles =
            "[ .TIPO \"UIC_GESTORCONTROLESBARCOS\" .ID 'GRBA' .PARAMS [ " + ship_blocks::Manager() +
            " ] ] "
            "[ .TIPO \"UIC_CONTADORBAJASNAVAL\" .ID 'CBNA' .PARAMS [ .ATACANTE [ " +
            kLado + " ] .DEFENSOR [ " + kLado +
            " ] ] ] [ .TIPO \"UIC_BARRACONTROLBARCOS\" .ID 'BCBA' .PARAMS [ " + ship_blocks::ControlBar(6) +
            " ] ] [ .TIPO \"UIC_BITMAP\" .ID 'CURB' .PARAMS [ .FILE \"pic.png\" .SX 96 .SY 34 .ACTIVO FALSE "
            "] ]" +
            Barra("BPTR") + Barra("BPVL") + Barra("BPCS");
        // A failed assertion inside Reabrir leaves that function alone; this wrapper makes the
        // set-up stop too, before a test uses a null widget.
        ASSERT_NO_FATAL_FAILURE(Reabrir("", ".X 0"));
    }
    /// The screen made again with these controls besides the widgets, and that screen data.
    void Reabrir(const std::string& masControles, const std::string& datos)
    {
        m_pTree->KillProc(m_pHud);
        m_pHud = new CHudDePrueba(m_pLogica);
        ASSERT_TRUE(m_pHud->Open(
            StrHandle(CAIJugadorNavalHumano::kUIHud), m_pHumano, 1,
            ParseSbText(".CONTROLES [ " + m_Controles + masControles + " ] .UI_DATA [ " + datos + " ]")));
        // The player and the battle are given after opening, since the widgets they fill exist
        // only from then on. A test that wants other sides can call SetBatalla again.
        m_pHud->SetJugador(kAtacante);
        m_pHud->SetBatalla(kAtacante, kDefensor, 1, StrHandle("DUELO"));
        // The old widgets went with the old screen, so the pointers must be fetched again each
        // time. The cast gives null for a missing control and for one of another type; the
        // assertions below catch both.
        m_pSignos = dynamic_cast<CUIC_GestorControlesBarcos*>(m_pHud->GetControl(FourCC("GRBA")));
        m_pContador = dynamic_cast<CUIC_ContadorBajasNaval*>(m_pHud->GetControl(FourCC("CBNA")));
        m_pBarra = dynamic_cast<CUIC_BarraControlBarcos*>(m_pHud->GetControl(FourCC("BCBA")));
        ASSERT_NE(m_pSignos, nullptr);
        ASSERT_NE(m_pContador, nullptr);
        ASSERT_NE(m_pBarra, nullptr);
    }
    // The screen must be gone before the ports are emptied: its controls use the scene and
    // textures, which are members of this fixture and are destroyed later still.
    void TearDown() override
    {
        NavalModelMainUITest::TearDown();
        SetUIPorts(SUIPorts());
    }
    // Goes to the human player's receiver name and not to the screen, so these tests also cover
    // the way from the player to the widgets.
    static void Aviso(uint32_t uMsg, uint32_t uBarco, uint32_t p2, uint32_t p3 = 0)
    {
        const sMsg aviso = sMsg::Make(uMsg, uBarco, p2, p3);
        SendMsg(StrHandle(CAIJugadorNavalHumano::kNombreReceptor), &aviso);
    }
    static std::string Barra(const char* pszId)
    {
        return std::string(" [ .TIPO \"UIC_BARRAPORCENTAJE\" .ID '") + pszId +
               "' .PARAMS [ .SX 84 .SY 4 .SUPERIOR [ .FILE \"pic.png\" ] .MAX_VALUE 100 .ACTIVO FALSE ] ]";
    }
    CUIC_BarraPorcentaje* BarraCaja(const char (&id)[5]) const
    {
        return dynamic_cast<CUIC_BarraPorcentaje*>(m_pHud->GetControl(FourCC(id)));
    }
    // False means either that the ship has no such icon or that the icon is not active; a test
    // that needs to tell the two apart must ask FindIcono itself.
    bool Signo(CUIC_GestorControlesBarcos::EIcono eIcono, uint32_t uBarco) const
    {
        const CUIC_Bitmap* pIcono = m_pSignos->FindIcono(eIcono, uBarco);
        return pIcono != nullptr && pIcono->IsActive();
    }

    static constexpr const char* kLado =
        ".IMG [ .X 5 .Y 6 ] .BARRA [ .X 40 .Y 6 .SX 150 .SY 8 .SUPERIOR [ .FILE "
        "\"pic.png\" ] .MAX_VALUE 1 ]";
    std::string m_Controles;
    CFakeTextures m_Texturas;
    CFixedFontSource m_Fuentes{8.0f, 16.0f};
    std::unique_ptr<CNullScene2D> m_pEscena;
    CUIC_GestorControlesBarcos* m_pSignos = nullptr;
    CUIC_ContadorBajasNaval* m_pContador = nullptr;
    CUIC_BarraControlBarcos* m_pBarra = nullptr;
};

TEST_F(NavalHudWidgetsTest, ShipMessagesRaiseAndLowerTheSignsOverTheShip)
{
    using E = CUIC_GestorControlesBarcos;
    // Each message number with its sign. Number 15 is left out because its value is a time
    // remaining and not a plain 1 or 0; it is checked on its own below.
    const std::pair<uint32_t, E::EIcono> casos[] = {
        {12, E::ICONO_DERIVA},      {13, E::ICONO_SIN_VELAS},        {14, E::ICONO_CAPTURADO},
        {16, E::ICONO_SEGUIMIENTO}, {17, E::ICONO_INTENTO_ABORDAJE}, {18, E::ICONO_ABORDANDO},
    };
    for (const auto& [uMsg, eIcono] : casos)
    {
        ASSERT_FALSE(Signo(eIcono, kB)) << "message " << uMsg;
        Aviso(uMsg, kB, 1);
        EXPECT_TRUE(Signo(eIcono, kB)) << "message " << uMsg;
        // The sign is looked up by ship as well as by kind, so a message for Beta must leave
        // Alfa's icon of the same kind alone.
        EXPECT_FALSE(Signo(eIcono, kA)) << "message " << uMsg << ": only that ship";
        Aviso(uMsg, kB, 0);
        EXPECT_FALSE(Signo(eIcono, kB)) << "message " << uMsg;
    }
    Aviso(15, kB, 2000);
    EXPECT_TRUE(Signo(E::ICONO_FUERA_MAPA, kB)) << "two seconds left off the map";
    Aviso(15, kB, 0);
    EXPECT_FALSE(Signo(E::ICONO_FUERA_MAPA, kB)) << "back on the map";

    // A sign raised stays when the screen shows the player again (the escape menu closed).
    Aviso(12, kB, 1);
    m_pHud->SetJugador(kAtacante);
    EXPECT_TRUE(Signo(E::ICONO_DERIVA, kB));

    Aviso(0, kB, 0);
    EXPECT_EQ(m_pSignos->FindRecarga(kB), nullptr) << "a sunk ship's signs go";
    EXPECT_NE(m_pSignos->FindRecarga(kA), nullptr);
}

TEST_F(NavalHudWidgetsTest, AHitTakesItsWholeValueFromTheShipsSideOfTheCounter)
{
    const uint32_t uLadoA = static_cast<uint32_t>(m_pA->GetDatos().m_TipoBando);
    CUIC_BarraPorcentaje* pBarraA = m_pContador->GetBarra(uLadoA);
    CUIC_BarraPorcentaje* pBarraB = m_pContador->GetBarra(1 - uLadoA);
    const uint32_t uAntesA = pBarraA->GetValue();
    const uint32_t uAntesB = pBarraB->GetValue();
    // Leaves room for the hit of 50, so that a bar reaching its bottom cannot be mistaken for the
    // right result.
    ASSERT_GT(uAntesA, 100u);
    Aviso(4, kA, 0, std::bit_cast<uint32_t>(-50.7f));
    // A hit of -50.7 takes 50; rounding would take 51. The bar holds whole numbers, so the
    // fraction is dropped.
    EXPECT_EQ(pBarraA->GetValue(), uAntesA - 50) << "truncated";
    EXPECT_EQ(pBarraB->GetValue(), uAntesB);
    for (const float fRaro :
         {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()})
    {
        Aviso(4, kA, 0, std::bit_cast<uint32_t>(fRaro));
        EXPECT_EQ(pBarraA->GetValue(), uAntesA - 50) << "a value that is not a number takes nothing";
    }
    Aviso(4, 0x42000099u, 0, std::bit_cast<uint32_t>(-10.0f));
    // The sum of both bars is compared because a loss wrongly charged to either side would show in
    // it.
    EXPECT_EQ(pBarraA->GetValue() + pBarraB->GetValue(), uAntesA - 50 + uAntesB) << "an unknown ship";
}

TEST_F(NavalHudWidgetsTest, ClosingTheEscapeMenuShowsTheFleetAndTheSelectionsOrdersAgain)
{
    m_pHumano->SeleccionarSolo(kA);
    ASSERT_EQ(m_pBarra->GetIDBarco(), kA);
    // Remembered before the menu opens and required to be non-zero; otherwise the comparison at
    // the end would also hold with an empty panel.
    const uint32_t uOrdenes = m_pBarra->GetPanel()->GetAvailableOrders();
    ASSERT_NE(uOrdenes, 0u);
    Enviar(MSG_GAME_BUTTON_RELEASE, "OPNA");
    ASSERT_NE(m_pHumano->GetIdUIGameMenu(), 0u);
    m_pBarra->Populate(kAtacante); // as if the list had been rebuilt meanwhile
    Enviar(MSG_GAME_BUTTON_RELEASE, "EMOV");
    EXPECT_EQ(m_pHumano->GetIdUIGameMenu(), 0u);
    EXPECT_EQ(m_pBarra->GetIDBarco(), kA);
    EXPECT_EQ(m_pBarra->GetPanel()->GetAvailableOrders(), uOrdenes) << "the selection's orders shown again";
}
} // namespace

namespace
{
// The objective holds a ship's id and asks the manager for the ship on each call. While the ship
// is found its position is returned; afterwards the last point seen is, so the camera does not
// jump.
TEST_F(NavalModelMainUITest, TheCameraFollowsAShipUntilItIsGoneAndStaysWhereItLastSawIt)
{
    const CBarcoObjective objetivo(&m_pLogica->GetGestorBarcos(), kB);
    TVector2 punto;
    objetivo.GetTargetPoint(punto);
    EXPECT_FLOAT_EQ(punto.x, AI(m_pB).GetPosicion().x);
    EXPECT_FLOAT_EQ(punto.y, AI(m_pB).GetPosicion().y);
    EXPECT_EQ(objetivo.GetTarget(), static_cast<const void*>(m_pB));
    EXPECT_EQ(CBarcoObjective(&m_pLogica->GetGestorBarcos(), kB).GetTarget(), objetivo.GetTarget())
        << "two objectives of one ship are one target for the camera";

    const TVector2 ultimo = punto;
    m_pTree->KillProc(m_pB);
    // The ship is gone; clearing the fixture's pointer keeps the tear-down from using it.
    m_pB = nullptr;
    objetivo.GetTargetPoint(punto);
    EXPECT_FLOAT_EQ(punto.x, ultimo.x);
    EXPECT_FLOAT_EQ(punto.y, ultimo.y);
    EXPECT_EQ(objetivo.GetTarget(), nullptr) << "a sunk ship matches nothing";
}
} // namespace

namespace
{
TEST_F(NavalHudWidgetsTest, TheHoveredShipsBoxStandsAboveItWithItsCrewSailAndHullBars)
{
    CUIC* pCaja = m_pHud->GetControl(FourCC("CURB"));
    ASSERT_NE(pCaja, nullptr);
    ASSERT_NE(BarraCaja("BPCS"), nullptr);
    // Half the crew, a quarter of the sails and twice the hull should read 50, 25 and 100 on bars
    // that go up to 100. Three different values also show a swapped bar at once.
    m_pB->GetDatos().m_tBarcoCombate.m_fTripulacion = m_pB->GetTipoCompleto().m_fTripulacion / 2.0f;
    m_pB->GetDatos().m_tBarcoCombate.m_fVelamen = m_pB->GetTipoCompleto().m_fVelamen / 4.0f;
    m_pB->GetDatos().m_tBarcoCombate.m_fCasco = m_pB->GetTipoCompleto().m_fCasco * 2.0f;

    Enviar(MSG_MOUSE_MOVE, "ZSCN", 150, 10);
    ASSERT_EQ(m_pHud->GetHoverState(), 6) << "the other side's ship, not to be boarded";
    EXPECT_TRUE(pCaja->IsActive());
    // The camera stands nowhere: the ship is seen at the screen's origin.
    EXPECT_EQ(pCaja->GetX() + pCaja->GetWidth() / 2, 0);
    // With the box's 96 by 34 pixels its left edge is at -48 and its top at -84: it is centred on
    // the ship and its lower edge is 50 pixels higher. Screen y grows downwards, hence the minus.
    EXPECT_EQ(pCaja->GetY() + pCaja->GetHeight(), -50) << "50 pixels above the ship";
    EXPECT_EQ(BarraCaja("BPTR")->GetValue(), 50u);
    EXPECT_EQ(BarraCaja("BPVL")->GetValue(), 25u);
    EXPECT_EQ(BarraCaja("BPCS")->GetValue(), 100u) << "more than whole shows whole";
    for (const CUIC_BarraPorcentaje* pBarra : {BarraCaja("BPTR"), BarraCaja("BPVL"), BarraCaja("BPCS")})
        EXPECT_TRUE(pBarra->IsActive());

    Enviar(MSG_MOUSE_MOVE, "ZSCN", 50, 10);
    EXPECT_EQ(m_pHud->GetHoverState(), 2);
    EXPECT_TRUE(pCaja->IsActive()) << "an own ship has its box too";
    // The bars are filled again for the newly hovered ship: Beta's 50 must not remain when the
    // pointer passes to Alfa.
    EXPECT_EQ(BarraCaja("BPTR")->GetValue(), 100u);

    for (const int32_t x : {250, 400})
    {
        Enviar(MSG_MOUSE_MOVE, "ZSCN", x, 10);
        EXPECT_FALSE(pCaja->IsActive()) << x;
        EXPECT_FALSE(BarraCaja("BPTR")->IsActive()) << x;
    }
}
} // namespace

namespace
{
// The start-up flags are read when a screen is made, so each value needs a new screen. The naval
// flag comes last in the loop on purpose: the rest of the test uses the script manager of that
// last screen.
TEST_F(NavalModelMainUITest, ATutorialsScriptIsReadInATutorialOnlyAndSeesTheScreensMessagesFirst)
{
    ASSERT_TRUE(CScriptHost::Create());
    CObjectFactory::RegisterCreator("UI_GAME_NAVAL_LUA_MANAGER", &CreateProcOf<CUI_LUANavalManager>);
    m_Dir.Write("tutorial.lua", "paso = 1\n");
    const std::string datos = ".UI_DATA [ .SECUENCIA_TUTORIAL \"tutorial.lua\" ]";
    svcDatosArranque arranque;
    m_pTree->AddServiceTo<svcDatosArranque>(m_pLogica, &arranque);
    // The land and campaign tutorials' bits (1 and 4) are not the naval one's.
    for (const uint32_t uFlags : {0u, 5u, svcMapaNaval::kFlagTutorial})
    {
        arranque.m_uFlagTutoriales = uFlags;
        m_pTree->KillProc(m_pHud);
        m_pHud = new CHudDePrueba(m_pLogica);
        ASSERT_TRUE(m_pHud->Open(StrHandle(CAIJugadorNavalHumano::kUIHud), m_pHumano, 1, ParseSbText(datos)));
        EXPECT_EQ(m_pHud->GetLUAManager() != nullptr, uFlags == svcMapaNaval::kFlagTutorial)
            << uFlags << ": only in a naval tutorial";
    }
    CUI_LUANavalManager* pLua = m_pHud->GetLUAManager();
    ASSERT_NE(pLua, nullptr);
    EXPECT_FALSE(pLua->IsSequencing()) << "until the player's first step";
    m_pHud->IniciarTutorial();
    EXPECT_TRUE(pLua->IsSequencing());

    // While everything is filtered the script takes the message before the screen handles it. The
    // same movement is sent again with the filter off, and then gives state 2.
    pLua->SetFiltraTodos(true);
    Enviar(MSG_MOUSE_MOVE, "ZSCN", 50, 10);
    EXPECT_EQ(m_pHud->GetHoverState(), 0) << "kept by the script";
    pLua->SetFiltraTodos(false);
    Enviar(MSG_MOUSE_MOVE, "ZSCN", 50, 10);
    EXPECT_EQ(m_pHud->GetHoverState(), 2);
    m_pTree->KillProc(m_pHud);
    m_pHud = nullptr;
    CScriptHost::Destroy();
}
} // namespace

namespace
{
// A player numbered 0 must count as a real side and not as no player. The map's description and
// the icon styles are written and loaded before the screen is made again, because the minimap
// control is built while it opens.
TEST_F(NavalHudWidgetsTest, TheMinimapsShipIconsFollowTheShipsAlsoWhenASidesPlayerIsNumberZero)
{
    m_Dir.Write("minimapa.sb", ".ESCENARIOS [ [ .NAME \"DEFAULT\" .IMG [ .FILE \"pic.png\" .SX 256 .SY 128 ] "
                               ".MARCO [ .SX 8 .SY 4 ] ] ] .CAMARA [ .FILE \"pic.png\" .SX 16 .SY 32 ]");
    std::string estilos = ".BITMAP_PARAMS [";
    // Two sides times four states makes eight style keys, all with the same picture, as only the
    // icons' positions matter here.
    for (const char* pszBando : {"JUGADOR_ATACANTE", "JUGADOR_DEFENSOR"})
        for (const char* pszEstado : {"_DEFECTO", "_MOVIENDOSE", "_COMBATE", "_SELECCIONADO"})
            estilos += std::string(" [ .KEY \"") + pszBando + pszEstado +
                       "\" .PARAMS [ .FILE \"pic.png\" .SX 16 .SY 16 ] ]";
    m_Dir.Write("estilos.sb", estilos + " ]");
    ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
    ASSERT_NO_FATAL_FAILURE(Reabrir(" [ .TIPO \"UIC_MINNAVALMAP\" .ID 'MMNA' .PARAMS [ .INFOMINMAP_FILE "
                                    "\"minimapa.sb\" .X 10 .Y 500 ] ]",
                                    ".X 0"));
    auto* pMapa = dynamic_cast<CUIC_MinNavalMap*>(m_pHud->GetControl(FourCC("MMNA")));
    ASSERT_NE(pMapa, nullptr);
    // The first campaign player is number 0.
    m_pHud->SetBatalla(0, kDefensor, 1, StrHandle("DUELO"));
    // One icon for each ship. Reabrir had already set a battle, so a second SetBatalla must
    // replace the icons rather than add two more.
    ASSERT_EQ(pMapa->GetCtrls().vecEfectivos.size(), 2u);
    const int32_t xAntes = pMapa->FindEfectivo(kA)->GetX();
    Colocar(m_pA, {50000.0f, 30000.0f});
    // Only the screen is updated, with no battle step, so the icon's movement comes from reading
    // the ship's new place, 20000 further east.
    m_pHud->Update();
    EXPECT_GT(pMapa->FindEfectivo(kA)->GetX(), xAntes) << "the icon sails east with its ship";
    // The styles were loaded for this test through a free function and do not belong to the
    // screen; clearing them keeps them out of the tests that follow.
    ClearUIStyles();
}
} // namespace
