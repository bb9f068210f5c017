// The campaign state's records of where the current campaign turn stands: its blocks of players in acting
// order and the acting position.
#pragma once

#include "app/services/IdSet.h"

#include <cstdint>
#include <vector>

struct TInfoBloqueTurno
{
    CIdSet setJugadores;
};

struct TInfoActBloqueTurno
{
    int32_t iIdxActBloque = -1;  ///< -1 while no campaign turn is in progress
    int32_t iIdxActJugador = -1; ///< within listOrdenActuacion; -1 likewise
    std::vector<uint32_t> listOrdenActuacion;
};
