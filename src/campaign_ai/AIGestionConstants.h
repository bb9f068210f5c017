// The small numbers the whole campaign AI shares: minister indexes, savings-box kinds, the size of the
// incidence table and the preference threshold.
#pragma once

#include <cstdint>

/// Minister indexes; a report's kind equals its minister's.
enum EMinistro : int32_t
{
    MINISTER_INVALID = -1,
    MINISTER_MILITAR = 0,
    MINISTER_DIPLOMATIC = 1,
    MINISTER_ECONOMIC = 2,
    MINISTER_TECHNOLOGIC = 3,
    MINISTER_COUNT = 4,
};

/// Savings-box kinds; TH_NULL names no box.
enum ETipoHucha : int32_t
{
    TH_INCIDENCIAS = 0,
    TH_INICIATIVAS = 1,
    TH_QUESTS = 2,
    TH_NULL = 3,
};
constexpr uint32_t kNumHuchas = 3;

/// Entries of the president's incidence and initiative table, indexed by an order's origin.
constexpr uint32_t kNumIncidencias = 44;

/// An order at or below this preference is never taken.
constexpr float UMBRAL_PRIORIDAD_RECHAZO = -0.5f;

/// One entry of the incidence table, written by the script.
struct TAIGestionIncidencia
{
    uint32_t bActiva = 0; ///< only the low byte counts
    float fPeso = 0.0f;

    bool IsActiva() const { return (bActiva & 0xFFu) != 0; }
};
