// Reading the battle map section and answering for its areas, zones and objectives.
#include "battle/map/BattleMapData.h"

#include "audio/AudioDescriptions.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/aiqueries/BattleZones.h"
#include "core/files/ByteCursor.h"
#include "core/files/ByteViewStream.h"
#include "platform/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace game
{
namespace
{
// The map whose section was loaded last. LoadBattleMapSection sets it, and unloading or destroying
// a map clears it only when it still points at that map.
CBattleMapData* g_pCurrent = nullptr;

// Formats an id with at least four hex digits, so 0xB210 is logged as "0xB210" and 0x1F as
// "0x001F". The longest result, "0x" and eight digits, fits the 16-character buffer with its
// terminator.
std::string ChunkName(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04X", id);
    return text;
}

/// A count of records of at least `minBytes` each that the bytes left can hold.
bool CountFits(const CByteCursor& in, uint32_t count, uint64_t minBytes)
{
    // The product is taken in 64 bits because a 32-bit one could wrap and let a huge count
    // through. With 80 bytes left, 3 records of 29 bytes need 87 and are refused.
    return uint64_t{count} * minBytes <= in.Left();
}

// Every list reader checks its count here or with CountFits before it resizes a vector, so a
// broken count fails the read instead of asking for gigabytes. Where the records have a fixed
// size, the same check covers the unchecked reads that follow it.
bool ReadCount(CByteCursor& in, uint32_t& count, uint64_t minBytes)
{
    return in.U32(count) && CountFits(in, count, minBytes);
}

// An empty string becomes a default handle, the same value a name has when its layout does not
// store one.
bool ReadHandle(CByteCursor& in, StrHandle& out)
{
    std::string text;
    if (!in.String(text))
        return false;
    out = text.empty() ? StrHandle() : StrHandle(text);
    return true;
}

// The count check has already established that 4 bytes per value are there, so the results of the
// single reads need no test.
bool ReadU32List(CByteCursor& in, std::vector<uint32_t>& out)
{
    uint32_t count = 0;
    if (!ReadCount(in, count, 4))
        return false;
    out.resize(count);
    for (uint32_t& value : out)
        in.U32(value);
    return true;
}

// Fills the map's fields directly, without a temporary. A failure part of the way leaves some of
// them set, and LoadBattleMapSection clears them by unloading.
bool ReadHeader(CByteCursor& in, uint32_t version, CBattleMapData& data)
{
    uint32_t entryCount = 0;
    if (!ReadHandle(in, data.m_Name) || !in.U32(data.m_HeaderWord) || !in.U32(data.m_CellsX) ||
        !in.U32(data.m_CellsZ) || !in.U32(entryCount) || !in.Float(data.m_CellSizeX) ||
        !in.Float(data.m_CellSizeZ) || !in.Floats(data.m_HeaderVector.data(), 3) ||
        !in.Bytes(data.m_HeaderPair.data(), 8) || !CountFits(in, entryCount, 3))
        return false;
    // A cell size of zero gives an inverse of zero, so later multiplications yield 0 instead of
    // infinity.
    data.m_InvCellSizeX = data.m_CellSizeX != 0.0f ? 1.0f / data.m_CellSizeX : 0.0f;
    data.m_InvCellSizeZ = data.m_CellSizeZ != 0.0f ? 1.0f / data.m_CellSizeZ : 0.0f;
    data.m_HeaderEntries.resize(entryCount);
    for (auto& entry : data.m_HeaderEntries)
    {
        uint8_t bytes[3];
        in.Bytes(bytes, 3);
        // The 16-bit value is stored low byte first: bytes 0x34, 0x12 give 0x1234. The record
        // takes 3 bytes in the data, which a read of the whole struct would not match because of
        // its padding.
        entry.a = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
        entry.b = bytes[2];
    }
    // Older sections have no range and keep the values the fields already hold.
    if (version >= 185)
    {
        if (!in.Float(data.m_RangeMin) || !in.Float(data.m_RangeMax))
            return false;
        // A reversed range is repaired from its upper end: a minimum of 500 with a maximum of 300
        // becomes 200 to 300.
        if (data.m_RangeMin > data.m_RangeMax)
            data.m_RangeMin = data.m_RangeMax - 100.0f;
    }
    return true;
}

// Reads all the nodes first and then the link lists, which refer to nodes by index. Each node
// takes 16 bytes: three floats and a value.
bool ReadAreaGraph(CByteCursor& in, std::vector<SAreaNode>& nodes)
{
    uint32_t count = 0;
    if (!ReadCount(in, count, 16))
        return false;
    nodes.resize(count);
    for (SAreaNode& node : nodes)
        if (!in.Floats(node.pos.data(), 3) || !in.U32(node.value))
            return false;
    uint32_t lists = 0;
    // There may be fewer link lists than nodes, and the nodes beyond them stay without links. More
    // lists than nodes would write past the vector, so they are refused. Each pair of lists needs
    // at least its two 4-byte counts.
    if (!in.U32(lists) || lists > count || !CountFits(in, lists, 8))
        return false;
    for (uint32_t n = 0; n < lists; ++n)
        for (std::vector<uint32_t>* links : {&nodes[n].first, &nodes[n].second})
        {
            if (!ReadU32List(in, *links))
                return false;
            // A link must name an existing node. With 5 nodes, link 4 is accepted and link 5 fails
            // the whole chunk, so code that follows links can index without a test.
            for (uint32_t link : *links)
                if (link >= count)
                    return false;
        }
    return true;
}

// Reads into a local vector and hands it over only when every area was read, as the entity, id
// list, zone and path readers below do. The 29 bytes are the oldest area record: 28 bytes of
// fields and the graph byte.
bool ReadAreas(CByteCursor& in, uint32_t version, std::vector<SArea>& out)
{
    uint32_t count = 0;
    if (!ReadCount(in, count, 29))
        return false;
    std::vector<SArea> areas(count);
    for (SArea& area : areas)
    {
        if (!in.U32(area.word) || !in.Floats(area.centre.data(), 3) || !in.Float(area.heading) ||
            !in.U32(area.classMask) || !in.U32(area.sideMask))
            return false;
        // Areas older than version 108 keep one row, one column and no width or depth, so their
        // single slot lies exactly on the centre.
        if (version >= 108)
        {
            if (!ReadHandle(in, area.name) || !in.U32(area.countDepth) || !in.U32(area.countWidth) ||
                !in.Float(area.width) || !in.Float(area.depth) || !in.Skip(16))
                return false;
            // Slots are counted as used against this product: it must not wrap.
            if (area.GetSlotCount() > UINT32_MAX)
                return false;
        }
        uint8_t graph = 0;
        if (!in.U8(graph))
            return false;
        area.hasGraph = graph != 0;
        if (area.hasGraph && !ReadAreaGraph(in, area.graph))
            return false;
    }
    out = std::move(areas);
    return true;
}

// Fields that older layouts lack keep the defaults of SScenarioEntity: no name before version 172,
// and before 150 an angleA of 0, looping on, start 0 and scale 1.
bool ReadEntities(CByteCursor& in, uint32_t version, std::vector<SScenarioEntity>& out)
{
    uint32_t count = 0;
    if (!ReadCount(in, count, 26))
        return false;
    std::vector<SScenarioEntity> entities(count);
    for (SScenarioEntity& entity : entities)
    {
        if (!in.U32(entity.kind) || (version >= 172 && !ReadHandle(in, entity.name)) ||
            !in.U32(entity.species) || !in.Floats(entity.pos.data(), 3) ||
            (version >= 150 && !in.Float(entity.angleA)) || !in.U32(entity.angleB) ||
            !ReadHandle(in, entity.effect))
            return false;
        if (version >= 150 && (!in.U8(entity.looping) || !in.U32(entity.start) || !in.Float(entity.scale)))
            return false;
        float lift = 0.0f;
        if (version >= 186)
        {
            if (!in.Float(lift))
                return false;
            // The lift is added to the height at once and not kept, so pos[1] holds the final
            // height whatever the version. A height of 12 with a lift of 3 is stored as 15.
            entity.pos[1] += lift;
        }
    }
    out = std::move(entities);
    return true;
}

bool ReadIdLists(CByteCursor& in, std::vector<SIdList>& out)
{
    uint32_t count = 0;
    if (!ReadCount(in, count, 11))
        return false;
    std::vector<SIdList> lists(count);
    for (SIdList& list : lists)
        if (!in.U32(list.value) || !ReadHandle(in, list.name) || !ReadU32List(in, list.ids))
            return false;
    out = std::move(lists);
    return true;
}

// The polygon's count is checked against 8 bytes per point, so its points are read without further
// tests.
bool ReadZones(CByteCursor& in, std::vector<SZone>& out)
{
    uint32_t count = 0;
    if (!ReadCount(in, count, 15))
        return false;
    std::vector<SZone> zones(count);
    for (SZone& zone : zones)
    {
        uint32_t points = 0;
        if (!ReadHandle(in, zone.name) || !in.U32(zone.kind) || !in.U32(zone.second) ||
            !ReadCount(in, points, 8))
            return false;
        zone.polygon.resize(points);
        for (auto& point : zone.polygon)
            in.Floats(point.data(), 2);
    }
    out = std::move(zones);
    return true;
}

bool ReadPaths(CByteCursor& in, uint32_t version, std::vector<SPathRecord>& out)
{
    // Records after version 102 carry one more float per path and a third word per triple. That
    // raises the smallest record from 25 to 29 bytes and a triple from 8 to 12.
    const bool late = version > 102;
    uint32_t count = 0;
    if (!ReadCount(in, count, late ? 29 : 25))
        return false;
    std::vector<SPathRecord> paths(count);
    for (SPathRecord& path : paths)
    {
        uint32_t points = 0, triples = 0;
        if (!in.Skip(4) || !in.Floats(path.pos.data(), 3) || (late && !in.Float(path.value)) || !in.Skip(1) ||
            !ReadCount(in, points, 12))
            return false;
        path.points.resize(points);
        // Each point is stored with a height that is read to keep the cursor in step and then
        // dropped. extraA and extraB are not in the data and keep 0 and -1.
        for (SPathPoint& point : path.points)
        {
            float xyz[3];
            in.Floats(xyz, 3);
            point.x = xyz[0];
            point.z = xyz[2];
        }
        if (!ReadCount(in, triples, late ? 12 : 8))
            return false;
        path.triples.resize(triples);
        for (auto& triple : path.triples)
        {
            in.U32(triple[0]);
            in.U32(triple[1]);
            // In older records the third word stays 0, because resize value-initialises the array.
            if (late)
                in.U32(triple[2]);
        }
    }
    out = std::move(paths);
    return true;
}
} // namespace

// Row 0 lies at the front edge, half the depth ahead of the centre, and later rows step backwards;
// columns sit in the middle of equal strips of the width. At heading 0, with width 40 in 4 columns
// and depth 30 in 3 rows, the columns lie at x -15, -5, 5 and 15 and the rows at z 15, 5 and -5
// from the centre. Both counts must be above zero.
std::array<float, 2> SArea::SlotPosition(uint32_t row, uint32_t column) const
{
    const float ux = std::cos(heading), uz = -std::sin(heading);
    const float vx = std::sin(heading), vz = std::cos(heading);
    const float across =
        -width / 2.0f + (static_cast<float>(column) + 0.5f) * width / static_cast<float>(countWidth);
    const float along = depth / 2.0f - static_cast<float>(row) * depth / static_cast<float>(countDepth);
    return {centre[0] + ux * across + vx * along, centre[2] + uz * across + vz * along};
}

// Sets the default parameter of each type: 100 for types 1 and 5, a placeholder name for type 2
// and the largest 32-bit value for types 3 and 4. Any other type keeps a zeroed block.
sSubCondicion::sSubCondicion(uint32_t tipo) : m_Tipo(tipo)
{
    uint32_t first = 0;
    switch (tipo)
    {
    case 1:
    case 5:
        first = 100;
        std::memcpy(m_Parametros, &first, 4);
        break;
    case 2:
        std::memcpy(m_Parametros, "Sin nombre", sizeof("Sin nombre"));
        break;
    case 3:
    case 4:
        first = UINT32_MAX;
        std::memcpy(m_Parametros, &first, 4);
        break;
    default:
        break;
    }
}

// Copies the bytes instead of casting the pointer, because a byte array need not be aligned for a
// 32-bit read.
uint32_t sSubCondicion::FirstWord() const
{
    uint32_t first = 0;
    std::memcpy(&first, m_Parametros, 4);
    return first;
}

// The length is capped at the block's 256 bytes, so a block without a terminator gives 256
// characters and nothing beyond it is read.
std::string sSubCondicion::ZoneName() const
{
    const char* text = reinterpret_cast<const char*>(m_Parametros);
    return std::string(text, strnlen(text, sizeof(m_Parametros)));
}

CBattleMapData::CBattleMapData(const svcObjetosMapa* pObjects, const IBattleSettings* pSettings,
                               CBattleAudioScripts* pAudio)
    : m_pObjects(pObjects), m_pSettings(pSettings), m_pAudio(pAudio)
{
}

// Unloading returns at once when nothing is loaded, so it can be called here in every state. The
// current pointer is compared first because another map may have taken it over.
CBattleMapData::~CBattleMapData()
{
    UnloadBattleMapData();
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
}

CBattleMapData* CBattleMapData::GetCurrent()
{
    return g_pCurrent;
}

// A loaded map must be unloaded before it can load again. GetCurrent already answers with this map
// while the sub-chunks are being read; after a failure it answers null.
bool CBattleMapData::LoadBattleMapSection(CByteCursor& body, uint32_t version)
{
    if (m_bLoaded)
        return false;
    g_pCurrent = this;
    m_Paths.enabled = true;
    bool bNavRead = false;
    if (!ReadSubChunks(body, version, bNavRead))
    {
        // UnloadBattleMapData does nothing unless the map counts as loaded, so the flag is raised
        // just to have the partly read data freed.
        m_bLoaded = true;
        UnloadBattleMapData();
        return false;
    }
    m_bLoaded = true;
    m_bNavChunkRead = bNavRead;
    // Without a navigation chunk the map is a plain rectangle of the field's size: 128 cells of 50
    // give 6400. If that fails as well, the section still counts as loaded and GetNavMap returns
    // null.
    if (!bNavRead)
    {
        m_pNavMap = std::make_unique<CNavMap>();
        if (!m_pNavMap->BuildRectangle(static_cast<float>(m_CellsX) * m_CellSizeX,
                                       static_cast<float>(m_CellsZ) * m_CellSizeZ))
        {
            platform::LogLine("battle map: no navigation chunk, and the terrain's rectangle gives no map");
            m_pNavMap.reset();
        }
    }
    return true;
}

// Walks the sub-chunks in whatever order they come, until the end chunk or the last byte; the end
// chunk may be absent. A chunk that occurs twice replaces what its first occurrence read.
bool CBattleMapData::ReadSubChunks(CByteCursor& body, uint32_t version, bool& bNavRead)
{
    while (body.Left() > 0)
    {
        uint32_t id = 0;
        size_t outer = 0;
        if (!body.BeginChunk(id, outer))
        {
            platform::LogLine(
                "battle map: a sub-chunk header is cut short, below 8 bytes or past its parent");
            return false;
        }
        if (id == kEndChunk)
        {
            body.EndChunk(outer);
            return true;
        }
        bool ok = true;
        switch (id)
        {
        case kHeaderChunk:
            ok = ReadHeader(body, version, *this);
            m_bHeaderRead = m_bHeaderRead || ok;
            break;
        case kAreasChunk:
            ok = ReadAreas(body, version, m_Areas);
            break;
        case kEntitiesChunk:
            ok = ReadEntities(body, version, m_Entities);
            break;
        case kIdListsChunk:
            ok = ReadIdLists(body, m_IdLists);
            break;
        case kZonesChunk:
            // Before version 150 the zones chunk is passed over and the zone list stays empty.
            ok = version < 150 || ReadZones(body, m_Zones);
            break;
        case kPathsChunk:
            ok = ReadPaths(body, version, m_Paths.paths);
            break;
        case kNavigationChunk:
        {
            // The stream covers just this chunk's body. It is given up through Release, not
            // delete, once the map and the zones behind it have been read.
            auto* stream = new CByteViewStream(body.Current(), body.Left());
            m_pNavMap = std::make_unique<CNavMap>();
            ok = m_pNavMap->BuildFromStream(stream, version);
            // The battle AI's zones follow the map inside the chunk; broken zones leave the map usable.
            if (ok && stream->Tell() < stream->Size())
                game::ReadZones(stream);
            stream->Release();
            bNavRead = true;
            break;
        }
        case kAudioChunk:
            // Without an audio object the chunk is skipped and does not count as a failure.
            if (m_pAudio != nullptr)
            {
                auto* stream = new CByteViewStream(body.Current(), body.Left());
                ok = m_pAudio->Load(stream);
                stream->Release();
            }
            break;
        case kObjectivesChunk:
            // Side 1's list comes first, then side 0's, then the victory time. The second value
            // exists from version 171 on; before that it keeps its default of 1.
            ok = ReadObjectiveLists(body, m_Objetivos1, m_Objetivos0) && body.Float(m_VictoryTime) &&
                 (version < 171 || body.Float(m_SecondVictoryValue));
            break;
        default:
            break; // the troop data and unknown ids are passed over
        }
        // The chunk is closed before the result is looked at, so the parent's reading position is
        // restored on success and on failure alike, even if the reader left bytes unused.
        body.EndChunk(outer);
        if (!ok)
        {
            platform::LogLine("battle map: sub-chunk " + ChunkName(id) + " is broken or cut short");
            return false;
        }
    }
    return true;
}

// Reads everything into locals and stores it at the end, so a broken chunk changes neither the
// lists nor the time. The second victory value is not part of this chunk and stays as it was.
bool CBattleMapData::LoadObjectivesChunk(CByteCursor& body)
{
    TListaObjetivos side1, side0;
    float time = 0.0f;
    if (!ReadObjectiveLists(body, side1, side0) || !body.Float(time))
    {
        platform::LogLine("battle map: objectives chunk " + ChunkName(kObjectivesChunk) +
                          " is broken or cut short");
        return false;
    }
    m_Objetivos1 = std::move(side1);
    m_Objetivos0 = std::move(side0);
    m_VictoryTime = time;
    return true;
}

bool CBattleMapData::ReadObjectiveLists(CByteCursor& in, TListaObjetivos& side1, TListaObjetivos& side0)
{
    TListaObjetivos first, second;
    if (!ReadObjectiveList(in, first) || !ReadObjectiveList(in, second))
        return false;
    side1 = std::move(first);
    side0 = std::move(second);
    return true;
}

// An objective is a list of sub-conditions, and the number of parameter bytes depends on the type:
// a word for types 1, 3, 4 and 5, a string for type 2 and nothing for the others.
bool CBattleMapData::ReadObjectiveList(CByteCursor& in, TListaObjetivos& out)
{
    uint32_t count = 0;
    if (!ReadCount(in, count, 4))
        return false;
    TListaObjetivos list;
    list.reserve(count);
    for (uint32_t o = 0; o < count; ++o)
    {
        uint32_t subCount = 0;
        if (!ReadCount(in, subCount, 4))
            return false;
        TObjetivo objective;
        for (uint32_t s = 0; s < subCount; ++s)
        {
            uint32_t tipo = 0;
            if (!in.U32(tipo))
                return false;
            sSubCondicion sub(tipo);
            bool keep = true;
            if (tipo == 1 || tipo == 5)
            {
                if (!in.Bytes(sub.m_Parametros, 4))
                    return false;
            }
            else if (tipo == 2)
            {
                std::string text;
                if (!in.String(text))
                    return false;
                // The block still holds the constructor's placeholder. Without clearing it, "Rio"
                // copied over "Sin nombre" would read as "Rio nombre". Copying at most 255 bytes
                // leaves a terminating zero.
                std::memset(sub.m_Parametros, 0, sizeof(sub.m_Parametros));
                std::memcpy(sub.m_Parametros, text.data(), std::min<size_t>(text.size(), 255));
            }
            else if (tipo == 3 || tipo == 4)
            {
                uint32_t building = 0;
                if (!in.U32(building))
                    return false;
                std::memcpy(sub.m_Parametros, &building, 4);
                // A sub-condition on a building that the map objects do not know is dropped after
                // its bytes were read, so the cursor stays in step. The map objects must therefore
                // be loaded before the objectives; with none given, types 3 and 4 all go.
                keep = m_pObjects != nullptr && m_pObjects->GetConstruccion(building) != nullptr;
            }
            if (keep)
                objective.push_back(sub);
        }
        // An objective that lost all its sub-conditions is still added, so the objectives after it
        // keep their index.
        list.push_back(std::move(objective));
    }
    ApplyForcedAnnihilation(list);
    out = std::move(list);
    return true;
}

// With the battle flag set and the setting at 1, the list is replaced by one objective holding one
// sub-condition of type 1 with its default parameter, 100. It runs after each list has been read
// in full, so both sides get it and the cursor still ends in the right place.
void CBattleMapData::ApplyForcedAnnihilation(TListaObjetivos& list) const
{
    if (m_pSettings == nullptr || !m_pSettings->IsBattleFlagSet() || m_pSettings->GetBattleSetting() != 1)
        return;
    list.assign(1, TObjetivo{sSubCondicion(1)});
}

// Puts the fields back to the values they are declared with, including the non-zero ones (range
// maximum 3000, second victory value 1), so a later load of an older version finds the right
// defaults. It also frees the battle AI's zones, which are kept outside this object.
void CBattleMapData::UnloadBattleMapData()
{
    if (!m_bLoaded)
        return;
    m_Name = StrHandle();
    m_HeaderEntries.clear();
    m_Entities.clear();
    m_IdLists.clear();
    m_Zones.clear();
    game::FreeZones();
    m_Areas.clear();
    m_HeaderWord = m_CellsX = m_CellsZ = 0;
    m_CellSizeX = m_CellSizeZ = m_InvCellSizeX = m_InvCellSizeZ = 0.0f;
    m_HeaderVector = {};
    m_HeaderPair = {};
    m_RangeMin = 0.0f;
    m_RangeMax = 3000.0f;
    m_Paths = SPaths{};
    m_pNavMap.reset();
    m_Objetivos1.clear();
    m_Objetivos0.clear();
    m_VictoryTime = 0.0f;
    m_SecondVictoryValue = 1.0f;
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
    m_bLoaded = false;
    m_bNavChunkRead = false;
    m_bHeaderRead = false;
    if (m_pAudio != nullptr)
        m_pAudio->Close();
}

// Passes on 1 to 3 and turns everything else into 0, so a setting of 7 or missing settings both
// give 0.
uint32_t CBattleMapData::GetDifficulty() const
{
    const uint32_t difficulty = m_pSettings != nullptr ? m_pSettings->GetDifficulty() : 0;
    return difficulty >= 1 && difficulty <= 3 ? difficulty : 0;
}

// The pointer refers into m_Zones and is valid only until that list is changed or unloaded.
const SZone* CBattleMapData::FindZone(const StrHandle& name) const
{
    for (const SZone& zone : m_Zones)
        if (zone.name == name)
            return &zone;
    return nullptr;
}

// Returns the index of the area, or -1 with `pPos` untouched. A mask must hold all the bits asked
// for: a side mask of 5 satisfies 4 or 5, but not 6. The slot is used up even when no position is
// asked for.
int32_t CBattleMapData::TakeDeploymentSlot(uint32_t classBits, uint32_t sideBits, std::array<float, 2>* pPos)
{
    for (size_t a = 0; a < m_Areas.size(); ++a)
    {
        SArea& area = m_Areas[a];
        if (area.used >= area.GetSlotCount() || (area.classMask & classBits) != classBits ||
            (area.sideMask & sideBits) != sideBits)
            continue;
        // Slots fill row by row from the front: with 4 columns, the slot after 5 used ones is row
        // 1, column 1. The test above has skipped areas without slots, so countWidth is not zero
        // here.
        if (pPos != nullptr)
            *pPos = area.SlotPosition(area.used / area.countWidth, area.used % area.countWidth);
        ++area.used;
        return static_cast<int32_t>(a);
    }
    return -1;
}

// Appends to `out` without clearing it, and ignores how many slots are used. Areas without slots
// are skipped, which also keeps the division by countDepth valid. With depth 30 in 3 rows, the
// rows lie at 15, 5 and -5, and the point comes out 5 ahead of the centre.
void CBattleMapData::GetEntryAreas(uint32_t classBits, uint32_t sideBits, std::vector<SEntryArea>& out) const
{
    for (const SArea& area : m_Areas)
    {
        if (area.GetSlotCount() == 0 || (area.classMask & classBits) != classBits ||
            (area.sideMask & sideBits) != sideBits)
            continue;
        // The mean of every slot: the columns average to the centre line, the rows to d / (2D) ahead of
        // the centre.
        const float ahead = area.depth / (2.0f * static_cast<float>(area.countDepth));
        SEntryArea entry;
        entry.x = area.centre[0] + std::sin(area.heading) * ahead;
        entry.z = area.centre[2] + std::cos(area.heading) * ahead;
        entry.heading = Angle32(area.heading);
        out.push_back(entry);
    }
}
} // namespace game
