// The soldier taken out of the battle: he leaves his battalion, falls with a death animation (turned away
// from walls inside a building), may writhe a while, and his body stays on the field.
#pragma once

#include "battle/troops/soldier/UnidadState.h"

#include <cstdint>

class UnidadState_Muerta final : public IUnidadState
{
public:
    /// Causes of death the animation choice knows.
    enum EMotivo : int32_t
    {
        kMotivoNormal = 0,
        kMotivoCarga = 4,    ///< killed by a charge
        kMotivoCanonazo = 5, ///< hit by a cannonball
        kMotivoApostada = 6, ///< ordinary, and counted as garrisoned by the bookkeeping
    };

    /// Sub-phases.
    enum ESubCase : int32_t
    {
        kInicio = 0,
        kCayendo = 1,
        kMuerta = 2,
        kTendida = 3,
        kEsperaMoribundo = 4,
        kMoribundo = 5,
    };

    /// OnEnter's parameters.
    struct sDatosInit final : SUnidadStateParams
    {
        int32_t m_Motivo = 0;
        bool m_bApostada = false; ///< died garrisoned in a building
        bool m_bAnclada = false;  ///< died serving an anchored gun
        uint32_t m_uIDEdificio = 0;
        uint32_t m_uIDModulo = 0;
    };

    /// Room to fall into when nothing is in the way, and the search's steps.
    static constexpr float kEspacioMaximo = 800.0f;
    static constexpr float kPasoEspacio = 50.0f;
    static constexpr int32_t kDireccionesBusqueda = 16;
    /// Steps of the falling phase.
    static constexpr int32_t kPasosCaida = 13;

    explicit UnidadState_Muerta(CUnidadBase* pUnidad = nullptr) : IUnidadState(pUnidad) {}

    int32_t GetKind() const override { return kStateMuerta; }
    int32_t GetAction() const override { return kAccionMuerta; }
    void OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams) override;
    void Update() override;
    /// A dead soldier takes every message and obeys none.
    bool HandleMessage(const sMsg& msg) override;

    int32_t m_SubCase = kInicio;
    int32_t m_FrameCount = 0;
    int32_t m_FrameCountAnim = 0;
    int32_t m_NumFramesAnim = 0;
    int32_t m_WaitTime = 0;
    float m_DeltaAngle = 0.0f;
    float m_EspacioParaMorir = kEspacioMaximo;
    bool m_AjusteOrientacion = false;
    int32_t m_ContadorMoribundo = 0;
    int32_t m_TicksEsperaMoribundo = 0;
    int32_t m_AnimMoribundo = 0;
    bool m_MuertaEnMovimiento = false;
    sDatosInit m_Datos;

private:
    /// Garrisoned: the room to fall into, turned away from the module's walls, and the soldier moved there.
    void FallAwayFromWalls();
    void StartFalling();
    /// Whether an infantryman writhes after his fall; sets the wait and the animation.
    bool ChooseWrithing();
    void CreateDeathEffect();
};
