// A player's troop figures: the action flags officer training and advanced infantry add within the type's
// own, each military technology's bonus by arm (a whole percentage giving one point less), and a quest's
// attack multiplier replacing every damage bonus.
#include "SampleRulesTest.h"

#include "app/services/DescTropaSource.h"

#include <map>

namespace
{
// Checks the combat figures the evaluator derives for a player and a troop type. A stub source
// hands out a plain 10 for the figures under test, so whatever exceeds 10 in a result comes from
// the technologies or the quest multiplier placed in the fake world. The fixture sets the rule
// text and the stub before Crear(); the tests then change the world and ask again without building
// a new evaluator, so its answers have to follow the current state.
constexpr uint32_t kInfanteria = 0x1;
constexpr uint32_t kCaballeria = 0x80;
constexpr uint32_t kArtilleria = 0x1000;

/// Every figure 10; artillery may take no action but the first.
class CDescTropasDiez final : public IDescTropaSource
{
public:
    // Rewrites the entry on each call and returns a reference into the map. std::map nodes do not
    // move, so a reference obtained earlier stays valid when other types or levels are added.
    const TDescTropa& GetTroopDesc(uint32_t tipoTropa, uint32_t level) const override
    {
        TDescTropa& desc = m_Descs[{tipoTropa, level}];
        desc.m_uResDis = desc.m_uResCar = desc.m_uResCue = 10;
        desc.m_uModDanDis = desc.m_uModDanCar = desc.m_uModDanCue = 10;
        desc.m_uPrecDis[0] = desc.m_uPrecDis[1] = desc.m_uPrecDis[2] = 10;
        desc.m_uFlagsAccionesDisponiblesIniciales = 0x1;
        // 0x13 is 0x1, 0x2 and 0x10 together, which leaves room for both flags that technologies
        // add; artillery's 0x1 leaves none.
        desc.m_uFlagsAccionesDisponibles = tipoTropa == kArtilleria ? 0x1 : 0x13;
        return desc;
    }

private:
    mutable std::map<std::pair<uint32_t, uint32_t>, TDescTropa> m_Descs;
};

class DescTropaJugadorTest : public SampleRulesTest
{
protected:
    DescTropaJugadorTest()
    {
        m_Textos[CEvaluadorReglas::FICHERO_TECNOLOGIAS] =
            ".MANIOBRAS_MILITARES [ .MEJORA_RESISTENCIA_CUERPO_A_CUERPO 20.0 .MEJORA_DANYO_DIST_FUSILES 15.0 "
            "]\n"
            ".INSTRUCCION_OFICIALES [ .MEJORA_DANYO_CARGA 10.0 ]\n"
            ".MANIOBRAS_NACIONALES [ .MEJORA_AREA_DANYO_ARTILLERIA 20.0 .MEJORA_RESISTENCIA_ARTILLERIA 7.9 "
            "]\n"
            ".ALTO_MANDO [ .MEJORA_DANYO_CUERPO_A_CUERPO 30.0 .MEJORA_DANYO_CARGA 25.0 ]\n";
        m_Servicios.pModeloCombate = &m_Descs;
        EXPECT_TRUE(Crear());
    }
    void Todas()
    {
        // INFANTERIA_AVANZADA has no block in the rule text: it counts for the action flags and
        // brings no figure.
        m_World.m_Tecnologias[m_uFrancia] = {"MANIOBRAS_MILITARES", "INSTRUCCION_OFICIALES",
                                             "MANIOBRAS_NACIONALES", "ALTO_MANDO", "INFANTERIA_AVANZADA"};
    }
    CDescTropasDiez m_Descs;
};

TEST_F(DescTropaJugadorTest, ActionFlagsGrowWithTheTechnologiesWithinTheTypesOwn)
{
    EXPECT_EQ(m_pEvaluador->GetAccionesDisponibles(kInfanteria, 0, m_uFrancia), 0x1u);
    m_World.m_Tecnologias[m_uFrancia] = {"INSTRUCCION_OFICIALES"};
    EXPECT_EQ(m_pEvaluador->GetAccionesDisponibles(kInfanteria, 0, m_uFrancia), 0x3u);
    Todas();
    // Officer training adds 0x2 and advanced infantry 0x10 to the initial 0x1, making 0x13.
    // Limited to artillery's own 0x1, the same technologies leave 0x1.
    EXPECT_EQ(m_pEvaluador->GetAccionesDisponibles(kInfanteria, 2, m_uFrancia), 0x13u);
    EXPECT_EQ(m_pEvaluador->GetAccionesDisponibles(kArtilleria, 0, m_uFrancia), 0x1u);
    EXPECT_EQ(m_pEvaluador->GetAccionesDisponibles(kInfanteria, 0, 9999), 0x1u) << "no such player";
    EXPECT_EQ(m_pEvaluador->GetDescTropaJugador(m_uFrancia, kInfanteria, 0).m_uFlagsAccionesDisponibles,
              0x13u);
}

TEST_F(DescTropaJugadorTest, EachArmGainsItsTechnologiesBonusesOnePointUnderThePercentage)
{
    const TDescTropa sin = m_pEvaluador->GetDescTropaJugador(m_uFrancia, kInfanteria, 0);
    EXPECT_EQ(sin.m_uResCue, 10u);
    EXPECT_EQ(sin.m_uModDanCue, 10u);
    Todas();

    const TDescTropa infanteria = m_pEvaluador->GetDescTropaJugador(m_uFrancia, kInfanteria, 0);
    // The bonus is added as points, not as a share of the base: 10 + (20 - 1) = 29.
    EXPECT_EQ(infanteria.m_uResCue, 29u) << "20 % gives 19";
    EXPECT_EQ(infanteria.m_uModDanDis, 24u);
    EXPECT_EQ(infanteria.m_uModDanCar, 10u);
    EXPECT_EQ(infanteria.m_uModDanCue, 39u);
    EXPECT_EQ(infanteria.m_uResDis, 10u);
    EXPECT_EQ(infanteria.m_uPrecDis[1], 10u);

    const TDescTropa caballeria = m_pEvaluador->GetDescTropaJugador(m_uFrancia, kCaballeria, 0);
    EXPECT_EQ(caballeria.m_uResCue, 29u);
    EXPECT_EQ(caballeria.m_uModDanDis, 24u);
    // The point is lost per technology, not once on the sum: 10 % gives 9 and 25 % gives 24, so 43
    // and not 44.
    EXPECT_EQ(caballeria.m_uModDanCar, 10u + 9u + 24u);
    EXPECT_EQ(caballeria.m_uModDanCue, 10u);

    const TDescTropa artilleria = m_pEvaluador->GetDescTropaJugador(m_uFrancia, kArtilleria, 0);
    for (const uint32_t uPrecision : artilleria.m_uPrecDis)
        EXPECT_EQ(uPrecision, 29u);
    // 7.9 is cut to 7 and loses no further point: 10 + 7 = 17.
    EXPECT_EQ(artilleria.m_uResDis, 17u) << "the resistance is a plain number, truncated";
    EXPECT_EQ(artilleria.m_uResCar, 17u);
    EXPECT_EQ(artilleria.m_uResCue, 17u);
    EXPECT_EQ(artilleria.m_uModDanDis, 10u) << "no infantry or cavalry bonus";
    EXPECT_EQ(artilleria.m_uModDanCar, 10u);
    EXPECT_EQ(artilleria.m_uModDanCue, 10u);

    EXPECT_EQ(m_pEvaluador->GetDescTropaJugador(m_uAustria, kInfanteria, 0).m_uResCue, 10u);
}

TEST_F(DescTropaJugadorTest, AQuestAttackMultiplierReplacesEveryDamageBonus)
{
    Todas();
    m_World.m_MultiplicadorAtaque[m_uFrancia] = 50;
    for (const uint32_t uTipo : {kInfanteria, kCaballeria, kArtilleria})
    {
        const TDescTropa desc = m_pEvaluador->GetDescTropaJugador(m_uFrancia, uTipo, 1);
        // 50 becomes 49 and stands alone: neither the base 10 nor the technologies' points are
        // added, and artillery, without a technology bonus to damage, gets it too.
        EXPECT_EQ(desc.m_uModDanDis, 49u) << uTipo;
        EXPECT_EQ(desc.m_uModDanCar, 49u) << uTipo;
        EXPECT_EQ(desc.m_uModDanCue, 49u) << uTipo;
    }
    EXPECT_EQ(m_pEvaluador->GetDescTropaJugador(m_uFrancia, kInfanteria, 1).m_uResCue, 29u)
        << "resistances keep their bonus";
}
} // namespace
