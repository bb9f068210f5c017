// The headless sound output: the mix advances only when stepped and is kept in memory.
#pragma once

#include "platform/dsound/OutputBackend.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
class CHeadlessOutput final : public IOutputBackend
{
public:
    explicit CHeadlessOutput(std::shared_ptr<CMixer> mixer);
    ~CHeadlessOutput() override;

    /// Mixes `frames` stereo frames. Before it starts and after every position notification it waits until
    /// the program's worker threads (command and refill threads) are idle, so queued work lands at a fixed
    /// point of the mix. False when they stay busy longer than the timeout.
    bool Step(uint32_t frames, uint32_t timeoutMs = 10000);

    /// Interleaved left/right samples of everything mixed so far.
    const std::vector<int16_t>& Samples() const { return m_samples; }
    uint64_t FramesMixed() const { return m_samples.size() / 2; }
    void ClearSamples() { m_samples.clear(); }

private:
    std::shared_ptr<CMixer> m_mixer;
    std::vector<int16_t> m_samples;
};

/// The output of the newest live headless DirectSound object, or null.
CHeadlessOutput* GetHeadlessOutput();
} // namespace platform
