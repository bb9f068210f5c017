// Loading and reading the terrain cost tables.
#include "battle/movement/navigation/TerrainCostTables.h"

#include "battle/movement/navigation/TerrainKinds.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace game
{
namespace
{
// Keeps one movement cost per table and terrain kind in a process-wide array, filled from a
// definition tree. Loading first sets every cost to 1.0, so whatever the tree leaves out stays
// neutral, and a lookup made before any load does the same. The array has no lock, so loading must
// not run while another thread looks up costs. Row order here has to match ETablaCostes, since its
// values index the rows directly.
constexpr const char* kTableNames[kTerrainCostTableCount] = {"CT_STANDAR", "CT_CRIATURA_FRIO",
                                                             "CT_CRIATURA_TEMPLADO", "CT_CRIATURA_ARIDO"};
constexpr uint32_t kRoadColumn = 2;

float g_afCosts[kTerrainCostTableCount][kTerrainKindCount];
bool g_bFilled = false;

void FillOnes()
{
    for (auto& row : g_afCosts)
        for (float& cost : row)
            cost = 1.0f;
    g_bFilled = true;
}
} // namespace

void ResetTerrainCostTables()
{
    FillOnes();
}

void ReadTerrainCostTables(const CSBNode& root)
{
    FillOnes();
    const CSBNode tables = root.GetChild("TABLAS_COSTES_TERRENO");
    for (uint32_t t = 0; t < tables.GetCount(); ++t)
    {
        const CSBNode table = tables.GetChildAt(t);
        const char* name = table.GetChild("NAME").GetText("");
        int32_t row = -1;
        for (uint32_t k = 0; k < kTerrainCostTableCount; ++k)
            if (std::strcmp(name, kTableNames[k]) == 0)
                row = static_cast<int32_t>(k);
        if (row < 0)
            continue;
        const CSBNode entries = table.GetChild("ENTRY");
        for (uint32_t e = 0; e < entries.GetCount(); ++e)
        {
            const CSBNode entry = entries.GetChildAt(e);
            const int32_t kind = TerrainKindFromName(entry.GetChildAt(0).GetText(""));
            // An entry with an unknown terrain name writes to the TT_CAMINO column, where the last
            // such entry wins.
            const uint32_t column = kind >= 0 ? static_cast<uint32_t>(kind) : kRoadColumn;
            g_afCosts[row][column] = entry.GetChildAt(1).GetFloat(0.0f);
        }
    }
}

void LoadTerrainCostTables()
{
    CSBNode root;
    if (!root.LoadFile(StrHandle("Game\\GameModes\\Batalla\\TablaCostesTerreno.sb")))
    {
        FillOnes();
        return;
    }
    ReadTerrainCostTables(root);
}

float GetTerrainCost(int32_t kind, uint32_t terrain)
{
    // The cast turns a negative kind into a huge number, so this one test covers both ends of the
    // range.
    if (static_cast<uint32_t>(kind) >= kTerrainCostTableCount)
        return 1.0f;
    if (!g_bFilled)
        FillOnes();
    // One bit gives its own position: 0x10 reads column 4. A terrain of 0 or of several bits, such
    // as 0x18, reads column 2.
    const uint32_t column = std::has_single_bit(terrain) && terrain <= TT_OBSTACULO
                                ? static_cast<uint32_t>(std::countr_zero(terrain))
                                : kRoadColumn;
    return g_afCosts[kind][column];
}
} // namespace game
