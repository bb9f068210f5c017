// The global table of interned texts.
#include "core/strings/StrHandle.h"
#include "core/strings/StrHandleTableHooks.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
struct SStrHandleEntry
{
    int32_t iRefs = 1;
    bool bWide = false;
    uint32_t uLength = 0;
    uint32_t uHash = 0;
    StrHandleId uId = 0;
    std::string sText;    ///< a wide entry keeps its ANSI conversion here
    std::u16string wText; ///< empty for a narrow entry
    SStrHandleEntry* pNextFree = nullptr;
};

/// One slot of an open-addressing table: the key (a text's hash, or an identifier) beside its entry, so a
/// probe compares keys without touching entries.
struct SSlot
{
    uint32_t uKey;
    SStrHandleEntry* pEntry; ///< null: empty
};

/// Marks the slot of a removed identifier (its key is 0, which no lookup asks for).
SStrHandleEntry g_removedMark;

/// Linear probing in a power-of-two array, at most three quarters full. Keys are either hashes, already
/// spread: a removal moves later slots of the run back, so no probe stops early at a hole. Or identifiers,
/// which count up and sit in the slot of their low bits, so consecutive ones are neighbours and never
/// collide: a removal leaves a mark there (moving back would walk the whole dense run), and the table is
/// rebuilt when marks and entries fill it.
class CSlotTable
{
public:
    explicit CSlotTable(bool bSpreadKeys) : m_bSpreadKeys(bSpreadKeys) {}

    /// The slot index where the key's run starts.
    uint32_t Home(uint32_t key) const { return m_bSpreadKeys ? key >> m_uShift : key & m_uMask; }
    uint32_t Next(uint32_t i) const { return (i + 1) & m_uMask; }
    const SSlot& At(uint32_t i) const { return m_slots[i]; }
    bool IsEmpty() const { return m_slots.empty(); }

    /// The key must not be in the table already.
    bool Insert(uint32_t key, SStrHandleEntry* pEntry)
    {
        if ((m_uCount + m_uRemoved + 1) * 4 > m_slots.size() * 3 && !Grow())
            return false;
        uint32_t i = Home(key);
        while (m_slots[i].pEntry != nullptr && m_slots[i].pEntry != &g_removedMark)
            i = Next(i);
        if (m_slots[i].pEntry == &g_removedMark)
            --m_uRemoved;
        m_slots[i] = SSlot{key, pEntry};
        ++m_uCount;
        return true;
    }

    void Erase(uint32_t key, const SStrHandleEntry* pEntry)
    {
        if (m_slots.empty())
            return;
        uint32_t i = Home(key);
        while (m_slots[i].pEntry != pEntry)
        {
            if (m_slots[i].pEntry == nullptr)
                return;
            i = Next(i);
        }
        --m_uCount;
        if (!m_bSpreadKeys)
        {
            m_slots[i] = SSlot{0, &g_removedMark};
            ++m_uRemoved;
            return;
        }
        for (uint32_t j = Next(i); m_slots[j].pEntry != nullptr; j = Next(j))
        {
            const uint32_t home = Home(m_slots[j].uKey);
            if (((j - home) & m_uMask) >= ((j - i) & m_uMask))
            {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = SSlot{0, nullptr};
    }

    /// Empties every slot and keeps the array, so a table made again does not grow (and fault its memory
    /// in) once more.
    void Clear()
    {
        std::fill(m_slots.begin(), m_slots.end(), SSlot{0, nullptr});
        m_uCount = 0;
        m_uRemoved = 0;
    }
    size_t Capacity() const { return m_slots.size(); }

private:
    /// Rebuilds the table without removal marks, twice as large unless the marks made it full.
    bool Grow()
    {
        size_t size = m_slots.empty() ? 256 : m_slots.size();
        if ((m_uCount + 1) * 2 > size)
            size *= 2;
        if (size > (size_t{1} << 31))
            return false;
        std::vector<SSlot> old;
        old.swap(m_slots);
        m_slots.assign(size, SSlot{0, nullptr});
        m_uMask = static_cast<uint32_t>(size - 1);
        m_uShift = 32 - static_cast<uint32_t>(__builtin_ctzll(size));
        m_uRemoved = 0;
        for (const SSlot& slot : old)
        {
            if (slot.pEntry == nullptr || slot.pEntry == &g_removedMark)
                continue;
            uint32_t i = Home(slot.uKey);
            while (m_slots[i].pEntry != nullptr)
                i = Next(i);
            m_slots[i] = slot;
        }
        return true;
    }

    std::vector<SSlot> m_slots;
    bool m_bSpreadKeys;
    uint32_t m_uMask = 0;
    uint32_t m_uShift = 32;
    uint32_t m_uCount = 0;
    uint32_t m_uRemoved = 0; ///< slots holding the removal mark
};

struct CStrHandleTable
{
    bool bReady = false;
    CSlotTable byHash{true};
    CSlotTable byId{false};
    /// Entries come from blocks and are reused with the storage their texts had.
    std::vector<std::unique_ptr<SStrHandleEntry[]>> blocks;
    SStrHandleEntry* pFree = nullptr;
    StrHandleId uNextId = 0;
};

constexpr size_t kEntriesPerBlock = 1024;

CStrHandleTable g_table;

// Scratch rings keep their storage between uses so display conversions stop allocating once warm.
constexpr size_t kRingSize = 256;
std::array<std::string, kRingSize> g_narrowRing;
std::array<std::u16string, kRingSize> g_wideRing;
size_t g_narrowNext = 0;
size_t g_wideNext = 0;

const std::string g_emptyString;
const std::u16string g_emptyWString;

/// A fast hash of a text's bytes, eight at a time; the kind is mixed in so narrow and wide texts of the
/// same bytes seldom meet.
uint32_t HashBytes(const void* data, size_t size, uint64_t seed)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t h = seed ^ (size * 0x9E3779B97F4A7C15ull);
    while (size >= 8)
    {
        uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
        bytes += 8;
        size -= 8;
    }
    // The last 1 to 7 bytes as two overlapping loads, without a copy of variable length.
    uint64_t tail = 0;
    if (size >= 4)
    {
        uint32_t a = 0;
        uint32_t b = 0;
        std::memcpy(&a, bytes, 4);
        std::memcpy(&b, bytes + size - 4, 4);
        tail = (uint64_t{a} << 32) | b;
    }
    else if (size > 0)
        tail = (uint64_t{bytes[0]} << 16) | (uint64_t{bytes[size / 2]} << 8) | bytes[size - 1];
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

template <typename Char> uint32_t HashOf(std::basic_string_view<Char> text)
{
    return HashBytes(text.data(), text.size() * sizeof(Char), sizeof(Char));
}

SStrHandleEntry* Find(StrHandleId id)
{
    if (!g_table.bReady || id == 0 || g_table.byId.IsEmpty())
        return nullptr;
    for (uint32_t i = g_table.byId.Home(id);; i = g_table.byId.Next(i))
    {
        const SSlot& slot = g_table.byId.At(i);
        if (slot.pEntry == nullptr)
            return nullptr;
        if (slot.uKey == id)
            return slot.pEntry;
    }
}

SStrHandleEntry* NewEntry()
{
    if (!g_table.pFree)
    {
        std::unique_ptr<SStrHandleEntry[]> block(new (std::nothrow) SStrHandleEntry[kEntriesPerBlock]);
        if (!block)
            return nullptr;
        for (size_t i = 0; i < kEntriesPerBlock; ++i)
            block[i].pNextFree = i + 1 < kEntriesPerBlock ? &block[i + 1] : nullptr;
        g_table.pFree = block.get();
        g_table.blocks.push_back(std::move(block));
    }
    SStrHandleEntry* entry = g_table.pFree;
    g_table.pFree = entry->pNextFree;
    entry->pNextFree = nullptr;
    return entry;
}

void FreeEntry(SStrHandleEntry* entry)
{
    // Short texts keep their storage for the next entry; long ones give it back.
    constexpr size_t kKeptCapacity = 64;
    if (entry->sText.capacity() > kKeptCapacity)
        std::string().swap(entry->sText);
    if (entry->wText.capacity() > kKeptCapacity)
        std::u16string().swap(entry->wText);
    entry->sText.clear();
    entry->wText.clear();
    entry->pNextFree = g_table.pFree;
    g_table.pFree = entry;
}

/// Every entry of every block back on the free list, handed out again in the order a new block gives them.
void FreeAllEntries()
{
    g_table.pFree = nullptr;
    for (auto block = g_table.blocks.rbegin(); block != g_table.blocks.rend(); ++block)
        for (size_t i = kEntriesPerBlock; i-- > 0;)
            FreeEntry(&(*block)[i]);
}

StrHandleId Insert(SStrHandleEntry* entry)
{
    // Once the 32-bit counter has gone round, 0 means "no text" and a live identifier names its own entry.
    do
        entry->uId = g_table.uNextId++;
    while (entry->uId == 0 || Find(entry->uId) != nullptr);
    if (!g_table.byId.Insert(entry->uId, entry))
    {
        FreeEntry(entry);
        return 0;
    }
    if (!g_table.byHash.Insert(entry->uHash, entry))
    {
        g_table.byId.Erase(entry->uId, entry);
        FreeEntry(entry);
        return 0;
    }
    return entry->uId;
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
    const uint32_t hash = HashOf(text);
    if (!g_table.byHash.IsEmpty())
    {
        for (uint32_t i = g_table.byHash.Home(hash);; i = g_table.byHash.Next(i))
        {
            const SSlot& slot = g_table.byHash.At(i);
            if (slot.pEntry == nullptr)
                break;
            if (slot.uKey == hash && slot.pEntry->bWide == kWide && TextOf<Char>(*slot.pEntry) == text)
            {
                ++slot.pEntry->iRefs;
                return slot.pEntry->uId;
            }
        }
    }
    SStrHandleEntry* entry = NewEntry();
    if (!entry)
        return 0;
    entry->iRefs = 1;
    entry->bWide = kWide;
    entry->uLength = static_cast<uint32_t>(text.size());
    entry->uHash = hash;
    if constexpr (kWide)
    {
        entry->wText.assign(text);
        entry->sText = platform::WideToAnsi(text);
    }
    else
        entry->sText.assign(text);
    return Insert(entry);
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

namespace
{
std::vector<void (*)()>& ShutdownHooks()
{
    static std::vector<void (*)()> s_hooks;
    return s_hooks;
}
} // namespace

void StrHandleTableAtShutdown(void (*fn)())
{
    auto& hooks = ShutdownHooks();
    if (fn != nullptr && std::find(hooks.begin(), hooks.end(), fn) == hooks.end())
        hooks.push_back(fn);
}

void StrHandleTableShutdown()
{
    if (!g_table.bReady)
        return;
    for (void (*fn)() : ShutdownHooks())
        fn();
    // Every text goes and identifiers start again at 1, but the slots and entry blocks stay: a table made
    // again in the same process does not fault its memory in a second time.
    g_table.byHash.Clear();
    g_table.byId.Clear();
    FreeAllEntries();
    g_table.uNextId = 0;
    g_table.bReady = false;
}

size_t StrHandleTableReservedEntries()
{
    return g_table.blocks.size() * kEntriesPerBlock;
}

size_t StrHandleTableReservedSlots()
{
    return g_table.byHash.Capacity() + g_table.byId.Capacity();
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
    g_table.byHash.Erase(entry->uHash, entry);
    g_table.byId.Erase(id, entry);
    FreeEntry(entry);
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
