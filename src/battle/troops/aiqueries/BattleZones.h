// The battlefield zones of the battle AI, read with the scenario's navigation data, and the battlefield kind
// kept with it.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class CStream;

namespace game
{
/// The meaning of the two words and the identifiers belongs to the battle AI's readers.
struct SBattleZone
{
    uint32_t m_first = 0;
    uint32_t m_second = 0;
    std::vector<TVector2> m_polygon; ///< (x, z); never empty
    std::vector<uint32_t> m_ids;
    TPosMundo m_centre; ///< the mean of the points; its sector once located
};

const std::vector<SBattleZone>& GetZones();
/// Appends the zones of a stream: a header word, a zone count and the zones. A stream cut short, a count
/// that the bytes left cannot hold or a zone without points fails the read with a log line and adds no zone
/// of it. The stream is left after what was read.
bool ReadZones(CStream* stream);
void FreeZones();
/// Fills every zone centre's sector from the current AI player's navigation map; nothing without one.
void LocateZoneCentres();

/// 1, 2 or 3 as the navigation data gives it; 0 for any other value.
uint32_t GetBattlefieldKind();
void SetBattlefieldKind(uint32_t kind);
} // namespace game
