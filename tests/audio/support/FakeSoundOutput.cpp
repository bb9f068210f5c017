// The fake sounds and the manager fixture.
#include "support/FakeSoundOutput.h"

#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "support/SbText.h"

// Records each call the sound manager makes, so tests can check start modes, stops and the volume
// already set when a sound starts. The output owns its fakes in a map keyed by the pointer it
// hands out, and the fixture runs a manager on top of it with clean mounts and an empty file
// cache.
void CFakeSound::Play(bool bLoop, int32_t iStartMode)
{
    m_bLoop = bLoop;
    m_bPlaying = true;
    m_vStartModes.push_back(iStartMode);
    m_vVolumeAtPlay.push_back(m_fVolume);
}

void CFakeSound::Stop(bool bKeepPosition)
{
    m_bPlaying = false;
    m_vStopsKeepingPosition.push_back(bKeepPosition);
}

ISound* CFakeSoundOutput::CreateSound(const char* pszPath, bool bStreaming)
{
    m_vCreated.emplace_back(pszPath);
    // The path is recorded before the refusal, so refused attempts can be counted too.
    if (m_bRefuse)
        return nullptr;
    auto sound = std::make_unique<CFakeSound>(pszPath, bStreaming);
    ISound* pSound = sound.get();
    m_Live[pSound] = std::move(sound);
    return pSound;
}

void CFakeSoundOutput::ReleaseSound(ISound* pSound)
{
    // Erasing the entry destroys the fake, so pointers to it end here.
    ASSERT_EQ(m_Live.erase(pSound), 1u) << "a sound released twice or never made";
    ++m_uReleased;
}

// If several live sounds share the path, the first in map order is returned.
CFakeSound* CFakeSoundOutput::Find(std::string_view path) const
{
    for (const auto& [pSound, sound] : m_Live)
    {
        if (sound->m_sPath == path)
            return sound.get();
    }
    return nullptr;
}

SoundManagerTest::SoundManagerTest()
{
    UnmountAll();
    SBFileCacheClear(); // a file of the same name from an earlier test is not this test's
    AddSearchPath(m_dir.Path().string());
    EXPECT_TRUE(m_manager.Init(0, true, true, 1.0f, false));
}

SoundManagerTest::~SoundManagerTest()
{
    m_manager.Shutdown();
    SBFileCacheClear();
    UnmountAll();
}

void SoundManagerTest::Bank(std::string_view text)
{
    ASSERT_TRUE(m_manager.GetBanks()->LoadBank(ParseSbText(text)));
}

CFakeSound* SoundManagerTest::SoundOf(uint32_t uHandle) const
{
    const SVoice* pVoice = m_manager.FindVoice(uHandle);
    // The cast holds because this manager gets its sounds from the fake output.
    return pVoice != nullptr ? static_cast<CFakeSound*>(pVoice->pSound) : nullptr;
}

uint32_t SoundManagerTest::Play(const char* pszId, const TVector3* pPosition, float fScale)
{
    return m_manager.Play(StrHandle(pszId), pPosition, fScale);
}
