// Whole battle scenario files from their parts.
#include "WholeScenarioWriter.h"

#include "TerrainWriter.h"
#include "core/files/ByteCursor.h"

#include <algorithm>

namespace
{
// Puts a complete scenario file together from optional parts, each written as a top-level chunk
// one after another. WriteWholeScenario sets the order and passes the one version on to the map
// objects and the battle map, whose layouts depend on it. The terrain and environment writers take
// no version.
constexpr uint32_t kHeaderChunk = 0xEBAC;
constexpr uint32_t kTerrainBlockChunk = 0xA100;
constexpr uint32_t kHeightGridChunk = 0xA300;
constexpr uint32_t kTerrainGroupChunk = 0xA000;
constexpr uint32_t kTerrainEndChunk = 0xAFFF;
constexpr uint32_t kGroupChunk = 0xB000;
constexpr uint32_t kEnvironmentChunk = 0xC000;
constexpr uint32_t kAudioChunk = 0xD000;
constexpr uint32_t kObjectivesChunk = 0xE000;
constexpr uint32_t kEndChunk = 0xFF;

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}
} // namespace

// The terrain block and the height grid are built from the same completed heights, so they agree
// with each other. An empty end chunk closes the group.
std::vector<uint8_t> WriteTerrainGroup(const SScenarioTerrainDesc& desc)
{
    std::vector<float> heights = desc.heights;
    // Missing heights become 0 and surplus ones are dropped. The cast makes the product size_t
    // wide before it is multiplied.
    heights.resize(static_cast<size_t>(desc.width) * desc.depth, 0.0f);
    // A quarter of the shorter side, but at least 1: a 64 by 32 grid gives 8, and a 3 by 3 grid
    // would give 0 without the lower bound.
    const uint32_t leaf = std::max(1u, std::min(desc.width, desc.depth) / 4);
    std::vector<uint8_t> body = WriteChunk(
        kTerrainBlockChunk, WriteTerrainBlock(BuildGridTerrain(desc.width, desc.depth, desc.cell, heights,
                                                               leaf, desc.originX, desc.originZ)));
    Append(body, WriteChunk(kHeightGridChunk, WriteHeightGrid(desc.width, desc.depth, heights)));
    Append(body, WriteChunk(kTerrainEndChunk, {}));
    return WriteChunk(kTerrainGroupChunk, body);
}

std::vector<uint8_t> WriteEnvironmentChunk(const SScenarioEnvironmentDesc& desc)
{
    CByteWriter out;
    const size_t start = out.BeginChunk(kEnvironmentChunk);
    out.U8(desc.sky ? 1 : 0);
    out.String(desc.skyModel);
    out.U8(desc.fog ? 1 : 0);
    out.U32(desc.fogColour);
    out.Float(desc.fogStart);
    out.Float(desc.fogEnd);
    out.Float(desc.value);
    out.U32(desc.background);
    out.Float(desc.nearPlane);
    out.Float(desc.farPlane);
    out.Float(desc.fov);
    out.EndChunk(start);
    return std::move(out.m_v);
}

std::vector<uint8_t> WriteWholeScenario(const SWholeScenarioDesc& desc)
{
    CByteWriter out;
    size_t start = out.BeginChunk(kHeaderChunk);
    out.U32(desc.version);
    out.Zeros(124);
    out.EndChunk(start);
    // A terrain description wins over ready-made bytes; if both are absent, the empty vector adds
    // nothing.
    if (desc.terrain)
        Append(out.m_v, WriteTerrainGroup(*desc.terrain));
    else
        Append(out.m_v, desc.terrainChunk);
    if (desc.objects)
    {
        const std::vector<uint8_t> objects = WriteMapObjectsChunk(*desc.objects, desc.version);
        Append(out.m_v, desc.objectsInGroup ? WriteChunk(kGroupChunk, objects) : objects);
    }
    if (desc.battleMap)
    {
        start = out.BeginChunk(kBattleMapChunk);
        Append(out.m_v, WriteBattleMapChunks(*desc.battleMap, desc.version));
        // The empty end chunk has to be written before the section is closed, so that it lies
        // inside it.
        out.EndChunk(out.BeginChunk(kBattleMapEndChunk));
        out.EndChunk(start);
    }
    if (desc.environment)
        Append(out.m_v, WriteEnvironmentChunk(*desc.environment));
    if (desc.audio)
        Append(out.m_v, WriteChunk(kAudioChunk, *desc.audio));
    // At the top level the second value is left out at every version, unlike in the battle map
    // section.
    if (desc.objectives)
        Append(out.m_v, WriteChunk(kObjectivesChunk, WriteObjectiveLists(*desc.objectives, false)));
    if (desc.end)
        out.EndChunk(out.BeginChunk(kEndChunk));
    return std::move(out.m_v);
}
