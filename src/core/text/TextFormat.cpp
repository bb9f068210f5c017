// The template formatter: a small directive parser and hand-written conversions, so that no text from
// data ever becomes a printf format.
#include "core/text/TextFormat.h"

#include "core/strings/StrHandle.h"
#include "platform/CodePage.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{
/// Larger widths or precisions are refused: a template must not make the formatter allocate at will.
constexpr uint32_t kMaxField = 1024;

// Written for a null text argument; width and precision apply to it as to any text, so "%.3s"
// gives "(nu".
constexpr char16_t kNullText[] = u"(null)";

// One parsed directive, filled by Parse and read by the conversion writers. The defaults describe
// a bare "%d": no flags, no width, 32 bits.
struct SDirective
{
    bool bLeft = false;
    bool bPlus = false;
    bool bSpace = false;
    bool bAlt = false;
    bool bZero = false;
    uint32_t uWidth = 0;
    // Empty differs from 0: without a precision, integers get at least one digit and floats six
    // decimals, while ".0" asks for none.
    std::optional<uint32_t> precision;
    uint32_t uIntBits = 32; ///< width of an integer conversion: 8, 16, 32 or 64
    char16_t conv = 0;
};

/// Reads the decimal number at `pos`; false when it is larger than kMaxField.
bool ReadNumber(std::u16string_view templ, size_t& pos, uint32_t& value)
{
    value = 0;
    while (pos < templ.size() && templ[pos] >= u'0' && templ[pos] <= u'9')
    {
        // The limit is checked after each digit, so the value stays far below 32-bit overflow.
        // "1025" fails at its last digit with pos still on the '5'.
        value = value * 10 + static_cast<uint32_t>(templ[pos] - u'0');
        if (value > kMaxField)
            return false;
        ++pos;
    }
    // No digits at all is a success with 0, which is how an absent width passes and how "%.d"
    // means precision 0.
    return true;
}

// pos may equal the text's size, where substr gives an empty view; beyond it substr would throw.
bool StartsWith(std::u16string_view text, size_t pos, std::u16string_view prefix)
{
    return text.substr(pos, prefix.size()) == prefix;
}

// Formats in one pass: Run copies plain text and gives each '%' it finds to Directive, which lets
// Parse fill an SDirective, takes the next argument and has Convert choose a writer. The writers
// finish in Field, which pads into m_out. A directive that cannot be carried out is copied as
// written. An object serves one Run, because the output is moved out and the argument position is
// not reset.
class CFormatter
{
public:
    CFormatter(std::u16string_view templ, std::span<const CFmtArg> args) : m_templ(templ), m_args(args) {}

    std::u16string Run()
    {
        size_t pos = 0;
        while (pos < m_templ.size())
        {
            const size_t percent = m_templ.find(u'%', pos);
            // With no '%' left, percent is npos and the count is cut to the rest of the text, so
            // the tail is copied before the loop ends.
            m_out.append(m_templ.substr(pos, percent - pos));
            if (percent == std::u16string_view::npos)
                break;
            pos = Directive(percent);
        }
        return std::move(m_out);
    }

private:
    /// Handles the directive at `start` (a '%'); returns the position after it.
    size_t Directive(size_t start)
    {
        SDirective d;
        size_t pos = start + 1;
        // Arguments taken by '*' are given back if the directive fails, so it uses up only what it
        // would have used as a whole.
        const size_t argsBefore = m_uNextArg;
        const bool bParsed = Parse(pos, d);
        // Where Parse stopped, also on failure. Text after that point is scanned as plain text
        // again, so "%1025d" comes out whole as "%102" followed by "5d".
        const size_t end = pos;
        // "%%" must be settled before NextArg, as it takes no value.
        if (bParsed && d.conv == u'%')
        {
            m_out.push_back(u'%');
            return end;
        }
        const CFmtArg* pArg = bParsed ? NextArg() : nullptr;
        if (pArg == nullptr || !Convert(d, *pArg))
        {
            // An argument of the wrong type stays used, so later directives keep their own: "%d
            // %s" with the texts "a" and "b" gives "%d b".
            if (!bParsed || pArg == nullptr)
                m_uNextArg = argsBefore;
            m_out.append(m_templ.substr(start, end - start));
        }
        return end;
    }

    const CFmtArg* NextArg() { return m_uNextArg < m_args.size() ? &m_args[m_uNextArg++] : nullptr; }

    /// A '*' width or precision: the next argument, which must be an integer.
    bool StarValue(int64_t& value)
    {
        const CFmtArg* pArg = NextArg();
        if (pArg == nullptr || !pArg->IsInteger())
            return false;
        // Only the low 32 bits count, read as signed, so a 32-bit -5 stays negative however it was
        // widened.
        value = static_cast<int32_t>(pArg->Bits());
        return value >= -static_cast<int64_t>(kMaxField) && value <= static_cast<int64_t>(kMaxField);
    }

    /// Parses flags, width, precision, length and conversion; `pos` ends after what was read.
    bool Parse(size_t& pos, SDirective& d)
    {
        // Flags may come in any order and repeat. Leading zeros are taken here, so "%08d" reaches
        // the width with only the 8 left.
        for (; pos < m_templ.size(); ++pos)
        {
            const char16_t c = m_templ[pos];
            if (c == u'-')
                d.bLeft = true;
            else if (c == u'+')
                d.bPlus = true;
            else if (c == u' ')
                d.bSpace = true;
            else if (c == u'#')
                d.bAlt = true;
            else if (c == u'0')
                d.bZero = true;
            else
                break;
        }
        if (pos < m_templ.size() && m_templ[pos] == u'*')
        {
            ++pos;
            int64_t width = 0;
            if (!StarValue(width))
                return false;
            // A negative width means left alignment: -6 acts like '-' with width 6. A '-' flag
            // already read is kept.
            d.bLeft = d.bLeft || width < 0;
            d.uWidth = static_cast<uint32_t>(width < 0 ? -width : width);
        }
        else if (!ReadNumber(m_templ, pos, d.uWidth))
        {
            return false;
        }
        if (pos < m_templ.size() && m_templ[pos] == u'.')
        {
            ++pos;
            uint32_t precision = 0;
            if (pos < m_templ.size() && m_templ[pos] == u'*')
            {
                ++pos;
                int64_t value = 0;
                if (!StarValue(value))
                    return false;
                // A negative precision counts as none.
                if (value >= 0)
                    d.precision = static_cast<uint32_t>(value);
            }
            else if (!ReadNumber(m_templ, pos, precision))
            {
                return false;
            }
            else
            {
                d.precision = precision;
            }
        }
        ParseLength(pos, d);
        // The template ended inside the directive, as with a lone '%' at the end; Directive then
        // copies what there is.
        if (pos >= m_templ.size())
            return false;
        // Steps past the character even if it is no known conversion, so "%q" is copied as a
        // whole.
        d.conv = m_templ[pos++];
        return std::u16string_view(u"%diuxXocCsSfFeEgG").find(d.conv) != std::u16string_view::npos;
    }

    void ParseLength(size_t& pos, SDirective& d)
    {
        // Longer prefixes are tested before their one-letter beginnings; otherwise "ll" would be
        // read as 'l' and the second 'l' taken for the conversion.
        if (StartsWith(m_templ, pos, u"I64") || StartsWith(m_templ, pos, u"ll"))
        {
            d.uIntBits = 64;
            pos += m_templ[pos] == u'I' ? 3 : 2;
        }
        else if (StartsWith(m_templ, pos, u"I32"))
        {
            // Only skipped, since 32 bits is the default.
            pos += 3;
        }
        else if (StartsWith(m_templ, pos, u"hh"))
        {
            d.uIntBits = 8;
            pos += 2;
        }
        else if (pos < m_templ.size() && m_templ[pos] == u'h')
        {
            d.uIntBits = 16;
            ++pos;
        }
        // 'l' and 'w': a long is 32 bits on Windows, and text width does not depend on them here.
        else if (pos < m_templ.size() &&
                 (m_templ[pos] == u'l' || m_templ[pos] == u'w' || m_templ[pos] == u'L'))
        {
            ++pos;
        }
    }

    /// Writes the converted argument; false when the argument has the wrong type.
    bool Convert(const SDirective& d, const CFmtArg& arg)
    {
        // The type checks come before anything is written, so a false result leaves m_out
        // untouched and Directive can copy the directive instead. Nothing is coerced: a float is
        // refused by "%d" and an integer by "%f".
        const std::u16string_view conv(&d.conv, 1);
        if (conv.find_first_of(u"diuxXocC") != std::u16string_view::npos)
        {
            if (!arg.IsInteger())
                return false;
            if (d.conv == u'c' || d.conv == u'C')
                Char(d, arg.Bits());
            else
                Integer(d, arg.Bits());
        }
        else if (d.conv == u's' || d.conv == u'S')
        {
            if (!arg.IsText())
                return false;
            Text(d, arg);
        }
        else
        {
            if (arg.Kind() != CFmtArg::EKind::Float)
                return false;
            Floating(d, arg.Float());
        }
        return true;
    }

    /// Pads `body` (after `prefix`, the sign or radix mark) to the width.
    void Field(const SDirective& d, std::u16string_view prefix, std::u16string_view body, bool bZeroPad)
    {
        const size_t length = prefix.size() + body.size();
        // Tested first because the subtraction is unsigned and would wrap for a body longer than
        // the width. A width never shortens the field.
        const size_t pad = d.uWidth > length ? d.uWidth - length : 0;
        // Left alignment wins over zero padding. Zeros go between prefix and body, spaces before
        // both: -42 in width 6 is "-00042" or "   -42".
        if (d.bLeft)
            m_out.append(prefix).append(body).append(pad, u' ');
        else if (bZeroPad)
            m_out.append(prefix).append(pad, u'0').append(body);
        else
            m_out.append(pad, u' ').append(prefix).append(body);
    }

    void Integer(const SDirective& d, uint64_t bits)
    {
        // Shifting up and back down by this amount drops the bits above the requested size: 32 for
        // a plain "%d", 56 for "hh".
        const uint32_t shift = 64 - d.uIntBits;
        const bool bSigned = d.conv == u'd' || d.conv == u'i';
        bool bNegative = false;
        uint64_t magnitude = (bits << shift) >> shift;
        if (bSigned)
        {
            // The signed right shift copies the sign bit down: with "hh", 200 becomes -56.
            const int64_t value = static_cast<int64_t>(bits << shift) >> shift;
            bNegative = value < 0;
            // Negating as unsigned also works for the lowest 64-bit value, whose positive
            // counterpart does not fit int64_t.
            magnitude = bNegative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        }
        const int base = d.conv == u'o' ? 8 : (d.conv == u'x' || d.conv == u'X') ? 16 : 10;
        // The longest case, 64 bits in octal, takes 22 digits. to_chars adds no terminator, so
        // result.ptr marks the end.
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof(digits), magnitude, base);
        std::u16string body;
        const uint32_t precision = d.precision.value_or(1);
        const size_t count = static_cast<size_t>(result.ptr - digits);
        // Zero with an explicit precision of 0 has no digits at all; without a precision the
        // minimum of 1 makes it "0".
        if (!(magnitude == 0 && precision == 0))
        {
            // Precision is a minimum digit count: "%.5d" of 42 adds three zeros for "00042".
            body.assign(precision > count ? precision - count : 0, u'0');
            for (const char* p = digits; p != result.ptr; ++p)
                body.push_back(static_cast<char16_t>(d.conv == u'X' && *p >= 'a' ? *p - 0x20 : *p));
        }
        std::u16string prefix;
        // '+' outranks the space flag, and both concern signed conversions only. With '#',
        // hexadecimal gets its mark unless the value is 0, and octal gets a leading zero unless it
        // has one: 8 gives "010".
        if (bSigned)
            prefix = bNegative ? u"-" : d.bPlus ? u"+" : d.bSpace ? u" " : u"";
        else if (d.bAlt && magnitude != 0 && base == 16)
            prefix = d.conv == u'X' ? u"0X" : u"0x";
        else if (d.bAlt && base == 8 && (body.empty() || body[0] != u'0'))
            body.insert(body.begin(), u'0');
        // A precision switches the zero flag off: "%08.3d" of 5 is five spaces and "005".
        Field(d, prefix, body, d.bZero && !d.bLeft && !d.precision);
    }

    void Char(const SDirective& d, uint64_t bits)
    {
        // %C in a wide template names a narrow character.
        const char16_t c = d.conv == u'C' ? platform::AnsiCharToWide(static_cast<unsigned char>(bits))
                                          : static_cast<char16_t>(bits);
        // The view has a fixed length of 1, so a character of value 0 is written too.
        Field(d, {}, std::u16string_view(&c, 1), false);
    }

    void Text(const SDirective& d, const CFmtArg& arg)
    {
        // Declared outside the branch because text may point into it until Field has copied the
        // characters.
        std::u16string converted;
        std::u16string_view text;
        if (arg.IsNullText())
        {
            text = kNullText;
        }
        else if (arg.Kind() == CFmtArg::EKind::WideText)
        {
            // The argument's own kind decides about conversion; "%s" and "%S" are treated alike.
            text = arg.Wide();
        }
        else
        {
            converted = platform::AnsiToWide(arg.Narrow());
            text = converted;
        }
        // Cuts after conversion, so precision counts UTF-16 units, not bytes of the narrow text.
        if (d.precision && *d.precision < text.size())
            text = text.substr(0, *d.precision);
        Field(d, {}, text, false);
    }

    void Floating(const SDirective& d, double value)
    {
        // Setting bit 0x20 lowers an ASCII letter, so 'E' and 'e' share one path and bUpper
        // remembers the difference.
        const char16_t lower = static_cast<char16_t>(d.conv | 0x20);
        const bool bUpper = d.conv != lower;
        // signbit also sees the sign of -0.0, which a comparison with 0 would miss. The digits are
        // made from the absolute value, so the sign is not written twice.
        std::u16string prefix = std::signbit(value) ? u"-" : d.bPlus ? u"+" : d.bSpace ? u" " : u"";
        std::u16string body;
        if (!std::isfinite(value))
        {
            body = std::isnan(value) ? u"nan" : u"inf";
        }
        else
        {
            const std::chars_format format = lower == u'f'   ? std::chars_format::fixed
                                             : lower == u'e' ? std::chars_format::scientific
                                                             : std::chars_format::general;
            int precision = static_cast<int>(d.precision.value_or(6));
            if (lower == u'g' && precision == 0)
                precision = 1;
            // Fixed notation of the largest double with the largest precision fits.
            char digits[2 * kMaxField];
            // 309 digits before the point, the point and 1024 after it make 1334 characters of the
            // 2048.
            const auto result =
                std::to_chars(digits, digits + sizeof(digits), std::fabs(value), format, precision);
            std::string text(digits, result.ptr);
            if (d.bAlt && lower != u'g' && text.find('.') == std::string::npos)
            {
                // The point belongs before an exponent: "%#.0e" of 3 gives "3.e+00", "%#.0f" gives
                // "3.".
                const size_t exponent = text.find('e');
                text.insert(exponent == std::string::npos ? text.size() : exponent, 1, '.');
            }
            body = platform::AnsiToWide(text);
        }
        // Covers the exponent letter as well as "INF" and "NAN".
        if (bUpper)
            for (char16_t& c : body)
                c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
        // Unlike integers, a precision leaves zero padding on: "%08.2f" of 3.14159 gives
        // "00003.14". Infinity and NaN are padded with spaces.
        Field(d, prefix, body, d.bZero && !d.bLeft && std::isfinite(value));
    }

    std::u16string_view m_templ;
    std::span<const CFmtArg> m_args;
    // Index of the next unused argument, shared by '*' values and conversions; Directive sets it
    // back when a directive fails to parse or runs out of arguments.
    size_t m_uNextArg = 0;
    std::u16string m_out;
};
} // namespace

// A null pointer keeps its text kind and is only flagged, so "%s" accepts it and Text writes the
// null mark.
CFmtArg::CFmtArg(const char* text) : m_eKind(EKind::NarrowText), m_bNullText(text == nullptr), m_iValue(0)
{
    if (text != nullptr)
        m_narrow = text;
}

CFmtArg::CFmtArg(const char16_t* text) : m_eKind(EKind::WideText), m_bNullText(text == nullptr), m_iValue(0)
{
    if (text != nullptr)
        m_wide = text;
}

// The kind follows how the table holds the text, so Text converts narrow entries only.
CFmtArg::CFmtArg(const StrHandle& text) : m_iValue(0)
{
    // The entry's own text stays put while the handle lives; a conversion would land in a scratch ring.
    if (StrHandleIsWide(text.Id()))
    {
        m_eKind = EKind::WideText;
        m_wide = std::u16string_view(StrHandleGetTextW(text.Id()), StrHandleGetLength(text.Id()));
    }
    else
    {
        m_eKind = EKind::NarrowText;
        m_narrow = std::string_view(StrHandleGetText(text.Id()), StrHandleGetLength(text.Id()));
    }
}

std::u16string FormatTextV(std::u16string_view templ, std::span<const CFmtArg> args)
{
    // A fresh formatter for each call starts at the first argument with empty output.
    return CFormatter(templ, args).Run();
}

std::u16string FormatTextV(const StrHandle& templ, std::span<const CFmtArg> args)
{
    if (StrHandleIsWide(templ.Id()))
    {
        return FormatTextV(std::u16string_view(StrHandleGetTextW(templ.Id()), StrHandleGetLength(templ.Id())),
                           args);
    }
    // Narrow templates are widened first, so the parser handles char16_t only. The temporary lives
    // until the call returns, which keeps the view on it valid throughout.
    return FormatTextV(platform::AnsiToWide(StrHandleGetText(templ.Id())), args);
}

#include "platform/Safeguards.h"
