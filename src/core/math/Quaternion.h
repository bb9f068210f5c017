// Rotation quaternions (x, y, z, w) and their conversion to and from 4x4 matrices.
#pragma once

#include "core/math/Matrix4.h"

struct TQuaternion
{
    float x;
    float y;
    float z;
    float w;
};

void QuaternionIdentity(TQuaternion& q);
/// From the rotation (3x3) part of m.
void QuaternionFromMatrix(TQuaternion& out, const TMatrix4& m);
/// The rotation matrix of q, with no translation.
void QuaternionToMatrix(TMatrix4& out, const TQuaternion& q);
/// Spherical interpolation from q (t = 0) to p (t = 1) the short way; nearly equal inputs blend linearly.
void QuaternionSlerp(TQuaternion& out, const TQuaternion& q, const TQuaternion& p, float t);
