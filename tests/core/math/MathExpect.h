// Comparison helpers for the math tests: vectors and matrices within a tolerance.
#pragma once

#include "core/math/Matrix4.h"

#include <gtest/gtest.h>

#include <ostream>

// An absolute tolerance, not one relative to the size of the values. Near 100, neighbouring floats
// are about 7.6e-6 apart, so larger values need a wider one.
inline constexpr float kMathTolerance = 1e-5f;

// A macro rather than a function, so that a failure reports the line of the calling test. The
// argument is evaluated once, and the do-while makes the whole a single statement.
#define EXPECT_VEC2_NEAR(actual, ex, ey)                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        const TVector2 vec2Actual = (actual);                                                                \
        EXPECT_NEAR(vec2Actual.x, (ex), kMathTolerance);                                                     \
        EXPECT_NEAR(vec2Actual.y, (ey), kMathTolerance);                                                     \
    } while (false)

#define EXPECT_VEC3_NEAR(actual, ex, ey, ez)                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        const TVector3 vec3Actual = (actual);                                                                \
        EXPECT_NEAR(vec3Actual.x, (ex), kMathTolerance);                                                     \
        EXPECT_NEAR(vec3Actual.y, (ey), kMathTolerance);                                                     \
        EXPECT_NEAR(vec3Actual.z, (ez), kMathTolerance);                                                     \
    } while (false)

// Compares element by element and stops at the first mismatch, naming its index. A tolerance of 0
// asks for equal values.
inline ::testing::AssertionResult MatricesNear(const TMatrix4& actual, const TMatrix4& expected,
                                               float tolerance = kMathTolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        const float difference = actual.m[i] - expected.m[i];
        // Written as a negated range check because comparisons with NaN are false: a NaN element
        // therefore fails instead of slipping through.
        if (!(difference <= tolerance && difference >= -tolerance))
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual.m[i] << ", expected " << expected.m[i];
    }
    return ::testing::AssertionSuccess();
}

inline TMatrix4 Identity4()
{
    TMatrix4 m;
    MatrixIdentity(m);
    return m;
}

/// Rows of test tables print as their name in test listings, not as raw bytes.
template <typename TCase>
requires requires(const TCase& c)
{
    // Limits the template to types with a name member; other types keep GoogleTest's own printing.
    c.name;
}
void PrintTo(const TCase& c, std::ostream* os)
{
    *os << c.name;
}
