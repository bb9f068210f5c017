// The frame loop: pump the window messages, run the logic tick, render once; until the player quits.
#pragma once

#include <cstdint>

class CProcTree;
namespace platform
{
class FakeClock;
}

struct SFrameLoopOptions
{
    uint32_t uMaxFrames = 0; ///< after this many frames the loop quits; 0: no limit
    bool bPaceWithoutRenderer =
        false; ///< without a renderer to wait for the display, rest a little each frame
    /// When set, this clock moves one logic step at the start of every frame and nothing waits for real
    /// time: a headless run that goes as fast as the machine allows, the same on every machine.
    platform::FakeClock* pSteppedClock = nullptr;
    /// Nobody sees the frames (headless): each is prepared and emptied as a hidden window's is, and the
    /// effects' particles stand still. The logic runs as when drawn.
    bool bDrawNothing = false;
    /// Frames follow each other as fast as they are made, with no wait for the display's refresh: what the
    /// benchmarks compare the paced loop with.
    bool bUncapped = false;
};

void SetFrameLoopOptions(const SFrameLoopOptions& options);

/// Runs frames while no quit was requested; returns the message pump's last result (0).
int RunMainLoop();
/// One pass of the loop: a frame (on a stepped clock one logic step later), the frame limit, then the wait
/// until the next frame is due. Returns the message pump's result.
int RunLoopFrame();
/// One frame: messages, logic tick, render. Returns the message pump's result.
int RunFrame();
/// Once per frame: the network's hand-over, then whole logic steps from the game clock.
void LogicTick();
/// Draws the frame; with bVisible false only empties what the frame prepared.
void RenderFrame(bool bVisible);
/// One logic step of the game root.
void GameRootTick();
/// The process tree of the running game, or null.
CProcTree* GetGameRoot();
/// The step counter back to 0 and the game clock reset (the network lockstep starts a game so).
void ResetLogicTime();
/// Starts the game clock unless it runs, and resets it.
void RestartClock();
