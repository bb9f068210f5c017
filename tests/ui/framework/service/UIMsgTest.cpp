// UI message names and the "EVENTOS" reader.
#include "core/strings/StrHandle.h"
#include "support/CaseNames.h"
#include "support/SbText.h"
#include "ui/framework/service/UIMsg.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// Checks how message numbers become names, how a message record keeps its parameters, and how a
// block's "EVENTOS" list becomes a bit mask. The name and mask checks run from case tables, each
// giving an input and the exact answer wanted. The mask cases run with the string handle table set
// up and shut down around each of them; the name and record checks do without it. The last test
// holds the event name table itself to one rule: combined masks hold no bit that lacks a single
// name.
struct SMsgNameCase
{
    const char* pszCase;
    uint32_t uMsg;
    const char* pszName;
};

class UIMsgNameTest : public ::testing::TestWithParam<SMsgNameCase>
{
};

TEST_P(UIMsgNameTest, NameOfNumber)
{
    EXPECT_STREQ(GetUIMsgName(GetParam().uMsg), GetParam().pszName);
}

INSTANTIATE_TEST_SUITE_P(Numbers, UIMsgNameTest,
                         ::testing::Values(SMsgNameCase{"First", 0, "MSG_NULO"},
                                           SMsgNameCase{"KeyUp", 18, "MSG_KEY_UP"},
                                           SMsgNameCase{"CloseDialog", 48, "MSG_GAME_CLOSE_DIALOGO"},
                                           SMsgNameCase{"BeforeGap", 115, "MSG_UNIR_FLOTAS"},
                                           SMsgNameCase{"Gap116", 116, "Unknown"},
                                           SMsgNameCase{"AfterGap", 117, "MSG_ACUARTELA_EJERCITO"},
                                           SMsgNameCase{"Gap119", 119, "Unknown"},
                                           SMsgNameCase{"Last", 127, "MSG_MAPA_PAISES_PULSACION"},
                                           SMsgNameCase{"PastTable", 128, "Unknown"},
                                           SMsgNameCase{"Largest", 0xFFFFFFFFu, "Unknown"}),
                         SCaseNameFromPsz());

TEST(UIMsgNames, TheScriptRangeHas126DistinctNames)
{
    // A set keeps a repeated name once, so two numbers sharing a name would leave the count short.
    std::set<std::string> names;
    for (uint32_t u = 0; u <= 131; ++u)
    {
        const std::string name = GetUIMsgName(u);
        if (name != "Unknown")
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(name.rfind("MSG_", 0), 0u) << u;
            names.insert(name);
        }
    }
    EXPECT_EQ(names.size(), 126u);
}

TEST(UIMsgRecord, ForwardingCopiesEveryWord)
{
    sUIMsg msg;
    msg.uMsg = 25;
    msg.uSender = 0x42544E31;
    // Parameters count from 1, and the factor 3 gives each word its own value: 66 * 3 = 198.
    for (uint32_t i = 1; i <= kUIMsgParamCount; ++i)
        msg.Param(i) = i * 3;
    const sUIMsg copy = msg;
    EXPECT_EQ(copy.Param(66), 198u);
    EXPECT_EQ(copy.Param(8), 24u);
    // Numbers outside 1 to 66 read as 0.
    EXPECT_EQ(copy.Param(0), 0u);
    EXPECT_EQ(copy.Param(67), 0u);
}

struct SEventCase
{
    const char* pszCase;
    const char* pszBlock;
    uint32_t uMask;
};

class ReadEventMaskTest : public ::testing::TestWithParam<SEventCase>
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override { StrHandleTableShutdown(); }
};

TEST_P(ReadEventMaskTest, Mask)
{
    EXPECT_EQ(ReadEventMask(ParseSbText(GetParam().pszBlock)), GetParam().uMask);
}

// Unknown names add no bit and do not spoil the rest of the list. Case matters, and a repeated
// name sets its bit once.
INSTANTIATE_TEST_SUITE_P(
    Lists, ReadEventMaskTest,
    ::testing::Values(SEventCase{"ClicksAndKeyUp", R"(.EVENTOS [ "MOUSE_CLICKS" "KEY_UP" ])", 0x201110},
                      SEventCase{"NoKey", R"(.OTRO 1)", 0}, SEventCase{"EmptyList", R"(.EVENTOS [ ])", 0},
                      SEventCase{"OnlyUnknownNames", R"(.EVENTOS [ "MOUSE_CLIK" "mouse_move" ])", 0},
                      SEventCase{"RepeatedName", R"(.EVENTOS [ "CHAR" "CHAR" "MOUSE_MOVE" ])", 0x400001},
                      SEventCase{"AllEvents", R"(.EVENTOS [ "ALL_EVENTS" ])", 0x71FFF7},
                      SEventCase{"UnknownAmongKnown", R"(.EVENTOS [ "KEYS" "NOPE" "MOUSE_WHEEL" ])",
                                 0x310000}),
    SCaseNameFromPsz());

TEST(UIEventNames, CombinedNamesAreUnionsOfSingleOnes)
{
    const SUIEventName* pNames = GetUIEventNames();
    uint32_t uSingles = 0;
    for (uint32_t i = 0; i < kUIEventNameCount; ++i)
    {
        // A single event is one bit.
        const uint32_t uMask = pNames[i].uMask;
        // Clearing the lowest set bit leaves 0 for a single event: 4 & 3 = 0, but 6 & 5 = 4.
        if ((uMask & (uMask - 1)) == 0)
            uSingles |= uMask;
    }
    // This needs the finished union, as a combined name may stand before its single ones in the
    // table.
    for (uint32_t i = 0; i < kUIEventNameCount; ++i)
        EXPECT_EQ(pNames[i].uMask & ~uSingles, 0u) << pNames[i].pszName;
    EXPECT_EQ(uSingles, 0x71FFF7u);
}
