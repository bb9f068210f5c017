// What the scenario service asks of the engine around it and of the game state while it loads and runs a
// battlefield: the camera, the environment and weather, the scene manager, the battle audio, the placed
// scenery animations, the historical flag and the local human's side. The battle mode fills it from its
// services; tools and tests from their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CGrxTerrain;
class CSBNode;
class CStream;
struct SEnvironmentRecord;
struct TMatrix4;

namespace game
{
class CGrxObject;
class IGroundSource;
struct SScenarioEntity;

class IEscenarioStage
{
public:
    virtual ~IEscenarioStage() = default;

    // Camera.
    /// The movement limits (min x, y, z, max x, y, z), switched on.
    virtual void SetCameraLimits(const std::array<float, 6>& box) = 0;
    virtual void ReadCameraDefinition(const CSBNode& node) = 0;
    /// The ground the game camera follows; null detaches it.
    virtual void SetCameraGround(IGroundSource* pGround) = 0;

    // Environment, weather and the scene.
    virtual void ApplyEnvironment(const SEnvironmentRecord& environment) = 0;
    virtual void StartWeather(const std::string& folder) = 0;
    virtual void StopWeather() = 0;
    /// The renderer's current terrain; null when none.
    virtual void SetCurrentTerrain(CGrxTerrain* pTerrain) = 0;
    /// After the file: the scene re-applies its unit-model setting and hands its static scenery over.
    virtual void AfterLoad() = 0;
    /// Before the map objects go: the static scenery handed over is taken back.
    virtual void ReleaseScenery() = 0;
    /// An effect object of type 10 playing the entity's model, placed by the transform; null when none.
    virtual CGrxObject* PlaceEffect(const SScenarioEntity& entity, const TMatrix4& transform) = 0;
    virtual void ReleaseEffect(CGrxObject* pObject) = 0;

    // Battle audio.
    /// The battle audio record reads chunk 0xD000's body and the ambience takes it as its source.
    virtual bool LoadBattleAudio(CStream* pBody, uint32_t version) = 0;
    virtual bool IsBattleAudioEnabled() const = 0;
    virtual void StartBattleMusic() = 0;
    virtual void StopAmbience() = 0;
    virtual void ClearMusic() = 0;

    // Game state.
    virtual bool IsHistoricalBattle() const = 0;
    /// 1 attacker, 0 defender, anything else neither.
    virtual int32_t GetLocalHumanSide() const = 0;
};
} // namespace game
