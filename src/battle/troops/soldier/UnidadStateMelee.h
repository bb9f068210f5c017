// Close combat of one soldier: an infantryman or horseman fighting one enemy soldier hand to hand, a gun
// crew member defending himself beside his gun, and a soldier braced against a charge. The combat manager
// pairs the fighters and marks killers and victims; these states walk, face, strike and report.
#pragma once

#include "battle/troops/soldier/UnidadState.h"
#include "core/math/Vector.h"

#include <cstdint>

struct SMeleeCombat;
struct SMeleeLuchaUnidades;

/// Animations of close combat.
inline constexpr int32_t kAnimDescansarAncladaMelee = 60;
inline constexpr int32_t kAnimMatarCaC = 77;
inline constexpr int32_t kAnimSoportarCarga = 78;

/// Steps between the killing blow and the end of the fight.
inline constexpr uint32_t kPasosTrasGolpeFinal = 40;

/// The order of a hand-to-hand fight: where it happens, against whom, from which sub-phase (0 walks to the
/// place first), the manager's pairing record and the melee.
struct SMeleeOrden final : SUnidadStateParams
{
    TVector2 m_PosDestino{};
    uint32_t m_EnemigaID = 0;
    int32_t m_SubCase = 0;
    SMeleeLuchaUnidades* m_Lucha = nullptr;
    SMeleeCombat* m_Combat = nullptr;
};

/// A gun crew member's defence: the attacker, the pairing record and the melee.
struct SArtMeleeOrden final : SUnidadStateParams
{
    uint32_t m_EnemigaID = 0;
    SMeleeLuchaUnidades* m_Lucha = nullptr;
    SMeleeCombat* m_Combat = nullptr;
};

class UnidadState_Melee final : public IUnidadState
{
public:
    /// Sub-phases.
    enum ESubCase : int32_t
    {
        kIrALugar = 2,
        kLlegando = 3,
        kEsperandoEnemiga = 4,
        kGolpear = 5,
        kTrasGolpe = 6,
        kGolpe2 = 7,
        kTrasGolpe2 = 8,
        kGolpeFinal = 10,
        kLuchaTerminada = 11,
        kEnContacto = 12,
        kIrAContacto = 13,
        kGolpeContinuo = 16,
        kPrimerGolpeContacto = 17,
    };

    explicit UnidadState_Melee(CUnidadBase* pUnidad = nullptr) : IUnidadState(pUnidad) {}

    int32_t GetKind() const override { return kStateMelee; }
    int32_t GetAction() const override { return kAccionMelee; }
    /// Takes an SMeleeOrden (none: no enemy, no place, no melee).
    void OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams) override;
    /// Leaving for the dying state queues the soldier's removal from his melee.
    void OnExit(IUnidadState* pNext) override;
    void Update() override;
    /// Takes message 33 (killed by the enemy's blow); refuses every other message.
    bool HandleMessage(const sMsg& msg) override;

    /// A new order while already fighting: the order as on entry, keeping whether he has arrived.
    void TakeOrder(const SMeleeOrden& orden);
    void Retarget(const SMeleeOrden& orden) { TakeOrder(orden); }
    /// Fight this enemy at once; nothing when both enemy and record are unchanged.
    void ContinueFight(uint32_t enemyId, SMeleeLuchaUnidades* lucha);
    void Engage(uint32_t enemyId, SMeleeLuchaUnidades* lucha) { ContinueFight(enemyId, lucha); }
    /// No opponent for now: the fight ends and the soldier waits.
    void Wait() { EndFight(); }
    /// Strike the killing blow on the present enemy at the next chance.
    void MarkToKill();
    /// Marked to die: with a killer when his blow lands, without one at once.
    void MarkToDie(CUnidadBase* killer);
    void EndFight();
    bool IsFighting() const { return m_SubCase >= 5 && m_SubCase <= 9; }
    bool IsApproaching() const { return m_SubCase == kIrALugar || m_SubCase == kLlegando; }
    /// Message 37 about this soldier to his battalion's AI.
    void ReportDeath();

    int32_t m_SubCase = kIrALugar;
    uint32_t m_EnemigaID = 0;
    CUnidadBase* m_Enemiga = nullptr;
    CUnidadBase* m_Asesina = nullptr;
    uint32_t m_FrameCount = 0;
    uint32_t m_WaitFrames = 0;
    bool m_MarcadaParaAsesinar = false;
    bool m_HayQueAsesinar = false;
    bool m_MarcadaParaMorir = false;
    uint32_t m_UnidadQueNosMatara = 0;
    bool m_NotificarMuerte = true;
    bool m_MuerteNotificada = true;
    TVector2 m_PosDestino{};
    bool m_AsesinadaPorEnemiga = false;
    bool m_HaLlegadoALuchar = false;
    SMeleeLuchaUnidades* m_Lucha = nullptr;
    SMeleeCombat* m_Combat = nullptr;

private:
    void TakeParams(const SMeleeOrden* orden);
    void Strike();
    void FaceEnemy();
    /// Counts one step; true once the count reaches the wait.
    bool Waited();
    void WalkTo(uint32_t p3, uint32_t p4);
    /// Sub-phase 12: another enemy in contact, or a second fighter in sub-phase 16.
    bool ContactReached() const;
};

class UnidadState_Art_Melee final : public IUnidadState
{
public:
    explicit UnidadState_Art_Melee(CUnidadBase* pUnidad = nullptr) : IUnidadState(pUnidad) {}

    int32_t GetKind() const override { return kStateArtMelee; }
    int32_t GetAction() const override { return kAccionMelee; }
    /// Takes an SArtMeleeOrden (none: no enemy).
    void OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams) override;
    /// Leaves the melee at once when going out or dying, and stands back at rest by the gun.
    void OnExit(IUnidadState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;

    int32_t m_SubCase = 0;
    uint32_t m_EnemigaID = 0;
    CUnidadBase* m_Enemiga = nullptr;
    uint32_t m_FrameCount = 0;
    uint32_t m_WaitFrames = 0;
    SMeleeLuchaUnidades* m_Lucha = nullptr;
    SMeleeCombat* m_Combat = nullptr;
};

class UnidadState_SoportarCarga final : public IUnidadState
{
public:
    explicit UnidadState_SoportarCarga(CUnidadBase* pUnidad = nullptr) : IUnidadState(pUnidad) {}

    int32_t GetKind() const override { return kStateSoportarCarga; }
    int32_t GetAction() const override { return kAccionSoportarCarga; }
    void OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams) override;

    int32_t m_SubCase = 0;
};
