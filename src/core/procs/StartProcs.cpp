// CObjectFactory::CreateStartProcs: builds the procs of a "START_PROCS" list, moving the loading bar.
#include "core/procs/LoadingProgress.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

namespace
{
/// Lists nest through the procs they start (a mode base proc reads the modes script, whose modes have lists
/// of their own); data that loops back on itself must end somewhere.
constexpr uint32_t kMaxStartProcsDepth = 32;
uint32_t g_uStartProcsDepth = 0;

class CDepthGuard
{
public:
    CDepthGuard() { ++g_uStartProcsDepth; }
    ~CDepthGuard() { --g_uStartProcsDepth; }
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;
};

/// Creates and starts one entry's proc; a proc that does not start goes at once with all it built.
CProc* CreateAndStart(const CSBNode& entry, CProc* pParent)
{
    const StrHandle hName = entry.GetChild("NAME").GetValueHandle();
    if (!hName)
        return nullptr;
    CProc* pProc = CObjectFactory::Create(hName.Text(), pParent);
    if (pProc == nullptr)
        return nullptr;
    CProcTree* pTree = pProc->GetTree();
    if (pProc->Start(entry.GetChild("PARAMS")))
        return pProc;
    pTree->KillProc(pProc);
    return nullptr;
}
} // namespace

CProc* CObjectFactory::CreateStartProcs(const CSBNode& node, CProc* pParent)
{
    if (g_uStartProcsDepth >= kMaxStartProcsDepth)
    {
        platform::LogLine("object factory: start procs nested too deeply");
        return nullptr;
    }
    const CDepthGuard depth;
    ILoadingProgress* pBar = GetLoadingProgress();
    if (pBar != nullptr)
        pBar->SetProgress(0.0f);
    CProc* pLast = nullptr;
    const CSBNode list = node.GetChild("START_PROCS");
    const uint32_t uCount = list.GetCount();
    if (uCount > 0)
    {
        const float fStep = 100.0f / static_cast<float>(uCount);
        for (uint32_t i = 0; i < uCount; ++i)
        {
            if (pBar != nullptr)
                pBar->BeginStage(static_cast<float>(i + 1) * fStep);
            const CSBNode entry = list.GetChildAt(i);
            if (entry.HasKey("NAME"))
                pLast = CreateAndStart(entry, pParent);
            if (pBar != nullptr)
                pBar->EndStage();
        }
    }
    if (pBar != nullptr)
        pBar->SetProgress(100.0f);
    return pLast;
}

#include "platform/Safeguards.h"
