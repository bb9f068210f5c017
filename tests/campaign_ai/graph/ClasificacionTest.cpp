// The influence graph's classification of the nodes for its player over the generated grid: scope, owners,
// capitals and their totals, ports known in and out of scope, and the sea's naval memory.
#include "GraphTestSupport.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/records/AIMemoryRecords.h"
#include "core/files/FileSystem.h"
#include "support/FakeEstadoJuego.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
/// A 4 by 3 grid with a sea column: player 1 (a great power) holds the west, 2 (a great power) the east and
/// 3 (minor) the south-east corner; the graph is player 1's, its scope every province but 3's.
class ClasificacionTest : public ::testing::Test
{
protected:
    ClasificacionTest() : m_Mundo(4, 3, true)
    {
        AddSearchPath(m_Temp.Path().string());
        m_Mundo.AddJugador(1, true);
        m_Mundo.AddJugador(2, true);
        m_Mundo.AddJugador(3, false);
        const char* kDuenos[] = {"1122", "1122", "1133"};
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 4; ++x)
            {
                CGridProvincia& p = m_Mundo.At(x, y);
                p.m_uIDJugador = static_cast<uint32_t>(kDuenos[y][x] - '0');
                p.m_uPaisInicial = 100 + p.m_uIDJugador;
                if (p.m_uIDJugador != 3)
                    m_Mundo.Jugador(1).m_Ambito.insert(p.m_uID);
            }
        // Sea provinces are in scope too.
        for (uint32_t y = 0; y < 3; ++y)
            m_Mundo.Jugador(1).m_Ambito.insert(m_Mundo.Id(4, y));
    }
    ~ClasificacionTest() override { UnmountAll(); }

    void Clasifica()
    {
        CAIGestion_InfluenceGraph::SServiciosInfluencia servicios;
        servicios.grafo.pMapaGestion = &m_Mundo;
        servicios.grafo.pGestorJugadores = &m_Mundo;
        servicios.pRelaciones = &m_Relaciones;
        servicios.pEstado = &m_Estado;
        m_pGrafo = std::make_unique<CAIGestion_InfluenceGraph>(servicios);
        m_pGrafo->SetIDJugador(1);
        m_pGrafo->InitRuta("Graph.GRF");
        m_pGrafo->ActualizarNodosMar();
        m_pGrafo->ActualizarNodosTierra();
    }
    uint32_t Nodo(uint32_t x, uint32_t y) const { return m_pGrafo->BuscarNodoProvincia(m_Mundo.Id(x, y)); }
    TGraphNodeData& Datos(uint32_t x, uint32_t y) { return m_pGrafo->GetNodes()[Nodo(x, y)].data; }
    uint32_t N() const { return static_cast<uint32_t>(m_pGrafo->GetNodes().size()); }

    TempDir m_Temp;
    CFakeProvinceGrid m_Mundo;
    CAIGestion_MilitarRelaciones m_Relaciones;
    CFakeEstadoJuego m_Estado;
    std::unique_ptr<CAIGestion_InfluenceGraph> m_pGrafo;
};
} // namespace

TEST_F(ClasificacionTest, LandNodesInScopeKeepTheirOwnersAndThePlayersOwnList)
{
    m_Mundo.At(1, 1).m_uImperio = 2;
    m_Mundo.At(0, 2).m_uCuartel = 77;
    Clasifica();
    // Ten land provinces in scope, six of them player 1's.
    EXPECT_EQ(m_pGrafo->GetTerrestre().size(), 10u);
    EXPECT_EQ(m_pGrafo->GetTerrestrePropios().size(), 6u);
    const TGraphNodeData& d = Datos(1, 1);
    EXPECT_TRUE(d.bPropia);
    EXPECT_EQ(d.uIDJugador, 1u);
    EXPECT_EQ(d.uIDJugadorImperio, 2u);
    EXPECT_EQ(d.uIDPaisInicial, 101u);
    EXPECT_EQ(Datos(0, 2).uIDEdificioMilitar, 77u);
    EXPECT_FALSE(Datos(3, 2).bPropia) << "player 3's province is out of scope";
    EXPECT_EQ(Datos(3, 2).uIDJugador, 3u) << "classified all the same";
}

TEST_F(ClasificacionTest, PortsAreKnownInAndOutOfScopeAndMarkTheirSea)
{
    Clasifica();
    for (uint32_t y = 0; y < 3; ++y)
    {
        const uint32_t uDueno = y < 2 ? 2 : 3;
        EXPECT_TRUE(Datos(3, y).bPuerto) << y;
        EXPECT_TRUE(Datos(4, y).bPuerto) << y;
        EXPECT_EQ(Datos(4, y).uNodoPuerto, Nodo(3, y)) << y;
        const TInfoPuerto& puerto = m_pGrafo->GetTablaPuertos().Find(uDueno).Find(Nodo(3, y));
        EXPECT_EQ(puerto.uNodoMar, Nodo(4, y)) << y;
        EXPECT_EQ(puerto.uIDEdificio, 5000 + m_Mundo.Id(3, y)) << y;
    }
    EXPECT_FALSE(Datos(2, 0).bPuerto);
    EXPECT_TRUE(m_pGrafo->GetTablaPuertos().Find(1).GetMapa().empty()) << "player 1 has no port";

    // Every sea node, its scope and its naval memory record.
    EXPECT_EQ(m_pGrafo->GetMaritimo().size(), 3u);
    EXPECT_EQ(m_pGrafo->GetMaritimoPropios().size(), 3u);
    ASSERT_NE(Datos(4, 1).pMemoriaNaval, nullptr);
    ASSERT_TRUE(m_Estado.m_DatosIA.HayIA(1));
    EXPECT_EQ(Datos(4, 1).pMemoriaNaval, &m_Estado.m_DatosIA.GetIANaval(1).mapInfoProvincias[m_Mundo.Id(4, 1)]);
}

TEST_F(ClasificacionTest, CapitalsAndTheirProductionTotals)
{
    // Player 1: two capitals still in their country (the later node is the main one) and one in a
    // country it took; player 2: its own capital.
    const auto Capital = [this](uint32_t x, uint32_t y, uint32_t uPaisInicial, uint32_t uPaisActual)
    {
        CGridProvincia& p = m_Mundo.At(x, y);
        p.m_bCapital = true;
        p.m_uPaisInicial = uPaisInicial;
        p.m_uPaisActual = uPaisActual;
    };
    Capital(0, 0, 101, 101);
    Capital(0, 1, 101, 101);
    Capital(1, 2, 105, 101);
    Capital(3, 1, 102, 102);
    m_Mundo.At(0, 2).m_uPaisInicial = 105;
    Clasifica();
    EXPECT_EQ(m_pGrafo->GetNodoCapital(1), Nodo(0, 1));
    EXPECT_EQ(m_pGrafo->GetCapitales(1).setNodosCapital.count(Nodo(1, 2)), 1u);
    EXPECT_EQ(m_pGrafo->GetNodoCapitalPais(1, 105), Nodo(1, 2));
    EXPECT_EQ(m_pGrafo->GetNodoCapitalPais(1, 101), Nodo(0, 1));
    EXPECT_EQ(m_pGrafo->GetNodoCapitalPais(1, 999), N());
    EXPECT_EQ(m_pGrafo->GetNodoCapital(3), N()) << "no capital";

    // Totals: each non-capital province adds to its country's capital and to its empire's.
    for (TGraphNode& n : m_pGrafo->GetNodes())
    {
        n.data.fValorProduccion = n.data.bCapital ? 0.0f : 1.0f;
        n.data.fValorProduccionImperio = n.data.bCapital ? 0.0f : 10.0f;
    }
    m_pGrafo->AcumularValoresCapitales();
    // Player 1's country 101: (1,0) and (1,1) count twice (country and empire capital); country 105's
    // (0,2) once at its own capital and once at the empire's.
    EXPECT_FLOAT_EQ(Datos(0, 1).fValorProduccion, 5.0f);
    EXPECT_FLOAT_EQ(Datos(0, 1).fValorProduccionImperio, 50.0f);
    EXPECT_FLOAT_EQ(Datos(1, 2).fValorProduccion, 1.0f);
    EXPECT_FLOAT_EQ(Datos(0, 0).fValorProduccion, 0.0f) << "not the main capital";
    // Player 2 is another great power: its capital keeps only the empire's value.
    EXPECT_FLOAT_EQ(Datos(3, 1).fValorProduccion, 0.0f);
    EXPECT_FLOAT_EQ(Datos(3, 1).fValorProduccionImperio, 60.0f);
}

TEST_F(ClasificacionTest, AnEmpireWhoseCapitalsAllLeftTheirCountryHasNoMainNode)
{
    // Node 0 is a real node: a record that only lists a taken capital must not point at it.
    m_Mundo.At(1, 2).m_bCapital = true;
    m_Mundo.At(1, 2).m_uPaisInicial = 105;
    m_Mundo.At(1, 2).m_uPaisActual = 101;
    Clasifica();
    ASSERT_EQ(Nodo(0, 0), 0u);
    EXPECT_EQ(m_pGrafo->GetNodoCapital(1), N());
    EXPECT_EQ(m_pGrafo->GetNodoCapitalPais(1, 105), Nodo(1, 2));
}
