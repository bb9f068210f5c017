// The stream forms of the turn-history records.
#include "campaign/state/records/HistoryRecords.h"

#include "core/files/LengthPrefixedString.h"

#include <algorithm>
#include <cstring>

namespace
{
// Stores a turn's history: THistorialTurn holds lists of events, battles and balances, and each of
// those streams itself in turn. Events are tagged records, whose kind decides which payload
// follows, and names inside them go through the wide-text helpers. Write puts out one layout
// without version tests, while Read asks VersionAlMenos for the parts that came later, so the
// file's version has to be known before the first Read. Since nothing marks the fields in the
// stream, one wrong test shifts all that follows.
constexpr float kVersionNombresTexto = 1.1f; ///< names as texts; 1.0 holds the raw buffers
// Gates the winner and loser, the promoted commanders, the ambush set and
// uNumUnidadesRetornoDestierro.
constexpr float kVersionBatalla39 = 3.9f;
constexpr float kVersionMandos = 4.8f;
constexpr float kVersionCapturasViejas = 4.9f;
constexpr float kVersionCapturados = 5.1f;
constexpr float kVersionBatalla53 = 5.3f;
constexpr float kHistoriaVersionAcuartelados = 5.5f;
// Length of a block found only in files from 4.9 up to, but not including, 5.1, where
// setEfecCapturados stands later. It is stepped over and nothing is taken from it.
constexpr uint32_t kBytesCapturasViejas = 52;

/// Copies a text into a fixed buffer, cut so that the terminator fits.
void CopiarTexto(char16_t* pBuffer, uint32_t uChars, std::u16string_view texto)
{
    // A buffer of 8 takes at most 7 characters of a text of 10. uChars must be at least 1, as 0
    // would wrap to a huge limit.
    const size_t uCopia = std::min<size_t>(texto.size(), uChars - 1u);
    // Clearing the whole buffer supplies the terminator and removes the tail of a longer earlier
    // name. It comes before the copy, so texto must not be a view into this same buffer.
    std::fill(pBuffer, pBuffer + uChars, u'\0');
    std::copy_n(texto.data(), uCopia, pBuffer);
}

/// A wide text in the length-prefixed form, with no flag byte before it.
void WriteWide(CSaveWriter& out, const char16_t* pBuffer, uint32_t uChars)
{
    uint32_t uLength = 0;
    // Stops at the buffer's end even if no terminator is there, and one short of the stream's
    // limit to leave room for the terminator that is counted below.
    while (uLength < uChars && uLength < kStreamStringMax - 1u && pBuffer[uLength] != 0)
        ++uLength;
    // The count includes the terminator: "ab" gives 3, and with the two count bytes takes 8 bytes
    // in all. An empty name gives 1, never 0.
    const uint16_t uCount = static_cast<uint16_t>(uLength + 1);
    const uint8_t count[2] = {static_cast<uint8_t>(uCount & 0xFF), static_cast<uint8_t>(uCount >> 8)};
    out.Bytes(count, 2);
    // Runs up to and including uLength, so the last round writes the terminator itself, whether or
    // not the buffer has one.
    for (uint32_t i = 0; i <= uLength; ++i)
    {
        const char16_t c = i < uLength ? pBuffer[i] : u'\0';
        const uint8_t bytes[2] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
        out.Bytes(bytes, 2);
    }
}

void ReadWide(CSaveReader& in, char16_t* pBuffer, uint32_t uChars)
{
    uint8_t count[2] = {0, 0};
    in.Bytes(count, 2);
    const uint32_t uCount = static_cast<uint32_t>(count[0]) | (static_cast<uint32_t>(count[1]) << 8);
    if (!in.Ok())
        return;
    // Zero cannot come from WriteWide, which always counts the terminator, and a count above the
    // limit is refused before any character is read.
    if (uCount == 0 || uCount > kStreamStringMax)
    {
        in.Fail();
        return;
    }
    // Gathered aside first, so a read that fails midway leaves pBuffer as it was. A text longer
    // than the buffer is still read in full and only then cut, which keeps the stream in step.
    std::u16string texto;
    for (uint32_t i = 0; i < uCount && in.Ok(); ++i)
    {
        uint8_t bytes[2] = {0, 0};
        in.Bytes(bytes, 2);
        const char16_t c = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
        if (c == 0)
        {
            // Steps over whatever the count still covers, so the next field starts in the right
            // place. With a count of 5 and a zero at index 2, (5 - 2 - 1) * 2 = 4 bytes are
            // skipped.
            in.Skip((uCount - i - 1) * 2);
            break;
        }
        texto.push_back(c);
    }
    if (in.Ok())
        CopiarTexto(pBuffer, uChars, texto);
}

/// The raw buffer of a version 1.0 file: little-endian characters, terminated within the buffer.
void ReadRawWide(CSaveReader& in, char16_t* pBuffer, uint32_t uChars)
{
    // The old form takes uChars * 2 bytes however short the name is, so all of them are consumed.
    // Reading bytes and joining them low byte first gives the same characters on any machine.
    std::vector<uint8_t> bytes(static_cast<size_t>(uChars) * 2);
    in.Bytes(bytes.data(), uChars * 2);
    if (!in.Ok())
        return;
    for (uint32_t i = 0; i < uChars; ++i)
        pBuffer[i] = static_cast<char16_t>(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
    // Overwrites the last character, so a stored buffer that was full still ends properly.
    pBuffer[uChars - 1] = u'\0';
}
} // namespace

THistEventos::THistEventos()
{
    // Filling with raw zero bytes suits plain data only: cambioGobierno must not gain a member
    // that has a constructor, such as a string.
    std::memset(&cambioGobierno, 0, sizeof(cambioGobierno));
}

// Cuts the name to kChars - 1 characters. tipo is not touched, so the caller has to set
// MANDO_ASCENDIDO for Write to store the name.
void THistEventos::SetNombreMando(std::u16string_view nombre)
{
    CopiarTexto(mandoAscendido.wszMando, THistMandoAscendido::kChars, nombre);
}

void THistEventos::SetNombreGobierno(std::u16string_view nombre)
{
    CopiarTexto(cambioGobierno.szName, THistCambioGobierno::kChars, nombre);
}

// Player and kind come first, then only the payload of that kind. A created battalion takes 4 + 4
// + 8 = 16 bytes; a kind without a case takes 8.
bool THistEventos::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDJugador);
    out.I32(tipo);
    switch (tipo)
    {
    case BATALLON_CREADO:
    case BARCO_CREADO:
    case EDIFICIO_CREADO:
        out.Words({entidadCreada.uIDProvincia, entidadCreada.uIdxEntidad});
        break;
    case EDIFICIO_UPGRADEADO:
        out.Words({entidadUpgradeada.uIDProvincia, entidadUpgradeada.uIdxEntidadUp,
                   entidadUpgradeada.uIdxEntidadReq});
        break;
    case EJERCITO_MOVIDO:
    case FLOTA_MOVIDA:
    {
        // Both movements share one layout but live in separate members, so the kind picks which
        // one is used; Read makes the same choice.
        const THistAgrupMilitarMovida& mov = tipo == EJERCITO_MOVIDO ? ejercitoMovido : flotaMovida;
        out.Words({mov.uIDProvSrc, mov.uIDProvDest});
        break;
    }
    case MANDO_ASCENDIDO:
        WriteWide(out, mandoAscendido.wszMando, THistMandoAscendido::kChars);
        out.U32(mandoAscendido.uIdxMandoAscendido);
        break;
    case CAMBIO_GOBIERNO:
        WriteWide(out, cambioGobierno.szName, THistCambioGobierno::kChars);
        break;
    case ESTADO_DIPLOMATICO:
        out.Words({estadoDiplomatico.uIDJugDest, estadoDiplomatico.estado});
        break;
    case INVASION_PROVINCIA:
    case LIBERACION_PROVINCIA:
        out.U32(accionMilitarEnProv.uIDProvincia);
        break;
    case ASIMILACION_MILITAR:
    case ASIMILACION_PACIFICA:
        out.U32(asimilacionPais.uIDPais);
        break;
    case TECNOLOGIA_DESCUBIERTA:
        out.U32(tecnologiaDescubierta.uIdxTecnologia);
        break;
    case QUEST_HABILITADO:
    case QUEST_COBRADO:
        out.U32(quest.uIdxQuest);
        break;
    case RUTA_ABIERTA:
    case RUTA_CERRADA:
        out.Words({rutaComercial.uIdxCapitalSrc, rutaComercial.uIdxCapitalDest});
        break;
    // A kind not listed stores no payload, and Read expects none, so the two stay in step. A new
    // kind with data needs a case in both switches, or its data is lost without an error.
    default:
        break;
    }
    return out.Ok();
}

bool THistEventos::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDJugador);
    in.I32(tipo);
    // Checked before the switch, because after a failed read tipo could still hold an earlier kind
    // and choose the wrong payload.
    if (!in.Ok())
        return false;
    const bool bTextos = VersionAlMenos(kVersionNombresTexto);
    switch (tipo)
    {
    case BATALLON_CREADO:
    case BARCO_CREADO:
    case EDIFICIO_CREADO:
        in.Words({entidadCreada.uIDProvincia, entidadCreada.uIdxEntidad});
        break;
    case EDIFICIO_UPGRADEADO:
        in.Words({entidadUpgradeada.uIDProvincia, entidadUpgradeada.uIdxEntidadUp,
                  entidadUpgradeada.uIdxEntidadReq});
        break;
    case EJERCITO_MOVIDO:
    case FLOTA_MOVIDA:
    {
        THistAgrupMilitarMovida& mov = tipo == EJERCITO_MOVIDO ? ejercitoMovido : flotaMovida;
        in.Words({mov.uIDProvSrc, mov.uIDProvDest});
        break;
    }
    case MANDO_ASCENDIDO:
        // Only the name's form differs between versions: a 1.0 file holds the fixed buffer, 1.1
        // and later the counted text. The index after it is the same in both.
        if (bTextos)
            ReadWide(in, mandoAscendido.wszMando, THistMandoAscendido::kChars);
        else
            ReadRawWide(in, mandoAscendido.wszMando, THistMandoAscendido::kChars);
        in.U32(mandoAscendido.uIdxMandoAscendido);
        break;
    case CAMBIO_GOBIERNO:
        if (bTextos)
            ReadWide(in, cambioGobierno.szName, THistCambioGobierno::kChars);
        else
            ReadRawWide(in, cambioGobierno.szName, THistCambioGobierno::kChars);
        break;
    case ESTADO_DIPLOMATICO:
        in.Words({estadoDiplomatico.uIDJugDest, estadoDiplomatico.estado});
        break;
    case INVASION_PROVINCIA:
    case LIBERACION_PROVINCIA:
        in.U32(accionMilitarEnProv.uIDProvincia);
        break;
    case ASIMILACION_MILITAR:
    case ASIMILACION_PACIFICA:
        in.U32(asimilacionPais.uIDPais);
        break;
    case TECNOLOGIA_DESCUBIERTA:
        in.U32(tecnologiaDescubierta.uIdxTecnologia);
        break;
    case QUEST_HABILITADO:
    case QUEST_COBRADO:
        in.U32(quest.uIdxQuest);
        break;
    case RUTA_ABIERTA:
    case RUTA_CERRADA:
        in.Words({rutaComercial.uIdxCapitalSrc, rutaComercial.uIdxCapitalDest});
        break;
    default:
        break;
    }
    return in.Ok();
}

bool THistBalance::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDJugador, uTurno});
    // Four whole resource sets in a fixed order, which Read repeats. They are told apart by
    // position alone, so swapping two would exchange their values without any error.
    for (const sRiquezas* p : {&saldoInicial, &produccionTurno, &ingresoTurno, &consumoTurno})
        out.Record(*p);
    out.Record(porcentajeIngreso);
    out.Record(porcentajeConsumo);
    return out.Ok();
}

bool THistBalance::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uIDJugador, uTurno});
    for (sRiquezas* p : {&saldoInicial, &produccionTurno, &ingresoTurno, &consumoTurno})
        in.Record(*p);
    in.Record(porcentajeIngreso);
    in.Record(porcentajeConsumo);
    return in.Ok();
}

bool TInfoCapturasHistBatalla::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uNumPrisioneros);
    out.U32Vector(vecIdxArtilleriaCapturada);
    out.Words({uNumBarcos, uNumUnidades, uNumArtillerias});
    out.IdSet(setEfecCapturados);
    return out.Ok();
}

bool TInfoCapturasHistBatalla::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uNumPrisioneros);
    in.U32Vector(vecIdxArtilleriaCapturada);
    in.Words({uNumBarcos, uNumUnidades, uNumArtillerias});
    // The newer test must come first, since a 5.1 file passes the 4.9 test as well. A 5.0 file
    // gets the skip, and a 4.8 file has neither form and goes straight on. In the last two cases
    // setEfecCapturados keeps what it held.
    if (VersionAlMenos(kVersionCapturados))
        in.IdSet(setEfecCapturados);
    else if (VersionAlMenos(kVersionCapturasViejas))
        in.Skip(kBytesCapturasViejas);
    return in.Ok();
}

bool TInfoBajasHistBatalla::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uNumBatallones, uNumUnidades, uNumBarcos});
    out.IdSet(setEjercitosEmboscada);
    return out.Ok();
}

bool TInfoBajasHistBatalla::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uNumBatallones, uNumUnidades, uNumBarcos});
    // Last in the record, so for a file before 3.9 the reading simply ends after the three counts.
    if (VersionAlMenos(kVersionBatalla39))
        in.IdSet(setEjercitosEmboscada);
    return in.Ok();
}

bool TInfoMandosHistBatalla::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDMando);
    out.I32(tipoMando);
    out.Text(hName);
    out.Words({uNumBatallonesInicial, uNumBatallonesFinal, uNumUnidadesInicial, uNumUnidadesFinal,
               uExperienciaInicial, uExperienciaFinal, nivelInicial, nivelFinal});
    return out.Ok();
}

bool TInfoMandosHistBatalla::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    // The identifier leads the record but came later than the rest. Taken from a 5.2 file, it
    // would swallow the commander's kind and shift every field after it.
    if (VersionAlMenos(kVersionBatalla53))
        in.U32(uIDMando);
    in.I32(tipoMando);
    in.Text(hName);
    in.Words({uNumBatallonesInicial, uNumBatallonesFinal, uNumUnidadesInicial, uNumUnidadesFinal,
              uExperienciaInicial, uExperienciaFinal, nivelInicial, nivelFinal});
    return in.Ok();
}

bool TInfoBarcosHistBatalla::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.I32(tipoBarco);
    out.Text(hName);
    out.Words({uExperienciaInicial, uExperienciaFinal, nivelInicial, nivelFinal});
    out.F32(fPorcentajeDanos);
    out.Flag(bPerdido);
    return out.Ok();
}

bool TInfoBarcosHistBatalla::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.I32(tipoBarco);
    in.Text(hName);
    in.Words({uExperienciaInicial, uExperienciaFinal, nivelInicial, nivelFinal});
    in.F32(fPorcentajeDanos);
    in.Flag(bPerdido);
    return in.Ok();
}

bool TInfoBatallonesAcuartelados::Write(CStream* pStream) const
{
    return WriteWords(pStream,
                      {uNumBatallonesIniciales, uNumBatallonesFinales, uNumUnidadesIniciales, uNumUnidadesFinales});
}

bool TInfoBatallonesAcuartelados::Read(CStream* pStream)
{
    return ReadWords(pStream,
                     {uNumBatallonesIniciales, uNumBatallonesFinales, uNumUnidadesIniciales, uNumUnidadesFinales});
}

bool THistBatalla::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({resultado, tipoUbic, uIDProv});
    out.Flag(bLiberacionPais);
    // Read takes these four in two pairs, because files before 3.9 hold only the attacker and the
    // defender.
    out.Words({uIDJugAtacante, uIDJugDefensor, uIDJugGanador, uIDJugPerdedor});
    out.IdSet(setMandosAscendidos);
    out.IdSet(setAliadosAtacante);
    out.IdSet(setAliadosDefensor);
    out.Record(capturasJugAtacante);
    out.Record(capturasJugDefensor);
    out.Record(bajasJugAtacante);
    out.Record(bajasJugDefensor);
    out.U32(uNumUnidadesRetornoDestierro);
    out.Records(datosMandosAtacante);
    out.Records(datosMandosDefensor);
    out.Records(datosBarcosAtacante);
    out.Records(datosBarcosDefensor);
    out.Record(datosBatallonesAcuartelados);
    return out.Ok();
}

// Parts added at different versions lie between older ones, so each test stands exactly where
// Write puts its field. A 4.8 file, for example, has the winner, the promoted commanders and the
// four lists, but no bLiberacionPais and no garrison record. The capture, loss and commander
// records run their own tests inside. What a file lacks keeps the value the object had.
bool THistBatalla::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    const bool b39 = VersionAlMenos(kVersionBatalla39);
    in.Words({resultado, tipoUbic, uIDProv});
    if (VersionAlMenos(kVersionBatalla53))
        in.Flag(bLiberacionPais);
    in.Words({uIDJugAtacante, uIDJugDefensor});
    if (b39)
    {
        in.Words({uIDJugGanador, uIDJugPerdedor});
        in.IdSet(setMandosAscendidos);
    }
    in.IdSet(setAliadosAtacante);
    in.IdSet(setAliadosDefensor);
    in.Record(capturasJugAtacante);
    in.Record(capturasJugDefensor);
    in.Record(bajasJugAtacante);
    in.Record(bajasJugDefensor);
    if (b39)
        in.U32(uNumUnidadesRetornoDestierro);
    // Commander and ship lists share one threshold, and an older file has none of the four, not
    // even empty counts.
    if (VersionAlMenos(kVersionMandos))
    {
        in.Records(datosMandosAtacante);
        in.Records(datosMandosDefensor);
        in.Records(datosBarcosAtacante);
        in.Records(datosBarcosDefensor);
    }
    if (VersionAlMenos(kHistoriaVersionAcuartelados))
        in.Record(datosBatallonesAcuartelados);
    return in.Ok();
}

bool THistorialTurn::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uTurno);
    out.Records(histEventos);
    out.Records(histBatalla);
    out.Records(histBalance);
    return out.Ok();
}

// Events, battles and balances follow one another with nothing but their counts between them, so a
// battle read with the wrong version would also spoil the balances behind it.
bool THistorialTurn::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uTurno);
    // An event's shortest form is its player and kind.
    in.Records(histEventos, 8);
    in.Records(histBatalla);
    in.Records(histBalance);
    return in.Ok();
}
