// The naval battle's check of ships for the lockstep host.
#include "naval/mode/NavalOrderCheck.h"

#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

// A ship without an AI is judged by the side stored in its data.
int32_t BandoDeBarco(const CBarcoBase& barco)
{
    const CBarcoAI* pAI = barco.GetAI();
    return pAI != nullptr ? pAI->GetBandoEfectivo(true) : barco.GetDatos().m_TipoBando;
}

bool CNavalOrderCheck::IsTroopOfSide(uint32_t uTroopId, uint32_t uSide) const
{
    const CBarcoBase* pBarco =
        m_pBarcos != nullptr && uTroopId != 0 ? m_pBarcos->GetBarco(uTroopId) : nullptr;
    // Both sides are widened to 64 bits so that a negative side such as -1 cannot match the
    // unsigned 4294967295.
    return pBarco != nullptr && static_cast<int64_t>(BandoDeBarco(*pBarco)) == static_cast<int64_t>(uSide);
}

void CNavalOrderCheck::Poner()
{
    // A second call would otherwise save this check as its own predecessor, and Quitar would then
    // put it back instead of the earlier one.
    if (m_bPuesto)
        return;
    m_pAnterior = GetNetOrderCheck();
    SetNetOrderCheck(this);
    m_bPuesto = true;
}

void CNavalOrderCheck::Quitar()
{
    if (!m_bPuesto)
        return;
    // Someone registered after this one keeps its place.
    if (GetNetOrderCheck() == this)
        SetNetOrderCheck(m_pAnterior);
    m_pAnterior = nullptr;
    m_bPuesto = false;
}

#include "platform/Safeguards.h"
