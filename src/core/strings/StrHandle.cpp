// The global table of interned texts.
#include "core/strings/StrHandle.h"

#include "core/strings/Crc32.h"
#include "platform/CodePage.h"

#include <array>
#include <memory>
#include <unordered_map>

namespace
{
struct SStrHandleEntry
{
    int32_t iRefs = 1;
    bool bWide = false;
    uint32_t uLength = 0;
    uint32_t uCrc = 0;
    StrHandleId uId = 0;
    std::string sText;    ///< a wide entry keeps its ANSI conversion here
    std::u16string wText; ///< empty for a narrow entry
};

struct CStrHandleTable
{
    bool bReady = false;
    std::unordered_multimap<uint32_t, SStrHandleEntry*> byCrc;
    std::unordered_map<StrHandleId, std::unique_ptr<SStrHandleEntry>> byId;
    StrHandleId uNextId = 0;
};

CStrHandleTable g_table;

// Scratch rings keep their storage between uses so display conversions stop allocating once warm.
constexpr size_t kRingSize = 256;
std::array<std::string, kRingSize> g_narrowRing;
std::array<std::u16string, kRingSize> g_wideRing;
size_t g_narrowNext = 0;
size_t g_wideNext = 0;

const std::string g_emptyString;
const std::u16string g_emptyWString;

uint32_t CrcOfNarrow(std::string_view text)
{
    return Crc32(text.data(), text.size());
}

// Wide texts hash as their UTF-16 little-endian bytes.
uint32_t CrcOfWide(std::u16string_view text)
{
    uint32_t crc = 0;
    for (char16_t c : text)
    {
        const unsigned char bytes[2] = {static_cast<unsigned char>(c & 0xFF),
                                        static_cast<unsigned char>(c >> 8)};
        crc = Crc32Update(crc, bytes, 2);
    }
    return crc;
}

SStrHandleEntry* Find(StrHandleId id)
{
    if (!g_table.bReady || id == 0)
        return nullptr;
    const auto it = g_table.byId.find(id);
    return it == g_table.byId.end() ? nullptr : it->second.get();
}

StrHandleId Insert(std::unique_ptr<SStrHandleEntry> entry)
{
    // Once the 32-bit counter has gone round, 0 means "no text" and a live identifier names its own entry.
    do
        entry->uId = g_table.uNextId++;
    while (entry->uId == 0 || g_table.byId.count(entry->uId) != 0);
    const StrHandleId id = entry->uId;
    g_table.byCrc.emplace(entry->uCrc, entry.get());
    g_table.byId.emplace(id, std::move(entry));
    return id;
}

// Texts stop at their first zero unit, as the C texts they stand for would.
template <typename Char> std::basic_string_view<Char> UpToZero(std::basic_string_view<Char> text)
{
    const size_t zero = text.find(Char(0));
    return zero == std::basic_string_view<Char>::npos ? text : text.substr(0, zero);
}

template <typename Char> const std::basic_string<Char>& TextOf(const SStrHandleEntry& entry)
{
    if constexpr (sizeof(Char) == 2)
        return entry.wText;
    else
        return entry.sText;
}

// Narrow and wide texts intern alike; only entries of the same kind compare, so "abc" and u"abc" differ.
template <typename Char> StrHandleId Intern(std::basic_string_view<Char> text)
{
    constexpr bool kWide = sizeof(Char) == 2;
    uint32_t crc = 0;
    if constexpr (kWide)
        crc = CrcOfWide(text);
    else
        crc = CrcOfNarrow(text);
    const auto [first, last] = g_table.byCrc.equal_range(crc);
    for (auto it = first; it != last; ++it)
    {
        SStrHandleEntry* entry = it->second;
        if (entry->bWide == kWide && TextOf<Char>(*entry) == text)
        {
            ++entry->iRefs;
            return entry->uId;
        }
    }
    auto entry = std::make_unique<SStrHandleEntry>();
    entry->bWide = kWide;
    entry->uLength = static_cast<uint32_t>(text.size());
    entry->uCrc = crc;
    if constexpr (kWide)
    {
        entry->wText.assign(text);
        entry->sText = platform::WideToAnsi(text);
    }
    else
        entry->sText.assign(text);
    return Insert(std::move(entry));
}
} // namespace

bool StrHandleTableInit()
{
    if (!g_table.bReady)
    {
        g_table.uNextId = 1;
        g_table.bReady = true;
    }
    return true;
}

void StrHandleTableShutdown()
{
    if (!g_table.bReady)
        return;
    g_table.byCrc.clear();
    g_table.byId.clear();
    g_table.uNextId = 0;
    g_table.bReady = false;
}

bool StrHandleTableIsReady()
{
    return g_table.bReady;
}

void StrHandleTableSetNextId(StrHandleId id)
{
    if (g_table.bReady)
        g_table.uNextId = id;
}

StrHandleId StrHandleCreate(const char* text)
{
    if (!g_table.bReady || !text)
        return 0;
    return StrHandleCreateFromString(text);
}

StrHandleId StrHandleCreateFromString(std::string_view text)
{
    return g_table.bReady ? Intern(UpToZero(text)) : 0;
}

StrHandleId StrHandleCreateFromWString(std::u16string_view text)
{
    return g_table.bReady ? Intern(UpToZero(text)) : 0;
}

StrHandleId StrHandleAddRef(StrHandleId id)
{
    SStrHandleEntry* entry = Find(id);
    if (!entry)
        return 0;
    ++entry->iRefs;
    return id;
}

void StrHandleRelease(StrHandleId id)
{
    SStrHandleEntry* entry = Find(id);
    if (!entry || --entry->iRefs > 0)
        return;
    const auto [first, last] = g_table.byCrc.equal_range(entry->uCrc);
    for (auto it = first; it != last; ++it)
    {
        if (it->second == entry)
        {
            g_table.byCrc.erase(it);
            break;
        }
    }
    g_table.byId.erase(id);
}

uint32_t StrHandleGetLength(StrHandleId id)
{
    const SStrHandleEntry* entry = Find(id);
    return entry ? entry->uLength : 0;
}

bool StrHandleIsWide(StrHandleId id)
{
    const SStrHandleEntry* entry = Find(id);
    return entry && entry->bWide;
}

const std::string& StrHandleGetString(StrHandleId id)
{
    const SStrHandleEntry* entry = Find(id);
    if (!entry)
        return g_emptyString;
    if (!entry->bWide)
        return entry->sText;
    // The entry already holds its ANSI form; the copy keeps the ring's promise that each conversion
    // lives until 256 more of its kind.
    std::string& slot = g_narrowRing[g_narrowNext];
    g_narrowNext = (g_narrowNext + 1) % kRingSize;
    slot.assign(entry->sText);
    return slot;
}

const std::u16string& StrHandleGetWString(StrHandleId id)
{
    const SStrHandleEntry* entry = Find(id);
    if (!entry)
        return g_emptyWString;
    if (entry->bWide)
        return entry->wText;
    std::u16string& slot = g_wideRing[g_wideNext];
    g_wideNext = (g_wideNext + 1) % kRingSize;
    slot.clear();
    for (char c : entry->sText)
        slot += platform::AnsiCharToWide(static_cast<unsigned char>(c));
    return slot;
}

const char* StrHandleGetText(StrHandleId id)
{
    return StrHandleGetString(id).c_str();
}

const char16_t* StrHandleGetTextW(StrHandleId id)
{
    return StrHandleGetWString(id).c_str();
}

#include "platform/Safeguards.h"
