// The mounted packs: mounted in order, asked from the latest.
#include "core/files/Packs.h"

#include "core/files/FileSystem.h"
#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"
#include "core/files/PackEntryStream.h"
#include "core/files/PackFile.h"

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

// zlib's own CRC-32 (the zip one): its wide tables check a large entry several times faster than a
// byte-wise table.
uint32_t EntryCrc(const uint8_t* data, uint32_t size)
{
    return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), data, size));
}

// A deflated entry is inflated once, whole; what comes out must be exactly what the index promised.
CStream* LoadDeflatedEntry(CPackFile& pack, int32_t slot, std::string_view name)
{
    uint32_t size = 0;
    uint32_t crc = 0;
    CRefPtr<CMemoryBlock> block = CRefPtr<CMemoryBlock>::Adopt(new (std::nothrow) CMemoryBlock);
    int32_t read = 0;
    const bool loaded =
        pack.GetEntrySize(slot, &size) == PACK_OK && block && block->Alloc(size) &&
        pack.Locate(name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &crc) &&
        (size == 0 || pack.ReadEntry(slot, block->GetData(), static_cast<int32_t>(size), &read) == PACK_OK) &&
        static_cast<uint32_t>(read) == size && EntryCrc(block->GetData(), size) == crc;
    pack.CloseEntry(slot);
    if (!loaded)
        return nullptr;
    return new (std::nothrow) CMemoryStream(block.Get());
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

CStream* OpenInPacks(std::string_view name)
{
    for (auto it = g_packs.rbegin(); it != g_packs.rend(); ++it)
    {
        const std::shared_ptr<CPackFile>& pack = *it;
        int32_t slot = -1;
        bool compressed = false;
        if (pack->OpenEntry(name, &slot, &compressed) != PACK_OK)
            continue;
        if (compressed)
            return LoadDeflatedEntry(*pack, slot, name);
        auto* stream = new (std::nothrow) CPackEntryStream;
        if (!stream)
        {
            pack->CloseEntry(slot);
            return nullptr;
        }
        stream->Bind(pack, slot, StrHandle(name));
        return stream;
    }
    return nullptr;
}

bool ExistsInPacks(std::string_view name)
{
    for (auto it = g_packs.rbegin(); it != g_packs.rend(); ++it)
        if ((*it)->Locate(name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
            return true;
    return false;
}

#include "platform/Safeguards.h"
