// What the army and navy selection dialogs share: the experience price, the panel's number texts, the
// country names, and the check buttons of experience and technologies.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <string>

class CUIC;
class CUIC_Dialogo;

namespace selection
{
/// One experience level of a unit of that base price: the percentage's share rounded to a multiple of 50.
int32_t ExperienceStep(uint32_t uPorcExperiencia, int32_t iBaseCost);
/// "%u", or "  -" for 0.
std::string ValueText(uint32_t uValue);
/// The text key of a great power's name by its country key; none for any other country.
StrHandle CountryNameKey(const StrHandle& hPaisKey);
/// Sets the text of the dialog's text control of that id, when there is one.
void SetControlText(const CUIC_Dialogo& dialog, uint32_t uId, const StrHandle& hText);
void SetControlText(const CUIC_Dialogo& dialog, uint32_t uId, const std::string& text);
/// Checks or unchecks the dialog's check button of that id, without message.
void ShowChecked(const CUIC_Dialogo& dialog, uint32_t uId, bool bChecked);
/// Suspends or resumes the control, when there is one.
void SetSuspended(CUIC* pControl, bool bSuspended);
/// EXP1..EXP5: resumed with the first `uLevel` checked, or all suspended.
void ShowExperienceButtons(const CUIC_Dialogo& dialog, bool bShow, uint32_t uLevel);
/// Remaining credits in WTMO: decimal and a line break.
void ShowCredits(const CUIC_Dialogo& dialog, int32_t iRemaining);
/// The id of EXP1..EXP5 or MTE1..MTE5 for a 1-based number.
uint32_t NumberedId(const char* pszPrefix, uint32_t uNumber);
/// 1..5 for the ids of that prefix, else 0.
uint32_t NumberOfId(const char* pszPrefix, uint32_t uId);
} // namespace selection
