// Fight power: the record's arithmetic, the scales from a small combat model, and battalions rated against
// them, with the guards against data that would make fire values infinite or negative.
#include "battle/ai/power/FightPowerScales.h"

#include "CombatWriter.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace fight_power_test
{
using game::SAI_FightPower;

constexpr uint32_t kDisparo = 0x40, kCuerpo = 0x80, kCarga = 0x100, kApostar = 0x800;

TDescDanTropa DamageRow(int32_t soldiers, int32_t fireMin, int32_t fireMax, int32_t melee, int32_t charge)
{
    TDescDanTropa row;
    row.m_Soldados = soldiers;
    for (auto& band : row.m_DisRng)
        band = {fireMin, fireMax};
    row.m_Cue.m_Max = melee;
    row.m_Car.m_Max = charge;
    return row;
}

/// Level 0 only: riflemen (column 0) fire, fight, charge and garrison; hussars (cavalry column 0) fight and
/// charge; nobody else has an action. With firing off, no descriptor fires at all.
svcModeloCombate SmallModel(bool firing = true)
{
    SCombatModelDesc desc;
    for (SCombatLevelDesc& level : desc.levels)
    {
        for (TDescTropa& d : level.descInf)
            d.m_uFlagsAccionesDisponibles = 0;
        for (TDescTropa& d : level.descCab)
            d.m_uFlagsAccionesDisponibles = 0;
        for (TDescTropa& d : level.descArt)
            d.m_uFlagsAccionesDisponibles = 0;
    }
    SCombatLevelDesc& level = desc.levels[0];
    TDescTropa& rifles = level.descInf[0];
    rifles.m_uFlagsAccionesDisponibles = (firing ? kDisparo : 0) | kCuerpo | kCarga | kApostar;
    rifles.m_uUnidades = 60;
    rifles.m_fRngDis[0] = 1000.0f;
    rifles.m_fRngDis[1] = 2000.0f;
    rifles.m_fRngDis[2] = 3000.0f;
    rifles.m_uPrecDis[0] = rifles.m_uPrecDis[1] = rifles.m_uPrecDis[2] = 0;
    rifles.m_uTieRec = 0;
    rifles.m_uModDanDis = 0;
    rifles.m_uResDis = 0;
    rifles.m_uPrecCue = 10;
    rifles.m_uPrecCar = 5;
    TDescTropa& hussars = level.descCab[0];
    hussars.m_uFlagsAccionesDisponibles = kCuerpo | kCarga;
    hussars.m_uPrecCue = 20;
    hussars.m_uPrecCar = 30;
    level.danInf = {DamageRow(60, 10, 20, 4, 2), DamageRow(20, 5, 10, 2, 1)};
    level.danCab = {DamageRow(36, 0, 0, 6, 9)};
    svcModeloCombate model;
    const std::vector<uint8_t> bytes = WriteCombatModel(desc);
    EXPECT_TRUE(model.LoadFromBytes(bytes.data(), bytes.size()));
    return model;
}

float ShortestReload()
{
    return static_cast<float>(CTropaBase::GetReloadSteps(0));
}

TEST(FightPowerScales, TakeTheStrongestReferenceTroops)
{
    const svcModeloCombate model = SmallModel();
    game::SAI_FightPowerScales scales;
    game::ComputeFightPowerScales(model, scales);
    // Riflemen at 60 soldiers: melee 10 x 4, charge 5 x 2, fire 15 per band x 3 bands, 60 to garrison.
    // Hussars at 36: melee 20 x 6, charge 30 x 9.
    EXPECT_FLOAT_EQ(scales.m_MaxMelee, 120.0f);
    EXPECT_FLOAT_EQ(scales.m_MaxCharge, 270.0f);
    EXPECT_FLOAT_EQ(scales.m_MaxDistance, 45.0f);
    EXPECT_FLOAT_EQ(scales.m_MaxPost, 60.0f);
    EXPECT_FLOAT_EQ(scales.m_LongestRange[2], 3000.0f);
    EXPECT_FLOAT_EQ(scales.m_ShortestReload, ShortestReload());

    // A later model without firing troops leaves nothing of the first behind.
    game::ComputeFightPowerScales(SmallModel(false), scales);
    EXPECT_FLOAT_EQ(scales.m_MaxDistance, 0.0f);
    EXPECT_FLOAT_EQ(scales.m_LongestRange[0], 0.0f);
    EXPECT_FLOAT_EQ(scales.m_ShortestReload, 1000000.0f);
    EXPECT_FLOAT_EQ(scales.m_MaxMelee, 120.0f);
}

struct STroopCase
{
    const char* name;
    uint32_t clase;
    int32_t soldiers;
    uint32_t resistance;
    float reloadTimesShortest; ///< 0: reload 0
    float ranges[3];
    SAI_FightPower expected; ///< global filled by the test
};

void PrintTo(const STroopCase& c, std::ostream* os)
{
    *os << c.name;
}

class TroopFightPower : public ::testing::TestWithParam<STroopCase>
{
};

TEST_P(TroopFightPower, RatesAgainstTheScales)
{
    const STroopCase& c = GetParam();
    const svcModeloCombate model = SmallModel();
    game::SAI_FightPowerScales scales;
    game::ComputeFightPowerScales(model, scales);

    game::svcDatosTropa troop;
    troop.m_ClaseTropa = c.clase;
    troop.m_UnidadesVivas = c.soldiers;
    troop.m_Rango = 0;
    troop.m_uFlagsAccionesDisponiblesOrig = c.clase == 2 ? 0 : kDisparo | kCuerpo | kCarga | kApostar;
    troop.m_uFlagsAccionesDisponibles = 0; // the initial actions count, not the current ones
    troop.m_uPrecCue = 10;
    troop.m_uPrecCar = 5;
    troop.m_uResDis = c.resistance;
    troop.m_uTieRec = static_cast<uint32_t>(c.reloadTimesShortest * ShortestReload());
    troop.m_fRngDis1 = c.ranges[0];
    troop.m_fRngDis2 = c.ranges[1];
    troop.m_fRngDis3 = c.ranges[2];

    const SAI_FightPower power = game::ComputeTroopFightPower(troop, model, scales);
    SAI_FightPower expected = c.expected;
    expected.UpdateGlobal();
    const auto near = [](float value, float wanted)
    { EXPECT_NEAR(value, wanted, 1e-5f * std::max(1.0f, wanted)); };
    near(power.m_melee, expected.m_melee);
    near(power.m_charge, expected.m_charge);
    near(power.m_distance, expected.m_distance);
    near(power.m_post, expected.m_post);
    near(power.m_global, expected.m_global);
}

const STroopCase kTroopCases[] = {
    {"FullRiflemen", 0, 60, 0, 1.0f, {1000, 2000, 3000}, {40.0f / 120, 10.0f / 270, 1.0f, 1.0f, 0}},
    // 50 and 25 soldiers take the 20-soldier row: equal melee and charge, fire in the ratio of soldiers.
    {"FiftyOnTheSmallRow",
     0,
     50,
     0,
     1.0f,
     {1000, 2000, 3000},
     {20.0f / 120, 5.0f / 270, 22.5f * 50 / 60 / 45, 50.0f / 60, 0}},
    {"TwentyFiveOnTheSmallRow",
     0,
     25,
     0,
     1.0f,
     {1000, 2000, 3000},
     {20.0f / 120, 5.0f / 270, 22.5f * 25 / 60 / 45, 25.0f / 60, 0}},
    // Ranges at half the longest count 0.875; twice the shortest reload 0.625.
    {"HalfRangesSlowReload",
     0,
     60,
     0,
     2.0f,
     {500, 1000, 1500},
     {40.0f / 120, 10.0f / 270, 0.875f * 0.625f, 1.0f, 0}},
    {"ArtilleryScoresOne", 2, 10, 0, 1.0f, {1000, 2000, 3000}, {0, 0, 1.0f, 0, 0}},
    {"NoSoldiersIsZero", 0, 0, 0, 1.0f, {1000, 2000, 3000}, {0, 0, 0, 0, 0}},
    // Data that would divide by zero or turn the value negative: resistance counts at most 99 %, reload 0
    // counts as the reference.
    {"ResistanceOverHundredCountsNinetyNine",
     0,
     60,
     150,
     1.0f,
     {1000, 2000, 3000},
     {40.0f / 120, 10.0f / 270, 100.0f, 1.0f, 0}},
    {"ReloadZeroCountsOne", 0, 60, 0, 0.0f, {1000, 2000, 3000}, {40.0f / 120, 10.0f / 270, 1.0f, 1.0f, 0}},
};

INSTANTIATE_TEST_SUITE_P(Troops, TroopFightPower, ::testing::ValuesIn(kTroopCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(TroopFightPower, WithoutFiringReferencesEveryFactorIsOne)
{
    // No descriptor fires: no longest range, no reference reload, a maximum distance of 0.
    const svcModeloCombate model = SmallModel(false);
    game::SAI_FightPowerScales scales;
    game::ComputeFightPowerScales(model, scales);
    game::svcDatosTropa troop;
    troop.m_ClaseTropa = 0;
    troop.m_UnidadesVivas = 60;
    troop.m_uFlagsAccionesDisponiblesOrig = kDisparo;
    troop.m_uTieRec = 7;
    troop.m_fRngDis1 = 1000.0f;
    const SAI_FightPower power = game::ComputeTroopFightPower(troop, model, scales);
    EXPECT_FLOAT_EQ(power.m_distance, 1.0f); // any fire at all against a maximum of 0
    EXPECT_FLOAT_EQ(power.m_melee, 0.0f);
    EXPECT_TRUE(std::isfinite(power.m_global));
}

TEST(FightPowerRecord, ArithmeticKeepsTheGlobalValue)
{
    SAI_FightPower a{2.0f, 4.0f, 1.0f, 8.0f, 0.0f};
    a.UpdateGlobal();
    EXPECT_FLOAT_EQ(a.m_global, 4.0f); // post does not count
    SAI_FightPower b{1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    b.UpdateGlobal();
    const SAI_FightPower sum = SAI_FightPower::Sum(a, b);
    EXPECT_FLOAT_EQ(sum.m_post, 9.0f);
    EXPECT_FLOAT_EQ(sum.m_global, 6.0f);
    a.Add(b);
    EXPECT_FLOAT_EQ(a.m_global, 6.0f);
    a.Divide(5.0f);
    EXPECT_FLOAT_EQ(a.m_global, 6.0f / 5.0f);
    EXPECT_FLOAT_EQ(a.m_melee, 3.0f / 5.0f);
    a.Zero();
    EXPECT_EQ(a.m_global, 0.0f);
    EXPECT_EQ(a.m_post, 0.0f);

    SAI_FightPower c{0.0f, 0.0f, 2.0f, 0.0f, 0.0f};
    SAI_FightPower d{2.0f, 2.0f, 0.0f, 5.0f, 0.0f};
    c.UpdateGlobal();
    d.UpdateGlobal();
    EXPECT_FALSE(SAI_FightPower::Less(c, d));
    EXPECT_FALSE(SAI_FightPower::Less(d, c));
    SAI_FightPower e{0.0f, 0.0f, 3.0f, 0.0f, 0.0f};
    e.UpdateGlobal();
    EXPECT_TRUE(SAI_FightPower::Less(c, e));
    EXPECT_FALSE(SAI_FightPower::Less(e, c));
}
} // namespace fight_power_test
