// The troop AI's notices to the battle HUD: the stamina it reports, a battalion placed by message 16, and
// the waypoint markers that go.
#include "battle/troops/ai/TropaAI.h"

#include "../TroopFixture.h"
#include "core/messaging/Msg.h"
#include "core/runtime/GameTimer.h"

#include <gtest/gtest.h>

namespace
{
// Covers what the AI tells the HUD. ClearHud comes before the steps under test, because making a
// battalion can leave notices of its own.
class TropaAIHudTest : public TroopFixture
{
};

TEST_F(TropaAIHudTest, StaminaNoticesCarryTheStaminaLeftOrRegained)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 800);
    game::svcDatosTropa& datos = Datos(id);
    datos.m_fGananciaResistPorSegundo = 2.0f * static_cast<float>(GetGameTimer().GetRate()); // 2 a step
    ClearHud();

    // From a full 100 the cost of 30 leaves 70, and one recovery step brings 72. Each change sends
    // its own notice, in that order.
    Send(id, kMsgCansancio, MsgParamFromFloat(30.0f));
    AI(id)->StaminaTick();
    const std::vector<sMsg> avisos = Hud(kHudTropaResistencia);
    ASSERT_EQ(avisos.size(), 2u);
    EXPECT_EQ(avisos[0].m_P1, id);
    EXPECT_FLOAT_EQ(MsgParamToFloat(avisos[0].m_P2), 70.0f);
    EXPECT_FLOAT_EQ(MsgParamToFloat(avisos[1].m_P2), 72.0f);

    // 99.5 + 2 would be 101.5; the notice carries the clamped 100, not the raw sum.
    datos.m_Resistencia = 99.5f;
    ClearHud();
    AI(id)->StaminaTick();
    ASSERT_EQ(Hud(kHudTropaResistencia).size(), 1u);
    EXPECT_FLOAT_EQ(MsgParamToFloat(Hud(kHudTropaResistencia)[0].m_P2), 100.0f);
}

TEST_F(TropaAIHudTest, APlacedBattalionAndItsDroppedWaypointsAreTold)
{
    const uint32_t id = MakeTropa(1, kInfanteria, 800);
    ClearHud();
    // The two parameters hold x and z as floats, not as integers.
    Send(id, kMsgIrA, MsgParamFromFloat(4000.0f), MsgParamFromFloat(3000.0f));
    ASSERT_EQ(Hud(kHudTropaMovida).size(), 1u);
    EXPECT_EQ(Hud(kHudTropaMovida)[0].m_P1, id);

    AI(id)->AddWaypoint({1.0f, 2.0f});
    AI(id)->AddWaypoint({3.0f, 4.0f});
    // With two waypoints, index 5 does not exist and is ignored without a notice. Removing index 1
    // sends one, with that index as second parameter.
    AI(id)->RemoveWaypoint(5);
    AI(id)->RemoveWaypoint(1);
    const std::vector<sMsg> quitados = Hud(kHudPuntoQuitado);
    ASSERT_EQ(quitados.size(), 1u);
    EXPECT_EQ(quitados[0].m_P1, id);
    EXPECT_EQ(quitados[0].m_P2, 1u);
}
} // namespace
