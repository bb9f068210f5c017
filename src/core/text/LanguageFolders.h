// The language folders of texts and translated sounds, one pair per language number.
#pragma once

#include <cstdint>

inline constexpr int32_t kLanguageCount = 13;
/// The language of a configuration that names none, and of one that names a number without folders.
inline constexpr int32_t kDefaultLanguage = 1;

/// "texto\" for 0, "texto\English\" for 1 and so on; null outside 0 to 12.
const char* GetTextFolder(int32_t language);
/// "audio\" for 0, "audio\English\" for 1 and so on; null outside 0 to 12.
const char* GetAudioFolder(int32_t language);
/// The language itself when it has folders, otherwise kDefaultLanguage.
int32_t ValidLanguageOrDefault(int32_t language);
