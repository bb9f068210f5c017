// Reading the rain and sand entries of a weather file: every key with its default, clamps, textures.
#pragma once

class CSBNode;

namespace game
{
struct TDefArena;
struct TDefClima;
struct TDefLluvia;

/// "PROB", "DURAC" and "SOUND" of a rain or sand block; values of the wrong type keep the defaults.
void ReadCommonKeys(const CSBNode& block, TDefClima& entry);
/// The rain keys (with the thunder block) after the common ones.
void ReadRainEntry(const CSBNode& block, TDefLluvia& entry);
/// The sand keys (with the wind layers) after the common ones.
void ReadSandEntry(const CSBNode& block, TDefArena& entry);
/// Gives the entry's textures back to the texture cache.
void ReleaseEntryTextures(TDefClima& entry);
} // namespace game
