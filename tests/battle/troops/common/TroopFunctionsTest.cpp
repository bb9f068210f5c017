// The troop functions: range bands, sides of attack, table interpolation, soldiers from life, the operations
// over every battalion, firing arcs and the message senders.
#include "battle/troops/common/TroopFunctions.h"

#include "../TroopFixture.h"
#include "core/math/Angles.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace
{
// These tests check the free functions that battalions share. Range bands, table interpolation and
// the conversion of life into soldiers are plain calculations, tested on numbers alone. The others
// need battalions from the troop fixture, whose data the tests write directly before calling the
// function. Functions that take lists of identifiers are also given an unknown one or an empty
// list, since both must be tolerated.
struct SBandCase
{
    const char* name;
    float r1, r2, r3, d;
    int32_t band;
    float fraction;
};

class RangeBandTest : public ::testing::TestWithParam<SBandCase>
{
};

// The band is the first whose upper limit is not below the distance, and the fraction is how far
// through that band it lies. With limits 100, 200 and 400, a distance of 300 is in band 2 at (300
// - 200) / (400 - 200) = 0.5.
TEST_P(RangeBandTest, BandAndFractionThroughIt)
{
    const SBandCase& c = GetParam();
    const auto [band, fraction] = RangeBand(c.r1, c.r2, c.r3, c.d);
    EXPECT_EQ(band, c.band);
    EXPECT_FLOAT_EQ(fraction, c.fraction);
}

// A limit belongs to the band it closes, so 200 is the end of band 1. Beyond the last limit the
// band is -1 with fraction 1. A first range of 0 gives fraction 0 instead of dividing by zero, and
// an empty second band is never chosen at its limit.
INSTANTIATE_TEST_SUITE_P(Cases, RangeBandTest,
                         ::testing::Values(SBandCase{"first", 100, 200, 400, 50, 0, 0.5f},
                                           SBandCase{"exactly_r2", 100, 200, 400, 200, 1, 1.0f},
                                           SBandCase{"third", 100, 200, 400, 300, 2, 0.5f},
                                           SBandCase{"beyond", 100, 200, 400, 401, -1, 1.0f},
                                           SBandCase{"zero_range_at_zero", 0, 200, 400, 0, 0, 0.0f},
                                           SBandCase{"empty_second_band", 100, 100, 400, 100, 0, 1.0f}),
                         CaseName<SBandCase>);

// Between two rows the value is linear: at 15, halfway from 10 to 20, it is halfway from 1 to 3.
// Outside the table the nearest end is used, so a single row answers for every input, and an empty
// table gives 0.
TEST(InterpolateTableTest, ClampsAtBothEndsAndInterpolatesBetween)
{
    const TVector2 tabla[] = {{10.0f, 1.0f}, {20.0f, 3.0f}, {40.0f, 7.0f}};
    EXPECT_EQ(InterpolateTable(tabla, 0.0f), 1.0f);
    EXPECT_EQ(InterpolateTable(tabla, 15.0f), 2.0f);
    EXPECT_EQ(InterpolateTable(tabla, 30.0f), 5.0f);
    EXPECT_EQ(InterpolateTable(tabla, 99.0f), 7.0f);
    EXPECT_EQ(InterpolateTable(std::span<const TVector2>(tabla, 1), 99.0f), 1.0f);
    EXPECT_EQ(InterpolateTable({}, 5.0f), 0.0f);
}

TEST(LifeToSoldiersTest, HundredthsRoundUp)
{
    EXPECT_EQ(LifeToSoldiers(0), 0);
    EXPECT_EQ(LifeToSoldiers(1), 1);
    EXPECT_EQ(LifeToSoldiers(100), 1);
    EXPECT_EQ(LifeToSoldiers(101), 2);
}

class TroopFunctionsTest : public TroopFixture
{
};

struct SSideCase
{
    const char* name;
    TVector2 point; ///< relative to the centre; the battalion faces +z
    int32_t side;
};

class SideOfAttackTest : public TroopFunctionsTest, public ::testing::WithParamInterface<SSideCase>
{
};

// The answers are 0 for the right flank, 1 for the left, 2 for the front and 3 for the rear. Being
// past the edge is not enough for a flank: (300, 500) is 100 outside the half width but 500 ahead,
// so it is the front, while (600, 50) is 400 outside and only 50 ahead.
TEST_P(SideOfAttackTest, FrontRearAndFlanksOfTheFormation)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 400);
    game::svcDatosTropa& datos = Datos(id);
    datos.m_Center = {1000.0f, 1000.0f};
    datos.m_Ang = 0.0f;
    datos.m_FormacionAct.m_SeparacionX = 41.0f;
    datos.m_FormacionAct.m_Columnas = 10; // half width 200
    const TVector2& p = GetParam().point;
    EXPECT_EQ(SideOfAttack(*Tropa(id), {1000.0f + p.x, 1000.0f + p.y}), GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(Points, SideOfAttackTest,
                         ::testing::Values(SSideCase{"ahead", {0.0f, 500.0f}, 2},
                                           SSideCase{"behind", {0.0f, -500.0f}, 3},
                                           SSideCase{"ahead_beside_the_edge", {300.0f, 500.0f}, 2},
                                           SSideCase{"right_flank", {600.0f, 50.0f}, 0},
                                           SSideCase{"left_flank", {-600.0f, -50.0f}, 1}),
                         CaseName<SSideCase>);

TEST_F(TroopFunctionsTest, OperationsOverEveryBattalionOfTheBattle)
{
    const uint32_t a = MakeTropa(1, kInfanteria, 500);
    const uint32_t b = MakeTropa(1, kInfanteria, 300);
    const uint32_t c = MakeTropa(10, kArtilleria, 200);
    Datos(a).m_TipoBando = 1;
    Datos(b).m_TipoBando = 0;
    Datos(c).m_TipoBando = 1;
    Datos(a).m_Center = {100.0f, 0.0f};
    Datos(b).m_Center = {300.0f, 400.0f};
    Datos(a).m_Ang = 0.5f;
    Datos(b).m_Ang = 0.5f;

    // Battalions a and c are on side 1 with 5 and 2 soldiers; the 3 of b are left out.
    EXPECT_EQ(CountSoldiersOfSide(1), 7);
    EXPECT_EQ(FindTutorialTroop(0), a);
    EXPECT_EQ(FindTutorialTroop(10), a);
    EXPECT_EQ(FindTutorialTroop(4), 0u);
    EXPECT_EQ(FindTutorialTroop(7), 0u);
    // The last identifier belongs to no battalion and must not enter the mean: x is (100 + 300) /
    // 2 = 200, where a divisor of three would give about 133.
    const uint32_t ids[] = {a, b, 0x54FFFFFFu};
    const TVector2 centro = ComputeTroopsCentroid(ids);
    EXPECT_FLOAT_EQ(centro.x, 200.0f);
    EXPECT_FLOAT_EQ(centro.y, 200.0f);
    EXPECT_EQ(ComputeTroopsCentroid({}).x, 0.0f);
    EXPECT_FLOAT_EQ(MeanHeading(ids), 0.5f);
    EXPECT_EQ(MeanHeading({}), 0.0f);

    SetAutomatismsEnabled(false);
    EXPECT_EQ(Datos(b).m_uFlagsAutomatismos, 0u);
    // Defensive mode is cleared before the automatisms return, because enabling them reads it: b
    // then gets 0x1FFD and does not hold its position.
    Datos(b).m_bModoDefensivo = false;
    SetAutomatismsEnabled(true);
    EXPECT_EQ(Datos(b).m_uFlagsAutomatismos, 0x1FFDu);
    EXPECT_FALSE(Datos(b).m_bHoldPosition);
    SetDeploymentMode(true);
    EXPECT_TRUE(Datos(c).m_bModoDespliegue);

    UseFakeState<kTropaAtacandoADistancia>();
    // The battalion is put into an attack first, so that the return to kTropaParada is visibly the
    // work of CelebrateSide.
    AI(a)->ChangeState(kTropaAtacandoADistancia, nullptr, StrHandle(), true);
    CelebrateSide(1);
    EXPECT_EQ(AI(a)->GetCurrentAction(), kTropaParada);
}

// Seen from (1000, 1000) with heading 0, the targets lie at about 0.10, 1.47 and 3.14 radians. The
// one at 1.47 is refused with 0 and true but accepted with 1.5 and false, and the one behind is
// refused even then.
TEST_F(TroopFunctionsTest, FiringArcAroundTheHeading)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 400);
    Place(id, 1000.0f, 1000.0f, 0.0f);
    const CTropaBase& tropa = *Tropa(id);
    EXPECT_TRUE(IsInFiringArc(tropa, {1100.0f, 2000.0f}, 0.0f, true));
    EXPECT_FALSE(IsInFiringArc(tropa, {2000.0f, 1100.0f}, 0.0f, true));
    EXPECT_TRUE(IsInFiringArc(tropa, {2000.0f, 1100.0f}, 1.5f, false));
    EXPECT_FALSE(IsInFiringArc(tropa, {1000.0f, 0.0f}, 1.5f, false));
    // The distances are 1500, inside the second band, and 3500, past the last one.
    EXPECT_EQ(RangeBandTo(tropa, {1000.0f, 2500.0f}), 1);
    EXPECT_TRUE(IsBeyondMaxRange(tropa, {1000.0f, 4500.0f}));
}
} // namespace
