// svcEscenario: the ground of a land battle. It finds and reads a scenario file chunk by chunk (terrain and
// height grid, map objects and buildings, the battle map section, environment, battle audio, objectives),
// places buildings, animals and scenery animations, and answers deployment, entry areas, line of sight and
// ground heights during the battle.
#pragma once

#include "battle/map/BattleMapData.h"
#include "battle/map/ObjetosMapa.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"
#include "graphics/environment/GroundSource.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CByteCursor;
class CGrxHeightGrid;
class CProcTree;

namespace game
{
class CGrxObject;
class IEscenarioStage;
class svcGestorCriaturas;

/// Where an army deploys: x, y = 0, z and the heading as a 32-bit angle.
struct SDeployPosition
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t heading = 0;
};

class svcEscenario final : public IGroundSource
{
public:
    static constexpr uint32_t kHeaderChunk = 0xEBAC;
    static constexpr uint32_t kMapObjectsChunk = 0x1000;
    static constexpr uint32_t kTerrainChunk = 0xA000;
    static constexpr uint32_t kTerrainEndChunk = 0xAFFF;
    static constexpr uint32_t kGroupChunk = 0xB000;
    static constexpr uint32_t kEnvironmentChunk = 0xC000;
    static constexpr uint32_t kAudioChunk = 0xD000;
    static constexpr uint32_t kObjectivesChunk = 0xE000;
    static constexpr uint32_t kEndChunk = 0xFF;
    static constexpr uint32_t kSpeciesCount = 14;

    /// Attaches itself, its map objects and its battle map data to the tree's current node when a tree is
    /// given. Every pointer may be null: what it stands for is then skipped.
    svcEscenario(CProcTree* pTree, IEscenarioStage* pStage, CModelCache* pModels, CPickShapeManager* pShapes,
                 IGarrisonServices* pGarrison, const IBattleSettings* pSettings,
                 svcGestorCriaturas* pCreatures);
    ~svcEscenario();
    svcEscenario(const svcEscenario&) = delete;
    svcEscenario& operator=(const svcEscenario&) = delete;

    bool SetScenarioDefsFile(const StrHandle& hFile);
    /// False when the name is not listed, the file is missing or broken: nothing then stays loaded.
    bool LoadScenario(const StrHandle& hName, bool bRestoring);
    /// The same from the file's bytes, for a file at `path` (its folder names the models and presets).
    bool LoadScenarioBytes(const std::vector<uint8_t>& bytes, const std::string& path, bool bRestoring);
    StrHandle FindScenarioFile(const StrHandle& hName) const;

    int32_t GetDeploymentPosition(uint32_t side, uint32_t classMask, SDeployPosition& out);
    void GetReinforcementAreas(uint32_t side, uint32_t classMask, std::vector<SEntryArea>& out) const;
    /// The height grid's sight test between two world positions; the hit point in world units when asked.
    bool HasLineOfSight(const TVector3& from, const TVector3& to, TVector3* pHit) const;
    void StopBattleAudio();
    void Unload();
    void UnloadIfLoaded();

    // IGroundSource.
    CGrxTerrain* GetTerrain() const override { return m_pTerrain; }
    float GetGroundHeightAt(float x, float z) const override;

    /// A named reference point of the scenario (a scenario entity's name), or false.
    bool FindReferencePoint(const StrHandle& hName, TVector3& out) const;
    /// The entity of that index among the named ones, or false.
    bool GetReferencePoint(uint32_t index, StrHandle& name, TVector3& out) const;

    svcObjetosMapa& GetObjetosMapa() { return m_svcObjetosMapa; }
    CBattleMapData& GetBattleMapData() { return m_BattleMapData; }
    CGrxHeightGrid* GetHeightGrid() const { return m_pHeightGrid; }
    const StrHandle& GetPath() const { return m_hPath; }
    const std::string& GetModelsFolder() const { return m_ModelsFolder; }
    const StrHandle& GetLoadedName() const { return m_hEscenarioCargado; }
    const std::vector<CGrxObject*>& GetSceneryAnimations() const { return m_Animaciones; }
    bool IsLoaded() const { return m_bLoaded; }
    /// "FILE: what is missing" when the loaded file lacks what a battle cannot be fought without (the battle
    /// map section, a navigation map); empty when it has it.
    std::string MissingForBattle() const;
    /// The species key of a scenario entity's species index, or null from 14 on.
    static const char* SpeciesKey(uint32_t index);
    /// The scenario whose terrain was read last, until its terrain is released.
    static svcEscenario* GetCurrentTerrainOwner();

private:
    bool ReadChunks(CByteCursor& in, uint32_t version);
    bool LoadTerrain(CByteCursor& body);
    void ReadEnvironment(CByteCursor& body);
    void FinishLoad(bool bRestoring);
    void PlaceScenarioEntities();
    void SpawnCreature(const SScenarioEntity& entity);
    void PlaceEffect(const SScenarioEntity& entity);
    void ApplyCameraPreset();
    void ReleaseTerrain();

    CGrxTerrain* m_pTerrain = nullptr;
    CGrxHeightGrid* m_pHeightGrid = nullptr;
    CProcTree* m_pTree;
    IEscenarioStage* m_pStage;
    svcObjetosMapa m_svcObjetosMapa;
    CBattleMapData m_BattleMapData;
    svcGestorCriaturas* m_pCreatures;
    StrHandle m_hEscenariosDefsFile;
    StrHandle m_hEscenarioCargado;
    StrHandle m_hPath;
    std::string m_File; ///< the file read last, for messages
    std::string m_ModelsFolder;
    std::vector<CGrxObject*> m_Animaciones;
    bool m_bLoaded = false;
    bool m_bContentLoaded = false;
};
} // namespace game
