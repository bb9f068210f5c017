// 4x4 matrices: products, inverses, rotation orders, Euler angles and camera matrices.
#include "core/math/Matrix4.h"
#include "core/math/Angles.h"

#include "MathExpect.h"
#include "support/CaseNames.h"

#include <cmath>

namespace
{
// Fills the elements row by row, so the value at row r and column c lands in m[r * 4 + c]. The
// index is not checked: the list has to hold sixteen values.
TMatrix4 FromRows(std::initializer_list<float> values)
{
    TMatrix4 m;
    int i = 0;
    for (const float v : values)
        m.m[i++] = v;
    return m;
}

// Returns the product by value so that calls can be nested; a is applied to a point before b.
TMatrix4 Product(const TMatrix4& a, const TMatrix4& b)
{
    TMatrix4 out;
    MatrixMultiply(out, a, b);
    return out;
}

TMatrix4 Translation(float x, float y, float z)
{
    TMatrix4 m;
    MatrixTranslation(m, x, y, z);
    return m;
}

// The angle is in radians, as in the two helpers below.
TMatrix4 RotationX(float a)
{
    TMatrix4 m;
    MatrixRotationX(m, a);
    return m;
}

TMatrix4 RotationY(float a)
{
    TMatrix4 m;
    MatrixRotationY(m, a);
    return m;
}

TMatrix4 RotationZ(float a)
{
    TMatrix4 m;
    MatrixRotationZ(m, a);
    return m;
}

TMatrix4 Scaling(float x, float y, float z)
{
    TMatrix4 m;
    MatrixScaling(m, x, y, z);
    return m;
}
} // namespace

TEST(Matrix4, ProductAppliesTheLeftMatrixFirst)
{
    // (1, 0, 0) moves to (2, 0, 0) and then turns to (0, 2, 0). In the other order it would end at
    // (1, 1, 0).
    const TMatrix4 m = Product(Translation(1.0f, 0.0f, 0.0f), RotationZ(kHalfPi));
    EXPECT_VEC3_NEAR(TransformPoint({1.0f, 0.0f, 0.0f}, m), 0.0f, 2.0f, 0.0f);

    // In place, and with the output aliasing an input.
    TMatrix4 a = Translation(1.0f, 0.0f, 0.0f);
    MatrixMultiplyInPlace(a, RotationZ(kHalfPi));
    EXPECT_TRUE(MatricesNear(a, m, 0.0f));
    TMatrix4 b = RotationZ(kHalfPi);
    // The output is also the right operand, so the product must not overwrite elements that later
    // ones still need.
    MatrixMultiply(b, Translation(1.0f, 0.0f, 0.0f), b);
    EXPECT_TRUE(MatricesNear(b, m, 0.0f));
}

TEST(Matrix4, ElementaryRotationsAreLeftHanded)
{
    // About Y, forward (+z) turns to the right (+x); about X, up (+y) turns forward; about Z, +x turns up.
    EXPECT_VEC3_NEAR(TransformPoint({0.0f, 0.0f, 1.0f}, RotationY(kHalfPi)), 1.0f, 0.0f, 0.0f);
    EXPECT_VEC3_NEAR(TransformPoint({0.0f, 1.0f, 0.0f}, RotationX(kHalfPi)), 0.0f, 0.0f, 1.0f);
    EXPECT_VEC3_NEAR(TransformPoint({1.0f, 0.0f, 0.0f}, RotationZ(kHalfPi)), 0.0f, 1.0f, 0.0f);
    // A quarter turn would hide a misplaced cosine as 0, so the element layout is checked with
    // 0.5. With row vectors, the positive sine sits above the diagonal in m[6] and the negative
    // one below it in m[9].
    const TMatrix4 x = RotationX(0.5f);
    EXPECT_FLOAT_EQ(x.m[5], std::cos(0.5f));
    EXPECT_FLOAT_EQ(x.m[6], std::sin(0.5f));
    EXPECT_FLOAT_EQ(x.m[9], -std::sin(0.5f));
    EXPECT_FLOAT_EQ(x.m[15], 1.0f);
}

TEST(Matrix4, TransposeDeterminantAndAdjugate)
{
    const TMatrix4 m = FromRows({2, 0, 1, 3, 1, 1, 0, 2, 0, 4, 1, 1, 3, 0, 2, 1});
    TMatrix4 t;
    MatrixTranspose(t, m);
    // Element 1 now holds what was in m[4], and element 4 what was in m[1]. The two differ in the
    // source, so a plain copy would be noticed.
    EXPECT_EQ(t.m[1], 1.0f);
    EXPECT_EQ(t.m[4], 0.0f);
    EXPECT_EQ(t.m[3 * 4 + 0], 3.0f);
    MatrixTransposeInPlace(t);
    EXPECT_TRUE(MatricesNear(t, m, 0.0f));

    EXPECT_FLOAT_EQ(MatrixDeterminant(m), -20.0f);
    EXPECT_FLOAT_EQ(MatrixDeterminant(Scaling(2.0f, 3.0f, 4.0f)), 24.0f);

    // m · adj(m) = det(m) · I.
    TMatrix4 adjugate;
    MatrixAdjugate(adjugate, m);
    TMatrix4 expected = Identity4();
    // The determinant -20 ends up in all four diagonal elements, the last one included, as the
    // adjugate is not divided by it.
    for (float& e : expected.m)
        e *= -20.0f;
    EXPECT_TRUE(MatricesNear(Product(m, adjugate), expected));
}

TEST(Matrix4, InverseTimesMatrixIsTheIdentity)
{
    TMatrix4 rotation;
    MatrixRotationXYZ(rotation, {0.3f, -1.2f, 2.5f}, true);
    // The last matrix has a fourth column other than 0, 0, 0, 1, so an inverse meant only for
    // rotation, scale and translation would fail on it. The negative scale covers mirroring.
    const TMatrix4 cases[] = {
        Translation(5.0f, -3.0f, 12.5f),
        Scaling(2.0f, 0.5f, -4.0f),
        Product(Product(Scaling(3.0f, 3.0f, 3.0f), rotation), Translation(100.0f, 20.0f, -7.0f)),
        FromRows({2, 0, 1, 3, 1, 1, 0, 2, 0, 4, 1, 1, 3, 0, 2, 1}),
    };
    for (const TMatrix4& m : cases)
    {
        TMatrix4 inverse;
        ASSERT_TRUE(MatrixInverse(inverse, m));
        // Both orders are checked, with a wider tolerance because the translation by 100 magnifies
        // rounding errors.
        EXPECT_TRUE(MatricesNear(Product(inverse, m), Identity4(), 1e-4f));
        EXPECT_TRUE(MatricesNear(Product(m, inverse), Identity4(), 1e-4f));
    }
    // In place.
    TMatrix4 m = Translation(1.0f, 2.0f, 3.0f);
    // The output is the input here, so the inverse has to be finished before the source is
    // overwritten.
    ASSERT_TRUE(MatrixInverse(m, m));
    EXPECT_TRUE(MatricesNear(m, Translation(-1.0f, -2.0f, -3.0f), 0.0f));
}

TEST(Matrix4, SingularMatricesGiveTheIdentityAndFalse)
{
    // In the third matrix the second row is twice the first, which makes the determinant 0. The
    // tiny scale gives 1e-90, far below the smallest float, and the NaN scale a determinant that
    // no ordinary comparison with 0 would catch.
    const TMatrix4 cases[] = {
        TMatrix4{},
        Scaling(1.0f, 0.0f, 1.0f),
        FromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 5, 5, 5}),
        Scaling(1e-30f, 1e-30f, 1e-30f), // determinant underflows to 0
        Scaling(NAN, 1.0f, 1.0f),
    };
    for (const TMatrix4& m : cases)
    {
        // Starts as something other than the identity, so that the check below proves the output
        // was written on failure.
        TMatrix4 inverse = Scaling(7.0f, 7.0f, 7.0f);
        EXPECT_FALSE(MatrixInverse(inverse, m));
        EXPECT_TRUE(MatricesNear(inverse, Identity4(), 0.0f));
    }
}

struct RotationOrderCase
{
    const char* name;
    // The builder under test. Its last argument asks for the elements outside the 3x3 rotation to
    // be reset as well.
    void (*build)(TMatrix4&, const TVector3&, bool);
    // The angle about each axis stays in the field of that axis, whatever order the builder
    // applies them in.
    TVector3 angles;
    TVector3 point;
    TVector3 expected;
};

void PrintTo(const RotationOrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class RotationOrder : public ::testing::TestWithParam<RotationOrderCase>
{
};

TEST_P(RotationOrder, AppliesTheAxesInItsOrder)
{
    const RotationOrderCase& c = GetParam();
    TMatrix4 m;
    c.build(m, c.angles, true);
    EXPECT_VEC3_NEAR(TransformPoint(c.point, m), c.expected.x, c.expected.y, c.expected.z);
}

// XYZ and ZYX use the same angles and the same point, so the order alone makes the difference
// between +y and +z.
INSTANTIATE_TEST_SUITE_P(
    Matrix4, RotationOrder,
    ::testing::Values(
        // X first: +x is untouched by X, then Z turns it to +y.
        RotationOrderCase{"XYZ", MatrixRotationXYZ, {kHalfPi, 0, kHalfPi}, {1, 0, 0}, {0, 1, 0}},
        // Z first turns +x to +y, then X turns +y to +z.
        RotationOrderCase{"ZYX", MatrixRotationZYX, {kHalfPi, 0, kHalfPi}, {1, 0, 0}, {0, 0, 1}},
        // Roll, then pitch (+y to +z), then yaw (+z to +x).
        RotationOrderCase{
            "YawPitchRoll", MatrixRotationYawPitchRoll, {kHalfPi, kHalfPi, 0}, {0, 1, 0}, {1, 0, 0}}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(Matrix4, CompositeRotationsMatchTheProductOfElementaryOnes)
{
    // Three different angles, none of them zero, so that a swapped axis or a wrong sign changes
    // the result.
    const TVector3 a{0.4f, -0.7f, 1.9f};
    TMatrix4 m;
    MatrixRotationXYZ(m, a, true);
    EXPECT_TRUE(MatricesNear(m, Product(Product(RotationX(a.x), RotationY(a.y)), RotationZ(a.z))));
    MatrixRotationZYX(m, a, true);
    EXPECT_TRUE(MatricesNear(m, Product(Product(RotationZ(a.z), RotationY(a.y)), RotationX(a.x))));
    MatrixRotationYawPitchRoll(m, a, true);
    // Yaw is about Y, pitch about X and roll about Z, with roll applied first.
    EXPECT_TRUE(MatricesNear(m, Product(Product(RotationZ(a.z), RotationX(a.x)), RotationY(a.y))));
}

TEST(Matrix4, CompositeRotationsLeaveTheRestUnlessAskedToReset)
{
    TMatrix4 kept;
    // No element of a rotation can be 7, so any that still holds it was left alone.
    for (float& e : kept.m)
        e = 7.0f;
    TMatrix4 reset = kept;
    MatrixRotationXYZ(kept, {0.1f, 0.2f, 0.3f}, false);
    MatrixRotationXYZ(reset, {0.1f, 0.2f, 0.3f}, true);
    // These are the fourth column and the fourth row, everything outside the 3x3 part. A reset
    // gives them the values of the identity, with 1 only in the corner.
    for (const int i : {3, 7, 11, 12, 13, 14, 15})
    {
        EXPECT_EQ(kept.m[i], 7.0f) << i;
        EXPECT_EQ(reset.m[i], i == 15 ? 1.0f : 0.0f) << i;
    }
    EXPECT_EQ(kept.m[0], reset.m[0]);
}

TEST(Matrix4, ScaleTranslationRowsAndColumns)
{
    TMatrix4 m = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Scales the first three columns, one factor each, and leaves the fourth: the first row 1, 2,
    // 3, 4 becomes 2, 6, 12, 4.
    MatrixPostScale(m, {2.0f, 3.0f, 4.0f});
    EXPECT_TRUE(
        MatricesNear(m, FromRows({2, 6, 12, 4, 10, 18, 28, 8, 18, 30, 44, 12, 26, 42, 60, 16}), 0.0f));
    MatrixPostScale(m, 0.5f);
    // The translation row is scaled too, 26 to 13, while the corner element stays 16.
    EXPECT_EQ(m.m[12], 13.0f);
    EXPECT_EQ(m.m[15], 16.0f);

    MatrixSetScale(m, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(m.m[0], 1.0f);
    EXPECT_EQ(m.m[5], 2.0f);
    EXPECT_EQ(m.m[10], 3.0f);
    // Setting the scale replaces only the diagonal: m[1] still holds 6 * 0.5 = 3 from the scaling
    // above.
    EXPECT_EQ(m.m[1], 3.0f);

    MatrixSetTranslation(m, {1.0f, 2.0f, 3.0f});
    MatrixAddTranslation(m, {10.0f, 20.0f, 30.0f});
    EXPECT_EQ(m.m[12], 11.0f);
    EXPECT_EQ(m.m[13], 22.0f);
    EXPECT_EQ(m.m[14], 33.0f);

    // Column 3 still has its original values, because neither scaling touched it.
    EXPECT_VEC3_NEAR(MatrixGetColumn(m, 3), 4.0f, 8.0f, 12.0f);
    // An index past the last column gives a zero vector.
    EXPECT_VEC3_NEAR(MatrixGetColumn(m, 4), 0.0f, 0.0f, 0.0f);
    MatrixSetRow(m, 1, {-1.0f, -2.0f, -3.0f});
    EXPECT_EQ(m.m[4], -1.0f);
    EXPECT_EQ(m.m[6], -3.0f);
    // A row is set from three values, so its fourth element keeps its 8.
    EXPECT_EQ(m.m[7], 8.0f);
    const TMatrix4 before = m;
    // A row index past the last one has to be ignored, without writing behind the matrix.
    MatrixSetRow(m, 4, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(MatricesNear(m, before, 0.0f));
}

TEST(Matrix4, EulerAnglesRebuildTheRotation)
{
    TMatrix4 m;
    MatrixRotationZYX(m, {0.1f, 0.2f, 0.3f}, true);
    TVector3 angles;
    EXPECT_TRUE(MatrixToEulerZYX(m, angles));
    EXPECT_VEC3_NEAR(angles, 0.1f, 0.2f, 0.3f);

    // A quarter turn about Y in either direction: false, x = 0, and the angles still rebuild it.
    for (const float y : {kHalfPi, -kHalfPi})
    {
        TMatrix4 source;
        MatrixRotationZYX(source, {0.4f, y, 1.1f}, true);
        source.m[8] = y > 0.0f ? 1.0f : -1.0f; // exactly degenerate despite rounding in cos(π/2)
        TVector3 found{9.0f, 9.0f, 9.0f};
        // At a quarter turn about Y, the turns about X and Z act around the same axis, so only
        // their combined angle can be recovered. The function settles this by putting all of it
        // into z.
        EXPECT_FALSE(MatrixToEulerZYX(source, found));
        EXPECT_EQ(found.x, 0.0f);
        TMatrix4 rebuilt;
        MatrixRotationZYX(rebuilt, found, true);
        // The matrices are compared, not the angles: 0.4 and 1.1 cannot be found again separately.
        EXPECT_TRUE(MatricesNear(rebuilt, source, 1e-5f));
    }
}

TEST(Matrix4, LookAtAgainstHandComputedMatrices)
{
    TMatrix4 m;
    MatrixLookAt(m, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    EXPECT_TRUE(MatricesNear(m, Identity4(), 0.0f));

    // From (0, 0, -5) towards the origin: only a translation of 5 along the view axis.
    MatrixLookAt(m, {0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(MatricesNear(m, Translation(0.0f, 0.0f, 5.0f), 0.0f));

    // Looking along +x: right = (0, 0, -1), up = (0, 1, 0), forward = (1, 0, 0).
    MatrixLookAt(m, {1, 2, 3}, {11, 2, 3}, {0, 1, 0});
    // The first three columns hold right, up and forward. The last row is minus the eye's dot
    // product with each: -(-3) = 3, -2 and -1.
    EXPECT_TRUE(MatricesNear(m, FromRows({0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 3, -2, -1, 1}), 0.0f));
    // The target lies 10 units ahead, so it lands on the view axis at depth 10.
    EXPECT_VEC3_NEAR(TransformPoint({11, 2, 3}, m), 0.0f, 0.0f, 10.0f);
}

TEST(Matrix4, LookAtSurvivesDegenerateDirections)
{
    // In each row a cross product or a difference comes out as zero, and normalising it without a
    // fallback would fill the matrix with NaN.
    const struct
    {
        TVector3 eye, target, up;
    } cases[] = {
        {{0, 0, 0}, {0, 5, 0}, {0, 1, 0}},  // straight along up
        {{0, 0, 0}, {0, -5, 0}, {0, 1, 0}}, // straight against up
        {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}},  // eye on the target
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}},  // no up vector
    };
    for (const auto& c : cases)
    {
        TMatrix4 m;
        MatrixLookAt(m, c.eye, c.target, c.up);
        for (const float e : m.m)
            EXPECT_TRUE(std::isfinite(e));
        EXPECT_EQ(m.m[15], 1.0f);
    }
    // Eye on the target looks along +x.
    TMatrix4 m;
    MatrixLookAt(m, {1, 1, 1}, {1, 1, 1}, {0, 1, 0});
    // Column 2 holds the forward direction.
    EXPECT_VEC3_NEAR(MatrixGetColumn(m, 2), 1.0f, 0.0f, 0.0f);
}

TEST(Matrix4, ViewIsTheInverseOfTheCameraPlacement)
{
    const TVector3 position{10.0f, -4.0f, 2.5f};
    const TVector3 angles{0.3f, 1.1f, -0.6f};
    TMatrix4 view;
    MatrixView(view, position, angles);
    // The camera's own placement turns X first, then Y, then Z, then moves it to its position.
    TMatrix4 placement;
    MatrixRotationXYZ(placement, angles, true);
    MatrixSetTranslation(placement, position);
    // Placement followed by view has to cancel out, which ties the rotation order of MatrixView to
    // that of MatrixRotationXYZ. Changing one without the other breaks this.
    EXPECT_TRUE(MatricesNear(Product(placement, view), Identity4(), 1e-5f));
    EXPECT_VEC3_NEAR(TransformPoint(position, view), 0.0f, 0.0f, 0.0f);

    MatrixView(view, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(MatricesNear(view, Translation(-1.0f, -2.0f, -3.0f), 0.0f));
}

TEST(Matrix4, PerspectiveAgainstHandComputedValues)
{
    TMatrix4 p;
    // With a quarter-turn field of view, 1 / tan(45°) = 1 goes into m[0], and the ratio 0.75
    // multiplies it for m[5]. Depth uses 101 / (101 - 1) = 1.01, and m[14] is minus that times the
    // near distance 1.
    ASSERT_TRUE(MatrixPerspective(p, kHalfPi, 0.75f, 1.0f, 101.0f));
    TMatrix4 expected{};
    expected.m[0] = 1.0f;
    expected.m[5] = 0.75f;
    expected.m[10] = 1.01f;
    // Copies the view depth into w, which is what the later divide uses.
    expected.m[11] = 1.0f;
    expected.m[14] = -1.01f;
    EXPECT_TRUE(MatricesNear(p, expected, 1e-6f));

    // Depth after the divide by w: 0 at the near plane, 1 at the far plane.
    for (const auto& [z, depth] : {std::pair{1.0f, 0.0f}, std::pair{101.0f, 1.0f}})
    {
        // At z = 1 this gives 1.01 - 1.01 = 0. At z = 101 it gives 102.01 - 1.01 = 101, and
        // dividing by w = 101 makes 1.
        const float clipZ = z * p.m[10] + p.m[14];
        const float clipW = z * p.m[11];
        EXPECT_NEAR(clipZ / clipW, depth, 1e-6f);
    }
}

TEST(Matrix4, PerspectiveRejectsDegenerateParameters)
{
    // Equal near and far planes would divide by their difference of 0, and a zero field of view by
    // a tangent of 0.
    const float cases[][4] = {{kHalfPi, 1.0f, 5.0f, 5.0f}, {0.0f, 1.0f, 1.0f, 100.0f}};
    for (const auto& c : cases)
    {
        // A rejected call must still write the output, so it starts as something other than the
        // expected identity.
        TMatrix4 p = Scaling(3.0f, 3.0f, 3.0f);
        EXPECT_FALSE(MatrixPerspective(p, c[0], c[1], c[2], c[3]));
        EXPECT_TRUE(MatricesNear(p, Identity4(), 0.0f));
    }
}
