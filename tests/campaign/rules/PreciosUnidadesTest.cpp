// Prices of battalions and ships on the sample campaign's definitions: each discount alone and together,
// the cap at the list price, forced recruitment only for its troop kinds and only while the player's own
// period record is active, the period lengths, and regeneration with its two truncations.
#include "SampleRulesTest.h"

#include <memory>

namespace
{
// The figures make the two discounts exceed the list price when added: 20 + 90 is 110 % of the raw
// materials and 30 + 90 is 120 % of the population, while money only reaches 35 %. That exercises
// the cap on some resources and not on others.
constexpr const char* kTecnologias =
    ".CUERPO_VOLUNTARIOS [ .PORCENTAJE_REDUCCION_DINERO 10.0 .PORCENTAJE_REDUCCION_MAT_PRIMAS 20.0\n"
    "  .PORCENTAJE_REDUCCION_POBLACION 30.0 ]\n"
    ".NACIONALISMO [ .PORCENTAJE_REDUCCION_DINERO 25.0 .PORCENTAJE_REDUCCION_MAT_PRIMAS 90.0\n"
    "  .PORCENTAJE_REDUCCION_POBLACION 90.0 ]\n"
    ".RECLUTAMIENTO_FORZOSO [ .TURNOS_ESPERA 4 .TURNOS_ACTIVO 2 .PORCENTAJE_AHORRO 50.0 ]\n"
    ".ALTO_MANDO [ ]\n";

class PreciosTest : public SampleRulesTest
{
protected:
    PreciosTest()
    {
        m_Textos[CEvaluadorReglas::FICHERO_TECNOLOGIAS] = kTecnologias;
        // The 75 is the share of the cost still to be paid, not the part taken off: a fully alive
        // infantry battalion costs 30 money out of a list price of 40.
        m_Textos[CEvaluadorReglas::FICHERO_GENERALES] =
            std::string(kGeneralesMinimo) + ".PORCENTAJE_REBAJA_REGENERACION [ .BATALLONES 75.0 ]\n";
        EXPECT_TRUE(Crear());
    }

    /// The player's forced-recruitment period record, active or waiting.
    void Periodo(uint32_t uIDJugador, bool bActivo)
    {
        // The evaluator recognises a period record by kind 3 in uParam1 and the technology's index
        // in uParam2. In uParam3, 0 means active and 1 waiting.
        auto pNoticia = std::make_unique<TNoticiaTurnos>();
        pNoticia->uIDJugador = uIDJugador;
        pNoticia->uParam1 = 3;
        pNoticia->uParam2 = m_Sample.Idx("RECLUTAMIENTO_FORZOSO", DEFCTX_ALL);
        pNoticia->uParam3 = bActivo ? 0 : 1;
        m_World.GetEstado().GetNoticiasTurnos().push_back(std::move(pNoticia));
    }
    // Prices the French definition whoever the player is, so a difference between two players can
    // only come from their technologies and period records.
    sRiquezas Tropa(const char* pszKind, uint32_t uIDJugador) const
    {
        return m_pEvaluador->GetCosteTropa(uIDJugador, m_Sample.Tropa(pszKind, "FRANCIA"));
    }
};

TEST_F(PreciosTest, DiscountsAloneAndTogetherNeverGoBelowZero)
{
    ASSERT_NE(m_Sample.Tropa("INFANTERIA", "FRANCIA"), 0u);
    const sRiquezas lista(40, 5, 20, 100, 0, 0);
    EXPECT_EQ(Tropa("INFANTERIA", m_uFrancia), lista) << "no technology";
    m_World.m_Tecnologias[m_uFrancia] = {"CUERPO_VOLUNTARIOS"};
    EXPECT_EQ(Tropa("INFANTERIA", m_uFrancia), sRiquezas(36, 4, 20, 70, 0, 0));
    m_World.m_Tecnologias[m_uFrancia] = {"NACIONALISMO"};
    // The discount is truncated, not the price: 90 % of 5 raw materials is 4.5, cut to 4, which
    // leaves 1.
    EXPECT_EQ(Tropa("INFANTERIA", m_uFrancia), sRiquezas(30, 1, 20, 10, 0, 0));
    m_World.m_Tecnologias[m_uFrancia] = {"CUERPO_VOLUNTARIOS", "NACIONALISMO"};
    // Both discounts are taken from the list price and added, not chained: 40 - 4 - 10 is 26
    // money, where chaining would give 27. Population would lose 120 of its 100, so it stops at 0.
    EXPECT_EQ(Tropa("INFANTERIA", m_uFrancia), sRiquezas(26, 0, 20, 0, 0, 0)) << "capped, not negative";
    EXPECT_EQ(Tropa("INFANTERIA", m_uAustria), lista) << "another player's technologies";
    EXPECT_EQ(m_pEvaluador->GetCosteTropa(m_uFrancia, 0), sRiquezas()) << "no definition";
}

TEST_F(PreciosTest, ForcedRecruitmentLowersOnlyItsKindsWhileThePlayersOwnPeriodIsActive)
{
    ASSERT_NE(m_Sample.Tropa("MILICIA", "FRANCIA"), 0u);
    const sRiquezas milicia(20, 2, 10, 100, 0, 0);
    m_World.m_Tecnologias[m_uFrancia] = {"RECLUTAMIENTO_FORZOSO"};
    m_World.m_Tecnologias[m_uAustria] = {"RECLUTAMIENTO_FORZOSO"};
    EXPECT_EQ(Tropa("MILICIA", m_uFrancia), milicia) << "no period record";

    // Austria's waiting record goes in first, so a search that ignored the player and took the
    // first record would give France the wrong answer.
    Periodo(m_uAustria, false);
    Periodo(m_uFrancia, true);
    EXPECT_TRUE(
        m_pEvaluador->IsReclutamientoForzosoAplicable(m_uFrancia, m_Sample.Tropa("MILICIA", "FRANCIA")));
    EXPECT_EQ(Tropa("MILICIA", m_uFrancia), sRiquezas(10, 1, 5, 50, 0, 0)) << "food is saved too";
    EXPECT_EQ(Tropa("MILICIA", m_uAustria), milicia) << "its period is the waiting one";
    EXPECT_EQ(Tropa("INFANTERIA", m_uFrancia), sRiquezas(40, 5, 20, 100, 0, 0)) << "not a forced kind";
    const uint32_t uFragata = m_Sample.Barco("FRAGATA", "FRANCIA");
    // This is the frigate's full list price: the active period does not touch ships.
    EXPECT_EQ(m_pEvaluador->GetCosteBarco(m_uFrancia, uFragata), sRiquezas(200, 150, 20, 50, 5, 0));

    m_World.m_Tecnologias[m_uFrancia] = {"CUERPO_VOLUNTARIOS", "NACIONALISMO", "RECLUTAMIENTO_FORZOSO"};
    // Money loses 2 + 5 + 10 of 20, leaving 3. Food loses only the 50 % of forced recruitment, 10
    // to 5, because the other two technologies do not reduce it.
    EXPECT_EQ(Tropa("MILICIA", m_uFrancia), sRiquezas(3, 0, 5, 0, 0, 0)) << "all three, capped";
    // Money is 200 - 20 - 50. Raw materials would lose 30 + 135 of 150 and population 15 + 45 of
    // 50, so both stop at 0.
    EXPECT_EQ(m_pEvaluador->GetCosteBarco(m_uFrancia, uFragata), sRiquezas(130, 0, 20, 0, 5, 0));

    m_World.m_Tecnologias[m_uFrancia] = {};
    EXPECT_EQ(Tropa("MILICIA", m_uFrancia), milicia) << "the record alone does not apply";
}

TEST_F(PreciosTest, PeriodLengthsBelongToTheForcedRecruitmentTechnologyOnly)
{
    const uint32_t uIdx = m_Sample.Idx("RECLUTAMIENTO_FORZOSO", DEFCTX_TECNOLOGIAS);
    ASSERT_NE(uIdx, 0u);
    EXPECT_EQ(m_pEvaluador->GetTurnosActivosReclutamientoForzoso(uIdx), 2u);
    EXPECT_EQ(m_pEvaluador->GetTurnosEsperaReclutamientoForzoso(uIdx), 4u);
    const uint32_t uOtra = m_Sample.Idx("TEC_COMERCIO", DEFCTX_TECNOLOGIAS);
    EXPECT_EQ(m_pEvaluador->GetTurnosActivosReclutamientoForzoso(uOtra), 0u);
    EXPECT_EQ(m_pEvaluador->GetTurnosEsperaReclutamientoForzoso(0), 0u);
}

TEST_F(PreciosTest, RegenerationChargesTheLifeKeptThenThePercentageEachTruncated)
{
    struct SCase
    {
        int32_t iVidaActual;
        int32_t iVidaTotal;
        sRiquezas coste;
    };
    // With 380 of 1000 life, money goes 40 to 15.2, cut to 15, then to 11.25, cut to 11. The raw
    // materials alone reveal the first cut: without it, 1.9 x 0.75 would be 1.425 and leave 1. A
    // total life of 0 must give an empty cost rather than a division by zero.
    for (const SCase& c : {SCase{1000, 1000, sRiquezas(30, 3, 15, 75, 0, 0)},
                           // 5 x 0.38 is 1.9, cut to 1 before the 75 % makes 0 of it.
                           SCase{380, 1000, sRiquezas(11, 0, 5, 28, 0, 0)}, SCase{0, 1000, sRiquezas()},
                           SCase{500, 0, sRiquezas()}})
    {
        const SBatallon* pBatallon = Batallon("INFANTERIA", c.iVidaActual, c.iVidaTotal);
        ASSERT_NE(pBatallon, nullptr);
        EXPECT_EQ(m_pEvaluador->GetCosteRegeneracionBatallon(pBatallon->uIDBatallon, m_uFrancia), c.coste)
            << c.iVidaActual << "/" << c.iVidaTotal;
    }
    EXPECT_EQ(m_pEvaluador->GetCosteRegeneracionBatallon(99999, m_uFrancia), sRiquezas()) << "no battalion";
}
} // namespace
