// The headless device fixture.
#include "support/AudioDeviceFixture.h"

#include "core/files/FileSystem.h"
#include "platform/system/Headless.h"

// Opens a real audio system on the headless DirectSound output for each test, with a temporary
// folder as the search path and a fake clock starting at 1000. The output is fetched after the
// system opens, and teardown closes the system before resetting the headless platform.
AudioDeviceTest::AudioDeviceTest() : m_clock(1000), m_scopedClock(m_clock) {}

void AudioDeviceTest::SetUp()
{
    platform::SetHeadless(true);
    UnmountAll();
    AddSearchPath(m_dir.Path().string());
    ResetAudioDeviceList();
    SAudioDeviceConfig config;
    config.uKind = kAudioDeviceDirectSound;
    ASSERT_TRUE(m_system.Open(config));
    m_pOutput = platform::GetHeadlessOutput();
    ASSERT_NE(m_pOutput, nullptr);
}

void AudioDeviceTest::TearDown()
{
    m_system.Close();
    UnmountAll();
    platform::ResetHeadless();
}

void AudioDeviceTest::WriteSound(const std::string& name, const Bytes& bytes)
{
    m_dir.Write(name, std::string(bytes.begin(), bytes.end()));
}

ISound* AudioDeviceTest::Create(const std::string& path, bool bStreaming)
{
    SSoundDesc desc;
    desc.sPath = path;
    desc.bStreaming = bStreaming;
    return m_system.CreateSound(desc);
}

void AudioDeviceTest::Step(uint32_t frames)
{
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_TRUE(m_pOutput->Step(frames)) << "the audio threads stayed busy";
}

SAudioStats AudioDeviceTest::Stats()
{
    SAudioStats stats;
    m_system.GetStats(&stats);
    return stats;
}

#include "platform/Safeguards.h"
