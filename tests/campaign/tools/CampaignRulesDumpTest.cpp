// The campaign data tool's rules command: the sample's seven rule files print as the checked-in text, and a
// broken file is named with its missing section.
#include "RulesDump.h"
#include "SampleDataFolder.h"

#include "core/files/FileSystem.h"
#include "support/BuildFolders.h"
#include "support/StringTableScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
constexpr const char* kNodo = "Game/GameModes/Gestion/Reglas/Reglas.sb";

TEST(CampaignRulesDumpTest, TheSamplesRulesPrintAsTheGoldenFile)
{
    SStringTableScope strings;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_TRUE(DumpCampaignRules(kSampleDataFolder, "campaign/definitions.dat", kNodo, out, err))
        << err.str();
    std::ifstream golden(std::filesystem::path(CORVESSA_CAMPAIGN_TESTS) / "tools" / "rules.expected");
    const std::string expected((std::istreambuf_iterator<char>(golden)), {});
    EXPECT_EQ(out.str(), expected);
}

TEST(CampaignRulesDumpTest, AFailingFileIsNamedWithItsSection)
{
    SStringTableScope strings;
    TempDir dir;
    // The sample's node and files, the scoring file without its victory types.
    dir.Write("nodo.sb",
              std::string(".REGLAS_PUNTUACIONES_FILE \"p.sb\"\n") +
                  ".REGLAS_GENERALES_FILE \"Game/GameModes/Gestion/Reglas/ReglasGenerales.sb\"\n"
                  ".REGLAS_RES_BATALLA_FILE \"Game/GameModes/Gestion/Reglas/ReglasResolucionBatalla.sb\"\n"
                  ".REGLAS_TECNOLOGIAS_FILE \"Game/GameModes/Gestion/Reglas/DefReglasTecnologias.sb\"\n"
                  ".REGLAS_EDIFICIOS_FILE \"Game/GameModes/Gestion/Reglas/DefReglasEdificios.sb\"\n");
    dir.Write("p.sb", ".PUNTOS_CONSERVAR_CAPITAL 1");
    AddSearchPath(dir.Path().string());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_FALSE(DumpCampaignRules(kSampleDataFolder, "campaign/definitions.dat", "nodo.sb", out, err));
    EXPECT_EQ(err.str(), "p.sb:0: lacks \"PUNTOS_CONSERVAR_PROVINCIAS\"\n");
    EXPECT_EQ(out.str().find("rules: loaded"), std::string::npos);
}
} // namespace
