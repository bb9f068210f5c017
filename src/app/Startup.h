// Bringing every subsystem up before the first frame and down after the last, in a fixed order.
#pragma once

#include "platform/window/Window.h"

#include <cstdint>

class CSBNode;

inline constexpr const char* kMainWindowClassName = "ClassTamblinCorvessa";
inline constexpr const char* kMainWindowTitle = "Corvessa";

/// Every start-up step; true when all of them succeeded. Steps after a failure of the window, renderer,
/// audio, graphics, input, font or start file still run; other failures end start-up at once.
bool InitApp(platform::HINSTANCE hInstance, int cmdShow, const char* className, const char* title);
/// String handles, the install folder and its packs, the messaging registry.
bool InitFileSystem();
bool InitSubsystems(const CSBNode& config);
bool StartRenderer();
bool InitAudio();
/// Always true: a game without a network still runs.
bool InitNetwork();
/// StartGame with START_FILE; an empty START_FILE counts as success.
bool LoadStartFile();

/// True when the game root runs (also when it ran already).
bool StartGame(const char* startFile);
void StopGame();

/// Each releases only what start-up brought up, so both are safe after a partial start-up.
void ShutdownSubsystems();
void ShutdownApp();

/// The frame loop ends after the current frame.
void RequestQuit();
/// The status the program ends with; 0 unless something failed that a script or a test must see.
void SetExitStatus(int iStatus);
bool IsQuitRequested();
bool IsGameRunning();
/// Frames since InitApp.
uint32_t GetFrameCounter();
