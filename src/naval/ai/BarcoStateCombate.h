// BarcoStateCombate: what the attack, protection and capture states share: a heading error redrawn every
// 400 steps that shrinks as the difficulty grows, headings combined in angle units, course orders only when
// the heading moved, and broadside fire by the controller's fire test.
#pragma once

#include "naval/ai/BarcoState.h"
#include "naval/ai/DatosAIBarco.h"

#include <cstdint>

class CBarcoBase;

class BarcoStateCombate : public IBarcoState
{
public:
    /// Error sizes in radians: a quarter turn, half that while an attack approaches.
    static constexpr float kErrorGiro = 1.56f;
    static constexpr float kErrorAproximacion = 0.78f;
    static constexpr uint32_t kPeriodoError = 400;
    /// A course is ordered again only when the heading moved by more than this, radians.
    static constexpr float kToleranciaRumbo = 0.001f;

    using IBarcoState::IBarcoState;

    float GetError() const { return m_fError; }
    int32_t GetAError() const { return m_aError; }
    uint32_t GetLastRecalcError() const { return m_LastRecalcError; }
    CBarcoBase* GetObjetivo() const { return m_pObjetivo; }

    /// The absolute wrapped difference of two headings in angle units (a half turn counts as 2^31 - 1).
    static uint32_t DistanciaAngular(uint32_t a, uint32_t b);

protected:
    /// Two draws of the global generator: the size, then the sign.
    void ComputeError(float fDificultad, float k);
    /// At the end of an Update: a new error every 400 steps.
    void ErrorPeriodico(float fDificultad, float k);
    /// The ship's heading from its position to the point, radians.
    float RumboA(const TVector2& punto) const;
    /// The heading plus the error, radians in one turn.
    float ConError(float fRumbo) const;
    /// A course order unless the heading is the one ordered.
    void Rumbo(float fRumbo, float fVelocidad);
    /// Each reloaded broadside whose cone passes the fire test fires, port first.
    void Andanadas(float fAgresividad);
    /// The ship's own data and the target's position (the ship's own when none is held).
    TVector2 PosObjetivo() const;
    uint32_t GetIdBarco() const;
    std::string Texto(const char* pszEstado, float fDificultad, float fAgresividad) const;

    CBarcoBase* m_pObjetivo = nullptr;
    game::TparamsInstintos m_prevParams;
    float m_fError = 0.0f;
    int32_t m_aError = 0;
    uint32_t m_LastRecalcError = 0;
};
