// Building and improvement definitions and the building locator: record layouts, the predecessor, model
// and requirement-chain walks (cycles and unknown indexes included), and every fallback of a position.
#include "campaign/defs/ConstruccionDefs.h"
#include "defs/DefsTestSupport.h"

#include <gmock/gmock.h>

#include <memory>

namespace
{
using ::testing::ElementsAre;

TEST(ConstruccionRecordTest, FieldsReadBackWithTheCostScienceFirst)
{
    // Declared first, so it is destroyed after all the handles and records below.
    SStringTableScope strings;
    sDefConstruccion def;
    def.uIdxIDThis = 4;
    def.hName = StrHandle("EDIF_CUARTEL");
    def.hDesc = StrHandle("EDIF_CUARTEL_DESC");
    def.hDescTecnologia = StrHandle("");
    def.uIdxUpgrade = 5;
    def.uIdxRequerida = 3;
    def.uTurnos = 2;
    def.rama = 1;
    def.uFlagsAplicacion = 0x10;
    def.tipo = 6;
    // The constructor takes the amounts in another order than the file stores them. The values 11
    // to 15 are numbered by file position, so the written bytes must read 11, 12, 13, 14, 15, and
    // swapped fields show at once.
    def.coste = sRiquezas(/*money*/ 13, /*raw*/ 14, /*food*/ 12, /*population*/ 15, /*science*/ 11, 0);
    def.hModeloMapGestion = StrHandle("");
    // Inserted as 7 and then 2, so that a set which sorted its members would fail the order check
    // below.
    DefSetInsert(def.setTropasHabilitadas, 7);
    DefSetInsert(def.setTropasHabilitadas, 2);
    DefSetInsert(def.setBarcosHabilitados, 1);

    std::string bytes;
    const auto pBack = RoundTrip(def, &bytes);
    ASSERT_NE(pBack, nullptr);
    // Index, three texts and six numbers come first.
    constexpr size_t kCost = 4 + 2 + 13 + 2 + 18 + 3 + 24;
    // The offset adds up to 66. After the 4-byte index, each text takes a 2-byte length and its
    // characters with a terminator: 2 + 13 for the 12 letters of EDIF_CUARTEL, 2 + 18 for the
    // description and 3 for the empty text. Six 4-byte numbers make the last 24. The cost then
    // fills bytes 66 to 85.
    EXPECT_EQ(bytes.substr(kCost, 20), Le32(11) + Le32(12) + Le32(13) + Le32(14) + Le32(15))
        << "science, food, money, raw materials, population";
    const sDefConstruccion& back = *pBack;
    // The test never sets the context; it comes with the record type.
    EXPECT_EQ(back.idxContext, DEFCTX_CONSTRUCCIONES);
    EXPECT_EQ(back.coste, def.coste);
    // This text was never set either. It is the description's text with _SHORT added.
    EXPECT_STREQ(back.hDescShort.Text(), "EDIF_CUARTEL_DESC_SHORT");
    EXPECT_TRUE(back.hDescTecnologia) << "an empty description is kept";
    // Both texts were written empty, yet only the model comes back as a null handle. Code that
    // tests a handle for presence must not treat the two fields alike.
    EXPECT_FALSE(back.hModeloMapGestion) << "an empty model is none";
    EXPECT_EQ(back.uIdxUpgrade, 5u);
    EXPECT_EQ(back.uIdxRequerida, 3u);
    EXPECT_EQ(back.uTurnos, 2u);
    EXPECT_EQ(back.rama, 1u);
    EXPECT_EQ(back.uFlagsAplicacion, 0x10u);
    EXPECT_EQ(back.tipo, 6u);
    EXPECT_THAT(DefSetMembers(back.setTropasHabilitadas), ElementsAre(7u, 2u));
    EXPECT_THAT(DefSetMembers(back.setBarcosHabilitados), ElementsAre(1u));

    sDefMejora mejora;
    mejora.uIdxIDThis = 2;
    mejora.hName = StrHandle("MEJORA_A");
    mejora.hDesc = StrHandle("");
    const auto pMejora = RoundTrip(mejora);
    ASSERT_NE(pMejora, nullptr);
    const sDefMejora& mejoraBack = *pMejora;
    EXPECT_EQ(mejoraBack.idxContext, DEFCTX_MEJORAS);
    EXPECT_STREQ(mejoraBack.hName.Text(), "MEJORA_A");
    // The effect was left untouched, so its type has to survive the round trip as 0.
    EXPECT_EQ(mejoraBack.efecto.uIDTipo, 0u);
}

/// One building of the fixture: identifier, upgrade, required building, type, whether it has a model.
struct SBuilding
{
    uint32_t uIdx;
    const char* pszID;
    // The building this one turns into, 0 for none. This link points forward while uRequerida
    // points back, so a regular line sets both: CUARTEL_1 upgrades into 2, and CUARTEL_2 requires
    // 1.
    uint32_t uUpgrade;
    uint32_t uRequerida;
    uint32_t uTipo;
    bool bModel;
};

class BuildingsTest : public DefsTest
{
protected:
    void Load(const std::vector<SBuilding>& buildings)
    {
        std::vector<SConverterEntry> entries;
        for (const SBuilding& b : buildings)
            entries.push_back({DEFCTX_CONSTRUCCIONES, b.uIdx, b.pszID});
        // A failed ASSERT returns from this function only, and the calling test goes on. Load is
        // void because ASSERT macros need that.
        ASSERT_TRUE(LoadConverterEntries(m_Converter, entries));
        ASSERT_TRUE(LoadPayload(m_Construcciones,
                                [&buildings](CDefWriter& writer) { WriteBuildings(writer, buildings); }));
    }
    static void WriteBuildings(CDefWriter& writer, const std::vector<SBuilding>& buildings)
    {
        // The payload is the number of records followed by the records themselves, with no chunk
        // header.
        writer.WriteU32(static_cast<uint32_t>(buildings.size()));
        for (const SBuilding& b : buildings)
        {
            sDefConstruccion def;
            def.uIdxIDThis = b.uIdx;
            def.hName = StrHandle(b.pszID);
            def.hDesc = def.hDescTecnologia = StrHandle("");
            def.uIdxUpgrade = b.uUpgrade;
            def.uIdxRequerida = b.uRequerida;
            def.tipo = b.uTipo;
            // Derived from the index so that neighbours differ: building 3 gets 3, which the
            // GetRama check relies on, and building 4 wraps to 0.
            def.rama = b.uIdx % 4;
            // The model is named after its building, so a result tells which building supplied it.
            // A building without one writes an empty text, which reads back as a null handle.
            def.hModeloMapGestion = StrHandle(b.bModel ? std::string("model_") + b.pszID : std::string());
            def.Write(writer);
        }
    }
    std::string Model(uint32_t uIdx) const
    {
        const StrHandle& hModel = m_Construcciones.GetModeloMapGestion(uIdx);
        return hModel ? hModel.Text() : "none";
    }
    /// The chain of a building: the set filled, then the root's index (0 for none).
    std::vector<uint32_t> Chain(uint32_t uIdx) const
    {
        // The argument makes the list active. A default-constructed list ignores additions, and
        // the chain would look empty.
        CKeyedPoolList set(true);
        const sDefConstruccion* pRoot = m_Construcciones.GetCadenaRequeridas(uIdx, set);
        std::vector<uint32_t> chain = DefSetMembers(set);
        // Appending the root lets one comparison cover both results. For 1 requiring 2 requiring
        // 3, the set is {2, 3} and the root 3, giving {2, 3, 3}.
        chain.push_back(pRoot != nullptr ? pRoot->uIdxIDThis : 0);
        return chain;
    }

    // Must stay above the service, which is given its address: members are built in this order and
    // destroyed in reverse.
    svcIdxDefsConverter m_Converter;
    svcDefConstrucciones m_Construcciones{&m_Converter};
};

TEST_F(BuildingsTest, UpgradeLinesGiveThePredecessorAndItsModel)
{
    Load({{1, "CUARTEL_1", 2, 0, 0, true},
          {2, "CUARTEL_2", 3, 1, 0, false},
          {3, "CUARTEL_3", 0, 2, 0, false},
          {4, "TALLER", 0, 1, 0, false}, // requires CUARTEL_1, which upgrades into CUARTEL_2, not into it
          {5, "PALACIO", 0, 6, 5, false},
          {6, "AYUNTAMIENTO", 5, 0, 1, true}});
    // Building 2 is required by 3 and upgrades into it, so it is the predecessor. Building 4 shows
    // that a requirement alone is not enough, and building 5 that its type rules a predecessor out
    // even when both links are there.
    EXPECT_EQ(m_Construcciones.GetIdxPredecesor(3), 2u);
    EXPECT_EQ(m_Construcciones.GetIdxPredecesor(2), 1u);
    EXPECT_EQ(m_Construcciones.GetIdxPredecesor(1), 0u);
    EXPECT_EQ(m_Construcciones.GetIdxPredecesor(4), 0u);
    EXPECT_EQ(m_Construcciones.GetIdxPredecesor(5), 0u) << "type 5 never has a predecessor";
    // The walk goes from 3 to 2, neither of which has a model, and ends at 1. Building 5 gets none
    // although 6 has a model and upgrades into it, because the walk follows predecessors and type
    // 5 has none.
    EXPECT_EQ(Model(3), "model_CUARTEL_1") << "the nearest predecessor with a model";
    EXPECT_EQ(Model(4), "none");
    EXPECT_EQ(Model(5), "none");
    EXPECT_EQ(Model(6), "model_AYUNTAMIENTO");
    EXPECT_EQ(Model(0), "none");
    EXPECT_EQ(m_Construcciones.GetIdxFromID(StrHandle("CUARTEL_3")), 3u);
    // An unknown identifier gives 0, the value that also means no upgrade and no requirement, so 0
    // cannot serve as a building's index.
    EXPECT_EQ(m_Construcciones.GetIdxFromID(StrHandle("NADA")), 0u);
    EXPECT_EQ(m_Construcciones.GetIdxRequerida(3), 2u);
    EXPECT_EQ(m_Construcciones.GetRama(3), 3u);
    EXPECT_EQ(m_Construcciones.GetTipo(5), 5u);
    EXPECT_STREQ(m_Construcciones.GetIDFromIdx(4).Text(), "TALLER");
}

TEST_F(BuildingsTest, RequirementChainsListEveryBuildingNearestFirst)
{
    // No building has an upgrade here, so the chain must follow the requirement links alone,
    // unlike the model walk.
    Load({{1, "A", 0, 2, 0, true}, {2, "B", 0, 3, 0, true}, {3, "C", 0, 0, 0, true}});
    EXPECT_THAT(Chain(1), ElementsAre(2u, 3u, 3u));
    EXPECT_THAT(Chain(3), ElementsAre(3u)) << "nothing required; the building is its own root";
    EXPECT_THAT(Chain(0), ElementsAre(0u));
}

TEST_F(BuildingsTest, DiplomaticBuildingsAreAddedOnceInTheirOrder)
{
    // The two are loaded in the opposite order to the one expected, 2 before 1, so the result
    // follows neither index nor load order.
    Load({{1, "DPTO_INFORMACION", 0, 0, 6, true}, {2, "MINISTERIO_ASUNTOS_EXTERIORES", 0, 0, 6, true}});
    CKeyedPoolList set(true);
    m_Construcciones.AddEdificiosDiplomaticos(set);
    m_Construcciones.AddEdificiosDiplomaticos(set);
    EXPECT_THAT(DefSetMembers(set), ElementsAre(2u, 1u));
    // Built without the argument, so the list is inactive and the same call must leave it empty.
    CKeyedPoolList inactive;
    m_Construcciones.AddEdificiosDiplomaticos(inactive);
    EXPECT_EQ(inactive.GetCount(), 0u);
}

TEST_F(BuildingsTest, DiplomaticBuildingsThatDoNotExistAreSkipped)
{
    Load({{1, "DPTO_INFORMACION", 0, 0, 6, true}});
    CKeyedPoolList set(true);
    m_Construcciones.AddEdificiosDiplomaticos(set);
    // The absent building must add nothing, not even index 0.
    EXPECT_THAT(DefSetMembers(set), ElementsAre(1u));
}

/// Damaged chains: each walk ends, answering what it has.
struct SDamagedChain
{
    const char* pszName;
    std::vector<SBuilding> buildings;
    // Need not be one of the buildings above; UnknownStart begins at 9.
    uint32_t uStart;
    std::vector<uint32_t> chain; ///< the set, then the root (0 for none)
    const char* pszModel;
};

// Lets GoogleTest print the case name instead of the object's raw bytes. It is found through the
// argument's type, so it must stay in the same namespace as the struct.
void PrintTo(const SDamagedChain& c, std::ostream* os)
{
    *os << c.pszName;
}

class DamagedChains : public BuildingsTest, public ::testing::WithParamInterface<SDamagedChain>
{
};

// A walk is limited by the number of buildings, which is what ends a cycle. Both walks are checked
// from the same start: requirements through Chain, predecessors through Model.
TEST_P(DamagedChains, EndAfterOneStepPerBuilding)
{
    const SDamagedChain& c = GetParam();
    Load(c.buildings);
    EXPECT_EQ(Chain(c.uStart), c.chain);
    EXPECT_EQ(Model(c.uStart), c.pszModel);
}

// In CycleBehindTheStart the walk adds 2, then 3, then returns to 2, which is already in the set.
// Three buildings allow three steps, so it stops there with root 2: {2, 3, 2}. In
// RequiresAnUnknownIndex the unknown 2 still enters the set, but the root stays at the last
// building found, 1. C's model is not used in either case, since A has no predecessor.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedChains,
    ::testing::Values(
        SDamagedChain{"RequiresItself", {{1, "A", 1, 1, 0, false}}, 1, {1, 1}, "none"},
        SDamagedChain{"TwoRequireEachOther",
                      {{1, "A", 2, 2, 0, false}, {2, "B", 1, 1, 0, false}},
                      1,
                      {2, 1, 1},
                      "none"},
        SDamagedChain{"CycleBehindTheStart",
                      {{1, "A", 0, 2, 0, false}, {2, "B", 3, 3, 0, false}, {3, "C", 2, 2, 0, true}},
                      1,
                      {2, 3, 2},
                      "none"},
        SDamagedChain{
            "RequiresAnUnknownIndex", {{1, "A", 0, 2, 0, false}, {3, "C", 0, 0, 0, true}}, 1, {2, 1}, "none"},
        SDamagedChain{"UnknownStart", {{1, "A", 0, 0, 0, true}}, 9, {0}, "none"}),
    [](const ::testing::TestParamInfo<SDamagedChain>& param) { return std::string(param.param.pszName); });

/// Buildings 1 CUARTEL_1 <- 2 CUARTEL_2 <- 3 CUARTEL_3; 4 EMBARCADERO; 5 PUERTO (type 3, requires 4);
/// 6 ASTILLERO (type 4); 7 MERCADO (type 2); provinces 1 and 2.
class LocatorTest : public BuildingsTest
{
protected:
    struct SEntry
    {
        uint32_t uBuilding;
        uint32_t uProvince;
        TVector3 pos;
    };

    void SetUp() override
    {
        Load({{1, "CUARTEL_1", 2, 0, 0, true},
              {2, "CUARTEL_2", 3, 1, 0, true},
              {3, "CUARTEL_3", 0, 2, 0, true},
              {4, "EMBARCADERO", 0, 0, 1, true},
              {5, "PUERTO", 0, 4, 3, true},
              {6, "ASTILLERO", 0, 0, 4, true},
              {7, "MERCADO", 0, 0, 2, true}});
    }
    // With the default the real number of entries is written. Any other value is announced as it
    // stands, which lets a test promise more entries than it supplies.
    bool LoadEntries(const std::vector<SEntry>& entries, uint32_t uCount = UINT32_MAX)
    {
        return LoadPayload(m_Locator,
                           [&](CDefWriter& writer)
                           {
                               writer.WriteU32(uCount == UINT32_MAX ? static_cast<uint32_t>(entries.size())
                                                                    : uCount);
                               for (const SEntry& entry : entries)
                               {
                                   // On file an entry is building, province, x, y, z, each four
                                   // bytes.
                                   writer.WriteU32(entry.uBuilding);
                                   writer.WriteU32(entry.uProvince);
                                   writer.WriteF32(entry.pos.x);
                                   writer.WriteF32(entry.pos.y);
                                   writer.WriteF32(entry.pos.z);
                               }
                           });
    }
    // Turns a position into something GoogleTest can compare and print. Exact comparison works
    // because the tests use small whole numbers, which floats hold exactly.
    static std::vector<float> Xyz(const TVector3& pos) { return {pos.x, pos.y, pos.z}; }

    // Both addresses belong to members of the base class, so they are valid before the locator is
    // built and until after it is gone.
    svcDefLocalizadorConstrucciones m_Locator{&m_Converter, &m_Construcciones};
};

TEST_F(LocatorTest, PositionsFallBackAlongRequirementsThenToTheLandingStage)
{
    // The second entry for building 2 in province 1 and the one at the origin are both stored,
    // hence the count of 7. They lose only when a position is looked up.
    ASSERT_TRUE(LoadEntries({{1, 1, {1, 0, 1}},
                             {2, 1, {2, 0, 2}},
                             {1, 2, {3, 0, 3}},
                             {4, 1, {4, 0, 4}},
                             {7, 2, {0, 0, 0}},
                             {2, 1, {9, 9, 9}},
                             {6, 2, {0, 0, 6}}}));
    EXPECT_EQ(m_Locator.GetCount(), 7u);
    // Building 3 in province 2 shows the order: no entry of its own, none for 2 there, then the
    // one for 1 at (3, 0, 3). Building 6 requires nothing, so in province 1 its type leads
    // straight to building 4 at (4, 0, 4). An answer of (0, 0, 0) means no position was found.
    const struct
    {
        const char* pszWhat;
        uint32_t uBuilding;
        uint32_t uProvince;
        std::vector<float> expected;
    } cases[] = {
        {"own entry, though the required one has another", 2, 1, {2, 0, 2}},
        {"the first entry loaded wins", 2, 1, {2, 0, 2}},
        {"the nearest required building's", 3, 1, {2, 0, 2}},
        {"a required building two steps back", 3, 2, {3, 0, 3}},
        {"a required building in another province does not count", 2, 3, {0, 0, 0}},
        {"type 3 through its requirement", 5, 1, {4, 0, 4}},
        {"type 4 without a chain takes the landing stage", 6, 1, {4, 0, 4}},
        {"an entry with only z set is a position", 6, 2, {0, 0, 6}},
        {"type 2 gets nothing", 7, 1, {0, 0, 0}},
        {"an entry at (0, 0, 0) is no position", 7, 2, {0, 0, 0}},
        {"landing stage absent from the province", 5, 2, {0, 0, 0}},
        {"an unknown building", 99, 1, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Xyz(m_Locator.GetPosicion(c.uBuilding, c.uProvince)), c.expected) << c.pszWhat;
    // FindPosicion looks at the building's own entry only. GetPosicion answers (2, 0, 2) for the
    // same arguments because it goes on to the required building.
    EXPECT_EQ(Xyz(m_Locator.FindPosicion(3, 1)), std::vector<float>({0, 0, 0}));
}

TEST_F(LocatorTest, ARequirementCycleEndsTheWalk)
{
    // SetUp has already loaded seven buildings that use the same indexes, so both services are
    // emptied before Load fills them again.
    m_Construcciones.Release();
    m_Converter.Clear();
    // Buildings 1 and 2 require each other and neither has an entry. Only 2 is of type 3, so only
    // it goes on to the landing stage once the walk has ended. The landing stage has index 3 here
    // instead of 4, so it cannot be assumed at a fixed index.
    Load({{1, "A", 0, 2, 0, true}, {2, "B", 0, 1, 3, true}, {3, "EMBARCADERO", 0, 0, 1, true}});
    ASSERT_TRUE(LoadEntries({{3, 1, {7, 0, 7}}}));
    EXPECT_EQ(Xyz(m_Locator.GetPosicion(1, 1)), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(Xyz(m_Locator.GetPosicion(2, 1)), std::vector<float>({7, 0, 7})) << "type 3 after the cycle";
}

TEST_F(LocatorTest, ChunksAppendAndADamagedOneEmptiesTheLocator)
{
    ASSERT_TRUE(LoadEntries({{1, 1, {1, 0, 1}}}));
    // Repeats building 1 in province 1 with another position. The earlier chunk's entry must win,
    // so the first-loaded rule holds across chunks as well as within one.
    ASSERT_TRUE(LoadEntries({{1, 1, {5, 0, 5}}, {2, 1, {2, 0, 2}}}));
    EXPECT_EQ(m_Locator.GetCount(), 3u);
    EXPECT_EQ(Xyz(m_Locator.GetPosicion(1, 1)), std::vector<float>({1, 0, 1}));
    EXPECT_FALSE(LoadEntries({{1, 1, {1, 0, 1}}}, 2)) << "two entries announced, one given";
    // The three entries from the good chunks are dropped too, not just those of the failing one.
    EXPECT_EQ(m_Locator.GetCount(), 0u);
    EXPECT_EQ(Xyz(m_Locator.GetPosicion(1, 1)), std::vector<float>({0, 0, 0}));
    EXPECT_FALSE(m_Locator.IsLoaded());
}
} // namespace
