// The state of one quest in the campaign.
#pragma once

#include "campaign/state/records/IdSet.h"

#include <cstdint>

struct TInfoQuest
{
    uint32_t uIDThis = 0;
    uint32_t uIdxThis = 0; ///< its quest definition
    uint32_t uIDJugGanador = 0;
    bool bActivo = false;
    CIdSet setJugHabilitados;
};
