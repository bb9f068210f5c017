// The land-battle screen: construction and start, the logic step, the three message entries, the
// interaction state with its cursor and sliding windows, and the display switches of the scripts.
#include "battle/hud/screen/UIGameBattleMain.h"

#include "app/StartupConfig.h"
#include "app/plugins/Plugins.h"
#include "app/services/DatosArranque.h"
#include "battle/hud/adapters/HudGroups.h"
#include "battle/hud/adapters/HudTroops.h"
#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/panels/UIC_ContadorBajasBatalla.h"
#include "battle/hud/panels/UIC_MinBattleMap.h"
#include "battle/hud/screen/BattleControlCodes.h"
#include "battle/hud/screen/TroopSelector.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaEdificio.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaTropa.h"
#include "core/math/PickList.h"
#include "core/math/Ray.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/PickShapeManager.h"
#include "graphics/camera/RayPicker.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/widgets/network/UIC_Chat.h"
#include "ui/widgets/scripting/UI_LUABattleSequencer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// Codes of this kind serve two ways here: Control<T>() finds a child control by its code, and the
// message entries compare msg.uSender with it. KEYX, KORI, K_CA, K_UN and KDOC are used in this
// screen just as senders.
constexpr uint32_t kVICT = FourCC("VICT");
constexpr uint32_t kVICE = FourCC("VICE");
constexpr uint32_t kVTEM = FourCC("VTEM");
constexpr uint32_t kVTNA = FourCC("VTNA");
constexpr uint32_t kBTIM = FourCC("BTIM");
constexpr uint32_t kKEYX = FourCC("KEYX");
constexpr uint32_t kKORI = FourCC("KORI");
constexpr uint32_t kK_CA = FourCC("K_CA");
constexpr uint32_t kK_UN = FourCC("K_UN");
constexpr uint32_t kKDOC = FourCC("KDOC");
constexpr uint32_t kCHAT = FourCC("CHAT");
/// The camera movement a drag box holds still.
constexpr uint32_t kMovimientoCamaraCaja = 7;

// These bits are tested against SSeleccion::uOrdenes, the action flags of the selection group.
// Buildings are judged by kOrdenDist and kOrdenCac, troops also by the two X bits, and
// NotPossibleState reads the X bits alone.
constexpr uint32_t kBitOrdenMover = 0x20000;
constexpr uint32_t kBitOrdenDesocupar = 0x1000;
constexpr uint32_t kBitOrdenOcupar = 0x800;
constexpr uint32_t kOrdenDist = 0x200;
constexpr uint32_t kOrdenCac = 0x400;
constexpr uint32_t kOrdenDistX = 0x40;
constexpr uint32_t kOrdenCacX = 0x80;
// The three type masks are tested against SSeleccion::uTipos and share no bit: artillery holds
// bits 12 to 17, infantry 0 to 5, cavalry 7 to 11 plus 22 and 23. A mixed selection therefore
// matches several of them at once.
constexpr uint32_t kTiposArtilleria = 0x3F000;
constexpr uint32_t kTiposInfanteria = 0x3F;
constexpr uint32_t kTiposCaballeria = 0xF80 | (1u << 22) | (1u << 23);
// Sector flags a troop can move on, used by EvaluateGround. The masks differ in the single bit
// 0x400: a sector flagged only 0x400 takes infantry and cavalry but refuses artillery.
constexpr uint32_t kMascaraInfCab = 0xDE7FF;
constexpr uint32_t kMascaraArtilleria = 0xDE3FF;
/// A building hit may lie this much farther than the best target and still win.
constexpr float kToleranciaEdificio = 50.0f;

// UI message numbers the screen routes.
constexpr uint32_t kUIMouseMove = 1;
constexpr uint32_t kUIMouseEnter = 2;
constexpr uint32_t kUILClick = 4;
constexpr uint32_t kUILDblClick = 5;
constexpr uint32_t kUILRelease = 6;
constexpr uint32_t kUILDrag = 7;
constexpr uint32_t kUIMClick = 8;
constexpr uint32_t kUIRClick = 12;
constexpr uint32_t kUIRDblClick = 13;
constexpr uint32_t kUIRRelease = 14;
constexpr uint32_t kUIRDrag = 15;
constexpr uint32_t kUIKeyDown = 17;
constexpr uint32_t kUIKeyUp = 18;
constexpr uint32_t kUIMinimapaClick = 98;
constexpr uint32_t kUIFinDrag = 121;

// A configured rate of 0 counts as 1, so the wait computed in ReadUIData is still one tick for
// each full second.
uint32_t LogicFps()
{
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    return uFps == 0 ? 1 : uFps;
}

/// The building's category for the cavalry's melee on a building.
uint32_t BuildingCategory(uint32_t uTipo)
{
    // Types 1 and 8 to 10 give 1, types 2 and 3 give 3, types 4 to 6 give 2, and the rest, 0 and 7
    // among them, give 0. EvaluateBuilding accepts categories 2 and 3, that is types 2 to 6.
    if (uTipo == 1 || (uTipo >= 8 && uTipo <= 10))
        return 1;
    if (uTipo == 2 || uTipo == 3)
        return 3;
    if (uTipo >= 4 && uTipo <= 6)
        return 2;
    return 0;
}

/// Writes floats into message words from the given byte offset.
void PutFloats(sUIMsg& msg, size_t uByteOffset, const float* pValues, size_t uCount)
{
    // Nothing here knows the size of the message: the caller must keep offset plus four bytes per
    // value inside sUIMsg. Six floats from byte 8 fill bytes 8 to 31, three from byte 16 fill
    // bytes 16 to 27.
    std::memcpy(reinterpret_cast<uint8_t*>(&msg) + uByteOffset, pValues, uCount * sizeof(float));
}

// Packs an opaque colour, alpha in the top byte: Rgb(0, 46, 255) gives 0xFF002EFF. Each part must
// be at most 255, since a larger one would run into its neighbour's byte.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}
} // namespace

// 24 bytes are six 32-bit words, as many as the values setBuilding stores for a building: its
// index, module, side and three coordinates. EvaluateTroop zeroes the whole array before it stores
// a troop, so nothing of an earlier target remains in it.
static_assert(sizeof(CUIGameBattleMain::sInteractStateInfo::words) == 24);

CUIGameBattleMain::CUIGameBattleMain(CProc* pParent) : CUI(pParent)
{
    // The record is registered now, but its m_pText is filled only in ReadUIData, when the
    // screen's controls can be looked up.
    if (CProcTree* pTree = GetTree())
    {
        // Both viewers' records under the screen's own key; the floating texts' is found first.
        pTree->AddService<svcTextoEmergente>(&m_svcTextoEmergente);
    }
}

CUIGameBattleMain::~CUIGameBattleMain()
{
    // Named with its class because a destructor no longer reaches overrides of derived classes.
    // Stop copes with both cases, a screen still open and one that never opened.
    CUIGameBattleMain::Stop();
}

// Returns the sequencer only while it is proved alive, otherwise null, so callers test the result
// at each use. Code that has just run a script or sent a message must call this again rather than
// keep the old pointer.
CUI_LUABattleSequencer* CUIGameBattleMain::GetSequencer() const
{
    // The tree may have freed it with the screen's children.
    if (m_pSecuenciador == nullptr || GetTree() == nullptr)
        return nullptr;
    // The stored pointer is only compared until the tree confirms its node; the && order keeps
    // GetSerial and IsDead from running on a freed object. The serial tells the original from a
    // new object that happens to get the same address.
    const SProcNode* pNode = GetTree()->FindNode(m_pSecuenciador);
    return pNode != nullptr && pNode->pProc == m_pSecuenciador &&
                   m_pSecuenciador->GetSerial() == m_uSerialSecuenciador && !m_pSecuenciador->IsDead()
               ? m_pSecuenciador
               : nullptr;
}

// Bit 0 of the start data's tutorial flags decides. Without the start data service the battle
// counts as no tutorial.
bool CUIGameBattleMain::IsTutorial() const
{
    const svcDatosArranque* pDatos = m_DatosArranque.Get();
    return pDatos != nullptr && (pDatos->m_uFlagTutoriales & 1u) != 0;
}

// ---------------------------------------------------------------------------------------------------------
// Start and lifecycle

bool CUIGameBattleMain::ReadUIData(const CSBNode& node)
{
    if (!CUI::ReadUIData(node))
    {
        Stop();
        return false;
    }
    // The screen answers under its own name, whatever name the interface opened it with.
    Unregister();
    // The result is kept and tested only after the subscriptions are made and the order queue is
    // emptied. If the name is refused, the screen stops itself and the read fails.
    const bool bRegistrado = Register(StrHandle("UIGameBattleMain"));
    Subscribe(1);
    Subscribe(0);
    m_PendingNetOrders.clear();
    if (!bRegistrado)
    {
        Stop();
        return false;
    }
    // Both services get whatever the lookup finds, which is null if the interface has no such
    // viewer.
    m_svcTextoEmergente.m_pText = Control<CUIC_VisorTextoEmergente>(kVTEM);
    m_svcTextoNarrado.m_pText = Control<CUIC_VisorTextoEmergente>(kVTNA);
    m_InfoResaltoEdificio = {};
    m_uIDJugador = 0;
    m_InteractStateInfo.bKeySecondModeAtack = false;

    // A missing, negative or not finite time reads as 0: then every step re-evaluates.
    float fMs = node.GetChild("AUTO_INTERACT_UPDATE_TIME").GetFloat(0.0f);
    if (!std::isfinite(fMs) || fMs < 0.0f)
        fMs = 0.0f;
    // Ticks are rate times milliseconds times 0.001 with the fraction cut off: 25 steps a second
    // and 200 ms give 5, while 30 ms gives 0.75 and so 0. The product is held in a double and
    // capped, because converting a value beyond the 32-bit range would be undefined.
    const double dTicks = static_cast<double>(LogicFps()) * static_cast<double>(fMs) * 0.001;
    m_AutoUpdateInteractStateInfo = {};
    m_AutoUpdateInteractStateInfo.uMaxWaitTicks =
        dTicks >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(dTicks);
    m_ActVentanaInfoCursor = kVentanaNinguna;
    // True means that the mouse is over some control and not over the field. Starting so blocks
    // ReEvaluate and EvaluateHover until the first OnMouseMove has stored a real mouse position.
    m_bInControlZone = true;
    m_DragInfo.bDragActive = false;
    m_DragInfo.bDragEnProceso = false;
    m_bBarraCtrlTropaVisible = true;

    // The camera's present place is remembered so that CheckCamera reacts only to later changes.
    m_InfoPosCamera.actPos = CameraPosition();
    if (const game::ICamera* pCamara = m_Camara.Get())
        m_InfoPosCamera.actAngle = pCamara->GetAngles();
    m_ordenMovInfo.orientar = false;
    m_ordenMovInfo.orientacion = 0.0f;
    m_DblClickInfo.m_Active = false;
    m_DblClickInfo.m_OnDrag = false;
    m_DblClickInfo.m_LastRDblClickTick = 0;
    m_DblClickInfo.m_MaxTicksDblClick = 10;

    // The bar starts full; UpdateTimeBar sets it anew in each logic step.
    if (auto* pBar = Control<CUIC_BarraPorcentaje>(kBTIM))
    {
        pBar->SetMaxValue(100);
        pBar->SetValue(100);
    }
    m_CtrlsEnabled = 0;
    m_bModoDespliegueTropas = false;
    m_bSecuencia = false;
    m_bSecuenciaPendiente = false;
    m_uIDEdifApunta = UINT32_MAX;

    if (auto* pBarra = Control<CUIC_BarraControlTropa>(kBARC))
        pBarra->SetUIGameBattleMain(this);

    // The cast gives null if the factory makes nothing or an object of another type. The screen
    // then runs without sequences, as GetSequencer answers null.
    auto* pSecuenciador =
        dynamic_cast<CUI_LUABattleSequencer*>(CObjectFactory::Create("UI_GAME_BATTLE_SEQUENCER", this));
    m_pSecuenciador = pSecuenciador;
    // The serial is stored together with the pointer, since GetSequencer needs both to recognise
    // the same object later.
    m_uSerialSecuenciador = pSecuenciador != nullptr ? pSecuenciador->GetSerial() : 0;
    if (pSecuenciador != nullptr)
        pSecuenciador->SetScreen(this);
    if (IsTutorial())
        if (IUICursor* pCursor = GetUIPorts().pCursor)
            pCursor->SetVisible(true);
    StartMarkers();
    // Only a network battle has anyone to talk to.
    if (auto* pChat = Control<CUIC_Chat>(kCHAT))
    {
        const CNetPeer* pPeer = GetNetPeer();
        const bool bRed = pPeer != nullptr && pPeer->IsInSession();
        pChat->SetActive(bRed);
        pChat->SetNetActive(bRed, true);
    }
    return true;
}

// Takes back what ReadUIData set up: the chat's network side, both subscriptions, the markers and
// the sequence flags. The queued network orders are dropped, so none of them is carried over to a
// later opening.
void CUIGameBattleMain::OnClose()
{
    if (auto* pChat = Control<CUIC_Chat>(kCHAT))
        pChat->SetNetActive(false, false);
    Unsubscribe(1);
    Unsubscribe(0);
    m_PendingNetOrders.clear();
    ReleaseMarkers();
    m_Circles.clear();
    m_bSecuencia = false;
    m_bSecuenciaPendiente = false;
}

// A screen that is not open has only its name to give back. An open one restores the camera and
// ends the deployment first, and then lets the base class close it.
void CUIGameBattleMain::Stop()
{
    if (!IsOpened())
    {
        Unregister();
        return;
    }
    // A screen closed in the middle of a drag box would otherwise leave this camera movement
    // locked, because the unlocking at the end of the drag would not come.
    if (game::ICamera* pCamara = m_Camara.Get())
        pCamara->SetAllowedMovement(kMovimientoCamaraCaja, true);
    if (m_bModoDespliegueTropas)
        EndDeployment();
    m_PendingNetOrders.clear();
    CUI::Stop();
}

// Clearing m_bInControlZone lets ReEvaluate run with the last known mouse position, so cursor and
// target are right at once and need no mouse movement. With player 0, before SetLocalPlayer has
// set one, nothing is evaluated.
void CUIGameBattleMain::Resume()
{
    CUI::Resume();
    if (IsOpened() && m_uIDJugador != 0)
    {
        m_bInControlZone = false;
        ReEvaluate();
    }
}

// The default cursor is restored and a pending evaluation is cancelled, so the suspended screen
// leaves no order cursor behind.
void CUIGameBattleMain::Suspend()
{
    CUI::Suspend();
    if (IsOpened())
        ResetCursor();
}

// ---------------------------------------------------------------------------------------------------------
// The local player and the controls

void CUIGameBattleMain::SetLocalPlayer(uint32_t uIDJugador)
{
    // The casualty counter needs the player of both sides and gets 0 for them when there is no
    // battlefield. Messages 17 and 20 both come through here, the second with the player already
    // set, as a plain refresh.
    const IHudBattlefield* pCampo = m_Campo.Get();
    const uint32_t uAtacante = pCampo != nullptr ? pCampo->GetJugadorBando(0) : 0;
    const uint32_t uDefensor = pCampo != nullptr ? pCampo->GetJugadorBando(1) : 0;
    if (auto* pBarra = Control<CUIC_BarraControlTropa>(kBARC))
        pBarra->SetPlayer(uIDJugador, 0, 0);
    if (auto* pContador = Control<CUIC_ContadorBajasCombate>(kCBAJ))
        pContador->SetBandos(uAtacante, uDefensor);
    // Set before the minimap icons are rebuilt; hover evaluation later compares troops and
    // buildings with this player.
    m_uIDJugador = uIDJugador;
    RebuildMinimapIcons();
    if (ITroopSelector* pSelector = GetTroopSelector())
    {
        pSelector->Fill(uIDJugador);
        if (CUIC* pBarra = CUI::GetControl(kSTRO))
            pBarra->SetActive(true);
    }
    // 15 sets all four bits that EnableControls works with: 1 for the selector, 2 for the minimap,
    // 4 and 8 for the order bar.
    m_CtrlsEnabled = 15;
}

// The selector is supplied by a plugin function that turns the control into its interface. Without
// the plugin or the control the result is null, so each use in this screen tests it.
ITroopSelector* CUIGameBattleMain::GetTroopSelector() const
{
    auto* pfnSelector = Plugins().pfnTroopSelector;
    CUIC* pControl = CUI::GetControl(kSTRO);
    return pfnSelector != nullptr && pControl != nullptr ? pfnSelector(pControl) : nullptr;
}

void CUIGameBattleMain::RefreshSelection()
{
    // The bar marks the selection group's troops in their order.
    if (ITroopSelector* pSelector = GetTroopSelector())
    {
        // AlternarSeleccion toggles, so all marks must be cleared first: a troop still marked
        // would be unmarked by the loop. For the same reason a troop listed twice in the group
        // would end up unmarked.
        pSelector->DeseleccionarTodas();
        if (const IHudGroups* pGrupos = m_Grupos.Get())
            for (uint32_t i = 0; i < pGrupos->GetNumTropas(ISelectionGroups::kGrupoSeleccion); ++i)
                pSelector->AlternarSeleccion(pGrupos->GetTropaEnGrupo(ISelectionGroups::kGrupoSeleccion, i));
    }
    Refresh(true);
    if (auto* pMapa = Control<CUIC_MinBattleMap>(kMMAP); pMapa != nullptr && m_Grupos.Get() != nullptr)
        pMapa->SyncEfectivoSelection(*m_Grupos.Get());
    RebuildWaypointMarkers(true);
}

// A changed selection or order set changes the buttons and also what the target under the mouse
// allows, so the hover state is evaluated again after the bar.
void CUIGameBattleMain::Refresh(bool bFull)
{
    if (auto* pBarra = Control<CUIC_BarraControlTropa>(kBARC))
        pBarra->RefreshOrders(m_Grupos.Get(), bFull);
    ReEvaluate();
}

// Bit 1 resumes the selector, bit 2 the minimap, bits 4 and 8 the order bar. Controls that are not
// suspended are left as they are, and the bits are recorded even if a control does not exist.
void CUIGameBattleMain::EnableControls(uint32_t uBits)
{
    if ((uBits & 1u) != 0)
        if (CUIC* pSel = CUI::GetControl(kSTRO); pSel != nullptr && pSel->IsSuspended())
            pSel->Resume();
    if ((uBits & 2u) != 0)
        if (CUIC* pMapa = CUI::GetControl(kMMAP); pMapa != nullptr && pMapa->IsSuspended())
            pMapa->Resume();
    if ((uBits & 0xCu) != 0)
        if (auto* pBarra = Control<CUIC_BarraControlTropa>(kBARC))
        {
            // Read before Resume, because bit 8 depends on it. A bar that was suspended comes back
            // with tactics only; one already running gets all orders. So with the bar suspended, a
            // first call with 8 gives tactics and a second one the full set.
            const bool bSuspendida = pBarra->IsSuspended();
            if (bSuspendida)
                pBarra->Resume();
            if ((uBits & 8u) != 0)
            {
                if (bSuspendida)
                    pBarra->EnableTacticsOnly();
                else
                    pBarra->EnableAllOrders();
            }
        }
    m_CtrlsEnabled |= uBits;
}

// With bDisable false no control is touched; only the four bits in m_CtrlsEnabled are cleared.
void CUIGameBattleMain::DisableControls(bool bDisable)
{
    if (bDisable)
    {
        for (uint32_t uId : {kSTRO, kMMAP, kBARC})
            if (CUIC* pControl = CUI::GetControl(uId); pControl != nullptr && !pControl->IsSuspended())
                pControl->Suspend();
        if (auto* pBarra = Control<CUIC_BarraControlTropa>(kBARC);
            pBarra != nullptr && !pBarra->IsSuspended())
            pBarra->EnableFormationsAndActions();
    }
    m_CtrlsEnabled &= ~0xFu;
}

// ---------------------------------------------------------------------------------------------------------
// The logic step

void CUIGameBattleMain::Update()
{
    // The order of the step matters: the cursor window moves first, then the camera check may
    // request a hover evaluation, then the hover runs, and network orders, minimap and markers
    // follow. A started sequence comes last, so it sees a finished step.
    if (!IsOpened())
        return;
    // Runs once for each opening of the flag: LoadTutorialSequence sets m_bTutorialCargado whether
    // or not the script loads.
    if (IsTutorial() && !m_bTutorialCargado)
        LoadTutorialSequence();

    SlideCursorWindow();
    // Must come before the hover block: a moved camera sets bAutoUpdateActive there, and the block
    // below takes it up in the same step.
    CheckCamera();

    sAutoUpdateInteractStateInfo& autoUpd = m_AutoUpdateInteractStateInfo;
    // A mouse or camera movement sets this flag, and EvaluateHover and SequenceHover clear it
    // again. A mouse at rest over an unchanged view therefore causes no further picking.
    if (autoUpd.bAutoUpdateActive)
    {
        if (m_bModoDespliegueTropas)
            DeploymentHover(autoUpd.uLastXMousePos, autoUpd.uLastYMousePos);
        else if (m_bSecuencia)
        {
            SequenceHover();
        }
        else
        {
            // OnMouseMove puts the counter back to 0, so the wait runs from the last movement.
            // With a wait of 5 ticks the counter goes 1, 2, 3, 4, 5 and the fifth step evaluates;
            // a mouse that moves in every step keeps putting it off.
            ++autoUpd.uWaitTicksCounter;
            // At least, not equal: a wait of 0 ticks re-evaluates every step.
            if (autoUpd.uWaitTicksCounter >= autoUpd.uMaxWaitTicks)
                EvaluateHover(autoUpd.uLastXMousePos, autoUpd.uLastYMousePos);
        }
    }

    ExecuteNetOrders();

    // The same two situations are tested with opposite results here and below: in deployment, or
    // while a sequence is pending, the zones are drawn, and otherwise the minimap objectives are
    // updated.
    if (!m_bModoDespliegueTropas && !(m_bSecuencia && m_bSecuenciaPendiente))
        if (auto* pMapa = Control<CUIC_MinBattleMap>(kMMAP); pMapa != nullptr && pMapa->IsActive())
            pMapa->UpdateObjectives();

    UpdateTimeBar();
    UpdateMarkers();
    if (m_bModoDespliegueTropas || (m_bSecuencia && m_bSecuenciaPendiente))
        DrawDeploymentZones();

    // A script loaded by StartSequence with bNow false is started here, from the logic step,
    // provided the sequencer is not already running one.
    if (m_bSecuencia && m_bSecuenciaPendiente)
        if (CUI_LUABattleSequencer* pSec = GetSequencer(); pSec != nullptr && !pSec->IsSequencing())
            pSec->StartSequence();
}

// Shows the time left as a part of the limit, in the colour of a player's nation. Without a
// battlefield or a countdown the bar is empty, 0 of 100.
void CUIGameBattleMain::UpdateTimeBar()
{
    auto* pBar = Control<CUIC_BarraPorcentaje>(kBTIM);
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (pBar == nullptr)
        return;
    IHudBattlefield::SCuentaAtras cuenta;
    if (pCampo == nullptr || !pCampo->GetCuentaAtras(cuenta))
    {
        pBar->SetMaxValue(100);
        pBar->SetValue(0);
        return;
    }
    const bool bBando1 = pCampo->CuentaAtrasParaBando(1);
    (void)pCampo->CuentaAtrasParaBando(0);
    // The colour comes from the opposite side: if the countdown is for side 1, the player of side
    // 0 gives it, otherwise the player of side 1.
    const uint32_t uJugador = pCampo->GetJugadorBando(bBando1 ? 0 : 1);
    const StrHandle hClave = uJugador != 0 ? pCampo->GetClaveNacionJugador(uJugador) : StrHandle();
    // Without a player or a nation key the bar keeps the colour it had.
    if (hClave && hClave.Text()[0] != '\0')
    {
        struct SColor
        {
            const char* pszClave;
            uint32_t uColor;
        };
        static const SColor kColores[] = {
            {"JUG_FRANCIA", Rgb(0, 46, 255)},  {"JUG_GRAN_BRETANYA", Rgb(255, 0, 0)},
            {"JUG_AUSTRIA", Rgb(255, 212, 0)}, {"JUG_PRUSIA", Rgb(106, 158, 197)},
            {"JUG_RUSIA", Rgb(7, 166, 0)},
        };
        // The grey remains for a nation that is not in the table.
        uint32_t uColor = Rgb(127, 127, 127);
        for (const SColor& color : kColores)
            if (hClave == StrHandle(color.pszClave))
                uColor = color.uColor;
        pBar->SetColour(uColor);
    }
    // The comparison protects the unsigned subtraction, which would wrap to a huge number if more
    // time had passed than the limit. A limit of 600 with 150 elapsed shows 450 of 600; a
    // countdown without a limit shows a full bar.
    if (cuenta.bLimite && cuenta.uLimite >= cuenta.uTranscurrido)
    {
        pBar->SetMaxValue(cuenta.uLimite);
        pBar->SetValue(cuenta.uLimite - cuenta.uTranscurrido);
    }
    else
    {
        pBar->SetMaxValue(100);
        pBar->SetValue(100);
    }
}

void CUIGameBattleMain::LoadTutorialSequence()
{
    // Set before loading, so a script that fails to load is not tried again in each logic step.
    m_bTutorialCargado = true;
    if (CUI_LUABattleSequencer* pSec = GetSequencer(); pSec != nullptr && pSec->InitLua(kScriptTutorial))
        pSec->StartSequence();
}

// ---------------------------------------------------------------------------------------------------------
// UI messages

void CUIGameBattleMain::OnUIMessage(sUIMsg& original)
{
    // The work is done on a copy because the message may be changed on its way: a release can
    // become an end of drag, and rays or points are written over its parameters. The caller's
    // message stays as it was.
    sUIMsg msg = original;
    // A spectator's clicks on the field make no orders; its owner takes what it watches with.
    if (m_bEspectador)
    {
        NotifyOwner(msg);
        return;
    }
    // In a tutorial the running script sees the message first and may swallow it. Messages from
    // kCHCH are let past, since further down they load the tutorial sequence again.
    if (IsTutorial() && msg.uSender != kCHCH)
        if (CUI_LUABattleSequencer* pSec = GetSequencer(); pSec != nullptr && pSec->IsSequencing())
        {
            pSec->OnUIMessage(msg);
            if (pSec->IsUIMessageBlocked(msg))
                return;
        }
    if (!m_bInControlZone && (msg.uMsg == kUIRDblClick || msg.uMsg == 24 || msg.uMsg == 25))
        m_AutoUpdateInteractStateInfo.bAutoUpdateActive = true;

    if (msg.uSender == kBXGA)
    {
        // With an evaluation still waiting, the interaction state may describe an earlier mouse
        // position. It is brought up to date at the click's own point, so that the order built
        // below fits what was clicked.
        if (m_AutoUpdateInteractStateInfo.bAutoUpdateActive &&
            (msg.uMsg == kUILClick || msg.uMsg == kUILDblClick || msg.uMsg == kUILRelease ||
             msg.uMsg == kUIRClick || msg.uMsg == kUIRDblClick || msg.uMsg == kUIRRelease))
            EvaluateHover(msg.Param(1), msg.Param(2));
        switch (msg.uMsg)
        {
        case kUILClick:
            m_DblClickInfo.m_Active = false;
            NotifyOwner(msg);
            return;
        case kUILRelease:
            // This release ends a drag that began with a double-click. It gives neither an order
            // nor a selection box, and only the two flags are cleared.
            if (m_DblClickInfo.m_Active && m_DblClickInfo.m_OnDrag)
            {
                m_DblClickInfo.m_Active = false;
                m_DblClickInfo.m_OnDrag = false;
                return;
            }
            // A release that closes a selection box is sent on as kUIFinDrag, the message on which
            // HandleUIEvent frees the camera and ends the drag. Any other release is a plain
            // click, and it goes out only if BuildLeftOrder finds an order in it.
            if (m_DragInfo.bDragEnProceso)
            {
                msg.uMsg = kUIFinDrag;
                NotifyOwner(msg);
            }
            else
            {
                m_DragInfo.bDragActive = false;
                sUIMsg orden;
                if (BuildLeftOrder(msg, orden))
                    NotifyOwner(orden);
            }
            m_DblClickInfo.m_Active = false;
            m_DblClickInfo.m_OnDrag = false;
            return;
        case kUIMClick:
            ForwardWithRay(msg);
            return;
        case kUIRClick:
            // The press is passed on unchanged just for a valid move and for artillery aimed at
            // the ground or out of range. Over a garrison that can leave, a leave record is sent
            // in its place; in other states the press sends nothing.
            if (m_InteractStateInfo.state == kMovValido || m_InteractStateInfo.state == kArtilleriaLejos ||
                m_InteractStateInfo.state == kArtilleriaSuelo)
                NotifyOwner(msg);
            else if (m_InteractStateInfo.state == kDesocupar)
            {
                sUIMsg orden;
                if (BuildLeaveRecord(msg, orden))
                    NotifyOwner(orden);
            }
            return;
        case kUIRDblClick:
            // No order is made during deployment or a pause, but the release that follows is still
            // marked to be ignored.
            if (!m_bModoDespliegueTropas && !Paused())
            {
                sUIMsg orden;
                if (BuildRightOrder(msg, orden))
                    NotifyOwner(orden);
            }
            m_DblClickInfo.m_IgnoreRRelease = true;
            return;
        case kUIRRelease:
            // The release that ends a double-click was ordered with the double-click: building its order
            // again would give it twice. It only ends the capture.
            if (m_DblClickInfo.m_IgnoreRRelease)
            {
                m_DblClickInfo.m_IgnoreRRelease = false;
                EndMoveCapture();
                return;
            }
            // A right release gives an order only if no left double-click is active, no box is
            // being drawn and the battle is not paused.
            if (!m_DblClickInfo.m_Active && !m_DragInfo.bDragEnProceso && !Paused())
            {
                sUIMsg orden;
                if (BuildRightOrder(msg, orden))
                    NotifyOwner(orden);
            }
            return;
        default:
            NotifyOwner(msg);
            return;
        }
    }
    if (msg.uSender == kCHCH)
    {
        if (IsTutorial())
            LoadTutorialSequence();
        NotifyOwner(msg);
        return;
    }
    if (msg.uSender == kKEYX)
    {
        ForwardWithPoint(msg);
        return;
    }
    if (msg.uSender == kKORI)
    {
        ForwardWithRay(msg);
        return;
    }
    if (msg.uSender == kSTRO && msg.uMsg == MSG_GAME_BUTTON_RELEASE)
    {
        // A choice in the selector reaches the owner only if ValidateSelection accepts it.
        if (ValidateSelection(msg))
            NotifyOwner(msg);
        return;
    }
    if ((msg.uMsg == 99 || msg.uMsg == 100) && m_bModoDespliegueTropas)
        return;
    NotifyOwner(msg);
}

bool CUIGameBattleMain::Paused() const
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    return pCampo != nullptr && pCampo->IsPaused();
}

// Adds the picking ray to a message that carries a screen position. The position is read before
// PutFloats runs, since the origin and direction overwrite bytes 8 to 31. Without a camera the
// message goes on unchanged.
void CUIGameBattleMain::ForwardWithRay(sUIMsg& msg)
{
    CRay ray;
    if (MakeRay(msg.Param(1), msg.Param(2), ray))
    {
        const float values[6] = {ray.m_vOrigin.x,    ray.m_vOrigin.y,    ray.m_vOrigin.z,
                                 ray.m_vDirection.x, ray.m_vDirection.y, ray.m_vDirection.z};
        PutFloats(msg, 8, values, 6);
    }
    NotifyOwner(msg);
}

// Gives the message the world point under the last remembered mouse position, in bytes 16 to 27.
// The navigation surface is asked first and the terrain only if that misses; if both miss, the
// message is still sent, without a point.
void CUIGameBattleMain::ForwardWithPoint(sUIMsg& msg)
{
    CRay ray;
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (pCampo != nullptr && MakeRay(m_AutoUpdateInteractStateInfo.uLastXMousePos,
                                     m_AutoUpdateInteractStateInfo.uLastYMousePos, ray))
    {
        TVector3 point{};
        if (pCampo->NavIntersectRay(ray, point) || pCampo->CastTerrainRay(ray, point))
        {
            const float values[3] = {point.x, point.y, point.z};
            PutFloats(msg, 16, values, 3);
        }
    }
    NotifyOwner(msg);
}

// Answers true for a message the screen has dealt with and false for one it leaves alone. Entering
// a control other than the field resets the cursor before the sender is examined, so some cases
// below only need to return true.
bool CUIGameBattleMain::HandleUIEvent(sUIMsg& msg)
{
    const bool bEntra = msg.uMsg == kUIMouseEnter || msg.uMsg == MSG_GAME_BUTTON_SELECT;
    if (msg.uSender != kBXGA && bEntra)
        ResetCursor();
    const bool bConSeleccion =
        m_Grupos.Get() != nullptr && m_Grupos.Get()->GetNumTropas(ISelectionGroups::kGrupoSeleccion) > 0;
    switch (msg.uSender)
    {
    case kBXGA:
        switch (msg.uMsg)
        {
        case kUIMouseMove:
            OnMouseMove(msg);
            return true;
        case kUILRelease:
            return true;
        case kUILDrag:
            if (Paused())
                return true;
            // A drag during a double-click draws no box. It is only noted, and OnUIMessage then
            // drops the release that ends it.
            if (m_DblClickInfo.m_Active)
            {
                m_DblClickInfo.m_OnDrag = true;
                return true;
            }
            // Tested before UpdateDragBox, so it reads the flag as earlier drag messages left it:
            // the camera is held only for a box already under way.
            if (m_DragInfo.bDragEnProceso)
                if (game::ICamera* pCamara = m_Camara.Get())
                    pCamara->SetAllowedMovement(kMovimientoCamaraCaja, false);
            UpdateDragBox(msg);
            // A picked-up group is no box: the camera may follow the mouse.
            if (m_bModoDespliegueTropas && m_DesplValid)
                if (game::ICamera* pCamara = m_Camara.Get())
                    pCamara->SetAllowedMovement(kMovimientoCamaraCaja, true);
            return true;
        case kUIRClick:
            BeginMoveCapture(msg.Param(1), msg.Param(2));
            return true;
        case kUIRRelease:
            // After a double-click the order has been given, so this release neither ends the
            // capture nor touches the arrow here.
            if (m_DblClickInfo.m_IgnoreRRelease)
            {
                m_DblClickInfo.m_IgnoreRRelease = false;
                return true;
            }
            if (m_DragInfo.bDragEnProceso)
                return true;
            // Without a selection there is no move to finish, so only the arrow is dealt with.
            if (bConSeleccion)
                EndMoveCapture();
            else
                ShowArrow(false, true);
            return true;
        case kUIRDrag:
            if (bConSeleccion)
                DragOrientation(msg);
            return true;
        case kUIFinDrag:
            if (game::ICamera* pCamara = m_Camara.Get())
                pCamara->SetAllowedMovement(kMovimientoCamaraCaja, true);
            EndDrag(msg);
            return true;
        default:
            return false;
        }
    case kTSEL:
        if (msg.uMsg != kUILRelease)
            return false;
        if (!Paused())
        {
            m_DragInfo.bDragActive = false;
            ApplySelection(msg);
            SetCursorName("CUR_MB_SELECT_TROPA_AMIGA");
        }
        return true;
    case kSTRO:
        if (msg.uMsg == MSG_GAME_BUTTON_SELECT)
            return true; // the cursor was reset above
        if (msg.uMsg != MSG_GAME_BUTTON_RELEASE)
            return false;
        ApplySelection(msg);
        return true;
    case kK_CA:
    {
        if (msg.uMsg != kUIKeyDown && msg.uMsg != kUIKeyUp)
            return false;
        // The second attack mode lasts as long as the key is held: the key-down sets it and the
        // key-up clears it.
        m_InteractStateInfo.bKeySecondModeAtack = msg.uMsg == kUIKeyDown;
        int32_t& state = m_InteractStateInfo.state;
        // Over a target that allows both attacks the two modes are exchanged at once, so the
        // cursor follows the key without a mouse movement. The bar is consulted again afterwards
        // because a pressed button may rule the new state out.
        if (state == kDistCac || state == kCacDist)
        {
            state = state == kDistCac ? kCacDist : kDistCac;
            AdjustForBar(m_AutoUpdateInteractStateInfo.uLastXMousePos,
                         m_AutoUpdateInteractStateInfo.uLastYMousePos, ReadSelection());
            UpdateCursor();
        }
        if (state == kOcupar)
            FlipOccupationSide(msg);
        return true;
    }
    case kK_UN:
        if (msg.uMsg != kUIKeyDown)
            return false;
        UnselectAll();
        return true;
    case kKMAP:
        if (msg.uMsg != kUIKeyDown)
            return false;
        ToggleMinimap();
        // The minimap appears or vanishes under a mouse that may be at rest, so the input is asked
        // to work out anew which control lies below it.
        if (IUIInput* pInput = GetUIPorts().pInput)
            pInput->UpdateHover();
        return true;
    case kKDOC:
        if (msg.uMsg != kUIKeyDown)
            return false;
        ShowBattleControls(!m_bBarraCtrlTropaVisible);
        // Reads the flag that ShowBattleControls has just changed, so both bars go the same way.
        // Calling them in the other order would show one bar and hide the other.
        ShowPlayersBar(m_bBarraCtrlTropaVisible);
        return true;
    case kMMAP:
        if (msg.uMsg == kUIMouseEnter)
            return true;
        if (msg.uMsg != kUIMinimapaClick)
            return false;
        // A click on the minimap can move the camera; checking here updates the map and the hover
        // request without waiting for the next logic step.
        CheckCamera();
        return true;
    case kBACM:
        if (msg.uMsg == MSG_GAME_BUTTON_RELEASE)
        {
            ToggleMinimap();
            return true;
        }
        return bEntra;
    default:
        break;
    }
    // The controls whose entry only resets the cursor (done above).
    static constexpr uint32_t kReinician[] = {kBARC,          kCBAJ,          FourCC("MBDT"), FourCC("ZBCT"),
                                              FourCC("GACI"), FourCC("GIAC"), FourCC("GCIA"), FourCC("GTGA"),
                                              FourCC("GTGB"), FourCC("GTGC")};
    return bEntra &&
           std::find(std::begin(kReinician), std::end(kReinician), msg.uSender) != std::end(kReinician);
}

// Closes what BeginMoveCapture opened. The stored facing is dropped only over a valid move target;
// in other states it is left as it is.
void CUIGameBattleMain::EndMoveCapture()
{
    m_ordenMovInfo.captured = false;
    if (m_InteractStateInfo.state == kMovValido)
    {
        m_ordenMovInfo.orientar = false;
        m_ordenMovInfo.orientacion = 0.0f;
    }
    ShowArrow(false, true);
}

// ---------------------------------------------------------------------------------------------------------
// Named messages

void CUIGameBattleMain::SendToPlayer(uint32_t uMsg, MsgParam p1, MsgParam p2)
{
    // The player is addressed by its registered name, so the screen holds no pointer to it.
    sMsg msg;
    msg.m_uMsg = uMsg;
    msg.m_P1 = p1;
    msg.m_P2 = p2;
    SendMsg(StrHandle(kNombreJugadorHumano), &msg);
}

// Lets the tutorial script see a game message and tells whether it blocks it. The sequencer is
// fetched again after sending, because handling the message may have ended or freed it.
bool CUIGameBattleMain::SequencerFilters(const sMsg& msg)
{
    if (!IsTutorial())
        return false;
    CUI_LUABattleSequencer* pSec = GetSequencer();
    if (pSec == nullptr || !pSec->IsSequencing())
        return false;
    SendMsg(StrHandle(kNombreTutorial), &msg);
    pSec = GetSequencer();
    return pSec != nullptr && pSec->IsGameMessageBlocked(msg);
}

void CUIGameBattleMain::OnMessage(const sMsg* pMsg)
{
    if (pMsg == nullptr || !IsOpened())
        return;
    const sMsg& msg = *pMsg;
    // Only message 11 and those from 14 upwards can be blocked by the script. The others, such as
    // losses and removed troops, always reach the screen, so its displays keep in step with the
    // battle.
    if ((msg.m_uMsg == 11 || msg.m_uMsg >= 14) && SequencerFilters(msg))
        return;
    // Read as a troop by many of the cases, but P1 is the building for 12 and 13, the player for
    // 17, and a text handle for 32 and 33.
    const uint32_t uTropa = static_cast<uint32_t>(msg.m_P1);
    // Null unless the building window is the current one, so messages about garrisons change that
    // window only while it is in use.
    auto* pEdificio = m_ActVentanaInfoCursor == kVentanaEdificio
                          ? Control<CUIC_VentanaInfoCursorBatallaEdificio>(kVICE)
                          : nullptr;
    auto* pMapa = Control<CUIC_MinBattleMap>(kMMAP);
    auto* pBarra = Control<CUIC_BarraControlTropa>(kBARC);
    switch (msg.m_uMsg)
    {
    case 0:
    {
        SendToPlayer(15, uTropa, 3);
        if (ITroopSelector* pSelector = GetTroopSelector())
            pSelector->Remove(uTropa);
        if (pBarra != nullptr)
            pBarra->RefreshOrders(m_Grupos.Get(), true);
        UpdateReinforcementButton(true);
        if (pMapa != nullptr)
            pMapa->RemoveEfectivo(uTropa);
        // Cleared directly, so that ReportTroopUnderCursor does not later send message 16 for a
        // troop that has been removed.
        if (m_uTropaBajoCursor == uTropa)
            m_uTropaBajoCursor = 0;
        if (auto* pVict = Control<CUIC_VentanaInfoCursorBatallaTropa>(kVICT);
            pVict != nullptr && pVict->GetIDTropa() == uTropa)
            HideCursorWindow(true);
        RefreshSelection();
        break;
    }
    case 1:
    {
        // A soldier fell (or the troop changed): its button and its side's bar show what is left.
        STroopView view;
        const IHudTroops* pTropas = m_Tropas.Get();
        const bool bVista = pTropas != nullptr && pTropas->GetTropa(uTropa, view);
        if (ITroopSelector* pSelector = GetTroopSelector())
        {
            pSelector->RefreshTropas();
            if (bVista)
            {
                // Losses are the strength derived from the total life less the units present: 120
                // against 95 gives 25. If more units are present than that strength, the result is
                // 0 and not a wrapped number.
                const uint32_t uFuerza = TroopStrengthFromVida(view.iVidaTotal);
                pSelector->SetBajasTropa(uTropa, uFuerza > view.uUnidades ? uFuerza - view.uUnidades : 0);
            }
        }
        if (auto* pContador = Control<CUIC_ContadorBajasCombate>(kCBAJ); pContador != nullptr && bVista)
            pContador->Refresh(view.uBando);
        // The window is refreshed at m_iSlidePos, its present place, so one that is sliding out
        // does not jump back.
        if (auto* pVict = Control<CUIC_VentanaInfoCursorBatallaTropa>(kVICT);
            pVict != nullptr && m_ActVentanaInfoCursor == kVentanaTropa && pVict->GetIDTropa() == uTropa)
            pVict->ShowForTroop(m_iSlidePos, pVict->GetFinalPosY(), uTropa);
        break;
    }
    case 2:
        if (pMapa != nullptr)
            pMapa->UpdateEfectivo(uTropa);
        if (IsTutorial())
        {
            STroopView view;
            if (const IHudTroops* pTropas = m_Tropas.Get();
                pTropas != nullptr && pTropas->GetTropa(uTropa, view))
            {
                // The tutorial gets the troop's place as message 6, with the first and third
                // coordinate packed into P2 and P3 as floats; the height is left out.
                sMsg aviso;
                aviso.m_uMsg = 6;
                aviso.m_P1 = uTropa;
                aviso.m_P2 = MsgParamFromFloat(view.pos[0]);
                aviso.m_P3 = MsgParamFromFloat(view.pos[2]);
                SendMsg(StrHandle(kNombreTutorial), &aviso);
            }
        }
        break;
    case 3:
        if (pEdificio != nullptr)
            pEdificio->OnTroopEntered(uTropa, static_cast<uint32_t>(msg.m_P2),
                                      static_cast<uint32_t>(msg.m_P3));
        ReEvaluate();
        // Has to follow ReEvaluate, because EvaluateHover ends by clearing this flag. It asks for
        // one more evaluation in a later step.
        m_AutoUpdateInteractStateInfo.bAutoUpdateActive = true;
        break;
    case 4:
        if (pEdificio != nullptr)
            pEdificio->OnTroopLeft(uTropa, static_cast<uint32_t>(msg.m_P2), static_cast<uint32_t>(msg.m_P3));
        ReEvaluate();
        break;
    case 5:
        if (ITroopSelector* pSelector = GetTroopSelector())
            pSelector->SetActividadTropa(uTropa, static_cast<uint32_t>(msg.m_P2));
        if (pMapa != nullptr)
            pMapa->SetTroopActivity(uTropa, static_cast<int32_t>(msg.m_P2));
        break;
    case 6:
        if (ITroopSelector* pSelector = GetTroopSelector())
        {
            const float fValor = MsgParamToFloat(msg.m_P2);
            pSelector->SetValorBarraTropa(uTropa, fValor);
            // A bar value of exactly 0 also switches the troop's activity to 2.
            if (fValor == 0.0f)
                pSelector->SetActividadTropa(uTropa, 2);
        }
        break;
    case 7:
        Refresh(true);
        break;
    case 11:
        if (const IHudGroups* pGrupos = m_Grupos.Get();
            pGrupos != nullptr &&
            pGrupos->FindTroopInGroup(uTropa, ISelectionGroups::kGrupoSeleccion, nullptr))
            Refresh(true);
        break;
    case 12:
        if (pEdificio != nullptr)
            pEdificio->CloseIfShown(uTropa, static_cast<uint32_t>(msg.m_P2));
        // If an evaluation is already waiting it will pick up the change, so none is made here.
        if (!m_AutoUpdateInteractStateInfo.bAutoUpdateActive)
            ReEvaluate();
        break;
    case 13:
        if (pEdificio != nullptr)
            pEdificio->SetResistance(uTropa, static_cast<uint32_t>(msg.m_P2),
                                     static_cast<uint32_t>(msg.m_P3));
        break;
    case 17:
        SetLocalPlayer(uTropa);
        // The group still holds the former player's selection; it is emptied before
        // RefreshSelection copies it to the bar and the minimap.
        if (IHudGroups* pGrupos = m_Grupos.Get())
            pGrupos->ClearGroup(ISelectionGroups::kGrupoSeleccion);
        RefreshSelection();
        break;
    case 18:
    case 19:
        if (pBarra != nullptr)
            pBarra->RefreshOrders(m_Grupos.Get(), true);
        if (pMapa != nullptr && m_Grupos.Get() != nullptr)
            pMapa->SyncEfectivoSelection(*m_Grupos.Get());
        RebuildWaypointMarkers(true);
        break;
    case 20:
        SetLocalPlayer(m_uIDJugador);
        break;
    case 21:
        if (!m_DesplInfinito)
            EndDeployment();
        break;
    case 22:
        SendToPlayer(22, msg.m_P1, msg.m_P2);
        break;
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 35:
    case 36:
        SendToPlayer(msg.m_uMsg);
        break;
    case 32:
        if (CUIC_VisorTextoEmergente* pVisor = Control<CUIC_VisorTextoEmergente>(kVTEM))
        {
            // P4 is read as a pointer to a handle, so it must stay valid while the message is
            // handled. Null gives an empty font handle.
            const auto* phFuente = MsgParamToPtr<const StrHandle>(msg.m_P4);
            // P5 carries two values: the upper 16 bits are multiplied by 1000 and the lower 16 are
            // passed as they are. 0x00050014 gives 5000 and 20. The largest upper half, 65535,
            // still fits in 32 bits after the multiplication.
            const uint32_t uP5 = static_cast<uint32_t>(msg.m_P5);
            pVisor->AddText(StrHandle::Share(static_cast<StrHandleId>(msg.m_P1)),
                            static_cast<uint32_t>(msg.m_P3), phFuente != nullptr ? *phFuente : StrHandle(),
                            0.0f, (uP5 >> 16) * 1000u, uP5 & 0xFFFFu, 0, true, false);
        }
        break;
    case 33:
        if (CUIC_VisorTextoEmergente* pVisor = Control<CUIC_VisorTextoEmergente>(kVTNA))
        {
            const uint32_t uSegundos = static_cast<uint32_t>(msg.m_P5);
            // Seconds become milliseconds with a ceiling: up to 4294967 the product fits in 32
            // bits, and anything above gives UINT32_MAX in place of a wrapped, much shorter time.
            const uint32_t uMs = uSegundos > UINT32_MAX / 1000u ? UINT32_MAX : uSegundos * 1000u;
            pVisor->AddText(StrHandle::Share(static_cast<StrHandleId>(msg.m_P1)),
                            static_cast<uint32_t>(msg.m_P2), nullptr, uMs, 1500, 1500, 0, 1);
        }
        break;
    case 34:
        if (CUIC_VisorTextoEmergente* pVisor = Control<CUIC_VisorTextoEmergente>(kVTNA))
            pVisor->ClearLines();
        break;
    case 8:
        RemoveWaypointMarker(uTropa, static_cast<uint32_t>(msg.m_P2));
        break;
    case 9:
        OnWaypointAdded(uTropa, MsgParamToPtr<const float>(msg.m_P2));
        break;
    case 10:
        RemoveWaypointMarkers(uTropa);
        break;
    case 29:
        ShowSinglePreview();
        break;
    default:
        // 30 and 31 have no viewer operation; 14 to 16 and above 36 mean nothing to the screen.
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Interaction state

CUIGameBattleMain::SSeleccion CUIGameBattleMain::ReadSelection() const
{
    // Gathers once what the hover passes ask about the selection, so they all judge by the same
    // data. bArtilleriaLista can be true only if bTodaArtilleria is. Without groups or with an
    // empty selection the record keeps its initial values.
    SSeleccion sel;
    if (const IHudGroups* pGrupos = m_Grupos.Get())
    {
        const uint32_t g = ISelectionGroups::kGrupoSeleccion;
        sel.uNum = pGrupos->GetNumTropas(g);
        if (sel.uNum > 0)
        {
            sel.uOrdenes = pGrupos->GetActionFlags(g, true, false);
            sel.uTipos = pGrupos->GetTypeBits(g);
            sel.bTodaArtilleria = pGrupos->AllArtillery(g);
            sel.bArtilleriaLista = sel.bTodaArtilleria && pGrupos->AllArtilleryReady(g);
        }
    }
    return sel;
}

// Without a camera this is the origin, and distances in the hover passes are then measured from
// there.
TVector3 CUIGameBattleMain::CameraPosition() const
{
    const game::ICamera* pCamara = m_Camara.Get();
    return pCamara != nullptr ? pCamara->GetPosition() : TVector3{};
}

// When there is no camera the answer is false and ray is left untouched, so it must not be used
// without testing the result.
bool CUIGameBattleMain::MakeRay(uint32_t x, uint32_t y, CRay& ray) const
{
    const game::ICamera* pCamara = m_Camara.Get();
    if (pCamara == nullptr)
        return false;
    const game::ICamera::SScreenRay screen =
        pCamara->UnprojectScreen(static_cast<float>(x), static_cast<float>(y));
    ray = CRay(screen.origin, screen.direction);
    return true;
}

// Stores a state whose target is a screen position. Building and troop targets keep their own
// parameters instead, written by setBuilding and EvaluateTroop, and tipoObjetivo tells the kinds
// apart.
void CUIGameBattleMain::SetState(int32_t iState, int32_t iTipo, uint32_t x, uint32_t y)
{
    m_InteractStateInfo.state = iState;
    m_InteractStateInfo.tipoObjetivo = iTipo;
    m_InteractStateInfo.movParams.x = x;
    m_InteractStateInfo.movParams.y = y;
}

// Repeats the evaluation at the last mouse position, for changes that come without a mouse
// movement. While the mouse is over another control it does nothing.
void CUIGameBattleMain::ReEvaluate()
{
    if (!m_bInControlZone)
        EvaluateHover(m_AutoUpdateInteractStateInfo.uLastXMousePos,
                      m_AutoUpdateInteractStateInfo.uLastYMousePos);
}

// Finds what lies under the mouse and what the selection can do with it. Ground, building and
// troop are tried in this order with a common fBest, the distance to beat, and a later pass
// replaces the state of an earlier one when it wins. Pressed order buttons then have the last
// word, and the cursor is set from the result.
void CUIGameBattleMain::EvaluateHover(uint32_t x, uint32_t y)
{
    if (!m_bInControlZone && !m_bModoDespliegueTropas)
    {
        CRay ray;
        if (MakeRay(x, y, ray))
        {
            const SSeleccion sel = ReadSelection();
            float fBest = FLT_MAX;
            // A window is wanted only when this evaluation shows one: off the target it slides out.
            m_bVentanaDeseada = false;
            EvaluateGround(ray, x, y, sel, fBest);
            EvaluateBuilding(ray, x, y, sel, fBest);
            EvaluateTroop(ray, x, y, sel, fBest);
            AdjustForBar(x, y, sel);
            // Checked after AdjustForBar, because a pressed button may have replaced the
            // occupation state; the candidate is then hidden even though the building pass had
            // found one.
            if (m_InteractStateInfo.state == kOcupar && m_iCandidatoEdificio >= 0)
                ShowOccupationCandidate(static_cast<uint32_t>(m_iCandidatoEdificio),
                                        static_cast<uint32_t>(m_iCandidatoModulo));
            else
                HideOccupationCandidate();
            UpdateCursor();
        }
    }
    // Cleared even if nothing could be evaluated, so a request made over another control does not
    // stay pending.
    m_AutoUpdateInteractStateInfo.bAutoUpdateActive = false;
}

void CUIGameBattleMain::EvaluateGround(const CRay& ray, uint32_t x, uint32_t y, const SSeleccion& sel,
                                       float& fBest)
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (pCampo == nullptr)
        return;
    // The navigation surface decides when the ray meets it. Otherwise the terrain point counts if
    // its sector is active, its flags are not exactly 0x20000 and the selected troops can use it.
    TVector3 navPoint{};
    const bool bNav = pCampo->NavIntersectRay(ray, navPoint);
    bool bPuede = bNav;
    TVector3 terreno{};
    if (!bNav && pCampo->CastTerrainRay(ray, terreno))
    {
        IHudBattlefield::SSectorHud sector;
        if (pCampo->FindSectorAt(terreno.x, terreno.z, sector) && sector.bActivo && sector.uFlags != 0x20000)
        {
            bPuede = true;
            const IHudGroups* pGrupos = m_Grupos.Get();
            const IHudTroops* pTropas = m_Tropas.Get();
            for (uint32_t i = 0; pGrupos != nullptr && i < sel.uNum; ++i)
            {
                STroopView view;
                const uint32_t uID = pGrupos->GetTropaEnGrupo(ISelectionGroups::kGrupoSeleccion, i);
                if (pTropas == nullptr || !pTropas->GetTropa(uID, view))
                    continue;
                // Class 2 uses the artillery mask. One selected troop without a common bit makes
                // the point unusable for the whole selection: on flags 0x400 infantry passes, but
                // a single gun in the group refuses it.
                const uint32_t uMascara = view.uClase == 2 ? kMascaraArtilleria : kMascaraInfCab;
                if ((uMascara & sector.uFlags) == 0)
                    bPuede = false;
            }
        }
    }
    bool bRespuesta = false;
    TVector3 point{};
    if (bNav)
    {
        point = navPoint;
        IHudBattlefield::SSectorHud sector;
        // A point on the navigation surface still needs an active sector below it to count as an
        // answer.
        bRespuesta = pCampo->FindSectorAt(point.x, point.z, sector) && sector.bActivo;
    }
    else if (bPuede)
    {
        point = terreno;
        bRespuesta = true;
    }
    bool bBatido = false;
    // The first pass sees fBest at FLT_MAX and so sets it. If the ground gives no usable point,
    // fBest stays there, and then any building or troop hit is near enough.
    if (bNav || bPuede)
    {
        const float fDist = Length(point - CameraPosition());
        if (fDist > fBest)
            bBatido = true;
        else
            fBest = fDist;
    }
    if (!bBatido)
    {
        if (sel.uNum == 0 || !bRespuesta)
            SetState(kMovNoValido, kObjetivoSuelo, x, y);
        else
        {
            // The order of the tests is the order of preference: moving, then artillery ready to
            // fire, artillery not ready, and leaving a building. The move bit hides the rest, so
            // artillery that can move gets the move state on open ground.
            int32_t iState = kMovNoValido;
            if ((sel.uOrdenes & kBitOrdenMover) != 0)
                iState = kMovValido;
            else if (sel.bTodaArtilleria && sel.bArtilleriaLista)
                iState = kArtilleriaSuelo;
            else if (sel.bTodaArtilleria)
                iState = kArtilleriaNoPosible;
            else if ((sel.uOrdenes & kBitOrdenDesocupar) != 0)
                iState = kDesocupar;
            SetState(iState, bNav ? kObjetivoEdificio : kObjetivoSuelo, x, y);
            if (iState == kArtilleriaSuelo)
                ArtilleryRangeCheck(ray, x, y, sel);
        }
    }
    HighlightModule(false, 0, 0);
    // Only starts the slide; no position changes here. If a later pass finds a target, its Show
    // function stops the slide in the same evaluation, so a window over a steady target does not
    // move.
    if (!m_bVentanaDeseada)
        HideCursorWindow(false);
}

// Chooses the refusing state that matches the selection. Any artillery decides first, even in a
// mixed group; then the two X bits, with the held key choosing which attack is named first;
// without either bit the general refusal remains.
int32_t CUIGameBattleMain::NotPossibleState(const SSeleccion& sel) const
{
    if ((sel.uTipos & kTiposArtilleria) != 0)
        return kArtilleriaNoPosible;
    const bool bDist = (sel.uOrdenes & kOrdenDistX) != 0;
    const bool bCac = (sel.uOrdenes & kOrdenCacX) != 0;
    if (bDist && bCac)
        return m_InteractStateInfo.bKeySecondModeAtack ? kCacDistNoPosible : kDistCacNoPosible;
    if (bDist)
        return kAtaqueDistNoPosible;
    if (bCac)
        return kAtaqueCacNoPosible;
    return kAtaqueNoPosible;
}

void CUIGameBattleMain::EvaluateBuilding(const CRay& ray, uint32_t x, uint32_t y, const SSeleccion& sel,
                                         float& fBest)
{
    // Reset before any test, so EvaluateHover shows no candidate left over from an earlier
    // building.
    m_iCandidatoEdificio = -1;
    m_iCandidatoModulo = -1;
    const IHudBattlefield* pCampo = m_Campo.Get();
    CRayPicker* pPicker = m_Picker.Get();
    const SPickHit* pHit = nullptr;
    SPickShapeOwner owner;
    if (pCampo != nullptr && pPicker != nullptr && pPicker->PickRay(ray, CRayPicker::kStopPerNode))
    {
        // The nearest building hit.
        float fT = FLT_MAX;
        // The picker's hits may include other kinds of owner and are not taken to be sorted: only
        // kind 1 counts here, and the smallest ray parameter wins.
        for (const SPickHit& hit : pPicker->GetHits())
            if (CPickShapeManager::OwnerOf(hit).kind == 1 && hit.m_fT < fT)
            {
                fT = hit.m_fT;
                pHit = &hit;
            }
    }
    IHudBattlefield::SEdificioHud edificio;
    if (pHit != nullptr)
    {
        owner = CPickShapeManager::OwnerOf(*pHit);
        // A hit whose building the battlefield does not know counts as no hit.
        if (!pCampo->GetEdificio(owner.objectIndex, edificio))
            pHit = nullptr;
    }
    if (pHit != nullptr)
    {
        // Point, building and module are copied out of the hit now. pHit points into the picker's
        // own list, and ArtilleryRangeCheck below picks again.
        const TVector3 point = ray.PointAt(pHit->m_fT);
        const uint32_t uEdif = owner.objectIndex;
        const uint32_t uMod = owner.module;
        auto setBuilding = [&](int32_t iState)
        {
            m_InteractStateInfo.state = iState;
            m_InteractStateInfo.tipoObjetivo = kObjetivoEdificio;
            m_InteractStateInfo.edificioParams.uIDEdificio = uEdif;
            m_InteractStateInfo.edificioParams.uIdxModulo = uMod;
            m_InteractStateInfo.edificioParams.uUbicacion = 0;
            m_InteractStateInfo.edificioParams.puntoIntersecX = point.x;
            m_InteractStateInfo.edificioParams.puntoIntersecY = point.y;
            m_InteractStateInfo.edificioParams.puntoIntersecZ = point.z;
        };
        // Type 10 is taken without comparing distances and leaves fBest alone, so a troop is still
        // measured against the ground. It can be fired at or moved to, but it has no occupation or
        // garrison states.
        if (edificio.uTipo == 10)
        {
            if (sel.bTodaArtilleria && sel.bArtilleriaLista)
                setBuilding(kArtilleriaSuelo);
            else if ((sel.uOrdenes & kBitOrdenMover) != 0 && !sel.bTodaArtilleria)
                SetState(kMovValido, kObjetivoEdificio, x, y);
            else
                SetState(sel.bTodaArtilleria ? kArtilleriaNoPosible : kMovNoValido, kObjetivoEdificio, x, y);
            HighlightModule(true, uEdif, uMod);
            ShowBuildingWindow(uEdif, uMod);
        }
        else
        {
            const float fDist = Length(point - CameraPosition());
            // With the ground at 300, a building hit at 340 still wins, since 340 is within 300
            // plus 50. The smaller value is kept, so fBest stays 300 and a troop at 320 then loses
            // to the building.
            if (fDist <= fBest + kToleranciaEdificio)
            {
                fBest = std::min(fBest, fDist);
                // Type 1 is treated like ground: move or no move, without a module highlight or an
                // info window.
                if (edificio.uTipo == 1)
                {
                    if ((sel.uOrdenes & kBitOrdenMover) != 0)
                        SetState(kMovValido, kObjetivoEdificio, x, y);
                    else
                        SetState(kMovNoValido, kObjetivoSuelo, x, y);
                    m_bVentanaDeseada = false;
                }
                else
                {
                    IHudBattlefield::SModuloHud modulo;
                    pCampo->GetModulo(uEdif, uMod, modulo);
                    // A module with type bit 2 or 4 but no places cannot be occupied, whatever is
                    // selected.
                    if ((modulo.uTipo & (2u | 4u)) != 0 && modulo.uPlazas < 1)
                    {
                        setBuilding(kOcuparNoPosible);
                    }
                    else
                    {
                        // A building without an owner counts as the player's own, which allows its
                        // occupation.
                        const bool bPropio = !edificio.bConPropietario ||
                                             edificio.uBando == pCampo->GetBandoJugador(m_uIDJugador);
                        const bool bGuarnecido = modulo.uTropaApostada != 0;
                        // Cavalry can attack a free module without the melee order bit if the
                        // building's category is 2 or 3. A cavalry type bit with a free module of
                        // a type 5 building gives category 2, and so bCac.
                        const bool bCac = (sel.uOrdenes & kOrdenCac) != 0 ||
                                          ((sel.uTipos & kTiposCaballeria) != 0 && modulo.bLibre &&
                                           (BuildingCategory(edificio.uTipo) == 2 ||
                                            BuildingCategory(edificio.uTipo) == 3));
                        const bool bDist = (sel.uOrdenes & kOrdenDist) != 0;
                        // Starts from the refusal; the branches below replace it where something
                        // is possible, and the first one that applies decides.
                        setBuilding(NotPossibleState(sel));
                        if (!bPropio && !bGuarnecido)
                            m_InteractStateInfo.state = kOcuparNoPosible;
                        else if (bPropio && (edificio.uFlags & 8u) != 0 && !bGuarnecido &&
                                 (sel.uOrdenes & kBitOrdenOcupar) != 0)
                        {
                            m_InteractStateInfo.state = kOcupar;
                            const uint32_t uPrimera =
                                m_Grupos.Get() != nullptr
                                    ? m_Grupos.Get()->GetTropaEnGrupo(ISelectionGroups::kGrupoSeleccion, 0)
                                    : 0;
                            // The side is chosen for the first troop of the selection.
                            m_InteractStateInfo.edificioParams.uUbicacion =
                                pCampo->ChooseBuildingSide(uPrimera, uEdif);
                            m_iCandidatoEdificio = static_cast<int32_t>(uEdif);
                            m_iCandidatoModulo = static_cast<int32_t>(uMod);
                        }
                        else if (!bPropio && sel.uOrdenes != 0)
                        {
                            if (bDist && bCac)
                                m_InteractStateInfo.state =
                                    m_InteractStateInfo.bKeySecondModeAtack ? kCacDist : kDistCac;
                            else if (bDist)
                                m_InteractStateInfo.state = kAtaqueDist;
                            else if (bCac)
                                m_InteractStateInfo.state = kAtaqueCac;
                        }
                        else if (bPropio && bGuarnecido)
                        {
                            // The player's own garrison is treated as a troop to select, so the
                            // target changes from the building to the troop stationed in the
                            // module.
                            m_InteractStateInfo.state = kSeleccionarPropia;
                            m_InteractStateInfo.tipoObjetivo = kObjetivoTropa;
                            m_InteractStateInfo.tropaParams.uIDTropa = modulo.uTropaApostada;
                        }
                        else if (bPropio && !bGuarnecido)
                        {
                            const bool bArt = (sel.uTipos & kTiposArtilleria) != 0;
                            const bool bInfCab = (sel.uTipos & (kTiposInfanteria | kTiposCaballeria)) != 0;
                            // For an empty building of the player's own, a group that is not pure
                            // artillery and has the leave order is refused occupation. Pure
                            // artillery with the ranged order may fire at it.
                            if ((!bArt || bInfCab) && (sel.uOrdenes & kBitOrdenDesocupar) != 0)
                                m_InteractStateInfo.state = kOcuparNoPosible;
                            else if (bArt && !bInfCab && bDist)
                                m_InteractStateInfo.state = kAtaqueDist;
                        }
                    }
                    // A ranged attack by ready artillery is still subject to distance, and the
                    // check replaces the state with one of the artillery states.
                    if (m_InteractStateInfo.state == kAtaqueDist && sel.bTodaArtilleria &&
                        sel.bArtilleriaLista)
                        ArtilleryRangeCheck(ray, x, y, sel);
                    HighlightModule(true, uEdif, uMod);
                    ShowBuildingWindow(uEdif, uMod);
                }
            }
        }
    }
}

// Message 16 tells the player object about the troop under the cursor, with 0 for leaving and 1
// for entering. The old troop is always released first, so at most one counts as entered; a troop
// that stays under the cursor gets the pair again.
void CUIGameBattleMain::ReportTroopUnderCursor(uint32_t uIDTropa)
{
    if (m_uTropaBajoCursor != 0)
    {
        SendToPlayer(16, m_uTropaBajoCursor, 0);
        m_uTropaBajoCursor = 0;
    }
    if (uIDTropa != 0)
    {
        SendToPlayer(16, uIDTropa, 1);
        m_uTropaBajoCursor = uIDTropa;
    }
}

// An entry that is not a single soldier is preferred, and soldiers count only if there is no
// other. Among equals the last one in the list is taken. The pointer leads into m_PickScratch and
// is valid only until the next pick refills it.
const IHudBattlefield::SEntradaPick* CUIGameBattleMain::PickEntry(const CRay& ray)
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    const IHudBattlefield::SEntradaPick* pEntrada = nullptr;
    if (pCampo == nullptr)
        return nullptr;
    pCampo->PickTroops(ray, m_PickScratch);
    for (const IHudBattlefield::SEntradaPick& entrada : m_PickScratch)
        if (!entrada.bSoldado)
            pEntrada = &entrada;
    if (pEntrada == nullptr)
        for (const IHudBattlefield::SEntradaPick& entrada : m_PickScratch)
            pEntrada = &entrada;
    return pEntrada;
}

void CUIGameBattleMain::EvaluateTroop(const CRay& ray, uint32_t x, uint32_t y, const SSeleccion& sel,
                                      float& fBest)
{
    const IHudTroops* pTropas = m_Tropas.Get();
    const IHudBattlefield::SEntradaPick* pEntrada = PickEntry(ray);
    bool bBatido = true;
    if (pEntrada != nullptr)
    {
        // The entry's radius is taken off, so the distance is to its near edge: a troop 210 away
        // with radius 15 counts as 195 and beats ground at 200. Unlike a building it gets no
        // tolerance.
        const float fDist = Length(pEntrada->pos - CameraPosition()) - pEntrada->fRadio;
        if (fDist <= fBest)
        {
            fBest = fDist;
            bBatido = false;
        }
    }
    if (pEntrada == nullptr || bBatido)
    {
        if (m_bModoDespliegueTropas && !bBatido)
        {
            SetState(kMovNoValido, kObjetivoSuelo, x, y);
            m_bVentanaDeseada = false;
            HideCursorWindow(false);
        }
        ReportTroopUnderCursor(0);
        return;
    }
    const uint32_t uTropa = pEntrada->uIDTropa;
    m_InteractStateInfo.tipoObjetivo = kObjetivoTropa;
    std::fill(std::begin(m_InteractStateInfo.words), std::end(m_InteractStateInfo.words), 0u);
    m_InteractStateInfo.tropaParams.uIDTropa = uTropa;
    const bool bPropia =
        pTropas != nullptr && m_uIDJugador != 0 && pTropas->GetIDJugador(uTropa) == m_uIDJugador;
    if (bPropia)
    {
        m_InteractStateInfo.state = kSeleccionarPropia;
    }
    else
    {
        int32_t iState = -1;
        const bool bDist = (sel.uOrdenes & (kOrdenDistX | kOrdenDist)) != 0;
        const bool bCac = (sel.uOrdenes & kOrdenCacX) != 0;
        bool bAtacable = true;
        // Only a lone selected troop is asked about its square: while in square it must accept
        // this target. A group of several counts as able to attack.
        if (sel.uNum == 1 && pTropas != nullptr && m_Grupos.Get() != nullptr)
        {
            const uint32_t uSel = m_Grupos.Get()->GetTropaEnGrupo(ISelectionGroups::kGrupoSeleccion, 0);
            bAtacable = !pTropas->IsInSquare(uSel) || pTropas->AcceptsAttackInSquare(uSel, uTropa);
        }
        if (bDist && bCac)
        {
            if (bAtacable)
            {
                const auto* pBarra = Control<CUIC_BarraControlTropa>(kBARC);
                const bool bCacAbajo = pBarra != nullptr && pBarra->IsButtonPressed(kBACC);
                const bool bTecla = m_InteractStateInfo.bKeySecondModeAtack;
                // The pressed melee button and the held key each reverse the order of the modes.
                // With neither, ranged comes first; with one of them, melee does; with both,
                // ranged again.
                iState = bCacAbajo ? (bTecla ? kDistCac : kCacDist) : (bTecla ? kCacDist : kDistCac);
            }
        }
        else if (bDist)
        {
            if (bAtacable)
                iState = kAtaqueDist;
        }
        else if (bCac)
        {
            iState = kAtaqueCac;
        }
        // -1 means that no attack was found. Selections other than pure artillery then get a
        // refusing state, while pure artillery keeps -1 and with it the state left by the ground
        // or building pass.
        if ((iState < 0 || m_bModoDespliegueTropas) && !sel.bTodaArtilleria)
            iState = NotPossibleState(sel);
        if (iState >= 0)
            m_InteractStateInfo.state = iState;
    }
    ShowTroopWindow(uTropa);
    ReportTroopUnderCursor(uTropa);
    if (m_InteractStateInfo.state == kAtaqueDist && sel.bTodaArtilleria && sel.bArtilleriaLista)
        ArtilleryRangeCheck(ray, x, y, sel);
    HighlightModule(false, 0, 0);
}

// Replaces the current state with the artillery state that fits the target's distance: ground
// fire, too far or not possible. The kind of target is kept, but the target parameters become the
// screen position.
void CUIGameBattleMain::ArtilleryRangeCheck(const CRay& ray, uint32_t x, uint32_t y, const SSeleccion& sel)
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    const IHudTroops* pTropas = m_Tropas.Get();
    const IHudGroups* pGrupos = m_Grupos.Get();
    const int32_t iAntes = m_InteractStateInfo.state;
    TVector3 point{};
    bool bPunto = false;
    // The target point is the nearest building hit; only without one are the navigation surface
    // and then the terrain asked.
    if (CRayPicker* pPicker = m_Picker.Get();
        pPicker != nullptr && pPicker->PickRay(ray, CRayPicker::kStopPerNode))
    {
        float fT = FLT_MAX;
        for (const SPickHit& hit : pPicker->GetHits())
            if (CPickShapeManager::OwnerOf(hit).kind == 1 && hit.m_fT < fT)
            {
                fT = hit.m_fT;
                point = ray.PointAt(hit.m_fT);
                bPunto = true;
            }
    }
    if (!bPunto && pCampo != nullptr)
        bPunto = pCampo->NavIntersectRay(ray, point) || pCampo->CastTerrainRay(ray, point);
    int32_t iState = kArtilleriaSuelo;
    // The first troop that is too close or too far decides for the whole selection and ends the
    // loop. If the first gun is too far and the second too close, the state is kArtilleriaLejos.
    for (uint32_t i = 0; bPunto && pTropas != nullptr && pGrupos != nullptr && i < sel.uNum; ++i)
    {
        const uint32_t uID = pGrupos->GetTropaEnGrupo(ISelectionGroups::kGrupoSeleccion, i);
        if (pTropas->IsTargetTooClose(uID, point.x, point.z))
        {
            iState = kArtilleriaNoPosible;
            break;
        }
        if (pTropas->IsTargetTooFar(uID, point.x, point.z))
        {
            iState = kArtilleriaLejos;
            break;
        }
    }
    // Without a target point, or where the state was already an invalid move, fire is refused even
    // if each troop is in range.
    if (!bPunto || (iState == kArtilleriaSuelo && iAntes == kMovNoValido))
        iState = kArtilleriaNoPosible;
    SetState(iState, m_InteractStateInfo.tipoObjetivo, x, y);
}

void CUIGameBattleMain::AdjustForBar(uint32_t x, uint32_t y, const SSeleccion& sel)
{
    AdjustForBar(x, y, &sel);
}

// A null pSel means that the caller has no selection at hand; it is then read here, and only if a
// button makes it necessary.
void CUIGameBattleMain::AdjustForBar(uint32_t x, uint32_t y, const SSeleccion* pSel)
{
    const auto* pBarra = Control<CUIC_BarraControlTropa>(kBARC);
    if (pBarra == nullptr)
        return;
    const int32_t s = m_InteractStateInfo.state;
    // While this button is pressed only a valid move stands, and any other state becomes an
    // invalid one.
    if (pBarra->IsButtonPressed(kBIRA) && s != kMovValido)
    {
        SetState(kMovNoValido, m_InteractStateInfo.tipoObjetivo, x, y);
        return;
    }
    // With an attack button pressed, states that are no attack turn into the refusal matching the
    // selection, or into an invalid move if nothing is selected. Attack states pass unchanged.
    if ((pBarra->IsButtonPressed(kBADI) || pBarra->IsButtonPressed(kBACC)) &&
        (s == kMovValido || s == kSeleccionarPropia || s == kOcupar || s == kOcuparNoPosible ||
         s == kArtilleriaNoPosible || s == kArtilleriaLejos || s == kArtilleriaSuelo))
    {
        const SSeleccion sel = pSel != nullptr ? *pSel : ReadSelection();
        SetState(sel.uNum > 0 ? NotPossibleState(sel) : kMovNoValido, kObjetivoSuelo, x, y);
    }
}

void CUIGameBattleMain::UpdateCursor()
{
    // Indexed directly by the interaction state, so the entries must stay in the order of the
    // state values, and a new state needs its name at the same index.
    static const char* const kCursores[] = {
        "CUR_MB_POS_MOV_VALIDA",
        "CUR_MB_POS_MOV_NO_VALIDA",
        nullptr,
        "CUR_MB_SELECT_TROPA_AMIGA",
        nullptr, // 4: by the selection
        "CUR_MB_ATAQUE_DIST_X",
        "CUR_MB_ATAQUE_CAC",
        "CUR_MB_ATAQUE_CAC_X",
        "CUR_MB_ATAQUE_DIST_CAC",
        "CUR_MB_ATAQUE_DIST_CAC_X",
        "CUR_MB_ATAQUE_CAC_DIST",
        "CUR_MB_ATAQUE_CAC_DIST_X",
        nullptr, // 12: by the selection
        "CUR_MB_OCUPACION_EDIFICIO",
        "CUR_MB_OCUPACION_EDIFICIO_NO_VALIDA",
        "CUR_MB_DESOCUPACION_EDIFICIO",
        "CUR_MB_ATAQUE_ARTILLERIA_X",
        "CUR_MB_ATAQUE_ARTILLERIA_LEJOS",
        "CUR_MB_ATAQUE_ARTILLERIA",
        "CUR_MB_SELECT_TROPA_AMIGA",
        "CUR_MB_SELECT_TROPA_AMIGA",
    };
    const int32_t s = m_InteractStateInfo.state;
    // For no state or one outside the table the present cursor stays.
    if (s < 0 || s > kDespliegueNoValido || s == kNinguno)
        return;
    const char* pszCursor = kCursores[s];
    // These two states have a different look for artillery. The ranged attack asks whether the
    // whole selection is artillery, while the refusal asks whether any of it is.
    if (s == kAtaqueDist || s == kAtaqueNoPosible)
    {
        const SSeleccion sel = ReadSelection();
        if (s == kAtaqueDist)
            pszCursor = sel.bTodaArtilleria ? "CUR_MB_ATAQUE_ARTILLERIA" : "CUR_MB_ATAQUE_DIST";
        else
            pszCursor = (sel.uTipos & kTiposArtilleria) != 0 ? "CUR_MB_ATAQUE_ARTILLERIA_X"
                                                             : "CUR_MB_ATAQUE_NO_VALIDO";
    }
    m_lastCursor = StrHandle(pszCursor);
    if (IUICursor* pCursor = GetUIPorts().pCursor)
        pCursor->SetCursor(m_lastCursor);
}

// Used when the mouse leaves the field. It marks the mouse as being over a control, which blocks
// evaluations until the next OnMouseMove, and cancels the pending one. An info window the last
// evaluation wanted stays open.
void CUIGameBattleMain::ResetCursor()
{
    m_lastCursor = StrHandle("CUR_DEFAULT");
    if (IUICursor* pCursor = GetUIPorts().pCursor)
        pCursor->SetCursor(m_lastCursor);
    HighlightModule(false, 0, 0);
    m_bInControlZone = true;
    m_AutoUpdateInteractStateInfo.bAutoUpdateActive = false;
    if (!m_bVentanaDeseada)
        HideCursorWindow(false);
}

void CUIGameBattleMain::OnMouseMove(const sUIMsg& msg)
{
    // While a selection box is drawn the position is not stored and no evaluation is requested, so
    // the target state stays still. Deployment is the exception, since dragging there carries on
    // with its own hover.
    if (!m_DragInfo.bDragEnProceso || m_bModoDespliegueTropas)
    {
        m_AutoUpdateInteractStateInfo.uWaitTicksCounter = 0;
        m_AutoUpdateInteractStateInfo.bAutoUpdateActive = true;
        m_AutoUpdateInteractStateInfo.uLastXMousePos = msg.Param(1);
        m_AutoUpdateInteractStateInfo.uLastYMousePos = msg.Param(2);
    }
    m_bInControlZone = false;
}

// Compares the camera with its last known place and, on a change, updates the minimap and requests
// a new evaluation, because a mouse at rest now points at something else.
void CUIGameBattleMain::CheckCamera()
{
    const game::ICamera* pCamara = m_Camara.Get();
    if (pCamara == nullptr)
        return;
    const TVector3 pos = pCamara->GetPosition();
    const TVector3 ang = pCamara->GetAngles();
    auto differs = [](const TVector3& a, const TVector3& b)
    { return a.x != b.x || a.y != b.y || a.z != b.z; };
    // Exact comparison is enough, as any difference counts. If position and angles change
    // together, the position is stored now and the angles at the next call, which then reports a
    // change again.
    if (differs(pos, m_InfoPosCamera.actPos))
        m_InfoPosCamera.actPos = pos;
    else if (differs(ang, m_InfoPosCamera.actAngle))
        m_InfoPosCamera.actAngle = ang;
    else
        return;
    if (auto* pMapa = Control<CUIC_MinBattleMap>(kMMAP))
        pMapa->UpdateCamera();
    if (!m_bInControlZone)
    {
        m_AutoUpdateInteractStateInfo.bAutoUpdateActive = true;
        m_AutoUpdateInteractStateInfo.uWaitTicksCounter = 0;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Cursor windows and the highlight

void CUIGameBattleMain::ShowTroopWindow(uint32_t uIDTropa)
{
    // No info window opens while the battle controls are hidden.
    if (!m_bBarraCtrlTropaVisible)
        return;
    auto* pVict = Control<CUIC_VentanaInfoCursorBatallaTropa>(kVICT);
    if (pVict == nullptr)
        return;
    // One cursor window is in use at a time, so the other kind is closed at once without sliding.
    if (m_ActVentanaInfoCursor == kVentanaEdificio)
        if (auto* pVice = Control<CUIC_VentanaInfoCursorBatallaEdificio>(kVICE))
            pVice->Close();
    // The window appears directly at its final place; stopping the slide also cancels a slide-out
    // requested earlier in the same evaluation.
    m_iSlidePos = pVict->GetFinalPosX();
    m_iSlideDir = 0;
    pVict->ShowForTroop(m_iSlidePos, pVict->GetFinalPosY(), uIDTropa);
    m_bVentanaDeseada = true;
    m_uVentanaTropa = uIDTropa;
    m_ActVentanaInfoCursor = kVentanaTropa;
}

void CUIGameBattleMain::ShowBuildingWindow(uint32_t uEdificio, uint32_t uModulo)
{
    if (!m_bBarraCtrlTropaVisible)
        return;
    auto* pVice = Control<CUIC_VentanaInfoCursorBatallaEdificio>(kVICE);
    const IHudBattlefield* pCampo = m_Campo.Get();
    // Tested before the troop window is closed, so a missing control or battlefield leaves that
    // one as it is.
    if (pVice == nullptr || pCampo == nullptr)
        return;
    if (m_ActVentanaInfoCursor == kVentanaTropa)
        if (auto* pVict = Control<CUIC_VentanaInfoCursorBatallaTropa>(kVICT))
            pVict->Close();
    m_iSlidePos = pVice->GetFinalPosX();
    m_iSlideDir = 0;
    pVice->ShowForModule(m_iSlidePos, pVice->GetFinalPosY(), uEdificio, uModulo, pCampo->GetBuildingList());
    m_bVentanaDeseada = true;
    m_uVentanaEdificio = uEdificio;
    m_uVentanaModulo = uModulo;
    m_ActVentanaInfoCursor = kVentanaEdificio;
}

// Only requests the slide; SlideCursorWindow moves the window from the logic step and closes it at
// the end. Without bForce a window that is still wanted stays.
void CUIGameBattleMain::HideCursorWindow(bool bForce)
{
    if (bForce || !m_bVentanaDeseada)
    {
        m_bVentanaDeseada = false;
        if (m_ActVentanaInfoCursor != kVentanaNinguna)
            m_iSlideDir = 2;
    }
}

void CUIGameBattleMain::SlideCursorWindow()
{
    if (m_iSlideDir != 2)
        return;
    CUIC_VentanaInfoCursorBatalla* pVentana = nullptr;
    if (m_ActVentanaInfoCursor == kVentanaTropa)
        pVentana = Control<CUIC_VentanaInfoCursorBatallaTropa>(kVICT);
    else if (m_ActVentanaInfoCursor == kVentanaEdificio)
        pVentana = Control<CUIC_VentanaInfoCursorBatallaEdificio>(kVICE);
    // With no window to move, the slide state is reset, so the next steps do not try again.
    if (pVentana == nullptr)
    {
        m_iSlideDir = 0;
        m_ActVentanaInfoCursor = kVentanaNinguna;
        return;
    }
    // Out towards the window's starting place, which lies off the screen.
    const int32_t iFuera = pVentana->GetStartPosX();
    const int32_t iResto = iFuera - m_iSlidePos;
    // The distance is measured before the move. With a step of 20, from 20 towards a start at -30,
    // the positions are 0, -20 and then -30: the last distance of 10 is within a step, so the
    // position is set exactly and the window closes. The step must be above 0 for the window to
    // arrive.
    m_iSlidePos += iResto >= 0 ? m_iSlideStep : -m_iSlideStep;
    if (std::abs(iResto) <= m_iSlideStep)
    {
        m_iSlidePos = iFuera;
        m_iSlideDir = 0;
        if (auto* pVict = dynamic_cast<CUIC_VentanaInfoCursorBatallaTropa*>(pVentana))
            pVict->Close();
        else if (auto* pVice = dynamic_cast<CUIC_VentanaInfoCursorBatallaEdificio*>(pVentana))
            pVice->Close();
        m_uVentanaTropa = 0;
        m_uVentanaEdificio = 0;
        m_ActVentanaInfoCursor = kVentanaNinguna;
        return;
    }
    pVentana->SetPosition(m_iSlidePos, pVentana->GetFinalPosY());
}

// Keeps the one highlighted module. Repeating the same pair changes nothing, while a building that
// is unknown or has no modules leaves no highlight at all.
void CUIGameBattleMain::HighlightModule(bool bOn, uint32_t uEdificio, uint32_t uModulo)
{
    if (bOn)
    {
        if (m_InfoResaltoEdificio.iEdificio == static_cast<int32_t>(uEdificio) &&
            m_InfoResaltoEdificio.iModulo == static_cast<int32_t>(uModulo))
            return;
        m_InfoResaltoEdificio = {};
        IHudBattlefield::SEdificioHud edificio;
        const IHudBattlefield* pCampo = m_Campo.Get();
        if (pCampo != nullptr && pCampo->GetEdificio(uEdificio, edificio) && edificio.uNumModulos > 0)
            m_InfoResaltoEdificio = {static_cast<int32_t>(uEdificio), static_cast<int32_t>(uModulo)};
        return;
    }
    m_InfoResaltoEdificio = {};
}

// ---------------------------------------------------------------------------------------------------------
// Display switches and sequences

void CUIGameBattleMain::ShowBattleControls(bool bShow)
{
    // The order bar's backdrop is a picture of the screen's own: it goes with the bar.
    for (uint32_t uId : {kBARC, kSTRO, FourCC("BAFO")})
        if (CUIC* pControl = CUI::GetControl(uId))
            pControl->SetActive(bShow);
    // The bar refreshes only while it counts as shown: activating it shows both buttons of every two-state
    // pair, and only the refresh hides one of each again.
    m_bBarraCtrlTropaVisible = bShow;
    if (bShow)
        RefreshSelection();
    if (!bShow)
    {
        // Hidden at once, without the slide, and ShowTroopWindow and ShowBuildingWindow open none
        // until the controls are shown again.
        if (auto* pVict = Control<CUIC_VentanaInfoCursorBatallaTropa>(kVICT);
            pVict != nullptr && pVict->IsActive())
            pVict->SetActive(false);
        if (auto* pVice = Control<CUIC_VentanaInfoCursorBatallaEdificio>(kVICE);
            pVice != nullptr && pVice->IsActive())
            pVice->SetActive(false);
    }
}

void CUIGameBattleMain::ShowPlayersBar(bool bShow)
{
    for (uint32_t uId : {kCBAJ, FourCC("BMSU"), FourCC("BACM"), kBTIM, FourCC("BESC"), FourCC("RETI")})
        if (CUIC* pControl = CUI::GetControl(uId); pControl != nullptr && pControl->IsActive() != bShow)
            pControl->SetActive(bShow);
    // The countdown control is shown only while a countdown runs. Showing the bar without one
    // leaves this control as it is; hiding always hides it.
    if (CUIC* pTivi = CUI::GetControl(kTIVI))
    {
        IHudBattlefield::SCuentaAtras cuenta;
        const IHudBattlefield* pCampo = m_Campo.Get();
        if (!bShow)
            pTivi->SetActive(false);
        else if (pCampo != nullptr && pCampo->GetCuentaAtras(cuenta))
            pTivi->SetActive(true);
    }
}

void CUIGameBattleMain::ShowMinimap(bool bShow)
{
    auto* pMapa = Control<CUIC_MinBattleMap>(kMMAP);
    if (pMapa == nullptr)
        return;
    if (pMapa->IsActive() != bShow)
        pMapa->SetActive(bShow);
    if (!bShow)
        return;
    // Icons of sides whose troops are hidden are hidden again once the map is shown, because
    // ShowSideTroops does not touch the map while it is inactive. Troop ID 0 ends the walk.
    const IHudTroops* pTropas = m_Tropas.Get();
    for (uint32_t uID = pTropas != nullptr ? pTropas->GetFirstTropaId() : 0; uID != 0;
         uID = pTropas->GetNextTropaId(uID))
    {
        STroopView view;
        if (pTropas->GetTropa(uID, view) && !AreTroopsShown(view.uBando))
            pMapa->HideEfectivo(uID);
    }
}

void CUIGameBattleMain::ShowSideTroops(bool bShow, uint32_t uBando)
{
    IHudTroops* pTropas = m_Tropas.Get();
    auto* pMapa = Control<CUIC_MinBattleMap>(kMMAP);
    // The icons follow the troops only on an active map.
    const bool bMapa = pMapa != nullptr && pMapa->IsActive();
    for (uint32_t uID = pTropas != nullptr ? pTropas->GetFirstTropaId() : 0; uID != 0;
         uID = pTropas->GetNextTropaId(uID))
    {
        STroopView view;
        if (!pTropas->GetTropa(uID, view) || view.uBando != uBando)
            continue;
        pTropas->SetVisible(uID, bShow);
        if (bMapa)
        {
            if (bShow)
                pMapa->ShowEfectivo(uID);
            else
                pMapa->HideEfectivo(uID);
        }
    }
    (uBando == 1 ? m_bTropasBando1 : m_bTropasBando0) = bShow;
}

void CUIGameBattleMain::ShowFriendlyTroops(bool bShow)
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    ShowSideTroops(bShow, pCampo != nullptr ? pCampo->GetBandoJugador(m_uIDJugador) : 0);
}

void CUIGameBattleMain::ShowEnemyTroops(bool bShow)
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    const uint32_t uPropio = pCampo != nullptr ? pCampo->GetBandoJugador(m_uIDJugador) : 0;
    // The enemy is the other of the two sides. Without a battlefield the player's side counts as
    // 0, so side 1 is taken.
    ShowSideTroops(bShow, uPropio == 1 ? 0 : 1);
}

// The troops go before the minimap, so that their icons on a map still active are hidden with
// them.
void CUIGameBattleMain::DefaultSequenceState()
{
    ShowSideTroops(false, 1);
    ShowSideTroops(false, 0);
    ShowBattleControls(false);
    ShowMinimap(false);
    ShowPlayersBar(false);
}

// Loads a script and starts it now or, with bNow false, leaves it to the next logic steps. The
// answer tells whether the script loaded; without a sequencer or a script name nothing changes.
bool CUIGameBattleMain::StartSequence(const char* pszScript, bool bNow)
{
    CUI_LUABattleSequencer* pSec = GetSequencer();
    if (pSec == nullptr || pszScript == nullptr)
        return false;
    const bool bLoaded = pSec->InitLua(pszScript);
    // Fetched again because loading runs script code, which may have ended the sequencer.
    pSec = GetSequencer();
    if (bLoaded && pSec != nullptr)
    {
        if (bNow)
            pSec->StartSequence();
        else
            m_bSecuenciaPendiente = true;
    }
    // A script that did not load runs nothing that could end it: the screen would wait for it for ever,
    // dropping the player's input.
    m_bSecuencia = bLoaded;
    return bLoaded;
}

// With bStop false the sequencer is not told to end; only the screen's two flags are cleared and
// normal hovering returns.
void CUIGameBattleMain::StopSequence(bool bStop)
{
    if (bStop)
        if (CUI_LUABattleSequencer* pSec = GetSequencer())
            pSec->EndSequence();
    m_bSecuencia = false;
    m_bSecuenciaPendiente = false;
}

// During a sequence the mouse is used for placement and not for picking targets. There is no
// waiting time: each request is answered in the next step and then cleared.
void CUIGameBattleMain::SequenceHover()
{
    const uint32_t x = m_AutoUpdateInteractStateInfo.uLastXMousePos;
    const uint32_t y = m_AutoUpdateInteractStateInfo.uLastYMousePos;
    if (!m_bInControlZone)
        PlacementHover(x, y);
    m_AutoUpdateInteractStateInfo.bAutoUpdateActive = false;
}

#include "platform/Safeguards.h"
