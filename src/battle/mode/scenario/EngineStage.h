// The engine side of the scenario's seams: the stage over the game camera, the environment, the weather, the
// scene manager, the world's terrain and the battle audio, and the animals' surroundings over the troop
// manager and the scene manager's creature models. The battle mode and the tools hold one of each.
#pragma once

#include "audio/AudioDescriptions.h"
#include "battle/mode/scenario/CriaturaEntorno.h"
#include "battle/mode/scenario/EscenarioStage.h"

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

class CGrxNode;
class CGrxWorld;
class CSoundManager;
class svcGestorTropas;

namespace game
{
class CGestorClima;
class CGrxScene;
class ICamera;

/// Every pointer may be null: what it stands for is then skipped.
class CEngineEscenarioStage final : public IEscenarioStage
{
public:
    CEngineEscenarioStage(ICamera* pCamera, CGrxScene* pScene, CGestorClima* pWeather, CSoundManager* pSound);
    ~CEngineEscenarioStage() override;
    CEngineEscenarioStage(const CEngineEscenarioStage&) = delete;
    CEngineEscenarioStage& operator=(const CEngineEscenarioStage&) = delete;

    /// What the game state says of the battle being set up.
    void SetGameState(bool bHistorical, int32_t localHumanSide);

    void SetCameraLimits(const std::array<float, 6>& box) override;
    void ReadCameraDefinition(const CSBNode& node) override;
    void SetCameraGround(IGroundSource* pGround) override;
    void ApplyEnvironment(const SEnvironmentRecord& environment) override;
    /// The weather stands on the scenario whose terrain was read last.
    void StartWeather(const std::string& folder) override;
    void StopWeather() override;
    /// The world draws the terrain (through the hooks the renderer installs).
    void SetCurrentTerrain(CGrxTerrain* pTerrain) override;
    /// The scene's instanced and swaying models (the map objects) go into a node layer of the world.
    void AfterLoad() override;
    void ReleaseScenery() override;
    CGrxObject* PlaceEffect(const SScenarioEntity& entity, const TMatrix4& transform) override;
    void ReleaseEffect(CGrxObject* pObject) override;
    bool LoadBattleAudio(CStream* pBody, uint32_t version) override;
    bool IsBattleAudioEnabled() const override { return m_bAudio; }
    void StartBattleMusic() override;
    void StopAmbience() override;
    void ClearMusic() override;
    bool IsHistoricalBattle() const override { return m_bHistorical; }
    int32_t GetLocalHumanSide() const override { return m_LocalSide; }

    const CBattleAudioScripts& GetBattleAudio() const { return m_Audio; }

private:
    ICamera* m_pCamera;
    CGrxScene* m_pScene;
    CGestorClima* m_pWeather;
    CSoundManager* m_pSound;
    CBattleAudioScripts m_Audio;
    bool m_bAudio = false;
    CGrxWorld* m_pSceneryWorld = nullptr; ///< the world whose node layer holds the scenery
    int32_t m_iSceneryLayer = -1;
    std::vector<std::list<CGrxNode*>::iterator> m_Scenery;
    bool m_bHistorical = false;
    int32_t m_LocalSide = 1;
};

/// The animals' surroundings: the troop manager's battalions, and creature models (kind 11) made by the
/// scene manager from the species node's model keys. Fallen soldiers come from the dead-soldier service,
/// which the battle mode hands over as a list (none until it does).
class CEngineCriaturaEntorno final : public ICriaturaEntorno
{
public:
    CEngineCriaturaEntorno(CGrxScene* pScene, const svcGestorTropas* pTropas);

    void SetFallenSoldiers(std::vector<TPosMundo> fallen) { m_Fallen = std::move(fallen); }

    void GetTroops(std::vector<STropaVista>& out) const override;
    void GetFallenSoldiers(std::vector<TPosMundo>& out) const override { out = m_Fallen; }
    /// Null when the species node names no model that loads.
    CGrxObject* CreateModel(const CSBNode& species) override;
    void ReleaseModel(CGrxObject* pModel) override;
    void PlayAnimation(CGrxObject* pModel, uint32_t animation, float phase, uint32_t blend) override;
    void PlaceModel(CGrxObject* pModel, const TVector3& position, float heading) override;

private:
    CGrxScene* m_pScene;
    const svcGestorTropas* m_pTropas;
    std::vector<TPosMundo> m_Fallen;
};
} // namespace game
