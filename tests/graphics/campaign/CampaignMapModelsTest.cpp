// The campaign map tool's builder: the files it makes from a source, and the faults of a source or of the
// definitions it names with their file and line.
#include "MapModels.h"
#include "MapSource.h"
#include "RouteModels.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <variant>

#include "platform/Safeguards.h"

namespace
{
// Two provinces that share both model files, so each file must collect the shapes of both. The
// keys are in upper case and the object names in lower case, which shows in the tests which of the
// two a result uses.
const std::vector<SMapProvince> kProvinces = {
    {"ALFA", "alfa", "Mapa/Formas.v3d", "Mapa/Volumenes.v3d", "", ""},
    {"BETA", "beta", "Mapa/Formas.v3d", "Mapa/Volumenes.v3d", "", ""}};

// Parsing and building in one step. A source that does not parse never reaches the builder, so
// `output` then stays as the caller passed it.
bool Build(const std::string& text, const std::vector<SMapProvince>& provinces, SMapOutput& output,
           std::vector<std::string>& errors)
{
    SMapSource source;
    return ParseMapSource("mapa.txt", text, source, errors) &&
           BuildMapModels(source, provinces, "defs.dat", output, errors);
}

// The map has two rows of four cells of size 20. An upper-case letter is a cell of its province
// and marks the reference point too: ALFA has 2 cells, BETA has 4.
TEST(CampaignMapModelsTest, WritesBothModelsAndTheFogScaledToTheCells)
{
    SMapOutput output;
    std::vector<std::string> errors;
    ASSERT_TRUE(
        Build("# a comment\nCELL 20\nLEGEND\na ALFA\nb BETA\nMAP\naAb.\n.bbB\n", kProvinces, output, errors))
        << errors.front();
    // One file for each of the two paths the provinces share, and one for the fog.
    ASSERT_EQ(output.models.size(), 3u);
    const SV3dFile& shapes = output.models.at("Mapa/Formas.v3d");
    const SV3dFile& second = output.models.at("Mapa/Volumenes.v3d");
    EXPECT_EQ(output.models.count(kMapFogModel), 1u);
    std::vector<std::string> meshes;
    std::vector<std::string> markers;
    for (const SV3dChunk& chunk : shapes.vChunks)
    {
        if (const auto* pMesh = std::get_if<SV3dGeometry>(&chunk))
            meshes.push_back(pMesh->header.name + ":" + std::to_string(pMesh->mesh.vertices.uCount));
        if (const auto* pMarker = std::get_if<SV3dDummy>(&chunk))
            markers.push_back(pMarker->header.parent + ">" + pMarker->header.name);
    }
    // Four vertices a cell: 2 cells give 8 and 4 cells give 16.
    EXPECT_EQ(meshes, (std::vector<std::string>{"alfa:8", "beta:16"}));
    EXPECT_EQ(markers, (std::vector<std::string>{"alfa>alfa_ref1", "beta>beta_ref1"}));
    // The reference cells' centres, for what stands on the provinces: the first row is the north.
    using Points = std::vector<std::array<float, 2>>;
    // 'A' is in column 1 of the first row, so x = 1.5 * 20 = 30. With two rows the northern one is
    // centred at z = 1.5 * 20 = 30. 'B', in column 3 of the southern row, gives (70, 10).
    EXPECT_EQ(output.references.at("ALFA"), (Points{{30.0f, 30.0f}}));
    EXPECT_EQ(output.references.at("BETA"), (Points{{70.0f, 10.0f}}));
    std::vector<std::string> volumes;
    for (const SV3dChunk& chunk : second.vChunks)
    {
        // The second model holds geometry only; the reference markers are found in the shapes
        // model alone.
        ASSERT_TRUE(std::holds_alternative<SV3dGeometry>(chunk));
        volumes.push_back(std::get<SV3dGeometry>(chunk).header.name);
    }
    EXPECT_EQ(volumes, (std::vector<std::string>{"alfa", "beta"}));
    // The fog's distances grow with the cell: for a size of 20 they are 40 and 100, two and five
    // cells.
    EXPECT_NE(output.fogDefinition.find(".D1 40.0\n.D2 100.0\n.SAT 1.0\n"), std::string::npos)
        << output.fogDefinition;
}

struct SFaultCase
{
    const char* name;
    const char* text;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const SFaultCase& c)
{
    return out << c.name;
}

class CampaignMapFaultTest : public ::testing::TestWithParam<SFaultCase>
{
};

// Only the first message is compared, as one fault may lead to others. A failed build must also
// leave no models behind, so that a caller cannot write half a map.
TEST_P(CampaignMapFaultTest, NamesTheFileAndLine)
{
    SMapOutput output;
    std::vector<std::string> errors;
    EXPECT_FALSE(Build(GetParam().text, kProvinces, output, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), GetParam().expected);
    EXPECT_TRUE(output.models.empty());
}

// Lines count from 1 over the whole text. An unknown character is reported at its map row, a
// province without cells at its legend line, a GRX object without a shape at the LEGEND line, and
// a missing map at the last line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CampaignMapFaultTest,
    ::testing::Values(
        SFaultCase{"UnknownCharacter", "CELL 1\nLEGEND\na ALFA\nb BETA\nMAP\naB\naxb\n",
                   "mapa.txt:7: unknown character 'x'"},
        SFaultCase{"ProvinceWithoutCells", "CELL 1\nLEGEND\na ALFA\nb BETA\nMAP\naA\n",
                   "mapa.txt:4: province \"BETA\" has no cells"},
        SFaultCase{"GrxObjectWithoutShape", "CELL 1\nLEGEND\na ALFA\nMAP\naA\n",
                   "mapa.txt:2: GRX object \"beta\" of province \"BETA\" has no shape in the legend"},
        SFaultCase{"LegendKeyNoProvince", "CELL 1\nLEGEND\na ALFA\nb BETA\nc GAMMA\nMAP\nabc\n",
                   "mapa.txt:5: \"GAMMA\" is no province of defs.dat"},
        SFaultCase{"LegendTwice", "CELL 1\nLEGEND\na ALFA\na BETA\nMAP\na\n",
                   "mapa.txt:4: 'a' is in the legend twice"},
        SFaultCase{"UpperCaseLegend", "CELL 1\nLEGEND\nA ALFA\nMAP\na\n",
                   "mapa.txt:3: a legend line is one lower-case letter and a province key"},
        SFaultCase{"BadCell", "CELL -3\nLEGEND\na ALFA\nb BETA\nMAP\nab\n",
                   "mapa.txt:1: CELL needs one size above 0 and at most 100000"},
        SFaultCase{"NoMap", "CELL 1\nLEGEND\na ALFA\n", "mapa.txt:3: no LEGEND followed by a MAP"}),
    CaseName<SFaultCase>);

TEST(CampaignMapModelsTest, RefusesFileNamesOutsideTheDataFolder)
{
    // The refused forms are a leading "..", an absolute path, a ".." hidden behind a folder, an
    // empty name, a drive letter and a folder without a file name.
    for (const char* pszPath :
         {"../Formas.v3d", "/tmp/Formas.v3d", "Mapa/../../x.v3d", "", "C:/x.v3d", "Mapa/"})
    {
        std::vector<SMapProvince> provinces = kProvinces;
        // Only BETA's second file changes, so the message has to name BETA. These provinces are
        // written by hand and not read from a definitions file, and the message gives their line
        // as 0.
        provinces[1].volumeFile = pszPath;
        SMapOutput output;
        std::vector<std::string> errors;
        EXPECT_FALSE(Build("CELL 1\nLEGEND\na ALFA\nb BETA\nMAP\nab\n", provinces, output, errors))
            << pszPath;
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front(), std::string("defs.dat:0: province \"BETA\": \"") + pszPath +
                                      "\" is not a file inside the data folder");
    }
    // Backslashes are accepted as separators as long as the path stays inside the folder.
    EXPECT_TRUE(IsPathInsideData("Game\\GameModes\\Mapa.v3d"));
}
// One ribbon a neighbouring pair, in both models under the same name, whatever order or repetition the
// graphs give the pair in; edges to nowhere and loops are left out.
TEST(CampaignMapRoutesTest, OneRibbonANeighbouringPairInBothModels)
{
    const std::vector<SRoutePlace> places = {
        {"PARIS", 0.0f, 0.0f}, {"LONDRES", 0.0f, 100.0f}, {"PUERTO", 50.0f, 50.0f}};
    // The second edge repeats the first in reverse, {2, 2} is a loop and 7 is past the three
    // places, which leaves two pairs.
    const std::vector<std::pair<size_t, size_t>> edges = {{0, 1}, {1, 0}, {2, 1}, {2, 2}, {0, 7}};
    std::map<std::string, SV3dFile> models;
    BuildRouteModels(places, edges, models);
    ASSERT_EQ(models.size(), 2u);
    const auto Ribbons = [](const SV3dFile& file)
    {
        std::vector<std::string> names;
        for (const SV3dChunk& chunk : file.vChunks)
            if (const auto* pMesh = std::get_if<SV3dGeometry>(&chunk))
                names.push_back(pMesh->header.name);
        return names;
    };
    // A ribbon's name follows the order in which its pair is first given: {2, 1} becomes
    // PUERTO-LONDRES, not sorted by index.
    const std::vector<std::string> expected = {"PARIS-LONDRES", "PUERTO-LONDRES"};
    EXPECT_EQ(Ribbons(models.at(kRoutesModel)), expected);
    EXPECT_EQ(Ribbons(models.at(kRoutesPickModel)), expected);
    // The first ribbon runs along z from one end to the other, across x by its width, above the shapes.
    const auto* pFirst = std::get_if<SV3dGeometry>(&models.at(kRoutesModel).vChunks[1]);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->mesh.vertices.uCount, 4u);
    // The box holds the minimum x, y, z and then the maximum. PARIS at z = 0 and LONDRES at z =
    // 100 set the ends, both have x = 0, so the width must reach to either side of 0.
    EXPECT_EQ(pFirst->aBox[2], 0.0f);
    EXPECT_EQ(pFirst->aBox[5], 100.0f);
    EXPECT_GT(pFirst->aBox[1], 0.0f);
    EXPECT_LT(pFirst->aBox[0], 0.0f);
    EXPECT_GT(pFirst->aBox[3], 0.0f);
}

} // namespace
