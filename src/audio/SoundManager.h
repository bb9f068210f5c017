// The sound manager: named sounds as voices sharing 32 buffers, group volumes, distance fade and pan, pause.
#pragma once

#include "audio/SoundBankSet.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ISound;
class CMusicChannel;
class CAmbienceManager;

/// Where the manager's sounds come from: the audio system, or a test's stand-in.
class ISoundOutput
{
public:
    virtual ~ISoundOutput() = default;
    /// Null when the sound cannot be made (the silent device makes none).
    virtual ISound* CreateSound(const char* pszPath, bool bStreaming) = 0;
    virtual void ReleaseSound(ISound* pSound) = 0;
    virtual void PreloadSample(const char* pszPath) = 0;
    virtual uint32_t DurationMs(const char* pszPath) = 0;
};

/// The open audio system's sounds.
ISoundOutput& GetAudioSystemOutput();

enum ESoundGroup : uint32_t
{
    SOUND_GROUP_MASTER = 0,
    SOUND_GROUP_MUSIC = 1,
    SOUND_GROUP_INTERFACE = 2,
    SOUND_GROUP_ACK = 3,
    SOUND_GROUP_EFFECT = 4,
    SOUND_GROUP_VOICE = 5,
};
inline constexpr uint32_t kSoundGroupCount = 6;
inline constexpr uint32_t kMaxSoundBuffers = 32;

struct SVoice
{
    uint32_t uHandle = 0;
    ISound* pSound = nullptr;
    SSoundDef* pDef = nullptr;
    TVector3 position{0.0f, 0.0f, 0.0f};
    float fVolumeScale = 1.0f;
    float fVolume = 0.0f;
    float fPan = 0.0f;
};

class CSoundManager
{
public:
    /// Null output: the audio system's.
    explicit CSoundManager(ISoundOutput* pOutput = nullptr);
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    bool Init(int32_t iLanguage, bool bMusic, bool bEffects, float fMasterVolume, bool bSkipBanks);
    void Shutdown();
    bool IsInitialised() const { return m_bInit; }

    /// The voice handle, or 0 when no bank defines the identifier.
    uint32_t Play(const StrHandle& hId, const TVector3* pPosition = nullptr, float fVolumeScale = 1.0f);
    void StopSound(uint32_t uHandle);
    void StopAll();
    void Tick();

    void SetVoiceVolume(uint32_t uHandle, float fScale);
    void SetVoicePosition(uint32_t uHandle, const TVector3& position);
    bool IsVoiceAlive(uint32_t uHandle) const;
    uint32_t GetSoundDurationMs(const StrHandle& hId) const;

    void SetListener(const TVector3& position, const TVector3& hearingPoint);
    void SetListenerFacing(const TVector3& direction);
    const TVector3& GetListener() const { return m_listener; }
    const TVector3& GetHearingPoint() const { return m_hearing; }
    const TVector3& GetListenerFacing() const { return m_facing; }

    void SetGroupVolume(uint32_t uGroup, int32_t iPercent);
    uint32_t GetGroupVolume(uint32_t uGroup) const;
    void SetGroupEnabled(uint32_t uGroup, bool bEnabled);
    bool IsGroupEnabled(uint32_t uGroup) const;
    void SetPaused(bool bPaused) { m_bPaused = bPaused; }
    bool IsPaused() const { return m_bPaused; }

    // For the music channel and the ambience: a voice made without starting it, then its start.
    uint32_t AllocateVoice(const StrHandle& hId, const TVector3* pPosition, float fVolumeScale);
    void StartVoice(uint32_t uHandle);

    /// Volume and pan of a voice from its group, the master, its scale and the listener.
    void UpdateVoice3D(SVoice& voice) const;

    CSoundBankSet* GetBanks() { return m_pBanks.get(); }
    CMusicChannel* GetMusic() { return m_pMusic.get(); }
    CAmbienceManager* GetAmbience() { return m_pAmbience.get(); }
    const SVoice* FindVoice(uint32_t uHandle) const;
    const std::vector<SVoice>& Voices() const { return m_vVoices; }
    /// Voices holding a sound.
    uint32_t BufferCount() const;

private:
    struct SStartDecision
    {
        bool bAllowed = false;
        uint32_t uGiveUp = 0; ///< the voice that gives up its buffer, 0 for none
        bool bRemove = false; ///< that voice is freed as well
    };

    SVoice* Lookup(uint32_t uHandle);
    uint32_t GroupOf(const SSoundDef& def) const;
    bool GroupsOn(const SSoundDef& def) const;
    void StartVoiceBuffer(uint32_t uHandle, bool bUpdate3D);
    SStartDecision CanStartVoice(const SVoice& voice) const;
    void PlayVoiceSound(SVoice& voice);
    void ReleaseVoiceSound(SVoice& voice);
    void FreeVoice(uint32_t uHandle);
    void UpdateVoices();
    void UpdateVideoVolume();

    ISoundOutput* m_pOutput;
    bool m_bInit = false;
    std::unique_ptr<CSoundBankSet> m_pBanks;
    std::unique_ptr<CMusicChannel> m_pMusic;
    std::unique_ptr<CAmbienceManager> m_pAmbience;
    bool m_bPaused = false;
    std::vector<SVoice> m_vVoices;
    std::map<uint32_t, size_t> m_Index;
    uint32_t m_uNextHandle = 1;
    TVector3 m_listener{0.0f, 0.0f, 0.0f};
    TVector3 m_hearing{0.0f, 0.0f, 0.0f};
    TVector3 m_facing{1.0f, 0.0f, 0.0f};
    struct SGroup
    {
        bool bEnabled = true;
        float fVolume = 1.0f;
    };
    std::array<SGroup, kSoundGroupCount> m_Groups{};
    struct SRankedVoice
    {
        uint32_t uHandle;
        float fVolume;
    };
    /// The tick's working lists, kept to reuse their storage.
    std::vector<SRankedVoice> m_vPlaying;
    std::vector<SRankedVoice> m_vWaiting;
};

/// The one sound manager of the run.
CSoundManager& GetSoundManager();
