// Quaternion conversions and interpolation.
#include "core/math/Quaternion.h"

#include <cmath>

// Converts between quaternions and the rotation part of row-indexed 4x4 matrices, and blends two
// rotations. The two conversions share one sign layout, so a unit q turned into a matrix and back
// gives q or -q, which are the same rotation. Nothing here normalises: a quaternion of length n
// yields a matrix scaled by n squared, and the blend expects unit inputs.
void QuaternionIdentity(TQuaternion& q)
{
    q = {0.0f, 0.0f, 0.0f, 1.0f};
}

void QuaternionFromMatrix(TQuaternion& out, const TMatrix4& m)
{
    const auto at = [&m](int row, int column) { return m.m[4 * row + column]; };
    const float trace = m.m[0] + m.m[5] + m.m[10];
    // A positive trace makes s greater than 1, so the division is well conditioned. The identity
    // has trace 3: s = 2, w = 1 and x = y = z = 0.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        const float k = 0.5f / s;
        out.w = s / 2.0f;
        out.x = k * (m.m[6] - m.m[9]);
        out.y = k * (m.m[8] - m.m[2]);
        out.z = k * (m.m[1] - m.m[4]);
        return;
    }
    // Work from the largest diagonal element; its square root is at least 1 here, so never divides by 0.
    int i = m.m[5] > m.m[0] ? 1 : 0;
    if (m.m[10] > at(i, i))
        i = 2;
    // j and k follow i cyclically, which keeps the sign of w right. A half turn about z has
    // diagonal (-1, -1, 1): i = 2, j = 0, k = 1, s = 2, so z = 1 and the rest are 0.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const float s = std::sqrt(at(i, i) - at(j, j) - at(k, k) + 1.0f);
    const float scale = 0.5f / s;
    float components[3];
    components[i] = s / 2.0f;
    components[j] = scale * (at(i, j) + at(j, i));
    components[k] = scale * (at(i, k) + at(k, i));
    out.x = components[0];
    out.y = components[1];
    out.z = components[2];
    out.w = scale * (at(j, k) - at(k, j));
}

void QuaternionToMatrix(TMatrix4& out, const TQuaternion& q)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    out.m[0] = w * w + x * x - y * y - z * z;
    out.m[1] = 2.0f * (x * y + w * z);
    out.m[2] = 2.0f * (x * z - w * y);
    out.m[3] = 0.0f;
    out.m[4] = 2.0f * (x * y - w * z);
    out.m[5] = w * w + y * y - x * x - z * z;
    out.m[6] = 2.0f * (y * z + w * x);
    out.m[7] = 0.0f;
    out.m[8] = 2.0f * (w * y + x * z);
    out.m[9] = 2.0f * (y * z - w * x);
    out.m[10] = w * w + z * z - x * x - y * y;
    out.m[11] = 0.0f;
    out.m[12] = out.m[13] = out.m[14] = 0.0f;
    out.m[15] = 1.0f;
}

void QuaternionSlerp(TQuaternion& out, const TQuaternion& q, const TQuaternion& p, float t)
{
    TQuaternion other = p;
    float cosine = q.x * p.x + q.y * p.y + q.z * p.z + q.w * p.w;
    if (cosine < 0.0f)
    {
        // -p is the same rotation as p; negating it picks the shorter of the two arcs.
        other = {-p.x, -p.y, -p.z, -p.w};
        cosine = -cosine;
    }
    float a = 1.0f - t;
    float b = t;
    // Nearly equal inputs keep the linear weights, as sine would be close to 0. A cosine rounded
    // slightly above 1 also stays out of acos this way. With cosine 0 and t = 0.5, both weights
    // are about 0.707.
    if (!(1.0f - cosine < 0.000001f))
    {
        const float theta = std::acos(cosine);
        const float sine = std::sin(theta);
        a = std::sin((1.0f - t) * theta) / sine;
        b = std::sin(t * theta) / sine;
    }
    out = {a * q.x + b * other.x, a * q.y + b * other.y, a * q.z + b * other.z, a * q.w + b * other.w};
}

#include "platform/Safeguards.h"
