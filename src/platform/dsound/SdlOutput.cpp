// The SDL2 audio output: SDL's audio thread pulls the mix. When SDL cannot open an output, its reason is
// logged.
#include "platform/Log.h"
#include "platform/dsound/Mixer.h"
#include "platform/dsound/OutputBackend.h"

#include <SDL.h>
#include <algorithm>
#include <string>
#include <vector>

namespace platform
{
namespace
{
/// Device GUIDs carry the index of SDL's playback device in Data4[7].
constexpr GUID kSdlDeviceBase = {
    0x43565301, 0x0002, 0x0001, {0x53, 0x44, 0x4C, 0x32, 0x4F, 0x55, 0x54, 0x00}};

// Lists SDL's playback devices and plays a mix through the chosen one. Enumeration stores each
// device's index plus one in the last GUID byte; opening checks the GUID here, then turns that
// byte back into an index and a name. CSdlOutput starts SDL audio, opens the device and unpauses
// it, and from then on SDL's thread calls back for samples that Mix writes straight into SDL's
// buffer. The output shares ownership of the mixer, so the mixer lasts as long as callbacks can
// run.
bool IsSdlDevice(const GUID& guid)
{
    GUID base = guid;
    base.Data4[7] = 0;
    return base == kSdlDeviceBase;
}

/// Keeps SDL's audio subsystem initialised while it lives.
class CSdlAudioInit
{
public:
    CSdlAudioInit() : m_bOk(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}
    ~CSdlAudioInit()
    {
        // SDL counts initialisations of a subsystem, so only a successful one is given back;
        // listing devices while an output plays leaves that output's count in place.
        if (m_bOk)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // A copy would give back the same initialisation twice.
    CSdlAudioInit(const CSdlAudioInit&) = delete;
    CSdlAudioInit& operator=(const CSdlAudioInit&) = delete;
    bool Ok() const { return m_bOk; }

private:
    bool m_bOk;
};

class CSdlOutput final : public IOutputBackend
{
public:
    explicit CSdlOutput(std::shared_ptr<CMixer> mixer) : m_mixer(std::move(mixer)) {}
    ~CSdlOutput() override
    {
        // Closing waits for a running callback, so the mixer is not touched afterwards.
        if (m_device != 0)
            SDL_CloseAudioDevice(m_device);
    }

    bool Open(const char* pszName)
    {
        if (!m_init.Ok())
        {
            LogOutputLine(std::string("sound output: SDL audio cannot start: ") + SDL_GetError());
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(kMixRate);
        want.format = AUDIO_S16SYS;
        want.channels = kMixChannels;
        want.samples = 1024;
        want.callback = &CSdlOutput::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // With no changes allowed, SDL converts for the hardware and the callback gets exactly the
        // format asked for. An id of 0 means failure and leaves the destructor nothing to close.
        m_device = SDL_OpenAudioDevice(pszName, 0, &want, &have, 0);
        if (m_device == 0)
        {
            LogOutputLine(std::string("sound output: SDL audio cannot open ") +
                          (pszName ? pszName : "the default device") + ": " + SDL_GetError());
            return false;
        }
        LogOutputLine(std::string("sound output: SDL audio (") + SDL_GetCurrentAudioDriver() + "), " +
                      (pszName ? pszName : "default device") + ", 44100 Hz stereo");
        // SDL opens a device paused; callbacks begin only here.
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

private:
    static void Callback(void* pUser, Uint8* pStream, int iBytes)
    {
        auto* pSelf = static_cast<CSdlOutput*>(pUser);
        // A frame is one 16-bit sample per channel: 4,096 bytes of stereo are 1,024 frames.
        const uint32_t uFrames = static_cast<uint32_t>(iBytes) / (kMixChannels * sizeof(int16_t));
        pSelf->m_mixer->Mix(reinterpret_cast<int16_t*>(pStream), uFrames, false);
    }

    CSdlAudioInit m_init;
    std::shared_ptr<CMixer> m_mixer;
    SDL_AudioDeviceID m_device = 0;
};
} // namespace

const SOutputBackendEntry& SdlOutputBackend()
{
    static const SOutputBackendEntry entry{
        "sdl",
        [](std::vector<SOutputDevice>& devices)
        {
            CSdlAudioInit init;
            if (!init.Ok())
                return;
            // A count of -1 (unknown) runs the loop zero times; the cap keeps i + 1 within one
            // byte, 1 to 255.
            const int iCount = std::min(SDL_GetNumAudioDevices(0), 255);
            for (int i = 0; i < iCount; ++i)
            {
                const char* pszName = SDL_GetAudioDeviceName(i, 0);
                GUID guid = kSdlDeviceBase;
                guid.Data4[7] = static_cast<uint8_t>(i + 1);
                devices.push_back({guid, pszName ? pszName : "", "sdl"});
            }
        },
        [](const GUID* device, std::shared_ptr<CMixer> mixer) -> std::unique_ptr<IOutputBackend>
        {
            // Built before the name lookup, because its m_init starts the SDL audio that the
            // lookup needs.
            auto output = std::make_unique<CSdlOutput>(std::move(mixer));
            std::string sName;
            if (device != nullptr)
            {
                // A last byte of 0 is the bare base GUID and names no device; 3 means SDL index 2.
                if (!IsSdlDevice(*device) || device->Data4[7] == 0)
                    return nullptr;
                const char* pszName = SDL_GetAudioDeviceName(device->Data4[7] - 1, 0);
                if (pszName == nullptr)
                {
                    LogOutputLine("sound output: SDL audio has no such device");
                    return nullptr;
                }
                sName = pszName;
            }
            if (!output->Open(device != nullptr ? sName.c_str() : nullptr))
                return nullptr;
            return output;
        }};
    return entry;
}
} // namespace platform

#include "platform/Safeguards.h"
