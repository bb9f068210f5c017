// game::TEventParam, an event the battlefield posts to a computer battle player, and the lookup in its lists.
#pragma once

#include <cstdint>
#include <vector>

namespace game
{
struct TEventParam
{
    /// Values of type.
    enum EType : int32_t
    {
        EV_MODULE_OCCUPIED = 2,
        EV_MODULE_VACATED = 3,
        EV_MODULE_DESTROYED = 4,
    };
    struct SEdificio
    {
        uint32_t idEdificio = 0;
        uint32_t idModulo = 0;
        uint32_t idOcupante = 0; ///< kinds 2 and 3 only
    };

    int32_t type = 0;
    SEdificio edificio;

    /// Kinds 2 and 3 match on building and occupant, kind 4 on building alone; kinds 0, 1 and 5 and above
    /// match nothing, not even themselves.
    bool Matches(const TEventParam& other) const;
};

/// The first event of the list that matches the one sought; the end of the list when none does.
std::vector<TEventParam>::const_iterator FindEvent(const std::vector<TEventParam>& list,
                                                   const TEventParam& sought);
} // namespace game
