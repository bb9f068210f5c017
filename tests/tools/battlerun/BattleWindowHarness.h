// The game run in a window for the battle window tests: OpenGL on the display (CI runs the tests under
// xvfb-run; without a display they skip), a fake clock of 100 ms a frame, so one logic step a frame, a battle
// of a battlerun set-up launched through the quick-battle launcher, and frames compared with this folder's
// pictures, halved to 512 x 384.
#pragma once

#include "BattleLaunch.h"

#include "app/GameMain.h"
#include "platform/Clock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAIJugadoresBatallaBaseProc;
class CGameModeBaseProc;
class CLogicaBatallaBaseProc;
class CProc;
struct SProcNode;

namespace game
{
class ICamera;
}

/// Every proc of the tree below the node, depth first.
void ForEachProc(const SProcNode* pNode, const std::function<void(CProc*)>& visit);
/// Halves a 24-bit BMP in both directions (2 x 2 means) and writes it as a picture of the references' size, a
/// PNG when the name ends so, else a BMP.
bool HalveBmp(const std::filesystem::path& from, const std::filesystem::path& to);

class BattleWindowTest : public ::testing::Test
{
protected:
    /// The game started in its window and the set-up's battle asked of the launcher (the game enters it over
    /// the next frames); false when the test was skipped (no display) or failed.
    bool StartGame(const char* pszSetup);
    /// The game started in its window with no battle asked; false when skipped (no display) or failed.
    bool StartWindow();
    /// Frames until the battle's logic and referee procs run and `ready` holds; fails after 300 frames.
    void WaitForBattle(const std::function<bool()>& ready = {});
    void TearDown() override;

    /// Frames of 100 ms; returns the logic steps they ran.
    uint32_t Frames(int iCount);
    /// The frame against its reference, halved to 512 x 384; a reference written instead is listed.
    void ExpectPicture(const char* pszName);
    /// The mouse moved there, a button pressed and released there, a key pressed and released: window
    /// events pushed through SDL, each followed by a frame.
    void Move(int x, int y);
    void Click(int button, int x, int y);
    void Key(int scancode, int keycode);

    platform::FakeClock m_Clock{1000};
    TempDir m_Dir;
    TempDir m_Registro; ///< the options' hives: the defaults, whatever this machine saved
    std::unique_ptr<CGameRun> m_pRun;
    CGameModeBaseProc* m_pModos = nullptr;
    SBatallaLanzada m_Lanzada;
    CLogicaBatallaBaseProc* m_pLogica = nullptr;
    CAIJugadoresBatallaBaseProc* m_pArbitro = nullptr;
    game::ICamera* m_pCamara = nullptr;
    uint32_t m_uFrame = 0;
    std::vector<std::string> m_Escritas;

private:
    void StartAndLaunch(const char* pszSetup);
    void StartRun();
};
