// The unit production dialog's tab and producer choices.
#include "campaign_screens/dialogs/production/PestanyasProduccion.h"

#include "platform/Safeguards.h"

namespace produccion
{
// The troop masks do not overlap: INFA has bits 0 to 5, CABA 7 to 11 plus 22 and 23, ARTI 12 to 17
// and MAND 18 to 21. BARC's 7 shares bits with INFA, so it must not be tested against troop types.
uint32_t MascaraPestanya(uint32_t uPestanya)
{
    switch (uPestanya)
    {
    case kINFA:
        return 0x3Fu;
    case kCABA:
        return 0xC00F80u;
    case kARTI:
        return 0x3F000u;
    case kMAND:
        return kTiposMando;
    case kBARC:
        return 7u;
    default:
        return 0;
    }
}

bool EsPestanyaTropa(uint32_t uPestanya)
{
    return uPestanya == kINFA || uPestanya == kCABA || uPestanya == kARTI || uPestanya == kMAND;
}

bool SPestanyas::Habilitada(uint32_t uPestanya) const
{
    switch (uPestanya)
    {
    case kINFA:
        return bInfa;
    case kCABA:
        return bCaba;
    case kARTI:
        return bArti;
    case kMAND:
        return bMand;
    case kBARC:
        return bBarc;
    default:
        return false;
    }
}

// If no tab is enabled, uElegida stays at its default kINFA, so check Habilitada before relying on
// it.
SPestanyas ElegirPestanyas(const SEntradaPestanyas& entrada)
{
    SPestanyas out;
    if (entrada.bCuartel && entrada.iMapMode == 0)
    {
        const auto Tiene = [&](uint32_t uPestanya) {
            return (entrada.uTiposCuartel & MascaraPestanya(uPestanya)) != 0;
        };
        out.bInfa = Tiene(kINFA);
        out.bCaba = Tiene(kCABA);
        out.bArti = Tiene(kARTI);
        out.bMand = Tiene(kMAND);
        // Types 0x41000 hold a commander bit and an artillery bit, so kMAND is chosen.
        for (const uint32_t uPestanya : {kINFA, kMAND, kARTI, kCABA})
            if (out.Habilitada(uPestanya))
            {
                out.uElegida = uPestanya;
                break;
            }
    }
    const bool bActualTropa = EsPestanyaTropa(entrada.uActual) && out.Habilitada(entrada.uActual);
    out.bBarc = (entrada.bPuertoMilitar && entrada.iMapMode == 0) ||
                (entrada.bPuertoComercial && entrada.iMapMode == 1);
    // The port case: a usable troop tab or kBARC is kept, anything else becomes kBARC. With the
    // barracks as producer, a current kBARC gives way to the first enabled troop tab.
    if (out.bBarc && !entrada.bTropas)
        out.uElegida = bActualTropa || entrada.uActual == kBARC ? entrada.uActual : kBARC;
    else if (bActualTropa)
        out.uElegida = entrada.uActual;
    return out;
}

EProductor ElegirProductor(int32_t iMapMode, bool bCuartel, bool bPuertoMilitar, bool bPuertoComercial,
                           int32_t iProductorAnterior)
{
    if (iMapMode == 1)
        return bPuertoComercial ? PRODUCTOR_PUERTO_COMERCIAL : PRODUCTOR_NINGUNO;
    if (iMapMode != 0)
        return PRODUCTOR_NINGUNO;
    // Any previous value other than the military port opens the barracks.
    if (bCuartel && bPuertoMilitar)
        return iProductorAnterior == PRODUCTOR_PUERTO_MILITAR ? PRODUCTOR_PUERTO_MILITAR : PRODUCTOR_CUARTEL;
    if (bCuartel)
        return PRODUCTOR_CUARTEL;
    return bPuertoMilitar ? PRODUCTOR_PUERTO_MILITAR : PRODUCTOR_NINGUNO;
}
} // namespace produccion
