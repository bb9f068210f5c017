// The DirectX version check through the platform's diagnostic provider.
#include "app/DirectXCheck.h"

#include "platform/system/DirectXVersion.h"
#include "platform/system/MessageBox.h"

#include <cstdio>

namespace
{
/// Room for "9.0" or "9.0c" and the terminator.
constexpr size_t kVersionTextSize = 10;

void FormatVersion(const platform::DirectXVersion& version, char* pszText, size_t textCapacity)
{
    if (pszText == nullptr || textCapacity == 0)
        return;
    if (version.cLetter != ' ' && version.cLetter != '\0')
        std::snprintf(pszText, textCapacity, "%u.%u%c", version.uMajor, version.uMinor, version.cLetter);
    else
        std::snprintf(pszText, textCapacity, "%u.%u", version.uMajor, version.uMinor);
}

/// The provider's answer with its code and text; false, with both cleared, when it has none.
bool QueryVersion(platform::DirectXVersion* pVersion, uint32_t* pCode, char* pszText, size_t textCapacity)
{
    if (pCode != nullptr)
        *pCode = 0;
    if (pszText != nullptr && textCapacity > 0)
        pszText[0] = '\0';
    // Without the provider, the system libraries' file versions would be asked; there are none here, and
    // that route never yields a letter for version 9 anyway.
    if (!platform::QueryDirectXVersion(pVersion))
        return false;
    if (pCode != nullptr)
        *pCode = platform::DirectXVersionCode(*pVersion);
    FormatVersion(*pVersion, pszText, textCapacity);
    return true;
}
} // namespace

int32_t GetDirectXVersion(uint32_t* pCode, char* pszText, size_t textCapacity)
{
    platform::DirectXVersion version;
    return QueryVersion(&version, pCode, pszText, textCapacity) ? DXVERSION_OK : DXVERSION_FAILED;
}

bool CheckDirectXVersion()
{
    platform::DirectXVersion version;
    char szVersion[kVersionTextSize] = {};
    // Compared part by part, so that an odd minor or letter cannot spill into the major part of the code.
    if (QueryVersion(&version, nullptr, szVersion, sizeof(szVersion)) &&
        !platform::IsDirectXOlderThan9_0c(version))
        return true;
    char szMessage[64];
    std::snprintf(szMessage, sizeof(szMessage), "DirectX %s installed", szVersion);
    platform::MessageBox(szMessage, "DirectX ERRONEOUS VERSION", platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

#include "platform/Safeguards.h"
