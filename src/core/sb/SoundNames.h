// Names of battle sounds: the nation variant of a sound name and the states of the sound descriptions.
#pragma once

#include "core/strings/StrHandle.h"

/// The sound name followed by the nation suffix of the player key ("_PRUSIA" for "JUG_PRUSIA", "_DEFAULT"
/// for an unknown key), interned.
StrHandle NationSoundName(const StrHandle& hSound, const StrHandle& hPlayerKey);

/// The states of the battle sound descriptions, by index.
inline constexpr int kSoundStateCount = 10;
extern const char* const kSoundStateNames[kSoundStateCount];

/// The index 0 to 9 of a state name (exact text), or -1.
int SoundStateIndex(const StrHandle& hName);
