// The military minister's value of an order: units to form or heal from its report; every other kind 0.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/world/MapaGestion.h"
#include "campaign/world/Provincia.h"

#include <cmath>

float CAIGestion_Militar::EvaluatePreference(const TAIGestionOrder& orden)
{
    float v = 0.0f;
    switch (orden.tipo)
    {
    case TO_FORMAR_BATALLON:
    {
        const sDefTropa* pDef =
            m_svcDefTropas.Get() != nullptr ? m_svcDefTropas->GetDef(orden.formarBatallon.uIdxTropa) : nullptr;
        const uint32_t uIDProvincia = m_svcMapaGestion.Get() != nullptr
                                          ? m_svcMapaGestion->GetProvinciaCapitalDePais(orden.formarBatallon.uIDPais)
                                          : 0;
        const CProvincia* pProvincia =
            uIDProvincia != 0 ? static_cast<const svcMapaGestion*>(m_svcMapaGestion.Get())->GetProvincia(uIDProvincia)
                              : nullptr;
        if (pDef != nullptr && pProvincia != nullptr)
            v = m_Report.GetPreferenciaBatallon(pDef->tipo, pProvincia->GetIDEdificioMilitar(0));
        break;
    }
    case TO_FORMAR_BARCO_MILITAR:
    {
        const sDefBarco* pDef =
            m_svcDefBarcos.Get() != nullptr ? m_svcDefBarcos->GetDef(orden.formarBarcoMilitar.uIdxFlota) : nullptr;
        if (pDef != nullptr)
            v = m_Report.GetPreferenciaBarco(pDef->tipo, orden.formarBarcoMilitar.uIDPuerto);
        break;
    }
    case TO_CURAR_EFECTIVO:
        // The only value not rounded.
        return orden.curarEfectivo.tipoAgrupacion != 0 ? m_Report.GetMejoraBarco(orden.curarEfectivo.uIDEfectivo)
                                                       : m_Report.GetMejoraBatallon(orden.curarEfectivo.uIDEfectivo);
    default:
        break;
    }
    return std::floor(v * 1000.0f) / 1000.0f;
}
#include "platform/Safeguards.h"
