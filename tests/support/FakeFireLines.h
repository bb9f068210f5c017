// What the troop AI's fire tests and reactions ask of the battlefield, answered from lists: segments and
// sight lines blocked towards listed points, lines of fire between battalions, the enemy detector's
// answer, modules that cannot be attacked, and a count of the narrator's under-fire cues.
#pragma once

#include "core/math/Vector.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

struct SFakeFireLines
{
    std::vector<TVector2> m_SegmentoBloqueado; ///< the navigation map's segment test fails towards these
    std::vector<TVector2> m_VisionBloqueada;   ///< the line of sight fails towards these (x, z)
    bool m_bLineaFuego = true;                 ///< the line test between battalions
    bool m_bEnemigoCerca = false;              ///< the enemy detector sees an enemy near
    std::vector<std::pair<uint32_t, uint32_t>> m_ModulosIntocables; ///< (building, module)
    uint32_t m_AvisosBajoFuego = 0;

    static bool Near(const std::vector<TVector2>& points, float x, float z)
    {
        for (const TVector2& p : points)
            if (std::fabs(p.x - x) < 1.0f && std::fabs(p.y - z) < 1.0f)
                return true;
        return false;
    }
    bool SegmentClear(const TVector2& to) const { return !Near(m_SegmentoBloqueado, to.x, to.y); }
    bool SightClear(const TVector3& to) const { return !Near(m_VisionBloqueada, to.x, to.z); }
    bool ModuleAttackable(uint32_t building, uint32_t module) const
    {
        for (const auto& [b, m] : m_ModulosIntocables)
            if (b == building && m == module)
                return false;
        return true;
    }
};
