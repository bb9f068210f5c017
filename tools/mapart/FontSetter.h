// Setting a line of text in a TrueType font through FreeType, as coverage for the map's art.
#pragma once

#include "MapArt.h"

#include <memory>
#include <string>

class CFontSetter
{
public:
    /// Opens the font; Ok() tells whether it could.
    explicit CFontSetter(const std::string& fontPath);
    ~CFontSetter();
    CFontSetter(const CFontSetter&) = delete;
    CFontSetter& operator=(const CFontSetter&) = delete;

    bool Ok() const;
    /// The UTF-8 line at `size` pixels; false for an invalid UTF-8 text or a glyph FreeType cannot render.
    bool Set(const std::string& text, int32_t size, SMapArtText& out);

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_pImpl;
};
