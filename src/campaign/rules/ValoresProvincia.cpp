// What a province is worth to the rules: its weight in a military annexation and its defensive factors.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/MapDefs.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

// Goes from the province id through the map to its definition index and on to the definition. A
// missing service or an unknown province gives null, which both callers handle.
const sDefProvincia* CEvaluadorReglas::BuscarDefProvincia(uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia =
        m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    return pProvincia != nullptr && m_Servicios.pDefProvincias != nullptr
               ? m_Servicios.pDefProvincias->GetDef(pProvincia->GetIdxIDDef())
               : nullptr;
}

// With production 50 of a maximum 100 at weight 0.6, a port worth 0.1 and a capital worth 0.2, the
// weight is 0.3 + 0.1 + 0.2 = 0.6. An unknown province weighs 0.
float CEvaluadorReglas::GetPesoAnexionProvincia(uint32_t uIDProvincia) const
{
    const sDefProvincia* pDef = BuscarDefProvincia(uIDProvincia);
    if (pDef == nullptr)
        return 0.0f;
    const TReglasAnexionMilitar& reglas = m_ReglasGen.reglasAnexMilitar;
    float fPeso = 0.0f;
    // Without a largest production to measure against, production weighs nothing.
    if (reglas.fProdMaxima > 0.0f)
    {
        // This is the initial production from the definition, so the weight does not follow what
        // the province yields during play.
        const sRiquezas& prod = pDef->prodInicial;
        // Each amount becomes a float before the addition, so large amounts cannot overflow an
        // integer sum.
        const float fSuma = static_cast<float>(prod.iDinero) + static_cast<float>(prod.iMatPrimas) +
                            static_cast<float>(prod.iComida) + static_cast<float>(prod.iPoblacion) +
                            static_cast<float>(prod.iCiencia);
        fPeso = fSuma / reglas.fProdMaxima * reglas.fPesoProduccion;
    }
    // Index 0 stands for no port, and likewise for no capital below.
    if (pDef->uIdxPuerto != 0)
        fPeso += reglas.fPesoPuerto;
    if (pDef->uIdxCapital != 0)
        fPeso += reglas.fPesoCapital;
    return fPeso;
}

void CEvaluadorReglas::GetFactoresDefensivos(uint32_t uIDProvincia, float& fFactorAtacante,
                                             float& fFactorDefensor) const
{
    const sDefProvincia* pDef = BuscarDefProvincia(uIDProvincia);
    // The terrain only helps the defender; the attacker's factor stays neutral. Both outputs are
    // written even for an unknown province.
    fFactorAtacante = 1.0f;
    fFactorDefensor = pDef != nullptr ? pDef->fFactorDefensivo : 1.0f;
}

void CEvaluadorReglas::GetFactoresDefensivos(uint32_t /*uIDAtacante*/, uint32_t /*uIDDefensor*/,
                                             uint32_t uIDProvincia, float& fFactorAtacante,
                                             float& fFactorDefensor) const
{
    // The two sides do not influence the factors, so this form gives the same result as the one
    // without them.
    GetFactoresDefensivos(uIDProvincia, fFactorAtacante, fFactorDefensor);
}

#include "platform/Safeguards.h"
