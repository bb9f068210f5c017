// 4x4 matrix products, inverses, rotations and camera matrices.
#include "core/math/Matrix4.h"

#include "core/math/Angles.h"

#include <cmath>

namespace
{
/// A 3x3 block of floats, used to build the rotation parts.
struct TBlock3
{
    // Indexed by row, then column, like the upper left part of TMatrix4.
    float e[3][3];
};

// With row vectors the product applies a first and then b, so the order of the arguments is the
// order of the turns.
TBlock3 Multiply(const TBlock3& a, const TBlock3& b)
{
    TBlock3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.e[r][c] = a.e[r][0] * b.e[0][c] + a.e[r][1] * b.e[1][c] + a.e[r][2] * b.e[2][c];
    return out;
}

TBlock3 RotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A quarter turn takes +Y to +Z, as row 1 becomes (0,0,1).
    return {{{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}}};
}

TBlock3 RotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The minus sign sits in row 0 here, unlike in the X and Z turns: a quarter turn takes +Z to
    // +X and +X to -Z.
    return {{{c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c}}};
}

TBlock3 RotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A quarter turn takes +X to +Y.
    return {{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

void WriteRotation(TMatrix4& m, const TBlock3& block, bool resetRest)
{
    // The step of 4 per row skips the fourth column, so without resetRest a translation already in
    // m survives.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[4 * r + c] = block.e[r][c];
    if (resetRest)
    {
        m.m[3] = m.m[7] = m.m[11] = 0.0f;
        m.m[12] = m.m[13] = m.m[14] = 0.0f;
        m.m[15] = 1.0f;
    }
}

void WriteFull(TMatrix4& out, const TBlock3& block)
{
    WriteRotation(out, block, true);
}

// Expands along the first row (a, b, c), with the elements given row by row.
float Determinant3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

struct TMinorTable
{
    int index[16][9]; ///< for element (r, c) at 4r + c: the elements of its 3x3 minor, row by row
};

// Lists, for each of the 16 positions, the nine elements left when its row and column are struck
// out. Position (0,1) gets 4, 6, 7, 8, 10, 11, 12, 14, 15.
constexpr TMinorTable MakeMinorTable()
{
    TMinorTable table{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            int n = 0;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    if (r != row && c != column)
                        table.index[4 * row + column][n++] = 4 * r + c;
        }
    return table;
}

// Built at compile time, so Cofactor only looks indices up. The row-by-row order must match the
// arguments of Determinant3, or the signs would be wrong.
constexpr TMinorTable kMinors = MakeMinorTable();

/// Signed determinant of the 3x3 minor that leaves out row `row` and column `column`.
float Cofactor(const TMatrix4& m, int row, int column)
{
    const int* i = kMinors.index[4 * row + column];
    const float* e = m.m;
    const float value =
        Determinant3(e[i[0]], e[i[1]], e[i[2]], e[i[3]], e[i[4]], e[i[5]], e[i[6]], e[i[7]], e[i[8]]);
    // The signs alternate like a chessboard: positions with an odd row + column, such as (0,1),
    // are negated.
    return ((row + column) & 1) ? -value : value;
}
} // namespace

void MatrixIdentity(TMatrix4& m)
{
    m = TMatrix4{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
}

void MatrixMultiply(TMatrix4& out, const TMatrix4& a, const TMatrix4& b)
{
    // The product is gathered locally because out may be a or b; MatrixMultiplyInPlace relies on
    // this by passing a as both.
    TMatrix4 product;
    for (int r = 0; r < 4; ++r)
    {
        const float* row = &a.m[4 * r];
        for (int c = 0; c < 4; ++c)
            product.m[4 * r + c] =
                row[0] * b.m[c] + row[1] * b.m[4 + c] + row[2] * b.m[8 + c] + row[3] * b.m[12 + c];
    }
    out = product;
}

void MatrixMultiplyInPlace(TMatrix4& a, const TMatrix4& b)
{
    MatrixMultiply(a, a, b);
}

void MatrixTranspose(TMatrix4& out, const TMatrix4& m)
{
    // A local copy again, since writing straight into m would overwrite elements not yet read.
    TMatrix4 transposed;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            transposed.m[4 * c + r] = m.m[4 * r + c];
    out = transposed;
}

void MatrixTransposeInPlace(TMatrix4& m)
{
    MatrixTranspose(m, m);
}

float MatrixDeterminant(const TMatrix4& m)
{
    return m.m[0] * Cofactor(m, 0, 0) + m.m[1] * Cofactor(m, 0, 1) + m.m[2] * Cofactor(m, 0, 2) +
           m.m[3] * Cofactor(m, 0, 3);
}

void MatrixAdjugate(TMatrix4& out, const TMatrix4& m)
{
    TMatrix4 adjugate;
    // Storing the cofactor of (r, c) at 4c + r does the transposing on the way: that of (0,1)
    // lands in element 4.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            adjugate.m[4 * c + r] = Cofactor(m, r, c);
    out = adjugate;
}

bool MatrixInverse(TMatrix4& out, const TMatrix4& m)
{
    TMatrix4 inverse;
    MatrixAdjugate(inverse, m);
    // Row 0 of m against column 0 of the adjugate is the same expansion MatrixDeterminant makes.
    const float determinant =
        m.m[0] * inverse.m[0] + m.m[1] * inverse.m[4] + m.m[2] * inverse.m[8] + m.m[3] * inverse.m[12];
    // Only an exact zero is caught here. A determinant that is tiny or not a number gets through
    // and is caught by the check on each scaled element.
    bool finite = determinant != 0.0f;
    if (finite)
    {
        const float scale = 1.0f / determinant;
        for (float& element : inverse.m)
        {
            element *= scale;
            finite = finite && std::isfinite(element);
        }
    }
    if (!finite)
    {
        // out may be m, so it is written only after all reading of m is done.
        MatrixIdentity(out);
        return false;
    }
    out = inverse;
    return true;
}

void MatrixScaling(TMatrix4& out, float x, float y, float z)
{
    // Clears the elements off the diagonal as well, so nothing of the earlier contents remains.
    out = TMatrix4{};
    out.m[0] = x;
    out.m[5] = y;
    out.m[10] = z;
    out.m[15] = 1.0f;
}

void MatrixTranslation(TMatrix4& out, float x, float y, float z)
{
    MatrixIdentity(out);
    // Elements 12 to 14 form the fourth row, which TransformPoint adds to every point and
    // TransformVector leaves out.
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
}

void MatrixRotationX(TMatrix4& out, float angle)
{
    WriteFull(out, RotationX(angle));
}

void MatrixRotationY(TMatrix4& out, float angle)
{
    WriteFull(out, RotationY(angle));
}

void MatrixRotationZ(TMatrix4& out, float angle)
{
    WriteFull(out, RotationZ(angle));
}

// A row vector is turned about X first, then Y, then Z. The angles stay tied to their axes by
// name; only the order of the turns differs between this and MatrixRotationZYX.
void MatrixRotationXYZ(TMatrix4& m, const TVector3& angles, bool resetRest)
{
    WriteRotation(m, Multiply(Multiply(RotationX(angles.x), RotationY(angles.y)), RotationZ(angles.z)),
                  resetRest);
}

void MatrixRotationZYX(TMatrix4& m, const TVector3& angles, bool resetRest)
{
    WriteRotation(m, Multiply(Multiply(RotationZ(angles.z), RotationY(angles.y)), RotationX(angles.x)),
                  resetRest);
}

// The roll about Z is applied first, then the pitch about X, then the yaw about Y.
void MatrixRotationYawPitchRoll(TMatrix4& m, const TVector3& angles, bool resetRest)
{
    WriteRotation(m, Multiply(Multiply(RotationZ(angles.z), RotationX(angles.x)), RotationY(angles.y)),
                  resetRest);
}

void MatrixPostScale(TMatrix4& m, float factor)
{
    MatrixPostScale(m, TVector3{factor, factor, factor});
}

void MatrixPostScale(TMatrix4& m, const TVector3& scale)
{
    // The loop includes the fourth row, so the translation is scaled too: (1,2,3) with factor 2
    // becomes (2,4,6). The fourth column stays as it is.
    for (int r = 0; r < 4; ++r)
    {
        m.m[4 * r] *= scale.x;
        m.m[4 * r + 1] *= scale.y;
        m.m[4 * r + 2] *= scale.z;
    }
}

// Replaces the diagonal and does not multiply it, so the result is a plain scale only if the other
// elements of the 3x3 part are 0.
void MatrixSetScale(TMatrix4& m, const TVector3& scale)
{
    m.m[0] = scale.x;
    m.m[5] = scale.y;
    m.m[10] = scale.z;
}

void MatrixSetTranslation(TMatrix4& m, const TVector3& translation)
{
    m.m[12] = translation.x;
    m.m[13] = translation.y;
    m.m[14] = translation.z;
}

// Equals multiplying by a translation matrix on the right as long as the fourth column is
// (0,0,0,1).
void MatrixAddTranslation(TMatrix4& m, const TVector3& translation)
{
    m.m[12] += translation.x;
    m.m[13] += translation.y;
    m.m[14] += translation.z;
}

TVector3 MatrixGetColumn(const TMatrix4& m, unsigned index)
{
    if (index > 3)
        return {};
    // The element in the fourth row is left out, so column 3 yields elements 3, 7 and 11.
    return {m.m[index], m.m[4 + index], m.m[8 + index]};
}

void MatrixSetRow(TMatrix4& m, unsigned index, const TVector3& row)
{
    if (index > 3)
        return;
    // The fourth element of the row keeps its value.
    m.m[4 * index] = row.x;
    m.m[4 * index + 1] = row.y;
    m.m[4 * index + 2] = row.z;
}

bool MatrixToEulerZYX(const TMatrix4& m, TVector3& angles)
{
    const float m8 = m.m[8];
    // Element 8 is sin y in the product Rz·Ry·Rx. Values that rounding has pushed past 1 or -1
    // fall through to the quarter-turn case, which keeps asin within its domain.
    if (m8 > -1.0f && m8 < 1.0f)
    {
        // Elements 4 and 0 are -sin z·cos y and cos z·cos y, and 9 and 10 are -sin x·cos y and cos
        // x·cos y. As asin gives y between the quarter turns, cos y is positive and drops out of
        // both atan2 calls.
        angles.z = std::atan2(-m.m[4], m.m[0]);
        angles.y = std::asin(m8);
        angles.x = std::atan2(-m.m[9], m.m[10]);
        return true;
    }
    // A quarter turn about Y: only z ± x is defined, so x is 0 and z carries it all.
    // With y = π/2 elements 1 and 2 are sin z and -cos z; with y = -π/2 they are sin z and cos z.
    angles.x = 0.0f;
    if (m8 >= 1.0f)
    {
        angles.y = kHalfPi;
        angles.z = std::atan2(m.m[1], -m.m[2]);
    }
    else
    {
        angles.y = -kHalfPi;
        angles.z = std::atan2(m.m[1], m.m[2]);
    }
    return false;
}

void MatrixLookAt(TMatrix4& out, const TVector3& eye, const TVector3& target, const TVector3& up)
{
    TVector3 d = Normalise(target - eye);
    const auto nearZero = [](const TVector3& v)
    { return std::fabs(v.x) <= 0.0001f && std::fabs(v.y) <= 0.0001f && std::fabs(v.z) <= 0.0001f; };
    // Looking along the up vector leaves no side axis: nudge the direction off it.
    if (nearZero(d - up) || nearZero(d + up))
        d = Normalise(TVector3{d.x + 1.0f, d.y, d.z + 0.1f});
    // Catches a direction of zero length, which would leave no forward axis, and looks along +X
    // instead.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
        d = {1.0f, 0.0f, 0.0f};
    // The order of the factors makes the system left-handed: up (0,1,0) and direction (0,0,1) give
    // the side axis (1,0,0).
    const TVector3 r = Normalise(Cross(up, d));
    // The given up vector need not be at right angles to the view direction, so the true one is
    // derived from the other two axes.
    const TVector3 u = Normalise(Cross(d, r));

    // The axes go into the columns, so multiplying a point by the matrix yields its dot product
    // with each axis.
    out.m[0] = r.x;
    out.m[4] = r.y;
    out.m[8] = r.z;
    out.m[1] = u.x;
    out.m[5] = u.y;
    out.m[9] = u.z;
    out.m[2] = d.x;
    out.m[6] = d.y;
    out.m[10] = d.z;
    out.m[3] = out.m[7] = out.m[11] = 0.0f;
    // Moves the eye to the origin: eye·r from the 3x3 part and -r·eye from this row cancel out.
    out.m[12] = -Dot(r, eye);
    out.m[13] = -Dot(u, eye);
    out.m[14] = -Dot(d, eye);
    out.m[15] = 1.0f;
}

void MatrixView(TMatrix4& out, const TVector3& position, const TVector3& angles)
{
    MatrixRotationZYX(out, -angles, true);
    // Must follow the rotation, which clears elements 12 to 14 and supplies the columns read here.
    // Writing the fourth row does not disturb those columns, and the camera position itself ends
    // up at (0,0,0).
    for (unsigned i = 0; i < 3; ++i)
        out.m[12 + i] = -Dot(position, MatrixGetColumn(out, i));
}

bool MatrixPerspective(TMatrix4& out, float fov, float aspect, float nearPlane, float farPlane)
{
    // The cotangent of half the angle: a quarter turn gives 1, and with an aspect of 2 the
    // vertical factor becomes 2.
    const float f = 1.0f / std::tan(fov / 2.0f);
    const float depth = farPlane - nearPlane;
    TMatrix4 projection{};
    projection.m[0] = f;
    projection.m[5] = f * aspect;
    // Elements 10 and 14 map depth to 0..1 after the division by w. With near 1 and far 5 they are
    // 1.25 and -1.25, so z = 1 gives 0 and z = 5 gives 5 / 5 = 1.
    projection.m[10] = farPlane / depth;
    // Copies z into w, which is what makes distant things smaller once x and y are divided by it.
    projection.m[11] = 1.0f;
    projection.m[14] = -nearPlane * farPlane / depth;
    for (const float element : projection.m)
    {
        if (!std::isfinite(element))
        {
            MatrixIdentity(out);
            return false;
        }
    }
    out = projection;
    return true;
}

// The fourth column is not used, so there is no w and no division by it; a projection matrix needs
// that step done elsewhere.
TVector3 TransformPoint(const TVector3& p, const TMatrix4& m)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// Without the fourth row, moving the matrix does not change a direction. The length does change if
// the 3x3 part scales.
TVector3 TransformVector(const TVector3& v, const TMatrix4& m)
{
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8], v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10]};
}

#include "platform/Safeguards.h"
