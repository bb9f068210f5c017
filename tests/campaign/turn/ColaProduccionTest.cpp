// The production lists' shared operations: insertion positions, a player's entry among others, removal for
// a cancellation with its paid flag, and positions.
#include "campaign/turn/production/ColaProduccion.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// These tests run the queue functions directly on local lists, with no fixture or campaign state.
// Orders go in through EncolarProduccion, whose returned reference reaches the stored entry, and
// Idxs reduces a list to its build indices so that one comparison checks both content and order.
std::vector<uint32_t> Idxs(const TColaProduccion& cola)
{
    std::vector<uint32_t> out;
    for (const sProduccion& p : cola)
        out.push_back(p.uIdxConstruible);
    return out;
}

TEST(ProductionListTest, InsertionPositions)
{
    struct SCaso
    {
        int32_t iPosicion;
        std::vector<uint32_t> esperado;
    };
    // A position of -1 appends, while -5 goes to the front. With three entries, 3 also appends,
    // but 4 and 100 place the new order just before the last.
    const SCaso casos[] = {
        {-1, {1, 2, 3, 9}}, {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {-5, {9, 1, 2, 3}},
        {3, {1, 2, 3, 9}},  {4, {1, 2, 9, 3}}, {100, {1, 2, 9, 3}},
    };
    for (const SCaso& caso : casos)
    {
        TColaProduccion cola;
        for (uint32_t u : {1u, 2u, 3u})
            EncolarProduccion(cola, 7, 50, u, 2, 0);
        const sProduccion& nueva = EncolarProduccion(cola, 7, 50, 9, 4, 1, caso.iPosicion);
        EXPECT_EQ(Idxs(cola), caso.esperado) << "position " << caso.iPosicion;
        EXPECT_TRUE(nueva.bEnEspera);
        EXPECT_FALSE(nueva.bProdPausada);
        EXPECT_EQ(nueva.uTurnos, 4u);
        EXPECT_EQ(nueva.uExtraParam, 1u);
    }
    TColaProduccion vacia;
    EncolarProduccion(vacia, 7, 50, 9, 4, 0, 3);
    EXPECT_EQ(Idxs(vacia), (std::vector<uint32_t>{9}));
}

TEST(ProductionListTest, PlayersEntriesRemovalAndPositions)
{
    TColaProduccion cola;
    EncolarProduccion(cola, 1, 50, 4, 2, 0);
    EncolarProduccion(cola, 2, 50, 5, 2, 0);
    EncolarProduccion(cola, 2, 50, 4, 2, 0);
    // Clearing bEnEspera through the returned reference marks this stored order as paid, which the
    // removal below reports.
    EncolarProduccion(cola, 2, 50, 4, 2, 0).bEnEspera = false;
    ASSERT_NE(EntradaJugador(cola, 2), nullptr);
    EXPECT_EQ(EntradaJugador(cola, 2)->uIdxConstruible, 5u);
    EXPECT_EQ(EntradaJugador(cola, 3), nullptr);
    EXPECT_EQ(PosicionProduccion(cola, 2, 4), 1u) << "one entry of player 2 before it";
    // The value for a miss is 4, the size of the whole list, and not player 2's three entries.
    EXPECT_EQ(PosicionProduccion(cola, 2, 8), 4u) << "none: the list's count";

    bool bPagada = true;
    // The fifth argument picks among matching orders, counting from zero. Player 2 has two orders
    // of 4, so 2 finds none, and the flag is still reset to false.
    EXPECT_FALSE(QuitarProduccion(cola, 2, 50, 4, 2, bPagada));
    EXPECT_FALSE(bPagada);
    EXPECT_FALSE(QuitarProduccion(cola, 2, 51, 4, 0, bPagada)) << "another location";
    ASSERT_TRUE(QuitarProduccion(cola, 2, 50, 4, 1, bPagada));
    EXPECT_TRUE(bPagada) << "the second order of that kind had been paid";
    ASSERT_TRUE(QuitarProduccion(cola, 2, 50, 4, 0, bPagada));
    EXPECT_FALSE(bPagada);
    EXPECT_EQ(Idxs(cola), (std::vector<uint32_t>{4, 5}));
}
} // namespace
