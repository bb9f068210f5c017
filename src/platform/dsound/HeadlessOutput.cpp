// The headless output and its backend entry.
#include "platform/dsound/HeadlessOutput.h"

#include "platform/Log.h"
#include "platform/dsound/Mixer.h"

#include <algorithm>
#include <mutex>

namespace platform
{
namespace
{
// Keeps the mixed sound in memory instead of playing it, and moves the mix on when Step is called.
// Step alternates between waiting for idle worker threads and asking the mixer for a chunk, which
// it appends to m_samples. The constructor registers the object in a mutex-guarded global that
// GetHeadlessOutput reads, and the backend entry supplies the functions that list and open the
// device.
std::mutex g_currentMutex;
CHeadlessOutput* g_pCurrent = nullptr;

constexpr GUID kHeadlessDevice = {
    0x43565301, 0x0001, 0x0001, {0x48, 0x45, 0x41, 0x44, 0x4C, 0x45, 0x53, 0x53}};
constexpr uint32_t kStepChunk = 4096;
} // namespace

CHeadlessOutput::CHeadlessOutput(std::shared_ptr<CMixer> mixer) : m_mixer(std::move(mixer))
{
    std::lock_guard<std::mutex> lock(g_currentMutex);
    g_pCurrent = this;
}

CHeadlessOutput::~CHeadlessOutput()
{
    std::lock_guard<std::mutex> lock(g_currentMutex);
    // Destroying an older output must leave a newer one registered.
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
}

bool CHeadlessOutput::Step(uint32_t frames, uint32_t timeoutMs)
{
    if (!WaitForWorkersIdle(timeoutMs))
        return false;
    while (frames > 0)
    {
        const size_t uAt = m_samples.size();
        // Makes room for a full chunk and trims it afterwards, because Mix ends early at a
        // notification; 10,000 frames without one go as 4096, 4096 and 1808.
        m_samples.resize(uAt + size_t{std::min(frames, kStepChunk)} * 2);
        const uint32_t uMixed = m_mixer->Mix(m_samples.data() + uAt, std::min(frames, kStepChunk), true);
        m_samples.resize(uAt + size_t{uMixed} * 2);
        frames -= uMixed;
        if (!WaitForWorkersIdle(timeoutMs))
            return false;
    }
    return true;
}

CHeadlessOutput* GetHeadlessOutput()
{
    std::lock_guard<std::mutex> lock(g_currentMutex);
    return g_pCurrent;
}

const SOutputBackendEntry& HeadlessOutputBackend()
{
    static const SOutputBackendEntry entry{
        "headless",
        [](std::vector<SOutputDevice>& devices) {
            devices.push_back({kHeadlessDevice, "Headless output", "headless"});
        },
        [](const GUID* device, std::shared_ptr<CMixer> mixer) -> std::unique_ptr<IOutputBackend>
        {
            // Null asks for the default device; a GUID that is not this backend's gets no output.
            if (device != nullptr && !(*device == kHeadlessDevice))
                return nullptr;
            LogOutputLine("sound output: headless, mixed only when stepped");
            return std::make_unique<CHeadlessOutput>(std::move(mixer));
        }};
    return entry;
}
} // namespace platform

#include "platform/Safeguards.h"
