// The program entry: the command line and the display decide how the game runs;
// the game does the rest.
#include "GamePlugins.h"
#include "app/GameMain.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameStartupProc.h"
#include "core/files/FileSystem.h"
#include "platform/Log.h"
#include "platform/system/Headless.h"

#include <cstdlib>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
/// CORVESSA_FRAMES=N ends the game after N frames (tests, CI); unset or 0: when
/// the player quits.
uint32_t FrameLimitFromEnvironment()
{
    const char* pszFrames = std::getenv("CORVESSA_FRAMES");
    if (pszFrames == nullptr || *pszFrames == '\0')
        return 0;
    char* pszEnd = nullptr;
    const unsigned long uFrames = std::strtoul(pszFrames, &pszEnd, 10);
    if (*pszEnd != '\0' || uFrames > UINT32_MAX || pszFrames[0] == '-')
    {
        platform::LogLine(std::string("CORVESSA_FRAMES=") + pszFrames + " is not a frame count; ignored");
        return 0;
    }
    return static_cast<uint32_t>(uFrames);
}

/// CORVESSA_DATA=FOLDER is searched before the folder the game runs in: a campaign of its own (its start
/// file, definitions and map) over the common data, e.g. `cd data/sample && CORVESSA_DATA=../europa
/// corvessa`.
void AddDataFolderFromEnvironment()
{
    const char* pszFolder = std::getenv("CORVESSA_DATA");
    if (pszFolder == nullptr || *pszFolder == '\0')
        return;
    std::string sFolder(pszFolder);
    if (sFolder.back() != '/')
        sFolder += '/';
    AddSearchPath(sFolder);
    platform::LogLine("data folder \"" + sFolder + "\" searched first");
}

/// Start-up allocates and frees many blocks of a few hundred kilobytes (decoded images, their mip levels,
/// read files). By default each is a fresh mapping given back when freed: new pages faulted in, and an
/// unmapping that flushes every thread's page tables. Kept in the heap, a freed block serves the next one.
void KeepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    constexpr int kMmapThresholdBytes = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, 2 * kMmapThresholdBytes);
#endif
}
} // namespace

int main(int argc, char** argv)
{
    KeepLargeBlocksInHeap();
    if (!platform::IsHeadless() && !platform::IsDisplayAvailable())
    {
        platform::SetHeadless(true);
        platform::LogLine("no display found: running headless");
    }
    RegisterGamePlugins(Plugins());
    AddDataFolderFromEnvironment();

    SGameRunOptions options;
    options.uMaxFrames = FrameLimitFromEnvironment();
    options.bPaceWithoutRenderer = true;
    // Headless, the null device would be handed every frame for nothing.
    options.bDrawNothing = platform::IsHeadless();
    // A headless demonstration has nobody to watch it: it runs a logic step a frame, as fast as it can.
    platform::FakeClock steppedClock(1);
    if (platform::IsHeadless() && HasDemoSwitch(std::vector<std::string>(argv, argv + argc)))
    {
        options.pClock = &steppedClock;
        options.pSteppedClock = &steppedClock;
    }
    return RunGame(argc, argv, options);
}
