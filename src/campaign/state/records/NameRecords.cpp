// The stream forms of the name counters, the auto-save list and the pending declarations.
#include "campaign/state/records/NameRecords.h"

#include "core/files/Stream.h"

// Saves and restores flat records as a fixed run of fields with no tags, so each Read must take
// the fields in the order its Write puts them. The plain counters move as four bare words, while
// the other records go through a CSaveWriter or CSaveReader and return its final Ok(). Only the
// war declarations test the file version.
bool TInfo_Nombre::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uNumNombres, uNumTitulos, uNumVuelta, uNombreActual});
}

bool TInfo_Nombre::Read(CStream* pStream)
{
    return ReadWords(pStream, {uNumNombres, uNumTitulos, uNumVuelta, uNombreActual});
}

bool TInfo_Nombres_Jugador::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Reserved();
    out.Record(mandos);
    out.Reserved();
    out.Record(barcos);
    return out.Ok();
}

bool TInfo_Nombres_Jugador::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    // Steps over the reserved word that Write puts before each block; without this, mandos would
    // start one word early.
    in.Skip(4);
    in.Record(mandos);
    in.Skip(4);
    in.Record(barcos);
    return in.Ok();
}

bool TInfoGestorAutoSave::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.TextList(autoSaveFiles);
    out.U32(uAutoSaveCount);
    return out.Ok();
}

bool TInfoGestorAutoSave::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.TextList(autoSaveFiles);
    in.U32(uAutoSaveCount);
    return in.Ok();
}

bool TInfoDeclaracionesGuerra::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDJugadorPrimero);
    out.IdSet(setJugadoresPendientes);
    return out.Ok();
}

bool TInfoDeclaracionesGuerra::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDJugadorPrimero);
    // Files of 4.0 hold one word in the set's place.
    if (VersionMayorQue(4.0f))
    {
        in.IdSet(setJugadoresPendientes);
    }
    else
    {
        // Emptying the set keeps a reused object from holding on to earlier players; files up to
        // 4.0 thus load with none pending.
        setJugadoresPendientes.Clear();
        in.Skip(4);
    }
    return in.Ok();
}

#include "platform/Safeguards.h"
