// The names service over the sample campaign with its own names file and texts: the nation and group
// tables, names and titles that cycle, missing titles and fleet numbers, counters that survive a save, and
// sizes from a hostile file that drive nothing.
#include "campaign/state/records/NameRecords.h"
#include "campaign/world/players/DefsNombres.h"
#include "core/files/ByteStream.h"
#include "core/files/FileSystem.h"
#include "core/text/TextTables.h"
#include "support/SampleCampaignState.h"
#include "support/SaveBytes.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Each node is keyed by kind and group and gives how many names and titles that pair cycles
// through. Saxony has no node of its own and reads the Germanic one. The Russian node carries
// sizes no real file would have, -4 and two thousand million.
constexpr const char* kNombresSb = R"(
.MANDO_JUG_FRANCIA [ .NUM_NOMBRES 2 .NUM_TITULOS 2 ]
.BARCO_JUG_FRANCIA [ .NUM_NOMBRES 3 .NUM_TITULOS 2 ]
.MANDO_JUG_GERMANICO [ .NUM_NOMBRES 1 .NUM_TITULOS 1 ]
.MANDO_JUG_RUSIA [ .NUM_NOMBRES -4 .NUM_TITULOS 2000000000 ]
)";

// A name's key ends in its kind, group and index; a title's key has only kind and index, so all
// nations share the titles. The title replaces %s. Ship names have no space before it, so " II"
// brings its own, while "Louis %s Davout" keeps both spaces when the title is empty. Russia has no
// entries here.
constexpr const char* kTextosSb = R"(
.ENTRADAS [
    [ .LTEXT_GESTION_NOMBRE_MANDO_JUG_FRANCIA0 "Louis %s Davout" ]
    [ .LTEXT_GESTION_NOMBRE_MANDO_JUG_FRANCIA1 "Murat %s %d" ]
    [ .LTEXT_GESTION_MANDO_TITULO0 "\0" ]
    [ .LTEXT_GESTION_MANDO_TITULO1 "el Grande" ]
    [ .LTEXT_GESTION_NOMBRE_MANDO_JUG_GERMANICO0 "Blucher%s" ]
    [ .LTEXT_GESTION_NOMBRE_BARCO_JUG_FRANCIA0 "Orient%s" ]
    [ .LTEXT_GESTION_NOMBRE_BARCO_JUG_FRANCIA1 "Redoutable%s" ]
    [ .LTEXT_GESTION_NOMBRE_BARCO_JUG_FRANCIA2 "Bucentaure%s" ]
    [ .LTEXT_GESTION_BARCO_TITULO0 "" ]
    [ .LTEXT_GESTION_BARCO_TITULO1 " II" ]
    [ .LTEXT_GESTION_NOMBRE_FLOTA_JUG_FRANCIA "Escuadra %s" ]
]
)";

class NamesServiceTest : public SampleCampaignStateTest
{
protected:
    // The names file must be written and its directory on the search path before Cargar can find
    // it by its bare name.
    void SetUp() override
    {
        CreaMapa();
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uSajonia = Jugador("JUG_SAJONIA");
        m_uRusia = Jugador("JUG_RUSIA");
        m_Dir.Write("nombres.sb", kNombresSb);
        AddSearchPath(m_Dir.Path().string());
        // Only the test's own texts: no list file.
        ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
        ASSERT_TRUE(TextTableLoadEntries(ParseSbText(kTextosSb), false));
        ASSERT_TRUE(m_Nombres.Cargar(StrHandle("nombres.sb")));
        m_Nombres.ReiniciarContadores();
    }
    // The text tables are global, so they are closed after each test and the next one starts from
    // its own texts.
    void TearDown() override { TextTableShutdown(); }
    static std::string Texto(const StrHandle& h) { return h ? h.Text() : ""; }

    TempDir m_Dir;
    uint32_t m_uFrancia = 0;
    uint32_t m_uSajonia = 0;
    uint32_t m_uRusia = 0;
    // Holds pointers into the base fixture's state and definitions, which are built before this
    // member and destroyed after it.
    svcDefsNombres m_Nombres{&m_Estado, &m_Sample.m_Defs.GetIdxDefsConverter()};
};

TEST_F(NamesServiceTest, NationsAndGroupsFollowTheirTables)
{
    EXPECT_EQ(m_Nombres.GetIdxNacion(m_uFrancia), 0u);
    EXPECT_EQ(m_Nombres.GetIdxNacion(m_uRusia), 2u);
    EXPECT_EQ(m_Nombres.GetIdxNacion(m_uSajonia), 13u);
    // 4242 is no player of the sample, so the answer is the marker for a nation without a counter.
    EXPECT_EQ(m_Nombres.GetIdxNacion(4242), svcDefsNombres::kNacionSinContador);
    EXPECT_EQ(Texto(m_Nombres.GetClaveGrupo(m_uSajonia)), "JUG_GERMANICO");
    EXPECT_EQ(Texto(m_Nombres.GetClaveGrupo(m_uFrancia)), "JUG_FRANCIA");
    // Slot 13 is Saxony's own record, even though its sizes are read from a node it shares.
    const TInfo_Nombre& sajonia = m_Estado.GetDatosMapa().m_infoNombres[13].mandos;
    EXPECT_EQ(sajonia.uNumNombres, 1u) << "Saxony's sizes come from the shared group's node";
    EXPECT_EQ(Texto(m_Nombres.NombreMando(m_uSajonia)), "Blucher");
}

TEST_F(NamesServiceTest, NamesCycleThroughTitlesAndTheFormatterLeavesStrayDirectives)
{
    // The name advances on every call and the title once per round of names: call n, from 0, takes
    // name n % 2 and title (n / 2) % 2. Call 3 gives Murat with the second title, and call 4 is
    // back at the start.
    const char* esperados[] = {"Louis  Davout", "Murat  %d", "Louis el Grande Davout", "Murat el Grande %d",
                               "Louis  Davout"};
    for (const char* pszEsperado : esperados)
        EXPECT_EQ(Texto(m_Nombres.NombreMando(m_uFrancia)), pszEsperado);

    // A title missing from the file: the name holds its key; a hostile size only changes the keys asked.
    EXPECT_EQ(Texto(m_Nombres.NombreMando(m_uRusia)), "LTEXT_GESTION_NOMBRE_MANDO_JUG_RUSIA0");
    EXPECT_EQ(Texto(m_Nombres.NombreMando(m_uRusia)), "LTEXT_GESTION_NOMBRE_MANDO_JUG_RUSIA1");
    // -4 is kept as an unsigned 32-bit value, 4294967292, so the second call above moves on to
    // index 1 instead of wrapping to 0.
    EXPECT_EQ(m_Estado.GetDatosMapa().m_infoNombres[2].mandos.uNumNombres, 0xFFFFFFFCu);
}

TEST_F(NamesServiceTest, FleetsAreNumberedByTheShipNamesAlreadyGiven)
{
    const uint32_t uMar = Provincia("CANAL_DE_LA_MANCHA");
    const uint32_t uIdxBarco = m_Sample.m_Defs.GetDefBarcos().GetDefs().front()->uIdxIDThis;
    const uint32_t uPrimera = m_Estado.AddFlota(m_uFrancia, m_Estado.AddBarco(m_uFrancia, uIdxBarco, uMar),
                                                StrHandle("F1"), uMar);
    ASSERT_NE(uPrimera, 0u);
    m_Estado.AddBarcoEnFlota(uPrimera, uIdxBarco);
    m_Estado.AddBarcoEnFlota(uPrimera, uIdxBarco);
    const uint32_t uSegunda = m_Estado.AddFlota(m_uFrancia, m_Estado.AddBarco(m_uFrancia, uIdxBarco, uMar),
                                                StrHandle("F2"), uMar);
    ASSERT_NE(uSegunda, 0u);
    // Fleets and ships are named in one pass. The first fleet finds no ship names given, so its
    // number stays blank; its three ships then use three names, and the second fleet becomes
    // number 3.
    m_Nombres.NombrarIniciales();

    EXPECT_EQ(Texto(m_Estado.GetFlota(uPrimera)->hNombre), "Escuadra ");
    EXPECT_EQ(Texto(m_Estado.GetFlota(uSegunda)->hNombre), "Escuadra 3");
    const TFlota& primera = *m_Estado.GetFlota(uPrimera);
    // Stops here if a ship is absent, since index 2 is read below.
    ASSERT_EQ(primera.setBarcos.GetCount(), 3u);
    EXPECT_EQ(Texto(m_Estado.GetBarco(primera.setBarcos.GetAt(0))->hNombre), "Orient");
    EXPECT_EQ(Texto(m_Estado.GetBarco(primera.setBarcos.GetAt(2))->hNombre), "Bucentaure");
    EXPECT_EQ(Texto(m_Estado.GetBarco(m_Estado.GetFlota(uSegunda)->setBarcos.GetAt(0))->hNombre), "Orient II")
        << "the names again, with the second title";
    EXPECT_EQ(m_Nombres.GetNumNombresBarcoUsados(m_uFrancia), 4u) << "one round of three, then one name";
}

TEST_F(NamesServiceTest, CountersGoOnAfterASaveAndALoad)
{
    m_Nombres.NombreMando(m_uFrancia);
    m_Nombres.NombreMando(m_uFrancia);
    m_Nombres.NombreMando(m_uFrancia);
    const std::vector<uint8_t> bytes = RecordBytes(m_Estado.GetDatosMapa().m_infoNombres[0]);

    // Without this the live record would still hold its counters, and the check below would pass
    // even if Read restored nothing.
    m_Estado.GetDatosMapa().m_infoNombres[0] = TInfo_Nombres_Jugador(); // as a reset leaves them
    SetVersionPartidaCargada(kVersionPartidaActual);
    CByteStream stream(bytes.data(), bytes.size());
    ASSERT_TRUE(m_Estado.GetDatosMapa().m_infoNombres[0].Read(&stream));
    ResetVersionPartidaCargada();
    // Three names were given before the save, so this is call 3: name 1 with title 1. Lost
    // counters would give "Louis  Davout" again.
    EXPECT_EQ(Texto(m_Nombres.NombreMando(m_uFrancia)), "Murat el Grande %d") << "the fourth name";
}
} // namespace
