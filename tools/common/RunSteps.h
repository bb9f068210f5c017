// The logic steps of a run tool. Headless each is the proc tree's step alone; in a window each is the game's
// own frame (input, per-frame updates, one logic step with its drawing cleared before it, sound, the
// picture), on a clock moved one step a frame and held to the game's pace.
#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <cstdint>

class CPasosJuego
{
public:
    explicit CPasosJuego(bool bVentana) : m_bVentana(bVentana) {}
    /// Headless, the scene's objects also move a step's time each step: the campaign's computer players wait
    /// for a shown figure to end its move, which only the scene's update ends.
    void SetAnimarEscena(bool bAnimar) { m_bAnimarEscena = bAnimar; }
    /// In a window, the frames drawn for each logic step (at least 1), the clock moved an equal share each.
    void SetCuadrosPorPaso(uint32_t uCuadros) { m_uCuadros = uCuadros != 0 ? uCuadros : 1u; }
    /// The clock the game runs on: the tool's own in a window, the game's headless.
    platform::IClock* Reloj() { return m_bVentana ? &m_Reloj : nullptr; }
    /// Steps run: 1 headless; in a window 0 while the game is paused.
    uint32_t Paso();

private:
    bool m_bVentana;
    bool m_bAnimarEscena = false;
    uint32_t m_uCuadros = 1;
    platform::FakeClock m_Reloj{1000};
    std::chrono::steady_clock::time_point m_Siguiente = std::chrono::steady_clock::now();
};
