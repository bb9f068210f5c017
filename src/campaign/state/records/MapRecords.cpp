// The stream forms of the campaign map's records.
#include "campaign/state/records/MapRecords.h"

#include "core/files/Stream.h"

// Turns each map record into a run of stream fields and back. Write and Read of a type must take
// the fields in the same order, since neither side names them. Records made of plain words go
// through WriteWords and ReadWords; those with flags, sets, lists or nested records use
// CSaveWriter and CSaveReader, asking Ok() once at the end. Write puts out the full current
// layout, while Read asks VersionAlMenos before fields that older saves lack. Countries, provinces
// and buildings embed the smaller records, so a layout change in one of those also changes its
// holders.
bool sProvPosInfo::Write(CStream* pStream) const
{
    // Zeros replace the coordinates while this mode is active, but the record still has four
    // values, so Read handles both forms alike. The province is kept; the position reads back as
    // 0, 0, 0.
    if (CPosicionesEnCero::Activo())
        return WriteWords(pStream, {uIDProvincia, 0.0f, 0.0f, 0.0f});
    return WriteWords(pStream, {uIDProvincia, vecPos.x, vecPos.y, vecPos.z});
}

bool sProvPosInfo::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIDProvincia, vecPos.x, vecPos.y, vecPos.z});
}

bool sProduccion::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    // The order of this list is the stream order and must match the pointer list in Read.
    for (uint32_t u : {uIDJugador, uIDUbicacion, uIdxConstruible, uTurnos, uExtraParam})
        out.U32(u);
    out.Flag(bEnEspera);
    out.Flag(bProdPausada);
    return out.Ok();
}

// Consumes kStreamSize bytes: five four-byte words and two one-byte flags, 5 * 4 + 2 = 22. A new
// field means updating that constant too, because the lists of orders in provinces and buildings
// pass it when they are read.
bool sProduccion::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    for (uint32_t* p : {&uIDJugador, &uIDUbicacion, &uIdxConstruible, &uTurnos, &uExtraParam})
        in.U32(*p);
    in.Flag(bEnEspera);
    in.Flag(bProdPausada);
    return in.Ok();
}

bool TPaisState::Write(CStream* pStream) const
{
    return WriteWords(pStream, {state, uParam1});
}

bool TPaisState::Read(CStream* pStream)
{
    return ReadWords(pStream, {state, uParam1});
}

bool TInfoProvInvadida::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uIDProvincia, uTurnos});
}

bool TInfoProvInvadida::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIDProvincia, uTurnos});
}

bool sPais::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    for (uint32_t u : {uIDThis, uIdxIDDefThis, uIDJugador, uIDCapital})
        out.U32(u);
    out.Record(state);
    out.IdSet(setProvIniciales);
    out.IdSet(setProvPerdidas);
    out.IdSet(setProvAmpliadas);
    out.Records(listProvInvadidas);
    out.IdSet(setPuertos);
    return out.Ok();
}

bool sPais::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    for (uint32_t* p : {&uIDThis, &uIdxIDDefThis, &uIDJugador, &uIDCapital})
        in.U32(*p);
    in.Record(state);
    in.IdSet(setProvIniciales);
    in.IdSet(setProvPerdidas);
    // Older saves go straight from the lost provinces to the invaded ones. Reading this set from
    // them would take the list's bytes as identifiers, so the set is left as it was, empty in a
    // new record.
    if (VersionAlMenos(1.8f))
        in.IdSet(setProvAmpliadas);
    // 8 is the stream size of one TInfoProvInvadida, two four-byte words.
    in.Records(listProvInvadidas, 8);
    in.IdSet(setPuertos);
    return in.Ok();
}

bool THistorial::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uIDObj, uIdxObj, uIDJugador, uTurnoInicio, uTurnoFin});
}

bool THistorial::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIDObj, uIdxObj, uIDJugador, uTurnoInicio, uTurnoFin});
}

bool sProvincia::sHistorial::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Records(construcciones);
    return out.Ok();
}

bool sProvincia::sHistorial::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    // 20 is the stream size of one THistorial, five four-byte words.
    in.Records(construcciones, 20);
    return in.Ok();
}

bool sProvincia::sEfectivoMilitar::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.IdSet(setAgrupaciones);
    out.IdSet(setElementos);
    // The arrival order is stored as its own list, apart from the set of the same groups.
    out.U32Vector(listOrdenAgrupaciones);
    return out.Ok();
}

bool sProvincia::sEfectivoMilitar::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.IdSet(setAgrupaciones);
    in.IdSet(setElementos);
    in.U32Vector(listOrdenAgrupaciones);
    return in.Ok();
}

bool sProvincia::sEfectivoComercial::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.IdSet(setElementos);
    return out.Ok();
}

bool sProvincia::sEfectivoComercial::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.IdSet(setElementos);
    return in.Ok();
}

bool sProvincia::sSaqueo::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uTurno, uIDJugador});
}

bool sProvincia::sSaqueo::Read(CStream* pStream)
{
    return ReadWords(pStream, {uTurno, uIDJugador});
}

bool sProvincia::sInfoAsedio::Write(CStream* pStream) const
{
    // The anger is a float and shares the word list with the two integers.
    return WriteWords(pStream, {uIDJugador, uTurnos, fEnfado});
}

bool sProvincia::sInfoAsedio::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIDJugador, uTurnos, fEnfado});
}

bool sProvincia::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    for (uint32_t u :
         {uIDThis, uIdxIDDefThis, uIDInitPais, uIDActPais, uIDPaisImperial, uIDCapital, uIDPuerto})
        out.U32(u);
    out.Record(produccion);
    out.IdSet(setConstrucciones);
    out.Records(construccionesConstruyendose);
    out.Record(historial);
    out.Record(efectivoMilitar);
    out.Record(efectivoComecial);
    out.Record(infoUltimoSaqueo);
    out.Record(infoAsedio);
    return out.Ok();
}

bool sProvincia::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    for (uint32_t* p :
         {&uIDThis, &uIdxIDDefThis, &uIDInitPais, &uIDActPais, &uIDPaisImperial, &uIDCapital, &uIDPuerto})
        in.U32(*p);
    in.Record(produccion);
    in.IdSet(setConstrucciones);
    in.Records(construccionesConstruyendose, sProduccion::kStreamSize);
    in.Record(historial);
    in.Record(efectivoMilitar);
    in.Record(efectivoComecial);
    in.Record(infoUltimoSaqueo);
    // The siege comes last in the record, so for a save before 4.3 the read simply ends earlier
    // and infoAsedio keeps its defaults in a new record.
    if (VersionAlMenos(4.3f))
        in.Record(infoAsedio);
    return in.Ok();
}

bool sCapital::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uIDThis, uIdxIDDefThis});
}

bool sCapital::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIDThis, uIdxIDDefThis});
}

bool sPuerto::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uIDThis, uIdxIDDefThis});
}

bool sPuerto::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIDThis, uIdxIDDefThis});
}

bool sConstruccion::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDThis);
    out.U32(uIdxIDDefThis);
    out.U32(uIDJugador);
    out.Flag(bUsable);
    out.Records(tropasFormandose);
    out.Records(barcosFormandose);
    // Written last although declared before bUsable: the stream order is set here, not by the
    // struct.
    out.U32(uIDJugInicial);
    return out.Ok();
}

bool sConstruccion::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDThis);
    in.U32(uIdxIDDefThis);
    in.U32(uIDJugador);
    // Without the flag in the save, a new record stays usable, the member's default.
    if (VersionAlMenos(1.1f))
        in.Flag(bUsable);
    in.Records(tropasFormandose, sProduccion::kStreamSize);
    in.Records(barcosFormandose, sProduccion::kStreamSize);
    // In saves before 1.6 the first owner is not read and stays 0 in a new record.
    if (VersionAlMenos(1.6f))
        in.U32(uIDJugInicial);
    return in.Ok();
}

#include "platform/Safeguards.h"
