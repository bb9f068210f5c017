// The unit records that only the campaign state holds: merchant ships and the heirs of the ruling houses.
#pragma once

#include "app/services/CampaignRecords.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

/// A merchant ship.
struct TBarcoComercial
{
    uint32_t uIDBarco = 0;
    uint32_t uIdxIDDef = 0; ///< its ship definition
    uint32_t uIdxIDDefPais = 0;
    uint32_t uIDJugador = 0;
    StrHandle hNombre;
    int32_t tipo = 0;
    sProvPosInfo prov; ///< where it is
};

/// An heir of a ruling house.
struct THeredero
{
    struct THerederoState
    {
        int32_t state = 10;
        uint32_t uTurnos = 0; ///< turns spent in that state
    };

    uint32_t uIDThis = 0;
    uint32_t uIDJugador = 0; ///< the house it belongs to
    StrHandle hNombre;
    int32_t sexo = 2;
    THerederoState state;
    uint32_t uIDPareja = 0; ///< its spouse; 0 none
};
