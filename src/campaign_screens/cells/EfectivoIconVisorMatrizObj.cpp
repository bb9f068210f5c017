// The battalion and ship cells: their number, their layers and their tint.
#include "campaign_screens/cells/EfectivoIconVisorMatrizObj.h"

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// Fills and tints the grid cells that stand for a single campaign unit. Init builds the pictures
// through the base class and stores the unit's ID once that has worked; OnShow later passes this
// ID to the shared ColorEfectivo, so the tint is worked out afresh at each showing and not kept.
// The services arrive through SetServicios, and a battalion's Init needs the military one
// beforehand, or its number stays 0.
constexpr uint32_t kMascaraMando = 0x3C0000;
} // namespace

uint32_t SServiciosCeldaEfectivo::ColorEfectivo(uint32_t uIDEfectivo, uint32_t uTipo) const
{
    const CDatosMapaGestion* pMapa = pEstado != nullptr ? pEstado->GetDatosMapaGestion() : nullptr;
    const bool bTraslado = pMapa != nullptr && pMapa->IsEfectivoEnTraslado(uIDEfectivo, uTipo == 1);
    const bool bOfrecido = pDiplomacia != nullptr && pDiplomacia->IsEfectivoEnMensaje(uIDEfectivo, uTipo);
    // The two marks are independent and can add up: a unit both in transfer and on offer gets
    // alpha 155 and red and green 200, which packs to 0x9BC8C8FF.
    const uint32_t uAlfa = bTraslado ? 155u : 255u;
    const uint32_t uRojoVerde = bOfrecido ? 200u : 255u;
    return (uAlfa << 24) | (uRojoVerde << 16) | (uRojoVerde << 8) | 255u;
}

bool CBatallonIconVisorMatrizObj::Init(CUIC* pOwner, uint32_t uIDBatallon, const StrHandle& hNormal,
                                       const StrHandle& hSelect, const StrHandle& hPulsada,
                                       const StrHandle& hTextNormal, const StrHandle& hTextSelect,
                                       const StrHandle& hTextPulsada, const StrHandle& hTextVacio)
{
    if (!InitFromStyles(pOwner, hNormal, hSelect, hPulsada, hTextNormal, hTextSelect, hTextPulsada, hTextVacio))
        return false;
    uint32_t uNumero = 0;
    if (const svcGestorMilitar* pMilitar = m_Servicios.pMilitar)
    {
        if ((pMilitar->GetTipoEfectivo(uIDBatallon, 0) & kMascaraMando) != 0)
        {
            // The two lookups take the ID and the kind in opposite order: GetTipoEfectivo has the
            // ID first, GetIDAgrupacionDeEfectivo the kind 0 first.
            const CEjercito* pEjercito = pMilitar->GetEjercito(pMilitar->GetIDAgrupacionDeEfectivo(0, uIDBatallon));
            uNumero = pEjercito != nullptr ? pEjercito->GetNumEfectivos() : 0;
        }
        else
            uNumero = pMilitar->GetAtributoBatallon(uIDBatallon, false);
    }
    SetText(StrHandle(std::to_string(uNumero)));
    m_uIDBatallonIcon = uIDBatallon;
    return true;
}

void CBatallonIconVisorMatrizObj::OnShow()
{
    SetColour(m_Servicios.ColorEfectivo(m_uIDBatallonIcon, 0));
}

bool CBarcoIconVisorMatrizObj::Init(CUIC* pOwner, uint32_t uIDBarco, const sIconRecord& barco,
                                    const sIconRecord* pEjercito1, const sIconRecord* pEjercito2)
{
    if (!InitParts(pOwner, barco, pEjercito1, pEjercito2))
        return false;
    m_uIDBarcoIcon = uIDBarco;
    return true;
}

void CBarcoIconVisorMatrizObj::OnShow()
{
    SetColour(m_Servicios.ColorEfectivo(m_uIDBarcoIcon, 1));
}

uint32_t CBarcoIconVisorMatrizObj::GetIDParte(int32_t iX, int32_t iY) const
{
    const CIconVisorMatrizObj* pParte = HitTest(iX, iY);
    if (pParte == nullptr)
        return 0;
    if (pParte == GetPrimary())
        return m_uIDBarcoIcon;
    const TBarco* pBarco = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBarco(m_uIDBarcoIcon) : nullptr;
    // Secondary layers count from 1 but setEjercitos from 0, so layer 2 reads entry 1. The size
    // test gives 0 when the ship now carries fewer armies than the cell was built with.
    for (uint32_t u = 1; pBarco != nullptr && u <= 2; ++u)
        if (pParte == GetSecondary(u))
            return u <= pBarco->setEjercitos.size() ? pBarco->setEjercitos[u - 1] : 0;
    return 0;
}
