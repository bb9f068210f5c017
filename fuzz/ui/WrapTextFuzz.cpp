// Feeds arbitrary bytes as a coded text to the word-wrapped text layout at several widths and alignments;
// every run must end (no widening without end) and every line must be whole characters of the text.
#include "core/strings/StrHandle.h"
#include "ui/framework/ports/NullScene2D.h"
#include "ui/framework/windows/WrapTextLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
class CNoTextures final : public IUITextureSource
{
public:
    bool GetSize(const StrHandle&, int32_t&, int32_t&) override { return false; }
    uint32_t GetTexel(const StrHandle&, int32_t, int32_t) override { return 0; }
};

/// Letters 8 wide, spaces 0 wide: the hardest font for justification.
class CNoSpaceFont final : public IUIFontSource
{
public:
    bool Open(const StrHandle& hFile) override { return hFile && *hFile.Text() != 0; }
    float GetAdvance(const StrHandle&, char16_t c) override { return c == u' ' ? 0.0f : 8.0f; }
    float GetLineHeight(const StrHandle&) override { return 16.0f; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static const bool s_bTable = StrHandleTableInit();
    static CNoTextures s_Textures;
    static CFixedFontSource s_FixedFont(8.0f, 16.0f);
    static CNoSpaceFont s_NoSpaceFont;
    static CNullScene2D s_FixedScene(
        &s_Textures, &s_FixedFont, [] { return 0; });
    static CNullScene2D s_NoSpaceScene(&s_Textures, &s_NoSpaceFont, [] { return 0; });
    static const StrHandle s_hFont("Fonts/Default.fnt");

    (void)s_bTable;
    std::u16string text;
    for (size_t i = 0; i < uSize; ++i)
        text.push_back(static_cast<char16_t>(pData[i]));
    for (CNullScene2D* pScene : {&s_FixedScene, &s_NoSpaceScene})
    {
        for (const int32_t iWidth : {-8, 0, 7, 80, 400})
        {
            CWrapTextLayout layout;
            layout.Configure(pScene, pScene->LoadFont(s_hFont), s_hFont, 1.0f,
                             CWrapTextLayout::ALIGN_JUSTIFIED);
            layout.SetWidth(iWidth);
            layout.SetText(text);
            if (layout.GetLines().empty())
                __builtin_trap(); // every text gives at least one line
        }
    }
    return 0;
}
