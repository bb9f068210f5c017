// The local human battle player: its interfaces, the battle's flow through the deployment, the pause, the
// retreat, the reinforcements and the result, and the messages of the victory conditions.
#include "battle/mode/players/AIJugadorBatallaLocalHumano.h"

#include "app/MainWindow.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "app/services/QuickBattleLauncher.h"
#include "battle/hud/screen/BattleControlCodes.h"
#include "battle/hud/screen/HudJugadorLocal.h"
#include "battle/hud/windows/UIC_VentanaObjetivosBatalla.h"
#include "battle/hud/windows/UIC_VentanasBatalla.h"
#include "battle/mode/battlefield/Narrador.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/mode/players/ReinforcementList.h"
#include "battle/mode/referee/BattleFlow.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "battle/mode/reinforcements/GestorRefuerzos.h"
#include "battle/mode/scenario/BattlePicker.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/math/Polygon2D.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"
#include "graphics/camera/Camera.h"
#include "graphics/environment/GroundSource.h"
#include "net/NetLockstep.h"
#include "net/NetPeer.h"
#include "platform/CrtRand.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/GameServices.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Runs the battle for the local human player: it opens and closes the battle's windows and turns
// their answers and the battle's messages into flow steps, orders, texts and narrator lines. Init
// creates the windows and registers the receiver, Update does the work of each step, OnMessage and
// OnDialogClosed take the input, and Stop and OnBattleEnd close windows. A window is known by its
// interface identifier, 0 meaning closed. The guards against double opening and the pause and
// result logic read those fields, so whoever closes a window must zero or replace its identifier.
constexpr uint32_t kBotonAceptar = 128;
constexpr uint32_t kBotonRechazar = 129;
constexpr uint32_t kBotonSalirTutorial = 130;
constexpr uint32_t kBotonesSiNo = 0xC0000004u;

constexpr uint32_t kMsgHudJugador = 17;
constexpr uint32_t kMsgHudRefuerzo = 20;
constexpr uint32_t kMsgHudTexto = 30;
constexpr uint32_t kMsgHudTextoNacion = 31;

constexpr uint32_t kMsgLocalDeseleccionar = 14;
constexpr uint32_t kMsgLocalSeleccion = 15;
constexpr uint32_t kMsgOrdenLocal = 16;
constexpr uint32_t kMsgIntroFin = 35;
constexpr uint32_t kMsgIntroSaltar = 36;

constexpr uint32_t kMBDT = FourCC("MBDT");
constexpr uint32_t kMBRE = FourCC("MBRE");
constexpr uint32_t kMBXB = FourCC("MBXB");
constexpr uint32_t kMBZO = FourCC("MBZO");
constexpr uint32_t kVREF = FourCC("VREF");
constexpr uint32_t kVRES = FourCC("VRES");
constexpr uint32_t kZATU = FourCC("ZATU");
constexpr uint32_t kMBVO = FourCC("MBVO");

constexpr const char* kHud = "UIGameBattleMain";

// Addresses the battle screen by its receiver name, so the caller needs neither the interface
// pointer nor its identifier.
void SendToHud(uint32_t uMsg, MsgParam p1 = 0, MsgParam p2 = 0)
{
    const sMsg msg = sMsg::Make(uMsg, p1, p2);
    SendMsg(StrHandle(kHud), &msg);
}

// Gives null when the interface service, the interface or the control is missing, or the control
// is of another type, so one null test at the caller covers all four cases.
template <class T> T* ControlOf(uint32_t uId, uint32_t uControl)
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    CUI* pUI = pInterfaces != nullptr ? pInterfaces->FindInterface(uId) : nullptr;
    return pUI != nullptr ? dynamic_cast<T*>(pUI->GetControl(uControl)) : nullptr;
}

/// The reinforcement window's list, read as the campaign's screens registered; null when nothing registered
/// a reader or the window has no such list.
IReinforcementList* ReinforcementListOf(uint32_t uId)
{
    auto* pfnLista = Plugins().pfnReinforcementList;
    CUIC* pControl = pfnLista != nullptr ? ControlOf<CUIC>(uId, kVREF) : nullptr;
    return pControl != nullptr ? pfnLista(pControl) : nullptr;
}

void Log(const std::string& text)
{
    platform::LogLine("local human player: " + text);
}

bool HasFolder(const std::string& name)
{
    return name.find_first_of("/\\") != std::string::npos;
}

/// Inside the data tree: not absolute, no drive, no "..".
bool StaysInDataTree(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    // Compares whole path components, with either slash as separator: "a/../b" is refused at its
    // second component, while "a..b" passes because the dots are only part of a name.
    size_t uInicio = 0;
    while (uInicio <= name.size())
    {
        // A failed search is clamped to the length, so the last component is checked too; the next
        // start then lies past the end and stops the loop.
        const size_t uFin = std::min(name.find_first_of("/\\", uInicio), name.size());
        if (name.compare(uInicio, uFin - uInicio, "..") == 0)
            return false;
        uInicio = uFin + 1;
    }
    return true;
}
} // namespace

CAIJugadorBatallaLocalHumano::CAIJugadorBatallaLocalHumano(CProc* pParent) : CAIJugadorBase(pParent)
{
    if (CProcTree* pTree = GetTree())
    {
        // Publishes the group manager held by this object in the process tree. The services below
        // are looked up once, so they must already be in the tree when this player is built; one
        // not found leaves its pointer null.
        pTree->AddService<CGestorGruposBatalla>(&m_svcGestorGrupos);
        m_pFlujo = pTree->FindService<IBattleFlow>();
        m_pCamara = pTree->FindService<game::ICamera>();
        m_pPausa = pTree->FindService<CBattlePause>();
        m_pCondiciones = pTree->FindService<game::svcCondicionesVictoria>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pRefuerzos = pTree->FindService<svcGestorRefuerzos>();
        m_pCommonMB = pTree->FindService<svcCommonMB>();
        m_pLanzador = pTree->FindService<IQuickBattleLauncher>();
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pGameMode = pTree->FindService<IGameMode>();
    }
}

CAIJugadorBatallaLocalHumano::~CAIJugadorBatallaLocalHumano()
{
    // Only the services of this class are reached here: the derived parts are gone.
    if (m_bActivo)
    {
        // The flag keeps the groups from being released a second time when Stop has already run.
        m_svcGestorGrupos.Release();
        m_bActivo = false;
    }
    // Done even for a stopped player, because Stop leaves the receiver registered.
    Unregister();
}

// ---------------------------------------------------------------------------------------------------------
// Start and stop

bool CAIJugadorBatallaLocalHumano::Init(uint32_t uIDJugador, const CSBNode& params)
{
    // Comes first because GetBando and IsAtacante below work from the identifier that the base
    // stores.
    CAIJugadorBase::Init(uIDJugador, params);
    // Every side other than 1, including the 3 of an unknown player, is passed on as 0.
    m_svcGestorGrupos.Init(GetBando() == 1 ? 1u : 0u);
    // Set before the steps that can fail: Stop returns at once for an inactive player, so a failed
    // Init would otherwise leave its windows open and its groups unreleased.
    m_bActivo = true;
    bool bOk = CreateInterfaces();
    if (bOk)
    {
        bOk = Register(StrHandle(kNombreReceptor));
        if (!bOk)
            Log("the receiver AIJugadorBatallaLocalHumano could not be registered");
    }
    m_InfoMDrag = {};
    m_bKeyAngPulsada = false;
    m_bAltKey = false;
    m_bMostrarRangos = false;
    // The battle opens deploying; the screen's end of the deployment, or the start of the battle when no
    // deployment ran (a tutorial, a network battle), switches the display back.
    if (svcGestorTropas* pTropas = Troops())
        SetTroopDisplayFlags(*pTropas, true);
    // Takes back whatever was opened before the failure, so a false result leaves no window of
    // this player behind.
    if (!bOk)
        Stop();
    return bOk;
}

// Only the battle screen is essential. Another window that fails to open just leaves its
// identifier at 0, and the code that uses it skips it.
bool CAIJugadorBatallaLocalHumano::CreateInterfaces()
{
    m_uIdUIGame = OpenWindow(kUIGame, false, false);
    if (m_uIdUIGame == 0)
    {
        Log("the battle screen UI_MODELO_BATALLA could not be created");
        return false;
    }
    IHudJugadorLocal* pHud = Hud();
    if (pHud != nullptr)
        pHud->SetLocalPlayer(m_uIDJugador);
    // Must come before the deployment can start below: that opens the deployment box, and zeroing
    // its identifier afterwards would lose the window.
    m_uIdUIGameMenu = m_uIdUIResulBtl = m_uIdUIMBox = m_uIDUIMBoxDespl = m_uIDUIMBoxZona = m_uIDUIVentSelRef = 0;
    // Three openings: a network battle activates the deploy button, a tutorial starts neither
    // intro nor deployment here, and any other battle plays an intro script or goes straight to
    // the deployment.
    if (IsNetworkBattle())
    {
        if (pHud != nullptr)
            pHud->ActivateDeployButton();
    }
    else if (!IsTutorialBattle())
    {
        // The startup data may name a script for the player's side; without that data the empty
        // name selects the side's default file in IntroFileName.
        const std::string startup =
            m_pDatosArranque == nullptr
                ? std::string()
                : std::string((IsAtacante() ? m_pDatosArranque->hIntroAtacante : m_pDatosArranque->hIntroDefensor)
                                  .Text());
        const std::string file = IntroFileName(ScenarioPath(), startup, IsAtacante());
        bool bIntro = false;
        // An empty result means a refused name. The battle still goes on, because bIntro stays
        // false and the deployment starts.
        if (file.empty())
            Log("intro script name leaves the data tree: " + startup);
        else if (pHud != nullptr)
            bIntro = pHud->IsIntroRunning() || pHud->RunIntroScript(file);
        // With an intro running the deployment waits; the intro's end or skip message starts it in
        // OnMessage.
        if (!bIntro)
            StartDeployment();
    }
    // The camera and order keys (and the intro's skip) take input only while their interface runs.
    m_uIdUICtrlMov = OpenBackgroundWindow(kUICtrlMov);
    m_uIDUIVentObj = OpenWindow(kUIVentObj, false, true);
    // The window is created hidden but its texts are set now, so ShowObjectives only has to switch
    // it on.
    if (m_uIDUIVentObj != 0 && m_svcEstadoJuego != nullptr)
    {
        SetObjectives(m_uIDUIVentObj, StrHandle("LTEXT_UI_BATALLA_OBJETIVOS_ATACANTE"),
                      StrHandle("LTEXT_UI_BATALLA_OBJETIVOS_DEFENSOR"));
    }
    if (pHud != nullptr)
        pHud->ShowPauseIndicator(false);
    return true;
}

std::string CAIJugadorBatallaLocalHumano::IntroFileName(const std::string& scenarioPath,
                                                       const std::string& startupName, bool bAtacante)
{
    // An empty name gets the side's default. With scenario path "maps/x" and no name, the attacker
    // ends up with "maps/x/introAtacante.lua".
    const std::string name =
        startupName.empty() ? std::string(bAtacante ? "introAtacante.lua" : "introDefensor.lua") : startupName;
    // A name with a folder is taken as relative to the data tree and ignores the scenario path;
    // the empty string tells the caller it was refused.
    if (HasFolder(name))
        return StaysInDataTree(name) ? name : std::string();
    if (scenarioPath.empty())
        return name;
    const char last = scenarioPath.back();
    // Adds a separator only when the path does not already end in one of either kind.
    return last == '/' || last == '\\' ? scenarioPath + name : scenarioPath + "/" + name;
}

// A second call does nothing. The receiver stays registered until destruction, but OnMessage
// ignores everything once m_bActivo is false.
void CAIJugadorBatallaLocalHumano::Stop()
{
    if (!m_bActivo)
        return;
    CloseAll();
    if (m_pCamara != nullptr)
        m_pCamara->StopMovement();
    m_svcGestorGrupos.Release();
    m_bActivo = false;
}

void CAIJugadorBatallaLocalHumano::CloseAll()
{
    // The list holds pointers to the fields, so the loop can zero each identifier itself. A
    // repeated pass then meets only zeros, which CloseWindow ignores.
    for (uint32_t* pId : {&m_uIdUIGame, &m_uIdUICtrlMov, &m_uIdUIStartDlg, &m_uIdUIGameMenu, &m_uIdUIResulBtl,
                          &m_uIdUIMBox, &m_uIDUIMBoxDespl, &m_uIDUIMBoxZona, &m_uIDUIVentSelRef, &m_uIDUIVentObj,
                          &m_uIDMBoxRetirada})
    {
        CloseWindow(*pId);
        *pId = 0;
    }
}

void CAIJugadorBatallaLocalHumano::SetIDJugador(uint32_t uIDJugador)
{
    CAIJugadorBase::SetIDJugador(uIDJugador);
    // The screen got the identifier directly when it was created, so a later change has to be
    // passed on to it or it would keep showing the former player.
    SendToHud(kMsgHudJugador, uIDJugador);
}

// ---------------------------------------------------------------------------------------------------------
// Each step

void CAIJugadorBatallaLocalHumano::Update()
{
    // Groups and ground overlays are updated before the pause test, so they keep working while the
    // battle is paused.
    m_svcGestorGrupos.Update();
    DrawGroundOverlays();
    const bool bPausa = m_pPausa != nullptr && m_pPausa->IsPaused();
    CNarrador& narrador = CNarrador::Get();
    // Ticked before the early return, because line ages must also advance while deploying or
    // during the intro; only a pause stops them.
    narrador.Tick(bPausa);
    IHudJugadorLocal* pHud = Hud();
    // No comment on the balance is due while paused, without a screen, during the deployment or
    // during the intro.
    if (bPausa || pHud == nullptr || pHud->IsDeploying() || pHud->IsIntroRunning())
        return;
    if (m_pCondiciones != nullptr)
        narrador.EvaluateLand(*m_pCondiciones, GetBando());
}

void CAIJugadorBatallaLocalHumano::DrawGroundOverlays()
{
    std::vector<SGroundOverlay> overlays;
    if (m_bMostrarRangos)
    {
        // Ranges are drawn for the selected troops only. An identifier whose troop is gone, or a
        // troop for which RangeOverlayOf returns false, is left out.
        for (uint32_t uIDTropa : m_svcGestorGrupos.GetGroup(CGestorGruposBase::kGrupoSeleccion))
        {
            SGroundOverlay overlay;
            if (CTropaBase* pTropa = FindTroop(uIDTropa); pTropa != nullptr && RangeOverlayOf(*pTropa, overlay))
                overlays.push_back(std::move(overlay));
        }
    }
    // Tutorial circles come from the screen and do not depend on the range display being on.
    if (const IHudJugadorLocal* pHud = Hud(); pHud != nullptr && IsTutorialBattle())
        for (const IHudJugadorLocal::SCirculoTutorial& c : pHud->GetTutorialCircles())
            overlays.push_back(RingOverlay({c.fX, c.fZ}, c.fRadio, kColorCirculoTutorial));
    if (!overlays.empty())
        DrawOverlays(overlays);
}

// ---------------------------------------------------------------------------------------------------------
// Questions

svcGestorTropas* CAIJugadorBatallaLocalHumano::Troops() const
{
    // Prefers the manager in this player's own process tree and falls back to the current one, so
    // it can still be null when neither exists.
    svcGestorTropas* pTropas = GetTree() != nullptr ? GetTree()->FindService<svcGestorTropas>() : nullptr;
    return pTropas != nullptr ? pTropas : svcGestorTropas::GetCurrent();
}

bool CAIJugadorBatallaLocalHumano::IsTutorialBattle() const
{
    // Bit 0 marks a tutorial. Bit 1 is read when leaving it, to choose between launching the
    // default quick battle and ending the battle.
    return m_pDatosArranque != nullptr && (m_pDatosArranque->m_uFlagTutoriales & 1u) != 0;
}

bool CAIJugadorBatallaLocalHumano::IsNetworkBattle() const
{
    const sEscenarioBatalla* pEscenario =
        m_svcEstadoJuego != nullptr ? m_svcEstadoJuego->GetEscenarioBatalla() : nullptr;
    return pEscenario != nullptr && pEscenario->infoEscenarioBatalla.bEnRed;
}

bool CAIJugadorBatallaLocalHumano::IsAtacante() const
{
    const sEscenarioBatalla* pEscenario =
        m_svcEstadoJuego != nullptr ? m_svcEstadoJuego->GetEscenarioBatalla() : nullptr;
    // The battle's own attacker set and main attacker are asked before the player's side record,
    // so a player listed there is an attacker even if GetBando says otherwise.
    if (pEscenario != nullptr && (pEscenario->infoEscenarioBatalla.setJugAtacantes.Contains(m_uIDJugador) ||
                                  pEscenario->infoEscenarioBatalla.uIDJugAtacante == m_uIDJugador))
        return true;
    return GetBando() == 1;
}

bool CAIJugadorBatallaLocalHumano::IsDeploying()
{
    const IHudJugadorLocal* pHud = Hud();
    // Answers false when the screen is closed, so callers do not need a test of their own.
    return pHud != nullptr && pHud->IsDeploying();
}

StrHandle CAIJugadorBatallaLocalHumano::ProvinceName() const
{
    return m_svcEstadoJuego != nullptr ? m_svcEstadoJuego->GetIDDefProvinciaBatalla() : StrHandle();
}

StrHandle CAIJugadorBatallaLocalHumano::NationOf(uint32_t uIDJugador) const
{
    return m_svcEstadoJuego != nullptr ? m_svcEstadoJuego->GetIDDefJugador(uIDJugador) : StrHandle();
}

StrHandle CAIJugadorBatallaLocalHumano::FirstPlayerNation(bool bAtacante) const
{
    const sEscenarioBatalla* pEscenario =
        m_svcEstadoJuego != nullptr ? m_svcEstadoJuego->GetEscenarioBatalla() : nullptr;
    if (pEscenario == nullptr)
        return {};
    const TInfoConflicto& info = pEscenario->infoEscenarioBatalla;
    const CIdSet& jugadores = bAtacante ? info.setJugAtacantes : info.setJugDefensores;
    uint32_t uPrimero = bAtacante ? info.uIDJugAtacante : info.uIDJugDefensor;
    // When the battle names no main player for the side, the first member of its set stands in; an
    // empty set leaves 0 and the lookup is made with that.
    if (uPrimero == 0 && jugadores.GetCount() != 0)
        uPrimero = jugadores.GetAt(0);
    return NationOf(uPrimero);
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void CAIJugadorBatallaLocalHumano::FloatingText(const char* pszClave, const StrHandle& hNacion)
{
    const StrHandle hTexto = GetLocalizedText(StrHandle(pszClave));
    // A nation without text would leave the two-part message with a blank, so the plain message is
    // sent instead. Both carry the identifiers of the string handles, not pointers to text.
    if (hNacion && hNacion.Text()[0] != '\0')
        SendToHud(kMsgHudTextoNacion, hTexto.Id(), hNacion.Id());
    else
        SendToHud(kMsgHudTexto, hTexto.Id());
}

void CAIJugadorBatallaLocalHumano::SideText(bool bAtacante, const char* pszPropia, const char* pszEnemiga,
                                            const StrHandle& hNacion)
{
    // The event belongs to one side and the player to one side; equal sides select the own text. A
    // defender's event seen by an attacker therefore uses the enemy text.
    const bool bPropia = bAtacante == IsAtacante();
    if (pszPropia == nullptr && !bPropia)
        return;
    FloatingText(bPropia ? pszPropia : pszEnemiga, hNacion);
}

void CAIJugadorBatallaLocalHumano::OnMessage(const sMsg* pMsg)
{
    // Drops messages that arrive before Init, after Stop, while suspended or without a process
    // node; the receiver can still be registered in some of these states.
    if (pMsg == nullptr || GetNode() == nullptr || IsSuspended() || !m_bActivo)
        return;
    constexpr uint32_t kSeleccion = CGestorGruposBase::kGrupoSeleccion;
    switch (pMsg->m_uMsg)
    {
    case kMsgLocalDeseleccionar:
        m_svcGestorGrupos.ClearGroup(kSeleccion);
        break;
    case kMsgLocalSeleccion:
        // Checked before the casts: a wider value would be cut to 32 bits and could then select a
        // different troop. The second parameter must be 0 to 3.
        if (pMsg->m_P1 <= UINT32_MAX && pMsg->m_P2 <= 3)
            Select(static_cast<uint32_t>(pMsg->m_P1), static_cast<uint32_t>(pMsg->m_P2));
        break;
    case kMsgOrdenLocal:
        // The second parameter is reduced to 0 or 1, so the order carries a plain yes or no.
        SendOrder(sMsg::Make(CGestorGruposBase::kMsgLocal, pMsg->m_P1, pMsg->m_P2 != 0 ? 1 : 0));
        break;
    case game::svcCondicionesVictoria::kMsgZonaOcupada:
        // The cast through a signed pointer-sized integer restores a negative index sent in the
        // unsigned parameter, so that ZoneTaken can refuse it instead of seeing a huge number.
        ZoneTaken(static_cast<int64_t>(static_cast<intptr_t>(pMsg->m_P1)), static_cast<uint32_t>(pMsg->m_P2));
        break;
    case game::svcCondicionesVictoria::kMsgMuerteSubitaAtacante:
    case game::svcCondicionesVictoria::kMsgMuerteSubitaDefensor:
    {
        // Both messages share this branch, and the message number alone tells which side the event
        // is about.
        const bool bAtacante = pMsg->m_uMsg == game::svcCondicionesVictoria::kMsgMuerteSubitaAtacante;
        SideText(bAtacante, "LTEXT_OBJETIVOS_MUERTESUBITA_PROPIA", "LTEXT_OBJETIVOS_MUERTESUBITA_ENEMIGO",
                 FirstPlayerNation(bAtacante));
        break;
    }
    case game::svcCondicionesVictoria::kMsgFinMuerteSubitaAtacante:
    case game::svcCondicionesVictoria::kMsgFinMuerteSubitaDefensor:
    {
        const bool bAtacante = pMsg->m_uMsg == game::svcCondicionesVictoria::kMsgFinMuerteSubitaAtacante;
        SideText(bAtacante, "LTEXT_OBJETIVOS_MUERTESUBITA_STOP_PROPIA", "LTEXT_OBJETIVOS_MUERTESUBITA_STOP_ENEMIGO",
                 FirstPlayerNation(bAtacante));
        break;
    }
    case game::svcCondicionesVictoria::kMsgAtacanteSinObjetivos:
    case game::svcCondicionesVictoria::kMsgDefensorSinObjetivos:
    {
        const bool bAtacante = pMsg->m_uMsg == game::svcCondicionesVictoria::kMsgAtacanteSinObjetivos;
        // Only the player's own side is told that its objectives are lost; the same event on the
        // other side shows nothing.
        if (bAtacante == IsAtacante())
            FloatingText("LTEXT_OBJETIVOS_PERDIDOS", FirstPlayerNation(bAtacante));
        break;
    }
    case kMsgIntroFin:
    case kMsgIntroSaltar:
        if (IHudJugadorLocal* pHud = Hud())
        {
            // The end and the skip of the intro are handled alike. The script is stopped if it
            // still runs, and the deployment test keeps a second message from starting it again.
            if (pHud->IsIntroRunning())
                pHud->StopIntroScript();
            if (!pHud->IsDeploying())
                StartDeployment();
        }
        break;
    default:
        break;
    }
}

void CAIJugadorBatallaLocalHumano::ZoneTaken(int64_t iArea, uint32_t uAnterior)
{
    // Once the result window is open, a zone change no longer opens a box or speaks.
    if (m_pCondiciones == nullptr || m_uIdUIResulBtl != 0)
        return;
    const auto& areas = m_pCondiciones->GetAreaStates();
    if (iArea < 0 || iArea >= static_cast<int64_t>(areas.size()))
        return;
    const game::svcCondicionesVictoria::SAreaState& area = areas[static_cast<size_t>(iArea)];
    // A new capture replaces the box of the last one, so at most one zone box is open.
    CloseWindow(m_uIDUIMBoxZona);
    m_uIDUIMBoxZona = OpenWindow(kUIMBoxZona, false, false);
    const SJugador* pOcupante = area.m_uIDBatallon != 0 && m_svcEstadoJuego != nullptr
                                    ? m_svcEstadoJuego->GetJugadorDeBatallon(area.m_uIDBatallon)
                                    : nullptr;
    // Without a battalion or a known owner the local player's nation is shown.
    const StrHandle hNacion = NationOf(pOcupante != nullptr ? pOcupante->uIDJugador : m_uIDJugador);
    // The first of the two lines when nobody held the area, else either with equal chance.
    const bool bPrimera = uAnterior == game::svcCondicionesVictoria::kNadie || (platform::CrtRand() & 1) == 0;
    // Compares the side now holding the area with the player's. Taking an area nobody held says
    // the objective-taken line; taking it from someone says that or the enemy-lost line. These
    // lines have no repeat delay, so every capture is heard.
    if (area.m_Bando == GetBando())
    {
        FloatingText("LTEXT_UI_BATALLA_HE_OCUPADO_ZONA", hNacion);
        CNarrador::Get().Say(bPrimera ? CNarrador::kBattleObjTaken : CNarrador::kBattleEnemyObjLost);
    }
    else
    {
        FloatingText("LTEXT_UI_BATALLA_ZONA_OCUPADA", hNacion);
        CNarrador::Get().Say(bPrimera ? CNarrador::kBattleEnemyObjTaken : CNarrador::kBattleObjLost);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Deployment, start, retreat, pause

void CAIJugadorBatallaLocalHumano::StartDeployment()
{
    // Repeating the call is harmless: a running deployment is not begun again, and the box opens
    // only when it is not already open.
    if (IHudJugadorLocal* pHud = Hud(); pHud != nullptr && !pHud->IsDeploying())
        pHud->BeginDeployment();
    OpenDeploymentBox();
}

void CAIJugadorBatallaLocalHumano::OpenDeploymentBox()
{
    if (m_uIDUIMBoxDespl != 0)
        return;
    m_uIDUIMBoxDespl = OpenWindow(kUIMBoxDespl, false, false);
    // Opening can fail with 0; then there is no box to fill and a later call may try again.
    if (m_uIDUIMBoxDespl != 0)
        SetBoxText(m_uIDUIMBoxDespl, kMBDT, GetLocalizedText(StrHandle("LTEXT_UI_BATALLA_MENSAJE_DESPLIEGUE_TROPAS")),
                   ProvinceName());
}

void CAIJugadorBatallaLocalHumano::StartBattle()
{
    // Ending the deployment through the screen also restores the troop display. Without a
    // deployment that has to happen here, or the flags set in Init would stay on.
    if (IHudJugadorLocal* pHud = Hud(); pHud != nullptr && pHud->IsDeploying())
        pHud->EndDeployment();
    else if (svcGestorTropas* pTropas = Troops())
        SetTroopDisplayFlags(*pTropas, false);
    if (m_pCondiciones != nullptr)
    {
        // Set before the flow starts the battle, so it begins with the timer enabled and no
        // current winner.
        m_pCondiciones->m_bTimerEnabled = true;
        m_pCondiciones->m_GanadorActual = game::svcCondicionesVictoria::kNadie;
    }
    if (m_pFlujo != nullptr)
        m_pFlujo->StartBattle();
}

void CAIJugadorBatallaLocalHumano::RetreatRequest()
{
    // In a tutorial there is no retreat; the same request asks whether to leave it.
    if (IHudJugadorLocal* pHud = Hud(); pHud != nullptr && IsTutorialBattle())
    {
        LeaveTutorial();
        return;
    }
    const sEscenarioBatalla* pEscenario =
        m_svcEstadoJuego != nullptr ? m_svcEstadoJuego->GetEscenarioBatalla() : nullptr;
    // Each side has its own permission, and without battle data the retreat counts as not allowed.
    const bool bPermitida = pEscenario != nullptr && (IsAtacante() ? pEscenario->infoEscenarioBatalla.bRetiradaAtacantePosible
                                                                    : pEscenario->infoEscenarioBatalla.bRetiradaDefensorPosible);
    // A running lockstep session permits the retreat whatever the battle's flags say; a network
    // battle whose session has ended depends on them again.
    if ((IsNetworkBattle() && IsLockstepRunning()) || bPermitida)
        OpenRetreatBox();
    else
        FloatingText("LTEXT_UI_RETIRADA_IMPOSIBLE");
}

void CAIJugadorBatallaLocalHumano::OpenRetreatBox()
{
    if (m_uIDMBoxRetirada != 0)
        return;
    // Hiding the objectives may bring the deployment box back. While that box is open the retreat
    // question is not asked, so the two never lie over each other.
    ShowObjectives(false);
    if (m_uIDUIMBoxDespl != 0)
        return;
    m_uIDMBoxRetirada = OpenWindow(kUIMBoxRetirada, false, false);
    if (m_uIDMBoxRetirada != 0)
        SetBoxText(m_uIDMBoxRetirada, kMBRE, GetLocalizedText(StrHandle("LTEXT_UI_BATALLA_MENSAJE_RETIRADA")),
                   ProvinceName());
}

// Only asks the question. The answer comes back to OnDialogClosed with the box code ZATU, where
// the tutorial is really left.
void CAIJugadorBatallaLocalHumano::LeaveTutorial()
{
    // Its Yes (130) leaves the tutorial: without the Yes and No buttons the box could not be answered.
    ShowMessageBox(kZATU, "LTEXT_UI_MB_SALIRTUTORIAL_TITLE", "LTEXT_UI_MB_SALIRTUTORIAL_BODY", kBotonesSiNo);
}

void CAIJugadorBatallaLocalHumano::TogglePauseMenu()
{
    if (Hud() != nullptr && IsTutorialBattle())
    {
        LeaveTutorial();
        return;
    }
    // The identifier doubles as the open state: a second press closes the menu and resumes the
    // battle.
    if (m_uIdUIGameMenu != 0)
    {
        ClosePauseMenu();
        return;
    }
    m_uIdUIGameMenu = OpenWindow(kUIGameMenu, true, false);
    // The pause comes after this test on purpose: pausing without a menu would leave the battle
    // stopped and ClosePauseMenu with nothing to close.
    if (m_uIdUIGameMenu == 0)
        return;
    if (m_pCamara != nullptr)
        m_pCamara->StopMovement();
    if (m_pPausa != nullptr)
        m_pPausa->SetPaused(true);
    if (IHudJugadorLocal* pHud = Hud())
        pHud->ClosePopups();
    ShowObjectives(false);
}

void CAIJugadorBatallaLocalHumano::ClosePauseMenu()
{
    // Without an open menu nothing is resumed, so a pause made by SwitchPause is not lifted by
    // accident.
    if (m_uIdUIGameMenu == 0)
        return;
    CloseWindow(m_uIdUIGameMenu);
    m_uIdUIGameMenu = 0;
    if (m_pPausa != nullptr)
        m_pPausa->SetPaused(false);
    if (IHudJugadorLocal* pHud = Hud())
        pHud->ShowPanels(true);
}

void CAIJugadorBatallaLocalHumano::SwitchPause()
{
    IHudJugadorLocal* pHud = Hud();
    // Popups close even when the switch itself is then refused.
    if (pHud != nullptr)
        pHud->ClosePopups();
    // The pause cannot be switched while deploying or once the result window is open.
    if ((pHud != nullptr && pHud->IsDeploying()) || m_uIdUIResulBtl != 0 || m_pPausa == nullptr)
        return;
    const bool bPausa = !m_pPausa->IsPaused();
    // The pause service may refuse. The indicator and the order buttons change only after it
    // agrees, so the screen always matches the real state.
    if (!m_pPausa->SetPaused(bPausa))
        return;
    if (pHud != nullptr)
    {
        pHud->ShowPauseIndicator(bPausa);
        pHud->EnableOrderButtons(!bPausa);
    }
}

void CAIJugadorBatallaLocalHumano::ShowObjectives(bool bShow)
{
    if (m_uIDUIVentObj == 0)
        return;
    // Interface and window are switched separately, and both must agree for the objectives to
    // appear.
    ShowWindow(m_uIDUIVentObj, bShow);
    // The window starts deactivated inside its interface: showing the interface alone would show nothing.
    if (CUIC* pVentana = ControlOf<CUIC>(m_uIDUIVentObj, kMBVO))
        pVentana->SetActive(bShow);
    IHudJugadorLocal* pHud = Hud();
    if (bShow)
    {
        // The deployment box would lie over the objectives, so it is hidden, not closed, and the
        // flag remembers to bring it back.
        if (m_uIDUIMBoxDespl != 0)
        {
            ShowWindow(m_uIDUIMBoxDespl, false);
            m_bVentObjRestaurarDesp = true;
        }
        if (pHud != nullptr)
            pHud->ShowPanels(false);
        return;
    }
    // The identifier is tested again because the box may have been answered and closed while the
    // objectives were showing.
    if (m_bVentObjRestaurarDesp && m_uIDUIMBoxDespl != 0)
        ShowWindow(m_uIDUIMBoxDespl, true);
    m_bVentObjRestaurarDesp = false;
    if (pHud != nullptr)
        pHud->ShowPanels(true);
}

// ---------------------------------------------------------------------------------------------------------
// Reinforcements and the result

void CAIJugadorBatallaLocalHumano::OpenReinforcementWindow()
{
    // An older window is replaced rather than reused, so the list is filled anew with the armies
    // available now.
    CloseWindow(m_uIDUIVentSelRef);
    m_uIDUIVentSelRef = OpenWindow(kUIVentSelRef, true, false);
    if (m_uIDUIVentSelRef != 0)
        FillReinforcements(m_uIDUIVentSelRef);
}

void CAIJugadorBatallaLocalHumano::CallReinforcement(uint32_t uEjercito)
{
    std::vector<uint32_t> tropas;
    TVector2 llegada{};
    float fRumbo = 0.0f;
    // The order carries pointers to these three locals as places for the answer, so it has to be
    // handled before SendOrder returns; a queued copy would point at dead variables.
    SendOrder(sMsg::Make(CGestorGruposBase::kMsgRefuerzos, m_uIDJugador, MsgParamFromPtr(&tropas),
                         MsgParamFromPtr(&llegada), MsgParamFromPtr(&fRumbo), uEjercito));
    // No troops means that the army did not come: the screen is not told and no box opens.
    if (tropas.empty())
        return;
    SendToHud(kMsgHudRefuerzo);
    MoveReinforcement(tropas, llegada);
    // A box from an earlier reinforcement is replaced, so only the latest arrival is announced.
    CloseWindow(m_uIdUIMBox);
    m_uIdUIMBox = OpenWindow(kUIMBox, true, false);
    if (m_uIdUIMBox == 0)
        return;
    // The commander's name is an argument of the text, never part of its template.
    const StrHandle hMando = CommanderName();
    const std::u16string texto =
        FormatText(GetLocalizedText(StrHandle("LTEXT_UI_BATALLA_NUEVO_EJERCITO_REFUERZO")), hMando);
    SetBoxText(m_uIdUIMBox, kMBXB, StrHandle(std::u16string_view(texto)), ProvinceName());
}

// Clears the playing windows, then opens the result window. The battle flow is ended later, when
// that window is accepted in OnDialogClosed.
void CAIJugadorBatallaLocalHumano::OnBattleEnd(uint32_t uIDGanador)
{
    if (IHudJugadorLocal* pHud = Hud())
        pHud->ClosePopups();
    // With the screen's identifier at 0, Hud returns null from here on, and every later step that
    // needs the screen is skipped.
    for (uint32_t* pId : {&m_uIdUICtrlMov, &m_uIdUIGame, &m_uIDUIVentSelRef, &m_uIDUIMBoxZona})
    {
        CloseWindow(*pId);
        *pId = 0;
    }
    if (m_pCamara != nullptr)
        m_pCamara->StopMovement();
    CloseWindow(m_uIdUIResulBtl);
    m_uIdUIResulBtl = OpenWindow(kUIResulBtl, true, false);
    if (m_uIdUIResulBtl == 0)
        return;
    // 1 is a victory, 2 a defeat and 3 a battle lost where either side's retreat is the recorded
    // result. A winner gets 1 even when the enemy retreated.
    uint32_t uResultado = 1;
    if (uIDGanador != m_uIDJugador)
    {
        const sEscenarioBatalla* pEscenario =
            m_svcEstadoJuego != nullptr ? m_svcEstadoJuego->GetEscenarioBatalla() : nullptr;
        const bool bRetirada = pEscenario != nullptr &&
                               (pEscenario->resultadoBatalla == sEscenarioBatalla::RESULTADO_RETIRADA_ATACANTE ||
                                pEscenario->resultadoBatalla == sEscenarioBatalla::RESULTADO_RETIRADA_DEFENSOR);
        uResultado = bRetirada ? 3 : 2;
    }
    // The total must be nonzero as well, because 0 elapsed of 0 would otherwise read as time run
    // out.
    const bool bEnTiempo = m_pCondiciones != nullptr && m_pCondiciones->m_bTimerCounting &&
                           m_pCondiciones->m_uTicsTotal != 0 &&
                           m_pCondiciones->m_uTicsElapsed >= m_pCondiciones->m_uTicsTotal;
    SetResult(m_uIdUIResulBtl, uResultado, ProvinceName(), bEnTiempo);
}

// ---------------------------------------------------------------------------------------------------------
// Dialogs

void CAIJugadorBatallaLocalHumano::OnDialogClosed(const sUIMsg& msg)
{
    // The sender code tells which box was answered and the second parameter which button. Most
    // boxes react only to Accept, so another button leaves them as they are.
    const uint32_t uBoton = msg.Param(1);
    switch (msg.uSender)
    {
    case kDISC:
    case kPDRP:
    case kSEED:
        // These three codes lead straight to the retreat, with no look at the button.
        if (m_pFlujo != nullptr)
            m_pFlujo->Retreat(m_uIDJugador);
        break;
    case kEJRE:
        if (!IsDeploying())
            StartDeployment();
        break;
    case kMBDT:
        if (uBoton != kBotonAceptar)
            break;
        // Closed and zeroed before the battle starts; a leftover identifier would block
        // OpenRetreatBox for the whole battle.
        CloseWindow(m_uIDUIMBoxDespl);
        m_uIDUIMBoxDespl = 0;
        // A network battle only unlocks the start button here and begins when the code ECRE
        // arrives; a local battle begins at once.
        if (IsNetworkBattle())
        {
            if (IHudJugadorLocal* pHud = Hud())
                pHud->EnableStartButton();
        }
        else
            StartBattle();
        break;
    case kECRE:
        StartBattle();
        break;
    case kMBRE:
        // An answer without the box asked nothing: a retreat the battle may not allow stays refused.
        if (m_uIDMBoxRetirada == 0 || (uBoton != kBotonAceptar && uBoton != kBotonRechazar))
            break;
        // Either answer closes the box and only Accept retreats. Zeroing the identifier also makes
        // a second answer to the same box do nothing.
        CloseWindow(m_uIDMBoxRetirada);
        m_uIDMBoxRetirada = 0;
        if (uBoton == kBotonAceptar && m_pFlujo != nullptr)
            m_pFlujo->Retreat(m_uIDJugador);
        break;
    case kMBXB:
        if (uBoton != kBotonAceptar)
            break;
        CloseWindow(m_uIdUIMBox);
        m_uIdUIMBox = 0;
        // The panels are shown again once the announcement of the new army has been read.
        if (IHudJugadorLocal* pHud = Hud())
            pHud->ShowPanels(true);
        break;
    case kMBZO:
        if (uBoton != kBotonAceptar)
            break;
        CloseWindow(m_uIDUIMBoxZona);
        m_uIDUIMBoxZona = 0;
        break;
    case kVREF:
        if (uBoton != kBotonAceptar)
            break;
        // The choice is read while the window still exists, because the list lives inside it. 0
        // means nothing was chosen, and the window then simply closes.
        if (const uint32_t uEjercito = m_uIDUIVentSelRef != 0 ? ChosenReinforcement(m_uIDUIVentSelRef) : 0;
            uEjercito != 0)
            CallReinforcement(uEjercito);
        CloseWindow(m_uIDUIVentSelRef);
        m_uIDUIVentSelRef = 0;
        break;
    case kVRES:
        if (uBoton != kBotonAceptar)
            break;
        CloseWindow(m_uIdUIResulBtl);
        m_uIdUIResulBtl = 0;
        // Accepting the result is what ends the battle in the flow.
        if (m_pFlujo != nullptr)
            m_pFlujo->EndBattle();
        break;
    case kZATU:
        // Only the leave button counts, and only while a tutorial with an open screen is running,
        // so a stray answer cannot end an ordinary battle.
        if (uBoton != kBotonSalirTutorial || !IsTutorialBattle() || Hud() == nullptr)
            break;
        if (m_pDatosArranque != nullptr && (m_pDatosArranque->m_uFlagTutoriales & 2u) != 0)
            LaunchDefaultQuickBattle();
        else if (m_pFlujo != nullptr)
            m_pFlujo->EndBattle();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The real services behind the seams

IHudJugadorLocal* CAIJugadorBatallaLocalHumano::Hud()
{
    // Looked up at each call instead of keeping a pointer, which would dangle once the interface
    // is destroyed. Casting a null interface gives null, so every failure looks the same to the
    // caller.
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    CUI* pUI = pInterfaces != nullptr && m_uIdUIGame != 0 ? pInterfaces->FindInterface(m_uIdUIGame) : nullptr;
    return dynamic_cast<IHudJugadorLocal*>(pUI);
}

uint32_t CAIJugadorBatallaLocalHumano::OpenWindow(const char* pszNombre, bool bExclusiva, bool bOculta)
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    if (pInterfaces == nullptr)
        return 0;
    // This player is passed in with each window it creates. A result of 0 is a failure and is
    // handed on as such.
    const uint32_t uId = pInterfaces->CreateInterface(StrHandle(pszNombre), this, this);
    if (uId == 0)
        return 0;
    // A hidden window is created but not activated; ShowWindow activates it when it is first
    // needed.
    if (bOculta)
        pInterfaces->ShowInterface(uId, false);
    else
    {
        StrHandle hNombre;
        pInterfaces->ActivateInterface(hNombre, uId, bExclusiva);
    }
    return uId;
}

uint32_t CAIJugadorBatallaLocalHumano::OpenBackgroundWindow(const char* pszNombre)
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    if (pInterfaces == nullptr)
        return 0;
    const uint32_t uId = pInterfaces->CreateInterface(StrHandle(pszNombre), this, this);
    // Resumed without being activated, unlike the windows of OpenWindow, so it runs beside the
    // battle screen.
    if (uId != 0)
        pInterfaces->ResumeInterface(uId);
    return uId;
}

// Takes the identifier by value, so it cannot clear the caller's field; the caller must do that. 0
// is accepted and ignored.
void CAIJugadorBatallaLocalHumano::CloseWindow(uint32_t uId)
{
    if (CControlInterfaces* pInterfaces = GetControlInterfaces(); pInterfaces != nullptr && uId != 0)
        pInterfaces->DestroyInterface(uId);
}

void CAIJugadorBatallaLocalHumano::ShowWindow(uint32_t uId, bool bShow)
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    if (pInterfaces == nullptr || uId == 0)
        return;
    // Showing activates first and then makes visible; hiding leaves the activation alone. The
    // window is never made exclusive here.
    if (bShow)
    {
        StrHandle hNombre;
        pInterfaces->ActivateInterface(hNombre, uId, false);
    }
    pInterfaces->ShowInterface(uId, bShow);
}

void CAIJugadorBatallaLocalHumano::SetBoxText(uint32_t uId, uint32_t uControl, const StrHandle& hTexto,
                                              const StrHandle& hTitulo)
{
    // Expects finished text, already localized. A box without that control stays empty and no
    // error is raised.
    if (auto* pBox = ControlOf<CUIC_MessageBoxBatalla>(uId, uControl))
        pBox->Show(hTexto, hTitulo);
}

void CAIJugadorBatallaLocalHumano::SetResult(uint32_t uId, uint32_t uResultado, const StrHandle& hProvincia,
                                             bool bEnTiempo)
{
    if (auto* pVentana = ControlOf<CUIC_VentanaResultadoBatalla>(uId, kVRES))
        pVentana->ShowResult(uResultado, hProvincia, bEnTiempo);
}

void CAIJugadorBatallaLocalHumano::SetObjectives(uint32_t uId, const StrHandle& hAtacante,
                                                 const StrHandle& hDefensor)
{
    if (auto* pVentana = ControlOf<CUIC_VentanaObjetivosBatalla>(uId, kMBVO))
    {
        // Takes text keys and localizes them here, unlike SetBoxText, so passing already localized
        // text would look it up a second time.
        pVentana->SetAttackerText(GetLocalizedText(hAtacante));
        pVentana->SetDefenderText(GetLocalizedText(hDefensor));
    }
}

void CAIJugadorBatallaLocalHumano::FillReinforcements(uint32_t uId)
{
    if (auto* pLista = ReinforcementListOf(uId))
        pLista->Show(m_uIDJugador);
    else
        Log("the reinforcement window has no list VREF");
}

uint32_t CAIJugadorBatallaLocalHumano::ChosenReinforcement(uint32_t uId)
{
    const auto* pLista = ReinforcementListOf(uId);
    // 0 stands both for a missing list and for no choice, and the caller treats them alike.
    return pLista != nullptr ? pLista->GetCurOficial() : 0;
}

void CAIJugadorBatallaLocalHumano::ReleaseKeyButton(uint32_t uId, uint32_t uControl)
{
    // A release is sent only to a key control that is held down, so a control that was never
    // pressed gets no stray release.
    if (auto* pTecla = ControlOf<CUIC_Tecla>(uId, uControl); pTecla != nullptr && pTecla->IsPressed())
        pTecla->NotifyKey(false);
}

void CAIJugadorBatallaLocalHumano::ShowMessageBox(uint32_t uBox, const char* pszTitulo, const char* pszCuerpo,
                                                  uint32_t uBotones)
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    // The box belongs to the battle screen, so it needs that screen open. Any failure is only
    // logged, and no answer will then arrive.
    CUI* pOwner = pInterfaces != nullptr && m_uIdUIGame != 0 ? pInterfaces->FindInterface(m_uIdUIGame) : nullptr;
    if (m_pCommonMB == nullptr || pOwner == nullptr ||
        !m_pCommonMB->ShowMessageBox(pOwner, uBox, StrHandle(pszTitulo), StrHandle(pszCuerpo),
                                     svcCommonMB::MB_NORMAL, uBotones, {}, {}))
        Log(std::string("message box not shown: ") + pszTitulo);
}

void CAIJugadorBatallaLocalHumano::SendOrder(const sMsg& msg)
{
    m_svcGestorGrupos.SendOrderToSelection(msg);
}

bool CAIJugadorBatallaLocalHumano::CastGroundRay(const float ray[6], TVector3& point)
{
    CProcTree* pTree = GetTree();
    const game::svcEscenario* pEscenario = pTree != nullptr ? pTree->FindService<game::svcEscenario>() : nullptr;
    if (pEscenario == nullptr)
        return false;
    const game::CBattlePicker picker(pEscenario);
    // The six numbers are origin x, y, z and then direction x, y, z, the order in which CursorRay
    // writes them.
    return picker.CastRay(CRay({ray[0], ray[1], ray[2]}, {ray[3], ray[4], ray[5]}), point);
}

bool CAIJugadorBatallaLocalHumano::CursorRay(float ray[6])
{
    // Without a camera the array is left untouched, so the caller must not read it after a false
    // result.
    if (m_pCamara == nullptr)
        return false;
    const game::ICamera::SScreenRay r = m_pCamara->UnprojectScreen(static_cast<float>(m_CurrentCursorPos[0]),
                                                                   static_cast<float>(m_CurrentCursorPos[1]));
    const float values[6] = {r.origin.x, r.origin.y, r.origin.z, r.direction.x, r.direction.y, r.direction.z};
    std::copy(std::begin(values), std::end(values), ray);
    return true;
}

TVector2 CAIJugadorBatallaLocalHumano::SelectionCentre()
{
    return m_svcGestorGrupos.GroupCentre(CGestorGruposBase::kGrupoSeleccion, false);
}

bool CAIJugadorBatallaLocalHumano::TroopExists(uint32_t uIDTropa)
{
    const svcGestorTropas* pTropas = svcGestorTropas::GetCurrent();
    return pTropas != nullptr && pTropas->FindTropa(uIDTropa) != nullptr;
}

std::vector<uint32_t> CAIJugadorBatallaLocalHumano::TroopsOfSameType(uint32_t uIDTropa)
{
    std::vector<uint32_t> out;
    const svcGestorTropas* pTropas = svcGestorTropas::GetCurrent();
    const CTropaBase* pModelo = pTropas != nullptr ? pTropas->FindTropa(uIDTropa) : nullptr;
    // An unknown troop gives an empty list.
    if (pModelo == nullptr)
        return out;
    std::vector<uint32_t> propias;
    pTropas->GetTropasOf(m_uIDJugador, propias);
    // The model troop may belong to anyone, but only the local player's troops with living units
    // are returned. An own living model is therefore in its own list.
    for (uint32_t id : propias)
        if (const CTropaBase* pTropa = pTropas->FindTropa(id);
            pTropa != nullptr && pTropa->m_svcDatosTropa.m_UnidadesVivas > 0 &&
            pTropa->m_svcDatosTropa.m_TipoTropa == pModelo->m_svcDatosTropa.m_TipoTropa)
            out.push_back(id);
    return out;
}

void CAIJugadorBatallaLocalHumano::SendToEveryTroop(const sMsg& msg)
{
    const svcGestorTropas* pTropas = svcGestorTropas::GetCurrent();
    if (pTropas == nullptr)
        return;
    // Walks every troop of the manager, not just the player's, until the identifier 0 marks the
    // end.
    for (uint32_t id = pTropas->GetFirstTropaId(); id != 0; id = pTropas->GetNextTropaId(id))
        m_svcGestorGrupos.SendToMember(id, msg);
}

void CAIJugadorBatallaLocalHumano::SetGroupMoveRunning()
{
    if (CMotorGrupo* pMotor =
            m_svcGestorGrupos.FindMotorOfTroops(m_svcGestorGrupos.GetGroup(CGestorGruposBase::kGrupoSeleccion)))
        pMotor->SetRunning(true);
}

StrHandle CAIJugadorBatallaLocalHumano::CommanderName()
{
    return m_pRefuerzos != nullptr ? m_pRefuerzos->GetNombreMando() : StrHandle("");
}

void CAIJugadorBatallaLocalHumano::MoveReinforcement(const std::vector<uint32_t>& tropas, const TVector2& punto)
{
    // The same order goes to each arriving troop directly rather than through the selection, so
    // the player's selected group is neither used nor changed. The second coordinate of the point
    // travels as the second parameter.
    const sMsg orden = sMsg::Make(12, MsgParamFromFloat(punto.x), MsgParamFromFloat(punto.y), 0, 1);
    for (uint32_t id : tropas)
        m_svcGestorGrupos.SendToMember(id, orden);
}

CTropaBase* CAIJugadorBatallaLocalHumano::FindTroop(uint32_t uIDTropa)
{
    const svcGestorTropas* pTropas = svcGestorTropas::GetCurrent();
    return pTropas != nullptr ? pTropas->FindTropa(uIDTropa) : nullptr;
}

void CAIJugadorBatallaLocalHumano::DrawOverlays(const std::vector<SGroundOverlay>& overlays)
{
    CProcTree* pTree = GetTree();
    m_Overlays.Draw(overlays, pTree != nullptr ? pTree->FindService<game::IGroundSource>() : nullptr);
}

bool CAIJugadorBatallaLocalHumano::InDeploymentZone(float fX, float fZ)
{
    CProcTree* pTree = GetTree();
    const game::CBattleMapData* pMapa = pTree != nullptr ? pTree->FindService<game::CBattleMapData>() : nullptr;
    if (pMapa == nullptr)
        return false;
    const uint32_t uBando = GetBando();
    for (const game::SZone& zona : pMapa->m_Zones)
    {
        // Only zones of kind 2 that belong to the player's side count. Lying in one of several is
        // enough, and without map data no point is inside.
        if (zona.kind != 2 || zona.second != uBando)
            continue;
        std::vector<TVector2> poligono;
        poligono.reserve(zona.polygon.size());
        // Zone points are pairs on the ground plane, so the second number is compared with fZ
        // although TVector2 calls it y.
        for (const auto& punto : zona.polygon)
            poligono.push_back({punto[0], punto[1]});
        if (PointInPolygon(poligono, TVector2{fX, fZ}))
            return true;
    }
    return false;
}

bool CAIJugadorBatallaLocalHumano::IsFullScreen()
{
    return IsFullscreen();
}

bool CAIJugadorBatallaLocalHumano::IsLockstepRunning()
{
    const CNetPeer* pPeer = GetNetPeer();
    // A peer alone is not enough: it must be in a session and the lockstep must be running.
    return pPeer != nullptr && pPeer->IsInSession() && GetNetLockstep().IsRunning();
}

std::string CAIJugadorBatallaLocalHumano::ScenarioPath()
{
    CProcTree* pTree = GetTree();
    const game::svcEscenario* pEscenario = pTree != nullptr ? pTree->FindService<game::svcEscenario>() : nullptr;
    // With no scenario or no path the result is empty, and IntroFileName then uses the bare file
    // name.
    return pEscenario != nullptr && pEscenario->GetPath() ? std::string(pEscenario->GetPath().Text()) : std::string();
}

void CAIJugadorBatallaLocalHumano::LaunchDefaultQuickBattle()
{
    if (m_pLanzador == nullptr || m_pGestorModos == nullptr || m_pGameMode == nullptr)
    {
        Log("no quick-battle launcher to leave the tutorial");
        return;
    }
    // Read before the mode is stopped, since both the launch and the way back to the menu need it.
    const uint32_t uModo = m_pGameMode->GetModeCode();
    m_pGestorModos->StopMode(uModo);
    m_pLanzador->ApplyBattleFlags();
    m_pLanzador->SetDefaultBattle(0);
    // The tutorial's mode has already been stopped here, so a failed launch must ask for the menu
    // or the player would be left without a running mode.
    if (!m_pLanzador->Launch(uModo))
    {
        Log("the tutorial's battle could not be launched; back to the menu");
        m_pGestorModos->RequestModeChange(uModo, FourCC("MENU"));
    }
}

