// CDistribucion: a group's layout around a pivot, so that the group can be sent to a new point with every
// troop keeping its offset from the group's centre.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class svcGestorTropas;

namespace game
{
class CNavMap;
}

class CDistribucion
{
public:
    struct TPosDistribucion
    {
        float x = 0.0f;
        float z = 0.0f;
        float angle = 0.0f;
    };

    /// Keeps the services, sets the pivot and takes each troop's offset from it, in list order (a troop the
    /// manager does not know keeps no offset: it stays at the pivot). Always true.
    bool Init(const std::vector<uint32_t>& tropas, const game::TPosMundo& pivot, svcGestorTropas* pTropas,
              game::CNavMap* pNavMap);
    /// Takes the place; one outside any walkable sector is located again on the map.
    void SetPivot(const game::TPosMundo& pivot);
    /// The troop's place around the pivot, moved towards the pivot onto usable ground when it falls on
    /// unusable ground; the pivot itself for an index past the list.
    game::TPosMundo GetPosition(uint32_t index) const;

    const game::TPosMundo& GetPivot() const { return m_Pivot; }
    size_t GetCount() const { return m_PosDistribucion.size(); }

private:
    std::vector<TPosDistribucion> m_PosDistribucion;
    game::TPosMundo m_Pivot{};
    svcGestorTropas* m_pTropas = nullptr;
    game::CNavMap* m_pNavMap = nullptr;
};
