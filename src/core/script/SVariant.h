// The tagged value that crosses between native code and scripts, its sequences and the argument readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace game
{
// Battle-AI records carried by value; the variant copies them as opaque bytes of the sizes below.
struct SAI_FightPower;
struct CAI_NeededResources;
} // namespace game

inline constexpr size_t kFightPowerSize = 20;
inline constexpr size_t kNeededResourcesSize = 40;

enum EVariantType : uint32_t
{
    VARIANT_NONE = 0,
    VARIANT_BOOL = 1,
    VARIANT_NUMBER = 2,
    VARIANT_TEXT = 3,
    VARIANT_POINTER = 4,
    VARIANT_ARRAY_SIZE = 5, ///< the next n values of the sequence are one list
    VARIANT_FIGHT_POWER = 6,
    VARIANT_NEEDED_RESOURCES = 7,
};

/// Tag for building a list marker.
struct SArraySize
{
    uint32_t uSize;
};

struct SVariant
{
    SVariant() { m_variable.m_number = 0.0; }
    SVariant(bool value) : m_variable_type(VARIANT_BOOL) { m_variable.m_bool = value; }
    SVariant(int value) : m_variable_type(VARIANT_NUMBER) { m_variable.m_number = value; }
    SVariant(float value) : m_variable_type(VARIANT_NUMBER)
    {
        m_variable.m_number = static_cast<double>(value);
    }
    SVariant(double value) : m_variable_type(VARIANT_NUMBER) { m_variable.m_number = value; }
    /// Only the pointer is kept: the text belongs to whoever made it.
    SVariant(const char* text) : m_variable_type(VARIANT_TEXT) { m_variable.m_pchar = text; }
    SVariant(void* pointer) : m_variable_type(VARIANT_POINTER) { m_variable.m_pvoid = pointer; }
    SVariant(SArraySize size) : m_variable_type(VARIANT_ARRAY_SIZE) { m_variable.m_array_size = size.uSize; }
    /// Copies the record; null stays null.
    SVariant(const game::SAI_FightPower* record);
    SVariant(const game::CAI_NeededResources* record);
    /// Any other pointer to const would silently become a boolean.
    template <class T>
    requires std::is_const_v<T> SVariant(T*)
    = delete;

    SVariant(const SVariant& other);
    SVariant(SVariant&& other) noexcept;
    SVariant& operator=(const SVariant& other);
    SVariant& operator=(SVariant&& other) noexcept;
    ~SVariant();

    EVariantType GetType() const { return m_variable_type; }
    bool IsNumber() const { return m_variable_type == VARIANT_NUMBER; }
    /// Texts and pointers both count as strings.
    bool IsString() const { return m_variable_type == VARIANT_TEXT || m_variable_type == VARIANT_POINTER; }

    // Raw readers: each returns its member whatever the type is; check the type first.
    bool GetBool() const { return m_variable.m_bool; }
    double GetNumber() const { return m_variable.m_number; }
    const char* GetText() const { return m_variable.m_pchar; }
    void* GetPointer() const { return m_variable.m_pvoid; }
    uint32_t GetArraySize() const { return m_variable.m_array_size; }
    const game::SAI_FightPower* GetFightPower() const
    {
        return m_variable_type == VARIANT_FIGHT_POWER ? m_variable.m_fp : nullptr;
    }
    const game::CAI_NeededResources* GetNeededResources() const
    {
        return m_variable_type == VARIANT_NEEDED_RESOURCES ? m_variable.m_nr : nullptr;
    }

private:
    void FreeRecord();

    union
    {
        bool m_bool;
        double m_number;
        const char* m_pchar;
        void* m_pvoid;
        uint32_t m_array_size;
        game::SAI_FightPower* m_fp;      ///< owned copy
        game::CAI_NeededResources* m_nr; ///< owned copy
    } m_variable;
    EVariantType m_variable_type = VARIANT_NONE;
};

/// A sequence of values: a list marker of n is followed by its n elements (a nested list counts as one).
using VariantList = std::vector<SVariant>;

// Argument readers for native functions. Each does nothing once ok is false; otherwise it advances the index
// by one and, when the value there is missing or of another type, clears ok and leaves the output alone.
void ScriptArgGetBool(bool& out, const VariantList& args, bool& ok, size_t& index);
void ScriptArgGetFloat(float& out, const VariantList& args, bool& ok, size_t& index);
/// A null text reads as "".
void ScriptArgGetText(const char*& out, const VariantList& args, bool& ok, size_t& index);
/// A null record counts as missing; the pointer stays valid while the list lives.
void ScriptArgGetFightPower(const game::SAI_FightPower*& out, const VariantList& args, bool& ok,
                            size_t& index);
