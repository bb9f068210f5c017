// Quaternions and 3x3 matrices: conversions, interpolation, inverses and 2-D rotations.
#include "core/math/Quaternion.h"
#include "core/math/Angles.h"
#include "core/math/Matrix3.h"

#include "MathExpect.h"

#include <cmath>

namespace
{
TMatrix4 RotationZYX(const TVector3& angles)
{
    TMatrix4 m;
    MatrixRotationZYX(m, angles, true);
    return m;
}
} // namespace

TEST(Quaternion, MatrixRoundTripCoversEveryBranch)
{
    // A small turn (positive trace), then half turns whose largest diagonal element is x, y and z.
    const TVector3 cases[] = {{0.2f, -0.4f, 0.7f}, {3.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f},
                              {0.0f, 0.0f, 3.0f},  {kPi, 0.1f, 0.0f},  {2.9f, 0.0f, 3.0f}};
    // At 3 radians about one axis the trace is 1 + 2cos(3), about -0.98, and w is only about 0.07,
    // so a conversion dividing by w would lose precision there.
    for (const TVector3& angles : cases)
    {
        const TMatrix4 source = RotationZYX(angles);
        TQuaternion q;
        QuaternionFromMatrix(q, source);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        TMatrix4 rebuilt;
        QuaternionToMatrix(rebuilt, q);
        // Matrices are compared rather than quaternions because q and -q describe the same
        // rotation.
        EXPECT_TRUE(MatricesNear(rebuilt, source, 1e-5f)) << angles.x << " " << angles.y << " " << angles.z;
    }
}

TEST(Quaternion, ToMatrixOfAKnownQuarterTurn)
{
    // A quarter turn about Z: (0, 0, sin(π/4), cos(π/4)) turns +x to +y like MatrixRotationZ.
    const float h = std::sqrt(0.5f);
    TMatrix4 m;
    QuaternionToMatrix(m, {0.0f, 0.0f, h, h});
    TMatrix4 expected;
    MatrixRotationZ(expected, kHalfPi);
    EXPECT_TRUE(MatricesNear(m, expected, 1e-6f));

    // The starting values all differ from the identity, so a component left unwritten would show
    // in the exact comparison below.
    TQuaternion identity{1.0f, 2.0f, 3.0f, 4.0f};
    QuaternionIdentity(identity);
    QuaternionToMatrix(m, identity);
    EXPECT_TRUE(MatricesNear(m, Identity4(), 0.0f));
}

TEST(Quaternion, SlerpEndsMidpointAndNearlyEqualInputs)
{
    const float h = std::sqrt(0.5f);
    // No turn and a quarter turn about Z. Their dot product is about 0.707, far enough from 1 to
    // need the spherical formula.
    const TQuaternion q{0.0f, 0.0f, 0.0f, 1.0f};
    const TQuaternion p{0.0f, 0.0f, h, h};
    TQuaternion out;
    QuaternionSlerp(out, q, p, 0.0f);
    EXPECT_NEAR(out.w, 1.0f, 1e-6f);
    EXPECT_NEAR(out.z, 0.0f, 1e-6f);
    QuaternionSlerp(out, q, p, 1.0f);
    EXPECT_NEAR(out.z, h, 1e-6f);
    EXPECT_NEAR(out.w, h, 1e-6f);
    // Halfway between no turn and a quarter turn is an eighth turn.
    QuaternionSlerp(out, q, p, 0.5f);
    // A plain linear blend would give z = 0.354 and w = 0.854, which is not of unit length; the
    // spherical one gives 0.383 and 0.924.
    EXPECT_NEAR(out.z, std::sin(kPi / 8.0f), 1e-6f);
    EXPECT_NEAR(out.w, std::cos(kPi / 8.0f), 1e-6f);

    // The other way round the sphere: p is negated, so t = 1 gives -p.
    QuaternionSlerp(out, q, {0.0f, 0.0f, -h, -h}, 1.0f);
    EXPECT_NEAR(out.z, h, 1e-6f);
    EXPECT_NEAR(out.w, h, 1e-6f);

    // Equal inputs blend linearly rather than dividing by sin 0.
    QuaternionSlerp(out, p, p, 0.3f);
    EXPECT_FLOAT_EQ(out.z, 0.7f * h + 0.3f * h);
    // A zero divided by sin 0 would give NaN and fail here.
    EXPECT_TRUE(std::isfinite(out.w));
}

TEST(Matrix3, InverseAdjugateScaleAndRows)
{
    TMatrix3 m;
    Matrix3SetRow(m, 0, {2.0f, 0.0f, 1.0f});
    Matrix3SetRow(m, 1, {1.0f, 3.0f, 0.0f});
    Matrix3SetRow(m, 2, {0.0f, 1.0f, 4.0f});
    // An index past the last row must leave the matrix as it is, or the exact cofactors below
    // would not match.
    Matrix3SetRow(m, 3, {9.0f, 9.0f, 9.0f}); // ignored
    TMatrix3 adjugate;
    Matrix3Adjugate(adjugate, m);
    // Hand-computed cofactors, transposed.
    const float expectedAdjugate[9] = {12, 1, -3, -4, 8, 1, 1, -2, 6};
    // The entries are small integers, which floats hold exactly, so no tolerance is needed.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(adjugate.m[i], expectedAdjugate[i]) << i;

    TMatrix3 inverse;
    ASSERT_TRUE(Matrix3Inverse(inverse, m));
    // Multiplies m by its inverse, row by column with entry (r, c) at index 3 * r + c, and expects
    // the identity. The determinant is 2 * 12 + 0 * -4 + 1 * 1 = 25.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            const float sum = m.m[3 * r] * inverse.m[c] + m.m[3 * r + 1] * inverse.m[3 + c] +
                              m.m[3 * r + 2] * inverse.m[6 + c];
            EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-6f);
        }

    Matrix3Scale(m, 2.0f);
    EXPECT_EQ(m.m[0], 4.0f);
    EXPECT_EQ(m.m[8], 8.0f);

    // Row 1 is twice row 0 and row 2 stays zero, so the determinant is 0.
    TMatrix3 singular{};
    Matrix3SetRow(singular, 0, {1.0f, 2.0f, 3.0f});
    Matrix3SetRow(singular, 1, {2.0f, 4.0f, 6.0f});
    // Spoils the output first: a failed inversion must overwrite it with the identity, whose ones
    // sit at indices 0, 4 and 8.
    inverse.m[0] = 5.0f;
    EXPECT_FALSE(Matrix3Inverse(inverse, singular));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(inverse.m[i], i % 4 == 0 ? 1.0f : 0.0f);
}

TEST(Matrix3, PlaneRotations)
{
    TMatrix3 m;
    Matrix3Rotation2D(m, 0.5f);
    // The rows are the images of the axes: a row vector (1, 0) turns to (cos, sin).
    const float expected[9] = {
        std::cos(0.5f), std::sin(0.5f), 0, -std::sin(0.5f), std::cos(0.5f), 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m.m[i], expected[i]) << i;

    Rotation2D r;
    r.Set(0.5f);
    // The 2x2 form drops the third column, so its second row starts at index 2 instead of 3.
    EXPECT_EQ(r.m[0], expected[0]);
    EXPECT_EQ(r.m[1], expected[1]);
    EXPECT_EQ(r.m[2], expected[3]);
    EXPECT_EQ(r.m[3], expected[4]);
}

TEST(Vector, NormaliseCopyAndSet)
{
    EXPECT_VEC3_NEAR(Normalise({3.0f, 0.0f, 4.0f}), 0.6f, 0.0f, 0.8f);
    // Zero length, and the NaN length below, must give the zero vector rather than the result of a
    // division.
    EXPECT_VEC3_NEAR(Normalise({0.0f, 0.0f, 0.0f}), 0.0f, 0.0f, 0.0f);
    EXPECT_VEC3_NEAR(Normalise({NAN, 0.0f, 0.0f}), 0.0f, 0.0f, 0.0f);

    TVector4 v;
    Vec4Set(v, {1.0f, 2.0f, 3.0f}, 4.0f);
    TVector4 copy;
    Vec4Copy(copy, v);
    EXPECT_EQ(copy.x, 1.0f);
    EXPECT_EQ(copy.w, 4.0f);
}
