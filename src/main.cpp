// The program entry: the command line and the display decide how the game runs;
// the game does the rest.
#include "app/GameMain.h"
#include "app/SubsystemServices.h"
#include "platform/Log.h"
#include "platform/d3d9/NullD3D9.h"
#include "platform/system/Headless.h"
#include "render/RendererService.h"

#include <cstdlib>
#include <string>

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
} // namespace

int main(int argc, char** argv)
{
    if (!platform::IsHeadless() && !platform::IsDisplayAvailable())
    {
        platform::SetHeadless(true);
        platform::LogLine("no display found: running headless");
    }
    // The null Direct3D backend is the only one built so far: chosen by name, headless or not. Its Present
    // rests 10 ms, as the frame loop did while no renderer was registered, so the loop does not spin.
    platform::d3d9::SelectBackend("null");
    platform::d3d9::NullControl().uPresentPauseMs = 10;
    SSubsystemServices services = GetSubsystemServices();
    services.pRenderer = GetRendererService();
    SetSubsystemServices(services);

    SGameRunOptions options;
    options.uMaxFrames = FrameLimitFromEnvironment();
    options.bPaceWithoutRenderer = true;
    return RunGame(argc, argv, options);
}
