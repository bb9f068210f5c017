// Sieges against a recording world whose armies are worth one point a man: the rebels a siege raises, and
// how far they are weakened against the besieger.
#include "campaign/state/PresenciaMilitar.h"
#include "core/containers/KeyedPoolList.h"
#include "rules/AplicadorEfectosFixture.h"

#include <cstdint>
#include <vector>

namespace
{
/// An army is worth the men of its battalions, its commander aside.
class CConflictosPorHombres final : public CEvaluadorConflictos
{
public:
    explicit CConflictosPorHombres(const CReglasMilitar& militar) : m_Militar(militar) {}
    void GetValorCombateEjercito(TPresenciaMilitar& valor, const CKeyedPoolList& ejercitos) const override
    {
        valor = TPresenciaMilitar();
        for (const CKeyedPoolList::SNode* p = ejercitos.GetFirst(); p != nullptr; p = p->m_pNext)
            if (const auto it = m_Militar.m_Ejercitos.find(p->m_data); it != m_Militar.m_Ejercitos.end())
                for (const uint32_t uID : it->second.m_Batallones)
                    valor.fValorBando += static_cast<float>(m_Militar.GetAtributoBatallon(uID, false));
    }

private:
    const CReglasMilitar& m_Militar;
};

class AplicadorAsedioTest : public AplicadorEfectosTest
{
protected:
    AplicadorAsedioTest() { m_pConflictos = &m_Conflictos; }
    /// The men of the battalions, in order.
    std::vector<uint32_t> Hombres(const std::vector<uint32_t>& batallones) const
    {
        std::vector<uint32_t> hombres;
        for (const uint32_t uID : batallones)
            hombres.push_back(m_Militar.GetAtributoBatallon(uID, false));
        return hombres;
    }

    CConflictosPorHombres m_Conflictos{m_Militar};
};

TEST_F(AplicadorAsedioTest, RebelsLoseMenInPassesUntilTheirShareOfTheirOwnValueIsReached)
{
    Iniciar();
    struct SCaso
    {
        const char* nombre;
        uint32_t uReferencia; ///< the besieger's men
        float fFactor;
        std::vector<uint32_t> esperado;
    };
    // Two rebel armies of two battalions of 4 men: 16 against the besieger.
    const SCaso casos[] = {
        {"down to half of 16 in two passes", 8, 0.5f, {2, 2, 2, 2}},
        {"stops within a pass, after the army that reached it", 8, 0.875f, {3, 3, 4, 4}},
        {"a man each is all that stays when the share cannot be reached", 8, 0.1f, {1, 1, 1, 1}},
        {"never against a stronger besieger", 17, 0.5f, {4, 4, 4, 4}},
        {"as strong as the besieger is weakened", 16, 0.5f, {2, 2, 2, 2}},
        {"a share above the whole weakens nothing", 8, 1.5f, {4, 4, 4, 4}},
    };
    for (const SCaso& caso : casos)
    {
        m_Militar.m_Ejercitos[40].m_Batallones = {41, 42};
        m_Militar.m_Ejercitos[50].m_Batallones = {51, 52};
        m_Militar.m_Ejercitos[60].m_Batallones = {61};
        m_Militar.m_Hombres = {{41, 4}, {42, 4}, {51, 4}, {52, 4}, {61, caso.uReferencia}};
        CKeyedPoolList sitiadores(true);
        sitiadores.Insert(60);
        m_pAplicador->AjustarPoderRebeldes({40, 50}, sitiadores, caso.fFactor);
        EXPECT_EQ(Hombres({41, 42, 51, 52}), caso.esperado) << caso.nombre;
        EXPECT_EQ(m_Militar.m_Hombres.at(61), caso.uReferencia) << caso.nombre;
    }
}

TEST_F(AplicadorAsedioTest, AnAngryBesiegedProvinceRisesWithWeakenedArmiesAgainstTheBesieger)
{
    m_Textos[CEvaluadorReglas::FICHERO_GENERALES] +=
        ".ASEDIOS [ .REBELIONES [ .MAX_EJERCITOS_REBELDES 3 .PODER_MILITAR_PROPORCIONAL 50.0 ] ]";
    Iniciar();
    // Province 7 of country 31, whose player is 3, besieged by player 1's army 60 of 8 men; the siege anger
    // of the rules is 0 here, so a threshold below it is passed.
    CReglasProvincia& provincia = m_Mapa.NuevaProvincia(7);
    provincia.m_uPaisInicial = 31;
    provincia.m_uJugadorInicial = 3;
    provincia.m_fResistencia = -0.5f;
    provincia.m_Ejercitos[1] = {60};
    m_Militar.m_Ejercitos[60].m_Batallones = {61};
    m_Militar.m_Hombres[61] = 8;
    m_Militar.m_uHombresNuevos = 4;

    m_pAplicador->AplicarAsedios(1);
    // As many armies as a province holds (2, below the rules' 3 rebel armies), each a commander and its two
    // line battalions; 16 men against 8, so cut to half of their 16.
    EXPECT_EQ(m_Log, (TRegistroReglas{"guerra 3 1 0 1 1 0",
                                      "batallon 3 7 24", "batallon 3 7 25", "batallon 3 7 25", "ejercito 3 7 501",
                                      "unir 504 502", "unir 504 503",
                                      "batallon 3 7 24", "batallon 3 7 25", "batallon 3 7 25", "ejercito 3 7 505",
                                      "unir 508 506", "unir 508 507",
                                      "aviso 1 1 3 NG_ASEDIOREBELION_AJENA [0,1031]", "calma 7"}));
    EXPECT_EQ(Hombres({502, 503, 506, 507}), (std::vector<uint32_t>{2, 2, 2, 2}));
    EXPECT_EQ(provincia.m_fEnfado, 0.0f);
}
} // namespace
