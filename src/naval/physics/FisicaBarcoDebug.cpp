// The collision body's debug lines: outline, edge normals and the last contact, in world units.
#include "naval/physics/FisicaBarco.h"

#include "render/debug/DebugDraw.h"

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kColorCasco = 0xFF00FF00u;
constexpr uint32_t kColorNormal = 0xFF0080FFu;
constexpr uint32_t kColorContacto = 0xFFFF0000u;
constexpr uint32_t kColorRebote = 0xFFFFFF00u;
/// Normals and the rebound are drawn this long, in physics units.
constexpr float kLongitudFlecha = 2.0f;

TVector3 AlMundo(const TVector2& p)
{
    return {p.x * 100.0f, CFisicaBarco::kAlturaMundo, p.y * 100.0f};
}
} // namespace

void CFisicaBarco::DebugDraw() const
{
    const size_t n = m_puntos.size();
    for (size_t i = 0; i < n; ++i)
    {
        // Placed from the current state: the world vertices may not have been brought up to date.
        const SPunto& a = m_puntos[i];
        const SPunto& b = m_puntos[(i + 1) % n];
        const TVector2 pa = m_posicion + m_lateral * a.m_punto.x + m_direccion * a.m_punto.y;
        const TVector2 pb = m_posicion + m_lateral * b.m_punto.x + m_direccion * b.m_punto.y;
        DebugDrawLine(AlMundo(pa), AlMundo(pb), kColorCasco);
        const TVector2 medio = (pa + pb) * 0.5f;
        const TVector2 normal = m_lateral * a.m_normal.x + m_direccion * a.m_normal.y;
        DebugDrawLine(AlMundo(medio), AlMundo(medio + normal * kLongitudFlecha), kColorNormal);
    }
    if (m_colisiones.empty() && m_persist_impacto <= 0)
        return;
    const TVector3 contacto = GetPuntoChoqueMundo();
    DebugDrawCross(contacto, 100.0f, kColorContacto);
    DebugDrawLine(contacto, AlMundo(m_puntoChoque + m_normal_ultimo_Choque * kLongitudFlecha), kColorContacto);
    DebugDrawLine(AlMundo(m_posicion), AlMundo(m_posicion + m_dirChoque * kLongitudFlecha), kColorRebote);
}
