// The order in which the contents panel lists units, by content kind.
#include "campaign_screens/panels/OrdenContenido.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/Safeguards.h"

namespace
{
TEST(OrdenContenido, UnitsGoTypeByTypeAndUnlistedTypesFollowButNoOfficerInAnArmy)
{
    // Unit ID to its type.
    const std::map<uint32_t, uint32_t> tipos = {{1, 0x2000}, {2, 0x1},  {3, 0x40000}, {4, 0x10},
                                                {5, 0x1},    {6, 0x3},  {7, 0x80},    {8, 0x80000},
                                                {9, 0}};
    const auto tipoDe = [&tipos](uint32_t uID) { return tipos.at(uID); };
    const std::vector<uint32_t> batallones = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct
    {
        uint32_t uTipoContenido;
        std::vector<uint32_t> entrada;
        std::vector<uint32_t> orden;
    } casos[] = {
        // Militia, line, cavalry, guns; the two-bit type 0x3 follows; both officers are left out.
        {4, batallones, {4, 2, 5, 7, 1, 6}},
        // A garrison lists its officers first and keeps the unlisted type too.
        {2, batallones, {3, 8, 4, 2, 5, 7, 1, 6}},
        // Ships by their type value: 9 is type 0, 2 and 5 are type 1; 1 and 4 are in neither table.
        {3, {5, 9, 2}, {9, 5, 2}},
        {5, {1, 9, 4}, {9, 1, 4}},
        {4, {}, {}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(OrdenarContenido(caso.entrada, caso.uTipoContenido, tipoDe), caso.orden) << caso.uTipoContenido;
}
} // namespace
