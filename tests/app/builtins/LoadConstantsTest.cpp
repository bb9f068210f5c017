// Values fixed at load: steps at the built-in rate with 32-bit float products, angles, the default
// environment and the identity matrix.
#include "app/builtins/LoadConstants.h"
#include "app/builtins/DefaultEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

// Recomputes values that are fixed when the program loads and compares them with the constants:
// step counts, angles in radians, the default environment and the identity matrix. Most float
// checks ask for exact equality, because a constant that differs in its last bit could make the
// simulation diverge from the run-time formula.
TEST(LoadConstantsTest, DurationsUseTheBuiltInRate)
{
    const struct
    {
        int32_t value;
        int32_t expected;
    } cases[] = {
        {kFiringSpreadSteps, 3}, // 0.35 s in float gives 3, not 4
        {kMapHoldDelaySteps, 3},         {kBattleRunCountSteps, 12},  {kReformDelaySteps, 15},
        {kNarratorSteps[0], 300},        {kNarratorSteps[1], 900},    {kNarratorSteps[3], 1200},
        {kSoldierGoToSteps[0], 6},       {kSoldierGoToSteps[1], 0},   {kTroopMeleeSteps[0], 2},
        {kSoldierStateLimitSteps, 1000}, {kWakeSectorLifeSteps, 250}, {kCollisionHoldOffSteps, 40},
        {kLobbyDialogSteps, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].value, cases[i].expected) << i;
    }
    // Reload times fall as the index rises, from 80 steps to 20; at 0.1 seconds a step that is 8
    // seconds down to 2.
    const int32_t reload[5] = {80, 60, 45, 35, 20};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(kReloadTimeSteps[i], reload[i]);
    }
    // Flight times stay fractional, unlike the whole step counts above: 12.5 is not cut to 12.
    EXPECT_EQ(kCannonballFlightSteps[0], 12.5f);
    EXPECT_EQ(kCannonballFlightSteps[3], 27.5f);
    // The expected product is written with float operands on purpose; a double product could round
    // to another value.
    EXPECT_EQ(kMoveAccelIncrement, 1.5f * 0.1f);
    EXPECT_EQ(kSinkingListStep, 0.09f * 0.1f);
    EXPECT_EQ(kSinkingAcceleration, 4.0f);
}

TEST(LoadConstantsTest, AnglesMatchTheRuntimeConversion)
{
    const double pi = 4.0 * std::atan(1.0);
    const struct
    {
        float value;
        double degrees;
    } cases[] = {
        {kRad90, 90},       {kRad1_8, 1.8}, {kRad0_085, 0.085},    {kRad37, 37},
        {kRad0_005, 0.005}, {kRad45, 45},   {kLookAroundMin, -30}, {kLookAroundMax, 30},
    };
    for (const auto& c : cases)
    {
        // The conversion runs in double and is narrowed to float once, at the end; narrowing
        // earlier could change the last bit.
        EXPECT_EQ(c.value, static_cast<float>(c.degrees * 2.0 * pi / 360.0)) << c.degrees;
    }
    // The cosine and sine start from the angle already rounded to float, not from an exact 45
    // degrees.
    EXPECT_EQ(kCos45, static_cast<float>(std::cos(static_cast<double>(kRad45))));
    EXPECT_EQ(kSin45, static_cast<float>(std::sin(static_cast<double>(kRad45))));
    EXPECT_FLOAT_EQ(kLookAroundMax, 0.5235988f);
}

TEST(LoadConstantsTest, TheDefaultEnvironment)
{
    const SEnvironmentRecord env = GetDefaultEnvironment();
    EXPECT_FALSE(env.m_bSky);
    EXPECT_EQ(env.m_SkyModel, "Models/SkyBox.V3D");
    EXPECT_FALSE(env.m_bFog);
    // Fog colour and distances are filled in although fog is off, so the record holds usable
    // values if only the flag is switched.
    EXPECT_EQ(env.m_uFogColor, 0xFFC0A176u);
    EXPECT_EQ(env.m_fFogStart, 0.2f);
    EXPECT_EQ(env.m_fFar, 55000.0f);
    EXPECT_EQ(env.m_fFov, 1.2f);
}

TEST(LoadConstantsTest, IdentityMatchesTheMatrixRoutine)
{
    // The constant must agree with the routine in all sixteen elements, whichever of the two a
    // caller uses.
    TMatrix4 identity;
    MatrixIdentity(identity);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(kIdentity4.m[i], identity.m[i]) << i;
    }
}
