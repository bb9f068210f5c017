// The script bridge's event records: what each kind matches as a handler and holds as a filter, for both
// message families, and the value lists that make no record.
#include "support/CaseNames.h"
#include "ui/framework/scripting/LuaEvento.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Sets just the fields the cases vary; the other parameters keep what a fresh sUIMsg holds.
sUIMsg UIMessage(uint32_t uMsg, uint32_t uSender, uint32_t uP1 = 0, uint32_t uP3 = 0)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uSender;
    msg.Param(1) = uP1;
    msg.Param(3) = uP3;
    return msg;
}

// Parameters 2 to 4 keep their defaults, and the kind 1 test relies on those to match its middle
// three values.
sMsg GameMessage(uint32_t uMsg, MsgParam p1, MsgParam p5)
{
    sMsg msg;
    msg.m_uMsg = uMsg;
    msg.m_P1 = p1;
    msg.m_P5 = p5;
    return msg;
}

constexpr uint32_t kControl = 0x42544E4F; // 'BTNO'
} // namespace

// One value list and one message put to the record made from it. Matching and passing are separate
// answers, and the cases cover all four combinations of them.
struct SUIFilterCase
{
    const char* pszCase;
    VariantList values;
    sUIMsg msg;
    bool bMatches;
    // False means the record, used as a filter, holds the message.
    bool bPasses;
};

class LuaEventoUI : public ::testing::TestWithParam<SUIFilterCase>
{
};

TEST_P(LuaEventoUI, MatchesAndPassesUIMessages)
{
    const std::unique_ptr<CLuaEvento> pRecord = CreateLuaEvento(GetParam().values);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(pRecord->MatchesUIMessage(GetParam().msg), GetParam().bMatches);
    EXPECT_EQ(pRecord->PassesUIMessage(GetParam().msg), GetParam().bPasses);
    // Game messages neither match UI kinds nor are held by them.
    if (pRecord->MatchesGameMessage(GameMessage(1, 0, 0)))
        return;
    // The game message reuses the UI message's number, so a record that compared numbers without
    // regard to the family would hold it here.
    EXPECT_TRUE(pRecord->PassesGameMessage(GameMessage(GetParam().msg.uMsg, 0, 0)));
}

// The first value is the kind; the rest depend on it. Kind 2 takes a sender and an optional
// number: {2, kControl, 25} leaves number 6 from kControl alone, while without the 25 it matches.
// Kind 3 matches number 25 from its control but also holds number 2, which it does not match. Kind
// 4 matches number 25 from another sender without holding it, and number 95 by parameter 1. Kind 5
// ignores the sender and compares parameter 3 with its third value, or wants parameter 1 to be 1
// when that value is absent or text. Kind 10 compares parameter 3, where 0 accepts any value.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LuaEventoUI,
    ::testing::Values(
        SUIFilterCase{"UIFromControlAnyNumber", {2, double(kControl)}, UIMessage(6, kControl), true, false},
        SUIFilterCase{"UIOtherControl", {2, double(kControl), 6}, UIMessage(6, 1), false, true},
        SUIFilterCase{"UIOtherNumber", {2, double(kControl), 25}, UIMessage(6, kControl), false, true},
        SUIFilterCase{"ButtonRelease", {3, double(kControl)}, UIMessage(25, kControl), true, false},
        SUIFilterCase{
            "ButtonEnterIsHeldNotMatched", {3, double(kControl)}, UIMessage(2, kControl), false, false},
        SUIFilterCase{"ButtonMoveIsNeither", {3, double(kControl)}, UIMessage(1, kControl), false, true},
        SUIFilterCase{"ButtonOtherControl", {3, double(kControl)}, UIMessage(6, 7), false, true},
        SUIFilterCase{"CheckBoxAnyRelease", {4, double(kControl)}, UIMessage(25, 7), true, true},
        SUIFilterCase{"CheckBoxPushedByParameter", {4, 9}, UIMessage(95, 1, 9), true, false},
        SUIFilterCase{"CheckBoxOwnClickHeld", {4, double(kControl)}, UIMessage(4, kControl), false, false},
        SUIFilterCase{"MessageBoxOnlyDialogNeedsP1One", {5, 77}, UIMessage(48, 3, 1), true, false},
        SUIFilterCase{"MessageBoxOnlyDialogOtherButton", {5, 77}, UIMessage(48, 3, 2), false, true},
        SUIFilterCase{"MessageBoxCustomButton", {5, 77, 256}, UIMessage(48, 3, 0, 256), true, false},
        SUIFilterCase{"MessageBoxTextButtonArgumentIsAbsent", {5, 77, "x"}, UIMessage(48, 3, 1), true, false},
        SUIFilterCase{"TechnologyValue", {10, 12, 60}, UIMessage(60, 3, 0, 12), true, false},
        SUIFilterCase{"TechnologyAnyValue", {10, 0, 60}, UIMessage(60, 3, 0, 99), true, false},
        SUIFilterCase{"TechnologyOtherValue", {10, 12, 60}, UIMessage(60, 3, 0, 13), false, true}),
    SCaseNameFromPsz());

TEST(LuaEventoGame, KindOneMatchesGameMessageOneWithItsParameters)
{
    // After the kind come parameters 1 to 5. The text in second place counts as 0, and -1 becomes
    // the word 0xFFFFFFFF expected in parameter 5.
    const std::unique_ptr<CLuaEvento> pRecord = CreateLuaEvento({1, 5, "not a number", 0, 0, -1});
    ASSERT_NE(pRecord, nullptr);
    EXPECT_TRUE(pRecord->MatchesGameMessage(GameMessage(1, 5, 0xFFFFFFFFu)));
    EXPECT_FALSE(pRecord->PassesGameMessage(GameMessage(1, 5, 0xFFFFFFFFu)));
    EXPECT_FALSE(pRecord->MatchesGameMessage(GameMessage(2, 5, 0xFFFFFFFFu)));
    EXPECT_FALSE(pRecord->MatchesGameMessage(GameMessage(1, 6, 0xFFFFFFFFu)));
    EXPECT_TRUE(pRecord->PassesGameMessage(GameMessage(1, 6, 0xFFFFFFFFu)));
    // The same number 1 in a UI message is neither matched nor held: the family decides before the
    // number.
    EXPECT_FALSE(pRecord->MatchesUIMessage(UIMessage(1, 0)));
    EXPECT_TRUE(pRecord->PassesUIMessage(UIMessage(1, 0)));
    pRecord->SetName("on_click");
    EXPECT_EQ(pRecord->GetName(), "on_click");
}

TEST(LuaEventoGame, BadListsMakeNoRecord)
{
    const double fNaN = std::numeric_limits<double>::quiet_NaN();
    // The kind has to be a finite number that is known, so "1", NaN, 7 and -1 fail. Kinds 3, 4 and
    // 5 also need a numeric second value: text or a bool there is refused, not read as 0, and NaN
    // is refused for kind 10.
    for (const VariantList& values :
         {VariantList{}, VariantList{"1"}, VariantList{7}, VariantList{3}, VariantList{3, "BTNO"},
          VariantList{4, true}, VariantList{5}, VariantList{10, fNaN}, VariantList{fNaN, 1}, VariantList{-1}})
        EXPECT_EQ(CreateLuaEvento(values), nullptr);
    // Optional values missing count as 0.
    EXPECT_NE(CreateLuaEvento({1}), nullptr);
    // Unlike kind 3, kind 2 does without its control.
    EXPECT_NE(CreateLuaEvento({2}), nullptr);
}

TEST(LuaEventoGame, ScriptNumbersBecomeWords)
{
    uint32_t uWord = 0;
    // The fraction is cut towards zero, so -3.9 gives -3 and not -4; the negative result is then
    // kept as its 32-bit pattern, 0xFFFFFFFD.
    ASSERT_TRUE(ScriptNumberToWord(SVariant(-3.9), uWord));
    EXPECT_EQ(uWord, static_cast<uint32_t>(-3));
    ASSERT_TRUE(ScriptNumberToWord(SVariant(double(kControl) + 0.5), uWord));
    EXPECT_EQ(uWord, kControl);
    ASSERT_TRUE(ScriptNumberToWord(SVariant(1e30), uWord));
    // Too large a number stops at the highest unsigned word, while too small a one stops at the
    // lowest signed value, so the accepted range runs from -2^31 to 2^32 - 1.
    EXPECT_EQ(uWord, 0xFFFFFFFFu);
    ASSERT_TRUE(ScriptNumberToWord(SVariant(-1e30), uWord));
    EXPECT_EQ(uWord, 0x80000000u);
    EXPECT_FALSE(ScriptNumberToWord(SVariant(std::numeric_limits<double>::infinity()), uWord));
    EXPECT_FALSE(ScriptNumberToWord(SVariant(true), uWord));
}
