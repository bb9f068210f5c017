// The stream forms of the relation cells, pacts, exchanges and diplomatic messages.
#include "campaign/state/records/DiplomacyRecords.h"

#include "core/files/Stream.h"

// Turns the diplomacy records into runs of fields and back, each Read taking the same fields in
// the same order as its Write. There are no version tests, so a field added or moved shifts
// everything behind it in existing saves. Records of plain words use WriteWords and ReadWords; the
// others nest sub-records through a CSaveWriter or CSaveReader and ask for success once, at the
// end.
bool TCeldaRelacion::TTurnosRelacion::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uPermisoPaso, uTregua, uProteccionMutua});
}

bool TCeldaRelacion::TTurnosRelacion::Read(CStream* pStream)
{
    return ReadWords(pStream, {uPermisoPaso, uTregua, uProteccionMutua});
}

bool TCeldaRelacion::TAlianza::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uIDJugador, uTurnos});
}

bool TCeldaRelacion::TAlianza::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIDJugador, uTurnos});
}

bool TCeldaRelacion::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.F32(fGradoHostilidad);
    out.U32(estadoDiplomatico);
    out.Record(turnos);
    // Counted and looped by hand because the entries are held through pointers. Each pointer is
    // followed unchecked, so the vector must not hold a null one.
    out.U32(static_cast<uint32_t>(vEnemigosAtacados.size()));
    for (const auto& pAlianza : vEnemigosAtacados)
        out.Record(*pAlianza);
    out.U32Vector(vEnemigosComunes);
    return out.Ok();
}

bool TCeldaRelacion::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.F32(fGradoHostilidad);
    in.U32(estadoDiplomatico);
    in.Record(turnos);
    vEnemigosAtacados.clear();
    // The count is signed on disk: none at all for 0 or less.
    uint32_t uCount = 0;
    in.U32(uCount);
    if (in.Ok() && static_cast<int32_t>(uCount) > 0)
    {
        // An entry is two words, 8 bytes. With 20 bytes left, 20 / 8 gives 2, so a count of 3
        // fails before anything is allocated. Multiplying the count instead could wrap for large
        // values.
        if (uCount > in.BytesLeft() / 8)
            in.Fail();
        // The entry joins the vector before it is read, so a failure midway leaves a partly filled
        // last entry; a cell whose Read returned false should not be used.
        for (uint32_t i = 0; i < uCount && in.Ok(); ++i)
            in.Record(*vEnemigosAtacados.emplace_back(std::make_unique<TAlianza>()));
    }
    in.U32Vector(vEnemigosComunes);
    return in.Ok();
}

bool TInfoProteccionMutua::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDJugFundador, uIDJugSocio});
    out.Text(hNombre);
    return out.Ok();
}

bool TInfoProteccionMutua::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uIDJugFundador, uIDJugSocio});
    in.Text(hNombre);
    return in.Ok();
}

// The prisoners stay out of the stored form.
bool TRecursosIntercambio::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Record(recursos);
    out.IdSet(setBatallones);
    out.IdSet(setBarcos);
    out.IdSet(setProvincias);
    return out.Ok();
}

bool TRecursosIntercambio::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Record(recursos);
    in.IdSet(setBatallones);
    in.IdSet(setBarcos);
    in.IdSet(setProvincias);
    return in.Ok();
}

// The route stays out of the stored form: a message read back keeps the route it had.
bool TMensajeDiplomatico::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDJugadorEmisor, uIDJugadorReceptor, uIDJugadorTercero, contexto, tipo});
    out.Record(oferta);
    out.Record(intercambio);
    out.U32(uTurnos);
    out.Flag(bExigencia);
    out.Flag(bUltimatum);
    out.Text(hTexto);
    out.Words({uTurnoRecepcion, uNumOfertas});
    return out.Ok();
}

bool TMensajeDiplomatico::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uIDJugadorEmisor, uIDJugadorReceptor, uIDJugadorTercero, contexto, tipo});
    in.Record(oferta);
    in.Record(intercambio);
    in.U32(uTurnos);
    in.Flag(bExigencia);
    in.Flag(bUltimatum);
    in.Text(hTexto);
    in.Words({uTurnoRecepcion, uNumOfertas});
    return in.Ok();
}

#include "platform/Safeguards.h"
