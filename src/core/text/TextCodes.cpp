// Stripping backslash layout codes from texts.
#include "core/text/TextCodes.h"

namespace
{
constexpr size_t kColourDigits = 6;

/// Walks a coded text and hands every visible character to onVisible; answers whether a colour run is
/// left open at the end, and its colour characters in open.
template <typename F> bool WalkCodes(std::u16string_view text, std::u16string_view& open, F&& onVisible)
{
    bool bOpen = false;
    size_t i = 0;
    while (i < text.size())
    {
        const char16_t c = text[i];
        if (c != u'\\')
        {
            onVisible(c);
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            break;
        const char16_t code = text[i + 1];
        i += 2;
        if (code == u'C' || code == u'c')
        {
            if (bOpen)
            {
                bOpen = false;
                continue;
            }
            open = text.substr(i, kColourDigits);
            i += open.size();
            bOpen = true;
        }
        else if (code == u'S' || code == u's')
        {
            if (i < text.size())
                ++i;
        }
    }
    return bOpen;
}
} // namespace

std::u16string StripTextCodes(std::u16string_view text, std::u16string* pReopen)
{
    std::u16string visible;
    visible.reserve(text.size());
    std::u16string_view open;
    const bool bOpen = WalkCodes(text, open, [&visible](char16_t c) { visible.push_back(c); });
    if (pReopen != nullptr && bOpen)
    {
        pReopen->append(u"\\c");
        pReopen->append(open);
    }
    return visible;
}

size_t VisibleTextLength(std::u16string_view text)
{
    size_t uCount = 0;
    std::u16string_view open;
    WalkCodes(text, open, [&uCount](char16_t) { ++uCount; });
    return uCount;
}

#include "platform/Safeguards.h"
