// The save-game file: the sample campaign saved, loaded and saved again to the same bytes; files of older
// layouts; damaged and hostile files failing with their chunk named and the live state untouched; atomic
// replacement; and a loaded game playing on as the unsaved one.
#include "app/frontend/CargaPartida.h"
#include "app/plugins/Plugins.h"
#include "campaign/state/CampanaNueva.h"
#include "campaign/state/PartidaGuardada.h"
#include "core/runtime/Random.h"
#include "platform/CrtRand.h"
#include "platform/fs/AtomicFile.h"
#include "support/BuildFolders.h"
#include "support/CampaignStateFaults.h"
#include "support/SampleCampaignState.h"
#include "support/SaveBytes.h"
#include "support/SaveGameBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace
{
// Returns a header with one constant date, 1/2/1805. The date goes into the file, so two saves of
// the same state can match byte for byte only if both are given the same one; a date taken from
// the clock would break the comparisons built on Guardar.
TFileSaveHeader FechaFija()
{
    TFileSaveHeader fecha;
    fecha.iDia = 1;
    fecha.iMes = 2;
    fecha.iAno = 1805;
    return fecha;
}

// Saves to memory, for tests that compare or damage the bytes. The check is an EXPECT because
// gtest's ASSERT returns without a value, which a function returning a vector cannot do; a failed
// save therefore marks the test failed and the caller goes on with whatever was written.
std::vector<uint8_t> Guardar(const CEstadoJuego& estado)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EscribirPartida(estado, FechaFija(), bytes));
    return bytes;
}

// Fixture whose live state is a newly built single-player campaign with extra records added, so
// that a round trip compares real contents instead of empty chunks. Tests here read and write
// m_Estado freely, as each one gets a new fixture.
class SaveGameSampleTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override
    {
        m_Arranque.m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
        m_Arranque.un.m_SCreaSingle.uLocalPlayerEmpire = Idx("PRUSIA", DEFCTX_PAISES);
        // Seeds the C generator before anything is built. Identifiers are drawn from it, so with a
        // constant seed the campaign has the same identifiers, and the same saved bytes, on every
        // run.
        platform::CrtSrand(1);
        ASSERT_TRUE(BuildNewCampaign(m_Estado));
        // Records the new campaign leaves empty, so that their chunks carry something.
        CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        // The turn is added before the event because AddEventoHistorialTurnoActual files the event
        // under the current turn of the history.
        mapa.AddHistorialTurn();
        THistEventos evento;
        evento.uIDJugador = m_Estado.FirstJugador()->uIDJugador;
        evento.tipo = THistEventos::BATALLON_CREADO;
        mapa.AddEventoHistorialTurnoActual(evento);
        // The message carries a route and 40 prisoners so that both can be recognised after a
        // load. The route matters most here: it travels in chunk 35, apart from the message
        // itself, and would be lost without a trace if the two were not joined again.
        TMensajeDiplomatico mensaje;
        mensaje.uIDJugadorEmisor = evento.uIDJugador;
        mensaje.tipo = 0;
        mensaje.rutaProvincias = {Provincia("BRANDEBURGO")};
        mensaje.oferta.prisioneros = 40;
        m_Estado.GetColaMensajes().push_back(mensaje);
        m_Estado.m_DatosIAGestion.AddIA(evento.uIDJugador);
        m_Estado.m_DatosIAGestion.GetIAMilitar(evento.uIDJugador).m_mapInfoJugadores[7].uNumTurnosSinAtacar = 2;
        m_Estado.m_InfoGestorAutoSave.autoSaveFiles = {StrHandle("Auto 1.sav")};
        m_Estado.m_uTurnoRestantes = 300;
        // Filled by position: a flag, then four lists of pairs, the last of which is read back as
        // puntuaciones. Each pair holds the value first and the player's identifier second, as in
        // 120 for this player. A change in the order of the fields must be followed here.
        m_Estado.m_RankingTurno = {true, {{3, evento.uIDJugador}}, {}, {}, {{120, evento.uIDJugador}}};
        // Checks the hand-made additions before any test runs, so that a later failure speaks of
        // saving or loading and not of a state that was already inconsistent.
        ASSERT_EQ(CampaignStateFaults(m_Estado), "");
    }
    // The version of the loaded game is kept outside the state, so destroying the fixture does not
    // clear it. Without this reset a test would start with the version left by the one before.
    void TearDown() override { ResetVersionPartidaCargada(); }
};

// The main round trip: bytes to state to the same bytes, once into a second state and once over
// the live one. Equal bytes cover the fields that are written; the checks at the end look at a few
// values directly, since a field that is neither written nor read would compare equal too.
TEST_F(SaveGameSampleTest, SavedLoadedAndSavedAgainGivesTheSameBytes)
{
    const std::vector<uint8_t> primera = Guardar(m_Estado);
    std::vector<uint32_t> orden;
    for (const SChunkBytes& chunk : SepararChunks(primera))
        orden.push_back(chunk.uId);
    // The order in the file is not numeric: 30, 29 and 32 stand between 13 and 15, and 25 and 26
    // come after 31. Numbers 7 and 14 are not written at all. The list pins the layout, so a new
    // chunk or a moved one must be entered here on purpose.
    EXPECT_EQ(orden, (std::vector<uint32_t>{0,  1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 30, 29, 32, 15,
                                            16, 17, 18, 19, 20, 21, 22, 23, 24, 27, 28, 31, 25, 26, 33, 34, 35, 36}));
    TFileSaveHeader cabecera;
    std::string error;
    ASSERT_TRUE(LeerCabeceraDeBytes(primera.data(), primera.size(), cabecera, error));
    EXPECT_EQ(cabecera.fVersion, 5.5f);
    // FechaFija sets only the date, so the player's index found in the header must have been
    // filled in from the state during the save.
    EXPECT_EQ(cabecera.uIdxJugador, m_Estado.FindJugadorLocalHumano()->uIdxIDDef);
    EXPECT_EQ(cabecera.iAno, 1805);

    // Into another state over the same services, and into the live one.
    CEstadoJuego otro(m_Estado.GetServicios());
    ASSERT_TRUE(LeerPartida(otro, primera.data(), primera.size(), error)) << error;
    EXPECT_EQ(CampaignStateFaults(otro), "");
    EXPECT_EQ(Guardar(otro), primera);
    // Loads over the very state the bytes came from. What was there must be replaced and not added
    // to, or the save that follows would hold records twice.
    ASSERT_TRUE(LeerPartida(m_Estado, primera.data(), primera.size(), error)) << error;
    EXPECT_EQ(Guardar(m_Estado), primera);
    // The reference is taken only after the load, which rebuilds the queue; one taken earlier
    // would point at a message that no longer exists.
    const TMensajeDiplomatico& mensaje = m_Estado.GetColaMensajes().front();
    EXPECT_EQ(mensaje.rutaProvincias, std::vector<uint32_t>{Provincia("BRANDEBURGO")});
    EXPECT_EQ(mensaje.oferta.prisioneros, 40u);
    EXPECT_EQ(m_Estado.m_uTurnoRestantes, 300u);
    EXPECT_EQ(m_Estado.m_RankingTurno.puntuaciones,
              (std::vector<std::pair<uint32_t, uint32_t>>{{120, mensaje.uIDJugadorEmisor}}));
}

// Two sweeps over one good save. Cut files must fail with a message and leave the live state as it
// was; files with one changed byte may load, since many bytes are plain values, but then must give
// a state that survives a round trip of its own.
TEST_F(SaveGameSampleTest, TruncatedAndFlippedFilesFailOrLoadCleanlyAndNeverHarmTheLiveState)
{
    const std::vector<uint8_t> bytes = Guardar(m_Estado);
    const uint32_t uHash = HashEstado(m_Estado);
    // Every length near a chunk's edges and a spread of lengths between them.
    std::vector<size_t> longitudes;
    // Cuts at these positions give complete files of a shorter layout, so they are left out of the
    // failures expected below.
    std::vector<size_t> finesOpcionales; ///< a file may end after chunk 26 or any trailing chunk
    size_t uPos = 0;
    for (const SChunkBytes& chunk : SepararChunks(bytes))
    {
        // Ten lengths from each chunk's start: 0 cuts exactly between chunks, 1 to 7 cut inside
        // the identifier and size, 8 leaves a chunk with no contents, and 9 leaves one byte of
        // them.
        for (size_t d = 0; d < 10; ++d)
            longitudes.push_back(uPos + d);
        // The start of chunk 33 is where a file ending after chunk 26 stops, and the start of 34,
        // 35 or 36 is where one ending after the chunk before it stops. The position is recorded
        // before uPos moves past the chunk.
        if (chunk.uId >= 33)
            finesOpcionales.push_back(uPos);
        // SepararChunks gives the contents alone, so the 8 bytes of identifier and size are added
        // to reach the next chunk.
        uPos += chunk.contenido.size() + 8;
    }
    for (size_t uLongitud = 0; uLongitud < bytes.size(); uLongitud += 97)
        longitudes.push_back(uLongitud);
    for (size_t uLongitud : longitudes)
    {
        // Both lists of lengths can run past the end or hit a permitted end. The near-edge lengths
        // of a short last chunk may exceed the file, and a multiple of 97 may fall on a chunk's
        // start by chance.
        if (uLongitud >= bytes.size() ||
            std::find(finesOpcionales.begin(), finesOpcionales.end(), uLongitud) != finesOpcionales.end())
            continue;
        std::string error;
        EXPECT_FALSE(LeerPartida(m_Estado, bytes.data(), uLongitud, error)) << uLongitud;
        EXPECT_FALSE(error.empty()) << uLongitud;
    }
    // One comparison after the whole loop is enough: a failed load that changed anything would
    // still show here, in the hash or in the saved bytes.
    EXPECT_EQ(HashEstado(m_Estado), uHash);
    EXPECT_EQ(Guardar(m_Estado), bytes);

    for (size_t uByte = 0; uByte < bytes.size(); uByte += 53)
    {
        std::vector<uint8_t> danado = bytes;
        // Flips four bits of the byte. An exclusive or with a value other than 0 never gives the
        // same byte back, so each pass really tests a changed file.
        danado[uByte] ^= 0xA5;
        // A new state for each byte, because a changed file may load and would otherwise leave its
        // contents for the next pass.
        CEstadoJuego otro(m_Estado.GetServicios());
        std::string error;
        if (!LeerPartida(otro, danado.data(), danado.size(), error))
            continue;
        // What loads is a state in its own right: saved and loaded again, it saves the same.
        const std::vector<uint8_t> guardado = Guardar(otro);
        // The comparison is with the save of what was loaded, not with the damaged bytes: loading
        // may normalise what it reads, but a second round trip must then change nothing more.
        CEstadoJuego tercero(m_Estado.GetServicios());
        ASSERT_TRUE(LeerPartida(tercero, guardado.data(), guardado.size(), error)) << uByte << ": " << error;
        EXPECT_EQ(Guardar(tercero), guardado) << uByte;
    }
}

// What the fuzzer once found: an army listing battalion 0, which no record is.
TEST_F(SaveGameSampleTest, TheFuzzersFindingFailsNamingTheArmysBattalion)
{
    std::ifstream in(std::string(CORVESSA_SAVE_FINDINGS) + "/army-listing-battalion-0.sav", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Guards the test's premise. A stream that fails to open gives an empty vector, which would
    // also fail to load, though for a reason that has nothing to do with the army.
    ASSERT_EQ(bytes.size(), 29449u);
    CEstadoJuego otro(m_Estado.GetServicios());
    std::string error;
    EXPECT_FALSE(LeerPartida(otro, bytes.data(), bytes.size(), error));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the message begins with this text. The same form is used for prefixes in the tests
    // below.
    EXPECT_EQ(error.rfind("chunk 3: ", 0), 0u) << error;
    EXPECT_NE(error.find(" field setBatallones: names battalion 0 "), std::string::npos) << error;
}

// Leaves out chunks 33, 34 and 35 in turn or together. The file must still load, and the only sign
// of the loss is the notice passed back beside the error text, which depends on exactly which
// chunks are absent.
TEST_F(SaveGameSampleTest, AFileWithoutOurOwnChunksLoadsAndNamesThem)
{
    const std::vector<SChunkBytes> chunks = SepararChunks(Guardar(m_Estado));
    struct SCase
    {
        std::vector<uint32_t> quitados;
        std::string aviso;
    };
    const SCase cases[] = {
        {{}, ""},
        {{33, 34, 35}, AvisoChunksAusentes({33, 34, 35})},
        {{34}, AvisoChunksAusentes({34})},
        {{35}, "chunk 35 missing: without the diplomatic messages' routes the game will not replay as saved"},
    };
    // Pins the wording for several chunks as a literal. The table compares mostly against
    // AvisoChunksAusentes itself, which alone would accept any wording as long as the loader and
    // the function agreed.
    EXPECT_EQ(AvisoChunksAusentes({33, 34, 35}),
              "chunks 33, 34 and 35 missing: without the generators' states, the computer players' military memory "
              "and the diplomatic messages' routes the game will not replay as saved");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.aviso);
        std::vector<SChunkBytes> quedan;
        for (const SChunkBytes& chunk : chunks)
            if (std::find(c.quitados.begin(), c.quitados.end(), chunk.uId) == c.quitados.end())
                quedan.push_back(chunk);
        const std::vector<uint8_t> bytes = UnirChunks(quedan);
        CEstadoJuego otro(m_Estado.GetServicios());
        std::string error;
        // Starts with a text no case expects. For the complete file the notice must come back
        // empty, so a load that forgets to clear it is caught.
        std::string aviso = "unchanged";
        ASSERT_TRUE(LeerPartida(otro, bytes.data(), bytes.size(), error, &aviso)) << error;
        EXPECT_EQ(aviso, c.aviso);
    }
}

// Damaged files that would load as something they are not: one that goes on past its last chunk, a header
// that is not its state's, counts that do not fit or leave records unread.
TEST_F(SaveGameSampleTest, FilesThatMisstateThemselvesFailSayingWhere)
{
    const std::vector<uint8_t> bytes = Guardar(m_Estado);
    const uint32_t uHash = HashEstado(m_Estado);
    // Overwrites four bytes in little-endian order, the lowest byte first: 0x10000 is stored as 0,
    // 0, 1, 0. The caller must give a position with four bytes left after it.
    auto palabra = [](std::vector<uint8_t>& b, size_t uPos, uint32_t uValor)
    {
        for (size_t i = 0; i < 4; ++i)
            b[uPos + i] = static_cast<uint8_t>(uValor >> (8 * i));
    };
    // Reads from the undamaged save and not from the copy being changed, so a case can ask for the
    // old value plus or minus one whatever it has already written.
    auto leida = [&](size_t uPos)
    {
        return static_cast<uint32_t>(bytes[uPos]) | (static_cast<uint32_t>(bytes[uPos + 1]) << 8) |
               (static_cast<uint32_t>(bytes[uPos + 2]) << 16) | (static_cast<uint32_t>(bytes[uPos + 3]) << 24);
    };
    // The header's player and turn, and chunk 1's count, which follows the 48 bytes of the header.
    constexpr size_t kJugador = 36;
    constexpr size_t kTurno = 40;
    // The 48 bytes of the header's chunk, then the 8 bytes of chunk 1's identifier and size, put
    // the player count at 56. A header of another length moves all that follows, and this constant
    // with it.
    constexpr size_t kCuentaJugadores = 56;
    using FCambio = std::function<void(std::vector<uint8_t>&)>;
    struct SCase
    {
        const char* name;
        FCambio cambio;
        const char* inicio; ///< what the message starts with
        const char* contiene;
    };
    // Each case leaves the file well formed in all but one respect. The appended empty chunk is 8
    // bytes long, hence "8 bytes follow it"; the count 0x10000 is the 65536 of the message; and a
    // count one too low reads every player but the last, whose bytes are then left over in the
    // chunk.
    const SCase cases[] = {
        {"a copy of itself appended", [&](std::vector<uint8_t>& b) { b.insert(b.end(), bytes.begin(), bytes.end()); },
         "chunk 36:", "bytes follow it"},
        {"an empty chunk appended", [](std::vector<uint8_t>& b) { b.insert(b.end(), {40, 0, 0, 0, 8, 0, 0, 0}); },
         "chunk 36:", "8 bytes follow it"},
        {"another player in the header", [&](std::vector<uint8_t>& b) { palabra(b, kJugador, leida(kJugador) + 1); },
         "chunk 0:", "field uIdxJugador"},
        {"another turn in the header", [&](std::vector<uint8_t>& b) { palabra(b, kTurno, leida(kTurno) + 4); },
         "chunk 0:", "field uTurno"},
        {"a player count past the chunk", [&](std::vector<uint8_t>& b) { palabra(b, kCuentaJugadores, 0x10000); },
         "chunk 1:", "record count 65536 does not fit"},
        {"a player count one short",
         [&](std::vector<uint8_t>& b) { palabra(b, kCuentaJugadores, leida(kCuentaJugadores) - 1); }, "chunk 1:",
         "bytes were left unread"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> danado = bytes;
        c.cambio(danado);
        std::string error;
        EXPECT_FALSE(LeerPartida(m_Estado, danado.data(), danado.size(), error));
        EXPECT_EQ(error.rfind(c.inicio, 0), 0u) << error;
        EXPECT_NE(error.find(c.contiene), std::string::npos) << error;
        EXPECT_EQ(HashEstado(m_Estado), uHash);
    }
}

// Tests the file on disk: a replacement that fails at any of its steps keeps the old file and
// leaves no temporary one, a later save clears old leftovers, and failures to open or create are
// reported.
TEST_F(SaveGameSampleTest, FilesOnDiskAreReplacedWholeOrNotAtAll)
{
    TempDir carpeta;
    const std::string ruta = (carpeta.Path() / "partida.sav").string();
    ASSERT_TRUE(GuardarPartida(m_Estado, StrHandle(ruta)));
    TFileSaveHeader cabecera;
    ASSERT_TRUE(LeerCabecera(StrHandle(ruta), cabecera));
    EXPECT_EQ(cabecera.uTurno, m_Estado.GetDatosMapa().m_uActTurn);

    std::ifstream leido(ruta, std::ios::binary);
    const std::vector<uint8_t> antes((std::istreambuf_iterator<char>(leido)), std::istreambuf_iterator<char>());
    const std::vector<uint8_t> nuevo(1000, 7);
    for (auto paso : {platform::EPasoReemplazo::CREAR, platform::EPasoReemplazo::ESCRIBIR,
                      platform::EPasoReemplazo::SINCRONIZAR, platform::EPasoReemplazo::CERRAR,
                      platform::EPasoReemplazo::RENOMBRAR})
    {
        // The last argument names the step at which the replacement is made to fail. The file is
        // then opened anew, because a stream opened before would go on reading the old contents
        // even if the name had come to stand for another file.
        EXPECT_FALSE(platform::ReemplazarFichero(ruta, nuevo.data(), nuevo.size(), paso));
        std::ifstream fichero(ruta, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(fichero)), std::istreambuf_iterator<char>()),
                  antes);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(carpeta.Path()), {}), 1)
            << "no temporary file is left";
    }


    // A save cut short by the program's end leaves its temporary file: the next save in the folder removes
    // it once it is old, and nothing else.
    const auto viejo = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    // Of these six only the first two may go, being old, of a .sav file, and ending in six
    // characters. The others each miss one condition: reciente is new, notas is not a .sav, corto
    // has five characters, and .bak has no temporary ending.
    for (const char* pszNombre : {"partida.sav.tmp.Ab12Cd", "otra.sav.tmp.zzzzzz", "reciente.sav.tmp.Q1w2E3",
                                  "notas.txt.tmp.Ab12Cd", "partida.sav.tmp.corto", "partida.sav.bak"})
    {
        const std::filesystem::path fichero = carpeta.Write(pszNombre, "x");
        if (std::string_view(pszNombre) != "reciente.sav.tmp.Q1w2E3")
            std::filesystem::last_write_time(fichero, viejo);
    }
    // A directory whose name and age would both qualify. It must stay, so the clean-up has to look
    // at the kind of entry as well as its name.
    std::filesystem::create_directory(carpeta.Path() / "carpeta.sav.tmp.Ab12Cd");
    std::filesystem::last_write_time(carpeta.Path() / "carpeta.sav.tmp.Ab12Cd", viejo);
    ASSERT_TRUE(GuardarPartida(m_Estado, StrHandle(ruta)));
    std::vector<std::string> quedan;
    for (const auto& entrada : std::filesystem::directory_iterator(carpeta.Path()))
        quedan.push_back(entrada.path().filename().string());
    // A directory iterator gives entries in no specified order, so the names are sorted before
    // they are compared with a fixed list.
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(quedan, (std::vector<std::string>{"carpeta.sav.tmp.Ab12Cd", "notas.txt.tmp.Ab12Cd", "partida.sav",
                                                "partida.sav.bak", "partida.sav.tmp.corto",
                                                "reciente.sav.tmp.Q1w2E3"}));

    CEstadoJuego otro(m_Estado.GetServicios());
    std::string error;
    ASSERT_TRUE(CargarPartida(otro, StrHandle(ruta), &error)) << error;
    EXPECT_EQ(Guardar(otro), Guardar(m_Estado));
    EXPECT_FALSE(CargarPartida(otro, StrHandle((carpeta.Path() / "ninguna.sav").string()), &error));
    // The folder "no" does not exist, and saving must fail instead of creating it.
    EXPECT_FALSE(GuardarPartida(m_Estado, StrHandle((carpeta.Path() / "no" / "existe.sav").string())));
}

// Goes through the load function that the plugin registers, as the loading mode does, and checks
// the hand-over of the generators: a successful load keeps their saved states,
// RestaurarAleatoriosDeCarga puts them back once, and a failed load or a reset of the state leaves
// nothing to put back.
TEST_F(SaveGameSampleTest, TheLoadingModesLoadKeepsTheGeneratorsForTheCampaignsStart)
{
    SPlugins plugins;
    RegisterEstadoJuego(plugins);
    const PFNCargarPartida pfnCargar = GetCargarPartida();
    ASSERT_NE(pfnCargar, nullptr);
    TempDir carpeta;
    const std::string ruta = (carpeta.Path() / "partida.sav").string();
    // The two seeds are set just before the save so that they are the states it records. 31 and 41
    // differ from each other and from the seeds used later, so a mix-up of the generators or a
    // restore that did nothing shows at once.
    RandomSetSeed(31);
    platform::CrtSrand(41);
    ASSERT_TRUE(GuardarPartida(m_Estado, StrHandle(ruta)));
    const std::string danada = carpeta.Write("danada.sav", "CSAV").string();

    CEstadoJuego cargado(m_Estado.GetServicios());
    std::string error;
    EXPECT_FALSE(pfnCargar(&cargado, StrHandle(danada), error));
    EXPECT_FALSE(error.empty());
    // The seed is set after the failed load, so it must still be 5 after the restore; any other
    // value would mean that the load had kept something.
    RandomSetSeed(5);
    RestaurarAleatoriosDeCarga();
    EXPECT_EQ(RandomGetSeed(), 5u) << "a failed load keeps nothing";

    ASSERT_TRUE(pfnCargar(&cargado, StrHandle(ruta), error)) << error;
    EXPECT_EQ(Guardar(cargado), Guardar(m_Estado));
    // The campaign's start-up draws; its end puts back what the load left, once.
    RandomSetSeed(6);
    platform::CrtSrand(7);
    RestaurarAleatoriosDeCarga();
    EXPECT_EQ(RandomGetSeed(), 31u);
    EXPECT_EQ(platform::CrtGetState(), 41u);
    // The kept states are used up by the first restore. Were they kept on, this second call would
    // bring back 31 in place of 8.
    RandomSetSeed(8);
    RestaurarAleatoriosDeCarga();
    EXPECT_EQ(RandomGetSeed(), 8u);

    // A reset of the state forgets a kept load: a new campaign starts from its own draws.
    ASSERT_TRUE(pfnCargar(&cargado, StrHandle(ruta), error)) << error;
    // The load just above keeps the states again, so without the reset the restore would give 31.
    // Only the reset between them explains a seed that stays at 8.
    RandomSetSeed(8);
    cargado.Reset();
    RestaurarAleatoriosDeCarga();
    EXPECT_EQ(RandomGetSeed(), 8u);
}

// Plays six steps without interruption and records a hash after each, then plays three, saves,
// loads into another state and plays the rest. The hashes must agree step by step, which holds
// only if the file carries everything that later steps depend on, the generators included.
TEST_F(SaveGameSampleTest, ALoadedGamePlaysOnAsTheUnsavedOne)
{
    // Each step draws identifiers and changes records, as turns do.
    const uint32_t uJugador = m_Estado.FirstJugador()->uIDJugador;
    const uint32_t uIdxTropa = m_Sample.Tropa("INFANTERIA", "PRUSIA");
    // One pretended turn. It works from identifiers and not from pointers, because the loads in
    // this test replace the records; the step's number goes into the event so that no two steps
    // write the same history. RandomRange is called only for the draw it takes.
    auto paso = [&](CEstadoJuego& estado, uint32_t n)
    {
        estado.AddBatallonEnProvincia(uIdxTropa, Provincia("BRANDEBURGO"), uJugador);
        estado.GetDatosMapa().m_uActTurn += 1;
        estado.GetDatosMapa().AddHistorialTurn();
        THistEventos evento;
        evento.uIDJugador = uJugador;
        evento.tipo = THistEventos::EJERCITO_MOVIDO;
        evento.ejercitoMovido.uIDProvSrc = n;
        estado.GetDatosMapa().AddEventoHistorialTurnoActual(evento);
        RandomRange(0, 100);
    };
    constexpr uint32_t kPasos = 6;
    constexpr uint32_t kGuardarEn = 3;
    RandomSetSeed(99);
    platform::CrtSrand(5);
    const std::vector<uint8_t> inicio = Guardar(m_Estado);
    std::vector<uint32_t> hashes;
    for (uint32_t n = 1; n <= kPasos; ++n)
    {
        paso(m_Estado, n);
        hashes.push_back(HashEstado(m_Estado));
    }

    std::string error;
    RandomSetSeed(99);
    platform::CrtSrand(5);
    // Goes back to the saved start in the same state object, so that the three steps replayed here
    // are those of the first run and the save at step 3 continues the same history.
    ASSERT_TRUE(LeerPartida(m_Estado, inicio.data(), inicio.size(), error)) << error;
    std::vector<uint8_t> guardada;
    for (uint32_t n = 1; n <= kGuardarEn; ++n)
        paso(m_Estado, n);
    guardada = Guardar(m_Estado);
    // Whatever happens between, the loaded game goes on from the saved one.
    RandomSetSeed(1234);
    platform::CrtSrand(777);
    CEstadoJuego cargado(m_Estado.GetServicios());
    ASSERT_TRUE(LeerPartida(cargado, guardada.data(), guardada.size(), error)) << error;
    // Step n is stored at index n - 1, so the state saved after step 3 is compared with hashes[2],
    // and the loop then checks steps 4 to 6 against hashes[3] to hashes[5].
    EXPECT_EQ(HashEstado(cargado), hashes[kGuardarEn - 1]);
    for (uint32_t n = kGuardarEn + 1; n <= kPasos; ++n)
    {
        paso(cargado, n);
        EXPECT_EQ(HashEstado(cargado), hashes[n - 1]) << "step " << n;
    }
}

// Builds an army and a fleet with the same identifier and checks that saving, loading, looking up
// their places and removing one never confuse the two. Code that keyed armies and fleets in a
// single list would pass the other tests and fail here.
TEST_F(SaveGameSampleTest, AnArmyAndAFleetUnderOneNumberKeepTheirOwnRecordsAndPlaces)
{
    // Each list has its own numbers: drawn from the same point of the sequence, an army and a fleet share
    // one.
    const uint32_t uJugador = m_Estado.FirstJugador()->uIDJugador;
    const uint32_t uMando = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "PRUSIA"),
                                                            Provincia("BRANDEBURGO"), uJugador);
    const uint32_t uBarco =
        m_Estado.AddBarco(uJugador, m_Sample.Barco("MERCANTE", "PRUSIA"), Provincia("MAR_BALTICO"));
    ASSERT_NE(uMando, 0u);
    ASSERT_NE(uBarco, 0u);
    // The same seed is set before each of the two calls, so both draw the same identifier. The
    // commander and the ship are created earlier, as their own draws would otherwise come between
    // the seed and the number wanted.
    platform::CrtSrand(4242);
    const uint32_t uEjercito =
        m_Estado.AddEjercito(uJugador, StrHandle("EJERCITO_GEMELO"), uMando, Provincia("BRANDEBURGO"));
    platform::CrtSrand(4242);
    const uint32_t uFlota =
        m_Estado.AddFlota(uJugador, uBarco, StrHandle("FLOTA_GEMELA"), Provincia("MAR_BALTICO"));
    ASSERT_NE(uEjercito, 0u);
    // If the two numbers ever stop matching, the rest of the test proves nothing, so it stops
    // here.
    ASSERT_EQ(uFlota, uEjercito);
    ASSERT_EQ(CampaignStateFaults(m_Estado), "");

    const std::vector<uint8_t> bytes = Guardar(m_Estado);
    CEstadoJuego cargado(m_Estado.GetServicios());
    std::string error;
    ASSERT_TRUE(LeerPartida(cargado, bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(Guardar(cargado), bytes);
    EXPECT_EQ(CampaignStateFaults(cargado), "");
    ASSERT_NE(cargado.GetEjercito(uEjercito), nullptr);
    ASSERT_NE(cargado.GetFlota(uFlota), nullptr);
    EXPECT_EQ(cargado.GetEjercito(uEjercito)->hName, StrHandle("EJERCITO_GEMELO"));
    EXPECT_EQ(cargado.GetEjercito(uEjercito)->uIDMando, uMando);
    EXPECT_EQ(cargado.GetFlota(uFlota)->hNombre, StrHandle("FLOTA_GEMELA"));
    EXPECT_TRUE(cargado.GetFlota(uFlota)->setBarcos.Contains(uBarco));
    // A reference into the loaded state, not a copy, so the lookups after RemoveFlota see the map
    // as that call leaves it.
    const CDatosMapaGestion& mapa = cargado.GetDatosMapa();
    ASSERT_NE(mapa.GetProvinciaDeAgrupacionTerrestre(uEjercito), nullptr);
    ASSERT_NE(mapa.GetProvinciaDeAgrupacionMaritima(uFlota), nullptr);
    EXPECT_EQ(mapa.GetProvinciaDeAgrupacionTerrestre(uEjercito)->uIDThis, Provincia("BRANDEBURGO"));
    EXPECT_EQ(mapa.GetProvinciaDeAgrupacionMaritima(uFlota)->uIDThis, Provincia("MAR_BALTICO"));
    const SJugador& jugador = *cargado.GetJugador(uJugador);
    EXPECT_TRUE(jugador.setEjercitos.Contains(uEjercito));
    EXPECT_TRUE(jugador.setFlotas.Contains(uFlota));

    // Removing one leaves the other whole.
    cargado.RemoveFlota(uFlota, false);
    EXPECT_EQ(cargado.GetFlota(uFlota), nullptr);
    ASSERT_NE(cargado.GetEjercito(uEjercito), nullptr);
    ASSERT_NE(mapa.GetProvinciaDeAgrupacionTerrestre(uEjercito), nullptr);
    EXPECT_EQ(mapa.GetProvinciaDeAgrupacionTerrestre(uEjercito)->uIDThis, Provincia("BRANDEBURGO"));
    EXPECT_TRUE(cargado.GetJugador(uJugador)->setEjercitos.Contains(uEjercito));
    EXPECT_EQ(CampaignStateFaults(cargado), "");
}

// Fixture for files put together by hand from chunks, loaded into a state built without services.
// No sample campaign is needed, so each test decides exactly which records exist.
class SaveGameFileTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetVersionPartidaCargada(); }
    // Builds the contents of a list chunk: the count, then each record, with its identifier before
    // it when one is given. Two armies with {40, 40} give 2, 40, first army, 40, second army.
    // Identifiers are taken in order, and once they run out the remaining records are written
    // without one. The records are held by reference, since they share only their interface.
    static std::vector<uint8_t> RecordsOf(std::initializer_list<std::reference_wrapper<const ISaveRecord>> records,
                                          std::initializer_list<uint32_t> ids = {})
    {
        CSaveBytes b;
        b.U32(static_cast<uint32_t>(records.size()));
        auto id = ids.begin();
        for (const ISaveRecord& record : records)
        {
            if (id != ids.end())
                b.U32(*id++);
            b.Record(record);
        }
        return b.Bytes();
    }
    // Declared before the state on purpose: members are built in this order and destroyed in
    // reverse, so the string table is there for as long as the state's handles are.
    SStringTableScope m_Strings;
    CEstadoJuego m_Estado{CEstadoJuego::SServicios{}};
};

TEST_F(SaveGameFileTest, EveryVersionsLayoutLoads)
{
    // All versions load into the same state, one after another, so each load must also clear what
    // the previous one left. In an empty game no block is acting, which the index -1 stands for.
    for (float fVersion : {1.0f, 1.1f, 1.8f, 1.9f, 2.0f, 2.1f, 2.25f, 3.1f, 3.2f, 4.0f, 4.1f, 4.6f, 5.2f, 5.5f})
    {
        SCOPED_TRACE(fVersion);
        std::vector<SChunkBytes> chunks = ChunksPartidaVacia(fVersion);
        const std::vector<uint8_t> bytes = UnirChunks(chunks);
        std::string error;
        ASSERT_TRUE(LeerPartida(m_Estado, bytes.data(), bytes.size(), error)) << error;
        EXPECT_EQ(m_Estado.GetDatosMapa().m_uActTurn, 7u);
        EXPECT_EQ(m_Estado.GetDatosMapa().GetInfoActBloqueTurno().iIdxActBloque, -1);
    }
}

// Takes chunks away from, or adds them to, files of several versions. A chunk that the version
// does not have is an error just as a missing one is, so the reader cannot simply skip what it
// does not expect.
TEST_F(SaveGameFileTest, VersionsDecideWhichChunksMustBeThere)
{
    struct SCase
    {
        float fVersion;
        std::function<void(std::vector<SChunkBytes>&)> cambio;
        bool bCarga;
    };
    // BuscarChunk gives a pointer into the vector's storage; subtracting data() turns it into an
    // index, from which an iterator can be made for erase. The chunk must be in the list for that
    // to have a meaning.
    auto quitar = [](uint32_t uId)
    { return [uId](std::vector<SChunkBytes>& c) { c.erase(c.begin() + (BuscarChunk(c, uId) - c.data())); }; };
    // Inserts directly after chunk uTras with four zero bytes, a list with a count of 0. The added
    // chunk is thus readable in itself, and it is its presence that must be refused.
    auto poner = [](uint32_t uId, uint32_t uTras)
    {
        return [uId, uTras](std::vector<SChunkBytes>& c)
        { c.insert(c.begin() + (BuscarChunk(c, uTras) - c.data()) + 1, SChunkBytes{uId, {0, 0, 0, 0}}); };
    };
    // Chunk 7 shows both sides of one boundary: version 1.8 fails without it and 1.9 fails with
    // it. In the last case three bytes could not even hold a count, so the file loads only if they
    // are passed over unread.
    const SCase cases[] = {
        {1.8f, quitar(7), false},
        {1.9f, poner(7, 6), false},
        {2.1f, poner(13, 12), false},
        {3.1f, poner(29, 13), false},
        {1.1f, poner(27, 24), false},
        // Chunk 12's contents before 2.3 are skipped, whatever they hold.
        {2.25f, [](std::vector<SChunkBytes>& c) { BuscarChunk(c, 12)->contenido = {9, 9, 9}; }, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.fVersion);
        std::vector<SChunkBytes> chunks = ChunksPartidaVacia(c.fVersion);
        c.cambio(chunks);
        const std::vector<uint8_t> bytes = UnirChunks(chunks);
        std::string error;
        EXPECT_EQ(LeerPartida(m_Estado, bytes.data(), bytes.size(), error), c.bCarga) << error;
    }
}

TEST_F(SaveGameFileTest, HeadersOfOlderFilesFillOnlyTheVersion)
{
    // Reads the header by itself, with no state loaded, and pins what a caller finds in the other
    // fields for a 4.1 file.
    const std::vector<uint8_t> bytes = UnirChunks(ChunksPartidaVacia(4.1f));
    TFileSaveHeader cabecera;
    std::string error;
    ASSERT_TRUE(LeerCabeceraDeBytes(bytes.data(), bytes.size(), cabecera, error));
    EXPECT_FLOAT_EQ(cabecera.fVersion, 4.1f);
    EXPECT_EQ(cabecera.iDia, 18);
    EXPECT_EQ(cabecera.iAno, 2004);
    EXPECT_EQ(cabecera.uIdxJugador, 1u);
    EXPECT_EQ(cabecera.dif, 1u);
}

// Two armies stored under 40 both load: the first in the file keeps the number and the second is
// given another. Repeated players and sides are treated differently, as the next test shows: those
// files fail.
TEST_F(SaveGameFileTest, ARepeatedArmyKeepsBothUnderAFreshIdentifier)
{
    std::vector<SChunkBytes> chunks = ChunksPartidaVacia(5.5f);
    SEjercito ejercito;
    ejercito.hName = StrHandle("Primero");
    SEjercito otro;
    otro.hName = StrHandle("Segundo");
    BuscarChunk(chunks, 3)->contenido = RecordsOf({ejercito, otro}, {40, 40});
    const std::vector<uint8_t> bytes = UnirChunks(chunks);
    std::string error;
    ASSERT_TRUE(LeerPartida(m_Estado, bytes.data(), bytes.size(), error)) << error;
    const SEjercito* pPrimero = m_Estado.FirstEjercito();
    ASSERT_NE(pPrimero, nullptr);
    const SEjercito* pSegundo = m_Estado.NextEjercito(pPrimero);
    ASSERT_NE(pSegundo, nullptr);
    EXPECT_EQ(pPrimero->uIDEjercito, 40u);
    EXPECT_NE(pSegundo->uIDEjercito, 40u);
    EXPECT_EQ(m_Estado.GetEjercito(pSegundo->uIDEjercito)->hName, StrHandle("Segundo"));
}

// Each case starts from an empty but valid file, makes one thing wrong in it and expects a failure
// that names the chunk. The state that all of them try to load into already holds a player, and
// its hash must stay the same after each attempt.
TEST_F(SaveGameFileTest, CraftedFilesFailNamingTheirChunkAndChangeNothing)
{
    // A live state with a player whose file gives a one-cell matrix.
    SJugador jugador;
    jugador.uIDJugador = 5;
    jugador.uIdxIDDef = 1;
    SBando bando;
    bando.uIDBando = 6;
    TCeldaRelacion celda;
    // Writes the player and the relation matrix together because neither loads alone: a player's
    // index must lie within the matrix. The matrix chunk is one cell followed by a count of 0 for
    // the pacts.
    const auto conJugador = [&](std::vector<SChunkBytes>& c)
    {
        BuscarChunk(c, 1)->contenido = RecordsOf({jugador});
        CSaveBytes matriz;
        matriz.Record(celda).U32(0);
        BuscarChunk(c, 9)->contenido = matriz.Bytes();
    };
    {
        std::vector<SChunkBytes> chunks = ChunksPartidaVacia(5.5f);
        conJugador(chunks);
        const std::vector<uint8_t> bytes = UnirChunks(chunks);
        std::string error;
        ASSERT_TRUE(LeerPartida(m_Estado, bytes.data(), bytes.size(), error)) << error;
    }
    const uint32_t uHash = HashEstado(m_Estado);

    // The records below contradict each other only when put into one file. Army 99 and player 9
    // exist nowhere; battalion 71 is both commander and member; army 60 lists no battalion while
    // one claims to be in it, and two provinces hold it at once.
    SBatallon batallon;
    batallon.uIDEjercito = 99;
    SBatallon mando;
    SEjercito ejercito;
    ejercito.uIDMando = 71;
    ejercito.setBatallones = {71};
    TBarco barco;
    barco.setEjercitos = {80};
    SEjercito embarcado;
    SJugador fuera = jugador;
    fuera.uIdxIDDef = 2;
    SEjercito vacio;
    SBatallon suelto;
    suelto.uIDEjercito = 60;
    TFlota flota;
    TBarco barcoSuelto;
    barcoSuelto.uIDFlota = 50;
    SJugador ajeno = jugador;
    ajeno.setEjercitos = {60};
    sProvincia tierra;
    tierra.uIDThis = 1;
    tierra.efectivoMilitar.setAgrupaciones = {60};
    tierra.efectivoMilitar.listOrdenAgrupaciones = {60};
    sProvincia otra = tierra;
    otra.uIDThis = 2;
    TInfoQuest quest;
    quest.uIDJugGanador = 9;
    TMensajeDiplomatico mensaje;
    mensaje.uIDJugadorEmisor = 9;
    TDatosIA memoria;
    memoria.uIDJugador = 9;
    // Contents of the turn chunk with a count of 0 blocks. Against an empty order no index is
    // valid, and -1 stands for none, so each case sets one of the two and leaves the other at -1.
    auto turno = [](int32_t iBloque, int32_t iJugador) -> std::vector<uint8_t>
    {
        CSaveBytes b;
        b.U32(7).U8(1).U8(0).U32(0).I32(iBloque).I32(iJugador).U32(0);
        return b.Bytes();
    };
    // Comparisons such as less than or greater than are false for NaN, so a range check that looks
    // only for values too low or too high would let it through. That is why it has a case apart
    // from -1 and 5.6.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    using FCambio = std::function<void(std::vector<SChunkBytes>&)>;
    auto header = [](float f) -> FCambio
    {
        return [f](std::vector<SChunkBytes>& c)
        {
            CSaveBytes b;
            b.F32(f);
            BuscarChunk(c, 0)->contenido = b.Bytes();
        };
    };
    auto contenido = [](uint32_t uId, std::vector<uint8_t> bytes) -> FCambio
    { return [uId, bytes](std::vector<SChunkBytes>& c) { BuscarChunk(c, uId)->contenido = bytes; }; };
    auto nombres = [](std::vector<const char*> lista) -> FCambio
    {
        return [lista](std::vector<SChunkBytes>& c)
        {
            CSaveBytes b;
            b.U32(static_cast<uint32_t>(lista.size()));
            for (const char* psz : lista)
                b.Text(psz);
            b.U32(0);
            BuscarChunk(c, 32)->contenido = b.Bytes();
        };
    };
    // A case changes the chunks before they are joined, or adds raw bytes afterwards. The second
    // way is needed for wrong sizes, because UnirChunks works the sizes out itself.
    struct SCase
    {
        const char* name;
        FCambio cambio;
        const char* chunk; ///< the text the message starts with
        std::vector<uint8_t> cola = {}; ///< bytes after the chunks
    };
    // Counts and sizes are wrong by much and by little: a count of 1 followed by an identifier and
    // no record, a chunk said to be 4 bytes long when its own start takes 8, and one said to be
    // 256 long with 12 bytes present. The last two replace everything from chunk 5 on.
    const SCase cases[] = {
        {"count of 0xFFFFFFFF", contenido(3, {0xFF, 0xFF, 0xFF, 0xFF}), "chunk 3:"},
        {"count one beyond the chunk", contenido(4, {1, 0, 0, 0, 5, 0, 0, 0}), "chunk 4:"},
        {"relation count past the chunk", contenido(30, {0, 0, 0, 0, 9, 0, 0, 0}), "chunk 30:"},
        {"chunk size under 8",
         [](std::vector<SChunkBytes>& c) { c.erase(c.begin() + 5, c.end()); }, "chunk 5:", {5, 0, 0, 0, 4, 0, 0, 0}},
        {"chunk size past the end",
         [](std::vector<SChunkBytes>& c) { c.erase(c.begin() + 5, c.end()); }, "chunk 5:",
         {5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"header not first", [](std::vector<SChunkBytes>& c) { std::swap(c[0], c[1]); }, "chunk 0:"},
        {"NaN version", header(fNaN), "chunk 0:"},
        {"negative version", header(-1.0f), "chunk 0:"},
        {"version above 5.5", header(5.6f), "chunk 0:"},
        {"repeated player", contenido(1, RecordsOf({jugador, jugador})), "chunk 1:"},
        {"repeated side", contenido(2, RecordsOf({bando, bando})), "chunk 2:"},
        {"battalion of a missing army", contenido(4, RecordsOf({batallon}, {70})), "chunk 4:"},
        {"commander among its battalions",
         [&](std::vector<SChunkBytes>& c)
         {
             BuscarChunk(c, 3)->contenido = RecordsOf({ejercito}, {60});
             BuscarChunk(c, 4)->contenido = RecordsOf({mando}, {71});
         },
         "chunk 3:"},
        {"army aboard two ships",
         [&](std::vector<SChunkBytes>& c)
         {
             BuscarChunk(c, 3)->contenido = RecordsOf({embarcado}, {80});
             BuscarChunk(c, 6)->contenido = RecordsOf({barco, barco}, {90, 91});
         },
         "chunk 6:"},
        {"relation index outside the matrix",
         [&](std::vector<SChunkBytes>& c)
         {
             // conJugador comes first because it writes chunk 1 too; called afterwards it would
             // put the valid player back and the file would load.
             conJugador(c);
             BuscarChunk(c, 1)->contenido = RecordsOf({fuera});
         },
         "chunk 1:"},
        {"battalion its army does not list",
         [&](std::vector<SChunkBytes>& c)
         {
             BuscarChunk(c, 3)->contenido = RecordsOf({vacio}, {60});
             BuscarChunk(c, 4)->contenido = RecordsOf({suelto}, {70});
         },
         "chunk 4:"},
        {"ship its fleet does not list",
         [&](std::vector<SChunkBytes>& c)
         {
             BuscarChunk(c, 5)->contenido = RecordsOf({flota}, {50});
             BuscarChunk(c, 6)->contenido = RecordsOf({barcoSuelto}, {90});
         },
         "chunk 6:"},
        {"player listing an army it does not own",
         [&](std::vector<SChunkBytes>& c)
         {
             conJugador(c);
             BuscarChunk(c, 1)->contenido = RecordsOf({ajeno});
             BuscarChunk(c, 3)->contenido = RecordsOf({vacio}, {60});
         },
         "chunk 1:"},
        {"army standing in two provinces",
         [&](std::vector<SChunkBytes>& c)
         {
             BuscarChunk(c, 3)->contenido = RecordsOf({vacio}, {60});
             BuscarChunk(c, 16)->contenido = RecordsOf({tierra, otra});
         },
         "chunk 16:"},
        {"quest won by a missing player", contenido(12, RecordsOf({quest}, {3})), "chunk 12:"},
        {"message from a missing player", contenido(13, RecordsOf({mensaje})), "chunk 13:"},
        {"memory of a missing player", contenido(25, RecordsOf({memoria})), "chunk 25:"},
        {"acting block past the turn order", contenido(24, turno(0x7FFFFFFF, -1)), "chunk 24:"},
        {"acting place past the block's order", contenido(24, turno(-1, 3)), "chunk 24:"},
        {"auto-save name ..", nombres({"a.sav", ".."}), "chunk 32:"},
        {"auto-save name ending in a separator", nombres({"partidas\\"}), "chunk 32:"},
        {"auto-save name ending in /..", nombres({"x/.."}), "chunk 32:"},
        {"file ending inside a text",
         [](std::vector<SChunkBytes>& c)
         {
             CSaveBytes b;
             // The chunk's size is right but its contents stop after one character of the text, so
             // the fault must be found while the text is read, not when the file is split into
             // chunks.
             b.U32(1).U32(0).U32(6).U8(0).U8(40).U8(0).U8('a');
             BuscarChunk(c, 2)->contenido = b.Bytes();
         },
         "chunk 2:"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SChunkBytes> chunks = ChunksPartidaVacia(5.5f);
        c.cambio(chunks);
        std::vector<uint8_t> bytes = UnirChunks(chunks);
        bytes.insert(bytes.end(), c.cola.begin(), c.cola.end());
        std::string error;
        EXPECT_FALSE(LeerPartida(m_Estado, bytes.data(), bytes.size(), error));
        EXPECT_EQ(error.rfind(c.chunk, 0), 0u) << error;
        // Compared inside the loop and not after it, so that a load which changes the state before
        // failing is reported under its own case.
        EXPECT_EQ(HashEstado(m_Estado), uHash);
    }

    // Names with separators become base names.
    std::vector<SChunkBytes> chunks = ChunksPartidaVacia(5.5f);
    // Both kinds of separator are cut, whatever the platform: the first name becomes a.sav and the
    // second b.sav. Names with nothing usable after the last separator, or only dots, are the ones
    // refused in the table above.
    nombres({"../../etc/a.sav", "C:\\partidas\\b.sav"})(chunks);
    const std::vector<uint8_t> bytes = UnirChunks(chunks);
    std::string error;
    ASSERT_TRUE(LeerPartida(m_Estado, bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(m_Estado.m_InfoGestorAutoSave.autoSaveFiles,
              (std::list<StrHandle>{StrHandle("a.sav"), StrHandle("b.sav")}));
}
} // namespace

namespace
{
// Every record a loaded record names must exist: each path by which the checks follow an identifier, given
// one that names nothing (or 0 in a set, where 0 is never a member).
TEST_F(SaveGameFileTest, EveryNamedRecordMustExist)
{
    // Player 5 is the one player these files have, and 9 is the number used throughout for a
    // player that is not there. Adding a player 9 would make many of the cases below load.
    SJugador jugador;
    jugador.uIDJugador = 5;
    jugador.uIdxIDDef = 1;
    CSaveBytes matriz;
    matriz.Record(TCeldaRelacion()).U32(0);
    using FCambio = std::function<void(std::vector<SChunkBytes>&)>;
    // The file's one player, a record of one chunk (with an identifier before it when given one), and the
    // one-cell matrix the player needs.
    auto con = [&](uint32_t uChunk, const ISaveRecord& record, std::vector<uint32_t> ids = {}) -> FCambio
    {
        // The bytes are made at once, while the record passed in exists, and copied into the
        // returned function together with the chunk's number. The player and the matrix are
        // captured by reference, so that function may be called only within this test.
        CSaveBytes b;
        b.U32(1);
        for (uint32_t uID : ids)
            b.U32(uID);
        b.Record(record);
        std::vector<uint8_t> bytes = b.Bytes();
        return [&, uChunk, bytes](std::vector<SChunkBytes>& c)
        {
            BuscarChunk(c, 1)->contenido = RecordsOf({jugador});
            BuscarChunk(c, 9)->contenido = matriz.Bytes();
            BuscarChunk(c, uChunk)->contenido = bytes;
        };
    };
    auto jugadorCon = [&](std::function<void(SJugador&)> cambio) -> FCambio
    {
        // Works on a copy, so that a change made for one case does not reach the player that the
        // other cases write.
        SJugador otro = jugador;
        cambio(otro);
        CSaveBytes b;
        b.U32(1).Record(otro);
        std::vector<uint8_t> bytes = b.Bytes();
        return [&, bytes](std::vector<SChunkBytes>& c)
        {
            BuscarChunk(c, 9)->contenido = matriz.Bytes();
            BuscarChunk(c, 1)->contenido = bytes;
        };
    };
    SBando bando;
    bando.uIDBando = 6;
    bando.setJugadores = {9};
    SEjercito sinDueno;
    sinDueno.uIDJugador = 9;
    SEjercito sinMando;
    sinMando.uIDMando = 72;
    SEjercito conCero;
    conCero.setBatallones = {0};
    SEjercito conAusente;
    conAusente.setBatallones = {73};
    SEjercito fueraDelMapa;
    fueraDelMapa.actProv.uIDProvincia = 300;
    SBatallon batallon;
    batallon.uIDJugador = 9;
    TFlota flota;
    flota.uIDJugador = 9;
    TFlota flotaConCero;
    flotaConCero.setBarcos = {0};
    TFlota flotaFuera;
    flotaFuera.prevProv.uIDProvincia = 300;
    TBarco barcoSinFlota;
    barcoSinFlota.uIDFlota = 51;
    TBarco barcoSinDueno;
    barcoSinDueno.uIDJugador = 9;
    TBarco barcoConCero;
    barcoConCero.setEjercitos = {0};
    TBarcoComercial mercante;
    mercante.uIDJugador = 9;
    sPais pais;
    pais.uIDJugador = 9;
    // Gives province 1 with one change made to it. Each province below names a single thing that
    // the file lacks, so a failure can come from that field alone.
    auto provincia = [](std::function<void(sProvincia&)> cambio)
    {
        sProvincia p;
        p.uIDThis = 1;
        cambio(p);
        return p;
    };
    const sProvincia conGrupo = provincia([](sProvincia& p) { p.efectivoMilitar.setAgrupaciones = {60}; });
    const sProvincia conUnidad = provincia([](sProvincia& p) { p.efectivoMilitar.setElementos = {70}; });
    const sProvincia conMercante = provincia([](sProvincia& p) { p.efectivoComecial.setElementos = {80}; });
    const sProvincia conEdificio = provincia([](sProvincia& p) { p.setConstrucciones = {5}; });
    const sProvincia conCapital = provincia([](sProvincia& p) { p.uIDCapital = 3; });
    const sProvincia conPuerto = provincia([](sProvincia& p) { p.uIDPuerto = 4; });
    const sProvincia asediada = provincia([](sProvincia& p) { p.infoAsedio.uIDJugador = 9; });
    auto celda = [&](std::function<void(TCeldaRelacion&)> cambio) -> FCambio
    {
        // The cell stays the only one, as one player needs, so the size of the matrix is right and
        // only what the change put inside it can fail.
        TCeldaRelacion unica;
        cambio(unica);
        CSaveBytes b;
        b.Record(unica).U32(0);
        std::vector<uint8_t> bytes = b.Bytes();
        return [&, bytes](std::vector<SChunkBytes>& c)
        {
            BuscarChunk(c, 1)->contenido = RecordsOf({jugador});
            BuscarChunk(c, 9)->contenido = bytes;
        };
    };
    // Only one of the two parties is missing: 5 is the file's player and 9 is nobody, so both ends
    // of a pact have to be looked up.
    TInfoProteccionMutua pacto(5, 9, StrHandle());
    TInfoDeclaracionesGuerra primero;
    primero.uIDJugadorPrimero = 9;
    TInfoDeclaracionesGuerra pendiente;
    pendiente.setJugadoresPendientes = {9};
    THeredero heredero;
    heredero.uIDJugador = 9;
    TInfoQuest quest;
    quest.setJugHabilitados = {9};
    TMensajeDiplomatico mensaje;
    mensaje.uIDJugadorReceptor = 9;
    CSaveBytes bloque;
    // One block with one player, the missing 9. Both acting indices are -1, so the range checks
    // have nothing to object to and the player's identifier is what fails.
    bloque.U32(7).U8(1).U8(0).U32(1).U32(1).U32(9).I32(-1).I32(-1).U32(0);
    CSaveBytes ranking;
    // The flag, an empty list, a list with the pair 4 and 9, and two more empty lists. The
    // identifier is the second number of the pair, so it is 9 and not 4 that must be found to name
    // no player.
    ranking.U8(1).U32(0).U32(1).U32(4).U32(9).U32(0).U32(0);
    struct SCase
    {
        const char* name;
        FCambio cambio;
        const char* inicio; ///< what the message starts with
    };
    // The expected texts go down to the record and field, unlike those of the test before. Several
    // cases share a chunk, and with the chunk alone a case could pass because of some other
    // field's check.
    const SCase cases[] = {
        {"player's side", jugadorCon([](SJugador& j) { j.uIDBando = 44; }), "chunk 1: record 0 field uIDBando"},
        {"0 among a player's armies", jugadorCon([](SJugador& j) { j.setEjercitos = {0}; }),
         "chunk 1: record 0 field setEjercitos"},
        {"player's fleet", jugadorCon([](SJugador& j) { j.setFlotas = {61}; }), "chunk 1: record 0 field setFlotas"},
        {"side's player", con(2, bando), "chunk 2: record 0 field setJugadores"},
        {"army's owner", con(3, sinDueno, {60}), "chunk 3: record 0 field uIDJugador"},
        {"army's commander", con(3, sinMando, {60}), "chunk 3: record 0 field uIDMando"},
        {"0 among an army's battalions", con(3, conCero, {60}), "chunk 3: record 0 field setBatallones"},
        {"army's battalion", con(3, conAusente, {60}), "chunk 3: record 0 field setBatallones"},
        {"army's province", con(3, fueraDelMapa, {60}), "chunk 3: record 0 field actProv"},
        {"battalion's owner", con(4, batallon, {70}), "chunk 4: record 0 field uIDJugador"},
        {"fleet's owner", con(5, flota, {50}), "chunk 5: record 0 field uIDJugador"},
        {"0 among a fleet's ships", con(5, flotaConCero, {50}), "chunk 5: record 0 field setBarcos"},
        {"fleet's province", con(5, flotaFuera, {50}), "chunk 5: record 0 field prevProv"},
        {"ship's fleet", con(6, barcoSinFlota, {90}), "chunk 6: record 0 field uIDFlota"},
        {"ship's owner", con(6, barcoSinDueno, {90}), "chunk 6: record 0 field uIDJugador"},
        {"0 among a ship's armies", con(6, barcoConCero, {90}), "chunk 6: record 0 field setEjercitos"},
        {"merchant's owner", con(8, mercante, {95}), "chunk 8: record 0 field uIDJugador"},
        {"country's governor", con(15, pais), "chunk 15: record 0 field uIDJugador"},
        {"province's group", con(16, conGrupo), "chunk 16: record 0 field setAgrupaciones"},
        {"province's unit", con(16, conUnidad), "chunk 16: record 0 field setElementos"},
        {"province's merchant", con(16, conMercante), "chunk 16: record 0 field efectivoComecial"},
        {"province's building", con(16, conEdificio), "chunk 16: record 0 field setConstrucciones"},
        {"province's capital", con(16, conCapital), "chunk 16: record 0 field uIDCapital"},
        {"province's port", con(16, conPuerto), "chunk 16: record 0 field uIDPuerto"},
        {"province's besieger", con(16, asediada), "chunk 16: record 0 field infoAsedio"},
        {"attacked enemy",
         celda([](TCeldaRelacion& c) { c.vEnemigosAtacados.push_back(std::make_unique<TCeldaRelacion::TAlianza>(9, 2)); }),
         "chunk 9: record 0 field vEnemigosAtacados"},
        {"common enemy", celda([](TCeldaRelacion& c) { c.vEnemigosComunes = {9}; }),
         "chunk 9: record 0 field vEnemigosComunes"},
        {"pact's partner",
         [&](std::vector<SChunkBytes>& c)
         {
             BuscarChunk(c, 1)->contenido = RecordsOf({jugador});
             CSaveBytes b;
             // The count after the cell is 1 here, so the pact is read as the first of the list
             // that the other cases leave empty.
             b.Record(TCeldaRelacion()).U32(1).Record(pacto);
             BuscarChunk(c, 9)->contenido = b.Bytes();
         },
         "chunk 9: record 0 field uIDJugSocio"},
        {"message's receiver", con(13, mensaje), "chunk 13: record 0 field uIDJugadorReceptor"},
        {"first declaring player",
         [&](std::vector<SChunkBytes>& c) { BuscarChunk(c, 30)->contenido = CSaveBytes().Record(primero).Bytes(); },
         "chunk 30: record 0 field uIDJugadorPrimero"},
        {"pending declaring player",
         [&](std::vector<SChunkBytes>& c) { BuscarChunk(c, 30)->contenido = CSaveBytes().Record(pendiente).Bytes(); },
         "chunk 30: record 0 field setJugadoresPendientes"},
        {"heir's house", con(29, heredero, {3}), "chunk 29: record 0 field uIDJugador"},
        {"quest's player", con(12, quest, {3}), "chunk 12: record 0 field setJugHabilitados"},
        {"turn block's player", [&](std::vector<SChunkBytes>& c) { BuscarChunk(c, 24)->contenido = bloque.Bytes(); },
         "chunk 24: record 0 field setJugadores"},
        {"ranked player", [&](std::vector<SChunkBytes>& c) { c.push_back({36, ranking.Bytes()}); },
         "chunk 36: record 0 field ranking"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SChunkBytes> chunks = ChunksPartidaVacia(5.5f);
        c.cambio(chunks);
        const std::vector<uint8_t> bytes = UnirChunks(chunks);
        std::string error;
        EXPECT_FALSE(LeerPartida(m_Estado, bytes.data(), bytes.size(), error));
        EXPECT_EQ(error.rfind(c.inicio, 0), 0u) << error;
    }
}
} // namespace
