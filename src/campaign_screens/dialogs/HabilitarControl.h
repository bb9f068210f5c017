// Resuming or suspending a dialog's control, whether its definition made it a button or a plain control.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>

/// Nothing for an id the dialog does not hold.
inline void HabilitarControl(CUIC_Dialogo& dlg, uint32_t uId, bool bHabilitar)
{
    CUIC* pCtrl = dlg.GetButton(uId);
    if (pCtrl == nullptr)
        pCtrl = dlg.GetControl(uId);
    if (pCtrl == nullptr)
        return;
    if (bHabilitar)
        pCtrl->Resume();
    else
        pCtrl->Suspend();
}
