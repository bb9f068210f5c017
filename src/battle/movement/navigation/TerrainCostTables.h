// The terrain cost tables: per terrain kind, how much moving through a sector costs, for troops and for
// animals by climate. One table for the whole process.
#pragma once

#include <cstdint>

class CSBNode;

namespace game
{
enum ETablaCostes : int32_t
{
    CT_STANDAR = 0,
    CT_CRIATURA_FRIO = 1,
    CT_CRIATURA_TEMPLADO = 2,
    CT_CRIATURA_ARIDO = 3,
};

inline constexpr uint32_t kTerrainCostTableCount = 4;

/// Reads "Game\GameModes\Batalla\TablaCostesTerreno.sb"; a missing or unusable file leaves every cost 1.0.
void LoadTerrainCostTables();
/// Fills the tables from a definition tree holding "TABLAS_COSTES_TERRENO"; without it every cost is 1.0.
void ReadTerrainCostTables(const CSBNode& root);
/// Every cost back to 1.0.
void ResetTerrainCostTables();
/// 1.0 for a kind past the last table; otherwise the cost of the terrain's one kind, or of TT_CAMINO when
/// the terrain holds no kind or several.
float GetTerrainCost(int32_t kind, uint32_t terrain);
} // namespace game
