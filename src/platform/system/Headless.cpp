// The headless switch and the display check.
#include "platform/system/Headless.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace platform
{
namespace
{
// Empty means that no override is in force, which differs from an override of false.
std::optional<bool> g_headless;

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value && *value;
}
} // namespace

bool IsHeadless()
{
    // An override wins outright; the environment is not even read.
    if (g_headless)
        return *g_headless;
    const char* value = std::getenv("CORVESSA_HEADLESS");
    return value && *value && std::strcmp(value, "0") != 0;
}

void SetHeadless(bool bHeadless)
{
    g_headless = bHeadless;
}

void ResetHeadless()
{
    g_headless.reset();
}

bool IsDisplayAvailable()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}
} // namespace platform

#include "platform/Safeguards.h"
