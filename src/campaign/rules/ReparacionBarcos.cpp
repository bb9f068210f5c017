// What repairing a ship costs.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/BarcoDefs.h"

namespace
{
/// The missing part of a state (1.0 intact) times its share and the cost; nothing when nothing is missing.
int32_t ParteReparacion(float fEstado, float fCuota, int32_t iCoste)
{
    // A state of 0.75 with a share of 40 and a cost of 1000 gives 0.25 * 40 / 100 * 1000 = 100.
    const float fFalta = 1.0f - fEstado;
    // Written as a negation so that a NaN state also costs nothing, as does a state above 1.0.
    if (!(fFalta > 0.0f))
        return 0;
    return sRiquezas::TruncateToAmount(fFalta * fCuota / 100.0f * static_cast<float>(iCoste));
}
} // namespace

sRiquezas CEvaluadorReglas::GetCosteReparacionBarco(uint32_t uIDBarco, uint32_t /*uParam1*/,
                                                    uint32_t /*uParam2*/) const
{
    const TBarco* pBarco = BuscarBarco(uIDBarco);
    // An unknown ship or definition ends in a null pDef, and the repair then costs nothing.
    const sDefBarco* pDef = pBarco != nullptr ? BuscarDefBarco(pBarco->uIdxIDDef) : nullptr;
    if (pDef == nullptr)
        return {};
    const TReglasPorcentajeInversionBarco& inversion = m_ReglasGen.reglasPorcentajeInversionBarco;
    const float fReparacion = m_ReglasGen.reglasPorcentajeRebajaRegeneracion.fReparacion;
    const auto Recurso =
        [pBarco, fReparacion](const TReglasPorcentajeInversionBarco::TInvertibles& cuotas, int32_t iCoste)
    {
        int32_t iCantidad = ParteReparacion(pBarco->fTripulacion, cuotas.fPoblacion, iCoste);
        iCantidad += ParteReparacion(pBarco->fCasco, cuotas.fCasco, iCoste);
        iCantidad += ParteReparacion(pBarco->fVelamen, cuotas.fVelamen, iCoste);
        // Crew, hull and sails are already whole amounts when summed. Parts of 100, 50 and 30 with
        // fReparacion at 50 give 180 * 50 / 100 = 90.
        return sRiquezas::TruncateToAmount(static_cast<float>(iCantidad) * fReparacion / 100.0f);
    };
    // Food and science are not charged and keep the default of sRiquezas.
    sRiquezas coste;
    coste.iDinero = Recurso(inversion.dinero, pDef->coste.iDinero);
    coste.iMatPrimas = Recurso(inversion.matPrimas, pDef->coste.iMatPrimas);
    coste.iPoblacion = Recurso(inversion.poblacion, pDef->coste.iPoblacion);
    return coste;
}

#include "platform/Safeguards.h"
