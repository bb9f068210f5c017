// Small stateless helpers shared by the troop code and its neighbours.
#include "battle/troops/common/TroopHelpers.h"

#include "core/procs/MemberSerialiser.h"
#include "platform/CrtRand.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

// Offers vector arithmetic, random draws and the archiving of C strings. Vector functions with an
// output write through the reference and return it, so calls can be chained, and a zero vector
// passes through normalising unchanged. The string functions share the archive context: they act
// only while its status is 1 and record there whether each transfer worked, so a failure turns
// later string calls into no-ops until the status is set again.
TVector3& Vec3Normalize(TVector3& v)
{
    const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (lengthSq == 0.0f)
        return v;
    const float inverse = 1.0f / std::sqrt(lengthSq);
    v.x *= inverse;
    v.y *= inverse;
    v.z *= inverse;
    return v;
}

float Vec3DistanceSq(const TVector3& a, const TVector3& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}

float Vec3Distance(const TVector3& a, const TVector3& b)
{
    return std::sqrt(Vec3DistanceSq(a, b));
}

bool Vec3NotEqual(const TVector3& a, const TVector3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

TVector3& Vec3Minimize(TVector3& out, const TVector3& a, const TVector3& b)
{
    out = {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    return out;
}

TVector3& Vec3Maximize(TVector3& out, const TVector3& a, const TVector3& b)
{
    out = {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    return out;
}

float FloatMax(float a, float b)
{
    return a > b ? a : b;
}

// A positive angle turns +y towards +x, as battalion headings do: (0, 1) turned a quarter becomes
// (1, 0).
TVector2& RotateVector2(TVector2& v, float angle)
{
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float x = v.x * c + v.y * s;
    const float y = v.y * c - v.x * s;
    v = {x, y};
    return v;
}

TVector3& TransformPoint(const TVector3& p, const TMatrix4& m, TVector3& out)
{
    // The core transform reads every input before the result is stored.
    out = TransformPoint(p, m);
    return out;
}

float LocalRandomFloat()
{
    // Dividing by 32767 lets the largest draw, 32767, reach 1.0, so callers must allow for both
    // ends.
    constexpr float kScale = 1.0f / 32767.0f;
    return static_cast<float>(platform::CrtRand()) * kScale;
}

int32_t LocalRandomRange(int32_t lo, int32_t hi)
{
    // Computed in 64 bits so that a span past the documented limit cannot overflow.
    const int64_t span = static_cast<int64_t>(hi) - lo + 1;
    // For 79 to 80 the span is 2: a draw of 16383 gives 0 and so 79, while 16384 gives 1 and so
    // 80. Dividing by 32768 keeps the largest draw below the span, so hi is not exceeded.
    return static_cast<int32_t>(lo + static_cast<int64_t>(platform::CrtRand()) * span / 32768);
}

StrHandle& StrHandleInitFromCStr(StrHandle& member, const char* text)
{
    member = text != nullptr ? StrHandle(text) : StrHandle();
    return member;
}

uint32_t GetLeadingWord(const void* object)
{
    uint32_t word = 0;
    // Copying bytes avoids alignment and aliasing trouble; the object must be non-null and at
    // least four bytes long.
    std::memcpy(&word, object, sizeof word);
    return word;
}

namespace
{
/// The longest text the reader accepts; archives never hold longer member texts.
constexpr uint32_t kMaxCStringLength = 1u << 20;

CArchive* ActiveArchive()
{
    SArchiveContext& context = GetArchiveContext();
    return context.uStatus == 1 ? context.pArchive : nullptr;
}

void SetStatus(bool ok)
{
    GetArchiveContext().uStatus = ok ? 1 : 0;
}
} // namespace

void SerializeCString(const char* name, char** text)
{
    CArchive* archive = ActiveArchive();
    if (archive == nullptr)
        return;
    if (archive->IsReading())
        ArchiveReadCString(name, text);
    else
        ArchiveWriteCString(name, text);
}

void ArchiveWriteCString(const char* name, char** text)
{
    CArchive* archive = ActiveArchive();
    if (archive == nullptr || text == nullptr)
        return;
    // The length counts the terminator, which leaves 0 free for a null text: an empty text writes
    // 1, a three-letter one 4.
    const uint32_t length = *text != nullptr ? static_cast<uint32_t>(std::strlen(*text) + 1) : 0u;
    SetStatus(archive->WriteUInt(length, name));
    if (length > 0 && GetArchiveContext().uStatus == 1)
        SetStatus(archive->WriteBytes(*text, length, name));
}

void ArchiveReadCString(const char* name, char** text)
{
    CArchive* archive = ActiveArchive();
    if (archive == nullptr || text == nullptr)
        return;
    uint32_t length = 0;
    SetStatus(archive->ReadUInt(&length, name));
    if (GetArchiveContext().uStatus != 1 || length == 0)
        return;
    // The length comes from the archive: a length no archive text has, a failed allocation or bytes the
    // archive does not hold stop the description and leave the member as it was.
    std::unique_ptr<char[]> buffer(length <= kMaxCStringLength ? new (std::nothrow) char[length] : nullptr);
    if (buffer == nullptr)
    {
        SetStatus(false);
        return;
    }
    SetStatus(archive->ReadBytes(buffer.get(), length, name));
    if (GetArchiveContext().uStatus != 1)
        return;
    // Ends the text even when the archived bytes carry no terminator.
    buffer[length - 1] = '\0';
    // The old text goes only after the new one has been read in full. It must be null or come from
    // new[], as the member takes over such a buffer here.
    delete[] * text;
    *text = buffer.release();
}

bool IsCombatAction(uint32_t action)
{
    return action == 3 || action == 5 || action == 6 || action == 8 || action == 9;
}
#include "platform/Safeguards.h"
