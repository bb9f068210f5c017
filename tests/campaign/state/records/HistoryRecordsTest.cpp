// The turn-history records: events that keep only their kind's payload, names cut to their buffers, battles
// and captures of older files keeping their defaults, and a whole turn written and read back.
#include "campaign/state/records/HistoryRecords.h"
#include "core/files/ByteStream.h"
#include "support/SaveBytes.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Writes history records to bytes, reads them into fresh records and compares, and also reads
// hand-built layouts of versions 1.0, 3.8 and 5.0. How a record is read depends on the loaded
// version, which is shared state: SetUp sets the current one, a test switches it just before
// reading an older layout, and TearDown resets it for the next test. Ruta and Batalla supply
// filled samples, and ReadBack does most of the reading.
class HistoryRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetVersionPartidaCargada(kVersionPartidaActual); }
    void TearDown() override { ResetVersionPartidaCargada(); }

    // Parses into a default-constructed T, so a field that Read leaves alone comes back with its
    // default. A failed Read is reported without stopping, and the half-filled record is still
    // returned. Without pTell, leftover bytes go unnoticed.
    template <typename T> static T ReadBack(const std::vector<uint8_t>& bytes, size_t* pTell = nullptr)
    {
        T leido;
        CByteStream stream(bytes.data(), bytes.size());
        EXPECT_TRUE(leido.Read(&stream));
        if (pTell != nullptr)
            *pTell = stream.Tell();
        return leido;
    }

    SStringTableScope m_Strings;
};

// Fills the route payload whatever the kind, even for kinds that do not store it, so a dropped
// payload can be told from a stored one.
THistEventos Ruta(int32_t tipo)
{
    THistEventos e;
    e.uIDJugador = 7;
    e.tipo = tipo;
    e.rutaComercial = {11, 12};
    return e;
}

TEST_F(HistoryRecordsTest, EventsStoreOnlyThePayloadOfTheirKind)
{
    struct SCaso
    {
        int32_t tipo;
        size_t uBytes;
        uint32_t uCapitalLeida;
    };
    // Player and kind take 4 bytes each, which makes 8; an opened or closed route adds two capital
    // indexes for 16. Its source capital reads back as 11, while for the 8-byte kinds the 11 is
    // never stored and the default 0 remains.
    for (const SCaso& caso : {SCaso{THistEventos::BIENVENIDA, 8, 0}, SCaso{THistEventos::RUTA_BLOQUEADA, 8, 0},
                              SCaso{THistEventos::RUTA_DESBLOQUEADA, 8, 0},
                              SCaso{THistEventos::RUTA_ABIERTA, 16, 11}, SCaso{THistEventos::RUTA_CERRADA, 16, 11}})
    {
        const std::vector<uint8_t> bytes = RecordBytes(Ruta(caso.tipo));
        EXPECT_EQ(bytes.size(), caso.uBytes) << caso.tipo;
        const THistEventos leido = ReadBack<THistEventos>(bytes);
        EXPECT_EQ(leido.uIDJugador, 7u);
        EXPECT_EQ(leido.tipo, caso.tipo);
        EXPECT_EQ(leido.rutaComercial.uIdxCapitalSrc, caso.uCapitalLeida) << caso.tipo;
    }
    THistEventos asimilacion;
    asimilacion.tipo = THistEventos::ASIMILACION_PACIFICA;
    asimilacion.asimilacionPais.uIDPais = 99;
    EXPECT_EQ(ReadBack<THistEventos>(RecordBytes(asimilacion)).asimilacionPais.uIDPais, 99u);
}

TEST_F(HistoryRecordsTest, ACommanderNameIsCutToItsBufferAndReadsBackTheSame)
{
    THistEventos e;
    e.tipo = THistEventos::MANDO_ASCENDIDO;
    // Of the 70 characters 63 stay, leaving the last of the 64 places for the terminating zero.
    e.SetNombreMando(std::u16string(70, u'x'));
    e.mandoAscendido.uIdxMandoAscendido = 5;
    EXPECT_EQ(std::u16string(e.mandoAscendido.wszMando), std::u16string(63, u'x'));
    size_t uTell = 0;
    const std::vector<uint8_t> bytes = RecordBytes(e);
    const THistEventos leido = ReadBack<THistEventos>(bytes, &uTell);
    EXPECT_EQ(uTell, bytes.size());
    EXPECT_EQ(std::u16string(leido.mandoAscendido.wszMando), std::u16string(63, u'x'));
    EXPECT_EQ(leido.mandoAscendido.uIdxMandoAscendido, 5u);

    // A 1.0 file holds the raw 64-character buffer instead.
    CSaveBytes viejo;
    viejo.U32(1).U32(THistEventos::MANDO_ASCENDIDO);
    // 64 characters of two bytes make 128. Bytes 0 and 2 are the low halves of the first two
    // characters, and the zeros behind them end the text. The index 6 reads right only if the
    // whole buffer is consumed.
    std::vector<uint8_t> buffer(128, 0);
    buffer[0] = 'N';
    buffer[2] = 'y';
    viejo.Raw(buffer).U32(6);
    SetVersionPartidaCargada(1.0f);
    const THistEventos de10 = ReadBack<THistEventos>(viejo.Bytes(), &uTell);
    EXPECT_EQ(uTell, viejo.Size());
    EXPECT_EQ(std::u16string(de10.mandoAscendido.wszMando), u"Ny");
    EXPECT_EQ(de10.mandoAscendido.uIdxMandoAscendido, 6u);
}

// The round trip writes this battle whole; the 3.8 test copies its first values by hand and leaves
// out what that version does not store.
THistBatalla Batalla()
{
    THistBatalla b;
    b.resultado = 2;
    b.tipoUbic = 0;
    b.uIDProv = 3;
    b.bLiberacionPais = true;
    b.uIDJugAtacante = 4;
    b.uIDJugDefensor = 5;
    b.uIDJugGanador = 5;
    b.uIDJugPerdedor = 4;
    b.setMandosAscendidos = {8};
    b.setAliadosAtacante = {4, 9};
    b.setAliadosDefensor = {5};
    b.capturasJugDefensor.uNumPrisioneros = 10;
    b.capturasJugDefensor.vecIdxArtilleriaCapturada = {1, 2};
    b.capturasJugDefensor.setEfecCapturados = {30};
    b.bajasJugAtacante.uNumBatallones = 2;
    b.bajasJugAtacante.setEjercitosEmboscada = {40};
    b.uNumUnidadesRetornoDestierro = 77;
    TInfoMandosHistBatalla mando;
    mando.uIDMando = 8;
    mando.hName = StrHandle("General Moreau");
    mando.nivelFinal = 2;
    b.datosMandosAtacante = {mando};
    TInfoBarcosHistBatalla barco;
    barco.hName = StrHandle("Redoutable");
    barco.fPorcentajeDanos = 25.0f;
    barco.bPerdido = true;
    b.datosBarcosDefensor = {barco};
    b.datosBatallonesAcuartelados.uNumUnidadesFinales = 300;
    return b;
}

TEST_F(HistoryRecordsTest, ATurnWithEventsBattlesAndBalancesReadsBackTheSameBytes)
{
    THistorialTurn turno;
    turno.uTurno = 12;
    turno.histEventos = {Ruta(THistEventos::RUTA_ABIERTA), Ruta(THistEventos::BIENVENIDA)};
    THistEventos gobierno;
    gobierno.tipo = THistEventos::CAMBIO_GOBIERNO;
    gobierno.SetNombreGobierno(u"Directorio");
    turno.histEventos.push_back(gobierno);
    turno.histBatalla = {Batalla()};
    THistBalance balance;
    balance.uIDJugador = 4;
    balance.uTurno = 12;
    balance.ingresoTurno.iDinero = 500;
    balance.porcentajeConsumo.vRiqueza[2] = 0.5f;
    turno.histBalance = {balance};

    const std::vector<uint8_t> bytes = RecordBytes(turno);
    size_t uTell = 0;
    const THistorialTurn leido = ReadBack<THistorialTurn>(bytes, &uTell);
    EXPECT_EQ(uTell, bytes.size());
    // Comparing the rewritten bytes covers the stored fields in one step. A field that neither
    // Write nor Read handled would not show there, so two values are also checked directly.
    EXPECT_EQ(RecordBytes(leido), bytes);
    EXPECT_EQ(leido.histBatalla.front().uNumUnidadesRetornoDestierro, 77u);
    EXPECT_EQ(std::u16string(leido.histEventos.back().cambioGobierno.szName), u"Directorio");

    // A count that the bytes left could not hold fails instead of reserving room for it.
    CSaveBytes corrupto;
    corrupto.U32(1).U32(0x40000000u);
    THistorialTurn malo;
    CByteStream stream(corrupto.Bytes().data(), corrupto.Size());
    EXPECT_FALSE(malo.Read(&stream));
}

TEST_F(HistoryRecordsTest, ABattleOf38KeepsItsDefaultsWhereTheFileHasNothing)
{
    const THistBatalla b = Batalla();
    CSaveBytes de38;
    de38.I32(b.resultado).I32(b.tipoUbic).U32(b.uIDProv).U32(b.uIDJugAtacante).U32(b.uIDJugDefensor);
    de38.Ids({4, 9}).Ids({5});
    // The attacker's captures come first, so the 10 prisoners of the second pass must land in
    // capturasJugDefensor.
    for (int i = 0; i < 2; ++i) // captures: prisoners, no artillery, three counts
        de38.U32(i == 1 ? 10 : 0).U32(0).U32(0).U32(0).U32(0);
    de38.U32(2).U32(0).U32(0); // attacker's losses
    de38.U32(0).U32(0).U32(0);
    SetVersionPartidaCargada(3.8f);
    size_t uTell = 0;
    const THistBatalla leida = ReadBack<THistBatalla>(de38.Bytes(), &uTell);
    EXPECT_EQ(uTell, de38.Size());
    EXPECT_EQ(leida.resultado, 2);
    EXPECT_EQ(leida.setAliadosAtacante, (CIdSet{4, 9}));
    EXPECT_EQ(leida.capturasJugDefensor.uNumPrisioneros, 10u);
    EXPECT_EQ(leida.bajasJugAtacante.uNumBatallones, 2u);
    EXPECT_EQ(leida.uIDJugGanador, 0u);
    EXPECT_FALSE(leida.bLiberacionPais);
    EXPECT_TRUE(leida.setMandosAscendidos.IsEmpty());
    EXPECT_TRUE(leida.datosMandosAtacante.empty());
    EXPECT_EQ(leida.uNumUnidadesRetornoDestierro, 0u);

    // Captures of 5.0 hold 52 bytes in place of the captured units, and what follows still reads.
    CSaveBytes de50;
    // Three prisoners, no artillery indexes, then the counts 4, 5 and 6. With the 52 skipped bytes
    // that is 72 of the 76 bytes, so the stream must stop right before the 99.
    de50.U32(3).U32(0).U32(4).U32(5).U32(6).Raw(std::vector<uint8_t>(52, 0xAB)).U32(99);
    SetVersionPartidaCargada(5.0f);
    CByteStream stream(de50.Bytes().data(), de50.Size());
    TInfoCapturasHistBatalla capturas;
    ASSERT_TRUE(capturas.Read(&stream));
    EXPECT_EQ(capturas.uNumArtillerias, 6u);
    EXPECT_TRUE(capturas.setEfecCapturados.IsEmpty());
    EXPECT_EQ(stream.Tell(), de50.Size() - 4);

    const TInfoBarcosHistBatalla nuevo;
    EXPECT_EQ(nuevo.tipoBarco, -1);
    EXPECT_EQ(nuevo.nivelInicial, -1);
    EXPECT_EQ(nuevo.nivelFinal, -1);
}
} // namespace
