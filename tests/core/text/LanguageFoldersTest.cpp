// The language folder tables and the handling of language numbers without folders.
#include "core/text/LanguageFolders.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// The language number is an index into the folder tables, and the expected names are listed here
// in that order. Language 0 has no subfolder, so its folders are just "texto\" and "audio\".
// Numbers outside 0 to 12 get a null folder, and ValidLanguageOrDefault turns them into the
// default language.
TEST(LanguageFoldersTest, EveryLanguageHasATextAndAnAudioFolder)
{
    const char* const languages[kLanguageCount] = {
        "",          "English\\",  "Spanish\\", "German\\",  "French\\", "Italian\\",    "Polish\\",
        "Russian\\", "Japanese\\", "Korean\\",  "Chinese\\", "Czech\\",  "US_English\\",
    };
    for (int32_t i = 0; i < kLanguageCount; ++i)
    {
        EXPECT_EQ(std::string(GetTextFolder(i)), std::string("texto\\") + languages[i]) << i;
        EXPECT_EQ(std::string(GetAudioFolder(i)), std::string("audio\\") + languages[i]) << i;
        EXPECT_EQ(ValidLanguageOrDefault(i), i);
    }
}

TEST(LanguageFoldersTest, NumbersOutsideTheTablesHaveNoFolder)
{
    // -1 and 13 are the nearest numbers outside the tables; the integer limits check the extremes.
    for (int32_t language : {-1, 13, 14, 1000, INT_MIN, INT_MAX})
    {
        EXPECT_EQ(GetTextFolder(language), nullptr) << language;
        EXPECT_EQ(GetAudioFolder(language), nullptr) << language;
        EXPECT_EQ(ValidLanguageOrDefault(language), kDefaultLanguage) << language;
    }
}
