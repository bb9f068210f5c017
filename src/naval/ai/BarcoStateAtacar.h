// BarcoState_Atacar: closes on an enemy ship through a slot of its attack ring, holds it within a firing
// band of distances drawn by the ammunition, and there turns the nearer broadside onto it. It finishes when
// the target is gone or dead.
#pragma once

#include "naval/ai/BarcoStateCombate.h"

class BarcoState_Atacar final : public BarcoStateCombate
{
public:
    struct TDatosAtacar
    {
        int32_t m_eMunicion = -1;
        float m_fAgresividad = 1.0f;
        uint32_t m_uIDObjetivo = 0;
        float m_fDificultad = 1.0f;
    };
    static constexpr uint32_t kAproximacion = 1;
    static constexpr uint32_t kAndanada = 2;

    using BarcoStateCombate::BarcoStateCombate;
    uint32_t GetKind() const override { return 4; }
    uint32_t GetAction() const override { return 4; }
    void OnEnter(IBarcoState* pAnterior, const TParamsEstado& params) override;
    void OnExit(IBarcoState* pSiguiente) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;
    std::string GetDebugText() const override;

    void SetTarget(const TDatosAtacar& datos);
    /// (distance / long range)^2 to the target.
    float DistanciaNormalizada() const;

    uint32_t GetSubCase() const { return m_SubCase; }
    bool GetPosFormacion() const { return m_bPosFormacion; }
    const TDatosAtacar& GetDatos() const { return m_tDatos; }
    float GetDistanciaIdealMin() const { return m_fDistanciaIdeal_min; }
    float GetDistanciaIdealMax() const { return m_fDistanciaIdeal_max; }

private:
    void Liberar();
    float KError() const { return m_SubCase == kAproximacion ? kErrorAproximacion : kErrorGiro; }

    uint32_t m_SubCase = kAproximacion;
    bool m_bPosFormacion = false;
    TDatosAtacar m_tDatos;
    // A band no ammunition drew: within long range, the lower bound first.
    float m_fDistanciaIdeal_min = 0.25f;
    float m_fDistanciaIdeal_max = 0.65f;
    bool m_bEntrado = false;
};
