// The Europe campaign's sources compile with their map and text checks, and a fault in any of them, or in
// the map, fails the build at the file and line of the fault.
#include "CampaignSources.h"

#include "support/BuildFolders.h"
#include "support/TempDir.h"

#include "core/strings/StrHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Safeguards.h"

namespace map_checks_test
{
// The cases compile a temporary copy of the campaign's sources, so that one file can be changed
// without touching the folder it came from. One test compiles the copy as it stands. The
// parameterised one changes a single place in one file, writes that file back over its copy and
// compares the first complaint with the file's path, a line counted in the changed text and a
// message. The fixture creates the string handle table before each case and shuts it down
// afterwards, because the compiler works on such handles.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The Europe sources of their own folder, copied so that a case may change one.
struct SEuropeCopy
{
    TempDir folder;
    std::filesystem::path Own(const std::string& file) const { return folder.Path() / file; }

    SEuropeCopy()
    {
        const std::filesystem::path from = CORVESSA_EUROPA_SOURCES;
        // The path relative to the source folder is kept, so a file in a subfolder stays there:
        // the map must end up at map/mapa.txt inside the copy, where Compile looks for it.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(from))
            if (entry.is_regular_file())
                folder.Write(std::filesystem::relative(entry.path(), from).string(), ReadText(entry.path()));
    }
    // Compiles the copy with the extra checks that the fourth argument switches on. The map comes
    // from the copy, so a case can damage it, while the other two paths are the build's own
    // folders and stay unchanged by the cases.
    bool Compile(std::vector<std::string>& errors) const
    {
        // Starts with one byte so that a failed compile has something to clear; with an empty
        // vector the comparison of the result with the bytes below would prove nothing for a
        // failure.
        std::vector<uint8_t> bytes{1};
        const bool bCompiled = CompileCampaignSources(
            folder.Path(), bytes, errors,
            {CORVESSA_CAMPAIGN_SOURCES, folder.Path() / "map" / "mapa.txt", CORVESSA_SAMPLE_TEXTS});
        EXPECT_EQ(bCompiled, !bytes.empty());
        return bCompiled;
    }
};

class CampaignMapChecksTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StrHandleTableInit()); }
    void TearDown() override { StrHandleTableShutdown(); }
};

TEST_F(CampaignMapChecksTest, TheEuropeSourcesCompileAgainstTheirMap)
{
    const SEuropeCopy copy;
    std::vector<std::string> errors;
    EXPECT_TRUE(copy.Compile(errors)) << (errors.empty() ? "" : errors.front());
}

struct SMapFault
{
    const char* pszName;
    const char* pszFile; ///< of the Europe folder
    std::string from;    ///< replaced by `to`; empty: `to` is appended
    std::string to;
    std::string where; ///< the expected line is the first of the changed file holding this
    std::string error; ///< after "file:line: "
};

void PrintTo(const SMapFault& c, std::ostream* os)
{
    *os << c.pszName;
}

class CampaignMapFaults : public CampaignMapChecksTest, public ::testing::WithParamInterface<SMapFault>
{
};

// Applies the change in memory, writes the file over its copy, then works out the expected line
// from the changed text. The fault is often reported away from the change: in NeighbourOneWay the
// list of IRLANDA loses a name, but the complaint stands at the list of MAR_DE_IRLANDA, which is
// why a case gives `where` apart from `from`.
TEST_P(CampaignMapFaults, FailTheBuildAtTheirLine)
{
    const SMapFault& c = GetParam();
    const SEuropeCopy copy;
    std::string text = ReadText(copy.Own(c.pszFile));
    if (c.from.empty())
        text += c.to;
    else
    {
        const size_t uAt = text.find(c.from);
        ASSERT_NE(uAt, std::string::npos) << c.from;
        // The search text must occur once. If the sources later gain a second match, the case
        // stops here instead of silently changing whichever record comes first.
        ASSERT_EQ(text.find(c.from, uAt + 1), std::string::npos) << "not a single place: " << c.from;
        text.replace(uAt, c.from.size(), c.to);
    }
    copy.folder.Write(c.pszFile, text);
    const size_t uWhere = text.find(c.where);
    ASSERT_NE(uWhere, std::string::npos) << c.where;
    const auto uLine = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(uWhere), '\n');

    std::vector<std::string> errors;
    EXPECT_FALSE(copy.Compile(errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), copy.Own(c.pszFile).string() + ":" + std::to_string(uLine) + ": " + c.error);
}

// The keys of one province from its object name up to `.SCENARIO`. A case appends the old or the
// new scenario value to it; beginning with the object's name is what ties the match to this one
// record.
const std::string kGolfoFinlandia =
    "\"golfofinlandia\" .GRX_FILE \"Game/GameModes/Gestion/MapaEuropa/Provincias.v3d\" "
    ".VOLUME_FILE \"Game/GameModes/Gestion/MapaEuropa/Volumenes.v3d\" .SCENARIO ";

// In the map cases a cell is two characters. BorderNotANeighbour overwrites the first two cells,
// `....`, with `irsc`, putting IRLANDA beside SICILIA. HalfACell slips in a single dot, which
// leaves the first row with an odd length. BadFog swaps 8 and 20, so D1 is greater than D2. The
// function at the end uses `pszName` as the test's name, so it may hold letters, digits and
// underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CampaignMapFaults,
    ::testing::Values(
        SMapFault{"UnknownNeighbour", "provinces.sb", "[ \"ATLANTICO_NORTE\" \"MAR_DE_IRLANDA\" ]",
                  "[ \"ATLANTICO_NORTE\" \"MAR_DE_IRLANDA\" \"ATLANTIDA\" ]", "\"ATLANTIDA\"",
                  "record \"IRLANDA\": \"NEIGHBOURS\" names an unknown province \"ATLANTIDA\""},
        SMapFault{
            "NeighbourOneWay", "provinces.sb", "[ \"ATLANTICO_NORTE\" \"MAR_DE_IRLANDA\" ]",
            "[ \"ATLANTICO_NORTE\" ]",
            "\"ESCOCIA\" \"INGLATERRA\" \"IRLANDA\" \"MAR_DEL_NORTE\" ]",
            "record \"MAR_DE_IRLANDA\": neighbour \"IRLANDA\" does not name \"MAR_DE_IRLANDA\" among its "
            "neighbours"},
        SMapFault{"CapitalNeighbourOneWay", "capitals.sb", "[ \"BERLIN\" \"LONDRES\" \"DRESDE\"",
                  "[ \"LONDRES\" \"DRESDE\"", "[ \"PARIS\" \"VIENA\" \"SANPETESBURGO\"",
                  "record \"BERLIN\": neighbour \"PARIS\" does not name \"BERLIN\" among its neighbours"},
        SMapFault{
            "Unreached", "provinces.sb", "",
            ".ISLA [ .NAME \"PROV_ISLA\" .DESC \"\" .PRODUCTION [ 0 0 0 0 0 0 ] .CONSUMPTION [ 0 0 0 0 0 0 "
            "]\n"
            "  .GRX_OBJECT \"isla\" .GRX_FILE \"\" .VOLUME_FILE \"\" .SCENARIO \"\" .LOCATION \"LAND\"\n"
            "  .DEFENCE 1.0 .NEIGHBOURS [ ] ]\n",
            ".ISLA [", "record \"ISLA\": cannot be reached from \"ATLANTICO_NORTE\" through neighbours"},
        SMapFault{"DuplicatedProvince", "provinces.sb", "", ".IRLANDA [ ]\n", ".IRLANDA [ ]",
                  "record \"IRLANDA\": duplicate identifier"},
        SMapFault{
            "PlaceInAnotherProvince", "building_positions.sb", ".ANDALUCIA [ 370.0 0.0 250.0 ]",
            ".ANDALUCIA [ 1500.0 0.0 250.0 ]", "1500.0",
            "record \"DUMMY_BARRARECURSOS\": the place in \"ANDALUCIA\" at x 1500.0 z 250.0 lies outside "
            "its shape, in \"MEDITERRANEO_OCCIDENTAL\""},
        SMapFault{
            "PlaceOffTheMap", "building_positions.sb", ".ANDALUCIA [ 370.0 0.0 250.0 ]",
            ".ANDALUCIA [ 370.0 0.0 -150.0 ]", "-150.0",
            "record \"DUMMY_BARRARECURSOS\": the place in \"ANDALUCIA\" at x 370.0 z -150.0 lies outside "
            "its shape, on no province"},
        SMapFault{
            "CapitalOutsideItsProvince", "capitals.sb", "[ 810.0 0.0 1290.0 ]", "[ 50.0 0.0 1290.0 ]",
            "[ 50.0 0.0 1290.0 ]",
            "record \"PARIS\": the capital of \"ILE_DE_FRANCE\" at x 50.0 z 1290.0 lies outside its shape, "
            "in \"ATLANTICO_NORTE\""},
        SMapFault{"LegendOfNoProvince", "map/mapa.txt", "\nMAP\n", "\nzz ATLANTIDA\nMAP\n", "zz ATLANTIDA",
                  "\"ATLANTIDA\" is in the legend but is no province"},
        SMapFault{"ProvinceTwiceInTheLegend", "map/mapa.txt", "\nMAP\n", "\nzz SICILIA\nMAP\n", "zz SICILIA",
                  "province \"SICILIA\" is in the legend twice"},
        SMapFault{"NameWithoutText", "provinces.sb", "\"PROV_IRLANDA\"", "\"PROV_HIBERNIA\"", "PROV_HIBERNIA",
                  "record \"IRLANDA\": \"NAME\" \"PROV_HIBERNIA\" has no text in English"},
        SMapFault{"CountryDescriptionWithoutText", "countries.sb", "\"PAIS_SUECIA_DESC\"",
                  "\"PAIS_SUECIA_HISTORIA\"", "PAIS_SUECIA_HISTORIA",
                  "record \"SUECIA\": \"DESC\" \"PAIS_SUECIA_HISTORIA\" has no text in English"},
        SMapFault{"SeaWithoutNavalScenario", "provinces.sb", kGolfoFinlandia + "\"MAR_ABIERTO\"",
                  kGolfoFinlandia + "\"\"", "\"golfofinlandia\"",
                  "record \"GOLFOFINLANDIA\": \"SCENARIO\" names no battlefield"},
        SMapFault{"PortWithoutText", "ports.sb", ".NAME \"PUERTO_ODESA\"", ".NAME \"PUERTO_JERSON\"",
                  "PUERTO_JERSON",
                  "record \"PUERTO_ODESA\": \"NAME\" \"PUERTO_JERSON\" has no text in English"},
        SMapFault{"CapitalDescriptionWithoutText", "capitals.sb", "\"CAP_NAPOLES_DESC\"",
                  "\"CAP_NAPOLES_HISTORIA\"", "CAP_NAPOLES_HISTORIA",
                  "record \"NAPOLES\": \"DESC\" \"CAP_NAPOLES_HISTORIA\" has no text in English"},
        SMapFault{"PlayerDescriptionWithoutText", "players.sb", "\"JUG_SUECIA_DESC\"",
                  "\"JUG_SUECIA_HISTORIA\"", "JUG_SUECIA_HISTORIA",
                  "record \"JUG_SUECIA\": \"DESC\" \"JUG_SUECIA_HISTORIA\" has no text in English"},
        SMapFault{"QuestOfATechnologyOpeningAnother", "quests.sb", ".TECHNOLOGY \"TEC_COMERCIO\"",
                  ".TECHNOLOGY \"TEC_DIPLOMACIA\"", ".TECHNOLOGY \"TEC_DIPLOMACIA\" .ACTIVATION_TURNS 1",
                  "record \"QUEST_BOLSA_AMSTERDAM\": \"TECHNOLOGY\" names \"TEC_DIPLOMACIA\", which opens "
                  "\"QUEST_ALIANZA_SAJONA\""},
        SMapFault{"TwoQuestsOfOneTechnology", "quests.sb", ".TECHNOLOGY \"TEC_PUERTOS\"",
                  ".TECHNOLOGY \"TEC_COMERCIO\"", ".TECHNOLOGY \"TEC_COMERCIO\" .ACTIVATION_TURNS 2",
                  "record \"QUEST_PEAJE_SUND\": \"TECHNOLOGY\" names \"TEC_COMERCIO\", which opens "
                  "\"QUEST_BOLSA_AMSTERDAM\""},
        SMapFault{"UnknownCode", "map/mapa.txt", "\nMAP\n", "\nMAP\nqq", "qq", "unknown code 'qq'"},
        SMapFault{"HalfACell", "map/mapa.txt", "\nMAP\n", "\nMAP\n.", "...",
                  "the row is not whole cells of 2 characters"},
        SMapFault{"BorderNotANeighbour", "map/mapa.txt", "\nMAP\n....", "\nMAP\nirsc", "irsc",
                  "\"IRLANDA\" and \"SICILIA\" share a border or a coast, but \"IRLANDA\" does not name "
                  "\"SICILIA\" among its neighbours"},
        SMapFault{"BadFog", "map/mapa.txt", "FOG 8 20", "FOG 20 8", "FOG 20 8",
                  "FOG needs two sizes in cells, 0 <= D1 <= D2 <= 1024"}),
    [](const ::testing::TestParamInfo<SMapFault>& param) { return std::string(param.param.pszName); });
} // namespace map_checks_test
