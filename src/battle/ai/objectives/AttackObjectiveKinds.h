// The attacking and pass-holding objective kinds: attack troops (0), narrow pass (2), flanking attack (3)
// and fortress assault (4).
#pragma once

#include <cstdint>
#include <memory>

namespace game
{
class CAI_Objective;

/// The objective of one of those kinds, not yet initialised; null for any other kind.
std::unique_ptr<CAI_Objective> MakeAttackOrPassObjective(int32_t kind);
} // namespace game
