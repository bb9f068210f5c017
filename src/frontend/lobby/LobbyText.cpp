// Edit box and text control texts for the lobby pages.
#include "frontend/lobby/LobbyText.h"

#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/keyboard/UIC_GestorFocus.h"

#include <cstring>

// Moves text between controls and string handles. The kind of control is found with dynamic_cast,
// so a null or unsuitable one reads as the empty text and is ignored on writing. SetTextOfKey only
// looks up the localised text and leaves the rest to SetTextOf.
StrHandle EditBoxText(CUIC* pControl)
{
    const auto* pEdit = dynamic_cast<const CUIC_EditBox*>(pControl);
    return pEdit != nullptr ? StrHandle(std::u16string_view(pEdit->GetEditText())) : StrHandle("");
}

bool IsEmptyText(const StrHandle& hText)
{
    const char* pszText = hText.Text();
    // A null pointer and a zero-length string count alike, but a single space is text.
    return pszText == nullptr || std::strlen(pszText) == 0;
}

void SetTextOf(CUIC* pControl, const StrHandle& hText)
{
    if (auto* pText = dynamic_cast<CUIC_Text*>(pControl))
        pText->SetText(hText);
    else if (auto* pWrap = dynamic_cast<CUIC_WrapText*>(pControl))
        pWrap->SetText(hText);
}

void SetTextOfKey(CUIC* pControl, const char* pszKey)
{
    SetTextOf(pControl, pszKey != nullptr ? GetLocalizedText(StrHandle(pszKey)) : StrHandle(""));
}

CUIC* InDialogOrFocus(const CUIC_Dialogo& dialogo, uint32_t uFocus, uint32_t uId)
{
    // The dialog's own control wins when both hold the id.
    if (CUIC* pControl = dialogo.GetControl(uId))
        return pControl;
    const auto* pFocus = dynamic_cast<const CUIC_GestorFocus*>(dialogo.GetControl(uFocus));
    return pFocus != nullptr ? pFocus->GetControl(uId) : nullptr;
}
