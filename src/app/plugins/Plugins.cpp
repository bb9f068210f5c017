// The one set of plug-ins of the libraries built above the shell.
#include "app/plugins/Plugins.h"

namespace
{
SPlugins g_plugins;
} // namespace

SModeServiceHooks& SPlugins::ModeService(EModeService eService)
{
    const auto uIndex = static_cast<size_t>(eService);
    if (uIndex < aModeServices.size())
        return aModeServices[uIndex];
    // Count is no slot; what is written there is never read.
    static SModeServiceHooks s_none;
    s_none = {};
    return s_none;
}

SPlugins& Plugins()
{
    return g_plugins;
}

void ResetPlugins()
{
    g_plugins = SPlugins{};
}

#include "platform/Safeguards.h"
