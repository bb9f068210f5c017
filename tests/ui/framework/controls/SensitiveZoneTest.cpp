// Sensitive zones over the real input service: each input event becomes the UI message of its row.
#include "../../PointerFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

#include <SDL.h>

#include <algorithm>
#include <functional>

// Feeds pointer, wheel and key events through the input service to zones built from text blocks,
// and compares the messages that come out. The fixture adds a zone, puts the pointer inside it and
// empties the message queue, so a test sees only what its own events cause. Table rows compare
// message numbers alone, while the tests after the table look at parameters, stacking, activation,
// moving and odd rectangles. Reading the messages also removes them, so each check covers what was
// sent since the last one. The class is declared ahead of its body because the actions in the rows
// take a reference to it.
class ZoneFixture;

struct SZoneCase
{
    const char* pszCase;
    const char* pszExtraKeys; ///< added to a zone over (100, 100)-(300, 200)
    // Gets the fixture as an argument because the rows are built before any fixture exists.
    std::function<void(ZoneFixture&)> act;
    // The numbers in the order of arrival; an empty list demands that nothing is sent.
    std::vector<uint32_t> expected;
};

class ZoneFixture : public PointerFixture
{
public:
    // The table's actions reach the injection helpers through these.
    using PointerFixture::Click;
    using PointerFixture::DoubleClick;
    using PointerFixture::Key;
    using PointerFixture::Move;
    using PointerFixture::Press;
    using PointerFixture::Release;
    using PointerFixture::Wheel;

protected:
    // Leaves the pointer at (150, 150), inside the zone, and drops what creation and that move
    // have sent. The result may be null when the block makes no zone, so callers check it before
    // use.
    CUIC_ZonaSensible* AddZone(const std::string& extra)
    {
        auto* pZone =
            Add<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", ".RECT [ 100 100 300 200 ] " + extra, "ZONA");
        Move(150, 150);
        Take();
        return pZone;
    }
};

class ZoneTranslationTest : public ZoneFixture, public ::testing::WithParamInterface<SZoneCase>
{
};

TEST_P(ZoneTranslationTest, EventsBecomeTheirMessages)
{
    ASSERT_NE(AddZone(GetParam().pszExtraKeys), nullptr);
    GetParam().act(*this);
    EXPECT_EQ(Numbers(), GetParam().expected);
}

// A left click is 4 then 6, a middle one 8 then 10, a right one 12 then 14. A left double click
// ends in 5, and .DBCLICK_AS_RELEASE turns that last number into the release: 6 for the left
// button, 14 for the right. The middle button ignores the key and still ends in 9.
INSTANTIATE_TEST_SUITE_P(
    Rows, ZoneTranslationTest,
    ::testing::Values(
        SZoneCase{"MoveInside", "", [](ZoneFixture& f) { f.Move(160, 150); }, {1}},
        SZoneCase{"Leave", "", [](ZoneFixture& f) { f.Move(400, 150); }, {3}},
        SZoneCase{"LeftClick", "", [](ZoneFixture& f) { f.Click(kLeftButton, 150, 150); }, {4, 6}},
        SZoneCase{"MiddleClick", "", [](ZoneFixture& f) { f.Click(kMiddleButton, 150, 150); }, {8, 10}},
        SZoneCase{"RightClick", "", [](ZoneFixture& f) { f.Click(kRightButton, 150, 150); }, {12, 14}},
        // The input service gives a receiver that takes double clicks no release after the double click.
        SZoneCase{
            "LeftDoubleClick", "", [](ZoneFixture& f) { f.DoubleClick(kLeftButton, 150, 150); }, {4, 6, 5}},
        SZoneCase{"LeftDoubleClickAsRelease",
                  ".DBCLICK_AS_RELEASE TRUE",
                  [](ZoneFixture& f) { f.DoubleClick(kLeftButton, 150, 150); },
                  {4, 6, 6}},
        SZoneCase{"RightDoubleClickAsRelease",
                  ".DBCLICK_AS_RELEASE TRUE",
                  [](ZoneFixture& f) { f.DoubleClick(kRightButton, 150, 150); },
                  {12, 14, 14}},
        SZoneCase{"MiddleDoubleClickNeverARelease",
                  ".DBCLICK_AS_RELEASE TRUE",
                  [](ZoneFixture& f) { f.DoubleClick(kMiddleButton, 150, 150); },
                  {8, 10, 9}},
        SZoneCase{"Wheel", "", [](ZoneFixture& f) { f.Wheel(2); }, {16}},
        SZoneCase{"LeftDrag",
                  "",
                  [](ZoneFixture& f)
                  {
                      // The press is 4; the move with the button held then sends two messages, the
                      // ordinary move 1 and after it the drag 7.
                      f.Press(kLeftButton, 150, 150);
                      f.Move(170, 160);
                  },
                  {4, 1, 7}},
        SZoneCase{"KeysNotTakenByDefault",
                  "",
                  [](ZoneFixture& f) { f.Key(true, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE); },
                  {}},
        SZoneCase{"KeysTakenWhenAsked",
                  ".EVENTOS [ \"KEYS\" ]",
                  [](ZoneFixture& f)
                  {
                      f.Key(true, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
                      f.Key(false, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
                  },
                  {17, 18}},
        SZoneCase{"CaptureKeysSendsNothing",
                  ".CAPTURE_KEYS TRUE",
                  [](ZoneFixture& f) { f.Key(true, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE); },
                  {}}),
    SCaseNameFromPsz());

// Five events go in and five messages come out, but not one for one: the Ctrl key sends nothing,
// since this zone takes no keys, and the move while pressed sends both a move and a drag. The
// indices are therefore press 0, move 1, drag 2, release 3 and wheel 4.
TEST_F(ZoneFixture, MessagesCarryTheirParameters)
{
    ASSERT_NE(AddZone(""), nullptr);
    Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
    Press(kLeftButton, 150, 150);
    Move(170, 160);
    Release(kLeftButton, 170, 160);
    Wheel(-1);
    const std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[0].uSender, FourCC("ZONA"));
    EXPECT_EQ(received[0].uMsg, 4u);
    EXPECT_EQ(received[0].a[0], 150);
    EXPECT_EQ(received[0].a[1], 150);
    EXPECT_EQ(received[0].a[2], 4) << "left Ctrl";
    // The drag: press point, pointer, and the zone's corner moved with the pointer.
    EXPECT_EQ(received[2].uMsg, 7u);
    // The corner keeps its distance from the press point: 100 + (170 - 150) = 120 and 100 + (160 -
    // 150) = 110.
    EXPECT_EQ(std::vector<int32_t>(received[2].a, received[2].a + 6),
              (std::vector<int32_t>{150, 150, 170, 160, 120, 110}));
    // The release that ends a drag carries no modifier.
    EXPECT_EQ(received[3].uMsg, 6u);
    // Ctrl is still held at this point, so the zero comes from the drag and not from a released
    // key.
    EXPECT_EQ(received[3].a[2], 0);
    EXPECT_EQ(received[4].uMsg, 16u);
    // The wheel's sign survives in the third parameter, so a turn down arrives as -1.
    EXPECT_EQ(received[4].a[2], -1);
}

// The listening zone is added first and the capturing one after it, which puts the latter in
// front. On its own the zone behind would answer F1 with 17; the empty queue shows that neither
// zone sent anything.
TEST_F(ZoneFixture, AZoneCapturingKeysBlocksThoseBehindIt)
{
    auto* pBehind = Add<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", ".EVENTOS [ \"KEYS\" ]", "ATRS");
    ASSERT_NE(pBehind, nullptr);
    ASSERT_NE(AddZone(".CAPTURE_KEYS TRUE"), nullptr);
    Key(true, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
    EXPECT_TRUE(Take().empty());
}

// Checks the block reader alone, without creating a zone. With no .EVENTOS the event mask is
// exactly the mouse set, which is why keys must be asked for.
TEST_F(ZoneFixture, WithoutEventosEveryPointerEventButNoKey)
{
    CUIC_ZonaSensible::sUICZonaSensibleInitParams params;
    ASSERT_TRUE(ReadZonaSensibleParams(ParseSbText(".RECT [ 1 2 3 4 ]"), params));
    EXPECT_EQ(params.uEventos, CUIC_ZonaSensible::kMouseEvents);
    ASSERT_TRUE(ReadZonaSensibleParams(ParseSbText(".CAPTURE_KEYS TRUE"), params));
    EXPECT_TRUE(params.bCaptureKeys);
}

// Deactivating and suspending are separate states, each undone by its own call. The last click
// proves that Resume brings the zone back without a new activation.
TEST_F(ZoneFixture, AnInactiveOrSuspendedZoneTakesNothing)
{
    CUIC_ZonaSensible* pZone = AddZone("");
    ASSERT_NE(pZone, nullptr);
    pZone->SetActive(false);
    Click(kLeftButton, 150, 150);
    EXPECT_TRUE(Take().empty());
    pZone->SetActive(true);
    pZone->Suspend();
    Click(kLeftButton, 150, 150);
    EXPECT_TRUE(Take().empty());
    pZone->Resume();
    Click(kLeftButton, 150, 150);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{4, 6}));
}

TEST_F(ZoneFixture, MovingKeepsTheSizeAndTakesInputAtTheNewPlace)
{
    CUIC_ZonaSensible* pZone = AddZone("");
    ASSERT_NE(pZone, nullptr);
    // The zone becomes (500, 400)-(700, 500): the far corner moves along, so 300 - 100 = 200 and
    // 200 - 100 = 100 still hold.
    pZone->SetPosition(500, 400);
    EXPECT_EQ(pZone->GetWidth(), 200);
    EXPECT_EQ(pZone->GetHeight(), 100);
    Take();
    Click(kLeftButton, 150, 150);
    Click(kLeftButton, 600, 450);
    const std::vector<uint32_t> numbers = Numbers();
    // Looks for a press anywhere in the list, because other messages may stand beside it. Both
    // clicks share this batch, so the click that follows checks the old place by itself.
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 4u), numbers.end());
    Click(kLeftButton, 150, 150);
    EXPECT_TRUE(Numbers().empty());
}

// Both blocks still make a control; they just never hear the pointer. With its corners swapped
// into order the first rectangle would contain (150, 150), so the silence shows that an inverted
// rectangle is not put right.
TEST_F(ZoneFixture, InvertedAndOffScreenRectanglesTakeNoPointerEvent)
{
    ASSERT_NE(Add<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", ".RECT [ 300 200 100 100 ]", "INVE"), nullptr);
    ASSERT_NE(Add<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", ".RECT [ 2000 2000 3000 3000 ]", "FUER"), nullptr);
    Move(150, 150);
    Click(kLeftButton, 150, 150);
    Move(5000, 5000);
    EXPECT_TRUE(Take().empty());
}
