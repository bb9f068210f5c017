// The stream forms of the unit records and of the troop descriptor a battalion carries.
#include "campaign/state/records/UnitRecords.h"

#include "core/files/Stream.h"

namespace
{
// Stores and restores units, their groups, trade ships and heirs, along with the troop descriptor
// inside a battalion. Records nest by handing the same stream down, while the descriptor functions
// share the battalion's writer or reader and thus its success flag. Writers put out the newest
// form; readers test the loaded version wherever a field joined the format later. Such a test must
// stand at the field's place in the stream, as one field too many or too few shifts everything
// after it.
constexpr uint32_t kPlaceholderBytes = sizeof(TDescTropa::m_Placeholder);
/// Files before 1.5 hold a longer placeholder in place of the fatigue and melee figures.
constexpr uint32_t kOldPlaceholderBytes = 44;
} // namespace

// The form is 25 words, one reserved word, 11 more words and the placeholder, so the part before
// the placeholder takes 37 * 4 = 148 bytes. ReadDescTropa depends on this exact order.
void WriteDescTropa(CSaveWriter& out, const TDescTropa& d)
{
    out.Words({d.m_uValTropa,  d.m_uUnidades,   d.m_VidaTotal,   d.m_VidaActual,     d.m_uResDis,
               d.m_uResCar,    d.m_uResCue,     d.m_uTieRec,     d.m_fRngDet,        d.m_fRngDis[0],
               d.m_fRngDis[1], d.m_fRngDis[2],  d.m_uPrecDis[0], d.m_uPrecDis[1],    d.m_uPrecDis[2],
               d.m_uPrecCue,   d.m_uPrecCar,    d.m_fVelNor,     d.m_fVelForColumna, d.m_fVelCor,
               d.m_fVelCar,    d.m_SepNormal.x, d.m_SepNormal.y, d.m_SepExpandida.x, d.m_SepExpandida.y});
    // Fills the four bytes that ReadDescTropa skips; without it the flags and every later field
    // would be read one word off.
    out.Reserved();
    out.Words({d.m_uFlagsAccionesDisponiblesIniciales, d.m_uFlagsAccionesDisponibles, d.m_uModDanDis,
               d.m_uModDanCar, d.m_uModDanCue, d.m_fVelForLinea, d.m_fVelForCuadro,
               d.m_fGastoResistPorSegundo, d.m_fGananciaResistPorSegundo, d.m_fDuracionFatiga,
               d.m_fPenalizacionMelee});
    for (uint32_t u : d.m_Placeholder)
        out.U32(u);
}

void ReadDescTropa(CSaveReader& in, TDescTropa& d)
{
    in.Words({d.m_uValTropa,  d.m_uUnidades,   d.m_VidaTotal,   d.m_VidaActual,     d.m_uResDis,
              d.m_uResCar,    d.m_uResCue,     d.m_uTieRec,     d.m_fRngDet,        d.m_fRngDis[0],
              d.m_fRngDis[1], d.m_fRngDis[2],  d.m_uPrecDis[0], d.m_uPrecDis[1],    d.m_uPrecDis[2],
              d.m_uPrecCue,   d.m_uPrecCar,    d.m_fVelNor,     d.m_fVelForColumna, d.m_fVelCor,
              d.m_fVelCar,    d.m_SepNormal.x, d.m_SepNormal.y, d.m_SepExpandida.x, d.m_SepExpandida.y});
    in.Skip(4);
    in.Words({d.m_uFlagsAccionesDisponiblesIniciales, d.m_uFlagsAccionesDisponibles, d.m_uModDanDis,
              d.m_uModDanCar, d.m_uModDanCue, d.m_fVelForLinea, d.m_fVelForCuadro});
    // Decides two things that must agree: whether the four fatigue and melee words are present,
    // and how long the placeholder is.
    const bool bConFatiga = VersionAlMenos(1.5f);
    if (bConFatiga)
        in.Words({d.m_fGastoResistPorSegundo, d.m_fGananciaResistPorSegundo, d.m_fDuracionFatiga,
                  d.m_fPenalizacionMelee});
    // For an older file this takes in the start of the longer placeholder; the rest is skipped
    // below.
    for (uint32_t& u : d.m_Placeholder)
        in.U32(u);
    // The subtraction is unsigned, so m_Placeholder must not grow beyond 44 bytes: the difference
    // would wrap to a huge count and fail the read.
    if (!bConFatiga)
        in.Skip(kOldPlaceholderBytes - kPlaceholderBytes);
}

bool SEjercito::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDEjercito);
    out.U32(uIDJugador);
    out.Text(hName);
    out.U32(uIDMando);
    // The two provinces are records that write their own form into the same stream, so a change to
    // that form also changes the army's.
    out.Record(actProv);
    out.Record(prevProv);
    out.IdSet(setBatallones);
    return out.Ok();
}

bool SEjercito::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDEjercito);
    in.U32(uIDJugador);
    in.Text(hName);
    in.U32(uIDMando);
    in.Record(actProv);
    in.Record(prevProv);
    in.IdSet(setBatallones);
    return in.Ok();
}

bool SBatallon::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    // The last two words are the ones Read takes apart by version, so their order here is fixed by
    // the tests there.
    out.Words({uIDBatallon, uIdxIDDef, uIdxIDDefPais, uIdxIDDefPaisDonde, uIDJugador, uIDJugadorCede});
    out.Text(hNombre);
    out.Text(hNombreMsj);
    out.Words({uExperiencia, rango, uMaxTropas, uBonusMoral, uIDEjercito});
    WriteDescTropa(out, Atributos);
    out.Words({TipoTropa, uTurnoCreacion});
    out.Record(infoBatallas);
    return out.Ok();
}

bool SBatallon::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uIDBatallon, uIdxIDDef, uIdxIDDefPais, uIdxIDDefPaisDonde});
    // The two tests follow the order in the stream, not the age of the fields. A 3.0 file has four
    // words before the name, a 4.0 file adds uIDJugadorCede alone, and a 4.3 file has both. An
    // absent field keeps its value.
    if (VersionAlMenos(4.3f))
        in.U32(uIDJugador);
    if (VersionAlMenos(3.4f))
        in.U32(uIDJugadorCede);
    in.Text(hNombre);
    in.Text(hNombreMsj);
    in.Words({uExperiencia, rango, uMaxTropas, uBonusMoral, uIDEjercito});
    // Takes this reader itself, so a descriptor cut short also stops the fields below.
    ReadDescTropa(in, Atributos);
    in.Words({TipoTropa, uTurnoCreacion});
    // Files before 2.7 end the record here, and the bytes that follow belong to whatever comes
    // next.
    if (VersionAlMenos(2.7f))
        in.Record(infoBatallas);
    return in.Ok();
}

bool TFlota::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDFlota);
    out.Text(hNombre);
    out.U32(uIDJugador);
    out.U32(uMaxBarcos);
    out.IdSet(setBarcos);
    out.Record(actProv);
    out.Record(prevProv);
    out.U32Vector(listEmbarcos);
    return out.Ok();
}

bool TFlota::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDFlota);
    in.Text(hNombre);
    in.U32(uIDJugador);
    in.U32(uMaxBarcos);
    in.IdSet(setBarcos);
    in.Record(actProv);
    in.Record(prevProv);
    // Read as a plain list, so order and repeats stay, unlike the ship set above.
    in.U32Vector(listEmbarcos);
    return in.Ok();
}

bool TBarco::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDBarco, uIdxIDDef, uIdxIDDefPais, uIDJugador, uIDJugadorCede});
    out.Text(hNombre);
    out.Text(hNombreMsj);
    out.Words({tipo, tipoTripulacion, uExperiencia, fCasco, fVelamen, fTripulacion});
    // A plain vector and an identifier set share one stored form, a count and then the
    // identifiers, which lets Read take this back as a set.
    out.U32Vector(setEjercitos);
    out.Words({uIDFlota, uTurnoCreacion});
    out.Record(infoBatallas);
    return out.Ok();
}

bool TBarco::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uIDBarco, uIdxIDDef, uIdxIDDefPais});
    // The same version steps as in SBatallon::Read, here after three words: a 4.0 file goes from
    // uIdxIDDefPais straight to uIDJugadorCede.
    if (VersionAlMenos(4.3f))
        in.U32(uIDJugador);
    if (VersionAlMenos(3.4f))
        in.U32(uIDJugadorCede);
    in.Text(hNombre);
    in.Text(hNombreMsj);
    in.Words({tipo, tipoTripulacion, uExperiencia, fCasco, fVelamen, fTripulacion});
    // Drops repeats, so the vector may end up shorter than the stored count.
    in.IdSetVector(setEjercitos);
    in.Words({uIDFlota, uTurnoCreacion});
    if (VersionAlMenos(2.7f))
        in.Record(infoBatallas);
    return in.Ok();
}

bool TBarcoComercial::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDBarco, uIdxIDDef, uIdxIDDefPais, uIDJugador});
    out.Text(hNombre);
    out.I32(tipo);
    out.Record(prov);
    return out.Ok();
}

bool TBarcoComercial::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    // The owner is read without a version test, unlike in TBarco and SBatallon.
    in.Words({uIDBarco, uIdxIDDef, uIdxIDDefPais, uIDJugador});
    in.Text(hNombre);
    in.I32(tipo);
    in.Record(prov);
    return in.Ok();
}

bool THeredero::THerederoState::Write(CStream* pStream) const
{
    // Two words, 8 bytes, placed between the sex and the partner in the heir's form.
    return WriteWords(pStream, {state, uTurnos});
}

bool THeredero::THerederoState::Read(CStream* pStream)
{
    return ReadWords(pStream, {state, uTurnos});
}

bool THeredero::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDThis);
    out.U32(uIDJugador);
    out.Text(hNombre);
    out.I32(sexo);
    out.Record(state);
    out.U32(uIDPareja);
    return out.Ok();
}

// The name's form depends on the version: 3.0 fails the first test and 3.2 is above 3.1, so both
// read a text, while 3.1 skips four bytes and leaves hNombre as it was.
bool THeredero::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDThis);
    in.U32(uIDJugador);
    // Files of exactly 3.1 hold a word where the name goes.
    if (VersionAlMenos(3.1f) && !VersionMayorQue(3.1f))
        in.Skip(4);
    else
        in.Text(hNombre);
    in.I32(sexo);
    in.Record(state);
    // Stored from 3.2 on; for older files the partner keeps the value it had before the read.
    if (VersionAlMenos(3.2f))
        in.U32(uIDPareja);
    return in.Ok();
}

#include "platform/Safeguards.h"
