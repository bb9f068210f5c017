// Small stateless helpers shared by the troop code and its neighbours: 3-D vector arithmetic, a 2-D rotation,
// the local random helpers over the C-runtime sequence, text members and troop-action tests.
#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

/// The program-wide zero vector; "is this point set" asks Vec3NotEqual(point, kZeroVector3).
inline constexpr TVector3 kZeroVector3{0.0f, 0.0f, 0.0f};

/// Scales the vector to length 1; a zero vector is left as it is.
TVector3& Vec3Normalize(TVector3& v);
/// Over all three axes, the height included.
float Vec3DistanceSq(const TVector3& a, const TVector3& b);
float Vec3Distance(const TVector3& a, const TVector3& b);
/// Exact comparison: NaN differs from everything, -0.0 equals 0.0.
bool Vec3NotEqual(const TVector3& a, const TVector3& b);
/// Per component, a's when strictly smaller (larger), else b's.
TVector3& Vec3Minimize(TVector3& out, const TVector3& a, const TVector3& b);
TVector3& Vec3Maximize(TVector3& out, const TVector3& a, const TVector3& b);
/// a when a > b, else b (ties and NaN take b).
float FloatMax(float a, float b);

/// Rotates (x, y) in place: rotating (0, r) by heading h gives the point r ahead along h, (r sin h, r cos h).
TVector2& RotateVector2(TVector2& v, float angle);
/// The point times the matrix with w = 1; out may be the point itself.
TVector3& TransformPoint(const TVector3& p, const TMatrix4& m, TVector3& out);

/// A float in 0..1 from the C-runtime sequence; only for choices that do not touch the game state.
float LocalRandomFloat();
/// lo + rand() * (hi - lo + 1) / 32768, in lo..hi for hi >= lo.
int32_t LocalRandomRange(int32_t lo, int32_t hi);

/// The member takes the handle of the text (none for a null text); any handle it held is released.
StrHandle& StrHandleInitFromCStr(StrHandle& member, const char* text);

/// The object's first 32-bit field: the identity a pointed object is stored under.
uint32_t GetLeadingWord(const void* object);

/// Member-serialiser primitives for an owned zero-terminated text: its length with the terminator (0 for
/// none), then the bytes. Reading replaces the text with a new buffer (delete[] frees it); a length that
/// cannot be a text the archive holds sets the status to 0 and reads nothing.
void SerializeCString(const char* name, char** text);
void ArchiveWriteCString(const char* name, char** text);
void ArchiveReadCString(const char* name, char** text);

/// Whether a troop action is a fighting one: attacking at a distance, melee (also garrisoned), firing from a
/// building, charging.
bool IsCombatAction(uint32_t action);

/// The battle code's "none" test for identifiers, handles and counts.
inline bool IsZero(uint32_t value)
{
    return value == 0;
}
