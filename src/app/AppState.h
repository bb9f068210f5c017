// The shell's process-wide state shared by start-up and the frame loop (main thread only).
#pragma once

#include <cstdint>
#include <string>

class CProcTree;

struct SAppState
{
    uint32_t uFrameCounter = 0;
    bool bQuit = false;
    int iExitStatus = 0; ///< what the program returns once the frame loop ends
    bool bGameRunning = false;
    std::string sStartupFailure;    ///< the first reason start-up gave for failing; empty when it gave none
    CProcTree* pGameRoot = nullptr; ///< owned; exists while the game runs
};

SAppState& AppState();
