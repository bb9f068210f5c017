// The local human battle player's input: the pause and intro filters, the 3-D view and its edges, the keys,
// the HUD's buttons and minimap, and the orders they give the selection.
#include "app/input/InputEvents.h"
#include "app/services/DatosArranque.h"
#include "battle/hud/screen/BattleControlCodes.h"
#include "battle/hud/screen/HudJugadorLocal.h"
#include "battle/mode/players/AIJugadorBatallaLocalHumano.h"
#include "battle/mode/players/CameraKeys.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "ui/widgets/maps/UIC_MinMap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/Safeguards.h"

namespace
{
// The selection is itself one of the group manager's groups, so selecting and deselecting troops
// is adding them to and removing them from this group.
constexpr uint32_t kSeleccion = CGestorGruposBase::kGrupoSeleccion;

constexpr uint32_t kMSG_GAME_SELECTOR_TROPAS_UNSELECTALL = 51;
constexpr uint32_t kMSG_ZONACOMBATE_ENDDRAG = 121;

// Troop orders.
constexpr uint32_t kOrdenFormacion0 = 0; ///< 0 to 4: the formations of the order bar
constexpr uint32_t kOrdenParar = 9;
constexpr uint32_t kOrdenEncarar = 11;
constexpr uint32_t kOrdenMover = 12;
constexpr uint32_t kOrdenMoverYEncarar = 13;
constexpr uint32_t kOrdenEncolar = 14;
constexpr uint32_t kOrdenObligada = 15;
constexpr uint32_t kOrdenIrA = 16;
constexpr uint32_t kOrdenAtacar = 19;
constexpr uint32_t kOrdenFuegoPunto = 20;
constexpr uint32_t kOrdenEdificio = 21;
constexpr uint32_t kOrdenOcupar = 22;
constexpr uint32_t kOrdenDesocupar = 23;
constexpr uint32_t kOrdenAlto = 24;
constexpr uint32_t kOrdenCorrer = 25;
// The queued forms of attack, building and occupy take the same parameters as the plain orders 19,
// 21 and 22; only the number differs.
constexpr uint32_t kOrdenAtacarEncolada = 26;
constexpr uint32_t kOrdenEdificioEncolada = 27;
constexpr uint32_t kOrdenOcuparEncolada = 28;
constexpr uint32_t kOrdenFuegoLibre = 29;
constexpr uint32_t kOrdenFuegoAlto = 30;
constexpr uint32_t kOrdenPosicion = 32;
constexpr uint32_t kOrdenModoAtaque = 33;
constexpr uint32_t kOrdenTactica = 42;
constexpr uint32_t kMsgVerTodos = 48;
constexpr uint32_t kMsgVerBarras = 49;

constexpr uint32_t kMsgTutorialPunto = 7;
constexpr uint32_t kMsgTutorialSeleccion = 77778;
constexpr uint32_t kTutorialPunto = 666;
constexpr uint32_t kMsgSaltarIntro = 36;

// TutorialHook compares the size of the selection with this exactly, so four or six selected
// troops send nothing.
constexpr uint32_t kNumTropasTutorial = 5;

// The camera pan of the middle button.
constexpr float kPanEscala = 1.0f / 225.0f;
// The movement that CameraPan forbids while the middle button drags and allows again when the drag
// stops.
constexpr uint32_t kMovimientoCaja = 4;

constexpr uint32_t kMESC = FourCC("MESC");
constexpr uint32_t kMCAB = FourCC("MCAB");

// Pairs a control's four-letter code with a number. In kBordes that number is a flag bit, so
// several borders can be combined; in the formation and tactic tables it is a plain index.
struct SBit
{
    uint32_t uId;
    uint32_t uBit;
};
constexpr SBit kBordes[] = {
    {FourCC("BXUP"), 1}, {FourCC("BXDN"), 2}, {FourCC("BXRT"), 4}, {FourCC("BXLT"), 8}};
// The number is added to kOrdenFormacion0, so each formation is an order of its own.
constexpr SBit kFormaciones[] = {
    {FourCC("BFLS"), 0}, {FourCC("BFLD"), 1}, {FourCC("BFLT"), 2}, {FourCC("BFCO"), 3}, {FourCC("BFCD"), 4}};
// Unlike the formations, these numbers travel as the first parameter of the single order
// kOrdenTactica.
constexpr SBit kTacticas[] = {{FourCC("GIAC"), 0}, {FourCC("GCIA"), 1}, {FourCC("GACI"), 2},
                              {FourCC("GTGA"), 3}, {FourCC("GTGB"), 4}, {FourCC("GTGC"), 5}};

/// The key presses that pass the pause; their releases too, but for the pause key's.
constexpr uint32_t kTeclasEnPausa[] = {
    FourCC("KEYP"), FourCC("KDEL"), FourCC("KMVO"), FourCC("KPRA"), FourCC("K_AF"), FourCC("K_CA"),
    FourCC("K_DE"), FourCC("K_DN"), FourCC("K_EN"), FourCC("K_HO"), FourCC("K_IN"), FourCC("K_LT"),
    FourCC("K_NE"), FourCC("K_PR"), FourCC("K_RT"), FourCC("K_SF"), FourCC("K_UP")};
/// The camera-control window's key buttons, released when an edit box takes the keys.
constexpr char kTeclasCamara[] = "K_UPK_DNK_LTK_RTK_INK_DEK_NEK_PRK_HOK_EN";

// Returns a pointer into the constant table, or null when the code is not in it, which callers use
// to try the next table.
const SBit* FindBit(const SBit* pBegin, const SBit* pEnd, uint32_t uId)
{
    const SBit* p = std::find_if(pBegin, pEnd, [uId](const SBit& b) { return b.uId == uId; });
    return p != pEnd ? p : nullptr;
}
template <size_t N> const SBit* FindBit(const SBit (&table)[N], uint32_t uId)
{
    return FindBit(std::begin(table), std::end(table), uId);
}

// Offsets count from the start of the message. Parameter 1 begins at byte 8 and each parameter
// takes four bytes, so parameter n begins at 4 + 4n: byte 36 is the first byte of parameter 8 and
// byte 37 its second.
uint8_t ByteAt(const sUIMsg& msg, size_t uOffset)
{
    return reinterpret_cast<const uint8_t*>(&msg)[uOffset];
}

uint32_t WordAt(const sUIMsg& msg, size_t uOffset)
{
    uint32_t uValue = 0;
    // Copying the bytes avoids reading through a pointer of the wrong type or alignment.
    std::memcpy(&uValue, reinterpret_cast<const uint8_t*>(&msg) + uOffset, sizeof(uValue));
    return uValue;
}

float FloatAt(const sUIMsg& msg, size_t uOffset)
{
    // The parameter holds the bits of a float, so they are reinterpreted; a numeric conversion
    // would turn them into a huge meaningless number.
    return std::bit_cast<float>(WordAt(msg, uOffset));
}

/// The pick ray of parameters 1 to 6; false when it holds no finite numbers.
bool RayOf(const sUIMsg& msg, float ray[6])
{
    for (size_t i = 0; i < 6; ++i)
    {
        ray[i] = FloatAt(msg, 8 + 4 * i);
        // Stops at the first NaN or infinity, leaving the rest of the array unset, so the caller
        // may use the ray only when the result is true.
        if (!std::isfinite(ray[i]))
            return false;
    }
    return true;
}

/// The digit of 'KCG1'..'KCG9' and 'KSG1'..'KSG9', else 0.
uint32_t GroupDigit(uint32_t uId, uint32_t uBase)
{
    // The last letter of a code sits in its low byte, so subtracting the base code that ends in
    // '0' gives the digit: 'KCG3' minus 'KCG0' is 3. The base itself gives 0, which callers read
    // as no group key. The mask demands that the first three letters agree.
    return uId > uBase && uId <= uBase + 9 && ((uId ^ uBase) & 0xFFFFFF00u) == 0 ? uId - uBase : 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Entry and filters

void CAIJugadorBatallaLocalHumano::OnUIMessage(sUIMsg& msg)
{
    // OnInput acts first and its result decides whether the HUD sees the message as well; false
    // means that the message ends here.
    if (OnInput(msg))
        if (IHudJugadorLocal* pHud = Hud())
            pHud->HandleUIEvent(msg);
}

bool CAIJugadorBatallaLocalHumano::OnInput(sUIMsg& msg)
{
    if (!m_bActivo)
        return false;
    // The HUD may be absent. The tutorial and intro filters are then skipped, while the pause
    // filter still applies.
    IHudJugadorLocal* pHud = Hud();
    // ScriptPlayerTakes comes last in the chain, so it is asked only during a tutorial with the
    // script player active, and not for messages from kCHCH. A message it takes goes no further.
    if (pHud != nullptr && pHud->IsTutorial() && pHud->IsScriptPlayerActive() && msg.uSender != kCHCH &&
        pHud->ScriptPlayerTakes(msg))
        return false;
    // This runs before the intro test, so during a pause only messages that pass the filter can
    // reach the intro's skip key. The release of kMESC is one of them.
    if (m_pPausa != nullptr && m_pPausa->IsPaused() && !PassesPauseFilter(msg))
        return false;
    if (pHud != nullptr && pHud->IsIntroRunning())
    {
        // While the intro runs every message is swallowed, and the release of kMESC is the only
        // one with an effect: it asks the main battle window to skip the intro.
        if (msg.uMsg == MSG_KEY_UP && msg.uSender == kMESC)
        {
            const sMsg saltar = sMsg::Make(kMsgSaltarIntro);
            SendMsg(StrHandle("UIGameBattleMain"), &saltar);
        }
        return false;
    }
    switch (msg.uMsg)
    {
    case MSG_MOUSE_MOVE:
    case MSG_MOUSE_ENTER:
    case MSG_MOUSE_LEAVE:
    case MSG_MOUSE_L_DBLCLICK:
    case MSG_MOUSE_L_RELEASE:
    case MSG_MOUSE_L_DRAG:
    case MSG_MOUSE_M_CLICK:
    case MSG_MOUSE_M_RELEASE:
    case MSG_MOUSE_M_DRAG:
    case MSG_MOUSE_R_DBLCLICK:
    case MSG_MOUSE_R_RELEASE:
    case MSG_MOUSE_WHEEL:
        // OnView reports nothing back, so the HUD receives these mouse messages whatever the view
        // did with them.
        OnView(msg);
        return true;
    case MSG_KEY_DOWN:
    case MSG_KEY_UP:
        return OnKey(msg);
    case MSG_GAME_BUTTON_SELECT:
    case MSG_GAME_BUTTON_DBCLICK:
    case MSG_GAME_BUTTON_DOWN:
    case MSG_GAME_BUTTON_RELEASE:
    case kMSG_GAME_SELECTOR_TROPAS_UNSELECTALL:
    case MSG_MINI_MAPA_CLICK:
    case MSG_MINI_MAPA_RIGHT_CLICK:
    case MSG_MINI_MAPA_RIGHT_DBLCLICK:
        return OnButton(msg);
    case MSG_GAME_CLOSE_DIALOGO:
        // The HUD is not told about closed dialogs; OnDialogClosed is the last step for this
        // message.
        OnDialogClosed(msg);
        return false;
    case MSG_EDITBOX_GAIN_FOCUS:
        ReleaseCameraKeys();
        return true;
    case MSG_GAME_FIN_DESPLIEGUE_INICIAL_TROPAS:
        EndInitialDeployment();
        return true;
    default:
        return true;
    }
}

bool CAIJugadorBatallaLocalHumano::PassesPauseFilter(const sUIMsg& msg) const
{
    // The filter is a list of what passes; anything not named is dropped while paused.
    // Right-button messages are absent, so the orders they carry are not given. Left releases do
    // pass, which is why Select tests the pause again itself.
    switch (msg.uMsg)
    {
    case MSG_MOUSE_MOVE:
    case MSG_MOUSE_ENTER:
    case MSG_MOUSE_LEAVE:
    case MSG_MOUSE_L_CLICK:
    case MSG_MOUSE_L_DBLCLICK:
    case MSG_MOUSE_L_RELEASE:
    case MSG_MOUSE_L_DRAG:
    case MSG_MOUSE_M_CLICK:
    case MSG_MOUSE_M_RELEASE:
    case MSG_MOUSE_M_DRAG:
    case MSG_MOUSE_WHEEL:
    case MSG_MINI_MAPA_CLICK:
    case kMSG_ZONACOMBATE_ENDDRAG:
        return true;
    case MSG_KEY_DOWN:
        // The pause key's press must be in the list, since OnKey ends the pause with the same
        // SwitchPause call that began it.
        return std::find(std::begin(kTeclasEnPausa), std::end(kTeclasEnPausa), msg.uSender) !=
               std::end(kTeclasEnPausa);
    case MSG_KEY_UP:
        // The release of kMESC passes although its press does not: OnKey toggles the menu on the
        // release, so the menu can still be closed during a pause.
        return msg.uSender == kMESC || (msg.uSender != FourCC("KEYP") &&
                                        std::find(std::begin(kTeclasEnPausa), std::end(kTeclasEnPausa),
                                                  msg.uSender) != std::end(kTeclasEnPausa));
    case MSG_GAME_BUTTON_DOWN:
        // Button messages matter during a pause only while the game menu is open, which a non-zero
        // window id shows. The release from kMCAB below is the exception and passes without the
        // menu.
        return m_uIdUIGameMenu != 0;
    case MSG_GAME_BUTTON_RELEASE:
        return msg.uSender == kMCAB || m_uIdUIGameMenu != 0;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Orders

uint32_t CAIJugadorBatallaLocalHumano::SelectedCount() const
{
    return m_svcGestorGrupos.GetGroupSize(kSeleccion);
}

void CAIJugadorBatallaLocalHumano::Order(uint32_t uMsg, MsgParam p1, MsgParam p2, MsgParam p3, MsgParam p4,
                                         MsgParam p5)
{
    SendOrder(sMsg::Make(uMsg, p1, p2, p3, p4, p5));
}

void CAIJugadorBatallaLocalHumano::TutorialHook(uint32_t uMsg, MsgParam p1, MsgParam p2, MsgParam p3)
{
    // Sends to the tutorial's script only when bit 0 of the tutorial flags is set and the
    // selection has the expected size. Callers can therefore call it after any move or selection
    // without testing for a tutorial.
    if (m_pDatosArranque == nullptr || (m_pDatosArranque->m_uFlagTutoriales & 1u) == 0 ||
        SelectedCount() != kNumTropasTutorial)
        return;
    const sMsg msg = sMsg::Make(uMsg, p1, p2, p3);
    SendMsg(StrHandle("LUAManagerTutorial"), &msg);
}

void CAIJugadorBatallaLocalHumano::MoveOrder(float fX, float fZ, bool bEnLinea, bool bOrientar, float fRumbo,
                                             bool bCola, bool bGrupo)
{
    // Orders carry plain parameter words, so coordinates and headings are packed as float bits.
    const MsgParam x = MsgParamFromFloat(fX);
    const MsgParam z = MsgParamFromFloat(fZ);
    // Queueing wins over the other options: a queued move carries only its point, and the heading,
    // line and group flags are dropped. Next comes the heading, whose order has no room for the
    // group flag. Only the plain move sends both flags.
    if (bCola)
        Order(kOrdenEncolar, x, z);
    else if (bOrientar)
        Order(kOrdenMoverYEncarar, x, z, bEnLinea ? 1 : 0, MsgParamFromFloat(fRumbo));
    else
        Order(kOrdenMover, x, z, bEnLinea ? 1 : 0, bGrupo ? 1 : 0);
    // The tutorial hears of the point whichever of the three orders was sent.
    TutorialHook(kMsgTutorialPunto, kTutorialPunto, x, z);
}

void CAIJugadorBatallaLocalHumano::Face(const float ray[6])
{
    // Without this test the heading would be taken from the centre of an empty selection.
    if (SelectedCount() == 0)
        return;
    TVector3 punto{};
    if (!CastGroundRay(ray, punto))
        return;
    const TVector2 centro = SelectionCentre();
    // The centre's y holds the world's z. With x as the first argument of atan2, heading 0 looks
    // along +z and grows towards +x: a point 10 units along +x from the centre gives atan2(10, 0),
    // about 1.571.
    Order(kOrdenEncarar, MsgParamFromFloat(std::atan2(punto.x - centro.x, punto.z - centro.y)));
}

// ---------------------------------------------------------------------------------------------------------
// Selection

void CAIJugadorBatallaLocalHumano::Select(uint32_t uIDTropa, uint32_t uModo)
{
    // Rejecting modes above 3 here lets the default branch below stand for mode 3 alone.
    if ((m_pPausa != nullptr && m_pPausa->IsPaused()) || uModo > 3 || !TroopExists(uIDTropa))
        return;
    // Mode 0 adds the troop to the selection, 1 makes it the only one selected, 2 takes it out of
    // the selection and 3 takes it out of its groups altogether.
    switch (uModo)
    {
    case 0:
        m_svcGestorGrupos.AddToGroup(uIDTropa, kSeleccion);
        break;
    case 1:
        // When the troop is already the whole selection the group is left untouched instead of
        // being cleared and refilled. AfterSelection still runs.
        if (SelectedCount() == 1 && m_svcGestorGrupos.FindTroopInGroup(uIDTropa, kSeleccion, nullptr))
            break;
        m_svcGestorGrupos.ClearGroup(kSeleccion);
        m_svcGestorGrupos.AddToGroup(uIDTropa, kSeleccion);
        break;
    case 2:
        m_svcGestorGrupos.RemoveFromGroup(uIDTropa, kSeleccion);
        break;
    default:
        m_svcGestorGrupos.RemoveFromAllGroups(uIDTropa, true);
        break;
    }
    AfterSelection();
}

void CAIJugadorBatallaLocalHumano::SelectSameType(uint32_t uIDTropa)
{
    if ((m_pPausa != nullptr && m_pPausa->IsPaused()) || !TroopExists(uIDTropa))
        return;
    // This extends the selection rather than replacing it: troops of other types stay selected,
    // and the membership test keeps a troop from being added twice.
    for (uint32_t id : TroopsOfSameType(uIDTropa))
        if (!m_svcGestorGrupos.FindTroopInGroup(id, kSeleccion, nullptr))
            m_svcGestorGrupos.AddToGroup(id, kSeleccion);
    AfterSelection();
}

// Call this after the group has changed, not before, because the tutorial hook counts the
// selection as it stands and the HUD is told to refresh from it.
void CAIJugadorBatallaLocalHumano::AfterSelection()
{
    TutorialHook(kMsgTutorialSeleccion);
    if (IHudJugadorLocal* pHud = Hud())
        pHud->RefreshSelection();
}

// ---------------------------------------------------------------------------------------------------------
// The 3-D view and its edges

void CAIJugadorBatallaLocalHumano::OnView(sUIMsg& msg)
{
    // The sender tells what lay under the cursor and with it how the parameters are laid out, so
    // one offset can mean different things. For kBXGA byte 36 is the queue flag, while for kCOBJ
    // the word at 36 is compared with 2.
    const bool bVista = msg.uSender == kBXGA;
    switch (msg.uMsg)
    {
    case MSG_MOUSE_MOVE:
        if (bVista)
        {
            m_CurrentCursorPos[0] = static_cast<int32_t>(msg.Param(1));
            m_CurrentCursorPos[1] = static_cast<int32_t>(msg.Param(2));
        }
        return;
    case MSG_MOUSE_ENTER:
    case MSG_MOUSE_LEAVE:
        // Entering a border sets its movement bit and leaving it clears the bit: 'BXRT' switches
        // bit 4. The borders act only in full screen and not during a middle-button drag, when the
        // camera is already being moved by the mouse.
        if (const SBit* pBorde = FindBit(kBordes, msg.uSender);
            pBorde != nullptr && m_pCamara != nullptr && IsFullScreen() && !m_InfoMDrag.bDragActive)
            m_pCamara->SetMoveKeyFlag(pBorde->uBit, msg.uMsg == MSG_MOUSE_ENTER);
        return;
    case MSG_MOUSE_L_DBLCLICK:
        // The last troop in the selection gives the type. The count is tested first because back()
        // on an empty list is undefined.
        if (SelectedCount() != 0)
            SelectSameType(m_svcGestorGrupos.GetGroup(kSeleccion).back());
        return;
    case MSG_MOUSE_L_RELEASE:
        // In a view release, byte 16 says whether the heading at 20 counts, x is at 24, z at 32
        // and the queue flag at 36. The right-button cases below read the same layout.
        if (bVista)
            MoveOrder(FloatAt(msg, 24), FloatAt(msg, 32), false, ByteAt(msg, 16) != 0, FloatAt(msg, 20),
                      ByteAt(msg, 36) != 0, false);
        else if (msg.uSender == kCOBJ)
            Order(kOrdenEdificio, (WordAt(msg, 8) << 16) | (WordAt(msg, 12) & 0xFFFFu), WordAt(msg, 20),
                  WordAt(msg, 24), WordAt(msg, 28), WordAt(msg, 36) == 2 ? 1 : 0);
        else if (msg.uSender == kCTRO)
            Order(kOrdenAtacar, WordAt(msg, 8), WordAt(msg, 12), 1);
        else if (msg.uSender == kTSEL)
            Select(msg.Param(1), msg.Param(2));
        return;
    case MSG_MOUSE_M_CLICK:
        // The held K_CA key splits the middle button in two: with it a click turns the selection
        // towards the point, without it a drag pans the camera.
        if (bVista && m_bKeyAngPulsada)
        {
            float ray[6];
            if (RayOf(msg, ray))
                Face(ray);
        }
        return;
    case MSG_MOUSE_M_DRAG:
        if (bVista && !m_bKeyAngPulsada)
            OnMiddleDrag(msg);
        return;
    case MSG_MOUSE_M_RELEASE:
        // The key is not tested here, so a pan that began before K_CA was pressed still ends with
        // the button.
        if (bVista)
            StopCameraPan();
        return;
    case MSG_MOUSE_R_DBLCLICK:
        // A double click in the view with two or more troops is a group move in line. Any other
        // double right click, including one in the view with fewer troops, sends kOrdenAlto.
        if (bVista && SelectedCount() >= 2)
        {
            // kOrdenObligada is an order of its own and goes out immediately before the order it
            // accompanies. The other right-button cases keep the same sequence, each with its flag
            // at the offset its sender uses.
            if (ByteAt(msg, 37) != 0)
                Order(kOrdenObligada);
            MoveOrder(FloatAt(msg, 24), FloatAt(msg, 32), true, ByteAt(msg, 16) != 0, FloatAt(msg, 20),
                      ByteAt(msg, 36) != 0, true);
            // This follows MoveOrder, so it applies to the group move that was just given.
            SetGroupMoveRunning();
        }
        else
            Order(kOrdenAlto);
        return;
    case MSG_MOUSE_R_RELEASE:
        if (bVista)
        {
            if (ByteAt(msg, 37) != 0)
                Order(kOrdenObligada);
            MoveOrder(FloatAt(msg, 24), FloatAt(msg, 32), false, ByteAt(msg, 16) != 0, FloatAt(msg, 20),
                      ByteAt(msg, 36) != 0, false);
        }
        else if (msg.uSender == kCOBJ)
        {
            if (ByteAt(msg, 32) != 0)
                Order(kOrdenObligada);
            // The first parameter packs two numbers, the word at 8 in the high half and the word
            // at 12 in the low half: 3 and 7 give 0x00030007. Only the low 16 bits of each
            // survive.
            Order(ByteAt(msg, 33) != 0 ? kOrdenEdificioEncolada : kOrdenEdificio,
                  (WordAt(msg, 8) << 16) | (WordAt(msg, 12) & 0xFFFFu), WordAt(msg, 20), WordAt(msg, 24),
                  WordAt(msg, 28), WordAt(msg, 36) == 2 ? 1 : 0);
        }
        else if (msg.uSender == kCTRO)
        {
            if (ByteAt(msg, 16) != 0)
                Order(kOrdenObligada);
            Order(ByteAt(msg, 17) != 0 ? kOrdenAtacarEncolada : kOrdenAtacar, WordAt(msg, 8), WordAt(msg, 12),
                  1);
        }
        else if (msg.uSender == kDEDI)
        {
            if (ByteAt(msg, 32) != 0)
                Order(kOrdenObligada);
            float ray[6];
            TVector3 punto{};
            // The ray only decides whether the order is given, which needs a selection and a hit
            // on the ground. The point it finds is not sent, since kOrdenDesocupar is sent without
            // parameters.
            if (SelectedCount() != 0 && RayOf(msg, ray) && CastGroundRay(ray, punto))
                Order(kOrdenDesocupar);
        }
        else if (msg.uSender == kOEDI)
        {
            if (ByteAt(msg, 32) != 0)
                Order(kOrdenObligada);
            Order(ByteAt(msg, 33) != 0 ? kOrdenOcuparEncolada : kOrdenOcupar, WordAt(msg, 8), WordAt(msg, 12),
                  WordAt(msg, 16));
        }
        else if (msg.uSender == kANCA)
        {
            // Here the flag comes first, at byte 8, and the three words of the target follow from
            // 12.
            if (ByteAt(msg, 8) != 0)
                Order(kOrdenObligada);
            Order(kOrdenFuegoPunto, WordAt(msg, 12), WordAt(msg, 16), WordAt(msg, 20));
        }
        return;
    case MSG_MOUSE_WHEEL:
        // The turn is read as signed, so a negative one stays negative when it becomes a float. A
        // zero turn is ignored.
        if (bVista)
            if (const auto iDelta = static_cast<int32_t>(msg.Param(3)); iDelta != 0)
                CameraZoom(static_cast<float>(iDelta));
        return;
    default:
        return;
    }
}

void CAIJugadorBatallaLocalHumano::OnMiddleDrag(const sUIMsg& msg)
{
    // The first drag message records where the drag began, from parameters 1 and 2, and then falls
    // through, so it already moves the camera towards the position in 3 and 4.
    if (!m_InfoMDrag.bDragActive)
    {
        m_InfoMDrag.lastPos[0] = static_cast<int32_t>(msg.Param(1));
        m_InfoMDrag.lastPos[1] = static_cast<int32_t>(msg.Param(2));
        m_InfoMDrag.bDragActive = true;
    }
    const int32_t dx = CameraPanStep(m_InfoMDrag.lastPos[0], static_cast<int32_t>(msg.Param(3)));
    const int32_t dy = CameraPanStep(m_InfoMDrag.lastPos[1], static_cast<int32_t>(msg.Param(4)));
    // Horizontal steps are negated and vertical ones drive z. Steps of 45 and -90 give a direction
    // of -0.2 in x and -0.4 in z. The y component stays 0, so the pan asks for no change of
    // height.
    CameraPan({static_cast<float>(dx) * -kPanEscala, 0.0f, static_cast<float>(dy) * kPanEscala}, false);
}

void CAIJugadorBatallaLocalHumano::StopCameraPan()
{
    // The camera was given a direction, so it needs an explicit zero to stop. Clearing the drag
    // flag afterwards lets the borders work again and makes the next drag record its own start.
    CameraPan({0.0f, 0.0f, 0.0f}, true);
    m_InfoMDrag.bDragActive = false;
}

// ---------------------------------------------------------------------------------------------------------
// Keys

bool CAIJugadorBatallaLocalHumano::OnKey(const sUIMsg& msg)
{
    const bool bDown = msg.uMsg == MSG_KEY_DOWN;
    const uint32_t uId = msg.uSender;
    // Camera keys are tried first, with the drag state passed along. A key taken here reaches none
    // of the branches below, though the HUD still sees it.
    if (ApplyCameraKey(m_pCamara, uId, bDown, m_InfoMDrag.bDragActive))
        return true;
    // The keys from here to 'KVIE' act while held, so they must see both press and release. The
    // branches after the release test further down act on the press alone.
    if (uId == FourCC("K_CA"))
        m_bKeyAngPulsada = bDown;
    else if (uId == FourCC("KALT"))
        m_bAltKey = bDown;
    else if (uId == FourCC("KPRA"))
        m_bMostrarRangos = bDown && !IsDeploying();
    else if (uId == FourCC("KMVO"))
        ShowObjectives(bDown);
    else if (uId == FourCC("KVIE"))
    {
        SendToEveryTroop(sMsg::Make(kMsgVerTodos, bDown ? 1 : 0));
        SendToEveryTroop(sMsg::Make(kMsgVerBarras, bDown ? 1 : 0));
    }
    else if (uId == kMESC)
    {
        // The menu toggles on the release, and not at all during deployment. Both press and
        // release return false, so the HUD never receives this key from here.
        if (!bDown && !IsDeploying())
            TogglePauseMenu();
        return false;
    }
    else if (!bDown)
        return true;
    else if (const uint32_t uGrupo = GroupDigit(uId, FourCC("KCG0")); uGrupo != 0)
        m_svcGestorGrupos.AssignSelectionToGroup(uGrupo);
    else if (const uint32_t uSel = GroupDigit(uId, FourCC("KSG0")); uSel != 0)
    {
        // The first press of a group key selects the group; pressing it again with that group
        // selected centres the camera on it. An empty group is ignored, so the current selection
        // is not lost.
        if (m_svcGestorGrupos.IsSelectionEqualToGroup(uSel))
            CameraGoTo(m_svcGestorGrupos.GroupCentre(uSel, false));
        else if (!m_svcGestorGrupos.IsGroupEmpty(uSel))
        {
            m_svcGestorGrupos.SelectGroup(uSel);
            AfterSelection();
        }
    }
    else if (uId == FourCC("KEYP"))
        SwitchPause();
    else if (uId == FourCC("KEYX"))
        Order(kOrdenIrA, msg.Param(3), msg.Param(5));
    else if (uId == FourCC("KORI"))
    {
        // A key brings no ray with it, so the ray is built from the cursor instead of the
        // message's parameters.
        float ray[6];
        if (SelectedCount() != 0 && CursorRay(ray))
            Face(ray);
    }
    else if (uId == FourCC("KDEL"))
        CameraDropObjective();
    else if (uId == FourCC("K_BG"))
    {
        // The loop works on a copy because each RemoveFromAllGroups call also takes the troop out
        // of the selection being listed.
        const std::vector<uint32_t> seleccion = m_svcGestorGrupos.GetGroup(kSeleccion);
        for (uint32_t id : seleccion)
            m_svcGestorGrupos.RemoveFromAllGroups(id, true);
        AfterSelection();
    }
    else if (uId == FourCC("K_UN"))
        m_svcGestorGrupos.ClearGroup(kSeleccion);
    return true;
}

void CAIJugadorBatallaLocalHumano::ReleaseCameraKeys()
{
    // Without the camera-control window there are no buttons to release.
    if (m_uIdUICtrlMov == 0)
        return;
    // One text of ten four-letter codes, read in order.
    for (size_t i = 0; i + 4 <= sizeof(kTeclasCamara) - 1; i += 4)
    {
        // The first letter ends up in the highest byte, so "K_UP" becomes 0x4B5F5550. The
        // terminating zero is left out of the loop's bound, which gives exactly ten codes.
        uint32_t uCodigo = 0;
        for (size_t k = 0; k < 4; ++k)
            uCodigo = (uCodigo << 8) | static_cast<unsigned char>(kTeclasCamara[i + k]);
        ReleaseKeyButton(m_uIdUICtrlMov, uCodigo);
    }
}

void CAIJugadorBatallaLocalHumano::EndInitialDeployment()
{
    // The box is closed and its id cleared before the HUD is consulted, so it goes away even when
    // there is no HUD or deployment is not running. In those cases the battle is not started from
    // here.
    CloseWindow(m_uIDUIMBoxDespl);
    m_uIDUIMBoxDespl = 0;
    IHudJugadorLocal* pHud = Hud();
    if (pHud == nullptr || !pHud->IsDeploying())
        return;
    pHud->EndDeployment();
    // With its box gone nothing else could start the battle: the enemy would wait, the referee would never
    // judge and the clock would never run. The countdown's end does what the box's OK does.
    if (IsNetworkBattle())
        pHud->EnableStartButton();
    else
        StartBattle();
}

// ---------------------------------------------------------------------------------------------------------
// The HUD's buttons and minimap

bool CAIJugadorBatallaLocalHumano::OnButton(const sUIMsg& msg)
{
    // Several branches depend on deployment, so it is read once for the whole message. The result
    // goes back through OnInput and decides whether the HUD handles the message too.
    const bool bDesplegando = IsDeploying();
    IHudJugadorLocal* pHud = Hud();
    switch (msg.uMsg)
    {
    case MSG_GAME_BUTTON_DBCLICK:
        // The troop may no longer exist when the double click arrives. With the alt key held
        // outside deployment the camera uses GoTo, otherwise CenterOn.
        if (msg.uSender == kSTRO && TroopExists(msg.Param(1)))
            CameraToTroop(msg.Param(1), m_bAltKey && !bDesplegando);
        return true;
    case MSG_GAME_BUTTON_DOWN:
        if (msg.uSender != kBARC)
            return true;
        // The HUD gets this press only after OnInput returns, so the artillery state read here is
        // the one from before the press. Without a HUD the order is kOrdenFuegoAlto.
        if (msg.Param(1) == kANCA)
            Order(pHud != nullptr && pHud->IsArtilleryFireOn() ? kOrdenFuegoLibre : kOrdenFuegoAlto);
        else if (msg.Param(1) == FourCC("BHPO") && SelectedCount() != 0)
        {
            Order(kOrdenPosicion, msg.Param(2));
            if (pHud != nullptr)
                pHud->RefreshSelection();
        }
        return true;
    case MSG_GAME_BUTTON_RELEASE:
        // Releases alone leave the switch this way; every other case returns, so the code after it
        // can assume a release.
        break;
    case kMSG_GAME_SELECTOR_TROPAS_UNSELECTALL:
        if (msg.uSender == kSTRO)
            m_svcGestorGrupos.ClearGroup(kSeleccion);
        return true;
    case MSG_MINI_MAPA_CLICK:
    case MSG_MINI_MAPA_RIGHT_CLICK:
    case MSG_MINI_MAPA_RIGHT_DBLCLICK:
    {
        const float fX = std::bit_cast<float>(msg.Param(1));
        const float fZ = std::bit_cast<float>(msg.Param(2));
        // Coordinates that are not finite would spoil the camera position or the order. Returning
        // false keeps them from the HUD as well.
        if (!std::isfinite(fX) || !std::isfinite(fZ))
            return false;
        if (msg.uMsg == MSG_MINI_MAPA_CLICK)
        {
            CameraGoTo({fX, fZ});
            // The camera moves in either phase, but during deployment the HUD gets the click only
            // when the point lies in the deployment zone.
            return !bDesplegando || InDeploymentZone(fX, fZ);
        }
        // This uses Order rather than MoveOrder, so the tutorial is not told of minimap moves. A
        // double click sets the same in-line parameter that MoveOrder sends.
        if (!bDesplegando)
            Order(kOrdenMover, MsgParamFromFloat(fX), MsgParamFromFloat(fZ),
                  msg.uMsg == MSG_MINI_MAPA_RIGHT_DBLCLICK ? 1 : 0);
        return true;
    }
    default:
        return true;
    }
    // Releases.
    if (msg.uSender == kBARC)
    {
        // For kBARC the first parameter names the button. 'BMAG' and 'BMDF' share one order with
        // opposite senses: 'BMAG' with 0 and 'BMDF' with 1 both send 1. 'BTGW' and 'BTGR' likewise
        // share kOrdenCorrer, with 1 and 0.
        const uint32_t uBoton = msg.Param(1);
        // The number found selects the order itself: 'BFLT' gives order 2. Formation and tactic
        // orders both carry 1 during deployment and 0 in battle.
        if (const SBit* p = FindBit(kFormaciones, uBoton))
            Order(kOrdenFormacion0 + p->uBit, bDesplegando ? 1 : 0);
        else if (const SBit* t = FindBit(kTacticas, uBoton))
            Order(kOrdenTactica, t->uBit, bDesplegando ? 1 : 0);
        else if (uBoton == FourCC("BMAG"))
            Order(kOrdenModoAtaque, msg.Param(2) == 0 ? 1 : 0);
        else if (uBoton == FourCC("BMDF"))
            Order(kOrdenModoAtaque, msg.Param(2));
        else if (uBoton == FourCC("BPAR"))
            Order(kOrdenParar);
        else if (uBoton == FourCC("BTGR") || uBoton == FourCC("BTGW"))
            Order(kOrdenCorrer, uBoton == FourCC("BTGW") ? 1 : 0);
        else if (uBoton == FourCC("DESA"))
            Order(kOrdenDesocupar);
        else if (uBoton == FourCC("REFU"))
            OpenReinforcementWindow();
    }
    else if (msg.uSender == FourCC("BESC"))
    {
        // The same rule as for the kMESC key: no pause menu during deployment.
        if (!bDesplegando)
            TogglePauseMenu();
    }
    else if (msg.uSender == FourCC("EMOV"))
        ClosePauseMenu();
    else if (msg.uSender == FourCC("EMOX"))
    {
        // The menu is closed before the retreat box opens, so the two are not up together.
        ClosePauseMenu();
        OpenRetreatBox();
    }
    else if (msg.uSender == FourCC("RETI"))
        RetreatRequest();
    else if (msg.uSender == kSTRO)
        Select(msg.Param(1), msg.Param(2));
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Camera requests

void CAIJugadorBatallaLocalHumano::CameraPan(const TVector3& direccion, bool bPermitirCaja)
{
    if (m_pCamara == nullptr)
        return;
    // The direction and the permission are set together, so a pan and its end each leave the
    // camera with a matching pair.
    m_pCamara->SetMoveDirection(direccion);
    m_pCamara->SetAllowedMovement(kMovimientoCaja, bPermitirCaja);
}

void CAIJugadorBatallaLocalHumano::CameraZoom(float fDelta)
{
    ZoomCamera(m_pCamara, fDelta);
}

void CAIJugadorBatallaLocalHumano::CameraGoTo(const TVector2& punto)
{
    if (m_pCamara != nullptr)
        m_pCamara->CenterOn(punto);
}

// Does nothing without a camera, a troop manager or the troop itself, so callers may pass an id
// that has gone stale.
void CAIJugadorBatallaLocalHumano::CameraToTroop(uint32_t uIDTropa, bool bViajar)
{
    const svcGestorTropas* pTropas = svcGestorTropas::GetCurrent();
    const CTropaBase* pTropa = pTropas != nullptr ? pTropas->FindTropa(uIDTropa) : nullptr;
    if (m_pCamara == nullptr || pTropa == nullptr)
        return;
    const TVector2 punto = pTropa->m_svcDatosTropa.m_Pos.pos;
    if (bViajar)
        m_pCamara->GoTo(punto, 0);
    else
        m_pCamara->CenterOn(punto);
}

void CAIJugadorBatallaLocalHumano::CameraDropObjective()
{
    // A null objective is how the camera is told to let go of the one it has.
    if (m_pCamara != nullptr)
        m_pCamara->SetObjective(nullptr);
}
