// The registered sound manager hooks and the video sound volume.
#include "app/SoundHooks.h"

#include <atomic>

namespace
{
ISoundManagerHooks* g_pSoundHooks = nullptr;
std::atomic<int32_t> g_iVideoSoundVolume{100};
} // namespace

void SetSoundManagerHooks(ISoundManagerHooks* pHooks)
{
    g_pSoundHooks = pHooks;
}

ISoundManagerHooks* GetSoundManagerHooks()
{
    return g_pSoundHooks;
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
