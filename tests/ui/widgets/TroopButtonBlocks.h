// Blocks of the troop information button for the widget and HUD tests: a button over the fixture's
// "pic.png", its rank-picture file, and the same block with one key left out.
#pragma once

#include <fstream>
#include <string>

namespace troop_blocks
{
inline const char* const kIndicadores =
    ".INDICADORES_ACTIVIDAD [ .MOVIMIENTO [ .FILE \"pic.png\" .X 2 .Y 2 .SX 8 .SY 8 ] "
    ".COMBATE [ .FILE \"pic.png\" .X 12 .Y 2 .SX 8 .SY 8 ] "
    ".APOSTAR [ .FILE \"pic.png\" .X 22 .Y 2 .SX 8 .SY 8 ] ] ";
inline const char* const kInfo = ".INFO_PORCENTAJE [ .TEXT [ .DX 4 .DY 40 .COLOR [ .R 250 ] ] "
                                 ".BARRA [ .DX 4 .DY 50 .SX 56 .SY 4 .FONDO [ .FILE \"pic.png\" ] "
                                 ".SUPERIOR [ .FILE \"pic.png\" .V 8 ] ] ] ";
inline const char* const kFatiga =
    ".BARRA_FATIGA [ .X 4 .Y 58 .SX 56 .SY 3 .SUPERIOR [ .FILE \"pic.png\" ] .MAX_VALUE 40 ] ";
inline const char* const kExperiencia = ".BARRA_EXPERIENCIA \"rangos.sb\" ";
inline const char* const kGrupo = ".BOTON_GRUPO [ .DX 48 .DY 2 .BOTONTEXTO [ .TEXT \"\" ] ] ";
inline const char* const kBoton = ".TEXT \"\" .FONDO [ .X 0 .Y 0 .SX 64 .SY 64 .SOLTADO [ .FILE \"pic.png\" "
                                  "] .PULSADO [ .FILE \"pic.png\" .V 64 ] ] ";

/// The whole block; `skip` leaves out the part that holds that text.
inline std::string Block(const std::string& skip = "")
{
    std::string block;
    for (const char* pszPart : {kBoton, kIndicadores, kInfo, kFatiga, kExperiencia, kGrupo})
    {
        const std::string part = pszPart;
        if (skip.empty() || part.find(skip) == std::string::npos)
            block += part;
    }
    return block;
}

/// The rank pictures, ids 1 to 5, in the folder.
inline void WriteRanks(const std::string& folder)
{
    std::ofstream out(folder + "/rangos.sb");
    for (int i = 1; i <= 5; ++i)
        out << "  [ .TIPO \"UIC_BITMAP\" .ID " << i
            << " .PARAMS [ .FILE \"pic.png\" .X 40 .Y 40 .SX 16 .SY 16 .U " << i * 16 << " ] ]\n";
}
} // namespace troop_blocks
