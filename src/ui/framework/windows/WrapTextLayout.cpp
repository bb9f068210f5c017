// Paragraphs, word wrap and justification of coded texts.
#include "ui/framework/windows/WrapTextLayout.h"

#include "core/text/TextCodes.h"
#include "ui/framework/ports/UIPorts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace
{
bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

/// The characters a scale number is made of: digits and printable punctuation (backslashes included).
bool IsNumberCharacter(char16_t c)
{
    return IsDigit(c) || (c > u' ' && c < 0x7F && !IsLetter(c));
}

char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

/// The number at the start of the run, read the same in every locale; none when the run starts with
/// no number or the number is no usable scale.
std::optional<float> ParseScale(std::u16string_view run)
{
    std::string narrow;
    for (const char16_t c : run)
        narrow.push_back(static_cast<char>(c));
    const char* pBegin = narrow.data();
    const char* pEnd = narrow.data() + narrow.size();
    // A leading sign is part of a number; from_chars takes only the minus.
    if (pBegin != pEnd && *pBegin == '+')
        ++pBegin;
    float fValue = 0.0f;
    const auto result = std::from_chars(pBegin, pEnd, fValue, std::chars_format::fixed);
    if (result.ec != std::errc() || !std::isfinite(fValue))
        return std::nullopt;
    return fValue;
}

/// Whole pixels, truncated toward zero; widths beyond what an int holds are held at its ends.
int32_t WholePixels(float fWidth)
{
    if (std::isnan(fWidth))
        return 0;
    if (fWidth >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (fWidth <= -2147483520.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(fWidth);
}

/// The code re-opening a colour run still open at the end of the text; empty when none is.
std::u16string OpenColour(std::u16string_view text)
{
    std::u16string reopen;
    StripTextCodes(text, &reopen);
    return reopen;
}
} // namespace

void CWrapTextLayout::Configure(IUIScene2D* pScene, int32_t iFont, const StrHandle& hFont, float fScale,
                                int32_t iAlign)
{
    m_pScene = pScene;
    m_iFont = iFont;
    m_hFont = hFont;
    m_fConfiguredScale = fScale;
    m_Align = iAlign;
    m_fScale = fScale;
    m_hNewFont = hFont;
    m_fScaleNewLine = fScale;
    m_hFontNewLine = hFont;
}

float CWrapTextLayout::RawWidth(std::u16string_view text) const
{
    return m_pScene != nullptr ? m_pScene->MeasureWidth(m_iFont, text, m_fScaleNewLine) : 0.0f;
}

int32_t CWrapTextLayout::VisibleWidth(std::u16string_view text) const
{
    return WholePixels(RawWidth(StripTextCodes(text)));
}

void CWrapTextLayout::Clear(bool bReset)
{
    m_Lines.clear();
    if (bReset)
    {
        m_hNewFont = m_hFont;
        m_fScale = m_fConfiguredScale;
    }
    m_hFontNewLine = m_hNewFont;
    m_fScaleNewLine = m_fScale;
}

void CWrapTextLayout::AddLine(std::u16string text, int32_t iAlign, std::optional<uint32_t> colour)
{
    SLine line;
    line.text = std::move(text);
    line.iAlign = iAlign;
    line.colour = colour;
    line.hFont = m_hFontNewLine;
    line.fScale = m_fScaleNewLine;
    m_Lines.push_back(std::move(line));
}

int32_t CWrapTextLayout::AlignOfLetter(char16_t letter) const
{
    switch (Upper(letter))
    {
    case u'L':
        return ALIGN_LEFT;
    case u'C':
        return ALIGN_CENTRE;
    case u'R':
        return ALIGN_RIGHT;
    default:
        return m_Align == ALIGN_JUSTIFIED ? ALIGN_LEFT : m_Align;
    }
}

size_t CWrapTextLayout::ReadBreakCodes(std::u16string_view text, size_t i)
{
    while (i < text.size() && text[i] == u'\\')
    {
        if (i + 1 >= text.size())
            return text.size(); // a final backslash is dropped
        const char16_t code = Upper(text[i + 1]);
        if (code == u'N' || code == u'S')
        {
            i += 2;
        }
        else if (code == u'K')
        {
            size_t end = i + 2;
            while (end < text.size() && IsNumberCharacter(text[end]))
                ++end;
            if (const std::optional<float> scale = ParseScale(text.substr(i + 2, end - i - 2)))
                m_fScale = *scale;
            i = end;
        }
        else if (code == u'F')
        {
            const size_t nameStart = i + 2;
            const size_t dollar = text.find(u'$', nameStart);
            const std::u16string_view name =
                text.substr(nameStart, dollar == std::u16string_view::npos ? std::u16string_view::npos
                                                                           : dollar - nameStart);
            // Font file names are narrow.
            std::string narrow;
            for (const char16_t ch : name)
                narrow.push_back(static_cast<char>(ch));
            m_hNewFont = StrHandle(std::string_view(narrow));
            i = dollar == std::u16string_view::npos ? text.size() : dollar + 1;
        }
        else
        {
            break; // handled as anywhere else
        }
    }
    return i;
}

void CWrapTextLayout::SetText(std::u16string_view text, int32_t iAlign, std::optional<uint32_t> colour,
                              bool bReset)
{
    Clear(bReset);
    int32_t iInForce = iAlign != ALIGN_JUSTIFIED ? iAlign : m_Align;
    m_bJustify = iInForce == ALIGN_JUSTIFIED;
    if (m_bJustify)
        iInForce = ALIGN_LEFT;

    std::u16string paragraph;
    size_t i = 0;
    while (i < text.size())
    {
        const char16_t c = text[i];
        if (c != u'\\')
        {
            paragraph.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            break;
        const char16_t letter = text[i + 1];
        switch (Upper(letter))
        {
        case u'A':
            if (i + 2 >= text.size())
            {
                i = text.size(); // cut off: ends the text
                break;
            }
            iInForce = AlignOfLetter(text[i + 2]);
            i += 3;
            break;
        case u'N':
            m_hNewFont = m_hFont;
            m_fScale = m_fConfiguredScale;
            i = ReadBreakCodes(text, i + 2);
            AddParagraph(paragraph, iInForce, colour);
            m_fScaleNewLine = m_fScale;
            m_hFontNewLine = m_hNewFont;
            paragraph.clear();
            break;
        case u'S':
            paragraph.push_back(u' ');
            i += 2;
            break;
        case u'F':
        case u'K':
            // Only codes right after a paragraph break; elsewhere the letter shows.
            paragraph.push_back(letter);
            i += 2;
            break;
        default:
            // Colour codes pass through for the line's text control; unknown pairs show as they are.
            paragraph.push_back(c);
            paragraph.push_back(letter);
            i += 2;
            break;
        }
    }
    AddParagraph(paragraph, iInForce, colour);
}

void CWrapTextLayout::AddParagraph(std::u16string_view text, int32_t iAlign, std::optional<uint32_t> colour)
{
    // The one-line test counts the code characters too, and is strict.
    if (RawWidth(text) < static_cast<float>(m_iWidth))
        AddLine(std::u16string(text), iAlign, colour);
    else
        WrapParagraph(text, iAlign, colour);
}

void CWrapTextLayout::WrapParagraph(std::u16string_view text, int32_t iAlign, std::optional<uint32_t> colour)
{
    const int32_t iWidth = m_iWidth;
    std::u16string line;
    std::u16string carry;
    size_t p = 0;
    int32_t iLast = VisibleWidth(text);
    while (iLast > iWidth || !line.empty())
    {
        const size_t space = text.find(u' ', p);
        if (space == std::u16string_view::npos)
            break;
        const std::u16string_view word = text.substr(p, space + 1 - p);
        std::u16string candidate = line;
        candidate.append(word);
        const int32_t iW = VisibleWidth(carry + candidate);
        if (iW > iWidth)
        {
            JustifyLine(line);
            std::u16string shown = carry + line;
            carry = OpenColour(shown);
            AddLine(std::move(shown), iAlign, colour);
            line = word;
        }
        else
        {
            line = std::move(candidate);
        }
        p = space + 1;
        iLast = iW;
    }
    const std::u16string_view rest = text.substr(p);
    const std::u16string full = line + std::u16string(rest);
    if (VisibleWidth(carry + full) > iWidth)
    {
        JustifyLine(line);
        std::u16string shown = carry + line;
        carry = OpenColour(shown);
        AddLine(std::move(shown), iAlign, colour);
        if (!rest.empty())
            AddLine(carry + std::u16string(rest), iAlign, colour);
    }
    else
    {
        AddLine(carry + full, iAlign, colour);
    }
}

void CWrapTextLayout::JustifyLine(std::u16string& line) const
{
    if (!m_bJustify)
        return;
    const int64_t iTarget =
        static_cast<int64_t>(m_iWidth) + static_cast<int64_t>(line.size() - VisibleTextLength(line));
    float fW = RawWidth(line);
    // Spaces a fraction of a pixel wide (tiny scales) would need a widening per fraction: a line never
    // grows past this many characters, whatever its spaces measure.
    const size_t uLimit = line.size() + 4 * static_cast<size_t>(std::max<int64_t>(iTarget, 0));
    size_t s = 0;
    bool bWidened = false;
    while (static_cast<int64_t>(WholePixels(fW)) + 1 < iTarget)
    {
        const size_t f = line.find(u' ', s);
        const bool bGap =
            f != std::u16string::npos && line.find_first_not_of(u' ', f) != std::u16string::npos;
        if (!bGap)
        {
            if (!bWidened)
                return;
            s = 0;
            continue;
        }
        if (line.size() >= uLimit)
            return;
        line.insert(f, 1, u' ');
        s = f + 2;
        const float fWider = RawWidth(line);
        // A space without width (no glyph, scale 0) would widen the gap for ever.
        if (!(fWider > fW))
            return;
        fW = fWider;
        bWidened = true;
    }
}

#include "platform/Safeguards.h"
