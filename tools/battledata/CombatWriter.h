// Writes a combat model file at any version from per-level tables, and reads them from a text recipe.
#pragma once

#include "campaign/state/records/UnitRecords.h"
#include "battle/movement/combat/CombatRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// One experience level of a combat model file. Descriptor speeds are per second, as the file stores them.
struct SCombatLevelDesc
{
    std::array<TDescTropa, 6> descInf;
    std::array<TDescTropa, 7> descCab;
    std::array<TDescTropa, 6> descArt;
    std::vector<TDescDanTropa> danInf; ///< written in descending m_Soldados
    std::vector<TDescDanTropa> danCab;
    std::array<TModifFormacion, 10> formInf{};
    std::array<TModifFormacion, 10> formCab{};
    TCargasVsCuadro cargasInf;
    TCargasVsCuadro cargasCab;
    std::array<TCargasPropiedades, 2> propiedades{};
    std::vector<TInfoDanArtilleria> artilleria; ///< by artillery column
};

struct SCombatModelDesc
{
    /// Every descriptor at the model's defaults.
    SCombatModelDesc();

    uint32_t version = 130;
    std::array<SCombatLevelDesc, 5> levels;
};

/// The file: one pass for level 0 below version 120, five from it; charge chunks from 110, artillery from
/// 120.
std::vector<uint8_t> WriteCombatModel(const SCombatModelDesc& model);
/// Reads the recipe; errors go to stderr as "file:line: message".
bool ReadCombatRecipe(const std::string& path, SCombatModelDesc& model);
/// The recipe lines, for the tool's help.
const char* CombatRecipeHelp();
