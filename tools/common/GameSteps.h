// The logic steps of a run tool: headless each is the proc tree's step alone; in a window each is the game's
// own frame (messages, per-frame updates, one logic step, the picture) on a clock moved one step a frame and
// held to the game's pace. Install Reloj() as the run's clock.
#pragma once

#include "app/FrameLoop.h"
#include "app/StartupConfig.h"
#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

class CGameSteps
{
public:
    explicit CGameSteps(bool bVentana) : m_bVentana(bVentana) {}

    /// The clock a windowed run installs; null headless.
    platform::IClock* Reloj() { return m_bVentana ? &m_Reloj : nullptr; }
    void Paso()
    {
        if (!m_bVentana)
        {
            GameRootTick();
            return;
        }
        const uint32_t uFps = GetStartupConfig().GetLogicFps();
        const auto paso = std::chrono::milliseconds(1000u / (uFps != 0 ? uFps : 10u));
        m_Reloj.Advance(static_cast<uint32_t>(paso.count()));
        RunFrame();
        std::this_thread::sleep_until(m_Siguiente);
        m_Siguiente = std::max(m_Siguiente + paso, std::chrono::steady_clock::now());
    }

private:
    bool m_bVentana;
    platform::FakeClock m_Reloj{1000};
    std::chrono::steady_clock::time_point m_Siguiente = std::chrono::steady_clock::now();
};
