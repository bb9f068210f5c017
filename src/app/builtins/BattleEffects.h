// The fixed table of battle effect names: an effect's number is its place in the table.
#pragma once

#include <cstdint>

inline constexpr uint32_t kBattleEffectCount = 68;
/// Battle kinds of the table: effects of a kind may be loaded ahead when a battle of that kind starts.
inline constexpr uint32_t kEffectKindNone = 0;
inline constexpr uint32_t kEffectKindLand = 3;
inline constexpr uint32_t kEffectKindNaval = 4;

struct SBattleEffectName
{
    const char* m_pName;
    uint32_t m_uKind;
    uint32_t m_uPreloadFlags; ///< bit 0: created once and released when a battle of its kind starts
};

/// Null beyond the table.
const SBattleEffectName* GetBattleEffect(uint32_t index);
/// The number of the first effect of that name (case-sensitive), or -1.
int32_t FindBattleEffect(const char* name);
/// Whether the effect is loaded ahead when a battle of that kind starts; never for effect 0.
bool IsBattleEffectPreloaded(uint32_t index, uint32_t battleKind);
