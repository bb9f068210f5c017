// Feeds arbitrary bytes to the hive file reader; what it keeps must write out and read back unchanged.
#include "platform/registry/Hive.h"
#include "platform/registry/HiveText.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::HiveKey first;
    platform::ParseHiveText(std::string_view(reinterpret_cast<const char*>(data), size), first);
    const std::string written = platform::WriteHiveText(first);
    platform::HiveKey second;
    platform::ParseHiveText(written, second);
    if (platform::WriteHiveText(second) != written)
        std::abort();
    return 0;
}
