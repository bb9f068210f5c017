// The registered loading bar.
#include "core/procs/LoadingProgress.h"

namespace
{
// Not owned: whoever sets the bar must replace or clear this pointer before destroying it.
ILoadingProgress* g_pLoadingProgress = nullptr;
} // namespace

void SetLoadingProgress(ILoadingProgress* pProgress)
{
    g_pLoadingProgress = pProgress;
}

ILoadingProgress* GetLoadingProgress()
{
    return g_pLoadingProgress;
}

#include "platform/Safeguards.h"
