// Writes whole battle scenario files: the version header, the terrain group through the terrain writer, the
// map objects, the battle map section, the environment, the battle audio, the objectives and the end.
#pragma once

#include "ScenarioWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SScenarioTerrainDesc
{
    uint32_t width = 5; ///< grid points along x
    uint32_t depth = 5;
    float cell = 250.0f;
    std::vector<float> heights; ///< row-major; empty: flat
    float originX = 0.0f;
    float originZ = 0.0f;
};

struct SScenarioEnvironmentDesc
{
    bool sky = false;
    std::string skyModel;
    bool fog = false;
    uint32_t fogColour = 0xFF808080u;
    float fogStart = 0.5f;
    float fogEnd = 1.0f;
    float value = 0.7f;
    uint32_t background = 0xFF000000u;
    float nearPlane = 10.0f;
    float farPlane = 50000.0f;
    float fov = 0.8f;
};

struct SWholeScenarioDesc
{
    uint32_t version = 186;
    std::optional<SScenarioTerrainDesc> terrain;
    std::vector<uint8_t> terrainChunk; ///< a terrain group written elsewhere, when no terrain is described
    std::optional<SMapObjectsDesc> objects;
    bool objectsInGroup = false; ///< the map objects inside a 0xB000 group
    std::optional<SBattleMapDesc> battleMap;
    std::optional<SScenarioEnvironmentDesc> environment;
    std::optional<std::vector<uint8_t>> audio; ///< chunk 0xD000's body
    std::optional<SObjectivesDesc> objectives;
    bool end = true;
};

/// The 0xA000 group: the terrain block, the height grid and the end of the group.
std::vector<uint8_t> WriteTerrainGroup(const SScenarioTerrainDesc& desc);
std::vector<uint8_t> WriteEnvironmentChunk(const SScenarioEnvironmentDesc& desc);
std::vector<uint8_t> WriteWholeScenario(const SWholeScenarioDesc& desc);
