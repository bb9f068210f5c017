// The stage names of the staged state runner.
#include "battle/ai/manager/StateControl.h"

#include <cstring>

// Turns a diagnostic name into the plain stage name by pointing past its prefix; nothing is
// copied, so the result lives as long as the string passed in.
const char* StateControlPlainName(const char* pszEntryName)
{
    if (pszEntryName == nullptr)
        return "UNKNOWN";
    constexpr const char kPrefix[] = "SCT_run_";
    // sizeof counts the closing zero, hence the minus one: 8 characters.
    constexpr size_t kPrefixLength = sizeof kPrefix - 1;
    return std::strncmp(pszEntryName, kPrefix, kPrefixLength) == 0 ? pszEntryName + kPrefixLength
                                                                   : pszEntryName;
}

#include "platform/Safeguards.h"
