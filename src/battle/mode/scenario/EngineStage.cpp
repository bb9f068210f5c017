// The scenario's stage and the animals' surroundings over the engine's services.
#include "battle/mode/scenario/EngineStage.h"

#include "audio/AmbienceManager.h"
#include "audio/MusicChannel.h"
#include "audio/SoundManager.h"
#include "battle/map/BattleMapData.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "graphics/camera/Camera.h"
#include "graphics/environment/Environment.h"
#include "graphics/objects/GrxBattlefieldObjects.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "graphics/weather/GestorClima.h"
#include "render/frame/GrxWorld.h"
#include "render/terrain/GrxTerrain.h"

#include "platform/Safeguards.h"

namespace game
{
// Calls from the scenario service become calls on the camera, scene, weather, sound and world. A
// load reaches the stage in stages: camera limits, terrain, environment and audio while the chunks
// are read, then weather and AfterLoad, then camera ground, camera definition and music. State
// kept between calls is the battle audio, whose address the ambience manager receives, and the
// scenery handles, which belong to one layer of one world. The second class answers the animals:
// it copies out a view of the troops and makes, animates, places and releases creature models.
CEngineEscenarioStage::CEngineEscenarioStage(ICamera* pCamera, CGrxScene* pScene, CGestorClima* pWeather,
                                             CSoundManager* pSound)
    : m_pCamera(pCamera), m_pScene(pScene), m_pWeather(pWeather), m_pSound(pSound)
{
}

// Undoes what still points into this object or depends on it: scenery nodes leave the world, the
// world loses its terrain, and the ambience manager lets go of the scripts.
CEngineEscenarioStage::~CEngineEscenarioStage()
{
    ReleaseScenery();
    SetCurrentTerrain(nullptr);
    // The ambience manager was given the address of m_Audio, a member that dies with this object,
    // so it has to be told before the members are destroyed.
    if (m_pSound != nullptr)
        if (CAmbienceManager* pAmbience = m_pSound->GetAmbience())
            pAmbience->SetScripts(nullptr);
}

// Has to run before a scenario is loaded: the service asks for the historical flag when it looks
// up the file, and for both values when it picks the camera preset.
void CEngineEscenarioStage::SetGameState(bool bHistorical, int32_t localHumanSide)
{
    m_bHistorical = bHistorical;
    m_LocalSide = localHumanSide;
}

// The box holds the low corner x, y, z and then the high corner x, y, z, which is the order in
// which LoadTerrain fills it.
void CEngineEscenarioStage::SetCameraLimits(const std::array<float, 6>& box)
{
    if (m_pCamera == nullptr)
        return;
    m_pCamera->SetLimits(box);
    m_pCamera->SetUseLimits(true);
}

void CEngineEscenarioStage::ReadCameraDefinition(const CSBNode& node)
{
    if (m_pCamera != nullptr)
        m_pCamera->ReadDefinition(node);
}

// Null takes the ground away again. The scenario service passes itself here, so it has to withdraw
// before it goes.
void CEngineEscenarioStage::SetCameraGround(IGroundSource* pGround)
{
    if (IGrxCamera* pCamera = m_pCamera != nullptr ? m_pCamera->GetGrxCamera() : nullptr)
        pCamera->SetGroundSource(pGround);
}

void CEngineEscenarioStage::ApplyEnvironment(const SEnvironmentRecord& environment)
{
    // A record that arrives before the environment is initialised is dropped, not kept for later.
    if (IsEnvironmentInitialised())
        ApplyEnvironmentSettings(environment);
}

void CEngineEscenarioStage::StartWeather(const std::string& folder)
{
    // The terrain owner is set while the terrain chunk is read, so starting the weather before the
    // chunks would hand over an earlier owner or null.
    if (m_pWeather != nullptr)
        m_pWeather->Init(folder, svcEscenario::GetCurrentTerrainOwner(), nullptr);
}

void CEngineEscenarioStage::StopWeather()
{
    if (m_pWeather != nullptr)
        m_pWeather->Shutdown();
}

// Null detaches the terrain; the scenario service does this before it releases its own reference.
void CEngineEscenarioStage::SetCurrentTerrain(CGrxTerrain* pTerrain)
{
    if (CGrxWorld* pWorld = GetGrxWorld())
        pWorld->SetTerrain(pTerrain);
}

void CEngineEscenarioStage::AfterLoad()
{
    if (m_pScene == nullptr)
        return;
    // Runs ahead of the world check, so the scene is refreshed even when there is no world to put
    // nodes in.
    m_pScene->RefreshSceneObjects();
    CGrxWorld* pWorld = GetGrxWorld();
    if (pWorld == nullptr)
        return;
    // Takes out the nodes of an earlier call first; otherwise a second load would leave their
    // handles in m_Scenery beside the new ones.
    ReleaseScenery();
    // The layer is made once per world and used again by later loads. At the first call the index
    // is -1 and a layer is added; a second scenario in the same world finds index and world
    // matching and keeps it. An index from another world means nothing here.
    if (m_iSceneryLayer < 0 || m_pSceneryWorld != pWorld)
    {
        m_iSceneryLayer = pWorld->AddLayer(kLayerNodes);
        m_pSceneryWorld = pWorld;
    }
    // AddNode returns a list iterator, which stays valid while other nodes come and go, so each
    // can be kept for its own removal later.
    if (CGrxRenderLayer* pLayer = pWorld->GetLayer(m_iSceneryLayer))
        for (CGrxInstancedModel* pModel : m_pScene->GetInstancedModels())
            if (CGrxNode* pNode = pModel->GetNode())
                m_Scenery.push_back(pLayer->AddNode(pNode));
}

void CEngineEscenarioStage::ReleaseScenery()
{
    // A world made since holds none of the nodes; the one that held them took them with it.
    CGrxWorld* pWorld = GetGrxWorld();
    CGrxRenderLayer* pLayer =
        pWorld != nullptr && pWorld == m_pSceneryWorld ? pWorld->GetLayer(m_iSceneryLayer) : nullptr;
    if (pLayer != nullptr)
        for (const auto& handle : m_Scenery)
            pLayer->RemoveNode(handle);
    // The handles are forgotten whether or not the layer was found, so a repeated call, such as
    // the destructor's after an unload, has nothing left to remove.
    m_Scenery.clear();
}

// Returns null when there is no scene, no particle object or no model that loads; the service then
// keeps no entry for the entity. A returned object has to come back through ReleaseEffect.
CGrxObject* CEngineEscenarioStage::PlaceEffect(const SScenarioEntity& entity, const TMatrix4& transform)
{
    if (m_pScene == nullptr)
        return nullptr;
    auto* pEffect = dynamic_cast<CGrxParticles*>(m_pScene->CreateObject(kGrxParticles));
    if (pEffect == nullptr)
        return nullptr;
    pEffect->Restart();
    const bool bLoop = entity.looping != 0;
    if (!pEffect->AddModel(entity.effect, bLoop, kCacheFreeWhenUnused))
    {
        // The object already exists in the scene at this point, so a failed model must release it
        // or it would stay there empty.
        m_pScene->ReleaseObject(pEffect);
        return nullptr;
    }
    pEffect->SetDuration(bLoop ? kEffectEndless : 0.0f);
    pEffect->SetTransform(transform);
    return pEffect;
}

void CEngineEscenarioStage::ReleaseEffect(CGrxObject* pObject)
{
    if (m_pScene != nullptr && pObject != nullptr)
        m_pScene->ReleaseObject(pObject);
}

// The result goes back to ReadChunks, where false marks the scenario file as broken. The ambience
// manager gets the scripts only after a good load, and null after a failed one.
bool CEngineEscenarioStage::LoadBattleAudio(CStream* pBody, uint32_t /*version*/)
{
    m_Audio.Close();
    m_bAudio = m_Audio.Load(pBody);
    if (m_pSound != nullptr)
        if (CAmbienceManager* pAmbience = m_pSound->GetAmbience())
        {
            pAmbience->StopAll();
            pAmbience->SetScripts(m_bAudio ? &m_Audio : nullptr);
        }
    return m_bAudio;
}

// FinishLoad calls this after a fresh load, once IsBattleAudioEnabled has said that scripts were
// read; a restored battle does not come through there.
void CEngineEscenarioStage::StartBattleMusic()
{
    if (m_pSound != nullptr)
        if (CAmbienceManager* pAmbience = m_pSound->GetAmbience())
            pAmbience->StartBattleSounds();
}

void CEngineEscenarioStage::StopAmbience()
{
    if (m_pSound != nullptr)
        if (CAmbienceManager* pAmbience = m_pSound->GetAmbience())
            pAmbience->StopAll();
}

// Music has a channel of its own, apart from the ambience manager, so StopAmbience leaves it
// playing.
void CEngineEscenarioStage::ClearMusic()
{
    if (m_pSound != nullptr)
        if (CMusicChannel* pMusic = m_pSound->GetMusic())
            pMusic->Stop();
}

CEngineCriaturaEntorno::CEngineCriaturaEntorno(CGrxScene* pScene, const svcGestorTropas* pTropas)
    : m_pScene(pScene), m_pTropas(pTropas)
{
}

void CEngineCriaturaEntorno::GetTroops(std::vector<STropaVista>& out) const
{
    // Cleared before the manager is checked, so a missing manager yields an empty list and not the
    // previous one.
    out.clear();
    if (m_pTropas == nullptr)
        return;
    // Id 0 ends the walk. An id for which no troop is found is passed over and the walk goes on
    // from it.
    for (uint32_t id = m_pTropas->GetFirstTropaId(); id != 0; id = m_pTropas->GetNextTropaId(id))
        if (const CTropaBase* pTropa = m_pTropas->FindTropa(id))
            out.push_back(
                {id, pTropa->m_svcDatosTropa.m_Pos.pos, static_cast<int32_t>(pTropa->GetStateAction())});
}

CGrxObject* CEngineCriaturaEntorno::CreateModel(const CSBNode& species)
{
    if (m_pScene == nullptr)
        return nullptr;
    auto* pModel = dynamic_cast<CGrxCreatureModel*>(m_pScene->CreateObject(kGrxCreatureModel));
    if (pModel == nullptr)
        return nullptr;
    // A definition can load and still give no model, so both are tested; in either case the scene
    // object is released before null is returned.
    if (!pModel->LoadFromDefinition(species, nullptr, false) || pModel->GetModel() == nullptr)
    {
        m_pScene->ReleaseObject(pModel);
        return nullptr;
    }
    return pModel;
}

void CEngineCriaturaEntorno::ReleaseModel(CGrxObject* pModel)
{
    if (m_pScene != nullptr && pModel != nullptr)
        m_pScene->ReleaseObject(pModel);
}

// A null pointer or an object of another kind fails the cast and the call does nothing, so callers
// may pass on what CreateModel returned without a test.
void CEngineCriaturaEntorno::PlayAnimation(CGrxObject* pModel, uint32_t animation, float phase,
                                           uint32_t blend)
{
    if (auto* pCreature = dynamic_cast<CGrxCreatureModel*>(pModel))
        pCreature->PlayAnimationWithTransition(animation, phase, blend);
}

void CEngineCriaturaEntorno::PlaceModel(CGrxObject* pModel, const TVector3& position, float heading)
{
    if (auto* pCreature = dynamic_cast<CGrxCreatureModel*>(pModel))
    {
        pCreature->SetPosition(position);
        pCreature->SetYaw(heading);
    }
}
} // namespace game
