// The stream forms of a quest's state, its requirement and its reward.
#include "campaign/state/records/QuestRecords.h"

#include "core/files/Stream.h"

namespace
{
// Stores a quest's state, requirement and reward as untagged fields, so each Read must name them
// in the order of its Write. Each Read passes a body to LeerDesde23, which builds the reader, runs
// the body from version 2.3 on and returns the reader's result. Writing has no version test and
// yields the newer layout. The requirement and the reward hand their parts to Record and Records,
// and each quest part then repeats the same version test with the same answer.
constexpr float kVersionQuests = 2.3f;
/// The shortest stored text: its flag, its length and its terminator.
constexpr uint32_t kMinTexto = 4;
// A text of at least 4 bytes plus the 4 of uCantidad makes 8, the least one TReqEfectivos takes,
// so three entries need at least 24 bytes.
constexpr uint32_t kMinEfectivos = kMinTexto + 4;

/// Older files hold none of the quest fields: the record keeps its defaults and reads nothing.
template <typename Body> bool LeerDesde23(CStream* pStream, Body body)
{
    CSaveReader in(pStream);
    // With a 2.2 file the body is skipped and the stream does not move; with a 2.3 file it runs.
    // The body gets the reader by reference, so its failures show in the Ok() returned below.
    if (VersionAlMenos(kVersionQuests))
        body(in);
    return in.Ok();
}
} // namespace

bool TInfoQuest::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDThis, uIdxThis, uIDJugGanador});
    out.Flag(bActivo);
    out.IdSet(setJugHabilitados);
    return out.Ok();
}

bool TInfoQuest::Read(CStream* pStream)
{
    return LeerDesde23(pStream,
                       [this](CSaveReader& in)
                       {
                           in.Words({uIDThis, uIdxThis, uIDJugGanador});
                           in.Flag(bActivo);
                           in.IdSet(setJugHabilitados);
                       });
}

bool TRequerimientoQuest::TReqEfectivos::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Text(hIdxEfectivo);
    out.U32(uCantidad);
    return out.Ok();
}

bool TRequerimientoQuest::TReqEfectivos::Read(CStream* pStream)
{
    return LeerDesde23(pStream,
                       [this](CSaveReader& in)
                       {
                           in.Text(hIdxEfectivo);
                           in.U32(uCantidad);
                       });
}

bool TRequerimientoQuest::TRutasComerciales::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uCantidad);
    out.IdSet(setEnlaces);
    return out.Ok();
}

bool TRequerimientoQuest::TRutasComerciales::Read(CStream* pStream)
{
    return LeerDesde23(pStream,
                       [this](CSaveReader& in)
                       {
                           in.U32(uCantidad);
                           in.IdSet(setEnlaces);
                       });
}

bool TRequerimientoQuest::TInfoBatalla::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIdxProvincia);
    out.Records(tipoEfectivosDefensor);
    out.IdSet(efectivosAtacante);
    return out.Ok();
}

bool TRequerimientoQuest::TInfoBatalla::Read(CStream* pStream)
{
    return LeerDesde23(pStream,
                       [this](CSaveReader& in)
                       {
                           in.U32(uIdxProvincia);
                           in.Records(tipoEfectivosDefensor, kMinEfectivos);
                           in.IdSet(efectivosAtacante);
                       });
}

bool TRequerimientoQuest::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Record(riquezas);
    out.IdSet(setIdxEdificios);
    // setBatallones and setBarcos share one element type, and so do the two route records below,
    // so only the order tells land from sea. Swapping a pair in one method alone would still read
    // without an error but exchange their contents.
    out.Records(setBatallones);
    out.Records(setBarcos);
    out.Record(rutasTerrestres);
    out.Record(rutasMaritimas);
    out.Record(batalla);
    return out.Ok();
}

bool TRequerimientoQuest::Read(CStream* pStream)
{
    return LeerDesde23(pStream,
                       [this](CSaveReader& in)
                       {
                           in.Record(riquezas);
                           in.IdSet(setIdxEdificios);
                           in.Records(setBatallones, kMinEfectivos);
                           in.Records(setBarcos, kMinEfectivos);
                           in.Record(rutasTerrestres);
                           in.Record(rutasMaritimas);
                           in.Record(batalla);
                       });
}

bool TRecompensaQuest::TIncrementoProduccion::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uNumTurnos, uMultiplicadorDinero, uMultiplicadorMatPrimas, uMultiplicadorPoblacion,
                                uMultiplicadorCiencia, uMultiplicadorComida, uMultiplicadorAtaque, iSumaSimpatia});
}

bool TRecompensaQuest::TIncrementoProduccion::Read(CStream* pStream)
{
    return LeerDesde23(pStream,
                       [this](CSaveReader& in)
                       {
                           // All eight are single words; iSumaSimpatia is the signed one and
                           // stands last in both lists.
                           in.Words({uNumTurnos, uMultiplicadorDinero, uMultiplicadorMatPrimas,
                                     uMultiplicadorPoblacion, uMultiplicadorCiencia, uMultiplicadorComida,
                                     uMultiplicadorAtaque, iSumaSimpatia});
                       });
}

bool TRecompensaQuest::TConsumoComidaTropas::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uNumTurnos, uPorcentaje});
}

bool TRecompensaQuest::TConsumoComidaTropas::Read(CStream* pStream)
{
    // When the body is skipped, a new record keeps uPorcentaje at its default of 100, which leaves
    // consumption normal; a default of 0 would mean no consumption at all.
    return LeerDesde23(pStream, [this](CSaveReader& in) { in.Words({uNumTurnos, uPorcentaje}); });
}

bool TRecompensaQuest::TFlagsAcciones::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    // Copies are enough for writing, while Read walks pointers because it must change the fields.
    // These five flags come before the ship text and two more come after it, so a flag added to
    // this loop shifts all that follows and must be added to Read at the same place.
    for (bool b : {bInfluenciaMaritimaGlobal, bInfluenciaGlobal, bPazObligatoria, bAnexionPais,
                   bLiberacionPaisesAnexionado})
        out.Flag(b);
    out.Text(hBarcoAConstruirEnCadaPuerto);
    out.Flag(bBloquearImperioMasHostil);
    out.Flag(bDescubrirCienciaInmediato);
    out.U32(uTurnos);
    return out.Ok();
}

bool TRecompensaQuest::TFlagsAcciones::Read(CStream* pStream)
{
    return LeerDesde23(pStream,
                       [this](CSaveReader& in)
                       {
                           for (bool* p : {&bInfluenciaMaritimaGlobal, &bInfluenciaGlobal, &bPazObligatoria,
                                           &bAnexionPais, &bLiberacionPaisesAnexionado})
                               in.Flag(*p);
                           in.Text(hBarcoAConstruirEnCadaPuerto);
                           in.Flag(bBloquearImperioMasHostil);
                           in.Flag(bDescubrirCienciaInmediato);
                           in.U32(uTurnos);
                       });
}

bool TRecompensaQuest::TAgrupacion::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(tipo);
    // The commander key is stored for fleets too, so the layout does not depend on tipo.
    out.Text(hIdxMando);
    out.TextVector(vecIdxEfectivos);
    return out.Ok();
}

bool TRecompensaQuest::TAgrupacion::Read(CStream* pStream)
{
    return LeerDesde23(pStream,
                       [this](CSaveReader& in)
                       {
                           // ETipo is a type of its own over uint32_t, so it is read through
                           // Words, while Write lets it convert to the plain number that U32
                           // takes. Both move a single word.
                           in.Words({tipo});
                           in.Text(hIdxMando);
                           in.TextVector(vecIdxEfectivos);
                       });
}

bool TRecompensaQuest::TConvEfectivos::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    // The source type comes first. Both fields are texts, so a swapped order in one method would
    // raise no error and would turn the conversion round.
    out.Text(hIdxEfectivoOrigen);
    out.Text(hIdxEfectivoDestino);
    return out.Ok();
}

bool TRecompensaQuest::TConvEfectivos::Read(CStream* pStream)
{
    return LeerDesde23(pStream,
                       [this](CSaveReader& in)
                       {
                           in.Text(hIdxEfectivoOrigen);
                           in.Text(hIdxEfectivoDestino);
                       });
}

bool TRecompensaQuest::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Record(riquezas);
    out.IdSet(setIdxEdificios);
    out.Record(incrementoProduccion);
    out.Record(consumoComidaTropas);
    out.Record(flagsAcciones);
    // agrupaciones is left out here and in Read alike; adding it to one of them alone would
    // misplace uIDContra.
    out.Records(conversionesEfectivos);
    out.U32(uIDContra);
    return out.Ok();
}

bool TRecompensaQuest::Read(CStream* pStream)
{
    return LeerDesde23(pStream,
                       [this](CSaveReader& in)
                       {
                           in.Record(riquezas);
                           in.IdSet(setIdxEdificios);
                           in.Record(incrementoProduccion);
                           in.Record(consumoComidaTropas);
                           in.Record(flagsAcciones);
                           // Two texts of at least 4 bytes each make 8, the least one conversion
                           // takes.
                           in.Records(conversionesEfectivos, 2 * kMinTexto);
                           in.U32(uIDContra);
                       });
}

#include "platform/Safeguards.h"
