// Strength summaries: merges with their weighted averages, scaling with its counts kept in range, and the
// comparisons by overall value.
#include "campaign/state/PresenciaMilitar.h"

#include <gtest/gtest.h>

namespace
{
// Builds a summary whose overall value is 10 and whose damage and health totals are fixed, so the
// tests vary just counts and averages. The last argument fills both charge averages, distance and
// speed.
TPresenciaMilitar Summary(uint32_t uUnidades, uint32_t uDistancia, uint32_t uCarga, float fRango, float fVelocidad,
                          float fDistanciaCarga)
{
    TPresenciaMilitar p;
    p.fValorBando = 10.0f;
    p.uNumUnidades = uUnidades;
    p.uNumUnidadesDistancia = uDistancia;
    p.uNumUnidadesCarga = uCarga;
    p.uNumUnidadesMelee = 1;
    p.fMediaRangoMaximo = fRango;
    p.fMediaVelocidadNormal = fVelocidad;
    p.fMediaDistanciaCarga = fDistanciaCarga;
    p.fMediaVelocidadCarga = fDistanciaCarga;
    p.fDanoDistancia = 1.0f;
    p.fVidaDistancia = 2.0f;
    p.fDanoCarga = 3.0f;
    p.fVidaCarga = 4.0f;
    p.fDanoMelee = 5.0f;
    p.fVidaMelee = 6.0f;
    return p;
}

TEST(PresenciaMilitarTest, MergeWeighsEachAverageByItsOwnCount)
{
    // Range is weighted by ranged units: (1 * 200 + 3 * 100) / 4 = 125. Speed is weighted by the
    // total count: (2 * 10 + 6 * 20) / 8 = 17.5. With no charging units the weight is zero, so the
    // stray 77 and 55 must give 0 rather than a division by zero.
    TPresenciaMilitar a = Summary(2, 1, 0, 200.0f, 10.0f, 77.0f);
    const TPresenciaMilitar b = Summary(6, 3, 0, 100.0f, 20.0f, 55.0f);
    a.Add(b);
    EXPECT_EQ(a.uNumUnidadesDistancia, 4u);
    EXPECT_FLOAT_EQ(a.fMediaRangoMaximo, 125.0f);
    EXPECT_FLOAT_EQ(a.fMediaVelocidadNormal, 17.5f);
    EXPECT_EQ(a.fMediaDistanciaCarga, 0.0f) << "no charging units on either side";
    EXPECT_EQ(a.fMediaVelocidadCarga, 0.0f);
    EXPECT_EQ(a.uNumUnidades, 8u);
    EXPECT_EQ(a.uNumUnidadesMelee, 2u);
    EXPECT_FLOAT_EQ(a.fValorBando, 20.0f);
    EXPECT_FLOAT_EQ(a.fVidaMelee, 12.0f);
}

TEST(PresenciaMilitarTest, MergingIntoAnEmptySummaryCopiesAndSumLeavesTheReceiver)
{
    const TPresenciaMilitar b = Summary(6, 3, 2, 100.0f, 20.0f, 55.0f);
    TPresenciaMilitar empty;
    EXPECT_EQ(empty.Add(b), b);

    const TPresenciaMilitar a = Summary(2, 1, 2, 200.0f, 10.0f, 75.0f);
    TPresenciaMilitar out;
    // Sum writes to its first argument and leaves both operands alone. Two charging units on each
    // side give (2 * 75 + 2 * 55) / 4 = 65.
    a.Sum(out, b);
    EXPECT_EQ(a, Summary(2, 1, 2, 200.0f, 10.0f, 75.0f));
    EXPECT_FLOAT_EQ(out.fMediaDistanciaCarga, 65.0f);
    out.Reset();
    EXPECT_EQ(out, TPresenciaMilitar());
}

TEST(PresenciaMilitarTest, ScalingTruncatesCountsAndKeepsThemInRange)
{
    const TPresenciaMilitar a = Summary(3, 1, 0, 200.0f, 10.0f, 0.0f);
    TPresenciaMilitar half;
    // 3 * 0.5 = 1.5 becomes 1 and 1 * 0.5 becomes 0, while the damage total keeps its fraction.
    a.Scale(0.5f, half);
    EXPECT_EQ(half.uNumUnidades, 1u);
    EXPECT_EQ(half.uNumUnidadesDistancia, 0u);
    EXPECT_FLOAT_EQ(half.fDanoCarga, 1.5f);
    EXPECT_EQ(half.fMediaRangoMaximo, 200.0f) << "averages are not scaled";

    TPresenciaMilitar negative;
    // Counts are unsigned, so a negative product is held at 0; the float value has no such floor
    // and becomes -20.
    a.Scale(-2.0f, negative);
    EXPECT_EQ(negative.uNumUnidades, 0u);
    EXPECT_FLOAT_EQ(negative.fValorBando, -20.0f);

    TPresenciaMilitar huge;
    // The product, 16000000000, does not fit 32 bits and is held at the top of the range.
    Summary(4000000000u, 0, 0, 0.0f, 0.0f, 0.0f).Scale(4.0f, huge);
    EXPECT_EQ(huge.uNumUnidades, UINT32_MAX);
}

TEST(PresenciaMilitarTest, ComparesByOverallValueOnly)
{
    // Both values are 10, so neither summary orders before the other, yet they are unequal because
    // equality also sees the counts. A tie in the ordering must not be taken as equality.
    TPresenciaMilitar a = Summary(1, 0, 0, 0.0f, 0.0f, 0.0f);
    TPresenciaMilitar b = Summary(9, 0, 0, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);
    EXPECT_NE(a, b);
    b.fValorBando = 11.0f;
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
}
} // namespace
