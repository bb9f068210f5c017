// The campaign data tool: the sample compiles to the same bytes every time and loads back field for field
// as its sources say; faulty sources are refused with the file, line and record of each fault.
#include "SampleDataFolder.h"
#include "CampaignSources.h"
#include "CampaignDump.h"

#include "campaign/defs/CampaignDefs.h"
#include "core/sb/SBParser.h"
#include "defs/DefsTestSupport.h"
#include "support/TempDir.h"

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The sample built again, loaded through the game's services, beside its parsed sources.
class SampleSourcesTest : public DefsTest
{
protected:
    void SetUp() override
    {
        std::vector<std::string> errors;
        ASSERT_TRUE(CompileCampaignSources(CORVESSA_CAMPAIGN_SOURCES, m_Bytes, errors))
            << (errors.empty() ? "" : errors.front());
        const CRefPtr<CStream> stream = StreamOver(std::string(m_Bytes.begin(), m_Bytes.end()));
        ASSERT_TRUE(m_Defs.LoadFromStream(stream.Get()));
    }
    CSBNode Source(const char* pszFile)
    {
        const std::string text = ReadFile(std::filesystem::path(CORVESSA_CAMPAIGN_SOURCES) / pszFile);
        CSBNode root;
        CSBParser parser;
        EXPECT_TRUE(parser.Parse(root, text.data(), text.size(), nullptr)) << pszFile;
        return root;
    }
    /// The identifiers a set's indexes stand for in a context.
    std::vector<std::string> Names(const CKeyedPoolList& set, int32_t iContext) const
    {
        std::vector<std::string> names;
        for (const uint32_t uIdx : DefSetMembers(set))
            names.push_back(Name(uIdx, iContext));
        return names;
    }
    std::string Name(uint32_t uIdx, int32_t iContext) const
    {
        const StrHandle& hID = m_Defs.GetIdxDefsConverter().GetIDFromIdx(uIdx, iContext);
        return hID ? hID.Text() : "";
    }
    /// The texts of a block key in the source; absent: none.
    static std::vector<std::string> List(const CSBNode& record, const char* pszKey)
    {
        std::vector<std::string> texts;
        const CSBNode block = record.GetChild(pszKey);
        for (uint32_t i = 0; i < block.GetCount(); ++i)
            texts.emplace_back(block.GetChildAt(i).GetText(""));
        return texts;
    }
    static uint32_t Number(const CSBNode& record, const char* pszKey, uint32_t uAt)
    {
        return static_cast<uint32_t>(record.GetChild(pszKey).GetChildAt(uAt).GetInt(0));
    }
    static float Decimal(const CSBNode& record, const char* pszKey, uint32_t uAt)
    {
        return record.GetChild(pszKey).GetChildAt(uAt).GetFloat(0.0f);
    }
    static std::string Text(const CSBNode& record, const char* pszKey)
    {
        return record.GetChild(pszKey).GetText("?");
    }
    /// Checks the index and identifier of the i-th record, numbered from 1 in file order.
    template <class T> void CheckBase(const T& def, const CSBNode& record, uint32_t uIndex)
    {
        EXPECT_EQ(def.uIdxIDThis, uIndex);
        EXPECT_EQ(Name(uIndex, def.idxContext), record.GetKeyHandle().Text());
        EXPECT_EQ(std::string(def.hName.Text()), Text(record, "NAME"));
        EXPECT_EQ(std::string(def.hDesc.Text()), Text(record, "DESC"));
    }

    std::vector<uint8_t> m_Bytes;
    CCampaignDefs m_Defs;
};

TEST_F(SampleSourcesTest, SameSourcesGiveTheSameBytesAsTheBuiltSample)
{
    std::vector<uint8_t> again;
    std::vector<std::string> errors;
    ASSERT_TRUE(CompileCampaignSources(CORVESSA_CAMPAIGN_SOURCES, again, errors));
    EXPECT_EQ(again, m_Bytes);
    const std::string built =
        ReadFile(std::filesystem::path(kSampleDataFolder) / "campaign/definitions.dat");
    EXPECT_EQ(built, std::string(m_Bytes.begin(), m_Bytes.end()))
        << "the build wrote the sample from these sources";
    EXPECT_EQ(m_Defs.DescribeCounts(), "7 countries, 15 provinces, 6 capitals, 4 ports");
}

TEST_F(SampleSourcesTest, EveryCountryAsItsSource)
{
    const CSBNode source = Source("countries.sb");
    ASSERT_EQ(m_Defs.GetDefPaises().GetCount(), source.GetCount());
    for (uint32_t i = 0; i < source.GetCount(); ++i)
    {
        const CSBNode record = source.GetChildAt(i);
        SCOPED_TRACE(record.GetKeyHandle().Text());
        const sDefPais& def = *m_Defs.GetDefPaises().GetAt(i);
        CheckBase(def, record, i + 1);
        EXPECT_EQ(Names(def.setProvIniciales, DEFCTX_PROVINCIAS), List(record, "PROVINCES"));
        EXPECT_EQ(Names(def.setInfluencia1, DEFCTX_PAISES), List(record, "INFLUENCE1"));
        EXPECT_EQ(Names(def.setInfluencia2, DEFCTX_PAISES), List(record, "INFLUENCE2"));
        const std::pair<const char*, const sDefPais::sInfoColor*> colors[] = {
            {"COLOR_NORMAL", &def.clrNormal},
            {"COLOR_SELECTED", &def.clrSeleccionado},
            {"COLOR_HIGHLIGHTED", &def.clrIluminado}};
        for (const auto& [pszKey, pColor] : colors)
        {
            EXPECT_EQ(pColor->color, Number(record, pszKey, 0)) << pszKey;
            EXPECT_EQ(pColor->material, Number(record, pszKey, 1)) << pszKey;
        }
        EXPECT_EQ(m_Defs.GetDefPaises().GetDefByID(record.GetKeyHandle()), &def);
    }
    EXPECT_EQ(m_Defs.GetDefPaises().GetCategoriaPais(1), 0);
    EXPECT_EQ(m_Defs.GetDefPaises().GetCategoriaPais(6), 1) << "the minor country";
    EXPECT_EQ(m_Defs.GetDefPaises().GetCategoriaPais(7), -1);
}

TEST_F(SampleSourcesTest, EveryProvinceAsItsSource)
{
    const CSBNode source = Source("provinces.sb");
    ASSERT_EQ(m_Defs.GetDefProvincias().GetCount(), source.GetCount());
    uint32_t uFree = 0;
    for (uint32_t i = 0; i < source.GetCount(); ++i)
    {
        const CSBNode record = source.GetChildAt(i);
        SCOPED_TRACE(record.GetKeyHandle().Text());
        const sDefProvincia& def = *m_Defs.GetDefProvincias().GetAt(i);
        CheckBase(def, record, i + 1);
        for (uint32_t k = 0; k < sRiquezas::kAmounts; ++k)
        {
            EXPECT_EQ(def.prodInicial.Get(k), static_cast<int32_t>(Number(record, "PRODUCTION", k)));
            EXPECT_EQ(def.consumo.Get(k), static_cast<int32_t>(Number(record, "CONSUMPTION", k)));
        }
        EXPECT_EQ(Name(def.uIdxCapital, DEFCTX_CAPITALES), record.GetChild("CAPITAL").GetText(""));
        EXPECT_EQ(Name(def.uIdxPuerto, DEFCTX_PUERTOS), record.GetChild("PORT").GetText(""));
        EXPECT_EQ(std::string(def.hGrxObj.Text()), Text(record, "GRX_OBJECT"));
        EXPECT_EQ(std::string(def.hGrxFile.Text()), Text(record, "GRX_FILE"));
        EXPECT_EQ(std::string(def.hVolFile.Text()), Text(record, "VOLUME_FILE"));
        EXPECT_EQ(std::string(def.hEscenario.Text()), Text(record, "SCENARIO"));
        EXPECT_TRUE(def.hGrxFile) << "an empty text is still a text";
        EXPECT_EQ(def.ubicacion, Text(record, "LOCATION") == "SEA" ? 1u : 0u);
        EXPECT_EQ(def.fFactorDefensivo, record.GetChild("DEFENCE").GetFloat(-1.0f));
        EXPECT_EQ(Names(def.setProvAdyacentes, DEFCTX_PROVINCIAS), List(record, "NEIGHBOURS"));
        if (def.ubicacion == 0 && m_Defs.GetDefPaises().GetPaisDeProvincia(def.uIdxIDThis) == 0)
            ++uFree;
    }
    EXPECT_EQ(uFree, 1u) << "one land province that no country starts with";
}

TEST_F(SampleSourcesTest, EveryCapitalAndPortAsItsSource)
{
    const CSBNode capitals = Source("capitals.sb");
    ASSERT_EQ(m_Defs.GetDefCapitales().GetCount(), capitals.GetCount());
    uint32_t uWithoutModel = 0;
    for (uint32_t i = 0; i < capitals.GetCount(); ++i)
    {
        const CSBNode record = capitals.GetChildAt(i);
        SCOPED_TRACE(record.GetKeyHandle().Text());
        const sDefCapital& def = *m_Defs.GetDefCapitales().GetAt(i);
        CheckBase(def, record, i + 1);
        const std::string model = Text(record, "MODEL");
        EXPECT_EQ(def.hGRXModel ? std::string(def.hGRXModel.Text()) : std::string(), model);
        uWithoutModel += def.hGRXModel ? 0 : 1;
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(def.grxModelProvPos[k], Decimal(record, "POSITION", k));
        EXPECT_EQ(def.uCategoria, static_cast<uint32_t>(record.GetChild("CATEGORY").GetInt(-1)));
        EXPECT_EQ(Names(def.capAdyacentes, DEFCTX_CAPITALES), List(record, "NEIGHBOURS"));
    }
    EXPECT_EQ(uWithoutModel, 1u);

    const CSBNode ports = Source("ports.sb");
    ASSERT_EQ(m_Defs.GetDefPuertos().GetCount(), ports.GetCount());
    for (uint32_t i = 0; i < ports.GetCount(); ++i)
    {
        const CSBNode record = ports.GetChildAt(i);
        SCOPED_TRACE(record.GetKeyHandle().Text());
        const sDefPuerto& def = *m_Defs.GetDefPuertos().GetAt(i);
        CheckBase(def, record, i + 1);
        EXPECT_EQ(def.uCategoria, static_cast<uint32_t>(record.GetChild("CATEGORY").GetInt(-1)));
        EXPECT_EQ(Names(def.setPuertosAdyacentes, DEFCTX_PUERTOS), List(record, "NEIGHBOURS"));
        EXPECT_EQ(Names(def.setNivelInfluencia1, DEFCTX_PROVINCIAS), List(record, "INFLUENCE1"));
        EXPECT_EQ(Names(def.setNivelInfluencia2, DEFCTX_PROVINCIAS), List(record, "INFLUENCE2"));
        EXPECT_EQ(Names(def.setNivelInfluencia3, DEFCTX_PROVINCIAS), List(record, "INFLUENCE3"));
    }
}

TEST_F(SampleSourcesTest, DumpPrintsWhatTheGameLoads)
{
    const TempDir data;
    data.Write("campaign/defs.dat", std::string(m_Bytes.begin(), m_Bytes.end()));
    std::ostringstream out;
    ASSERT_TRUE(DumpCampaignDefinitions(data.Path().string(), "campaign/defs.dat", out));
    const std::string text = out.str();
    for (const char* pszLine : {"countries: 7\n", "provinces: 15\n", "capitals: 6\n", "ports: 4\n",
                                "  7 \"PLIBREDUMMY\"\n    name \"PAIS_LIBRE\"\n", "    model none\n",
                                "    capital 1 \"PARIS\"\n", "    location 1 (sea)\n"})
        EXPECT_NE(text.find(pszLine), std::string::npos) << pszLine;

    data.Write("campaign/defs.dat", std::string(m_Bytes.begin(), m_Bytes.begin() + 100));
    std::ostringstream damaged;
    EXPECT_FALSE(DumpCampaignDefinitions(data.Path().string(), "campaign/defs.dat", damaged));
    EXPECT_TRUE(damaged.str().empty());
}

// ---- faulty sources

/// The smallest sound sources, one key per line so that each fault has its own line.
struct SSources
{
    std::string countries = ".A [\n"
                            "    .NAME \"PAIS_A\"\n"
                            "    .DESC \"\"\n"
                            "    .PROVINCES [ \"P\" ]\n"
                            "    .COLOR_NORMAL [ $FF000000 0 ]\n"
                            "    .COLOR_SELECTED [ 1 2 ]\n"
                            "    .COLOR_HIGHLIGHTED [ 3 4 ]\n"
                            "]\n";
    std::string provinces =
        ".P [\n"
        "    .NAME \"PROV_P\"\n"
        "    .DESC \"\"\n"
        "    .PRODUCTION [ 1 2 3 4 5 6 ]\n"
        "    .CONSUMPTION [ 0 0 0 0 0 0 ]\n"
        "    .CAPITAL \"C\"\n"
        "    .PORT \"H\"\n"
        "    .GRX_OBJECT \"p\"\n"
        "    .GRX_FILE \"\"\n"
        "    .VOLUME_FILE \"\"\n"
        "    .SCENARIO \"\"\n"
        "    .LOCATION \"LAND\"\n"
        "    .DEFENCE 1.0\n"
        "    .NEIGHBOURS [ \"Q\" ]\n"
        "]\n"
        ".Q [ .NAME \"PROV_Q\" .DESC \"\" .PRODUCTION [ 0 0 0 0 0 0 ] .CONSUMPTION [ 0 0 0 0 0 0 ]\n"
        "     .GRX_OBJECT \"\" .GRX_FILE \"\" .VOLUME_FILE \"\" .SCENARIO \"\" .LOCATION \"SEA\"\n"
        "     .DEFENCE 0.5 ]\n";
    std::string capitals = ".C [\n"
                           "    .NAME \"CAP_C\"\n"
                           "    .DESC \"\"\n"
                           "    .MODEL \"\"\n"
                           "    .POSITION [ 1.0 2.0 3.0 ]\n"
                           "    .CATEGORY 1\n"
                           "]\n";
    std::string ports = ".H [\n"
                        "    .NAME \"PUERTO_H\"\n"
                        "    .DESC \"\"\n"
                        "    .CATEGORY 0\n"
                        "    .INFLUENCE1 [ \"Q\" ]\n"
                        "]\n";
};

struct SFaultCase
{
    const char* pszName;
    const char* pszFile;
    std::string from; ///< replaced by `to` in the file's sound text
    std::string to;
    std::string error; ///< the line expected, after the folder
};

void PrintTo(const SFaultCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class SourceFaults : public DefsTest, public ::testing::WithParamInterface<SFaultCase>
{
};

std::string& TextOf(SSources& sources, const std::string& file)
{
    if (file == "countries.sb")
        return sources.countries;
    if (file == "provinces.sb")
        return sources.provinces;
    return file == "capitals.sb" ? sources.capitals : sources.ports;
}

TEST_P(SourceFaults, AreReportedAndNothingIsGiven)
{
    const SFaultCase& c = GetParam();
    SSources sources;
    std::string& text = TextOf(sources, c.pszFile);
    const size_t uAt = text.find(c.from);
    ASSERT_NE(uAt, std::string::npos) << c.from;
    text.replace(uAt, c.from.size(), c.to);
    const TempDir folder;
    for (const std::string& file : CampaignSourceFiles())
    {
        if (!(c.to == "MISSING" && file == c.pszFile))
            folder.Write(file, TextOf(sources, file));
    }
    std::vector<uint8_t> bytes{1, 2, 3};
    std::vector<std::string> errors;
    EXPECT_FALSE(CompileCampaignSources(folder.Path(), bytes, errors));
    EXPECT_TRUE(bytes.empty());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), (folder.Path() / c.pszFile).string() + c.error);
}

const std::string kLongText(256, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceFaults,
    ::testing::Values(
        SFaultCase{"UnknownKey", "capitals.sb", "    .CATEGORY 1\n", "    .CATEGORY 1\n    .COLOUR 1\n",
                   ":7: record \"C\": unknown key \"COLOUR\""},
        SFaultCase{"RepeatedKey", "capitals.sb", "    .CATEGORY 1\n", "    .CATEGORY 1\n    .CATEGORY 2\n",
                   ":7: record \"C\": repeated key \"CATEGORY\""},
        SFaultCase{"MissingKey", "ports.sb", "    .DESC \"\"\n", "",
                   ":1: record \"H\": missing key \"DESC\""},
        SFaultCase{"TextWhereANumberGoes", "ports.sb", ".CATEGORY 0", ".CATEGORY \"0\"",
                   ":4: record \"H\": wrong value kind: \"CATEGORY\" takes a number"},
        SFaultCase{"WholeNumberWhereADecimalGoes", "provinces.sb", ".DEFENCE 1.0", ".DEFENCE 2",
                   ":13: record \"P\": wrong value kind: \"DEFENCE\" takes a decimal number such as 1.0"},
        SFaultCase{"ShortWealth", "provinces.sb", "[ 1 2 3 4 5 6 ]", "[ 1 2 3 ]",
                   ":4: record \"P\": wrong value kind: \"PRODUCTION\" takes 6 numbers"},
        SFaultCase{"UnknownLocation", "provinces.sb", "\"LAND\"", "\"HILLS\"",
                   ":12: record \"P\": \"LOCATION\" is \"LAND\" or \"SEA\", not \"HILLS\""},
        SFaultCase{"DuplicateIdentifier", "capitals.sb", "    .CATEGORY 1\n]\n",
                   "    .CATEGORY 1\n]\n.C [ ]\n", ":8: record \"C\": duplicate identifier"},
        SFaultCase{"UnknownReference", "provinces.sb", ".NEIGHBOURS [ \"Q\" ]",
                   ".NEIGHBOURS [ \"Q\" \"ZZ\" ]",
                   ":14: record \"P\": \"NEIGHBOURS\" names an unknown province \"ZZ\""},
        SFaultCase{"UnknownCapital", "provinces.sb", ".CAPITAL \"C\"", ".CAPITAL \"P\"",
                   ":6: record \"P\": \"CAPITAL\" names an unknown capital \"P\""},
        SFaultCase{"OwnNeighbour", "provinces.sb", ".NEIGHBOURS [ \"Q\" ]", ".NEIGHBOURS [ \"P\" ]",
                   ":14: record \"P\": a province cannot be its own neighbour"},
        SFaultCase{"CategoryAboveTwo", "capitals.sb", ".CATEGORY 1", ".CATEGORY 3",
                   ":6: record \"C\": \"CATEGORY\" 3 is outside 0..2"},
        SFaultCase{"NegativeCategory", "ports.sb", ".CATEGORY 0", ".CATEGORY -1",
                   ":4: record \"H\": \"CATEGORY\" -1 is outside 0..2"},
        SFaultCase{"TextOver255Characters", "countries.sb", "\"PAIS_A\"", "\"" + kLongText + "\"",
                   ":2: record \"A\": \"NAME\" is a text over 255 characters"},
        SFaultCase{"NotARecord", "ports.sb", ".H [", "\"stray\"\n.H [",
                   ":1: expected a record: .IDENTIFIER [ keys ]"},
        SFaultCase{"BrokenNotation", "ports.sb", "[ \"Q\" ]\n]", "[ \"Q\" ]\n]\n]",
                   ":5: the notation cannot be read past this line"},
        SFaultCase{"MissingFile", "ports.sb", ".H", "MISSING", ":0: the file cannot be read"}),
    [](const ::testing::TestParamInfo<SFaultCase>& param) { return std::string(param.param.pszName); });
} // namespace
