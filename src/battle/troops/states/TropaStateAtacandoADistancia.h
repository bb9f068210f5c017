// The battalion attacking at a distance. Infantry and cavalry close in on an enemy battalion or garrisoned
// building, form a firing line and fire ragged volleys on a reload cycle with their voice cues; artillery
// moves into range, unlimbers, lays every gun on a battalion, a ground point or a building module, keeps
// the guns firing, refuses targets too close and limbers up before moving on.
#pragma once

#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateParams.h"
#include "core/math/Vector.h"
#include "core/messaging/Msg.h"

#include <cstdint>
#include <vector>

class CTropaBase;
class CUnidadBase;
class UnidadState_Art_Disparar;

namespace game
{
struct TModulo;
} // namespace game

/// The volley pause in logic steps, from the logic rate: LOGIC_FPS x 0.35, at least 1.
uint32_t VolleyPauseSteps();

class TropaState_AtacandoADistancia final : public ITropaState
{
public:
    explicit TropaState_AtacandoADistancia(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateAtacandoADistancia; }
    int32_t GetAction() const override { return kTropaAtacandoADistancia; }
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;

    /// Setting up fire, aiming or firing.
    bool IsFiring() const { return m_SubCase >= 7 && m_SubCase <= 11; }
    /// Forming the firing line: the formation is not rebuilt for the fallen meanwhile.
    bool IsFormingLine() const { return m_SubCase == 3 || m_SubCase == 4; }

    CTropaBase* m_ThisTropa = nullptr;
    CTropaBase* m_Target = nullptr;
    const game::TModulo* m_pModulo = nullptr; ///< the module the target garrisons (not saved)
    int32_t m_SubCase = 0;
    int32_t m_IDCombat = -1;
    int32_t m_IDTeam = 0;
    uint32_t m_FrameCount = 0;
    uint32_t m_WaitFrames = 0;
    int32_t m_UnidadesAtacando = 0;
    bool m_bUnidadesAtacando = false;
    bool m_bFormarLinea = false;
    bool m_bVozReadyLanzada = false;
    bool m_bPrimeraAproximacion = true;
    int32_t m_idEdificio = -1;
    int32_t m_idModulo = -1;
    bool m_bTargetEdificio = false;

private:
    /// The module's centre for a garrisoned target, else the target's position; false without a module.
    bool TargetPoint(TVector2& out) const;
    /// Ranged attack available, a clear line of fire, and near, or allowed to overlap, or not overlapping.
    bool AttackAllowed() const;
    /// The target in the firing arc (in range for a square) and the attack allowed.
    bool CanFireFromHere() const;
    float FiringHeading() const;
    /// The longer of the aim cycle and the battalion's reload time.
    uint32_t ReloadTime() const;
    CUnidadBase* FirstSoldier() const;
    /// Message 34 to the target unless it fires at this battalion.
    void NotifyTarget();
    /// The voice cue of the battalion's class, for the local human player's battalions only.
    void Voice(const char* infanteria, const char* caballeria);
    void SetUpFire();
    void Fire();
    void Volley();
    /// A fallen firer's place is taken by the nearest soldier outside the firing ranks.
    void ReplaceFallen(MsgParam p1);
};

class TropaState_Art_AtacandoADistancia final : public ITropaState
{
public:
    /// Objective kinds.
    enum EObjetivo : int32_t
    {
        kObjetivoPunto = 0,
        kObjetivoTropa = 1,
        kObjetivoModulo = 2,
        kObjetivoNinguno = 3,
    };

    explicit TropaState_Art_AtacandoADistancia(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateArtAtacandoADistancia; }
    int32_t GetAction() const override { return kTropaAtacandoADistancia; }
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;

    /// Every known soldier in his firing state, anchored and not busy; true without soldiers.
    bool GunsReady() const;
    /// Laying the guns or firing.
    bool IsLayingOrFiring() const { return m_SubCase == 4 || m_SubCase == 5; }
    /// The melee states start the crew's defence as a sub-state and take every firing soldier into it.
    void EnterMelee(const sDatosMelee& enemy);
    void LeaveMelee();

    CTropaBase* m_ThisTropa = nullptr;
    CTropaBase* m_TargetTropa = nullptr;
    int32_t m_idTargetEdificio = -1;
    int32_t m_idTargetModulo = -1;
    const game::TModulo* m_pModulo = nullptr; ///< not saved
    TVector3 m_TargetPos{};
    TVector3 m_PuntoInterseccion{};
    int32_t m_TipoDeObjetivo = kObjetivoTropa;
    TVector2 m_DesanclarIrADest{};
    bool m_bIrADestOr = false;
    float m_fAngIrA = 0.0f;
    bool m_bCorrer = false;
    int32_t m_SubCase = 0;
    int32_t m_IDCombat = -1;
    int32_t m_IDTeam = 0;
    int32_t m_FrameCount = 0;
    int32_t m_WaitFrames = 0;

private:
    const game::TModulo* FindModule(int32_t edificio, int32_t modulo) const;
    /// The firing states of the battalion's soldiers who are in theirs.
    std::vector<UnidadState_Art_Disparar*> Guns() const;
    bool AnyAnchored() const;
    void ClearGunTargets();
    /// Every soldier gets the order, or is re-aimed by it when he already serves his gun.
    void OrderGuns(CTropaBase* objetivo, const TVector3& punto, float precision, int32_t dano);
    int32_t DamageAt(float distancia) const;
    /// The target battalion's position, the aim point on the module or the ground point.
    bool ObjectivePoint(TVector2& out) const;
    bool TooClose() const;
    bool InRange() const;
    /// A module that cannot be destroyed always stands.
    bool ModuleStanding() const;
    void Voice(const char* name);
    /// Message 34 to the target battalion, or to every other side's battalion near the ground point.
    void NotifyTargets();
    void LayGuns();
    void MoveIntoRange();
};
