// How a naval battle is decided and settled: the result code two fleets give, the side it makes the winner,
// and the captures at the end, over the two frigates of the duel fixture (Alfa attacks, Beta defends).
#include "naval/ai/NavalDueloFixture.h"
#include "naval/mode/ResultadoNaval.h"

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
} // namespace
