// Which sounds belong to what: a battalion's sounds per troop event, and the music and environment sounds a
// land-battle map may play.
#pragma once

#include "core/math/Vector.h"
#include "core/sb/SoundNames.h"
#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStream;

struct sAudioDesc
{
    struct sIDSound
    {
        StrHandle m_Name;
        StrHandle m_Terreno;
        int32_t m_NumUnits = 0;
    };
    StrHandle m_Id; ///< none when the event was not given
    std::vector<sIDSound> m_IdSounds;
};

class CAudioSet
{
public:
    /// Reads the "AUDIOFX" node of the file; the result says whether any such file was read.
    bool Load(const StrHandle& hPath);

    std::array<sAudioDesc, kSoundStateCount> m_AudioDesc;
    bool m_bInit = false;
};

struct SAudioScriptEntry
{
    std::string sIdName;
    std::string sPath; ///< the sound identifier played; empty for the silent entry
};

struct SMusicRef
{
    const SAudioScriptEntry* pEntry = nullptr;
    int32_t iVolume = 100;
};

struct SEnvironmentRef
{
    const SAudioScriptEntry* pEntry = nullptr;
    int32_t iVolume = 100;
    TVector3 position{0.0f, 0.0f, 0.0f};
    int32_t aUnused[2] = {0, 0};
};

inline constexpr const char* kAudioMusicScript = "Game/GameModes/Batalla/AudioScripts/AudioMusica.sb";
inline constexpr const char* kAudioEnvironmentScript =
    "Game/GameModes/Batalla/AudioScripts/AudioEnvironment.sb";
inline constexpr const char* kSilentAudioEntry = "NINGUN SONIDO";

class CBattleAudioScripts
{
public:
    /// Reads both script files, then the map's audio section from the stream. False when a script file did
    /// not parse or the section is broken; a broken section adds no reference.
    bool Load(CStream* pStream);
    void Close();

    uint32_t CountMusic() const;
    uint32_t CountEnvironment() const;

    const std::vector<std::unique_ptr<SMusicRef>>& Music() const { return m_vMusic; }
    const std::vector<std::unique_ptr<SEnvironmentRef>>& Environment() const { return m_vEnvironment; }
    const std::vector<std::unique_ptr<SAudioScriptEntry>>& Entries() const { return m_vEntries; }
    const SAudioScriptEntry* GetChosenMusic() const { return m_pChosenMusic; }
    const SAudioScriptEntry* Silent() const
    {
        return m_vEntries.empty() ? nullptr : m_vEntries.front().get();
    }

private:
    bool ParseScript(const char* pszPath);
    const SAudioScriptEntry* FindEntry(const std::string& sName) const;
    bool ReadSection(CStream* pStream);

    bool m_bInit = false;
    const SAudioScriptEntry* m_pChosenMusic = nullptr;
    std::vector<std::unique_ptr<SMusicRef>> m_vMusic;
    std::vector<std::unique_ptr<SEnvironmentRef>> m_vEnvironment;
    std::vector<std::unique_ptr<SAudioScriptEntry>> m_vEntries;
};
