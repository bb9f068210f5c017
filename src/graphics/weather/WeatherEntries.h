// Reading the rain and sand entries of a weather file: every key with its default, clamps, textures.
#pragma once

#include <cstdint>

class CSBNode;

namespace game
{
struct TDefArena;
struct TDefClima;
struct TDefLluvia;

/// A number node's value; a node of another kind, or a value that is not finite, gives the default.
float ReadWeatherFloat(const CSBNode& node, float fDefault);
int32_t ReadWeatherInt(const CSBNode& node, int32_t iDefault);
bool IsWeatherText(const CSBNode& node);
/// A block node; a key that should hold a block but holds a number or a text counts as absent.
bool IsWeatherBlock(const CSBNode& node);

/// "PROB", "DURAC" and "SOUND" of a rain or sand block; values of the wrong type keep the defaults.
void ReadCommonKeys(const CSBNode& block, TDefClima& entry);
/// The rain keys (with the thunder block) after the common ones.
void ReadRainEntry(const CSBNode& block, TDefLluvia& entry);
/// The sand keys (with the wind layers) after the common ones.
void ReadSandEntry(const CSBNode& block, TDefArena& entry);
/// Gives the entry's textures back to the texture cache.
void ReleaseEntryTextures(TDefClima& entry);
} // namespace game
