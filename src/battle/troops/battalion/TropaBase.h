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
class svcModeloCombate;
struct SBatallon;

namespace game
{
class CMotorTropa;
class CNavMap;
class svcObjetosMapa;
} // namespace game

/// Terrain-type names to their single bits; the group names give their groups, an unknown name 1.
uint32_t TerrainTypeFlagFromName(const char* name);

class CTropaBase : public CProc
{
public:
    /// Passability masks by class.
    static constexpr uint32_t kPasabilidadSinClase = 0xFFFFF;
    static constexpr uint32_t kPasabilidadInfCab = 0xDE7FF;
    static constexpr uint32_t kPasabilidadArtilleria = 0xDE3FF;
    static constexpr float kRangoCuerpoMinimo = 1200.0f;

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
    /// Registers (or removes) the banner in the pick registry.
    void SetPickRegistered(bool on);

    /// The reload-time table in logic steps, filled from the logic rate at start-up.
    static void InitReloadTable(uint32_t logicFps);
    static uint32_t GetReloadSteps(uint32_t index);

    game::svcDatosTropa m_svcDatosTropa;
    game::CMotorTropa* m_motor = nullptr;
    CMotorGrupo* m_pMotorGrupo = nullptr; ///< the group movement that carries the battalion, set by it

protected:
    /// Reads the combat figures from the campaign record; the life figures stay when told to keep them.
    bool LoadCombatFigures(const SBatallon& batallon, bool keepLife);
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
