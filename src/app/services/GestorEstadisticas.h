// svcGestorEstadisticas: the figures of the last land battle for the statistics screen, one entry per side.
#pragma once

#include "app/services/TreeAttachment.h"
#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>

/// The duration text "hh:mm:ss".
StrHandle MakeElapsedTimeText(int32_t iHours, int32_t iMinutes, int32_t iSeconds);

class svcGestorEstadisticas final
{
public:
    static constexpr uint32_t kNumBandos = 2;

    /// Not initialised; attaches itself to the proc being built.
    svcGestorEstadisticas();
    ~svcGestorEstadisticas();
    svcGestorEstadisticas(const svcGestorEstadisticas&) = delete;
    svcGestorEstadisticas& operator=(const svcGestorEstadisticas&) = delete;

    /// Two sides, every figure cleared; true.
    bool Init();
    /// Every counter and flag of both sides to 0, the three texts to none.
    void Clear();
    /// Stores the duration in steps and its text; negative counts read as 0.
    void SetElapsedTicks(int32_t iTicks);
    /// The duration text, "00:00:00" while none is set.
    StrHandle GetElapsedTimeText() const;
    bool SideOneWon() const { return m_abVictoria[1]; }
    bool SideOneLost() const { return !m_abVictoria[1]; }
    /// Clears everything once initialised, and the initialised flag with it.
    void Release();
    bool IsInit() const { return m_bInit; }

    // Written by the battle code by side index, 0 or 1.
    uint32_t m_numBandos = 0;
    std::array<bool, kNumBandos> m_abVictoria{};
    std::array<int32_t, kNumBandos> m_aiTotalUnidades{};
    std::array<int32_t, kNumBandos> m_aiBajasPropias{};
    std::array<int32_t, kNumBandos> m_aiBajasEnemigas{};
    std::array<int32_t, kNumBandos> m_aiBanderasObtenidas{};
    std::array<int32_t, kNumBandos> m_aiBanderasPerdidas{};
    std::array<int32_t, kNumBandos> m_aiArtilleriaCapturada{};
    std::array<int32_t, kNumBandos> m_aiArtilleriaPerdida{};
    std::array<int32_t, kNumBandos> m_aiEnemigosCapturados{};
    std::array<int32_t, kNumBandos> m_aiHombresCapturados{};
    std::array<bool, kNumBandos> m_abCombateExitoso{};
    StrHandle m_hAtacante;
    StrHandle m_hDefensor;
    StrHandle m_hElapsedTime;
    int32_t m_iElapsedTicks = 0;

private:
    bool m_bInit = false;
    CTreeAttachment m_Tree;
};
