// The closed-form evaluation of a path interval and the trajectory's clock over its chain of intervals.
#include "naval/physics/TrayectoBarco.h"

#include <cmath>

#include "platform/Safeguards.h"

void CIntervTrayecto::Evaluar(float t, CEstadoFisicoBarco& out) const
{
    const CEstadoFisicoBarco& ini = m_estado_ini;
    out.m_velocidad = ini.m_velocidad + t * m_acel_tang;
    if (!m_bCurva)
    {
        const float s = t * (ini.m_velocidad + t * m_acel_tang / 2.0f);
        out.m_direccion = ini.m_direccion;
        out.m_posicion = ini.m_posicion + ini.m_direccion * s;
        out.m_bCurva = false;
        out.m_radio_giro = 0.0f;
        out.m_bHorario = true;
        return;
    }
    const float angulo = t * (m_veloc_ang_ini + t * m_acel_ang / 2.0f);
    const float s = std::sin(angulo);
    const float c = std::cos(angulo);
    const TVector2 r = ini.m_posicion - m_centro_giro;
    const TVector2 d = ini.m_direccion;
    out.m_posicion = m_centro_giro + TVector2{r.x * c + r.y * s, r.y * c - r.x * s};
    out.m_direccion = {d.x * c + d.y * s, d.y * c - d.x * s};
    out.m_bCurva = true;
    out.m_radio_giro = m_radio_giro;
    out.m_bHorario = m_bHorario;
}

void CTrayectoBarco::GetEstado(CEstadoFisicoBarco& out) const
{
    if (m_bTrayectoriaValida && !m_intervalos.empty())
        m_intervalos[static_cast<size_t>(m_tramoActual)].Evaluar(m_timeSegsInterval, out);
    else
        out = m_newEstadoFisico;
}

void CTrayectoBarco::Avanzar(float dt)
{
    m_timeSegs += dt;
    if (m_intervalos.empty())
        return;
    const size_t uUltimo = m_intervalos.size() - 1;
    auto tramo = static_cast<size_t>(m_tramoActual);
    while (tramo < uUltimo && m_intervalos[tramo].m_fin_time_segs <= m_timeSegs)
        ++tramo;
    m_tramoActual = static_cast<int32_t>(tramo);
    if (tramo == uUltimo && m_timeSegs >= m_intervalos[tramo].m_fin_time_segs)
        m_bTrayectoriaValida = false;
    m_timeSegsInterval = m_timeSegs - m_intervalos[tramo].m_offset_segs;
}

CIntervTrayecto& CTrayectoBarco::AddIntervalo()
{
    CIntervTrayecto& iv = m_intervalos.emplace_back();
    iv.m_offset_segs = m_timeOffsetSegs;
    return iv;
}

void CTrayectoBarco::CerrarIntervalo(float fDuracion)
{
    m_timeOffsetSegs += fDuracion;
    if (m_intervalos.empty())
        return;
    m_intervalos.back().m_fin_time_segs = m_timeOffsetSegs;
    m_intervalos.back().Evaluar(fDuracion, m_newEstadoFisico);
}

void CTrayectoBarco::EvaluarUltimo(float t, CEstadoFisicoBarco& out) const
{
    if (!m_intervalos.empty())
        m_intervalos.back().Evaluar(t, out);
}

void CTrayectoBarco::Reset()
{
    if (!m_intervalos.empty())
    {
        CEstadoFisicoBarco actual;
        GetEstado(actual);
        m_newEstadoFisico = actual;
    }
    Vaciar();
}

void CTrayectoBarco::ResetTo(const CEstadoFisicoBarco& estado)
{
    m_newEstadoFisico = estado;
    Vaciar();
}

void CTrayectoBarco::Trasladar(const TVector2& delta)
{
    if (!m_bTrayectoriaValida)
    {
        m_newEstadoFisico.m_posicion = m_newEstadoFisico.m_posicion + delta;
        return;
    }
    for (CIntervTrayecto& iv : m_intervalos)
    {
        iv.m_estado_ini.m_posicion = iv.m_estado_ini.m_posicion + delta;
        iv.m_centro_giro = iv.m_centro_giro + delta;
    }
}

void CTrayectoBarco::Vaciar()
{
    m_intervalos.clear();
    m_tramoActual = 0;
    m_timeSegs = 0.0f;
    m_timeSegsInterval = 0.0f;
    m_timeOffsetSegs = 0.0f;
    m_bTrayectoriaValida = false;
}
