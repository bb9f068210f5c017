// The two language folder tables.
#include "core/text/LanguageFolders.h"

namespace
{
// 0 is the language-neutral base folder.
constexpr const char* kTextFolders[kLanguageCount] = {
    "texto\\",          "texto\\English\\", "texto\\Spanish\\",    "texto\\German\\",   "texto\\French\\",
    "texto\\Italian\\", "texto\\Polish\\",  "texto\\Russian\\",    "texto\\Japanese\\", "texto\\Korean\\",
    "texto\\Chinese\\", "texto\\Czech\\",   "texto\\US_English\\",
};

// Must keep the order of kTextFolders, since one language number indexes both tables: 4 is the
// French folder in each. A new language needs an entry in both and a higher kLanguageCount; a
// forgotten entry would be a null pointer.
constexpr const char* kAudioFolders[kLanguageCount] = {
    "audio\\",          "audio\\English\\", "audio\\Spanish\\",    "audio\\German\\",   "audio\\French\\",
    "audio\\Italian\\", "audio\\Polish\\",  "audio\\Russian\\",    "audio\\Japanese\\", "audio\\Korean\\",
    "audio\\Chinese\\", "audio\\Czech\\",   "audio\\US_English\\",
};

// Guards the indexing of both tables; the parameter is signed, so -1 is refused just like 13.
bool HasFolders(int32_t language)
{
    return language >= 0 && language < kLanguageCount;
}
} // namespace

const char* GetTextFolder(int32_t language)
{
    return HasFolders(language) ? kTextFolders[language] : nullptr;
}

const char* GetAudioFolder(int32_t language)
{
    return HasFolders(language) ? kAudioFolders[language] : nullptr;
}

int32_t ValidLanguageOrDefault(int32_t language)
{
    // The base folder counts as having folders, so 0 stays 0, while 13 becomes 1.
    return HasFolders(language) ? language : kDefaultLanguage;
}

#include "platform/Safeguards.h"
