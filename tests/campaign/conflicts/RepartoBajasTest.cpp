// The random spread of losses over a side's groups and units.
#include "campaign/conflicts/RepartoBajas.h"

#include "core/runtime/Random.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// Each pair in the list is a unit's identifier and its capacity; the unit's last field starts at
// 0.
TGrupoBajas Grupo(uint32_t uID, float fPeso, std::initializer_list<std::pair<uint32_t, uint32_t>> unidades)
{
    TGrupoBajas grupo;
    grupo.uID = uID;
    grupo.fPeso = fPeso;
    for (const auto& [uUnidad, uCapacidad] : unidades)
        grupo.unidades.push_back({uUnidad, uCapacidad, 0.0f});
    return grupo;
}

// Adds partial losses from mapDanados to the full capacity of each destroyed unit. With units of
// 30 and 20, losing the 20 and 5 of the other gives 5 + 20 = 25. A unit present in both results
// would count twice, so the exact totals below also show that none is.
uint32_t Total(const TResultadoBajas& r, const std::vector<TGrupoBajas>& grupos)
{
    uint32_t u = 0;
    for (const auto& [uID, uPerdidas] : r.mapDanados)
        u += uPerdidas;
    for (const TGrupoBajas& grupo : grupos)
        for (const TUnidadBajas& unidad : grupo.unidades)
            if (r.setDestruidos.Contains(unidad.uID))
                u += unidad.uCapacidad;
    return u;
}

TEST(RepartoBajasTerrestres, LossesFallOnTheSideUntilNothingIsLeft)
{
    // The capacities add up to 30 + 20 + 10 = 60, so a request for 500 can only account for 60.
    const std::vector<TGrupoBajas> grupos = {Grupo(7, 2.0f, {{71, 30}, {72, 20}}), Grupo(0, 1.0f, {{5, 10}}),
                                             Grupo(9, 1.0f, {})};
    struct Caso
    {
        uint32_t uPerdidas;
        uint32_t uTotal;
        bool bTodoDestruido;
    };
    for (const Caso c : {Caso{0, 0, false}, Caso{25, 25, false}, Caso{60, 60, true}, Caso{500, 60, true}})
    {
        // Seeding inside the loop keeps a case's draws independent of how many the case before it
        // used.
        RandomSetSeed(11);
        TResultadoBajas r;
        RepartirBajasTerrestres(grupos, c.uPerdidas, r);
        EXPECT_EQ(c.uTotal, Total(r, grupos)) << c.uPerdidas;
        EXPECT_TRUE(r.setAgrupDestruidas.Contains(9)) << "a group without units is destroyed at once";
        EXPECT_FALSE(r.setAgrupDestruidas.Contains(0)) << "the garrison is never a destroyed group";
        EXPECT_EQ(c.bTodoDestruido, r.setAgrupDestruidas.Contains(7)) << c.uPerdidas;
        // The three units are 71, 72 and 5: the garrison's unit can be destroyed although its
        // group is not listed as such.
        if (c.bTodoDestruido)
            EXPECT_EQ(3u, r.setDestruidos.GetCount()) << c.uPerdidas;
        if (c.uPerdidas == 0)
            EXPECT_TRUE(r.mapDanados.empty());
    }
}

TEST(RepartoBajasTerrestres, TheSameSeedSpreadsTheSameWay)
{
    std::vector<TGrupoBajas> grupos;
    // Each group holds 40 + 15 + 60 = 115, or 345 in all, so 120 losses leave survivors and the
    // result depends on the draws.
    for (uint32_t g = 1; g <= 3; ++g)
        grupos.push_back(Grupo(g, 1.0f + static_cast<float>(g), {{g * 10 + 1, 40}, {g * 10 + 2, 15}, {g * 10 + 3, 60}}));
    TResultadoBajas a;
    TResultadoBajas b;
    RandomSetSeed(3);
    RepartirBajasTerrestres(grupos, 120, a);
    // The first spread has advanced the generator, so it must be seeded again to repeat the
    // sequence.
    RandomSetSeed(3);
    RepartirBajasTerrestres(grupos, 120, b);
    EXPECT_EQ(a.mapDanados, b.mapDanados);
    EXPECT_EQ(a.setDestruidos, b.setDestruidos);
    EXPECT_EQ(120u, Total(a, grupos));
}

TEST(RepartoBajasTerrestres, ADrawFallsOnTheLastEntryAtOrBelowIt)
{
    TResultadoBajas r;
    RandomSetSeed(5);
    CRepartoBajas reparto({Grupo(1, 1.0f, {{1, 10}}), Grupo(2, 3.0f, {{2, 10}})}, r);
    // The first group's share is a quarter of the range.
    EXPECT_EQ(0u, reparto.Elegir(0.0f));
    EXPECT_EQ(0u, reparto.Elegir(0.2499f));
    // Weights 1 and 3 put the second group's start at 1 / 4 = 0.25; a draw equal to the start
    // already belongs to it.
    EXPECT_EQ(1u, reparto.Elegir(0.25f));
    EXPECT_EQ(1u, reparto.Elegir(1.0f));
}

TEST(RepartoDanosNavales, HitsStopAtTheHullAndAtTheSidesDamage)
{
    // One hit of a 10-point hull type does 2 to 8 points.
    const std::vector<TGrupoBajas> flota = {Grupo(4, 1.0f, {{41, 100}, {42, 100}})};
    for (uint32_t uSemilla : {1u, 2u, 3u, 4u})
    {
        RandomSetSeed(uSemilla);
        TResultadoBajas r;
        RepartirDanosNavales(flota, 30, 10.0f, r);
        const uint32_t uTotal = Total(r, flota);
        // The last hit can start at 29 at most and add 8, which gives 37. The hulls total 200, so
        // they don't limit the sum here.
        EXPECT_GE(uTotal, 30u);
        EXPECT_LT(uTotal, 30u + 8u) << "a hit is capped only by the side's first total";
    }
    RandomSetSeed(1);
    TResultadoBajas hundidos;
    // The hull of 5 runs out long before the 50 points do, so the spread must also end when no
    // ship is left.
    RepartirDanosNavales({Grupo(4, 1.0f, {{41, 5}})}, 50, 10.0f, hundidos);
    EXPECT_TRUE(hundidos.setDestruidos.Contains(41));
    EXPECT_TRUE(hundidos.setAgrupDestruidas.Contains(4));
    EXPECT_TRUE(hundidos.mapDanados.empty()) << "no ship goes below 0";

    TResultadoBajas sinImpacto;
    // Hits of 0 would never bring the total to 30, so the spread needs a stop of its own for them.
    RepartirDanosNavales(flota, 30, 0.0f, sinImpacto);
    EXPECT_TRUE(sinImpacto.mapDanados.empty()) << "hits of 0 points end the spread";
}
} // namespace
