// The box of a battle that could not be launched.
#include "frontend/setup/BatallaNoLanzada.h"

#include "core/runtime/FourCC.h"
#include "ui/framework/service/GameServices.h"

#include "platform/Safeguards.h"

// A null page is skipped just like a null service, because the box is opened over a page. The
// caller gets no result that tells whether it was shown.
void ShowBattleNotLaunched(svcCommonMB* pCommonMB, CUIC* pPage)
{
    if (pCommonMB != nullptr && pPage != nullptr)
        pCommonMB->ShowMessageBoxSmall(pPage, FourCC("MBNL"), StrHandle("LTEXT_UI_MB_BATALLA_NO_LANZADA_TITLE"),
                                       StrHandle("LTEXT_UI_MB_BATALLA_NO_LANZADA_BODY"), svcCommonMB::MB_NORMAL,
                                       0xC0000001u, {}, {});
}
