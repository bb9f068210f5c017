// CDefaultGameModeBaseProc: the generic root of a game mode.
#include "app/frontend/DefaultGameModeBaseProc.h"

#include "app/procs/GestorModos.h"
#include "app/procs/ModeParams.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <string>

// Publishes the mode interface during construction, so it is already attached when Start creates
// the procs of the start-up file below this one. Start reads the mode code first, because the log
// texts, Stop and StopOwnMode all depend on it. Stop takes the mode out of the manager and clears
// the code.
CDefaultGameModeBaseProc::CDefaultGameModeBaseProc(CProc* pParent) : CProc(pParent)
{
    if (GetTree() != nullptr)
    {
        m_pGestorModos = GetTree()->FindService<svcGestorModos>();
        GetTree()->AddService<IGameMode>(this);
    }
}

CDefaultGameModeBaseProc::~CDefaultGameModeBaseProc()
{
    // Harmless after an explicit Stop, which clears m_bStarted.
    Stop();
}

bool CDefaultGameModeBaseProc::Start(const CSBNode& params)
{
    if (m_bStarted)
        return false;
    int32_t iCode = 0;
    ReadIntParam(params, "ID", 0, iCode, "mode root");
    m_uModeID = static_cast<uint32_t>(iCode);
    const std::string owner = "mode " + ModeCodeText(m_uModeID);
    if (m_uModeID == 0)
        platform::LogLine(owner + ": no ID");
    StrHandle hStartup;
    ReadTextParam(params, "STARTUP", hStartup, owner);
    // Without a STARTUP name the mode still starts, just with no procs of its own. The failures
    // inside return before m_bStarted is set, so a later Stop returns at once.
    if (hStartup)
    {
        // A mode whose start-up file gives it nothing to run would idle for ever: the switch fails instead.
        CSBNode startup;
        const std::string file = std::string("the start-up file \"") + hStartup.Text() + "\"";
        if (!startup.LoadFile(hStartup))
        {
            platform::LogLine(owner + ": " + file + " could not be read; the mode has nothing to run");
            return false;
        }
        if (startup.GetChild("START_PROCS").GetCount() == 0)
        {
            platform::LogLine(owner + ": " + file + " lists no START_PROCS; the mode has nothing to run");
            return false;
        }
        CObjectFactory::CreateStartProcs(startup, this);
    }
    m_bStarted = true;
    return true;
}

void CDefaultGameModeBaseProc::Stop()
{
    if (!m_bStarted)
        return;
    // The manager is given the code, so this must come before the code is cleared below.
    if (m_pGestorModos != nullptr)
        m_pGestorModos->RemoveModeNode(m_uModeID, this);
    m_uModeID = 0;
    m_bStarted = false;
}

void CDefaultGameModeBaseProc::StopOwnMode()
{
    // After Stop the code is 0, so a late call does nothing.
    if (m_uModeID != 0 && m_pGestorModos != nullptr)
        m_pGestorModos->StopMode(m_uModeID);
}

#include "platform/Safeguards.h"
