// A headless audio system over a temporary data folder, with a fake clock and a stepped mix.
#pragma once

#include "audio/AudioSystem.h"
#include "platform/Clock.h"
#include "platform/dsound/HeadlessOutput.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

class AudioDeviceTest : public testing::Test
{
protected:
    AudioDeviceTest();
    void SetUp() override;
    void TearDown() override;

    /// Writes a file under the data folder.
    void WriteSound(const std::string& name, const Bytes& bytes);
    ISound* Create(const std::string& path, bool bStreaming = false);
    /// Mixes frames; the command and refill threads are idle before and after.
    void Step(uint32_t frames);
    /// Lets the threads finish what was posted.
    void Settle() { Step(0); }
    SAudioStats Stats();
    /// The stereo frames mixed so far.
    const std::vector<int16_t>& Mixed() const { return m_pOutput->Samples(); }

    TempDir m_dir;
    platform::FakeClock m_clock;
    platform::ScopedClock m_scopedClock;
    CAudioSystem m_system;
    platform::CHeadlessOutput* m_pOutput = nullptr;
};
