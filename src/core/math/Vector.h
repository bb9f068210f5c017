// Two-, three- and four-component float vectors and the arithmetic the math library builds on.
#pragma once

// The math records are plain data, so that pooled lists can hold them: `TVector3 v{}` is zero, `TVector3 v;`
// is left uninitialised.

#include <cmath>

struct TVector2
{
    float x;
    float y;
};

struct TVector3
{
    float x;
    float y;
    float z;
};

struct TVector4
{
    float x;
    float y;
    float z;
    float w;
};

inline TVector2 operator+(const TVector2& a, const TVector2& b)
{
    return {a.x + b.x, a.y + b.y};
}

inline TVector2 operator-(const TVector2& a, const TVector2& b)
{
    return {a.x - b.x, a.y - b.y};
}

inline TVector2 operator*(const TVector2& v, float s)
{
    return {v.x * s, v.y * s};
}

inline float Dot(const TVector2& a, const TVector2& b)
{
    return a.x * b.x + a.y * b.y;
}

/// The z component of the 3-D cross product: a.x·b.y - a.y·b.x.
inline float Cross(const TVector2& a, const TVector2& b)
{
    return a.x * b.y - a.y * b.x;
}

inline TVector3 operator+(const TVector3& a, const TVector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline TVector3 operator-(const TVector3& a, const TVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline TVector3 operator-(const TVector3& v)
{
    return {-v.x, -v.y, -v.z};
}

inline TVector3 operator*(const TVector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

inline float Dot(const TVector3& a, const TVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline TVector3 Cross(const TVector3& a, const TVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float LengthSquared(const TVector3& v)
{
    return Dot(v, v);
}

inline float Length(const TVector3& v)
{
    return std::sqrt(Dot(v, v));
}

/// Unit vector along v; a vector whose squared length is 0 comes back as (0, 0, 0) rather than NaN.
inline TVector3 Normalise(const TVector3& v)
{
    const float lengthSquared = Dot(v, v);
    if (!(lengthSquared > 0.0f))
        return {};
    return v * (1.0f / std::sqrt(lengthSquared));
}

/// Copies all four values bit for bit.
inline void Vec4Copy(TVector4& out, const TVector4& v)
{
    out = v;
}

inline void Vec4Set(TVector4& out, const TVector3& v, float w)
{
    out = {v.x, v.y, v.z, w};
}
