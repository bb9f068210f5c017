// The DirectX version provider and version comparison.
#include "platform/system/DirectXVersion.h"

#include <tuple>

namespace platform
{
namespace
{
DirectXVersion g_version = kDirectX9_0c;
bool g_bAvailable = true;

// Folds case first, so 'c' and 'C' both give 3. Anything that is not a letter, such as the ' ' of
// a version without one, gives 0 and so sorts before 'a'.
uint32_t LetterPart(char letter)
{
    const char lower = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
    return (lower >= 'a' && lower <= 'z') ? static_cast<uint32_t>(lower - 'a' + 1) : 0;
}
} // namespace

bool QueryDirectXVersion(DirectXVersion* out)
{
    if (!out || !g_bAvailable)
        return false;
    *out = g_version;
    return true;
}

void SetDirectXVersion(const DirectXVersion* version)
{
    // Null changes only the flag: g_version keeps its old value, which stays out of reach until a
    // version is set again.
    g_bAvailable = version != nullptr;
    if (version)
        g_version = *version;
}

void ResetDirectXVersion()
{
    SetDirectXVersion(&kDirectX9_0c);
}

uint32_t DirectXVersionCode(const DirectXVersion& version)
{
    // 9.0c gives 9 * 65536 + 0 * 256 + 3 = 589827.
    return version.uMajor * 65536u + version.uMinor * 256u + LetterPart(version.cLetter);
}

bool IsDirectXOlderThan9_0c(const DirectXVersion& version)
{
    return std::make_tuple(version.uMajor, version.uMinor, LetterPart(version.cLetter)) <
           std::make_tuple(kDirectX9_0c.uMajor, kDirectX9_0c.uMinor, LetterPart(kDirectX9_0c.cLetter));
}
} // namespace platform

#include "platform/Safeguards.h"
