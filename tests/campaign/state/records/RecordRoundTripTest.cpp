// Every saved record of the players, units, map, turns and name counters, with a non-default value in every
// field, writes and reads back to the same bytes; reserved words are 0 and ignored; the economic report's
// turn bookkeeping.
#include "RecordSamples.h"
#include "campaign/state/records/MapRecords.h"
#include "campaign/state/records/NameRecords.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/state/records/TurnRecords.h"
#include "campaign/state/records/UnitRecords.h"
#include "core/files/ByteStream.h"
#include "support/SaveBytes.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Proves for each listed record type that what its writer puts out, its reader takes back. A table
// pairs a filled record with a new one, and one parameterised test writes the first, reads the
// bytes into the second and writes that again, so records are compared through their bytes and
// need no equality operator. Two further tests cover reserved words and the turn bookkeeping of
// the economic report. The loaded version is shared global state: it is set before a read and
// reset afterwards. A string table scope has to be alive while text handles are made and used.
struct SRecordCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits or underscores.
    const char* name;
    // A function rather than a finished record: the table is built before a fixture exists, while
    // the text handles in a sample must be made inside the fixture's string table scope.
    std::function<std::unique_ptr<ISaveRecord>()> filled;
    // Gives a default record of the same type, both as the target of the read and as proof that
    // the filled one differs.
    std::function<std::unique_ptr<ISaveRecord>()> fresh;
};

// Hides the concrete type behind ISaveRecord so that one test body serves the whole table. T has
// to be named at each call, because it cannot be deduced from a lambda passed for a std::function.
template <typename T> SRecordCase Case(const char* name, std::function<T()> fill)
{
    // The fill function is captured by copy, since the case outlives this call and runs it later.
    return SRecordCase{name, [fill] { return std::make_unique<T>(fill()); },
                       [] { return std::make_unique<T>(); }};
}

// Values inside a record mostly count upwards, so a reader that swaps two fields gives itself
// away: identifiers 1 and 2 would be written back as 2 and 1. A new field needs a value here that
// differs from its default, otherwise a reader that skips it would still produce matching bytes.
std::vector<SRecordCase> AllRecords()
{
    return {
        Case<SJugador>("SJugador", Jugador),
        Case<sNotificacion>("sNotificacion", Aviso),
        Case<TInfoReporteEconomico>("TInfoReporteEconomico", Informe),
        Case<SBatallon>("SBatallon", Batallon),
        Case<SEjercito>("SEjercito",
                        []
                        {
                            SEjercito e;
                            e.uIDEjercito = 1;
                            e.uIDJugador = 2;
                            e.hName = StrHandle("Armada del Norte");
                            e.uIDMando = 3;
                            // The two places differ in their province alone, 4 against 5, which is
                            // enough to expose a reader that exchanges them.
                            e.actProv = Lugar(4);
                            e.prevProv = Lugar(5);
                            e.setBatallones = {6, 7};
                            return e;
                        }),
        Case<TFlota>("TFlota",
                     []
                     {
                         TFlota f;
                         f.uIDFlota = 1;
                         f.hNombre = StrHandle("Escuadra");
                         f.uIDJugador = 2;
                         f.uMaxBarcos = 3;
                         f.setBarcos = {4, 5};
                         f.actProv = Lugar(6);
                         f.prevProv = Lugar(7);
                         // The repeated 8 is deliberate. This list keeps duplicates and order, so
                         // a reader that dropped repeats as the identifier sets do would write
                         // back only 8, 9.
                         f.listEmbarcos = {8, 9, 8};
                         return f;
                     }),
        Case<TBarco>("TBarco",
                     []
                     {
                         TBarco b;
                         b.uIDBarco = 1;
                         b.uIdxIDDef = 2;
                         b.uIdxIDDefPais = 3;
                         b.uIDJugador = 4;
                         b.uIDJugadorCede = 5;
                         b.hNombre = StrHandle("Santisima");
                         b.hNombreMsj = StrHandle("Santisima T.");
                         b.tipo = 6;
                         b.tipoTripulacion = 7;
                         b.uExperiencia = 8;
                         // Three different fractions, each a power of two and so exact in a float;
                         // exchanging any two changes the bytes.
                         b.fCasco = 0.5f;
                         b.fVelamen = 0.25f;
                         b.fTripulacion = 0.125f;
                         b.setEjercitos = {9, 10};
                         b.uIDFlota = 11;
                         b.uTurnoCreacion = 12;
                         b.infoBatallas.uNumGanadas = 13;
                         b.infoBatallas.uNumHuidas = 14;
                         b.infoBatallas.uNumPerdidas = 15;
                         return b;
                     }),
        Case<TBarcoComercial>("TBarcoComercial",
                              []
                              {
                                  TBarcoComercial b;
                                  b.uIDBarco = 1;
                                  b.uIdxIDDef = 2;
                                  b.uIdxIDDefPais = 3;
                                  b.uIDJugador = 4;
                                  b.hNombre = StrHandle("Mercante");
                                  b.tipo = 5;
                                  b.prov = Lugar(6);
                                  return b;
                              }),
        Case<THeredero>("THeredero",
                        []
                        {
                            THeredero h;
                            h.uIDThis = 1;
                            h.uIDJugador = 2;
                            h.hNombre = StrHandle("Fernando");
                            h.sexo = 1;
                            h.state.state = 3;
                            h.state.uTurnos = 4;
                            h.uIDPareja = 5;
                            return h;
                        }),
        Case<sPais>("sPais",
                    []
                    {
                        sPais p;
                        p.uIDThis = 1;
                        p.uIdxIDDefThis = 2;
                        p.uIDJugador = 3;
                        p.uIDCapital = 4;
                        p.state.state = 5;
                        p.state.uParam1 = 6;
                        // The sets share no identifier, so one filled from another's data would
                        // show up in the rewritten bytes.
                        p.setProvIniciales = {7, 8};
                        p.setProvPerdidas = {9};
                        p.setProvAmpliadas = {10};
                        p.listProvInvadidas = {TInfoProvInvadida(11, 12)};
                        p.setPuertos = {13};
                        return p;
                    }),
        Case<sProvincia>("sProvincia", Provincia),
        Case<sConstruccion>("sConstruccion",
                            []
                            {
                                sConstruccion c;
                                c.uIDThis = 1;
                                c.uIdxIDDefThis = 2;
                                c.uIDJugador = 3;
                                c.uIDJugInicial = 4;
                                c.bUsable = false;
                                // One order here and two in the next list, so that the stored
                                // counts differ as well as the contents.
                                c.tropasFormandose = {Orden(5)};
                                c.barcosFormandose = {Orden(6), Orden(7)};
                                return c;
                            }),
        Case<sCapital>("sCapital", [] { return sCapital(1, 2); }),
        Case<sPuerto>("sPuerto", [] { return sPuerto(3, 4); }),
        Case<sProduccion>("sProduccion", [] { return Orden(40); }),
        Case<sProvPosInfo>("sProvPosInfo", [] { return Lugar(41); }),
        Case<SBando>("SBando",
                     []
                     {
                         SBando b;
                         b.Tipo = 1;
                         b.uIDBando = 2;
                         b.hNombre = StrHandle("Coalicion");
                         b.setJugadores = {3, 4};
                         return b;
                     }),
        Case<TInfoBloqueTurno>("TInfoBloqueTurno",
                               []
                               {
                                   TInfoBloqueTurno b;
                                   b.setJugadores = {5, 6};
                                   return b;
                               }),
        Case<TInfoActBloqueTurno>("TInfoActBloqueTurno",
                                  []
                                  {
                                      TInfoActBloqueTurno a;
                                      a.iIdxActBloque = 2;
                                      a.iIdxActJugador = 3;
                                      // The position in this list is data: the same three numbers
                                      // in another order would give other bytes.
                                      a.listOrdenActuacion = {7, 8, 9};
                                      return a;
                                  }),
        Case<TNoticiaTurnos>("TNoticiaTurnos",
                             []
                             {
                                 TNoticiaTurnos n;
                                 n.hObservador = StrHandle("svcQuests");
                                 n.iTurnos = 1;
                                 n.iTurnosActuales = 2;
                                 n.iVeces = 3;
                                 n.iVecesActuales = 4;
                                 n.uIDJugador = 5;
                                 n.uParam1 = 6;
                                 n.uParam2 = 7;
                                 n.uParam3 = 8;
                                 n.bActivo = true;
                                 return n;
                             }),
        Case<TMovAgrupacionTurnInfo>("TMovAgrupacionTurnInfo",
                                     []
                                     {
                                         TMovAgrupacionTurnInfo m;
                                         m.uIDAgrupacion = 1;
                                         m.tipo = 1;
                                         m.uIDAgrupacionDest = 2;
                                         m.tipoAgrupDest = 1;
                                         m.uIDProvDeseada = 3;
                                         m.uIDProvOrigen = 4;
                                         // Negative zero equals zero in a float comparison but has
                                         // its sign bit set, so the byte comparison notices a
                                         // reader or writer that loses the sign.
                                         m.vecPosDeseada = TVector3{1.0f, -0.0f, 3.5f};
                                         m.vecPosOrigen = TVector3{4.0f, 5.0f, -6.5f};
                                         m.bMovPrimeraInvasion = true;
                                         return m;
                                     }),
        Case<TInfoTrasladoEfectivos>(
            "TInfoTrasladoEfectivos",
            []
            {
                TInfoTrasladoEfectivos t;
                // The numbers 1 to 9 run on across both lists, so an entry read into the wrong
                // list, or with its fields in the wrong order, changes the bytes.
                t.trasladosTerrestres = {TInfoTrasladoEfectivo(1, 2, 3)};
                t.trasladosMaritimos = {TInfoTrasladoEfectivo(4, 5, 6), TInfoTrasladoEfectivo(7, 8, 9)};
                return t;
            }),
        Case<TInfo_Nombres_Jugador>("TInfo_Nombres_Jugador",
                                    []
                                    {
                                        TInfo_Nombres_Jugador n;
                                        // Both halves have the same fields. Using 1 to 4 here and
                                        // 5 to 8 for barcos keeps a reader that fills one half
                                        // from the other from passing.
                                        n.mandos.uNumNombres = 1;
                                        n.mandos.uNumTitulos = 2;
                                        n.mandos.uNumVuelta = 3;
                                        n.mandos.uNombreActual = 4;
                                        n.barcos.uNumNombres = 5;
                                        n.barcos.uNumTitulos = 6;
                                        n.barcos.uNumVuelta = 7;
                                        n.barcos.uNombreActual = 8;
                                        return n;
                                    }),
        Case<TInfoGestorAutoSave>(
            "TInfoGestorAutoSave",
            []
            {
                TInfoGestorAutoSave a;
                // The names are out of alphabetical order on purpose, so a reader that sorted them
                // would be caught.
                a.autoSaveFiles = {StrHandle("auto3.sav"), StrHandle("auto1.sav"), StrHandle("auto2.sav")};
                a.uAutoSaveCount = 2;
                return a;
            }),
        Case<TInfoDeclaracionesGuerra>("TInfoDeclaracionesGuerra",
                                       []
                                       {
                                           TInfoDeclaracionesGuerra d;
                                           d.uIDJugadorPrimero = 1;
                                           d.setJugadoresPendientes = {2, 3};
                                           return d;
                                       }),
    };
}

// Reading depends on the loaded version, so the current one is set before each case and cleared
// after it; otherwise a later test would start with a version it never chose.
class RecordRoundTripTest : public ::testing::TestWithParam<SRecordCase>
{
protected:
    void SetUp() override { SetVersionPartidaCargada(kVersionPartidaActual); }
    void TearDown() override { ResetVersionPartidaCargada(); }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the
    // records that the test body creates.
    SStringTableScope m_Strings;
};

// Goes through four steps: write the filled record, read it into a new one, compare the rewritten
// bytes, then read once more over the same object.
TEST_P(RecordRoundTripTest, ReadsBackEveryField)
{
    const std::unique_ptr<ISaveRecord> pFilled = GetParam().filled();
    const std::vector<uint8_t> bytes = RecordBytes(*pFilled);
    // Guards the rest of the test: if the filled record wrote the same bytes as a new one, a
    // reader that did nothing would pass.
    ASSERT_NE(bytes, RecordBytes(*GetParam().fresh())) << "the filled record differs from a new one";

    const std::unique_ptr<ISaveRecord> pRead = GetParam().fresh();
    CByteStream stream(bytes.data(), bytes.size());
    ASSERT_TRUE(pRead->Read(&stream));
    // A reader that stopped early would still return true, yet leave whatever follows in a save
    // starting at the wrong byte.
    EXPECT_EQ(stream.Tell(), bytes.size()) << "the reader takes exactly what the writer wrote";
    EXPECT_EQ(RecordBytes(*pRead), bytes);

    // Reading over a record already filled replaces its containers rather than adding to them.
    stream.Seek(STREAM_SEEK_SET, 0);
    ASSERT_TRUE(pRead->Read(&stream));
    // With appending, the 8, 9, 8 of a TFlota would have become 8, 9, 8, 8, 9, 8 and the output
    // would be longer.
    EXPECT_EQ(RecordBytes(*pRead), bytes);
}

// AllRecords runs while the tests are being registered, before any fixture is built, so it may
// only create functions and no text handles.
INSTANTIATE_TEST_SUITE_P(Records, RecordRoundTripTest, ::testing::ValuesIn(AllRecords()),
                         [](const auto& c) { return std::string(c.param.name); });

// Covers three reserved words in turn: those of the name counters, of the troop descriptor and of
// the player. Each part plants a non-zero value and checks that it does not come through.
TEST(ReservedWordTest, WrittenAsZeroAndIgnoredOnReading)
{
    // A plain TEST has no fixture, so the string table and the loaded version are set up by hand.
    SStringTableScope strings;
    SetVersionPartidaCargada(kVersionPartidaActual);
    TInfo_Nombres_Jugador nombres;
    // One non-zero field in each half, so the later comparison also shows that real data next to
    // the reserved words survives.
    nombres.mandos.uNumNombres = 3;
    nombres.barcos.uNombreActual = 4;
    std::vector<uint8_t> bytes = RecordBytes(nombres);
    // Two halves of 20 bytes, each a reserved word followed by four counters. That puts the
    // reserved bytes at 0 to 3 and 20 to 23; the size is asserted first because the loop below
    // indexes into the buffer.
    ASSERT_EQ(bytes.size(), 40u);
    for (size_t i : {0u, 1u, 2u, 3u, 20u, 21u, 22u, 23u})
        EXPECT_EQ(bytes[i], 0) << "byte " << i;
    // One byte is spoiled in each reserved word, at different positions within the word.
    bytes[0] = bytes[21] = 0xEE;
    CByteStream stream(bytes.data(), bytes.size());
    TInfo_Nombres_Jugador leido;
    ASSERT_TRUE(leido.Read(&stream));
    // Back to zero, because the record read from the spoiled bytes is expected to write clean
    // reserved words again.
    bytes[0] = bytes[21] = 0;
    EXPECT_EQ(RecordBytes(leido), bytes);

    // The troop descriptor's reserved word at offset 100, and the player's in front of its balances.
    SBatallon batallon = Batallon();
    // The value sits in the low byte, which is stored first, so looking at byte 100 alone is
    // enough to tell whether it was copied out.
    batallon.Atributos.m_uReservado = 0x55;
    CByteStream descriptor;
    CSaveWriter out(&descriptor);
    WriteDescTropa(out, batallon.Atributos);
    // The descriptor is 44 words of 4 bytes. Offset 100 is word 25, the one that Batallon() leaves
    // at 0.
    ASSERT_EQ(descriptor.Bytes().size(), 176u);
    EXPECT_EQ(descriptor.Bytes()[100], 0);

    const SJugador jugador = Jugador();
    CSaveBytes oddReserved;
    // The bytes come from the test's own builder because the record's writer puts 0 in that word
    // and could not produce this input.
    oddReserved.Jugador(jugador, kVersionPartidaActual); // writes a non-zero reserved word
    CByteStream oddStream(oddReserved.Bytes().data(), oddReserved.Size());
    SJugador leidoJugador;
    ASSERT_TRUE(leidoJugador.Read(&oddStream));
    // Equal bytes show both that the odd word was dropped and that the fields after it were still
    // read from the right offsets.
    EXPECT_EQ(RecordBytes(leidoJugador), RecordBytes(jugador));
    ResetVersionPartidaCargada();
}

// Turn amounts are added to the running totals of the game and then emptied, while netoPartida
// keeps its value through both calls.
TEST(InformeEconomicoTest, AccumulateThenResetMovesTheTurnIntoTheGame)
{
    TInfoReporteEconomico r = Informe();
    // The running totals start empty, so after one turn each must equal the turn's own amount.
    // netoPartida is left out of this list because the test needs its old value to recognise it
    // later.
    for (sRiquezas* p : {&r.produccion.produccionPartida, &r.otrosIngresos.totalPartida,
                         &r.gastos.totalPartida, &r.totales.ingresosPartida, &r.totales.gastosPartida})
        p->Clear();
    // Taken after the clearing and before the two calls, since the turn amounts it keeps are gone
    // from r once ResetTurn has run.
    const TInfoReporteEconomico antes = r;
    // Accumulating has to come first: after a reset there would be nothing left to add.
    r.AccumulateTurn();
    r.ResetTurn();
    // With the sample data this is Amounts(2), that is 2, -3, 4, 5, -6, 7.
    EXPECT_EQ(r.produccion.produccionPartida, antes.produccion.produccionTurno);
    // What is added is the stored total, Amounts(160). The parts of the sample do not sum to it,
    // their bases 100 to 150 making 750, so a recomputed total would fail here.
    EXPECT_EQ(r.otrosIngresos.totalPartida, antes.otrosIngresos.total);
    EXPECT_EQ(r.gastos.totalPartida, antes.gastos.total);
    EXPECT_EQ(r.totales.ingresosPartida, antes.totales.ingresosTurno);
    EXPECT_EQ(r.totales.gastosPartida, antes.totales.gastosTurno);
    EXPECT_EQ(r.totales.netoPartida, antes.totales.netoPartida) << "neither operation touches it";
    // The sample held two provinces, so an empty list shows that the reset drops the entries
    // themselves and not just their amounts.
    EXPECT_TRUE(r.produccion.provincias.empty());
    // Every turn amount belongs in this list, netoTurno included, although it is not carried into
    // a running total. A new per-turn field should be added here too.
    for (const sRiquezas* p : {&r.produccion.produccionTurno,
                               &r.otrosIngresos.licencia,
                               &r.otrosIngresos.diplomacia,
                               &r.otrosIngresos.comercioInterior,
                               &r.otrosIngresos.rutasTerrestres,
                               &r.otrosIngresos.rutasMaritimas,
                               &r.otrosIngresos.intercambioCiencia,
                               &r.otrosIngresos.total,
                               &r.gastos.construcciones,
                               &r.gastos.barcosProduccion,
                               &r.gastos.batallonesProduccion,
                               &r.gastos.reparacionBarcos,
                               &r.gastos.curaBatallones,
                               &r.gastos.diplomacia,
                               &r.gastos.mantenimientoBarcos,
                               &r.gastos.mantenimientoTropas,
                               &r.gastos.quests,
                               &r.gastos.total,
                               &r.totales.ingresosTurno,
                               &r.totales.gastosTurno,
                               &r.totales.netoTurno})
        EXPECT_EQ(*p, sRiquezas());
}
} // namespace
