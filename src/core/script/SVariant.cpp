// Script values: ownership of the copied battle-AI records and the argument readers.
#include "core/script/SVariant.h"

#include <cstring>
#include <new>
#include <utility>

namespace
{
// The record types are only declared, so their size has to be passed in. The bytes are copied into
// raw storage without a constructor, which FreeRecord matches with a plain operator delete.
template <class T> T* CopyRecord(const T* source, size_t size)
{
    if (!source)
        return nullptr;
    void* storage = ::operator new(size);
    std::memcpy(storage, source, size);
    return static_cast<T*>(storage);
}

/// The value at the index when the reader may go on; advances the index, clears ok when nothing is there.
const SVariant* NextArg(const VariantList& args, bool& ok, size_t& index, EVariantType type)
{
    // Once ok is false the index stays put, so a native function can call several readers in a row
    // and test ok once after the last.
    if (!ok)
        return nullptr;
    const size_t at = index++;
    if (at >= args.size() || args[at].GetType() != type)
    {
        ok = false;
        return nullptr;
    }
    return &args[at];
}
} // namespace

SVariant::SVariant(const game::SAI_FightPower* record) : m_variable_type(VARIANT_FIGHT_POWER)
{
    m_variable.m_fp = CopyRecord(record, kFightPowerSize);
}

SVariant::SVariant(const game::CAI_NeededResources* record) : m_variable_type(VARIANT_NEEDED_RESOURCES)
{
    m_variable.m_nr = CopyRecord(record, kNeededResourcesSize);
}

SVariant::SVariant(const SVariant& other)
    : m_variable(other.m_variable), m_variable_type(other.m_variable_type)
{
    // The initializer copied the other variant's pointer; without a copy of the record both
    // destructors would free the same storage.
    if (m_variable_type == VARIANT_FIGHT_POWER)
        m_variable.m_fp = CopyRecord(other.m_variable.m_fp, kFightPowerSize);
    else if (m_variable_type == VARIANT_NEEDED_RESOURCES)
        m_variable.m_nr = CopyRecord(other.m_variable.m_nr, kNeededResourcesSize);
}

SVariant::SVariant(SVariant&& other) noexcept
    : m_variable(other.m_variable), m_variable_type(other.m_variable_type)
{
    // The untagged source no longer owns the record, so its destructor frees nothing.
    other.m_variable_type = VARIANT_NONE;
}

SVariant& SVariant::operator=(const SVariant& other)
{
    // The copy is made first and then moved in, so a failed allocation leaves this value
    // unchanged.
    if (this != &other)
        *this = SVariant(other);
    return *this;
}

SVariant& SVariant::operator=(SVariant&& other) noexcept
{
    // A self-move would free the record and then keep the pointer to it.
    if (this != &other)
    {
        FreeRecord();
        m_variable = other.m_variable;
        m_variable_type = std::exchange(other.m_variable_type, VARIANT_NONE);
    }
    return *this;
}

SVariant::~SVariant()
{
    FreeRecord();
}

// Leaves tag and pointer as they are, so callers must overwrite them or be ending the object's
// life. A null record is fine to delete.
void SVariant::FreeRecord()
{
    if (m_variable_type == VARIANT_FIGHT_POWER)
        ::operator delete(m_variable.m_fp);
    else if (m_variable_type == VARIANT_NEEDED_RESOURCES)
        ::operator delete(m_variable.m_nr);
}

void ScriptArgGetBool(bool& out, const VariantList& args, bool& ok, size_t& index)
{
    if (const SVariant* value = NextArg(args, ok, index, VARIANT_BOOL))
        out = value->GetBool();
}

void ScriptArgGetFloat(float& out, const VariantList& args, bool& ok, size_t& index)
{
    // Integers are stored as numbers too, so they are accepted here; the double is narrowed to
    // float.
    if (const SVariant* value = NextArg(args, ok, index, VARIANT_NUMBER))
        out = static_cast<float>(value->GetNumber());
}

void ScriptArgGetText(const char*& out, const VariantList& args, bool& ok, size_t& index)
{
    // The text is not copied, so it has to outlive the use of the output.
    if (const SVariant* value = NextArg(args, ok, index, VARIANT_TEXT))
        out = value->GetText() ? value->GetText() : "";
}

void ScriptArgGetFightPower(const game::SAI_FightPower*& out, const VariantList& args, bool& ok,
                            size_t& index)
{
    const SVariant* value = NextArg(args, ok, index, VARIANT_FIGHT_POWER);
    if (!value)
        return;
    // The type can match while the record is null; the index has already moved on by then.
    if (!value->GetFightPower())
    {
        ok = false;
        return;
    }
    out = value->GetFightPower();
}

#include "platform/Safeguards.h"
