// The reference points of a ship model, read from the names of its marker model's nodes: gun ports by side,
// deck and number, effect points, deck points, the hull's breaker, sinking points and wake points.
#pragma once

#include "core/math/Vector.h"

#include <array>
#include <cstdint>
#include <vector>

namespace game
{
struct SShipCannon
{
    TVector3 vPos{};
    int32_t iSide = 0; ///< 1 starboard ("CanonDer*"), 0 port
    int32_t iDeck = 1; ///< 1 to 3
    int32_t iNumber = 0;
};

struct SShipEffectPoint
{
    TVector3 vPos{};
    int32_t iNumber = 0;
};

struct SShipMarkers
{
    std::vector<SShipCannon> vCannons;
    int32_t iHighestDeck = 0;
    std::vector<SShipEffectPoint> vEffectPoints;
    std::array<TVector3, 4> aDeckPoints{};
    std::vector<TVector3> vBreakers;
    std::vector<TVector3> vSinkingPoints;
    std::vector<TVector3> vWakePoints;
};

/// Files one marker by its name (case ignored); names of no kind, names too short for the fields read at
/// fixed places and decks outside 1 to 3 are ignored. False when nothing was taken.
bool ReadShipMarker(const char* pszName, const TVector3& position, SShipMarkers& markers);

/// The deck with the most port cannons, a tie going to the higher deck; 3 without cannons.
int32_t ComputeMainDeck(const std::vector<SShipCannon>& cannons);
uint32_t CountPortCannons(const std::vector<SShipCannon>& cannons, int32_t iDeck);

/// The plane (a, b, c, d) through three points: normal = normalise((p2 - p1) x (p3 - p1)), d = -normal . p1.
std::array<float, 4> PlaneThrough(const TVector3& p1, const TVector3& p2, const TVector3& p3);
} // namespace game
