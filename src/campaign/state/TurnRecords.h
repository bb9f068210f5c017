// The campaign state's records of turns and quests: timed notices, pending war declarations, the
// auto-save list and the state of each quest.
#pragma once

#include "app/services/IdSet.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <list>

/// A timed notice kept over turns for an observer service.
struct TNoticiaTurnos
{
    StrHandle hObservador{""}; ///< the service that receives it
    int32_t iTurnos = 0;
    int32_t iTurnosActuales = 0;
    int32_t iVeces = 0;
    int32_t iVecesActuales = 0;
    uint32_t uIDJugador = 0;
    uint32_t uParam1 = 0;
    uint32_t uParam2 = 0;
    uint32_t uParam3 = 0;
    bool bActivo = false;
};

/// War declarations held back: the first declarer and the players declared upon.
struct TInfoDeclaracionesGuerra
{
    uint32_t uIDJugadorPrimero = 0;
    CIdSet setJugadoresPendientes;
};

/// The automatic saves on disk, oldest first, and the turns since the last one.
struct TInfoGestorAutoSave
{
    std::list<StrHandle> autoSaveFiles;
    uint32_t uAutoSaveCount = 0;
};

/// The state of one quest in the campaign.
struct TInfoQuest
{
    uint32_t uIDThis = 0;
    uint32_t uIdxThis = 0; ///< its quest definition
    uint32_t uIDJugGanador = 0;
    bool bActivo = false;
    CIdSet setJugHabilitados;
};
