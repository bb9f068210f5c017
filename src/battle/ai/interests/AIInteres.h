// game::CAI_Interes, a place or target of the battlefield a computer battle player may make an objective of,
// its anchor game::TDataInteres, and game::CAI_InterestManager, which owns the interests of one player,
// builds and drops them and scores them once a cycle.
#pragma once

#include "battle/ai/manager/StateControl.h"
#include "battle/ai/player/AIEvent.h"
#include "battle/troops/common/FightPower.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
class CAI_Objective;
struct SAI_Resource;

/// Interest kinds (m_type).
enum ETipoInteres : int32_t
{
    TI_VOID = 0,
    TI_OBJETIVO_MAPA = 1,
    TI_ENEMIGOS_EN_ZONA = 2,
    TI_EDIFICIO_OCUPADO = 3,
    TI_ZONA_ELEVADA = 4,
    TI_PASO_DIFICIL = 5,
    TI_PARAPETO = 6,
    TI_PUENTE = 7,
    TI_EJERCITO_ENEMIGO = 8,
    TI_ZONA_INTERESANTE = 9,
    TI_ZONA_ESTRATEGICA = 10,
    TI_SAN_PETERSBURGO = 11,
    TI_NUM = 12,
};

/// The kind's name ("TI_PUENTE"); "UNKNOWN" for any other value.
const char* InterestKindName(int32_t kind);

struct TDataInteres
{
    int32_t m_idNodo = -1;
    int32_t m_idModulo = -1;
    int32_t m_idElement = -1; ///< graph element, or the enemy group of kind 8
    TVector2 m_pos{};
};

struct SAI_InterestingResources
{
    std::vector<SAI_Resource*> list;
};

struct CAI_NeededResources
{
    SAI_FightPower m_fp;
    SAI_FightPower m_fpArtilleria;
};

class CAI_Interes
{
public:
    /// Scoring's reference distance: dispersion and nearness are measured against it.
    static constexpr float kReferenceDistance = 75000.0f;

    /// False for the id -1.
    bool Init(int32_t id, int32_t kind);
    void Reset();
    void UpdatePriority();
    /// Enemy armies follow their group's centre; other kinds stay.
    void UpdatePosition();
    void ComputeNeededResources();
    void AddNearInterest(CAI_Interes* pInterest);
    const std::vector<CAI_Interes*>& getNearInterests() const { return m_nearInterests; }
    void SetInterestingClasses(bool bInfantry, bool bCavalry, bool bArtillery);
    /// A forced priority outranks any unforced one; otherwise the higher priority.
    bool Outranks(const CAI_Interes& other) const;

    bool m_bInit = false;
    int32_t m_id = -1;
    int32_t m_type = TI_VOID;
    float m_priority = 0.0f;
    TDataInteres m_data;
    CAI_Objective* m_pObjective = nullptr; ///< not owned
    TVector2 m_pos{};
    SAI_InterestingResources m_interestingResources;
    CAI_NeededResources m_neededRes;
    bool m_forcedPriority = false;
    bool m_bRatificado = false;
    float m_fRandom = 0.0f;
    bool m_bFitsExtraTroops = false;
    int32_t m_choosenPossibleObjective = -1;
    std::vector<CAI_Interes*> m_nearInterests; ///< not owned
    bool m_bInfantryInteresting = false;
    bool m_bCavalryInteresting = false;
    bool m_bArtilleryInteresting = false;
    float m_fStrategicPriority = 0.0f;
    float m_fStrategicAngle = 0.0f; ///< radians
};

/// Owns the interests of both lists. Everything it reaches goes through the current AI context.
class CAI_InterestManager
{
public:
    /// Secondary interests closer than this to a map objective or its members join its zone.
    static constexpr float kZoneDistance = 5000.0f;

    CAI_InterestManager();
    ~CAI_InterestManager();
    CAI_InterestManager(const CAI_InterestManager&) = delete;
    CAI_InterestManager& operator=(const CAI_InterestManager&) = delete;

    /// Registers in the current context and builds the fixed interests from the AI graph.
    bool Init();
    /// Deletes every interest of both lists.
    void Release();
    /// One stage of the cycle; true when the cycle is complete.
    bool Run();

    /// Null when the interest cannot be made or an objective already covers it; the id advances anyway.
    CAI_Interes* CreateInterest(int32_t kind, int32_t idNodo, int32_t idElement, int32_t idModulo,
                                const TVector2& pos, bool secondary);
    /// Takes the interest; deletes it (and gives null) when an objective already covers it.
    CAI_Interes* AddInterest(std::unique_ptr<CAI_Interes> interest, bool secondary);
    /// Destroys the interest's objective first.
    void RemoveInterest(CAI_Interes* pInterest);
    void RemoveBuildingInterests(int32_t buildingId);
    bool IsStillValid(const CAI_Interes& interest) const;
    CAI_Interes* FindInterest(int32_t id) const;
    CAI_Interes* FindAnyInterest(int32_t id) const;
    void GetInterestsOfKind(int32_t kind, std::vector<CAI_Interes*>& out) const;
    void GetInterestsOfKindForElement(int32_t kind, int32_t elementId, std::vector<CAI_Interes*>& out) const;
    /// Highest priority first; equal priorities come out in the reverse of their input order.
    static void SortByPriority(const std::vector<CAI_Interes*>& in, std::vector<CAI_Interes*>& out);
    /// The first of the list unless a later one outranks it; null for an empty list.
    static CAI_Interes* SelectBest(const std::vector<CAI_Interes*>& list);
    void PushEvent(const TEventParam& event) { m_eventos.push_back(event); }

    // The cycle's stages, public for the runner's table.
    bool StageBorradoIntereses(bool bEntering);
    bool StageCreacionInteresesPorEventos(bool bEntering);
    bool StageCreacionInteresesDinamicos(bool bEntering);
    bool StageUpdateDatosIntereses(bool bEntering);

    bool m_bInit = false;
    int32_t m_nextValidId = 0;
    std::vector<std::unique_ptr<CAI_Interes>> m_interests;          ///< the candidates for objectives
    std::vector<std::unique_ptr<CAI_Interes>> m_secondaryInterests; ///< attached to primary ones only
    std::vector<TEventParam> m_eventos; ///< AI events waiting for the manager's own stages
    CStateControl<CAI_InterestManager, 4> m_SCT_state;

private:
    void BuildMapObjectives();
    void BuildElementInterests();
    void BuildInterestingZones();
    void CreateEnemyArmies();
};
} // namespace game
