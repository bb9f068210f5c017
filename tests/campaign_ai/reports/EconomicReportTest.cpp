// The economic report's arithmetic: resource values over the evaluation window, the importance of a
// player's countries, the routes stored both ways and counted once, how much moves a value, and a
// definitions file whose turn count is missing or below one.
#include "campaign_ai/reports/EconomicReport.h"

#include "core/files/FileSystem.h"
#include "support/FakeAIPresident.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "campaign_ai/reports/ReportTestAccess.h"

#include <gtest/gtest.h>

using R = CAIGestion_EconomicReport;

// The value is (1 - blend) x 1 + blend x ratio, where the ratio is expenses / income. The ratio is
// raised to at least 0.1 before blending, which is why the first case gives 0.82 and not 0.8, and
// the result is capped at 10. Without income the ratio has no bound, so any blend above 0 ends at
// the cap.
TEST(EconomicReportTest, ResourceValuesBlendOverTheWindowAndStayWithinTheirBounds)
{
    struct
    {
        int32_t iGasto;
        int32_t iIngreso;
        float fMezcla;
        float fValor;
        const char* szCaso;
    } const kCasos[] = {
        {0, 100, 0.2f, 0.82f, "first turn of five, nothing spent: 0.8 + 0.2 x 0.1"},
        {50, 0, 1.0f, 10.0f, "expenses without income are capped"},
        {50, 0, 0.2f, 10.0f, "no income weighs without bound even in the first turn"},
        {50, 100, 1.0f, 0.5f, "one turn: the plain ratio"},
        {0, 100, 1.0f, 0.1f, "one turn, nothing spent: the floor"},
        {0, 0, 1.0f, 10.0f, "no income at all: capped"},
        {2000, 100, 1.0f, 10.0f, "twenty times the income: capped"},
        {300, 100, 0.0f, 1.0f, "turn 0: no weight on the ratio"},
    };
    for (const auto& c : kCasos)
        EXPECT_NEAR(R::ValorVR(c.iGasto, c.iIngreso, c.fMezcla), c.fValor, 1e-5f) << c.szCaso;
}

TEST(EconomicReportTest, ImportanceWeighsSeniorityRingsDevelopmentAndWealth)
{
    R::TPesosImportanciaPais pesos;
    pesos.fAntiguedad = 0.4f;
    pesos.fZonaInfluencia = 0.6f;
    pesos.fNivelDesarrollo = 1.0f;
    pesos.fProduccionRiqueza = 2.0f;

    R::TImportanciaPais inicial;
    inicial.bInicial = true;
    inicial.uAnillo = 3; // the home country takes the whole weights, whatever its ring
    // Seniority and influence count in full, 0.4 + 0.6; ring 3 would have left only a quarter of
    // the influence.
    EXPECT_FLOAT_EQ(R::Importancia(pesos, inicial, 4, 0.0f, 0.0f), 1.0f);

    R::TImportanciaPais anexionado;
    anexionado.uTurnoAnexion = 8;
    anexionado.uAnillo = 2;
    // Seniority 0.4 x 4 / 8, a third of the influence, no development or wealth above 0.
    EXPECT_FLOAT_EQ(R::Importancia(pesos, anexionado, 4, 0.0f, 0.0f), 0.2f + 0.2f);
    anexionado.uAnillo = 1;
    anexionado.fDesarrollo = 0.25f;
    anexionado.fRiqueza = 0.5f;
    // Ring 1 halves the influence to 0.3, development gives 1.0 x 0.25 / 0.5 = 0.5 and wealth
    // gives 2.0 x 0.5 / 1.0 = 1.0.
    EXPECT_FLOAT_EQ(R::Importancia(pesos, anexionado, 4, 0.5f, 1.0f), 0.2f + 0.3f + 0.5f + 1.0f);
    anexionado.uAnillo = 0;
    anexionado.uTurnoAnexion = 0; // a turn 0 counts as 1
    // Seniority is 0.4 x 4 / 1 = 1.6, so this term is not limited to its weight, and ring 0 takes
    // the whole 0.6.
    EXPECT_FLOAT_EQ(R::Importancia(pesos, anexionado, 4, 0.5f, 1.0f), 1.6f + 0.6f + 0.5f + 1.0f);
}

TEST(EconomicReportTest, RoutesAreStoredBothWaysAndCountedOnce)
{
    std::map<TAIGestionExtremosRuta, uint32_t> rutas{
        {{1, 2}, 0x01}, {{2, 1}, 0x01}, {{3, 4}, 0x02}, {{5, 6}, 0x20}};
    std::map<TAIGestionExtremosRuta, uint32_t> guardadas;
    std::set<uint32_t> destinos;
    // A value no count here could give, which shows that the call overwrites the number and does
    // not add to it.
    uint32_t uNum = 99;
    R::GuardarRutas(rutas, guardadas, destinos, uNum);
    // The route between 1 and 2 already has both directions; {3, 4} and {5, 6} each gain their
    // mirror, so 2 + 2 + 2 = 6.
    EXPECT_EQ(guardadas.size(), 6u);
    EXPECT_EQ(guardadas.at({4, 3}), 0x02u);
    EXPECT_EQ(guardadas.at({6, 5}), 0x20u);
    EXPECT_EQ(destinos, (std::set<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(uNum, 2u) << "a live route under both orders counts once; state 0x02 is not live";
}

class EconomicReportDefsTest : public CAIGestionStage
{
protected:
    void SetUp() override
    {
        // The handle table has to exist before any StrHandle is made from text, and it is shut
        // down last, after the search path is unmounted.
        StrHandleTableInit();
        AddSearchPath(m_Dir.Path().string());
    }
    void TearDown() override
    {
        UnmountAll();
        StrHandleTableShutdown();
    }
    TempDir m_Dir;
    CFakeAIMinister m_Ministro{MINISTER_ECONOMIC};
};

TEST_F(EconomicReportDefsTest, TurnCountBelowOneOrMissingFailsNamingTheFile)
{
    // A zero count and a missing one fail with different messages, and each message has to name
    // its own file.
    m_Dir.Write("cero.sb", ".NUM_TURNOS_EVALUACION_VR 0\n");
    m_Dir.Write("sin.sb", ".PESOS_IMPORTANCIA_PAIS [ ]\n");
    LogCapture log;
    R cero;
    EXPECT_FALSE(cero.Init(&m_Ministro, StrHandle("cero.sb")));
    EXPECT_TRUE(log.Contains("\"cero.sb\" gives \"NUM_TURNOS_EVALUACION_VR\" below 1"));
    R sin;
    EXPECT_FALSE(sin.Init(&m_Ministro, StrHandle("sin.sb")));
    EXPECT_TRUE(log.Contains("\"sin.sb\" lacks \"NUM_TURNOS_EVALUACION_VR\""));
}

TEST_F(EconomicReportDefsTest, ChangeOfAValueIsSizedFromTheWindowTotals)
{
    R report;
    TAIGestionEconomicReport& datos = CAIGestionReportTestAccess::Data(report);
    // The record is filled to agree with itself: expenses of 200 over an income of 100 make the
    // value 2.0 for resource 1.
    datos.VRs.vRiqueza[1] = 2.0f;
    datos.ingresosVR.iMatPrimas = 100;
    datos.gastosVR.iMatPrimas = 200;
    // Raising the value is answered in extra expenses, lowering it in extra income. Going from 2.0
    // down to 1.0 with expenses of 200 needs an income of 200, which is 100 more than there is.
    EXPECT_EQ(report.EvaluarCambioVR(1, 0.5f), 50) << "(2.5 x 100) - 200";
    EXPECT_EQ(report.EvaluarCambioVR(1, -1.0f), 100) << "200 / 1 - 100";
    EXPECT_EQ(report.EvaluarCambioVR(1, 0.0f), 0);
    EXPECT_EQ(report.EvaluarCambioVR(4, 0.5f), 0) << "science has no value";
}
