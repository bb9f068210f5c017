// A dialog's cancellation names an entry by its place in the queue; the queue service by its rank among the
// player's orders of the same definition.
#include "campaign_screens/controller/OrdinalCola.h"

#include <gtest/gtest.h>

#include "platform/Safeguards.h"

TEST(OrdinalColaTest, ThePlaceBecomesTheRankAmongThePlayersOrdersOfThatDefinition)
{
    // Player 3's 5, 6, 5, another player's 5, then 3's 5 again.
    const std::vector<SEntradaCola> cola = {{3, 5}, {3, 6}, {3, 5}, {4, 5}, {3, 5}};
    struct SCaso
    {
        uint32_t uIdx;
        uint32_t uPosicion;
        std::optional<uint32_t> esperado;
    };
    const SCaso casos[] = {
        {5, 0, 0u},           // the order in production
        {6, 1, 0u},
        {5, 2, 1u},
        {5, 4, 2u},           // another player's order is not counted
        {5, 3, std::nullopt}, // the entry there is not the player's
        {6, 2, std::nullopt}, // the queue changed since the click
        {5, 5, std::nullopt}, // past the end
    };
    for (const SCaso& c : casos)
        EXPECT_EQ(OrdinalEnCola(cola, 3, c.uIdx, c.uPosicion), c.esperado) << c.uIdx << " at " << c.uPosicion;
    EXPECT_EQ(OrdinalEnCola({}, 3, 5, 0), std::nullopt);
}
