// The local human battle player's input as tables of events: the camera pan and the screen edges, the
// orders of the 3-D view, the pause and intro filters, the tutorial hooks, every key and HUD button; and the
// timed events of a headless battle.
#include "HumanPlayerFixture.h"

#include "SampleDataFolder.h"

#include "app/input/InputEvents.h"
#include "campaign/state/records/TurnRecords.h"
#include "campaign/state/records/UnitRecords.h"
#include "battle/mode/players/HumanInputFeed.h"
#include "core/files/FileSystem.h"
#include "core/text/KeyBindings.h"
#include "ui/widgets/maps/UIC_MinMap.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace
{
using Humano = CAIJugadorBatallaLocalHumano;

// Packs the sender's letters with the first in the highest byte, so "BXGA" becomes 0x42584741.
// Parameters are numbered from 1. A null sender leaves uSender as the message was created, which
// suits events that don't come from a control.
sUIMsg Event(uint32_t uMsg, const char* pszSender, std::initializer_list<uint32_t> params = {})
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    for (const char* p = pszSender; p != nullptr && *p != '\0'; ++p)
        msg.uSender = (msg.uSender << 8) | static_cast<unsigned char>(*p);
    uint32_t i = 1;
    for (uint32_t p : params)
        msg.Param(i++) = p;
    return msg;
}

// Message parameters are integers, so a float travels as its bit pattern and not as a converted
// number: 1.0f becomes 0x3F800000.
uint32_t Bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

/// A "BXGA" move record to (x, z), with a facing when given, and its queue and forced bytes.
sUIMsg MoveRecord(uint32_t uMsg, float fX, float fZ, bool bCola = false, bool bObligada = false)
{
    sUIMsg msg = Event(uMsg, "BXGA");
    // The fields are written at byte offsets from the start of the whole message: x at 24, z at
    // 32, the queue byte at 36 and the forced byte at 37. A change to the layout of sUIMsg must be
    // matched here. The copies use memcpy because the bytes aren't float objects.
    auto* p = reinterpret_cast<uint8_t*>(&msg);
    std::memcpy(p + 24, &fX, 4);
    std::memcpy(p + 32, &fZ, 4);
    p[36] = bCola ? 1 : 0;
    p[37] = bObligada ? 1 : 0;
    return msg;
}

class HumanInputTest : public HumanPlayerFixture
{
protected:
    /// Whether the event went on to the screen.
    bool Send(sUIMsg msg)
    {
        // The fake HUD stores the events it is handed, so growth of that list shows that the
        // player passed this one on. False only means it went no further; the player may still
        // have acted on it, as with the Escape key.
        const size_t n = m_pHud->m_Handled.size();
        m_pJugador->OnUIMessage(msg);
        return m_pHud->m_Handled.size() > n;
    }
};

TEST_F(HumanInputTest, AMiddleDragPansBeyond35PixelsUpTo200)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    // The parameters are the drag's start and current point. From (500, 400) to (466, 434) is 34
    // pixels on both axes, inside the dead zone, so the drag becomes active but the pan stays at
    // zero.
    EXPECT_TRUE(Send(Event(MSG_MOUSE_M_DRAG, "BXGA", {500, 400, 466, 434})));
    EXPECT_TRUE(j.GetInfoMDrag().bDragActive);
    EXPECT_EQ(j.m_Pan.x, 0.0f) << "34 pixels";
    EXPECT_EQ(j.m_Pan.z, 0.0f);
    EXPECT_FALSE(j.m_bPanCaja);
    // Measured from the kept start (500, 400), the pointer at (200, 700) is 300 pixels away on
    // each axis. Both are capped at 200, giving -200/225, about -0.889, for x and z.
    Send(Event(MSG_MOUSE_M_DRAG, "BXGA", {0, 0, 200, 700})); // the first point stays
    EXPECT_FLOAT_EQ(j.m_Pan.x, 200.0f * -1.0f / 225.0f);
    EXPECT_FLOAT_EQ(j.m_Pan.z, -200.0f / 225.0f);
    // Now x is exactly 200 pixels to the left and y is back at its start, so z returns to zero:
    // the pan is recomputed from the start point on each event and doesn't accumulate.
    Send(Event(MSG_MOUSE_M_DRAG, "BXGA", {0, 0, 300, 400}));
    EXPECT_FLOAT_EQ(j.m_Pan.x, 200.0f * -1.0f / 225.0f);
    EXPECT_EQ(j.m_Pan.z, 0.0f);

    // Clears the movement flags first, so that the zero read below can only mean that entering the
    // edge set nothing.
    m_Camara.SetMoveKeyFlag(0xFF, false);
    Send(Event(MSG_MOUSE_ENTER, "BXUP"));
    EXPECT_EQ(m_Camara.GetKeyFlags(), 0u) << "no edge scrolling while dragging";
    Send(Event(MSG_MOUSE_M_RELEASE, "BXGA"));
    EXPECT_FALSE(j.GetInfoMDrag().bDragActive);
    EXPECT_EQ(j.m_Pan.x, 0.0f);
    // The release sends a last pan of zero with the box permission back on; without it the camera
    // would keep the previous direction.
    EXPECT_TRUE(j.m_bPanCaja);
}

// Entering the left edge sets the same kind of camera flag as a movement key and leaving clears
// it. In a window the pointer can leave the view freely, so edges are ignored there.
TEST_F(HumanInputTest, EdgesScrollOnlyInFullScreen)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    Send(Event(MSG_MOUSE_ENTER, "BXLT"));
    EXPECT_EQ(m_Camara.GetKeyFlags(), 8u);
    Send(Event(MSG_MOUSE_LEAVE, "BXLT"));
    EXPECT_EQ(m_Camara.GetKeyFlags(), 0u);
    // This field is what the player's IsFullScreen() answers, so the change applies to the very
    // next event.
    j.m_bPantallaCompleta = false;
    Send(Event(MSG_MOUSE_ENTER, "BXUP"));
    EXPECT_EQ(m_Camara.GetKeyFlags(), 0u);
}

// Works through the right button's targets in turn, clearing the recorded orders between groups so
// that the indices below start at 0 again.
TEST_F(HumanInputTest, RightButtonOrdersOfTheView)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    SelectTroops({1});
    Send(MoveRecord(MSG_MOUSE_R_DBLCLICK, 10.0f, 20.0f));
    EXPECT_EQ(j.OrderNumbers(), (std::vector<uint32_t>{24})) << "one troop: halt";

    j.m_Ordenes.clear();
    SelectTroops({1, 2});
    // The same double click that halts a single troop becomes a move when two are selected: order
    // 15 goes first, then 12 with the point in its first two parameters.
    Send(MoveRecord(MSG_MOUSE_R_DBLCLICK, 10.0f, 20.0f, false, true));
    ASSERT_EQ(j.OrderNumbers(), (std::vector<uint32_t>{15, 12}));
    EXPECT_EQ(j.m_Ordenes[1].m_P1, MsgParamFromFloat(10.0f));
    EXPECT_EQ(j.m_Ordenes[1].m_P2, MsgParamFromFloat(20.0f));
    EXPECT_EQ(j.m_Ordenes[1].m_P3, 1u);
    EXPECT_EQ(j.m_Ordenes[1].m_P4, 1u);
    EXPECT_EQ(j.m_Log.back(), "group move running");

    j.m_Ordenes.clear();
    // With the queue byte set, the move goes out as order 14, and no order 15 comes before it.
    Send(MoveRecord(MSG_MOUSE_R_RELEASE, 10.0f, 20.0f, true));
    sUIMsg orientada = MoveRecord(MSG_MOUSE_R_RELEASE, 1.0f, 2.0f);
    // Byte 16 marks the move as having a facing, which is read from parameter 4. The result is
    // order 13, with the 0.5 carried into its fourth parameter.
    reinterpret_cast<uint8_t*>(&orientada)[16] = 1;
    orientada.Param(4) = Bits(0.5f);
    Send(orientada);
    ASSERT_EQ(j.OrderNumbers(), (std::vector<uint32_t>{14, 13}));
    EXPECT_EQ(j.m_Ordenes[1].m_P4, MsgParamFromFloat(0.5f));

    j.m_Ordenes.clear();
    sUIMsg tropa = Event(MSG_MOUSE_R_RELEASE, "CTRO", {9, 1});
    Send(tropa);
    // The same message with byte 17 set gives a different order, 26 in place of 19.
    reinterpret_cast<uint8_t*>(&tropa)[17] = 1;
    Send(tropa);
    sUIMsg edificio = Event(MSG_MOUSE_R_RELEASE, "COBJ", {3, 2, 0, Bits(1.0f), Bits(2.0f), Bits(3.0f), 0x0101, 2});
    Send(edificio);
    Send(Event(MSG_MOUSE_R_RELEASE, "OEDI", {3, 2, 1}));
    Send(Event(MSG_MOUSE_R_RELEASE, "ANCA", {1, Bits(4.0f), Bits(5.0f), Bits(6.0f)}));
    Send(Event(MSG_MOUSE_R_RELEASE, "DEDI", {0, 0, 0, Bits(0.0f), Bits(-1.0f), 0}));
    // From here the fake ground ray reports a miss. Two identical "DEDI" events are sent but the
    // list below holds one order 23, so a miss gives no order.
    j.m_bRayoAcierta = false;
    Send(Event(MSG_MOUSE_R_RELEASE, "DEDI", {0, 0, 0, Bits(0.0f), Bits(-1.0f), 0}));
    // The list joins the orders of all the sends above, and some targets add an order 15. That is
    // why the indices checked next don't match the number of the send.
    EXPECT_EQ(j.OrderNumbers(), (std::vector<uint32_t>{19, 26, 15, 27, 22, 15, 20, 23}));
    EXPECT_EQ(j.m_Ordenes[0].m_P1, 9u);
    EXPECT_EQ(j.m_Ordenes[0].m_P2, 1u);
    EXPECT_EQ(j.m_Ordenes[0].m_P3, 1u);
    // The object's two identifiers share one parameter, the first in the high half: 3 and 2 become
    // 0x00030002.
    EXPECT_EQ(j.m_Ordenes[3].m_P1, (3u << 16) | 2u);
    EXPECT_EQ(j.m_Ordenes[3].m_P4, Bits(3.0f));
    EXPECT_EQ(j.m_Ordenes[3].m_P5, 1u);
    EXPECT_EQ(j.m_Ordenes[4].m_P3, 1u);
    EXPECT_EQ(j.m_Ordenes[6].m_P1, Bits(4.0f));
}

TEST_F(HumanInputTest, LeftButtonMiddleClickAndWheel)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    Send(Event(MSG_MOUSE_MOVE, "BXGA", {321, 123}));
    EXPECT_EQ(j.GetCurrentCursorPos()[0], 321);
    Send(Event(MSG_MOUSE_L_RELEASE, "TSEL", {4, 1}));
    EXPECT_EQ(j.GetGestorGrupos().GetGroup(CGestorGruposBase::kGrupoSeleccion), (std::vector<uint32_t>{4}));
    // Troop 4 is already selected and also in the list of its type. It is not added twice and
    // keeps its place, so the selection becomes 4, 2, 6.
    j.m_MismoTipo = {2, 4, 6};
    Send(Event(MSG_MOUSE_L_DBLCLICK, "BXGA"));
    EXPECT_EQ(j.GetGestorGrupos().GetGroup(CGestorGruposBase::kGrupoSeleccion), (std::vector<uint32_t>{4, 2, 6}));
    // A left release on the ground sends the move alone, without the order 15 that precedes the
    // right double click's move.
    Send(MoveRecord(MSG_MOUSE_L_RELEASE, 5.0f, 6.0f));
    Send(Event(MSG_MOUSE_L_RELEASE, "CTRO", {9, 0}));
    EXPECT_EQ(j.OrderNumbers(), (std::vector<uint32_t>{12, 19}));

    j.m_Ordenes.clear();
    // The six values are a ray's origin and direction. The fake ground ray ignores them and
    // answers m_PuntoSuelo, which is the point used in the heading worked out below.
    Send(Event(MSG_MOUSE_M_CLICK, "BXGA", {Bits(0.0f), Bits(10.0f), Bits(0.0f), Bits(0.0f), Bits(-1.0f), 0}));
    EXPECT_TRUE(j.m_Ordenes.empty()) << "facing needs the orientation key";
    Send(Event(MSG_KEY_DOWN, "K_CA"));
    Send(Event(MSG_MOUSE_M_CLICK, "BXGA", {Bits(0.0f), Bits(10.0f), Bits(0.0f), Bits(0.0f), Bits(-1.0f), 0}));
    ASSERT_EQ(j.OrderNumbers(), (std::vector<uint32_t>{11}));
    // From the centre (100, 100) to the point (100, 200): straight ahead, heading 0.
    EXPECT_EQ(j.m_Ordenes[0].m_P1, MsgParamFromFloat(0.0f));
    // 300 pixels is far beyond the dead zone, so only the held orientation key can be what stops
    // this drag.
    Send(Event(MSG_MOUSE_M_DRAG, "BXGA", {0, 0, 300, 0}));
    EXPECT_FALSE(j.GetInfoMDrag().bDragActive) << "no pan while the orientation key is held";

    Send(Event(MSG_MOUSE_WHEEL, "BXGA", {0, 0, 3}));
    // The wheel's steps are signed but travel in an unsigned parameter. The cast keeps the bits,
    // and the player must read them back as -2.
    Send(Event(MSG_MOUSE_WHEEL, "BXGA", {0, 0, static_cast<uint32_t>(-2)}));
    EXPECT_EQ(j.m_Zooms, (std::vector<float>{3.0f, -2.0f}));
}

// While paused, the left release still gives its move order and the right one is stopped. Camera
// keys and the minimap's left click pass too, while group keys, bar orders and the minimap's right
// click don't.
TEST_F(HumanInputTest, ThePauseLetsTheLeftReleaseThroughButNotTheRight)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    SelectTroops({1, 2});
    m_Pausa.SetPaused(true);
    EXPECT_TRUE(Send(MoveRecord(MSG_MOUSE_L_RELEASE, 1.0f, 2.0f)));
    EXPECT_FALSE(Send(MoveRecord(MSG_MOUSE_R_RELEASE, 1.0f, 2.0f)));
    EXPECT_FALSE(Send(Event(MSG_KEY_DOWN, "KCG1")));
    EXPECT_TRUE(Send(Event(MSG_KEY_DOWN, "K_UP")));
    EXPECT_TRUE(Send(Event(MSG_KEY_UP, "K_UP")));
    EXPECT_FALSE(Send(Event(MSG_GAME_BUTTON_RELEASE, "BARC", {FourCC("BPAR")})));
    EXPECT_TRUE(Send(Event(MSG_GAME_BUTTON_RELEASE, "MCAB")));
    EXPECT_TRUE(Send(Event(MSG_MINI_MAPA_CLICK, "MMAP", {Bits(1.0f), Bits(1.0f)})));
    EXPECT_FALSE(Send(Event(MSG_MINI_MAPA_RIGHT_CLICK, "MMAP", {Bits(1.0f), Bits(1.0f)})));
    // Of all the events above only the left release produced an order, so the blocked ones were
    // dropped and not stored for later.
    EXPECT_EQ(j.OrderNumbers(), (std::vector<uint32_t>{12}));
}

TEST_F(HumanInputTest, TheIntroDropsEverythingButTheSkip)
{
    // StartPlayer() stops short of message 36, so the intro is still running, unlike with
    // PlayingPlayer().
    CJugadorHumanoPrueba& j = StartPlayer();
    ASSERT_TRUE(m_pHud->IsIntroRunning());
    EXPECT_FALSE(Send(Event(MSG_KEY_DOWN, "KEYP")));
    EXPECT_FALSE(Send(MoveRecord(MSG_MOUSE_R_RELEASE, 1.0f, 2.0f)));
    EXPECT_TRUE(HudNumbers().empty());
    EXPECT_FALSE(Send(Event(MSG_KEY_UP, "MESC")));
    // The skip shows up as message 36 reaching the HUD, the same number the fixture sends to get
    // past the intro. Escape is used up by this, so it doesn't open the menu as well.
    EXPECT_EQ(HudNumbers(), (std::vector<uint32_t>{36}));
    EXPECT_FALSE(j.IsOpen(Humano::kUIGameMenu));
}

// All three flags are on: a tutorial, with a running script that claims what it sees. A claimed
// event goes no further, so Send() returns false for it.
TEST_F(HumanInputTest, TheTutorialScriptSeesEventsFirst)
{
    PlayingPlayer();
    m_pHud->m_bTutorial = true;
    m_pHud->m_bScriptActive = true;
    m_pHud->m_bScriptTakes = true;
    EXPECT_FALSE(Send(Event(MSG_MOUSE_MOVE, "BXGA")));
    EXPECT_TRUE(Send(Event(MSG_MOUSE_MOVE, "CHCH"))) << "the chat is not the script's";
    // One of the two events is counted: the chat's event was never offered to the script, rather
    // than offered and refused.
    EXPECT_EQ(m_pHud->m_ScriptSaw.size(), 1u);
}

TEST_F(HumanInputTest, EscapeDuringTheDeploymentOpensNoMenu)
{
    CJugadorHumanoPrueba& j = StartPlayer();
    // Ends the intro and begins the deployment, the stage this test needs. The deployment box is
    // left open on purpose.
    Message(36);
    ASSERT_TRUE(m_pHud->m_bDeploying);
    EXPECT_FALSE(Send(Event(MSG_KEY_UP, "MESC")));
    EXPECT_FALSE(j.IsOpen(Humano::kUIGameMenu));
    // The countdown's end has no sending control, hence the null sender.
    Send(Event(MSG_GAME_FIN_DESPLIEGUE_INICIAL_TROPAS, nullptr));
    EXPECT_FALSE(m_pHud->m_bDeploying);
    EXPECT_FALSE(j.IsOpen(Humano::kUIMBoxDespl));
    // With its box gone nothing else would start the battle: the countdown's end does what OK does.
    EXPECT_EQ(m_Flujo.m_Calls, (std::vector<std::string>{"StartBattle"}));
    EXPECT_TRUE(m_Condiciones.m_bTimerEnabled);
    // The countdown's end must act once only. A repeated event would otherwise start the same
    // battle twice.
    Send(Event(MSG_GAME_FIN_DESPLIEGUE_INICIAL_TROPAS, nullptr));
    EXPECT_EQ(m_Flujo.m_Calls.size(), 1u) << "a second end starts nothing";
    // With the deployment over, the same key opens the menu, and opening it pauses the game. The
    // player keeps the event, so Send() is false although it had an effect.
    EXPECT_FALSE(Send(Event(MSG_KEY_UP, "MESC")));
    ASSERT_TRUE(j.IsOpen(Humano::kUIGameMenu));
    EXPECT_TRUE(m_Pausa.IsPaused());
    EXPECT_FALSE(Send(Event(MSG_KEY_UP, "MESC"))); // passes the pause and closes the menu
    EXPECT_FALSE(j.IsOpen(Humano::kUIGameMenu));
    EXPECT_FALSE(m_Pausa.IsPaused());
}

TEST_F(HumanInputTest, ExactlyFiveSelectedSendTheTutorialHooks)
{
    // The hooks need the tutorial flag, so it is set before the player is created.
    m_pDatos->m_uFlagTutoriales = 1;
    CJugadorHumanoPrueba& j = StartPlayer();
    // Tries one below and one above as well, to show that the count must equal five and not merely
    // reach it.
    for (uint32_t uNum : {4u, 5u, 6u})
    {
        m_TutorialLog.clear();
        j.GetGestorGrupos().ClearGroup(CGestorGruposBase::kGrupoSeleccion);
        // Puts uNum - 1 troops in the selection, and the button event below adds the last one. For
        // 5 that is troops 1 to 4 and then troop 5.
        for (uint32_t id = 1; id < uNum; ++id)
            j.GetGestorGrupos().AddToGroup(id, CGestorGruposBase::kGrupoSeleccion);
        Send(Event(MSG_GAME_BUTTON_RELEASE, "STRO", {uNum, 0}));
        Send(MoveRecord(MSG_MOUSE_R_RELEASE, 7.0f, 8.0f));
        // The first line comes from the selection and the second from the move. Coordinates are
        // logged as bit patterns in decimal, so 7.0f reads 1088421888 and 8.0f reads 1090519040.
        if (uNum == 5)
            EXPECT_EQ(m_TutorialLog,
                      (std::vector<std::string>{"LUAManagerTutorial 77778 0 0 0 0 0",
                                                "LUAManagerTutorial 7 666 " + std::to_string(Bits(7.0f)) + " " +
                                                    std::to_string(Bits(8.0f)) + " 0 0"}));
        else
            EXPECT_TRUE(m_TutorialLog.empty()) << uNum;
    }
}

// One row of the table: an event to send and what must be seen afterwards. Orders and camera flags
// are compared in full, so an empty list and a 0 are real expectations that nothing happened.
struct KeyCase
{
    // Handed to CaseName to label the case, so it must be unique in the table and made of letters
    // and digits as GoogleTest requires.
    const char* name;
    uint32_t uMsg;
    const char* sender;
    std::vector<uint32_t> params;
    std::vector<uint32_t> orders; ///< order numbers expected
    uint32_t uCameraFlags;        ///< the camera's key flags after
    const char* log;              ///< the last line of the player's log, "" for any
};

class KeysAndButtons : public HumanInputTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeysAndButtons, DoWhatTheirActionSays)
{
    const KeyCase& c = GetParam();
    CJugadorHumanoPrueba& j = PlayingPlayer();
    SelectTroops({1, 2});
    // Gives group 4 a member so that the key that selects it has something to pick. The group
    // differs from the current selection of 1 and 2.
    j.GetGestorGrupos().AddToGroup(3, 4);
    m_pHud->m_Calls.clear();
    sUIMsg msg = Event(c.uMsg, c.sender);
    // Event() takes an initializer list, which can't be made from a vector, so the row's
    // parameters are copied here. Index 0 goes to parameter 1.
    for (size_t i = 0; i < c.params.size(); ++i)
        msg.Param(static_cast<uint32_t>(i + 1)) = c.params[i];
    Send(msg);
    EXPECT_EQ(j.OrderNumbers(), c.orders);
    EXPECT_EQ(m_Camara.GetKeyFlags(), c.uCameraFlags);
    // An empty text skips the log check. Otherwise the log must first be shown to have an entry,
    // since back() on an empty vector is undefined.
    if (c.log[0] != '\0')
    {
        ASSERT_FALSE(j.m_Log.empty());
        EXPECT_EQ(j.m_Log.back(), c.log);
    }
}

constexpr uint32_t kDown = MSG_KEY_DOWN;
constexpr uint32_t kRel = MSG_GAME_BUTTON_RELEASE;
// To add a key or button, add a row. Rows for unknown keys, buttons and troops expect no order and
// no camera flag. "NoSuchTroop" uses 500, which is not among the fake's existing troops.
// "MinimapNaN" sends 0x7FC00000, a float that is not a number, and no move order may come of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeysAndButtons,
    ::testing::Values(
        KeyCase{"KeyUp", kDown, "K_UP", {}, {}, 1, ""}, KeyCase{"KeyIn", kDown, "K_IN", {}, {}, 16, ""},
        KeyCase{"KeyDe", kDown, "K_DE", {}, {}, 32, ""}, KeyCase{"KeyRt", kDown, "K_RT", {}, {}, 4, ""},
        KeyCase{"TurnNe", kDown, "K_NE", {}, {}, 256, ""}, KeyCase{"TiltEn", kDown, "K_EN", {}, {}, 2048, ""},
        KeyCase{"ModeKeyOutsideMode2", kDown, "K_AF", {}, {}, 0, ""},
        KeyCase{"ShowAll", kDown, "KVIE", {}, {}, 0, "every 49 1"},
        KeyCase{"ShowAllUp", MSG_KEY_UP, "KVIE", {}, {}, 0, "every 49 0"},
        KeyCase{"GoTo", kDown, "KEYX", {0, 0, Bits(3.0f), 0, Bits(4.0f)}, {16}, 0, ""},
        KeyCase{"Orientation", kDown, "KORI", {}, {11}, 0, ""},
        KeyCase{"DropFollow", kDown, "KDEL", {}, {}, 0, "drop objective"},
        KeyCase{"SelectGroup4ThenCentre", kDown, "KSG4", {}, {}, 0, ""},
        KeyCase{"UnknownKey", kDown, "KZZZ", {}, {}, 0, ""},
        KeyCase{"AlwaysFire", MSG_GAME_BUTTON_DOWN, "BARC", {FourCC("ANCA")}, {30}, 0, ""},
        KeyCase{"HoldPosition", MSG_GAME_BUTTON_DOWN, "BARC", {FourCC("BHPO"), 1}, {32}, 0, ""},
        KeyCase{"Formation", kRel, "BARC", {FourCC("BFCO")}, {3}, 0, ""},
        KeyCase{"Tactic", kRel, "BARC", {FourCC("GTGB")}, {42}, 0, ""},
        KeyCase{"AttackModeUp", kRel, "BARC", {FourCC("BMAG"), 0}, {33}, 0, ""},
        KeyCase{"DefenceMode", kRel, "BARC", {FourCC("BMDF"), 1}, {33}, 0, ""},
        KeyCase{"Stop", kRel, "BARC", {FourCC("BPAR")}, {9}, 0, ""},
        KeyCase{"Run", kRel, "BARC", {FourCC("BTGW")}, {25}, 0, ""},
        KeyCase{"Walk", kRel, "BARC", {FourCC("BTGR")}, {25}, 0, ""},
        KeyCase{"Leave", kRel, "BARC", {FourCC("DESA")}, {23}, 0, ""},
        KeyCase{"UnknownBarButton", kRel, "BARC", {FourCC("ZZZZ")}, {}, 0, ""},
        KeyCase{"FollowTroop", MSG_GAME_BUTTON_DBCLICK, "STRO", {5}, {}, 0, "follow 5"},
        KeyCase{"NoSuchTroop", MSG_GAME_BUTTON_DBCLICK, "STRO", {500}, {}, 0, ""},
        KeyCase{"MinimapCentre", MSG_MINI_MAPA_CLICK, "MMAP", {Bits(10.0f), Bits(20.0f)}, {}, 0, "camera to 10 20"},
        KeyCase{"MinimapMove", MSG_MINI_MAPA_RIGHT_DBLCLICK, "MMAP", {Bits(10.0f), Bits(20.0f)}, {12}, 0, ""},
        KeyCase{"MinimapNaN", MSG_MINI_MAPA_RIGHT_CLICK, "MMAP", {0x7FC00000u, 0}, {}, 0, ""}),
    CaseName<KeyCase>);

TEST_F(HumanInputTest, KeysThatHoldStateAndGroups)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    Send(Event(MSG_KEY_DOWN, "KALT"));
    EXPECT_TRUE(j.IsAltKey());
    // With Alt held the camera travels to the troop; the table's "FollowTroop" row sends the same
    // event without Alt and gets "follow 5".
    Send(Event(MSG_GAME_BUTTON_DBCLICK, "STRO", {5}));
    EXPECT_EQ(j.m_Log.back(), "travel to 5");
    Send(Event(MSG_KEY_UP, "KALT"));
    EXPECT_FALSE(j.IsAltKey());

    Send(Event(MSG_KEY_DOWN, "KPRA"));
    EXPECT_TRUE(j.IsShowingRanges());
    Send(Event(MSG_KEY_UP, "KPRA"));
    EXPECT_FALSE(j.IsShowingRanges());
    // Set by hand on the fake HUD to reach the deployment rules without going through the intro
    // again. It is set back below, before the group keys are tried.
    m_pHud->m_bDeploying = true;
    Send(Event(MSG_KEY_DOWN, "KPRA"));
    EXPECT_FALSE(j.IsShowingRanges()) << "not while deploying";
    Send(Event(MSG_GAME_BUTTON_RELEASE, "BARC", {FourCC("BFLS")}));
    ASSERT_FALSE(j.m_Ordenes.empty());
    // The formation order carries 1 in its first parameter while deploying.
    EXPECT_EQ(j.m_Ordenes.back().m_P1, 1u) << "formation while deploying";
    Send(Event(MSG_MINI_MAPA_CLICK, "MMAP", {Bits(600.0f), Bits(0.0f)}));
    // The fake zone covers x below 500, so 600 is refused and 100, just below, is accepted.
    EXPECT_FALSE(Send(Event(MSG_MINI_MAPA_CLICK, "MMAP", {Bits(600.0f), Bits(0.0f)})))
        << "outside the side's deployment zone";
    EXPECT_TRUE(Send(Event(MSG_MINI_MAPA_CLICK, "MMAP", {Bits(100.0f), Bits(0.0f)})));
    m_pHud->m_bDeploying = false;

    SelectTroops({1, 2});
    // Runs a whole cycle: store the selection as group 3, deselect, recall it, press the same key
    // again to centre, then dissolve the group. Each step relies on the state left by the one
    // before.
    Send(Event(MSG_KEY_DOWN, "KCG3"));
    EXPECT_EQ(j.GetGestorGrupos().GetGroup(3), (std::vector<uint32_t>{1, 2}));
    Send(Event(MSG_KEY_DOWN, "K_UN"));
    EXPECT_TRUE(j.GetGestorGrupos().IsGroupEmpty(CGestorGruposBase::kGrupoSeleccion));
    Send(Event(MSG_KEY_DOWN, "KSG3"));
    EXPECT_EQ(j.GetGestorGrupos().GetGroup(CGestorGruposBase::kGrupoSeleccion), (std::vector<uint32_t>{1, 2}));
    Send(Event(MSG_KEY_DOWN, "KSG3"));
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the coordinates open.
    EXPECT_EQ(j.m_Log.back().rfind("camera to", 0), 0u) << "the same group again centres the camera";
    Send(Event(MSG_KEY_DOWN, "K_BG"));
    EXPECT_TRUE(j.GetGestorGrupos().IsGroupEmpty(3));
    EXPECT_TRUE(j.GetGestorGrupos().IsGroupEmpty(CGestorGruposBase::kGrupoSeleccion));
    // Selects troop 2 first, so that the empty selection after the next event has a cause.
    Send(Event(MSG_GAME_BUTTON_RELEASE, "STRO", {2, 0}));
    Send(Event(51, "STRO"));
    EXPECT_TRUE(j.GetGestorGrupos().IsGroupEmpty(CGestorGruposBase::kGrupoSeleccion));

    Send(Event(MSG_KEY_DOWN, "KMVO"));
    // Window identifiers start at 1, hence the - 1 for the index. The window exists all along; the
    // key only shows it, hiding the panels meanwhile, and the release hides it again.
    EXPECT_FALSE(j.m_Ventanas[j.GetIdUIVentObj() - 1].bOculta);
    EXPECT_TRUE(m_pHud->Called("ShowPanels 0"));
    Send(Event(MSG_KEY_UP, "KMVO"));
    EXPECT_TRUE(j.m_Ventanas[j.GetIdUIVentObj() - 1].bOculta);

    // Typing must not leave a movement button held down. Ten buttons are released in order, so
    // "K_EN" is the last log entry and "K_UP" the tenth from the end.
    Send(Event(MSG_EDITBOX_GAIN_FOCUS, "EDIT"));
    EXPECT_EQ(j.m_Log.back(), std::string(Humano::kUICtrlMov) + " release K_EN");
    EXPECT_EQ(j.m_Log[j.m_Log.size() - 10], std::string(Humano::kUICtrlMov) + " release K_UP");
}

// ---------------------------------------------------------------------------------------------------------
// A headless battle's local human

TEST_F(HumanInputTest, TimedEventsReachThePlayerOnTheirStep)
{
    CHumanInputFeed feed;
    std::string error;
    ASSERT_TRUE(feed.Load("# step msg sender params\n"
                          "0 48 MBDT 128\n"
                          "\n"
                          "3 17 K_UP\n"
                          "3 99 MMAP 12.5 -4.0 -4\n",
                          &error))
        << error;
    // Three events from five lines: the comment and the blank line count for nothing.
    ASSERT_EQ(feed.GetEventos().size(), 3u);
    EXPECT_EQ(feed.GetEventos()[2].msg.Param(1), Bits(12.5f));
    EXPECT_EQ(feed.GetEventos()[2].msg.Param(2), Bits(-4.0f));
    // Numbers with a decimal point are stored as float bits and whole ones as integers, so -4.0
    // and -4 give different parameters; the latter is 0xFFFFFFFC.
    EXPECT_EQ(feed.GetEventos()[2].msg.Param(3), static_cast<uint32_t>(-4));

    CJugadorHumanoPrueba& j = StartPlayer();
    // The first event answers the deployment box, so the intro has to be over before the feed
    // starts.
    Message(36);
    EXPECT_EQ(feed.Step(0, j), 1u);
    EXPECT_EQ(m_Flujo.m_Calls, (std::vector<std::string>{"StartBattle"}));
    EXPECT_EQ(feed.Step(2, j), 0u);
    // Steps may be skipped: asking for step 5 delivers both events due at step 3, in file order.
    // The key sets the camera flag and the minimap event gives order 12.
    EXPECT_EQ(feed.Step(5, j), 2u);
    EXPECT_EQ(m_Camara.GetKeyFlags(), 1u);
    EXPECT_EQ(j.OrderNumbers(), (std::vector<uint32_t>{12}));
    EXPECT_TRUE(feed.IsDone());

    // In turn: a step that isn't a number, a sender of three letters, steps that go backwards, a
    // malformed number and a line without its fields.
    for (const char* bad : {"x 48 MBDT", "1 48 MBD", "2 48 MBDT 1\n1 48 MBDT 1", "1 48 MBDT 1.5.2", "1"})
        EXPECT_FALSE(feed.Load(bad, &error)) << bad;
    EXPECT_EQ(feed.GetEventos().size(), 3u) << "a failed load keeps the events";
}

TEST(SampleKeyBindings, BindEveryActionOfTheBattle)
{
    // Action names are string handles, so the string table must exist before the bindings load and
    // must outlast them.
    SStringTableScope strings;
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    ASSERT_TRUE(KeyBindingTableInit());
    const CSBNode mode = ParseSbText(".TECLAS_LOCALES [ [ .FILE \"teclas/batalla.sb\" ] ]");
    EXPECT_TRUE(KeyBindingLoadFileList(mode.GetChild("TECLAS_LOCALES"), true));
    // Not every numbered group is listed: for the group keys the first and last, 1 and 9, stand
    // for the range.
    for (const char* action : {"K_UP", "K_DN", "K_LT", "K_RT", "K_IN", "K_DE", "K_NE", "K_PR", "K_HO", "K_EN",
                               "K_AF", "K_SF", "K_CA", "KALT", "KPRA", "KMVO", "KVIE", "KCG1", "KCG9", "KSG1",
                               "KSG9", "KEYP", "KEYX", "KORI", "KDEL", "K_BG", "K_UN", "MESC"})
    {
        const SKeyBinding binding = KeyBindingGet(StrHandle(action));
        EXPECT_TRUE(binding.m_Action) << action;
        EXPECT_NE(binding.m_uKey, 256u) << action;
    }
    // Storing and recalling a group may share a key, so their modifiers have to tell them apart.
    EXPECT_NE(KeyBindingGet(StrHandle("KCG1")).m_uModifiers, KeyBindingGet(StrHandle("KSG1")).m_uModifiers);
    // The binding table and the search paths outlive the test unless they are undone, so both are
    // released here, while the strings still exist.
    KeyBindingTableShutdown();
    UnmountAll();
}

TEST(MakeSideLocalHuman, ChangesTheSidesPlayersOnly)
{
    SStringTableScope strings;
    TInfoConflicto conflicto;
    conflicto.uIDJugAtacante = 1;
    conflicto.setJugDefensores.Insert(2);
    conflicto.setJugDefensores.Insert(3);
    // One more than the three players, so that a player's identifier is also its index. Entry 0 is
    // never handed out.
    SJugador jugadores[4];
    for (SJugador& j : jugadores)
        j.hTipo = StrHandle("JUGADOR_LOCAL_ORDENADOR");
    const auto lookup = [&jugadores](uint32_t id) { return id >= 1 && id <= 3 ? &jugadores[id] : nullptr; };
    // Side 0 is the defenders. Both members of the set change, while the attacker keeps its type.
    EXPECT_TRUE(MakeSideLocalHuman(conflicto, 0, lookup));
    EXPECT_STREQ(jugadores[1].hTipo.Text(), "JUGADOR_LOCAL_ORDENADOR");
    EXPECT_STREQ(jugadores[2].hTipo.Text(), "JUGADOR_LOCAL_HUMANO");
    EXPECT_STREQ(jugadores[3].hTipo.Text(), "JUGADOR_LOCAL_HUMANO");
    // A side that doesn't exist and a conflict without players are both reported as false.
    EXPECT_FALSE(MakeSideLocalHuman(conflicto, 3, lookup));
    EXPECT_FALSE(MakeSideLocalHuman(TInfoConflicto{}, 1, lookup));
}
} // namespace
