// Row-major 4x4 float matrices used with row vectors (p' = p·M, translation in elements 12 to 14).
#pragma once

#include "core/math/Vector.h"

/// Element (row r, column c) at index 4r + c. The product A·B applies A first.
struct TMatrix4
{
    float m[16];
};

// Every output may be the same object as an input.

void MatrixIdentity(TMatrix4& m);
void MatrixMultiply(TMatrix4& out, const TMatrix4& a, const TMatrix4& b);
void MatrixMultiplyInPlace(TMatrix4& a, const TMatrix4& b);
void MatrixTranspose(TMatrix4& out, const TMatrix4& m);
void MatrixTransposeInPlace(TMatrix4& m);
/// Cofactor expansion along row 0.
float MatrixDeterminant(const TMatrix4& m);
/// The transposed matrix of cofactors.
void MatrixAdjugate(TMatrix4& out, const TMatrix4& m);
/// Adjugate scaled by 1 / determinant. A singular matrix, or one whose inverse is not finite, gives the
/// identity and false.
bool MatrixInverse(TMatrix4& out, const TMatrix4& m);

void MatrixScaling(TMatrix4& out, float x, float y, float z);
void MatrixTranslation(TMatrix4& out, float x, float y, float z);
// Left-handed rotations by an angle in radians.
void MatrixRotationX(TMatrix4& out, float angle);
void MatrixRotationY(TMatrix4& out, float angle);
void MatrixRotationZ(TMatrix4& out, float angle);

// These write the 3x3 part only. With `resetRest` elements 3, 7, 11 and 12 to 14 become 0 and element 15
// becomes 1; without it the rest of m is left as it was.
/// Rx(angles.x)·Ry(angles.y)·Rz(angles.z).
void MatrixRotationXYZ(TMatrix4& m, const TVector3& angles, bool resetRest);
/// Rz(angles.z)·Ry(angles.y)·Rx(angles.x).
void MatrixRotationZYX(TMatrix4& m, const TVector3& angles, bool resetRest);
/// angles = (pitch, yaw, roll): Rz(roll)·Rx(pitch)·Ry(yaw).
void MatrixRotationYawPitchRoll(TMatrix4& m, const TVector3& angles, bool resetRest);

/// M·S: elements 0, 1 and 2 of every row times the factor.
void MatrixPostScale(TMatrix4& m, float factor);
/// M·S: elements 0, 1 and 2 of every row times x, y and z.
void MatrixPostScale(TMatrix4& m, const TVector3& scale);
/// Writes the scale into elements 0, 5 and 10 and leaves the rest.
void MatrixSetScale(TMatrix4& m, const TVector3& scale);
void MatrixSetTranslation(TMatrix4& m, const TVector3& translation);
void MatrixAddTranslation(TMatrix4& m, const TVector3& translation);
/// (element i, 4 + i, 8 + i) for i in 0..3; (0, 0, 0) for any other index.
TVector3 MatrixGetColumn(const TMatrix4& m, unsigned index);
/// Writes elements 4i to 4i + 2 for i in 0..3; any other index does nothing.
void MatrixSetRow(TMatrix4& m, unsigned index, const TVector3& row);

/// Angles that MatrixRotationZYX turns back into m's rotation. False when element 8 is not strictly between
/// -1 and 1 (a quarter turn about Y); then x is 0 and y, z still rebuild the rotation.
bool MatrixToEulerZYX(const TMatrix4& m, TVector3& angles);

/// Left-handed view matrix looking from eye towards target.
void MatrixLookAt(TMatrix4& out, const TVector3& eye, const TVector3& target, const TVector3& up);
/// View matrix of a camera at position turned by MatrixRotationZYX(angles).
void MatrixView(TMatrix4& out, const TVector3& position, const TVector3& angles);
/// Left-handed perspective projection; fov is horizontal, aspect is width / height. When the parameters
/// give a non-finite element (near = far, fov = 0) the result is the identity and false.
bool MatrixPerspective(TMatrix4& out, float fov, float aspect, float nearPlane, float farPlane);

/// p·M for a point (w = 1: the fourth row is added).
TVector3 TransformPoint(const TVector3& p, const TMatrix4& m);
/// v·M for a direction (the 3x3 part only).
TVector3 TransformVector(const TVector3& v, const TMatrix4& m);
