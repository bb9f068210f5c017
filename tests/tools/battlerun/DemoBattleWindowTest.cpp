// The demonstration's milestone battle (twelve battalions a side, both played by the computer) drawn in a
// window on the fake clock: the frame at logic step 300 of the battle, with the camera over the attackers,
// compared with a reference picture. The battle runs the same on
// every machine, so the picture does too. It needs a display (CI runs it under xvfb-run); without one it
// skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/battlerun/corvessa_battlerun_tests --gtest_filter='GlDemoBattleWindow*'
//   (one command line).
#include "BattleProbe.h"
#include "BattleWindowHarness.h"

#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "graphics/camera/Camera.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
class GlDemoBattleWindow : public BattleWindowTest
{
protected:
    void SetUp() override
    {
        if (StartGame("Game/GameModes/Batalla/Pruebas/demo_hito.sb"))
            WaitForBattle();
    }
};

TEST_F(GlDemoBattleWindow, TheMilestoneAtStep300MatchesItsReferencePicture)
{
    EXPECT_NE(m_pArbitro->GetAIAtacante(), nullptr) << "the attackers are played by the computer";
    EXPECT_NE(m_pArbitro->GetAIDefensor(), nullptr) << "the defenders are played by the computer";
    // Nobody else places the camera in a battle without a human: it is put over the middle of the attacking
    // battalions ten steps before the picture (the middle of both armies lies in the field between them).
    uint32_t uPasos = 0;
    while (uPasos < 290 && m_uFrame < 1000)
        uPasos += Frames(1);
    const std::optional<TVector2> medio = MiddleOfBattalions(*m_pLogica, 1);
    ASSERT_TRUE(medio.has_value());
    m_pCamara->CenterOn(*medio);
    while (uPasos < 300 && m_uFrame < 1000)
        uPasos += Frames(1);
    ASSERT_EQ(uPasos, 300u) << "one logic step a frame";
    const SRecuentoBatalla recuento = CountBattle(*m_pLogica);
    EXPECT_EQ(recuento.vivos[0], 12u);
    EXPECT_EQ(recuento.vivos[1], 12u);
    ExpectPicture("DemoMilestoneStep300.bmp");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
