// CTropaBase: one battalion on the battlefield. It owns its data record (shared as a service with the procs
// built under it), its soldiers by identifier, its troop AI, formation generator, banner and movement engine.
#pragma once

#include "battle/troops/data/DatosTropa.h"
#include "core/procs/Proc.h"
#include "graphics/camera/CameraObjective.h"

#include <cstdint>

class CMotorGrupo;
class CPickRegistry;
class CSBNode;
class StrHandle;
class svcDatosBatalla;
class svcDefJugadores;
class svcEstadoJuego;
class svcEscenario;
class svcGestorTropas;
class svcGestorUnidades;
class svcIdxDefsConverter;
class svcModeloCombate;
struct SBatallon;
struct TModifFormacion;

namespace game
{
class CMotor;
class CNavMap;
class IGroundSource;
class svcDatosUnidad;
class svcObjetosMapa;
} // namespace game

/// Terrain-type names to their single bits; the group names give their groups, an unknown name 1.
uint32_t TerrainTypeFlagFromName(const char* name);

class CStream;
class svcGestorTropas;

/// Switches every battalion between deployment display (no view cones, deployment mode) and battle display.
void SetTroopDisplayFlags(svcGestorTropas& tropas, bool deployment);
/// The battle map's troop chunk (0xB270): nothing in it is kept yet, so reading only checks the stream.
bool ReadTroopBattleData(CStream* stream);
void ClearTroopBattleData();

class CTropaBase : public CProc
{
public:
    /// Passability masks by class.
    static constexpr uint32_t kPasabilidadSinClase = 0xFFFFF;
    static constexpr uint32_t kPasabilidadInfCab = 0xDE7FF;
    static constexpr uint32_t kPasabilidadArtilleria = 0xDE3FF;
    static constexpr float kRangoCuerpoMinimo = 1200.0f;
    static constexpr uint32_t kClaseArtilleria = 2;
    /// The troop action of a dead battalion.
    static constexpr uint32_t kAccionMuerta = 4;

    explicit CTropaBase(CProc* pParent);
    ~CTropaBase() override;

    uint32_t GetID() const override { return 0; }
    /// Battalions are initialised by InitFromDef, never started.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Serialize() override;
    /// The parameter reaches the soldiers as their selectable-shadows flag.
    virtual bool InitFromDef(const CSBNode& node, bool bParam);

    bool IsInitialised() const { return m_bInit; }

    /// The engine's answer to the direct order; the battalion is moved, not marched.
    bool SetDestination(const game::TPosMundo& target, float heading, bool placeSoldiers);
    /// Deployment preview: graphic objects only, the soldiers' logical places stay.
    void PlaceAt(const game::TPosMundo& target);
    void SetVisible(bool on);
    /// The current troop state's action, 0 without a troop AI.
    uint32_t GetStateAction() const;
    bool GetBannerPosition(TVector3& position) const;
    /// The voice played, 0 for none. The position variant locates its point instead of the battalion's.
    uint32_t PlaySound(uint32_t kind, uint32_t param);
    uint32_t PlaySoundAt(uint32_t kind, uint32_t param, const TVector2& position);
    float GetFormationSpeed() const;
    bool IsOwnedByLocalHuman() const;
    StrHandle GetOwnerDefinitionKey() const;
    /// The audio set's sound for the kind on ground of those terrain flags; null when there is none.
    const StrHandle* ChooseSound(uint32_t kind, uint32_t ground) const;
    /// Registers (or removes) the banner in the pick registry.
    void SetPickRegistered(bool on);

    /// Artillery in a ranged attack whose state fires; false while no troop AI runs the states.
    bool IsArtilleryFiring() const;
    /// Garrisoned in a sub-phase that must not be broken off; false while no troop AI runs the states.
    bool IsGarrisonBusy() const;
    /// The destination of a go-to state in the chain, else m_Pos.
    game::TPosMundo GetMoveTarget() const;
    /// The heading the current move ends with; 0 without a go-to state or a route.
    float GetRemainingMove() const;
    /// Whether every soldier has a formation slot; when not, the formation is marked for re-slotting.
    bool CheckSlots();
    /// Whether the troop AI finds every soldier on a slot of his battalion; when not, the formation is
    /// marked for re-forming. A battalion without troop AI stays formed.
    bool CheckReform();
    bool IsEngineOrderNot4() const;
    bool CancelTaskWith(uint32_t uIDTropa);

    /// The HUD's troop window: the combat model's four values for the battalion.
    void GetHudCombatValues(float values[4]) const;
    /// Word 3 of the formation modifier row; 0 for artillery.
    int32_t GetFormationDamageModifier() const;
    /// The mean of words 4 and 5 of the formation modifier row; 0 for artillery.
    float GetFormationSpeedModifier() const;
    float GetArtilleryRangeBonus() const;
    /// The integer part of the mean of words 0-2 of the formation modifier row; 0 for artillery.
    int32_t GetDefenceBonus() const;

    /// Fills the reload-time table in logic steps from the logic rate; done from the game clock's rate at the
    /// first use when nobody did it at start-up.
    static void InitReloadTable(uint32_t logicFps);
    /// The reload time of the descriptor's index in logic steps; an index past the table reads its last
    /// entry.
    static uint32_t GetReloadSteps(uint32_t index);

    game::CNavMap* GetNavMap() const { return m_pNavMap; }
    game::IGroundSource* GetGround() const { return m_pGround; }
    game::svcObjetosMapa* GetObjetosMapa() const { return m_pObjetosMapa; }

    game::svcDatosTropa m_svcDatosTropa;
    game::CMotor* m_motor = nullptr;      ///< the troop engine (kind 1), made by the creator by engine kind
    CMotorGrupo* m_pMotorGrupo = nullptr; ///< the group movement that carries the battalion, set by it

protected:
    void CreateBanner();
    /// Gives the banner and the troop group back to the scene manager.
    void ReleaseGraphics();
    game::svcDatosUnidad* FindSoldier(uint32_t id) const;
    float GroundHeight(const TVector2& point) const;
    uint32_t PlayChosenSound(uint32_t kind, uint32_t param, uint32_t ground);
    /// The combat model's formation modifier row for the battalion; null for artillery or without a model.
    const TModifFormacion* ModifierRow() const;
    /// Reads the combat figures from the campaign record; the life figures stay when told to keep them.
    bool LoadCombatFigures(const SBatallon& batallon, bool keepLife);
    /// Creates the troop AI of the factory key and starts it with the definition node.
    void CreateTroopAI(const StrHandle& key, const CSBNode& node);
    /// Creates the soldiers of the unit type; answers how many were made.
    uint32_t CreateSoldiers(const StrHandle& unitType, bool bParam);

    svcGestorTropas* m_pGestorTropas = nullptr;
    svcGestorUnidades* m_pGestorUnidades = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcEscenario* m_pEscenario = nullptr;
    game::CNavMap* m_pNavMap = nullptr;
    svcModeloCombate* m_pModeloCombate = nullptr;
    svcDatosBatalla* m_pDatosBatalla = nullptr;
    CPickRegistry* m_pPickRegistry = nullptr;
    svcDefJugadores* m_pDefJugadores = nullptr;
    game::svcObjetosMapa* m_pObjetosMapa = nullptr;
    game::IGroundSource* m_pGround = nullptr;
    svcIdxDefsConverter* m_pIdxDefs = nullptr;
    bool m_bInit = false;
};

/// Lets the camera and the players treat a battalion as a target.
class CTropaObjective final : public game::IGrxCamera::ICameraObjective
{
public:
    explicit CTropaObjective(CTropaBase* pTropa) : m_pTropa(pTropa) {}
    /// The banner's world position (x, z).
    void GetTargetPoint(TVector2& point) const override;
    float GetHeading() const override;

    CTropaBase* m_pTropa = nullptr;
};
