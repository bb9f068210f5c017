// What a disbanded unit gives back.
#include "campaign/rules/EvaluadorReglas.h"

namespace
{
/// fraction x percentage x amount x 0.01, left to right in single precision, truncated.
int32_t Parte(float fFraccion, float fPorcentaje, int32_t iCantidad)
{
    return sRiquezas::TruncateToAmount(fFraccion * fPorcentaje * static_cast<float>(iCantidad) * 0.01f);
}
} // namespace

sRiquezas CEvaluadorReglas::CalcularDevolucion(float fFraccion, const sRiquezas& coste,
                                               const TPorcentajeDevolucionLicencia& porcentajes)
{
    sRiquezas devolucion;
    devolucion.iDinero = Parte(fFraccion, porcentajes.fPorcentajeOro, coste.iDinero);
    devolucion.iMatPrimas = Parte(fFraccion, porcentajes.fPorcentajeRecursos, coste.iMatPrimas);
    devolucion.iPoblacion = Parte(fFraccion, porcentajes.fPorcentajePoblacion, coste.iPoblacion);
    return devolucion;
}

#include "platform/Safeguards.h"
