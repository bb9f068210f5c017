// Matching battle-AI events.
#include "battle/ai/player/AIEvent.h"

#include <algorithm>

namespace game
{
bool TEventParam::Matches(const TEventParam& other) const
{
    if (type != other.type)
        return false;
    switch (type)
    {
    case EV_MODULE_OCCUPIED:
    case EV_MODULE_VACATED:
        return edificio.idEdificio == other.edificio.idEdificio &&
               edificio.idOcupante == other.edificio.idOcupante;
    case EV_MODULE_DESTROYED:
        return edificio.idEdificio == other.edificio.idEdificio;
    default:
        return false;
    }
}

std::vector<TEventParam>::const_iterator FindEvent(const std::vector<TEventParam>& list,
                                                   const TEventParam& sought)
{
    return std::find_if(
        list.begin(), list.end(), [&](const TEventParam& e) { return e.Matches(sought); });
}
} // namespace game
