// The interface block of a cursor information window the HUD tests build: the base's parts, the health
// line, the four troop lines, the garrison frames and five property entries.
#pragma once

#include <string>

inline std::string WindowLine(const char* pszKey, const char* pszDesc, int iLine)
{
    return std::string(".") + pszKey + " [ .DESC [ .TEXT \"" + pszDesc + "\" ] .INFO [ .TEXT \"-\" ] .LINE " +
           std::to_string(iLine) + " ] ";
}

/// A window block: the base's parts, the health line, the four troop lines, the garrison frames and
/// five property entries (the fifth is left out).
inline std::string WindowBlock(const std::string& skip = "")
{
    std::string props = ".BITMAPS_PROPS [ ";
    std::string texts = ".TEXTOS_PROPS [ ";
    for (int i = 0; i < 5; ++i)
    {
        props += "[ .FILE \"pic.png\" .X " + std::to_string(10 + 40 * i) + " .Y 70 .SX 8 .SY 8 ] ";
        texts += "[ .TEXT \"\" .X " + std::to_string(20 + 40 * i) + " .Y 70 ] ";
    }
    props += "] ";
    texts += "] ";
    std::string block =
        ".PRIORITY 3 .DXCURSOR 10 .DYCURSOR 12 "
        ".INFO_VENTANA [ .DXMARGEN 8 .DYMARGEN 20 .DYLINE_SIZE 16 .DXDESC_INFO_SPACE 10 "
        ".TITLEFORMAT [ .TEXT \"FMT\" ] .STARTPOSX 1024 .FINALPOSX 800 "
        ".PORCENTAJE_VIDA [ .DESC [ .TEXT \"Men\" ] .INFO [ .SX 100 .SY 8 .SUPERIOR [ .FILE "
        "\"pic.png\" ] ] .LINE 3 ] " +
        WindowLine("TIPO", "Kind", 0) + WindowLine("NUM_BATALLONES", "Battalions", 1) +
        WindowLine("NUM_UNIDADES", "Soldiers", 1) + WindowLine("OFICIAL", "Officer", 2) +
        ".TROPAS_APOSTADAS [ .MARCO [ .FILE \"pic.png\" .SX 20 .SY 20 .DXSPACE 4 .DYMARGEN 50 "
        ".MAXMARCOS 2 ] ] ] "
        ".FONDO [ .FILE \"pic.png\" .X 0 .Y 0 .SX 200 .SY 120 ] "
        ".TITULO [ .DY 4 ] .TITULO_TINY [ .SCALE 0.5 ] "
        ".DATOS_VENTANA [ .BITMAP_FONDO_PARAMS [ .FILE \"pic.png\" .Y 60 .SX 200 .SY 60 ] " +
        props + texts + ".BOTONTROPA_DX 4 .BOTONTROPA_DY 130 ] ";
    if (!skip.empty())
    {
        const size_t at = block.find("." + skip + " [");
        if (at != std::string::npos)
        {
            // Leave out the bracketed block after the key.
            size_t end = block.find('[', at);
            int depth = 0;
            for (; end < block.size(); ++end)
            {
                depth += block[end] == '[' ? 1 : block[end] == ']' ? -1 : 0;
                if (depth == 0)
                    break;
            }
            block.erase(at, end + 1 - at);
        }
    }
    return block;
}
