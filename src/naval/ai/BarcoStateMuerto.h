// BarcoState_Muerto: a ship out of the battle. A destroyed ship loses what it had left, lists and sinks with
// its effects, and is then taken off the scene; a ship gone off the map is taken off at once. It takes
// every message: a dead ship obeys nothing.
#pragma once

#include "core/math/Vector.h"
#include "naval/ai/BarcoState.h"

#include <array>

class BarcoState_Muerto final : public IBarcoState
{
public:
    struct TDatosMuerte
    {
        bool m_bDestruyeBarco = true;
    };
    enum ESubCaso : uint32_t
    {
        kHundiendo = 0,
        kRetirando = 1,
        kPorRetirar = 2,
        kHecho = 3,
    };
    /// Height below which the wreck is taken off, world units.
    static constexpr float kAlturaFondo = -7000.0f;
    /// Fixed from the built-in step of 0.1 s: sinking acceleration and list per step.
    static constexpr float kAceleracion = 40.0f * 0.1f;
    static constexpr float kEscora = 0.09f * 0.1f;
    static constexpr float kEscoraMaxima = 1.3f;
    static constexpr uint32_t kEfectoHundimiento = 50;

    explicit BarcoState_Muerto(CBarcoAI* pAI);
    uint32_t GetKind() const override { return 2; }
    uint32_t GetAction() const override { return 1; }
    void OnEnter(IBarcoState* pAnterior, const TParamsEstado& params) override;
    void Update() override;
    bool HandleMessage(const sMsg& /*msg*/) override { return true; }
    std::string GetDebugText() const override { return "Muerto"; }

    uint32_t GetSubCase() const { return m_SubCase; }
    int32_t GetTickCount() const { return m_iTickCount; }
    int32_t GetOrientacion() const { return m_iOrientacion; }
    float GetVelHundimiento() const { return m_fVelHundimiento; }

private:
    void Hundir();

    uint32_t m_SubCase = kHecho;
    int32_t m_iTickCount = 0;
    float m_fVelHundimiento;
    int32_t m_iOrientacion = 1;
    TDatosMuerte m_tDatosMuerte;
    std::array<TVector3, 3> m_v3PosEfectos{};
};
