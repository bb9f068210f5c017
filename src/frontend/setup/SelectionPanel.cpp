// The helpers shared by the army and navy selection dialogs.
#include "frontend/setup/SelectionPanel.h"

#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <array>
#include <cmath>
#include <cstring>

namespace selection
{
// The product is taken in 64 bits so that a high price cannot overflow before the division, which
// drops any fraction of a credit.
int32_t ExperienceStep(uint32_t uPorcExperiencia, int32_t iBaseCost)
{
    // The share is whole credits first; the step is that share's fiftieth, rounded, in fifties.
    const int64_t iShare = static_cast<int64_t>(uPorcExperiencia) * iBaseCost / 100;
    // For 15 percent of 1250 the share is 187, which is 3.74 fifties, rounded to 4, so the step is
    // 200. A share under 25 credits gives a step of 0.
    const float fFifties = static_cast<float>(iShare) * 0.02f;
    return static_cast<int32_t>(std::lround(fFifties)) * 50;
}

std::string ValueText(uint32_t uValue)
{
    return uValue == 0 ? std::string("  -") : std::to_string(uValue);
}

StrHandle CountryNameKey(const StrHandle& hPaisKey)
{
    static constexpr std::array<const char*, 5> kKeys = {"AUSTRIA", "RUSIA", "PRUSIA", "GRAN_BRETANYA",
                                                         "FRANCIA"};
    // An empty handle leaves here, before its text would reach strcmp.
    if (!hPaisKey)
        return StrHandle();
    // The match is exact and case-sensitive: "RUSIA" yields the key "LTEXT_PAIS_RUSIA".
    for (const char* pszKey : kKeys)
        if (std::strcmp(hPaisKey.Text(), pszKey) == 0)
            return StrHandle(std::string_view(std::string("LTEXT_PAIS_") + pszKey));
    return StrHandle();
}

void SetControlText(const CUIC_Dialogo& dialog, uint32_t uId, const StrHandle& hText)
{
    // A dynamic_cast of null is null, so a missing control and one of another kind are both passed
    // over silently.
    if (auto* pText = dynamic_cast<CUIC_Text*>(dialog.GetControl(uId)))
        pText->SetText(hText);
}

void SetControlText(const CUIC_Dialogo& dialog, uint32_t uId, const std::string& text)
{
    SetControlText(dialog, uId, StrHandle(std::string_view(text)));
}

void ShowChecked(const CUIC_Dialogo& dialog, uint32_t uId, bool bChecked)
{
    // As with texts, an id that is absent or not a check box is ignored.
    if (auto* pBox = dynamic_cast<CUIC_CheckBox*>(dialog.GetControl(uId)))
        pBox->SetChecked(bChecked);
}

void SetSuspended(CUIC* pControl, bool bSuspended)
{
    if (pControl == nullptr)
        return;
    if (bSuspended)
        pControl->Suspend();
    else
        pControl->Resume();
}

// With level 3, EXP1 to EXP3 are checked and EXP4 and EXP5 unchecked. Buttons the dialog lacks are
// skipped, and hidden ones keep their check state.
void ShowExperienceButtons(const CUIC_Dialogo& dialog, bool bShow, uint32_t uLevel)
{
    for (uint32_t i = 1; i <= 5; ++i)
    {
        CUIC* pButton = dialog.GetControl(NumberedId("EXP", i));
        if (pButton == nullptr)
            continue;
        if (!bShow)
        {
            pButton->Suspend();
            continue;
        }
        pButton->Resume();
        ShowChecked(dialog, NumberedId("EXP", i), i <= uLevel);
    }
}

void ShowCredits(const CUIC_Dialogo& dialog, int32_t iRemaining)
{
    SetControlText(dialog, FourCC("WTMO"), std::to_string(iRemaining) + "\n");
}

// The first letter lands in the highest byte, so "EXP" with 1 gives 0x45585031. The prefix needs
// at least three characters and the number must be 0 to 9 to remain one digit. The unsigned char
// casts prevent sign extension into the higher bytes.
uint32_t NumberedId(const char* pszPrefix, uint32_t uNumber)
{
    // A three-letter prefix and the digit.
    return (static_cast<uint32_t>(static_cast<unsigned char>(pszPrefix[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(pszPrefix[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(pszPrefix[2])) << 8) | ('0' + uNumber);
}

// This inverts NumberedId by trying the five candidates, so an MTE id asked about with the prefix
// "EXP" gives 0.
uint32_t NumberOfId(const char* pszPrefix, uint32_t uId)
{
    for (uint32_t i = 1; i <= 5; ++i)
        if (NumberedId(pszPrefix, i) == uId)
            return i;
    return 0;
}
} // namespace selection

#include "platform/Safeguards.h"
