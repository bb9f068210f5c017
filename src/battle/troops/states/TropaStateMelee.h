// The battalion in melee: it closes with the enemy battalion, at the charge when it may, works out the shock
// of the impact once, falls back from a square that holds, and fights bouts in the combat manager's melee
// record until one side is gone. The gun crews' version only fights the bouts, beside their guns.
#pragma once

#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateParams.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class CTropaBase;
class CUnidadBase;
struct SMeleeCombat;

/// The action bits a melee takes from the battalion while it lasts.
inline constexpr uint32_t kMeleeAccionesRestringidas = 0x21FDF;
/// Squared distance under which two soldiers of the two sides meet.
inline constexpr float kMeleeDistanciaChoque2 = 90000.0f;
/// How far a charge bounces off a square that holds, and the near point of the bounce.
inline constexpr float kMeleeDistanciaRebote = 5000.0f;
inline constexpr float kMeleeDistanciaReboteCerca = 650.0f;

/// The soldiers of two sides closer than the meeting distance to one of the other side, each once, in list
/// order. What the impact collects.
void FindMeetingSoldiers(const std::vector<TVector2>& a, const std::vector<TVector2>& b,
                         std::vector<uint32_t>& outA, std::vector<uint32_t>& outB);
/// The same over two battalions' soldiers.
void CollectMeetingSoldiers(const std::vector<CUnidadBase*>& a, const std::vector<CUnidadBase*>& b,
                            std::vector<CUnidadBase*>& outA, std::vector<CUnidadBase*>& outB);

class TropaState_Melee : public ITropaState
{
public:
    /// Phases.
    enum ESubCase : int32_t
    {
        kInicio = 0,
        kAcercandose = 1,
        kContacto = 2,
        kCombate = 3,
        kRetirada = 4,
    };

    explicit TropaState_Melee(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateMelee; }
    int32_t GetAction() const override { return kTropaMelee; }
    /// Takes an sDatosMelee.
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;

    bool IsInCombat() const { return m_SubCase == kCombate; }
    bool IsChargeRunning() const;
    /// From the battalion to the run-in point when there is one, else to the enemy.
    float SquaredDistanceTo() const;
    /// The combat manager took a battalion out of this melee; the replacement is the first one left on its
    /// side, or none.
    void OnEnemyLeft(CTropaBase* leaving, CTropaBase* replacement);
    void OnOpponentLeft(CTropaBase* leaving, CTropaBase* replacement) { OnEnemyLeft(leaving, replacement); }

    int32_t m_TargetID = 0;
    CTropaBase* m_Target = nullptr;
    CTropaBase* m_ThisTropa = nullptr;
    int32_t m_SubCase = kInicio;
    int32_t m_FrameCount = 0;
    bool m_HuboMelee = false;
    float m_DamageAccum = 0.0f;
    TVector2 m_PosInicial{};
    TVector2 m_CentroTropaEnemiga{};
    SMeleeCombat* m_Combat = nullptr;
    int32_t m_CrearHumoTicksCounter = 0;
    int32_t m_ChargeDamageTicksCounter = 0;
    int32_t m_ActualizarPosTicksCounter = 0;
    int32_t m_ChargeDamage = 0;
    int32_t m_ChargeDamageOwn = 0;
    bool m_YaHemosAvisadoCarga = false;
    bool m_CollisionDetected = false;
    bool m_RompeCuadro = false;
    bool m_CargaValida = false;
    bool m_SiguienteEsNuevaOrdenCaC = false;
    bool m_LanzarSonidoChoque = true;
    bool m_EmpezamosEnRangoMinimo = false;
    uint32_t m_StartingFlags = 0;
    uint32_t m_FlagsDeHuida = 0;
    int32_t m_uIDEdificio = -1;
    int32_t m_uIDModulo = 0;
    int32_t m_uIdxUbicSet = 0;
    bool m_bEsperarMeleeExterior = false;
    bool m_bCargar = true;

protected:
    CTropaBase* FindTarget() const;
    /// Ends the melee: against artillery re-forms, after hand-to-hand finishes, else re-forms in place.
    void EndMelee();
    /// Resolves a bout and carries out the kills.
    void Bout();
    /// Kills that many enemy soldiers: gun crew at random, else the soldiers this side fights.
    void CarryOutKills(int32_t kills);
    /// Saves the available actions (restoring an earlier save first) and takes the melee's bits away.
    void Restrict();
    void RestoreFlags();

private:
    /// The enemy's centre pushed 200 further along the line from here; an earlier point stays while the
    /// enemy is at least as far from it as this battalion.
    TVector2 RunInPoint() const;
    bool InChargeRange() const;
    bool InRunDistance() const;
    /// The movement engine straight to the point, located with the battalion's terrain mask.
    void MoveDirect(const TVector2& point, float heading);
    void StartRun(bool quickStart, uint32_t moveAction);
    bool HalfArrived() const;
    /// Every soldier in his hand-to-hand state and arrived at the fight.
    bool AllEngaged() const;
    void UpdateStart();
    void UpdateClosing();
    /// The shock of the charge: worked out once, when the soldiers first meet; then its casualties.
    void Impact();
    void SquareTest();
    void Bounce();
    void UpdateContact();
    void DrawEnemyIn();
    void UpdateCombat();
    void UpdateFallingBack();

    bool m_bFlagsGuardadas = false;
};

/// The gun crews' melee: only bouts, usually as the sub-state of the guns' ranged state.
class TropaState_Art_Melee final : public TropaState_Melee
{
public:
    explicit TropaState_Art_Melee(CTropaAI* pTropaAI = nullptr) : TropaState_Melee(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateArtMelee; }
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;
};
