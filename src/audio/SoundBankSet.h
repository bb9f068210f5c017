// Sound definitions by identifier, read from sound-bank files named by bank lists.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CSBNode;

enum ESoundDefFlags : uint32_t
{
    SOUND_DEF_STREAMING = 1u << 0,
    SOUND_DEF_LOOP = 1u << 1,
    SOUND_DEF_3D = 1u << 2,
    SOUND_DEF_PREVENT_FLANGER = 1u << 3,
    SOUND_DEF_IGNORE_IF_MAX_POLYPHONY = 1u << 4,
    SOUND_DEF_GENERIC = 1u << 5,
    SOUND_DEF_PAUSE = 1u << 6,
};

enum ESoundDefType : uint32_t
{
    SOUND_TYPE_MUSIC = 0,
    SOUND_TYPE_INTERFACE = 1,
    SOUND_TYPE_ACK = 2,
    SOUND_TYPE_EFFECT = 3,
    SOUND_TYPE_VOICE = 4,
};

struct SSoundDef
{
    StrHandle hId;
    std::vector<StrHandle> vFiles;
    uint32_t uRotation = 0; ///< the next file to play
    float fVolume = 1.0f;
    float fRadioMin = 5000.0f;
    float fRadioMax = 20000.0f;
    uint32_t uFlags = 0;
    uint32_t uType = SOUND_TYPE_EFFECT;
    float fTranspose = 0.0f;
    uint32_t uPolyphony = 4;

    bool Has(uint32_t uFlag) const { return (uFlags & uFlag) != 0; }
};

/// Loads a file whole into the sample cache (the GENERIC key); the audio system's by default.
using SamplePreloader = std::function<void(const char* pszPath)>;

class CSoundBankSet
{
public:
    explicit CSoundBankSet(SamplePreloader preload = nullptr);

    /// A language without folders takes the fallback language.
    bool Init(int32_t iLanguage);
    void Clear();
    /// Reads a bank list and every bank it names; files that do not parse add nothing.
    void LoadFileList(const StrHandle& hPath);
    bool LoadBank(const CSBNode& root);
    /// Null for an identifier no bank defines. Definitions stay at their address until Clear.
    SSoundDef* Find(const StrHandle& hId) const;
    StrHandle ResolvePath(const StrHandle& hPath, bool bTranslatable) const;

    bool IsInitialised() const { return m_bInit; }
    int32_t GetLanguage() const { return m_iLanguage; }
    const std::vector<std::string>& LoadedLists() const { return m_vLists; }
    size_t Count() const { return m_Defs.size(); }

private:
    void ReadDefinition(const CSBNode& entry);

    bool m_bInit = false;
    std::map<StrHandleId, std::unique_ptr<SSoundDef>> m_Defs;
    std::vector<std::string> m_vLists;
    int32_t m_iLanguage = 0;
    SamplePreloader m_Preload;
};
