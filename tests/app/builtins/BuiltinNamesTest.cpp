// Built-in paths: the forms the data tree expects, and the language folders beside them.
#include "app/builtins/BuiltinNames.h"

#include "core/text/LanguageFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{
// Compares the built-in path constants with the spellings the data tree uses, mostly by rebuilding
// a path from its parts. Campaign icons and language folders use backslashes, while the default
// text list uses a forward slash, so these strings are compared exactly and not as normalised
// paths.
bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}
} // namespace

TEST(BuiltinNamesTest, CampaignIconsCarryTheirFullPrefix)
{
    const std::string_view prefix = "Game\\GameModes\\Gestion\\Iconos3D\\";
    for (const char* path : kCampaignIconModels)
    {
        const std::string_view text = path;
        // On a text shorter than the prefix, substr returns what there is, so the comparison fails
        // without throwing.
        EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text;
        EXPECT_TRUE(EndsWith(text, ".V3D")) << text;
        EXPECT_EQ(text.find('/'), std::string_view::npos) << text;
    }
    // One entry is pinned by position, since the loop would not notice two icons changing places.
    EXPECT_STREQ(kCampaignIconModels[14], "Game\\GameModes\\Gestion\\Iconos3D\\CruzAzul\\IconoCruzAzul.V3D");
}

TEST(BuiltinNamesTest, FlagsPairModelsWithTheirNodes)
{
    for (int k = 1; k <= 5; ++k)
    {
        // Names count from 1 and the arrays from 0: k = 3 pairs "Bandera3.V3D" with "PosBandera3",
        // both at index 2.
        EXPECT_EQ(std::string(kFigureFlagModels[k - 1]), "Bandera" + std::to_string(k) + ".V3D");
        EXPECT_EQ(std::string(kFigureFlagNodes[k - 1]), "PosBandera" + std::to_string(k));
    }
    EXPECT_EQ(std::string(kFlagModelFolder) + "BanderaA.V3D", kFlagModelA);
    EXPECT_EQ(std::string(kEffectsFolder) + "Effects" + kEffectsExtension, kEffectTableFile);
}

TEST(BuiltinNamesTest, TextAndSoundFilesOfALanguage)
{
    // What the text tables and the sound banks prefix for LANGUAGE 2 and 0.
    EXPECT_EQ(std::string(GetTextFolder(2)) + "menu.sb", "texto\\Spanish\\menu.sb");
    EXPECT_EQ(std::string(GetAudioFolder(2)) + "voz.ogg", "audio\\Spanish\\voz.ogg");
    // Language 0 adds no folder of its own, so its files lie directly under the base folder.
    EXPECT_EQ(std::string(GetTextFolder(0)) + "menu.sb", "texto\\menu.sb");
    EXPECT_EQ(std::string(GetAudioFolder(0)) + "voz.ogg", "audio\\voz.ogg");
    EXPECT_STREQ(kDefaultTextListFile, "texto/DefText.sb");
}
