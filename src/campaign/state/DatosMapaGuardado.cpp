// The map data in a save game: its chunks written in one pass, read back within each chunk's bounds, and
// exchanged whole with another map data once a load has been checked.
#include "campaign/state/DatosMapaGestion.h"

#include "campaign/state/LectorChunksPartida.h"
#include "core/files/ChunkStream.h"
#include "core/files/Stream.h"

#include <utility>

namespace
{
// The numbers are stored in the save as the chunks' identities, so renumbering one makes existing
// saves unreadable. Their order here is also the order in which Write emits them and Read asks for
// them; a new chunk needs the same place in both.
enum : uint32_t
{
    CHUNK_PAISES = 15,
    CHUNK_PROVINCIAS = 16,
    CHUNK_CAPITALES = 17,
    CHUNK_PUERTOS = 18,
    CHUNK_CONSTRUCCIONES = 19,
    CHUNK_MOVIMIENTOS = 20,
    CHUNK_CONQUISTADAS = 21,
    CHUNK_HISTORIAL = 22,
    CHUNK_NOMBRES = 23,
    CHUNK_TURNO = 24,
    CHUNK_TRASLADOS = 27,
    CHUNK_RUTAS = 28,
    CHUNK_ENCUENTROS = 31,
};

// Lowest save versions that hold each later addition. The first gates fields at the end of the
// turn chunk, the other three gate whole chunks. A save of version 1.5, for instance, has the
// transfers chunk (1.2) but neither the turn blocks (2.1), the routes (1.9) nor the encounters
// (4.6).
constexpr float kVersionBloques = 2.1f;
constexpr float kVersionTraslados = 1.2f;
constexpr float kVersionRutas = 1.9f;
constexpr float kVersionEncuentros = 4.6f;

// Layout shared with ReadOwned: a 32-bit count, then the records in vector order. Every pointer is
// dereferenced unchecked, so the vectors must never hold a null.
template <typename Record> void WriteOwned(CSaveWriter& out, const std::vector<std::unique_ptr<Record>>& records)
{
    out.U32(static_cast<uint32_t>(records.size()));
    for (const auto& pRecord : records)
        out.Record(*pRecord);
}

// Replaces the vector's contents with the chunk's records. uMinBytes is the least a record can
// occupy, which lets the count be tested against the chunk before anything is allocated: with a
// minimum of 8, a count of 1000 needs at least 8000 bytes. A refused count leaves the old records
// in place.
template <typename Record>
bool ReadOwned(CLectorChunksPartida& lector, std::vector<std::unique_ptr<Record>>& records, uint32_t uMinBytes)
{
    CSaveReader in(lector.Contenido());
    uint32_t uCount = 0;
    if (!in.Count(uCount, uMinBytes))
        return lector.Fallo("record count " + std::to_string(uCount) + " does not fit the chunk");
    records.clear();
    records.reserve(uCount);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        // The record joins the vector before it is filled, so after a failure the last element may
        // be only partly read. The caller must then discard the whole map data.
        in.Record(*records.emplace_back(std::make_unique<Record>()));
        // Tested after each record, so that the error names the first one that fails and a damaged
        // chunk stops the loop at once.
        if (!in.Ok())
            return lector.Fallo("record " + std::to_string(i) + " runs past the chunk's end");
    }
    return true;
}

/// Runs one chunk's writer between its header and its size.
template <typename Body> bool Chunk(ChunkStream& chunks, CStream* pStream, uint32_t uId, Body body)
{
    chunks.BeginWriteChunk(uId);
    CSaveWriter out(pStream);
    body(out);
    // Reached even when the body's writes failed, so each begun chunk is also ended. The result
    // joins both sources of failure: the writer's own state and the chunk stream's.
    chunks.EndWriteChunk();
    return out.Ok() && !chunks.Failed();
}
} // namespace

bool CDatosMapaGestion::Write(ChunkStream& chunks, CStream* pStream) const
{
    // Refused before any chunk is begun, so nothing reaches the chunk stream.
    if (pStream == nullptr)
        return false;
    // The && chain fixes the chunk order and stops at the first failure; the chunks already
    // written stay in the stream. All thirteen are written every time, in the newest layout, so
    // only Read needs version tests.
    return Chunk(chunks, pStream, CHUNK_PAISES, [&](CSaveWriter& out) { WriteOwned(out, m_Paises); }) &&
           Chunk(chunks, pStream, CHUNK_PROVINCIAS, [&](CSaveWriter& out) { WriteOwned(out, m_Provincias); }) &&
           Chunk(chunks, pStream, CHUNK_CAPITALES, [&](CSaveWriter& out) { WriteOwned(out, m_Capitales); }) &&
           Chunk(chunks, pStream, CHUNK_PUERTOS, [&](CSaveWriter& out) { WriteOwned(out, m_Puertos); }) &&
           Chunk(chunks, pStream, CHUNK_CONSTRUCCIONES,
                 [&](CSaveWriter& out)
                 {
                     out.U32(m_Construcciones.GetCount());
                     for (const sConstruccion* p = m_Construcciones.First(); p != nullptr;
                          p = m_Construcciones.Next(p))
                     {
                         // The identifier goes ahead of the record because Read must have it to
                         // create the building in the index before it can fill it.
                         out.U32(p->uIDThis);
                         out.Record(*p);
                     }
                 }) &&
           Chunk(chunks, pStream, CHUNK_MOVIMIENTOS, [&](CSaveWriter& out) { out.Records(m_InfoAgrupMovs); }) &&
           Chunk(chunks, pStream, CHUNK_CONQUISTADAS, [&](CSaveWriter& out) { out.IdSet(m_setProvConquistadas); }) &&
           Chunk(chunks, pStream, CHUNK_HISTORIAL, [&](CSaveWriter& out) { out.Records(m_HistorialGest); }) &&
           Chunk(chunks, pStream, CHUNK_NOMBRES,
                 [&](CSaveWriter& out)
                 {
                     // No count is stored: the reader loops over the same fixed array, so changing
                     // kNumInfoNombres changes the chunk's layout.
                     for (const TInfo_Nombres_Jugador& info : m_infoNombres)
                         out.Record(info);
                 }) &&
           Chunk(chunks, pStream, CHUNK_TURNO,
                 [&](CSaveWriter& out)
                 {
                     out.U32(m_uActTurn);
                     out.Flag(m_bFirstInitDone);
                     out.Flag(m_bMsgBienvenidaOk);
                     // The blocks come last because saves older than kVersionBloques end this
                     // chunk after the two flags.
                     out.Records(m_InfoBloquesTurno);
                     out.Record(m_InfoActBloqueTurno);
                 }) &&
           Chunk(chunks, pStream, CHUNK_TRASLADOS, [&](CSaveWriter& out) { out.Record(m_InfoTrasladoEfectivos); }) &&
           Chunk(chunks, pStream, CHUNK_RUTAS,
                 [&](CSaveWriter& out)
                 {
                     // Each route is four words, the 16 bytes that Read uses as the minimum when
                     // it tests this count.
                     out.U32(static_cast<uint32_t>(m_DestinosRutasMaritimas.size()));
                     for (const TInfoDestinoRutaMaritima& d : m_DestinosRutasMaritimas)
                         out.Words({d.uIdxPuertoDestino, d.uIDJugador, d.tipoFlotaComercial,
                                    d.uTurnosRestantesActivacion});
                 }) &&
           Chunk(chunks, pStream, CHUNK_ENCUENTROS,
                 [&](CSaveWriter& out)
                 {
                     // Three words for each encounter, matching the 12-byte minimum in Read.
                     out.U32(static_cast<uint32_t>(m_InfoEncuentrosFlotas.size()));
                     for (const TInfoEncuentroFlotas& e : m_InfoEncuentrosFlotas)
                         out.Words({e.uIDFlota1, e.uIDFlota2, e.uIDProvincia});
                 });
}

// Fills this object in place, chunk by chunk, so a failure leaves a mixture of loaded and earlier
// data. Load into a separate map data and Swap it in only on success. Parts that an older save
// lacks are not reset here; they keep whatever the object held before.
bool CDatosMapaGestion::Read(CLectorChunksPartida& lector)
{
    // Each step opens its chunk, reads it within its bounds and leaves it; the first failure ends the read.
    auto paso = [&lector](uint32_t uId, auto body)
    {
        if (!lector.Abrir(uId))
            return false;
        // The result is held back so that the chunk is closed after a failed body too. A chunk
        // that could not be opened is not closed.
        const bool bOk = body(lector.Contenido());
        lector.Cerrar();
        return bOk;
    };
    // Builds the body for chunks that are just one list of records. The returned lambda outlives
    // this call, so it copies the minimum size and the text and keeps references only to the
    // reader and the member list.
    auto lista = [&lector](auto& records, uint32_t uMinBytes, const char* pszQue)
    {
        return [&lector, &records, uMinBytes, pszQue](CStream* pChunk)
        {
            CSaveReader in(pChunk);
            in.Records(records, uMinBytes);
            return lector.Comprobar(in.Ok(), pszQue);
        };
    };
    const bool bOk =
        paso(CHUNK_PAISES, [&](CStream*) { return ReadOwned(lector, m_Paises, 4); }) &&
        paso(CHUNK_PROVINCIAS, [&](CStream*) { return ReadOwned(lector, m_Provincias, 4); }) &&
        paso(CHUNK_CAPITALES, [&](CStream*) { return ReadOwned(lector, m_Capitales, 8); }) &&
        paso(CHUNK_PUERTOS, [&](CStream*) { return ReadOwned(lector, m_Puertos, 8); }) &&
        paso(CHUNK_CONSTRUCCIONES,
             [&](CStream* pChunk)
             {
                 CSaveReader in(pChunk);
                 uint32_t uCount = 0;
                 // Eight bytes is the least a building can take here, its leading identifier
                 // included.
                 if (!in.Count(uCount, 8))
                     return lector.Fallo("building count " + std::to_string(uCount) + " does not fit the chunk");
                 m_Construcciones.Clear();
                 for (uint32_t i = 0; i < uCount; ++i)
                 {
                     uint32_t uID = 0;
                     in.U32(uID);
                     sConstruccion* pConstruccion = nullptr;
                     // The stream's state is tested first, so a failed identifier read creates no
                     // building. The identifier used can differ from the stored one when that one
                     // cannot be had, for example when it appears twice in the chunk.
                     const uint32_t uUsado = in.Ok() ? AddConstruccionConID(uID, &pConstruccion) : 0;
                     // A null record covers both cases: the identifier could not be read, or none
                     // was free.
                     if (pConstruccion == nullptr)
                         return lector.Fallo("building " + std::to_string(i) + " cannot be read or indexed");
                     in.Record(*pConstruccion);
                     // The index's key stays the record's own, whatever the stream held.
                     pConstruccion->uIDThis = uUsado;
                     if (!in.Ok())
                         return lector.Fallo("building " + std::to_string(i) + " runs past the chunk's end");
                 }
                 return true;
             }) &&
        paso(CHUNK_MOVIMIENTOS, lista(m_InfoAgrupMovs, 4, "a group move")) &&
        paso(CHUNK_CONQUISTADAS,
             [&](CStream* pChunk)
             {
                 CSaveReader in(pChunk);
                 in.IdSet(m_setProvConquistadas);
                 return lector.Comprobar(in.Ok(), "the conquered provinces");
             }) &&
        paso(CHUNK_HISTORIAL, lista(m_HistorialGest, 16, "a history turn")) &&
        paso(CHUNK_NOMBRES,
             [&](CStream* pChunk)
             {
                 CSaveReader in(pChunk);
                 // Reads as many records as the array holds, since the chunk carries no count of
                 // its own.
                 for (TInfo_Nombres_Jugador& info : m_infoNombres)
                     in.Record(info);
                 return lector.Comprobar(in.Ok(), "the name counters");
             }) &&
        paso(CHUNK_TURNO,
             [&](CStream* pChunk)
             {
                 CSaveReader in(pChunk);
                 in.U32(m_uActTurn);
                 // Read to keep the position in the chunk; a load that succeeds overrides the
                 // value at the end.
                 in.Flag(m_bFirstInitDone);
                 in.Flag(m_bMsgBienvenidaOk);
                 if (VersionAlMenos(kVersionBloques))
                 {
                     in.Records(m_InfoBloquesTurno, 4);
                     in.Record(m_InfoActBloqueTurno);
                 }
                 return lector.Comprobar(in.Ok(), "the turn state");
             }) &&
        (!VersionAlMenos(kVersionTraslados) ||
         paso(CHUNK_TRASLADOS,
              [&](CStream* pChunk)
              {
                  CSaveReader in(pChunk);
                  in.Record(m_InfoTrasladoEfectivos);
                  return lector.Comprobar(in.Ok(), "the units in transfer");
              })) &&
        (!(GetVersionPartidaCargada() >= kVersionRutas) ||
         paso(CHUNK_RUTAS,
              [&](CStream* pChunk)
              {
                  CSaveReader in(pChunk);
                  uint32_t uCount = 0;
                  if (!in.Count(uCount, 16))
                      return lector.Fallo("route count " + std::to_string(uCount) + " does not fit the chunk");
                  // The count has passed its test, so this cannot ask for more entries than the
                  // chunk could hold. Entries that were already there are overwritten by the loop.
                  m_DestinosRutasMaritimas.resize(uCount);
                  for (TInfoDestinoRutaMaritima& d : m_DestinosRutasMaritimas)
                      in.Words({d.uIdxPuertoDestino, d.uIDJugador, d.tipoFlotaComercial,
                                d.uTurnosRestantesActivacion});
                  return lector.Comprobar(in.Ok(), "a route");
              })) &&
        (!VersionAlMenos(kVersionEncuentros) ||
         paso(CHUNK_ENCUENTROS,
              [&](CStream* pChunk)
              {
                  CSaveReader in(pChunk);
                  uint32_t uCount = 0;
                  if (!in.Count(uCount, 12))
                      return lector.Fallo("encounter count " + std::to_string(uCount) +
                                          " does not fit the chunk");
                  m_InfoEncuentrosFlotas.clear();
                  for (uint32_t i = 0; i < uCount; ++i)
                  {
                      TInfoEncuentroFlotas& e = m_InfoEncuentrosFlotas.emplace_back();
                      in.Words({e.uIDFlota1, e.uIDFlota2, e.uIDProvincia});
                  }
                  // One test after the loop is enough for the result, as the number of turns was
                  // bounded by the chunk's size.
                  return lector.Comprobar(in.Ok(), "an encounter");
              }));
    // Whatever flag was stored, a fully loaded map counts as initialised. After a failure the flag
    // keeps the value it had when the read stopped.
    if (bOk)
        m_bFirstInitDone = true;
    return bOk;
}

// A member added to Write and Read must be added here too, or a load would silently leave its old
// value in the live map. m_bSaveInActTurn is left out because it is not part of the save.
void CDatosMapaGestion::Swap(CDatosMapaGestion& other)
{
    // Swapping the vectors moves ownership without moving the records: a pointer to a country
    // stays valid but now belongs to the other map data. The same holds for provinces, capitals
    // and ports.
    m_Paises.swap(other.m_Paises);
    m_Provincias.swap(other.m_Provincias);
    m_Capitales.swap(other.m_Capitales);
    m_Puertos.swap(other.m_Puertos);
    m_DestinosRutasMaritimas.swap(other.m_DestinosRutasMaritimas);
    m_Construcciones.Swap(other.m_Construcciones);
    m_InfoAgrupMovs.swap(other.m_InfoAgrupMovs);
    std::swap(m_setProvConquistadas, other.m_setProvConquistadas);
    m_HistorialGest.swap(other.m_HistorialGest);
    m_InfoBloquesTurno.swap(other.m_InfoBloquesTurno);
    std::swap(m_InfoActBloqueTurno, other.m_InfoActBloqueTurno);
    std::swap(m_uActTurn, other.m_uActTurn);
    std::swap(m_bFirstInitDone, other.m_bFirstInitDone);
    std::swap(m_bMsgBienvenidaOk, other.m_bMsgBienvenidaOk);
    std::swap(m_InfoTrasladoEfectivos, other.m_InfoTrasladoEfectivos);
    m_InfoEncuentrosFlotas.swap(other.m_InfoEncuentrosFlotas);
    // A fixed array has no buffer to hand over, so its 16 records are exchanged one by one, and a
    // reference into it stays with this object and sees the new contents.
    std::swap(m_infoNombres, other.m_infoNombres);
}

#include "platform/Safeguards.h"
