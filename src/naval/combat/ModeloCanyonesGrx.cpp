// The cones' view of a ship's graphic object.
#include "naval/combat/ModeloCanyonesGrx.h"

#include "graphics/objects/GrxShip.h"
#include "naval/ships/DatosBarco.h"

#include "platform/Safeguards.h"

// Answers the cones' questions about a ship's cannons by passing them to its graphic object, which
// is read again from m_Datos in each call, so an object that appears or goes is noticed at once.
// Without one, counts are 0, cannon lookups fail and firing lines are dropped.
int32_t CModeloCanyonesGrx::GetNumCubiertas()
{
    return m_Datos.m_pGrxBarco != nullptr ? m_Datos.m_pGrxBarco->GetMarkers().iHighestDeck : 0;
}

bool CModeloCanyonesGrx::GetCanyon(int32_t iLado, int32_t iCubierta, int32_t iNumero, TVector3& out)
{
    return m_Datos.m_pGrxBarco != nullptr &&
           m_Datos.m_pGrxBarco->GetCannonPosition(iLado, iCubierta, iNumero, out, false, 0.0f, 0.0f, 0.0f);
}

void CModeloCanyonesGrx::GetExtension(int32_t iLado, TVector3& proa, TVector3& popa)
{
    // Without a graphic object proa and popa keep the caller's values, so set them beforehand.
    if (m_Datos.m_pGrxBarco != nullptr)
        m_Datos.m_pGrxBarco->GetBatteryExtent(iLado, proa, popa);
}

int32_t CModeloCanyonesGrx::GetCubiertaPrincipal()
{
    return m_Datos.m_pGrxBarco != nullptr ? m_Datos.m_pGrxBarco->GetMainDeck() : 0;
}

void CModeloCanyonesGrx::SetConos(const std::vector<TVector3>& puntos0, const std::vector<TVector3>& puntos1,
                                  uint32_t cPrimero0, uint32_t cPrimero1, uint32_t cSegundo0, uint32_t cSegundo1)
{
    if (m_Datos.m_pGrxBarco != nullptr)
        m_Datos.m_pGrxBarco->SetFiringTargets(puntos0, puntos1, cPrimero0, cPrimero1, cSegundo0, cSegundo1);
}
