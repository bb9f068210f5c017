// Feeds arbitrary bytes to the .FNT reader and builds a font from them (no device: every page stays without
// texture); what reads must write back to the same tables, and every character must lay out and measure.
#include "render/text/FntFile.h"
#include "render/text/Font.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SFntFile file;
    if (ReadFntFile(data, size, file, nullptr))
    {
        const std::vector<uint8_t> bytes = WriteFntFile(file);
        SFntFile again;
        if (!ReadFntFile(bytes.data(), bytes.size(), again, nullptr) ||
            again.vPages.size() != file.vPages.size())
            std::abort();
        for (size_t p = 0; p < file.vPages.size(); ++p)
            if (again.vPages[p].vGlyphs.size() != file.vPages[p].vGlyphs.size())
                std::abort();
    }
    CFont* font = CFont::LoadFromBytes("fuzz.fnt", data, size);
    if (font == nullptr)
        return 0;
    char text[257];
    for (int i = 0; i < 256; ++i)
        text[i] = static_cast<char>(i == 0 ? '\n' : i);
    text[256] = 0;
    CGrxTextRun run;
    font->LayoutText(run, 3, 4, text, 1.5f);
    const char16_t wide[] = {u'A', 10, 0x20AC, 0xFFFF, 0};
    font->LayoutTextW(run, 0, 0, wide, 1.0f);
    (void)font->GetTextWidth(text, 2.0f);
    font->Release();
    return 0;
}
