// The tooltip reached through the control that carries it: a button's lives in its sensitive zone.
#include "ui/framework/windows/UIC_ToolTip.h"

#include "ui/framework/controls/UIC_Boton.h"

void CUIC_ToolTip::SetActiveForward(CUIC* pControl)
{
    auto* pZone = dynamic_cast<CUIC_ZonaSensible*>(pControl);
    if (const auto* pButton = dynamic_cast<const CUIC_Boton*>(pControl))
        pZone = pButton->GetZone();
    if (pZone != nullptr && pZone->GetToolTip() != nullptr)
        pZone->GetToolTip()->SetActive(true);
}

#include "platform/Safeguards.h"
