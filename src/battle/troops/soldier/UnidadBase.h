// CUnidadBase: one soldier (man, horseman or gun crew member) of a battalion: a proc and a named message
// receiver with his data record, current state, movement engine and animated unit model; and the
// composite soldier that owns sub-soldiers (a gun and its crew).
#pragma once

#include "battle/troops/soldier/DatosUnidad.h"
#include "core/messaging/MsgQueueReceiver.h"
#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

class CAnimController;
class CPickRegistry;
class CSBNode;
class CUnidadBaseCompuesta;
class IUnidadState;
class svcDatosBatalla;
class svcEstadoJuego;
class svcGestorCombate;
class svcGestorEstadisticas;
class svcFuneraria;
class svcGestorTropas;
class svcGestorUnidades;
class svcModeloCombate;
struct SAnimationEntry;
struct SUnidadStateParams;

namespace game
{
class CMotor;
class CNavMap;
class IEdificiosBatalla;
class IGroundSource;
class svcObjetosMapa;
} // namespace game

/// Animation indexes of the soldier set used here.
enum EUnidadAnim : int32_t
{
    kAnimDescansar1 = 1,
    kAnimDisparar = 47,
    kAnimDejar = 62,
    kAnimApuntarCicloDePie = 39,
    kAnimApuntarCicloRodilla = 43,
    kAnimDisparo = 40,
    kAnimAlegria1 = 79,
    kAnimAlegria2 = 80,
};

/// Soldier classes, the rows of the state table.
enum EUnidadClase : int32_t
{
    kClaseInfanteria = 0,
    kClaseCaballeria = 1,
    kClaseArtilleria = 2,
    kNumClasesUnidad = 3,
};

class CUnidadBase : public CProc, public CMsgQueueReceiver
{
public:
    /// Turning speeds by class, radians per logic step.
    static constexpr float kVelOrientarInfanteria = 0.558496f;
    static constexpr float kVelOrientarCaballeria = 0.52359f;
    static constexpr float kVelOrientarArtilleria = 0.087265f;
    static constexpr float kGrado = 0.017453f;

    explicit CUnidadBase(CProc* pParent);
    ~CUnidadBase() override;

    /// Soldiers come from pools of their own, so a battalion's, made one after another and stepped one after
    /// another, lie side by side.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* pMemory) noexcept;
    static void operator delete(void* pMemory, const std::nothrow_t&) noexcept;

    uint32_t GetID() const override { return 0; }
    void Stop() override;
    void Update() override;
    void Serialize() override;
    /// Restarts the last animation started, unless a sub-soldier.
    void Hook() override { ReplayAnimation(); }
    virtual void ReplayAnimation();

    virtual bool Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows);
    virtual CUnidadBaseCompuesta* AsCompuesta() { return nullptr; }
    virtual void HandleOwnMessage(const sMsg& /*msg*/) {}
    virtual void PlayAnimation(int32_t anim, float startFraction, uint32_t playValue, bool onlyIfNotPlaying);
    /// PlayAnimation with the animation's own transition weight.
    virtual void PlayAnimationDefault(int32_t anim, float startFraction, bool onlyIfNotPlaying);
    virtual int32_t GetWalkAnim();
    virtual int32_t GetIdleAnim();
    virtual int32_t GetTiredWalkAnim();
    virtual int32_t GetChargeAnim();
    virtual int32_t GetRunAnim();
    virtual int32_t GetDeathAnim();
    virtual int32_t GetMovingDeathAnim();
    virtual int32_t GetChargeDeathAnim();
    virtual int32_t GetAnchoredDeathAnim() { return 31; }
    virtual int32_t GetDyingAnim();
    virtual int32_t GetMeleeAttackAnim(bool fourOnly);
    virtual int32_t GetMeleeWaitAnim();
    virtual void ClearModelMark();
    virtual void UnregisterPick();
    /// Walks to the point, as the holder's sub-state when one is given.
    virtual void GoTo(const float target[2], uint32_t p3, uint32_t p4, IUnidadState* pHolder);
    virtual void ResetModelDisplay();

    /// Offers the message to the current state, then to HandleOwnMessage; nothing is queued.
    void OnMessage(const sMsg* pMsg) override;

    /// Replaces the current state by the one of the soldier's class for the action. A class outside the
    /// table, or an action without a state, keeps the current state.
    void ChangeState(int32_t action, const SUnidadStateParams* pParams, const StrHandle& notifyTo,
                     bool exitOld);
    bool IsAnimationPlaying(int32_t anim);
    /// The rate of the model's animations; nothing without a model.
    void SetAnimationSpeed(float speed);
    /// The duration of the model's animation in logic steps; 0 without a model or for an unknown one.
    uint32_t GetAnimationLength(int32_t anim) const;
    bool HasAnimation(int32_t anim) const;
    /// The model's animation-set entry for the identifier, with an animation or an empty slot; null
    /// without a model or outside the set.
    const SAnimationEntry* GetAnimationEntry(int32_t anim) const;
    static bool IsWalkAnim(int32_t anim) { return anim >= 5 && anim <= 7; }
    static bool IsChargeAnim(int32_t anim) { return anim >= 18 && anim <= 20; }
    static bool IsRunAnim(int32_t anim) { return anim >= 8 && anim <= 10; }
    /// One of the animations first to last is playing (the pending one, else the current one).
    bool IsPlayingAnyOf(int32_t first, int32_t last);
    bool IsPlayingWalk();
    bool IsPlayingCharge();
    bool IsPlayingRun();
    void RegisterPick();
    int32_t GetTroopType() const;
    uint32_t GetTroopReloadTime() const;
    uint32_t GetReloadWait(bool withTroopTime) const;
    uint32_t GetFireCycle() const;

    bool IsInitialised() const { return m_bInit; }
    game::svcDatosUnidad& Datos() { return m_svcDatosUnidad; }
    const game::svcDatosUnidad& Datos() const { return m_svcDatosUnidad; }
    IUnidadState* GetState() const { return m_svcDatosUnidad.m_State; }
    game::IEdificiosBatalla* GetEdificios() const { return m_pEdificios; }
    svcGestorCombate* GetGestorCombate() const { return m_pGestorCombate; }
    svcGestorTropas* GetGestorTropas() const { return m_pGestorTropas; }
    svcGestorUnidades* GetGestorUnidades() const { return m_pGestorUnidades; }
    /// A gun crew member whose current state serves an anchored gun.
    bool IsGunAnchored() const;
    game::CNavMap* GetNavMap() const { return m_pNavMap; }
    const svcModeloCombate* GetModeloCombate() const { return m_pModeloCombate; }
    const svcDatosBatalla* GetDatosBatalla() const { return m_pDatosBatalla; }
    float GetGroundHeightAt(const TVector2& point) const { return GroundHeight(point); }
    game::svcObjetosMapa* GetObjetosMapa() const { return m_pObjetosMapa; }
    svcGestorEstadisticas* GetEstadisticas() const { return m_pEstadisticas; }
    /// The battle's funeral service: the one found at creation, else the published one.
    svcFuneraria* GetFuneraria() const;

    // What every logic step reads lies first, next to the tree's node in front of the soldier, and the
    // record's own first line follows: the step touches few lines of him.
    game::CMotor* m_motor = nullptr; ///< the soldier engine (kind 0), made by the creator by engine kind

protected:
    game::IGroundSource* m_pGround = nullptr;
    /// The model's animation controller, taken and dropped with the model: every variant of a model shares
    /// one for its whole life, and reaching it through the variant would cost the step another object.
    CAnimController* m_pControlador = nullptr;

public:
    game::svcDatosUnidad m_svcDatosUnidad;
    StrHandle m_def;
    int32_t m_animLanzada = -1;
    bool m_bSelectableShadows = false;

protected:
    bool m_bInit = false;
    /// The model's animation-set entries, taken when the model is made and dropped with it: the set lies
    /// apart from both, and the standing and marching states ask about animations every few steps.
    const SAnimationEntry* m_pAnimaciones = nullptr;
    uint32_t m_uNumAnimaciones = 0;

    void CreateModel(const CSBNode& def);
    /// Finds the soldier's battalion and copies its six speeds; without one the speeds stay.
    void TakeTroopSpeeds();
    void ReleaseModel();
    float GroundHeight(const TVector2& point) const;
    /// The model's animation-set entry when it has an animation; null otherwise.
    const SAnimationEntry* FindAnimation(int32_t anim) const;

    svcGestorUnidades* m_pGestorUnidades = nullptr;
    svcGestorTropas* m_pGestorTropas = nullptr;
    CPickRegistry* m_pPickRegistry = nullptr;
    game::CNavMap* m_pNavMap = nullptr;
    svcModeloCombate* m_pModeloCombate = nullptr;
    svcGestorCombate* m_pGestorCombate = nullptr;
    game::svcObjetosMapa* m_pObjetosMapa = nullptr;
    svcFuneraria* m_pFuneraria = nullptr;
    svcGestorEstadisticas* m_pEstadisticas = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcDatosBatalla* m_pDatosBatalla = nullptr;
    game::IEdificiosBatalla* m_pEdificios = nullptr; ///< the buildings a garrisoning soldier takes places in
};

class CUnidadBaseCompuesta : public CUnidadBase
{
public:
    using CUnidadBase::CUnidadBase;

    /// Sizes the sub-soldier list from "NUM_UNIDADES" (every identifier 0); the manager fills it.
    bool Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows) override;
    CUnidadBaseCompuesta* AsCompuesta() override { return this; }
    /// Carries the sub-soldier with the gun at that offset (right, forward).
    void AddSubUnitToEngine(uint32_t id, float x, float z);
    void ResetModelDisplay() override;
};
