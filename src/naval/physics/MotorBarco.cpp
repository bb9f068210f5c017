// The sailing model: driving acceleration, turning intervals, the plan of ten intervals, the step and the
// hull's attitude on the sea.
#include "naval/physics/MotorBarco.h"

#include "app/StartupConfig.h"
#include "naval/physics/AlturaMar.h"
#include "naval/physics/FisicaBarco.h"
#include "naval/physics/FisicaNaval.h"
#include "naval/physics/GestorFisicaBarcos.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
float Limitar01(float k)
{
    return std::clamp(k, 0.0f, 1.0f);
}

/// Normalises in place; false, leaving it, for a zero vector.
bool Normalizar3(TVector3& v)
{
    const float fLong = Length(v);
    // The negated test also catches a NaN length, which a plain comparison with zero would let
    // through.
    if (!(fLong > 0.0f))
        return false;
    v = v * (1.0f / fLong);
    return true;
}

/// The vertical component of the unit slope vector, with the impact offset added and renormalised; 0 (no
/// tilt) when the vector has no direction.
float Pendiente(TVector3 v, float fImpacto)
{
    // The first normalisation puts the slope on a unit scale, so the same impact offset weighs the
    // same on a long hull and a short one. The second brings the result back within -1 to 1 for
    // the arcsine in Actitud. A level slope with an offset of 0.1 gives 0.1 / sqrt(1.01), about
    // 0.0995.
    if (!Normalizar3(v))
        return 0.0f;
    v.y += fImpacto;
    return Normalizar3(v) ? v.y : 0.0f;
}
} // namespace

// SetParams runs here on the motor's own default parameters, so the new body has a mass and a top
// speed before a ship's file is read. The step length is fixed here for the motor's life; a logic
// rate of 0 counts as 10 a second, a step of 0.1 s.
CMotorBarco::CMotorBarco(const IAlturaMar* pMapa, svcGestorFisicaBarcos& gestor)
    : m_pMapa(pMapa), m_pGestor(&gestor), m_iFisica(gestor.CrearCuerpo())
{
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    m_fPaso = 1.0f / static_cast<float>(uFps != 0 ? uFps : 10u);
    SetParams(m_params);
}

// The stored manager pointer is only compared until it proves to be the current one; calling
// through it before that could reach a destroyed object.
CMotorBarco::~CMotorBarco()
{
    // The manager may have ended with its battle already; then the body went with it.
    if (GetFisicaNaval().m_pGestor == m_pGestor)
        m_pGestor->EliminarCuerpo(m_iFisica);
}

// The argument may be m_params itself, as in the constructor, so it is copied before the derived
// values are written. A plan already made isn't invalidated: new values reach the path at the next
// replan.
void CMotorBarco::SetParams(const SParamsFisicosBarco& params)
{
    m_params = params;
    // The speed at which drag cancels full-sail thrust for wind force 12 blowing along the
    // heading. An efficiency of 2 and a coefficient of 0.5 give 2 * 12 / 0.5 = 48.
    m_params.m_vel_maxima =
        m_params.m_coef_hidro > 0.0f ? m_params.m_efic_velas * 12.0f / m_params.m_coef_hidro : 0.0f;
    m_razon_vmin_giro_vmin =
        m_params.m_vel_minima > 0.0f ? m_params.m_vel_min_giro / m_params.m_vel_minima : 0.0f;
    m_iFisica->SetMasa(m_params.m_Masa);
    m_iFisica->SetVelMax(m_params.m_vel_maxima);
}

// An order only marks the plan as stale. The next Update replans once, however many orders came in
// between.
void CMotorBarco::SetVelas(float k)
{
    m_k_velas = Limitar01(k);
    m_bTrayectoValido = false;
}

void CMotorBarco::SetEstadoVelas(float k)
{
    m_k_estadoVelas = Limitar01(k);
    m_bTrayectoValido = false;
}

void CMotorBarco::SetDirObjetivo(float fAngulo)
{
    m_dir_objetivo = {std::sin(fAngulo), std::cos(fAngulo)};
    m_bTrayectoValido = false;
}

void CMotorBarco::SetAncla(bool bAncla)
{
    // Repeating the current order must leave the plan alone. A real change empties the path,
    // because PlanificarIntervalo chooses between the anchored and sailing speed states only when
    // it finds the path not valid.
    if (bAncla == m_bEstadoAncla)
        return;
    m_bEstadoAncla = bAncla;
    m_trayecto.Reset();
    m_bTrayectoValido = false;
}

// The teleport is stored and takes effect when the next Update replans, so GetPosicion gives the
// old place until then. The path works in hundredths of world units: 250 becomes 2.5 here and
// Update multiplies it back. The objective is set to the new heading so that the ship doesn't
// start turning on arrival.
void CMotorBarco::SetPosicion(const TVector2& posMundo, float fAngulo)
{
    const TVector2 dir{std::sin(fAngulo), std::cos(fAngulo)};
    m_dir_objetivo = dir;
    m_estadoFisico_RESET = CEstadoFisicoBarco{};
    m_estadoFisico_RESET.m_posicion = posMundo * 0.01f;
    m_estadoFisico_RESET.m_direccion = dir;
    m_bResetTrayecto = true;
    m_k_velas = 0.0f;
    m_bTrayectoValido = false;
}

float CMotorBarco::GetVelocidad() const
{
    CEstadoFisicoBarco actual;
    m_trayecto.GetEstado(actual);
    return actual.m_velocidad;
}

float CMotorBarco::GetFraccionVelocidad() const
{
    return m_params.m_vel_maxima > 0.0f ? GetVelocidad() / m_params.m_vel_maxima : 0.0f;
}

// The formula of m_vel_maxima with the battle's present wind force in place of 12. It relies on a
// non-zero drag coefficient, which LeerParamsFisicos ensures for a loaded ship.
float CMotorBarco::GetVelocidadMaxViento() const
{
    return GetFisicaNaval().m_fFuerzaViento * m_params.m_efic_velas / m_params.m_coef_hidro;
}

float CMotorBarco::AceleracionMotriz(const TVector2& dir, float fVelocidad) const
{
    const SFisicaNaval& viento = GetFisicaNaval();
    const float ke = m_k_estadoVelas;
    // With unit vectors the sum runs from 0.25 to 2.25, and the factor 0.4444 below scales that to
    // between 0.11 and 1. A ship heading straight against the wind vector thus still gets a ninth
    // of the full thrust.
    const float fPunto = viento.m_fSenoViento * dir.x + viento.m_fCosenoViento * dir.y + 1.25f;
    const float fViento =
        ke * (fPunto * 0.44444445f * m_params.m_efic_velas * m_k_velas) * viento.m_fFuerzaViento;
    // Worn sails raise the drag as well as cutting the thrust: at sail state 1 the divisor is 1,
    // at 0 it is 0.04, or 25 times the drag. The constant keeps the division defined at 0.
    const float fArrastre = std::fabs(fVelocidad * m_params.m_coef_hidro) / (0.96f * ke + 0.04f);
    const float fAncla = m_bEstadoAncla ? m_params.m_F_frenado_ancla : 0.0f;
    return (fViento - fArrastre - fAncla) / m_params.m_Masa;
}

// At sail state 1 this is the full minimum, at 0 a tenth of it. A minimum of 2 at state 0.5 gives
// 0.55 * 2 = 1.1.
float CMotorBarco::VelocidadMinima() const
{
    return (0.9f * m_k_estadoVelas + 0.1f) * m_params.m_vel_minima;
}

// From the threshold speed up, the radius is the one at which the centripetal force reaches its
// maximum; below it, a line runs from the initial radius at rest to that radius at m_vel_min_giro.
// With full sails, mass 100, force 50, turning speed 2 and initial radius 30, the line ends at 100
// * 4 / 50 = 8, so speed 1 gives 19 and speed 4 gives 32. A low sail state raises the effective
// mass, up to 100 times at 0.
float CMotorBarco::RadioGiro(float v) const
{
    const float ke = m_k_estadoVelas;
    const float fMasaEf = m_params.m_Masa / (0.99f * ke * ke + 0.01f);
    const float fUmbral = (0.9f * ke + 0.1f) * m_params.m_vel_min_giro;
    // Without a threshold speed (0) the line from the initial radius has no slope to take: the
    // centrifugal radius applies at every speed.
    if (v >= fUmbral || !(m_params.m_vel_min_giro > 0.0f))
        return fMasaEf * v * v / m_params.m_F_centrif_max;
    const float fR0 = m_params.m_radio_giro_inicial;
    const float fVg = m_params.m_vel_min_giro;
    return fR0 + v * (fMasaEf * fVg * fVg / m_params.m_F_centrif_max - fR0) / fVg;
}

// Fills the interval's curve towards the objective and returns how long it should last. The caller
// must already have set the interval's initial state and tangential acceleration, since the
// angular acceleration and the trial evaluation use them.
float CMotorBarco::IntervaloGiro(CIntervTrayecto& iv, const CEstadoFisicoBarco& s) const
{
    const float H = Horizonte();
    const TVector2& obj = m_dir_objetivo;
    const float fCross = s.m_direccion.x * obj.y - s.m_direccion.y * obj.x;
    const float fDot = s.m_direccion.x * obj.x + s.m_direccion.y * obj.y;
    // The cross product is also near zero when the objective lies dead astern, so the dot product
    // must confirm that it is ahead. A heading exactly opposite goes on to a clockwise turn.
    if (fDot > 0.0f && std::fabs(fCross) < 0.001f)
    {
        iv.m_bCurva = false;
        return H;
    }
    float R = RadioGiro(s.m_velocidad);
    // The floor keeps the divisions by R below defined: without a threshold speed, a ship at rest
    // has a radius of 0.
    if (R < 0.5f)
        R = 0.5f;
    if (R < m_radio_giro)
        R = m_radio_giro;
    const bool bHorario = fCross <= 0.0f;
    const float fSigno = bHorario ? 1.0f : -1.0f;
    iv.m_bCurva = true;
    iv.m_bHorario = bHorario;
    iv.m_radio_giro = R;
    // Clockwise is positive. For heading (0, 1) the clockwise centre lies at (1, 0) * R from the
    // ship, on its right.
    iv.m_veloc_ang_ini = fSigno * s.m_velocidad / R;
    iv.m_acel_ang = fSigno * iv.m_acel_tang / R;
    const TVector2 d = s.m_direccion;
    iv.m_centro_giro =
        bHorario ? s.m_posicion + TVector2{d.y, -d.x} * R : s.m_posicion + TVector2{-d.y, d.x} * R;

    CEstadoFisicoBarco fin;
    iv.Evaluar(H, fin);
    const float fCrossFin = fin.m_direccion.x * obj.y - fin.m_direccion.y * obj.x;
    // A change of sign in the cross product between start and horizon means the heading has swept
    // past the objective. Otherwise the curve runs for the whole horizon and the next interval
    // continues it.
    if (!((fCrossFin < 0.0f && fCross > 0.0f) || (fCrossFin > 0.0f && fCross < 0.0f)))
        return H;
    // The heading passes the objective within the horizon: end the curve where it is reached.
    const float phi = -std::asin(std::clamp(fCross, -1.0f, 1.0f));
    // Solves omega * t + alpha * t² / 2 = phi for the time the turn takes. With phi 0.1, omega 0.4
    // and alpha -0.1 the root term is 0.374, the solutions are 0.26 s and 7.74 s, and the first is
    // taken. The case of zero alpha comes apart because the quadratic formula divides by it.
    const float omega = iv.m_veloc_ang_ini;
    const float alpha = iv.m_acel_ang;
    if (alpha == 0.0f)
        return omega != 0.0f ? phi / omega : H;
    const float fDisc = omega * omega + 2.0f * alpha * phi;
    // The turn slows to nothing before covering the angle, so there is no moment at which to end
    // the curve.
    if (fDisc <= 0.0f)
        return H;
    const float fRaiz = std::sqrt(fDisc);
    const float t1 = (-omega + fRaiz) / alpha;
    const float t2 = (-omega - fRaiz) / alpha;
    const float tMin = std::min(t1, t2);
    const float tMax = std::max(t1, t2);
    if (tMin >= 0.0f)
        return tMin;
    return tMax >= 0.0f ? tMax : H;
}

// Appends one interval that starts where the path ends. Replanificar calls it repeatedly, and the
// speed state kept in m_estadoVelocidad_trayecto carries from each interval to the next, so a
// change found here governs the following one.
void CMotorBarco::PlanificarIntervalo()
{
    const float H = Horizonte();
    int32_t c = m_estadoVelocidad_trayecto;
    const CEstadoFisicoBarco fin = m_trayecto.GetEstadoFinal();
    if (!m_trayecto.IsValida())
    {
        if (m_bEstadoAncla)
            c = fin.m_velocidad > 0.0f ? VEL_ANCLADO_FRENANDO : VEL_ANCLADO_PARADO;
        else
            c = VelocidadMinima() < fin.m_velocidad ? VEL_NORMAL : VEL_BAJO_MINIMO;
        m_trayecto.SetValida();
    }
    CIntervTrayecto& iv = m_trayecto.AddIntervalo();
    iv.m_estado_ini = fin;
    float fAcel = AceleracionMotriz(fin.m_direccion, fin.m_velocidad);
    float fDuracion = H;
    // A negative speed takes precedence over any other state, even the anchor: the ship gathers
    // way forward in a straight line until it is no longer moving astern.
    if (fin.m_velocidad < 0.0f)
    {
        fAcel = kAceleracionArranque;
        iv.m_bCurva = false;
        c = VEL_MARCHA_ATRAS;
    }
    else if (c == VEL_ANCLADO_PARADO)
    {
        fAcel = 0.0f;
        iv.m_bCurva = false;
    }
    else
    {
        // Below the minimum speed a ship with some sail set is pushed forward even when the wind
        // can't overcome its drag; without this it would slow to a halt. With sails furled the
        // thrust stays as computed and the ship runs down.
        if (c == VEL_BAJO_MINIMO && fAcel <= 0.0f && m_k_estadoVelas * m_k_velas >= 0.0001f)
            fAcel = kAceleracionArranque;
        iv.m_acel_tang = fAcel;
        fDuracion = IntervaloGiro(iv, fin);
    }
    iv.m_acel_tang = fAcel;

    // Tests the speed at the interval's end and, where it crosses a limit, shortens the interval
    // to end there, so the next starts with the right acceleration. At speed 2.1, minimum 2 and
    // acceleration -0.5, half a second would end at 1.85; the cut falls at (2 - 2.1) / -0.5 = 0.2
    // s.
    if (fAcel < 0.0f || c == VEL_MARCHA_ATRAS)
    {
        CEstadoFisicoBarco e;
        iv.Evaluar(fDuracion, e);
        const float fMinima = VelocidadMinima();
        bool bUmbral = false;
        float fUmbral = 0.0f;
        switch (c)
        {
        case VEL_MARCHA_ATRAS:
            if (e.m_velocidad > fMinima)
            {
                c = VEL_NORMAL;
                bUmbral = true;
                fUmbral = fMinima;
            }
            else if (e.m_velocidad > 0.0f)
            {
                c = VEL_BAJO_MINIMO;
                bUmbral = true;
            }
            break;
        case VEL_NORMAL:
            if (e.m_velocidad < fMinima)
            {
                c = VEL_BAJO_MINIMO;
                // With no sail set the next interval would brake just the same, so the state
                // changes without a cut.
                if (m_k_estadoVelas * m_k_velas >= 0.0001f)
                {
                    bUmbral = true;
                    fUmbral = fMinima;
                }
            }
            break;
        case VEL_BAJO_MINIMO:
            if (e.m_velocidad > fMinima)
                c = VEL_NORMAL;
            else if (e.m_velocidad <= 0.0f)
                bUmbral = true;
            break;
        case VEL_ANCLADO_FRENANDO:
            // Ending the interval at speed 0 keeps the anchor's constant braking force from
            // driving the ship astern.
            if (e.m_velocidad <= 0.0f)
            {
                c = VEL_ANCLADO_PARADO;
                bUmbral = true;
            }
            break;
        default:
            break;
        }
        if (bUmbral && fAcel != 0.0f)
        {
            const float t = (fUmbral - fin.m_velocidad) / fAcel;
            if (t < fDuracion)
                fDuracion = t;
        }
    }
    fDuracion = std::min(fDuracion, H);
    m_trayecto.CerrarIntervalo(fDuracion);
    m_estadoVelocidad_trayecto = c;
}

void CMotorBarco::Replanificar()
{
    // A plan that ran out (or was emptied by the anchor) leaves its clock past its end, and the new plan
    // starts from that end: the time beyond it goes into the new plan. Dropped, it would hold the ship at
    // the old end for up to a step, a whole one when the summed steps fall just short of the end before.
    float fExceso = 0.0f;
    if (m_bResetTrayecto)
        m_trayecto.ResetTo(m_estadoFisico_RESET);
    else
    {
        if (!m_trayecto.IsValida())
            fExceso = m_trayecto.GetTime() - m_trayecto.GetTimeOffset();
        m_trayecto.Reset();
    }
    // The collision correction must move the path before any interval is added, because each one
    // takes its start from the path's end.
    if (m_iFisica->GetNumColisiones() > 0)
        m_trayecto.Trasladar(m_iFisica->GetOffsetCorreccion());
    // Each interval lasts at most five steps, so at 10 steps a second a plan covers up to 5 s.
    for (int32_t i = 0; i < kIntervalosPorPlan; ++i)
        PlanificarIntervalo();
    m_bTrayectoValido = true;
    m_bResetTrayecto = false;
    if (fExceso > 0.0f)
    {
        m_trayecto.Avanzar(fExceso);
        // A plan shorter than the carried time is replanned from its end on the next step.
        if (!m_trayecto.IsValida())
            m_bTrayectoValido = false;
    }
}

// Stops the ship where it is, facing as it does. The stop goes through the same reset state as a
// teleport, so it takes hold when Replanificar runs, and the sails stay furled until a new order.
void CMotorBarco::Parar()
{
    CEstadoFisicoBarco actual;
    m_trayecto.GetEstado(actual);
    m_dir_objetivo = actual.m_direccion;
    actual.m_velocidad = 0.0f;
    actual.m_bCurva = false;
    m_estadoFisico_RESET = actual;
    m_bResetTrayecto = true;
    m_k_velas = 0.0f;
    m_bTrayectoValido = false;
}

// The order matters: collisions change the objective or stop the ship first, then the clock
// advances, then a stale or finished plan is rebuilt, and only then is the state sampled for the
// attitude, the body and the getters.
bool CMotorBarco::Update()
{
    if (m_iFisica->GetNumColisiones() > 0)
    {
        if (m_iFisica->GetRebote())
        {
            // The rebound heading is a damped reflection, not a unit vector; the objective must be one for
            // the turn to end where the heading reaches it.
            const TVector2& rebote = m_iFisica->GetDirChoque();
            const float fLong = std::sqrt(rebote.x * rebote.x + rebote.y * rebote.y);
            if (fLong > 0.0f)
                m_dir_objetivo = rebote * (1.0f / fLong);
        }
        else
            Parar();
        m_bTrayectoValido = false;
    }
    m_trayecto.Avanzar(m_fPaso);
    if (!m_trayecto.IsValida())
        m_bTrayectoValido = false;
    if (!m_bTrayectoValido)
        Replanificar();

    CEstadoFisicoBarco actual;
    m_trayecto.GetEstado(actual);
    Actitud(actual);
    m_iFisica->SetEstado(actual.m_posicion, actual.m_direccion, actual.m_velocidad);
    m_v2LastPos = actual.m_posicion * 100.0f;
    // The arguments are x then y because headings are stored as (sin, cos); (1, 0) gives a quarter
    // turn, matching SetDirObjetivo.
    m_fLastAngle = std::atan2(actual.m_direccion.x, actual.m_direccion.y);
    return true;
}

// Samples the sea under the bow and the two stern corners and derives the hull's attitude from the
// differences.
void CMotorBarco::Actitud(const CEstadoFisicoBarco& estado)
{
    const TVector2 p = estado.m_posicion;
    const TVector2 d = estado.m_direccion;
    const float L = m_params.m_longitud / 2.0f;
    const float B = m_params.m_anchura / 2.0f;
    const TVector2 lateral{d.y, -d.x};
    const TVector2 P1 = p + d * L;
    const TVector2 P2 = p - d * L - lateral * B;
    const TVector2 P3 = p - d * L + lateral * B;
    auto altura = [this](const TVector2& q) { return m_pMapa != nullptr ? m_pMapa->AlturaMar(q) : 0.0f; };
    const float h1 = altura(P1);
    const float h2 = altura(P2);
    const float h3 = altura(P3);
    // The bow weighs a half and each stern corner a quarter. Heights of 0.4, 0.1 and 0.3 average
    // 0.3, which is 30 world units before the ship's own offset is added.
    m_pertb_desp_centro = ((h2 + h3) / 2.0f + h1) / 2.0f * 100.0f + m_params.m_perturb_centro;

    const TVector2 popa = (P2 + P3) * 0.5f;
    const TVector2 longitudinal = P1 - popa;
    const TVector2 transversal = P3 - P2;
    const float fLong =
        Pendiente({longitudinal.x, h1 - (h2 + h3) / 2.0f, longitudinal.y}, m_iFisica->GetImpactoLong());
    const float fLat = Pendiente({transversal.x, h3 - h2, transversal.y}, m_iFisica->GetImpactoLat());
    // A bow higher than the stern gives a negative pitch; a right side higher than the left gives
    // a positive roll.
    m_pertb_ang_long = -std::asin(std::clamp(m_filtroLONG.Filtrar(fLong), -1.0f, 1.0f));
    m_pertb_ang_lat = std::asin(std::clamp(m_filtroLAT.Filtrar(fLat), -1.0f, 1.0f));

    // The heel's target is set only when the turning state changes, not at every step of a turn.
    if (estado.m_bCurva)
    {
        if (estado.m_bHorario && m_estadoGiro_actual != GIRO_HORARIO)
        {
            m_interp_incl.SetObjetivo(kEscoraGiro);
            m_estadoGiro_actual = GIRO_HORARIO;
        }
        else if (!estado.m_bHorario && m_estadoGiro_actual != GIRO_ANTIHORARIO)
        {
            m_interp_incl.SetObjetivo(-kEscoraGiro);
            m_estadoGiro_actual = GIRO_ANTIHORARIO;
        }
    }
    else if (m_estadoGiro_actual != GIRO_NINGUNO)
    {
        m_interp_incl.SetObjetivo(0.0f);
        m_estadoGiro_actual = GIRO_NINGUNO;
    }
    // Added after the low-pass filter, so the heel follows its own interpolation and isn't
    // smoothed along with the sea.
    m_pertb_ang_lat += m_interp_incl.Paso();
    m_radio_giro_actual = estado.m_radio_giro;
}
