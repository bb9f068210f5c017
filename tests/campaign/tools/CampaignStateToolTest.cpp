// The campaignstate tool over the sample data: the same seed prints the same campaign, the human option
// and the faults it reports.
#include "CampaignSaveFile.h"
#include "CampaignStatePrinter.h"
#include "SampleDataFolder.h"
#include "support/StringTableScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>
#include <vector>

namespace
{
// GoogleTest builds a new fixture object for each test, so no test inherits state from the one
// before it.
class CampaignStateToolTest : public ::testing::Test
{
protected:
    // Prints one new campaign into local streams and then replaces both strings, even when
    // printing fails. A test can therefore reuse the same out and err for several runs and compare
    // err as a whole, with no text left over from an earlier run.
    bool Run(const SNewCampaignOptions& options, std::string& out, std::string& err)
    {
        std::ostringstream o, e;
        const bool bOk = PrintNewCampaign(options, o, e);
        out = o.str();
        err = e.str();
        return bOk;
    }

    // As a member, the scope is in place before a test body starts and lasts until that body has
    // ended, so it covers every Run call.
    SStringTableScope m_Strings;
};

TEST_F(CampaignStateToolTest, TwoRunsOfOneSeedPrintTheSameCampaign)
{
    // The options are filled by position, so the order of the fields matters: data folder, human
    // player's country, seed, conflict province, attacker, defender, save file and its date.
    SNewCampaignOptions options{kSampleDataFolder, "", 1, {}, {}, {}, {}, {}};
    std::string primera, segunda, err;
    ASSERT_TRUE(Run(options, primera, err)) << err;
    ASSERT_TRUE(Run(options, segunda, err)) << err;
    EXPECT_EQ(primera, segunda);
    // The trailing space in "player JUG_FRANCIA " makes the identifier match as a whole word and
    // not as the start of a longer one.
    for (const char* pszLinea : {"player JUG_FRANCIA ", "country FRANCIA player JUG_FRANCIA",
                                 "province ILE_DE_FRANCE country FRANCIA owner JUG_FRANCIA", "army ", "fleet "})
        EXPECT_NE(primera.find(pszLinea), std::string::npos) << pszLinea;
    EXPECT_EQ(primera.find("JUGADOR_LOCAL_HUMANO"), std::string::npos);
    // The initial armies and fleets take their names from the sample's names file and texts.
    EXPECT_NE(primera.find(" Davout "), std::string::npos) << primera;
    EXPECT_NE(primera.find("French Squadron"), std::string::npos);

    // Only the seed changes, so any difference in the output comes from it.
    options.uSeed = 2;
    std::string otra;
    ASSERT_TRUE(Run(options, otra, err));
    EXPECT_NE(otra, primera) << "the seed draws the identifiers";
}

TEST_F(CampaignStateToolTest, TheHumanOptionAndFaults)
{
    std::string out, err;
    ASSERT_TRUE(Run({kSampleDataFolder, "RUSIA", 1, {}, {}, {}, {}, {}}, out, err)) << err;
    EXPECT_NE(out.find("name JUG_RUSIA kind JUGADOR_LOCAL_HUMANO country RUSIA"), std::string::npos) << out;
    EXPECT_NE(out.find("relations "), std::string::npos);
    // The heading "relations " cannot satisfy this search, because its "s" stands where the
    // pattern has a space.
    EXPECT_EQ(out.find("relation JUG_"), std::string::npos) << "a new campaign's cells are all new";

    EXPECT_FALSE(Run({kSampleDataFolder, "ATLANTIDA", 1, {}, {}, {}, {}, {}}, out, err));
    // Comparing the whole text also proves that exactly one message was written, ended by one
    // newline.
    EXPECT_EQ(err, std::string(kSampleDataFolder) + "/campaign/definitions.dat:0: no country definition "
                                                     "\"ATLANTIDA\"\n");
    EXPECT_FALSE(Run({"/nonexistent-folder", "", 1, {}, {}, {}, {}, {}}, out, err));
    EXPECT_EQ(err, "/nonexistent-folder/campaign/definitions.dat:0: the campaign definitions cannot be read\n");
}
TEST_F(CampaignStateToolTest, AConflictSetsTheScenarioFromTheProvincesGroupsAndGarrison)
{
    std::string out, err;
    SNewCampaignOptions options{kSampleDataFolder, "", 1, "ILE_DE_FRANCE", "AUSTRIA", "FRANCIA", {}, {}};
    ASSERT_TRUE(Run(options, out, err)) << err;
    EXPECT_NE(out.find("conflict ILE_DE_FRANCE place 0 attacker JUG_AUSTRIA defender JUG_FRANCIA\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("scenario attacking-players 1 "), std::string::npos);
    // Austria still counts as one attacking player though it has no group in the province, which
    // is why no "start-army attacker" line may appear below.
    EXPECT_NE(out.find(" attacking-groups 0 defending-groups 1 "), std::string::npos) << "France's army only";
    EXPECT_NE(out.find("start-army defender "), std::string::npos);
    EXPECT_EQ(out.find("start-army attacker "), std::string::npos);
    EXPECT_NE(out.find("start-garrison battalions "), std::string::npos);

    // The countries stay the same and only the province changes, this time to a sea one, so the
    // defender starts with ships.
    options.conflictProvince = "CANAL_DE_LA_MANCHA";
    ASSERT_TRUE(Run(options, out, err)) << err;
    EXPECT_NE(out.find("start-ship defender "), std::string::npos) << "France's fleet at sea";

    // Each row breaks one choice: an unknown province, an attacking country without a player, and
    // one country on both sides. In the last row FRANCIA exists, but no second player is left to
    // defend.
    for (const auto& [pszProvincia, pszAtacante, pszDefensor, pszFalta] :
         std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
             {"ATLANTIDA", "AUSTRIA", "FRANCIA", "no province \"ATLANTIDA\""},
             {"BOHEMIA", "ATLANTIDA", "FRANCIA", "no player of the country \"ATLANTIDA\""},
             {"BOHEMIA", "FRANCIA", "FRANCIA", "no other player of the country \"FRANCIA\""}})
    {
        EXPECT_FALSE(Run({kSampleDataFolder, "", 1, pszProvincia, pszAtacante, pszDefensor, {}, {}}, out, err));
        EXPECT_EQ(err, std::string(kSampleDataFolder) + "/campaign/definitions.dat:0: " + pszFalta + "\n");
    }
}

TEST_F(CampaignStateToolTest, ANewSaveCopiedTwiceKeepsItsBytesAndDamagedFilesFail)
{
    TempDir carpeta;
    const std::string nueva = (carpeta.Path() / "nueva.sav").string();
    const std::string copia = (carpeta.Path() / "copia.sav").string();
    const std::string otra = (carpeta.Path() / "otra.sav").string();
    // The date is stored in the save, as the dump below shows, so the new save and its copies must
    // all use this one for their bytes to match.
    const SaveDate fecha{1, 1, 1805, 9, 0, 0};
    std::string out, err;
    ASSERT_TRUE(Run({kSampleDataFolder, "PRUSIA", 1, {}, {}, {}, nueva, fecha}, out, err)) << err;
    // With a save file named, the campaign goes to that file and nothing is printed.
    EXPECT_EQ(out, "");
    std::ostringstream errores;
    ASSERT_TRUE(CopySaveFile(nueva, copia, {}, fecha, errores)) << errores.str();
    // Copying the copy catches a loss that would show only after a second load and save.
    ASSERT_TRUE(CopySaveFile(copia, otra, {}, fecha, errores)) << errores.str();
    // Binary mode keeps line-end translation from altering the bytes. A file that cannot be opened
    // reads as an empty string, so success of the copies is asserted first.
    auto leer = [](const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(leer(copia), leer(nueva));
    EXPECT_EQ(leer(otra), leer(nueva));

    std::ostringstream dump;
    ASSERT_TRUE(DumpSaveFile(nueva, dump, errores));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means
    // "begins with".
    EXPECT_EQ(dump.str().rfind("version 5.5 date 1/1/1805 9:0:0 player ", 0), 0u) << dump.str();
    EXPECT_NE(dump.str().find("\nchunk 26 size 24 records -\n"), std::string::npos) << dump.str();
    EXPECT_EQ(dump.str().find("missing"), std::string::npos) << dump.str();
    // A file of the base format, without our own chunks, says which it lacks.
    const std::string entera = leer(nueva);
    // The explicit length of 8 is needed because the literal contains zero bytes and would
    // otherwise end after the first one. The number 33 is 0x21, stored low byte first. The search
    // takes the last match, and cutting there leaves chunk 26 as the end of the file.
    const size_t uFin26 = entera.rfind(std::string("\x21\0\0\0\x10\0\0\0", 8)); // chunk 33's header
    ASSERT_NE(uFin26, std::string::npos);
    const std::string base = carpeta.Write("base.sav", entera.substr(0, uFin26)).string();
    std::ostringstream dumpBase;
    ASSERT_TRUE(DumpSaveFile(base, dumpBase, errores));
    EXPECT_NE(dumpBase.str().find("\nchunk 26 size 24 records -\nchunks 33, 34, 35 and 36 missing: "), std::string::npos)
        << dumpBase.str();

    // A cut file fails to load, names itself, and the copy goes on from the state as it was.
    const std::string corta = carpeta.Write("corta.sav", leer(nueva).substr(0, 100)).string();
    // The files in braces are ones whose load is expected to fail, so the copy succeeds here
    // because the cut file is rejected. The same cut file as the source makes the copy fail, and
    // so does an intact file in this list.
    ASSERT_TRUE(CopySaveFile(nueva, copia, {corta}, fecha, errores)) << errores.str();
    EXPECT_EQ(leer(copia), leer(nueva));
    std::ostringstream fallo;
    EXPECT_FALSE(CopySaveFile(corta, copia, {}, fecha, fallo));
    EXPECT_EQ(fallo.str().rfind(corta + ": chunk ", 0), 0u) << fallo.str();
    EXPECT_FALSE(CopySaveFile(nueva, copia, {nueva}, fecha, fallo)) << "a file that loads is no failure";
}
} // namespace

namespace
{
TEST_F(CampaignStateToolTest, TheMapPrintsEveryLiveProvinceWithItsPlaces)
{
    std::ostringstream o, e;
    ASSERT_TRUE(PrintNewCampaignMap({kSampleDataFolder, "", 1, {}, {}, {}, {}, {}}, o, e)) << e.str();
    const std::string out = o.str();
    // Sea provinces first, each land province with its places, the capitals' own instead of a flag; the
    // holder's armies in their own category.
    EXPECT_EQ(out.rfind("province ", 0), 0u);
    // This compares the first sea line with the first land line. A missing " sea " would give
    // npos, the largest value, and fail the check.
    EXPECT_LT(out.find(" sea "), out.find(" land "));
    for (const char* pszLinea :
         {"province MAR_BALTICO sea holder - groups 0 0 0 0 ", "province BAJA_AUSTRIA land holder JUG_AUSTRIA groups 1 0 0 0 0 ",
          "capital VIENA@1650.0,450.0 buildings ", " PALACIO@1650.0,550.0 ", " CUARTEL_BASICO@", "province BOHEMIA land "})
        EXPECT_NE(out.find(pszLinea), std::string::npos) << pszLinea << "\n" << out;
    // Cuts out Bohemia's line alone, from its name up to the next newline, so that the checks
    // below cannot match another province's text.
    const size_t uBohemia = out.find("province BOHEMIA ");
    const std::string bohemia = out.substr(uBohemia, out.find('\n', uBohemia) - uBohemia);
    EXPECT_NE(bohemia.find(" flag@"), std::string::npos) << bohemia;
    // A minus sign right after the "@" would mean a negative first coordinate.
    EXPECT_EQ(bohemia.find(" flag@-"), std::string::npos) << bohemia;
    EXPECT_EQ(bohemia.find(" capital "), std::string::npos) << bohemia;
    EXPECT_EQ(out.find("bars@-"), std::string::npos) << "every land province has a place for its bars";
}
} // namespace
