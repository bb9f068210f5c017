// Matching battle-AI events.
#include "battle/ai/player/AIEvent.h"

#include <algorithm>

namespace game
{
bool TEventParam::Matches(const TEventParam&) const
{
    return false;
}

std::vector<TEventParam>::const_iterator FindEvent(const std::vector<TEventParam>& list,
                                                   const TEventParam& sought)
{
    // The element of the list is the one asked to match, with the sought event as its argument.
    // The iterator points into the caller's list and holds only until that list changes.
    return std::find_if(
        list.begin(), list.end(), [&](const TEventParam& e) { return e.Matches(sought); });
}
} // namespace game
