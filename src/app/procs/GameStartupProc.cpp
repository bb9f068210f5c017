// CGameStartupProc: starts the first game mode and leaves the tree at the next walk.
#include "app/procs/GameStartupProc.h"

#include "app/StartupConfig.h"
#include "app/plugins/Plugins.h"
#include "app/procs/ModeStarter.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/strings/TextCompare.h"

// Starts one game mode and then removes itself from the process tree. The constructor looks up the
// mode starter, and Start picks a mode code from its parameters, the lobby state and the command
// line, then hands it to that starter. The proc kills itself whether or not the mode started, so
// it makes a single attempt.
bool IsLobbyLaunched()
{
    const auto pfnIsLobbyLaunched = Plugins().pfnIsLobbyLaunched;
    return pfnIsLobbyLaunched != nullptr && pfnIsLobbyLaunched();
}

bool HasDemoSwitch(const std::vector<std::string>& args)
{
    return args.size() >= 2 && StrCmpNoCase(args[1].c_str(), "-demo") == 0;
}

CGameStartupProc::CGameStartupProc(CProc* pParent) : CProc(pParent)
{
    if (GetTree() != nullptr)
    {
        m_pModes = GetTree()->FindService<IModeStarter>();
        m_bHoldsTree = SystemRegistryGet(kSystemRegistryCode) != nullptr;
    }
}

CGameStartupProc::~CGameStartupProc()
{
    if (m_bHoldsTree)
        SystemRegistryRelease(kSystemRegistryCode);
}

bool CGameStartupProc::Start(const CSBNode& params)
{
    if (m_bStarted)
        return false;
    bool bResult = false;
    // Without START_MODE nothing starts, even in a lobby launch that would read NET_START_MODE.
    if (params.HasKey("START_MODE"))
    {
        const bool bLobby = IsLobbyLaunched();
        const char* pszKey = bLobby ? "NET_START_MODE" : "START_MODE";
        uint32_t uMode = static_cast<uint32_t>(params.GetChild(pszKey).GetInt(0));
        // The lobby's mode wins: a lobby launch ignores the -demo switch.
        if (!bLobby && HasDemoSwitch(GetStartupConfig().GetArgs()))
            uMode = FourCC("DEMO");
        bResult = m_pModes != nullptr && m_pModes->StartMode(uMode, false);
    }
    // Kill runs after the mode has been requested and also on failure, so the caller learns the
    // outcome only from the result.
    Kill();
    m_bStarted = true;
    return bResult;
}

void CGameStartupProc::Stop()
{
    m_bStarted = false;
}

#include "platform/Safeguards.h"
