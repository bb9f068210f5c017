// The DirectX version check of start-up: the version code and text, and the warning for an old version.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t DXVERSION_OK = 0;
inline constexpr int32_t DXVERSION_FAILED = -1;
/// 9.0c, the oldest version the game runs on.
inline constexpr uint32_t kMinDirectXVersionCode = 0x90003;

/// Asks the diagnostic provider. On success writes the code (major * 65536 + minor * 256 + letter) and the
/// text ("9.0" or "9.0c", cut to the capacity) and returns DXVERSION_OK; otherwise a negative result with
/// the code 0 and an empty text.
int32_t GetDirectXVersion(uint32_t* pCode, char* pszText, size_t textCapacity);
/// True for 9.0c or newer; otherwise shows "DirectX <version> installed" titled "DirectX ERRONEOUS VERSION"
/// and returns false.
bool CheckDirectXVersion();
