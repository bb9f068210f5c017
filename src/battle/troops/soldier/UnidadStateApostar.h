// The soldier garrisoning one place of a building module: he walks there, fades out, is set down at the
// place, fades in, holds a firing posture, fights an attacker at the same place and fades out when he leaves.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "battle/troops/soldier/EdificioApostar.h"
#include "battle/troops/soldier/UnidadState.h"

namespace game
{
class svcDatosUnidad;
}

/// OnEnter's parameters.
struct SApostarParams final : SUnidadStateParams
{
    int32_t m_idEdificio = -1;
    int32_t m_idModulo = -1;
    int32_t m_idUbic = 0; ///< -2: any place of the module (inside the building)
    int32_t m_IdxUbicsSet = 0;
    int32_t m_uSelectorEdificio = 0;
    bool m_bTeleportFinal = false;
    bool m_bUbicarConVolumen = false;
};

class UnidadState_Apostar final : public IUnidadState
{
public:
    static constexpr int32_t kUbicInterior = -2;
    static constexpr uint32_t kSinLado = 2;

    explicit UnidadState_Apostar(CUnidadBase* pUnidad = nullptr) : IUnidadState(pUnidad) {}

    int32_t GetKind() const override { return kStateApostar; }
    int32_t GetAction() const override { return kAccionApostar; }
    void OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams) override;
    void OnExit(IUnidadState* pNext) override;
    void Update() override;

    void ReleasePlace();
    void TakeSide(uint32_t side);
    void SetSubPhase6();
    void LeaveFiringPhase();
    bool IsDelayElapsed() const { return m_nFading != 0 && m_nTicsFade == 0; }
    TVector2 EffectivePosition() const;
    void FadeOut(bool timed, int32_t steps);
    void FadeIn(bool timed, int32_t steps);

    int32_t m_idEdificio = -1;
    int32_t m_idModulo = -1;
    int32_t m_idUbic = 0;
    int32_t m_IdxUbicsSet = 0;
    uint32_t m_uSelectorEdificio = 0;
    bool m_bTeleportFinal = false;
    bool m_bUbicarConVolumen = false;
    bool m_bDefiendo = false;
    TVector2 m_PosUbica{};
    float m_fOrientUbica = 0.0f;
    game::IEdificioApostar* m_pEdificio = nullptr;
    int32_t m_ModoAtaque = 0;
    int32_t m_SubCase = 0;
    game::TPosMundo m_LastPosValid;
    bool m_bApostada = false;
    uint32_t m_uFrameCountAni = 0;
    uint32_t m_uFadeTics = 0;
    int32_t m_nFading = 0;
    int32_t m_nTicsFade = 0;
    game::SPlazaEdificio m_Plaza; ///< the place chosen, as the building gave it
    int32_t m_UbicElegida = 0;    ///< its index (a drawn one for a soldier sent inside)

private:
    game::svcDatosUnidad& Soldier() const;
    void FadeModel(float alpha, bool timed);
    /// The place record, a random one of the module for a soldier sent inside; false when there is none.
    bool FindPlace();
    /// Free room in front of the place's defender, clear of the module's collision shape.
    void SearchRoomByDefender();
    /// The soldier holding that side of the place, or null.
    const game::svcDatosUnidad* FindSideSoldier(uint32_t side) const;
    CUnidadBase* FindSideUnit(uint32_t side) const;
    void UpdateChoosing();
    void UpdateWalking();
    void UpdateArriving();
    void UpdatePosture();
    void UpdateDefending();
    void UpdateFighting();
    /// A blow's effect at the given heading from the soldier.
    void PlaceMeleeEffect(float angle) const;
    void UpdateLeaving();
};
