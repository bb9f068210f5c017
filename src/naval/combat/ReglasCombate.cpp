// The naval combat rules: distance bands, hit chance, stray, gunnery and boarding damage, guns lost to a hit
// and the trace of a shot through the ships.
#include "naval/combat/CombateNaval.h"
#include "naval/combat/ConoDisparo.h"

#include "core/math/Matrix4.h"
#include "core/math/PickList.h"
#include "core/runtime/Random.h"
#include "graphics/camera/RayPicker.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/DatosBarco.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Turns distance, hull and crew into hit chances, damage and lost guns, and finds which ship a
// shot meets. A distance is first placed in a band, which then indexes the precision and damage
// tables; beyond long range both results are zero. FactorCasco links the parts: it scales gunnery
// damage and decides how many guns a hit costs. Only PerderCanyones changes a ship.
constexpr float kRadioCanyonPerdido = 500.0f;

float RangoLargo(const game::svcDatosBarco& barco)
{
    return barco.m_tBarcoCombate.m_tRangos.m_fDistancia[BANDA_LARGO];
}

/// A uniform spread of plus or minus e around 1, from one draw.
float Dispersar(float e)
{
    // With e at 0.2, a draw of 0 gives 0.8 and a draw of 0.5 gives 1.0.
    const float r = RandomFloat();
    return r * 2.0f * e + (1.0f - e);
}
} // namespace

int32_t svcCombateNaval::BandaDistancia(float x, const game::svcDatosBarco& barco, bool bRelativa) const
{
    // A relative x is a fraction of this ship's long range: with bounds 100, 200 and 300, 0.5
    // becomes 150 and falls in BANDA_MEDIO.
    if (bRelativa)
        x *= RangoLargo(barco);
    const std::array<float, 3>& cotas = barco.m_tBarcoCombate.m_tRangos.m_fDistancia;
    // The bounds must rise, since the first one not exceeded wins; a distance equal to a bound
    // still belongs to that band.
    for (int32_t i = BANDA_QUEMARROPA; i <= BANDA_LARGO; ++i)
        if (x <= cotas[static_cast<size_t>(i)])
            return i;
    return BANDA_NINGUNA;
}

float svcCombateNaval::FactorCasco(const game::svcDatosBarco& barco) const
{
    const TTipoBarco* pTipo = GetTipoBarco(barco.m_TipoBarco);
    const float fCompleto = pTipo != nullptr ? pTipo->m_fCasco : 0.0f;
    // An unknown type or a full hull of 0 counts as a fraction of 0, so the configured minimum is
    // returned and nothing is divided by zero.
    const float fFraccion = fCompleto > 0.0f ? barco.m_tBarcoCombate.m_fCasco / fCompleto : 0.0f;
    return std::max(m_TReglas.m_fMinDanyoPorEstadoCasco, fFraccion);
}

float svcCombateNaval::ProbabilidadImpacto(float fDistancia, const CBarcoBase& tirador) const
{
    const CMotorBarco* pMotor = tirador.GetMovimiento().GetMotor();
    return ProbabilidadImpacto(fDistancia, tirador.GetDatos(), pMotor != nullptr ? pMotor->GetFraccionVelocidad() : 0.0f);
}

float svcCombateNaval::ProbabilidadImpacto(float fDistancia, const game::svcDatosBarco& tirador,
                                           float fFraccionVelocidad) const
{
    const int32_t iBanda = BandaDistancia(fDistancia, tirador, false);
    // Out of range the chance is 0, not the configured minimum, and the index -1 never reaches the
    // table.
    if (iBanda == BANDA_NINGUNA)
        return 0.0f;
    // With 1.25 configured and a speed fraction of 0.5 the factor is 0.75; a band precision of 0.5
    // and a crew factor of 1 then give 0.375 before the limits.
    float f = m_TReglas.m_fEfectividadPorVelocidad - fFraccionVelocidad;
    if (tirador.m_EstadoAncla == game::svcDatosBarco::kAnclado)
        f *= m_TReglas.m_fEfectividadAnclado;
    float c = m_TReglas.m_tPrecisionPorDistancia.m_fDistancia[static_cast<size_t>(iBanda)] * f *
              tirador.m_tTripulacionCombate.m_fEfectividadDistancia;
    if (c > m_TReglas.m_fPrecisionMaxima)
        c = m_TReglas.m_fPrecisionMaxima;
    if (c < m_TReglas.m_fPrecisionMinima)
        c = m_TReglas.m_fPrecisionMinima;
    return c;
}

float svcCombateNaval::Dispersion(float t, float fExceso, const game::svcDatosBarco& tirador) const
{
    const float d = t * m_TReglas.m_fKDispersion * fExceso;
    // A stray that would pass the end of the path is turned short, and one that would fall within
    // boarding distance of the shooter is turned long; otherwise chance picks the sign.
    if (t + d > 1.0f)
        return -d;
    if ((t - d) * RangoLargo(tirador) < tirador.m_tBarcoCombate.m_fDistAbordaje)
        return d;
    return RandomRange(0, 100) > 50 ? -d : d;
}

float svcCombateNaval::DanyoDisparo(float fDistancia, const game::svcDatosBarco& tirador, int32_t iMunicion) const
{
    const int32_t iBanda = BandaDistancia(fDistancia, tirador, false);
    if (iBanda == BANDA_NINGUNA || iMunicion < MUNICION_BOMBA || iMunicion > MUNICION_FUEGO)
        return 0.0f;
    const float fFactorCasco = FactorCasco(tirador);
    const float fBase =
        m_TReglas.m_tDanyos[static_cast<size_t>(iMunicion)].m_fDistancia[static_cast<size_t>(iBanda)];
    return fBase * Dispersar(m_TReglas.m_fFactAleatorioDistancia) * fFactorCasco;
}

float svcCombateNaval::DanyoAbordaje(const game::svcDatosBarco& atacante) const
{
    return Dispersar(m_TReglas.m_fFactAleatorioAbordaje) * m_TReglas.m_fKAbordaje *
           atacante.m_tBarcoCombate.m_fTripulacion * atacante.m_tTripulacionCombate.m_fEfectividadAbordaje;
}

void svcCombateNaval::PerderCanyones(game::svcDatosBarco& barco, svcConoDisparo& conos, const TVector3& punto) const
{
    int32_t& iCanyones = barco.m_tBarcoCombate.m_iNumCanyones;
    const TTipoBarco* pTipo = GetTipoBarco(barco.m_TipoBarco);
    const int32_t n = pTipo != nullptr ? pTipo->m_iNumCanyones : 0;
    if (iCanyones <= 0 || n <= 0)
        return;
    // Guns are lost until their share matches the hull's: 15 of 20 guns with half the hull left
    // give 0.75 - 0.5 = 0.25, so k is 5 and 10 guns remain if all five are found.
    const float fExceso = static_cast<float>(iCanyones) / static_cast<float>(n) - FactorCasco(barco);
    if (fExceso <= 0.0f)
        return;
    const auto k = static_cast<int32_t>(static_cast<float>(n) * fExceso);
    for (int32_t i = 0; i < k && iCanyones > 0; ++i)
        if (conos.DestruirCanyonCercano(punto, kRadioCanyonPerdido))
            --iCanyones;
}

void svcCombateNaval::PerderCanyones(CBarcoBase& barco, const TVector3& punto) const
{
    PerderCanyones(barco.GetDatos(), barco.GetConos(), punto);
}

float svcCombateNaval::TrazarDisparo(const CBarcoBase& tirador, const std::array<TVector3, 2>& segmento, bool bMedio,
                                     uint32_t& uBarco) const
{
    uBarco = 0;
    if (m_pPicker == nullptr || !m_pPicker->IsEnabled())
        return 1.0f;
    TMatrix4 mundo;
    tirador.GetMovimiento().GetMatriz(mundo);
    // segmento[1] is an offset from the start, not an end point, so it is transformed as a vector,
    // without the ship's translation.
    const CRay rayo(TransformPoint(segmento[0], mundo), TransformVector(segmento[1], mundo));
    const uint32_t uPropio = tirador.GetDatos().m_uIDBarco;
    const auto filtro = [uPropio](const PickRecord& nodo) {
        return nodo.m_auUser[0] == CBarcoBase::kTipoPickBarco && nodo.m_auUser[1] != uPropio;
    };
    if (!m_pPicker->PickSegment(rayo, CRayPicker::kStopNever, filtro))
        return 1.0f;
    const SPickHit* pEntrada = nullptr;
    for (const SPickHit& hit : m_pPicker->GetHits())
        if (hit.m_pRecord != nullptr && hit.m_fT < 1.0f && (pEntrada == nullptr || hit.m_fT < pEntrada->m_fT))
            pEntrada = &hit;
    if (pEntrada == nullptr)
        return 1.0f;
    uBarco = pEntrada->m_pRecord->m_auUser[1];
    const float t = pEntrada->m_fT;
    if (!bMedio)
        return t;
    // The middle lies between the entry and the last hit on the same ship: 0.4 and 0.6 give 0.5.
    // With no later hit the segment's end stands in for the exit, so an entry at 0.8 gives 0.9.
    float fSalida = t;
    for (const SPickHit& hit : m_pPicker->GetHits())
        if (hit.m_pRecord != nullptr && hit.m_pRecord->m_auUser[1] == uBarco)
            fSalida = std::max(fSalida, hit.m_fT);
    return fSalida == t ? (t + 1.0f) * 0.5f : (t + fSalida) * 0.5f;
}
