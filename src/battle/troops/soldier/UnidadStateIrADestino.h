// A soldier walking, running or charging to a point and turning to a heading: his own engine moves him (or
// his battalion's engine does, and this state only animates him), and the state picks the gait, the turn
// animations, a hesitation before setting off and the dust under his feet. The gun crew's variant drives a
// gun and its crew.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "battle/troops/soldier/UnidadState.h"

#include <cstdint>
#include <vector>

namespace game
{
class CMotor;
}

/// The go-to record: where, the heading at arrival, the movement kind, a passability override (0 none) and
/// whether the battalion's engine moves the soldier.
struct SIrADestinoParams final : SUnidadStateParams
{
    float m_X = -1.0f;
    float m_Z = -1.0f;
    float m_Angulo = 0.0f;
    int32_t m_Motivo = 6;
    uint32_t m_Pasabilidad = 0;
    bool m_MovimientoTropa = false;
};

class UnidadState_IrADestino : public IUnidadState
{
public:
    /// Sub-phases.
    enum ESubCase : int32_t
    {
        kMoviendo = 1,
        kEsperandoTropa = 2,
        kEsperaReanudar = 3,
        kOrientando = 4,
        kGiroInicio = 5,
        kGirando = 6,
        kGiroFinal = 7,
        kCogiendo = 8,
        kCogiendoEspera = 9,
        kDejando = 10,
        kDejandoEspera = 11,
        kInicio = 12,
        kEmpanando = 13,
    };

    /// Animation indexes used here.
    static constexpr int32_t kAnimAndarAtras = 11;
    static constexpr int32_t kAnimCorrerAtras = 12;
    static constexpr int32_t kAnimAndarReformar = 13;
    static constexpr int32_t kAnimCoger = 61;
    static constexpr int32_t kAnimDejar = 62;
    static constexpr int32_t kAnimEsperar = 63;
    static constexpr int32_t kAnimGiroDerechaInicio = 64;
    static constexpr int32_t kAnimGiroDerechaCiclo = 65;
    static constexpr int32_t kAnimGiroDerechaFinal = 66;
    static constexpr int32_t kAnimGiroIzquierdaInicio = 67;
    static constexpr int32_t kAnimGiroIzquierdaCiclo = 68;
    static constexpr int32_t kAnimGiroIzquierdaFinal = 69;

    explicit UnidadState_IrADestino(CUnidadBase* pUnidad = nullptr) : IUnidadState(pUnidad) {}

    int32_t GetKind() const override { return kStateIrADestino; }
    int32_t GetAction() const override { return kAccionIrADestino; }
    void OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams) override;
    /// Ends the engine's current order.
    void OnExit(IUnidadState* pNext) override;
    void Update() override;

    virtual void Retarget(const SIrADestinoParams& params);
    virtual void RefreshAnim(bool forceRun);
    virtual void SetMoveKind(int32_t kind);
    virtual void SetParams(const SIrADestinoParams& params);
    virtual void PlayAnim(int32_t anim);
    virtual void ChooseMoveAnim(bool forceWalk, bool forceRun);
    virtual void PlayRest();
    virtual void UpdateAnimSpeed();
    virtual void CheckGait();
    virtual void StartMove(bool go);
    virtual void StartOrient();
    virtual void PlayTurnStart();
    virtual void PlayTurnEnd();
    virtual void PlayTurnCycle();
    virtual void SendOrder();

    bool IsMoving() const { return m_SubCase == kMoviendo; }
    bool IsAtStart() const { return m_SubCase == kInicio && !m_NecesarioCoger; }
    void BeginHesitation();
    bool ArrivedAtTarget() const;

    int32_t m_SubCase = 0;
    int32_t m_SubCaseAfter = 0;
    TVector2 m_PosDestino{-1.0f, -1.0f};
    bool m_GiroDerecha = false;
    bool m_MovimientoTropa = false;
    game::TPosMundo m_PosMundoDestino{};
    float m_AngDestino = 0.0f;
    uint32_t m_WaitFrames = 0;
    uint32_t m_FrameCount = 0;
    uint32_t m_NumFramesLastAnim = 0;
    bool m_NecesarioCoger = true;
    bool m_FirstTime = true;
    uint32_t m_TicksEmpanamientoCounter = 0;
    uint32_t m_TicksEmpanamiento = 0;
    bool m_EsperandoAnimCorrer = false;
    int32_t m_Motivo = 2;

protected:
    game::CMotor* Engine() const;
    bool HasTarget() const;
    /// The engine's signed angle still to turn.
    float TurnAngle() const;
    /// Counts a step of the animation waited for; true once it has run.
    bool WaitDone();
    /// Plays an animation to be waited for the given number of steps.
    void PlayTimed(int32_t anim, uint32_t frames);
    /// How many steps a turn's start or end animation lasts.
    virtual uint32_t TurnAnimLength(int32_t anim) const;
    void ResumeIfPaused();
    /// Resumes the engine's order and walks on.
    void Restart();

private:
    void UpdateMoving(game::CMotor& engine);
    void UpdateStart(game::CMotor& engine);
    /// The walking animation of the ground under the soldier; 0 none.
    int32_t TerrainWalkAnim() const;
    void RaiseDust();
};

/// The gun and its crew.
class UnidadState_Art_IrADestino final : public UnidadState_IrADestino
{
public:
    explicit UnidadState_Art_IrADestino(CUnidadBase* pUnidad = nullptr) : UnidadState_IrADestino(pUnidad) {}

    int32_t GetKind() const override { return kStateArtIrADestino; }
    void PlayAnim(int32_t anim) override;
    void SetMoveKind(int32_t kind) override;
    void UpdateAnimSpeed() override;
    void PlayTurnCycle() override;

protected:
    uint32_t TurnAnimLength(int32_t anim) const override;

private:
    /// The crew members the gun lists that the soldier manager still holds.
    std::vector<CUnidadBase*> Crew() const;
};
