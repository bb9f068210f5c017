// Blocks of the naval HUD's ship controls for the widget tests, all over the fixture's "pic.png": cells,
// reload bars, the ship panel and button, the control bar with its orders panel, the ship overlays and
// the selected-ship viewer.
#pragma once

#include "../SliderBlocks.h"

#include <string>

namespace ship_blocks
{
/// The keys of a cell at (x, y), with a background of 60 by 12 unless told otherwise.
inline std::string CellKeys(int iX, int iY, bool bFondo = true)
{
    return ".TEXT [ .TEXT \"\" ] " +
           std::string(bFondo ? ".FONDO [ .FILE \"pic.png\" .SX 60 .SY 12 ] " : "") + ".X " +
           std::to_string(iX) + " .Y " + std::to_string(iY) + " ";
}

/// The same as a block value.
inline std::string Cell(int iX, int iY, bool bFondo = true)
{
    return "[ " + CellKeys(iX, iY, bFondo) + "] ";
}

/// Port bar 40 long of maximum 101 at (0, 0), starboard 30 long at (0, 4); `fondo` adds a background.
inline std::string Reload(bool bFondo = false)
{
    return std::string(".X 0 .Y 0 ") +
           ".BARRA_BABOR [ .X 0 .Y 0 .SX 40 .SY 3 .SUPERIOR [ .FILE \"pic.png\" ] .MAX_VALUE 101 ] "
           ".BARRA_ESTRIBOR [ .X 0 .Y 4 .SX 30 .SY 3 .SUPERIOR [ .FILE \"pic.png\" ] .MAX_VALUE 100 ] " +
           (bFondo ? ".FONDO [ .FILE \"pic.png\" .X -2 .Y -2 .SX 48 .SY 10 ] " : "");
}

/// The eleven cells of the ship panel at (100, 600), each 14 pixels under the last.
inline std::string InfoPanel()
{
    std::string block = ".X 100 .Y 600 .NOMBRE_BARCO " + Cell(0, 0) + ".TIPO_BARCO " + Cell(0, 14) +
                        ".TRIPULACION [ .TEXT " + Cell(0, 28) + ".CALIDAD " + Cell(64, 28) + ".PUNTOS_VIDA " +
                        Cell(128, 28) + "] ";
    block += ".VELAS [ .TEXT " + Cell(0, 42) + ".PUNTOS_VIDA " + Cell(64, 42) + "] ";
    block += ".CASCO [ .TEXT " + Cell(0, 56) + ".PUNTOS_VIDA " + Cell(64, 56) + "] ";
    block += ".VELOCIDAD [ .TEXT " + Cell(0, 70) + ".VELOCIDAD " + Cell(64, 70, false) + "] ";
    return block;
}

inline std::string Bar(int iX, int iY, int iMax)
{
    return "[ .X " + std::to_string(iX) + " .Y " + std::to_string(iY) +
           " .SX 40 .SY 3 .SUPERIOR [ .FILE \"pic.png\" ] .MAX_VALUE " + std::to_string(iMax) + " ] ";
}

/// A ship button of 64 by 64 with its four bars, reload bars, a star grid of one row of five 8-pixel
/// cells at (2, 50) and a star; `skip` leaves out the key.
inline std::string ShipButton(const std::string& skip = "")
{
    const std::string parts[] = {
        ".TEXT \"\" .FONDO [ .X 0 .Y 0 .SX 64 .SY 64 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE "
        "\"pic.png\" .V 64 ] ] ",
        ".BARRA_CASCO " + Bar(4, 4, 100),
        ".BARRA_TRIPULACION " + Bar(4, 10, 100),
        ".BARRA_VELAMEN " + Bar(4, 16, 100),
        ".BARRA_VELOCIDAD " + Bar(4, 22, 100),
        ".BARRAS_RECARGA [ .X 4 .Y 30 " + Reload() + "] ",
        ".VISOR_ESTRELLAS [ .MATRIZ [ .FILAS 1 .COLUMNAS 5 ] .DRAW_PARAMS [ .X 2 .Y 50 .OBJ_WIDTH 8 "
        ".OBJ_HEIGHT 8 ] ] ",
        ".ESTRELLA [ .FILE \"pic.png\" .SX 8 .SY 8 ] ",
    };
    std::string block;
    for (const std::string& part : parts)
        if (skip.empty() || part.find(skip) == std::string::npos)
            block += part;
    return block;
}

/// A blinking button of 32 by 32 at (x, y) with the behaviour.
inline std::string Blinking(int iX, int iY, const char* pszBehaviour)
{
    return "[ .TEXT \"\" .COMPORTAMIENTO \"" + std::string(pszBehaviour) + "\" .FONDO [ .X " +
           std::to_string(iX) + " .Y " + std::to_string(iY) +
           " .SX 32 .SY 32 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE \"pic.png\" .V 32 ] .DISABLE [ "
           ".FILE "
           "\"pic.png\" .V 64 ] .INTERMITENTE [ .FILE \"pic.png\" .V 96 ] ] ] ";
}

/// The orders panel at (600, 650), relative: ammunition at offset (0, 0), broadsides at (0, 40), stop with
/// its anchor bar, follow, board and a range slider; `skip` leaves out the key.
inline std::string Panel(const std::string& skip = "")
{
    const std::string parts[] = {
        ".ID 'POBA' .X 600 .Y 650 ",
        ".TIPO_ATAQUE [ .INIT_POS [ .X 0 .Y 0 ] .BOTONES [ [ .ID 'BLCN' .PARAMS " + Blinking(0, 0, "FIJO") +
            "] [ .ID 'METR' .PARAMS " + Blinking(36, 0, "FIJO") + "] [ .ID 'FUEG' .PARAMS " +
            Blinking(72, 0, "FIJO") + "] ] ] ",
        ".ACCION_ATAQUE [ .INIT_POS [ .X 0 .Y 40 ] .BOTONES [ [ .ID 'BABO' .PARAMS " +
            Blinking(0, 0, "SIMPLE") + "] [ .ID 'ESTR' .PARAMS " + Blinking(36, 0, "SIMPLE") +
            "] [ .ID 'ABAB' .PARAMS " + Blinking(0, 34, "MANUAL") + "] [ .ID 'AEST' .PARAMS " +
            Blinking(36, 34, "MANUAL") + "] ] ] ",
        ".ACCION_PARAR [ .ID 'STOP' .PARAMS " + Blinking(120, 0, "MANUAL") +
            ".BARRA_ANCLA [ .X 120 .Y 34 .SX 32 .SY 4 .SUPERIOR [ .FILE \"pic.png\" ] .MAX_VALUE 100 "
            ".PULSADO_X 720 .PULSADO_Y 640 ] ] ",
        ".ACCION_SEGUIR [ .ID 'FOLL' .PARAMS " + Blinking(160, 0, "MANUAL") + "] ",
        ".ACCION_ABORDAR [ .ID 'ABOR' .PARAMS " + Blinking(200, 0, "MANUAL") + "] ",
        ".ACCION_AMPLITUD_RANGO [ .ID 'ARMA' .PARAMS [ " + SliderBlock(true, 120) + " ] ] ",
    };
    std::string block;
    for (const std::string& part : parts)
        if (skip.empty() || part.find(skip) == std::string::npos)
            block += part;
    return block;
}

/// The ship control bar: the selector's rows at (10, 610) and (10, 690), and the orders panel.
inline std::string ControlBar(int iMaxBarcos, const std::string& skip = "")
{
    const std::string parts[] = {
        ".ZONA [ .X 0 .Y 600 .SX 1024 .SY 168 ] ",
        ".SELECTOR [ .ID 'SLBA' .INIT_POS [ .X 10 .Y 610 ] .INIT_POS2 [ .X 10 .Y 690 ] .SEPARADOR [ "
        ".MAX_BARCOS " +
            std::to_string(iMaxBarcos) + " .SEPARACION 4 ] ] ",
        ".PANEL_ORDENES [ " + Panel() + "] ",
    };
    std::string block;
    for (const std::string& part : parts)
        if (skip.empty() || part.find(skip) == std::string::npos)
            block += part;
    return block;
}

/// The ship controls manager: icons of 16, 20, 24... pixels wide, blinking from `max` down to `min` ms.
inline std::string Manager(int iMinBlink = 100, int iMaxBlink = 1000, const std::string& skip = "")
{
    const char* const kIcons[] = {"ICONO_CAPTURADO",  "ICONO_DERIVA",    "ICONO_INTENTO_ABORDAJE",
                                  "ICONO_ABORDANDO",  "ICONO_SIN_VELAS", "ICONO_FUERA_MAPA",
                                  "ICONO_SEGUIMIENTO"};
    std::string block = ".DEF_RECARGA [ " + Reload(true) + "] ";
    for (int i = 0; i < 7; ++i)
        if (skip != kIcons[i])
            block += std::string(".") + kIcons[i] + " [ .FILE \"pic.png\" .ACTIVO FALSE .SX " +
                     std::to_string(16 + 4 * i) + " .SY 16 ] ";
    return block + ".MIN_BLINK_TIME " + std::to_string(iMinBlink) + " .MAX_BLINK_TIME " +
           std::to_string(iMaxBlink);
}

/// The selected-ship viewer: three bars, the name, five stars 12 pixels apart and the reload bars.
inline std::string Viewer()
{
    return ".BARRA_CASCO " + Bar(20, 700, 100) + ".BARRA_TRIPULACION " + Bar(20, 706, 100) +
           ".BARRA_VELAMEN " + Bar(20, 712, 100) +
           ".NOMBRE_BARCO [ .X 20 .Y 680 .SX 200 .SY 16 ] "
           ".ESTRELLA [ .TEXT \"\" .FONDO [ .X 20 .Y 720 .SX 10 .SY 10 .SOLTADO [ .FILE \"pic.png\" ] "
           ".PULSADO [ "
           ".FILE \"pic.png\" .V 10 ] .SELECCIONADO [ .FILE \"pic.png\" .V 20 ] ] ] "
           ".MAX_ESTRELLAS 5 .ESTRELLAS_WIDTH 12 .BARRAS_RECARGA [ .X 20 .Y 740 " +
           Reload() + "] ";
}
} // namespace ship_blocks
