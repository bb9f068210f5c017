// Troop, troop-instance and ship definitions: the record layouts (the reordered amounts among them), the
// short descriptions, the country-variant lookups, the sorts and the button names with and without styles.
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/DefsStyle.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "defs/DefsTestSupport.h"

#include <gmock/gmock.h>

#include <memory>
#include <set>

namespace
{
using ::testing::ElementsAre;

// Covers troops, troop instances and ships from bytes to lookups. The record tests compare written
// bytes as well as fields read back, since a reorder made alike in writer and reader would survive
// a round trip. UnitServicesTest loads a converter and two services from small tables; its tests
// then search by identifier, country and kind, sort, and build button names. Those names depend on
// one global style query, which SFakeStyles supplies and the UnitDefsTest destructor removes.
std::string Le32s(std::initializer_list<uint32_t> values)
{
    std::string bytes;
    for (const uint32_t value : values)
        bytes += Le32(value);
    return bytes;
}

/// A style table standing in for the interface's: the names it holds, and every name it was asked about.
struct SFakeStyles
{
    // Kind and name together form the key, so a name stored under one kind is not found under
    // another.
    std::set<std::pair<uint32_t, std::string>> styles;
    // Kept in order of asking, misses included, so a test can also prove that a name was never
    // looked up.
    std::vector<std::string> asked;

    void Register()
    {
        // The query holds a pointer to this object. The object must stay where it is, and alive,
        // for as long as a lookup can still reach the query.
        SetDefsStyleQuery(
            [this](uint32_t uKind, const StrHandle& hName)
            {
                asked.emplace_back(hName.Text());
                return styles.count({uKind, hName.Text()}) != 0;
            });
    }
};

/// The bytes of a new record: empty texts and sets, so the fewest its kind can take.
template <class T> uint32_t SmallestBytes()
{
    // A default record leaves its handles as none, which are written as empty texts, so the stream
    // size is the shortest form of the kind.
    CByteStream stream;
    CDefWriter writer(&stream);
    T().Write(writer);
    return stream.Size();
}

TEST(DefRecordSizeTest, TheSmallestRecordOfEachKindTakesItsMinimum)
{
    // The record counts are checked against these, so a minimum above the truth refuses sound files.
    SStringTableScope strings;
    EXPECT_EQ(SmallestBytes<sDefTropa>(), sDefTropa::kMinBytes);
    // An instance has no texts or sets. It is five 4-byte numbers, so it takes 20 bytes whatever
    // its values are.
    EXPECT_EQ(SmallestBytes<sDefInstTropa>(), sDefInstTropa::kMinBytes);
    EXPECT_EQ(SmallestBytes<sDefBarco>(), sDefBarco::kMinBytes);
    EXPECT_EQ(SmallestBytes<sDefConstruccion>(), sDefConstruccion::kMinBytes);
    EXPECT_EQ(SmallestBytes<sDefMejora>(), sDefMejora::kMinBytes);
    EXPECT_EQ(SmallestBytes<sDefTecnologia>(), sDefTecnologia::kMinBytes);
    EXPECT_EQ(SmallestBytes<sDefNivelTecnologia>(), sDefNivelTecnologia::kMinBytes);
    EXPECT_EQ(SmallestBytes<sDefQuest>(), sDefQuest::kMinBytes);
    EXPECT_EQ(SmallestBytes<sDefJugador>(), sDefJugador::kMinBytes);
}

TEST(DefsStyleTest, AnswersFalseWhileNoQueryIsRegistered)
{
    SStringTableScope strings;
    SFakeStyles fake;
    fake.styles.insert({0, "A"});
    fake.Register();
    EXPECT_TRUE(DefsStyleExists(0, StrHandle("A")));
    EXPECT_FALSE(DefsStyleExists(4, StrHandle("A"))) << "kinds are apart";
    // An empty query unregisters the fake. The same question that was answered true above now
    // gives false, so callers need no check of their own for a missing query.
    SetDefsStyleQuery({});
    EXPECT_FALSE(DefsStyleExists(0, StrHandle("A")));
}

class UnitDefsTest : public DefsTest
{
protected:
    // The query is global and may point at a fake local to the test. Clearing it in the destructor
    // also covers tests that an ASSERT ended early, so the next test starts without a query.
    ~UnitDefsTest() override { SetDefsStyleQuery({}); }
};

TEST_F(UnitDefsTest, TroopFieldsReadBackAndTheDescriptionGetsItsShortKey)
{
    sDefTropa tropa;
    tropa.uIdxIDThis = 9;
    tropa.hName = StrHandle("TROPA_HUSARES");
    tropa.hDesc = StrHandle("TROPA_HUSARES_DESC");
    tropa.hGRXModelMapaGestFile = StrHandle("mapa/husares.grx");
    tropa.hPathTexturas = StrHandle("");
    tropa.tipo = 0x80;
    tropa.coste = sRiquezas(1, 2, 3, 4, 5, 0);
    uint32_t uNext = 10;
    // Numbers eighteen fields from 10 to 27 in the order of this list. Since no two share a value,
    // any swap is visible.
    for (uint32_t* pField :
         {&tropa.uIdxDefTropaUpgrade, &tropa.dwFlagsMovilidad, &tropa.uTurnos, &tropa.ubicacion, &tropa.rango,
          &tropa.uExperiencia, &tropa.uBonusMoral, &tropa.uMaxTropas, &tropa.uIdxPais, &tropa.uCreditos,
          &tropa.uPorcCadencia, &tropa.uPorcCarga, &tropa.uPorcDefensa, &tropa.uPorcDisparo,
          &tropa.uPorcPrecision, &tropa.uPorcVelocidad, &tropa.uGastoComida, &tropa.uGastoDinero})
        *pField = uNext++;
    const auto pBack = RoundTrip(tropa);
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->idxContext, DEFCTX_TROPAS);
    EXPECT_EQ(pBack->uIdxIDThis, 9u);
    EXPECT_STREQ(pBack->hName.Text(), "TROPA_HUSARES");
    // The test never sets hDescShort; it is built while reading, from the description key plus
    // "_SHORT".
    EXPECT_STREQ(pBack->hDescShort.Text(), "TROPA_HUSARES_DESC_SHORT");
    EXPECT_TRUE(StrHandleIsWide(pBack->hDescShort.Id()));
    EXPECT_STREQ(pBack->hGRXModelMapaGestFile.Text(), "mapa/husares.grx");
    EXPECT_FALSE(pBack->hPathTexturas) << "an empty folder is none";
    EXPECT_EQ(pBack->tipo, 0x80u);
    EXPECT_EQ(pBack->coste, sRiquezas(1, 2, 3, 4, 5, 0));
    // Has to list the fields in the same order as the pointers above, so that they read 10, 11, 12
    // and so on. A new field must be added to both lists and to the expected numbers.
    const std::vector<uint32_t> back = {pBack->uIdxDefTropaUpgrade,
                                        pBack->dwFlagsMovilidad,
                                        pBack->uTurnos,
                                        pBack->ubicacion,
                                        pBack->rango,
                                        pBack->uExperiencia,
                                        pBack->uBonusMoral,
                                        pBack->uMaxTropas,
                                        pBack->uIdxPais,
                                        pBack->uCreditos,
                                        pBack->uPorcCadencia,
                                        pBack->uPorcCarga,
                                        pBack->uPorcDefensa,
                                        pBack->uPorcDisparo,
                                        pBack->uPorcPrecision,
                                        pBack->uPorcVelocidad,
                                        pBack->uGastoComida,
                                        pBack->uGastoDinero};
    EXPECT_THAT(back, ElementsAre(10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 24u,
                                  25u, 26u, 27u));

    tropa.hDesc = StrHandle("");
    const auto pEmpty = RoundTrip(tropa);
    ASSERT_NE(pEmpty, nullptr);
    // The suffix is added even to an empty description, so the short key is never empty after
    // reading.
    EXPECT_STREQ(pEmpty->hDescShort.Text(), "_SHORT");

    sDefInstTropa inst;
    inst.uIdxIDThis = 2;
    inst.uExperiencia = 400;
    inst.rango = 3;
    inst.uMaxTropas = 800;
    inst.uBonusMoral = 10;
    std::string bytes;
    const auto pInst = RoundTrip(inst, &bytes);
    ASSERT_NE(pInst, nullptr);
    // The whole record is compared, and its order is not that of the assignments above: rank goes
    // before experience, morale before men.
    EXPECT_EQ(bytes, Le32s({2, 3, 400, 10, 800})) << "index, rank, experience, morale, men";
    EXPECT_EQ(pInst->idxContext, DEFCTX_INSTTROPAS);
    EXPECT_EQ(pInst->uMaxTropas, 800u);
    EXPECT_EQ(pInst->uBonusMoral, 10u);
}

TEST_F(UnitDefsTest, ShipFieldsReadBackWithTheRepairCostInItsOwnOrder)
{
    sDefBarco barco;
    barco.uIdxIDThis = 3;
    // Empty texts take 3 bytes each, which keeps the offsets used below easy to count.
    barco.hName = StrHandle("");
    barco.hDesc = StrHandle("");
    barco.tipo = 2;
    barco.coste = sRiquezas(1, 2, 3, 4, 5, 0);
    // Numbered 61 to 66 in the order of these lines. The file puts speed third and defence fifth,
    // so the bytes read 61, 62, 66, 64, 63, 65.
    barco.uPorcDisparo = 61;
    barco.uPorcAbordaje = 62;
    barco.uPorcDefensa = 63;
    barco.uPorcManiobra = 64;
    barco.uPorcTripulacion = 65;
    barco.uPorcVelocidad = 66;
    // Each amount carries its place in the file: science 11, food 12, money 13, raw materials 14,
    // population 15. The bytes then count upwards although the constructor takes another order.
    barco.datosReparacion.coste = sRiquezas(/*money*/ 13, /*raw*/ 14, /*food*/ 12, /*population*/ 15,
                                            /*science*/ 11, 0);
    barco.datosReparacion.uPuntosCasco = 21;
    barco.datosReparacion.uPuntosVelamen = 22;
    // In the file the crew points stand before the sail points, so 23 comes ahead of 22.
    barco.datosReparacion.uPuntosTripulacion = 23;
    barco.uFlagsCapacidad = 0x5;
    barco.uMaxTropas = 400;
    std::string bytes;
    const auto pBack = RoundTrip(barco, &bytes);
    ASSERT_NE(pBack, nullptr);
    // Index, four empty texts, the kind, the cost and three numbers come first.
    constexpr size_t kPercentages = 4 + 4 * 3 + 4 + 20 + 12 + 12;
    EXPECT_EQ(bytes.substr(kPercentages, 24), Le32s({61, 62, 66, 64, 63, 65}))
        << "firing, boarding, speed, manoeuvre, defence, crew";
    EXPECT_EQ(bytes.substr(kPercentages + 24, 32), Le32s({11, 12, 13, 14, 15, 21, 23, 22}))
        << "repair cost science, food, money, raw materials, population; hull, crew, sails";
    EXPECT_EQ(pBack->idxContext, DEFCTX_BARCOS);
    EXPECT_EQ(pBack->coste, barco.coste);
    EXPECT_EQ(pBack->datosReparacion.coste, barco.datosReparacion.coste);
    EXPECT_EQ(pBack->datosReparacion.uPuntosVelamen, 22u);
    EXPECT_EQ(pBack->datosReparacion.uPuntosTripulacion, 23u);
    EXPECT_EQ(pBack->uPorcVelocidad, 66u);
    EXPECT_EQ(pBack->uPorcDefensa, 63u);
    EXPECT_EQ(pBack->uFlagsCapacidad, 0x5u);
    EXPECT_EQ(pBack->uMaxTropas, 400u);
    // The model file was left as none, is written as an empty text and comes back as none.
    EXPECT_FALSE(pBack->hGRXModelMapaGestFile);
    EXPECT_STREQ(pBack->hDescShort.Text(), "_SHORT");
}

/// Countries 1 FRANCIA, 2 RUSIA, 3 OTOMANO; troop variants and ships of some of them.
class UnitServicesTest : public UnitDefsTest
{
protected:
    // One row describes a troop or a ship, since both records have the country and kind fields
    // that Load fills.
    struct STroop
    {
        uint32_t uIdx;
        const char* pszID;
        uint32_t uPais;
        uint32_t uTipo;
    };
    // The rows are chosen for their clashes: INFANTERIA exists in three countries, kind 0x80 has
    // two identifiers, the first GENERAL belongs to country 3, and COSACOS combines the bits 0x1
    // and 0x80.
    static constexpr STroop kTroops[] = {
        {1, "INFANTERIA", 1, 0x1},  {2, "INFANTERIA", 2, 0x1}, {3, "CABALLERIA", 1, 0x80},
        {4, "GENERAL", 3, 0x40000}, {5, "HUSARES", 1, 0x80},   {6, "GENERAL", 1, 0x40000},
        {7, "INFANTERIA", 3, 0x1},  {8, "COSACOS", 2, 0x81},
    };
    // Kind 0 is a real ship kind here, shared by FRAGATA and BRICK; the 0 that means nothing found
    // is an index.
    static constexpr STroop kShips[] = {
        {1, "FRAGATA", 1, 0},  {2, "FRAGATA", 2, 0}, {3, "NAVIO", 1, 1},
        {4, "MERCANTE", 2, 6}, {5, "BRICK", 1, 0},
    };

    void SetUp() override
    {
        // The same identifier may stand at several indexes of one context. It is the country in
        // the record that tells those variants apart.
        std::vector<SConverterEntry> entries = {{1, 1, "FRANCIA"}, {1, 2, "RUSIA"}, {1, 3, "OTOMANO"}};
        for (const STroop& troop : kTroops)
            entries.push_back({DEFCTX_TROPAS, troop.uIdx, troop.pszID});
        for (const STroop& ship : kShips)
            entries.push_back({DEFCTX_BARCOS, ship.uIdx, ship.pszID});
        ASSERT_TRUE(LoadConverterEntries(m_Converter, entries));
        ASSERT_TRUE(Load<sDefTropa>(m_Tropas, kTroops));
        ASSERT_TRUE(Load<sDefBarco>(m_Barcos, kShips));
    }

    // N is deduced from the array, so the count written ahead of the records always matches the
    // table.
    template <class TRecord, class TService, size_t N> bool Load(TService& service, const STroop (&defs)[N])
    {
        return LoadPayload(service,
                           [&defs](CDefWriter& writer)
                           {
                               writer.WriteU32(N);
                               for (const STroop& def : defs)
                               {
                                   TRecord record;
                                   record.uIdxIDThis = def.uIdx;
                                   // Every record gets the same name, so a search for "INFANTERIA"
                                   // can succeed only through the identifiers in the converter.
                                   record.hName = StrHandle("N");
                                   record.hDesc = StrHandle("D");
                                   record.uIdxPais = def.uPais;
                                   record.tipo = def.uTipo;
                                   record.Write(writer);
                               }
                           });
    }

    // Stands before both services because they are constructed with its address and must not
    // outlive it.
    svcIdxDefsConverter m_Converter;
    svcDefTropas m_Tropas{&m_Converter};
    svcDefBarcos m_Barcos{&m_Converter};
};

TEST_F(UnitServicesTest, TroopVariantsAreFoundByIdentifierAndCountry)
{
    const StrHandle hInf("INFANTERIA");
    EXPECT_EQ(m_Tropas.GetIdxDefPais(hInf, 1), 1u);
    EXPECT_EQ(m_Tropas.GetIdxDefPais(hInf, 2), 2u);
    // The pointer itself is compared: the search returns the stored record and not a copy.
    EXPECT_EQ(m_Tropas.FindDefPais(hInf, 3), m_Tropas.GetDef(7));
    EXPECT_EQ(m_Tropas.GetIdxDefPais(StrHandle("CABALLERIA"), 2), 0u) << "a country without the variant";
    EXPECT_EQ(m_Tropas.GetIdxDefPais(StrHandle("NADA"), 1), 0u);
    EXPECT_EQ(m_Tropas.FindDefPais(StrHandle(), 1), nullptr);

    EXPECT_EQ(m_Tropas.GetIDFromIdx(2), hInf);
    // Goes from troop 4 to its country 3 and from there to the identifier of that country in the
    // converter.
    EXPECT_STREQ(m_Tropas.GetIDPais(4).Text(), "OTOMANO");
    EXPECT_EQ(m_Tropas.GetIdxPais(4), 3u);
    // Troop 6 has kind 0x40000, which lies inside the mask 0x3C0000; troop 3 has 0x80, which lies
    // outside.
    EXPECT_TRUE(m_Tropas.HasTipoBits3C0000(6));
    EXPECT_FALSE(m_Tropas.HasTipoBits3C0000(3));
    EXPECT_STREQ(m_Tropas.MakeClavePaisTropa(2).Text(), "RUSIA_INFANTERIA");
    // Indexes that no definition carries.
    EXPECT_FALSE(m_Tropas.GetIDPais(99));
    EXPECT_EQ(m_Tropas.GetIdxPais(99), 0u);
    EXPECT_EQ(m_Tropas.GetMaxTropas(99), 0u);
    EXPECT_FALSE(m_Tropas.MakeClavePaisTropa(99));
}

TEST_F(UnitServicesTest, KindsMatchExactlyAndMasksShareBits)
{
    EXPECT_STREQ(m_Tropas.GetIDPorTipo(0x80).Text(), "CABALLERIA") << "the first of the kind";
    EXPECT_STREQ(m_Tropas.GetIDPorTipo(0x81).Text(), "COSACOS");
    EXPECT_FALSE(m_Tropas.GetIDPorTipo(0x40001)) << "two bits match no single kind";
    // Works in two steps. The first troop of kind 0x40000 is number 4, GENERAL of country 3; its
    // identifier is then looked up for country 1, which gives 6. For 0x80 the identifier is
    // CABALLERIA, and country 2 has no such variant.
    EXPECT_EQ(m_Tropas.GetIdxDefPaisPorTipo(0x40000, 1), 6u);
    EXPECT_EQ(m_Tropas.GetIdxDefPaisPorTipo(0x80, 1), 3u);
    EXPECT_EQ(m_Tropas.GetIdxDefPaisPorTipo(0x80, 2), 0u) << "the first kind's variant, not any other";
    EXPECT_EQ(m_Tropas.GetIdxDefPaisPorTipo(0x2, 1), 0u);

    CKeyedPoolList set(true);
    set.Insert(6);
    // Here one shared bit is enough. Of country 1, troop 1 (0x1) and troops 3 and 5 (0x80) match
    // 0x81, and they are appended behind the 6 already present.
    m_Tropas.AddIdxsPais(0x81, 1, set);
    EXPECT_THAT(DefSetMembers(set), ElementsAre(6u, 1u, 3u, 5u));
    m_Tropas.AddIdxsPais(0x40001, 1, set);
    EXPECT_THAT(DefSetMembers(set), ElementsAre(6u, 1u, 3u, 5u)) << "members are added once";
    // Built without the true argument, the list stays empty although three troops match. A list
    // handed to AddIdxsPais has to be constructed as active.
    CKeyedPoolList inactive;
    m_Tropas.AddIdxsPais(0x81, 1, inactive);
    EXPECT_EQ(inactive.GetCount(), 0u);

    // Ships are matched by kind and country at once: kind 0 for country 2 is ship 2, while kind 6
    // exists for country 2 alone and gives 0 for country 1.
    EXPECT_EQ(m_Barcos.GetIdxDefPorTipoPais(0, 2), 2u);
    EXPECT_EQ(m_Barcos.GetIdxDefPorTipoPais(6, 1), 0u);
    EXPECT_EQ(m_Barcos.GetIdxDefPorTipoPais(1, 1), 3u);
    EXPECT_EQ(m_Barcos.GetIdxDefPais(StrHandle("NAVIO"), 2), 0u);
    EXPECT_EQ(m_Barcos.GetIdxDefPais(StrHandle("FRAGATA"), 2), 2u);
    EXPECT_STREQ(m_Barcos.MakeClavePaisBarco(4).Text(), "RUSIA_MERCANTE");
}

TEST_F(UnitServicesTest, SortsByKindKeepingEqualKindsInSetOrder)
{
    CKeyedPoolList set(true);
    for (const uint32_t uIdx : {5u, 1u, 6u, 3u, 7u})
        set.Insert(uIdx);
    // The 8 already in the vector is sorted along with the new entries. By kind, 1 and 7 (0x1)
    // come first, then 5 and 3 (0x80), 8 (0x81) and 6 (0x40000); 5 stays before 3 because the set
    // holds them so.
    std::vector<uint32_t> sorted = {8};
    m_Tropas.SortIdxsByTipo(set, sorted);
    EXPECT_THAT(sorted, ElementsAre(1u, 7u, 5u, 3u, 8u, 6u));

    CKeyedPoolList ships(true);
    for (const uint32_t uIdx : {4u, 5u, 3u, 1u})
        ships.Insert(uIdx);
    std::vector<uint32_t> fleet;
    m_Barcos.SortIdxsByTipo(ships, fleet);
    // Ships 5 and 1 share kind 0 and keep their set order, followed by 3 with kind 1 and 4 with
    // kind 6.
    EXPECT_THAT(fleet, ElementsAre(5u, 1u, 3u, 4u));
}

TEST_F(UnitServicesTest, ButtonNamesTakeTheCountryStyleOrTheNeutralOne)
{
    EXPECT_STREQ(m_Tropas.GetTexturaBoton(1).Text(), "NEUTRAL_INFANTERIA") << "no style query registered";
    SFakeStyles fake;
    // The suffix belongs to the question, not to the answer: a texture is looked up with
    // _BTN_NORMAL among the bitmaps and an info button with _BTN_INFO_TROPA among the troop
    // buttons, but the name returned ends before it.
    fake.styles = {{DEFS_STYLE_BITMAP, "FRANCIA_INFANTERIA_BTN_NORMAL"},
                   {DEFS_STYLE_BITMAP, "FRANCIA_FRAGATA_BTN_NORMAL"},
                   {DEFS_STYLE_BOTON_TROPA, "FRANCIA_INFANTERIA_BTN_INFO_TROPA"},
                   {DEFS_STYLE_BITMAP, "FRANCIA_GENERAL_BTN_INFO_TROPA"},
                   {DEFS_STYLE_BOTON_TROPA, "ARABE_GENERAL_BTN_INFO_TROPA"},
                   {DEFS_STYLE_BOTON_TROPA, "OTOMANO_INFANTERIA_BTN_INFO_TROPA"}};
    fake.Register();
    EXPECT_STREQ(m_Tropas.GetTexturaBoton(1).Text(), "FRANCIA_INFANTERIA");
    EXPECT_STREQ(m_Tropas.GetTexturaBoton(2).Text(), "NEUTRAL_INFANTERIA");
    EXPECT_STREQ(m_Tropas.GetClaveBotonInfo(1).Text(), "FRANCIA_INFANTERIA");
    EXPECT_STREQ(m_Tropas.GetClaveBotonInfo(6).Text(), "NEUTRAL_GENERAL")
        << "the bitmap table is not the troop-button table";
    // Forgets the earlier questions, so the list checked below holds just those of the next two
    // calls.
    fake.asked.clear();
    // Troop 4 belongs to OTOMANO, whose info buttons are looked up under ARABE. Troop 7 asks for
    // ARABE_INFANTERIA, finds nothing and becomes neutral, although an OTOMANO style is
    // registered.
    EXPECT_STREQ(m_Tropas.GetClaveBotonInfo(4).Text(), "ARABE_GENERAL");
    EXPECT_STREQ(m_Tropas.GetClaveBotonInfo(7).Text(), "NEUTRAL_INFANTERIA")
        << "an Ottoman style is never looked for";
    EXPECT_THAT(fake.asked, ElementsAre("ARABE_GENERAL_BTN_INFO_TROPA", "ARABE_INFANTERIA_BTN_INFO_TROPA"));
    EXPECT_STREQ(m_Barcos.GetTexturaBoton(1).Text(), "FRANCIA_FRAGATA");
    EXPECT_STREQ(m_Barcos.GetTexturaBoton(2).Text(), "NEUTRAL_FRAGATA");
    // An unknown index gives a none handle and not a neutral name, so callers have to test the
    // result.
    EXPECT_FALSE(m_Barcos.GetTexturaBoton(99));
}

TEST_F(UnitServicesTest, LoadingTheChunkAgainDoublesTheList)
{
    // SetUp has already loaded this table. Loading appends and does not replace, so the eight
    // troops become sixteen, and a reload needs Release first if the old records are to go.
    ASSERT_TRUE(Load<sDefTropa>(m_Tropas, kTroops));
    EXPECT_EQ(m_Tropas.GetCount(), 2 * std::size(kTroops));
    // With two records for each index, the lookup still gives the same index as before.
    EXPECT_EQ(m_Tropas.GetIdxDefPais(StrHandle("INFANTERIA"), 2), 2u);
    m_Tropas.Release();
    EXPECT_EQ(m_Tropas.GetCount(), 0u);
}
} // namespace
