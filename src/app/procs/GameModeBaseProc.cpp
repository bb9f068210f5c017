// CGameModeBaseProc: starting the shared services, the deferred mode switch and the loading screen.
#include "app/procs/GameModeBaseProc.h"

#include "app/procs/LoadingScreen.h"
#include "app/procs/LoadingScreenProgress.h"
#include "app/procs/ModeParams.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <algorithm>
#include <string>

namespace
{
constexpr const char* kModeOwner = "game modes";

void LogGameMode(const std::string& text)
{
    platform::LogLine(std::string(kModeOwner) + ": " + text);
}
} // namespace

CGameModeBaseProc::CGameModeBaseProc(CProc* pParent) : CProc(pParent), m_svcGestorModos(this) {}

CGameModeBaseProc::~CGameModeBaseProc()
{
    // The mode roots below stop while the mode manager they report to still exists.
    if (IsAttached())
        KillChildren();
    // Also hides a loading screen still showing. During destruction the call reaches this class's
    // own Stop.
    Stop();
}

// Never null: a service that neither of the first two groups holds is taken to belong to the late
// group.
const CModeServiceGroup* CGameModeBaseProc::GroupOf(EModeService eService) const
{
    if (m_svcDefinitionGroup.Holds(eService))
        return &m_svcDefinitionGroup;
    return m_svcStateGroup.Holds(eService) ? &m_svcStateGroup : &m_svcLateGroup;
}

void* CGameModeBaseProc::GetModeService(EModeService eService) const
{
    return GroupOf(eService)->Get(eService);
}

// An unregistered service counts as a success, so the chain in Start goes on without it. A
// registered one fails the chain when its key is unusable or its own start step fails. With a null
// key no parameter is read and the step gets an empty handle.
bool CGameModeBaseProc::StartService(EModeService eService, const char* key, const CSBNode& params)
{
    const CModeServiceGroup& group = *GroupOf(eService);
    const std::string name = GetModeServiceName(eService);
    if (!group.IsRegistered(eService))
    {
        LogGameMode("no " + name + " is registered; its start is skipped");
        return true;
    }
    StrHandle hFile;
    if (key != nullptr)
    {
        if (!ReadTextParam(params, key, hFile, kModeOwner))
            return false;
        if (!hFile)
        {
            LogGameMode(std::string(key) + " is missing");
            return false;
        }
    }
    if (!group.Start(eService, hFile))
    {
        LogGameMode("the " + name + " did not start");
        return false;
    }
    return true;
}

// Modes are optional: without a usable script or without START_PROCS the result is still true. It
// is false only when start procs are listed and CreateStartProcs returns null. The mode manager
// reads its script first, so the modes are known when those procs are created.
bool CGameModeBaseProc::StartModes(const CSBNode& params)
{
    StrHandle hScript;
    // A script name of the wrong kind counts as none, like a script that cannot be read.
    ReadTextParam(params, "DEF_MODOS", hScript, kModeOwner);
    if (!hScript || !m_svcGestorModos.Init(hScript, this) || !params.HasKey("START_PROCS"))
        return true;
    return CObjectFactory::CreateStartProcs(params, this) != nullptr;
}

bool CGameModeBaseProc::ReadLoadingScreen(const CSBNode& params)
{
    const CSBNode screen = params.GetChild("PANTALLA_LOADING");
    if (screen.IsEmpty())
        return true;
    StrHandle hDefs;
    if (!ReadTextParam(screen, "DEFS", hDefs, "game modes: PANTALLA_LOADING"))
        return false;
    if (!hDefs)
    {
        LogGameMode("PANTALLA_LOADING has no DEFS");
        return false;
    }
    int32_t iTicks = kDefaultTicksToChange;
    ReadIntParam(screen, "TICKSTOCHANGE", kDefaultTicksToChange, iTicks, "game modes: PANTALLA_LOADING");
    // The count becomes unsigned below, where -1 would turn into 4294967295 steps and the switch
    // would practically never come.
    if (iTicks < 0)
    {
        LogGameMode("TICKSTOCHANGE " + std::to_string(iTicks) + " is negative; " +
                    std::to_string(kDefaultTicksToChange) + " is used");
        iTicks = kDefaultTicksToChange;
    }
    // Both members are written only after the checks, so a failed read leaves the earlier values
    // in place.
    m_hDefsPantallaLoadingName = hDefs;
    m_uTicksToChange = static_cast<uint32_t>(iTicks);
    return true;
}

bool CGameModeBaseProc::Start(const CSBNode& params)
{
    if (m_bStarted)
        return false;
    // Each step runs only if the ones before it succeeded, so the written order is the start order
    // and the first failure skips all the rest, including the modes.
    bool bResult = StartService(EModeService::Camera, nullptr, params) &&
                   StartService(EModeService::CombatModel, "MODELO_COMBATE", params) &&
                   StartService(EModeService::Definitions, "SVC_DEFS", params) &&
                   StartService(EModeService::Calendar, "DEFS_CALENDARIO", params) &&
                   StartService(EModeService::TechTree, "SVC_ARBOLTECNOLOGIAS", params) &&
                   StartService(EModeService::Adjacency, nullptr, params) && m_svcGestorEstadisticas.Init() &&
                   m_svcGestorEstadisticasNaval.Init();
    // The start procs (normally the one that starts the first mode) exist before the later steps run.
    bResult = bResult && StartModes(params);
    bResult = bResult && StartService(EModeService::Options, nullptr, params) &&
              StartService(EModeService::QuickBattleLauncher, nullptr, params) && ReadLoadingScreen(params) &&
              StartService(EModeService::CommonMessageBox, "COMMON_MESSAGEBOX", params) &&
              StartService(EModeService::TutorialWindow, "VENTANA_TUTORIAL", params);
    m_bStarted = bResult;
    if (!bResult)
    {
        // The proc that failed to start goes with the modes below it.
        LogGameMode("the game-mode base proc did not start");
        EndGameWithoutMode();
    }
    return bResult;
}

void CGameModeBaseProc::Stop()
{
    // The screen and any pending switch go before the started test, so this also happens for a
    // proc whose Start failed.
    HideLoadingScreen();
    m_ActStateInfo = TStateInfo();
    if (!m_bStarted)
        return;
    m_svcDefinitionGroup.Clear();
    m_svcGestorModos.Clear();
    m_svcGestorEstadisticas.Release();
    m_svcGestorEstadisticasNaval.Release();
    m_svcStateGroup.Clear();
    m_svcLateGroup.Clear();
    m_bStarted = false;
}

void CGameModeBaseProc::Update()
{
    UpdateModeChange();
}

bool CGameModeBaseProc::RequestModeChange(uint32_t uLeave, uint32_t uEnter)
{
    // Tested before anything changes: a refused request leaves a switch already counting, and its
    // loading screen, as they were.
    if (!m_svcGestorModos.HasMode(uEnter))
    {
        LogGameMode("switch from " + ModeCodeText(uLeave) + " to " + ModeCodeText(uEnter) +
                    " refused: " + ModeCodeText(uEnter) + " is not in the modes script");
        return false;
    }
    // A count of 0 would never run out: such a request waits one step.
    const uint32_t uSteps = std::max<uint32_t>(m_uTicksToChange, 1);
    // A newer request replaces a pending one and starts the count again.
    m_ActStateInfo = {STATE_COUNTING, uLeave, uEnter, uSteps};
    LogGameMode("switching from " + ModeCodeText(uLeave) + " to " + ModeCodeText(uEnter) + " after " +
                std::to_string(uSteps) + " steps");
    // The result tells whether a loading screen shows, not whether the switch was accepted: after
    // a false from here the switch is still counting.
    return ShowLoadingScreen();
}

// Advances the switch by one step per Update. With a count of 3, three updates bring it to 2, 1
// and 0, the third marks the switch as due, and the fourth carries it out. The loading screen thus
// stands for some updates before the building of the new mode blocks the loop.
void CGameModeBaseProc::UpdateModeChange()
{
    switch (m_ActStateInfo.uActState)
    {
    case STATE_COUNTING:
        if (m_ActStateInfo.uCounter > 0)
            --m_ActStateInfo.uCounter;
        if (m_ActStateInfo.uCounter == 0)
        {
            m_ActStateInfo.uActState = STATE_SWITCH_DUE;
            m_ActStateInfo.uCounter = std::max<uint32_t>(m_uTicksToChange, 1);
        }
        break;
    case STATE_SWITCH_DUE:
    {
        const uint32_t uSrc = m_ActStateInfo.uIDMSrc;
        const uint32_t uDst = m_ActStateInfo.uIDMDst;
        // Cleared first: a request that the new mode makes while it is built must survive the switch.
        m_ActStateInfo = TStateInfo();
        SwitchModes(uSrc, uDst);
        // If the new mode asked for another switch while being built, the state is counting again
        // and the screen now belongs to that request, so it stays.
        if (m_ActStateInfo.uActState == STATE_IDLE)
            HideLoadingScreen();
        break;
    }
    default:
        break;
    }
}

void CGameModeBaseProc::SwitchModes(uint32_t uSrc, uint32_t uDst)
{
    svcGestorModos& modes = m_svcGestorModos;
    if (uSrc == uDst)
    {
        // A mode switching to itself starts again.
        modes.StopMode(uSrc);
        modes.StartMode(uDst, false);
        return;
    }
    // The destination already runs, so no second one is built; only the source is stopped.
    if (modes.IsModeRunning(uDst))
    {
        modes.StopMode(uSrc);
        return;
    }
    // The new mode is built before the old one is told to stop, so a mode that fails to build leaves the
    // old one running.
    if (modes.StartMode(uDst, false))
        modes.StopMode(uSrc);
    else if (modes.IsModeRunning(uSrc))
        LogGameMode("mode " + ModeCodeText(uSrc) + " keeps running");
}

bool CGameModeBaseProc::ShowLoadingScreen()
{
    // A screen of an earlier request goes first.
    HideLoadingScreen();
    // The name is empty when the parameters had no PANTALLA_LOADING; switches then run without a
    // screen.
    if (!m_hDefsPantallaLoadingName)
        return false;
    if (m_pLoadingControls == nullptr)
    {
        // Created at the first need and kept for later switches; hiding the screen only resets the
        // controls.
        m_pLoadingControls.reset(CreateLoadingScreenControls());
        if (m_pLoadingControls == nullptr)
        {
            LogGameMode("no loading screen controls are registered; no loading screen shows");
            return false;
        }
    }
    ILoadingScreenControls& controls = *m_pLoadingControls;
    if (!controls.Init(this) || !controls.CreateFromFile(m_hDefsPantallaLoadingName))
    {
        // A half-built screen must be cleared here: m_bLoadingScreenShown is still false, so
        // HideLoadingScreen would not reset it.
        controls.Reset();
        LogGameMode(std::string("the loading screen \"") + m_hDefsPantallaLoadingName.Text() +
                    "\" could not be built");
        return false;
    }
    controls.SetLayer(kLoadingScreenLayer);
    StrHandle hPicture;
    if (controls.ShowRandomPicture(hPicture))
        m_svcDatosArranque.m_SGameLoading.hLoadingPicture = hPicture;
    controls.SetActive(true);
    // Set before the bar is looked for, so that a screen without a progress bar is still taken
    // down.
    m_bLoadingScreenShown = true;
    if (ILoadingBar* pBar = controls.FindProgressBar())
    {
        CLoadingProgress& progress = CLoadingProgress::Get();
        progress.Start(pBar);
        // The bar is remembered only if the shared progress object really took it, so that hiding
        // this screen cannot stop progress shown on another bar.
        if (progress.GetBar() == pBar)
            m_pLoadingBar = pBar;
    }
    return true;
}

// May be called at any time and more than once: each part checks its own flag or pointer and
// clears it afterwards.
void CGameModeBaseProc::HideLoadingScreen()
{
    if (m_pLoadingBar != nullptr)
    {
        CLoadingProgress& progress = CLoadingProgress::Get();
        // The progress object is shared and may hold another bar by now. It lets go of this one
        // before the Reset below clears the controls the bar came from.
        if (progress.GetBar() == m_pLoadingBar)
            progress.Stop();
        m_pLoadingBar = nullptr;
    }
    if (m_bLoadingScreenShown && m_pLoadingControls != nullptr)
    {
        m_pLoadingControls->SetActive(false);
        m_pLoadingControls->Reset();
    }
    m_bLoadingScreenShown = false;
}

void RegisterGameModeProcCreators()
{
    CObjectFactory::RegisterCreator("GAME_MODE_BASE_PROC", &CreateProcOf<CGameModeBaseProc>);
    // The factory gets the same progress object that ShowLoadingScreen starts with its bar.
    CObjectFactory::SetLoadingProgress(&CLoadingProgress::Get());
}

#include "platform/Safeguards.h"
