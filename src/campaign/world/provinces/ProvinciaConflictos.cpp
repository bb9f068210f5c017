// CProvincia: what a conflict's outcome asks of the province: whether it still holds forces of its own, the
// order of its groups, and taking in a loser's withdrawing group.
#include "campaign/world/provinces/Provincia.h"

#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"

#include <algorithm>

bool CProvincia::HayFuerzas() const
{
    const sProvincia* pRecord = Record();
    if (pRecord == nullptr || m_Servicios.pEstado == nullptr)
        return false;
    const bool bTierra = GetTipoProvincia() == 0;
    for (uint32_t uID : pRecord->efectivoMilitar.setElementos)
        if (const SBatallon* pBatallon = m_Servicios.pEstado->GetBatallon(uID))
            if (pBatallon->Atributos.m_uUnidades > 0 && !(bTierra && (pBatallon->TipoTropa & sDefTropa::kTiposMando) != 0))
                return true;
    return false;
}

void CProvincia::OrdenarAgrupaciones(const CIdSet& grupos, std::vector<uint32_t>& out) const
{
    out.clear();
    if (const sProvincia* pRecord = Record())
        for (uint32_t uID : pRecord->efectivoMilitar.listOrdenAgrupaciones)
            if (grupos.Contains(uID) && std::find(out.begin(), out.end(), uID) == out.end())
                out.push_back(uID);
    for (uint32_t uID : grupos)
        if (std::find(out.begin(), out.end(), uID) == out.end())
            out.push_back(uID);
}

bool CProvincia::AceptaRetirada(uint32_t uIDAgrupacion, uint32_t /*uIDPerdedor*/, uint32_t /*uIDGanador*/) const
{
    // The rules' withdrawal provinces already are those the loser may reach; an army cannot stand at sea,
    // nor a fleet on land.
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return false;
    if (pEstado->GetEjercito(uIDAgrupacion) != nullptr)
        return GetTipoProvincia() == 0;
    return pEstado->GetFlota(uIDAgrupacion) != nullptr && GetTipoProvincia() == 1;
}

bool CProvincia::AcogerRetirada(uint32_t uIDAgrupacion, uint32_t uIDPerdedor, uint32_t uIDGanador)
{
    if (!AceptaRetirada(uIDAgrupacion, uIDPerdedor, uIDGanador) || m_Servicios.pGestorMilitar == nullptr ||
        m_Servicios.pMapa == nullptr)
        return false;
    CEstadoJuego& estado = *m_Servicios.pEstado;
    SEjercito* pEjercito = estado.GetEjercito(uIDAgrupacion);
    sProvPosInfo& actual = pEjercito != nullptr ? pEjercito->actProv : estado.GetFlota(uIDAgrupacion)->actProv;
    CAgrupacionMilitar* pGrupo = m_Servicios.pGestorMilitar->GetAgrupacion(pEjercito != nullptr ? 0 : 1, uIDAgrupacion);
    if (pGrupo == nullptr)
        return false;
    m_Servicios.pMapa->QuitarAgrupacionDeProvincia(pGrupo, actual.uIDProvincia);
    m_Servicios.pMapa->ColocarAgrupacion(pGrupo, m_uIDProvincia, TVector3{});
    // Placing writes the group's position only; its record must name the province it now stands in.
    actual.uIDProvincia = m_uIDProvincia;
    return true;
}

#include "platform/Safeguards.h"
