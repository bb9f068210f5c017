// CGameBaseProc: creates the control interfaces, then the start-up procs below them.
#include "app/procs/GameBaseProc.h"

#include "app/plugins/Plugins.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

CGameBaseProc::CGameBaseProc(CProc* pParent) : CProc(pParent) {}

CGameBaseProc::~CGameBaseProc()
{
    // Covers a proc destroyed without Stop; after a Stop, m_bStarted is false and this does
    // nothing.
    Release();
}

bool CGameBaseProc::Start(const CSBNode& params)
{
    if (m_bStarted)
        return false;
    const SControlInterfaceHooks& hooks = Plugins().controlInterfaces;
    if (hooks.pfnCreateControlInterfaces == nullptr)
    {
        platform::LogLine("game: no control interfaces are registered; the game runs without them");
    }
    else
    {
        m_pCI = hooks.pfnCreateControlInterfaces(this);
        if (m_pCI == nullptr)
            Kill();
    }
    if (!params.HasKey("START_PROCS"))
    {
        // Without START_PROCS the result is false, yet the proc counts as started, so that Release
        // still takes the control interfaces down.
        m_bStarted = true;
        return false;
    }
    // The start procs become children of the control interfaces; without registered hooks the
    // parent passed is null.
    const CProc* pLast = CObjectFactory::CreateStartProcs(params, m_pCI);
    m_bStarted = true;
    return pLast != nullptr;
}

void CGameBaseProc::Stop()
{
    Release();
}

void CGameBaseProc::Release()
{
    if (!m_bStarted)
        return;
    const SControlInterfaceHooks& hooks = Plugins().controlInterfaces;
    // Each hook is tested on its own, since a library may fill only some. The definitions are
    // unloaded before the control interfaces are destroyed.
    if (hooks.pfnUnloadInterfaceDefs != nullptr)
        hooks.pfnUnloadInterfaceDefs();
    if (hooks.pfnDestroyControlInterfaces != nullptr)
        hooks.pfnDestroyControlInterfaces();
    m_pCI = nullptr;
    m_bStarted = false;
}

#include "platform/Safeguards.h"
