// campaignrun's set-up reader: the sample set-up and the complaints of bad ones, each naming file and line.
#include "CampaignSetup.h"

#include "SampleDataFolder.h"
#include "support/CaseNames.h"
#include "support/StringTableScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// The reader turns a set-up file into a campaign record, or returns false with one complaint made
// of path, line and reason. The sample is read through its real path and must leave the empire
// empty and the turns at 0. Bad set-ups are short texts written to a temporary folder, one fault
// in each.
TEST(CampaignRunSetup, SampleSetUpHasEveryPlayerAComputer)
{
    SStringTableScope strings;
    SCampanaPrueba campana;
    std::string sError;
    ASSERT_TRUE(LeerCampanaPrueba(
        std::string(kSampleDataFolder) + "/Game/GameModes/Gestion/Pruebas/campana.sb", campana, sError))
        << sError;
    EXPECT_TRUE(campana.sImperio.empty());
    EXPECT_EQ(campana.uTurnos, 0u);
}

struct SMalCase
{
    const char* name;
    const char* texto;
    const char* error; ///< after "FILE:"
};
void PrintTo(const SMalCase& c, std::ostream* os)
{
    *os << c.name;
}

class CampaignRunSetupMal : public ::testing::TestWithParam<SMalCase>
{
};

TEST_P(CampaignRunSetupMal, ComplaintNamesFileAndLine)
{
    // The string table's scope opens before the read and outlasts it.
    SStringTableScope strings;
    TempDir dir;
    const std::string sFichero = dir.Write("c.sb", GetParam().texto).string();
    SCampanaPrueba campana;
    std::string sError;
    EXPECT_FALSE(LeerCampanaPrueba(sFichero, campana, sError));
    EXPECT_EQ(sError, sFichero + ":" + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CampaignRunSetupMal,
    ::testing::Values(SMalCase{"no seed", ".IMPERIO \"\" .DIFICULTAD 1 .MODO_JUEGO 1 .TURNOS 0",
                               "1: \"SEMILLA\" is missing"},
                      SMalCase{"difficulty out of range",
                               ".SEMILLA 1\n.IMPERIO \"\"\n.DIFICULTAD 3\n.MODO_JUEGO 1 .TURNOS 0",
                               "3: \"DIFICULTAD\" must be a number from 0 to 2"},
                      SMalCase{"empire not a text",
                               ".SEMILLA 1 .DIFICULTAD 1 .MODO_JUEGO 1 .TURNOS 0\n.IMPERIO 4",
                               "2: \"IMPERIO\" must be a country's text, or \"\" for none"},
                      SMalCase{"turns negative",
                               ".SEMILLA 1 .IMPERIO \"\" .DIFICULTAD 1 .MODO_JUEGO 1\n.TURNOS -2",
                               "2: \"TURNOS\" must be a number from 0 to 2147483646"}),
    SCaseNameFromPrint());
} // namespace
