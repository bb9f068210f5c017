// The outputs a DirectSound object plays its mix through, chosen when it is created.
#pragma once

#include "platform/dsound/DSound.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class CMixer;

class IOutputBackend
{
public:
    virtual ~IOutputBackend() = default;
};

struct SOutputDevice
{
    GUID guid;
    std::string sDescription;
    std::string sModule;
};

/// One backend: the devices it offers and how it opens one (null GUID: the default device).
struct SOutputBackendEntry
{
    const char* pszName;
    std::function<void(std::vector<SOutputDevice>& devices)> enumerate;
    std::function<std::unique_ptr<IOutputBackend>(const GUID* device, std::shared_ptr<CMixer> mixer)> open;
};

/// The backend a new DirectSound object uses now: headless when the program runs headless, else SDL.
const SOutputBackendEntry& ActiveOutputBackend();

const SOutputBackendEntry& SdlOutputBackend();
/// Logs a line about the output once per run (enumeration opens every device, then start-up one again).
void LogOutputLine(const std::string& line);
const SOutputBackendEntry& HeadlessOutputBackend();
} // namespace platform
