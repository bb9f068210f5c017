// A whole scenario from one text recipe: the navigation grid's lines and those of the battle map section
// (terrain, areas, zones, objectives) and of the map objects (models, building sub-models, objects,
// buildings with their positions and modules).
#pragma once

#include "BattleWriter.h"
#include "ScenarioWriter.h"
#include "WholeScenarioWriter.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

struct SScenarioRecipe
{
    SNavGridDesc grid;
    SBattleMapDesc map;
    SMapObjectsDesc objects;
    bool hasTerrain = false;
    std::optional<SScenarioEnvironmentDesc> environment;
    uint32_t aiColumns = 0; ///< the AI sector grid over the navigation grid; none when 0
    uint32_t aiRows = 0;
    RecipeKeyLines lines; ///< where each key stood
};

/// "file:line" of the first line of the first of the keys the recipe has, else "file:1".
std::string RecipePlace(const std::string& path, const SScenarioRecipe& recipe,
                        std::initializer_list<const char*> keys);

/// Reads the recipe; errors go to stderr as "file:line: message".
bool ReadScenarioRecipe(const std::string& path, SScenarioRecipe& recipe);
/// The whole scenario file: the terrain chunk when given, the map objects (objectives name their buildings),
/// the battle map section, the environment and the end.
std::vector<uint8_t> WriteScenarioFromRecipe(const SScenarioRecipe& recipe,
                                             const std::vector<uint8_t>& terrainChunk = {});
/// The recipe lines this reader adds to the grid's, for the tool's help.
const char* ScenarioRecipeHelp();
