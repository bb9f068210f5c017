// The combat model file's loading at every version, its lookups, maxima, ratings and curves, and files it
// must refuse whole.
#include "CombatWriter.h"
#include "support/CaseNames.h"
#include "support/FakeTroops.h"
#include "support/LogCapture.h"

#include "app/plugins/Plugins.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/combat/ModeloCombateFile.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "core/files/FileSystem.h"
#include "support/BuildFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kLinea = 0x1;     // infantry column 1
constexpr uint32_t kHusares = 0x100; // cavalry column 1
constexpr uint32_t kCanon = 0x2000;  // artillery column 1

// Writes the description out as file bytes in memory and loads those, so the tests go through the
// real reader without a file on disk. The result is the loader's own verdict.
bool Load(svcModeloCombate& model, const SCombatModelDesc& desc)
{
    const std::vector<uint8_t> bytes = WriteCombatModel(desc);
    return model.LoadFromBytes(bytes.data(), bytes.size());
}

TDescDanTropa Row(int32_t soldiers, int32_t disMax, int32_t cueMax)
{
    TDescDanTropa row;
    row.m_Soldados = soldiers;
    // Every range band gets the same limits, which keeps the ratings easy to work out. Row(100,
    // 900, 400) has 450 to 900 in each band and 200 to 400 for melee; the charge range is the same
    // in all rows.
    for (auto& range : row.m_DisRng)
        range = {disMax / 2, disMax};
    row.m_Cue = {cueMax / 2, cueMax};
    row.m_Car = {100, 200};
    return row;
}

/// Every level with its own marks: level L's infantry line resists ranged fire with 30 + L.
SCombatModelDesc Marked(uint32_t version)
{
    SCombatModelDesc desc;
    desc.version = version;
    for (uint32_t level = 0; level < 5; ++level)
    {
        SCombatLevelDesc& l = desc.levels[level];
        l.descInf[1].m_uResDis = 30 + level;
        l.descInf[1].m_fVelNor = 10.0f;
        // The rows are deliberately out of order, 20, 100 and 50 soldiers, so that the lookups
        // show whether the model sorts them.
        l.danInf = {Row(20, 300, 200), Row(100, 900, 400), Row(50, 600, 300)};
        l.danCab = {Row(10, 150, 500)};
        l.formInf[5].m_DanDis = 7; // state 16, the square
        l.cargasInf.m_MultVsNovata = 1.5f;
        l.propiedades[0].m_DistMax = 4000.0f;
        TInfoDanArtilleria gun;
        gun.m_Cue = {5, 9};
        l.artilleria = {gun, gun};
    }
    return desc;
}

class ModeloCombateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback is process-wide. Without it the model scales speeds at 10 steps a second,
        // which the expected speeds count on; TearDown puts it back for the tests that follow.
        m_SavedFps = Plugins().pfnLogicFps;
        Plugins().pfnLogicFps = nullptr;
    }
    void TearDown() override { Plugins().pfnLogicFps = m_SavedFps; }

    svcModeloCombate m_Model;
    uint32_t (*m_SavedFps)() = nullptr;
};

TEST_F(ModeloCombateTest, Version100FillsLevelZeroOnly)
{
    ASSERT_TRUE(Load(m_Model, Marked(100)));
    // Every level of the description is marked, so level 1 answering the default 25 instead of 31
    // shows that a file of version 100 fills level 0 alone.
    EXPECT_EQ(m_Model.GetTroopDesc(kLinea, 0).m_uResDis, 30u);
    EXPECT_EQ(m_Model.GetTroopDesc(kLinea, 1).m_uResDis, 25u) << "levels 1-4 keep the defaults";
    EXPECT_EQ(m_Model.m_DescDanTropaInf[0].size(), 3u);
    EXPECT_TRUE(m_Model.m_DescDanTropaInf[1].empty());
    EXPECT_EQ(m_Model.GetModifierRow(16, 0, 0)->m_DanDis, 7);
    EXPECT_EQ(m_Model.GetModifierRow(16, 0, 1)->m_DanDis, 0);
    // The description does set this multiplier to 1.5, so the 0 is what an older version leaves
    // behind, not a value that was written.
    EXPECT_EQ(m_Model.m_CargasVsCuadroInf[0][0].m_MultVsNovata, 0.0f) << "no charge chunks before 110";
    EXPECT_EQ(m_Model.GetChargeDistMax(0, 0), 0.0f);
    for (const auto& level : m_Model.m_InfoDanArtilleria)
        EXPECT_TRUE(level.empty());
}

TEST_F(ModeloCombateTest, Version120FillsEveryLevel)
{
    ASSERT_TRUE(Load(m_Model, Marked(120)));
    for (uint32_t level = 0; level < 5; ++level)
    {
        EXPECT_EQ(m_Model.GetTroopDesc(kLinea, level).m_uResDis, 30 + level);
        EXPECT_EQ(m_Model.m_CargasVsCuadroInf[level][0].m_MultVsNovata, 1.5f);
        EXPECT_EQ(m_Model.GetChargeDistMax(0, level), 4000.0f);
        EXPECT_EQ(m_Model.m_InfoDanArtilleria[level].size(), 2u);
    }
    EXPECT_FLOAT_EQ(m_Model.GetTroopDesc(kLinea, 3).m_fVelNor, 1.0f) << "10 a second at 10 steps a second";
    EXPECT_FLOAT_EQ(m_Model.GetTroopDesc(kLinea, 3).m_fVelCor, 2.0f) << "the default 20 scaled too";
    EXPECT_FALSE(m_Model.m_bInvulnerability);
}

struct SArtilleryMeleeCase
{
    const char* name;
    uint32_t version;
    int32_t min;
    int32_t max;
};

class ArtilleryMeleeTest : public ModeloCombateTest, public ::testing::WithParamInterface<SArtilleryMeleeCase>
{
};

// Marked gives the guns a melee range of 5 to 9 whatever the version, yet it reads back as zeros
// before 130. The rows for 129 and 130 hold the boundary from both sides.
TEST_P(ArtilleryMeleeTest, GunCrewsMeleeRangeIsKeptFrom130)
{
    ASSERT_TRUE(Load(m_Model, Marked(GetParam().version)));
    const TInfoDanArtilleria& info = m_Model.GetArtilleryInfo(kCanon, 2);
    EXPECT_EQ(info.m_Cue.m_Min, GetParam().min);
    EXPECT_EQ(info.m_Cue.m_Max, GetParam().max);
}

INSTANTIATE_TEST_SUITE_P(Versions, ArtilleryMeleeTest,
                         ::testing::Values(SArtilleryMeleeCase{"V125", 125, 0, 0},
                                           SArtilleryMeleeCase{"V129", 129, 0, 0},
                                           SArtilleryMeleeCase{"V130", 130, 5, 9}),
                         CaseName<SArtilleryMeleeCase>);

TEST_F(ModeloCombateTest, DamageRowsAreChosenBySoldiers)
{
    ASSERT_TRUE(Load(m_Model, Marked(130)));
    // Rows are kept in descending soldier counts: 100, 50, 20.
    EXPECT_EQ(m_Model.GetDamageRow(0, 500, 0).m_Soldados, 100) << "more than the first row's";
    // The lookup takes the first row whose count is not above the soldiers asked for: 60 passes
    // over the 100 row and stops at 50, and exactly 20 still gets the 20 row.
    EXPECT_EQ(m_Model.GetDamageRow(0, 60, 0).m_Soldados, 50);
    EXPECT_EQ(m_Model.GetDamageRow(0, 20, 0).m_Soldados, 20);
    EXPECT_EQ(m_Model.GetDamageRow(0, 5, 0).m_Soldados, 20) << "fewer than every row's: the last row";
    EXPECT_EQ(m_Model.GetDamageRow(1, 5, 0).m_Car.m_Max, 200);
    EXPECT_EQ(m_Model.GetDamageRow(2, 50, 0).m_DisRng[0].m_Max, 0) << "artillery has no damage rows";
    // Clearing empties the infantry and cavalry rows only. The lookup must then answer with zeros
    // instead of reading from an empty array, and the guns' records must still be there.
    m_Model.ClearDamageRows();
    EXPECT_EQ(m_Model.GetDamageRow(0, 50, 0).m_DisRng[0].m_Max, 0) << "an empty array answers zeros";
    EXPECT_EQ(m_Model.GetArtilleryInfo(kCanon, 0).m_Cue.m_Max, 9) << "artillery records are not damage rows";
}

TEST_F(ModeloCombateTest, LookupsByTypeStateAndTerrain)
{
    ASSERT_TRUE(Load(m_Model, Marked(130)));
    // The value 9 is none of the classes 0, 1 and 2, so a lookup that failed to write its output
    // would be noticed.
    uint32_t clase = 9;
    EXPECT_EQ(m_Model.GetTroopTypeIndex(0x80000, clase), 1u);
    EXPECT_EQ(clase, 0u) << "0x80000 is one of the infantry bits 0x3C0000";
    EXPECT_EQ(m_Model.GetTroopDesc(0x80000, 0).m_uResDis, 30u);
    EXPECT_EQ(m_Model.GetTroopTypeIndex(kHusares, clase), 1u);
    EXPECT_EQ(clase, 1u);
    EXPECT_EQ(m_Model.GetTroopTypeIndex(0x20000, clase), 5u);
    EXPECT_EQ(clase, 2u);
    EXPECT_EQ(svcModeloCombate::TypeFlagOfColumn(1, 6), 0x800000u);
    // Column 6 is the last cavalry column. Asking beyond it gives 0, which is no troop type,
    // instead of shifting to some other bit.
    EXPECT_EQ(svcModeloCombate::TypeFlagOfColumn(1, 7), 0u);

    m_Model.m_ModifFormacionInf[0][0].m_ResDis = 4;
    EXPECT_EQ(m_Model.GetModifierRow(32, 0, 0)->m_ResDis, 4) << "state 32 reads column 0";
    EXPECT_EQ(m_Model.GetModifierRow(16, 2, 0)->m_DanDis, 0) << "artillery has no formation modifiers";

    EXPECT_EQ(svcModeloCombate::TerrainIndexOfFlag(0x3), 0u) << "two bits";
    EXPECT_EQ(svcModeloCombate::TerrainIndexOfFlag(0x1), 0u);
    // The index is the position of the single bit set: 0x400 is bit 10 and 0x80000 is bit 19, the
    // last one accepted. Flags with two bits or a higher one answer 0, the same as bit 0 does, so
    // a caller cannot tell them apart.
    EXPECT_EQ(svcModeloCombate::TerrainIndexOfFlag(0x400), 10u);
    EXPECT_EQ(svcModeloCombate::TerrainIndexOfFlag(0x80000), 19u);
    EXPECT_EQ(svcModeloCombate::TerrainIndexOfFlag(0x100000), 0u);
}

TEST_F(ModeloCombateTest, TheBuiltInTerrainTable)
{
    ASSERT_TRUE(Load(m_Model, Marked(100)));
    const TModifTerreno& ford = m_Model.GetTerrainModifiers(0x400);
    // The arrays are indexed by class: infantry, cavalry, artillery. Speeds are changes as a
    // fraction, so -0.25 takes a quarter off, and here the guns lose no speed but are denied
    // actions instead.
    EXPECT_EQ(ford.m_Vel[0], -0.25f);
    EXPECT_EQ(ford.m_Vel[1], -0.25f);
    EXPECT_EQ(ford.m_Vel[2], 0.0f);
    EXPECT_EQ(ford.m_AccionesNoDisponibles[2], 0x10147u);
    EXPECT_EQ(ford.m_AniAndar, 17);
    EXPECT_EQ(m_Model.GetTerrainModifiers(0x100).m_RngDet[1], 2000.0f);
    EXPECT_EQ(m_Model.GetTerrainModifiers(0x40000).m_AccionesNoDisponibles[0], 0x17u);
    EXPECT_EQ(m_Model.GetTerrainModifiers(0x2000).m_Vel[1], 0.0f) << "marsh slows infantry only";
    EXPECT_EQ(m_Model.GetTerrainModifiers(0x4).m_AccionesNoDisponibles[0], 0u);

    // The same ground refuses a line and accepts a column, so the answer depends on the formation
    // as well as the terrain. The position only points to the sector, which must outlive both
    // calls.
    game::TSector pass;
    pass.terrain = 0x40000;
    EXPECT_FALSE(m_Model.TestFormationGround({{0.0f, 0.0f}, &pass}, kFormacionLinea1));
    EXPECT_TRUE(m_Model.TestFormationGround({{0.0f, 0.0f}, &pass}, kFormacionColumna));
}

TEST_F(ModeloCombateTest, ArtilleryDamageByBand)
{
    SCombatModelDesc desc = Marked(130);
    // The gun below has rank 1 and a type in column 1, so it reads exactly this record. Only the
    // near and far bands are changed; the middle one keeps its default of 500.
    desc.levels[1].artilleria[1].m_DamageRng1 = 900;
    desc.levels[1].artilleria[1].m_DamageRng3 = 100;
    ASSERT_TRUE(Load(m_Model, desc));
    game::svcDatosTropa gun;
    gun.m_TipoTropa = kCanon;
    gun.m_Rango = 1;
    gun.m_fRngDis1 = 1000.0f;
    gun.m_fRngDis2 = 2000.0f;
    gun.m_fRngDis3 = 3000.0f;
    // A distance equal to a band's limit still belongs to that band, so 1000 does the near damage.
    // Anything past the second limit counts as the far band, even 9000, while asking for a fourth
    // band by number gives 0.
    EXPECT_EQ(m_Model.GetArtilleryDamageAt(gun, 1000.0f), 900u);
    EXPECT_EQ(m_Model.GetArtilleryDamageAt(gun, 1500.0f), 500u);
    EXPECT_EQ(m_Model.GetArtilleryDamageAt(gun, 9000.0f), 100u) << "no out-of-range case";
    EXPECT_EQ(m_Model.GetArtilleryDamageByBand(kCanon, 1, 4), 0u);
    EXPECT_FLOAT_EQ(m_Model.GetArtilleryPrecisionVsBuilding(gun), 0.85f);
    gun.m_TipoTropa = 0x20000; // column 5: the level holds two records
    EXPECT_EQ(m_Model.GetArtilleryDamageAt(gun, 10.0f), 0u);
}

TEST_F(ModeloCombateTest, SquaresBreakByLevelAndCount)
{
    SCombatModelDesc desc = Marked(130);
    desc.levels[0].cargasCab.m_MultVsNovata = 0.5f;
    desc.levels[0].propiedades[1].m_MultNumUnidadesReq_AtaqueDist = 2.0f;
    desc.levels[1].cargasCab.m_MultVsMedia = -1.0f;
    ASSERT_TRUE(Load(m_Model, desc));
    CFakeTroops troops;
    // The model finds out whether a square is firing from the action kept in this world, so it has
    // to be set before the calls below.
    m_Model.SetWorld(&troops);
    game::svcDatosTropa& square = troops.AddTropa(1, 0);
    // Only the number of soldiers counts here, so the lists are filled with zeros in place of real
    // ids.
    square.m_Unidades.assign(40, 0);
    game::svcDatosTropa& charger = troops.AddTropa(2, 1);
    charger.m_Unidades.assign(20, 0);
    EXPECT_TRUE(m_Model.CanBreakSquare(square, charger)) << "20 of 40 x 0.5";
    charger.m_Unidades.assign(19, 0);
    EXPECT_FALSE(m_Model.CanBreakSquare(square, charger));
    troops.m_Acciones[1] = game::kAccionAtaqueDistancia;
    charger.m_Unidades.assign(39, 0);
    // Firing doubles the need: 40 x 0.5 x 2 = 40 chargers, so 39 are one too few. Without the
    // firing, 20 would have been enough.
    EXPECT_FALSE(m_Model.CanBreakSquare(square, charger)) << "a firing square needs twice as many";
    square.m_Rango = 2;
    charger.m_Unidades.assign(1, 0);
    EXPECT_TRUE(m_Model.CanBreakSquare(square, charger)) << "a square of level 2 reads 0";
    square.m_Rango = 0;
    charger.m_Rango = 1;
    EXPECT_FALSE(m_Model.CanBreakSquare(square, charger)) << "a negative multiplier never breaks";
}

TEST_F(ModeloCombateTest, MaximaAndRatings)
{
    SCombatModelDesc desc = Marked(130);
    desc.levels[4].descCab[6].m_uResDis = 1000; // the seventh cavalry column is not counted
    desc.levels[2].descArt[0].m_uResCue = 75;   // 25 + 25 + 75
    desc.levels[3].artilleria[0].m_DamageRng1 = 1300;
    // Full precision for this gun leaves its damage unreduced, which lets the rating further down
    // be worked out from the three bands alone.
    for (uint32_t& precision : desc.levels[0].descArt[1].m_uPrecDis)
        precision = 100;
    ASSERT_TRUE(Load(m_Model, desc));
    EXPECT_EQ(m_Model.m_MaxValArmadura, 125u);
    EXPECT_EQ(m_Model.m_MaxValAtaqueADist, 1800u) << "2 x ((900 + 900 + 900) / 3)";
    EXPECT_EQ(m_Model.m_MaxValAtaqueCAC, 1000u) << "2 x the cavalry's 500";
    // The three bands of the strongest gun are averaged. Guns keep a maximum of their own, so
    // their damage does not shift the scale by which infantry and cavalry are rated.
    EXPECT_EQ(m_Model.m_MaxValAtaqueADistArt, 700u) << "(1300 + 500 + 300) / 3";

    // This is a copy, so removing its ranged action further down does not touch the model's table.
    TDescTropa line = m_Model.GetTroopDesc(kLinea, 0);
    EXPECT_EQ(m_Model.RateArmour(line), 64u) << "(30 + 25 + 25) x 100 / 125";
    // 40 soldiers read the 20 row: (300 x 3) / 3 = 300; x (0.5 + 0.7) = 360; 360 x 100 / 1800.
    EXPECT_EQ(m_Model.RateRangedAttack(line, kLinea, 0, nullptr), 20u);
    // 200 x (0.5 + 0.7) = 240 of 1000.
    EXPECT_EQ(m_Model.RateMeleeAttack(line, kLinea, 0, nullptr), 24u);
    game::svcDatosTropa big;
    big.m_Unidades.assign(120, 0);
    // With 120 soldiers the first row applies: (900 x 3) / 3 = 900, x 1.2 = 1080, and 1080 x 100 /
    // 1800 = 60. Without a troop the same line reads the 20 row and gets 20.
    EXPECT_EQ(m_Model.RateRangedAttack(line, kLinea, 0, &big), 60u) << "the troop's soldiers pick row 100";
    line.m_uFlagsAccionesDisponibles &= ~0x40u;
    EXPECT_EQ(m_Model.RateRangedAttack(line, kLinea, 0, nullptr), 0u) << "no ranged action";

    const TDescTropa gun = m_Model.GetTroopDesc(kCanon, 0);
    // (700 + 500 + 300) / 3 = 500 at full precision, x (100 / 700) truncated.
    EXPECT_EQ(m_Model.RateRangedAttack(gun, kCanon, 0, nullptr), 71u);
    // The gun's record does hold a melee range of 5 to 9, yet the rating for melee is 0.
    EXPECT_EQ(m_Model.RateMeleeAttack(gun, kCanon, 0, nullptr), 0u);
    EXPECT_EQ(svcModeloCombate::GetDetectionRangeShort(line), 110);

    // A battalion's own figures are the ratings of its attributes at its type and rank.
    SBatallon batallon;
    // The attributes are read from the model again because line has lost its ranged action by now,
    // and a battalion built on it would rate 0 at range instead of 20.
    batallon.Atributos = m_Model.GetTroopDesc(kLinea, 0);
    batallon.TipoTropa = kLinea;
    batallon.rango = 0;
    EXPECT_EQ(m_Model.GetArmadura(batallon), 64u);
    EXPECT_EQ(m_Model.GetAtaqueCAC(batallon), 24u);
    EXPECT_EQ(m_Model.GetAtaqueADist(batallon), 20u);
    EXPECT_EQ(svcModeloCombate::GetAlcance(batallon), 110u);
    batallon.Atributos.m_fRngDet = -500.0f;
    EXPECT_EQ(svcModeloCombate::GetAlcance(batallon), 0u) << "never below 0";
    EXPECT_EQ(svcModeloCombate::GetIndiceRapidez(line), 110u);

    // A model that has loaded nothing has maxima of 0. The ratings divide by them, so each must
    // answer 0 before it gets that far.
    svcModeloCombate empty;
    EXPECT_EQ(empty.RateArmour(line), 0u) << "a maximum of 0 rates 0";
    EXPECT_EQ(empty.RateRangedAttack(gun, kCanon, 0, nullptr), 0u);
    EXPECT_EQ(empty.RateMeleeAttack(m_Model.GetTroopDesc(kLinea, 0), kLinea, 0, nullptr), 0u);
}

TEST_F(ModeloCombateTest, BothCurves)
{
    ASSERT_TRUE(Load(m_Model, Marked(100)));
    const CCurva& numbers = m_Model.m_CurvaMeleeNumeros;
    EXPECT_FLOAT_EQ(numbers.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(numbers.Evaluate(2.0f), 0.8f);
    EXPECT_FLOAT_EQ(numbers.Evaluate(8.0f), 0.375f);
    // Beyond its last point a curve keeps the last value instead of running on, so very large
    // ratios stay at 0.15. The curve of a single point below shows the same towards the low end.
    EXPECT_FLOAT_EQ(numbers.Evaluate(1000.0f), 0.15f);
    const CCurva& fire = m_Model.m_CurvaDisparoEnMelee;
    EXPECT_FLOAT_EQ(fire.Evaluate(1.0f), 0.4f);
    EXPECT_FLOAT_EQ(fire.Evaluate(0.0f), 0.1f);
    EXPECT_FLOAT_EQ(fire.Evaluate(6.5f), 0.95f);
    EXPECT_EQ(fire.Points().size(), 8u);
    // The reference fire still names the model's own curve, so after this load it shows the
    // rebuilt points. Had the load appended to them, the count would be 16.
    ASSERT_TRUE(Load(m_Model, Marked(100)));
    EXPECT_EQ(fire.Points().size(), 8u) << "a second load rebuilds, not appends";
    CCurva one;
    one.Add(3.0f, 0.7f);
    EXPECT_FLOAT_EQ(one.Evaluate(-5.0f), 0.7f);
    EXPECT_FLOAT_EQ(CCurva().Evaluate(1.0f), 0.0f);
}

/// A file cut, or carrying a header that announces what it cannot hold.
struct SBadFileCase
{
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
};

// Overwrites four bytes in place, lowest byte first: 0x7FFFFFFF is stored as FF FF FF 7F. The
// caller must make sure that at + 4 does not pass the end of the bytes.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

/// Where the first pass's infantry damage chunk starts: after the version and the three descriptor chunks.
constexpr size_t kDamageChunk = 4 + 3 * combatfile::kSizeHeader + 19 * combatfile::kSizeDesc;

class BadCombatFileTest : public ModeloCombateTest, public ::testing::WithParamInterface<SBadFileCase>
{
};

// A good model is loaded first and a spoiled one after it. The spoiled bytes come from an unmarked
// description, so a table taken over before the failure would show up, for example as a resistance
// of 25 instead of 30. Nothing may be replaced until the whole file has been read.
TEST_P(BadCombatFileTest, FailsAndKeepsThePreviousTables)
{
    ASSERT_TRUE(Load(m_Model, Marked(130)));
    std::vector<uint8_t> bytes = WriteCombatModel(SCombatModelDesc{});
    GetParam().spoil(bytes);
    EXPECT_FALSE(m_Model.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(m_Model.GetTroopDesc(kLinea, 0).m_uResDis, 30u);
    EXPECT_EQ(m_Model.m_DescDanTropaInf[0].size(), 3u);
    EXPECT_EQ(m_Model.m_MaxValAtaqueADist, 1800u);
}

// A chunk header holds three numbers of four bytes: the id, the count at +4 and the record size at
// +8. The rows cut the file between chunks, inside a header or inside a record, or make a header
// claim more than the bytes behind it can hold.
INSTANTIATE_TEST_SUITE_P(
    Files, BadCombatFileTest,
    ::testing::Values(
        SBadFileCase{"Empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        SBadFileCase{"VersionOnly", [](std::vector<uint8_t>& b) { b.erase(b.begin() + 4, b.end()); }},
        SBadFileCase{"CutInARecord", [](std::vector<uint8_t>& b) { b.erase(b.end() - 7, b.end()); }},
        SBadFileCase{"CutInAHeader",
                     [](std::vector<uint8_t>& b) { b.erase(b.begin() + kDamageChunk + 5, b.end()); }},
        SBadFileCase{"CountBeyondTheBytes",
                     [](std::vector<uint8_t>& b) { PutU32(b, kDamageChunk + 4, 0x7FFFFFFF); }},
        SBadFileCase{"HugeRecordSize", [](std::vector<uint8_t>& b) { PutU32(b, 4 + 8, 0xFFFFFFFF); }},
        SBadFileCase{"SevenInfantryDescriptors",
                     [](std::vector<uint8_t>& b)
                     {
                         // The infantry chunk claims the cavalry chunk's first record too.
                         PutU32(b, 4 + 4, 7);
                         // Takes out the 12 bytes of the cavalry header, from 1072 to 1084, so the
                         // seventh record claimed is really there and well formed. What remains to
                         // be refused is the count itself, one more than the infantry has columns.
                         b.erase(b.begin() + 4 + 12 + 6 * 176, b.begin() + 4 + 24 + 6 * 176);
                     }}),
    CaseName<SBadFileCase>);

TEST_F(ModeloCombateTest, AHeaderOfAnotherGroupIsPassedOverWithItsRecords)
{
    ASSERT_TRUE(Load(m_Model, Marked(130)));
    SCombatModelDesc desc = Marked(100);
    // Two rows in each group differ from the 3 infantry rows and 1 cavalry row of the first load,
    // so the sizes checked below tell which load filled each table.
    desc.levels[0].danInf = {Row(5, 100, 100), Row(1, 50, 50)};
    desc.levels[0].danCab = {Row(10, 100, 100), Row(5, 50, 50)};
    std::vector<uint8_t> bytes = WriteCombatModel(desc);
    PutU32(bytes, kDamageChunk, combatfile::kFormInf); // a formation id where damage rows belong
    // A wrong id does not fail the load, unlike the damage in the cases above. The reader skips as
    // many bytes as the header announces, so the next chunk still starts where it should.
    ASSERT_TRUE(m_Model.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(m_Model.m_DescDanTropaInf[0].size(), 3u) << "the rejected chunk changed nothing";
    EXPECT_EQ(m_Model.m_DescDanTropaCab[0].size(), 2u) << "the next chunk was read in place";
    EXPECT_EQ(m_Model.GetModifierRow(16, 0, 0)->m_DanDis, 7) << "and the ones after it";
}

TEST_F(ModeloCombateTest, AMissingFileFailsAndChangesNothing)
{
    ASSERT_TRUE(Load(m_Model, Marked(130)));
    EXPECT_FALSE(m_Model.Load("Game/GameModes/Batalla/NoSuchModel.bin"));
    EXPECT_EQ(m_Model.GetTroopDesc(kLinea, 2).m_uResDis, 32u);
}

TEST(ModeloCombateAutomaticoTest, LoadsTheAutomaticFileWhenNamedAndPresentElseTheBattleModel)
{
    TempDir dir;
    SCombatModelDesc automatico = Marked(130);
    // This mark tells the two files apart: at level 2 the automatic model answers 77 and the
    // battle model 32, so each case shows which one was really loaded.
    automatico.levels[2].descInf[1].m_uResDis = 77;
    const std::vector<uint8_t> autoBytes = WriteCombatModel(automatico);
    const std::vector<uint8_t> battleBytes = WriteCombatModel(Marked(130));
    // The length is passed along because the bytes are binary and contain zeros, at which a plain
    // C string would end.
    dir.Write("mca.bin", std::string_view(reinterpret_cast<const char*>(autoBytes.data()), autoBytes.size()));
    dir.Write("mc.bin",
              std::string_view(reinterpret_cast<const char*>(battleBytes.data()), battleBytes.size()));
    // A rules file in the model's place is no model, and the battle model does not stand in for it.
    dir.Write("reglas.sb", ".NAVAL [ .PRECISION_MINIMA 0.2 ]\n");
    AddSearchPath(dir.Path().string());
    struct Case
    {
        const char* automatico;
        const char* modelo;
        bool loads;
        uint32_t resDis; // infantry line at level 2
        size_t lines;    // the log lines it leaves, the last holding the text below
        const char* log;
    };
    // An empty name goes straight to the battle model without a word, while a name that cannot be
    // found leaves one line before the battle model steps in. A file that is present but does not
    // load fails outright, even with a good battle model beside it.
    const Case cases[] = {
        {"mca.bin", "mc.bin", true, 77u, 0, ""},
        {"", "mc.bin", true, 32u, 0, ""},
        {"missing.bin", "mc.bin", true, 32u, 1,
         "no automatic combat model \"missing.bin\"; the battle model stands in"},
        {"missing.bin", "missing2.bin", false, 0u, 2, "\"missing2.bin\" cannot be opened"},
        {"reglas.sb", "mc.bin", false, 0u, 1,
         "the automatic combat model \"reglas.sb\" does not load (chunk "},
    };
    for (const Case& c : cases)
    {
        // Each case starts with a new model, so nothing loaded by the case before can pass for
        // this one's result. The capture begins before the load in order to hold its lines.
        svcModeloCombateAutomatico model;
        LogCapture log;
        EXPECT_EQ(model.LoadAutomatico(c.automatico, c.modelo), c.loads) << c.automatico << " " << c.modelo;
        const std::vector<std::string> lines = log.Lines();
        // This has to stop the test on a mismatch, because the next check reads the last line and
        // there may be none.
        ASSERT_EQ(lines.size(), c.lines) << c.automatico;
        if (c.lines != 0)
            EXPECT_NE(lines.back().find(c.log), std::string::npos) << lines.back();
        if (!c.loads)
            continue;
        // The values are read through the interface that the automatic resolution uses, so the
        // checks cover what its callers get and not only the model's own members.
        const ICombatModelTables& tables = model;
        EXPECT_EQ(tables.GetTroopDesc(kLinea, 2).m_uResDis, c.resDis) << c.automatico;
        EXPECT_EQ(tables.GetDamageRow(0, 60, 1).m_Soldados, 50) << "rows are read through the tables";
        EXPECT_EQ(tables.GetModifierRow(16, 0, 0)->m_DanDis, 7);
        EXPECT_EQ(tables.GetArtilleryDamage(kCanon, 0, 1), 700u);
        EXPECT_EQ(tables.GetArtilleryDamage(kCanon, 0, 4), 0u);
    }
    // The factory gives null when neither file can be loaded, so its caller has to check before
    // using the model.
    EXPECT_EQ(CreateModeloCombateAutomatico("missing.bin", "missing2.bin"), nullptr);
    UnmountAll();
}

// The sample's campaign names its own automatic model, which the data build writes: it loads as the campaign
// loads it, and the automatic resolution values the battalions by it. Its militia, which the battle model
// does not describe (its unknown kinds take the model's default, a well-drilled line), counts for less than
// a line battalion; the kinds both models describe count alike.
TEST(ModeloCombateAutomaticoTest, TheSampleModelLoadsAndTheAutomaticResolutionValuesByIt)
{
    AddSearchPath(kSampleDataFolder);
    svcModeloCombateAutomatico automatico;
    svcModeloCombate batalla;
    {
        LogCapture log;
        ASSERT_TRUE(automatico.LoadAutomatico("Game/GameModes/Gestion/ModeloCombateAutomatico.bin",
                                              "Game/GameModes/Batalla/ModeloCombate.bin"));
        ASSERT_TRUE(batalla.Load("Game/GameModes/Batalla/ModeloCombate.bin"));
        // The message is built only when the check fails, and then there is at least one line, so
        // front is not called on an empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
    // Values one troop type by the given model alone. The evaluator and the presence are new at
    // each call, so no value is carried from one comparison into the next.
    const auto valor = [](const ICombatModelTables& modelo, uint32_t uTipo)
    {
        CEvaluadorConflictos::SServicios servicios;
        servicios.pModelo = &modelo;
        const CEvaluadorConflictos evaluador(servicios);
        TPresenciaMilitar presencia;
        evaluador.GetValorCombateTipoTropa(presencia, uTipo, 1);
        return presencia.fValorBando;
    };
    constexpr uint32_t kInfanteria = 0x1;
    constexpr uint32_t kMilicia = 0x2;
    constexpr uint32_t kCaballeria = 0x80;
    EXPECT_GT(valor(automatico, kMilicia), 0.0f);
    EXPECT_LT(valor(automatico, kMilicia), valor(automatico, kInfanteria));
    EXPECT_GT(valor(batalla, kMilicia), valor(batalla, kInfanteria)) << "the battle model knows no militia";
    // The kinds known to both models serve as the control: as they count the same, the different
    // place of the militia comes from its description and not from another scale.
    EXPECT_FLOAT_EQ(valor(automatico, kInfanteria), valor(batalla, kInfanteria));
    EXPECT_FLOAT_EQ(valor(automatico, kCaballeria), valor(batalla, kCaballeria));
    UnmountAll();
}
} // namespace
