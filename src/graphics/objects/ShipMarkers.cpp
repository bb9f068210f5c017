// Marker names carry their fields at fixed places: "CanonIzq112" is a port cannon of deck 1, number 12.
#include "graphics/objects/ShipMarkers.h"

#include "core/strings/TextCompare.h"

#include <cmath>
#include <cstring>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Sorts the named points of a ship model into the lists of one SShipMarkers, so that results build
// up over repeated calls. ReadShipMarker tries the name patterns in turn and stops at the first
// that matches; cannon names go on to ReadCannon, which reads side, deck and number by position.
// The cannon list filled this way has the form that CountPortCannons and ComputeMainDeck take.
// PlaneThrough is separate geometry and touches no markers.
bool Matches(const char* pszName, const char* pszPattern)
{
    return StrMatchWildcard(pszName, pszPattern) == 0;
}

/// The leading decimal digits from that place; 0 when there are none.
int32_t NumberAt(const char* pszName, size_t uAt)
{
    int32_t iValue = 0;
    // Digits stop being added once the value reaches 100000000, so the largest result is 999999999
    // and the int32_t cannot overflow.
    for (const char* p = pszName + uAt; *p >= '0' && *p <= '9'; ++p)
        if (iValue < 100000000)
            iValue = iValue * 10 + (*p - '0');
    return iValue;
}

bool ReadCannon(const char* pszName, size_t uLength, const TVector3& position, SShipMarkers& markers)
{
    // Nine characters put the deck digit at index 8; index 9 is then at worst the terminator,
    // which reads as number 0.
    if (uLength < 9)
        return false;
    const int32_t iDeck = pszName[8] - '0';
    if (iDeck < 1 || iDeck > 3)
        return false;
    SShipCannon cannon;
    cannon.vPos = position;
    cannon.iSide = Matches(pszName, "CanonDer*") ? 1 : 0;
    cannon.iDeck = iDeck;
    cannon.iNumber = NumberAt(pszName, 9);
    if (iDeck > markers.iHighestDeck)
        markers.iHighestDeck = iDeck;
    markers.vCannons.push_back(cannon);
    return true;
}
} // namespace

bool ReadShipMarker(const char* pszName, const TVector3& position, SShipMarkers& markers)
{
    if (pszName == nullptr)
        return false;
    const size_t uLength = std::strlen(pszName);
    if (Matches(pszName, "Canon*"))
        return ReadCannon(pszName, uLength, position, markers);
    if (Matches(pszName, "Efecto*"))
    {
        markers.vEffectPoints.push_back({position, NumberAt(pszName, 6)});
        return true;
    }
    if (Matches(pszName, "Cubierta0*"))
    {
        // The matched prefix is nine characters long, so "Cubierta03" gives 3 and fills slot 2,
        // while a bare "Cubierta0" gives 0 and is refused.
        const int32_t k = NumberAt(pszName, 9);
        if (k < 1 || k > 4)
            return false;
        markers.aDeckPoints[static_cast<size_t>(k - 1)] = position;
        return true;
    }
    if (Matches(pszName, "Rompiente0*"))
    {
        if (uLength < 10 || NumberAt(pszName, 10) != 1)
            return false;
        markers.vBreakers.push_back(position);
        return true;
    }
    if (Matches(pszName, "Estela0*"))
    {
        markers.vWakePoints.push_back(position);
        return true;
    }
    if (Matches(pszName, "Hundimiento*"))
    {
        markers.vSinkingPoints.push_back(position);
        return true;
    }
    return false;
}

uint32_t CountPortCannons(const std::vector<SShipCannon>& cannons, int32_t iDeck)
{
    uint32_t uCount = 0;
    for (const SShipCannon& cannon : cannons)
        if (cannon.iSide == 0 && cannon.iDeck == iDeck)
            ++uCount;
    return uCount;
}

int32_t ComputeMainDeck(const std::vector<SShipCannon>& cannons)
{
    const uint32_t c1 = CountPortCannons(cannons, 1);
    const uint32_t c2 = CountPortCannons(cannons, 2);
    const uint32_t c3 = CountPortCannons(cannons, 3);
    if (c1 + c2 + c3 == 0)
        return 3;
    // Strict comparisons send ties upward: counts 5, 3, 5 give deck 3, and 4, 4, 2 give deck 2.
    if (c2 < c1)
        return c3 < c1 ? 1 : 3;
    return c3 < c2 ? 2 : 3;
}

std::array<float, 4> PlaneThrough(const TVector3& p1, const TVector3& p2, const TVector3& p3)
{
    const TVector3 a{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    const TVector3 b{p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
    TVector3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Points on one line have a zero normal; skipping the division avoids NaN and leaves all four
    // coefficients zero.
    if (length > 0.0f)
    {
        n.x /= length;
        n.y /= length;
        n.z /= length;
    }
    return {n.x, n.y, n.z, -(n.x * p1.x + n.y * p1.y + n.z * p1.z)};
}
} // namespace game
