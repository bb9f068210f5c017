// Feeds arbitrary bytes to the battle AI's zone reader as the zone stream that follows a navigation map,
// twice over the same list, then walks what was kept.
#include "battle/troops/aiqueries/BattleZones.h"
#include "core/files/ByteStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        auto* stream = new CByteStream(data, size);
        game::ReadZones(stream);
        if (stream->Tell() > stream->Size())
            std::abort();
        stream->Release();
    }
    for (const game::SBattleZone& zone : game::GetZones())
        if (zone.m_polygon.empty())
            std::abort();
    game::FreeZones();
    return 0;
}
