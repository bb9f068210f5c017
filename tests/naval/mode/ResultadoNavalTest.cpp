// How a naval battle is decided and settled: the result code two fleets give, the side it makes the winner,
// the captures at the end and the fates written back into the campaign, over the two frigates of the duel fixture (Alfa attacks, Beta defends).
#include "naval/ai/NavalDueloFixture.h"
#include "naval/mode/ResultadoNaval.h"

#include "app/services/GestorEstadisticasNaval.h"

namespace
{
using namespace resultado_naval;

struct SEstado
{
    bool bCapturado = false;
    bool bHundido = false;
    bool bDeriva = false;
    bool bDesarbolado = false;
    bool bHuido = false;
};

class ResultadoNavalTest : public NavalDueloFixture
{
protected:
    void Poner(CBarcoBase* pBarco, const SEstado& e)
    {
        game::svcDatosBarco& d = pBarco->GetDatos();
        d.m_bCapturado = e.bCapturado;
        d.m_bHundido = e.bHundido;
        d.m_bDeriva = e.bDeriva;
        d.m_bDesarbolado = e.bDesarbolado;
        AI(pBarco).GetDatosAI().m_bHuido = e.bHuido;
    }
};

TEST_F(ResultadoNavalTest, AFleetOutOfActionDecidesTheBattleAndBothOutGiveTheDefender)
{
    struct SCaso
    {
        const char* pszCaso;
        SEstado atacante;
        SEstado defensor;
        int32_t iAntes;
        int32_t iCodigo;
    };
    const SCaso casos[] = {
        {"both fight", {}, {}, kSinDecidir, kSinDecidir},
        {"defender sunk", {}, {.bHundido = true}, kSinDecidir, kDefensorSinBarcos},
        {"defender fled", {}, {.bHuido = true}, kSinDecidir, kDefensorSinBarcos},
        {"attacker captured", {.bCapturado = true}, {}, kSinDecidir, kAtacanteSinBarcos},
        {"attacker dismasted", {.bDesarbolado = true}, {}, kSinDecidir, kAtacanteSinBarcos},
        {"both out", {.bDeriva = true}, {.bHundido = true}, kSinDecidir, kAtacanteSinBarcos},
        {"a withdrawal stands", {.bHundido = true}, {}, kDefensorRetirado, kDefensorRetirado},
    };
    for (const SCaso& c : casos)
    {
        Poner(m_pA, c.atacante);
        Poner(m_pB, c.defensor);
        EXPECT_EQ(ComprobarFlotas(m_pLogica->GetGestorBarcos(), c.iAntes), c.iCodigo) << c.pszCaso;
    }
}

TEST_F(ResultadoNavalTest, TheCodeNamesTheWinningSideAndTheLoser)
{
    struct SCaso
    {
        int32_t iCodigo;
        int32_t iGanador;
    };
    for (const SCaso& c : {SCaso{kSinDecidir, kSinBando}, SCaso{kDefensorSinBarcos, kBandoAtacante},
                           SCaso{kAtacanteSinBarcos, kBandoDefensor}, SCaso{kAtacanteRetirado, kBandoDefensor},
                           SCaso{kDefensorRetirado, kBandoAtacante}, SCaso{7, kSinBando}})
    {
        EXPECT_EQ(BandoGanador(c.iCodigo), c.iGanador) << c.iCodigo;
        EXPECT_EQ(HaPerdido(kBandoAtacante, c.iCodigo), c.iGanador == kBandoDefensor) << c.iCodigo;
        EXPECT_EQ(HaPerdido(kBandoDefensor, c.iCodigo), c.iGanador == kBandoAtacante) << c.iCodigo;
    }
}

TEST_F(ResultadoNavalTest, TheLosersDisabledShipsAreTakenAndTheWinnersFreed)
{
    // The attacker wins: its captured ship is freed, the defender's adrift one taken.
    Poner(m_pA, {.bCapturado = true});
    Poner(m_pB, {.bDeriva = true});
    ResolverCapturas(m_pLogica->GetGestorBarcos(), kDefensorSinBarcos);
    EXPECT_FALSE(m_pA->GetDatos().m_bCapturado);
    EXPECT_TRUE(m_pB->GetDatos().m_bCapturado);

    // The defender wins: the attacker's dismasted ship is taken, a sunk one never.
    Poner(m_pA, {.bDesarbolado = true});
    Poner(m_pB, {});
    ResolverCapturas(m_pLogica->GetGestorBarcos(), kAtacanteSinBarcos);
    EXPECT_TRUE(m_pA->GetDatos().m_bCapturado);
    Poner(m_pA, {.bHundido = true, .bDeriva = true, .bDesarbolado = true});
    ResolverCapturas(m_pLogica->GetGestorBarcos(), kAtacanteSinBarcos);
    EXPECT_FALSE(m_pA->GetDatos().m_bCapturado);

    // Undecided: nothing changes.
    Poner(m_pA, {.bCapturado = true});
    Poner(m_pB, {.bDeriva = true});
    ResolverCapturas(m_pLogica->GetGestorBarcos(), kSinDecidir);
    EXPECT_TRUE(m_pA->GetDatos().m_bCapturado);
    EXPECT_FALSE(m_pB->GetDatos().m_bCapturado);
}

TEST_F(ResultadoNavalTest, EveryShipsFateIsWrittenBackIntoTheCampaign)
{
    // Alfa, taken adrift with half its hull, a quarter of its sails and a third of its crew; Beta sunk.
    Poner(m_pA, {.bCapturado = true, .bDeriva = true});
    TTipoBarco& puntos = m_pA->GetDatos().m_tBarcoCombate;
    const TTipoBarco& tipo = m_pA->GetTipoCompleto();
    puntos.m_fCasco = tipo.m_fCasco / 2.0f;
    puntos.m_fVelamen = tipo.m_fVelamen / 4.0f;
    puntos.m_fTripulacion = tipo.m_fTripulacion / 3.0f;
    Poner(m_pB, {.bHundido = true});
    EscribirResultado(m_pLogica->GetGestorBarcos(), m_Estado);

    const TBarco& alfa = m_Estado.m_Ships.at(8);
    EXPECT_FLOAT_EQ(alfa.fCasco, 0.5f);
    EXPECT_FLOAT_EQ(alfa.fVelamen, 0.25f);
    EXPECT_FLOAT_EQ(alfa.fTripulacion, 1.0f / 3.0f);
    EXPECT_EQ(m_Estado.m_EstadosBatalla.at(8), kFlagCapturado | kFlagDeriva);
    EXPECT_TRUE(m_Estado.m_Escenario.infoEscenarioBatalla.setEfecDefensoresDestruidos.Contains(9));
    EXPECT_FALSE(m_Estado.m_Escenario.setEfecDefensores.Contains(9));
    EXPECT_EQ(m_Estado.m_EstadosBatalla.count(9), 0u);

    // Freed and no longer adrift, Alfa's entry goes; a ship whose record is gone is skipped.
    Poner(m_pA, {});
    m_Estado.m_Ships.erase(9);
    Poner(m_pB, {});
    EscribirResultado(m_pLogica->GetGestorBarcos(), m_Estado);
    EXPECT_EQ(m_Estado.m_EstadosBatalla.count(8), 0u);
    EXPECT_EQ(m_Estado.m_EstadosBatalla.count(9), 0u);
}

TEST_F(ResultadoNavalTest, TheStatisticsCountEachSidesShipsByClassAndFate)
{
    svcGestorEstadisticasNaval estadisticas;
    estadisticas.m_aTotal[0].m_uNavios = 5; // a count left from an earlier battle goes
    Poner(m_pA, {.bHuido = true});
    Poner(m_pB, {.bCapturado = true, .bHuido = true});
    ContarBarcos(m_pLogica->GetGestorBarcos(), estadisticas);
    // Both are frigates: the attacker's fled, the defender's was taken (a taken ship never counts as fled).
    EXPECT_EQ(estadisticas.m_aTotal[1].m_uFragatas, 1u);
    EXPECT_EQ(estadisticas.m_aTotal[0].m_uFragatas, 1u);
    EXPECT_EQ(estadisticas.m_aTotal[0].m_uNavios, 0u);
    EXPECT_EQ(estadisticas.m_aHuidos[1].Total(), 1u);
    EXPECT_EQ(estadisticas.m_aHuidos[0].Total(), 0u);
    EXPECT_EQ(estadisticas.m_aCapturados[0].m_uFragatas, 1u);
    EXPECT_EQ(estadisticas.m_aHundidos[0].Total() + estadisticas.m_aHundidos[1].Total(), 0u);

    Poner(m_pB, {.bHundido = true});
    ContarBarcos(m_pLogica->GetGestorBarcos(), estadisticas);
    EXPECT_EQ(estadisticas.m_aHundidos[0].m_uFragatas, 1u);
    EXPECT_EQ(estadisticas.m_aCapturados[0].Total(), 0u);
}
} // namespace
