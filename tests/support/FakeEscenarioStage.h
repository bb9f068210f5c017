// A stand-in for what the scenario service asks of the engine and the game state: camera limits and
// presets, the ground link, environment, weather, the current terrain, placed effects and battle audio, all
// recorded; the historical flag and the local human's side as the test sets them.
#pragma once

#include "app/builtins/DefaultEnvironment.h"
#include "battle/map/BattleMapData.h"
#include "battle/mode/scenario/EscenarioStage.h"
#include "core/sb/SBNode.h"

#include <array>
#include <string>
#include <vector>

// Stands in for the engine side of a scenario by noting each request and doing no real work.
// Camera, environment, weather, effect and audio calls end up in public lists, counters and
// last-set values, which a test reads after running the service. The questions the service asks
// back, such as whether audio loads or which side the local human has, are answered from fields
// that the test sets before the run.
class CFakeEscenarioStage final : public game::IEscenarioStage
{
public:
    void SetCameraLimits(const std::array<float, 6>& box) override
    {
        m_Limits = box;
        // Tells a box that was set apart from the initial one, which is all zeros.
        m_bLimits = true;
    }
    void ReadCameraDefinition(const CSBNode& node) override
    {
        // Only the preset's name is kept, in reading order.
        m_CameraPresets.push_back(node.GetChild("NOMBRE").GetText("?"));
    }
    void SetCameraGround(game::IGroundSource* pGround) override { m_pCameraGround = pGround; }
    void ApplyEnvironment(const SEnvironmentRecord& environment) override
    {
        m_Environments.push_back(environment);
    }
    // Starts and stops share one list, so a test can check that they come in the right order.
    void StartWeather(const std::string& folder) override { m_Weather.push_back("start " + folder); }
    void StopWeather() override { m_Weather.push_back("stop"); }
    void SetCurrentTerrain(CGrxTerrain* pTerrain) override { m_pTerrain = pTerrain; }
    void AfterLoad() override { ++m_AfterLoads; }
    void ReleaseScenery() override { ++m_SceneryReleases; }
    game::CGrxObject* PlaceEffect(const game::SScenarioEntity& entity, const TMatrix4&) override
    {
        m_Effects.push_back(entity.effect.Text());
        // The handle is a made-up number, not an object, and must never be dereferenced. The
        // effect is added to the list first, so the first handle is 0x101, the second 0x102, and
        // none is null.
        return reinterpret_cast<game::CGrxObject*>(static_cast<uintptr_t>(0x100 + m_Effects.size()));
    }
    // Only the number of releases is kept; the handle is not matched with a placed effect.
    void ReleaseEffect(game::CGrxObject*) override { ++m_EffectsReleased; }
    bool LoadBattleAudio(CStream*, uint32_t version) override
    {
        // The version is recorded before the answer, so a load that is set to fail still shows up.
        // The stream is not read.
        m_AudioVersions.push_back(version);
        return m_bAudioLoads;
    }
    bool IsBattleAudioEnabled() const override { return m_bAudioEnabled; }
    void StartBattleMusic() override { ++m_MusicStarts; }
    void StopAmbience() override { ++m_AmbienceStops; }
    void ClearMusic() override { ++m_MusicClears; }
    bool IsHistoricalBattle() const override { return m_bHistorical; }
    int32_t GetLocalHumanSide() const override { return m_LocalSide; }

    std::array<float, 6> m_Limits{};
    bool m_bLimits = false;
    std::vector<std::string> m_CameraPresets;
    game::IGroundSource* m_pCameraGround = nullptr;
    std::vector<SEnvironmentRecord> m_Environments;
    std::vector<std::string> m_Weather;
    CGrxTerrain* m_pTerrain = nullptr;
    int m_AfterLoads = 0;
    int m_SceneryReleases = 0;
    std::vector<std::string> m_Effects;
    int m_EffectsReleased = 0;
    std::vector<uint32_t> m_AudioVersions;
    bool m_bAudioLoads = true;
    bool m_bAudioEnabled = true;
    int m_MusicStarts = 0;
    int m_AmbienceStops = 0;
    int m_MusicClears = 0;
    bool m_bHistorical = false;
    int32_t m_LocalSide = 1;
};
