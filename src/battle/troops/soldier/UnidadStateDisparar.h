// The soldier shooting: a musketeer's or horseman's endless aim-fire-reload cycle, shifted by his own
// offset within the battalion's volley, and a gun crew member serving his gun: anchoring, turning it to the
// target, aiming, firing the cannonball and limbering up again.
#pragma once

#include "battle/troops/soldier/UnidadState.h"
#include "core/math/Vector.h"

#include <cstdint>

class CTropaBase;

/// The musket fire's record.
struct SDispararParams final : SUnidadStateParams
{
    int32_t m_Modo = 1; ///< 1 standing, 2 kneeling
    bool m_Desincronizada = false;
};

/// The gun service's record: the default order has no target, a zero point, accuracy 0 and damage 0.
struct SArtDispararParams final : SUnidadStateParams
{
    CTropaBase* m_TropaEnemiga = nullptr;
    TVector3 m_TargetPos{};
    float m_Precision = 0.0f;
    int32_t m_Damage = 0;
};

/// The firing spread F in logic steps, from the logic rate: LOGIC_FPS x 0.35, at least 1.
uint32_t FiringSpreadSteps(uint32_t logicFps);

class UnidadState_Disparar final : public IUnidadState
{
public:
    enum EModo : int32_t
    {
        kModoDePie = 1,
        kModoRodilla = 2,
    };

    explicit UnidadState_Disparar(CUnidadBase* pUnidad = nullptr) : IUnidadState(pUnidad) {}

    int32_t GetKind() const override { return kStateDisparar; }
    int32_t GetAction() const override { return kAccionDisparar; }
    void OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams) override;
    void Update() override;

    int32_t m_SubCase = 0;
    int32_t m_Mode = 0;
    uint32_t m_FrameCount = 0;
    uint32_t m_WaitFrames = 0;
    uint32_t m_FramesTransition = 0; ///< this soldier's offset within the volley, 1 to F
    bool m_bFirstTime = true;
    bool m_Desincronizada = false;

private:
    /// Counts one step; true once the count reaches the wait.
    bool Wait();
    void Fire();
};

class UnidadState_Art_Disparar final : public IUnidadState
{
public:
    explicit UnidadState_Art_Disparar(CUnidadBase* pUnidad = nullptr) : IUnidadState(pUnidad) {}

    int32_t GetKind() const override { return kStateArtDisparar; }
    int32_t GetAction() const override { return kAccionDisparar; }
    void OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams) override;
    void OnExit(IUnidadState* pNext) override;
    void Update() override;

    bool IsGunAnchored() const { return m_Anclada; }
    /// Limber up and finish.
    void Unanchor() { m_SubCase = 11; }
    bool IsLimbering() const { return m_SubCase == 11 || m_SubCase == 12; }
    /// Anchoring or limbering: the gun cannot be laid.
    bool IsBusy() const;
    /// Fights off the attacker with a melee sub-state (the record is the melee state's own).
    void StartMelee(const SUnidadStateParams* pAttacker);
    /// Back to the anchored rest pose after a melee.
    void EndMelee();
    /// No target, nor the one latched for the next shot: a shot under way leaves no ball.
    void ClearTarget();

    int32_t m_SubCase = 2;
    uint32_t m_FrameCount = 0;
    uint32_t m_WaitFrames = 0;
    uint32_t m_FramesTransition = 0;
    CTropaBase* m_TropaEnemiga = nullptr;
    TVector3 m_TargetPos{};
    float m_Precision = 0.0f;
    float m_CurrentPrecision = 0.0f;
    CTropaBase* m_TropaEnemigaDisparo = nullptr;
    TVector3 m_TargetPosDisparo{};
    int32_t m_Damage = 0;
    uint32_t m_NumDisparos = 0;
    bool m_Anclada = false;

    /// The battalion's audio-set entry of the gun's shot.
    static constexpr uint32_t kAudioDisparoArt = 7;

private:
    /// Counts one step; true once the count reaches the wait less one.
    bool Wait();
    /// A fresh random extra wait T, 1 to 7, kept in m_FramesTransition.
    uint32_t DrawT();
    void Play(int32_t anim);
    void StopEngine();
    int32_t EngineState() const;
    /// The heading to the battalion's position, else to the point when it is set; false with neither.
    bool Direction(CTropaBase* tropa, const TVector3& punto, float& heading);
    /// The soldier engine's override for turning the gun in place.
    void TurnConfig();
    void Turn(float heading, float diferencia);
    void StartTurnCycle(bool derecha);
    void EndTurnCycle(bool derecha);
    /// Muzzle effect, the crew's shout and the cannonball.
    void Shoot();
    void Launch(CTropaBase& tropa);
};
