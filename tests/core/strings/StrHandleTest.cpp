// Interned string handles: sharing, counting, kinds, scratch rings and the table's life.
#include "core/strings/StrHandle.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Most tests here run on a table made fresh for them and shut down afterwards, so no text or
// identifier passes from one to the next. A create hands out one counted reference to an interned
// text, and the tests watch that count from outside: once it reaches zero, the identifier reads as
// an empty text and StrHandleAddRef answers 0. The StrHandleTable tests use no fixture because
// they call init and shutdown themselves and check what happens around those calls.
class StrHandleTest : public ::testing::Test
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override { StrHandleTableShutdown(); }
};
} // namespace

TEST_F(StrHandleTest, EqualTextsShareOneCountedEntry)
{
    const StrHandleId a = StrHandleCreate("infantry");
    const StrHandleId b = StrHandleCreate("infantry");
    EXPECT_NE(a, 0u);
    EXPECT_EQ(a, b);
    // Both creates took a reference on the same entry, so the count is 2 here and the first
    // release must leave the text readable.
    StrHandleRelease(a);
    EXPECT_STREQ(StrHandleGetText(a), "infantry"); // one reference left
    StrHandleRelease(b);
    // A dead identifier reads as an empty text, not as a null pointer, and StrHandleAddRef reports
    // with 0 that no reference was taken.
    EXPECT_STREQ(StrHandleGetText(a), "");
    EXPECT_EQ(StrHandleAddRef(a), 0u);
    const StrHandleId again = StrHandleCreate("infantry");
    EXPECT_GT(again, a); // identifiers are never reissued while the table lives
}

TEST_F(StrHandleTest, TextsThatComeAndGoInWavesKeepEveryLiveOneFindable)
{
    // Waves of new texts with most of each released again: the tables grow, fill with removed entries and
    // are rebuilt many times over, while a few texts of every wave stay.
    std::map<StrHandleId, std::string> live;
    // Identifiers whose only reference was released, kept as bare numbers to be probed at the end.
    std::vector<StrHandleId> gone;
    for (int wave = 0; wave < 20; ++wave)
    {
        std::vector<StrHandleId> made;
        for (int i = 0; i < 3000; ++i)
            made.push_back(StrHandleCreateFromString("w" + std::to_string(wave) + "_" + std::to_string(i)));
        for (size_t i = 0; i < made.size(); ++i)
        {
            // Every tenth text stays, so each wave of 3000 leaves 300 alive: 6000 live texts and
            // 54000 released ones after 20 waves.
            if (i % 10 == 0)
                live[made[i]] = "w" + std::to_string(wave) + "_" + std::to_string(i);
            else
            {
                StrHandleRelease(made[i]);
                gone.push_back(made[i]);
            }
        }
    }
    // Creating a live text again must find its old entry after all the rebuilding, not add a
    // second one. The extra reference is given back at once, which leaves the count as it was.
    for (const auto& [id, text] : live)
    {
        ASSERT_STREQ(StrHandleGetText(id), text.c_str());
        const StrHandleId again = StrHandleCreateFromString(text);
        ASSERT_EQ(again, id) << text;
        StrHandleRelease(again);
    }
    // This runs after the texts above were created again, so it also shows that none of the
    // released identifiers came back into use.
    for (StrHandleId id : gone)
        ASSERT_EQ(StrHandleAddRef(id), 0u) << id;
}

TEST_F(StrHandleTest, NarrowAndWideOfTheSameLettersAreDistinct)
{
    const StrHandleId narrow = StrHandleCreate("abc");
    const StrHandleId wide = StrHandleCreateFromWString(u"abc");
    EXPECT_NE(narrow, wide);
    EXPECT_FALSE(StrHandleIsWide(narrow));
    EXPECT_TRUE(StrHandleIsWide(wide));
    EXPECT_EQ(StrHandleCreateFromWString(u"abc"), wide);
    // The length counts characters, not bytes: 3 for a text that fills 6 bytes in UTF-16.
    EXPECT_EQ(StrHandleGetLength(wide), 3u);
}

TEST_F(StrHandleTest, ConversionsBetweenKinds)
{
    // The narrow form is Windows-1252: U+00E9 becomes the byte E9 and U+20AC the byte 80, while
    // U+4E2D has no place in that code page and turns into '?'.
    const StrHandleId wide = StrHandleCreateFromWString(u"Caf\x00E9 \x20AC\x4E2D");
    EXPECT_EQ(StrHandleGetString(wide), "Caf\xE9 \x80?");
    const StrHandleId narrow = StrHandleCreate("Caf\xE9");
    EXPECT_EQ(StrHandleGetWString(narrow), u"Caf\x00E9");
    EXPECT_EQ(StrHandleGetLength(narrow), 4u);
}

TEST_F(StrHandleTest, NullAndEmptyTexts)
{
    // A null pointer makes no entry and gives 0, whereas an empty text is a real entry with an
    // identifier of its own. Reading either gives "", so only the identifier tells them apart.
    EXPECT_EQ(StrHandleCreate(nullptr), 0u);
    const StrHandleId empty = StrHandleCreate("");
    EXPECT_NE(empty, 0u);
    EXPECT_STREQ(StrHandleGetText(empty), "");
    EXPECT_STREQ(StrHandleGetText(0), "");
    EXPECT_EQ(StrHandleGetTextW(0)[0], u'\0');
    EXPECT_EQ(StrHandleAddRef(0), 0u);
    // Releasing 0, or a number that was never handed out, must do nothing; the test only needs
    // these calls to return.
    StrHandleRelease(0);
    StrHandleRelease(12345);
}

TEST_F(StrHandleTest, ScratchRingHoldsTheLast256Conversions)
{
    const StrHandleId narrow = StrHandleCreate("same");
    EXPECT_EQ(StrHandleGetText(narrow), StrHandleGetText(narrow)); // an entry's own text, same pointer

    // Reading a wide text as narrow needs a converted copy, which goes into the next of 256
    // scratch slots. The pointer is good only until the ring comes round to that slot again.
    const StrHandleId wide = StrHandleCreateFromWString(u"wide");
    const char* first = StrHandleGetText(wide);
    const StrHandleId other = StrHandleCreateFromWString(u"other");
    // With the conversion of "wide" these 255 make 256, which fills every slot once without
    // reusing the first.
    for (int i = 0; i < 255; ++i)
        StrHandleGetText(other);
    EXPECT_STREQ(first, "wide"); // 256 conversions: the first still stands
    StrHandleGetText(other);     // the 257th reuses its slot
    EXPECT_STREQ(first, "other");
}

// Both directions are tried with texts of thousands of characters, so a conversion through a short
// fixed buffer would show as a cut result.
TEST_F(StrHandleTest, LongTextsAreKeptWhole)
{
    const std::u16string longWide(5000, u'x');
    const StrHandleId id = StrHandleCreateFromWString(longWide);
    EXPECT_EQ(StrHandleGetString(id), std::string(5000, 'x'));
    const StrHandleId narrow = StrHandleCreateFromString(std::string(3000, 'y'));
    EXPECT_EQ(StrHandleGetWString(narrow), std::u16string(3000, u'y'));
}

TEST_F(StrHandleTest, ValueTypeOwnsOneReferenceEach)
{
    StrHandle hName("General");
    {
        StrHandle copy = hName;
        // The move hands over the copy's reference and leaves the copy at 0, so when the block
        // ends only one reference is released and hName keeps its own.
        StrHandle moved = std::move(copy);
        EXPECT_EQ(moved, hName);
        EXPECT_EQ(copy.Id(), 0u);
    }
    StrHandleAssign(hName, hName); // self-assignment keeps the text alive
    EXPECT_STREQ(hName.Text(), "General");

    StrHandle hOther("Colonel");
    // The bare identifier is saved because the assignment replaces it in hOther, and it is then
    // the only way to ask whether the old entry has died.
    const StrHandleId oldId = hOther.Id();
    StrHandleAssign(hOther, hName);
    EXPECT_EQ(hOther.Id(), hName.Id());
    EXPECT_STREQ(StrHandleGetText(oldId), ""); // its only reference was dropped

    // Clearing drops the one reference hOther held; hName shares the entry and must still read
    // "General".
    StrHandleClear(hOther);
    EXPECT_EQ(hOther.Id(), 0u);
    EXPECT_STREQ(hName.Text(), "General");
}

TEST(StrHandleTable, HarmlessBeforeInitAndAfterShutdown)
{
    // With no table, creates give 0 and lookups give empty answers, so callers get the same values
    // as for an unknown identifier.
    EXPECT_EQ(StrHandleCreate("x"), 0u);
    EXPECT_EQ(StrHandleCreateFromWString(u"x"), 0u);
    EXPECT_STREQ(StrHandleGetText(1), "");
    EXPECT_FALSE(StrHandleIsWide(1));
    StrHandleRelease(1);

    StrHandleTableInit();
    EXPECT_EQ(StrHandleCreate("first"), 1u);
    EXPECT_EQ(StrHandleCreate("second"), 2u);
    StrHandleTableShutdown();
    EXPECT_EQ(StrHandleGetLength(1), 0u);
    StrHandleTableShutdown(); // twice is harmless

    StrHandleTableInit();
    EXPECT_EQ(StrHandleCreate("again"), 1u); // identifiers restart at 1
    StrHandleTableShutdown();
}

TEST(StrHandleTable, ATableMadeAgainKeepsItsStorageAndForgetsEveryText)
{
    // Creates the numbered texts in order and returns their identifiers without releasing any, so
    // it is the shutdown that has to discard them.
    const auto fill = [](const char* prefix, int count)
    {
        std::vector<StrHandleId> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(StrHandleCreateFromString(prefix + std::to_string(i)));
        return ids;
    };
    StrHandleTableInit();
    const std::vector<StrHandleId> first = fill("first", 5000);
    // The reserved sizes are noted while the table is full and compared after the shutdown and
    // again after the second fill, when any growth would show.
    const size_t entries = StrHandleTableReservedEntries();
    const size_t slots = StrHandleTableReservedSlots();
    EXPECT_GE(entries, 5000u);
    StrHandleTableShutdown();
    EXPECT_EQ(StrHandleTableReservedEntries(), entries);
    EXPECT_EQ(StrHandleTableReservedSlots(), slots);

    // As many texts again take no more storage; old ones are gone, new ones are found and counted.
    StrHandleTableInit();
    const std::vector<StrHandleId> second = fill("second", 5000);
    EXPECT_EQ(StrHandleTableReservedEntries(), entries);
    EXPECT_EQ(StrHandleTableReservedSlots(), slots);
    EXPECT_EQ(second, first) << "identifiers start again at 1";
    // Steps through 0, 499, 998 and so on up to 4990, which is 11 texts spread over the table.
    for (int i = 0; i < 5000; i += 499)
    {
        const std::string text = "second" + std::to_string(i);
        EXPECT_EQ(StrHandleGetText(second[static_cast<size_t>(i)]), text);
        // Finding an existing text uses up no identifier. The "first" texts are new to this table,
        // so they alone advance the counter past 5000: "first0" gets 5001, "first499" gets 5002
        // and "first4990" gets 5011.
        EXPECT_EQ(StrHandleCreateFromString(text), second[static_cast<size_t>(i)]);
        EXPECT_EQ(StrHandleCreateFromString("first" + std::to_string(i)),
                  5001u + static_cast<StrHandleId>(i / 499));
    }
    StrHandleTableShutdown();
}

TEST_F(StrHandleTest, CounterRunningOutSkipsZeroAndLiveIdentifiers)
{
    const StrHandleId kept = StrHandleCreate("kept");
    // Puts the counter at the top of its 32-bit range, so the next create takes the last value and
    // the one after it has to wrap.
    StrHandleTableSetNextId(0xFFFFFFFFu);
    const StrHandleId last = StrHandleCreate("last");
    EXPECT_EQ(last, 0xFFFFFFFFu);
    // After the wrap the counter meets 0, which means no handle, and then 1, which "kept" still
    // holds; both must be passed over.
    const StrHandleId wrapped = StrHandleCreate("wrapped");
    const StrHandleId next = StrHandleCreate("next");
    for (const StrHandleId id : {wrapped, next})
    {
        EXPECT_NE(id, 0u);
        EXPECT_NE(id, kept);
        EXPECT_NE(id, last);
    }
    EXPECT_NE(wrapped, next);
    EXPECT_STREQ(StrHandleGetText(kept), "kept");
    EXPECT_STREQ(StrHandleGetText(wrapped), "wrapped");
    EXPECT_STREQ(StrHandleGetText(next), "next");
    // A lookup by text must still lead to the entry made after the wrap.
    EXPECT_EQ(StrHandleCreate("next"), next);
}
