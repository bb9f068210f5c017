// The conflict, diplomacy, quest and computer-memory records: filled records read back to the same bytes,
// the fields their stored forms leave out, and what files of older versions leave at their defaults.
#include "campaign/state/records/AIMemoryRecords.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/records/QuestRecords.h"
#include "core/files/ByteStream.h"
#include "support/SaveBytes.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <memory>

namespace
{
// Fills the sets with ids that differ from one another, so that a value read into a neighbouring
// field shows up as different bytes. The two retreat flags and the two difficulties also differ
// between attacker and defender.
TInfoConflicto ConflictoLleno()
{
    TInfoConflicto c(TInfoConflicto::kMar, 10, 11, 12);
    c.setJugAtacantes = {11, 13};
    c.setJugDefensores = {12};
    c.setAgrupAtacantes = {20};
    c.setAgrupDefensoras = {21};
    c.setEfectivosAcuartelados = {30, 31};
    c.setRefuerzosAtacantes = {32};
    c.setRefuerzosDefensores = {33};
    c.setRefuerzosUsados = {34};
    c.bEnRed = true;
    c.bHistorica = true;
    c.mapEfecAtacantesDanados = {{40, 5}};
    c.mapEfecDefensoresDanados = {{41, 6}, {42, 7}};
    c.setEfecAtacantesDestruidos = {43};
    c.setEfecDefensoresDestruidos = {44};
    c.setAgrupAtacantesDestruidas = {45};
    c.setAgrupDefensorasDestruidas = {46};
    c.efecBatallaState = {{47, 3}};
    c.dificultadJugAtacante = 1;
    c.dificultadJugDefensor = 2;
    c.bRetiradaAtacantePosible = true;
    c.bRetiradaDefensorPosible = false;
    TInfoInicialEjercitoConflicto ejercito;
    // The army and the fleet below reuse ids 20 and 21, which the attacking and defending group
    // sets above already hold.
    ejercito.uIDEjercito = 20;
    ejercito.infoMando.uIDMando = 50;
    ejercito.infoMando.hName = StrHandle("Blucher");
    ejercito.infoMando.tipo = 2;
    ejercito.infoMando.rango = 3;
    ejercito.infoMando.uExperiencia = 4;
    ejercito.infoMando.uNumEfectivos = 9;
    ejercito.infoEfectivos.uNumUnidades = 7000;
    c.datosEjercitosAtacante = {ejercito};
    // One army on one side and two on the other make the two vector lengths differ, so the counts
    // cannot be confused.
    c.datosEjercitosDefensor = {ejercito, ejercito};
    TInfoInicialBarcoConflicto barco;
    barco.uIDFlota = 21;
    barco.uIDBarco = 60;
    barco.tipo = 3;
    barco.tipoTripulacion = 1;
    barco.uExperiencia = 8;
    barco.fEstado = 0.5f;
    c.datosBarcosAtacante = {barco};
    c.datosBarcosDefensor = {barco};
    c.datosBatallonesAcuartelados.uNumBatallones = 2;
    c.datosBatallonesAcuartelados.uNumUnidades = 1500;
    return c;
}

// Numbers run upward from iBase: 10 gives amounts 10 to 15, battalion 10, ship 11 and provinces 12
// and 13. The prisoners are left at their default because the stored form leaves them out.
TRecursosIntercambio Recursos(int32_t iBase)
{
    TRecursosIntercambio r;
    r.recursos = sRiquezas(iBase, iBase + 1, iBase + 2, iBase + 3, iBase + 4, iBase + 5);
    r.setBatallones = {static_cast<uint32_t>(iBase)};
    r.setBarcos = {static_cast<uint32_t>(iBase + 1)};
    r.setProvincias = {static_cast<uint32_t>(iBase + 2), static_cast<uint32_t>(iBase + 3)};
    return r;
}

TMensajeDiplomatico MensajeLleno()
{
    TMensajeDiplomatico m;
    m.uIDJugadorEmisor = 1;
    m.uIDJugadorReceptor = 2;
    m.uIDJugadorTercero = 3;
    m.contexto = 1;
    m.tipo = 8;
    // Bases 10 and 20 keep the two sides of the deal free of shared numbers, so swapping them
    // would be visible.
    m.oferta = Recursos(10);
    m.intercambio = Recursos(20);
    m.uTurnos = 5;
    m.bExigencia = true;
    m.bUltimatum = true;
    m.hTexto = StrHandle("Una oferta");
    m.uTurnoRecepcion = 6;
    m.uNumOfertas = 7;
    return m;
}

TRequerimientoQuest RequerimientoLleno()
{
    TRequerimientoQuest r;
    r.riquezas = sRiquezas(1, 2, 3, 4, 5, 6);
    r.setIdxEdificios = {7, 8};
    // Two entries are made but just the first is filled; the second goes through the round trip
    // with its default handle and amount.
    r.setBatallones.resize(2);
    r.setBatallones[0].hIdxEfectivo = StrHandle("INFANTERIA");
    r.setBatallones[0].uCantidad = 12;
    r.setBarcos.resize(1);
    r.setBarcos[0].hIdxEfectivo = StrHandle("FRAGATA");
    r.setBarcos[0].uCantidad = 3;
    r.rutasTerrestres.uCantidad = 2;
    r.rutasTerrestres.setEnlaces = {30};
    r.rutasMaritimas.uCantidad = 1;
    r.rutasMaritimas.setEnlaces = {40, 41};
    r.batalla.uIdxProvincia = 9;
    // Copies the battalion list, so it has to come after the entries above are filled.
    r.batalla.tipoEfectivosDefensor = r.setBatallones;
    r.batalla.efectivosAtacante = {50};
    return r;
}

// The hand-written bytes in ARewardIsStoredInItsOrderWithoutItsGrantedGroups follow these values
// one by one; change both together. The granted groups stay empty here, since they are not stored
// and that test adds its own.
TRecompensaQuest RecompensaLlena()
{
    TRecompensaQuest r;
    r.riquezas = sRiquezas(6, 5, 4, 3, 2, 1);
    r.setIdxEdificios = {9};
    r.incrementoProduccion.uNumTurnos = 4;
    r.incrementoProduccion.uMultiplicadorAtaque = 2;
    // A negative value, so that the sign has to survive the trip.
    r.incrementoProduccion.iSumaSimpatia = -3;
    r.consumoComidaTropas.uNumTurnos = 5;
    r.consumoComidaTropas.uPorcentaje = 60;
    r.flagsAcciones.bInfluenciaGlobal = true;
    r.flagsAcciones.bLiberacionPaisesAnexionado = true;
    r.flagsAcciones.hBarcoAConstruirEnCadaPuerto = StrHandle("NAVIO");
    r.flagsAcciones.bDescubrirCienciaInmediato = true;
    r.flagsAcciones.uTurnos = 8;
    r.conversionesEfectivos.resize(1);
    r.conversionesEfectivos[0].hIdxEfectivoOrigen = StrHandle("MILICIA");
    r.conversionesEfectivos[0].hIdxEfectivoDestino = StrHandle("INFANTERIA");
    r.uIDContra = 77;
    return r;
}

TDatosIA MemoriaLlena()
{
    TDatosIA ia;
    ia.uIDJugador = 9;
    TDatosIAEconomicaPais pais;
    pais.uIDPais = 1;
    pais.dwFlagsAccionesHabilitadas = 0x5;
    ia.IAEconomica.vecDatosPaises = {pais};
    TConsumoMejoraProduccion consumo;
    consumo.uTurno = 3;
    consumo.dwFlagsMejoras = 0x9;
    consumo.consumo = sRiquezas(1, 2, 3, 4, 5, 6);
    ia.IAEconomica.vecDatosConsumoMejoraProduccion = {consumo};
    // Each saving has its amount in a different kind, 7 in the first, 8 in the second and 9 in the
    // third, so exchanged savings would not compare equal.
    ia.IAEconomica.datosAhorro.ahorroIncidencias = sRiquezas(7, 0, 0, 0, 0, 0);
    ia.IAEconomica.datosAhorro.ahorroIniciativas = sRiquezas(0, 8, 0, 0, 0, 0);
    ia.IAEconomica.datosAhorro.ahorroQuests = sRiquezas(0, 0, 9, 0, 0, 0);
    ia.IAEconomica.fMaximoEstimadoPreferencia = 2.5f;
    ia.IADiplomatica.vMensajes = {MensajeLleno()};
    TDatosAIDiplomatica::TInfoMemoriaDiplomaticaTratado memoria;
    memoria.fTurnoFinBloqueo = 4.0f;
    memoria.fNumeroRechazos = 1.0f;
    memoria.fNumeroBloqueos = 2.0f;
    ia.IADiplomatica.infoMemoria = {memoria, memoria};
    TDatosAIDiplomatica::TPeticionAyuda peticion;
    peticion.uIDJugadorEmisor = 4;
    peticion.uTurno = 12;
    peticion.bRechazada = true;
    ia.IADiplomatica.lPeticionesAyuda = {peticion};
    ia.IADiplomatica.fMaximoEstimadoPreferencia = 3.5f;
    TDatosIANaval::TFlotaIANaval flota;
    flota.m_uIDJugador = 4;
    flota.m_PresenciaFlota.fValorBando = 10.0f;
    flota.m_PresenciaEjercito.uNumUnidades = 3;
    ia.IANaval.mapInfoProvincias[77].mapFlotas[5] = flota;
    ia.IANaval.mapInfoProvincias[77].fLastTurno = 6.0f;
    // This entry never reaches the bytes. It is here so that a later test can show the military
    // memory missing after a read.
    ia.IAMilitar.m_mapInfoJugadores[4].uNumTurnosSinAtacar = 3;
    ia.IAMilitar.fMaximoEstimadoPreferencia = 1.5f;
    return ia;
}

// Reads the bytes into out, checks that none are left over, and returns what out writes in turn,
// for comparison with the input. The checks are EXPECT because GoogleTest's ASSERT macros cannot
// be used in a function that returns a value. Callers interested in single fields ignore the
// result and look at out.
template <typename T> std::vector<uint8_t> ReadBack(const std::vector<uint8_t>& bytes, T& out)
{
    CByteStream stream(bytes.data(), bytes.size());
    EXPECT_TRUE(out.Read(&stream));
    EXPECT_EQ(stream.Tell(), bytes.size()) << "every byte is read";
    return RecordBytes(out);
}

class ConflictDiplomacyRecordsTest : public ::testing::Test
{
protected:
    // The loaded file version is shared state that decides which fields Read expects. Each test
    // starts at the current version, and the reset afterwards keeps an older version set by one
    // test from reaching the next.
    void SetUp() override { SetVersionPartidaCargada(kVersionPartidaActual); }
    void TearDown() override { ResetVersionPartidaCargada(); }
    // As a member it is built before SetUp and destroyed after TearDown, so it covers the whole
    // body of each test.
    SStringTableScope m_Strings;
};

TEST_F(ConflictDiplomacyRecordsTest, FilledRecordsReadBackToTheSameBytes)
{
    // Factories that return the common base let one loop handle records of different types. They
    // make a new object on each call, so no read starts from what an earlier one left behind.
    struct SCase
    {
        const char* name;
        std::function<std::unique_ptr<ISaveRecord>()> filled;
        std::function<std::unique_ptr<ISaveRecord>()> fresh;
    };
    // The lambdas in the table capture this record and the quest below by reference, so both must
    // outlive the loop.
    TInfoResultadoBatalla resultado;
    resultado.infoConflicto = ConflictoLleno();
    resultado.resultado = 3;
    resultado.bPlayerWin = true;
    TInfoQuest quest;
    quest.uIDThis = 1;
    quest.uIdxThis = 2;
    quest.uIDJugGanador = 3;
    quest.bActivo = true;
    quest.setJugHabilitados = {4, 5};
    const SCase cases[] = {
        {"TInfoConflicto", [] { return std::make_unique<TInfoConflicto>(ConflictoLleno()); },
         [] { return std::make_unique<TInfoConflicto>(); }},
        {"TInfoResultadoBatalla", [&] { return std::make_unique<TInfoResultadoBatalla>(resultado); },
         [] { return std::make_unique<TInfoResultadoBatalla>(); }},
        {"TMensajeDiplomatico", [] { return std::make_unique<TMensajeDiplomatico>(MensajeLleno()); },
         [] { return std::make_unique<TMensajeDiplomatico>(); }},
        {"TInfoProteccionMutua",
         [] { return std::make_unique<TInfoProteccionMutua>(1, 2, StrHandle("Santa Alianza")); },
         [] { return std::make_unique<TInfoProteccionMutua>(); }},
        {"TInfoQuest", [&] { return std::make_unique<TInfoQuest>(quest); },
         [] { return std::make_unique<TInfoQuest>(); }},
        {"TRequerimientoQuest", [] { return std::make_unique<TRequerimientoQuest>(RequerimientoLleno()); },
         [] { return std::make_unique<TRequerimientoQuest>(); }},
        {"TRecompensaQuest", [] { return std::make_unique<TRecompensaQuest>(RecompensaLlena()); },
         [] { return std::make_unique<TRecompensaQuest>(); }},
        {"TDatosIA", [] { return std::make_unique<TDatosIA>(MemoriaLlena()); },
         [] { return std::make_unique<TDatosIA>(); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = RecordBytes(*c.filled());
        // If the filled record wrote the same bytes as a default one, the round trip would pass
        // even with nothing read.
        ASSERT_NE(bytes, RecordBytes(*c.fresh()));
        auto pRead = c.fresh();
        CByteStream stream(bytes.data(), bytes.size());
        ASSERT_TRUE(pRead->Read(&stream));
        EXPECT_EQ(stream.Tell(), bytes.size());
        EXPECT_EQ(RecordBytes(*pRead), bytes);
        // Every shorter stream fails rather than reading past its end.
        for (size_t uLength = 0; uLength < bytes.size(); ++uLength)
        {
            // The cuts fall inside numbers, counts and texts as well as between fields, so each
            // inner read has to pass its failure up. Even a stream short of just its last byte
            // must give false.
            CByteStream corto(bytes.data(), uLength);
            EXPECT_FALSE(c.fresh()->Read(&corto)) << "length " << uLength;
        }
    }
}

TEST_F(ConflictDiplomacyRecordsTest, FieldsOutsideTheStoredFormsComeBackEmpty)
{
    TInfoConflicto conflicto;
    ReadBack(RecordBytes(ConflictoLleno()), conflicto);
    EXPECT_FALSE(conflicto.datosBarcosAtacante.front().hName) << "a ship read back has no name";
    EXPECT_EQ(conflicto.datosEjercitosAtacante.front().infoMando.hName, StrHandle("Blucher"));

    TMensajeDiplomatico escrito = MensajeLleno();
    // These two fields are set on top of the filled message because its builder leaves them out.
    // They must vanish on reading without shifting the fields around them, which the text check
    // and the full consumption in ReadBack confirm.
    escrito.oferta.prisioneros = 5;
    escrito.rutaProvincias = {1, 2};
    TMensajeDiplomatico leido;
    ReadBack(RecordBytes(escrito), leido);
    EXPECT_TRUE(leido.rutaProvincias.empty());
    EXPECT_EQ(leido.oferta.prisioneros, 0u);
    EXPECT_EQ(leido.hTexto, escrito.hTexto);

    TDatosIA ia;
    ReadBack(RecordBytes(MemoriaLlena()), ia);
    EXPECT_TRUE(ia.IAMilitar.m_mapInfoJugadores.empty()) << "the military memory is not in the stored form";
}

TEST_F(ConflictDiplomacyRecordsTest, CellsAreTwentyEightBytesNewAndReadSignedCounts)
{
    TCeldaRelacion nueva;
    // Seven fields of four bytes each, the same seven that the hand-written cell below spells out;
    // the lists add nothing but their counts while empty.
    EXPECT_EQ(RecordBytes(nueva).size(), 28u);
    TCeldaRelacion llena;
    llena.estadoDiplomatico = ED_GUERRA;
    // The vector owns its entries through unique_ptr, so Reset also frees them.
    llena.vEnemigosAtacados.push_back(std::make_unique<TCeldaRelacion::TAlianza>(3, 4));
    llena.vEnemigosComunes = {5};
    TCeldaRelacion leida;
    EXPECT_EQ(ReadBack(RecordBytes(llena), leida), RecordBytes(llena));
    // After Reset a used cell must write exactly what a new one does, which catches a field
    // forgotten there.
    leida.Reset();
    EXPECT_EQ(RecordBytes(leida), RecordBytes(nueva));

    // A negative count of attacked enemies reads as none.
    CSaveBytes negativo;
    // The count is written as -3. Taken as unsigned it would be 4294967293 entries and the read
    // would run off the stream; taken as signed it is below zero and the loop has nothing to do.
    negativo.F32(50.0f).U32(2).U32(0).U32(0).U32(0).I32(-3).U32(0);
    TCeldaRelacion celda;
    CByteStream stream(negativo.Bytes().data(), negativo.Size());
    EXPECT_TRUE(celda.Read(&stream));
    EXPECT_TRUE(celda.vEnemigosAtacados.empty());
}

TEST_F(ConflictDiplomacyRecordsTest, RetreatFlagsAreStoredAttackerFirst)
{
    TInfoConflicto conflicto;
    conflicto.bRetiradaAtacantePosible = true;
    conflicto.bRetiradaDefensorPosible = false;
    // The position is counted from the end, so the sets in front need no measuring. The four
    // start-record vectors are empty and take a four-byte count each, the garrison takes 8 bytes
    // and the flags 2, so the flags begin 26 bytes before the end. One flag is true and the other
    // false, so a swapped order would fail.
    const std::vector<uint8_t> bytes = RecordBytes(conflicto);
    // The two flags follow the two difficulties, the vectors of start records and the garrison after them.
    const size_t uFlags = bytes.size() - 4 * 4 - 8 - 2;
    EXPECT_EQ(bytes[uFlags], 1);
    EXPECT_EQ(bytes[uFlags + 1], 0);
}

TEST_F(ConflictDiplomacyRecordsTest, OlderFilesLeaveTheLaterFieldsAtTheirDefaults)
{
    // Pairs a file version with the bytes such a file holds and the values expected after reading
    // them. The writer produces the complete record, calling cabeza for its beginning.
    struct SConflictCase
    {
        float fVersion;
        std::function<void(CSaveBytes&)> tail; ///< what the file holds after the destroyed-group sets
        std::function<void(const TInfoConflicto&)> check;
    };
    // Writes the part shared by the versions in the table. The set of used reinforcements is
    // optional because the oldest row, 1.2, does not have it; it sits in the middle, so expecting
    // it wrongly would shift everything behind it.
    auto cabeza = [&](CSaveBytes& b, bool bUsados)
    {
        b.U32(10).U32(11).U32(12).Ids({11, 13}).Ids({12}).Ids({20}).Ids({21}).Ids({30, 31}).Ids({32}).Ids({33});
        if (bUsados)
            b.Ids({34});
        b.I32(1).U8(1).U8(0).U32(0).U32(0).Ids({}).Ids({}).Ids({}).Ids({}).U32(0);
    };
    // Each row's file holds one more group of fields than the row before: used reinforcements by
    // 2.5, difficulties by 2.9, retreat flags by 4.7 and start records by 5.4, which still lacks
    // the garrison. A new gated field needs a row just as long as its own version's file.
    const SConflictCase cases[] = {
        {1.2f, [&](CSaveBytes& b) { cabeza(b, false); },
         [](const TInfoConflicto& c) { EXPECT_TRUE(c.setRefuerzosUsados.IsEmpty()); }},
        {2.5f, [&](CSaveBytes& b) { cabeza(b, true); },
         [](const TInfoConflicto& c) {
             // No difficulties are in this file, so both stay at the default of 3; the later rows
             // store 1 and 2, which cannot be mistaken for it.
             EXPECT_EQ(c.dificultadJugAtacante, 3u);
             EXPECT_EQ(c.dificultadJugDefensor, 3u);
             EXPECT_EQ(c.setRefuerzosUsados, CIdSet{34});
         }},
        {2.9f, [&](CSaveBytes& b) { cabeza(b, true); b.U32(1).U32(2); },
         [](const TInfoConflicto& c) {
             // Without stored flags both sides may retreat.
             EXPECT_TRUE(c.bRetiradaAtacantePosible);
             EXPECT_TRUE(c.bRetiradaDefensorPosible);
             EXPECT_EQ(c.dificultadJugDefensor, 2u);
         }},
        {4.7f, [&](CSaveBytes& b) { cabeza(b, true); b.U32(1).U32(2).U8(0).U8(1); },
         [](const TInfoConflicto& c) {
             // The default is true, so the false value here can come only from the stored 0.
             EXPECT_FALSE(c.bRetiradaAtacantePosible);
             EXPECT_TRUE(c.bRetiradaDefensorPosible);
             EXPECT_TRUE(c.datosEjercitosAtacante.empty());
         }},
        {5.4f, [&](CSaveBytes& b) { cabeza(b, true); b.U32(1).U32(2).U8(1).U8(1).U32(0).U32(0).U32(0).U32(0); },
         [](const TInfoConflicto& c) { EXPECT_EQ(c.datosBatallonesAcuartelados.uNumBatallones, 0u); }},
    };
    for (const SConflictCase& c : cases)
    {
        SCOPED_TRACE(c.fVersion);
        // The version has to be set before Read, which looks it up while deciding what to expect.
        SetVersionPartidaCargada(c.fVersion);
        CSaveBytes bytes;
        c.tail(bytes);
        TInfoConflicto leido;
        CByteStream stream(bytes.Bytes().data(), bytes.Size());
        ASSERT_TRUE(leido.Read(&stream));
        // A gate that opens too early runs out of bytes and fails the read; one that opens too
        // late leaves bytes over and fails here.
        EXPECT_EQ(stream.Tell(), bytes.Size());
        c.check(leido);
    }
}

TEST_F(ConflictDiplomacyRecordsTest, ARewardIsStoredInItsOrderWithoutItsGrantedGroups)
{
    EXPECT_EQ(TRecompensaQuest().consumoComidaTropas.uPorcentaje, 100u);
    TRecompensaQuest escrita = RecompensaLlena();
    // The reward gets a real group so that its absence from the expected bytes means something;
    // with an empty list the omission would go unnoticed.
    TRecompensaQuest::TAgrupacion ejercito;
    ejercito.tipo = TRecompensaQuest::TAgrupacion::EJERCITO;
    ejercito.vecIdxEfectivos = {StrHandle("HUSARES")};
    escrita.agrupaciones = {ejercito};
    CSaveBytes esperado;
    // The six amounts come first, then the set of buildings.
    esperado.U32(6).U32(5).U32(4).U32(3).U32(2).U32(1).Ids({9});
    // Production starts with its 4 turns; the five zeros are fields the filled reward leaves
    // unset, then come the attack multiplier 2 and the sympathy -3. The last two numbers are food
    // consumption: 5 turns at 60 percent.
    esperado.U32(4).U32(0).U32(0).U32(0).U32(0).U32(0).U32(2).I32(-3).U32(5).U32(60);
    // The ship name stands between the flags, with five one-byte flags before it and two after,
    // and the turn count 8 closes the block.
    esperado.U8(0).U8(1).U8(0).U8(0).U8(1).Text("NAVIO").U8(0).U8(1).U32(8);
    // One conversion, as a count followed by origin and destination, then the id 77. The groups
    // leave not even a count.
    esperado.U32(1).Text("MILICIA").Text("INFANTERIA").U32(77);
    EXPECT_EQ(RecordBytes(escrita), esperado.Bytes());
    TRecompensaQuest leida;
    // Reading starts from the hand-written bytes, so the reader is checked against the expected
    // layout and not merely against the writer.
    ReadBack(esperado.Bytes(), leida);
    EXPECT_TRUE(leida.agrupaciones.empty());
    EXPECT_EQ(leida.flagsAcciones.hBarcoAConstruirEnCadaPuerto, StrHandle("NAVIO"));

    // A granted group has its own form: kind, commander, members.
    CSaveBytes grupo;
    // The kind EJERCITO is stored as 0, and the commander that was never set as an empty text.
    grupo.U32(0).Text("").U32(1).Text("HUSARES");
    EXPECT_EQ(RecordBytes(ejercito), grupo.Bytes());
}

TEST_F(ConflictDiplomacyRecordsTest, QuestsAndMemoryOfOlderFiles)
{
    TInfoQuest quest;
    quest.uIDThis = 5;
    quest.bActivo = true;
    SetVersionPartidaCargada(2.2f);
    TInfoQuest antiguo;
    // One empty stream serves the three reads: at this version they succeed without taking a byte,
    // so none disturbs the next.
    CByteStream vacio;
    EXPECT_TRUE(antiguo.Read(&vacio));
    EXPECT_EQ(antiguo.uIDThis, 0u) << "files before 2.3 hold no quest fields";
    // Filled records are used on purpose: a default one could not show whether an old file leaves
    // the fields alone or clears them.
    TRecompensaQuest recompensa = RecompensaLlena();
    TRequerimientoQuest requerimiento = RequerimientoLleno();
    EXPECT_TRUE(recompensa.Read(&vacio));
    EXPECT_TRUE(requerimiento.Read(&vacio));
    EXPECT_EQ(RecordBytes(recompensa), RecordBytes(RecompensaLlena())) << "older files leave every field";
    EXPECT_EQ(RecordBytes(requerimiento), RecordBytes(RequerimientoLleno()));

    // 4.4: no consumption, savings or preferences; 2.7: no naval memory; 5.3: no help requests; just below
    // 4.9: the treaty memory (whose gate allows for rounding) but no preferences (whose gate does not).
    struct SMemoryCase
    {
        float fVersion;
        std::function<void(CSaveBytes&)> bytes;
        std::function<void(const TDatosIA&)> check;
    };
    // The leading 9 is the player id. In the first row two empty lists follow, countries and
    // messages; the 4.4 row adds a third zero for the naval memory. In the last two rows the
    // second zero is instead the empty consumption list, which newer files place before the
    // savings.
    const SMemoryCase cases[] = {
        {2.7f, [](CSaveBytes& b) { b.U32(9).U32(0).U32(0); },
         [](const TDatosIA& ia) {
             EXPECT_TRUE(ia.IANaval.mapInfoProvincias.empty());
             EXPECT_EQ(ia.IAEconomica.fMaximoEstimadoPreferencia, 1.0f);
             EXPECT_EQ(ia.IADiplomatica.fMaximoEstimadoPreferencia, 1.0f);
         }},
        {4.4f, [](CSaveBytes& b) { b.U32(9).U32(0).U32(0).U32(0); },
         [](const TDatosIA& ia) {
             EXPECT_TRUE(ia.IAEconomica.vecDatosConsumoMejoraProduccion.empty());
             EXPECT_EQ(ia.IAEconomica.datosAhorro.ahorroIncidencias, sRiquezas());
             EXPECT_EQ(ia.IAEconomica.fMaximoEstimadoPreferencia, 1.0f);
         }},
        {5.3f,
         [](CSaveBytes& b)
         {
             b.U32(9).U32(0).U32(0);
             // Three savings of six amounts each make 18 zeros.
             for (int i = 0; i < 18; ++i)
                 b.U32(0);
             // In order: the economic preference 2, no messages, one treaty memory holding 1, 2
             // and 3, the diplomatic preference 4, and an empty naval memory. The help requests
             // would come later and are not expected at 5.3.
             b.F32(2.0f).U32(0).U32(1).F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f).U32(0);
         },
         [](const TDatosIA& ia) {
             // Preferences default to 1, so 2 and 4 prove that both were read, each from its own
             // place.
             EXPECT_EQ(ia.IAEconomica.fMaximoEstimadoPreferencia, 2.0f);
             ASSERT_EQ(ia.IADiplomatica.infoMemoria.size(), 1u);
             EXPECT_EQ(ia.IADiplomatica.infoMemoria[0].fNumeroBloqueos, 3.0f);
             EXPECT_EQ(ia.IADiplomatica.fMaximoEstimadoPreferencia, 4.0f);
             EXPECT_TRUE(ia.IADiplomatica.lPeticionesAyuda.empty());
         }},
        {std::nextafter(4.9f, 0.0f),
         [](CSaveBytes& b)
         {
             b.U32(9).U32(0).U32(0);
             // Twelve zeros are two savings of six amounts, one saving fewer than in the 5.3 file.
             for (int i = 0; i < 12; ++i)
                 b.U32(0);
             // No preference stands before the message count or after the treaty memory. If either
             // gate opened for this version, the next value would be taken as a float and the rest
             // would shift.
             b.U32(0).U32(1).F32(1.0f).F32(2.0f).F32(3.0f).U32(0);
         },
         [](const TDatosIA& ia) {
             // This version is the largest float below 4.9f. The memory is read all the same,
             // while both preferences keep their default of 1.
             EXPECT_EQ(ia.IAEconomica.fMaximoEstimadoPreferencia, 1.0f);
             ASSERT_EQ(ia.IADiplomatica.infoMemoria.size(), 1u);
             EXPECT_EQ(ia.IADiplomatica.fMaximoEstimadoPreferencia, 1.0f);
         }},
    };
    for (const SMemoryCase& c : cases)
    {
        SCOPED_TRACE(c.fVersion);
        SetVersionPartidaCargada(c.fVersion);
        CSaveBytes bytes;
        c.bytes(bytes);
        TDatosIA ia;
        CByteStream stream(bytes.Bytes().data(), bytes.Size());
        ASSERT_TRUE(ia.Read(&stream));
        // Together with the successful read this fixes the exact length of each older form, so a
        // field gated at the wrong version shows even when its value is zero.
        EXPECT_EQ(stream.Tell(), bytes.Size());
        c.check(ia);
    }
}
} // namespace
