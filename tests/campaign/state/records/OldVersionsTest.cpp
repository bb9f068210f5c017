// Records read from files of older format versions: a part added later is skipped and keeps its default,
// an obsolete part is consumed, and every following field still comes out right. Each gate is read at its
// own version and just outside the tolerance below it.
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

#include <cstdio>
#include <string>

namespace
{
// Lays out records as files of a given version hold them, sets that version as the loaded one,
// reads and compares. The player and battalion suites do this over lists of versions, with an
// expected record made by putting the parts a version lacks back to their defaults; the other
// tests check single records against hand-written bytes. The loaded version is shared state that
// helpers change too, so it must be set right before each read or write that depends on it. A step
// of 0.00001 leaves a version's tolerance, while one of 0.0000005 stays inside it.
constexpr float kJustBelow = 0.00001f;

class OldVersionTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetVersionPartidaCargada(); }

    SStringTableScope m_Strings;

    /// Reads the record from the bytes at that version; true when it took them all.
    static bool ReadAt(ISaveRecord& record, const std::vector<uint8_t>& bytes, float fVersion)
    {
        // The version stays set after the return, until the next call changes it or TearDown
        // resets it.
        SetVersionPartidaCargada(fVersion);
        CByteStream stream(bytes.data(), bytes.size());
        return record.Read(&stream) && stream.Tell() == bytes.size();
    }
};

// Asks VersionAlMenos itself, so the expected records follow the same tolerance as the readers. As
// a side effect fVersion remains the loaded version, and callers must set the one they need
// afterwards.
bool AtLeast(float fVersion, float fGate)
{
    SetVersionPartidaCargada(fVersion);
    return VersionAlMenos(fGate);
}

/// The player a file of that version describes: the parts it lacks at their defaults.
SJugador JugadorAt(float fVersion)
{
    // Starts from the full sample and takes parts away. For 4.6 just the economic report goes back
    // to its default, as the other gates lie at 4.4 or lower; for 1.6 every gated part does.
    SJugador j = Jugador();
    const SJugador nuevo;
    if (!AtLeast(fVersion, 4.7f))
        j.infoReporteEconomico = nuevo.infoReporteEconomico;
    if (!AtLeast(fVersion, 1.7f))
        j.invCienciaRiquezas = nuevo.invCienciaRiquezas;
    if (!AtLeast(fVersion, 2.0f))
        j.sublevacionesNoPosibles.Clear();
    if (!AtLeast(fVersion, 4.4f))
        j.tecnologiasCanceladas.clear();
    if (!AtLeast(fVersion, 2.7f))
        j.infoBatallas = nuevo.infoBatallas;
    if (!AtLeast(fVersion, 3.1f))
        j.infoHerederos = nuevo.infoHerederos;
    if (!AtLeast(fVersion, 4.1f))
        j.infoSaldoNegativo = nuevo.infoSaldoNegativo;
    // A notice of a file before 2.4 has no icon.
    if (!AtLeast(fVersion, 2.4f))
        for (sNotificacion& n : j.notificaciones)
            n.iconParams = SPictureParams();
    return j;
}

SBatallon BatallonAt(float fVersion)
{
    // Works like JugadorAt: at 3.3 the owner and the ceding player are both reset, at 4.2 the
    // owner alone.
    SBatallon b = Batallon();
    const SBatallon nuevo;
    if (!AtLeast(fVersion, 4.3f))
        b.uIDJugador = 0;
    if (!AtLeast(fVersion, 3.4f))
        b.uIDJugadorCede = 0;
    if (!AtLeast(fVersion, 1.5f))
    {
        b.Atributos.m_fGastoResistPorSegundo = nuevo.Atributos.m_fGastoResistPorSegundo;
        b.Atributos.m_fGananciaResistPorSegundo = nuevo.Atributos.m_fGananciaResistPorSegundo;
        b.Atributos.m_fDuracionFatiga = nuevo.Atributos.m_fDuracionFatiga;
        b.Atributos.m_fPenalizacionMelee = nuevo.Atributos.m_fPenalizacionMelee;
    }
    if (!AtLeast(fVersion, 2.7f))
        b.infoBatallas = nuevo.infoBatallas;
    return b;
}

std::string VersionName(float fVersion)
{
    // Test names may hold only letters, digits and underscores, and must be unique within a suite.
    // Five decimals keep a gate apart from the version just below it: 4.7 becomes 4_70000 and its
    // neighbour 4_69999.
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", static_cast<double>(fVersion));
    std::string name;
    for (const char* p = text; *p != 0; ++p)
        name += *p == '.' ? '_' : *p;
    return name;
}

std::vector<float> AtAndJustBelow(std::initializer_list<float> gates)
{
    std::vector<float> versions;
    for (float f : gates)
    {
        versions.push_back(f);
        versions.push_back(f - kJustBelow);
    }
    return versions;
}

class PlayerVersionTest : public ::testing::TestWithParam<float>
{
protected:
    void TearDown() override { ResetVersionPartidaCargada(); }

    SStringTableScope m_Strings;
};

// The order of the version changes matters. The file's version must be set before Read; JugadorAt
// then changes it while building the expected player; and the current one must be set before both
// records are written, so that the comparison covers the parts the old layout lacks.
TEST_P(PlayerVersionTest, ReadsWhatTheFileHolds)
{
    const float fVersion = GetParam();
    CSaveBytes bytes;
    bytes.Jugador(Jugador(), fVersion);
    SJugador leido;
    SetVersionPartidaCargada(fVersion);
    CByteStream stream(bytes.Bytes().data(), bytes.Size());
    ASSERT_TRUE(leido.Read(&stream));
    EXPECT_EQ(stream.Tell(), bytes.Size());
    const SJugador expected = JugadorAt(fVersion);
    SetVersionPartidaCargada(kVersionPartidaActual);
    EXPECT_EQ(RecordBytes(leido), RecordBytes(expected));
}

std::vector<float> PlayerVersions()
{
    // Nine gates give 18 versions, and four more are added. JugadorAt has no case for 2.3, so the
    // same player is expected on both sides of that gate. 5.5 lies above all the gates and keeps
    // the whole sample.
    std::vector<float> versions = AtAndJustBelow({4.7f, 1.7f, 2.0f, 2.3f, 4.4f, 2.7f, 3.1f, 4.1f, 2.4f});
    versions.insert(versions.end(), {4.6f, 1.6f, 2.2f, 5.5f});
    return versions;
}

INSTANTIATE_TEST_SUITE_P(Versions, PlayerVersionTest, ::testing::ValuesIn(PlayerVersions()),
                         [](const auto& c) { return VersionName(c.param); });

class BattalionVersionTest : public ::testing::TestWithParam<float>
{
protected:
    void TearDown() override { ResetVersionPartidaCargada(); }

    SStringTableScope m_Strings;
};

TEST_P(BattalionVersionTest, ReadsWhatTheFileHolds)
{
    const float fVersion = GetParam();
    CSaveBytes bytes;
    // The extra word marks where the battalion ends. It is read from the same stream, so a
    // battalion that takes too many or too few bytes makes it come out wrong.
    bytes.Batallon(Batallon(), fVersion).U32(0xF00D);
    SBatallon leido;
    SetVersionPartidaCargada(fVersion);
    CByteStream stream(bytes.Bytes().data(), bytes.Size());
    ASSERT_TRUE(leido.Read(&stream));
    uint32_t uNext = 0;
    CSaveReader after(&stream);
    after.U32(uNext);
    EXPECT_EQ(uNext, 0xF00Du) << "the battalion took its own bytes only";
    const SBatallon expected = BatallonAt(fVersion);
    SetVersionPartidaCargada(kVersionPartidaActual);
    EXPECT_EQ(RecordBytes(leido), RecordBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Versions, BattalionVersionTest,
                         ::testing::ValuesIn(
                             []
                             {
                                 // 1.4 lies below all four gates, so there the owner, the ceding
                                 // player, the four stamina and melee attributes and the battle
                                 // data are all at their defaults.
                                 std::vector<float> v = AtAndJustBelow({4.3f, 3.4f, 1.5f, 2.7f});
                                 v.insert(v.end(), {1.4f, 3.3f, 4.2f});
                                 return v;
                             }()),
                         [](const auto& c) { return VersionName(c.param); });

TEST_F(OldVersionTest, NotificationOfExactly24CarriesAWordAboutTheIconFile)
{
    const sNotificacion aviso = Aviso();
    // The extra word sits between the icon and the text. With 0 the icon's file name is cleared
    // but its colour stays; with 1 the name is kept. The final 1 and 42 are the parameter count
    // and its single value.
    const auto Bytes = [&aviso](bool bExtraWord, uint32_t uWord)
    {
        CSaveBytes b;
        b.I32(aviso.prioridad).U32(aviso.uIDJugadorSrc).U32(aviso.uIDJugadorDest);
        CByteStream icon;
        aviso.iconParams.Write(&icon);
        b.Raw(icon.Bytes());
        if (bExtraWord)
            b.U32(uWord);
        b.Text("NG_AVISO").I32(aviso.tipo).I32(aviso.tipoMsgBox).U32(0).U32(1).U32(42);
        return b.Bytes();
    };
    sNotificacion cleared;
    ASSERT_TRUE(ReadAt(cleared, Bytes(true, 0), 2.4f));
    EXPECT_FALSE(cleared.iconParams.hFileName);
    EXPECT_EQ(cleared.iconParams.m_color, aviso.iconParams.m_color);
    EXPECT_EQ(cleared.params, std::vector<uint32_t>{42});

    sNotificacion kept;
    // This version is slightly under 2.4 but within the tolerance, so the extra word must still be
    // read.
    ASSERT_TRUE(ReadAt(kept, Bytes(true, 1), 2.4f - 0.0000005f));
    EXPECT_STREQ(kept.iconParams.hFileName.Text(), "icono.tga");
    EXPECT_EQ(kept.tipoMsgBox, aviso.tipoMsgBox);

    sNotificacion later;
    ASSERT_TRUE(ReadAt(later, Bytes(false, 0), 2.4f + kJustBelow)) << "files after 2.4 have no extra word";
    EXPECT_STREQ(later.iconParams.hFileName.Text(), "icono.tga");
}

TEST_F(OldVersionTest, HeirsOf30And31)
{
    // At 3.1 a plain word stands where the name is in 3.0 and again at 3.19999. It must be
    // consumed and dropped, or the sex, state and turns behind it would shift. The partner is
    // present from 3.2 on.
    const auto Bytes = [](bool bName, bool bWordForName, bool bPareja)
    {
        CSaveBytes b;
        b.U32(1).U32(2);
        if (bName)
            b.Text("Fernando");
        if (bWordForName)
            b.U32(0x12345678);
        b.I32(1).I32(3).U32(4);
        if (bPareja)
            b.U32(5);
        return b.Bytes();
    };
    THeredero de31;
    ASSERT_TRUE(ReadAt(de31, Bytes(false, true, false), 3.1f));
    EXPECT_FALSE(de31.hNombre);
    EXPECT_EQ(de31.sexo, 1);
    EXPECT_EQ(de31.state.uTurnos, 4u);
    EXPECT_EQ(de31.uIDPareja, 0u);

    THeredero de30;
    ASSERT_TRUE(ReadAt(de30, Bytes(true, false, false), 3.0f));
    EXPECT_STREQ(de30.hNombre.Text(), "Fernando");
    EXPECT_EQ(de30.uIDPareja, 0u);

    THeredero justBelow32;
    ASSERT_TRUE(ReadAt(justBelow32, Bytes(true, false, false), 3.2f - kJustBelow));
    EXPECT_EQ(justBelow32.uIDPareja, 0u);

    THeredero de32;
    ASSERT_TRUE(ReadAt(de32, Bytes(true, false, true), 3.2f));
    EXPECT_EQ(de32.uIDPareja, 5u);
}

TEST_F(OldVersionTest, CountryWithoutEnlargedProvincesBefore18)
{
    // The enlarged provinces sit in the middle of the record. Reading them from an older file
    // would take bytes of the invaded list, so the 12 turns and port 13 are checked as well.
    const auto Bytes = [](bool bAmpliadas)
    {
        CSaveBytes b;
        b.U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).Ids({7, 8}).Ids({9});
        if (bAmpliadas)
            b.Ids({10});
        b.U32(1).U32(11).U32(12).Ids({13});
        return b.Bytes();
    };
    for (float fVersion : {1.7f, 1.8f - kJustBelow})
    {
        sPais pais;
        ASSERT_TRUE(ReadAt(pais, Bytes(false), fVersion)) << fVersion;
        EXPECT_TRUE(pais.setProvAmpliadas.IsEmpty());
        ASSERT_EQ(pais.listProvInvadidas.size(), 1u);
        EXPECT_EQ(pais.listProvInvadidas[0].uTurnos, 12u);
        EXPECT_EQ(pais.setPuertos, CIdSet{13});
    }
    sPais de18;
    ASSERT_TRUE(ReadAt(de18, Bytes(true), 1.8f));
    EXPECT_EQ(de18.setProvAmpliadas, CIdSet{10});
}

TEST_F(OldVersionTest, ProvinceWithoutSiegeBefore43)
{
    SetVersionPartidaCargada(kVersionPartidaActual);
    const sProvincia provincia = Provincia();
    std::vector<uint8_t> bytes = RecordBytes(provincia);
    // The siege data are the last 12 bytes of a current record, so cutting them off gives the
    // older layout. This holds only while the siege is written last and the rest has the same form
    // in both versions.
    bytes.resize(bytes.size() - 12);
    for (float fVersion : {4.2f, 4.3f - kJustBelow})
    {
        sProvincia leida;
        ASSERT_TRUE(ReadAt(leida, bytes, fVersion)) << fVersion;
        EXPECT_EQ(leida.infoAsedio.uIDJugador, 0u);
        EXPECT_EQ(leida.infoAsedio.fEnfado, 0.0f);
        EXPECT_EQ(leida.infoUltimoSaqueo.uIDJugador, provincia.infoUltimoSaqueo.uIDJugador);
    }
}

TEST_F(OldVersionTest, BuildingsOf10And15)
{
    const sProduccion orden = Orden(5);
    // The usable flag is written as 0 because its default is true: a false result proves that it
    // was read, a true one that it was skipped. The order behind it shows that the offset is
    // right.
    const auto Bytes = [&orden](bool bUsable, bool bInicial)
    {
        CSaveBytes b;
        b.U32(1).U32(2).U32(3);
        if (bUsable)
            b.U8(0);
        b.U32(1).Record(orden).U32(0);
        if (bInicial)
            b.U32(4);
        return b.Bytes();
    };
    sConstruccion de10;
    ASSERT_TRUE(ReadAt(de10, Bytes(false, false), 1.0f));
    EXPECT_TRUE(de10.bUsable);
    EXPECT_EQ(de10.uIDJugInicial, 0u);
    ASSERT_EQ(de10.tropasFormandose.size(), 1u);
    EXPECT_EQ(de10.tropasFormandose.front().uExtraParam, orden.uExtraParam);

    sConstruccion justBelow11;
    ASSERT_TRUE(ReadAt(justBelow11, Bytes(false, false), 1.1f - kJustBelow));
    EXPECT_TRUE(justBelow11.bUsable);

    sConstruccion de15;
    ASSERT_TRUE(ReadAt(de15, Bytes(true, false), 1.5f));
    EXPECT_FALSE(de15.bUsable);
    EXPECT_EQ(de15.uIDJugInicial, 0u);

    sConstruccion de16;
    ASSERT_TRUE(ReadAt(de16, Bytes(true, true), 1.6f));
    EXPECT_EQ(de16.uIDJugInicial, 4u);
}

TEST_F(OldVersionTest, TurnBlocksOf20TakeNothing)
{
    CSaveBytes bytes;
    bytes.U32(2).U32(1).U32(2);
    for (float fVersion : {2.0f, 2.1f - kJustBelow})
    {
        // ReadAt does not fit here, since it wants all bytes taken. Before 2.1 both reads must
        // succeed, leave the stream at 0 and keep the defaults.
        SetVersionPartidaCargada(fVersion);
        CByteStream stream(bytes.Bytes().data(), bytes.Size());
        TInfoBloqueTurno bloque;
        TInfoActBloqueTurno actual;
        ASSERT_TRUE(bloque.Read(&stream));
        ASSERT_TRUE(actual.Read(&stream));
        EXPECT_EQ(stream.Tell(), 0u);
        EXPECT_TRUE(bloque.setJugadores.IsEmpty());
        EXPECT_EQ(actual.iIdxActBloque, -1);
        EXPECT_EQ(actual.iIdxActJugador, -1);
    }
    TInfoActBloqueTurno de21;
    CSaveBytes current;
    current.I32(2).I32(1).Ids({7});
    ASSERT_TRUE(ReadAt(de21, current.Bytes(), 2.1f));
    EXPECT_EQ(de21.iIdxActJugador, 1);
}

TEST_F(OldVersionTest, TransfersOf32HoldTwoWords)
{
    CSaveBytes bytes;
    // Two land transfers, (1, 2) and (3, 4), then one by sea, (5, 6). Read with three words each,
    // the land entries would be (1, 2, 3) and (4, 1, 5), and the 6 would become the sea count.
    bytes.U32(2).U32(1).U32(2).U32(3).U32(4).U32(1).U32(5).U32(6);
    for (float fVersion : {3.2f, 3.3f - kJustBelow})
    {
        TInfoTrasladoEfectivos traslados;
        ASSERT_TRUE(ReadAt(traslados, bytes.Bytes(), fVersion)) << fVersion;
        ASSERT_EQ(traslados.trasladosTerrestres.size(), 2u);
        EXPECT_EQ(traslados.trasladosTerrestres[1].uIDEfectivo, 3u);
        EXPECT_EQ(traslados.trasladosTerrestres[1].uIDPrevAgrupacion, 4u);
        EXPECT_EQ(traslados.trasladosTerrestres[1].uIDProvincia, 0u);
        ASSERT_EQ(traslados.trasladosMaritimos.size(), 1u);
        EXPECT_EQ(traslados.trasladosMaritimos[0].uIDPrevAgrupacion, 6u);
    }
    CSaveBytes de33;
    de33.U32(1).U32(1).U32(2).U32(3).U32(0);
    TInfoTrasladoEfectivos traslados;
    ASSERT_TRUE(ReadAt(traslados, de33.Bytes(), 3.3f));
    EXPECT_EQ(traslados.trasladosTerrestres[0].uIDProvincia, 3u);
}

TEST_F(OldVersionTest, DeclarationsOf40And41)
{
    CSaveBytes de40;
    de40.U32(9).U32(0x77);
    for (float fVersion : {4.0f, 4.0f + 0.0000005f})
    {
        TInfoDeclaracionesGuerra declaraciones;
        // Filled beforehand so that the empty set below shows that Read clears old content, not
        // just that nothing was added.
        declaraciones.setJugadoresPendientes = {1};
        ASSERT_TRUE(ReadAt(declaraciones, de40.Bytes(), fVersion)) << fVersion;
        EXPECT_EQ(declaraciones.uIDJugadorPrimero, 9u);
        EXPECT_TRUE(declaraciones.setJugadoresPendientes.IsEmpty());
    }
    CSaveBytes de41;
    de41.U32(9).Ids({3, 4});
    TInfoDeclaracionesGuerra declaraciones;
    ASSERT_TRUE(ReadAt(declaraciones, de41.Bytes(), 4.1f));
    EXPECT_EQ(declaraciones.setJugadoresPendientes, (CIdSet{3, 4}));
}

TEST_F(OldVersionTest, WarshipBefore27KeepsItsOwnersAndBattlesAtZero)
{
    CSaveBytes bytes;
    bytes.U32(1)
        .U32(2)
        .U32(3)
        .Text("Santisima")
        .Text("S.")
        .I32(4)
        .I32(5)
        .U32(6)
        .F32(0.5f)
        .F32(0.5f)
        .F32(0.5f);
    // The army 7 is listed twice and must be kept once. The closing 9 is the creation turn, which
    // comes out right only if nothing is read for the owners this version lacks.
    bytes.Ids({7, 7}).U32(8).U32(9);
    TBarco barco;
    ASSERT_TRUE(ReadAt(barco, bytes.Bytes(), 2.6f));
    EXPECT_EQ(barco.uIDJugador, 0u);
    EXPECT_EQ(barco.uIDJugadorCede, 0u);
    EXPECT_EQ(barco.setEjercitos, std::vector<uint32_t>{7});
    EXPECT_EQ(barco.uTurnoCreacion, 9u);
    EXPECT_EQ(barco.infoBatallas.uNumGanadas, 0u);
}
} // namespace
