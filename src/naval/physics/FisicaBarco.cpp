// The collision body: hull polygon, placement, the two-body test and the collision response.
#include "naval/physics/FisicaBarco.h"

#include "core/math/Polygon2D.h"
#include "naval/physics/FisicaNaval.h"
#include "naval/physics/GestorFisicaBarcos.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
/// False, leaving out untouched, for a zero vector: its direction is undefined.
bool Normalizar(const TVector2& v, TVector2& out)
{
    const float fLong = std::sqrt(v.x * v.x + v.y * v.y);
    // Written as a negated test so that a NaN length is refused too.
    if (!(fLong > 0.0f))
        return false;
    out = {v.x / fLong, v.y / fLong};
    return true;
}

/// The point where the segments a0-a1 and b0-b1 cross strictly inside both; parallel segments never do.
bool CruceSegmentos(const TVector2& a0, const TVector2& a1, const TVector2& b0, const TVector2& b1,
                    TVector2& out)
{
    const TVector2 da = a1 - a0;
    const TVector2 db = b1 - b0;
    const float fDen = Cross(da, db);
    if (fDen == 0.0f)
        return false;
    const TVector2 ab = b0 - a0;
    const float t = Cross(ab, db) / fDen;
    const float u = Cross(ab, da) / fDen;
    // t and u are the fractions along a and b where the lines meet; the strict bounds leave out
    // segments that only touch at an end.
    if (!(t > 0.0f && t < 1.0f && u > 0.0f && u < 1.0f))
        return false;
    out = a0 + da * t;
    return true;
}

/// The row vector (v, w) times the matrix, as a 2-D point (w 1) or direction (w 0).
TVector2 PorMatriz(const TVector2& v, float w, const TMatrix3& m)
{
    // Translation sits in the third row, so w 0 drops it and a direction is only rotated.
    return {v.x * m.m[0] + v.y * m.m[3] + w * m.m[6], v.x * m.m[1] + v.y * m.m[4] + w * m.m[7]};
}

const game::SColision g_ColisionNula{};
} // namespace

void CFisicaBarco::ClearPuntos()
{
    m_puntos.clear();
    m_puntosMundo.clear();
    m_bValidezVerticesMundo = false;
    m_bOK = false;
}

void CFisicaBarco::AddPunto(const TVector2& p)
{
    m_puntos.push_back({p, {0.0f, 0.0f}});
    // The world list grows together with the hull list, because the placement later writes it by
    // the same index.
    m_puntosMundo.push_back({0.0f, 0.0f});
    m_bValidezVerticesMundo = false;
    const size_t n = m_puntos.size();
    if (n >= 2)
    {
        auto normal = [](const TVector2& a, const TVector2& b)
        {
            TVector2 out{0.0f, 0.0f};
            Normalizar({-(b.y - a.y), b.x - a.x}, out);
            return out;
        };
        // The previous vertex used to close the polygon; its edge now leads to the new vertex,
        // which takes over the closing edge. The normal is the edge turned a quarter to the left:
        // an edge along (0, 1) gives (-1, 0). Two equal vertices leave a zero normal.
        m_puntos[n - 2].m_normal = normal(m_puntos[n - 2].m_punto, p);
        m_puntos[n - 1].m_normal = normal(p, m_puntos[0].m_punto);
    }
    // Measured from the hull frame's origin, which is where the body's position lies, so the
    // circle can be tested around that position.
    m_radio_circ = std::max(m_radio_circ, std::sqrt(p.x * p.x + p.y * p.y));
}

const game::SColision& CFisicaBarco::GetColision(uint32_t i) const
{
    return i < m_colisiones.size() ? m_colisiones[i] : g_ColisionNula;
}

TVector3 CFisicaBarco::GetPuntoChoqueMundo() const
{
    // One physics unit is 100 world units and the plane's y becomes the world's z: (3, 4) gives
    // (300, 1500, 400).
    return {m_puntoChoque.x * 100.0f, kAlturaMundo, m_puntoChoque.y * 100.0f};
}

TVector3 CFisicaBarco::GetPuntoChoqueLocal() const
{
    TMatrix3 inversa;
    Matrix3Inverse(inversa, m_mat_local);
    // The matrix dates from the last collision, so the result is relative to where the hull was
    // then, not to its present placement.
    const TVector2 local = PorMatriz(m_puntoChoque, 1.0f, inversa);
    return {local.x * 100.0f, kAlturaMundo, local.y * 100.0f};
}

void CFisicaBarco::SetMasa(float fMasa)
{
    m_masa = fMasa;
    // There is no manager outside a battle, so the pointer is tested before each use.
    if (IGestorFisicaBarcos* pGestor = GetFisicaNaval().m_pGestor)
        pGestor->InvalidarMasaMaxima();
}

void CFisicaBarco::SetVelMax(float fVelMax)
{
    m_velocidad_maxima = fVelMax;
    if (IGestorFisicaBarcos* pGestor = GetFisicaNaval().m_pGestor)
        pGestor->InvalidarVelocidadMaxima();
}

void CFisicaBarco::SetEstado(const TVector2& pos, const TVector2& dir, float fVelocidad)
{
    m_posicion = pos;
    m_direccion = dir;
    m_velocidad = fVelocidad;
    m_lateral = {dir.y, -dir.x};
    m_bValidezVerticesMundo = false;
    // When this is the last body to be placed, the whole collision pass runs inside this call. The
    // placement above must therefore be complete first, and a collision found now already feeds
    // the impact decay below.
    if (IGestorFisicaBarcos* pGestor = GetFisicaNaval().m_pGestor)
        pGestor->Movido(this);
    if (m_cont_persistencia_choque != 0)
        --m_cont_persistencia_choque;
    if (m_persist_impacto != 0)
    {
        // The perturbation fades linearly with the steps left: at force 1 it starts at 30/120 =
        // 0.25, then 29/120, down to 1/120, and is zero from then on.
        const float f = m_fuerza_choque * m_rampa_impacto * static_cast<float>(m_persist_impacto);
        --m_persist_impacto;
        m_impacto_lat = -m_normal_ultimo_Choque_local.x * f;
        m_impacto_long = -m_normal_ultimo_Choque_local.y * f;
    }
    else
    {
        m_impacto_lat = 0.0f;
        m_impacto_long = 0.0f;
    }
}

void CFisicaBarco::ActualizarPuntosMundo()
{
    // The vertices are placed at most once per placement, however many pairs the body is tested
    // in.
    if (m_bValidezVerticesMundo)
        return;
    for (size_t i = 0; i < m_puntos.size(); ++i)
    {
        const TVector2& v = m_puntos[i].m_punto;
        m_puntosMundo[i] = m_posicion + m_lateral * v.x + m_direccion * v.y;
    }
    m_bValidezVerticesMundo = true;
}

bool CFisicaBarco::Colisionar(CFisicaBarco& otro)
{
    if (m_cont_persistencia_choque != 0)
        return false;
    const TVector2 entre = otro.m_posicion - m_posicion;
    // Cheap rejection by bounding circles before the polygon tests; circles that just touch count
    // as apart, as with radii 3 and 2 at distance 5.
    if (m_radio_circ + otro.m_radio_circ <= std::sqrt(entre.x * entre.x + entre.y * entre.y))
        return false;
    m_vertsChoque.clear();
    ActualizarPuntosMundo();
    otro.ActualizarPuntosMundo();

    bool bChoque = false;
    // Vertices are tested both ways, since either hull may be the one that pokes a corner into the
    // other. The points found also weigh in the contact average below.
    for (const TVector2& v : otro.m_puntosMundo)
        if (PointInPolygon(m_puntosMundo, v))
        {
            m_vertsChoque.push_back(v);
            bChoque = true;
        }
    for (const TVector2& v : m_puntosMundo)
        if (PointInPolygon(otro.m_puntosMundo, v))
        {
            m_vertsChoque.push_back(v);
            bChoque = true;
        }

    uint32_t uCruces = 0;
    TVector2 cruces[2] = {};
    const size_t na = m_puntosMundo.size();
    const size_t nb = otro.m_puntosMundo.size();
    if (na > 1 && nb > 1)
        for (size_t i = 0; i < na; ++i)
            for (size_t j = 0; j < nb; ++j)
            {
                TVector2 punto;
                if (!CruceSegmentos(m_puntosMundo[i], m_puntosMundo[(i + 1) % na], otro.m_puntosMundo[j],
                                    otro.m_puntosMundo[(j + 1) % nb], punto))
                    continue;
                m_vertsChoque.push_back(punto);
                if (uCruces < 2)
                    cruces[uCruces] = punto;
                // Every crossing is counted though only two are stored, so that three or more can
                // be told from exactly two.
                ++uCruces;
                bChoque = true;
            }
    // Hulls that touch with any other number of crossings, such as one lying wholly inside the
    // other, are reported as touching but get no response.
    if (!bChoque || uCruces != 2)
        return bChoque;

    TVector2 contacto{0.0f, 0.0f};
    for (const TVector2& v : m_vertsChoque)
        contacto = contacto + v;
    // The contact is the mean of the enclosed vertices and the crossings: (0, 0), (2, 0) and (1,
    // 3) give (1, 1).
    contacto = contacto * (1.0f / static_cast<float>(m_vertsChoque.size()));
    // Two crossings at one point give no contact line, and so no response.
    TVector2 linea;
    if (!Normalizar(cruces[0] - cruces[1], linea))
        return bChoque;
    const float m = linea.x;
    const float k = linea.y;
    // Of the two perpendiculars to the crossing line, this picks the one pointing from this body's
    // position towards the contact. With the line along (1, 0) and the contact above the position,
    // it is (0, 1).
    const TVector2 haciaContacto = m * (contacto.y - m_posicion.y) - k * (contacto.x - m_posicion.x) > 0.0f
                                       ? TVector2{-k, m}
                                       : TVector2{k, -m};
    const TVector2 haciaEste = haciaContacto * -1.0f;
    const float fProfEste = Penetracion(contacto);
    const float fProfOtro = otro.Penetracion(contacto);
    // Each body receives the normal that points towards itself, so the two corrections push the
    // hulls apart.
    Responder(otro, contacto, haciaEste, fProfEste);
    otro.Responder(*this, contacto, haciaContacto, fProfOtro);
    m_bControlColision = true;
    otro.m_bControlColision = false;
    m_cont_persistencia_choque = 0;
    return bChoque;
}

float CFisicaBarco::Penetracion(const TVector2& contacto) const
{
    const TVector2 rayo = contacto - m_posicion;
    const size_t n = m_puntosMundo.size();
    for (size_t i = 0; i < n; ++i)
    {
        const TVector2& a = m_puntosMundo[i];
        const TVector2 lado = m_puntosMundo[(i + 1) % n] - a;
        const float fDen = Cross(rayo, lado);
        if (fDen == 0.0f)
            continue;
        const TVector2 pa = a - m_posicion;
        const float t = Cross(pa, lado) / fDen;
        const float u = Cross(pa, rayo) / fDen;
        // Only edges ahead of the position count, and the half-open range of u gives a shared
        // vertex to one edge. With the position at the origin, the contact at (0, 3) and an edge
        // along y = 5, t is 5/3 and the depth 2.
        if (t > 0.0f && u >= 0.0f && u < 1.0f)
        {
            const TVector2 d = contacto - (m_posicion + rayo * t);
            return std::sqrt(d.x * d.x + d.y * d.y);
        }
    }
    // Reached when the ray meets no edge, or when the contact coincides with the position and
    // there is no ray.
    return 0.0f;
}

void CFisicaBarco::Responder(const CFisicaBarco& otro, const TVector2& contacto, const TVector2& normal,
                             float fProfundidad)
{
    game::SColision& registro = m_colisiones.emplace_back();
    // The rows are starboard, heading and position, the same mapping that places the world
    // vertices; its inverse brings the normal into the hull's frame.
    m_mat_local = {{m_lateral.x, m_lateral.y, 0.0f, m_direccion.x, m_direccion.y, 0.0f, m_posicion.x,
                    m_posicion.y, 1.0f}};
    TMatrix3 inversa;
    Matrix3Inverse(inversa, m_mat_local);
    m_normal_ultimo_Choque_local = PorMatriz(normal, 0.0f, inversa);
    // The cosine between the push and the heading: 1 when pushed from straight astern, -1 when
    // struck head-on.
    const float c = Dot(normal, m_direccion);
    m_bRebote = !(c > m_cos_ang_rebote);
    // A factor of 2 would mirror the heading; the coefficient 0.7 makes it 1.3. Head-on, heading
    // (0, 1) with normal (0, -1) gives (0, -0.3), so the result is not a unit vector.
    m_dirChoque = m_direccion - normal * ((2.0f - m_coef_rebote) * c);
    m_puntoChoque = contacto;
    m_pos_ultimo_Choque = m_posicion;
    m_dir_ultimo_Choque = m_direccion;
    m_normal_ultimo_Choque = normal;
    // The correction goes a quarter unit beyond the depth but never past 2: depth 1 gives 1.25,
    // depth 3 gives 2.
    m_offset_correccion = normal * std::min(fProfundidad + 0.25f, 2.0f);
    // Equal masses give 1, another ship twice as heavy gives 1.5. This body's mass is the divisor,
    // so it has to be set before any collision.
    m_fuerza_choque = (otro.m_masa / m_masa) * 0.5f + 0.5f;
    m_persist_impacto = m_total_persistencia_impacto;
    // Built from headings and the other's mass, not from speeds: head-on against a mass of 10 it
    // is (1 + 1) * 10 = 20.
    m_fuerza_choque_fisica = (std::fabs(Dot(normal, otro.m_direccion)) + std::fabs(c)) * otro.m_masa;
    registro.m_userID_otro = otro.m_userID;
    registro.m_fuerza_choque = EscalarFuerzaChoque(m_fuerza_choque_fisica);
    // Filled in last, because the world point is derived from the contact stored above.
    registro.m_posicion_mundo = GetPuntoChoqueMundo();
}
