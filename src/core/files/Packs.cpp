// Mounted packs, latest first.
#include "core/files/Packs.h"

#include "core/files/FileSystem.h"
#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"
#include "core/files/PackEntryStream.h"
#include "core/files/PackFile.h"
#include "core/runtime/Crc32.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
std::vector<std::shared_ptr<CPackFile>> g_packs; ///< the pack mounted last first

std::string PackFullPath(std::string_view name)
{
    return GetSearchPath(0).sPrefix + std::string(name);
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
        static_cast<uint32_t>(read) == size && Crc32(block->GetData(), size) == crc;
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
    g_packs.insert(g_packs.begin(), std::move(pack));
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
    for (const auto& pack : g_packs)
    {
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
    for (const auto& pack : g_packs)
        if (pack->Locate(name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
            return true;
    return false;
}

#include "platform/Safeguards.h"
