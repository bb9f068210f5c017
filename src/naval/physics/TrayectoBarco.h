// A ship's planned path: its state of motion, the closed-form interval (a straight run or an arc under
// constant tangential acceleration) and the chain of intervals sampled once per logic step.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class CEstadoFisicoBarco
{
public:
    TVector2 m_posicion{0.0f, 0.0f};
    TVector2 m_direccion{0.0f, 1.0f}; ///< heading a is (sin a, cos a)
    float m_velocidad = 0.0f;         ///< along the heading; negative astern
    bool m_bCurva = false;
    float m_radio_giro = 0.0f;
    bool m_bHorario = true;
};

class CIntervTrayecto
{
public:
    /// The state t seconds after the interval's start.
    void Evaluar(float t, CEstadoFisicoBarco& out) const;

    CEstadoFisicoBarco m_estado_ini;
    float m_acel_tang = 0.0f;
    bool m_bCurva = false;
    bool m_bHorario = true;
    TVector2 m_centro_giro{0.0f, 0.0f};
    float m_radio_giro = 0.0f;
    float m_veloc_ang_ini = 0.0f; ///< positive clockwise
    float m_acel_ang = 0.0f;
    float m_offset_segs = 0.0f;   ///< start on the trajectory's clock
    float m_fin_time_segs = 0.0f; ///< end on the trajectory's clock
};

class CTrayectoBarco
{
public:
    void GetEstado(CEstadoFisicoBarco& out) const;
    void Avanzar(float dt);
    /// A blank interval starting where the plan ends, for the caller to fill and close.
    CIntervTrayecto& AddIntervalo();
    void CerrarIntervalo(float fDuracion);
    void EvaluarUltimo(float t, CEstadoFisicoBarco& out) const;
    /// Restarts from the present state.
    void Reset();
    void ResetTo(const CEstadoFisicoBarco& estado);
    void Trasladar(const TVector2& delta);

    bool IsValida() const { return m_bTrayectoriaValida; }
    void SetValida() { m_bTrayectoriaValida = true; }
    size_t GetNumIntervalos() const { return m_intervalos.size(); }
    const CIntervTrayecto& GetIntervalo(size_t i) const { return m_intervalos[i]; }
    int32_t GetTramoActual() const { return m_tramoActual; }
    float GetTime() const { return m_timeSegs; }
    float GetTimeOffset() const { return m_timeOffsetSegs; }
    const CEstadoFisicoBarco& GetEstadoFinal() const { return m_newEstadoFisico; }

private:
    void Vaciar();

    std::vector<CIntervTrayecto> m_intervalos;
    int32_t m_tramoActual = 0;
    float m_timeSegs = 0.0f;
    float m_timeSegsInterval = 0.0f;
    float m_timeOffsetSegs = 0.0f;
    CEstadoFisicoBarco m_newEstadoFisico; ///< end of the plan; the state while no plan is valid
    bool m_bTrayectoriaValida = false;
};
