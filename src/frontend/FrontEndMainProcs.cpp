// The presentation and main-menu procs: starting their screens, the page actions and the exit.
#include "frontend/FrontEndMainProcs.h"
#include "frontend/DemoMainProc.h"
#include "frontend/EstadisticasMainProcs.h"
#include "frontend/ModeloBatallaRedProcs.h"
#include "frontend/Pantallas.h"
#include "frontend/menu/MenuControls.h"
#include "frontend/menu/UIMainMenu.h"

#include "app/SoundHooks.h"
#include "app/Startup.h"
#include "app/frontend/InterfaceDefs.h"
#include "app/input/MouseCursorManager.h"
#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/procs/LoadingScreenProgress.h"
#include "app/procs/ModeParams.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/script/ScriptHost.h"
#include "core/text/KeyBindings.h"
#include "core/text/TextTables.h"
#include "net/NetPeer.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIStyles.h"

#include <string>

namespace
{
// Packs four characters with the first in the highest byte, so Code("M__1") is 0x4D5F5F31. The
// array parameter of five, four characters and the terminator, makes a literal of another length
// fail to compile. The casts through unsigned char keep a character above 0x7F from being
// sign-extended over the other bytes.
constexpr uint32_t Code(const char (&text)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

constexpr uint32_t kPageMain = Code("M__1");
constexpr uint32_t kPageCampaign = Code("M__3");
constexpr uint32_t kPageTutorials = Code("MPTU");
constexpr uint32_t kPageBeforeConfigurationProcs = Code("M_25");
constexpr uint32_t kPageJoinProcs = Code("M_JO");
constexpr uint32_t kControlEmpire = Code("MSIX");
/// The box that reports a lost multiplayer session.
constexpr uint32_t kBoxSessionLost = 1;
constexpr uint32_t kControlExit = Code("OP_X");
// The box's identifier comes back as the sender of its closing message, which is how OnMainPage
// tells this box from others.
constexpr uint32_t kBoxExit = Code("MB_X");
constexpr uint32_t kExitFlags = 0xC0000004;
// The value that Param(1) of the closing message must hold for the exit to count as confirmed.
constexpr uint32_t kAnswerYes = 130;
constexpr uint32_t kBoxLoadFailed = Code("MBLF");
constexpr uint32_t kLoadFailedFlags = 0xC0000001; // OK alone

void Log(const char* owner, const std::string& text)
{
    platform::LogLine(std::string(owner) + ": " + text);
}

void SetBar(float fPercent)
{
    CLoadingProgress::Get().SetProgress(fPercent);
}

/// Whether the screen holds a menu manager that started: the presentation's way forward.
bool HasLiveMenuManager(const CProcTree* pTree, const CUI* pScreen)
{
    if (pScreen == nullptr)
        return false;
    for (auto* pNode = pScreen->GetControls().GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        const CUI::CONTROL_NODE& entry = pNode->m_data;
        // The liveness test with the serial must stay first: the list may still hold a control
        // that is gone, and the short-circuit keeps IsDead from being called on it.
        if (!IsControlAlive(pTree, entry.pUIC, entry.uSerial) || entry.pUIC->IsDead())
            continue;
        // Being present is not enough; a manager that was built but did not start cannot move the
        // intro on, so it does not count.
        if (dynamic_cast<const CUIC_GestorMenus*>(entry.pUIC) != nullptr && entry.pUIC->IsInit())
            return true;
    }
    return false;
}
} // namespace

CPresentacionMainProc::CPresentacionMainProc(CProc* pParent) : CProc(pParent)
{
    // The services are looked up once and may be absent. Leave copes with that: without the mode
    // manager it does nothing, and without a game mode it gives 0 as the current mode.
    if (const CProcTree* pTree = GetTree())
    {
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pGameMode = pTree->FindService<IGameMode>();
    }
}

CPresentacionMainProc::~CPresentacionMainProc()
{
    // Stop does nothing when the proc is not running, so an explicit Stop before destruction does
    // no harm.
    Stop();
}

bool CPresentacionMainProc::Start(const CSBNode& params)
{
    if (m_bStarted)
        return false;
    // The intro is a scripted sequence; the main menu makes the host anew when it starts.
    if (CScriptHost::Get() == nullptr && !CScriptHost::Create())
        Log("presentation", "the script host could not be made");
    // Started before the screen opens: an intro that ends while it starts (skipped by a condition, or its
    // script unloadable) leaves its last page inside the activation, and that exit must be heard.
    m_uStartModo = static_cast<uint32_t>(params.GetChild("START_MODE").GetInt(0));
    // With no LAST_STAGE the value is 0, which also turns off the skip in Update.
    m_uIDLastStage = static_cast<uint32_t>(params.GetChild("LAST_STAGE").GetInt(0));
    m_bLeft = false;
    m_bStarted = true;
    // Failing to load the definitions or lacking a screen name does not fail the start: the proc
    // runs without a screen, and m_bCheckIntro is not set by this call.
    const StrHandle hDefs = params.GetChild("UI_DEFS").GetValueHandle();
    if (hDefs && ReloadInterfaceDefs(hDefs))
    {
        const StrHandle hScreen = params.GetChild("START_UI").GetValueHandle();
        if (hScreen)
        {
            // Inside the mode, so that the screen's scripts reach the mode services.
            m_uIdUI = OpenScreen(hScreen, this, this);
            m_bCheckIntro = true;
        }
    }
    return true;
}

void CPresentacionMainProc::Update()
{
    if (!m_bStarted || !m_bCheckIntro)
        return;
    // Cleared before the check, so the intro is examined once, on the first step after its screen
    // was opened.
    m_bCheckIntro = false;
    // An intro that could not be built (its video missing or unreadable) would leave the presentation with
    // no way forward: it goes on to the next mode at once.
    CControlInterfaces* pService = GetControlInterfaces();
    CUI* pScreen = pService != nullptr ? pService->FindInterface(m_uIdUI) : nullptr;
    // If the intro already ended while it was opening, its manager may be gone by now. Leave then
    // finds m_bLeft set and makes no second request.
    if (m_uIDLastStage != 0 && !HasLiveMenuManager(GetTree(), pScreen))
    {
        Log("presentation", "the intro cannot be shown; skipped");
        Leave();
    }
}

void CPresentacionMainProc::Leave()
{
    // The exit message and the check in Update can both lead here; the flag lets one request
    // through for each start. It is set only when there is a mode manager to ask.
    if (m_bLeft || m_pGestorModos == nullptr)
        return;
    m_bLeft = true;
    const uint32_t uMode = m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0;
    m_pGestorModos->RequestModeChange(uMode, m_uStartModo);
}

void CPresentacionMainProc::OnUIMessage(sUIMsg& msg)
{
    // Leaving an earlier page of the intro sends the same message, so the page in Param(1) is
    // compared with the last stage.
    if (!m_bStarted || msg.uMsg != MSG_GESTOR_MENUS_EXIT_MENU || msg.Param(1) != m_uIDLastStage)
        return;
    Leave();
}

void CPresentacionMainProc::Stop()
{
    if (!m_bStarted)
        return;
    CloseScreen(m_uIdUI);
    m_uIdUI = 0;
    m_bStarted = false;
}

CMainMenuMainProc::CMainMenuMainProc(CProc* pParent) : CProc(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pGameMode = pTree->FindService<IGameMode>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pCommonMB = pTree->FindService<svcCommonMB>();
        m_pEstadoJuego = pTree->FindService<CEstadoJuego>();
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
    }
}

CMainMenuMainProc::~CMainMenuMainProc()
{
    Stop();
}

// Loads in steps, moving the bar from 1 to 95. The result hangs on the interface definitions
// alone: trouble with the script host or the cursors is logged and the start goes on. The sound
// banks and the screen are tried only after the definitions have loaded, and m_bStarted is set at
// the end.
bool CMainMenuMainProc::Start(const CSBNode& params)
{
    if (m_bStarted)
        return false;
    constexpr const char* kOwner = "main menu";
    if (!CScriptHost::Create())
        Log(kOwner, "the script host could not be made anew");
    SetBar(1);
    // Whatever the last campaign or battle left in the campaign state is gone before a new one is chosen.
    if (m_pEstadoJuego != nullptr)
        m_pEstadoJuego->Reset();
    SetBar(3);
    // This key governs more than the cursors: without it the local texts, the local keys and the
    // interface styles are not touched either, even when their own keys are present.
    const bool bCursors = params.HasKey("CURSORES");
    if (bCursors)
    {
        m_hCursores = params.GetChild("CURSORES").GetValueHandle();
        if (!GetMouseCursorManager().LoadDefinitions(m_hCursores, StrHandle(kDefaultCursorName)))
            Log(kOwner, std::string("the cursors \"") + m_hCursores.Text() + "\" could not be loaded");
    }
    SetBar(5);
    if (bCursors)
    {
        // The secondary table is emptied even when no local texts are named, so those of the
        // previous mode do not linger.
        TextTableClearSecondary();
        if (params.HasKey("TEXTOS_LOCALES"))
            TextTableLoadFileList(params.GetChild("TEXTOS_LOCALES"), true);
    }
    SetBar(7);
    if (bCursors && params.HasKey("TECLAS_LOCALES"))
        KeyBindingLoadFileList(params.GetChild("TECLAS_LOCALES"), true);
    SetBar(10);
    if (bCursors)
    {
        // As with the texts, the old styles go whether or not a file follows to replace them.
        ClearUIStyles();
        if (params.HasKey("UICPARAMS_FILE"))
            LoadUIStyles(params.GetChild("UICPARAMS_FILE").GetValueHandle(), true);
    }
    SetBar(12);
    bool bResult = false;
    if (params.HasKey("UI_DEFS"))
    {
        m_hUIDefs = params.GetChild("UI_DEFS").GetValueHandle();
        bResult = m_hUIDefs && ReloadInterfaceDefs(m_hUIDefs);
    }
    SetBar(15);
    if (bResult && params.HasKey("AUDIODEF"))
        if (ISoundManagerHooks* pSonido = GetSoundManagerHooks())
            pSonido->LoadBankList(params.GetChild("AUDIODEF").GetValueHandle());
    SetBar(20);
    if (bResult)
    {
        m_uIdUI = OpenScreen(params.GetChild("START_UI").GetValueHandle(), this, this);
        SetBar(85);
        CControlInterfaces* pService = GetControlInterfaces();
        // The screen is kept both by identifier, which closes it, and by pointer, which serves as
        // the parent of the boxes. The pointer may be null if the service or the screen is not
        // found.
        m_pUI = pService != nullptr ? pService->FindInterface(m_uIdUI) : nullptr;
        m_PlayerDrop.SetBox(m_pCommonMB, m_pUI);
        // The first page is set by hand: m_bStarted is still false while the screen opens, so
        // OnUIMessage drops a page message that arrives then.
        m_menuActual = kPageMain;
        SetBar(90);
    }
    m_bStarted = bResult;
    if (bResult)
    {
        m_uIDStartMode = static_cast<uint32_t>(params.GetChild("START_MODE").GetInt(0));
        m_ActState = STATE_NORMAL;
    }
    else
    {
        Log(kOwner, "the interface definitions could not be loaded");
    }
    SetBar(95);
    return bResult;
}

// A saved campaign chosen in the load dialog that did not load comes back here: once the menu runs, a box
// says so.
void CMainMenuMainProc::ShowLoadFailure()
{
    if (m_pDatosArranque == nullptr || !m_pDatosArranque->m_SGameLoading.bFallida)
        return;
    // Cleared before the box is tried. Update comes here on each step of the normal state, so a
    // flag left standing would bring the box or the log line again and again.
    m_pDatosArranque->m_SGameLoading.bFallida = false;
    if (m_pCommonMB == nullptr)
    {
        platform::LogLine("main menu: no message box service to say that the saved campaign did not load");
        return;
    }
    if (!m_pCommonMB->ShowMessageBox(m_pUI, kBoxLoadFailed, StrHandle("LTEXT_UI_LOAD_GAME"),
                                     StrHandle("LTEXT_UI_LOAD_FAILED"), svcCommonMB::MB_NORMAL, kLoadFailedFlags,
                                     {}, CUIC_Bitmap::sUICBitmapInitParams()))
        platform::LogLine("main menu: the box saying that the saved campaign did not load could not be shown");
}

void CMainMenuMainProc::Stop()
{
    if (!m_bStarted)
        return;
    CloseScreen(m_uIdUI);
    m_uIdUI = 0;
    // The pointer must not outlive the closed screen, and the player-drop helper was given the
    // same one, so both let go of it here.
    m_pUI = nullptr;
    m_PlayerDrop.SetBox(nullptr, nullptr);
    m_bStarted = false;
}

void CMainMenuMainProc::Update()
{
    // No multiplayer chat session is ever attached, so the normal state has nothing to service.
    if (m_ActState == STATE_QUIT)
        RequestQuit();
    else if (m_ActState == STATE_NORMAL)
    {
        ShowLoadFailure();
        m_PlayerDrop.Update(GetNetPeer());
    }
}

void CMainMenuMainProc::EnterPage(uint32_t uPage)
{
    m_menuActual = uPage;
    if (uPage == kPageMain)
    {
        // Coming back to the main page drops the tutorial flag, so that a choice made on the
        // tutorial pages does not carry over to another game.
        if (m_pDatosArranque != nullptr)
            m_pDatosArranque->m_uFlagTutoriales = 0;
    }
    else if (uPage == kPageCampaign)
    {
        // Entering the campaign page ends the menu: its screen gives way to the loading one.
        // m_uIdUI now names the loading screen, so Stop closes that, while m_pUI stays null and
        // GetMainMenu finds nothing.
        CloseScreen(m_uIdUI);
        m_pUI = nullptr;
        m_uIdUI = OpenScreen(StrHandle("UI_MAIN_MENU_MODELO_GESTION_LOADING"), this, nullptr);
        if (m_pEstadoJuego != nullptr)
            m_pEstadoJuego->GetDatosMapa().m_bFirstInitDone = false;
        // A saved campaign chosen in the load dialog has asked for the loading mode already.
        const bool bCargando = m_pDatosArranque != nullptr && m_pDatosArranque->m_SGameLoading.hFile;
        // A file name in m_SGameLoading means that the loading mode has been requested. Asking for
        // the start mode too would put a second request against it.
        if (m_pGestorModos != nullptr && !bCargando)
            m_pGestorModos->RequestModeChange(m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0,
                                              m_uIDStartMode);
    }
}

void CMainMenuMainProc::OnMainPage(const sUIMsg& msg)
{
    // The exit may be a button or a menu option, and both kinds of message count as a press.
    const bool bPressed = msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_OPTION_CLICK;
    if (bPressed && msg.uSender == kControlExit)
    {
        if (m_pCommonMB == nullptr)
        {
            platform::LogLine("main menu: no message box service to ask whether to leave the game");
            return;
        }
        // The call does not wait for an answer here; it arrives later as a closing message,
        // handled in the branch below.
        m_pCommonMB->ShowMessageBox(m_pUI, kBoxExit, StrHandle("LTEXT_UI_MB_SALIR_JUEGO_TITLE"),
                                    StrHandle("LTEXT_UI_MB_SALIR_JUEGO_BODY"), svcCommonMB::MB_NORMAL,
                                    kExitFlags, {}, CUIC_Bitmap::sUICBitmapInitParams());
    }
    else if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.uSender == kBoxExit && msg.Param(1) == kAnswerYes)
    {
        // Only the state changes here. Update makes the request, and from now on OnUIMessage
        // ignores further messages.
        m_ActState = STATE_QUIT;
        platform::LogLine("main menu: exit confirmed");
    }
}

void CMainMenuMainProc::OnUIMessage(sUIMsg& msg)
{
    if (m_ActState != STATE_NORMAL || !m_bStarted)
        return;
    // After this box the join page is opened again. There is no return, so the message still goes
    // on to the handler of the current page.
    if (msg.uMsg == MSG_MESSAGEBOX_ACCEPT && msg.uSender == kBoxSessionLost)
    {
        if (CUIMainMenu* pMenu = GetMainMenu())
            pMenu->GoToMenu(kPageJoinProcs);
    }
    else if (msg.uMsg == MSG_GESTOR_MENUS_NEW_MENU)
    {
        // Page changes end here, so the page handlers below do not see them and the next message
        // is judged by the new page.
        EnterPage(msg.Param(1));
        return;
    }
    // The multiplayer pages have no session behind them; their messages change nothing.
    if (m_menuActual == kPageMain)
        OnMainPage(msg);
    else if (m_menuActual == kPageTutorials || m_menuActual == kPageBeforeConfigurationProcs)
        OnEmpireChoice(msg);
}

// The cast gives null both when there is no screen and when the screen is of another class, so
// callers must test the result.
CUIMainMenu* CMainMenuMainProc::GetMainMenu() const
{
    return dynamic_cast<CUIMainMenu*>(m_pUI);
}

void CMainMenuMainProc::OnEmpireChoice(const sUIMsg& msg)
{
    if (msg.uMsg != MSG_GAME_BUTTON_RELEASE || msg.uSender != kControlEmpire || m_pDatosArranque == nullptr)
        return;
    const uint32_t uPais = msg.Param(1);
    const CNetPeer* pPeer = GetNetPeer();
    const bool bEnRed = pPeer != nullptr && pPeer->IsInSession();
    // The choice goes to one of three places: the own side of the network game when in a session,
    // otherwise the CPU side when bSeleccionLocal is set, otherwise the local side. The session is
    // tested first, so bSeleccionLocal has no effect in a network game.
    svcDatosArranque::SPartidaRapida& pr = m_pDatosArranque->m_SPartidaRapida;
    svcDatosArranque::TConfigArmy* pArmy = &pr.localArmy;
    svcDatosArranque::TConfigNavy* pNavy = &pr.localNavy;
    if (bEnRed)
    {
        pArmy = &m_pDatosArranque->m_SPartidaRed.ejercitoPropio;
        pNavy = &m_pDatosArranque->m_SPartidaRed.flotaPropia;
    }
    else if (pr.bSeleccionLocal)
    {
        pArmy = &pr.CPUArmy;
        pNavy = &pr.CPUNavy;
    }
    // Army and navy get the same player, so the choice holds for either kind of battle. If no
    // definition governs the country, both keep the player they had.
    if (m_pDefJugadores != nullptr)
    {
        // The last player that governs the country decides.
        for (const auto& pJugador : m_pDefJugadores->GetDefs())
        {
            if (pJugador->uIdxIDPaisGobernado == uPais)
            {
                pArmy->uIdxJugador = pJugador->uIdxIDThis;
                pNavy->uIdxJugador = pJugador->uIdxIDThis;
            }
        }
    }
    // Country 0 does not start a campaign choice, nor does picking the CPU side or playing in a
    // session. For country 5 picked for the local side, the action becomes a new single game and
    // uLocalPlayerEmpire becomes 5, the country's index rather than the player's found above.
    if (!bEnRed && uPais != 0 && !pr.bSeleccionLocal)
    {
        // The campaign reads the chosen empire only when the action names a new single-player game.
        m_pDatosArranque->m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
        m_pDatosArranque->un.m_SCreaSingle.uLocalPlayerEmpire = uPais;
    }
}

// The strings are the names by which the factory makes these procs, so this must run before a mode
// asks for one of them. The menu controls, the network battle procs and the statistics procs are
// registered through here too, and one call covers them all.
void RegisterFrontEndMainProcs()
{
    CObjectFactory::RegisterCreator("PRESENTACION_MAIN_PROC", &CreateProcOf<CPresentacionMainProc>);
    CObjectFactory::RegisterCreator("MAIN_MENU_MAIN_PROC", &CreateProcOf<CMainMenuMainProc>);
    CObjectFactory::RegisterCreator("DEMO_MAIN_PROC", &CreateProcOf<CDemoMainProc>);
    RegisterMainMenuControls();
    RegisterModeloBatallaRedProcs();
    RegisterEstadisticasMainProcs();
}

#include "platform/Safeguards.h"
