// The battle AI's zone list and its stream reader.
#include "battle/troops/aiqueries/BattleZones.h"

#include "battle/ai/player/AIPlayer.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/files/ByteCursor.h"
#include "core/files/Stream.h"
#include "platform/Log.h"

#include <string>

namespace game
{
namespace
{
// GetZones hands out this very vector. Pointers to single zones do not survive a later ReadZones
// or FreeZones, since both can move or destroy the elements.
std::vector<SBattleZone> s_Zones;
uint32_t s_BattlefieldKind = 0;

/// The smallest zone record: two words, a point count, one point and an identifier count.
constexpr size_t kMinZoneBytes = 4 * 3 + 8 + 4;

// The result is false in all cases, so a caller can log and fail in one return statement.
bool FailZones(const std::string& why)
{
    platform::LogLine("battle zones: " + why + "; no zone of the stream was added");
    return false;
}

bool ReadZone(CByteCursor& in, SBattleZone& zone, size_t index)
{
    uint32_t points = 0;
    // The stream holds m_second before m_first, the reverse of their order in the struct.
    if (!in.U32(zone.m_second) || !in.U32(zone.m_first) || !in.U32(points))
        return FailZones("zone " + std::to_string(index) + " is cut short");
    if (points == 0)
        return FailZones("zone " + std::to_string(index) + " has no points");
    // Dividing the bytes left avoids the overflow that multiplying the count by 8 could cause.
    // With 80 bytes left, 10 points pass and 11 fail, before any memory is taken for them.
    if (points > in.Left() / 8)
        return FailZones("zone " + std::to_string(index) + " counts more points than the stream holds");
    zone.m_polygon.resize(points);
    TVector2 sum{};
    for (TVector2& point : zone.m_polygon)
    {
        // The results go unchecked because the count test above has shown that all the coordinates
        // are present.
        in.Float(point.x);
        in.Float(point.y);
        sum.x += point.x;
        sum.y += point.y;
    }
    // The mean of the corners, not the centre of area: (0,0), (4,0), (4,2), (0,2) give (2,1). The
    // division needs the earlier refusal of zero points.
    zone.m_centre.pos = {sum.x / static_cast<float>(points), sum.y / static_cast<float>(points)};
    uint32_t ids = 0;
    if (!in.U32(ids))
        return FailZones("zone " + std::to_string(index) + " is cut short");
    // Four bytes each, tested like the points. Zero identifiers are allowed.
    if (ids > in.Left() / 4)
        return FailZones("zone " + std::to_string(index) + " counts more identifiers than the stream holds");
    zone.m_ids.resize(ids);
    for (uint32_t& id : zone.m_ids)
        in.U32(id);
    return true;
}
} // namespace

const std::vector<SBattleZone>& GetZones()
{
    return s_Zones;
}

bool ReadZones(CStream* stream)
{
    if (stream == nullptr)
        return false;
    const uint32_t size = stream->Size();
    const uint32_t start = stream->Tell();
    if (start > size)
        return FailZones("the stream is past its end");
    std::vector<uint8_t> bytes(size - start);
    if (!bytes.empty() &&
        stream->Read(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
    {
        // A failed read puts the stream back where it was found.
        stream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(start));
        return FailZones("the stream could not be read");
    }

    CByteCursor in(bytes.data(), bytes.size());
    uint32_t header = 0;
    uint32_t count = 0;
    // Zones are gathered here first and reach s_Zones only once the last one has parsed, so a
    // failure halfway leaves the shared list as it was.
    std::vector<SBattleZone> zones;
    bool ok = in.U32(header) && in.U32(count);
    if (!ok)
        FailZones("the header is cut short");
    else if (count > in.Left() / kMinZoneBytes)
        ok = FailZones("the zone count is larger than the stream can hold");
    if (ok)
    {
        // The count is at most the bytes left divided by 24, which bounds this allocation by the
        // stream's own size: 100 bytes allow 4 zones.
        zones.resize(count);
        for (size_t k = 0; ok && k < zones.size(); ++k)
            ok = ReadZone(in, zones[k], k);
    }
    // The block read took the stream to its end, so it is set back to the last byte parsed. This
    // happens on a failed parse too.
    stream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(start + in.Position()));
    if (!ok)
        return false;
    s_Zones.insert(s_Zones.end(), std::make_move_iterator(zones.begin()),
                   std::make_move_iterator(zones.end()));
    return true;
}

void FreeZones()
{
    s_Zones.clear();
    // Clearing alone keeps the capacity; this asks for the memory back as well.
    s_Zones.shrink_to_fit();
}

void LocateZoneCentres()
{
    const CAI_Player* player = GetCurrentAIPlayer();
    CNavMap* map = player != nullptr ? player->GetNavMap() : nullptr;
    if (map == nullptr)
        return;
    // Zones read after this call have no sector until it is made again. Repeating it just locates
    // each centre anew.
    for (SBattleZone& zone : s_Zones)
        zone.m_centre = map->Locate(zone.m_centre.pos, CTropaBase::kPasabilidadSinClase);
}

uint32_t GetBattlefieldKind()
{
    // The setter stores any word as it comes and the range is applied here: a stored 7 reads as 0.
    return s_BattlefieldKind >= 1 && s_BattlefieldKind <= 3 ? s_BattlefieldKind : 0;
}

void SetBattlefieldKind(uint32_t kind)
{
    s_BattlefieldKind = kind;
}
} // namespace game
