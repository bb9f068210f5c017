// The mounted packs: mounted in order, asked from the latest.
#include "core/files/Packs.h"

#include "core/files/FileSystem.h"
#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"
#include "core/files/PackEntryStream.h"
#include "core/files/PackFile.h"
#include "core/files/PackName.h"

#include <zlib.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
std::vector<std::shared_ptr<CPackFile>> g_packs; ///< in mount order; lookups walk it from the back

std::string PackFullPath(std::string_view name)
{
    return GetSearchPath(0).sPrefix + std::string(name);
}

// A deflated entry is inflated once, whole, straight into its block; what comes out must be exactly what
// the index promised.
CStream* LoadDeflatedEntry(CPackFile& pack, int32_t slot)
{
    uint32_t size = 0;
    CRefPtr<CMemoryBlock> block = CRefPtr<CMemoryBlock>::Adopt(new (std::nothrow) CMemoryBlock);
    const bool loaded = pack.GetEntrySize(slot, &size) == PACK_OK && block && block->Alloc(size) &&
                        pack.LoadEntry(slot, block->GetData());
    pack.CloseEntry(slot);
    if (!loaded)
        return nullptr;
    return new (std::nothrow) CMemoryStream(block.Get());
}

/// Opens the entry in the pack at a mount position. Null with `opened` clear when the entry cannot be
/// opened; null with it set when it opened but did not load.
CStream* OpenEntryOf(size_t packIndex, const SPackEntry& entry, std::string_view name, bool& opened)
{
    const std::shared_ptr<CPackFile>& pack = g_packs[packIndex];
    int32_t slot = -1;
    bool compressed = false;
    opened = pack->OpenIndexEntry(entry, &slot, &compressed) == PACK_OK;
    if (!opened)
        return nullptr;
    if (compressed)
        return LoadDeflatedEntry(*pack, slot);
    auto* stream = new (std::nothrow) CPackEntryStream;
    if (!stream)
    {
        pack->CloseEntry(slot);
        return nullptr;
    }
    stream->Bind(pack, slot, StrHandle(name));
    return stream;
}
} // namespace

bool MountDataPacks(std::string_view installFolder)
{
    if (installFolder.empty())
        AppendSearchPathEntry("");
    else
        AddSearchPath(installFolder);
    if (!MountPack("DATA.PAK"))
        return true;
    for (int number = 1; MountPack("DATA" + std::to_string(number) + ".PAK"); ++number)
    {
    }
    return true;
}

bool MountPack(std::string_view name)
{
    if (IsPackMounted(name))
        return true;
    if (GetSearchPathCount() == 0)
        return false;
    auto pack = std::shared_ptr<CPackFile>(new (std::nothrow) CPackFile);
    if (!pack || pack->Open(PackFullPath(name).c_str()) != PACK_OK)
        return false;
    g_packs.push_back(std::move(pack));
    return true;
}

bool IsPackMounted(std::string_view name)
{
    const std::string full = PackFullPath(name);
    for (const auto& pack : g_packs)
        if (pack->GetPathText() == full)
            return true;
    return false;
}

void UnmountPacks()
{
    g_packs.clear();
    g_packs.shrink_to_fit();
}

bool FindInPacks(std::string_view name, SPackLookup& lookup)
{
    lookup.bFound = false;
    lookup.sName = name;
    if (g_packs.empty() || !NormalisePackName(name, lookup.sKey))
        return false;
    for (size_t i = g_packs.size(); i-- > 0;)
    {
        if (g_packs[i]->FindNormalised(lookup.sKey))
        {
            lookup.uPack = i;
            lookup.bFound = true;
            return true;
        }
    }
    return false;
}

CStream* OpenInPacks(const SPackLookup& lookup)
{
    if (!lookup.bFound || lookup.uPack >= g_packs.size())
        return nullptr;
    // An entry that cannot be opened leaves the name to the packs mounted before; one that opened but did
    // not load is a damaged file, and no older copy stands in for it.
    for (size_t i = lookup.uPack + 1; i-- > 0;)
    {
        if (const SPackEntry* entry = g_packs[i]->FindNormalised(lookup.sKey))
        {
            bool opened = false;
            CStream* stream = OpenEntryOf(i, *entry, lookup.sName, opened);
            if (opened)
                return stream;
        }
    }
    return nullptr;
}

CStream* OpenInPacks(std::string_view name)
{
    SPackLookup lookup;
    return FindInPacks(name, lookup) ? OpenInPacks(lookup) : nullptr;
}

bool ExistsInPacks(std::string_view name)
{
    SPackLookup lookup;
    return FindInPacks(name, lookup);
}

#include "platform/Safeguards.h"
