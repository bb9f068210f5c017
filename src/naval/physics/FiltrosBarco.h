// The two small filters that smooth a hull's attitude: a first-order low-pass and a smoothstep interpolator.
#pragma once

#include <array>
#include <cstdint>

class CFiltroPasoBajo
{
public:
    /// Thirteen parts memory to one part input.
    float Filtrar(float x);
    float GetPersist() const { return m_persist; }

private:
    [[maybe_unused]] std::array<float, 20> m_mem{}; ///< kept with the record; the filter does not read it
    float m_persist = 0.0f;
};

class CFiltroInterp
{
public:
    /// The next value of the smoothstep towards the target; the target itself once finished.
    float Paso();
    /// Starts a new interpolation from wherever the value is now.
    void SetObjetivo(float v);
    bool IsTerminado() const { return m_paso == m_numPasos; }
    float GetObjetivo() const { return m_valor_objetivo; }

private:
    float Interpolar(float t) const;

    int32_t m_numPasos = 50;
    int32_t m_paso = 50;
    float m_incTime = 0.02f;
    float m_time = 0.0f;
    float m_valor_origen = 0.0f;
    float m_valor_objetivo = 0.0f;
};
