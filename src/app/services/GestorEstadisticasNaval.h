// svcGestorEstadisticasNaval and TNaves: the figures of the last naval battle for the statistics screen.
#pragma once

#include "app/services/TreeAttachment.h"
#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>

/// A count of ships by class.
struct TNaves
{
    /// Ship classes by number.
    enum EClase : uint32_t
    {
        CLASE_NAVIO = 0,
        CLASE_FRAGATA = 1,
        CLASE_CORBETA = 2,
    };

    uint32_t m_uFragatas = 0;
    uint32_t m_uNavios = 0;
    uint32_t m_uCorbetas = 0;

    void Clear() { *this = TNaves(); }
    void Copy(const TNaves& other) { *this = other; }
    uint32_t Total() const { return m_uFragatas + m_uNavios + m_uCorbetas; }
    /// Adds one ship of the class; other numbers change nothing.
    void Count(uint32_t uClase);
};

class svcGestorEstadisticasNaval final
{
public:
    /// Values of m_BandoGanador and m_BandoJugador.
    enum ESide : uint32_t
    {
        SIDE_0 = 0,
        SIDE_1 = 1,
        SIDE_NONE = 3, ///< neither side won
    };

    /// The winner that a naval battle's final state gives: 1 and 4 side 1, 2 and 3 side 0, else neither.
    static uint32_t WinnerFromFinalState(uint32_t uFinalState);

    /// All counts 0, sides 0, the default side names, no duration; attaches itself to the proc being built.
    svcGestorEstadisticasNaval();
    ~svcGestorEstadisticasNaval();
    svcGestorEstadisticasNaval(const svcGestorEstadisticasNaval&) = delete;
    svcGestorEstadisticasNaval& operator=(const svcGestorEstadisticasNaval&) = delete;

    /// Counts, sides and names back to their defaults; the duration stays. True.
    bool Init();
    // The first record is side 1's, the second side 0's.
    void SetTotals(const TNaves& side1, const TNaves& side0);
    void SetSunk(const TNaves& side1, const TNaves& side0);
    void SetCaptured(const TNaves& side1, const TNaves& side0);
    void SetFled(const TNaves& side1, const TNaves& side0);
    void SetElapsedTime(int32_t iHours, int32_t iMinutes, int32_t iSeconds);
    /// The duration text, none while no duration was set.
    StrHandle GetElapsedTimeText() const { return m_hElapsedTime; }
    bool WinnerIsNotSideOne() const { return m_BandoGanador != SIDE_1; }
    /// Releases the side names once initialised, and clears the initialised flag.
    void Release();
    bool IsInit() const { return m_bInit; }

    uint32_t m_BandoGanador = SIDE_0;
    uint32_t m_BandoJugador = SIDE_0;
    std::array<TNaves, 2> m_aTotal{};
    std::array<TNaves, 2> m_aHundidos{};
    std::array<TNaves, 2> m_aCapturados{};
    std::array<TNaves, 2> m_aHuidos{};
    StrHandle m_hAtacante;
    StrHandle m_hDefensor;
    StrHandle m_hElapsedTime;

private:
    void Reset();

    bool m_bInit = false;
    CTreeAttachment m_Tree;
};
