// The member serialiser: the archive context and the member primitives.
#include "core/procs/MemberSerialiser.h"

#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"

#include <cstdio>
#include <memory>
#include <new>

#include "platform/Safeguards.h"

namespace
{
// The one context all the primitives share. Status 1 lets a description go on and 0 stops it, so
// descriptions need not check the result of each member.
SArchiveContext g_ArchiveContext;
SArchiveContext* g_pInstalledContext = nullptr;
bool g_bArchiveContextInstalled = false;

/// The archive while the description may go on, else null.
CArchive* ActiveArchive()
{
    // Asked afresh by each primitive, so after a failure the following members are skipped until
    // something sets the status back to 1.
    return g_ArchiveContext.uStatus == 1 ? g_ArchiveContext.pArchive : nullptr;
}

void SetStatus(bool bOk)
{
    g_ArchiveContext.uStatus = bOk ? 1 : 0;
}

/// One value through the read or the write operation of its kind.
template <class Read, class Write> void SingleValue(Read&& read, Write&& write)
{
    CArchive* archive = ActiveArchive();
    if (archive == nullptr)
        return;
    // The direction is chosen at run time, so one description serves both loading and saving and
    // keeps the members in the same order.
    SetStatus(archive->IsReading() ? read(*archive) : write(*archive));
}

template <class T, size_t N> void FixedArray(const char* pszName, T (*pValues)[N])
{
    CArchive* archive = ActiveArchive();
    // When the member is not found, the array and the status stay as they are.
    if (archive == nullptr || !archive->FindMember(pszName, 0, false))
        return;
    archive->BeginMember(pszName, true);
    // Stops at the first failure: the elements after it are neither read nor written.
    for (size_t i = 0; i < N && g_ArchiveContext.uStatus == 1; ++i)
    {
        // Holds names such as "[0]" or "[19]"; even the longest int with its brackets and
        // terminator needs only 14 characters.
        char element[16];
        std::snprintf(element, sizeof element, "[%d]", static_cast<int>(i));
        T& value = (*pValues)[i];
        // Types other than float and StrHandle fall through to the unsigned calls, so a new
        // element type may need its own branch.
        if constexpr (std::is_same_v<T, float>)
            SetStatus(archive->IsReading() ? archive->ReadFloat(&value, element)
                                           : archive->WriteFloat(value, element));
        else if constexpr (std::is_same_v<T, StrHandle>)
        {
            if (archive->IsReading())
                SetStatus(archive->ReadStrHandle(&value, element));
            else
            {
                // Only writing a handle is bracketed as nested; SerializeStrHandle does the same
                // for a single one.
                archive->BeginNested();
                SetStatus(archive->WriteStrHandle(value, element));
                archive->EndNested();
            }
        }
        else
            SetStatus(archive->IsReading() ? archive->ReadUInt(&value, element)
                                           : archive->WriteUInt(value, element));
    }
    // Reached after a failed element too, so the BeginMember above is always matched.
    archive->EndMember(pszName);
}
} // namespace

bool ArchiveContextInit()
{
    // A second call is refused, so it cannot reset a context that is in use.
    if (g_bArchiveContextInstalled)
        return false;
    g_ArchiveContext.pArchive = nullptr;
    // Only the mask is reset, not apRegistered, so an entry's pointer should be used only when its
    // bit is set.
    g_ArchiveContext.uRegisteredMask = 0;
    // The primitives that need status 1 do nothing until a Section answer, or a caller through
    // GetArchiveContext, sets it.
    g_ArchiveContext.uStatus = 0;
    g_pInstalledContext = &g_ArchiveContext;
    g_bArchiveContextInstalled = true;
    return true;
}

void ArchiveContextClear()
{
    // Only the flag drops; the archive pointer and status keep their values until the next
    // ArchiveContextInit.
    g_bArchiveContextInstalled = false;
}

bool ArchiveContextIsInstalled()
{
    return g_bArchiveContextInstalled && g_pInstalledContext != nullptr;
}

SArchiveContext& GetArchiveContext()
{
    return g_ArchiveContext;
}

void ArchiveRegisterObject(uint32_t uEntry, void* pObject)
{
    if (uEntry >= kArchiveRegisteredEntries)
        return;
    // The range check above guards both the shift and the table index. Entry 3 sets the bit with
    // value 8; registering an entry again replaces its pointer.
    g_ArchiveContext.uRegisteredMask |= 1u << uEntry;
    g_ArchiveContext.apRegistered[uEntry] = pObject;
}

namespace archive_detail
{
bool Accepts(uint32_t uCategory)
{
    CArchive* archive = g_ArchiveContext.pArchive;
    return archive != nullptr && archive->AcceptsClass(uCategory);
}

void Section(const char* pszPrefix, const char* pszClass)
{
    // The sections are sent whatever the status, and their answers replace it.
    if (CArchive* archive = g_ArchiveContext.pArchive)
        SetStatus(archive->Section(std::string(pszPrefix) + pszClass));
}

void BeginFather()
{
    // Sent whatever the status, as in EndFather, so the pair still balances when a member between
    // them fails.
    if (CArchive* archive = g_ArchiveContext.pArchive)
        archive->BeginMember("FATHER", true);
}

void EndFather()
{
    if (CArchive* archive = g_ArchiveContext.pArchive)
        archive->EndMember("FATHER");
}
} // namespace archive_detail

void SerializeBool(const char* pszName, bool* pValue)
{
    // Reading passes the pointer and writing the value. The lambdas capture by reference, which is
    // sound because SingleValue runs them before it returns.
    SingleValue([&](CArchive& a) { return a.ReadBool(pValue, pszName); },
                [&](CArchive& a) { return a.WriteBool(*pValue, pszName); });
}

void SerializeUInt(const char* pszName, uint32_t* pValue)
{
    SingleValue([&](CArchive& a) { return a.ReadUInt(pValue, pszName); },
                [&](CArchive& a) { return a.WriteUInt(*pValue, pszName); });
}

void SerializeDword(const char* pszName, uint32_t* pValue)
{
    // Same C++ type as SerializeUInt but different archive operations, so the two are not
    // interchangeable for a member.
    SingleValue([&](CArchive& a) { return a.ReadDword(pValue, pszName); },
                [&](CArchive& a) { return a.WriteDword(*pValue, pszName); });
}

void SerializeMemberInt(const char* pszName, int32_t* pValue)
{
    SingleValue([&](CArchive& a) { return a.ReadInt(pValue, pszName); },
                [&](CArchive& a) { return a.WriteInt(*pValue, pszName); });
}

void SerializeFloat(const char* pszName, float* pValue)
{
    SingleValue([&](CArchive& a) { return a.ReadFloat(pValue, pszName); },
                [&](CArchive& a) { return a.WriteFloat(*pValue, pszName); });
}

void SerializeVector2(const char* pszName, TVector2* pValue)
{
    SingleValue([&](CArchive& a) { return a.ReadVector2(pValue, pszName); },
                [&](CArchive& a) { return a.WriteVector2(*pValue, pszName); });
}

void SerializeVector3(const char* pszName, TVector3* pValue)
{
    SingleValue([&](CArchive& a) { return a.ReadVector3(pValue, pszName); },
                [&](CArchive& a) { return a.WriteVector3(*pValue, pszName); });
}

void SerialMemberDword(const char* pszName, void* pValue)
{
    // The size is fixed at 4, so pValue must point to a four-byte value.
    SingleValue([&](CArchive& a) { return a.ReadEnum(pValue, 4, pszName); },
                [&](CArchive& a) { return a.WriteEnum(pValue, 4, pszName); });
}

void SerializeStrHandle(const char* pszName, StrHandle* pValue)
{
    // Does not use SingleValue because the write needs the nested bracket around it.
    CArchive* archive = ActiveArchive();
    if (archive == nullptr)
        return;
    if (archive->IsReading())
    {
        SetStatus(archive->ReadStrHandle(pValue, pszName));
        return;
    }
    archive->BeginNested();
    SetStatus(archive->WriteStrHandle(*pValue, pszName));
    archive->EndNested();
}

void SerializeString(const char* pszName, std::string* pValue)
{
    CArchive* archive = ActiveArchive();
    if (archive == nullptr || !archive->FindMember(pszName, 0, false))
        return;
    // The member holds a length and then that many bytes, terminator included: "abc" is written as
    // 4 followed by four bytes, and an empty string as 1 and a single zero byte.
    archive->BeginMember(pszName, true);
    if (archive->IsReading())
    {
        // A length of 0 allocates nothing and gives an empty string without ending the status.
        uint32_t length = 0;
        SetStatus(archive->ReadUInt(&length, nullptr));
        std::unique_ptr<char[]> text;
        if (g_ArchiveContext.uStatus == 1 && length != 0)
        {
            // The length comes from the archive: a failed allocation stops the description, not the program.
            text.reset(new (std::nothrow) char[length]);
            SetStatus(text != nullptr);
            if (g_ArchiveContext.uStatus == 1)
                SetStatus(archive->ReadBytes(text.get(), length, nullptr));
        }
        // The text ends at its terminator, or after the bytes read when there is none.
        pValue->clear();
        // The string was cleared first, so a failed read leaves it empty rather than with its old
        // or partial text.
        if (g_ArchiveContext.uStatus == 1 && text != nullptr)
            for (uint32_t i = 0; i < length && text[i] != '\0'; ++i)
                pValue->push_back(text[i]);
    }
    else
    {
        // One more than size() for the terminator, which c_str() guarantees is there to be
        // written.
        const auto length = static_cast<uint32_t>(pValue->size() + 1);
        SetStatus(archive->WriteUInt(length, nullptr));
        if (g_ArchiveContext.uStatus == 1)
            SetStatus(archive->WriteBytes(pValue->c_str(), length, nullptr));
    }
    archive->EndMember(pszName);
}

void SerializeVector3Array3(const char* pszName, float (*pValues)[3])
{
    // Three floats, not three vectors. The pointer to the whole array lets the compiler deduce the
    // count, here and in the wrappers below, so it cannot disagree with the type.
    FixedArray(pszName, pValues);
}

void SerializeUIntArray3(const char* pszName, uint32_t (*pValues)[3])
{
    FixedArray(pszName, pValues);
}

void SerializeFloatArray5(const char* pszName, float (*pValues)[5])
{
    FixedArray(pszName, pValues);
}

void SerializeFloatArray7(const char* pszName, float (*pValues)[7])
{
    FixedArray(pszName, pValues);
}

void SerializeFloatArray16(const char* pszName, float (*pValues)[16])
{
    FixedArray(pszName, pValues);
}

void SerializeStrHandleArray20(const char* pszName, StrHandle (*pValues)[20])
{
    FixedArray(pszName, pValues);
}

void SerialMemberObject(const char* pszName, IArchiveDescribable* pObject)
{
    CArchive* archive = ActiveArchive();
    if (archive == nullptr || pObject == nullptr || !archive->FindMember(pszName, 0, false))
        return;
    archive->BeginMember(pszName, true);
    // Runs the object's own primitives inside this member. They share the status, so a 0 left
    // behind also stops the members that follow.
    pObject->Describe();
    // The object's routine may not change the archive, but it may end the context's status.
    if (g_ArchiveContext.pArchive != nullptr)
        g_ArchiveContext.pArchive->EndMember(pszName);
}

void SerialMemberOwnedPointer(const char* /*pszName*/, IArchiveDescribable* pObject)
{
    // Starts as the pointer's own state; reading replaces it with the archived flag. Nothing is
    // created here, so an object to be loaded must exist beforehand.
    bool bPresent = pObject != nullptr;
    SerializeBool(nullptr, &bPresent);
    if (bPresent && pObject != nullptr)
        pObject->Describe();
}

void SerializePointer(const char* pszName, CProc** ppProc)
{
    // Takes the archive without checking the status, so the member is still opened and closed
    // after an earlier failure; only its content depends on the status.
    CArchive* archive = g_ArchiveContext.pArchive;
    if (archive == nullptr)
        return;
    bool bSet = *ppProc != nullptr;
    if (!archive->FindMember(pszName, 1, bSet))
        return;
    archive->BeginMember(pszName, bSet);
    if (g_ArchiveContext.uStatus == 1)
    {
        if (archive->IsReading())
        {
            SetStatus(archive->ReadBool(&bSet, nullptr));
            uint32_t position = 0;
            if (g_ArchiveContext.uStatus == 1 && bSet)
                SetStatus(archive->ReadUInt(&position, ":preorder:"));
            // Turning the position back into a proc is not part of this system.
            *ppProc = nullptr;
        }
        else
        {
            SetStatus(archive->WriteBool(bSet, nullptr));
            if (g_ArchiveContext.uStatus == 1 && bSet)
            {
                CProc* proc = *ppProc;
                // A tag of -1 means the proc has no number yet, so its tree is asked to number it
                // first.
                if (proc->GetFactoryTag() == -1 && proc->GetTree() != nullptr)
                    proc->GetTree()->NumberForArchive(proc);
                // Must be read after the numbering above. A proc without a tree keeps -1, which
                // becomes 4294967295 here.
                uint32_t position = static_cast<uint32_t>(proc->GetFactoryTag());
                archive->BeginNested();
                SerializeUInt(":preorder:", &position);
                archive->EndNested();
            }
        }
    }
    archive->EndMember(pszName);
}
