// Clearing a conflict, and the stream forms of the conflict and battle-result records.
#include "campaign/state/records/ConflictRecords.h"

#include "core/files/Stream.h"

namespace
{
// Stores conflicts and battle results as plain runs of fields, where the order of the calls is the
// format. Write puts out every stored field without a version test, while TInfoConflicto::Read
// asks VersionAlMenos before each group that older files lack, using the thresholds below. The
// nested army, ship and garrison records have no tests of their own, so the conflict decides for
// them. A field added to a record needs its place in both Write and Read, and a new threshold if
// older saves must still load.
constexpr float kVersionRefuerzosUsados = 1.3f;
constexpr float kVersionDificultades = 2.6f;
constexpr float kVersionRetiradas = 3.0f;
constexpr float kVersionDatosIniciales = 4.8f;
constexpr float kVersionAcuartelados = 5.5f;

/// The smallest stored forms, by which counts are checked against the bytes left.
constexpr uint32_t kMinEjercitoInicial = 28;
// Six words of 4 bytes make 24. The army's 28 is its identifier (4), the commander's five words
// (20) and the soldier count (4); the name's own bytes are left out, so a real army is never
// shorter. A minimum set too high would refuse good files.
constexpr uint32_t kMinBarcoInicial = 24;
} // namespace

// Empties the object for reuse. Where the values it keeps must go too, assign a new TInfoConflicto
// instead.
void TInfoConflicto::Clear()
{
    uIDProvincia = 0;
    uIDJugAtacante = 0;
    uIDJugDefensor = 0;
    ubicacion = kSinUbicacion;
    efecBatallaState.clear();
    // All twelve sets of the struct; one added later has to be listed here as well as in Write and
    // Read.
    for (CIdSet* pSet : {&setJugAtacantes, &setJugDefensores, &setAgrupAtacantes, &setAgrupDefensoras,
                         &setEfectivosAcuartelados, &setRefuerzosAtacantes, &setRefuerzosDefensores,
                         &setRefuerzosUsados, &setEfecAtacantesDestruidos, &setEfecDefensoresDestruidos,
                         &setAgrupAtacantesDestruidas, &setAgrupDefensorasDestruidas})
        pSet->Clear();
    datosEjercitosAtacante.clear();
    datosEjercitosDefensor.clear();
    datosBarcosAtacante.clear();
    datosBarcosDefensor.clear();
    bRetiradaAtacantePosible = true;
    bRetiradaDefensorPosible = true;
    datosBatallonesAcuartelados = {};
}

bool TEfectivoBatallaState::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uIDEfectivo, uStateFlags});
}

bool TEfectivoBatallaState::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIDEfectivo, uStateFlags});
}

// The name stands between the identifier and the four numbers, so the words go out in two steps;
// joining them would move the name and no longer match Read.
bool TInfoInicialEjercitoConflicto::TInfoMando::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDMando);
    out.Text(hName);
    out.Words({tipo, rango, uExperiencia, uNumEfectivos});
    return out.Ok();
}

bool TInfoInicialEjercitoConflicto::TInfoMando::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDMando);
    in.Text(hName);
    in.Words({tipo, rango, uExperiencia, uNumEfectivos});
    return in.Ok();
}

bool TInfoInicialEjercitoConflicto::TInfoEfectivos::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uNumUnidades});
}

bool TInfoInicialEjercitoConflicto::TInfoEfectivos::Read(CStream* pStream)
{
    return ReadWords(pStream, {uNumUnidades});
}

bool TInfoInicialEjercitoConflicto::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDEjercito);
    out.Record(infoMando);
    out.Record(infoEfectivos);
    return out.Ok();
}

bool TInfoInicialEjercitoConflicto::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDEjercito);
    in.Record(infoMando);
    in.Record(infoEfectivos);
    return in.Ok();
}

// The ship's name stays out of the stored form: a ship read back has none.
bool TInfoInicialBarcoConflicto::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDFlota, uIDBarco, tipo, tipoTripulacion, uExperiencia, fEstado});
    return out.Ok();
}

bool TInfoInicialBarcoConflicto::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uIDFlota, uIDBarco, tipo, tipoTripulacion, uExperiencia, fEstado});
    return in.Ok();
}

bool TInfoInicialBatallonesAcuarteladosConflicto::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uNumBatallones, uNumUnidades});
}

bool TInfoInicialBatallonesAcuarteladosConflicto::Read(CStream* pStream)
{
    return ReadWords(pStream, {uNumBatallones, uNumUnidades});
}

bool TInfoConflicto::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDProvincia, uIDJugAtacante, uIDJugDefensor});
    // setRefuerzosUsados comes last in this group because Read takes it on its own, behind a
    // version test.
    for (const CIdSet* pSet : {&setJugAtacantes, &setJugDefensores, &setAgrupAtacantes, &setAgrupDefensoras,
                               &setEfectivosAcuartelados, &setRefuerzosAtacantes, &setRefuerzosDefensores,
                               &setRefuerzosUsados})
        out.IdSet(*pSet);
    out.I32(ubicacion);
    out.Flag(bEnRed);
    out.Flag(bHistorica);
    out.Map(mapEfecAtacantesDanados);
    out.Map(mapEfecDefensoresDanados);
    for (const CIdSet* pSet : {&setEfecAtacantesDestruidos, &setEfecDefensoresDestruidos,
                               &setAgrupAtacantesDestruidas, &setAgrupDefensorasDestruidas})
        out.IdSet(*pSet);
    out.Records(efecBatallaState);
    out.Words({dificultadJugAtacante, dificultadJugDefensor});
    // The attacker's flag comes first, though declared second.
    out.Flag(bRetiradaAtacantePosible);
    out.Flag(bRetiradaDefensorPosible);
    out.Records(datosEjercitosAtacante);
    out.Records(datosEjercitosDefensor);
    out.Records(datosBarcosAtacante);
    out.Records(datosBarcosDefensor);
    out.Record(datosBatallonesAcuartelados);
    return out.Ok();
}

// Fields that an older file lacks are left untouched. A 2.9 file has the used reinforcements and
// the difficulties, but no retreat flags, start records or garrison counts: a new object then
// keeps its defaults, with both retreats possible, while a reused one keeps what it held before.
bool TInfoConflicto::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uIDProvincia, uIDJugAtacante, uIDJugDefensor});
    for (CIdSet* pSet : {&setJugAtacantes, &setJugDefensores, &setAgrupAtacantes, &setAgrupDefensoras,
                         &setEfectivosAcuartelados, &setRefuerzosAtacantes, &setRefuerzosDefensores})
        in.IdSet(*pSet);
    if (VersionAlMenos(kVersionRefuerzosUsados))
        in.IdSet(setRefuerzosUsados);
    in.I32(ubicacion);
    in.Flag(bEnRed);
    in.Flag(bHistorica);
    in.Map(mapEfecAtacantesDanados);
    in.Map(mapEfecDefensoresDanados);
    for (CIdSet* pSet : {&setEfecAtacantesDestruidos, &setEfecDefensoresDestruidos,
                         &setAgrupAtacantesDestruidas, &setAgrupDefensorasDestruidas})
        in.IdSet(*pSet);
    // A state is two words, 8 bytes, the least each counted entry must have left in the stream.
    in.Records(efecBatallaState, 8);
    if (VersionAlMenos(kVersionDificultades))
        in.Words({dificultadJugAtacante, dificultadJugDefensor});
    if (VersionAlMenos(kVersionRetiradas))
    {
        in.Flag(bRetiradaAtacantePosible);
        in.Flag(bRetiradaDefensorPosible);
    }
    // The four lists arrived together, so one test covers them; the garrison record after them has
    // a later threshold and needs its own.
    if (VersionAlMenos(kVersionDatosIniciales))
    {
        in.Records(datosEjercitosAtacante, kMinEjercitoInicial);
        in.Records(datosEjercitosDefensor, kMinEjercitoInicial);
        in.Records(datosBarcosAtacante, kMinBarcoInicial);
        in.Records(datosBarcosDefensor, kMinBarcoInicial);
    }
    if (VersionAlMenos(kVersionAcuartelados))
        in.Record(datosBatallonesAcuartelados);
    return in.Ok();
}

bool TInfoResultadoBatalla::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Record(infoConflicto);
    out.U32(resultado);
    out.Flag(bPlayerWin);
    return out.Ok();
}

// The conflict varies in length with its sets, lists and file version, so the outcome has no fixed
// offset and can be reached only by reading the conflict first.
bool TInfoResultadoBatalla::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Record(infoConflicto);
    in.U32(resultado);
    in.Flag(bPlayerWin);
    return in.Ok();
}

#include "platform/Safeguards.h"
