// The hull attitude filters.
#include "naval/physics/FiltrosBarco.h"

#include "platform/Safeguards.h"

float CFiltroPasoBajo::Filtrar(float x)
{
    // The weights 13/14 and 1/14 add up to one, so a steady input is approached without bias: from
    // 0, a constant 14 gives 1, then about 1.93.
    m_persist = (13.0f * m_persist + x) * 0.071428575f;
    return m_persist;
}

float CFiltroInterp::Interpolar(float t) const
{
    return m_valor_origen + t * t * (3.0f - 2.0f * t) * (m_valor_objetivo - m_valor_origen);
}

float CFiltroInterp::Paso()
{
    if (m_paso == m_numPasos)
        return m_valor_objetivo;
    // The time is read before it advances, so the first step after a new target still returns the
    // origin.
    const float t = m_time;
    ++m_paso;
    m_time += m_incTime;
    return Interpolar(t);
}

void CFiltroInterp::SetObjetivo(float v)
{
    // Taken before the target and time are overwritten, so the output carries on without a jump.
    m_valor_origen = IsTerminado() ? m_valor_objetivo : Interpolar(m_time);
    m_valor_objetivo = v;
    m_paso = 0;
    m_time = 0.0f;
}
