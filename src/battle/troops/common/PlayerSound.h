// A voice played at a battalion, in the owning player's nation when asked.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CTropaBase;

/// Plays the named sound at the battalion's ground position (its height cached in the battalion) with volume
/// 1.0; with bNation the name first gets the owner's nation suffix. The voice handle, 0 when nothing played.
uint32_t PlayerSoundAt(const StrHandle& hSound, CTropaBase& tropa, bool bNation);
