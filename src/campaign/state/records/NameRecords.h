// Three small saved records that belong to no map element: the name counters of a player slot, the list of
// automatic saves, and the war declarations held back.
#pragma once

#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/SaveRecord.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <list>

/// The state of one list of names.
struct TInfo_Nombre final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uNumNombres = 0;
    uint32_t uNumTitulos = 0;
    uint32_t uNumVuelta = 0; ///< times the list has been gone through
    uint32_t uNombreActual = 0;
};

/// The name counters of one player slot; each block follows a reserved word.
struct TInfo_Nombres_Jugador final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    TInfo_Nombre mandos; ///< commanders
    TInfo_Nombre barcos; ///< ships
};

/// The automatic saves on disk, oldest first, and the turns since the last one.
struct TInfoGestorAutoSave final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    std::list<StrHandle> autoSaveFiles;
    uint32_t uAutoSaveCount = 0;
};

/// War declarations held back: the first declarer and the players declared upon.
struct TInfoDeclaracionesGuerra final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDJugadorPrimero = 0;
    CIdSet setJugadoresPendientes;
};
