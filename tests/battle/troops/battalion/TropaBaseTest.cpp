// The battalion: combat figures from its campaign record, its soldiers, the mended faults of bad records,
// standing on the field, deployment preview, visibility and its sounds' choice.
#include "battle/troops/battalion/TropaBase.h"

#include "../TroopFixture.h"
#include "core/runtime/GameTimer.h"
#include "graphics/scene/GrxScene.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// These tests create battalions from campaign records and check the combat data, soldiers, banner
// and sounds that follow. Most go through Make, which adds a record to m_Estado, lets the test
// edit it and only then creates the battalion, because its figures are taken from the record at
// creation. After that a test reads m_svcDatosTropa, or writes to it and calls a method such as
// Update, SetDestination or ChooseSound to see the effect. Tests about the banner's scene object
// use the derived fixture that starts a scene first. Terrain names are checked without a
// battlefield.
class TropaBaseTest : public TroopFixture
{
protected:
    CTropaBase& Make(uint32_t def, uint32_t tipo, int32_t vida,
                     const std::function<void(TDescTropa&)>& edit = {})
    {
        const uint32_t b = AddBatallon(def, tipo, vida);
        // An empty std::function converts to false, so leaving the argument out creates the
        // battalion from the unedited record. The edit has to come before Create: a later change
        // to the record would not be in the figures the tests read.
        if (edit)
            edit(m_Estado.m_Batallones[b].Atributos);
        const uint32_t id = Create(b);
        EXPECT_NE(id, 0u);
        return *Tropa(id);
    }
};

// One total life and the number of soldiers it must give.
struct SLifeCase
{
    const char* name;
    int32_t vida;
    uint32_t soldiers;
};

class TropaBaseLifeTest : public TropaBaseTest, public ::testing::WithParamInterface<SLifeCase>
{
};

// The count is the life divided by 100, rounded up and held between 0 and 200. So 750 gives 8, 1
// still gives one soldier, -500 gives none, and 2000000000 stops at 200 instead of asking for
// twenty million. The battalion's own list, its count before a reform and the soldier manager must
// all agree, or some soldiers would exist without an owner.
TEST_P(TropaBaseLifeTest, SoldiersAreTheLifeInHundredthsRoundedUpWithinALayout)
{
    LogCapture log;
    const CTropaBase& tropa = Make(1, kInfanteria, GetParam().vida);
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    EXPECT_EQ(datos.m_Unidades.size(), GetParam().soldiers);
    EXPECT_EQ(datos.m_NumUnidadesBeforeReform, GetParam().soldiers);
    EXPECT_EQ(m_Unidades.GetUnidadCount(), GetParam().soldiers);
}

// 750 and 800 sit on both sides of the rounding and give the same 8, while 20000 is the largest
// life that the limit of 200 leaves unchanged.
INSTANTIATE_TEST_SUITE_P(Lives, TropaBaseLifeTest,
                         ::testing::Values(SLifeCase{"l750", 750, 8}, SLifeCase{"l800", 800, 8},
                                           SLifeCase{"l1", 1, 1}, SLifeCase{"zero", 0, 0},
                                           SLifeCase{"negative", -500, 0}, SLifeCase{"l20000", 20000, 200},
                                           SLifeCase{"huge", 2000000000, 200}),
                         CaseName<SLifeCase>);

// The record starts with a total life of 750, and the edit lowers only the current life to 500.
// The two must stay apart: the maximum is 8 soldiers from the total, while 5 are created from the
// current life.
TEST_F(TropaBaseTest, CombatFiguresComeFromTheDescriptor)
{
    const CTropaBase& tropa = Make(1, kInfanteria, 750,
                                   [](TDescTropa& d)
                                   {
                                       d.m_VidaActual = 500;
                                       d.m_uUnidades = 5;
                                       d.m_uResDis = 7;
                                       d.m_fRngDet = 900.0f;
                                       // The record's arrays count from 0 and the battalion's
                                       // members from 1, so index 2 is read back as m_fRngDis3Orig
                                       // and m_uPrecDis[1] as m_uPrecDis2. Index 0 also sets the
                                       // melee and charge ranges: half of 3000 is 1500.
                                       d.m_fRngDis[0] = 3000.0f;
                                       d.m_fRngDis[2] = 4000.0f;
                                       d.m_uPrecDis[1] = 33;
                                       d.m_fVelCar = 9.0f;
                                       // This is an index into the reload table, not a time. Entry
                                       // 1 comes out as six times the game timer's rate, and the
                                       // check reads the rate from the timer so that it holds at
                                       // whatever rate is set.
                                       d.m_uTieRec = 1;
                                   });
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    EXPECT_EQ(datos.m_VidaTotal, 750);
    EXPECT_EQ(datos.m_VidaActual, 500);
    EXPECT_EQ(datos.m_uMaxUnidades, 8u);
    EXPECT_EQ(datos.m_UnidadesVivas, 5);
    EXPECT_EQ(datos.m_Unidades.size(), 5u) << "the current life makes the soldiers";
    EXPECT_EQ(datos.m_uResDisOrig, 7u);
    EXPECT_FLOAT_EQ(datos.m_fRngDetOrig, 900.0f);
    EXPECT_FLOAT_EQ(datos.m_fRngDis3Orig, 4000.0f);
    EXPECT_FLOAT_EQ(datos.m_fRngCue, 1500.0f);
    EXPECT_FLOAT_EQ(datos.m_fRngCar, 1500.0f);
    EXPECT_EQ(datos.m_uPrecDis2, 33u);
    EXPECT_FLOAT_EQ(datos.m_fVelCar, 9.0f);
    EXPECT_EQ(datos.m_uTieRec, GetGameTimer().GetRate() * 6u);
    EXPECT_FLOAT_EQ(datos.m_fAccelFor, 7.2f);
    EXPECT_EQ(datos.m_ClaseTropa, 0u);
    EXPECT_EQ(datos.m_TipoTropaIndex, 0u);
    EXPECT_EQ(datos.m_uFlagsTipoTerreno, CTropaBase::kPasabilidadInfCab);
    EXPECT_STREQ(datos.m_NombreGestorGrupos.Text(), "GESTORGRUPOS");
    EXPECT_EQ(datos.m_uFlagsAutomatismos, 0x1121u) << "defensive by default";
    EXPECT_TRUE(datos.m_bHoldPosition);
}

// A first firing range and the melee and charge range it must give.
struct SRangeCase
{
    const char* name;
    float rango;
    float cuerpo;
};

class TropaBaseRangeTest : public TropaBaseTest, public ::testing::WithParamInterface<SRangeCase>
{
};

// The rule is the larger of 1200 and half the range. A range of 1800 would give 900 and is raised
// to 1200, 3000 gives 1500, and a battalion with no firing range still gets 1200.
TEST_P(TropaBaseRangeTest, MeleeAndChargeRangesAreHalfTheFirstFiringRangeButAtLeast1200)
{
    const float rango = GetParam().rango;
    const CTropaBase& tropa = Make(1, kInfanteria, 100, [rango](TDescTropa& d) { d.m_fRngDis[0] = rango; });
    EXPECT_FLOAT_EQ(tropa.m_svcDatosTropa.m_fRngCue, GetParam().cuerpo);
    EXPECT_FLOAT_EQ(tropa.m_svcDatosTropa.m_fRngCar, GetParam().cuerpo);
}

INSTANTIATE_TEST_SUITE_P(Ranges, TropaBaseRangeTest,
                         ::testing::Values(SRangeCase{"r0", 0.0f, 1200.0f},
                                           SRangeCase{"r1800", 1800.0f, 1200.0f},
                                           SRangeCase{"r3000", 3000.0f, 1500.0f}),
                         CaseName<SRangeCase>);

// Index 9 must not read beyond the table. The last entry, twice the timer's rate, is used instead,
// and the log names the bad index so that the record can be found.
TEST_F(TropaBaseTest, AReloadIndexPastTheTableReadsTheLastEntry)
{
    LogCapture log;
    const CTropaBase& tropa = Make(1, kInfanteria, 100, [](TDescTropa& d) { d.m_uTieRec = 9; });
    EXPECT_EQ(tropa.m_svcDatosTropa.m_uTieRec, GetGameTimer().GetRate() * 2u);
    EXPECT_TRUE(log.Contains("reload index 9"));
}

// The action flags a record offers, those the battalion keeps for its class, and the terrain mask
// it may cross.
struct SActionCase
{
    const char* name;
    uint32_t def;
    uint32_t tipo;
    uint32_t offered;
    uint32_t available;
    uint32_t mask;
};

class TropaBaseActionTest : public TropaBaseTest, public ::testing::WithParamInterface<SActionCase>
{
};

// The class rules are applied before the original flags are stored, so both copies hold the
// adjusted value, and restoring the original cannot bring back an action the class forbids.
TEST_P(TropaBaseActionTest, ActionsAndPassabilityFollowTheClass)
{
    const SActionCase& c = GetParam();
    const CTropaBase& tropa =
        Make(c.def, c.tipo, 100, [&c](TDescTropa& d) { d.m_uFlagsAccionesDisponibles = c.offered; });
    EXPECT_EQ(tropa.m_svcDatosTropa.m_uFlagsAccionesDisponibles, c.available);
    EXPECT_EQ(tropa.m_svcDatosTropa.m_uFlagsAccionesDisponiblesOrig, c.available);
    EXPECT_EQ(tropa.m_svcDatosTropa.m_uFlagsTipoTerreno, c.mask);
}

// In each row 0x20000 is added. Infantry also gains 0x10000, so 0x1 becomes 0x30001; cavalry
// already has that bit and goes from 0x10040 to 0x30040. Artillery loses 0x10000 and 0x7C0, which
// leaves 0x3F of 0x107FF and gives 0x2003F. Its terrain mask differs from the others by the single
// bit 0x400.
INSTANTIATE_TEST_SUITE_P(
    Classes, TropaBaseActionTest,
    ::testing::Values(SActionCase{"infantry_gains_run", 1, kInfanteria, 0x1, 0x30001, 0xDE7FF},
                      SActionCase{"cavalry_keeps_run", 2, kCaballeria, 0x10040, 0x30040, 0xDE7FF},
                      SActionCase{"artillery_loses_run_and_0x7C0", 3, kArtilleria, 0x107FF, 0x2003F,
                                  0xDE3FF}),
    CaseName<SActionCase>);

// A failed creation must leave nothing behind: the id is 0, no engine is alive, the manager lists
// no battalion and no pick entry points to one that has gone.
TEST_F(TropaBaseTest, AFailingEngineFreesTheBattalion)
{
    // The switch is static because the engine is made inside Create, where the test has no
    // instance to set it on.
    CFakeMotorTropa::s_FailInit = true;
    LogCapture log;
    EXPECT_EQ(Create(AddBatallon(1, kInfanteria, 300)), 0u);
    EXPECT_EQ(CFakeMotorTropa::s_Live, 0);
    EXPECT_EQ(m_pTropas->GetFirstTropaId(), 0u);
    EXPECT_EQ(m_Picks.m_Entries.size(), 0u);
}

TEST_F(TropaBaseTest, UpdateCentresOnTheSoldiersAndStepsTheEngine)
{
    CTropaBase& tropa = Make(1, kInfanteria, 300);
    const std::vector<uint32_t>& ids = tropa.m_svcDatosTropa.m_Unidades;
    ASSERT_EQ(ids.size(), 3u);
    // The soldiers stand at x 0, 100 and 200 with the same y, so their mean is (100, 30).
    for (size_t i = 0; i < ids.size(); ++i)
        Soldado(ids[i])->m_svcDatosUnidad.m_Pos.pos = {100.0f * static_cast<float>(i), 30.0f};
    tropa.Update();
    EXPECT_FLOAT_EQ(tropa.m_svcDatosTropa.m_Center.x, 100.0f);
    EXPECT_FLOAT_EQ(tropa.m_svcDatosTropa.m_Center.y, 30.0f);
    EXPECT_EQ(static_cast<CFakeMotorTropa*>(tropa.m_motor)->m_Steps, 1u);
    // The engine receives the battalion's soldier list in the same order, along with its single
    // step.
    EXPECT_EQ(static_cast<CFakeMotorTropa*>(tropa.m_motor)->m_Units, ids);

    TVector3 banner{};
    EXPECT_TRUE(tropa.GetBannerPosition(banner));
    EXPECT_FLOAT_EQ(banner.x, 100.0f);
    // The centre is written directly, without an Update that would compute it again. The position
    // is filled in even when the answer is false, so the return value alone tells whether it lies
    // on the map.
    tropa.m_svcDatosTropa.m_Center = {-50.0f, -50.0f};
    EXPECT_FALSE(tropa.GetBannerPosition(banner)) << "outside every sector";
    EXPECT_FLOAT_EQ(banner.x, -50.0f);
}

TEST_F(TropaBaseTest, TheCentreSpansEveryBatchOfSoldiersAndSkipsIdentifiersNoLongerHeld)
{
    // The soldiers are looked up in batches: 37 of them with two unknown identifiers, one opening a batch
    // and one inside another, still give the mean of exactly the soldiers held.
    CTropaBase& tropa = Make(1, kInfanteria, 3700);
    std::vector<uint32_t>& ids = tropa.m_svcDatosTropa.m_Unidades;
    ASSERT_EQ(ids.size(), 37u);
    // With indices 0 to 36 the mean index is 18, which gives 180 and 36. If the two unknown
    // identifiers were counted in the divisor, x would be 6660 / 39, about 170.8.
    for (size_t i = 0; i < ids.size(); ++i)
        Soldado(ids[i])->m_svcDatosUnidad.m_Pos.pos = {10.0f * static_cast<float>(i),
                                                       2.0f * static_cast<float>(i)};
    const std::vector<uint32_t> held = ids;
    ids.insert(ids.begin() + 16, 0x55FFFFF0u);
    ids.insert(ids.begin() + 30, 0x55FFFFF1u);
    tropa.Update();
    // The strangers were needed for one Update only; the real list goes back so that the battalion
    // ends with its own soldiers.
    ids = held;
    EXPECT_FLOAT_EQ(tropa.m_svcDatosTropa.m_Center.x, 180.0f);
    EXPECT_FLOAT_EQ(tropa.m_svcDatosTropa.m_Center.y, 36.0f);
}

TEST_F(TropaBaseTest, SetDestinationPlacesTheFormationAndItsSoldiers)
{
    CTropaBase& tropa = Make(1, kInfanteria, 600);
    // The flag is cleared first so that the later check proves SetDestination sets it.
    tropa.m_svcDatosTropa.m_bColocada = false;
    const game::TPosMundo destino = m_Map.Locate({5000.0f, 5000.0f}, 0xFFFFF);
    EXPECT_TRUE(tropa.SetDestination(destino, 0.5f, true));
    EXPECT_TRUE(tropa.m_svcDatosTropa.m_bColocada);
    EXPECT_FLOAT_EQ(tropa.m_svcDatosTropa.m_Pos.pos.x, 5000.0f);
    EXPECT_EQ(tropa.m_svcDatosTropa.m_FormacionAct.m_Tipo, static_cast<uint32_t>(kFormacionColumna));
    const auto& slots = tropa.m_svcDatosTropa.m_FormacionAct.m_Ubics;
    for (const uint32_t id : tropa.m_svcDatosTropa.m_Unidades)
    {
        const game::svcDatosUnidad& s = Soldado(id)->m_svcDatosUnidad;
        // A negative index means the soldier has no slot. The check must stop the test here,
        // because the cast to size_t below would turn it into a huge index.
        ASSERT_GE(s.m_RefUbicIndex, 0);
        EXPECT_FLOAT_EQ(s.m_Pos.pos.x, slots[static_cast<size_t>(s.m_RefUbicIndex)].m_Pos.x);
    }
}

class TropaBaseSceneTest : public TropaBaseTest
{
protected:
    // The scene has to run before a test creates its battalion, since the banner, its group and
    // the pick entry are expected right after creation.
    void SetUp() override
    {
        TropaBaseTest::SetUp();
        StartScene();
    }
};

// The banner follows the centre at each Update while the battalion is placed, and stays where it
// is while m_bColocada is false. Hiding the battalion also takes its banner out of the pick
// registry, so an unseen banner cannot be selected.
TEST_F(TropaBaseSceneTest, BannerAndGroupFollowTheCentreFromTheFirstStepUnlessTheDragHoldsThem)
{
    // The ground height becomes the banner's y, and the battlefield's y becomes the scene's z: a
    // centre of (400, 800) puts the banner at (400, 7, 800).
    m_Ground.m_Height = 7.0f;
    CTropaBase& tropa = Make(1, kInfanteria, 200);
    auto* bandera = static_cast<game::CGrxModelObject*>(
        static_cast<game::CGrxObject*>(tropa.m_svcDatosTropa.m_pBanderaGrx));
    ASSERT_NE(bandera, nullptr);
    ASSERT_NE(tropa.m_svcDatosTropa.m_pGrupoTropaGrx, nullptr);
    ASSERT_EQ(m_Picks.m_Entries.size(), 1u);
    // The entry stores the kind of object together with the battalion's id, which is how a pick on
    // the banner leads back to the battalion.
    EXPECT_EQ(m_Picks.m_Entries.begin()->second,
              std::make_pair(CPickRegistry::kPickBandera, tropa.m_svcDatosTropa.m_uIDTropa));
    for (const uint32_t id : tropa.m_svcDatosTropa.m_Unidades)
        Soldado(id)->m_svcDatosUnidad.m_Pos.pos = {400.0f, 800.0f};
    tropa.Update();
    EXPECT_FLOAT_EQ(bandera->GetPosition().x, 400.0f);
    EXPECT_FLOAT_EQ(bandera->GetPosition().y, 7.0f);
    EXPECT_FLOAT_EQ(bandera->GetPosition().z, 800.0f);

    tropa.m_svcDatosTropa.m_bColocada = false;
    for (const uint32_t id : tropa.m_svcDatosTropa.m_Unidades)
        Soldado(id)->m_svcDatosUnidad.m_Pos.pos = {900.0f, 900.0f};
    tropa.Update();
    EXPECT_FLOAT_EQ(bandera->GetPosition().x, 400.0f) << "held by the deployment drag";

    tropa.SetVisible(false);
    EXPECT_FALSE(bandera->IsVisible());
    EXPECT_TRUE(m_Picks.m_Entries.empty());
    // Showing the battalion again registers the banner once more, and exactly once.
    tropa.SetVisible(true);
    EXPECT_EQ(m_Picks.m_Entries.size(), 1u);
}

TEST_F(TropaBaseSceneTest, PlaceAtShowsThePreviewWithoutMovingTheSoldiers)
{
    CTropaBase& tropa = Make(1, kInfanteria, 200);
    ASSERT_TRUE(tropa.SetDestination(m_Map.Locate({1000.0f, 1000.0f}, 0xFFFFF), 0.0f, true));
    const uint32_t primero = tropa.m_svcDatosTropa.m_Unidades[0];
    // This is a copy, not a reference; otherwise the comparison after PlaceAt would compare the
    // position with itself.
    const TVector2 antes = Soldado(primero)->m_svcDatosUnidad.m_Pos.pos;
    tropa.PlaceAt(m_Map.Locate({3000.0f, 2000.0f}, 0xFFFFF));
    EXPECT_FLOAT_EQ(Soldado(primero)->m_svcDatosUnidad.m_Pos.pos.x, antes.x);
    // Without models only the banner moves, to the mean of the soldiers that have one: none here.
    auto* bandera = static_cast<game::CGrxModelObject*>(
        static_cast<game::CGrxObject*>(tropa.m_svcDatosTropa.m_pBanderaGrx));
    EXPECT_FLOAT_EQ(bandera->GetPosition().x, 0.0f);
}

// A life of 1000 gives 10 soldiers. An entry is chosen by its terrain and by its number of
// soldiers, and the order of the list matters because a later suitable entry replaces an earlier
// one.
TEST_F(TropaBaseTest, TheSoundCandidateFollowsTheGroundAndTheSoldierCount)
{
    CTropaBase& tropa = Make(1, kInfanteria, 1000);
    // This refers to the battalion's own list, so each assignment below changes what the next
    // ChooseSound reads.
    auto& lista = tropa.m_svcDatosTropa.m_AudioSet.m_AudioDesc[2].m_IdSounds;
    const auto entrada = [](const char* nombre, const char* terreno, int32_t n)
    {
        sAudioDesc::sIDSound s;
        s.m_Name = StrHandle(nombre);
        s.m_Terreno = StrHandle(terreno);
        s.m_NumUnits = n;
        return s;
    };
    // All three suit the ground. B is for 5 soldiers, too few for 10, while C's 20 is enough.
    lista = {entrada("A", "TT_DEFAULT", 0), entrada("B", "TT_DEFAULT", 5), entrada("C", "TT_DEFAULT", 20)};
    EXPECT_STREQ(tropa.ChooseSound(2, 2)->Text(), "C") << "10 soldiers: the last entry for at least as many";
    lista = {entrada("A", "TT_DEFAULT", 0), entrada("B", "TT_BOSQUE", 0), entrada("C", "TT_BOSQUE", 50)};
    EXPECT_STREQ(tropa.ChooseSound(2, 0x10000)->Text(), "C") << "a matching terrain takes over, then grows";
    EXPECT_STREQ(tropa.ChooseSound(2, 2)->Text(), "A") << "other terrains are skipped";
    lista = {entrada("A", "TT_BOSQUE", 0), entrada("B", "TT_DEFAULT", 50)};
    EXPECT_STREQ(tropa.ChooseSound(2, 2)->Text(), "B") << "a default replaces a candidate of another ground";
    lista.clear();
    // With no entry to choose from the answer is null, as it is for set number 99, so a caller
    // must test the pointer before reading its text.
    EXPECT_EQ(tropa.ChooseSound(2, 2), nullptr);
    EXPECT_EQ(tropa.ChooseSound(99, 2), nullptr);
}

// The three speeds differ, so each result shows which one was read. Kinds 1, 2 and 4 use the
// line's speed and 16 the square's; 8 uses the column's, and so does 0, which names no formation.
TEST_F(TropaBaseTest, FormationSpeedFollowsTheFormationKind)
{
    CTropaBase& tropa = Make(1, kInfanteria, 100,
                             [](TDescTropa& d)
                             {
                                 d.m_fVelForLinea = 1.0f;
                                 d.m_fVelForCuadro = 2.0f;
                                 d.m_fVelForColumna = 3.0f;
                             });
    for (const auto& [kind, speed] :
         {std::pair{1u, 1.0f}, {2u, 1.0f}, {4u, 1.0f}, {16u, 2.0f}, {8u, 3.0f}, {0u, 3.0f}})
    {
        tropa.m_svcDatosTropa.m_FormacionAct.m_Tipo = kind;
        EXPECT_FLOAT_EQ(tropa.GetFormationSpeed(), speed) << kind;
    }
}

// The last argument of AddBatallon is the player: the battalion of player 1 belongs to the local
// human and that of player 2 does not.
TEST_F(TropaBaseTest, OwnershipByTheLocalHuman)
{
    const uint32_t humano = Create(AddBatallon(1, kInfanteria, 100, 1));
    const uint32_t maquina = Create(AddBatallon(1, kInfanteria, 100, 2));
    EXPECT_TRUE(Tropa(humano)->IsOwnedByLocalHuman());
    EXPECT_FALSE(Tropa(maquina)->IsOwnedByLocalHuman());
    EXPECT_EQ(svcEstadoJuego::GetTipoControlJugador(StrHandle("JUGADOR_RED")), 3);
    EXPECT_EQ(svcEstadoJuego::GetTipoControlJugador(StrHandle("OTRO")), 0);
}

struct STerrainCase
{
    const char* name;
    uint32_t flag;
};

// The conversion needs only a name, so this suite does without the battlefield fixture.
class TerrainFlagTest : public ::testing::TestWithParam<STerrainCase>
{
};

TEST_P(TerrainFlagTest, NamesGiveTheirBits)
{
    EXPECT_EQ(TerrainTypeFlagFromName(GetParam().name), GetParam().flag);
}

// A name may stand for several bits: 3072 is 0x800 and 0x400, and 88 is 0x40, 0x10 and 0x8. A name
// that is not known gives 1, the same value as TT_DESIERTO, so the result alone cannot reveal a
// misspelt name.
INSTANTIATE_TEST_SUITE_P(Names, TerrainFlagTest,
                         ::testing::Values(STerrainCase{"TT_ZONA_VERDE", 2},
                                           STerrainCase{"TT_OBSTACULO", 0x80000},
                                           STerrainCase{"TT_DEFAULT", 0xFF3A6}, STerrainCase{"TT_AGUA", 3072},
                                           STerrainCase{"TT_NIEVE", 88}, STerrainCase{"TT_DESIERTO", 1},
                                           STerrainCase{"OTRA_COSA", 1}),
                         CaseName<STerrainCase>);
} // namespace

namespace
{
// The six figures of the row are all different, so that reading the wrong one is likely to show.
// Artillery answers 0 for damage and defence although the same row is in place.
TEST_F(TropaBaseTest, HudValuesComeFromTheCombatModelsRow)
{
    m_Modelo.m_Row.m_ResDis = 3;
    m_Modelo.m_Row.m_ResCar = 4;
    m_Modelo.m_Row.m_ResCue = 6;
    m_Modelo.m_Row.m_DanDis = 9;
    m_Modelo.m_Row.m_DanCar = 2;
    m_Modelo.m_Row.m_DanCue = 5;
    CTropaBase& infanteria = Make(1, kInfanteria, 100);
    EXPECT_EQ(infanteria.GetFormationDamageModifier(), 9);
    EXPECT_FLOAT_EQ(infanteria.GetFormationSpeedModifier(), 3.5f);
    EXPECT_EQ(infanteria.GetDefenceBonus(), 4);
    float values[4] = {};
    infanteria.GetHudCombatValues(values);
    EXPECT_FLOAT_EQ(values[3], 4.0f);
    CTropaBase& artilleria = Make(3, kArtilleria, 100, [](TDescTropa& d) { d.m_fRngDis[2] = 3000.0f; });
    EXPECT_EQ(artilleria.GetFormationDamageModifier(), 0);
    EXPECT_EQ(artilleria.GetDefenceBonus(), 0);
    // Only the current range is raised, so the bonus is measured against the record's 3000: 500
    // more gives 5, one for each 100.
    artilleria.m_svcDatosTropa.m_fRngDis3 = 3500.0f;
    EXPECT_FLOAT_EQ(artilleria.GetArtilleryRangeBonus(), 5.0f);
}

TEST_F(TropaBaseTest, SlotsAreCheckedAndDisplayFlagsSwitchForDeployment)
{
    CTropaBase& tropa = Make(1, kInfanteria, 400);
    // CheckSlots does more than answer: when it fails it also marks the formation as needing a
    // reform. SetDestination hands out the slots, after which the same check passes.
    EXPECT_FALSE(tropa.CheckSlots()) << "no soldier has a slot before the first placement";
    EXPECT_TRUE(tropa.m_svcDatosTropa.m_FormacionAct.m_NecesitaReformar);
    ASSERT_TRUE(tropa.SetDestination(m_Map.Locate({800.0f, 800.0f}, 0xFFFFF), 0.0f, false));
    EXPECT_TRUE(tropa.CheckSlots());
    // The switch goes through the manager, and the view cone takes the opposite value of
    // deployment mode: off while deploying, on again afterwards.
    SetTroopDisplayFlags(*m_pTropas, true);
    EXPECT_TRUE(tropa.m_svcDatosTropa.m_bModoDespliegue);
    EXPECT_FALSE(tropa.m_svcDatosTropa.m_ViewCone.IsActive());
    SetTroopDisplayFlags(*m_pTropas, false);
    EXPECT_FALSE(tropa.m_svcDatosTropa.m_bModoDespliegue);
    EXPECT_TRUE(tropa.m_svcDatosTropa.m_ViewCone.IsActive());
    EXPECT_FALSE(ReadTroopBattleData(nullptr));
}
} // namespace
