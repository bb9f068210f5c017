// The campaign set-up that campaignrun starts: the seed, the local human's country (or none), the difficulty,
// the game mode and the turns to play.
#pragma once

#include <cstdint>
#include <string>

struct SCampanaPrueba
{
    uint32_t uSemilla = 1;
    std::string sImperio; ///< the local human's country; empty: every player a computer
    uint32_t uLineaImperio = 0;
    uint32_t uDificultad = 1;
    uint32_t uModoJuego = 1;
    uint32_t uTurnos = 0;
    std::string sOrdenes; ///< an orders file played unless the command line names one; empty: none
};

/// False with a "file:line: message" complaint.
bool LeerCampanaPrueba(const std::string& sFichero, SCampanaPrueba& campana, std::string& sError);
