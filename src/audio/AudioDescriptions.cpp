// Reading audio-set files, the battle audio scripts and a map's audio section.
#include "audio/AudioDescriptions.h"

#include "audio/SbValues.h"
#include "core/files/LengthPrefixedString.h"
#include "core/files/Stream.h"

#include <cstring>

namespace
{

/// The smallest stored text: a length of 1 and the terminator.
constexpr uint32_t kMinTextBytes = 3;
// A music reference is at least a name and a 4-byte volume, 3 + 4 = 7 bytes.
constexpr uint32_t kMinMusicRefBytes = kMinTextBytes + 4;
// Here a name, a volume, 8 bytes kept as read and a 12-byte position make 3 + 4 + 8 + 12 = 27
// bytes.
constexpr uint32_t kMinEnvironmentRefBytes = kMinTextBytes + 4 + 8 + 12;

// A short read counts as a failure, so callers must not use the output after false.
bool ReadBytes(CStream* pStream, void* pOut, int32_t iCount)
{
    return pStream->Read(pOut, iCount) == iCount;
}

// A position at or past the end gives 0; a plain subtraction would wrap round to a huge unsigned
// count.
uint32_t BytesLeft(CStream* pStream)
{
    const uint32_t uSize = pStream->Size();
    const uint32_t uAt = pStream->Tell();
    return uAt < uSize ? uSize - uAt : 0;
}
} // namespace

// The early returns hand back the old m_bInit, so a file that cannot be read after a good one
// still gives true and leaves the earlier sounds in place. A further file replaces only the events
// it names.
bool CAudioSet::Load(const StrHandle& hPath)
{
    CSBNode root;
    if (!root.LoadFile(hPath))
        return m_bInit;
    const CSBNode fx = root.GetChild("AUDIOFX");
    if (fx.IsEmpty())
        return m_bInit;
    const StrHandle hDefaultTerrain("TT_DEFAULT");
    for (uint32_t i = 0; i < fx.GetCount(); ++i)
    {
        const CSBNode event = fx.GetChildAt(i);
        const StrHandle hId = event.GetChild("ID").GetValueHandle();
        const CSBNode sounds = event.GetChild("IDSOUND");
        std::vector<sAudioDesc::sIDSound> list;
        // IDSOUND is either a list of children or a single value, which the else branch takes as
        // the sound name.
        if (sounds.GetCount() > 0)
        {
            // A child without NAME repeats the previous one; one without TERRAIN or NUMUNITS keeps the
            // previous one's.
            sAudioDesc::sIDSound previous{StrHandle(), hDefaultTerrain, 0};
            for (uint32_t k = 0; k < sounds.GetCount(); ++k)
            {
                const CSBNode child = sounds.GetChildAt(k);
                // Starting from a copy carries values down the list: after a child with NUMUNITS
                // 5, one with only a NAME also gets 5. TERRAIN and NUMUNITS are not read from a
                // child without NAME.
                sAudioDesc::sIDSound entry = previous;
                const StrHandle hName = child.GetChild("NAME").GetValueHandle();
                if (hName)
                {
                    entry.m_Name = hName;
                    const StrHandle hTerrain = child.GetChild("TERRAIN").GetValueHandle();
                    if (hTerrain)
                        entry.m_Terreno = hTerrain;
                    entry.m_NumUnits = SbInt(child.GetChild("NUMUNITS"), previous.m_NumUnits);
                }
                list.push_back(entry);
                previous = entry;
            }
        }
        else
        {
            list.push_back({sounds.GetValueHandle(), hDefaultTerrain, 0});
        }
        const int iEvent = SoundStateIndex(hId);
        // An ID with no slot in the array is dropped with its list; a repeated ID replaces the
        // earlier list.
        if (iEvent >= 0 && iEvent < kSoundStateCount)
        {
            m_AudioDesc[static_cast<size_t>(iEvent)].m_Id = hId;
            m_AudioDesc[static_cast<size_t>(iEvent)].m_IdSounds = std::move(list);
        }
    }
    m_bInit = true;
    return m_bInit;
}

// Adds to the entries already held, so a name must be unique across both scripts, not just within
// one.
bool CBattleAudioScripts::ParseScript(const char* pszPath)
{
    CSBNode root;
    if (!root.LoadFile(StrHandle(pszPath)))
        return false;
    const CSBNode audio = root.GetChild("AUDIO");
    for (uint32_t i = 0; i < audio.GetCount(); ++i)
    {
        const CSBNode child = audio.GetChildAt(i);
        const CSBNode idName = child.GetChild("IDNAME");
        const CSBNode path = child.GetChild("PATH");
        auto entry = std::make_unique<SAudioScriptEntry>();
        entry->sIdName = SbIsText(idName) ? idName.GetText("") : "";
        entry->sPath = SbIsText(path) ? path.GetText("") : "";
        // The silent entry is already in the list, so a script entry with its name is dropped too.
        if (FindEntry(entry->sIdName) != nullptr)
            continue; // the first entry of a name wins
        m_vEntries.push_back(std::move(entry));
        // The raw pointer stays good while the vector grows, because the entry itself lives on the
        // heap. Later entries and later scripts do not change the choice.
        if (m_pChosenMusic == nullptr)
            m_pChosenMusic = m_vEntries.back().get();
    }
    return true;
}

// Compares whole names exactly, in list order, and gives null when none matches.
const SAudioScriptEntry* CBattleAudioScripts::FindEntry(const std::string& sName) const
{
    for (const auto& entry : m_vEntries)
    {
        if (entry->sIdName == sName)
            return entry.get();
    }
    return nullptr;
}

// The section is a string, a 4-byte count with that many music references, then a second count
// with the environment references.
bool CBattleAudioScripts::ReadSection(CStream* pStream)
{
    // Read into local lists first: a section broken half way adds nothing.
    std::vector<std::unique_ptr<SMusicRef>> music;
    std::vector<std::unique_ptr<SEnvironmentRef>> environment;
    // A name that no script defines falls back to the silent entry. Load adds that entry before
    // calling here, so pEntry is never null in a stored reference.
    const auto entryOf = [this](const std::string& sName)
    {
        const SAudioScriptEntry* pEntry = FindEntry(sName);
        return pEntry != nullptr ? pEntry : Silent();
    };
    std::string sChosen;
    if (!StreamReadString(pStream, sChosen))
        return false;
    uint32_t uCount = 0;
    // The count is checked before anything is allocated for it. Dividing avoids the overflow a
    // multiplication could have: with 70 bytes left, 70 / 7 allows 10 references and refuses 11.
    if (!ReadBytes(pStream, &uCount, 4) || uCount > BytesLeft(pStream) / kMinMusicRefBytes)
        return false;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        auto ref = std::make_unique<SMusicRef>();
        std::string sName;
        if (!StreamReadString(pStream, sName) || !ReadBytes(pStream, &ref->iVolume, 4))
            return false;
        ref->pEntry = entryOf(sName);
        music.push_back(std::move(ref));
    }
    if (!ReadBytes(pStream, &uCount, 4) || uCount > BytesLeft(pStream) / kMinEnvironmentRefBytes)
        return false;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        auto ref = std::make_unique<SEnvironmentRef>();
        std::string sName;
        float aPosition[3] = {};
        // The reads must stay in this order, which is the order of the fields in the stream; the
        // first failure skips the rest.
        if (!StreamReadString(pStream, sName) || !ReadBytes(pStream, &ref->iVolume, 4) ||
            !ReadBytes(pStream, ref->aUnused, 8) || !ReadBytes(pStream, aPosition, 12))
        {
            return false;
        }
        ref->pEntry = entryOf(sName);
        ref->position = {aPosition[0], aPosition[1], aPosition[2]};
        environment.push_back(std::move(ref));
    }
    // Nothing below can fail on bad input, so both lists are added together or not at all.
    for (auto& ref : music)
        m_vMusic.push_back(std::move(ref));
    for (auto& ref : environment)
        m_vEnvironment.push_back(std::move(ref));
    return true;
}

bool CBattleAudioScripts::Load(CStream* pStream)
{
    // The silent entry must be the first one, since Silent() returns the front of the list. A
    // second Load without Close keeps the entries and appends the section's references to those
    // already held.
    if (!m_bInit)
    {
        m_vEntries.clear();
        auto silent = std::make_unique<SAudioScriptEntry>();
        silent->sIdName = kSilentAudioEntry;
        m_vEntries.push_back(std::move(silent));
        m_bInit = true;
    }
    // Separate variables make all three steps run even when one fails; a single && chain would
    // stop early. The scripts come first because ReadSection looks up their names. A null stream
    // gives false, yet the script entries stay loaded.
    const bool bMusic = ParseScript(kAudioMusicScript);
    const bool bEnvironment = ParseScript(kAudioEnvironmentScript);
    const bool bSection = pStream != nullptr && ReadSection(pStream);
    return bMusic && bEnvironment && bSection;
}

// The references and the chosen music point into m_vEntries without owning anything there, so they
// are dropped along with it. Clearing m_bInit makes the next Load put the silent entry back.
void CBattleAudioScripts::Close()
{
    m_vMusic.clear();
    m_vEnvironment.clear();
    m_vEntries.clear();
    m_pChosenMusic = nullptr;
    m_bInit = false;
}

// Counts references with a real sound by comparing entry pointers: of three references, one with
// an unknown name, the result is 2.
uint32_t CBattleAudioScripts::CountMusic() const
{
    uint32_t uCount = 0;
    for (const auto& ref : m_vMusic)
        uCount += ref->pEntry != Silent() ? 1u : 0u;
    return uCount;
}

// Works as CountMusic does, so a reference that fell back to the silent entry is stored but not
// counted.
uint32_t CBattleAudioScripts::CountEnvironment() const
{
    uint32_t uCount = 0;
    for (const auto& ref : m_vEnvironment)
        uCount += ref->pEntry != Silent() ? 1u : 0u;
    return uCount;
}

#include "platform/Safeguards.h"
