// A whole scenario from one text recipe: the navigation grid's lines and those of the battle map section
// (terrain, areas, zones, objectives) and of the map objects (models, building sub-models, objects,
// buildings with their positions and modules).
#pragma once

#include "BattleWriter.h"
#include "ScenarioWriter.h"

#include <string>
#include <vector>

struct SScenarioRecipe
{
    SNavGridDesc grid;
    SBattleMapDesc map;
    SMapObjectsDesc objects;
    bool hasTerrain = false;
};

/// Reads the recipe; errors go to stderr as "file:line: message".
bool ReadScenarioRecipe(const std::string& path, SScenarioRecipe& recipe);
/// The scenario file: the map objects first (objectives name their buildings), then the battle map section.
std::vector<uint8_t> WriteScenarioFromRecipe(const SScenarioRecipe& recipe);
/// The recipe lines this reader adds to the grid's, for the tool's help.
const char* ScenarioRecipeHelp();
