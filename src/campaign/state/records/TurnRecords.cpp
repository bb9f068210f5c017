// The stream forms of the turn records.
#include "campaign/state/records/TurnRecords.h"

#include "core/files/Stream.h"

namespace
{
// Stores and restores the records of a turn as plain runs of fields. A Write and its Read work on
// the caller's stream at its current position and must name the fields in the same order, since
// the stream holds no field names. Writers put out the full current form, while some readers pass
// over fields that the loaded version is too old to hold, so that version must be set before
// reading.
constexpr float kTurnoVersionBloques = 2.1f;
constexpr float kVersionProvinciaTraslado = 3.3f;
} // namespace

bool SBando::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(Tipo);
    out.U32(uIDBando);
    out.Text(hNombre);
    out.IdSet(setJugadores);
    return out.Ok();
}

bool SBando::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(Tipo);
    in.U32(uIDBando);
    in.Text(hNombre);
    in.IdSet(setJugadores);
    return in.Ok();
}

bool TInfoBloqueTurno::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.IdSet(setJugadores);
    return out.Ok();
}

bool TInfoBloqueTurno::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    // Before 2.1 the block takes no bytes at all: the read succeeds on any stream and the set
    // keeps what it held.
    if (VersionAlMenos(kTurnoVersionBloques))
        in.IdSet(setJugadores);
    return in.Ok();
}

bool TInfoActBloqueTurno::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.I32(iIdxActBloque);
    out.I32(iIdxActJugador);
    out.U32Vector(listOrdenActuacion);
    return out.Ok();
}

bool TInfoActBloqueTurno::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    // An older file leaves the three fields alone, so a new record keeps -1, -1 and an empty
    // order.
    if (VersionAlMenos(kTurnoVersionBloques))
    {
        in.I32(iIdxActBloque);
        in.I32(iIdxActJugador);
        in.U32Vector(listOrdenActuacion);
    }
    return in.Ok();
}

bool TNoticiaTurnos::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Text(hObservador);
    // Eight words, 32 bytes; signed and unsigned members are stored alike as raw bits.
    out.Words({iTurnos, iTurnosActuales, iVeces, iVecesActuales, uIDJugador, uParam1, uParam2, uParam3});
    out.Flag(bActivo);
    return out.Ok();
}

bool TNoticiaTurnos::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Text(hObservador);
    in.Words({iTurnos, iTurnosActuales, iVeces, iVecesActuales, uIDJugador, uParam1, uParam2, uParam3});
    in.Flag(bActivo);
    return in.Ok();
}

bool TMovAgrupacionTurnInfo::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDAgrupacion, tipo, uIDAgrupacionDest, tipoAgrupDest, uIDProvDeseada, uIDProvOrigen,
               vecPosDeseada.x, vecPosDeseada.y, vecPosDeseada.z, vecPosOrigen.x, vecPosOrigen.y,
               vecPosOrigen.z});
    out.Flag(bMovPrimeraInvasion);
    return out.Ok();
}

bool TMovAgrupacionTurnInfo::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uIDAgrupacion, tipo, uIDAgrupacionDest, tipoAgrupDest, uIDProvDeseada, uIDProvOrigen,
              vecPosDeseada.x, vecPosDeseada.y, vecPosDeseada.z, vecPosOrigen.x, vecPosOrigen.y,
              vecPosOrigen.z});
    in.Flag(bMovPrimeraInvasion);
    return in.Ok();
}

bool TInfoTrasladoEfectivo::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uIDEfectivo, uIDPrevAgrupacion, uIDProvincia});
}

bool TInfoTrasladoEfectivo::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uIDEfectivo, uIDPrevAgrupacion});
    // The record takes 8 bytes before 3.3 and 12 from then on. An older file leaves the province
    // as it was, 0 in a new record.
    if (VersionAlMenos(kVersionProvinciaTraslado))
        in.U32(uIDProvincia);
    return in.Ok();
}

bool TInfoTrasladoEfectivos::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    // Land goes first, then sea; nothing in the stream tells the lists apart, so Read relies on
    // this order.
    for (const auto* pTraslados : {&trasladosTerrestres, &trasladosMaritimos})
    {
        out.U32(static_cast<uint32_t>(pTraslados->size()));
        // SaveRecords works with a writer of its own, whose failure has to be passed on to this
        // one through Fail().
        if (out.Ok() && !SaveRecords(pTraslados->data(), pTraslados->data() + pTraslados->size(), pStream))
            out.Fail();
    }
    return out.Ok();
}

bool TInfoTrasladoEfectivos::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    // The minimum is the form from before 3.3. With 12, two such transfers in a file's last 16
    // bytes would be refused, as 16 / 12 gives 1; 16 / 8 gives 2 and passes.
    in.Records(trasladosTerrestres, 8);
    in.Records(trasladosMaritimos, 8);
    return in.Ok();
}

#include "platform/Safeguards.h"
