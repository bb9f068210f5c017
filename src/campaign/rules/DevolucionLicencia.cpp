// What a disbanded battalion or ship gives back.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"

namespace
{
// The same bits the troop descriptor uses for artillery.
constexpr uint32_t kTiposArtilleria = 0x3f000;

/// fraction x percentage x amount x 0.01, left to right in single precision, truncated.
int32_t Parte(float fFraccion, float fPorcentaje, int32_t iCantidad)
{
    // Half strength, 50 percent and a cost of 1000 give 0.5 x 50 x 1000 x 0.01 = 250. Another
    // order of the factors may round differently and shift a result that lies next to a whole
    // number.
    return sRiquezas::TruncateToAmount(fFraccion * fPorcentaje * static_cast<float>(iCantidad) * 0.01f);
}
} // namespace

// Each resource has its own percentage. Only money, raw materials and population are filled in;
// any other amount keeps its initial value even if the unit cost some of it.
sRiquezas CEvaluadorReglas::CalcularDevolucion(float fFraccion, const sRiquezas& coste,
                                               const TPorcentajeDevolucionLicencia& porcentajes)
{
    sRiquezas devolucion;
    devolucion.iDinero = Parte(fFraccion, porcentajes.fPorcentajeOro, coste.iDinero);
    devolucion.iMatPrimas = Parte(fFraccion, porcentajes.fPorcentajeRecursos, coste.iMatPrimas);
    devolucion.iPoblacion = Parte(fFraccion, porcentajes.fPorcentajePoblacion, coste.iPoblacion);
    return devolucion;
}

// Applies one percentage to all the amounts by index. Each is truncated separately, so the parts
// of a split can add up to less than the whole.
sRiquezas CEvaluadorReglas::AplicarPorcentaje(const sRiquezas& cantidades, float fPorcentaje)
{
    sRiquezas resultado;
    for (uint32_t i = 0; i < sRiquezas::kAmounts; ++i)
        resultado.Set(
            i, sRiquezas::TruncateToAmount(static_cast<float>(cantidades.Get(i)) * fPorcentaje * 0.01f));
    return resultado;
}

sRiquezas CEvaluadorReglas::GetDevolucionLicenciaArtilleria(uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = BuscarBatallon(uIDBatallon);
    // The lookups are chained so that a missing battalion and a missing definition end in the same
    // test, with an empty refund.
    const sDefTropa* pDef = pBatallon != nullptr ? BuscarDefTropa(pBatallon->uIdxIDDef) : nullptr;
    if (pDef == nullptr)
        return {};
    return CalcularDevolucion(GetFraccionVida(*pBatallon), pDef->coste,
                              m_ReglasGen.reglasLicencia.artilleria);
}

sRiquezas CEvaluadorReglas::GetDevolucionLicenciaBarco(uint32_t uIDBarco) const
{
    const TBarco* pBarco = BuscarBarco(uIDBarco);
    const sDefBarco* pDef = pBarco != nullptr ? BuscarDefBarco(pBarco->uIdxIDDef) : nullptr;
    if (pDef == nullptr)
        return {};
    // The mean of the three states, which comes out a little above 1 for an intact ship.
    const float fFraccion = (pBarco->fTripulacion + pBarco->fVelamen + pBarco->fCasco) * 0.33333334f;
    return CalcularDevolucion(fFraccion, pDef->coste, m_ReglasGen.reglasLicencia.barcos);
}

// Entry point for any battalion: artillery is passed on, the rest is handled here. Both ways use
// the share of life left and the definition's cost, and differ only in the percentages of the
// rules.
sRiquezas CEvaluadorReglas::GetDevolucionLicenciaBatallon(uint32_t uIDBatallon) const
{
    const SBatallon* pBatallon = BuscarBatallon(uIDBatallon);
    if (pBatallon == nullptr)
        return {};
    if ((pBatallon->TipoTropa & kTiposArtilleria) != 0)
        return GetDevolucionLicenciaArtilleria(uIDBatallon);
    const sDefTropa* pDef = BuscarDefTropa(pBatallon->uIdxIDDef);
    if (pDef == nullptr)
        return {};
    return CalcularDevolucion(GetFraccionVida(*pBatallon), pDef->coste,
                              m_ReglasGen.reglasLicencia.batallones);
}

#include "platform/Safeguards.h"
