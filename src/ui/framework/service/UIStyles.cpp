// The twelve style tables, their loading order and their readers.
#include "ui/framework/service/UIStyles.h"

#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "platform/Log.h"

#include <array>
#include <string>
#include <vector>

namespace
{
// Keeps ready-made control records by style kind and name, and fills them from a style file. Each
// kind has a slot in two parallel arrays, one for its table of entries and one for the creator and
// reader that build its records; the kind number indexes both. Readers must be registered before
// LoadUIStyles, which walks the kinds in a fixed order and passes each list to LoadStyleTable.
// Lookups go through FindEntry and give out pointers to records the tables still own.
struct SStyleEntry
{
    StrHandle hName;
    std::unique_ptr<CUIC::sUICInitParams> pRecord;
};

struct SStyleReader
{
    UIStyleRecordCreator create = nullptr;
    UIStyleRecordReader read = nullptr;
};

constexpr std::array<const char*, UI_STYLE_KIND_COUNT> kStyleKeys = {
    "BITMAP_PARAMS",   "TEXT_PARAMS",     "BTNTEXTO_PARAMS", "BTNGRAFICO_PARAMS",
    "BTNTROPA_PARAMS", "BTNBARCO_PARAMS", "SLIDER_PARAMS",   "MESSAGEBOX_PARAMS",
    "VENTANA_PARAMS",  "DIALOGO_PARAMS",  "TOOLTIP_PARAMS",  "WRAP_TEXT_PARAMS",
};

/// The order in which a file's keys are loaded, whatever their order in the file.
constexpr std::array<uint32_t, UI_STYLE_KIND_COUNT> kLoadOrder = {0, 1, 11, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// A function-local static is built on the first call, so the tables are ready however early
// another source file's start-up code asks for them.
std::array<std::vector<SStyleEntry>, UI_STYLE_KIND_COUNT>& Tables()
{
    static std::array<std::vector<SStyleEntry>, UI_STYLE_KIND_COUNT> s_Tables;
    return s_Tables;
}

std::array<SStyleReader, UI_STYLE_KIND_COUNT>& Readers()
{
    static std::array<SStyleReader, UI_STYLE_KIND_COUNT> s_Readers;
    return s_Readers;
}

// Linear search within one kind. The result points into the vector, so it must not be kept across
// a push_back or a clear.
const SStyleEntry* FindEntry(uint32_t uKind, const StrHandle& hName)
{
    if (uKind >= UI_STYLE_KIND_COUNT || !hName)
        return nullptr;
    for (const SStyleEntry& entry : Tables()[uKind])
    {
        if (entry.hName == hName)
            return &entry;
    }
    return nullptr;
}
} // namespace

void RegisterUIStyleReader(uint32_t uKind, UIStyleRecordCreator create, UIStyleRecordReader read)
{
    if (uKind < UI_STYLE_KIND_COUNT)
        Readers()[uKind] = {create, read};
}

void ClearUIStyleReaders()
{
    Readers() = {};
}

const char* GetUIStyleKey(uint32_t uKind)
{
    return uKind < UI_STYLE_KIND_COUNT ? kStyleKeys[uKind] : nullptr;
}

// On a bad block the blocks already stored stay in the table; nothing is rolled back.
bool LoadStyleTable(const CSBNode& list, uint32_t uKind)
{
    if (uKind >= UI_STYLE_KIND_COUNT)
        return false;
    const SStyleReader& reader = Readers()[uKind];
    if (reader.create == nullptr || reader.read == nullptr)
        return false;
    std::vector<SStyleEntry>& table = Tables()[uKind];
    const uint32_t uCount = list.GetCount();
    // Room for the worst case, where no name is a duplicate: 5 styles held and 3 listed reserve 8.
    table.reserve(table.size() + uCount);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const CSBNode block = list.GetChildAt(i);
        if (!block.HasKey("KEY") || !block.HasKey("PARAMS"))
            return false;
        StrHandle hName = block.GetChild("KEY").GetValueHandle();
        // The first definition of a name wins; the later block is not read at all.
        if (FindEntry(uKind, hName) != nullptr)
            continue;
        std::unique_ptr<CUIC::sUICInitParams> pRecord = reader.create();
        if (pRecord == nullptr || !reader.read(block.GetChild("PARAMS"), *pRecord))
            return false;
        // Stored only after the reader has accepted the block, so a half-read record never enters
        // the table.
        table.push_back({std::move(hName), std::move(pRecord)});
    }
    return true;
}

// The clear comes before the file is opened, so a failed load with bClearFirst leaves the tables
// empty. Without it the file only adds names, and a style already held keeps its old record.
bool LoadUIStyles(const StrHandle& hFile, bool bClearFirst)
{
    if (bClearFirst)
        ClearUIStyles();
    CSBNode root;
    if (!hFile || !root.LoadFile(hFile))
        return false;
    for (const uint32_t uKind : kLoadOrder)
    {
        if (!root.HasKey(kStyleKeys[uKind]))
            continue;
        const SStyleReader& reader = Readers()[uKind];
        if (reader.create == nullptr || reader.read == nullptr)
        {
            // The interface libraries register every kind's reader: a kind without one fails the file as a
            // bad block does.
            platform::LogLine(std::string("UI styles: no reader is registered for \"") + kStyleKeys[uKind] +
                              "\" of \"" + hFile.Text() + "\"");
            return false;
        }
        if (!LoadStyleTable(root.GetChild(kStyleKeys[uKind]), uKind))
            return false;
    }
    return true;
}

// The record has its own allocation, so its address stays valid while the table grows.
const CUIC::sUICInitParams* GetUIStyle(uint32_t uKind, const StrHandle& hName)
{
    const SStyleEntry* pEntry = FindEntry(uKind, hName);
    return pEntry != nullptr ? pEntry->pRecord.get() : nullptr;
}

bool UIStyleExists(uint32_t uKind, const StrHandle& hName)
{
    return FindEntry(uKind, hName) != nullptr;
}

// Destroys the records, so pointers from GetUIStyle end here; CopyUIStyle gives a copy that
// outlasts this.
void ClearUIStyles()
{
    for (std::vector<SStyleEntry>& table : Tables())
        table.clear();
}

uint32_t GetUIStyleCount(uint32_t uKind)
{
    return uKind < UI_STYLE_KIND_COUNT ? static_cast<uint32_t>(Tables()[uKind].size()) : 0;
}

#include "platform/Safeguards.h"
