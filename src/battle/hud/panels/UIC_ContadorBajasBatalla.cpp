// The land and naval casualty counters' strength queries.
#include "battle/hud/panels/UIC_ContadorBajasBatalla.h"

#include "campaign/state/EstadoJuegoService.h"
#include "ui/widgets/units/ShipSource.h"
#include "ui/widgets/units/TroopSource.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
/// Sums of the sides 0 and 1 over the troops.
void SoldadosPorBando(const ITroopSource& tropas, uint64_t (&sumas)[2])
{
    for (uint32_t uID = tropas.GetFirstTropaId(); uID != 0; uID = tropas.GetNextTropaId(uID))
    {
        STroopView view;
        // The side is used as an index into two sums, so troops of any other side are skipped;
        // they would write outside the array.
        if (tropas.GetTropa(uID, view) && view.uBando <= 1)
            sumas[view.uBando] += view.uUnidades;
    }
}

uint32_t Acotado(uint64_t uValor)
{
    // The sums are kept in 64 bits and capped here, so a total too large shows as the maximum
    // instead of wrapping round to a small number.
    return static_cast<uint32_t>(std::min<uint64_t>(uValor, UINT32_MAX));
}

/// A ship's three strength values added as floats, truncated; nothing for values that are not a count.
uint32_t FuerzaBarco(const SShipView& view)
{
    const float fSuma = view.fCasco + view.fVelas + view.fTripulacion;
    // Written as a negation so that a NaN, which fails every comparison, also gives 0.
    if (!(fSuma > 0.0f))
        return 0;
    // 4294967040 is the largest float below 2^32; from there on the maximum is returned, as a
    // larger float would not fit the cast.
    return fSuma >= 4294967040.0f ? UINT32_MAX : static_cast<uint32_t>(fSuma);
}
} // namespace

CUIC_ContadorBajasCombate::CUIC_ContadorBajasCombate(CProc* pParent) : CUIC_ContadorBajas(pParent) {}

uint32_t CUIC_ContadorBajasCombate::GetValor(uint32_t uBando)
{
    if (m_Tropas.Get() == nullptr)
        return 0;
    uint64_t sumas[2] = {0, 0};
    SoldadosPorBando(*m_Tropas.Get(), sumas);
    // The attacker's total is at index 1; any other argument reads index 0.
    return Acotado(sumas[uBando == kBandoAtacante ? 1 : 0]);
}

uint32_t CUIC_ContadorBajasCombate::GetMaximo(uint32_t)
{
    // 0 means not measured yet, so the count is retried until troops are present and then kept.
    // Sides of 800 and 300 fix it at 800, and later losses do not shrink the scale.
    if (m_MaxLife == 0 && m_Tropas.Get() != nullptr)
    {
        uint64_t sumas[2] = {0, 0};
        SoldadosPorBando(*m_Tropas.Get(), sumas);
        m_MaxLife = Acotado(std::max(sumas[0], sumas[1]));
    }
    return m_MaxLife;
}

CUIC_ContadorBajasNaval::CUIC_ContadorBajasNaval(CProc* pParent) : CUIC_ContadorBajas(pParent) {}

uint32_t CUIC_ContadorBajasNaval::GetValor(uint32_t uBando)
{
    const IShipSource* pBarcos = m_Barcos.Get();
    const svcEstadoJuego* pEstado = GetEstadoJuego();
    if (pBarcos == nullptr || pEstado == nullptr)
        return 0;
    const uint32_t uTipo = uBando == kBandoAtacante ? 1 : 0;
    uint64_t uSuma = 0;
    for (uint32_t uID = pBarcos->GetFirstBarcoID(); uID != 0; uID = pBarcos->GetNextBarcoID(uID))
    {
        SShipView view;
        if (!pBarcos->GetBarco(uID, view))
            continue;
        // The side comes from the campaign owner of the ship, not from the view's side field; a
        // ship without an owner's side is not counted. Each ship is truncated before adding, so
        // two of 10.6 give 20, not 21.
        const SBando* pBando = pEstado->GetBandoDeBarco(view.uIDCampana);
        if (pBando != nullptr && pBando->Tipo == uTipo)
            uSuma += FuerzaBarco(view);
    }
    return Acotado(uSuma);
}

uint32_t CUIC_ContadorBajasNaval::GetMaximo(uint32_t)
{
    const IShipSource* pBarcos = m_Barcos.Get();
    // Measured once like the land maximum, but it needs no campaign state because the ships' own
    // side field is used.
    if (m_uMaxLife == 0 && pBarcos != nullptr)
    {
        uint64_t sumas[2] = {0, 0};
        for (uint32_t uID = pBarcos->GetFirstBarcoID(); uID != 0; uID = pBarcos->GetNextBarcoID(uID))
        {
            SShipView view;
            if (pBarcos->GetBarco(uID, view) && view.uBando <= 1)
                sumas[view.uBando] += FuerzaBarco(view);
        }
        m_uMaxLife = Acotado(std::max(sumas[0], sumas[1]));
    }
    return m_uMaxLife;
}
