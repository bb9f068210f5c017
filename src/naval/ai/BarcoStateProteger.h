// BarcoState_Proteger: escorts a friendly ship, holding a slot of its escort line: close by it follows its
// charge's heading and speed, further off it sails at it, slowing as it nears. A computer ship fires on the
// way. It never finishes by itself.
#pragma once

#include "naval/ai/BarcoStateCombate.h"

class BarcoState_Proteger final : public BarcoStateCombate
{
public:
    struct TDatosProteger
    {
        float m_fAgresividad = 1.0f;
        uint32_t m_uIDObjetivo = 0;
        float m_fDificultad = 1.0f;
    };
    /// Closer than this (8000 world units, squared) the escort keeps its charge's course.
    static constexpr float kCerca2 = 64000000.0f;
    /// (distance / 20000)^2 as a factor of the squared distance.
    static constexpr float kFrenado = 2.5e-9f;

    using BarcoStateCombate::BarcoStateCombate;
    uint32_t GetKind() const override { return 5; }
    uint32_t GetAction() const override { return 5; }
    void OnEnter(IBarcoState* pAnterior, const TParamsEstado& params) override;
    void OnExit(IBarcoState* pSiguiente) override;
    void Update() override;
    std::string GetDebugText() const override
    {
        return Texto("Proteger", m_tDatos.m_fDificultad, m_tDatos.m_fAgresividad);
    }

    void SetTarget(const TDatosProteger& datos);
    const TDatosProteger& GetDatos() const { return m_tDatos; }

private:
    uint32_t m_SubCase = 0;
    TDatosProteger m_tDatos;
    bool m_bEntrado = false;
};
