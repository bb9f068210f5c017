// The land statistics screen drawn in the game's window: the sample duel is set up through the launcher with
// nobody at the controls, the statistics are given a small outcome (the defenders, Austria, won), and the
// game switches to the statistics mode in place of the battle. The frame, with its title, figures, country
// names, both flags and buttons, is compared with a reference picture. It needs a display (CI runs it under
// xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/battlerun/corvessa_battlerun_tests --gtest_filter='GlStatisticsWindow*'
//   (one command line).
#include "BattleProbe.h"
#include "BattleWindowHarness.h"

#include "app/FrameLoop.h"
#include "app/procs/GameModeBaseProc.h"
#include "campaign/state/EstadoJuego.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "frontend/EstadisticasMainProcs.h"

#include <gtest/gtest.h>

namespace
{
class GlStatisticsWindow : public BattleWindowTest
{
protected:
    /// The land statistics proc once its screen is open.
    static CEstadisticasBatallaMainProc* Statistics()
    {
        auto* p = FindLiveProc<CEstadisticasBatallaMainProc>(&GetGameRoot()->GetRoot());
        return p != nullptr && p->GetScreenId() != 0 ? p : nullptr;
    }
};

TEST_F(GlStatisticsWindow, TheLandScreenShowsASmallOutcome)
{
    if (!StartGame("Game/GameModes/Batalla/Pruebas/duelo.sb"))
        return;

    // Nobody at the controls: the screen names the winner, the defenders (Austria), who won in 20 minutes and
    // took a flag, and shows their figures and flag first.
    auto* pEstado = static_cast<CEstadoJuego*>(m_pModos->GetModeService(EModeService::GameState));
    ASSERT_NE(pEstado, nullptr);
    pEstado->SetPlayerWin(false);
    svcGestorEstadisticas& stats = m_pModos->GetGestorEstadisticas();
    stats.m_abVictoria = {true, false};
    stats.m_aiTotalUnidades = {400, 380};
    stats.m_aiBajasEnemigas = {212, 97};
    stats.m_aiBanderasObtenidas = {1, 0};
    stats.SetElapsedTicks(12000);

    // The statistics in place of the battle, from the loading mode too should it hand over first.
    const uint32_t kEBAT = FourCC("EBAT");
    m_pModos->GetDatosArranque().m_SGameLoading.uIDGameModeToChange = kEBAT;
    const uint32_t uModo = m_pModos->GetGestorModos().IsModeRunning(FourCC("GELO")) ? FourCC("GELO") : 0;
    ASSERT_TRUE(m_pModos->RequestModeChange(uModo, kEBAT));
    for (int i = 0; i < 300 && Statistics() == nullptr; ++i)
        Frames(1);
    ASSERT_NE(Statistics(), nullptr);
    Frames(3);
    EXPECT_EQ(FindBattleLogic(*GetGameRoot()), nullptr) << "the battle was never entered";
    ExpectPicture("LandStatistics.png");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
