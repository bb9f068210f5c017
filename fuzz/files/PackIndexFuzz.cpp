// Fuzzes the reading of a pack's end record and central directory from arbitrary archive bytes.
#include "core/files/PackIndex.h"
#include "core/files/PackName.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto read = [data, size](uint64_t offset, void* buffer, size_t count)
    {
        if (offset > size || size - offset < count)
            return false;
        std::memcpy(buffer, data + offset, count);
        return true;
    };
    uint8_t xorValue = 0;
    std::vector<SPackEntry> index;
    if (ReadPackIndex(size, read, xorValue, index) != PACK_OK)
        return 0;
    std::string normalised;
    for (const SPackEntry& entry : index)
    {
        // Every indexed name is a normalised, contained name.
        if (entry.sName.empty() || entry.sName.size() > kPackNameMax || !IsInsideDataTree(entry.sName) ||
            !NormalisePackName(entry.sName, normalised) || normalised != entry.sName)
            __builtin_trap();
    }
    return 0;
}
