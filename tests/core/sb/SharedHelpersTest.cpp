// Small shared helpers: nation sound names, sound states, the hidden text and the local date.
#include "SBTestSupport.h"

#include "core/sb/GameLoc.h"
#include "core/sb/HiddenText.h"
#include "core/sb/LocalDate.h"
#include "core/sb/SoundNames.h"

#include <cstring>
#include <ctime>
#include <string>

// Tests four independent helpers, each through plain calls and without parsing a definition file.
// The tests that compare string handles use the SBTest fixture, because handles need its table,
// while the others work on plain buffers and structs. Buffers and fields are filled with marker
// values beforehand, so that a write outside the promised range shows up.
TEST_F(SBTest, NationSoundName)
{
    const StrHandle sound("DISPARO");
    const struct
    {
        const char* key;
        const char* expected;
    } cases[] = {
        {"JUG_GRAN_BRETANYA", "DISPARO_INGLATERRA"},
        {"JUG_FRANCIA", "DISPARO_FRANCIA"},
        {"JUG_AUSTRIA", "DISPARO_AUSTRIA"},
        {"JUG_PRUSIA", "DISPARO_PRUSIA"},
        {"JUG_RUSIA", "DISPARO_RUSIA"},
        {"JUG_ESPANYA", "DISPARO_DEFAULT"},
        {"jug_prusia", "DISPARO_DEFAULT"},
        {"", "DISPARO_DEFAULT"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(NationSoundName(sound, StrHandle(c.key)), StrHandle(c.expected));
    }
    EXPECT_EQ(NationSoundName(sound, StrHandle()), StrHandle("DISPARO_DEFAULT"));
    EXPECT_EQ(NationSoundName(sound, StrHandle(std::u16string_view(u"JUG_PRUSIA"))),
              StrHandle("DISPARO_DEFAULT"));
}

TEST_F(SBTest, SoundStateIndex)
{
    for (int i = 0; i < kSoundStateCount; ++i)
        EXPECT_EQ(SoundStateIndex(StrHandle(kSoundStateNames[i])), i);
    // The loop compares the table with itself and would pass in any order; this fixes one name to
    // its number.
    EXPECT_EQ(SoundStateIndex(StrHandle("MUERTE")), 9);
    // Names match exactly: another case, a trailing blank, an empty text or an empty handle each
    // give -1.
    EXPECT_EQ(SoundStateIndex(StrHandle("andar")), -1);
    EXPECT_EQ(SoundStateIndex(StrHandle("ANDAR ")), -1);
    EXPECT_EQ(SoundStateIndex(StrHandle("")), -1);
    EXPECT_EQ(SoundStateIndex(StrHandle()), -1);
}

TEST(HiddenText, WritesWhatFitsAndATerminator)
{
    // The buffer is longer than the 256 bytes passed on, so the Z at index 256 shows whether the
    // writing went too far.
    char full[300];
    std::memset(full, 'Z', sizeof(full));
    EXPECT_EQ(UnscrambleHiddenText(full, 256), full);
    EXPECT_EQ(full[255], '\0');
    EXPECT_EQ(full[256], 'Z'); // nothing past the buffer size given
    const size_t length = std::strlen(full);
    ASSERT_GT(length, 0u);
    for (size_t i = 0; i < length; ++i)
        EXPECT_TRUE(full[i] >= ' ' && full[i] < 127) << i;

    char small[5];
    UnscrambleHiddenText(small, sizeof(small));
    // Five bytes hold the first four characters and the terminator; the text is cut, not refused.
    EXPECT_EQ(std::string(small), std::string(full, 4));

    char one = 'Z';
    // With room for one byte only the terminator is written.
    UnscrambleHiddenText(&one, 1);
    EXPECT_EQ(one, '\0');
    EXPECT_EQ(UnscrambleHiddenText(nullptr, 10), nullptr);
}

TEST(LocalDate, FillsFromTheLocalTimeAndKeepsTheLeadingWord)
{
    SLocalDate date;
    // An arbitrary mark, to show that the capture leaves this field alone.
    date.uLead = 0xABCD1234u;
    const std::time_t before = std::time(nullptr);
    EXPECT_EQ(&CaptureLocalDate(date), &date);
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(date.uLead, 0xABCD1234u);

    std::tm local{};
    std::tm tm{};
    // The date holds the full year and months from 1 to 12, while std::tm counts years from 1900
    // and months from 0, so both are shifted back.
    tm.tm_year = static_cast<int>(date.uYear) - 1900;
    tm.tm_mon = static_cast<int>(date.uMonth) - 1;
    tm.tm_mday = static_cast<int>(date.uDay);
    tm.tm_hour = static_cast<int>(date.uHour);
    tm.tm_min = static_cast<int>(date.uMinute);
    tm.tm_sec = static_cast<int>(date.uSecond);
    // A negative value lets mktime work out whether daylight saving applies, as the date carries
    // no such flag.
    tm.tm_isdst = -1;
    const std::time_t captured = std::mktime(&tm);
    // The captured moment lies between the two readings (an hour of slack for a daylight-saving change).
    EXPECT_GE(captured, before - 3600);
    EXPECT_LE(captured, after + 3600);
    // The pointer is null on failure, and the year below would then be compared with an unfilled
    // struct.
    ASSERT_TRUE(localtime_r(&before, &local));
    EXPECT_GE(date.uYear, static_cast<uint32_t>(local.tm_year + 1900));
    EXPECT_GE(date.uMonth, 1u);
    EXPECT_LE(date.uMonth, 12u);
}

TEST(GameLoc, StartsAtZero)
{
    // Five fields of four bytes each; padding or a wider field would break the build.
    static_assert(sizeof(game::SGameLoc) == 20, "scenario, three floats and the heading, 32 bits each");
    const game::SGameLoc loc{};
    EXPECT_EQ(loc.uIDEscenario, 0u);
    EXPECT_EQ(loc.pos.x + loc.pos.y + loc.pos.z, 0.0f);
    EXPECT_EQ(loc.ang, 0);
}
