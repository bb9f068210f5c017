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
#include "support/CampaignStateFaults.h"
#include "support/SampleCampaignState.h"
#include "support/SaveBytes.h"
#include "support/SaveGameBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace
{
TFileSaveHeader FechaFija()
{
    TFileSaveHeader fecha;
    fecha.iDia = 1;
    fecha.iMes = 2;
    fecha.iAno = 1805;
    return fecha;
}

std::vector<uint8_t> Guardar(const CEstadoJuego& estado)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EscribirPartida(estado, FechaFija(), bytes));
    return bytes;
}

class SaveGameSampleTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override
    {
        m_Arranque.m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
        m_Arranque.un.m_SCreaSingle.uLocalPlayerEmpire = Idx("PRUSIA", DEFCTX_PAISES);
        platform::CrtSrand(1);
        ASSERT_TRUE(BuildNewCampaign(m_Estado));
        // Records the new campaign leaves empty, so that their chunks carry something.
        CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        mapa.AddHistorialTurn();
        THistEventos evento;
        evento.uIDJugador = m_Estado.FirstJugador()->uIDJugador;
        evento.tipo = THistEventos::BATALLON_CREADO;
        mapa.AddEventoHistorialTurnoActual(evento);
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
        ASSERT_EQ(CampaignStateFaults(m_Estado), "");
    }
    void TearDown() override { ResetVersionPartidaCargada(); }
};

TEST_F(SaveGameSampleTest, SavedLoadedAndSavedAgainGivesTheSameBytes)
{
    const std::vector<uint8_t> primera = Guardar(m_Estado);
    std::vector<uint32_t> orden;
    for (const SChunkBytes& chunk : SepararChunks(primera))
        orden.push_back(chunk.uId);
    EXPECT_EQ(orden, (std::vector<uint32_t>{0,  1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 30, 29, 32, 15,
                                            16, 17, 18, 19, 20, 21, 22, 23, 24, 27, 28, 31, 25, 26, 33, 34, 35}));
    TFileSaveHeader cabecera;
    std::string error;
    ASSERT_TRUE(LeerCabeceraDeBytes(primera.data(), primera.size(), cabecera, error));
    EXPECT_EQ(cabecera.fVersion, 5.5f);
    EXPECT_EQ(cabecera.uIdxJugador, m_Estado.FindJugadorLocalHumano()->uIdxIDDef);
    EXPECT_EQ(cabecera.iAno, 1805);

    // Into another state over the same services, and into the live one.
    CEstadoJuego otro(m_Estado.GetServicios());
    ASSERT_TRUE(LeerPartida(otro, primera.data(), primera.size(), error)) << error;
    EXPECT_EQ(CampaignStateFaults(otro), "");
    EXPECT_EQ(Guardar(otro), primera);
    ASSERT_TRUE(LeerPartida(m_Estado, primera.data(), primera.size(), error)) << error;
    EXPECT_EQ(Guardar(m_Estado), primera);
    const TMensajeDiplomatico& mensaje = m_Estado.GetColaMensajes().front();
    EXPECT_EQ(mensaje.rutaProvincias, std::vector<uint32_t>{Provincia("BRANDEBURGO")});
    EXPECT_EQ(mensaje.oferta.prisioneros, 40u);
    EXPECT_EQ(m_Estado.m_uTurnoRestantes, 300u);
}

TEST_F(SaveGameSampleTest, TruncatedAndFlippedFilesFailOrLoadCleanlyAndNeverHarmTheLiveState)
{
    const std::vector<uint8_t> bytes = Guardar(m_Estado);
    const uint32_t uHash = HashEstado(m_Estado);
    // Every length near a chunk's edges and a spread of lengths between them.
    std::vector<size_t> longitudes;
    std::vector<size_t> finesOpcionales; ///< a file may end after chunk 26 or any trailing chunk
    size_t uPos = 0;
    for (const SChunkBytes& chunk : SepararChunks(bytes))
    {
        for (size_t d = 0; d < 10; ++d)
            longitudes.push_back(uPos + d);
        if (chunk.uId >= 33)
            finesOpcionales.push_back(uPos);
        uPos += chunk.contenido.size() + 8;
    }
    for (size_t uLongitud = 0; uLongitud < bytes.size(); uLongitud += 97)
        longitudes.push_back(uLongitud);
    for (size_t uLongitud : longitudes)
    {
        if (uLongitud >= bytes.size() ||
            std::find(finesOpcionales.begin(), finesOpcionales.end(), uLongitud) != finesOpcionales.end())
            continue;
        std::string error;
        EXPECT_FALSE(LeerPartida(m_Estado, bytes.data(), uLongitud, error)) << uLongitud;
        EXPECT_FALSE(error.empty()) << uLongitud;
    }
    EXPECT_EQ(HashEstado(m_Estado), uHash);
    EXPECT_EQ(Guardar(m_Estado), bytes);

    for (size_t uByte = 0; uByte < bytes.size(); uByte += 53)
    {
        std::vector<uint8_t> danado = bytes;
        danado[uByte] ^= 0xA5;
        CEstadoJuego otro(m_Estado.GetServicios());
        std::string error;
        if (!LeerPartida(otro, danado.data(), danado.size(), error))
            continue;
        // What loads is a state in its own right: saved and loaded again, it saves the same.
        const std::vector<uint8_t> guardado = Guardar(otro);
        CEstadoJuego tercero(m_Estado.GetServicios());
        ASSERT_TRUE(LeerPartida(tercero, guardado.data(), guardado.size(), error)) << uByte << ": " << error;
        EXPECT_EQ(Guardar(tercero), guardado) << uByte;
    }
}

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
        EXPECT_FALSE(platform::ReemplazarFichero(ruta, nuevo.data(), nuevo.size(), paso));
        std::ifstream fichero(ruta, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(fichero)), std::istreambuf_iterator<char>()),
                  antes);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(carpeta.Path()), {}), 1)
            << "no temporary file is left";
    }

    CEstadoJuego otro(m_Estado.GetServicios());
    std::string error;
    ASSERT_TRUE(CargarPartida(otro, StrHandle(ruta), &error)) << error;
    EXPECT_EQ(Guardar(otro), Guardar(m_Estado));
    EXPECT_FALSE(CargarPartida(otro, StrHandle((carpeta.Path() / "ninguna.sav").string()), &error));
    EXPECT_FALSE(GuardarPartida(m_Estado, StrHandle((carpeta.Path() / "no" / "existe.sav").string())));
}

TEST_F(SaveGameSampleTest, TheLoadingModesLoadKeepsTheGeneratorsForTheCampaignsStart)
{
    SPlugins plugins;
    RegisterEstadoJuego(plugins);
    const PFNCargarPartida pfnCargar = GetCargarPartida();
    ASSERT_NE(pfnCargar, nullptr);
    TempDir carpeta;
    const std::string ruta = (carpeta.Path() / "partida.sav").string();
    RandomSetSeed(31);
    platform::CrtSrand(41);
    ASSERT_TRUE(GuardarPartida(m_Estado, StrHandle(ruta)));
    const std::string danada = carpeta.Write("danada.sav", "CSAV").string();

    CEstadoJuego cargado(m_Estado.GetServicios());
    std::string error;
    EXPECT_FALSE(pfnCargar(&cargado, StrHandle(danada), error));
    EXPECT_FALSE(error.empty());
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
    RandomSetSeed(8);
    RestaurarAleatoriosDeCarga();
    EXPECT_EQ(RandomGetSeed(), 8u);

    // A reset of the state forgets a kept load: a new campaign starts from its own draws.
    ASSERT_TRUE(pfnCargar(&cargado, StrHandle(ruta), error)) << error;
    RandomSetSeed(8);
    cargado.Reset();
    RestaurarAleatoriosDeCarga();
    EXPECT_EQ(RandomGetSeed(), 8u);
}

TEST_F(SaveGameSampleTest, ALoadedGamePlaysOnAsTheUnsavedOne)
{
    // Each step draws identifiers and changes records, as turns do.
    const uint32_t uJugador = m_Estado.FirstJugador()->uIDJugador;
    const uint32_t uIdxTropa = m_Sample.Tropa("INFANTERIA", "PRUSIA");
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
    EXPECT_EQ(HashEstado(cargado), hashes[kGuardarEn - 1]);
    for (uint32_t n = kGuardarEn + 1; n <= kPasos; ++n)
    {
        paso(cargado, n);
        EXPECT_EQ(HashEstado(cargado), hashes[n - 1]) << "step " << n;
    }
}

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
    platform::CrtSrand(4242);
    const uint32_t uEjercito =
        m_Estado.AddEjercito(uJugador, StrHandle("EJERCITO_GEMELO"), uMando, Provincia("BRANDEBURGO"));
    platform::CrtSrand(4242);
    const uint32_t uFlota =
        m_Estado.AddFlota(uJugador, uBarco, StrHandle("FLOTA_GEMELA"), Provincia("MAR_BALTICO"));
    ASSERT_NE(uEjercito, 0u);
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

class SaveGameFileTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetVersionPartidaCargada(); }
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
    SStringTableScope m_Strings;
    CEstadoJuego m_Estado{CEstadoJuego::SServicios{}};
};

TEST_F(SaveGameFileTest, EveryVersionsLayoutLoads)
{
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

TEST_F(SaveGameFileTest, VersionsDecideWhichChunksMustBeThere)
{
    struct SCase
    {
        float fVersion;
        std::function<void(std::vector<SChunkBytes>&)> cambio;
        bool bCarga;
    };
    auto quitar = [](uint32_t uId)
    { return [uId](std::vector<SChunkBytes>& c) { c.erase(c.begin() + (BuscarChunk(c, uId) - c.data())); }; };
    auto poner = [](uint32_t uId, uint32_t uTras)
    {
        return [uId, uTras](std::vector<SChunkBytes>& c)
        { c.insert(c.begin() + (BuscarChunk(c, uTras) - c.data()) + 1, SChunkBytes{uId, {0, 0, 0, 0}}); };
    };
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

TEST_F(SaveGameFileTest, CraftedFilesFailNamingTheirChunkAndChangeNothing)
{
    // A live state with a player whose file gives a one-cell matrix.
    SJugador jugador;
    jugador.uIDJugador = 5;
    jugador.uIdxIDDef = 1;
    SBando bando;
    bando.uIDBando = 6;
    TCeldaRelacion celda;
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
    auto turno = [](int32_t iBloque, int32_t iJugador) -> std::vector<uint8_t>
    {
        CSaveBytes b;
        b.U32(7).U8(1).U8(0).U32(0).I32(iBloque).I32(iJugador).U32(0);
        return b.Bytes();
    };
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
    struct SCase
    {
        const char* name;
        FCambio cambio;
        const char* chunk; ///< the text the message starts with
        std::vector<uint8_t> cola = {}; ///< bytes after the chunks
    };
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
        EXPECT_EQ(HashEstado(m_Estado), uHash);
    }

    // Names with separators become base names.
    std::vector<SChunkBytes> chunks = ChunksPartidaVacia(5.5f);
    nombres({"../../etc/a.sav", "C:\\partidas\\b.sav"})(chunks);
    const std::vector<uint8_t> bytes = UnirChunks(chunks);
    std::string error;
    ASSERT_TRUE(LeerPartida(m_Estado, bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(m_Estado.m_InfoGestorAutoSave.autoSaveFiles,
              (std::list<StrHandle>{StrHandle("a.sav"), StrHandle("b.sav")}));
}
} // namespace
