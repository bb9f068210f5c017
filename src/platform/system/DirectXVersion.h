// The DirectX version provider: which DirectX the system reports, and how versions compare.
#pragma once

#include <cstdint>

namespace platform
{
struct DirectXVersion
{
    uint32_t uMajor = 0;
    uint32_t uMinor = 0;
    char cLetter = ' '; ///< ' ' for no letter
};

inline constexpr DirectXVersion kDirectX9_0c{9, 0, 'c'};

/// The version the diagnostic provider reports (9.0c unless a test set another); false when it cannot tell.
bool QueryDirectXVersion(DirectXVersion* out);
/// For tests: the provider answers this version from now on, or fails when given null.
void SetDirectXVersion(const DirectXVersion* version);
/// Back to the answer 9.0c.
void ResetDirectXVersion();

/// major * 65536 + minor * 256 + the letter's place in the alphabet ('a' or 'A' is 1; no letter is 0).
uint32_t DirectXVersionCode(const DirectXVersion& version);
/// Compares major, minor and letter in turn, so large parts never spill into each other.
bool IsDirectXOlderThan9_0c(const DirectXVersion& version);
} // namespace platform
