// The registered sound manager hooks and the video sound volume.
#include "app/SoundHooks.h"

#include "app/plugins/Plugins.h"

#include <atomic>

namespace
{
std::atomic<int32_t> g_iVideoSoundVolume{100};
} // namespace

ISoundManagerHooks* GetSoundManagerHooks()
{
    return Plugins().pSoundManager;
}

int32_t GetVideoSoundVolume()
{
    return g_iVideoSoundVolume.load();
}

void SetVideoSoundVolume(int32_t iPercent)
{
    g_iVideoSoundVolume.store(iPercent);
}

#include "platform/Safeguards.h"
