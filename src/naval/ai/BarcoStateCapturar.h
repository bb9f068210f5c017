// BarcoState_Capturar: steers at an enemy ship so that the controller can board it once alongside; the
// instincts let the ship close with its target. A computer ship loads grapeshot and fires on the way. It
// never finishes by itself: the boarding replaces it.
#pragma once

#include "naval/ai/BarcoStateCombate.h"

class BarcoState_Capturar final : public BarcoStateCombate
{
public:
    struct TDatosCapturar
    {
        float m_fAgresividad = 1.0f;
        uint32_t m_uIDObjetivo = 0;
        float m_fDificultad = 1.0f;
    };

    using BarcoStateCombate::BarcoStateCombate;
    uint32_t GetKind() const override { return 6; }
    uint32_t GetAction() const override { return 6; }
    void OnEnter(IBarcoState* pAnterior, const TParamsEstado& params) override;
    void OnExit(IBarcoState* pSiguiente) override;
    void Update() override;
    std::string GetDebugText() const override
    {
        return Texto("Capturar", m_tDatos.m_fDificultad, m_tDatos.m_fAgresividad);
    }

    void SetTarget(const TDatosCapturar& datos);
    const TDatosCapturar& GetDatos() const { return m_tDatos; }

private:
    uint32_t m_SubCase = 0;
    TDatosCapturar m_tDatos;
    bool m_bEntrado = false;
};
