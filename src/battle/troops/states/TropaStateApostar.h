// The battalion in a building module: it marches to the module's access point, takes one of the module's
// two side slots, puts every soldier into a place or a waiting position, fires from the building, fights a
// battalion that breaks in, and leads its soldiers out again to a point, a pending order or a melee.
#pragma once

#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateParams.h"
#include "core/math/Vector.h"
#include "core/messaging/Msg.h"

#include <cstdint>
#include <optional>

class CTropaBase;
class CUnidadBase;
class UnidadState_Apostar;

namespace game
{
class CConstruccion;
struct SUbic;
struct TModulo;
} // namespace game

/// The soldier's garrison state, or null when he is in another.
UnidadState_Apostar* GarrisonStateOf(CUnidadBase* unidad);

/// The building of that index and its module when both exist; false otherwise (unknown input does nothing).
bool FindGarrisonModule(const CTropaAI* pTropaAI, int32_t edificio, int32_t modulo,
                        game::CConstruccion*& pEdificio, game::TModulo*& pModulo);

class TropaState_Apostar final : public ITropaState
{
public:
    /// The access place: where the battalion enters and leaves.
    struct SAcceso
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float Angle = 0.0f;
        uint32_t w1 = 0;
        uint32_t w2 = 0;
    };

    explicit TropaState_Apostar(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateApostar; }
    int32_t GetAction() const override { return kTropaApostar; }
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;

    /// The sub-state is a melee inside the module.
    bool IsMeleeInside() const;
    /// Every soldier has reached his place.
    bool AllPlaced() const { return m_bUnidadesApostadas; }
    /// Told by another battalion that comes to fight this one hand to hand: come out and meet it.
    void ComeOutToFight(uint32_t enemigo);

    int32_t m_SubCase = 0;
    int32_t m_idEdificio = -1;
    int32_t m_idModulo = -1;
    bool m_bTropaInsertada = false;
    game::CConstruccion* m_pEdificio = nullptr; ///< not saved
    SAcceso m_Acceso;
    game::TModulo* m_pModulo = nullptr; ///< not saved
    bool m_bUnidadesApostadas = false;
    bool m_bDesapostando = false;
    int32_t m_UnidadesPorSacar = 0;
    TVector2 m_GoTo{};
    uint32_t m_BakAccionesDisponibles = 0;
    int32_t m_IdxUbicsSet = 0;
    bool m_bParaMelee = false;
    bool m_bIniciarMelee = false;
    uint32_t m_uSelectorEdificio = 0;
    bool m_bHoldPosActivado = false;
    uint32_t m_IDSonidoApostar = 0;
    bool m_bIniciarMeleeExterior = false;
    uint32_t m_uEnemigoMeleeExterior = 0;
    bool m_bBajoFuego = false;            ///< not saved
    std::optional<sMsg> m_OrdenPendiente; ///< not saved
    StrHandle m_GestorGrupos;             ///< the group link released while inside; not saved

private:
    CTropaBase* Tropa() const;
    bool NearAccess() const;
    /// False when the state finished at the door (the battalion may be in another state already).
    bool Enter();
    void TakeSlot();
    void PlaceSoldiers();
    void HandOutFiringPlaces();
    void CheckMeleeInside();
    void AttackerCheck();
    void LeavePlaces();
    void ComeOut();
    void WaitOutside();
    void FollowEnemy();
    void Vacate();
    void StopSound();
    void StartLeaving(const TVector2& to);
};

class TropaState_AtacandoApostado final : public ITropaState
{
public:
    explicit TropaState_AtacandoApostado(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateAtacandoApostado; }
    int32_t GetAction() const override { return kTropaAtacandoApostado; }
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;

    int32_t m_idEdificio = -1;
    int32_t m_idModulo = -1;
    game::CConstruccion* m_pEdificio = nullptr; ///< not saved
    game::TModulo* m_pModulo = nullptr;         ///< not saved
    CTropaBase* m_Target = nullptr;
    int32_t m_SubCase = 0;
    uint32_t m_FrameCount = 0;
    uint32_t m_WaitFrames = 0;
    int32_t m_UnidadesAtacando = 0;
    bool m_bUnidadesAtacando = false;
    int32_t m_idTargetEdificio = -1;
    int32_t m_idTargetModulo = -1;
    int32_t m_idxUbicSet = 2;
    uint32_t m_uSelectorEdificio = 2;
    const game::TModulo* m_pTargetModulo = nullptr; ///< not saved
    bool m_bTargetEdificio = false;

private:
    TVector2 AimPoint() const;
    void Aim();
    void Fire();
    /// Widening passes: soldiers whose place faces the aim point fire, the others stop; false when no
    /// soldier's place faces it within a quarter turn.
    bool ChooseFirers();
    /// One free place facing the aim point, the nearest to it, goes to a soldier who is not busy.
    void RearrangePlaces();
};

class TropaState_MeleeApostado final : public ITropaState
{
public:
    explicit TropaState_MeleeApostado(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateMeleeApostado; }
    int32_t GetAction() const override { return kTropaMeleeApostado; }
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;

    CTropaBase* m_Target = nullptr;
    int32_t m_SubCase = 0;
    uint32_t m_uSelectorEdificio = 0;
    int32_t m_idEdificio = -1;
    int32_t m_idModulo = -1;
    int32_t m_IdxUbicsSet = 0;
    bool m_bPosicionOculta = false;
    game::CConstruccion* m_pEdificio = nullptr; ///< not saved
    uint32_t m_FrameCount = 0;
    float m_DamageAccum = 0.0f;

private:
    /// Every soldier of the battalion in the building goes to his place again.
    void PlaceAgain();
    void Fight();
    void Bout();
    bool EnemyHoldsOppositeSlot() const;
    /// The enemy soldier in his garrison state on the other side of that place, or null.
    CUnidadBase* EnemyAcross(const game::SUbic& ubic) const;
    /// The free place of this side nearest to the point with an enemy soldier across it; -1 when none.
    int32_t NearestPlaceFacingEnemy(const TVector2& from) const;
    /// The soldier gives up the place he holds and walks to that one.
    void MoveToPlace(CUnidadBase* soldado, UnidadState_Apostar& estado, int32_t place);
    /// The dust of a fight unseen inside: four effects round the module's waiting position.
    void ShowHiddenFight();
};

/// Puts the garrison states into the troop state table for every troop class (actions 6 to 8).
void RegisterGarrisonTroopStates();
