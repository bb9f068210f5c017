// The money that converted science brings each turn.
#include "campaign_screens/techtree/UIC_DlgConvertirCiencia.h"

#include <gtest/gtest.h>

#include "platform/Safeguards.h"

namespace
{
TEST(ConvertirCienciaTest, MoneyIsTheConvertedScienceTruncatedThenScaledByTheGovernment)
{
    struct
    {
        int32_t iCiencia;
        float fPorcentaje;
        float fFactor;
        int32_t iDinero;
    } const casos[] = {
        {100, 0.25f, 2.0f, 50}, {99, 0.5f, 1.5f, 73}, // 49.5 -> 49, then 73.5 -> 73
        {0, 0.5f, 2.0f, 0},     {-40, 0.5f, 2.0f, 0}, // no science income, no money
        {100, 0.0f, 2.0f, 0},   {100, -0.5f, 2.0f, 0},
    };
    for (const auto& caso : casos)
    {
        SCOPED_TRACE(caso.iCiencia);
        EXPECT_EQ(DineroDeCiencia(caso.iCiencia, caso.fPorcentaje, caso.fFactor), caso.iDinero);
    }
}

TEST(ConvertirCienciaTest, ScienceLeftAfterADialMovedStepByStepShowsItsWholeSteps)
{
    // What a dial dragged from 0 to 5 of 10 leaves, one step at a time, as the player's shares do.
    float fCiencia = 1.0f;
    for (int i = 1; i <= 5; ++i)
        fCiencia -= static_cast<float>(i) / 10.0f - static_cast<float>(i - 1) / 10.0f;
    EXPECT_EQ(PasosDeCuota(fCiencia, 10), 5u);
    EXPECT_EQ(PasosDeCuota(0.5f, 10), 5u);
    EXPECT_EQ(PasosDeCuota(0.49f, 10), 4u); // a real part of a step stays cut
    EXPECT_EQ(PasosDeCuota(0.0f, 10), 0u);
    EXPECT_EQ(PasosDeCuota(-0.2f, 10), 0u);
}
} // namespace
