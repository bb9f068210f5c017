// 3x3 matrix helpers and the 2x2 rotation.
#include "core/math/Matrix3.h"

#include <cmath>

// Scales, inverts and fills row-major 3x3 matrices and builds rotations of the plane.
// Matrix3Inverse gets its result from Matrix3Adjugate followed by the scaling here. Both work in a
// local matrix and write the output last, so the output may be the same object as the input.
void Matrix3Scale(TMatrix3& m, float factor)
{
    for (float& element : m.m)
        element *= factor;
}

void Matrix3SetRow(TMatrix3& m, unsigned index, const TVector3& row)
{
    if (index > 2)
        return;
    m.m[3 * index] = row.x;
    m.m[3 * index + 1] = row.y;
    m.m[3 * index + 2] = row.z;
}

void Matrix3Adjugate(TMatrix3& out, const TMatrix3& m)
{
    // e still reads from m while the results are formed, so they go to a local matrix first.
    const float* e = m.m;
    TMatrix3 adjugate;
    adjugate.m[0] = e[4] * e[8] - e[5] * e[7];
    adjugate.m[1] = e[2] * e[7] - e[1] * e[8];
    adjugate.m[2] = e[1] * e[5] - e[2] * e[4];
    adjugate.m[3] = e[5] * e[6] - e[3] * e[8];
    adjugate.m[4] = e[0] * e[8] - e[2] * e[6];
    adjugate.m[5] = e[2] * e[3] - e[0] * e[5];
    adjugate.m[6] = e[3] * e[7] - e[4] * e[6];
    adjugate.m[7] = e[1] * e[6] - e[0] * e[7];
    adjugate.m[8] = e[0] * e[4] - e[1] * e[3];
    out = adjugate;
}

bool Matrix3Inverse(TMatrix3& out, const TMatrix3& m)
{
    TMatrix3 inverse;
    Matrix3Adjugate(inverse, m);
    // Expansion along row 0: row 0 of m against column 0 of the adjugate.
    const float determinant = m.m[0] * inverse.m[0] + m.m[1] * inverse.m[3] + m.m[2] * inverse.m[6];
    bool finite = determinant != 0.0f;
    if (finite)
    {
        // A tiny determinant can make the reciprocal or the products overflow, so a nonzero
        // determinant alone is not enough and each element is checked.
        Matrix3Scale(inverse, 1.0f / determinant);
        for (const float element : inverse.m)
            finite = finite && std::isfinite(element);
    }
    if (!finite)
    {
        out = TMatrix3{};
        out.m[0] = out.m[4] = out.m[8] = 1.0f;
        return false;
    }
    out = inverse;
    return true;
}

void Matrix3Rotation2D(TMatrix3& out, float angle)
{
    // The first row is what (1,0,0) becomes when multiplied as a row vector: a quarter turn gives
    // (0,1,0).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    out.m[0] = c;
    out.m[1] = s;
    out.m[2] = 0.0f;
    out.m[3] = -s;
    out.m[4] = c;
    out.m[5] = 0.0f;
    out.m[6] = 0.0f;
    out.m[7] = 0.0f;
    out.m[8] = 1.0f;
}

void Rotation2D::Set(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // These are the same four values as the upper left 2x2 part of Matrix3Rotation2D.
    m[0] = c;
    m[1] = s;
    m[2] = -s;
    m[3] = c;
}

#include "platform/Safeguards.h"
