// The campaign map screen's general information frame: its window made from the definition and kept in
// step with the frame.
#include "campaign_screens/panels/UIC_VentanaInfoGeneralGestion.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/windows/UIC_Ventana.h"

#include "platform/Safeguards.h"

// Ties one child window to this frame's life: Start builds it once the base has started, and
// SetActive, Suspend and Resume reach the window before the base class.
bool CUIC_VentanaInfoGeneralGestion::Start(const CSBNode& params)
{
    const CSBNode ventana = params.GetChild("VENTANA");
    if (CUIC::Start(params) && !ventana.IsEmpty())
    {
        m_pVentana = CreateChildControl<CUIC_Ventana>("UIC_VENTANA", this);
        if (m_pVentana != nullptr && m_pVentana->Start(ventana))
            return true;
    }
    // Shared exit for every failure. The window must be killed before Stop, which clears the
    // pointer and would leave nothing to kill it by.
    KillChild(m_pVentana);
    Stop();
    return false;
}

void CUIC_VentanaInfoGeneralGestion::Stop()
{
    m_pVentana = nullptr;
    CUIC::Stop();
}

void CUIC_VentanaInfoGeneralGestion::SetActive(bool bActive)
{
    if (m_pVentana != nullptr)
        m_pVentana->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_VentanaInfoGeneralGestion::Suspend()
{
    if (m_pVentana != nullptr)
        m_pVentana->Suspend();
    CUIC::Suspend();
}

void CUIC_VentanaInfoGeneralGestion::Resume()
{
    if (m_pVentana != nullptr)
        m_pVentana->Resume();
    CUIC::Resume();
}
