// Edit box texts for the lobby pages.
#include "frontend/lobby/LobbyText.h"

#include "ui/framework/controls/UIC_EditBox.h"

#include <cstring>

StrHandle EditBoxText(CUIC* pControl)
{
    const auto* pEdit = dynamic_cast<const CUIC_EditBox*>(pControl);
    return pEdit != nullptr ? StrHandle(std::u16string_view(pEdit->GetEditText())) : StrHandle("");
}

bool IsEmptyText(const StrHandle& hText)
{
    const char* pszText = hText.Text();
    return pszText == nullptr || std::strlen(pszText) == 0;
}
