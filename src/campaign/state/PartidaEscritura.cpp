// Writing a save game in memory: the header, every record list, the map data's and the AI memory's
// chunks, the state words and the trailing chunks of what later turns read; and the state hash over it.
#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/PartidaFormato.h"
#include "campaign/state/PartidaGuardada.h"
#include "core/files/ByteStream.h"
#include "core/files/ChunkStream.h"
#include "core/runtime/Random.h"
#include "core/strings/Crc32.h"
#include "platform/CrtRand.h"

using namespace partida;

namespace
{
// Turns a CEstadoJuego into the bytes of a save, as a fixed sequence of chunks, and hashes those
// bytes. CEscritor frames each chunk and gathers every write's success in one flag, which
// EscribirPartida returns at the end. The order of calls in EscribirPartida is the file layout:
// LeerPartida opens the chunks in the same order and refuses one out of place. The map data and
// the AI memory write through the same two streams. HashEstado takes the same path with a constant
// header.
class CEscritor
{
public:
    explicit CEscritor(CByteStream& stream) : m_Stream(stream), m_Chunks(&m_Stream) {}

    template <typename Body> void Chunk(uint32_t uId, Body body)
    {
        m_Chunks.BeginWriteChunk(uId);
        CSaveWriter out(&m_Stream);
        body(out);
        m_Chunks.EndWriteChunk();
        // Once false, the flag stays false: later chunks are still written here, but the save as a
        // whole reports failure.
        m_bOk = m_bOk && out.Ok() && !m_Chunks.Failed();
    }
    /// A keyed list: the count, then per record its identifier and its stream.
    template <typename Record> void Lista(uint32_t uId, const CRecordList<Record>& lista, uint32_t Record::*pKey)
    {
        // The key precedes each record so that the reader can insert the record before reading it:
        // two records give 2, key, record, key, record.
        Chunk(uId,
              [&](CSaveWriter& out)
              {
                  out.U32(lista.GetCount());
                  for (const Record* p = lista.First(); p != nullptr; p = lista.Next(p))
                  {
                      out.U32(p->*pKey);
                      out.Record(*p);
                  }
              });
    }
    /// A list of records that carry their own identifiers: the count and the streams.
    template <typename Record> void Registros(uint32_t uId, const CRecordList<Record>& lista)
    {
        // No key is written beside the record; the reader takes it from the record once that is
        // read.
        Chunk(uId,
              [&](CSaveWriter& out)
              {
                  out.U32(lista.GetCount());
                  for (const Record* p = lista.First(); p != nullptr; p = lista.Next(p))
                      out.Record(*p);
              });
    }

    // m_Chunks is built from this reference's address, so it must be declared, and thereby bound,
    // first.
    CByteStream& m_Stream;
    ChunkStream m_Chunks;
    bool m_bOk = true;
};

// Writes 4 + 6 * 4 + 3 * 4 = 40 bytes of contents, which with the chunk's own 8 make
// kTamanoCabecera. LeerCabeceraChunk reads the fields in this order.
void EscribirCabecera(CEscritor& w, const CEstadoJuego& estado, const TFileSaveHeader& fecha)
{
    const SJugador* pHumano = estado.FindJugadorLocalHumano();
    const svcDatosArranque* pArranque = estado.GetServicios().pDatosArranque;
    w.Chunk(CHUNK_CABECERA,
            [&](CSaveWriter& out)
            {
                out.F32(kVersionPartidaActual);
                out.Words({fecha.iDia, fecha.iMes, fecha.iAno, fecha.iHora, fecha.iMinuto, fecha.iSegundo});
                // With no local human the index is 0; CabeceraDelEstado derives the same 0 on
                // loading, so the two still agree.
                out.U32(pHumano != nullptr ? pHumano->uIdxIDDef : 0);
                out.U32(estado.GetDatosMapa().m_uActTurn);
                out.U32(pArranque != nullptr ? pArranque->m_SConfigCampana.Dif : fecha.dif);
            });
}

/// One row and one column per player, row k standing for the player of definition index k + 1.
void EscribirRelaciones(CEscritor& w, const CEstadoJuego& estado)
{
    const TCeldaRelacion celdaNueva;
    const auto& matriz = estado.GetRelaciones();
    const uint32_t uJugadores = estado.GetNumJugadores();
    w.Chunk(CHUNK_RELACIONES,
            [&](CSaveWriter& out)
            {
                for (uint32_t uFila = 0; uFila < uJugadores; ++uFila)
                    for (uint32_t uColumna = 0; uColumna < uJugadores; ++uColumna)
                    {
                        // The number of cells is not stored, because the reader works it out from
                        // the players: 3 players must give 9 cells. A row or cell the matrix lacks
                        // is therefore written as a new one instead of being left out.
                        const bool bHay = uFila < matriz.size() && uColumna < matriz[uFila].size() &&
                                          matriz[uFila][uColumna] != nullptr;
                        out.Record(bHay ? *matriz[uFila][uColumna] : celdaNueva);
                    }
                out.Records(estado.GetProteccionesMutuas());
            });
}

void EscribirTrailing(CEscritor& w, const CEstadoJuego& estado)
{
    w.Chunk(CHUNK_ALEATORIOS,
            [&](CSaveWriter& out)
            {
                out.U32(RandomGetSeed());
                out.U32(platform::CrtGetState());
            });
    // The && skips this write once an earlier one has failed. The reader looks for chunk 34 at
    // this place.
    w.m_bOk = w.m_bOk && estado.m_DatosIAGestion.WriteMilitar(w.m_Chunks, &w.m_Stream);
    w.Chunk(CHUNK_RUTAS_MENSAJES,
            [&](CSaveWriter& out)
            {
                // One entry per queued message, in the order chunk 13 wrote them: the reader pairs
                // them by index and refuses a different count.
                const auto& cola = estado.GetColaMensajes();
                out.U32(static_cast<uint32_t>(cola.size()));
                for (const TMensajeDiplomatico& mensaje : cola)
                {
                    out.U32(mensaje.oferta.prisioneros);
                    out.U32(mensaje.intercambio.prisioneros);
                    out.U32Vector(mensaje.rutaProvincias);
                }
            });
    w.Chunk(CHUNK_RANKING,
            [&](CSaveWriter& out)
            {
                const CEstadoJuego::TRankingTurno& ranking = estado.m_RankingTurno;
                out.Flag(ranking.bValido);
                // Each list has its own count and then pairs of 8 bytes; the reader goes through
                // the four in the same order.
                for (const auto* pLista : {&ranking.banderas, &ranking.valorMilitar, &ranking.riqueza,
                                           &ranking.puntuaciones})
                {
                    out.U32(static_cast<uint32_t>(pLista->size()));
                    for (const auto& [uClave, uJugador] : *pLista)
                        out.Words({uClave, uJugador});
                }
            });
}
} // namespace

bool EscribirPartida(const CEstadoJuego& estado, const TFileSaveHeader& fecha, std::vector<uint8_t>& bytes)
{
    // Built aside, so the caller's vector is left as it was when a write falls short.
    CByteStream stream;
    if (!EscribirPartida(estado, fecha, stream))
        return false;
    bytes = stream.Bytes();
    return true;
}

bool EscribirPartida(const CEstadoJuego& estado, const TFileSaveHeader& fecha, CByteStream& stream)
{
    CEscritor w(stream);
    EscribirCabecera(w, estado, fecha);
    // The list getters are called on a non-const state, but Registros and Lista take the lists as
    // const.
    auto& e = const_cast<CEstadoJuego&>(estado);
    w.Registros(CHUNK_JUGADORES, e.GetListaJugadores());
    w.Registros(CHUNK_BANDOS, e.GetListaBandos());
    w.Lista(CHUNK_EJERCITOS, e.GetListaEjercitos(), &SEjercito::uIDEjercito);
    w.Lista(CHUNK_BATALLONES, e.GetListaBatallones(), &SBatallon::uIDBatallon);
    w.Lista(CHUNK_FLOTAS, e.GetListaFlotas(), &TFlota::uIDFlota);
    w.Lista(CHUNK_BARCOS, e.GetListaBarcos(), &TBarco::uIDBarco);
    w.Lista(CHUNK_BARCOS_COMERCIALES, e.GetListaBarcosComerciales(), &TBarcoComercial::uIDBarco);
    EscribirRelaciones(w, estado);
    // Has a header and no contents; the reader opens it in every version, so it cannot be dropped.
    w.Chunk(CHUNK_VACIO, [](CSaveWriter&) {});
    w.Chunk(CHUNK_NOTICIAS,
            [&](CSaveWriter& out)
            {
                const auto& noticias = estado.GetNoticiasTurnos();
                out.U32(static_cast<uint32_t>(noticias.size()));
                for (const auto& pNoticia : noticias)
                    out.Record(*pNoticia);
            });
    w.Lista(CHUNK_QUESTS, e.GetListaQuests(), &TInfoQuest::uIDThis);
    w.Chunk(CHUNK_MENSAJES, [&](CSaveWriter& out) { out.Records(estado.GetColaMensajes()); });
    // File order is not numeric order: chunk 30 goes before chunk 29, and the reader expects them
    // so.
    w.Chunk(CHUNK_DECLARACIONES, [&](CSaveWriter& out) { out.Record(estado.GetDeclaracionesGuerra()); });
    w.Lista(CHUNK_HEREDEROS, e.GetListaHerederos(), &THeredero::uIDThis);
    w.Chunk(CHUNK_AUTOSAVE, [&](CSaveWriter& out) { out.Record(estado.m_InfoGestorAutoSave); });
    w.m_bOk = w.m_bOk && estado.GetDatosMapa().Write(w.m_Chunks, &w.m_Stream);
    w.m_bOk = w.m_bOk && estado.m_DatosIAGestion.Write(w.m_Chunks, &w.m_Stream);
    w.Chunk(CHUNK_PALABRAS,
            [&](CSaveWriter& out)
            { out.Words({estado.m_dwCheats, estado.m_dwInfoLog, estado.m_ModoJuego, estado.m_uTurnoRestantes}); });
    EscribirTrailing(w, estado);
    return w.m_bOk;
}

// Returns 0 when the write falls short. The generators' states are part of the hashed bytes,
// through chunk 33.
uint32_t HashEstado(const CEstadoJuego& estado)
{
    // Lives until the function returns, so it covers the whole write below.
    const CPosicionesEnCero sinPosiciones;
    CByteStream stream;
    if (!EscribirPartida(estado, TFileSaveHeader{}, stream))
        return 0;
    return Crc32(stream.Bytes().data(), stream.Bytes().size());
}

#include "platform/Safeguards.h"
