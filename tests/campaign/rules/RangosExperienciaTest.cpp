// Experience ranks on rising land, naval and commander thresholds: ranks, thresholds, one-rank rises,
// battle increments, progress bars with their fall back to a reached rank, and starting ranks from the
// training buildings where a unit is raised.
#include "RulesTestSupport.h"

#include "support/FakeCampaignWorld.h"
#include "support/ResBatallaExperiencia.h"
#include "support/SampleCampaign.h"

#include <cstdint>

namespace
{
// Commander ranks are single bits, each twice the one before, unlike the ranks 0 to 4 of
// battalions and ships. A value with two of these bits, or with none, is no rank.
constexpr uint32_t kTeniente = 0x40000;
constexpr uint32_t kCapitan = 0x80000;
constexpr uint32_t kGeneral = 0x100000;
constexpr uint32_t kMariscal = 0x200000;

class RangosTest : public RulesTest
{
protected:
    RangosTest()
    {
        // The text goes in before Init loads it. The evaluator is already usable here because
        // members are initialised before the constructor's body runs.
        m_Textos[CEvaluadorReglas::FICHERO_RES_BATALLA] = kResBatallaExperiencia;
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed Init is only
        // recorded and the test body still runs.
        EXPECT_TRUE(Init(m_Evaluador));
    }
    CEvaluadorReglas m_Evaluador{CEvaluadorReglas::SServicios()};
};

TEST_F(RangosTest, ExperienceGivesTheRankWhoseThresholdItReaches)
{
    struct SCase
    {
        uint32_t uExp;
        uint32_t uTierra;
        uint32_t uMar;
    };
    // The rows sit on and beside the thresholds, 10, 30, 60 and 100 on land and 20, 40, 80 and 160
    // at sea. With 30 a battalion has just reached rank 2, while a ship stays at 1 until 40.
    for (const SCase& c :
         {SCase{0, 0, 0}, SCase{9, 0, 0}, SCase{10, 1, 0}, SCase{20, 1, 1}, SCase{29, 1, 1}, SCase{30, 2, 1},
          SCase{59, 2, 2}, SCase{99, 3, 3}, SCase{100, 4, 3}, SCase{160, 4, 4}, SCase{UINT32_MAX, 4, 4}})
    {
        EXPECT_EQ(m_Evaluador.GetRangoBatallon(c.uExp), c.uTierra) << c.uExp;
        // Merged battalions are expected to follow the same land thresholds as ordinary ones.
        EXPECT_EQ(m_Evaluador.GetRangoBatallonFusion(c.uExp), c.uTierra) << c.uExp;
        EXPECT_EQ(m_Evaluador.GetRangoBarco(c.uExp), c.uMar) << c.uExp;
    }
}

TEST_F(RangosTest, ThresholdsOfARankAndOfTheNextOneAndNoneOutsideTheRanks)
{
    // The last two entries of both tables answer for the ranks 5 and 0xFFFFFFFF, which do not
    // exist and read as 0.
    const uint32_t tierra[] = {0, 10, 30, 60, 100, 0, 0};
    // Naval rank 0 has a threshold of its own, 2, where the land one is 0.
    const uint32_t mar[] = {2, 20, 40, 80, 160, 0, 0};
    const uint32_t rangos[] = {0, 1, 2, 3, 4, 5, 0xFFFFFFFF};
    for (uint32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(m_Evaluador.GetExpRangoBatallon(rangos[i]), tierra[i]) << rangos[i];
        EXPECT_EQ(m_Evaluador.GetExpRangoBarco(rangos[i]), mar[i]) << rangos[i];
        // From rank 4 on there is no next rank, so the index moves to a 0 entry. For 0xFFFFFFFF
        // this also catches a wrapped addition: rank + 1 would be 0 and the naval answer 2 instead
        // of 0.
        const uint32_t uSiguiente = i < 4 ? i + 1 : 5;
        EXPECT_EQ(m_Evaluador.GetExpSiguienteRangoBatallon(rangos[i]), tierra[uSiguiente]) << rangos[i];
        EXPECT_EQ(m_Evaluador.GetExpSiguienteRangoBarco(rangos[i]), mar[uSiguiente]) << rangos[i];
    }
    EXPECT_EQ(m_Evaluador.GetExpSiguienteRangoMando(kTeniente), 50u);
    EXPECT_EQ(m_Evaluador.GetExpSiguienteRangoMando(kCapitan), 150u);
    EXPECT_EQ(m_Evaluador.GetExpSiguienteRangoMando(kGeneral), 350u);
    EXPECT_EQ(m_Evaluador.GetExpSiguienteRangoMando(kMariscal), 0u);
    // Two bits together match no rank, so the answer is 0, the same as for the highest rank.
    EXPECT_EQ(m_Evaluador.GetExpSiguienteRangoMando(kTeniente | kCapitan), 0u);
    EXPECT_EQ(m_Evaluador.GetExpSiguienteRangoMando(0), 0u);
}

TEST_F(RangosTest, AUnitRisesOneRankAtMostAndNeverFalls)
{
    EXPECT_EQ(CEvaluadorReglas::GetRangoSiguiente(0), 1u);
    EXPECT_EQ(CEvaluadorReglas::GetRangoSiguiente(3), 4u);
    // The highest rank, and a value beyond it, come back unchanged.
    EXPECT_EQ(CEvaluadorReglas::GetRangoSiguiente(4), 4u);
    EXPECT_EQ(CEvaluadorReglas::GetRangoSiguiente(7), 7u);

    // 5 + 200 = 205 passes the threshold of rank 4, yet the battalion only goes from 1 to 2.
    EXPECT_EQ(m_Evaluador.SubirRangoBatallon(1, 5, 200), 2u) << "one rank, not four";
    EXPECT_EQ(m_Evaluador.SubirRangoBatallon(1, 5, 4), 1u) << "the increment reaches no new rank";
    // 0 + 5 earns rank 0 only, but the rank already held is kept.
    EXPECT_EQ(m_Evaluador.SubirRangoBatallon(3, 0, 5), 3u) << "a rank above the experience stays";
    EXPECT_EQ(m_Evaluador.SubirRangoBatallon(4, 500, 500), 4u);
    // A plain 32-bit sum would wrap round to 4, below the first threshold of 10, and leave the
    // rank at 0.
    EXPECT_EQ(m_Evaluador.SubirRangoBatallon(0, UINT32_MAX, 5), 1u) << "experience does not wrap to 0";
    EXPECT_EQ(m_Evaluador.SubirRangoBarco(0, 15, 5), 1u);
    // 10 + 5 = 15 would be enough for rank 1 on land, but ships need 20.
    EXPECT_EQ(m_Evaluador.SubirRangoBarco(0, 10, 5), 0u) << "naval thresholds";
}

TEST_F(RangosTest, BattlesGiveTheIncrementOfTheirDifficultyOrOfTheFlight)
{
    struct SCase
    {
        uint32_t uDificultad;
        bool bHuida;
        uint32_t uTierra;
        uint32_t uMar;
    };
    // Difficulties 0 to 2 have increments of their own and 3 gives nothing. A flight ignores the
    // difficulty, so even 7 gives the flight's 1 and 2.
    for (const SCase& c : {SCase{0, false, 3, 4}, SCase{1, false, 5, 6}, SCase{2, false, 8, 9},
                           SCase{3, false, 0, 0}, SCase{1, true, 1, 2}, SCase{7, true, 1, 2}})
    {
        EXPECT_EQ(m_Evaluador.GetIncExpBatallon(c.uDificultad, c.bHuida), c.uTierra) << c.uDificultad;
        EXPECT_EQ(m_Evaluador.GetIncExpBarco(c.uDificultad, c.bHuida), c.uMar) << c.uDificultad;
    }
}

TEST_F(RangosTest, ProgressMeasuresWithinTheRankTheExperienceReaches)
{
    // Progress is the experience above the rank's threshold divided by the span to the next one:
    // (45 - 30) / (60 - 30) = 0.5.
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoBatallon(45, 2), 0.5f);
    // 20 lies below rank 3's threshold of 60, so it is measured in rank 1: (20 - 10) / (30 - 10).
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoBatallon(20, 3), 0.5f) << "falls back to rank 1";
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoBatallon(5, 3), 0.5f) << "falls back to rank 0, from 0";
    // The highest rank has no span to measure and reads as complete, even with 7 points of
    // experience.
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoBatallon(7, 4), 1.0f);
    // 1 / 20 = 0.05. Measured from the naval rank 0 threshold of 2, the result would be negative.
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoBarco(1, 0), 0.05f) << "rank 0 starts at 0, not NOVATO";
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoBarco(60, 2), 0.5f);

    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoMando(25, kTeniente), 0.5f);
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoMando(100, kCapitan), 0.5f);
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoMando(250, kGeneral), 0.5f);
    // 100 does not reach the general's 150, so the span is the captain's: (100 - 50) / (150 - 50).
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoMando(100, kGeneral), 0.5f) << "measured as a captain";
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoMando(20, kGeneral), 0.4f) << "measured from 0 to captain";
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoMando(0, kMariscal), 1.0f);
    EXPECT_FLOAT_EQ(m_Evaluador.GetProgresoRangoMando(20, 0x3), 1.0f) << "no commander rank";
}

TEST_F(RulesTest, ProgressOnThresholdsThatDoNotRiseIsComplete)
{
    m_Textos[CEvaluadorReglas::FICHERO_RES_BATALLA] =
        ".EXP_RANGOS_BATALLON [ .MEDIO 10 .EXPERIMENTADO 10 .VETERANO 5 .ELITE 100 ]\n"
        ".EXP_RANGOS_MANDOS [ .CAPITAN 50 .GENERAL 20 .MARISCAL 350 ]\n";
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    ASSERT_TRUE(Init(evaluador));
    // The thresholds of ranks 1 and 2 are both 10, so the plain formula would divide 0 by 0.
    EXPECT_FLOAT_EQ(evaluador.GetProgresoRangoBatallon(10, 1), 1.0f) << "a span of 0";
    EXPECT_FLOAT_EQ(evaluador.GetProgresoRangoBatallon(12, 2), 1.0f) << "a falling span";
    // The captain's span runs from 50 down to 20, where the plain formula would give (60 - 50) /
    // (20 - 50), a negative bar.
    EXPECT_FLOAT_EQ(evaluador.GetProgresoRangoMando(60, 0x80000), 1.0f) << "a falling span";
}

class RangoInicialTest : public RulesTest
{
protected:
    CSampleCampaign m_Sample;
};

TEST_F(RangoInicialTest, NewUnitsStartAtTheRankOfTheTrainingBuildingsOfTheirProvince)
{
    CFakeCampaignWorld world(m_Sample.m_Defs);
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    ASSERT_TRUE(Init(evaluador, &world));
    const uint32_t uFrancia = world.Jugador("JUG_FRANCIA");
    const uint32_t uAustria = world.Jugador("JUG_AUSTRIA");
    const uint32_t uProvenza = world.Provincia("PROVENZA");
    // An unknown player also starts at rank 0, so without these checks a failed lookup would let
    // the first expectations pass for the wrong reason.
    ASSERT_NE(uFrancia, 0u);
    ASSERT_NE(uProvenza, 0u);
    EXPECT_EQ(evaluador.GetRangoInicialBatallon(uFrancia, uProvenza), 0u);
    EXPECT_EQ(evaluador.GetRangoInicialBarco(uFrancia, uProvenza), 0u);

    // Buildings are kept by player as pairs of name and province, and both parts count in the
    // checks below. They are added after Init, so the rank must come from the world at the time of
    // the call.
    world.m_Construcciones[uFrancia] = {{"CAMPO_ENTRENAMIENTO", uProvenza}, {"ESCUELA_ARMADA", uProvenza}};
    EXPECT_EQ(evaluador.GetRangoInicialBatallon(uFrancia, uProvenza), 1u);
    EXPECT_EQ(evaluador.GetRangoInicialBarco(uFrancia, uProvenza), 1u);
    // A further training building in the same province lifts the battalions' starting rank from 1
    // to 2.
    world.m_Construcciones[uFrancia].insert({"CAMPO_TIRO", uProvenza});
    EXPECT_EQ(evaluador.GetRangoInicialBatallon(uFrancia, uProvenza), 2u);

    EXPECT_EQ(evaluador.GetRangoInicialBatallon(uFrancia, uProvenza + 1), 0u) << "another province";
    EXPECT_EQ(evaluador.GetRangoInicialBatallon(uAustria, uProvenza), 0u) << "another player's buildings";
    EXPECT_EQ(evaluador.GetRangoInicialBatallon(9999, uProvenza), 0u) << "no such player";
}

TEST_F(RangoInicialTest, TechnologiesCountOnlyForAPlayerThatHasThem)
{
    CFakeCampaignWorld world(m_Sample.m_Defs);
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    ASSERT_TRUE(Init(evaluador, &world));
    const uint32_t uFrancia = world.Jugador("JUG_FRANCIA");
    world.m_Tecnologias[uFrancia] = {"CUERPO_VOLUNTARIOS"};
    EXPECT_TRUE(evaluador.HasCuerpoVoluntarios(uFrancia));
    EXPECT_FALSE(evaluador.HasNacionalismo(uFrancia));
    // The answer has to change without another Init, so technologies are read from the world on
    // each call.
    world.m_Tecnologias[uFrancia].insert("NACIONALISMO");
    EXPECT_TRUE(evaluador.HasNacionalismo(uFrancia));
    EXPECT_FALSE(evaluador.HasCuerpoVoluntarios(world.Jugador("JUG_AUSTRIA")));
    EXPECT_FALSE(evaluador.HasCuerpoVoluntarios(9999));
}

TEST(CalcularDevolucionTest, RefundsTheShareOfMoneyRawMaterialsAndPopulationLeft)
{
    const sRiquezas coste(200, 100, 50, 30, 40, 60);
    const TPorcentajeDevolucionLicencia porcentajes{50.0f, 20.0f, 10.0f};
    struct SCase
    {
        float fFraccion;
        sRiquezas esperada;
    };
    // Each amount is cost times share times its percentage, with decimals cut off. At 0.5 the
    // fourth one is 30 * 0.5 * 10% = 1.5, which gives 1; at a third the first two are 33.3 and
    // 6.6, which give 33 and 6. Amounts without a percentage, the third, fifth and sixth, are
    // never refunded.
    for (const SCase& c :
         {SCase{1.0f, sRiquezas(100, 20, 0, 3, 0, 0)}, SCase{0.5f, sRiquezas(50, 10, 0, 1, 0, 0)},
          SCase{0.33333334f, sRiquezas(33, 6, 0, 1, 0, 0)}, SCase{0.0f, sRiquezas()}})
        EXPECT_EQ(CEvaluadorReglas::CalcularDevolucion(c.fFraccion, coste, porcentajes), c.esperada)
            << c.fFraccion;
}
} // namespace
