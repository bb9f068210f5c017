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
} // namespace
