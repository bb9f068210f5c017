// Feeds arbitrary bytes to the scenario reader as a battle reads its scenario file: every chunk (terrain and
// height grid on the null device, map objects, the battle map section with its navigation map and the AI's
// zones, environment, objectives), then asks what a battle's start asks of what was kept.
#include "../render/NullRenderDevice.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "core/strings/StrHandle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
bool Start()
{
    StrHandleTableInit();
    return MakeNullRenderDevice();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started)
        std::abort();
    game::svcEscenario scenario(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!scenario.LoadScenarioBytes(std::vector<uint8_t>(data, data + size), "FUZZ\\FUZZ.ESC", false) ||
        !scenario.MissingForBattle().empty())
        return 0;
    game::SDeployPosition at;
    for (uint32_t side = 0; side < 2; ++side)
        for (uint32_t tries = 0; tries < 4; ++tries)
            scenario.GetDeploymentPosition(side, 1, at);
    std::vector<game::SEntryArea> areas;
    scenario.GetReinforcementAreas(1, 1, areas);
    (void)scenario.GetGroundHeightAt(at.x, at.z);
    // The AI keeps a table per navigation sector: it is sized by their number, whatever their identifiers.
    game::CNavMap* map = scenario.GetBattleMapData().GetNavMap();
    const game::TPosMundo from = map->Locate({at.x, at.z}, game::MASK_INFANTRY_CAVALRY);
    if (from.sec != nullptr && map->IndexOf(from.sec) >= map->GetSectors().size())
        std::abort();
    scenario.Unload();
    return 0;
}
