// The floating-point environment of a logic step is put back whatever changed it in between.
#include "app/FpuState.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <functional>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
// Disturbs the floating-point environment in one way at a time and checks that EnsureFpuState
// restores it, returning true only when it had to change something. SetUp saves the thread's
// environment before settling it, and TearDown puts the saved one back, so no disturbance reaches
// a later test.
class FpuStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::fegetenv(&m_saved);
        EnsureFpuState();
    }
    void TearDown() override { std::fesetenv(&m_saved); }

private:
    std::fenv_t m_saved;
};

TEST_F(FpuStateTest, ASettledEnvironmentNeedsNoChange)
{
    EXPECT_FALSE(EnsureFpuState());
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST_F(FpuStateTest, EachDisturbanceIsCorrectedAndReportedOnce)
{
    const struct
    {
        const char* name;
        std::function<void()> disturb;
    } kCases[] = {
        {"rounding upward", [] { std::fesetround(FE_UPWARD); }},
        {"rounding toward zero", [] { std::fesetround(FE_TOWARDZERO); }},
#if defined(__GLIBC__)
        {"division by zero unmasked", [] { feenableexcept(FE_DIVBYZERO); }},
#endif
#if defined(__SSE__)
        {"flush to zero", [] { _mm_setcsr(_mm_getcsr() | 0x8000); }},
        {"denormals are zero", [] { _mm_setcsr(_mm_getcsr() | 0x0040); }},
        {"SSE rounding down only", [] { _mm_setcsr((_mm_getcsr() & ~0x6000u) | 0x2000); }},
        {"SSE overflow unmasked", [] { _mm_setcsr(_mm_getcsr() & ~0x0400u); }},
#endif
    };
    for (const auto& c : kCases)
    {
        c.disturb();
        EXPECT_TRUE(EnsureFpuState()) << c.name;
        // The second call returns false only if the first really removed the disturbance.
        EXPECT_FALSE(EnsureFpuState()) << c.name;
        EXPECT_EQ(std::fegetround(), FE_TONEAREST) << c.name;
#if defined(__SSE__)
        // The mask drops the six low sticky exception flags, which arithmetic may raise at any
        // time.
        EXPECT_EQ(_mm_getcsr() & 0xFFC0u, 0x1F80u) << c.name;
#endif
    }
}

#if defined(__SSE__)
TEST_F(FpuStateTest, DenormalsSurviveASettledStep)
{
    // Turns on flush to zero and denormals are zero together.
    _mm_setcsr(_mm_getcsr() | 0x8040);
    EnsureFpuState();
    // 1e-38 is already below the smallest normal float, about 1.18e-38. Volatile makes the
    // multiplication happen at run time, under the settings being tested.
    volatile float fTiny = 1e-38f;
    volatile float fHalf = fTiny * 0.5f;
    EXPECT_GT(fHalf, 0.0f);
}
#endif
} // namespace
