// Reading bank lists and banks into sound definitions; absent or wrong-typed keys take their defaults.
#include "audio/SoundBankSet.h"

#include "audio/AudioSystem.h"
#include "audio/SbValues.h"
#include "core/text/LanguageFolders.h"

#include <algorithm>
#include <utility>

namespace
{
// Turns parsed bank trees into a map of sound definitions looked up by identifier. LoadFileList
// walks the FILES of a list, LoadBank walks the AUDIO entries of a bank, and ReadDefinition fills
// one definition per entry. Init has to come before loading, because file paths are resolved
// against the stored language while a bank is being read. The two helpers here supply the default
// preload hook and turn TYPE texts into enum values.
void PreloadThroughAudioSystem(const char* pszPath)
{
    if (GetAudioSystem().IsOpen())
        GetAudioSystem().PreloadSample(pszPath);
}

uint32_t TypeFromText(const CSBNode& node)
{
    // The position in this table is the value returned, so its order must match ESoundDefType.
    // "ACK" at index 2 gives SOUND_TYPE_ACK.
    static const char* const kTypes[] = {"MUSIC", "INTERFACE", "ACK", "EFFECT", "VOICE"};
    const StrHandle hType = node.GetValueHandle();
    for (uint32_t i = 0; i < 5; ++i)
    {
        if (hType && StrHandle(kTypes[i]) == hType)
            return i;
    }
    return SOUND_TYPE_EFFECT;
}
} // namespace

// An empty function is replaced here, so ReadDefinition can call m_Preload without testing it.
CSoundBankSet::CSoundBankSet(SamplePreloader preload)
    : m_Preload(preload ? std::move(preload) : SamplePreloader(&PreloadThroughAudioSystem))
{
}

bool CSoundBankSet::Init(int32_t iLanguage)
{
    Clear();
    m_iLanguage = ValidLanguageOrDefault(iLanguage);
    m_bInit = true;
    return true;
}

void CSoundBankSet::Clear()
{
    // This destroys the definitions, so pointers obtained from Find must be dropped before.
    m_Defs.clear();
    m_vLists.clear();
    m_bInit = false;
}

void CSoundBankSet::LoadFileList(const StrHandle& hPath)
{
    const std::string sPath = hPath.Text();
    // The path is recorded once and before parsing, so a list that fails to load is still listed.
    // Loading the same list again does read its banks again.
    if (std::find(m_vLists.begin(), m_vLists.end(), sPath) == m_vLists.end())
        m_vLists.push_back(sPath);
    CSBNode list;
    if (!list.LoadFile(hPath))
        return;
    const CSBNode files = list.GetChild("FILES");
    for (uint32_t i = 0; i < files.GetCount(); ++i)
    {
        const StrHandle hBank = files.GetChildAt(i).GetChild("PATH").GetValueHandle();
        CSBNode bank;
        if (hBank && bank.LoadFile(hBank))
            LoadBank(bank);
    }
}

bool CSoundBankSet::LoadBank(const CSBNode& root)
{
    const CSBNode audio = root.GetChild("AUDIO");
    for (uint32_t i = 0; i < audio.GetCount(); ++i)
        ReadDefinition(audio.GetChildAt(i));
    return true;
}

void CSoundBankSet::ReadDefinition(const CSBNode& entry)
{
    const StrHandle hId = entry.GetChild("IDNAME").GetValueHandle();
    const CSBNode path = entry.GetChild("PATH");
    // A PATH that is neither a text nor a list names no file: the entry is skipped like one without PATH.
    if (!hId || path.IsEmpty() || (path.GetCount() == 0 && !SbIsText(path)))
        return;

    // The map owns each definition through a pointer and a redefinition is written into the same
    // object, so a voice already holding it sees the new values.
    std::unique_ptr<SSoundDef>& slot = m_Defs[hId.Id()];
    if (!slot)
        slot = std::make_unique<SSoundDef>();
    // A later definition replaces everything of an earlier one: absent keys take the defaults again.
    SSoundDef& def = *slot;
    def = SSoundDef();
    def.hId = hId;

    const bool bTranslatable = entry.GetChild("TRANSLATABLE").GetBool(false);
    if (path.GetCount() > 0)
    {
        // Items that are not texts are passed over, so vFiles can end up empty; such a definition
        // exists but gets no buffer.
        for (uint32_t i = 0; i < path.GetCount(); ++i)
        {
            const CSBNode file = path.GetChildAt(i);
            if (SbIsText(file))
                def.vFiles.push_back(ResolvePath(file.GetValueHandle(), bTranslatable));
        }
    }
    else
    {
        def.vFiles.push_back(ResolvePath(path.GetValueHandle(), bTranslatable));
    }
    def.uRotation = 0;

    const auto flag = [&entry](const char* pszKey, uint32_t uFlag, bool bDefault)
    { return entry.GetChild(pszKey).GetBool(bDefault) ? uFlag : 0u; };
    def.uFlags = 0;
    def.uFlags |= flag("LOOP", SOUND_DEF_LOOP, false);
    def.uFlags |= flag("STREAMING", SOUND_DEF_STREAMING, false);
    def.uFlags |= flag("3D", SOUND_DEF_3D, false);
    def.fVolume = static_cast<float>(SbInt(entry.GetChild("VOLUME"), 100)) / 100.0f;
    const CSBNode type = entry.GetChild("TYPE");
    def.uType = SbIsText(type) ? TypeFromText(type) : SOUND_TYPE_EFFECT;
    def.uFlags |= flag("PREVENT_FLANGER", SOUND_DEF_PREVENT_FLANGER, false);
    def.fTranspose = static_cast<float>(SbInt(entry.GetChild("TRANSPOSE"), 0)) / 100.0f;
    // Clamped before the cast: -1 would otherwise become a limit of 4294967295.
    def.uPolyphony = static_cast<uint32_t>(std::max(SbInt(entry.GetChild("POLYPHONY"), 4), 0));
    def.uFlags |= flag("IGNORE_IF_MAX_POLYPHONY", SOUND_DEF_IGNORE_IF_MAX_POLYPHONY, false);
    // The presence of the key is enough, its value is not read. Only the first file is preloaded.
    if (entry.HasKey("GENERIC"))
    {
        def.uFlags |= SOUND_DEF_GENERIC;
        if (!def.vFiles.empty())
            m_Preload(def.vFiles.front().Text());
    }
    def.uFlags |= flag("PAUSE", SOUND_DEF_PAUSE, true);
    def.fRadioMin = std::max(static_cast<float>(SbInt(entry.GetChild("RADIOMIN"), 5000)), 0.0f);
    // The maximum is never below the minimum: 8000 with 6000 gives 8000 and 8000, so the fade
    // range cannot be negative.
    def.fRadioMax = std::max(static_cast<float>(SbInt(entry.GetChild("RADIOMAX"), 20000)), def.fRadioMin);
}

SSoundDef* CSoundBankSet::Find(const StrHandle& hId) const
{
    const auto it = m_Defs.find(hId.Id());
    return it == m_Defs.end() ? nullptr : it->second.get();
}

StrHandle CSoundBankSet::ResolvePath(const StrHandle& hPath, bool bTranslatable) const
{
    if (!bTranslatable)
        return hPath;
    // A language with no folder leaves the path without a prefix.
    const char* pszFolder = GetAudioFolder(ValidLanguageOrDefault(m_iLanguage));
    return StrHandle(std::string(pszFolder != nullptr ? pszFolder : "") + hPath.Text());
}

#include "platform/Safeguards.h"
