// The campaign data tool: the sample compiles to the same bytes every time and loads back field for field
// as its sources say; faulty sources are refused with the file, line and record of each fault.
#include "CampaignSources.h"
#include "CampaignDump.h"
#include "SampleDataFolder.h"

#include "campaign/defs/CampaignDefs.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBParser.h"
#include "defs/DefsTestSupport.h"
#include "support/BuildFolders.h"
#include "support/TempDir.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace
{
// The sample's sources are compiled in memory, loaded through the game's definition services and
// compared with the same sources parsed separately, so an error in the writer or in the reader
// shows up as a differing field. Indexes are turned back into identifiers before comparing, which
// keeps the checks independent of numbering. A second group starts from a minimal set of source
// texts, changes one spot and expects a given first complaint and no output bytes. Tests that load
// definitions mount the sample data folder first and unmount it afterwards.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The sample built again, loaded through the game's services, beside its parsed sources.
class SampleSourcesTest : public DefsTest
{
protected:
    // The order matters: the bytes are compiled first, the stream is laid over them, the data
    // folder is mounted, and then the definitions are loaded. A failed assertion here makes the
    // test framework skip the test's body, so the tests may rely on loaded definitions.
    void SetUp() override
    {
        std::vector<std::string> errors;
        ASSERT_TRUE(CompileCampaignSources(CORVESSA_CAMPAIGN_SOURCES, m_Bytes, errors))
            << (errors.empty() ? "" : errors.front());
        const CRefPtr<CStream> stream = StreamOver(std::string(m_Bytes.begin(), m_Bytes.end()));
        // The players' reader reads the sample's debugging fleets.
        AddSearchPath(kSampleDataFolder);
        ASSERT_TRUE(m_Defs.LoadFromStream(stream.Get()));
    }
    // Drops the search path that SetUp added, so that the next test does not find files through
    // it. The framework calls this even when SetUp stopped at a failed assertion.
    void TearDown() override { UnmountAll(); }
    // Parses one source file again, apart from the compiler. The children of the returned node are
    // the file's records in file order. A parse error is recorded but does not stop the test; the
    // callers' comparison of counts is the next thing to show it.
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
        // The result is a vector in the order in which the set yields its members, and the tests
        // compare it with the source's list as a vector. Order and repeats therefore count, not
        // just membership.
        std::vector<std::string> names;
        for (const uint32_t uIdx : DefSetMembers(set))
            names.push_back(Name(uIdx, iContext));
        return names;
    }
    // An index without an identifier gives an empty text. That matches the empty default the tests
    // use for an optional key: a province without `.CAPITAL` has \"\" on the source's side and an
    // index that names nothing on the loaded side.
    std::string Name(uint32_t uIdx, int32_t iContext) const
    {
        const StrHandle& hID = m_Defs.GetIdxDefsConverter().GetIDFromIdx(uIdx, iContext);
        return hID ? hID.Text() : "";
    }
    /// The texts of a block key in the source; absent: none.
    static std::vector<std::string> List(const CSBNode& record, const char* pszKey)
    {
        std::vector<std::string> texts;
        // A missing key gives a block with no children, so the loop does not run and an optional
        // list such as `NEIGHBOURS` compares as empty.
        const CSBNode block = record.GetChild(pszKey);
        for (uint32_t i = 0; i < block.GetCount(); ++i)
            texts.emplace_back(block.GetChildAt(i).GetText(""));
        return texts;
    }
    // Reads one place of a block as unsigned. The conversion wraps a negative number instead of
    // clamping it: -1 becomes 4294967295. A colour with its top bit set therefore compares by its
    // bits, and a caller that wants the signed amount converts back.
    static uint32_t Number(const CSBNode& record, const char* pszKey, uint32_t uAt)
    {
        return static_cast<uint32_t>(record.GetChild(pszKey).GetChildAt(uAt).GetInt(0));
    }
    static float Decimal(const CSBNode& record, const char* pszKey, uint32_t uAt)
    {
        return record.GetChild(pszKey).GetChildAt(uAt).GetFloat(0.0f);
    }
    // The default is \"?\" and not an empty text, so a required key missing from the source cannot
    // pass for a loaded text that is empty. Optional keys are read with an empty default at the
    // place of use instead.
    static std::string Text(const CSBNode& record, const char* pszKey)
    {
        return record.GetChild(pszKey).GetText("?");
    }
    /// Checks the index and identifier of the i-th record, numbered from 1 in file order.
    template <class T> void CheckBase(const T& def, const CSBNode& record, uint32_t uIndex)
    {
        // Indexes start at 1, which leaves 0 to mean no definition; the first record of a file, at
        // position 0, has index 1. Callers pass `i + 1` for this reason.
        EXPECT_EQ(def.uIdxIDThis, uIndex);
        EXPECT_EQ(Name(uIndex, def.idxContext), record.GetKeyHandle().Text());
        EXPECT_EQ(std::string(def.hName.Text()), Text(record, "NAME"));
        EXPECT_EQ(std::string(def.hDesc.Text()), Text(record, "DESC"));
    }

public:
    // Public, unlike the other helpers, because the free function CheckVariants calls it through a
    // reference to the test.
    uint32_t CountryIndex(const std::string& country) const
    {
        return m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(country.c_str()), DEFCTX_PAISES);
    }

protected:
    // The compiled sample as SetUp made it. Tests compare it with a second compile, write it to
    // disk for the dump or cut it short to get a damaged file.
    std::vector<uint8_t> m_Bytes;
    CCampaignDefs m_Defs;
};

// Two compiles in one process must agree byte for byte, and so must the file that the build wrote
// earlier. Anything in the output that depended on addresses, time or the order of a hash table
// would break one of the two comparisons.
TEST_F(SampleSourcesTest, SameSourcesGiveTheSameBytesAsTheBuiltSample)
{
    std::vector<uint8_t> again;
    std::vector<std::string> errors;
    ASSERT_TRUE(CompileCampaignSources(CORVESSA_CAMPAIGN_SOURCES, again, errors));
    EXPECT_EQ(again, m_Bytes);
    const std::string built = ReadFile(std::filesystem::path(kSampleDataFolder) / "campaign/definitions.dat");
    EXPECT_EQ(built, std::string(m_Bytes.begin(), m_Bytes.end()))
        << "the build wrote the sample from these sources";
    // These numbers have to be changed together with the sample's sources. Troops and ships are
    // counted as variants, one for each country that fields a kind, so adding a country to one
    // troop's list raises the 60 by one without adding a record.
    EXPECT_EQ(m_Defs.DescribeCounts(),
              "6 players, 7 countries, 17 provinces, 6 capitals, 4 ports, 60 troop variants, 3 improvements, "
              "44 buildings, 44 technologies, 3 quests, 82 building positions, 3 troop instances, "
              "19 ship variants, 6 technology levels");
}

// Pairs the record at position i with the definition at position i, which holds because the
// compiler keeps file order. The count is asserted first, since the loop would otherwise ask the
// service for positions it may not have.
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
        // Each colour block holds two numbers, the colour at place 0 and the material at place 1.
        // Keeping the three blocks in a table lets one loop check them and name the key that
        // differs.
        const std::pair<const char*, const sDefPais::sInfoColor*> colors[] = {
            {"COLOR_NORMAL", &def.clrNormal},
            {"COLOR_SELECTED", &def.clrSeleccionado},
            {"COLOR_HIGHLIGHTED", &def.clrIluminado}};
        for (const auto& [pszKey, pColor] : colors)
        {
            EXPECT_EQ(pColor->color, Number(record, pszKey, 0)) << pszKey;
            EXPECT_EQ(pColor->material, Number(record, pszKey, 1)) << pszKey;
        }
        // Compares addresses, not contents: looking a country up by its identifier must lead to
        // the very object that stands at its position.
        EXPECT_EQ(m_Defs.GetDefPaises().GetDefByID(record.GetKeyHandle()), &def);
    }
    EXPECT_EQ(m_Defs.GetDefPaises().GetCategoriaPais(1), 0);
    EXPECT_EQ(m_Defs.GetDefPaises().GetCategoriaPais(6), 1) << "the minor country";
    EXPECT_EQ(m_Defs.GetDefPaises().GetCategoriaPais(7), -1);
}

// Besides comparing fields, it counts the land provinces that no country starts with. Exactly one
// is allowed, so taking a province off a country's list, or adding a land province to nobody's
// list, fails the test at its end.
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
            // Number returns unsigned and the cast turns it back to signed, so a negative amount
            // in the source would still compare as itself.
            EXPECT_EQ(def.prodInicial.Get(k), static_cast<int32_t>(Number(record, "PRODUCTION", k)));
            EXPECT_EQ(def.consumo.Get(k), static_cast<int32_t>(Number(record, "CONSUMPTION", k)));
        }
        EXPECT_EQ(Name(def.uIdxCapital, DEFCTX_CAPITALES), record.GetChild("CAPITAL").GetText(""));
        EXPECT_EQ(Name(def.uIdxPuerto, DEFCTX_PUERTOS), record.GetChild("PORT").GetText(""));
        EXPECT_EQ(std::string(def.hGrxObj.Text()), Text(record, "GRX_OBJECT"));
        EXPECT_EQ(std::string(def.hGrxFile.Text()), Text(record, "GRX_FILE"));
        EXPECT_EQ(std::string(def.hVolFile.Text()), Text(record, "VOLUME_FILE"));
        EXPECT_EQ(std::string(def.hEscenario.Text()), Text(record, "SCENARIO"));
        // An empty `.GRX_FILE \"\"` must load as a handle to an empty text, not as an empty
        // handle. Comparing texts alone would not show the difference. The model of a capital
        // behaves the other way round: there an empty text loads as no handle.
        EXPECT_TRUE(def.hGrxFile) << "an empty text is still a text";
        EXPECT_EQ(def.ubicacion, Text(record, "LOCATION") == "SEA" ? 1u : 0u);
        // The default of -1 makes a record without the key fail unless the loaded factor is -1 as
        // well. The comparison is exact because both sides should hold the same parsed decimal,
        // with no arithmetic in between.
        EXPECT_EQ(def.fFactorDefensivo, record.GetChild("DEFENCE").GetFloat(-1.0f));
        EXPECT_EQ(Names(def.setProvAdyacentes, DEFCTX_PROVINCIAS), List(record, "NEIGHBOURS"));
        // Index 0 from the country lookup means that no country's starting list holds the
        // province. Seas are left out by the location test, as they are not expected to have an
        // owner.
        if (def.ubicacion == 0 && m_Defs.GetDefPaises().GetPaisDeProvincia(def.uIdxIDThis) == 0)
            ++uFree;
    }
    EXPECT_EQ(uFree, 1u) << "every land province starts with a country but the ready-made battle's";
}

// Capitals and ports are compared field by field in two passes. The lists of neighbours are
// resolved in their own kind, capital or port, while a port's three influence lists name
// provinces.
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
        // A capital without a model has an empty handle, and asking such a handle for its text is
        // avoided by testing it first. The count below makes sure that the sample really contains
        // this case once, so that the branch is exercised.
        EXPECT_EQ(def.hGRXModel ? std::string(def.hGRXModel.Text()) : std::string(), model);
        uWithoutModel += def.hGRXModel ? 0 : 1;
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(def.grxModelProvPos[k], Decimal(record, "POSITION", k));
        // The source's default of -1 becomes 4294967295 as unsigned, far outside the categories 0
        // to 2 that the compiler accepts. A missing key can therefore not match by accident.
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

/// A number of a record of a kind fielded per country: the country's own value when it gives one.
uint32_t Own(const CSBNode& record, const CSBNode& own, const char* pszKey)
{
    // The country's override wins over the record's value. With `.MEN 10` in the record and `.A [
    // .MEN 20 ]` among its overrides, country A gets 20 and the others 10. Records of kinds
    // without overrides pass an empty node as `own`, which makes the record's value the one used.
    const CSBNode value = own.GetChild(pszKey).IsEmpty() ? record.GetChild(pszKey) : own.GetChild(pszKey);
    EXPECT_FALSE(value.IsEmpty()) << pszKey;
    return static_cast<uint32_t>(value.GetInt(0));
}

// Chooses between override and record as Own does, but has no check of its own that the key
// exists: when neither side has it the result is \"?\", and the caller's comparison fails.
std::string OwnText(const CSBNode& record, const CSBNode& own, const char* pszKey)
{
    const CSBNode value = own.GetChild(pszKey).IsEmpty() ? record.GetChild(pszKey) : own.GetChild(pszKey);
    return value.GetText("?");
}

/// The five amounts of a cost as the source writes them: money, raw materials, food, population, science.
std::vector<int32_t> CostOf(const CSBNode& record, const CSBNode& own, const char* pszKey)
{
    // The whole block is replaced, not single amounts: a country that overrides a cost has to give
    // the complete list. The number of amounts is that of the source, so a list of the wrong
    // length differs from the loaded cost.
    const CSBNode value = own.GetChild(pszKey).IsEmpty() ? record.GetChild(pszKey) : own.GetChild(pszKey);
    std::vector<int32_t> amounts;
    for (uint32_t i = 0; i < value.GetCount(); ++i)
        amounts.push_back(value.GetChildAt(i).GetInt(0));
    return amounts;
}

// Lists the amounts in the order in which the source writes them, so that the result compares
// directly with CostOf. A cost in the source has five numbers but the wealth type has six; the
// sixth, the commercial value, must have stayed 0.
std::vector<int32_t> Amounts(const sRiquezas& cost)
{
    EXPECT_EQ(cost.iValorComercial, 0);
    return {cost.iDinero, cost.iMatPrimas, cost.iComida, cost.iPoblacion, cost.iCiencia};
}

// Treats an empty handle and an empty text alike. It is meant for fields such as models, where the
// tests accept either form; a field where the difference matters needs a check of the handle
// itself.
std::string TextOrEmpty(const StrHandle& hText)
{
    return hText ? hText.Text() : "";
}

/// Checks what troops and ships have alike for the variant of every country of every record of the file,
/// then calls check(def, uPais, record, own); the service must hold no other definitions.
template <class TService, class TCheck>
void CheckVariants(SampleSourcesTest& test, const CSBNode& source, const TService& service, TCheck check)
{
    // Counts the pairs of record and country met in the source. A troop with three countries adds
    // 3, and the sum is compared with the service's count at the end.
    uint32_t uVariants = 0;
    for (uint32_t i = 0; i < source.GetCount(); ++i)
    {
        const CSBNode record = source.GetChildAt(i);
        const StrHandle hID = record.GetKeyHandle();
        for (uint32_t k = 0; k < record.GetChild("COUNTRIES").GetCount(); ++k)
        {
            const std::string country = record.GetChild("COUNTRIES").GetChildAt(k).GetText("");
            SCOPED_TRACE(std::string(hID.Text()) + " of " + country);
            const uint32_t uPais = test.CountryIndex(country);
            // The variant is looked up by identifier and country together, since one identifier
            // stands for a variant in each country. When it is missing, the assertion leaves this
            // helper but not the test that called it, which goes on with its later checks.
            const auto* pDef = service.FindDefPais(hID, uPais);
            ASSERT_NE(pDef, nullptr);
            ++uVariants;
            // An empty node when the record has no overrides, or none for this country; Own,
            // OwnText and CostOf then fall back to the record's values.
            const CSBNode own = record.GetChild("OVERRIDES").GetChild(country.c_str());
            EXPECT_EQ(pDef->uIdxPais, uPais);
            EXPECT_EQ(std::string(pDef->hName.Text()), OwnText(record, own, "NAME"));
            EXPECT_EQ(std::string(pDef->hDesc.Text()), OwnText(record, own, "DESC"));
            // The short description has no key in the source. Its text is the description's with
            // `_SHORT` added, so a country that overrides `DESC` gets a short one of its own as
            // well.
            EXPECT_EQ(std::string(pDef->hDescShort.Text()), OwnText(record, own, "DESC") + "_SHORT");
            EXPECT_EQ(TextOrEmpty(pDef->hGRXModelMapaGestFile), OwnText(record, own, "MODEL"));
            EXPECT_EQ(TextOrEmpty(pDef->hPathTexturas), OwnText(record, own, "TEXTURES"));
            EXPECT_EQ(Amounts(pDef->coste), CostOf(record, own, "COST"));
            check(*pDef, uPais, record, own);
        }
    }
    // Finds variants that the source does not list, which the loop cannot see. Only the countries
    // in `COUNTRIES` are counted here, so a country with `FIELDS_AS` in the sample would add
    // variants beyond this number and the count would have to take them in.
    EXPECT_EQ(service.GetCount(), uVariants);
}

// The variants are checked through CheckVariants, with the fields particular to troops in the
// function passed to it. The set collects the types met on the way, and the plain troop instances,
// which have no countries, follow at the end.
TEST_F(SampleSourcesTest, EveryTroopVariantAsItsSource)
{
    const svcDefTropas& tropas = m_Defs.GetDefTropas();
    std::set<uint32_t> tipos;
    CheckVariants(*this, Source("troops.sb"), tropas,
                  [&](const sDefTropa& def, uint32_t uPais, const CSBNode& record, const CSBNode& own)
                  {
                      // Pairs each key with a pointer to a member, so one loop reads the field
                      // from the variant and its expected value from the source. A new numeric
                      // field needs one more line here to be covered.
                      const std::pair<const char*, uint32_t sDefTropa::*> numbers[] = {
                          {"TYPE", &sDefTropa::tipo},
                          {"MOBILITY", &sDefTropa::dwFlagsMovilidad},
                          {"TURNS", &sDefTropa::uTurnos},
                          {"LOCATION_CLASS", &sDefTropa::ubicacion},
                          {"RANK", &sDefTropa::rango},
                          {"EXPERIENCE", &sDefTropa::uExperiencia},
                          {"MORALE", &sDefTropa::uBonusMoral},
                          {"MEN", &sDefTropa::uMaxTropas},
                          {"CREDITS", &sDefTropa::uCreditos},
                          {"RATE_OF_FIRE", &sDefTropa::uPorcCadencia},
                          {"CHARGE", &sDefTropa::uPorcCarga},
                          {"DEFENCE", &sDefTropa::uPorcDefensa},
                          {"FIRING", &sDefTropa::uPorcDisparo},
                          {"PRECISION", &sDefTropa::uPorcPrecision},
                          {"SPEED", &sDefTropa::uPorcVelocidad},
                          {"FOOD_UPKEEP", &sDefTropa::uGastoComida},
                          {"MONEY_UPKEEP", &sDefTropa::uGastoDinero}};
                      for (const auto& [pszKey, pMember] : numbers)
                          EXPECT_EQ(def.*pMember, Own(record, own, pszKey)) << pszKey;
                      const std::string upgrade = record.GetChild("UPGRADE").GetText("");
                      // The source names an upgrade by identifier alone, but the loaded index must
                      // be that of the same country's variant of it. A troop without an upgrade
                      // has index 0.
                      EXPECT_EQ(def.uIdxDefTropaUpgrade,
                                upgrade.empty() ? 0u
                                                : tropas.GetIdxDefPais(StrHandle(upgrade.c_str()), uPais))
                          << "the same country's variant";
                      tipos.insert(def.tipo);
                  });
    // Each type is a single bit, a rule that the compiler enforces. This list pins which bits the
    // sample covers, so a type that loses its last troop, or a new one, shows up here.
    EXPECT_EQ(tipos, std::set<uint32_t>({0x1, 0x2, 0x80, 0x1000, 0x2000, 0x40000, 0x100000, 0x200000}));

    const CSBNode instances = Source("troop_instances.sb");
    ASSERT_EQ(m_Defs.GetDefInstTropas().GetCount(), instances.GetCount());
    for (uint32_t i = 0; i < instances.GetCount(); ++i)
    {
        const CSBNode record = instances.GetChildAt(i);
        const sDefInstTropa& def = *m_Defs.GetDefInstTropas().GetAt(i);
        // The instance's own index is resolved to its identifier, since these records have no name
        // or description and CheckBase cannot be used on them.
        EXPECT_EQ(Name(def.uIdxIDThis, DEFCTX_INSTTROPAS), record.GetKeyHandle().Text());
        EXPECT_EQ(def.rango, Own(record, CSBNode(), "RANK"));
        EXPECT_EQ(def.uExperiencia, Own(record, CSBNode(), "EXPERIENCE"));
        EXPECT_EQ(def.uBonusMoral, Own(record, CSBNode(), "MORALE"));
        EXPECT_EQ(def.uMaxTropas, Own(record, CSBNode(), "MEN"));
    }
}

// Works as the test for troops does, with the fields of ships, and then checks single look-ups by
// identifier and by class that the comparison of records does not reach.
TEST_F(SampleSourcesTest, EveryShipVariantAsItsSource)
{
    const svcDefBarcos& barcos = m_Defs.GetDefBarcos();
    CheckVariants(*this, Source("ships.sb"), barcos,
                  [&](const sDefBarco& def, uint32_t uPais, const CSBNode& record, const CSBNode& own)
                  {
                      EXPECT_EQ(Amounts(def.datosReparacion.coste), CostOf(record, own, "REPAIR_COST"));
                      // The table holds addresses inside the variant at hand, not pointers to
                      // members, because the repair points lie in a nested structure. It therefore
                      // has to be built anew on each call.
                      const std::pair<const char*, const uint32_t*> numbers[] = {
                          {"TYPE", &def.tipo},
                          {"EXPERIENCE", &def.uExperiencia},
                          {"CREW_TYPE", &def.tipoTripulacion},
                          {"TURNS", &def.uTurnos},
                          {"CREDITS", &def.uCreditos},
                          {"FIRING", &def.uPorcDisparo},
                          {"BOARDING", &def.uPorcAbordaje},
                          {"SPEED", &def.uPorcVelocidad},
                          {"MANOEUVRE", &def.uPorcManiobra},
                          {"DEFENCE", &def.uPorcDefensa},
                          {"CREW", &def.uPorcTripulacion},
                          {"REPAIR_HULL", &def.datosReparacion.uPuntosCasco},
                          {"REPAIR_SAILS", &def.datosReparacion.uPuntosVelamen},
                          {"REPAIR_CREW", &def.datosReparacion.uPuntosTripulacion},
                          {"FOOD_UPKEEP", &def.uGastoComida},
                          {"MONEY_UPKEEP", &def.uGastoDinero},
                          {"CAPACITY", &def.uFlagsCapacidad},
                          {"MEN", &def.uMaxTropas}};
                      for (const auto& [pszKey, pValue] : numbers)
                          EXPECT_EQ(*pValue, Own(record, own, pszKey)) << pszKey;
                      // Two kinds share a class (ships of the line): the lookup answers the first of them.
                      const sDefBarco* pPrimero = barcos.GetDef(barcos.GetIdxDefPorTipoPais(def.tipo, uPais));
                      ASSERT_NE(pPrimero, nullptr);
                      // Compares class and country instead of expecting `def` itself. For a second
                      // kind of the same class the look-up returns the first one, so demanding the
                      // same object would fail for it.
                      EXPECT_EQ(pPrimero->tipo, def.tipo);
                      EXPECT_EQ(pPrimero->uIdxPais, uPais);
                  });
    // A kind that a country does not field gives index 0 instead of some other country's variant.
    EXPECT_EQ(barcos.GetIdxDefPais(StrHandle("FRAGATA"), CountryIndex("SAJONIA")), 0u)
        << "the minor country has no warships";
    // The naval battle's classes: 0 ships of the line, 1 frigates, 2 corvettes, which the five powers buy.
    for (const char* pszPais : {"AUSTRIA", "RUSIA", "PRUSIA", "GRAN_BRETANYA", "FRANCIA"})
    {
        const sDefBarco* pCorbeta = barcos.GetDef(barcos.GetIdxDefPais(StrHandle("CORBETA"), CountryIndex(pszPais)));
        ASSERT_NE(pCorbeta, nullptr) << pszPais;
        EXPECT_EQ(pCorbeta->tipo, 2u) << pszPais;
    }
    const uint32_t uFrancia = CountryIndex("FRANCIA");
    // Fixes the class numbers by identifier: `NAVIO` and `NAVIO_LINEA` are the two kinds that
    // share class 0, which is the case that the look-up by class has to cope with.
    EXPECT_EQ(barcos.GetDef(barcos.GetIdxDefPais(StrHandle("FRAGATA"), uFrancia))->tipo, 1u);
    EXPECT_EQ(barcos.GetDef(barcos.GetIdxDefPais(StrHandle("NAVIO"), uFrancia))->tipo, 0u);
    EXPECT_EQ(barcos.GetDef(barcos.GetIdxDefPais(StrHandle("NAVIO_LINEA"), uFrancia))->tipo, 0u);
}

// References between buildings, both upgrade and requirement, are resolved back to identifiers,
// and a building without one compares as an empty text. The lists of troops and ships are compared
// in the same way, after which a few of the service's own look-ups are tried.
TEST_F(SampleSourcesTest, EveryBuildingAndImprovementAsItsSource)
{
    const CSBNode source = Source("buildings.sb");
    const svcDefConstrucciones& edificios = m_Defs.GetDefConstrucciones();
    ASSERT_EQ(edificios.GetCount(), source.GetCount());
    std::set<uint32_t> tipos;
    for (uint32_t i = 0; i < source.GetCount(); ++i)
    {
        const CSBNode record = source.GetChildAt(i);
        SCOPED_TRACE(record.GetKeyHandle().Text());
        const sDefConstruccion& def = *edificios.GetAt(i);
        CheckBase(def, record, i + 1);
        EXPECT_EQ(std::string(def.hDescTecnologia.Text()), Text(record, "TECH_DESC"));
        EXPECT_EQ(Name(def.uIdxUpgrade, DEFCTX_CONSTRUCCIONES), record.GetChild("UPGRADE").GetText(""));
        EXPECT_EQ(Name(def.uIdxRequerida, DEFCTX_CONSTRUCCIONES), record.GetChild("REQUIRES").GetText(""));
        EXPECT_EQ(def.uTurnos, Own(record, CSBNode(), "TURNS"));
        EXPECT_EQ(def.rama, Own(record, CSBNode(), "BRANCH"));
        EXPECT_EQ(def.uFlagsAplicacion, Own(record, CSBNode(), "FLAGS"));
        EXPECT_EQ(def.tipo, Own(record, CSBNode(), "TYPE"));
        EXPECT_EQ(Amounts(def.coste), CostOf(record, CSBNode(), "COST"));
        EXPECT_EQ(TextOrEmpty(def.hModeloMapGestion), Text(record, "MODEL"));
        // The source names kinds of troop, without a country. An equal list of names means that
        // the building holds one index for each kind named; an index for every country's variant
        // would repeat the names, since variants share their kind's identifier.
        EXPECT_EQ(Names(def.setTropasHabilitadas, DEFCTX_TROPAS), List(record, "TROOPS"));
        EXPECT_EQ(Names(def.setBarcosHabilitados, DEFCTX_BARCOS), List(record, "SHIPS"));
        tipos.insert(def.tipo);
    }
    // Kind 7: the placement dummies of the occupation flag and the resource bars.
    EXPECT_EQ(tipos, std::set<uint32_t>({0, 1, 2, 3, 4, 5, 6, 7}));
    // Asks the service for the model to show, which the dump prints as the shown model, a question
    // apart from the building's own model field that the loop above compared.
    const uint32_t uCuartel3 = edificios.GetIdxFromID(StrHandle("CUARTEL_ELITE"));
    EXPECT_STREQ(edificios.GetModeloMapGestion(uCuartel3).Text(), "Game/GameModes/Gestion/Models3D/Edificio.V3D");
    CKeyedPoolList diplomaticos(true);
    edificios.AddEdificiosDiplomaticos(diplomaticos);
    // The list is compared with its order: the ministry first, the information office second. A
    // further diplomatic building in the sources would have to be added here.
    EXPECT_EQ(Names(diplomaticos, DEFCTX_CONSTRUCCIONES),
              std::vector<std::string>({"MINISTERIO_ASUNTOS_EXTERIORES", "DPTO_INFORMACION"}));

    const CSBNode improvements = Source("improvements.sb");
    ASSERT_EQ(m_Defs.GetDefMejoras().GetCount(), improvements.GetCount());
    for (uint32_t i = 0; i < improvements.GetCount(); ++i)
    {
        const sDefMejora& def = *m_Defs.GetDefMejoras().GetAt(i);
        CheckBase(def, improvements.GetChildAt(i), i + 1);
        // An improvement is written with a name and a description, and no number for an effect is
        // compared with the source; the loaded effect is expected to have type 0.
        EXPECT_EQ(def.efecto.uIDTipo, 0u);
    }
}

// Asks for places that the position file gives directly and for others that have to be borrowed.
// The answer for a building without a place of its own comes from the buildings it requires,
// nearest first, or for some from the landing stage.
TEST_F(SampleSourcesTest, SamplePositionsUseEveryFallback)
{
    const svcDefLocalizadorConstrucciones& locator = m_Defs.GetDefLocalizadorConstrucciones();
    const auto at = [this, &locator](const char* pszBuilding, const char* pszProvince)
    {
        // Takes identifiers so that the cases read like the sources, and returns a vector because
        // the framework can compare and print it.
        const TVector3 pos = locator.GetPosicion(
            m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(pszBuilding), DEFCTX_CONSTRUCCIONES),
            m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(pszProvince), DEFCTX_PROVINCIAS));
        return std::vector<float>{pos.x, pos.y, pos.z};
    };
    EXPECT_EQ(at("CUARTEL_AVANZADO", "ILE_DE_FRANCE"), std::vector<float>({350, 0, 650})) << "own place";
    // `CUARTEL_ELITE` requires `CUARTEL_AVANZADO`, which requires `CUARTEL_BASICO`. In
    // ILE_DE_FRANCE the first step back has a place, 350 0 650, and its answer is the same as the
    // line above. In BAJA_AUSTRIA the search has to go on to the second step and finds 1750 0 350.
    EXPECT_EQ(at("CUARTEL_ELITE", "ILE_DE_FRANCE"), std::vector<float>({350, 0, 650})) << "the required one's";
    EXPECT_EQ(at("CUARTEL_ELITE", "BAJA_AUSTRIA"), std::vector<float>({1750, 0, 350})) << "two steps back";
    // The origin is the answer when the search finds nothing. It is also what a place written at
    // the origin gives, as for `OFICINA_COMERCIAL` in PROVENZA, so a caller cannot tell the two
    // apart from the position.
    EXPECT_EQ(at("CUARTEL_ELITE", "BRETANYA"), std::vector<float>({0, 0, 0})) << "nothing in that province";
    // The same point that the dump test prints for `EMBARCADERO` in BRETANYA, at 50 0.5 850: the
    // trading port stands where the landing stage does.
    EXPECT_EQ(at("PUERTO_COMERCIAL", "BRETANYA"), std::vector<float>({50, 0.5f, 850}));
    EXPECT_EQ(at("ASTILLERO", "INGLATERRA"), std::vector<float>({150, 0.5f, 1150})) << "the landing stage";
    EXPECT_EQ(at("MINAS_PROFUNDIDAD", "INGLATERRA"), std::vector<float>({0, 0, 0})) << "type 2 has no fallback";
    EXPECT_EQ(at("OFICINA_COMERCIAL", "PROVENZA"), std::vector<float>({0, 0, 0})) << "authored at the origin";
    EXPECT_EQ(at("DPTO_INFORMACION", "INGLATERRA"), std::vector<float>({350, 0, 1150}));
}

// Checks three files that lean on each other: technologies name a building, an improvement or a
// quest, levels name a building, and quests name the technology that opens them along with their
// costs and goals.
TEST_F(SampleSourcesTest, EveryTechnologyLevelAndQuestAsItsSource)
{
    const CSBNode technologies = Source("technologies.sb");
    const svcDefTecnologias& tecnologias = m_Defs.GetDefTecnologias();
    ASSERT_EQ(tecnologias.GetCount(), technologies.GetCount());
    std::set<uint32_t> ramas;
    for (uint32_t i = 0; i < technologies.GetCount(); ++i)
    {
        const CSBNode record = technologies.GetChildAt(i);
        SCOPED_TRACE(record.GetKeyHandle().Text());
        const sDefTecnologia& def = *tecnologias.GetAt(i);
        CheckBase(def, record, i + 1);
        // A technology costs science alone, so the expected wealth has its fifth amount set and
        // zeros elsewhere. The default of -1 makes a record without the key fail.
        EXPECT_EQ(def.coste, sRiquezas(0, 0, 0, 0, record.GetChild("SCIENCE").GetInt(-1), 0));
        EXPECT_EQ(Name(def.uIDConstruccionPermitida, DEFCTX_CONSTRUCCIONES),
                  record.GetChild("BUILDING").GetText(""));
        EXPECT_EQ(Name(def.uIDMejoraActivada, DEFCTX_MEJORAS), record.GetChild("IMPROVEMENT").GetText(""));
        // Compares with the technology's own key. The compiler also links a technology to a quest
        // that names it, as AQuestIsOpenedByItsTechnology shows; a sample technology linked only
        // from the quest's side would have no `QUEST` here and fail this line.
        EXPECT_EQ(Name(def.uIDQuestActivado, DEFCTX_QUESTS), record.GetChild("QUEST").GetText(""));
        EXPECT_EQ(def.uTurnos, Own(record, CSBNode(), "TURNS"));
        EXPECT_EQ(def.uMaxCienciaInvertible, Own(record, CSBNode(), "MAX_SCIENCE"));
        EXPECT_EQ(std::vector<uint32_t>({def.uParam1, def.uParam2, def.uParam3, def.uParam4}),
                  std::vector<uint32_t>({Number(record, "PARAMS", 0), Number(record, "PARAMS", 1),
                                         Number(record, "PARAMS", 2), Number(record, "PARAMS", 3)}));
        EXPECT_EQ(def.rama, Own(record, CSBNode(), "BRANCH"));
        std::vector<std::string> flags;
        // Bit n stands for the name at place n of the table, so a value with bits 0 and 2 set
        // gives the first and the third name. The walk produces names in bit order, while a source
        // may list them in another, so both lists are sorted before they are compared.
        for (uint32_t uBit = 0; uBit < 32; ++uBit)
        {
            if ((def.uFlagsMejora >> uBit) & 1u)
                flags.emplace_back(sDefTecnologia::kNombresFlagsMejora[uBit]);
        }
        std::vector<std::string> written = List(record, "FLAGS");
        std::sort(written.begin(), written.end());
        std::sort(flags.begin(), flags.end());
        EXPECT_EQ(flags, written);
        ramas.insert(def.rama);
    }
    EXPECT_EQ(ramas, std::set<uint32_t>({0, 1, 2, 3}));
    const uint32_t uMercado = m_Defs.GetDefConstrucciones().GetIdxFromID(StrHandle("OFICINA_COMERCIAL"));
    // The reverse look-up, from a building to the technology that permits it.
    EXPECT_EQ(Name(tecnologias.FindTecnologiaPorConstruccion(uMercado), DEFCTX_TECNOLOGIAS), "TEC_COMERCIO");

    const CSBNode levels = Source("technology_levels.sb");
    const svcDefNivelesTecnologias& niveles = m_Defs.GetDefNivelesTecnologias();
    ASSERT_EQ(niveles.GetCount(), levels.GetCount());
    for (uint32_t i = 0; i < levels.GetCount(); ++i)
    {
        const CSBNode record = levels.GetChildAt(i);
        // A level is found by its identifier and must be the object at the same position, which
        // checks the look-up and the file order at once.
        const sDefNivelTecnologia* pDef = niveles.GetDefByID(record.GetKeyHandle());
        ASSERT_NE(pDef, nullptr) << record.GetKeyHandle().Text();
        EXPECT_EQ(pDef, niveles.GetAt(i));
        EXPECT_EQ(std::string(pDef->hCaption.Text()), Text(record, "CAPTION"));
        EXPECT_EQ(std::string(pDef->hDesc.Text()), Text(record, "DESC"));
        EXPECT_EQ(std::string(pDef->hWelcome.Text()), Text(record, "WELCOME"));
        EXPECT_EQ(std::string(pDef->hReward.Text()), Text(record, "REWARD"));
        // Uses the default of \"?\" because a level has to name its building; an index that names
        // nothing would give an empty text and differ.
        EXPECT_EQ(Name(pDef->uIdxEdificio, DEFCTX_CONSTRUCCIONES), Text(record, "BUILDING"));
    }

    const CSBNode quests = Source("quests.sb");
    ASSERT_EQ(m_Defs.GetDefQuests().GetCount(), quests.GetCount());
    for (uint32_t i = 0; i < quests.GetCount(); ++i)
    {
        const CSBNode record = quests.GetChildAt(i);
        SCOPED_TRACE(record.GetKeyHandle().Text());
        const sDefQuest& def = *m_Defs.GetDefQuests().GetAt(i);
        CheckBase(def, record, i + 1);
        EXPECT_EQ(std::string(def.hRecompensa.Text()), Text(record, "REWARD"));
        EXPECT_EQ(def.uDisponibilidad, Own(record, CSBNode(), "AVAILABILITY"));
        EXPECT_EQ(def.uPorcSegunda, Own(record, CSBNode(), "SECOND"));
        EXPECT_EQ(def.uPorcTercera, Own(record, CSBNode(), "THIRD"));
        EXPECT_EQ(Name(def.condicion.uIdxTecnologia, DEFCTX_TECNOLOGIAS),
                  record.GetChild("TECHNOLOGY").GetText(""));
        EXPECT_EQ(def.condicion.uTurnosActivacion, Own(record, CSBNode(), "ACTIVATION_TURNS"));
        EXPECT_EQ(def.coste.uTropas, Own(record, CSBNode(), "BATTALIONS"));
        EXPECT_EQ(def.coste.uBarcos, Own(record, CSBNode(), "SHIPS"));
        const std::vector<int32_t> cost = CostOf(record, CSBNode(), "COST");
        const std::vector<int32_t> benefits = CostOf(record, CSBNode(), "BENEFITS");
        // A quest's cost and benefits are written with four amounts, without science, and the last
        // two places of the wealth must be 0. The four elements are read without checking the
        // length, so the source has to give at least four.
        EXPECT_EQ(def.coste.recursos, sRiquezas(cost[0], cost[1], cost[2], cost[3], 0, 0));
        EXPECT_EQ(def.beneficios, sRiquezas(benefits[0], benefits[1], benefits[2], benefits[3], 0, 0));
        const sDefQuest::TObjetivosQuest& obj = def.objetivos;
        EXPECT_EQ(obj.uNumRutasTerrestres, Own(record, CSBNode(), "LAND_ROUTES"));
        EXPECT_EQ(obj.uNumRutasMaritimas, Own(record, CSBNode(), "SEA_ROUTES"));
        EXPECT_EQ(Name(obj.uIdxPais, DEFCTX_PAISES), record.GetChild("COUNTRY").GetText(""));
        std::vector<std::string> capitals = List(record, "CAPITALS");
        std::vector<std::string> ports = List(record, "PORTS");
        // The definition has three fixed places for capitals and three for ports. Padding the
        // source's list with empty texts lets a quest with one capital compare as that name and
        // two places without an index. The compiler refuses lists of more than three, so nothing
        // is cut off.
        capitals.resize(3);
        ports.resize(3);
        EXPECT_EQ(std::vector<std::string>({Name(obj.uIdxCapital1, DEFCTX_CAPITALES),
                                            Name(obj.uIdxCapital2, DEFCTX_CAPITALES),
                                            Name(obj.uIdxCapital3, DEFCTX_CAPITALES)}),
                  capitals);
        EXPECT_EQ(std::vector<std::string>({Name(obj.uIdxPuerto1, DEFCTX_PUERTOS),
                                            Name(obj.uIdxPuerto2, DEFCTX_PUERTOS),
                                            Name(obj.uIdxPuerto3, DEFCTX_PUERTOS)}),
                  ports);
        std::vector<std::string> buildings;
        for (const uint32_t uIdx : obj.vConstrucciones)
            buildings.push_back(Name(uIdx, DEFCTX_CONSTRUCCIONES));
        EXPECT_EQ(buildings, List(record, "BUILDINGS")) << "repeats kept";
    }
}

/// A battalion of a player's source: its name, its troop's identifier and its instance's.
std::vector<std::string> SourceUnit(const CSBNode& block)
{
    // The order of name, troop and instance must be the same as in the `unit` function of the test
    // below, as the two are compared as whole vectors. A commander without an instance gives an
    // empty third text, as does an instance index that names nothing.
    return {block.GetChild("NAME").GetText(""), block.GetChild("TROOP").GetText(""),
            block.GetChild("INSTANCE").GetText("")};
}

// Follows a player's source through its buildings, armies, quartered battalions and fleets. Two
// parts of the loaded player differ from the source by design: quartered groups of one province
// are joined, and ships equal to their flagship are left out. The expected values are therefore
// built with the same changes.
TEST_F(SampleSourcesTest, EveryPlayerAsItsSourceWithTheDebuggingFleetsAfterItsOwn)
{
    const CSBNode source = Source("players.sb");
    const svcDefJugadores& jugadores = m_Defs.GetDefJugadores();
    ASSERT_EQ(jugadores.GetCount(), source.GetCount());
    // Turns a loaded battalion into the same three texts as SourceUnit. The name's handle can be
    // empty and is tested before its text is read.
    const auto unit = [this](const sDefJugador::sBatallon& b) -> std::vector<std::string>
    {
        return {b.hName ? b.hName.Text() : "", Name(b.uIdxBatallon, DEFCTX_TROPAS),
                Name(b.uIdxInstBatallon, DEFCTX_INSTTROPAS)};
    };
    for (uint32_t i = 0; i < source.GetCount(); ++i)
    {
        const CSBNode record = source.GetChildAt(i);
        SCOPED_TRACE(record.GetKeyHandle().Text());
        const sDefJugador& def = *jugadores.GetAt(i);
        CheckBase(def, record, i + 1);
        EXPECT_EQ(Name(def.uIdxIDPaisGobernado, DEFCTX_PAISES), Text(record, "COUNTRY"));
        EXPECT_EQ(Amounts(def.recursos), CostOf(record, CSBNode(), "RESOURCES"));
        EXPECT_EQ(def.setTecnologias.GetCount(), 0u);
        EXPECT_FALSE(def.listEjercitosIniciales.empty()) << "every player starts with an army";
        EXPECT_FALSE(def.listFlotasIniciales.empty()) << "and a fleet";
        const CSBNode buildings = record.GetChild("BUILDINGS");
        ASSERT_EQ(def.listConstrucciones.size(), buildings.GetCount());
        for (uint32_t k = 0; k < buildings.GetCount(); ++k)
        {
            const CSBNode b = buildings.GetChildAt(k);
            const sDefJugador::sConstruccion& c = def.listConstrucciones[k];
            EXPECT_EQ(Name(c.uIdxConstruccion, DEFCTX_CONSTRUCCIONES), b.GetChild("BUILDING").GetText(""));
            // A building's place is written with one of several keys, for a province or for a kind
            // of capital. Checking all of them, with an empty text for those not written, also
            // shows that the reader did not fill in a second place.
            EXPECT_EQ(Name(c.uIdxUbicProvincia, DEFCTX_PROVINCIAS), b.GetChild("PROVINCE").GetText(""));
            EXPECT_EQ(Name(c.uIdxUbicCapitalImp, DEFCTX_CAPITALES), b.GetChild("CAPITAL_IMP").GetText(""));
            EXPECT_EQ(Name(c.uIdxUbicCapital, DEFCTX_CAPITALES), b.GetChild("CAPITAL").GetText(""));
            EXPECT_EQ(Name(c.uIdxUbicCapitalAjena, DEFCTX_CAPITALES),
                      b.GetChild("FOREIGN_CAPITAL").GetText(""));
        }
        // Looks up the starting building of type 5, which has to be the palace for every player of
        // the sample, so a new player needs one among its buildings.
        EXPECT_EQ(Name(jugadores.FindConstruccionInicialTipo5(def.uIdxIDThis), DEFCTX_CONSTRUCCIONES),
                  "PALACIO");
        const CSBNode armies = record.GetChild("ARMIES");
        ASSERT_EQ(def.listEjercitosIniciales.size(), armies.GetCount());
        for (uint32_t k = 0; k < armies.GetCount(); ++k)
        {
            const CSBNode a = armies.GetChildAt(k);
            const sDefJugador::sEjercitos& army = def.listEjercitosIniciales[k];
            EXPECT_EQ(std::string(army.hName.Text()), Text(a, "NAME"));
            EXPECT_EQ(Name(army.uIdxProvincia, DEFCTX_PROVINCIAS), Text(a, "PROVINCE"));
            EXPECT_EQ(unit(army.mando), SourceUnit(a.GetChild("COMMANDER")));
            // Variants of one troop share their identifier, so the comparison of names above would
            // pass with another country's variant. This line checks that the commander belongs to
            // the country that the player governs.
            EXPECT_EQ(m_Defs.GetDefTropas().GetIdxPais(army.mando.uIdxBatallon), def.uIdxIDPaisGobernado)
                << "the player's country's variant";
            const CSBNode battalions = a.GetChild("BATTALIONS");
            ASSERT_EQ(army.idxDefBatallones.size(), battalions.GetCount());
            for (uint32_t n = 0; n < battalions.GetCount(); ++n)
                EXPECT_EQ(unit(army.idxDefBatallones[n]), SourceUnit(battalions.GetChildAt(n)));
        }
        // Groups of one province merge, in file order.
        std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> quartered;
        const CSBNode groups = record.GetChild("QUARTERED");
        for (uint32_t k = 0; k < groups.GetCount(); ++k)
        {
            const std::string province = groups.GetChildAt(k).GetChild("PROVINCE").GetText("");
            // A search through a vector keeps the groups in the order in which their provinces
            // first appear, where a map would sort them. Groups for provinces P, Q and P again
            // give two entries: P with the battalions of the first and third, then Q.
            auto it = std::find_if(quartered.begin(), quartered.end(),
                                   [&](const auto& g) { return g.first == province; });
            if (it == quartered.end())
                it = quartered.insert(quartered.end(), {province, {}});
            const CSBNode battalions = groups.GetChildAt(k).GetChild("BATTALIONS");
            for (uint32_t n = 0; n < battalions.GetCount(); ++n)
                it->second.push_back(SourceUnit(battalions.GetChildAt(n)));
        }
        ASSERT_EQ(def.listBatallonesAcuartelados.size(), quartered.size());
        for (size_t k = 0; k < quartered.size(); ++k)
        {
            EXPECT_EQ(Name(def.listBatallonesAcuartelados[k].uIdxProvincia, DEFCTX_PROVINCIAS),
                      quartered[k].first);
            std::vector<std::vector<std::string>> units;
            for (const auto& b : def.listBatallonesAcuartelados[k].idxDefBatallones)
                units.push_back(unit(b));
            EXPECT_EQ(units, quartered[k].second);
        }
        // The chunk's fleets without ships equal to their flagship, then the debugging file's.
        const CSBNode fleets = record.GetChild("FLEETS");
        // At least as many, not exactly as many: fleets from the debugging file may follow those
        // of the source. The loop compares just the first ones, which stand at the same positions
        // as in the source.
        ASSERT_GE(def.listFlotasIniciales.size(), fleets.GetCount());
        for (uint32_t k = 0; k < fleets.GetCount(); ++k)
        {
            const CSBNode f = fleets.GetChildAt(k);
            const sDefJugador::sFlotas& fleet = def.listFlotasIniciales[k];
            EXPECT_EQ(std::string(fleet.hName.Text()), Text(f, "NAME"));
            EXPECT_EQ(Name(fleet.uIdxProvincia, DEFCTX_PROVINCIAS), Text(f, "PROVINCE"));
            EXPECT_EQ(Name(fleet.mando.uIdxBatallon, DEFCTX_BARCOS), Text(f, "FLAGSHIP"));
            std::vector<std::string> ships;
            for (const std::string& ship : List(f, "SHIPS"))
            {
                // Every ship of the flagship's kind is left out, not just one. A flagship `NAVIO`
                // with ships `NAVIO`, `NAVIO` and `FRAGATA` leaves the frigate alone in the list.
                if (ship != Text(f, "FLAGSHIP"))
                    ships.push_back(ship);
            }
            std::vector<std::string> loaded;
            for (const auto& ship : fleet.idxDefBarcos)
                loaded.push_back(Name(ship.uIdxBatallon, DEFCTX_BARCOS));
            EXPECT_EQ(loaded, ships);
        }
        // What is left after the source's fleets came from the debugging file. It is one for
        // `JUG_GRAN_BRETANYA` and none for the others, and since it was appended it is the last in
        // the list.
        const size_t uDebug = def.listFlotasIniciales.size() - fleets.GetCount();
        EXPECT_EQ(uDebug, std::string(record.GetKeyHandle().Text()) == "JUG_GRAN_BRETANYA" ? 1u : 0u);
        if (uDebug == 1)
        {
            const sDefJugador::sFlotas& extra = def.listFlotasIniciales.back();
            EXPECT_STREQ(extra.hName.Text(), "FLOTA_PRUEBAS");
            EXPECT_EQ(Name(extra.mando.uIdxBatallon, DEFCTX_BARCOS), "NAVIO");
            EXPECT_EQ(extra.idxDefBarcos.size(), 2u) << "the debugging file's ships are not filtered";
        }
    }
    std::vector<const sDefJugador*> principales;
    jugadores.GetJugadoresPrincipales(principales);
    // One less than the six players of the sample.
    EXPECT_EQ(principales.size(), 5u);
}

// Starts with a data folder that holds nothing but the definitions and the debugging fleets, and
// adds one file before each further dump. Each part of the output can thus be tied to the file
// that brings it. The failing calls come last, because the final one overwrites the definitions.
TEST_F(SampleSourcesTest, DumpPrintsWhatTheGameLoads)
{
    const TempDir data;
    data.Write("campaign/defs.dat", std::string(m_Bytes.begin(), m_Bytes.end()));
    data.Write(svcDefJugadores::kFlotasDebugFile,
               ReadFile(std::filesystem::path(kSampleDataFolder) / svcDefJugadores::kFlotasDebugFile));
    std::ostringstream out;
    // Called without a balance or a tree, so the output is made up of the loaded records alone.
    ASSERT_TRUE(DumpCampaignDefinitions(data.Path().string(), "campaign/defs.dat", out));
    const std::string text = out.str();
    // Looks for pieces of the output, not for the whole text, so records can be added without
    // rewriting it. The line break inside each piece makes the number or name before it complete:
    // `provinces: 17` would otherwise also be found in a longer number.
    for (const char* pszLine :
         {"countries: 7\n", "provinces: 17\n", "capitals: 6\n", "ports: 4\n",
          "  7 \"PLIBREDUMMY\"\n    name \"PAIS_LIBRE\"\n", "    model none\n", "    capital 1 \"PARIS\"\n",
          "    location 1 (sea)\n", "troop variants: 60\n", "improvements: 3\n", "buildings: 44\n",
          "building positions: 82\n", "troop instances: 3\n", "ship variants: 19\n",
          "  4 \"INFANTERIA\"\n    country 4 \"RUSIA\"\n",
          "    shown model \"Game/GameModes/Gestion/Models3D/Edificio.V3D\"\n",
          "    required chain [ 3 \"CUARTEL_AVANZADO\" 2 \"CUARTEL_BASICO\" ] root 2 \"CUARTEL_BASICO\"\n",
          "  5 \"EMBARCADERO\" in 2 \"BRETANYA\" at 50 0.5 850\n",
          "    repair points hull 40 sails 35 crew 25\n"})
        EXPECT_NE(text.find(pszLine), std::string::npos) << pszLine;

    data.Write("campaign/balanceo.sb",
               ReadFile(std::filesystem::path(kSampleDataFolder) / "campaign/balanceo.sb"));
    // The fourth argument names the balance file within the data folder. The dump then adds a
    // block for each player with its four coefficients and the resulting costs, printed as whole
    // numbers.
    std::ostringstream balanced;
    ASSERT_TRUE(
        DumpCampaignDefinitions(data.Path().string(), "campaign/defs.dat", balanced, "campaign/balanceo.sb"));
    for (const char* pszLine : {"balance of 1 \"JUG_FRANCIA\"\n    coefficients commercial 1.000000 "
                                "political 1.100000 military 0.950000 "
                                "resources 1.000000\n",
                                "    \"TEC_DIPLOMACIA\" money 0 raw 0 food 0 population 0 science 55\n",
                                "    \"CUARTEL_BASICO\" money 95 raw 47 food 0 population 0 science 0\n",
                                "balance of 6 \"JUG_SAJONIA\"\n    coefficients commercial 1.000000 "
                                "political 1.250000 military 1.250000 "
                                "resources 1.000000\n"})
        EXPECT_NE(balanced.str().find(pszLine), std::string::npos) << pszLine;
    // The tree's research steps, and science costs scaled by each player's coefficients: France's
    // military 0.95 gives 285 for artillery's 300, so mining (50) then artillery costs 335.
    data.Write("campaign/tree.dat", ReadFile(std::filesystem::path(kSampleDataFolder) / "campaign/tree.dat"));
    std::ostringstream tree;
    ASSERT_TRUE(DumpCampaignDefinitions(data.Path().string(), "campaign/defs.dat", tree,
                                        "campaign/balanceo.sb", "campaign/tree.dat"));
    // Steps count the moves between two technologies, while costs include both ends. Mining to
    // artillery is 1 step but costs 50 + 285 = 335, and `TEC_COMERCIO` to itself costs its own 40.
    // The order within a branch is not a chain: `TEC_CASCO_COBRE` is listed three places after
    // `TEC_RECLUTAMIENTO` but is 2 steps away.
    for (const char* pszLine :
         {"technology tree: 6 groups, 7 branches\n",
          "  branch RAMA_MILITAR (LTEXT_RAMA_IIA): TEC_RECLUTAMIENTO TEC_FUSIL_RAYADO TEC_ARTILLERIA "
          "TEC_CASCO_COBRE GUARDACOSTAS RECONOCIMIENTO_NAVAL CONSTRUCCION_ARTILLERIA CABALLERIA_BASICA\n",
          "research steps\n", "  TEC_RECLUTAMIENTO -> TEC_CASCO_COBRE: 2\n",
          "  TEC_MINERIA -> TEC_ARTILLERIA: 1\n",
          "science costs of JUG_FRANCIA\n  TEC_COMERCIO -> TEC_COMERCIO: 40\n",
          "  TEC_MINERIA -> TEC_ARTILLERIA: 335\n"})
        EXPECT_NE(tree.str().find(pszLine), std::string::npos) << pszLine;
    // Forced recruitment stands alone at the end of the political branch: its own science is its whole cost.
    EXPECT_NE(tree.str().find(" ANEXION_PACIFICA RECLUTAMIENTO_FORZOSO\n"), std::string::npos);
    EXPECT_NE(tree.str().find("  RECLUTAMIENTO_FORZOSO -> RECLUTAMIENTO_FORZOSO: 160\n"), std::string::npos);
    // With the sample's technology rules in the data folder the dump ends with them; the ready-made battle's
    // province and marshal are among the records.
    data.Write("Game/GameModes/Gestion/Reglas/DefReglasTecnologias.sb",
               ReadFile(std::filesystem::path(kSampleDataFolder) /
                        "Game/GameModes/Gestion/Reglas/DefReglasTecnologias.sb"));
    std::ostringstream rules;
    // No argument mentions the rules: the dump prints them because the file now lies at its place
    // in the data folder.
    ASSERT_TRUE(DumpCampaignDefinitions(data.Path().string(), "campaign/defs.dat", rules));
    for (const char* pszLine :
         {"  16 \"GALICIA\"\n", "    scenario \"Muestra\"\n", "  37 \"MARISCAL_RED\"\n",
          "technology rules: 4 blocks\n", "  MANIOBRAS_NACIONALES MEJORA_RESISTENCIA_ARTILLERIA 20.000000\n",
          "  ALTO_MANDO MEJORA_DANYO_CARGA 25.000000\n"})
        EXPECT_NE(rules.str().find(pszLine), std::string::npos) << pszLine;
    std::ostringstream noTree;
    // The empty fourth argument means no balance file, whereas a file that is named but does not
    // exist makes the dump fail. The next call checks the same for the balance itself.
    EXPECT_FALSE(
        DumpCampaignDefinitions(data.Path().string(), "campaign/defs.dat", noTree, "", "campaign/none.dat"));
    std::ostringstream unbalanced;
    EXPECT_FALSE(
        DumpCampaignDefinitions(data.Path().string(), "campaign/defs.dat", unbalanced, "campaign/no.sb"));

    // Overwrites the definitions with their first 100 bytes. The dump must fail without having
    // printed anything, which means that it loads the whole file before it writes its first line.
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
    // There is no `NEIGHBOURS` key and no second or third influence list, which shows that those
    // keys may be left out, while the description must be written even when it is empty.
    std::string ports = ".H [\n"
                        "    .NAME \"PUERTO_H\"\n"
                        "    .DESC \"\"\n"
                        "    .CATEGORY 0\n"
                        "    .INFLUENCE1 [ \"Q\" ]\n"
                        "]\n";
    // The override gives country A 20 men against the record's 10. The two values differ on
    // purpose, so a test can tell whether a variant took the country's value or the record's.
    std::string troops =
        ".T [\n"
        "    .NAME \"TROPA_T\"\n"
        "    .DESC \"\"\n"
        "    .MODEL \"\"\n"
        "    .TEXTURES \"\"\n"
        "    .TYPE $00000001\n"
        "    .COST [ 1 2 3 4 5 ]\n"
        "    .MOBILITY 0 .TURNS 1 .LOCATION_CLASS 0 .RANK 0 .EXPERIENCE 0 .MORALE 0 .MEN 10 .CREDITS 0\n"
        "    .RATE_OF_FIRE 0 .CHARGE 0 .DEFENCE 0 .FIRING 0 .PRECISION 0 .SPEED 0 .FOOD_UPKEEP 0 "
        ".MONEY_UPKEEP 0\n"
        "    .COUNTRIES [ \"A\" ]\n"
        "    .OVERRIDES [ .A [ .MEN 20 ] ]\n"
        "]\n";
    std::string improvements = ".M [ .NAME \"MEJORA_M\" .DESC \"\" ]\n";
    // B1 has B2 as its upgrade and B2 requires B1. The pair is not a cycle, as the two relations
    // are followed separately, but adding a single key to one of them makes a cycle of either
    // sort.
    std::string buildings = ".B1 [\n"
                            "    .NAME \"EDIF_B1\" .DESC \"\" .TECH_DESC \"\"\n"
                            "    .UPGRADE \"B2\"\n"
                            "    .TURNS 1 .BRANCH 0 .FLAGS 0 .TYPE 0 .COST [ 0 0 0 0 0 ] .MODEL \"\"\n"
                            "    .TROOPS [ \"T\" ] .SHIPS [ \"S\" ]\n"
                            "]\n"
                            ".B2 [\n"
                            "    .NAME \"EDIF_B2\" .DESC \"\" .TECH_DESC \"\"\n"
                            "    .REQUIRES \"B1\"\n"
                            "    .TURNS 1 .BRANCH 0 .FLAGS 0 .TYPE 3 .COST [ 0 0 0 0 0 ] .MODEL \"\"\n"
                            "]\n";
    std::string positions = ".B1 [\n"
                            "    .P [ 1.0 2.0 3.0 ]\n"
                            "]\n";
    std::string instances = ".I [ .RANK 0 .EXPERIENCE 0 .MORALE 0 .MEN 10 ]\n";
    std::string ships =
        ".S [\n"
        "    .NAME \"BARCO_S\" .DESC \"\" .MODEL \"\" .TEXTURES \"\" .TYPE 0 .COST [ 0 0 0 0 0 ]\n"
        "    .EXPERIENCE 0 .CREW_TYPE 0 .TURNS 1 .CREDITS 0\n"
        "    .FIRING 0 .BOARDING 0 .SPEED 0 .MANOEUVRE 0 .DEFENCE 0 .CREW 0\n"
        "    .REPAIR_COST [ 0 0 0 0 0 ] .REPAIR_HULL 0 .REPAIR_SAILS 0 .REPAIR_CREW 0\n"
        "    .FOOD_UPKEEP 0 .MONEY_UPKEEP 0 .CAPACITY 0 .MEN 0\n"
        "    .COUNTRIES [ \"A\" ]\n"
        "]\n";
    // `Q` here is the quest, although a province has the same identifier. Identifiers are looked
    // up by kind, so the two do not clash.
    std::string technologies = ".TEC [\n"
                               "    .NAME \"TEC\" .DESC \"\" .SCIENCE 10 .BUILDING \"B1\" .QUEST \"Q\"\n"
                               "    .TURNS 1 .MAX_SCIENCE 5 .PARAMS [ 0 0 0 0 ] .BRANCH 2\n"
                               "    .FLAGS [ \"MEJORA_CREAR_MANDO\" ]\n"
                               "]\n";
    // The quest names no technology of its own. The link is written on the technology's side,
    // which leaves room for the test that opens a quest from the quest's side.
    std::string quests =
        ".Q [\n"
        "    .NAME \"Q\" .DESC \"\" .REWARD \"\" .AVAILABILITY 0 .SECOND 0 .THIRD 0 .ACTIVATION_TURNS 0\n"
        "    .BATTALIONS 0 .SHIPS 0 .COST [ 0 0 0 0 ] .BENEFITS [ 0 0 0 0 ] .LAND_ROUTES 0 .SEA_ROUTES 0\n"
        "    .CAPITALS [ \"C\" ]\n"
        "]\n";
    std::string levels =
        ".LTEXT_RAMA_I [ .CAPTION \"\" .DESC \"\" .WELCOME \"\" .REWARD \"\" .BUILDING \"B1\" ]\n";
    // The player uses each sort of starting force once, with one line for each, so that a fault in
    // an army, a battalion or a fleet is reported on a different line. The fleet's one ship is of
    // the flagship's kind, so it is dropped on loading.
    std::string players =
        ".J [\n"
        "    .NAME \"J\" .DESC \"\" .COUNTRY \"A\" .RESOURCES [ 0 0 0 0 0 ]\n"
        "    .BUILDINGS [ [ .BUILDING \"B1\" .PROVINCE \"P\" ] ]\n"
        "    .ARMIES [ [ .NAME \"E\" .PROVINCE \"P\" .COMMANDER [ .NAME \"G\" .TROOP \"T\" ]\n"
        "                .BATTALIONS [ [ .NAME \"B\" .TROOP \"T\" .INSTANCE \"I\" ] ] ] ]\n"
        "    .FLEETS [ [ .NAME \"F\" .PROVINCE \"Q\" .FLAGSHIP \"S\" .SHIPS [ \"S\" ] ] ]\n"
        "]\n";
};

struct SFaultCase
{
    const char* pszName;
    const char* pszFile;
    std::string from; ///< replaced by `to` in the file's sound text
    // The text `MISSING` has a meaning of its own: the file is not written to the folder at all,
    // so the compiler meets a source that does not exist.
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

// Returns a reference into `sources`, so a change made through it is what gets written to the
// folder later. A source file added to the compiler's list needs a member and a line here; until
// then the failure is recorded and some other text is returned, because the function has to return
// one.
std::string& TextOf(SSources& sources, const std::string& file)
{
    const std::pair<const char*, std::string*> files[] = {{"countries.sb", &sources.countries},
                                                          {"provinces.sb", &sources.provinces},
                                                          {"capitals.sb", &sources.capitals},
                                                          {"ports.sb", &sources.ports},
                                                          {"troops.sb", &sources.troops},
                                                          {"improvements.sb", &sources.improvements},
                                                          {"buildings.sb", &sources.buildings},
                                                          {"building_positions.sb", &sources.positions},
                                                          {"troop_instances.sb", &sources.instances},
                                                          {"ships.sb", &sources.ships},
                                                          {"technologies.sb", &sources.technologies},
                                                          {"quests.sb", &sources.quests},
                                                          {"technology_levels.sb", &sources.levels},
                                                          {"players.sb", &sources.players}};
    for (const auto& [pszFile, pText] : files)
    {
        if (file == pszFile)
            return *pText;
    }
    ADD_FAILURE() << "no source text for " << file;
    return sources.ports;
}

/// Compiles the sources in a folder of their own; the first fault, if any, in `fault`.
bool CompileSources(SSources& sources, std::vector<uint8_t>& bytes, std::string& fault)
{
    const TempDir folder;
    // Goes by the compiler's own list of files, so the folder holds what the compiler will look
    // for.
    for (const std::string& file : CampaignSourceFiles())
        folder.Write(file, TextOf(sources, file));
    std::vector<std::string> errors;
    const bool bCompiled = CompileCampaignSources(folder.Path(), bytes, errors);
    // Set on success too, to an empty text, so a caller that uses the same string for two compiles
    // does not see the first one's fault after the second.
    fault = errors.empty() ? "" : errors.front();
    return bCompiled;
}

// The ground for the fault cases: if the unchanged texts did not compile, a complaint in those
// cases could come from something other than their change.
TEST_F(DefsTest, TheSmallestSourcesCompile)
{
    SSources sources;
    std::vector<uint8_t> bytes;
    std::string fault;
    EXPECT_TRUE(CompileSources(sources, bytes, fault)) << fault;
}

// A quest's technology opens it when the technology names no quest of its own; one that names its quest
// keeps it.
TEST_F(DefsTest, AQuestIsOpenedByItsTechnology)
{
    SSources sources;
    sources.technologies += ".TEC2 [ .NAME \"TEC2\" .DESC \"\" .SCIENCE 10 .TURNS 1 .MAX_SCIENCE 5\n"
                            "        .PARAMS [ 0 0 0 0 ] .BRANCH 0 .FLAGS [ ] ]\n";
    // Q2 names TEC2, which has no quest yet, and Q3 names TEC, which already opens Q. The first is
    // to be linked and the second refused, and both are added at once so that the refusal is seen
    // first.
    sources.quests +=
        ".Q2 [ .NAME \"Q2\" .DESC \"\" .REWARD \"\" .AVAILABILITY 0 .SECOND 0 .THIRD 0\n"
        "      .TECHNOLOGY \"TEC2\" .ACTIVATION_TURNS 0 .BATTALIONS 0 .SHIPS 0 .COST [ 0 0 0 0 ]\n"
        "      .BENEFITS [ 0 0 0 0 ] .LAND_ROUTES 0 .SEA_ROUTES 0 ]\n"
        ".Q3 [ .NAME \"Q3\" .DESC \"\" .REWARD \"\" .AVAILABILITY 0 .SECOND 0 .THIRD 0\n"
        "      .TECHNOLOGY \"TEC\" .ACTIVATION_TURNS 0 .BATTALIONS 0 .SHIPS 0 .COST [ 0 0 0 0 ]\n"
        "      .BENEFITS [ 0 0 0 0 ] .LAND_ROUTES 0 .SEA_ROUTES 0 ]\n";
    std::vector<uint8_t> bytes;
    std::string fault;
    ASSERT_FALSE(CompileSources(sources, bytes, fault)) << "TEC opens Q already";
    EXPECT_NE(fault.find("record \"Q3\": \"TECHNOLOGY\" names \"TEC\", which opens \"Q\""), std::string::npos)
        << fault;

    // Cuts the text from Q3 to its end, which works because Q3 was added last. Q and Q2 remain,
    // and the same sources must now compile.
    sources.quests.resize(sources.quests.find(".Q3 ["));
    ASSERT_TRUE(CompileSources(sources, bytes, fault)) << fault;
    AddSearchPath(kSampleDataFolder); // the players' reader reads the sample's debugging fleets
    CCampaignDefs defs;
    const CRefPtr<CStream> stream = StreamOver(std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(defs.LoadFromStream(stream.Get()));
    UnmountAll();
    const svcIdxDefsConverter& ids = defs.GetIdxDefsConverter();
    const svcDefTecnologias& tecnologias = defs.GetDefTecnologias();
    ASSERT_EQ(tecnologias.GetCount(), 2u);
    EXPECT_EQ(tecnologias.GetAt(0)->uIDQuestActivado, ids.GetIdxFromID(StrHandle("Q"), DEFCTX_QUESTS));
    EXPECT_EQ(tecnologias.GetAt(1)->uIDQuestActivado, ids.GetIdxFromID(StrHandle("Q2"), DEFCTX_QUESTS));
    // Without this line the comparison above would also hold if both sides were 0, the value for
    // no quest.
    EXPECT_NE(tecnologias.GetAt(1)->uIDQuestActivado, 0u);
}

// A country fielding as another gets a variant of every troop and ship kind that one fields, carrying its
// values, and its player's starting forces are of those variants.
TEST_F(DefsTest, ACountryFieldingAsAnotherHasVariantsOfItsOwn)
{
    SSources sources;
    // B has no provinces and no troops of its own; whatever it fields has to come from A through
    // `FIELDS_AS`.
    sources.countries += ".B [ .NAME \"PAIS_B\" .DESC \"\" .FIELDS_AS \"A\" .COLOR_NORMAL [ 0 0 ]\n"
                         "     .COLOR_SELECTED [ 0 0 ] .COLOR_HIGHLIGHTED [ 0 0 ] ]\n";
    const std::string owner = ".COUNTRY \"A\"";
    // The only player now governs B, so its army and fleet have to be resolved to B's variants,
    // although troop T and ship S list nobody but A in `COUNTRIES`.
    sources.players.replace(sources.players.find(owner), owner.size(), ".COUNTRY \"B\"");
    std::vector<uint8_t> bytes;
    std::string fault;
    ASSERT_TRUE(CompileSources(sources, bytes, fault)) << fault;
    AddSearchPath(kSampleDataFolder); // the players' reader reads the sample's debugging fleets
    CCampaignDefs defs;
    const CRefPtr<CStream> stream = StreamOver(std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(defs.LoadFromStream(stream.Get()));
    UnmountAll();

    const uint32_t uA = defs.GetIdxDefsConverter().GetIdxFromID(StrHandle("A"), DEFCTX_PAISES);
    const uint32_t uB = defs.GetIdxDefsConverter().GetIdxFromID(StrHandle("B"), DEFCTX_PAISES);
    const svcDefTropas& tropas = defs.GetDefTropas();
    // One kind for two countries makes two variants.
    ASSERT_EQ(tropas.GetCount(), 2u);
    const uint32_t uTropaB = tropas.GetIdxDefPais(StrHandle("T"), uB);
    ASSERT_NE(uTropaB, 0u);
    EXPECT_NE(uTropaB, tropas.GetIdxDefPais(StrHandle("T"), uA));
    // 20 is A's override, not the 10 of the record: B's variant is taken from A's finished values
    // and not built again from the record.
    EXPECT_EQ(tropas.GetDef(uTropaB)->uMaxTropas, 20u) << "A's own value";
    const uint32_t uBarcoB = defs.GetDefBarcos().GetIdxDefPais(StrHandle("S"), uB);
    EXPECT_EQ(defs.GetDefBarcos().GetCount(), 2u);
    EXPECT_NE(uBarcoB, 0u);

    const sDefJugador& jugador = *defs.GetDefJugadores().GetAt(0);
    ASSERT_EQ(jugador.listEjercitosIniciales.size(), 1u);
    EXPECT_EQ(jugador.listEjercitosIniciales[0].mando.uIdxBatallon, uTropaB);
    // The number of fleets is left open, since the debugging file may add some. The source's own
    // fleet comes first, so position 0 is the one to check.
    ASSERT_FALSE(jugador.listFlotasIniciales.empty());
    EXPECT_EQ(jugador.listFlotasIniciales[0].mando.uIdxBatallon, uBarcoB);
}

TEST_P(SourceFaults, AreReportedAndNothingIsGiven)
{
    const SFaultCase& c = GetParam();
    SSources sources;
    std::string& text = TextOf(sources, c.pszFile);
    // Only the first match is replaced, and unlike in the map's fault cases a second match is not
    // refused. A case that means a later place has to give enough text to reach it, as
    // BranchAboveThree does with `.BRANCH 0 .FLAGS 0 .TYPE 0`.
    const size_t uAt = text.find(c.from);
    ASSERT_NE(uAt, std::string::npos) << c.from;
    text.replace(uAt, c.from.size(), c.to);
    const TempDir folder;
    for (const std::string& file : CampaignSourceFiles())
    {
        // Leaves out the named file for the one case with `MISSING`. Its text has been changed in
        // memory by then, but that has no effect as it is never written.
        if (!(c.to == "MISSING" && file == c.pszFile))
            folder.Write(file, TextOf(sources, file));
    }
    // Filled beforehand to show that a failed compile empties the output, so that a caller cannot
    // take the bytes of an earlier run for the result.
    std::vector<uint8_t> bytes{1, 2, 3};
    std::vector<std::string> errors;
    EXPECT_FALSE(CompileCampaignSources(folder.Path(), bytes, errors));
    EXPECT_TRUE(bytes.empty());
    ASSERT_FALSE(errors.empty());
    // Compares the first complaint only, since one fault may lead to further ones. Which complaint
    // comes first is thus part of what the cases fix.
    EXPECT_EQ(errors.front(), (folder.Path() / c.pszFile).string() + c.error);
}

// One character more than the 255 that a text may have, so the case sits right at the limit.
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
        SFaultCase{"MissingFile", "ports.sb", ".H", "MISSING", ":0: the file cannot be read"},
        SFaultCase{"UnclosedRecordBeforeAnother", "provinces.sb", "    .NEIGHBOURS [ \"Q\" ]\n]\n",
                   "    .NEIGHBOURS [ \"Q\" ]\n", ":1: record \"P\": the \"[\" of this line is never closed"},
        SFaultCase{"UnclosedBlockInARecord", "capitals.sb", "3.0 ]\n    .CATEGORY 1\n]\n",
                   "3.0\n    .CATEGORY 1\n", ":5: record \"C\": the \"[\" of this line is never closed"},
        SFaultCase{"CountryTakingTheLandingStagesName", "countries.sb", ".A [", ".EMBARCADERO [",
                   ":1: record \"EMBARCADERO\": the identifier names the landing-stage building; a country "
                   "cannot take it"},
        SFaultCase{"TroopTypeOfTwoBits", "troops.sb", ".TYPE $00000001", ".TYPE $00000003",
                   ":6: record \"T\": \"TYPE\" $00000003 is not a single bit"},
        SFaultCase{"TroopTypeZero", "troops.sb", ".TYPE $00000001", ".TYPE 0",
                   ":6: record \"T\": \"TYPE\" $00000000 is not a single bit"},
        SFaultCase{"OverrideOfAnUnknownKey", "troops.sb", ".MEN 20", ".MEN 20 .HORSES 2",
                   ":11: record \"T\": unknown key \"HORSES\""},
        SFaultCase{
            "OverrideOfACountryNotFielding", "troops.sb", ".A [ .MEN 20 ]", ".A [ .MEN 20 ] .P [ .MEN 5 ]",
            ":11: record \"T\": \"OVERRIDES\" holds \"P\", not a country of \"COUNTRIES\" with a block of "
            "values"},
        SFaultCase{"OverrideWithAWrongValue", "troops.sb", ".MEN 20", ".MEN \"20\"",
                   ":11: record \"T\": wrong value kind: \"MEN\" takes a number"},
        SFaultCase{"UnknownCountry", "ships.sb", "[ \"A\" ]", "[ \"A\" \"X\" ]",
                   ":7: record \"S\": \"COUNTRIES\" names an unknown country \"X\""},
        SFaultCase{"NoCountries", "ships.sb", "    .COUNTRIES [ \"A\" ]\n", "",
                   ":1: record \"S\": \"COUNTRIES\" must name the countries that field it"},
        SFaultCase{"NegativeCount", "troop_instances.sb", ".MEN 10", ".MEN -1",
                   ":1: record \"I\": \"MEN\" -1 is negative"},
        SFaultCase{"BranchAboveThree", "buildings.sb", ".BRANCH 0 .FLAGS 0 .TYPE 0",
                   ".BRANCH 4 .FLAGS 0 .TYPE 0", ":4: record \"B1\": \"BRANCH\" 4 is outside 0..3"},
        SFaultCase{"BuildingTypeAboveSeven", "buildings.sb", ".TYPE 3", ".TYPE 8",
                   ":10: record \"B2\": \"TYPE\" 8 is outside 0..7"},
        SFaultCase{"UnknownTroop", "buildings.sb", "[ \"T\" ]", "[ \"Q\" ]",
                   ":5: record \"B1\": \"TROOPS\" names an unknown troop \"Q\""},
        SFaultCase{"RequirementCycle", "buildings.sb", ".UPGRADE \"B2\"", ".UPGRADE \"B2\" .REQUIRES \"B2\"",
                   ":1: record \"B1\": requirement cycle: B1 -> B2 -> B1"},
        SFaultCase{"RequiresItself", "buildings.sb", ".REQUIRES \"B1\"", ".REQUIRES \"B2\"",
                   ":7: record \"B2\": requirement cycle: B2 -> B2"},
        SFaultCase{"UpgradeCycle", "buildings.sb", ".REQUIRES \"B1\"", ".REQUIRES \"B1\" .UPGRADE \"B1\"",
                   ":1: record \"B1\": upgrade cycle: B1 -> B2 -> B1"},
        SFaultCase{"PositionOfAnUnknownBuilding", "building_positions.sb", ".B1 [", ".B9 [",
                   ":1: record \"B9\": unknown building"},
        SFaultCase{"PositionInAnUnknownProvince", "building_positions.sb", ".P [", ".Z [",
                   ":2: record \"B1\": unknown province \"Z\""},
        SFaultCase{"UnknownImprovementFlag", "technologies.sb", "\"MEJORA_CREAR_MANDO\"", "\"MEJORA_VOLAR\"",
                   ":4: record \"TEC\": \"FLAGS\" names an unknown improvement flag \"MEJORA_VOLAR\""},
        SFaultCase{"FourCapitals", "quests.sb", "[ \"C\" ]", "[ \"C\" \"C\" \"C\" \"C\" ]",
                   ":4: record \"Q\": \"CAPITALS\" names more than three"},
        SFaultCase{"BattalionWithoutTroop", "players.sb", ".NAME \"B\" .TROOP \"T\"", ".NAME \"B\"",
                   ":5: record \"J\": missing key \"TROOP\""},
        SFaultCase{"ArmyWithoutCommander", "players.sb", ".COMMANDER [ .NAME \"G\" .TROOP \"T\" ]", "",
                   ":4: record \"J\": missing key \"COMMANDER\""},
        SFaultCase{"UnknownKeyInABuilding", "players.sb", ".PROVINCE \"P\" ] ]",
                   ".PROVINCE \"P\" .FLOOR 2 ] ]", ":3: record \"J\": unknown key \"FLOOR\""},
        SFaultCase{"FleetOfAnUnknownShip", "players.sb", ".SHIPS [ \"S\" ]", ".SHIPS [ \"X\" ]",
                   ":6: record \"J\": \"SHIPS\" names an unknown ship \"X\""},
        SFaultCase{"FieldingAsAnUnknownCountry", "countries.sb", "    .DESC \"\"\n",
                   "    .DESC \"\" .FIELDS_AS \"X\"\n",
                   ":3: record \"A\": \"FIELDS_AS\" names an unknown country \"X\""},
        SFaultCase{"FieldingAsItself", "countries.sb", "    .DESC \"\"\n",
                   "    .DESC \"\" .FIELDS_AS \"A\"\n", ":3: record \"A\": a country cannot field as itself"},
        SFaultCase{"FieldingAsACountryThatFieldsAsAnother", "countries.sb", ".A [\n",
                   ".B [ .NAME \"PAIS_B\" .DESC \"\" .FIELDS_AS \"C\" ]\n"
                   ".C [ .NAME \"PAIS_C\" .DESC \"\" .FIELDS_AS \"A\" ]\n.A [\n",
                   ":1: record \"B\": \"FIELDS_AS\" names \"C\", which fields as another country"},
        SFaultCase{"PositionOfTwoNumbers", "building_positions.sb", "[ 1.0 2.0 3.0 ]", "[ 1.0 2.0 ]",
                   ":2: record \"B1\": wrong value kind: \"P\" takes 3 numbers"}),
    [](const ::testing::TestParamInfo<SFaultCase>& param) { return std::string(param.param.pszName); });
} // namespace
