// The demonstration's milestone battle (twelve battalions a side, both played by the computer) watched in a
// window on the fake clock, as `corvessa -demo` shows a battle nobody plays: the battle screen in its
// watcher's form (counters and minimap, no orders), the game placing the camera (the attackers' preset, then
// wherever the armies meet) until the watcher's camera keys take it. The frame some seconds after the first
// contact is compared with a reference picture; the battle runs the same on every machine, so the picture
// does too. It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/battlerun/corvessa_battlerun_tests --gtest_filter='GlDemoBattleWindow*'
//   (one command line).
#include "BattleProbe.h"
#include "BattleWindowHarness.h"

#include "battle/hud/screen/UIGameBattleMain.h"
#include "battle/mode/players/BattleWatcher.h"
#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/procs/WatchedBattleCamera.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "support/WindowEvents.h"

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
    ExpectPicture("DemoWatchedContact.png");

    // The watcher's screen shows the battle and takes no orders.
    CBattleWatcher* pEspectador = m_pArbitro->GetWatcher();
    ASSERT_NE(pEspectador, nullptr) << "a battle nobody plays is watched in a window";
    auto* pPantalla = dynamic_cast<CUIGameBattleMain*>(pEspectador->Hud());
    ASSERT_NE(pPantalla, nullptr);
    EXPECT_TRUE(pPantalla->IsSpectator());
    for (const uint32_t uId : {FourCC("MMAP"), FourCC("CBAJ")})
        EXPECT_TRUE(pPantalla->GetControl(uId)->IsActive()) << FourCCToString(uId);
    EXPECT_FALSE(pPantalla->GetControl(FourCC("BARC"))->IsActive());

    // A camera key held moves the camera, and the camera stays where the watcher leaves it.
    const TVector3 antes = m_pCamara->GetLookAtPoint();
    window_events::PushKey(true, SDL_SCANCODE_LEFT, SDLK_LEFT, 0, false);
    Frames(10);
    window_events::PushKey(false, SDL_SCANCODE_LEFT, SDLK_LEFT, 0, false);
    // The camera glides to a stop.
    Frames(10);
    const TVector3 despues = m_pCamara->GetLookAtPoint();
    EXPECT_GT(std::hypot(despues.x - antes.x, despues.z - antes.z), 100.0f)
        << "the left key moves the camera";
    EXPECT_FALSE(pEspectador->IsFollowing());
    Frames(2 * static_cast<int>(CWatchedBattleCamera::kStepsBetweenLooks));
    const TVector3 luego = m_pCamara->GetLookAtPoint();
    EXPECT_LT(std::hypot(luego.x - despues.x, luego.z - despues.z), 1.0f)
        << "the fight does not take it back";
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
