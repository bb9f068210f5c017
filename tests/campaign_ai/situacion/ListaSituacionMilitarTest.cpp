// The military situation list: removal by kind, its order, comparisons of two situations, searches and the
// scores the military minister reads.
#include "campaign_ai/situacion/ListaSituacionMilitar.h"

#include "ItemsSituacion.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Builds a reinforcement item, whose value of 0 means met. Each caller in this file passes the raw
// pointer to a list or a CRefValoracion, and no test deletes it.
TValoracionRefuerzos* Refuerzos(float fValor)
{
    auto* p = new TValoracionRefuerzos();
    p->fValor = fValor;
    return p;
}

// Reduces the list to its kinds in stored order, so that one vector comparison checks both which
// items remain and how they are ordered.
std::vector<uint32_t> Tipos(const CAIGestion_ListaSituacionMilitar& lista)
{
    std::vector<uint32_t> out;
    for (const CRefValoracion& r : lista.GetItems())
        out.push_back(r->GetTipo());
    return out;
}
} // namespace

TEST(ListaSituacionMilitarTest, KindsAreRemovedByMaskAndTheRestSortedInTheSituationsOrder)
{
    CAIGestion_ListaSituacionMilitar lista(7, 500);
    lista.Add(new TValoracionAmenazaNaval());
    lista.Add(NuevaProvincia(32, 0.0f, 2));
    lista.Add(Refuerzos(1.0f));
    lista.Add(new TValoracionComida());
    lista.Add(new TValoracionMar());
    lista.Add(NuevaProvincia(8192, 0.0f, 2));
    // Taken before any removal, as the reference for the empty mask below: a mask of 0 must change
    // neither content nor order.
    const std::vector<uint32_t> todos = Tipos(lista);
    lista.RemoveKinds(0);
    EXPECT_EQ(Tipos(lista), todos);
    lista.RemoveKinds(TV_MAR | TV_REFUERZOS);
    EXPECT_EQ(Tipos(lista), (std::vector<uint32_t>{TV_AMENAZA_NAVAL, 32, TV_COMIDA, 8192})) << "order kept";
    // Both items return at the end, so the list runs naval threat, 32, food, 8192, reinforcements,
    // sea. Sort therefore has to move items forwards and backwards to reach the expected order.
    lista.Add(Refuerzos(1.0f));
    lista.Add(new TValoracionMar());
    lista.Sort();
    EXPECT_EQ(Tipos(lista),
              (std::vector<uint32_t>{TV_COMIDA, 32, TV_MAR, TV_REFUERZOS, 8192, TV_AMENAZA_NAVAL}));
    lista.RemoveKinds(kTiposTodos);
    EXPECT_TRUE(lista.GetItems().empty());
}

TEST(ListaSituacionMilitarTest, TwoSituationsCompareAtTheirFirstDifferingItem)
{
    // Results read from x's side: 1 when x is nearer to met, 0 when y is, 2 for no difference.
    // With 2 against 3 the smaller value wins, hence 1.
    struct
    {
        float fX;
        float fY;
        uint32_t uEsperado;
    } const kItems[] = {
        {0.0f, 0.0f, 2}, // both met: no difference whatever the values
        {0.0f, 3.0f, 1}, // x met
        {3.0f, 0.0f, 0}, // y met
        {2.0f, 3.0f, 1}, // x nearer to met
        {3.0f, 2.0f, 0}, {2.0f, 2.0f, 2},
    };
    for (const auto& c : kItems)
    {
        const CRefValoracion x(Refuerzos(c.fX));
        const CRefValoracion y(Refuerzos(c.fY));
        EXPECT_EQ(CAIGestion_ListaSituacionMilitar::CompareItems(*x, *y), c.uEsperado) << c.fX << " " << c.fY;
    }

    CAIGestion_ListaSituacionMilitar a(7, 4);
    CAIGestion_ListaSituacionMilitar b(7, 4);
    // Starts out set on purpose, so the check after the tie proves that Compare clears the
    // reference and does not merely leave it alone.
    CRefValoracion item(Refuerzos(9.0f));
    a.Add(Refuerzos(2.0f));
    b.Add(Refuerzos(2.0f));
    EXPECT_EQ(a.Compare(b, item), 2u);
    EXPECT_FALSE(item) << "none handed out";

    // A discarded item is skipped in both lists; a longer list is compared over the shorter length.
    TValoracionProvincia* pDescartada = NuevaProvincia(16, 0.5f, 3);
    // Without enemies this foreign item is discarded. At the second position a.Compare(b) passes
    // over the pair, and the third pair, 1 against 4, decides for a; b's fourth item has no
    // partner.
    pDescartada->bEnemigos = false;
    a.Add(pDescartada);
    b.Add(NuevaProvincia(16, -1.0f, 3));
    const TValoracionRefuerzos* pMejor = Refuerzos(1.0f);
    a.Add(pMejor);
    b.Add(Refuerzos(4.0f));
    b.Add(Refuerzos(0.0f));
    EXPECT_EQ(a.Compare(b, item), 1u);
    // Compares addresses, not values: the reference handed out is the winning item itself, taken
    // from the list that was asked.
    EXPECT_EQ(item.Get(), pMejor);
    // Both directions answer 1, so the comparison is not symmetric. A caller cannot derive b
    // against a by swapping the result of a against b.
    EXPECT_EQ(b.Compare(a, item), 1u)
        << "b's met foreign province counts, a's discarded one is skipped only on a's side";
}

TEST(ListaSituacionMilitarTest, TheBestProvinceItemIsTheFirstUnmetOrElseTheMetOneOfGreatestValue)
{
    CAIGestion_ListaSituacionMilitar lista(7, 8);
    EXPECT_FALSE(lista.GetBestProvinceItem());
    // Not a province item, so it must never come back from the search; the static_casts below rely
    // on that.
    lista.Add(Refuerzos(5.0f));
    lista.Add(NuevaProvincia(32, 0.5f, 1));  // met, value -0.5
    lista.Add(NuevaProvincia(32, 0.25f, 2)); // met, value -0.25: the greater
    lista.Add(NuevaProvincia(32, 0.75f, 3));
    EXPECT_EQ(static_cast<const TValoracionProvincia&>(*lista.GetBestProvinceItem()).uNodo, 2u);
    lista.Add(NuevaProvincia(32, -0.1f, 4)); // unmet
    lista.Add(NuevaProvincia(32, -0.9f, 5)); // unmet with a larger value, but later
    // Node 4 has value 0.1 and node 5 has 0.9. Among unmet items list order decides and the value
    // is not weighed.
    EXPECT_EQ(static_cast<const TValoracionProvincia&>(*lista.GetBestProvinceItem()).uNodo, 4u);

    // Two items share node 6 and differ in horizon, 2 and 3. The search needs both keys; the kind
    // 256 shows which one it found.
    lista.Add(NuevaProvincia(16, 0.0f, 6, 2));
    lista.Add(NuevaProvincia(256, 0.0f, 6, 3));
    const TValoracionProvincia* p = lista.FindProvinceItem(6, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTipo(), 256u);
    EXPECT_EQ(lista.FindProvinceItem(6, 4), nullptr);
}

TEST(ListaSituacionMilitarTest, GroupScoresAverageTheLastHorizonsBalancesOfThePlayersProvinces)
{
    CAIGestion_ListaSituacionMilitar lista(7, 8);
    // With no items the second group scores a full 1 and the first group 0, because the first
    // group's score is 1 minus its average.
    EXPECT_FLOAT_EQ(lista.ScoreSecondGroup(7), 1.0f);
    EXPECT_FLOAT_EQ(lista.ScoreFirstGroup(7), 0.0f);
    lista.Add(NuevaProvincia(4, 0.5f, 1));          // capped: 1.0
    lista.Add(NuevaProvincia(128, -0.5f, 2));       // 0.5
    lista.Add(NuevaProvincia(128, -0.9f, 3, 4));    // another horizon
    lista.Add(NuevaProvincia(128, -0.9f, 3, 5, 8)); // another empire
    lista.Add(NuevaProvincia(2, -0.75f, 1));        // 0.25
    lista.Add(NuevaProvincia(16, -0.25f, 5));       // 0.75
    // Kinds 4 and 128 form this group: each gives 1 + balance, capped at 1, so (1.0 + 0.5) / 2 =
    // 0.75. The items of horizon 4 and empire 8 stay out.
    EXPECT_FLOAT_EQ(lista.ScoreSecondGroup(7), 0.75f);
    // Kinds 2 and 16 give 0.25 and 0.75, an average of 0.5, which is then taken from 1.
    EXPECT_FLOAT_EQ(lista.ScoreFirstGroup(7), 1.0f - 0.5f);
    EXPECT_FLOAT_EQ(lista.ScoreFirstGroup(9), 0.0f);
}

TEST(ListaSituacionMilitarTest, WeightedSatisfactionAndTheRelativeGainOfAnotherSituation)
{
    CAIGestion_ListaSituacionMilitar a(7, 8);
    a.Add(NuevaProvincia(32, 0.5f, 1));   // met own: +1
    a.Add(NuevaProvincia(2, -0.5f, 2));   // unmet: value 0.5 -> +0.5, then the weight is 1 / (3 - 2)
    a.Add(NuevaProvincia(256, 0.25f, 3)); // value 0.25 -> +0.75; unmet at horizon 5 and last: no division
    a.Add(Refuerzos(3.0f));               // another kind
    float fSuma = 0.0f;
    float fCuenta = 0.0f;
    // The mask leaves out the reinforcements, so the count is 3 and not 4. The sum is 1 + 0.5 +
    // 0.75 = 2.25.
    a.WeightedSatisfaction(kTiposProvincia, fSuma, fCuenta);
    EXPECT_FLOAT_EQ(fSuma, 2.25f);
    EXPECT_FLOAT_EQ(fCuenta, 3.0f);

    CAIGestion_ListaSituacionMilitar b(7, 8);
    b.Add(NuevaProvincia(32, -2.0f, 1)); // value 2: 1 - 2 = -1, then the weight is 1 / (2 - 1)
    b.Add(NuevaProvincia(16, -0.5f, 2)); // value -0.5: +0.5
    // The two output variables still hold a's results here. The expected -0.5 and 2 show that the
    // call overwrites them and does not add to them.
    b.WeightedSatisfaction(kTiposProvincia, fSuma, fCuenta);
    EXPECT_FLOAT_EQ(fSuma, -0.5f);
    EXPECT_FLOAT_EQ(fCuenta, 2.0f);

    // A loss is divided by this situation's own sum: -2.75 / 2.25. A gain is divided by the
    // other's count minus this sum: 2.75 / (3 + 0.5), about 0.79.
    EXPECT_FLOAT_EQ(a.RelativeGain(b, kTiposProvincia), (-0.5f - 2.25f) / 2.25f);
    EXPECT_FLOAT_EQ(b.RelativeGain(a, kTiposProvincia), (2.25f + 0.5f) / (3.0f + 0.5f));
    EXPECT_FLOAT_EQ(a.RelativeGain(a, kTiposProvincia), 0.0f);

    // A divisor of 0 gives no gain: a sum of 0 against a loss, and a gain over a count equal to the sum.
    CAIGestion_ListaSituacionMilitar vacia(7, 1);
    CAIGestion_ListaSituacionMilitar negativa(7, 1);
    negativa.Add(NuevaProvincia(32, -2.0f, 1)); // -1
    EXPECT_FLOAT_EQ(negativa.RelativeGain(vacia, kTiposProvincia), (0.0f + 1.0f) / (0.0f + 1.0f));
    EXPECT_FLOAT_EQ(vacia.RelativeGain(negativa, kTiposProvincia), 0.0f);
    CAIGestion_ListaSituacionMilitar uno(7, 1);
    uno.Add(NuevaProvincia(32, 0.5f, 1)); // +1
    CAIGestion_ListaSituacionMilitar dos(7, 1);
    dos.Add(NuevaProvincia(256, -2.0f, 1)); // +2 with a count of 1
    EXPECT_FLOAT_EQ(uno.RelativeGain(dos, kTiposProvincia), 0.0f);
}

TEST(ListaSituacionMilitarTest, AForeignProvinceIsWeakerWhenAnotherSituationValuesItLower)
{
    CAIGestion_ListaSituacionMilitar a(7, 4);
    a.Add(NuevaProvincia(16, 0.5f, 3, 2));
    a.Add(NuevaProvincia(32, 0.5f, 4, 2));
    CAIGestion_ListaSituacionMilitar b(7, 4);
    b.Add(NuevaProvincia(8192, -1.0f, 3, 2)); // not a kind that counts
    b.Add(NuevaProvincia(256, 0.5f, 3, 2));   // not lower
    EXPECT_FALSE(a.HasWeakerForeignProvince(b));
    b.Add(NuevaProvincia(256, 0.25f, 5, 2)); // no counterpart
    EXPECT_FALSE(a.HasWeakerForeignProvince(b));
    // Same node and horizon as a's item, and 0.25 is below 0.5. The equal item of kind 256 added
    // earlier for that node does not hide it.
    b.Add(NuevaProvincia(16, 0.25f, 3, 2));
    EXPECT_TRUE(a.HasWeakerForeignProvince(b));
}
