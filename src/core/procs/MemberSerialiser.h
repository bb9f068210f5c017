// The member serialiser: the process-wide archive context, the archive interface, the describe-routine frame
// and the member primitives that read or write one member each, depending on the archive's direction.
#pragma once

#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

class CProc;

/// An archive: the game installs none, so every describe routine and primitive is without effect in a normal
/// run; tests install their own.
class CArchive
{
public:
    virtual ~CArchive() = default;

    bool IsReading() const { return m_bReading; }

    /// Kind 0: a named member, fixed array or member object (present is false); kind 1: a container,
    /// optional object or proc reference (present tells whether it is set). False: the member takes no part.
    virtual bool FindMember(const char* pszName, uint32_t uKind, bool bPresent) = 0;
    /// A mark some describe routines give while reading; its meaning is the archive's.
    virtual void ReadMark() {}

    virtual bool ReadBytes(void* pBuffer, uint32_t uCount, const char* pszName) = 0;
    virtual bool ReadEnum(void* pValue, uint32_t uSize, const char* pszName) = 0;
    virtual bool ReadStrHandle(StrHandle* pValue, const char* pszName) = 0;
    virtual bool ReadVector2(TVector2* pValue, const char* pszName) = 0;
    virtual bool ReadVector3(TVector3* pValue, const char* pszName) = 0;
    virtual bool ReadFloat(float* pValue, const char* pszName) = 0;
    virtual bool ReadDword(uint32_t* pValue, const char* pszName) = 0;
    virtual bool ReadUInt(uint32_t* pValue, const char* pszName) = 0;
    virtual bool ReadInt(int32_t* pValue, const char* pszName) = 0;
    virtual bool ReadBool(bool* pValue, const char* pszName) = 0;

    virtual bool WriteBytes(const void* pBuffer, uint32_t uCount, const char* pszName) = 0;
    virtual bool WriteEnum(const void* pValue, uint32_t uSize, const char* pszName) = 0;
    virtual bool WriteStrHandle(const StrHandle& value, const char* pszName) = 0;
    virtual bool WriteVector2(const TVector2& value, const char* pszName) = 0;
    virtual bool WriteVector3(const TVector3& value, const char* pszName) = 0;
    virtual bool WriteFloat(float value, const char* pszName) = 0;
    virtual bool WriteDword(uint32_t value, const char* pszName) = 0;
    virtual bool WriteUInt(uint32_t value, const char* pszName) = 0;
    virtual bool WriteInt(int32_t value, const char* pszName) = 0;
    virtual bool WriteBool(bool value, const char* pszName) = 0;

    /// Bracket a member that has parts of its own.
    virtual void BeginMember(const char* pszName, bool bPresent) = 0;
    virtual void EndMember(const char* pszName) = 0;
    /// Receives "BEGIN_" or "END_" and the class name; the answer becomes the status.
    virtual bool Section(const std::string& text) = 0;
    virtual bool AcceptsClass(uint32_t uCategory) = 0;
    /// Bracket a nested value while storing (string handles and proc references).
    virtual void BeginNested() = 0;
    virtual void EndNested() = 0;

protected:
    explicit CArchive(bool bReading) : m_bReading(bReading) {}

private:
    bool m_bReading;
};

inline constexpr uint32_t kArchiveRegisteredEntries = 22;
inline constexpr uint32_t kArchiveEntryNavMap = 6;
inline constexpr uint32_t kArchiveEntryObjectPool = 18;

/// Category masks a describe routine offers to AcceptsClass.
inline constexpr uint32_t kArchiveCategoryBattle = 17;
inline constexpr uint32_t kArchiveCategoryOther = 1;

struct SArchiveContext
{
    CArchive* pArchive = nullptr;
    uint32_t uRegisteredMask = 0; ///< bit n set while entry n holds a reference
    void* apRegistered[kArchiveRegisteredEntries] = {};
    uint8_t uStatus = 0; ///< 1 lets the description go on; the primitives do nothing otherwise
};

/// Installs the process's context with no archive and status 0; false, changing nothing, when installed.
bool ArchiveContextInit();
/// Clears the installed flag.
void ArchiveContextClear();
bool ArchiveContextIsInstalled();
/// The process's one context (also while not installed).
SArchiveContext& GetArchiveContext();
/// Stores a reference in a registered-object entry and sets its bit; nothing for an entry past the table.
void ArchiveRegisterObject(uint32_t uEntry, void* pObject);

/// A class that describes its persistent members to the installed archive.
class IArchiveDescribable
{
public:
    virtual void Describe() = 0;

protected:
    ~IArchiveDescribable() = default;
};

/// The frame of every describe routine: the BEGIN_ section, the base class's routine inside "FATHER", the
/// members while the status is 1, the END_ section. Nothing at all without an installed archive.
template <class Base, class Members>
void DescribeClass(const char* pszClass, uint32_t uCategory, Base&& describeBase, Members&& describeMembers);

/// Describes a class without a base class.
template <class Members>
void DescribeClass(const char* pszClass, uint32_t uCategory, Members&& describeMembers)
{
    DescribeClass(pszClass, uCategory, nullptr, static_cast<Members&&>(describeMembers));
}

// Single values: each reads or writes its member while the status is 1. The name may be null.
void SerializeBool(const char* pszName, bool* pValue);
void SerializeUInt(const char* pszName, uint32_t* pValue);
void SerializeDword(const char* pszName, uint32_t* pValue);
void SerializeMemberInt(const char* pszName, int32_t* pValue);
void SerializeFloat(const char* pszName, float* pValue);
void SerializeVector2(const char* pszName, TVector2* pValue);
void SerializeVector3(const char* pszName, TVector3* pValue);
/// An enumeration held in four bytes.
void SerialMemberDword(const char* pszName, void* pValue);
void SerializeStrHandle(const char* pszName, StrHandle* pValue);
/// Stored as its length with the terminator, then the bytes with the terminator.
void SerializeString(const char* pszName, std::string* pValue);

// Fixed arrays: the elements "[0]", "[1]", ... inside the member, stopping at the first failure.
void SerializeVector3Array3(const char* pszName, float (*pValues)[3]);
void SerializeUIntArray3(const char* pszName, uint32_t (*pValues)[3]);
void SerializeFloatArray5(const char* pszName, float (*pValues)[5]);
void SerializeFloatArray7(const char* pszName, float (*pValues)[7]);
void SerializeFloatArray16(const char* pszName, float (*pValues)[16]);
void SerializeStrHandleArray20(const char* pszName, StrHandle (*pValues)[20]);

/// A member object described by its own routine inside the member.
void SerialMemberObject(const char* pszName, IArchiveDescribable* pObject);
/// An optional object: a presence flag, then the object's routine when there is one.
void SerialMemberOwnedPointer(const char* pszName, IArchiveDescribable* pObject);
/// A reference to another proc: stored as its pre-order position in the process tree; reading gives null.
void SerializePointer(const char* pszName, CProc** ppProc);

// Template definition.

namespace archive_detail
{
bool Accepts(uint32_t uCategory);
void Section(const char* pszPrefix, const char* pszClass);
void BeginFather();
void EndFather();
} // namespace archive_detail

template <class Base, class Members>
void DescribeClass(const char* pszClass, uint32_t uCategory, Base&& describeBase, Members&& describeMembers)
{
    SArchiveContext& context = GetArchiveContext();
    if (context.pArchive == nullptr)
        return;
    if (archive_detail::Accepts(uCategory))
        archive_detail::Section("BEGIN_", pszClass);
    if constexpr (!std::is_same_v<std::decay_t<Base>, std::nullptr_t>)
    {
        archive_detail::BeginFather();
        describeBase();
        archive_detail::EndFather();
    }
    if (context.uStatus == 1 && archive_detail::Accepts(uCategory))
        describeMembers();
    if (archive_detail::Accepts(uCategory))
        archive_detail::Section("END_", pszClass);
}
