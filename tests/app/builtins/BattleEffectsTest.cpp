// The battle effect table: numbering, lookup by name and which effects a battle start loads ahead.
#include "app/builtins/BattleEffects.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// Checks the effect table from both directions, name to number and number to entry, and then the
// rule that picks what a battle start preloads. Numbers are positions in the table, from 0 up to
// kBattleEffectCount - 1. A failed name lookup gives -1, and a number past the end gives a null
// entry.
TEST(BattleEffectsTest, LookupByName)
{
    // The match is exact and case-sensitive: "Rompiente" is 44 while "rompiente" is not found.
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {
        {"Ninguno", 0},    {"ImpactoCanonEdificio", 1}, {"TrailCanon", 43},
        {"Rompiente", 44}, {"DisparoFuego", 58},        {"DestruccionLetonia03", 67},
        {"Disparo", 52},   {"rompiente", -1},           {"", -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FindBattleEffect(c.name), c.index) << c.name;
    }
    EXPECT_EQ(FindBattleEffect(nullptr), -1);
    EXPECT_EQ(GetBattleEffect(kBattleEffectCount), nullptr);
}

TEST(BattleEffectsTest, NamesAreUniqueSoEveryNumberCanBeFound)
{
    // With a repeated name, one lookup result could not stand for both numbers; insert reports the
    // repeat through its second member.
    std::set<std::string> names;
    for (uint32_t i = 0; i < kBattleEffectCount; ++i)
    {
        ASSERT_NE(GetBattleEffect(i), nullptr);
        EXPECT_TRUE(names.insert(GetBattleEffect(i)->m_pName).second) << i;
        EXPECT_EQ(FindBattleEffect(GetBattleEffect(i)->m_pName), static_cast<int32_t>(i));
    }
}

TEST(BattleEffectsTest, BattleStartsPreloadTheirOwnKind)
{
    // Land: 1-43; naval: 44-58; the building destructions 59-67 and effect 0 never.
    for (uint32_t i = 0; i < kBattleEffectCount; ++i)
    {
        EXPECT_EQ(IsBattleEffectPreloaded(i, kEffectKindLand), i >= 1 && i <= 43) << i;
        EXPECT_EQ(IsBattleEffectPreloaded(i, kEffectKindNaval), i >= 44 && i <= 58) << i;
        EXPECT_FALSE(IsBattleEffectPreloaded(i, kEffectKindNone)) << i;
    }
    // The kind alone does not decide: effect 60 is of the land kind, yet the loop above shows it
    // is not preloaded.
    EXPECT_EQ(GetBattleEffect(60)->m_uKind, kEffectKindLand);
    EXPECT_FALSE(IsBattleEffectPreloaded(kBattleEffectCount, kEffectKindLand));
}
