// The stream forms of the player record and the records only a player holds, and the economic report's
// turn bookkeeping.
#include "campaign/state/records/PlayerRecords.h"

#include "core/files/Stream.h"

#include <initializer_list>

namespace
{
// Moves a player and the records nested in it to and from a save as an untagged run of fields,
// where position alone tells what a value is. SJugador sets the order and hands the stream on to
// its nested records, which return success as a bool. Writing has no version tests and yields the
// layout that reading expects from 4.7 on; reading tests the version before parts that older files
// lack. The economic report also closes its turn here: AccumulateTurn comes first, then ResetTurn,
// since the reset wipes what the sums need.
constexpr uint32_t kMinNotificacionBytes = 12 + 4 + 8 + 8;

// The list order is the file order, so it must match the list given to ReadAll. Pointers are used
// because an initializer_list cannot hold references, and plain values would be copied.
void WriteAll(CSaveWriter& out, std::initializer_list<const sRiquezas*> amounts)
{
    for (const sRiquezas* p : amounts)
        out.Record(*p);
}

void ReadAll(CSaveReader& in, std::initializer_list<sRiquezas*> amounts)
{
    for (sRiquezas* p : amounts)
        in.Record(*p);
}

void ClearAll(std::initializer_list<sRiquezas*> amounts)
{
    for (sRiquezas* p : amounts)
        p->Clear();
}
} // namespace

bool TInfoBatallas::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uNumGanadas, uNumHuidas, uNumPerdidas});
}

bool TInfoBatallas::Read(CStream* pStream)
{
    return ReadWords(pStream, {uNumGanadas, uNumHuidas, uNumPerdidas});
}

bool sContadorEfectivosProducidos::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uIdxEfectivo, uNumEfectivos});
}

bool sContadorEfectivosProducidos::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIdxEfectivo, uNumEfectivos});
}

bool TInfoCarcel::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uIDJugador, uNumPrisioneros});
}

bool TInfoCarcel::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIDJugador, uNumPrisioneros});
}

bool sNotificacion::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.I32(prioridad);
    out.U32(uIDJugadorSrc);
    out.U32(uIDJugadorDest);
    // The icon takes the stream itself, not the writer, so its failure has to be passed on through
    // Fail() or the final Ok() would miss it.
    if (out.Ok() && !iconParams.Write(pStream))
        out.Fail();
    out.Text(hText);
    out.I32(tipo);
    out.I32(tipoMsgBox);
    out.TextVector(hStrParams);
    out.U32Vector(params);
    return out.Ok();
}

bool sNotificacion::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.I32(prioridad);
    in.U32(uIDJugadorSrc);
    in.U32(uIDJugadorDest);
    // In files before 2.4 iconParams keeps what it held. Ok() is tested because the icon reads the
    // stream directly and would otherwise go on after a failed field.
    if (VersionAlMenos(2.4f) && in.Ok())
    {
        if (!iconParams.Read(pStream))
            in.Fail();
        // Files of exactly this version carry a word that says whether the icon's file was kept.
        if (!VersionMayorQue(2.4f))
        {
            uint32_t uConFichero = 0;
            in.U32(uConFichero);
            // uConFichero starts at 0, so Ok() is needed to tell a failed read from a stored 0;
            // only the stored 0 drops the file name.
            if (in.Ok() && uConFichero == 0)
                iconParams.hFileName = StrHandle();
        }
    }
    in.Text(hText);
    in.I32(tipo);
    in.I32(tipoMsgBox);
    in.TextVector(hStrParams);
    in.U32Vector(params);
    return in.Ok();
}

bool TInfoReporteEconomico::TInfoProduccionProvincias::TInfoProvincia::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDProvincia);
    out.Record(produccion);
    return out.Ok();
}

bool TInfoReporteEconomico::TInfoProduccionProvincias::TInfoProvincia::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDProvincia);
    in.Record(produccion);
    return in.Ok();
}

bool TInfoReporteEconomico::TInfoProduccionProvincias::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Records(provincias);
    WriteAll(out, {&produccionTurno, &produccionPartida});
    return out.Ok();
}

bool TInfoReporteEconomico::TInfoProduccionProvincias::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    // The second argument is the size of one element: 4 bytes for uIDProvincia plus one sRiquezas,
    // as TInfoProvincia::Write lays it out.
    in.Records(provincias, 4 + sRiquezas::kStreamSize);
    ReadAll(in, {&produccionTurno, &produccionPartida});
    return in.Ok();
}

bool TInfoReporteEconomico::TInfoOtrosIngresos::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    WriteAll(out, {&licencia, &diplomacia, &comercioInterior, &rutasTerrestres, &rutasMaritimas,
                   &intercambioCiencia, &total, &totalPartida});
    return out.Ok();
}

bool TInfoReporteEconomico::TInfoOtrosIngresos::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    ReadAll(in, {&licencia, &diplomacia, &comercioInterior, &rutasTerrestres, &rutasMaritimas,
                 &intercambioCiencia, &total, &totalPartida});
    return in.Ok();
}

bool TInfoReporteEconomico::TInfoGastos::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    WriteAll(out,
             {&construcciones, &barcosProduccion, &batallonesProduccion, &reparacionBarcos, &curaBatallones,
              &diplomacia, &mantenimientoBarcos, &mantenimientoTropas, &quests, &total, &totalPartida});
    return out.Ok();
}

bool TInfoReporteEconomico::TInfoGastos::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    ReadAll(in,
            {&construcciones, &barcosProduccion, &batallonesProduccion, &reparacionBarcos, &curaBatallones,
             &diplomacia, &mantenimientoBarcos, &mantenimientoTropas, &quests, &total, &totalPartida});
    return in.Ok();
}

bool TInfoReporteEconomico::TInfoTotales::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    WriteAll(out, {&ingresosTurno, &gastosTurno, &netoTurno, &ingresosPartida, &gastosPartida, &netoPartida});
    return out.Ok();
}

bool TInfoReporteEconomico::TInfoTotales::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    ReadAll(in, {&ingresosTurno, &gastosTurno, &netoTurno, &ingresosPartida, &gastosPartida, &netoPartida});
    return in.Ok();
}

bool TInfoReporteEconomico::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Record(produccion);
    out.Record(otrosIngresos);
    out.Record(gastos);
    out.Record(totales);
    return out.Ok();
}

bool TInfoReporteEconomico::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Record(produccion);
    in.Record(otrosIngresos);
    in.Record(gastos);
    in.Record(totales);
    return in.Ok();
}

// Only turn totals are added, since single items such as licencia have no per-game field. With
// ingresosTurno at 50 and ingresosPartida at 200 the latter becomes 250; a second call before
// ResetTurn would make it 300, so one call per turn is the rule.
void TInfoReporteEconomico::AccumulateTurn()
{
    produccion.produccionPartida += produccion.produccionTurno;
    otrosIngresos.totalPartida += otrosIngresos.total;
    gastos.totalPartida += gastos.total;
    totales.ingresosPartida += totales.ingresosTurno;
    totales.gastosPartida += totales.gastosTurno;
}

// The per-turn amounts are named by hand, so one added to the report later must join these lists
// or it carries over into the next turn.
void TInfoReporteEconomico::ResetTurn()
{
    produccion.provincias.clear();
    produccion.produccionTurno.Clear();
    TInfoOtrosIngresos& o = otrosIngresos;
    ClearAll({&o.licencia, &o.diplomacia, &o.comercioInterior, &o.rutasTerrestres, &o.rutasMaritimas,
              &o.intercambioCiencia, &o.total});
    TInfoGastos& g = gastos;
    ClearAll({&g.construcciones, &g.barcosProduccion, &g.batallonesProduccion, &g.reparacionBarcos,
              &g.curaBatallones, &g.diplomacia, &g.mantenimientoBarcos, &g.mantenimientoTropas, &g.quests,
              &g.total});
    ClearAll({&totales.ingresosTurno, &totales.gastosTurno, &totales.netoTurno});
}

bool SJugador::TEstadoRiquezas::Write(CStream* pStream) const
{
    return WriteWords(pStream, {dinero, comida, matPrimas, poblacion});
}

bool SJugador::TEstadoRiquezas::Read(CStream* pStream)
{
    return ReadWords(pStream, {dinero, comida, matPrimas, poblacion});
}

bool SJugador::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDJugador);
    out.U32(uIdxIDDef);
    out.U32(uIDBando);
    out.Text(hNombre);
    out.Text(hTipo);
    out.Text(hNivelTecnologias);
    out.TextVector(vHistorialNiveles);
    out.TextVector(vNivelesDescartados);
    WriteAll(out, {&riquezas, &saldoInicioTurnoActual, &produccionEnTurnoActual, &ingresoEnTurnoActual,
                   &consumoEnTurnoActual});
    out.Record(infoReporteEconomico);
    out.Record(invCienciaRiquezas);
    // Holds the place that Read steps over with Skip(4); both must stay directly before
    // estadoRiquezas.
    out.Reserved();
    out.Record(estadoRiquezas);
    out.U32(uIDPaisInicial);
    // sublevacionesNoPosibles stands last of the five, which lets Read take the first four without
    // a test and the fifth only from 2.0 on.
    for (const CIdSet* pSet :
         {&setPaises, &setImperiosInvadidos, &setEjercitos, &setFlotas, &sublevacionesNoPosibles})
        out.IdSet(*pSet);
    out.Records(carceles);
    out.IdSet(setArtilleriasCapturadas);
    out.IdSet(habilitados.construcciones);
    out.IdSet(habilitados.tecnologias);
    out.Records(tecnologiasInvestigandose);
    out.Records(tecnologiasCanceladas);
    out.Records(contadorTropasProducidas);
    out.Records(contadorBarcosProducidos);
    out.IdSet(tecnologiasInvestigadas);
    out.Records(notificaciones);
    out.U32(banderasCapturadas);
    out.Record(infoBatallas);
    out.U32Vector(infoHerederos.vecHerederosDisp);
    out.U32(infoHerederos.uIDHerederoElegido);
    out.U32(infoSaldoNegativo.uEnfadoCiudadanos);
    return out.Ok();
}

// Fields skipped by a version test keep the values the object had, so they are defaults only in a
// newly built player. A 2.2 file, for example, gives invCienciaRiquezas and
// sublevacionesNoPosibles, but no economic report, cancelled technologies, battle counts, heirs or
// uEnfadoCiudadanos.
bool SJugador::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDJugador);
    in.U32(uIdxIDDef);
    in.U32(uIDBando);
    in.Text(hNombre);
    in.Text(hTipo);
    in.Text(hNivelTecnologias);
    in.TextVector(vHistorialNiveles);
    in.TextVector(vNivelesDescartados);
    ReadAll(in, {&riquezas, &saldoInicioTurnoActual, &produccionEnTurnoActual, &ingresoEnTurnoActual,
                 &consumoEnTurnoActual});
    if (VersionAlMenos(4.7f))
        in.Record(infoReporteEconomico);
    if (VersionAlMenos(1.7f))
        in.Record(invCienciaRiquezas);
    in.Skip(4);
    in.Record(estadoRiquezas);
    in.U32(uIDPaisInicial);
    for (CIdSet* pSet : {&setPaises, &setImperiosInvadidos, &setEjercitos, &setFlotas})
        in.IdSet(*pSet);
    if (VersionAlMenos(2.0f))
        in.IdSet(sublevacionesNoPosibles);
    // An entry is two words, hence 8 bytes; the same holds for the two production counters below.
    // A field added to either record must raise its number.
    in.Records(carceles, 8);
    in.IdSet(setArtilleriasCapturadas);
    in.IdSet(habilitados.construcciones);
    in.IdSet(habilitados.tecnologias);
    // Files before 2.3 hold four sets that have no field here: one at this point and three after
    // tecnologiasInvestigadas. They are read into descartado only to move the stream past them;
    // leaving one out would misplace everything that follows.
    const bool bConjuntosObsoletos = !VersionAlMenos(2.3f);
    CIdSet descartado;
    if (bConjuntosObsoletos)
        in.IdSet(descartado);
    in.Records(tecnologiasInvestigandose, sProduccion::kStreamSize);
    if (VersionAlMenos(4.4f))
        in.Records(tecnologiasCanceladas, sProduccion::kStreamSize);
    in.Records(contadorTropasProducidas, 8);
    in.Records(contadorBarcosProducidos, 8);
    in.IdSet(tecnologiasInvestigadas);
    if (bConjuntosObsoletos)
        for (int i = 0; i < 3; ++i)
            in.IdSet(descartado);
    // The least a notice takes is 32 bytes: 12 for the priority and two player identifiers, 4 for
    // the text, 8 for tipo and tipoMsgBox, and 8 for the counts of two empty vectors. The icon is
    // left out of the sum because files before 2.4 have none.
    in.Records(notificaciones, kMinNotificacionBytes);
    in.U32(banderasCapturadas);
    if (VersionAlMenos(2.7f))
        in.Record(infoBatallas);
    if (VersionAlMenos(3.1f))
    {
        in.U32Vector(infoHerederos.vecHerederosDisp);
        in.U32(infoHerederos.uIDHerederoElegido);
    }
    if (VersionAlMenos(4.1f))
        in.U32(infoSaldoNegativo.uEnfadoCiudadanos);
    // Fields are filled as they are read and nothing is rolled back, so a false result can leave
    // the player partly loaded.
    return in.Ok();
}

#include "platform/Safeguards.h"
