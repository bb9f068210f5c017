// Sounds that only remember what the sound manager asked of them, and a fixture of a manager over them.
#pragma once

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "core/strings/StrHandle.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CFakeSound final : public ISound
{
public:
    CFakeSound(std::string sPath, bool bStreaming) : m_sPath(std::move(sPath)), m_bStreaming(bStreaming) {}

    void Play(bool bLoop, int32_t iStartMode) override;
    void Stop(bool bKeepPosition) override;
    bool IsPlaying() override { return m_bPlaying; }
    void SetVolume(float fVolume) override { m_fVolume = fVolume; }
    void SetPan(float fPan) override { m_fPan = fPan; }
    void SetFrequency(float fFactor) override { m_fFrequency = fFactor; }
    bool HasFailed() override { return m_bFailed; }
    void Execute(const SAudioCommand&) override {}
    IAudioDevice* GetDevice() override { return nullptr; }
    bool Prepare() override { return true; }
    void ReleaseBuffer() override {}

    /// The sound ends by itself, as a non-looping buffer does.
    void End() { m_bPlaying = false; }

    std::string m_sPath;
    bool m_bStreaming;
    bool m_bPlaying = false;
    bool m_bFailed = false;
    bool m_bLoop = false;
    float m_fVolume = -1.0f;
    float m_fPan = -2.0f;
    float m_fFrequency = 0.0f;
    std::vector<int32_t> m_vStartModes; ///< one per Play
    std::vector<float> m_vVolumeAtPlay;
    std::vector<bool> m_vStopsKeepingPosition;

protected:
    void StartPlaying(bool, int32_t) override {}
};

class CFakeSoundOutput final : public ISoundOutput
{
public:
    ISound* CreateSound(const char* pszPath, bool bStreaming) override;
    void ReleaseSound(ISound* pSound) override;
    void PreloadSample(const char* pszPath) override { m_vPreloaded.emplace_back(pszPath); }
    uint32_t DurationMs(const char* pszPath) override { return m_Durations[pszPath]; }

    /// The live sound with the path, or null.
    CFakeSound* Find(std::string_view path) const;
    size_t LiveCount() const { return m_Live.size(); }

    bool m_bRefuse = false; ///< as the silent device: no sound is made
    std::vector<std::string> m_vCreated;
    std::vector<std::string> m_vPreloaded;
    uint32_t m_uReleased = 0;
    std::map<std::string, uint32_t> m_Durations;
    std::map<ISound*, std::unique_ptr<CFakeSound>> m_Live;
};

/// A started manager over fake sounds, a temporary data folder and the string table.
class SoundManagerTest : public testing::Test
{
protected:
    SoundManagerTest();
    ~SoundManagerTest() override;

    /// Loads a bank given as ".sb" text.
    void Bank(std::string_view text);
    /// The fake sound of a voice, or null.
    CFakeSound* SoundOf(uint32_t uHandle) const;
    uint32_t Play(const char* pszId, const TVector3* pPosition = nullptr, float fScale = 1.0f);

    struct SStringTable
    {
        SStringTable() { StrHandleTableInit(); }
        ~SStringTable() { StrHandleTableShutdown(); }
    } m_strings;
    TempDir m_dir;
    CFakeSoundOutput m_output;
    CSoundManager m_manager{&m_output};
};
