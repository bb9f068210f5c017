// Ambient sounds: a land battle's music and environment from its audio scripts, a naval battle's list of
// sounds played at once or at random intervals.
#pragma once

#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CSoundManager;
class CBattleAudioScripts;
class CSBNode;

inline constexpr const char* kBattleMusic[4] = {"S_MUSICA_BATALLA_1", "S_MUSICA_BATALLA_2",
                                                "S_MUSICA_BATALLA_3", "S_MUSICA_BATALLA_4"};

struct SAmbientSound
{
    uint32_t uVoice = 0;
    StrHandle hId;
    float fMinSecs = 0.0f;
    float fMaxSecs = 0.0f;
    float fVolume = 0.0f;
    TVector3 position{0.0f, 0.0f, 0.0f};
    float fNextPlay = 0.0f; ///< seconds after the start; 0 or less: never
};

class CAmbienceManager
{
public:
    bool Init(CSoundManager* pManager);
    void Close();
    void StopAll();
    /// Stops everything first; true when scripts were given.
    bool SetScripts(const CBattleAudioScripts* pScripts);
    void StartBattleSounds();
    /// A naval scenery's list of ambient sounds.
    void Load(const CSBNode& list);
    /// Once per logic step: replays whose time has come.
    void Update();

    bool IsActive() const { return m_bActive; }
    const std::vector<SAmbientSound>& Sounds() const { return m_vSounds; }
    /// The battle track for a value of the game thread's generator: the fourth comes for two of five values.
    static const char* BattleMusicFor(int iRand);

private:
    float NextInterval(const SAmbientSound& sound) const;
    uint32_t PlaySound(const SAmbientSound& sound);

    bool m_bInit = false;
    bool m_bActive = false;
    CSoundManager* m_pManager = nullptr;
    const CBattleAudioScripts* m_pScripts = nullptr;
    uint32_t m_uStartMs = 0;
    std::vector<SAmbientSound> m_vSounds;
};
