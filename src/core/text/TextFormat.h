// The one formatter of text templates that come from data: UTF-16 output, typed arguments, no printf.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class StrHandle;

/// One typed argument. Texts of either width are texts; integers of any width are integers.
class CFmtArg
{
public:
    enum class EKind : uint8_t
    {
        Signed,
        Unsigned,
        Float,
        NarrowText, ///< Windows-1252
        WideText,   ///< UTF-16
    };

    template <typename T>
    requires std::signed_integral<T> &&(!std::same_as<T, char>)CFmtArg(T value)
        : m_eKind(EKind::Signed), m_iValue(value)
    {
    }
    template <typename T>
    requires std::unsigned_integral<T> &&(!std::same_as<T, bool>)CFmtArg(T value)
        : m_eKind(EKind::Unsigned), m_uValue(value)
    {
    }
    /// A narrow character is its Windows-1252 byte.
    CFmtArg(char value) : m_eKind(EKind::Unsigned), m_uValue(static_cast<unsigned char>(value)) {}
    CFmtArg(double value) : m_eKind(EKind::Float), m_fValue(value) {}
    CFmtArg(float value) : m_eKind(EKind::Float), m_fValue(static_cast<double>(value)) {}
    CFmtArg(const char* text);
    CFmtArg(const char16_t* text);
    CFmtArg(std::string_view text) : m_eKind(EKind::NarrowText), m_narrow(text) {}
    CFmtArg(std::u16string_view text) : m_eKind(EKind::WideText), m_wide(text) {}
    CFmtArg(const std::string& text) : CFmtArg(std::string_view(text)) {}
    CFmtArg(const std::u16string& text) : CFmtArg(std::u16string_view(text)) {}
    /// The handle's own text, in the width it was interned with.
    CFmtArg(const StrHandle& text);
    CFmtArg(bool) = delete;
    CFmtArg(const void*) = delete;

    EKind Kind() const { return m_eKind; }
    bool IsInteger() const { return m_eKind == EKind::Signed || m_eKind == EKind::Unsigned; }
    bool IsText() const { return m_eKind == EKind::NarrowText || m_eKind == EKind::WideText; }
    bool IsNullText() const { return m_bNullText; }
    /// The integer's bits, sign-extended for signed values.
    uint64_t Bits() const { return m_eKind == EKind::Signed ? static_cast<uint64_t>(m_iValue) : m_uValue; }
    double Float() const { return m_fValue; }
    std::string_view Narrow() const { return m_narrow; }
    std::u16string_view Wide() const { return m_wide; }

private:
    EKind m_eKind;
    bool m_bNullText = false; ///< a null text pointer, shown as "(null)"
    union
    {
        int64_t m_iValue;
        uint64_t m_uValue;
        double m_fValue;
    };
    std::string_view m_narrow;
    std::u16string_view m_wide;
};

/// Fills the template with the arguments in order. A directive that finds no argument left, or one of
/// another type, is written out as it stands (the latter still uses up its argument); so is every
/// directive this formatter does not know. In a wide template "%s" takes a text of either width, as does
/// "%S"; "%c" and "%C" take an integer code.
std::u16string FormatTextV(std::u16string_view templ, std::span<const CFmtArg> args);
std::u16string FormatTextV(const StrHandle& templ, std::span<const CFmtArg> args);

template <typename... A> std::u16string FormatText(std::u16string_view templ, const A&... args)
{
    const std::array<CFmtArg, sizeof...(A)> list{CFmtArg(args)...};
    return FormatTextV(templ, list);
}

template <typename... A> std::u16string FormatText(const StrHandle& templ, const A&... args)
{
    const std::array<CFmtArg, sizeof...(A)> list{CFmtArg(args)...};
    return FormatTextV(templ, list);
}
