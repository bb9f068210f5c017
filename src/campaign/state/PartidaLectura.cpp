// Reading a save game held in memory into a fresh state over the same services, chunk by chunk within each
// chunk's bounds; the live state takes the records only once the whole file was read and checked.
#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/LectorChunksPartida.h"
#include "campaign/state/PartidaFormato.h"
#include "campaign/state/PartidaGuardada.h"
#include "campaign/state/PartidaValidacion.h"
#include "core/files/ByteViewStream.h"
#include "core/runtime/Random.h"
#include "platform/CrtRand.h"

#include <cmath>
#include <string>
#include <vector>

using namespace partida;

namespace
{
// Parses the bytes of a save into a fresh CEstadoJuego and gives its records to the live state
// only when the whole read has succeeded. LeerPartida reads the header, sets the loaded version
// that later steps depend on, and runs LeerSecciones, which opens the chunks in file order through
// CLectorEstado. ValidarPartida and CabeceraDelEstado then check the result before the swap. One
// CLectorChunksPartida is shared by all these steps; it keeps the first error, which becomes the
// caller's message. LeerCabeceraDeBytes stops after the first chunk.
std::string Registro(uint32_t i)
{
    return "record " + std::to_string(i);
}

// Reads the version first, because it decides which fields follow. NaN has its own test since it
// compares false against both bounds and would pass as in range. Under 4.2 only fVersion is set
// and the other fields keep what the caller put in them. Fields may already be overwritten when it
// fails, so callers pass a copy or a local.
bool LeerCabeceraChunk(CLectorChunksPartida& lector, TFileSaveHeader& cabecera)
{
    if (!lector.Abrir(CHUNK_CABECERA))
        return false;
    CSaveReader in(lector.Contenido());
    float fVersion = 0.0f;
    in.F32(fVersion);
    if (!in.Ok())
        return lector.Fallo("field fVersion: the chunk ends before it");
    // Refused before anything is read under it: no version this program does not know.
    if (std::isnan(fVersion) || fVersion - kVersionMinima < -0.000001f || fVersion - kVersionPartidaActual > 0.000001f)
        return lector.Fallo("field fVersion: version " + std::to_string(fVersion) + " is not one from 1.0 to 5.5");
    cabecera.fVersion = fVersion;
    if (fVersion >= kVersionCabeceraCompleta)
    {
        in.Words({cabecera.iDia, cabecera.iMes, cabecera.iAno, cabecera.iHora, cabecera.iMinuto, cabecera.iSegundo,
                  cabecera.uIdxJugador, cabecera.uTurno, cabecera.dif});
        if (!in.Ok())
            return lector.Fallo("field dif: the chunk ends before the header does");
    }
    // Moves to the chunk's end, past whatever an older header holds after its version; chunk 0 is
    // exempt from the note about unread bytes.
    lector.Cerrar();
    return true;
}

// Reads each chunk shape into the fresh state. What must not take effect before the load has
// succeeded, such as the generators' states and the list of absent chunks, waits in its members
// for LeerPartida. It holds references, so the reader and the state must outlive it.
class CLectorEstado
{
public:
    CLectorEstado(CLectorChunksPartida& lector, CEstadoJuego& estado) : m_Lector(lector), m_Estado(estado) {}

    /// Records carrying their identifiers; a repeated or null identifier fails.
    template <typename Record>
    bool Registros(uint32_t uId, CRecordList<Record>& lista, uint32_t Record::*pKey, const char* pszCampo)
    {
        return Chunk(uId,
                     [&](CSaveReader& in)
                     {
                         uint32_t uCount = 0;
                         // A count the chunk cannot hold is refused here, before the loop creates
                         // any record.
                         if (!in.Count(uCount, 4))
                             return Cuenta(uCount);
                         for (uint32_t i = 0; i < uCount; ++i)
                         {
                             // The key is inside the record, so the record is read into a local
                             // first and copied into the list once its key has been accepted.
                             Record record;
                             in.Record(record);
                             if (!in.Ok())
                                 return Corto(i);
                             const uint32_t uID = record.*pKey;
                             // Insert gives null for a key it does not take; the message tells the
                             // two cases apart by whether the key is 0.
                             Record* pNuevo = lista.Insert(uID);
                             if (pNuevo == nullptr)
                                 return m_Lector.Fallo(Registro(i) + " field " + pszCampo + ": identifier " +
                                                       std::to_string(uID) + (uID == 0 ? " is none" : " repeated"));
                             *pNuevo = record;
                         }
                         return true;
                     });
    }
    /// Records under identifiers of the list: a repeated one takes a fresh identifier.
    template <typename Record> bool Lista(uint32_t uId, CRecordList<Record>& lista, uint32_t Record::*pKey)
    {
        return Chunk(uId,
                     [&](CSaveReader& in)
                     {
                         uint32_t uCount = 0;
                         if (!in.Count(uCount, 4))
                             return Cuenta(uCount);
                         for (uint32_t i = 0; i < uCount; ++i)
                         {
                             uint32_t uID = 0;
                             in.U32(uID);
                             if (!in.Ok())
                                 return Corto(i);
                             uint32_t uUsado = 0;
                             // The record goes into the list before its contents are read, and
                             // uUsado receives the identifier it was really given, which differs
                             // from uID when that one was taken.
                             Record* pRecord = InsertarConID(lista, uID, uUsado);
                             if (pRecord == nullptr)
                                 return m_Lector.Fallo(Registro(i) + ": no identifier is free for it");
                             // A record cut short stays in the list, but a failed load drops the
                             // whole fresh state with it.
                             in.Record(*pRecord);
                             // The index's key stays the record's own, whatever its stream held.
                             pRecord->*pKey = uUsado;
                             if (!in.Ok())
                                 return Corto(i);
                         }
                         return true;
                     });
    }
    /// Opens the chunk, runs the body on its contents and leaves it.
    template <typename Body> bool Chunk(uint32_t uId, Body body)
    {
        // The body must set the error through m_Lector before it returns false, because
        // LeerPartida takes its message from there. When the chunk cannot be opened, Abrir has set
        // the error and the body does not run.
        if (!m_Lector.Abrir(uId))
            return false;
        CSaveReader in(m_Lector.Contenido());
        const bool bOk = body(in);
        // Runs after a failed body too. It goes to the chunk's end whatever the body left, so a
        // body that reads nothing skips its chunk.
        m_Lector.Cerrar();
        return bOk;
    }
    // Returns false, as Fallo does, so a body can end with it directly; the same holds for Corto.
    bool Cuenta(uint32_t uCount)
    {
        return m_Lector.Fallo("record count " + std::to_string(uCount) + " does not fit the chunk");
    }
    bool Corto(uint32_t i) { return m_Lector.Fallo(Registro(i) + " runs past the chunk's end"); }

    bool Relaciones();
    bool Noticias();
    bool AutoSave();
    bool Trailing();

    CLectorChunksPartida& m_Lector;
    CEstadoJuego& m_Estado;
    // Set once chunk 33 has been read whole; without it LeerPartida leaves the generators alone.
    bool m_bAleatorios = false;
    std::vector<uint32_t> m_Faltan; ///< our own chunks the file lacks
    uint32_t m_uSemillaJuego = 0;
    uint32_t m_uEstadoCrt = 0;
};

bool CLectorEstado::Relaciones()
{
    return Chunk(CHUNK_RELACIONES,
                 [&](CSaveReader& in)
                 {
                     // The chunk does not say how many cells it has: the players read earlier
                     // decide it, so their chunk must come first. Ten players need 100 * 28 = 2800
                     // bytes. The product is taken in 64 bits because 70,000 players would already
                     // give 4,900,000,000 cells, more than 32 bits hold.
                     const uint32_t uJugadores = m_Estado.GetNumJugadores();
                     // A cell takes at least 28 bytes: a matrix the chunk cannot hold is refused before it is built.
                     if (static_cast<uint64_t>(uJugadores) * uJugadores * 28 > m_Lector.Tamano())
                         return m_Lector.Fallo("a matrix of " + std::to_string(uJugadores) +
                                               " players' cells does not fit the chunk");
                     auto& matriz = m_Estado.GetRelaciones();
                     matriz.clear();
                     matriz.resize(uJugadores);
                     for (uint32_t uFila = 0; uFila < uJugadores; ++uFila)
                         for (uint32_t uColumna = 0; uColumna < uJugadores; ++uColumna)
                         {
                             // Cells are appended in file order, row by row, so the cell for
                             // uFila, uColumna lands at matriz[uFila][uColumna].
                             in.Record(*matriz[uFila].emplace_back(std::make_unique<TCeldaRelacion>()));
                             if (!in.Ok())
                                 return m_Lector.Fallo("cell " + std::to_string(uFila) + "," +
                                                       std::to_string(uColumna) + " runs past the chunk's end");
                         }
                     auto& pactos = m_Estado.GetProteccionesMutuas();
                     // Cleared whatever the version, so a file from before the pacts ends with an
                     // empty list.
                     pactos.clear();
                     if (VersionAlMenos(kVersionPactos))
                     {
                         in.Records(pactos, 11);
                         if (!in.Ok())
                             return m_Lector.Fallo("the pacts run past the chunk's end or hold a count it cannot");
                     }
                     return true;
                 });
}

bool CLectorEstado::Noticias()
{
    return Chunk(CHUNK_NOTICIAS,
                 [&](CSaveReader& in)
                 {
                     uint32_t uCount = 0;
                     if (!in.Count(uCount, 36))
                         return Cuenta(uCount);
                     auto& noticias = m_Estado.GetNoticiasTurnos();
                     for (uint32_t i = 0; i < uCount; ++i)
                     {
                         // Each item is created in the list and filled there, so the list owns it
                         // even when its reading fails.
                         in.Record(*noticias.emplace_back(std::make_unique<TNoticiaTurnos>()));
                         if (!in.Ok())
                             return Corto(i);
                     }
                     return true;
                 });
}

/// The names become base names: a save must not make the auto-save manager delete files elsewhere.
bool CLectorEstado::AutoSave()
{
    return Chunk(CHUNK_AUTOSAVE,
                 [&](CSaveReader& in)
                 {
                     TInfoGestorAutoSave& info = m_Estado.m_InfoGestorAutoSave;
                     in.Record(info);
                     if (!in.Ok())
                         return m_Lector.Fallo("the auto-save list runs past the chunk's end");
                     uint32_t i = 0;
                     for (StrHandle& hNombre : info.autoSaveFiles)
                     {
                         const std::string nombre = hNombre.Text();
                         // Either kind of slash ends the folder part: "../otro/a.sav" and
                         // "C:\otro\a.sav" both become "a.sav". A name ending in a slash leaves an
                         // empty base, which is refused below, as are "." and "..", since those
                         // name folders.
                         const size_t uCorte = nombre.find_last_of("/\\");
                         const std::string base = uCorte == std::string::npos ? nombre : nombre.substr(uCorte + 1);
                         if (base.empty() || base == "." || base == "..")
                             return m_Lector.Fallo(Registro(i) + " field autoSaveFiles: \"" + nombre +
                                                   "\" names no file");
                         if (base != nombre)
                             hNombre = StrHandle(base);
                         ++i;
                     }
                     return true;
                 });
}

// Tries chunks 33 to 36 in that order, each of which may be absent. With 33, 35 and 36 in the
// file, 34 is noted in m_Faltan and reading goes on at 35. A chunk out of turn, such as 33 after
// 34, matches none of the later tests and is left over for the final check, which refuses it.
bool CLectorEstado::Trailing()
{
    // Past chunk 26 come our own chunks, each of which a file of the base format lacks; a cut chunk is a
    // damaged file, and nothing may follow the last.
    auto hay = [&](uint32_t uId)
    {
        // False means either that the chunk is absent or that the next header is bad. Only the
        // second sets the error, and falta tells them apart by it.
        uint32_t uSiguiente = 0;
        if (m_Lector.Restante() == 0)
            return false;
        // Bytes remain but do not form a whole chunk, so this is damage and not an absent chunk.
        if (!m_Lector.Siguiente(uSiguiente))
            return m_Lector.FalloEn(uId, "the file ends inside a chunk after chunk 26");
        return uSiguiente == uId;
    };
    // True lets the load go on without the chunk; false passes on the error hay has just set.
    auto falta = [&](uint32_t uId)
    {
        if (m_Lector.Error().empty())
            m_Faltan.push_back(uId);
        return m_Lector.Error().empty();
    };
    if (hay(CHUNK_ALEATORIOS))
    {
        if (!Chunk(CHUNK_ALEATORIOS,
                   [&](CSaveReader& in)
                   {
                       // Kept aside and not applied yet: the generators are shared by the whole
                       // program, and the load can still fail.
                       in.U32(m_uSemillaJuego);
                       in.U32(m_uEstadoCrt);
                       return in.Ok() || m_Lector.Fallo("the generators' states run past the chunk's end");
                   }))
            return false;
        m_bAleatorios = true;
    }
    else if (!falta(CHUNK_ALEATORIOS))
        return false;
    if (hay(CHUNK_IA_MILITAR))
    {
        if (!m_Lector.Abrir(CHUNK_IA_MILITAR))
            return false;
        std::string error;
        const bool bOk = m_Estado.m_DatosIAGestion.ReadMilitarContents(m_Lector.Contenido(), error);
        // Closing before the failure is reported keeps the message right, because Cerrar leaves
        // the chunk's identifier set and Fallo still names chunk 34.
        m_Lector.Cerrar();
        if (!bOk)
            return m_Lector.Fallo(error);
    }
    else if (!falta(CHUNK_IA_MILITAR))
        return false;
    if (hay(CHUNK_RUTAS_MENSAJES))
    {
        if (!Chunk(CHUNK_RUTAS_MENSAJES,
                     [&](CSaveReader& in)
                     {
                         auto& cola = m_Estado.GetColaMensajes();
                         uint32_t uCount = 0;
                         in.U32(uCount);
                         // The loop indexes the queue that chunk 13 filled, so the counts must be
                         // equal for cola[i] to stay in range. In a file too old for chunk 13 the
                         // queue is empty and only a count of 0 passes.
                         if (!in.Ok() || uCount != cola.size())
                             return m_Lector.Fallo("record count " + std::to_string(uCount) + " is not the " +
                                                   std::to_string(cola.size()) + " messages of chunk 13");
                         for (uint32_t i = 0; i < uCount; ++i)
                         {
                             in.U32(cola[i].oferta.prisioneros);
                             in.U32(cola[i].intercambio.prisioneros);
                             in.U32Vector(cola[i].rutaProvincias);
                             if (!in.Ok())
                                 return Corto(i);
                         }
                         return true;
                     }))
            return false;
    }
    else if (!falta(CHUNK_RUTAS_MENSAJES))
        return false;
    if (hay(CHUNK_RANKING))
    {
        if (!Chunk(CHUNK_RANKING,
                   [&](CSaveReader& in)
                   {
                       CEstadoJuego::TRankingTurno& ranking = m_Estado.m_RankingTurno;
                       in.Flag(ranking.bValido);
                       for (auto* pLista : {&ranking.banderas, &ranking.valorMilitar, &ranking.riqueza,
                                            &ranking.puntuaciones})
                       {
                           uint32_t uCount = 0;
                           // Each entry is two words, 8 bytes, so an oversized count is refused
                           // before the list is resized to it.
                           if (!in.Count(uCount, 8))
                               return Cuenta(uCount);
                           pLista->resize(uCount);
                           for (auto& [uClave, uJugador] : *pLista)
                               in.Words({uClave, uJugador});
                       }
                       return in.Ok() || m_Lector.Fallo("the rankings run past the chunk's end");
                   }))
            return false;
    }
    else if (!falta(CHUNK_RANKING))
        return false;
    // The last chunk opened is the last read: what follows it is no part of the file.
    return m_Lector.Restante() == 0 ||
           m_Lector.Fallo(std::to_string(m_Lector.Restante()) + " bytes follow it, where the file should end");
}

/// The load and save dialogs list a file by its header: it must be the state's own.
bool CabeceraDelEstado(const TFileSaveHeader& cabecera, const CEstadoJuego& estado, CLectorChunksPartida& lector)
{
    // Headers before 4.2 give no player or turn to compare.
    if (cabecera.fVersion < kVersionCabeceraCompleta)
        return true;
    const SJugador* pHumano = estado.FindJugadorLocalHumano();
    // The same 0 for no local human that EscribirCabecera writes.
    const uint32_t uIdxHumano = pHumano != nullptr ? pHumano->uIdxIDDef : 0;
    // FalloEn and not Fallo, because the reader has long moved on from chunk 0 and the message
    // must still name it.
    if (cabecera.uIdxJugador != uIdxHumano)
        return lector.FalloEn(CHUNK_CABECERA, "field uIdxJugador: player " + std::to_string(cabecera.uIdxJugador) +
                                                  " is not the state's local human, " + std::to_string(uIdxHumano));
    const uint32_t uTurno = estado.GetDatosMapa().m_uActTurn;
    return cabecera.uTurno == uTurno ||
           lector.FalloEn(CHUNK_CABECERA, "field uTurno: turn " + std::to_string(cabecera.uTurno) +
                                              " is not the state's, " + std::to_string(uTurno));
}

/// Every section in file order; the first failure ends the read.
bool LeerSecciones(CLectorEstado& r, CEstadoJuego& e)
{
    // The order of the calls is the file's order, and Abrir fails on any other chunk. A chunk that
    // a version lacks must therefore not be opened at all, which is what the version tests decide.
    CLectorChunksPartida& lector = r.m_Lector;
    const float fVersion = GetVersionPartidaCargada();
    if (!r.Registros(CHUNK_JUGADORES, e.GetListaJugadores(), &SJugador::uIDJugador, "uIDJugador") ||
        !r.Registros(CHUNK_BANDOS, e.GetListaBandos(), &SBando::uIDBando, "uIDBando") ||
        !r.Lista(CHUNK_EJERCITOS, e.GetListaEjercitos(), &SEjercito::uIDEjercito) ||
        !r.Lista(CHUNK_BATALLONES, e.GetListaBatallones(), &SBatallon::uIDBatallon) ||
        !r.Lista(CHUNK_FLOTAS, e.GetListaFlotas(), &TFlota::uIDFlota) ||
        !r.Lista(CHUNK_BARCOS, e.GetListaBarcos(), &TBarco::uIDBarco))
        return false;
    // Files before 1.9 have one more chunk between 6 and 8; its word is stepped over and not kept.
    if (fVersion < kVersionSinChunk7 &&
        !r.Chunk(CHUNK_OBSOLETO, [&](CSaveReader& in) { in.Skip(4); return in.Ok() || lector.Fallo("the word is missing"); }))
        return false;
    if (!r.Lista(CHUNK_BARCOS_COMERCIALES, e.GetListaBarcosComerciales(), &TBarcoComercial::uIDBarco) ||
        !r.Relaciones() || !r.Chunk(CHUNK_VACIO, [](CSaveReader&) { return true; }) || !r.Noticias())
        return false;
    // Chunk 12 is in the file whatever the version. Before 2.3 its contents are skipped, but it
    // must still be opened or the next Abrir would find it in place of its own.
    if (VersionAlMenos(kVersionQuests) ? !r.Lista(CHUNK_QUESTS, e.GetListaQuests(), &TInfoQuest::uIDThis)
                                       : !r.Chunk(CHUNK_QUESTS, [](CSaveReader&) { return true; }))
        return false;
    if (VersionAlMenos(kVersionMensajes) &&
        !r.Chunk(CHUNK_MENSAJES,
                 [&](CSaveReader& in)
                 {
                     in.Records(e.GetColaMensajes(), 100);
                     return lector.Comprobar(in.Ok(), "a message");
                 }))
        return false;
    if (VersionAlMenos(kVersionDeclaraciones) &&
        !r.Chunk(CHUNK_DECLARACIONES,
                 [&](CSaveReader& in)
                 {
                     in.Record(e.GetDeclaracionesGuerra());
                     return lector.Comprobar(in.Ok(), "the pending declarations");
                 }))
        return false;
    // Compared as double because the threshold is one. The float nearest 3.2 is about 3.20000005,
    // so a file of version 3.2 passes.
    if (static_cast<double>(fVersion) >= kVersionHerederos &&
        !r.Lista(CHUNK_HEREDEROS, e.GetListaHerederos(), &THeredero::uIDThis))
        return false;
    if (VersionAlMenos(kVersionAutoSave) && !r.AutoSave())
        return false;
    // Given the chunk reader and not one chunk's contents, as the map data goes through its own
    // chunks.
    if (!e.GetDatosMapa().Read(lector))
        return false;
    if (!lector.Abrir(CHUNK_IA))
        return false;
    std::string error;
    const bool bIA = e.m_DatosIAGestion.ReadContents(lector.Contenido(), error);
    // Closed before the failure is reported, as for chunk 34: Fallo still names this chunk.
    lector.Cerrar();
    if (!bIA)
        return lector.Fallo(error);
    return r.Chunk(CHUNK_PALABRAS,
                   [&](CSaveReader& in)
                   {
                       // The same four words, in the order EscribirPartida writes them.
                       in.Words({e.m_dwCheats, e.m_dwInfoLog, e.m_ModoJuego, e.m_uTurnoRestantes});
                       return lector.Comprobar(in.Ok(), "the state words");
                   }) &&
           r.Trailing();
}
} // namespace

bool LeerCabeceraDeBytes(const uint8_t* pBytes, size_t uSize, TFileSaveHeader& cabecera, std::string& error)
{
    CByteViewStream stream(pBytes, uSize);
    CLectorChunksPartida lector(&stream);
    TFileSaveHeader leida = cabecera;
    const bool bOk = LeerCabeceraChunk(lector, leida);
    if (bOk)
        cabecera = leida;
    else
        error = lector.Error();
    return bOk;
}

// Builds the numbers and their descriptions side by side with the same separators. For 33, 35 and
// 36 it gives "chunks 33, 35 and 36 missing: without the generators' states, the diplomatic
// messages' routes and the players' rankings of the turn the game will not replay as saved".
std::string AvisoChunksAusentes(const std::vector<uint32_t>& faltan)
{
    if (faltan.empty())
        return {};
    std::string lista;
    std::string que;
    for (size_t i = 0; i < faltan.size(); ++i)
    {
        const char* pszSeparador = i == 0 ? "" : (i + 1 == faltan.size() ? " and " : ", ");
        lista += pszSeparador + std::to_string(faltan[i]);
        que += pszSeparador;
        // The last case takes any other identifier, so a new optional chunk needs a case of its
        // own here.
        que += faltan[i] == CHUNK_ALEATORIOS       ? "the generators' states"
               : faltan[i] == CHUNK_IA_MILITAR     ? "the computer players' military memory"
               : faltan[i] == CHUNK_RUTAS_MENSAJES ? "the diplomatic messages' routes"
                                                   : "the players' rankings of the turn";
    }
    return std::string(faltan.size() == 1 ? "chunk " : "chunks ") + lista + " missing: without " + que +
           " the game will not replay as saved";
}

// The live records change only after every check has passed. On failure error holds the reason and
// pAviso is not written.
bool LeerPartida(CEstadoJuego& estado, const uint8_t* pBytes, size_t uSize, std::string& error, std::string* pAviso)
{
    // The bound, 268,435,456 bytes, also keeps every position within the int32_t that the reader's
    // Seek calls cast to.
    if (uSize > kMaxTamanoPartida)
    {
        error = "the file is larger than any save";
        return false;
    }
    CByteViewStream stream(pBytes, uSize);
    // Given the bytes as well as the stream, the reader hands out each chunk as a direct view of
    // them. Both must outlive it.
    CLectorChunksPartida lector(&stream, pBytes);
    TFileSaveHeader cabecera;
    if (!LeerCabeceraChunk(lector, cabecera))
    {
        error = lector.Error();
        return false;
    }
    // Must come before the sections are read: LeerSecciones takes the version from here, not from
    // the header.
    SetVersionPartidaCargada(cabecera.fVersion);
    if (cabecera.fVersion < kVersionCabeceraCompleta)
        cabecera.dif = 1;

    // Fresh identifiers for repeated ones are drawn from the runtime sequence: a failed load gives it back.
    const uint32_t uEstadoCrt = platform::CrtGetState();
    CEstadoJuego fresco(estado.GetServicios());
    CLectorEstado lectorEstado(lector, fresco);
    // The order matters: the validation needs every section read, and the header is compared with
    // the player and turn those sections produced. The first step to fail ends the chain.
    if (!LeerSecciones(lectorEstado, fresco) || !ValidarPartida(fresco, lector) ||
        !CabeceraDelEstado(cabecera, fresco, lector))
    {
        error = lector.Error();
        // Puts back the state taken before the sections were read.
        platform::CrtSrand(uEstadoCrt);
        return false;
    }
    // The first change to the live state's records; no step after this one can return false.
    estado.Reset();
    estado.IntercambiarRegistros(fresco);
    // The difficulty belongs to the start-up data and not to the records swapped above, so it is
    // carried over from the header.
    if (estado.GetServicios().pDatosArranque != nullptr)
        const_cast<svcDatosArranque*>(estado.GetServicios().pDatosArranque)->m_SConfigCampana.Dif = cabecera.dif;
    if (lectorEstado.m_bAleatorios)
    {
        // Applied last, so that nothing drawn during the load shifts the restored sequences;
        // CargarPartidaDeModo picks the two states up once the load returns. Without chunk 33 the
        // generators stay where the load left them.
        RandomSetSeed(lectorEstado.m_uSemillaJuego);
        platform::CrtSrand(lectorEstado.m_uEstadoCrt);
    }
    if (pAviso != nullptr)
        *pAviso = AvisoChunksAusentes(lectorEstado.m_Faltan);
    return true;
}

#include "platform/Safeguards.h"
