// The battle map section's sub-chunks, the objective lists and the map-object chunk.
#include "ScenarioWriter.h"

#include "core/files/ByteCursor.h"

namespace
{
// Turns scenario descriptions into little runs of binary records, with the file version deciding
// which fields exist. WriteBattleMapChunks wraps each present part of a battle map in its own
// chunk, using the identifiers here, while WriteMapObjectsContents handles models and placed
// objects. The small helpers append to a writer passed in by the caller, so the order of calls is
// the byte order of the file. A field added, dropped or moved shifts the bytes after it.
constexpr uint32_t kHeaderChunk = 0xB200;
constexpr uint32_t kAreasChunk = 0xB210;
constexpr uint32_t kEntitiesChunk = 0xB220;
constexpr uint32_t kIdListsChunk = 0xB230;
constexpr uint32_t kZonesChunk = 0xB240;
constexpr uint32_t kPathsChunk = 0xB250;
constexpr uint32_t kObjectivesChunk = 0xE000;

// Stores the count ahead of the values, so an empty list still takes four bytes.
void WriteU32List(CByteWriter& out, const std::vector<uint32_t>& values)
{
    out.U32(static_cast<uint32_t>(values.size()));
    for (uint32_t value : values)
        out.U32(value);
}

// Three levels: the list of objectives, the sub-conditions of each objective, then a kind with an
// argument that depends on it.
void WriteObjectiveList(CByteWriter& out, const std::vector<SObjectiveDesc>& list)
{
    out.U32(static_cast<uint32_t>(list.size()));
    for (const SObjectiveDesc& objective : list)
    {
        out.U32(static_cast<uint32_t>(objective.size()));
        for (const SSubConditionDesc& sub : objective)
        {
            out.U32(sub.kind);
            // Kinds 1, 3, 4 and 5 carry a number and kind 2 a string. Another kind is stored as
            // its bare number, so value and text are dropped for it.
            if (sub.kind == 1 || sub.kind == 3 || sub.kind == 4 || sub.kind == 5)
                out.U32(sub.value);
            else if (sub.kind == 2)
                out.String(sub.text);
        }
    }
}

void WriteUbic(CByteWriter& out, const SUbicDesc& ubic)
{
    out.Float(ubic.x);
    out.Float(ubic.y);
    out.Float(ubic.z);
    out.Float(ubic.angle);
    out.U8(ubic.animation);
}

void WriteUbics(CByteWriter& out, const std::vector<SUbicDesc>& ubics)
{
    out.U32(static_cast<uint32_t>(ubics.size()));
    for (const SUbicDesc& ubic : ubics)
        WriteUbic(out, ubic);
}

// Field order is fixed and version only switches groups of fields on. The thresholds are
// independent tests: a version 150 module has shield, effects and sector groups, but no smoke
// position and no angle or flanks.
void WriteModule(CByteWriter& out, const SModuleDesc& module, uint32_t version)
{
    out.String(module.name);
    out.U32(static_cast<uint32_t>(module.life));
    if (version >= 109)
    {
        out.U32(module.shield);
        out.Float(module.range);
    }
    out.U32(module.start);
    out.U32(module.count);
    // Versions below 103 have one waiting and attack pair, later ones two. The waiting and attack
    // records of one list are stored side by side, not all the waiting positions first.
    const uint32_t lists = version >= 103 ? 2 : 1;
    for (uint32_t list = 0; list < lists; ++list)
    {
        // From version 180 the waiting positions are a counted list. Earlier versions have no
        // count, so exactly one record must be written: the first, or a zeroed one when the list
        // is empty. Further positions are left out there.
        if (version >= 180)
            WriteUbics(out, module.waiting[list]);
        else
            WriteUbic(out, module.waiting[list].empty() ? SUbicDesc{} : module.waiting[list][0]);
        WriteUbic(out, module.attack[list]);
    }
    if (version >= 180)
        WriteUbic(out, module.smoke);
    if (version >= 110)
        for (uint32_t effect : module.effects)
            out.U32(effect);
    if (version >= 131)
        for (const SSectorGroupDesc& group : module.groups)
        {
            out.U32(group.id);
            out.U8(group.changeWalkable);
            out.U8(group.newWalkable);
            out.U8(group.changeOcclusion);
            // The field is one byte wide in version 131 and four bytes from 132 on, so the two
            // layouts differ by three bytes per group.
            if (version == 131)
                out.U8(static_cast<uint8_t>(group.newOcclusion));
            else
                out.U32(group.newOcclusion);
            out.U8(group.changeUseY);
            out.U8(group.newUseY);
            WriteU32List(out, group.sectors);
        }
    if (version >= 170)
    {
        out.Float(module.angle);
        out.U32(module.flanks[0]);
        out.U32(module.flanks[1]);
    }
}

// Positions come before the modules, and the module count stands directly before the first module.
// The lists, access points and modules may all be empty, since a count is written for each.
void WriteBuilding(CByteWriter& out, const SBuildingDesc& building, uint32_t version)
{
    out.String(building.name);
    if (version >= 150)
        out.U32(building.type);
    out.U32(building.troops);
    out.U32(static_cast<uint32_t>(building.life));
    if (version >= 102)
    {
        out.U32(0);
        out.Float(building.range);
    }
    if (version >= 150)
        out.U8(building.disableVolume);
    // Below version 103 there is no flag byte to announce a second list, so the request is ignored
    // and lists[1] is not written. The flag and the list must agree, which is why both use this
    // one value.
    const bool alternative = version >= 103 && building.alternative;
    if (version >= 103)
        out.U8(alternative ? 1 : 0);
    WriteUbics(out, building.lists[0]);
    if (alternative)
        WriteUbics(out, building.lists[1]);
    WriteUbics(out, building.access);
    if (version >= 103)
    {
        WriteUbic(out, building.flags[0]);
        WriteUbic(out, building.flags[1]);
    }
    // The override replaces just the stored number; the loop below still writes the modules that
    // exist. With two modules and an override of 5, the file says 5 and two records follow.
    out.U32(building.moduleCountOverride.value_or(static_cast<uint32_t>(building.modules.size())));
    for (const SModuleDesc& module : building.modules)
        WriteModule(out, module, version);
    // Version 130 alone has 16 more bytes here, two blocks of two zero words, after the last
    // module.
    if (version == 130)
        for (int block = 0; block < 2; ++block)
        {
            out.U32(0);
            out.U32(0);
        }
}

// One byte tells whether colours follow. Without them the record ends there, even if colourParts
// is filled.
void WriteColours(CByteWriter& out, const SMapObjectDesc& object, uint32_t version)
{
    out.U8(object.hasColours ? 1 : 0);
    if (!object.hasColours)
        return;
    // Before version 105 the number of parts is not stored and the parts simply follow one
    // another, so nothing in this record tells how many there are.
    if (version >= 105)
        out.U32(static_cast<uint32_t>(object.colourParts.size()));
    for (const auto& part : object.colourParts)
    {
        out.U32(static_cast<uint32_t>(part.size()));
        for (const SVertexRangeDesc& range : part)
        {
            out.U32(range.first);
            WriteU32List(out, range.colours);
        }
    }
}

// From version 150 a shape marked as a copy is a single byte with no geometry. Older versions have
// no such byte, so the full shape is written even when copy is set.
void WritePickShape(CByteWriter& out, const SPickShapeDesc& shape, uint32_t version)
{
    if (version >= 150)
        out.U8(shape.copy ? 1 : 0);
    if (shape.copy && version >= 150)
        return;
    out.String(shape.name);
    out.Floats(shape.sphere.data(), 4);
    out.Floats(shape.box.data(), 6);
    // Both counts come before both arrays, so vertices and indices cannot be written as two
    // separate counted lists.
    out.U32(static_cast<uint32_t>(shape.vertices.size()));
    out.U32(static_cast<uint32_t>(shape.indices.size()));
    for (const auto& vertex : shape.vertices)
        out.Floats(vertex.data(), 3);
    for (uint16_t index : shape.indices)
    {
        // Indices are 16 bits wide, low byte first: 0x1234 becomes 34 12.
        out.U8(static_cast<uint8_t>(index));
        out.U8(static_cast<uint8_t>(index >> 8));
    }
}
} // namespace

// Side 1 is stored before side 0. The caller chooses whether the second value is written, because
// the same contents appear in two places with different layouts.
std::vector<uint8_t> WriteObjectiveLists(const SObjectivesDesc& desc, bool withSecondValue)
{
    CByteWriter out;
    WriteObjectiveList(out, desc.side1);
    WriteObjectiveList(out, desc.side0);
    out.Float(desc.victoryMinutes);
    if (withSecondValue)
        out.Float(desc.secondValue);
    // The vector is a member of a local object, so a plain return would copy it; std::move hands
    // its buffer over.
    return std::move(out.m_v);
}

// A zero word precedes the sector count. Links are stored as sector identifiers, not as positions
// in the list, so each one must match the id of some sector.
std::vector<uint8_t> WriteAISectors(const std::vector<SAISectorDesc>& sectors)
{
    CByteWriter out;
    out.U32(0);
    out.U32(static_cast<uint32_t>(sectors.size()));
    for (const SAISectorDesc& sector : sectors)
    {
        out.U32(sector.id);
        out.U32(sector.kind);
        out.U32(static_cast<uint32_t>(sector.polygon.size()));
        for (const auto& point : sector.polygon)
            out.Floats(point.data(), 2);
        WriteU32List(out, sector.links);
    }
    return std::move(out.m_v);
}

// Identifiers run along x first, then along z. In a grid of 3 columns and 2 rows, the sector at r
// = 1, c = 1 gets id 1 * 3 + 1 + 1 = 5 and the links 4, 6 and 2.
std::vector<SAISectorDesc> AISectorGrid(float x, float z, float width, float depth, uint32_t columns,
                                        uint32_t rows)
{
    std::vector<SAISectorDesc> sectors;
    const float cellX = width / static_cast<float>(columns);
    const float cellZ = depth / static_cast<float>(rows);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
        {
            SAISectorDesc sector;
            sector.id = r * columns + c + 1;
            const float x0 = x + cellX * static_cast<float>(c);
            const float z0 = z + cellZ * static_cast<float>(r);
            // The outline goes round the cell from its low corner, first along x, and does not
            // repeat the first point. With x = 0, width 300 and 3 columns, the cell at c = 1 spans
            // 100 to 200.
            sector.polygon = {{x0, z0}, {x0 + cellX, z0}, {x0 + cellX, z0 + cellZ}, {x0, z0 + cellZ}};
            // The edge tests keep links inside the grid. With 3 columns, sector 4 starts the
            // second row, and id - 1 would name sector 3 at the far end of the first.
            if (c > 0)
                sector.links.push_back(sector.id - 1);
            if (c + 1 < columns)
                sector.links.push_back(sector.id + 1);
            // In the first row the subtraction would fall to zero or wrap round as unsigned.
            if (r > 0)
                sector.links.push_back(sector.id - columns);
            if (r + 1 < rows)
                sector.links.push_back(sector.id + columns);
            sectors.push_back(std::move(sector));
        }
    return sectors;
}

// Sub-chunks come out in a fixed order, and an empty list gives no chunk at all rather than one
// with a count of zero. The header depends on hasHeader, navigation and objectives on their
// optionals.
std::vector<uint8_t> WriteBattleMapChunks(const SBattleMapDesc& desc, uint32_t version)
{
    CByteWriter out;
    if (desc.hasHeader)
    {
        const size_t start = out.BeginChunk(kHeaderChunk);
        out.String(desc.name);
        out.U32(desc.headerWord);
        out.U32(desc.cellsX);
        out.U32(desc.cellsZ);
        // The entry count stands here, but the entries themselves follow after the cell sizes, the
        // vector and eight zero bytes.
        out.U32(static_cast<uint32_t>(desc.headerEntries.size()));
        out.Float(desc.cellSizeX);
        out.Float(desc.cellSizeZ);
        out.Floats(desc.headerVector.data(), 3);
        out.Zeros(8);
        for (const auto& entry : desc.headerEntries)
        {
            // An entry takes three bytes: the 16-bit number low byte first, then its byte value.
            // The pair (0x0102, 7) becomes 02 01 07.
            out.U8(static_cast<uint8_t>(entry.first));
            out.U8(static_cast<uint8_t>(entry.first >> 8));
            out.U8(entry.second);
        }
        if (version >= 185)
        {
            out.Float(desc.rangeMin);
            out.Float(desc.rangeMax);
        }
        out.EndChunk(start);
    }
    if (!desc.areas.empty())
    {
        const size_t start = out.BeginChunk(kAreasChunk);
        out.U32(static_cast<uint32_t>(desc.areas.size()));
        for (const SAreaDesc& area : desc.areas)
        {
            out.U32(area.word);
            out.Floats(area.centre.data(), 3);
            out.Float(area.heading);
            out.U32(area.classMask);
            out.U32(area.sideMask);
            // Before version 108 an area has no name, counts or size, so the graph flag directly
            // follows the side mask.
            if (version >= 108)
            {
                out.String(area.name);
                out.U32(area.countDepth);
                out.U32(area.countWidth);
                out.Float(area.width);
                out.Float(area.depth);
                out.Zeros(16);
            }
            out.U8(area.hasGraph ? 1 : 0);
            // The area's record is complete after a zero flag, so the loop goes on to the next
            // area.
            if (!area.hasGraph)
                continue;
            out.U32(static_cast<uint32_t>(area.graph.size()));
            // The graph is written in two passes: the position and value of every node, then a
            // second count and the link lists in the same node order. Lists are matched to nodes
            // by position, so both passes must go through the graph alike.
            for (const SAreaNodeDesc& node : area.graph)
            {
                out.Floats(node.pos.data(), 3);
                out.U32(node.value);
            }
            // An override changes this number alone; one pair of lists per node is still written.
            out.U32(area.graphListsOverride.value_or(static_cast<uint32_t>(area.graph.size())));
            for (const SAreaNodeDesc& node : area.graph)
            {
                WriteU32List(out, node.first);
                WriteU32List(out, node.second);
            }
        }
        out.EndChunk(start);
    }
    if (!desc.entities.empty())
    {
        const size_t start = out.BeginChunk(kEntitiesChunk);
        out.U32(static_cast<uint32_t>(desc.entities.size()));
        for (const SEntityDesc& entity : desc.entities)
        {
            out.U32(entity.kind);
            // The name arrived in version 172, later than the angle, looping, start and scale
            // fields of version 150, though it stands before them in the record.
            if (version >= 172)
                out.String(entity.name);
            out.U32(entity.species);
            out.Floats(entity.pos.data(), 3);
            if (version >= 150)
                out.Float(entity.angleA);
            out.U32(entity.angleB);
            out.String(entity.effect);
            if (version >= 150)
            {
                out.U8(entity.looping);
                out.U32(entity.start);
                out.Float(entity.scale);
            }
            if (version >= 186)
                out.Float(entity.lift);
        }
        out.EndChunk(start);
    }
    if (!desc.idLists.empty())
    {
        const size_t start = out.BeginChunk(kIdListsChunk);
        out.U32(static_cast<uint32_t>(desc.idLists.size()));
        for (const SIdListDesc& list : desc.idLists)
        {
            out.U32(list.value);
            out.String(list.name);
            WriteU32List(out, list.ids);
        }
        out.EndChunk(start);
    }
    if (!desc.zones.empty())
    {
        const size_t start = out.BeginChunk(kZonesChunk);
        out.U32(static_cast<uint32_t>(desc.zones.size()));
        for (const SZoneDesc& zone : desc.zones)
        {
            out.String(zone.name);
            out.U32(zone.kind);
            out.U32(zone.second);
            out.U32(static_cast<uint32_t>(zone.polygon.size()));
            for (const auto& point : zone.polygon)
                out.Floats(point.data(), 2);
        }
        out.EndChunk(start);
    }
    if (!desc.paths.empty())
    {
        const size_t start = out.BeginChunk(kPathsChunk);
        out.U32(static_cast<uint32_t>(desc.paths.size()));
        for (const SPathDesc& path : desc.paths)
        {
            out.U32(0);
            out.Floats(path.pos.data(), 3);
            // Versions up to 102 lack this value and the third number of each triple below, so a
            // triple takes 8 bytes there and 12 later.
            if (version > 102)
                out.Float(path.value);
            out.U8(0);
            out.U32(static_cast<uint32_t>(path.points.size()));
            for (const auto& point : path.points)
                out.Floats(point.data(), 3);
            out.U32(static_cast<uint32_t>(path.triples.size()));
            for (const auto& triple : path.triples)
            {
                out.U32(triple[0]);
                out.U32(triple[1]);
                if (version > 102)
                    out.U32(triple[2]);
            }
        }
        out.EndChunk(start);
    }
    if (desc.navigation)
    {
        const size_t start = out.BeginChunk(kNavigationChunk);
        AppendBytes(out.m_v, WriteNavChunkContents(*desc.navigation, version));
        // The sectors follow the navigation contents without a chunk header of their own. Without
        // sectors nothing is added, not even a zero count, and without a navigation map the
        // sectors are not written at all.
        if (!desc.aiSectors.empty())
            AppendBytes(out.m_v, WriteAISectors(desc.aiSectors));
        out.EndChunk(start);
    }
    if (desc.objectives)
    {
        const size_t start = out.BeginChunk(kObjectivesChunk);
        // Inside the battle map section the second value exists from version 171.
        AppendBytes(out.m_v, WriteObjectiveLists(*desc.objectives, version >= 171));
        out.EndChunk(start);
    }
    return std::move(out.m_v);
}

// The model table comes first, then the objects, whose model field is written as given, without a
// check against the table.
std::vector<uint8_t> WriteMapObjectsContents(const SMapObjectsDesc& desc, uint32_t version)
{
    CByteWriter out;
    out.U32(static_cast<uint32_t>(desc.models.size()));
    for (const SModelDesc& model : desc.models)
    {
        out.U32(model.kind);
        out.String(model.file);
        // Sub-models belong to kind 1 alone. For other kinds subModels is ignored and the two
        // closing zero words follow the file name.
        if (model.kind == 1)
        {
            out.U32(static_cast<uint32_t>(model.subModels.size()));
            for (const SSubModelDesc& sub : model.subModels)
            {
                out.U32(static_cast<uint32_t>(sub.phases.size()));
                for (const std::string& phase : sub.phases)
                    out.String(phase);
                out.U8(sub.hasShapes ? 1 : 0);
                // This moves on to the next sub-model; the zero words that close the model are
                // still written after the loop.
                if (!sub.hasShapes)
                    continue;
                // From version 150 shapes form a counted list. Earlier there is room for exactly
                // one, so the first is taken, or an empty shape when there is none, to keep the
                // bytes that the flag promised.
                if (version >= 150)
                {
                    out.U32(static_cast<uint32_t>(sub.shapes.size()));
                    for (const SPickShapeDesc& shape : sub.shapes)
                        WritePickShape(out, shape, version);
                }
                else
                    WritePickShape(out, sub.shapes.empty() ? SPickShapeDesc{} : sub.shapes[0], version);
            }
        }
        out.U32(0);
        out.U32(0);
    }
    out.U32(static_cast<uint32_t>(desc.objects.size()));
    for (const SMapObjectDesc& object : desc.objects)
    {
        out.U32(object.kind);
        // An object of a kind above 4 is its kind number and nothing else: the jump also skips the
        // two zero words that close the other kinds.
        if (object.kind > 4)
            continue;
        out.U32(object.model);
        out.Floats(object.transform.data(), 16);
        out.U32(object.flags);
        // Kinds 0 and 2 add nothing to the common fields, nor do kinds 3 and 4 up to version 101.
        if (object.kind == 1)
            WriteBuilding(out, object.building, version);
        else if (object.kind == 3 && version > 101)
        {
            static const float kDefaults[16] = {-1800.0f, 0.75f,  0.0002f, 0.0002f, 0.0f, 0.5f,
                                                0.707f,   0.707f, 40.0f,   0.25f,   0.5f, -0.707f,
                                                0.707f,   34.0f,  0.3f,    0.8f};
            // The block has no count, so 16 floats must be written. A list of another length is
            // replaced as a whole by the defaults, not filled up.
            out.Floats(object.waves.size() == 16 ? object.waves.data() : kDefaults, 16);
            WriteColours(out, object, version);
        }
        else if (object.kind == 4 && version > 101)
            WriteColours(out, object, version);
        out.U32(0);
        out.U32(0);
    }
    return std::move(out.m_v);
}

std::vector<uint8_t> WriteMapObjectsChunk(const SMapObjectsDesc& desc, uint32_t version)
{
    CByteWriter out;
    const size_t start = out.BeginChunk(kMapObjectsChunk);
    AppendBytes(out.m_v, WriteMapObjectsContents(desc, version));
    out.EndChunk(start);
    return std::move(out.m_v);
}

// The extra chunks are inserted byte for byte, so each needs its own header already, as
// WriteMapObjectsChunk gives it.
std::vector<uint8_t> WriteBattleScenarioWith(const std::vector<uint8_t>& battleMapChunks,
                                             const std::vector<uint8_t>& topLevelChunks, uint32_t version)
{
    std::vector<uint8_t> bytes = WriteBattleScenario(battleMapChunks, version);
    // Right after the version header (136 bytes), ahead of the battle map section.
    bytes.insert(bytes.begin() + 136, topLevelChunks.begin(), topLevelChunks.end());
    return bytes;
}
