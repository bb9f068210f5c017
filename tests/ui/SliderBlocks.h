// Definition blocks of sliders for tests: a track with two end buttons and a thumb, all text buttons over
// one picture.
#pragma once

#include <cstdint>
#include <string>

inline std::string SliderPartBlock(const char* pszKey, int32_t iWidth, int32_t iHeight)
{
    // A button's zone ends one pixel inside its picture: a picture one wider makes a part that wide.
    const std::string size = ".SX " + std::to_string(iWidth + 1) + " .SY " + std::to_string(iHeight + 1);
    return std::string("[ .TIPO \"") + pszKey + "\" .TEXT \"x\" .FONDO [ .X 0 .Y 0 " + size +
           " .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE \"pic.png\" ] .SELECCIONADO [ .FILE \"pic.png\" "
           "] ] ]";
}

/// A track at (100, 100) with 20-pixel end buttons and a 10-pixel thumb, range 0 to 9.
inline std::string SliderBlock(bool bHorizontal, int32_t iLength, const std::string& extra = "")
{
    const int32_t iWidth = bHorizontal ? iLength : 20;
    const int32_t iHeight = bHorizontal ? 20 : iLength;
    // The first of two equal keys counts: extra keys go first.
    return extra + " .FILE \"pic.png\" .X 100 .Y 100 .SX " + std::to_string(iWidth) + " .SY " +
           std::to_string(iHeight) + " .HORIZONTAL " + (bHorizontal ? "TRUE" : "FALSE") +
           " .MIN 0 .MAX 9 .ACTUAL 0 .TIMEOUT 3" + " .BTN_1 " + SliderPartBlock("UIC_BOTONTEXTO", 20, 20) +
           " .BTN_2 " + SliderPartBlock("UIC_BOTONTEXTO", 20, 20) + " .BTN_CENTRAL " +
           SliderPartBlock("UIC_BOTONTEXTO", bHorizontal ? 10 : 20, bHorizontal ? 20 : 10);
}
