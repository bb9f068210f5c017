// aigraph BATTLEFIELD: loads a battle scenario's map objects, battle map section and objectives with the
// battlefield readers, builds the battle AI's graph from its AI sectors as the defender sees it, and prints
// the nodes, their links and elements, the map objectives, the influence, the start positions and the longest
// node distance.
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/player/AIContext.h"
#include "battle/map/BattleMapData.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/troops/aiqueries/BattleZones.h"
#include "core/files/ByteCursor.h"
#include "core/strings/StrHandle.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kHeaderChunk = 0xEBAC;
constexpr uint32_t kMapObjectsChunk = 0x1000;
constexpr uint32_t kGroupChunk = 0xB000;
constexpr uint32_t kObjectivesChunk = 0xE000;

// The map data keeps company with the address of objects, so objects is declared first: it is
// built before data and destroyed after it. Pass this struct by reference, since a copy's data
// would still be given the first one's objects.
struct SLoaded
{
    game::svcObjetosMapa objects{nullptr, nullptr, nullptr};
    game::CBattleMapData data{&objects, nullptr, nullptr};
};

/// The chunks the AI graph needs; a group's chunks are read as if they stood at the top level.
bool ReadChunks(CByteCursor& in, uint32_t version, SLoaded& out)
{
    // BeginChunk narrows the cursor to the chunk's contents and savedEnd keeps the outer limit.
    // Left() therefore counts only what remains at the current level, which lets the same loop
    // serve a group's contents.
    while (in.Left() > 0)
    {
        uint32_t id = 0;
        size_t savedEnd = 0;
        if (!in.BeginChunk(id, savedEnd))
            return false;
        bool ok = true;
        switch (id)
        {
        // A failure inside a group is reported at each level on the way out: first the inner
        // chunk's id, then 0xB000.
        case kGroupChunk:
            ok = ReadChunks(in, version, out);
            break;
        case kMapObjectsChunk:
            ok = out.objects.LoadChunk(in, "Models/", version);
            break;
        case game::CBattleMapData::kChunk:
            ok = out.data.LoadBattleMapSection(in, version);
            break;
        case kObjectivesChunk:
            // No result is taken from this call, so ok stays true and the objectives cannot end
            // the load.
            out.data.LoadObjectivesChunk(in);
            break;
        default:
            break;
        }
        // Moves past whatever the loader left unread. This is also how chunks with unknown ids are
        // skipped.
        in.EndChunk(savedEnd);
        if (!ok)
        {
            std::fprintf(stderr, "aigraph: chunk 0x%X is broken\n", id);
            return false;
        }
    }
    return true;
}

bool Load(const std::string& path, SLoaded& out)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened has its fail bit set without end of file and is refused here.
    // The buffer iterators do not touch the stream's state, so an empty file passes this test and
    // fails at the header below.
    if (!file.good() && !file.eof())
        return false;
    CByteCursor in(bytes.data(), bytes.size());
    uint32_t id = 0;
    size_t savedEnd = 0;
    uint32_t version = 0;
    // The header must be the first chunk. Only its leading version number is used, because the
    // loaders choose their layout by it; EndChunk skips the rest.
    if (!in.BeginChunk(id, savedEnd) || id != kHeaderChunk || !in.U32(version))
        return false;
    in.EndChunk(savedEnd);
    return ReadChunks(in, version, out);
}

// Types outside the four cases print as "element", and the id beside it still tells them apart.
const char* ElementName(int32_t type)
{
    switch (type)
    {
    case game::kElementBuilding:
        return "building";
    case game::kElementNarrowPass:
        return "narrow pass";
    case game::kElementHighGround:
        return "high ground";
    case game::kElementDifficultTerrain:
        return "difficult terrain";
    default:
        return "element";
    }
}

void Print(const game::CAI_Graph& graph)
{
    std::printf("nodes %zu\n", graph.m_nodos.size());
    for (const auto& node : graph.m_nodos)
    {
        std::printf("node %d kind %d centre (%.1f, %.1f) influence %.4f links", node->m_id, node->m_type,
                    static_cast<double>(node->m_center.pos.x), static_cast<double>(node->m_center.pos.y),
                    static_cast<double>(node->m_fInfluence));
        // A link is an id and not a pointer, so it may name a node that the graph does not have.
        // Such a link prints as "7(none)".
        for (const int32_t link : node->m_links)
            std::printf(" %d%s", link, graph.FindNode(link) == nullptr ? "(none)" : "");
        std::printf("\n");
        for (const auto& element : node->m_elements)
            std::printf("  %s %d\n", ElementName(element->type), element->id);
        // The objective's position is printed only when the flag marks the node as having one.
        if (node->m_bObjetivoMapa)
            std::printf("  map objective at (%.1f, %.1f)\n", static_cast<double>(node->m_vObjMapaPos.x),
                        static_cast<double>(node->m_vObjMapaPos.y));
    }
    for (int side = 0; side < 2; ++side)
        std::printf("start %d (%.1f, %.1f)\n", side, static_cast<double>(graph.m_posInicio[side].x),
                    static_cast<double>(graph.m_posInicio[side].y));
    std::printf("middle (%.1f, %.1f)\n", static_cast<double>(graph.m_posMedio.x),
                static_cast<double>(graph.m_posMedio.y));
    std::printf("longest node distance %.1f\n", static_cast<double>(graph.m_maximaDistanciaEntreNodos));
    std::printf("largest building life %.1f, module shield %.1f, sector radius %.1f\n",
                static_cast<double>(graph.m_fMaxVidaEdificios), static_cast<double>(graph.m_fMaxEscudoEdificios),
                static_cast<double>(graph.m_fMaxSectorRadius));
}
} // namespace

// Returns 2 for wrong arguments, 1 for a file that cannot be read and 0 otherwise, including for a
// battlefield without AI sectors.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: aigraph BATTLEFIELD\n");
        return 2;
    }
    // The string handle table has to exist before anything is loaded. The inner block ends the
    // life of loaded before the table is shut down, so nothing in it outlives the table.
    StrHandleTableInit();
    int result = 0;
    {
        SLoaded loaded;
        if (!Load(argv[1], loaded))
        {
            std::fprintf(stderr, "aigraph: %s cannot be read as a battlefield\n", argv[1]);
            result = 1;
        }
        else
        {
            // The context only points into loaded. It is made current before Build, which takes no
            // map arguments, and is cleared while those objects still exist.
            game::SAI_Context context;
            context.battleData = &loaded.data;
            context.navMap = loaded.data.GetNavMap();
            context.mapObjects = &loaded.objects;
            game::SetCurrentAIContext(&context);
            game::CAI_Graph graph;
            // A graph without sectors is reported but still printed, so the output keeps its usual
            // lines.
            if (!graph.Build(game::GetZones()))
                std::printf("no AI sectors\n");
            Print(graph);
            game::ClearCurrentAIContext();
            graph.ReleaseNodes();
        }
        // Runs after a failed load as well, since some chunks may have been read before the broken
        // one.
        loaded.data.UnloadBattleMapData();
    }
    StrHandleTableShutdown();
    return result;
}
