// The player's economy over the sample campaign and its general rules (anger ceiling 100, increase 10,
// production modifier -5, cap 5): science shares and conversion, income and expenses with their report
// lines, the expected income with quest factors, the anger, and the start of a turn.
#include "campaign/state/records/PlayerRecords.h"
#include "support/CampaignWorldStage.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Drives one player object for France through its economy calls and checks the figures they leave
// in its record. SetUp makes the object once; R() gives the record behind it, where tests write
// stocks, shares or anger before a call and read the outcome after it. Production, trade, upkeep
// and quests are planted in the stage's m_Mapa, m_Comercio, m_Militar and m_Quests, while
// m_Aplicador answers whether a rebellion happens and logs the calls it receives. Blocks within a
// test often go on from the figures left by the block before, so their order matters.
class PlayerEconomyTest : public CCampaignWorldStage
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so m_pFrancia is not used
        // while still null.
        ASSERT_TRUE(m_bReglas);
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_pFrancia = &NuevoJugador(m_uFrancia);
    }
    SJugador& R() { return Record(m_uFrancia); }

    uint32_t m_uFrancia = 0;
    CJugador* m_pFrancia = nullptr;
};

TEST_F(PlayerEconomyTest, ScienceSharesStayWithinWhatIsLeft)
{
    struct SCaso
    {
        std::array<float, 5> antes;
        uint32_t uTipo;
        float fValor;
        std::array<float, 5> despues;
    };
    // Index 4 is the science share, and what another kind gains or loses moves to or from it. The
    // five therefore keep their sum: 0.5 in the first row, 1 in the others.
    const SCaso casos[] = {
        {{0, 0, 0, 0, 0.5f}, 0, 0.8f, {0.5f, 0, 0, 0, 0}},     // no more than the science left
        {{0.2f, 0, 0, 0, 0.8f}, 0, -0.8f, {0, 0, 0, 0, 1.0f}}, // no share below 0; science exactly 1
        {{0, 0, 0, 0, 1.0f}, 2, 0.25f, {0, 0, 0.25f, 0, 0.75f}},
        {{0, 0, 0, 0, 1.0f}, 4, 0.25f, {0, 0, 0, 0, 1.0f}}, // science itself is no kind to set
        {{0, 0, 0, 0, 1.0f}, 9, 0.25f, {0, 0, 0, 0, 1.0f}},
    };
    for (const SCaso& caso : casos)
    {
        // Overwrites all five shares, so no row depends on the one before.
        std::copy(caso.antes.begin(), caso.antes.end(), R().invCienciaRiquezas.vRiqueza);
        m_pFrancia->SetInvCiencia(caso.uTipo, caso.fValor);
        for (uint32_t k = 0; k < 5; ++k)
            EXPECT_NEAR(m_pFrancia->GetInvCiencia(k), caso.despues[k], 1e-6) << "kind " << caso.uTipo << " share " << k;
        // The tolerance above would let 0.9999999 pass; a full science share must come back
        // without rounding residue, hence the exact comparison.
        if (caso.despues[4] == 1.0f)
            EXPECT_EQ(m_pFrancia->GetInvCiencia(4), 1.0f) << "exactly, not nearly";
    }
}

TEST_F(PlayerEconomyTest, ScienceConvertsByShareAndFactorTruncatedTwice)
{
    // The rules' stand-in factors: science 1.0, every other kind 0.
    std::fill(R().invCienciaRiquezas.vRiqueza, R().invCienciaRiquezas.vRiqueza + 5, 0.0f);
    R().invCienciaRiquezas.vRiqueza[4] = 0.5f;
    R().invCienciaRiquezas.vRiqueza[0] = 0.5f;
    // 7 x 0.5 is cut to 3 before the factor is applied. Money has the same half share, yet its
    // factor of 0 leaves nothing, so a share alone yields no riches.
    const sRiquezas c = m_pFrancia->ConvertirCiencia(7);
    EXPECT_EQ(c.iCiencia, 3) << "trunc(trunc(3.5) x 1.0)";
    EXPECT_EQ(c.iDinero, 0) << "a factor of 0";
    EXPECT_EQ(m_pFrancia->ConvertirCiencia(0), sRiquezas());
}

TEST_F(PlayerEconomyTest, IncomeAndExpensesMoveStocksTurnFiguresAndReportLines)
{
    const sRiquezas diez(10, 10, 10, 10, 10, 0);
    // Each stock holds less than the 10 to be spent, so money ends at 4 - 10 = -6 while the others
    // stop at 0.
    R().riquezas = sRiquezas(4, 4, 4, 4, 4, 0);
    m_pFrancia->AddGasto(diez, 1);
    EXPECT_EQ(R().riquezas, sRiquezas(-6, 0, 0, 0, 0, 0)) << "only money goes below 0";
    // The full 10 is recorded as consumed, although four of the stocks had only 4 to give.
    EXPECT_EQ(R().consumoEnTurnoActual, diez);
    EXPECT_EQ(R().infoReporteEconomico.gastos.construcciones, diez);

    struct SCaso
    {
        uint32_t uTipo;
        bool bBajaConsumo;
        // A pointer to member lets one loop check a different expense line for each kind of
        // income.
        sRiquezas TInfoReporteEconomico::TInfoGastos::*pLinea;
    };
    // These kinds give back an expense: they lower its report line instead of adding to an income
    // line. Kind 7 thus takes the constructions line from the 10 spent above to 0. Kind 9 leaves
    // the turn's consumption alone.
    for (const SCaso& caso : {SCaso{7, true, &TInfoReporteEconomico::TInfoGastos::construcciones},
                              SCaso{8, true, &TInfoReporteEconomico::TInfoGastos::batallonesProduccion},
                              SCaso{9, false, &TInfoReporteEconomico::TInfoGastos::barcosProduccion}})
    {
        // Copies taken before the call, because AddIngreso changes both figures in the record.
        const sRiquezas consumo = R().consumoEnTurnoActual;
        const sRiquezas linea = R().infoReporteEconomico.gastos.*caso.pLinea;
        m_pFrancia->AddIngreso(diez, caso.uTipo);
        EXPECT_EQ(R().infoReporteEconomico.gastos.*caso.pLinea, linea - diez) << caso.uTipo;
        EXPECT_EQ(R().consumoEnTurnoActual, caso.bBajaConsumo ? consumo - diez : consumo) << caso.uTipo;
    }
    m_pFrancia->AddIngreso(diez, 5);
    EXPECT_EQ(R().infoReporteEconomico.otrosIngresos.rutasMaritimas, diez);
    // Four incomes of 10 each: the three refunds count as income of the turn too.
    EXPECT_EQ(R().ingresoEnTurnoActual, sRiquezas(40, 40, 40, 40, 40, 0));

    m_pFrancia->LimpiarTurno();
    EXPECT_EQ(R().consumoEnTurnoActual, sRiquezas());
    EXPECT_EQ(R().ingresoEnTurnoActual, sRiquezas());
}

TEST_F(PlayerEconomyTest, ExpectedIncomeSumsControlledCountriesRoutesAndQuestFactors)
{
    const uint32_t uPais = R().uIDPaisInicial;
    m_Mapa.m_PorPais[uPais] = sRiquezas(100, 50, 40, 30, 20, 0);
    m_Comercio.m_Interior = sRiquezas(5, 0, 0, 0, 0, 0);
    m_Comercio.m_Rutas = sRiquezas(1, 0, 0, 0, 0, 0);
    // Country production 100, interior trade 5 and routes 1 make the 106 of money.
    sRiquezas ingresos;
    m_pFrancia->CalcularIngresos(ingresos);
    EXPECT_EQ(ingresos, sRiquezas(106, 50, 40, 30, 20, 0));

    CStageQuest quest;
    quest.m_uIDQuest = 3;
    quest.m_uIDJugador = m_uFrancia;
    quest.m_Factores[0] = 2;
    m_Quests.m_Quests.push_back(quest);
    // The same object is changed and pushed again, so the inactive copy also carries the factor 2
    // for money. If it counted, the second figure would not stay at 50.
    quest.m_uIDQuest = 4;
    quest.m_bActivo = false;
    quest.m_Factores[1] = 9;
    m_Quests.m_Quests.push_back(quest);
    // The factor applies to the whole sum, trade included: 106 x 2 = 212. The list still held 106
    // on entry, so the call replaces its contents; adding would give 318.
    m_pFrancia->CalcularIngresos(ingresos);
    EXPECT_EQ(ingresos, sRiquezas(212, 50, 40, 30, 20, 0)) << "only the active quest's factor";
}

TEST_F(PlayerEconomyTest, AngerGrowsUnderDebtAndIsCappedOtherwise)
{
    struct SCaso
    {
        int32_t iDinero;
        int32_t iProduccion;
        uint32_t uAntes;
        bool bRebelion;
        uint32_t uDespues;
    };
    // With debt the anger grows by 10, or by 5 when money is produced; without debt it is cut to 5
    // at most. Growth is tested before adding, so 98 may pass the ceiling and end at 108.
    const SCaso casos[] = {
        {-1, 50, 0, false, 5},     // 10 plus the -5 of a positive production
        {-1, 0, 0, false, 10},     // no production
        {0, 0, 12, false, 5},      // capped at 5, not lowered by 5
        {0, 0, 3, false, 3},
        {-1, 0, 98, false, 108},   // reaches the ceiling: no rebellion, it stays
        {-1, 0, 108, false, 108},  // at the ceiling it grows no further
        {-1, 0, 108, true, 0},     // a rebellion takes it back to 0
    };
    for (const SCaso& caso : casos)
    {
        // Every input is set again for each row, because the call leaves its result in the same
        // record.
        R().riquezas.iDinero = caso.iDinero;
        R().produccionEnTurnoActual.iDinero = caso.iProduccion;
        R().infoSaldoNegativo.uEnfadoCiudadanos = caso.uAntes;
        m_Aplicador.m_bRebelion = caso.bRebelion;
        m_pFrancia->ActualizarEnfado();
        EXPECT_EQ(R().infoSaldoNegativo.uEnfadoCiudadanos, caso.uDespues) << caso.uAntes << " " << caso.iDinero;
    }
    R().infoSaldoNegativo.uEnfadoCiudadanos = 0;
    EXPECT_EQ(m_pFrancia->GetTurnosRebelionDeuda(), 10u);
    R().infoSaldoNegativo.uEnfadoCiudadanos = 25;
    EXPECT_EQ(m_pFrancia->GetTurnosRebelionDeuda(), 4u);
}

TEST_F(PlayerEconomyTest, TheFirstTurnKeepsItsScienceShareAndLaterTurnsPayUpkeep)
{
    const uint32_t uPais = R().uIDPaisInicial;
    m_Mapa.m_PorPais[uPais] = sRiquezas(100, 50, 40, 30, 20, 0);
    m_Militar.m_Batallones = sRiquezas(10, 0, 5, 0, 0, 0);
    R().riquezas = sRiquezas(1000, 0, 0, 0, 0, 0);
    R().invCienciaRiquezas.vRiqueza[4] = 0.5f;

    // In turn 1 production is recorded but not added to the stocks: money stays at 1000, and only
    // the science share arrives, 20 x 0.5 = 10.
    m_Estado.GetDatosMapa().m_uActTurn = 1;
    m_pFrancia->OnInicioTurnoJugador();
    EXPECT_EQ(R().riquezas, sRiquezas(1000, 0, 0, 0, 10, 0)) << "no upkeep; half the science kept";
    EXPECT_EQ(R().produccionEnTurnoActual, m_Mapa.m_PorPais[uPais]);
    EXPECT_FALSE(m_pFrancia->IsOnStartTurn());

    m_Estado.GetDatosMapa().m_uActTurn = 2;
    // The 7 science left over must vanish: the result below is the new 10, not 17. Money becomes
    // 1000 + 100 - 10 = 1090.
    R().riquezas = sRiquezas(1000, 0, 0, 0, 7, 0);
    m_pFrancia->OnInicioTurnoJugador();
    // Production 100/50/40/30 with 10 science kept as science; food down to the upkeep's 5; upkeep paid.
    EXPECT_EQ(R().riquezas, sRiquezas(1090, 50, 0, 30, 10, 0));
    EXPECT_EQ(R().consumoEnTurnoActual, sRiquezas()) << "upkeep is no consumption";
    EXPECT_TRUE(m_Aplicador.m_Llamadas.empty());

    // Without upkeep by the cheat, the unpaid-upkeep measure still runs when stocks fall short.
    m_Estado.m_dwCheats = 1u << 3;
    // Only the production of 100 is added; the upkeep of 10 would have given -4910.
    R().riquezas = sRiquezas(-5000, 0, 0, 0, 0, 0);
    m_pFrancia->OnInicioTurnoJugador();
    EXPECT_EQ(R().riquezas.iDinero, -5000 + 100);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(m_Aplicador.m_Llamadas.empty());
    EXPECT_EQ(m_Aplicador.m_Llamadas.front(), "impago " + std::to_string(m_uFrancia));
}

TEST_F(PlayerEconomyTest, TheReportCountsATurnOnceInTheGameFigures)
{
    // The report builds its production from provinces, so the figure is planted there and not by
    // country as in the income tests.
    m_Mapa.m_PorProvincia[Provincia("ILE_DE_FRANCE")] = sRiquezas(30, 0, 0, 0, 0, 0);
    m_Militar.m_Batallones = sRiquezas(4, 0, 0, 0, 0, 0);
    m_pFrancia->RehacerReporte();
    TInfoReporteEconomico& r = R().infoReporteEconomico;
    EXPECT_EQ(r.produccion.produccionTurno.iDinero, 30);
    EXPECT_EQ(r.gastos.mantenimientoTropas.iDinero, 4);
    m_pFrancia->ActualizarReporte(true);
    EXPECT_EQ(r.totales.netoTurno.iDinero, 26);
    EXPECT_EQ(r.totales.ingresosPartida.iDinero, 0) << "the turn joins the game at the next start";
    // Rebuilding first moves the closed turn, 30 earned and 4 spent, into the game figures and
    // then starts the new turn.
    m_pFrancia->RehacerReporte();
    EXPECT_EQ(r.totales.ingresosPartida.iDinero, 30) << "production included, counted once";
    EXPECT_EQ(r.totales.gastosPartida.iDinero, 4);
    EXPECT_EQ(r.totales.netoPartida.iDinero, 26);
    // Updating again must not add the turn a second time, which would make 60; only a rebuild
    // moves it.
    m_pFrancia->ActualizarReporte(true);
    EXPECT_EQ(r.totales.ingresosPartida.iDinero, 30);
}
} // namespace
