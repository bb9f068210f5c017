// The demonstration's milestone battle (twelve battalions a side, both played by the computer) watched in a
// window on the fake clock, as `corvessa -demo` shows a battle nobody plays: the game itself places the
// camera (the attackers' preset, then wherever the armies meet). The frame some seconds after the first
// contact is compared with a reference picture; the battle runs the same on every machine, so the picture
// does too. It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/battlerun/corvessa_battlerun_tests --gtest_filter='GlDemoBattleWindow*'
//   (one command line).
#include "BattleProbe.h"
#include "BattleWindowHarness.h"

#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/procs/WatchedBattleCamera.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "graphics/camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
/// The milestone's armies meet well within this many steps.
constexpr uint32_t kMaxPasos = 3000;

class GlDemoBattleWindow : public BattleWindowTest
{
protected:
    void SetUp() override
    {
        if (StartGame("Game/GameModes/Batalla/Pruebas/demo_hito.sb"))
            WaitForBattle();
    }
};

TEST_F(GlDemoBattleWindow, AWatchedBattleIsSeenWhereTheArmiesMeet)
{
    EXPECT_NE(m_pArbitro->GetAIAtacante(), nullptr) << "the attackers are played by the computer";
    EXPECT_NE(m_pArbitro->GetAIDefensor(), nullptr) << "the defenders are played by the computer";
    // The same search the game's watched camera makes, to find the first contact.
    const CWatchedBattleCamera sonda(nullptr, &m_pLogica->GetGestorTropas());
    uint32_t uPasos = 0;
    while (!sonda.FightCentre() && uPasos < kMaxPasos && m_uFrame < 2 * kMaxPasos)
        uPasos += Frames(1);
    const std::optional<TVector2> contacto = sonda.FightCentre();
    ASSERT_TRUE(contacto.has_value()) << "the armies never met within " << kMaxPasos << " steps";
    // The camera's next looks at the field and its travels there; the fight moves on between two looks.
    uPasos += Frames(3 * static_cast<int>(CWatchedBattleCamera::kStepsBetweenLooks));
    const TVector3 mira = m_pCamara->GetLookAtPoint();
    const std::optional<TVector2> lucha = sonda.FightCentre();
    ASSERT_TRUE(lucha.has_value());
    EXPECT_LT(std::hypot(mira.x - lucha->x, mira.z - lucha->y), 3000.0f)
        << "the camera looks at the fighting, step " << uPasos;
    ExpectPicture("DemoWatchedContact.bmp");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
