// Script values: construction, ownership of the copied records and the argument readers.
#include "core/script/SVariant.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
/// Stands in for the battle AI's records, which the variant only copies as bytes.
struct TFakeFightPower
{
    std::array<float, 5> values;
};
struct TFakeNeededResources
{
    std::array<float, 10> values;
};
static_assert(sizeof(TFakeFightPower) == kFightPowerSize);
static_assert(sizeof(TFakeNeededResources) == kNeededResourcesSize);

// The cast changes only the pointer's type; the tests never read the record through it.
const game::SAI_FightPower* AsFightPower(const TFakeFightPower& record)
{
    return reinterpret_cast<const game::SAI_FightPower*>(&record);
}

// The bytes are copied out with memcpy, so the record is not accessed through a type it may not
// have been created as.
TFakeFightPower ReadFightPower(const game::SAI_FightPower* record)
{
    TFakeFightPower copy{};
    std::memcpy(&copy, record, sizeof copy);
    return copy;
}
} // namespace

TEST(SVariant, ConstructorsGiveTheirTypes)
{
    int marker = 0;
    // A pointer answers yes to IsString just as a text does, so that check does not prove that
    // there are characters to read. An array size is not a number, although it holds one. The
    // -1e300 is far outside the float range and fits a double only.
    const struct
    {
        SVariant value;
        EVariantType type;
        bool isNumber;
        bool isString;
    } cases[] = {
        {SVariant(), VARIANT_NONE, false, false},
        {SVariant(true), VARIANT_BOOL, false, false},
        {SVariant(7), VARIANT_NUMBER, true, false},
        {SVariant(2.5f), VARIANT_NUMBER, true, false},
        {SVariant(-1e300), VARIANT_NUMBER, true, false},
        {SVariant("text"), VARIANT_TEXT, false, true},
        {SVariant(static_cast<void*>(&marker)), VARIANT_POINTER, false, true},
        {SVariant(SArraySize{3}), VARIANT_ARRAY_SIZE, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(c.value.IsNumber(), c.isNumber) << c.type;
        EXPECT_EQ(c.value.IsString(), c.isString) << c.type;
    }
    EXPECT_EQ(SVariant(7).GetNumber(), 7.0);
    EXPECT_EQ(SVariant(2.5f).GetNumber(), 2.5);
    EXPECT_EQ(SVariant(SArraySize{3}).GetArraySize(), 3u);
    EXPECT_EQ(SVariant(static_cast<void*>(&marker)).GetPointer(), &marker);
    const char* text = "kept by its maker";
    // Compares addresses, not characters: the variant keeps the pointer it was given, so the text
    // must outlive it.
    EXPECT_EQ(SVariant(text).GetText(), text);
}

TEST(SVariant, RecordsAreOwnedCopies)
{
    auto source = std::make_unique<TFakeFightPower>(TFakeFightPower{{1, 2, 3, 4, 5}});
    auto original = std::make_unique<SVariant>(AsFightPower(*source));
    source->values[0] = 99; // the variant holds its own copy
    SVariant copy(*original);
    original.reset(); // the copy survives its source; ASan reports a double or missing free
    ASSERT_EQ(copy.GetType(), VARIANT_FIGHT_POWER);
    // The extra parentheses are needed because the commas inside the braces would otherwise split
    // the macro's arguments.
    EXPECT_EQ(ReadFightPower(copy.GetFightPower()).values, (std::array<float, 5>{1, 2, 3, 4, 5}));

    SVariant assigned(7);
    assigned = copy;
    // Assignment makes a second record. If both variants shared one address, each would free it.
    EXPECT_NE(assigned.GetFightPower(), copy.GetFightPower());
    assigned = SVariant(true); // frees the record it held
    // Asking for a record while the variant holds another type gives null.
    EXPECT_EQ(assigned.GetFightPower(), nullptr);
    // The assignment goes through a reference to the same object, and the value must come out
    // unchanged.
    const SVariant& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.GetType(), VARIANT_BOOL);

    // The record arrives whole in the new variant; the source is not read again.
    SVariant moved(std::move(copy));
    EXPECT_EQ(ReadFightPower(moved.GetFightPower()).values[4], 5.0f);

    // A null record keeps its type, and copying it gives null again, so nothing may be read
    // through it. The type alone does not promise a record.
    const SVariant none(static_cast<const game::SAI_FightPower*>(nullptr));
    EXPECT_EQ(none.GetType(), VARIANT_FIGHT_POWER);
    EXPECT_EQ(SVariant(none).GetFightPower(), nullptr);

    const TFakeNeededResources needs{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    const SVariant resources(reinterpret_cast<const game::CAI_NeededResources*>(&needs));
    const SVariant resourcesCopy(resources);
    ASSERT_EQ(resourcesCopy.GetType(), VARIANT_NEEDED_RESOURCES);
    EXPECT_NE(resourcesCopy.GetNeededResources(), resources.GetNeededResources());
    EXPECT_EQ(std::memcmp(resourcesCopy.GetNeededResources(), &needs, sizeof needs), 0);
}

TEST(ScriptArgs, ReadersTakeTheirTypeAndAdvance)
{
    const TFakeFightPower power{{1, 2, 3, 4, 5}};
    // The casts on the null pointers choose the constructor and with it the type: the last
    // argument is a null text.
    const VariantList args{SVariant(true), SVariant(1.5), SVariant("name"), SVariant(AsFightPower(power)),
                           SVariant(static_cast<const char*>(nullptr))};
    // These two are shared by all the readers: each takes the value at index, moves index on by
    // one and clears ok on a mismatch. The calls must therefore follow the order of the list, and
    // ok needs checking only once, at the end.
    bool ok = true;
    size_t index = 0;
    bool flag = false;
    float number = 0;
    const char* text = nullptr;
    const game::SAI_FightPower* record = nullptr;
    ScriptArgGetBool(flag, args, ok, index);
    ScriptArgGetFloat(number, args, ok, index);
    ScriptArgGetText(text, args, ok, index);
    ScriptArgGetFightPower(record, args, ok, index);
    const char* nullText = nullptr;
    ScriptArgGetText(nullText, args, ok, index);
    ASSERT_TRUE(ok);
    EXPECT_EQ(index, 5u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 1.5f);
    EXPECT_STREQ(text, "name");
    EXPECT_EQ(ReadFightPower(record).values[2], 3.0f);
    // A null text is accepted and read as an empty one, so the caller gets a usable pointer.
    EXPECT_STREQ(nullText, "");
}

TEST(ScriptArgs, AWrongOrMissingValueClearsOkAndStopsTheReadersAfterIt)
{
    const VariantList args{SVariant("not a number"), SVariant(true)};
    bool ok = true;
    size_t index = 0;
    float number = -1;
    bool flag = false;
    ScriptArgGetFloat(number, args, ok, index);
    EXPECT_FALSE(ok);
    // The index has moved past the refused value, while the output keeps the -1 it had before.
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(number, -1.0f);
    ScriptArgGetBool(flag, args, ok, index); // does nothing once ok is false
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(flag);

    ok = true;
    // The list has two values, so index 2 is just past its end. The reader fails there and still
    // moves the index, to 3.
    index = 2;
    ScriptArgGetBool(flag, args, ok, index); // past the end
    EXPECT_FALSE(ok);
    EXPECT_EQ(index, 3u);

    // Unlike a null text, a null record is refused although its type is right, so a reader that
    // succeeds gives a record that can be read.
    const VariantList nullRecord{SVariant(static_cast<const game::SAI_FightPower*>(nullptr))};
    ok = true;
    index = 0;
    const game::SAI_FightPower* record = nullptr;
    ScriptArgGetFightPower(record, nullRecord, ok, index);
    EXPECT_FALSE(ok);
    EXPECT_EQ(index, 1u);
}
