// The camera following a ship.
#include "naval/ships/BarcoObjective.h"

#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

#include "platform/Safeguards.h"

namespace
{
// Answers the camera's questions about a ship from its battle identifier, looked up afresh on each
// call. The lookup gives null for a missing manager, identifier 0, an unlisted ship or one without
// a controller; position and heading then repeat the last values stored.
const CBarcoBase* Buscar(const svcGestorBarcos* pBarcos, uint32_t uIDBarco)
{
    const CBarcoBase* pBarco = pBarcos != nullptr && uIDBarco != 0 ? pBarcos->GetBarco(uIDBarco) : nullptr;
    return pBarco != nullptr && pBarco->GetAI() != nullptr ? pBarco : nullptr;
}
} // namespace

void CBarcoObjective::GetTargetPoint(TVector2& point) const
{
    if (const CBarcoBase* pBarco = Buscar(m_pBarcos, m_uIDBarco))
        m_Ultimo = pBarco->GetAI()->GetPosicion();
    point = m_Ultimo;
}

float CBarcoObjective::GetHeading() const
{
    if (const CBarcoBase* pBarco = Buscar(m_pBarcos, m_uIDBarco))
        m_fUltimoRumbo = pBarco->GetMovimiento().GetLastDireccion();
    return m_fUltimoRumbo;
}

const void* CBarcoObjective::GetTarget() const
{
    return Buscar(m_pBarcos, m_uIDBarco);
}
