// Row-major 3x3 float matrices and the 2x2 rotation of the ground plane.
#pragma once

#include "core/math/Vector.h"

/// Three rows of three floats, element (r, c) at index 3r + c.
struct TMatrix3
{
    float m[9];
};

/// All nine elements times the factor.
void Matrix3Scale(TMatrix3& m, float factor);
/// Row i = v for i in 0..2; any other index does nothing.
void Matrix3SetRow(TMatrix3& m, unsigned index, const TVector3& row);
/// The transposed matrix of cofactors.
void Matrix3Adjugate(TMatrix3& out, const TMatrix3& m);
/// Adjugate scaled by 1 / determinant; a singular matrix (or a non-finite inverse) gives the identity and
/// false.
bool Matrix3Inverse(TMatrix3& out, const TMatrix3& m);
/// Rows (cos a, sin a, 0), (-sin a, cos a, 0), (0, 0, 1).
void Matrix3Rotation2D(TMatrix3& out, float angle);

/// The 2x2 rotation (cos a, sin a, -sin a, cos a), row-major.
struct Rotation2D
{
    float m[4];

    void Set(float angle);
};
