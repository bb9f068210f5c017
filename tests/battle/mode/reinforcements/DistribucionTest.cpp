// A group's distribution: every battalion keeps its offset from the group's centre around the new point,
// places past the field's edge come back inside it, and a pivot outside the field is located again.
#include "../../troops/TroopFixture.h"
#include "battle/mode/reinforcements/Distribucion.h"
#include "battle/mode/reinforcements/GroupPlacement.h"

#include <gtest/gtest.h>

namespace
{
class DistribucionTest : public TroopFixture
{
protected:
    uint32_t At(float x, float z)
    {
        const uint32_t id = MakeTropa(1, kInfanteria, 400);
        Place(id, x, z);
        // The centre is the engine's to keep; the fake engines place without computing it.
        Datos(id).m_Center = {x, z};
        return id;
    }
};

TEST_F(DistribucionTest, BattalionsKeepTheirOffsetsAroundTheTargetAndStayOnTheField)
{
    const uint32_t a = At(4000.0f, 5000.0f);
    const uint32_t b = At(6000.0f, 5000.0f);
    const std::vector<uint32_t> grupo{a, b};
    const TVector2 ca = Datos(a).m_Center;
    const TVector2 cb = Datos(b).m_Center;
    const TVector2 centro{(ca.x + cb.x) * 0.5f, (ca.y + cb.y) * 0.5f};

    CBattleGroupPlacement placement(nullptr, m_pTropas.get(), &m_Map);
    const game::TPosMundo destino = m_Map.Locate({12000.0f, 9000.0f}, 0xFFFFF);
    const std::vector<game::TPosMundo> sitios = placement.Distribute(grupo, centro, destino);
    ASSERT_EQ(sitios.size(), 2u);
    EXPECT_NEAR(sitios[0].pos.x, 12000.0f + ca.x - centro.x, 0.01f);
    EXPECT_NEAR(sitios[0].pos.y, 9000.0f + ca.y - centro.y, 0.01f);
    EXPECT_NEAR(sitios[1].pos.x, 12000.0f + cb.x - centro.x, 0.01f);
    EXPECT_NE(sitios[0].sec, nullptr);

    // Sent to the corner: the battalion that would stand past the edge is brought back inside the field.
    const std::vector<game::TPosMundo> esquina =
        placement.Distribute(grupo, centro, m_Map.Locate({19990.0f, 100.0f}, 0xFFFFF));
    ASSERT_EQ(esquina.size(), 2u);
    EXPECT_LE(esquina[1].pos.x, 20000.0f - game::CNavMap::kBoundsMargin + 0.01f);
    EXPECT_NE(esquina[1].sec, nullptr);
}

TEST_F(DistribucionTest, APivotWithoutSectorIsLocatedAndAnIndexPastTheListAnswersThePivot)
{
    const uint32_t a = At(4000.0f, 5000.0f);
    CDistribucion distribucion;
    ASSERT_TRUE(distribucion.Init({a, 777}, {{4000.0f, 5000.0f}, nullptr}, m_pTropas.get(), &m_Map));
    EXPECT_NE(distribucion.GetPivot().sec, nullptr);
    distribucion.SetPivot({{-500.0f, 8000.0f}, nullptr});
    EXPECT_NE(distribucion.GetPivot().sec, nullptr);
    EXPECT_GE(distribucion.GetPivot().pos.x, 0.0f);
    // An unknown battalion keeps no offset: it goes to the pivot itself.
    EXPECT_FLOAT_EQ(distribucion.GetPosition(1).pos.x, distribucion.GetPivot().pos.x);
    EXPECT_FLOAT_EQ(distribucion.GetPosition(5).pos.y, distribucion.GetPivot().pos.y);
    EXPECT_EQ(distribucion.GetCount(), 2u);
}
} // namespace
