// Buildings: the record at its versions, garrison slots shared and moved, positions and waiting lists, the
// access choice, and records that are inconsistent.
#include "battle/map/Construccion.h"

#include "ScenarioWriter.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "core/files/ByteCursor.h"
#include "support/CaseNames.h"
#include "support/FakeGarrison.h"
#include "support/LogCapture.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game
{
namespace
{
/// Six positions in a row along x at z = 0; the second list lies at z = 1000.
SBuildingDesc Farmhouse()
{
    SBuildingDesc building;
    building.name = "Granja";
    building.type = 0;
    building.troops = 2;
    // Not the life the building ends up with: GetTotalLife adds up the modules, 1200 plus the
    // default 1000, and gives 2200.
    building.life = 3000;
    building.alternative = true;
    for (int i = 0; i < 6; ++i)
    {
        building.lists[0].push_back({100.0f * static_cast<float>(i), 0.0f, 0.0f, 0.0f, 1});
        building.lists[1].push_back({100.0f * static_cast<float>(i), 0.0f, 1000.0f, 0.0f, 2});
    }
    building.access = {{-500.0f, 0, 0, 0, 0}, {1500.0f, 0, 0, 0, 0}};
    building.flags[0] = {50.0f, 30.0f, 60.0f, 1.5f, 0};
    for (uint32_t m = 0; m < 2; ++m)
    {
        SModuleDesc module;
        module.name = m == 0 ? "Casa" : "Establo";
        // The second module is written without life so that the loader has to supply its default
        // of 1000.
        module.life = m == 0 ? 1200 : 0;
        // The modules split the six positions: 0 to 2 and 3 to 5. A position index given with a
        // module counts from that start, so index 1 of module 1 is position 4 in the list.
        module.start = 3 * m;
        module.count = 3;
        module.waiting[0] = {{-10.0f, 0, 0, 0, 0}, {-20.0f, 0, 0, 0, 0}};
        module.waiting[1] = {{-30.0f, 0, 0, 0, 0}};
        module.attack[0] = {7.0f, 0, 0, 0, 0};
        module.smoke = {1.0f, 2.0f, 3.0f, 0, 0};
        module.effects = {4, 5, 6};
        module.groups[1].id = 9;
        module.groups[1].newOcclusion = 1;
        module.groups[1].sectors = {11, 12};
        module.angle = 90.0f;
        building.modules.push_back(module);
    }
    return building;
}

/// A scenery object, the building, and another scenery object whose model index shows that the
/// building's record was read to its end.
SMapObjectsDesc Scene(const SBuildingDesc& building, uint32_t buildingFlags = 0x6)
{
    SMapObjectsDesc scene;
    scene.models.push_back({0, "Arbol.V3D", {}});
    scene.models.push_back({1, "Granja.V3D", {{{"Casa1.V3D"}, false, {}}, {{}, false, {}}}});
    scene.objects.resize(3);
    scene.objects[1].kind = 1;
    scene.objects[1].model = 1;
    scene.objects[1].flags = buildingFlags;
    // Elements 12 to 14 are the translation; the building takes its position and height from them,
    // and before version 103 the flag stands there too.
    scene.objects[1].transform[12] = 2000.0f;
    scene.objects[1].transform[13] = 15.0f;
    scene.objects[1].transform[14] = 3000.0f;
    scene.objects[1].building = building;
    scene.objects[2].kind = 2;
    scene.objects[2].model = 0;
    // If the building's record were read too short or too long, this value would not come back.
    scene.objects[2].flags = 0xABCD;
    return scene;
}

class ConstruccionTest : public ::testing::Test
{
protected:
    SStringTableScope m_strings;
    bool LoadScene(const SMapObjectsDesc& scene, uint32_t version)
    {
        // Objects of an earlier load go first, so indices start at 0 again. The same version goes
        // to the writer and the reader, which must agree on the layout. The result is returned
        // rather than asserted because the bad records are meant to fail.
        m_objects.Unload();
        m_bytes = WriteMapObjectsContents(scene, version);
        CByteCursor cursor(m_bytes.data(), m_bytes.size());
        return m_objects.LoadChunk(cursor, "Models/", version);
    }

    CConstruccion& Building() { return *m_objects.GetConstruccion(1); }

    void SetUp() override { ASSERT_TRUE(LoadScene(Scene(Farmhouse()), 186)); }

    CFakeGarrisonServices m_services;
    svcObjetosMapa m_objects{nullptr, nullptr, &m_services};
    std::vector<uint8_t> m_bytes;
};

TEST_F(ConstruccionTest, TheRecordFillsTheBuildingAndItsModules)
{
    const TDatosConstruccion& d = Building().m_DatosConstruccion;
    EXPECT_STREQ(d.m_Name.Text(), "Granja");
    EXPECT_EQ(d.m_TotalTropas, 2u);
    EXPECT_FLOAT_EQ(d.m_PosX, 2000.0f);
    EXPECT_FLOAT_EQ(d.m_PosZ, 3000.0f);
    EXPECT_FLOAT_EQ(d.m_Height, 15.0f);
    EXPECT_FLOAT_EQ(d.m_PosBandera[0].Angle, 1.5f);
    ASSERT_EQ(d.m_Modulos.size(), 2u);
    const TModulo& establo = d.m_Modulos[1];
    EXPECT_EQ(establo.m_Index, 1u);
    EXPECT_EQ(establo.m_VidaTotal, 1000) << "a damageable module without life gets 1000";
    EXPECT_EQ(establo.m_Vida, 1000);
    EXPECT_EQ(Building().GetTotalLife(), 2200);
    // The record holds one set of waiting places per list; the first index of m_UbicEspera is the
    // slot, the second the list.
    EXPECT_EQ(establo.m_UbicEspera[1][0].size(), 2u) << "slot 1 takes a copy";
    EXPECT_FLOAT_EQ(establo.m_UbicAtaque[1][0].x, 7.0f);
    EXPECT_FLOAT_EQ(establo.m_UbicHumo[2], 3.0f);
    EXPECT_EQ(establo.m_gruposSectores[1].m_listIdsSectores, (std::vector<uint32_t>{11, 12}));
    EXPECT_FLOAT_EQ(establo.m_Angulo, 90.0f);
    EXPECT_EQ(m_objects.GetObject(2)->m_Flags, 0xABCDu) << "the next object is read in step";
    EXPECT_STREQ(m_objects.GetObject(1)->m_Name.Text(), "Obj0001");
}

class ConstruccionVersionTest : public ConstruccionTest, public ::testing::WithParamInterface<uint32_t>
{
};

TEST_P(ConstruccionVersionTest, EveryLayoutIsReadToItsEnd)
{
    const uint32_t version = GetParam();
    ASSERT_TRUE(LoadScene(Scene(Farmhouse()), version));
    ASSERT_NE(m_objects.GetConstruccion(1), nullptr);
    EXPECT_EQ(m_objects.GetObject(2)->m_Flags, 0xABCDu);
    const TDatosConstruccion& d = Building().m_DatosConstruccion;
    EXPECT_EQ(d.m_Modulos.size(), 2u);
    // The checks below turn on the version at which a field entered the record, and an older
    // record must give the fallback instead, such as one waiting place or an angle of 0.
    EXPECT_EQ(d.m_bHasUbicAlternativas != 0, version >= 103);
    EXPECT_EQ(d.m_UbicList[1].size(), version >= 103 ? 6u : 0u);
    // Before 103 the flag stands at the model's translation.
    EXPECT_FLOAT_EQ(d.m_PosBandera[0].x, version >= 103 ? 50.0f : 2000.0f);
    const TModulo& casa = d.m_Modulos[0];
    EXPECT_EQ(casa.m_UbicEspera[0][0].size(), version >= 180 ? 2u : 1u);
    EXPECT_EQ(casa.m_idEfectoHumo, version >= 110 ? 6u : 0u);
    EXPECT_EQ(casa.m_gruposSectores[1].m_NuevaOclusion, version >= 131 ? 1u : 0u);
    EXPECT_FLOAT_EQ(casa.m_Angulo, version >= 170 ? 90.0f : 0.0f);
    // Before 180 the smoke rises at the module's centre, which without a graphic object is the origin.
    EXPECT_FLOAT_EQ(casa.m_UbicHumo[0], version >= 180 ? 1.0f : 0.0f);
}

// The values stand on both sides of the limits checked above: 102 and 103, 109 and 110, 130 and
// 131, 150 and 170, 179 and 180. For the rest, the flags of the third object show that the layout
// was read in full.
INSTANTIATE_TEST_SUITE_P(Versions, ConstruccionVersionTest,
                         ::testing::Values(101u, 102u, 103u, 109u, 110u, 130u, 131u, 150u, 170u, 179u, 180u,
                                           186u));

TEST_F(ConstruccionTest, TypesTwoAndThreeWaitAtTheirFirstPositionsFromVersion180)
{
    SBuildingDesc building = Farmhouse();
    building.type = 2;
    // Only the first list loses its waiting places; the second keeps its one, so the test sees
    // both outcomes in one module.
    building.modules[1].waiting[0].clear();
    ASSERT_TRUE(LoadScene(Scene(building), 180));
    const TModulo& establo = Building().m_DatosConstruccion.m_Modulos[1];
    // The three places are copies of the module's own positions 3 to 5, so the first has x = 300.
    // The fill happens after slot 1 was copied from slot 0, which is why slot 1 stays empty.
    ASSERT_EQ(establo.m_UbicEspera[0][0].size(), 3u);
    EXPECT_FLOAT_EQ(establo.m_UbicEspera[0][0][0].x, 300.0f) << "from the module's first position";
    EXPECT_EQ(establo.m_UbicEspera[0][1].size(), 1u) << "a list that had waiting positions keeps them";
    EXPECT_TRUE(establo.m_UbicEspera[1][0].empty()) << "slot 1 keeps the copy made while reading";
}

TEST_F(ConstruccionTest, ABuildingForNoTroopsRefusesEveryGarrison)
{
    SBuildingDesc building = Farmhouse();
    // The modules are alive and free and the troop may garrison, so only the troop count of 0 can
    // be the reason for the refusals.
    building.troops = 0;
    ASSERT_TRUE(LoadScene(Scene(building), 186));
    svcDatosTropa& troop = m_services.AddTroop(1, 0);
    for (uint32_t module : {0u, 1u})
        for (uint32_t slot : {0u, 1u})
            EXPECT_FALSE(Building().CanGarrison(troop, module, slot));
}

TEST_F(ConstruccionTest, GarrisonNeedsTheFlagALiveModuleAFreeModuleSlotAndTheSlotsSide)
{
    svcDatosTropa& first = m_services.AddTroop(1, 0);
    svcDatosTropa& enemy = m_services.AddTroop(2, 1);
    svcDatosTropa& plain = m_services.AddTroop(3, 0);
    m_services.m_CanGarrison.erase(3);
    EXPECT_TRUE(Building().CanGarrison(first, 0, 0));
    EXPECT_FALSE(Building().CanGarrison(plain, 0, 0)) << "no garrison flag in its definition";
    EXPECT_FALSE(Building().CanGarrison(first, 2, 0)) << "no such module";
    // Occupying one module ties slot 0 of the whole building to side 0: module 1 is still empty,
    // yet side 1 may enter it only through slot 1.
    ASSERT_TRUE(Building().OccupyModule(first, 0, 0));
    EXPECT_FALSE(Building().CanGarrison(enemy, 1, 0)) << "slot 0 is held by side 0";
    EXPECT_FALSE(Building().OccupyModule(enemy, 1, 0));
    EXPECT_TRUE(Building().CanGarrison(enemy, 1, 1));
    EXPECT_FALSE(Building().OccupyModule(plain, 0, 0)) << "the module's slot already has a troop";
    Building().m_DatosConstruccion.m_Modulos[1].m_Vida = 0;
    EXPECT_FALSE(Building().CanGarrison(enemy, 1, 1)) << "a destroyed module";
}

TEST_F(ConstruccionTest, TwoTroopsOfOneSideShareSlotZeroUntilBothHaveLeft)
{
    svcDatosTropa& a = m_services.AddTroop(10, 0);
    svcDatosTropa& b = m_services.AddTroop(20, 0);
    for (auto [troop, module] : {std::pair{&a, 0u}, std::pair{&b, 1u}})
    {
        ASSERT_TRUE(Building().OccupyModule(*troop, module, 0));
        // LeaveModule is not told the module, so the troop's own fields have to name it. They are
        // set here by the test.
        troop->m_idEdificio = 1;
        troop->m_idModulo = module;
    }
    const TDatosConstruccion& d = Building().m_DatosConstruccion;
    // m_Tropas counts the troops in a slot across the modules, and m_TipoBando holds the slot's
    // side until that count is back at 0.
    EXPECT_EQ(d.m_Tropas[0], 2);
    EXPECT_EQ(d.m_TipoBando[0], 0);
    EXPECT_EQ(m_services.m_FlagsMade, 1) << "one flag for the slot";
    EXPECT_EQ(m_services.m_FlagAt, (std::pair{50.0f, 60.0f}));

    Building().LeaveModule(a, 0);
    EXPECT_EQ(a.m_idModulo, kNingunId);
    EXPECT_EQ(a.m_idEdificio, kNingunId);
    EXPECT_EQ(d.m_Tropas[0], 1);
    EXPECT_EQ(d.m_TipoBando[0], 0) << "still held";
    EXPECT_EQ(m_services.m_FlagsReleased, 0);
    // The first call cleared the troop's building and module, so the repeat finds nothing to leave
    // and must not take b's place off the count.
    Building().LeaveModule(a, 0);
    EXPECT_EQ(d.m_Tropas[0], 1) << "a troop that holds nothing leaves nothing";
    Building().LeaveModule(b, 0);
    EXPECT_EQ(d.m_Tropas[0], 0);
    EXPECT_EQ(d.m_TipoBando[0], CConstruccion::kBandoLibre);
    EXPECT_EQ(m_services.m_FlagsReleased, 1);

    // Two arrivals and two departures; the repeated departure sends nothing. An event reads kind,
    // building, module, troop.
    ASSERT_EQ(m_services.m_Events.size(), 4u);
    const std::vector<TEventoEdificio> expected = {
        {2, 1, 0, 10}, {2, 1, 1, 20}, {3, 1, 0, 10}, {3, 1, 1, 20}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(m_services.m_Events[i].second, expected[i]) << "event " << i;
        EXPECT_EQ(m_services.m_Events[i].first, 0u);
    }
}

TEST_F(ConstruccionTest, PositionsFillThenQueueAndOnlyTheirSoldierFreesThem)
{
    CConstruccion& building = Building();
    for (uint32_t soldier = 1; soldier <= 3; ++soldier)
    {
        // The arguments are module, first index to try, list and slot. The result counts from the
        // module's start, so soldiers 1 to 3 get 0 to 2.
        const int32_t free = building.FindFreePosition(1, 0, 0, 0);
        ASSERT_EQ(free, static_cast<int32_t>(soldier - 1));
        building.AssignPosition(soldier, 1, free, 0, 0);
    }
    EXPECT_EQ(building.FindFreePosition(1, 0, 0, 0), CConstruccion::kSinUbic) << "full";
    EXPECT_EQ(building.FindFreePosition(1, 0, 0, 1), 0) << "the other slot is free";
    EXPECT_EQ(building.FindFreePosition(1, 3, 0, 1), CConstruccion::kSinUbic) << "beyond the range";
    // kSinUbic in place of a position puts the soldier in the module's waiting list for that slot.
    building.AssignPosition(4, 1, CConstruccion::kSinUbic, 0, 0);
    // Soldier 9 asks for the place of soldier 2 and is not given it. Index 1 of module 1 is entry
    // 3 + 1 = 4 of the list.
    building.AssignPosition(9, 1, 1, 0, 0);
    EXPECT_EQ(building.m_DatosConstruccion.m_UbicList[0][4].UnitID[0], 2u) << "a taken position stays";

    // Soldier 9 does not hold this position, so nothing is freed and the count stays at 3.
    building.ReleasePosition(9, 1, 1, 0, 0);
    EXPECT_EQ(building.m_DatosConstruccion.m_Modulos[1].m_UnidadesApostadas[0], 3);
    building.ReleasePosition(2, 1, 1, 0, 0);
    EXPECT_EQ(building.FindFreePosition(1, 0, 0, 0), 1);
    EXPECT_EQ(building.GetPosition(1, 1, 0, 0, 0).x, 400.0f);
    EXPECT_FLOAT_EQ(building.GetPosition(1, CConstruccion::kSinUbic, 0, 0, 1).x, -20.0f);
    // Index 5 is past the two waiting places. The fallback is the first position of the building's
    // list, x = 0, not the module's own first at 300.
    EXPECT_FLOAT_EQ(building.GetPosition(1, CConstruccion::kSinUbic, 0, 0, 5).x, 0.0f)
        << "past the waiting positions: the list's first position";
    EXPECT_EQ(building.GetWaitingPositionCount(1, 1, 0), 1u);
    building.ReleasePosition(4, 1, CConstruccion::kSinUbic, 0, 0);
    EXPECT_TRUE(building.m_DatosConstruccion.m_Modulos[1].m_UnidadEsperando[0].empty());
    EXPECT_EQ(&building.GetPosition(7, 0, 0, 0, 0), &CConstruccion::EmptyUbic()) << "no such module";
}

TEST_F(ConstruccionTest, ASoldierInAPositionAndAWaitingListIsFoundAtThePosition)
{
    CConstruccion& building = Building();
    building.AssignPosition(77, 0, CConstruccion::kSinUbic, 0, 1);
    SUbicacionUnidad found;
    ASSERT_TRUE(building.FindUnitPosition(77, found));
    EXPECT_EQ(found.posicion, CConstruccion::kSinUbic);
    EXPECT_EQ(found.slot, 1u);
    // The soldier is still waiting in module 0 when he gets a position in module 1. A search that
    // finished one module before the next would stop at the waiting list, so positions have to
    // take precedence across modules.
    building.AssignPosition(77, 1, 2, 1, 1);
    ASSERT_TRUE(building.FindUnitPosition(77, found));
    EXPECT_EQ(found.modulo, 1u);
    EXPECT_EQ(found.posicion, 2);
    EXPECT_EQ(found.lista, 1u);
    EXPECT_EQ(found.slot, 1u);
    EXPECT_FALSE(building.FindUnitPosition(78, found));
}

TEST_F(ConstruccionTest, MovingASlotCarriesTroopSoldiersAndWaitingAndShowsTheFlagInSlotZero)
{
    CConstruccion& building = Building();
    svcDatosTropa& troop = m_services.AddTroop(30, 1);
    ASSERT_TRUE(building.OccupyModule(troop, 0, 1));
    building.AssignPosition(5, 0, 1, 0, 1);
    building.AssignPosition(6, 0, CConstruccion::kSinUbic, 0, 1);
    EXPECT_EQ(m_services.m_FlagsMade, 0) << "slot 1 shows no flag";
    EXPECT_FALSE(building.MoveSlot(2, 1, 0, 30));
    EXPECT_FALSE(building.MoveSlot(0, 1, 0, 99)) << "an unknown troop";

    ASSERT_TRUE(building.MoveSlot(0, 1, 0, 30));
    const TDatosConstruccion& d = building.m_DatosConstruccion;
    const TModulo& casa = d.m_Modulos[0];
    // What is kept by slot moves together: the troop count, the side, the troop id, the soldiers
    // in positions and the waiting list. If one stayed behind, a later release from slot 0 would
    // not find it.
    EXPECT_EQ(d.m_Tropas, (std::array<int32_t, 2>{1, 0}));
    EXPECT_EQ(d.m_TipoBando, (std::array<int32_t, 2>{1, CConstruccion::kBandoLibre}));
    EXPECT_EQ(casa.m_TropaApostada, (std::array<uint32_t, 2>{30, 0}));
    EXPECT_EQ(casa.m_UnidadesApostadas, (std::array<int32_t, 2>{1, 0}));
    EXPECT_EQ(casa.m_UnidadEsperando[0], (std::vector<uint32_t>{6}));
    EXPECT_TRUE(casa.m_UnidadEsperando[1].empty());
    EXPECT_EQ(d.m_UbicList[0][1].UnitID, (std::array<uint32_t, 2>{5, 0}));
    EXPECT_EQ(m_services.m_FlagTroops, (std::vector<uint32_t>{30}));
    EXPECT_FALSE(building.IsModuleSlotFree(0, 0, 30)) << "now held";
}

TEST_F(ConstruccionTest, TheNearestPositionListWins)
{
    svcDatosTropa& troop = m_services.AddTroop(1, 0);
    // At x = 250 the nearest positions, 200 and 300, are equally far in both lists, so z decides:
    // 100 from the second list against 900 from the first. At z = 400 it is 600 against 400.
    troop.m_Pos.pos = {250.0f, 900.0f};
    EXPECT_EQ(Building().NearestUbicList(troop), 1u);
    EXPECT_EQ(NearestUbicList(troop, 1), 1u) << "through the current service";
    troop.m_Pos.pos = {250.0f, 400.0f};
    EXPECT_EQ(Building().NearestUbicList(troop), 0u);
    EXPECT_EQ(NearestUbicList(troop, 0), 0u) << "scenery is no building";
}

TEST_F(ConstruccionTest, TheAccessChoiceWeighsDistanceToTheModuleAndTheRoute)
{
    CNavMap map;
    ASSERT_TRUE(map.BuildRectangle(16000.0f, 8000.0f));
    CConstruccion& building = Building();
    TModulo& casa = building.m_DatosConstruccion.m_Modulos[0];
    // Without a graphic object the module's centre is the origin, so it is set by hand.
    casa.m_CenterX = 4000.0f;
    casa.m_CenterZ = 4000.0f;
    auto& access = building.m_DatosConstruccion.m_UbicAcceso;
    // From (1000, 4000): A is nearest to the troop, B nearest to the module with a route only a little
    // longer; C lies as far from the module as B.
    access = {{1500.0f, 0, 5000.0f, 0}, {3800.0f, 0, 4000.0f, 0}, {4200.0f, 0, 4000.0f, 0}};
    // In straight lines the way to the module is about 1118 + 2693 = 3811 through A, 2800 + 200 =
    // 3000 through B and 3200 + 200 = 3400 through C.
    EXPECT_FLOAT_EQ(building.ChooseAccessPosition(0, 1000.0f, 4000.0f, 0xFFFFFFFF, &map).x, 3800.0f);
    // From beyond C the nearest one, C, is already the best.
    EXPECT_FLOAT_EQ(building.ChooseAccessPosition(0, 9000.0f, 4000.0f, 0xFFFFFFFF, &map).x, 4200.0f);
    access.clear();
    EXPECT_EQ(&building.ChooseAccessPosition(0, 1000.0f, 4000.0f, 0xFFFFFFFF, &map),
              &CConstruccion::EmptyUbic());
}

TEST_F(ConstruccionTest, HighlightingSkipsTypeTenAndUnknownModules)
{
    CConstruccion& building = Building();
    building.SetHighlightedModule(1);
    EXPECT_EQ(building.m_DatosConstruccion.m_idModuloResaltado, 1);
    // There is no module 5, and the request leaves the old highlight instead of clearing it; -1 is
    // the value that clears.
    building.SetHighlightedModule(5);
    EXPECT_EQ(building.m_DatosConstruccion.m_idModuloResaltado, 1);
    building.SetHighlightedModule(-1);
    EXPECT_EQ(building.m_DatosConstruccion.m_idModuloResaltado, -1);
    building.m_DatosConstruccion.m_TipoEdificio = CConstruccion::kTipoSinResaltado;
    building.SetHighlightedModule(0);
    EXPECT_EQ(building.m_DatosConstruccion.m_idModuloResaltado, -1);
}

TEST_F(ConstruccionTest, TheGarrisonKindFollowsTheBuildingType)
{
    // Types 0 to 10, then values no building type has.
    const uint32_t kinds[] = {0, 1, 3, 3, 2, 2, 2, 0, 1, 1, 1, 0, 0};
    for (uint32_t type = 0; type < 13; ++type)
    {
        // The last entry stands for 0xFFFFFFFF, the largest value the field can hold, which must
        // give 0 like the other unknown type, 11.
        Building().m_DatosConstruccion.m_TipoEdificio = type == 12 ? 0xFFFFFFFFu : type;
        EXPECT_EQ(Building().GetGarrisonKind(), kinds[type]) << "type " << type;
    }
}

TEST_F(ConstruccionTest, SlotOneNeverTouchesTheFlag)
{
    svcDatosTropa& attacker = m_services.AddTroop(7, 1);
    ASSERT_TRUE(Building().OccupyModule(attacker, 0, 1));
    attacker.m_idEdificio = 1;
    attacker.m_idModulo = 0;
    EXPECT_EQ(m_services.m_FlagsMade, 0);
    Building().LeaveModule(attacker, 1);
    EXPECT_EQ(m_services.m_FlagsMade, 0);
    EXPECT_EQ(m_services.m_FlagsReleased, 0);
    EXPECT_EQ(Building().m_DatosConstruccion.m_TipoBando[1], CConstruccion::kBandoLibre);
}

TEST_F(ConstruccionTest, TasksAreCancelledForEveryIdentifierOfTheList)
{
    // The list is passed on as it is: 4 appears twice and is cancelled twice, in the given order.
    Building().CancelTasksFor({4, 9, 4});
    EXPECT_EQ(m_services.m_Cancelled, (std::vector<uint32_t>{4, 9, 4}));
}

TEST_F(ConstruccionTest, AWaitingPlaceBeyondTheListsIsNoPlaceWhenTheBuildingHasNone)
{
    CConstruccion& building = Building();
    EXPECT_EQ(building.GetPosition(0, CConstruccion::kSinUbic, 0, 0, 1).x, -20.0f);
    EXPECT_EQ(building.GetPosition(0, CConstruccion::kSinUbic, 0, 0, 2).x, 0.0f) << "the list's first place";
    EXPECT_NE(&building.GetPosition(0, CConstruccion::kSinUbic, 0, 0, 2), &CConstruccion::EmptyUbic());
    // With both the waiting places and the position list empty, neither fallback is left.
    building.m_DatosConstruccion.m_UbicList[0].clear();
    building.m_DatosConstruccion.m_Modulos[0].m_UbicEspera[0][0].clear();
    EXPECT_EQ(&building.GetPosition(0, CConstruccion::kSinUbic, 0, 0, 0), &CConstruccion::EmptyUbic());
}

struct SBadBuilding
{
    const char* name;
    void (*change)(SBuildingDesc&);
};

class BadBuildingTest : public ConstruccionTest, public ::testing::WithParamInterface<SBadBuilding>
{
};

TEST_P(BadBuildingTest, TheChunkFailsAndAddsNoObject)
{
    SBuildingDesc building = Farmhouse();
    GetParam().change(building);
    LogCapture log;
    EXPECT_FALSE(LoadScene(Scene(building), 186));
    // The scenery object ahead of the building is not kept either.
    EXPECT_EQ(m_objects.GetObjectCount(), 0u);
    EXPECT_TRUE(log.Contains("0x1000"));
}

// With six positions per list, a module that starts at 3 with a count of 4 would need 7, and with
// the second list cut to 4 its positions 4 and 5 are missing. The overridden count announces
// 16777216 modules where only two were written.
INSTANTIATE_TEST_SUITE_P(Cases, BadBuildingTest,
                         ::testing::Values(SBadBuilding{"ModuleRangePastTheList",
                                                        [](SBuildingDesc& b) { b.modules[1].count = 4; }},
                                           SBadBuilding{"ModuleRangePastTheAlternativeList",
                                                        [](SBuildingDesc& b) { b.lists[1].resize(4); }},
                                           SBadBuilding{"ModuleCountPastTheBytes", [](SBuildingDesc& b)
                                                        { b.moduleCountOverride = 0x01000000; }},
                                           SBadBuilding{"RangeStartWraps",
                                                        [](SBuildingDesc& b)
                                                        {
                                                            // In 32 bits 0xFFFFFFFF + 2 wraps to 1, which would
                                                            // pass a check of start plus count against 6, so the
                                                            // start has to be tested as well.
                                                            b.modules[0].start = 0xFFFFFFFF;
                                                            b.modules[0].count = 2;
                                                        }}),
                         CaseName<SBadBuilding>);
} // namespace
} // namespace game
