// Tests of the colour and alpha controller, advanced through the update registry by chosen frame times.
#include "render/scene/GrxColourController.h"

#include "render/scene/GrxGeometry.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace
{
// Runs a colour controller through changes, pulses and fades and checks the colour, alpha and
// alpha state it shows at chosen moments. Time reaches it through the update registry: starting a
// change, pulse or fade enters the controller there, Advance updates it, and it leaves once
// nothing runs. A controller that is not registered therefore stands still. The timeline table
// lists requests, time steps and expected values as data, and one test body replays them. The
// remaining tests cover requests that need no work, the changed flag, packing, destruction while
// running, and passing the result to scene nodes.
constexpr float kTolerance = 1e-4f;

/// The registry the controller joins while something runs; time moves only when a test moves it.
class ColourControllerTest : public ::testing::Test
{
protected:
    // The registry is global and must exist before a controller starts something; creating and
    // destroying it around a test keeps entries from leaking into the next one.
    void SetUp() override { ASSERT_TRUE(UpdateRegistryCreate()); }
    void TearDown() override { UpdateRegistryDestroy(); }
    static void Advance(float ms) { GetUpdateRegistry()->Update(ms); }
};

// Alpha is read both with the colour and by its own getter, so the two ways of asking cannot drift
// apart unnoticed.
void ExpectColour(const CGrxColourController& c, float r, float g, float b, float a)
{
    float sr, sg, sb, sa;
    c.GetColour(sr, sg, sb, sa);
    EXPECT_NEAR(sr, r, kTolerance);
    EXPECT_NEAR(sg, g, kTolerance);
    EXPECT_NEAR(sb, b, kTolerance);
    EXPECT_NEAR(sa, a, kTolerance);
    EXPECT_NEAR(c.GetAlpha(), a, kTolerance);
}

struct SClampCase
{
    const char* name;
    float in;
    float alpha;
    EGrxAlphaState state;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// type. The case names contain spaces, and SCaseNameFromPrint builds the test names from this
// output.
void PrintTo(const SClampCase& c, std::ostream* os)
{
    *os << c.name;
}

class ColourClampTest : public ColourControllerTest, public ::testing::WithParamInterface<SClampCase>
{
};

TEST_P(ColourClampTest, AlphaSnapsNearTheEndsAndNamesItsState)
{
    const SClampCase& c = GetParam();
    CGrxColourController controller;
    controller.ClampAlpha(c.in);
    // Compared exactly, not within the tolerance: the state depends on alpha being a true 0 or 1
    // at the ends, and a value merely close to them would have to be drawn as translucent.
    EXPECT_EQ(controller.GetAlpha(), c.alpha);
    EXPECT_EQ(controller.GetAlphaState(), c.state);
}

INSTANTIATE_TEST_SUITE_P(Values, ColourClampTest,
                         ::testing::Values(SClampCase{"just above zero", 0.000005f, 0.0f, kAlphaInvisible},
                                           SClampCase{"just below one", 0.999995f, 1.0f, kAlphaOpaque},
                                           SClampCase{"half", 0.5f, 0.5f, kAlphaTranslucent},
                                           SClampCase{"a little above the threshold", 0.0001f, 0.0001f,
                                                      kAlphaTranslucent},
                                           SClampCase{"negative", -3.0f, 0.0f, kAlphaInvisible},
                                           SClampCase{"above one", 2.0f, 1.0f, kAlphaOpaque}),
                         SCaseNameFromPrint());

/// One moment of a scenario: time moved, then an optional action, then what is shown.
struct SCheckpoint
{
    // Milliseconds since the previous checkpoint, not since the start, so the steps add up along a
    // scenario.
    float advanceMs;
    std::function<void(CGrxColourController&)> action;
    float r, g, b, a;
    EGrxAlphaState state;
    bool bRunning; ///< still in the registry
};

struct STimelineCase
{
    const char* name;
    std::function<void(CGrxColourController&)> start;
    std::vector<SCheckpoint> checkpoints;
};

void PrintTo(const STimelineCase& c, std::ostream* os)
{
    *os << c.name;
}

class ColourTimelineTest : public ColourControllerTest, public ::testing::WithParamInterface<STimelineCase>
{
};

TEST_P(ColourTimelineTest, ShowsTheExpectedColourAndAlphaAtEachMoment)
{
    // The order within a checkpoint matters: time moves first, then the action runs, and the
    // values are read with no update in between. They therefore show what the action does by
    // itself at that moment.
    const STimelineCase& c = GetParam();
    CGrxColourController controller;
    c.start(controller);
    for (size_t i = 0; i < c.checkpoints.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "checkpoint " << i);
        const SCheckpoint& point = c.checkpoints[i];
        // A step of 0 makes no Update call at all, so the first checkpoint of many scenarios sees
        // the controller exactly as the start function left it.
        if (point.advanceMs > 0.0f)
            Advance(point.advanceMs);
        if (point.action)
            point.action(controller);
        ExpectColour(controller, point.r, point.g, point.b, point.a);
        EXPECT_EQ(controller.GetAlphaState(), point.state);
        EXPECT_EQ(controller.IsRegistered(), point.bRunning);
    }
}

// Changes and fades last 1000 ms unless a case sets another duration. Final steps usually go 1 ms
// past the end, such as 500 then 501, so the controller has surely finished and left the registry.
// Pulse rates are in cycles per millisecond: 0.001 reaches the pulse colour at 500 ms and is back
// at 1000.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ColourTimelineTest,
    ::testing::Values(
        STimelineCase{"change blends then settles",
                      [](CGrxColourController& c) { c.ChangeColour(0.0f, 0.5f, 0.0f); },
                      {{0, {}, 1, 1, 1, 1, kAlphaOpaque, true},
                       {500, {}, 0.5f, 0.75f, 0.5f, 1, kAlphaOpaque, true},
                       {501, {}, 0, 0.5f, 0, 1, kAlphaOpaque, false}}},
        STimelineCase{"pulse from white to black at one cycle a second",
                      [](CGrxColourController& c) { c.StartPulse(1.0f * 0.001f, 0, 0, 0); },
                      {{0, {}, 1, 1, 1, 1, kAlphaOpaque, true},
                       {500, {}, 0, 0, 0, 1, kAlphaOpaque, true},
                       {500, {}, 1, 1, 1, 1, kAlphaOpaque, true}}},
        STimelineCase{"ended pulse returns to the colour it left",
                      [](CGrxColourController& c)
                      {
                          // Red pulsing to blue is halfway, (0.5, 0, 0.5), at 250 ms. EndPulse
                          // does not jump back but starts a change from that shown colour to the
                          // saved red, so after 250 of its 500 ms the result is (0.75, 0, 0.25).
                          c.SetColour(1, 0, 0, 1);
                          c.StartPulse(0.001f, 0, 0, 1);
                      },
                      {{250, {}, 0.5f, 0, 0.5f, 1, kAlphaOpaque, true},
                       {0,
                        [](CGrxColourController& c)
                        {
                            // The durations are set before EndPulse because the way back is timed
                            // by the change duration.
                            c.SetChangeDuration(500);
                            c.SetFadeDuration(500);
                            c.EndPulse();
                        },
                        0.5f, 0, 0.5f, 1, kAlphaOpaque, true},
                       {250, {}, 0.75f, 0, 0.25f, 1, kAlphaOpaque, true},
                       {251, {}, 1, 0, 0, 1, kAlphaOpaque, false}}},
        STimelineCase{"pulse restarted on its way back keeps the first saved colour",
                      [](CGrxColourController& c)
                      {
                          // When the second pulse starts, the return is halfway and shows (0.5, 0,
                          // 0.5). Saving that as the base would make the pulse swing from purple;
                          // it begins from red again and reaches green 500 ms later.
                          c.SetColour(1, 0, 0, 1);
                          c.StartPulse(0.001f, 0, 0, 1);
                      },
                      {{500, [](CGrxColourController& c) { c.EndPulse(); }, 0, 0, 1, 1, kAlphaOpaque, true},
                       {500, [](CGrxColourController& c) { c.StartPulse(0.001f, 0, 1, 0); }, 1, 0, 0, 1,
                        kAlphaOpaque, true},
                       {500, {}, 0, 1, 0, 1, kAlphaOpaque, true}}},
        STimelineCase{"fade out passes translucent to invisible",
                      [](CGrxColourController& c)
                      {
                          // Alpha stays opaque until the first update, is translucent at 0.5 after
                          // 100 of 200 ms, and ends at exactly invisible.
                          c.SetFadeDuration(200);
                          c.FadeAlpha(0);
                      },
                      {{0, {}, 1, 1, 1, 1, kAlphaOpaque, true},
                       {100, {}, 1, 1, 1, 0.5f, kAlphaTranslucent, true},
                       {101, {}, 1, 1, 1, 0, kAlphaInvisible, false}}},
        STimelineCase{
            "fade given a new target restarts from what it shows",
            [](CGrxColourController& c) { c.FadeAlpha(0); },
            {{500, [](CGrxColourController& c) { c.FadeAlpha(1); }, 1, 1, 1, 0.5f, kAlphaTranslucent, true},
             {500, {}, 1, 1, 1, 0.75f, kAlphaTranslucent, true},
             {0, [](CGrxColourController& c) { c.FadeAlpha(0.75f); }, 1, 1, 1, 0.75f, kAlphaTranslucent,
              false}}},
        STimelineCase{"fade and change run side by side and leave apart",
                      [](CGrxColourController& c)
                      {
                          // The two run on separate clocks. At 101 ms the 100 ms change is over
                          // while the fade has covered 0.101 of its way, giving 1 - 0.5 * 0.101 =
                          // 0.9495. The controller must stay registered until the slower one ends.
                          c.SetChangeDuration(100);
                          c.ChangeColour(0, 0, 0);
                          c.FadeAlpha(0.5f);
                      },
                      {{101, {}, 0, 0, 0, 0.9495f, kAlphaTranslucent, true},
                       {900, {}, 0, 0, 0, 0.5f, kAlphaTranslucent, false}}},
        STimelineCase{"set colour during a change shows the new colour and stops",
                      [](CGrxColourController& c) { c.ChangeColour(0, 0, 0); },
                      {{300, [](CGrxColourController& c) { c.SetColour(0.2f, 0.4f, 0.6f, 0.5f); }, 0.2f, 0.4f,
                        0.6f, 0.5f, kAlphaTranslucent, false},
                       {1000, {}, 0.2f, 0.4f, 0.6f, 0.5f, kAlphaTranslucent, false}}},
        STimelineCase{"set alpha during a fade stops it",
                      [](CGrxColourController& c) { c.FadeAlpha(0); },
                      {{300, [](CGrxColourController& c) { c.SetAlpha(0.25f); }, 1, 1, 1, 0.25f,
                        kAlphaTranslucent, false},
                       {1000, {}, 1, 1, 1, 0.25f, kAlphaTranslucent, false}}},
        STimelineCase{
            "stopped change keeps the colour from before it",
            [](CGrxColourController& c) { c.ChangeColour(0, 0, 0); },
            {{300, [](CGrxColourController& c) { c.StopColourChange(); }, 1, 1, 1, 1, kAlphaOpaque, false}}},
        STimelineCase{"changes and fades of no duration land at their ends",
                      [](CGrxColourController& c)
                      {
                          // With a duration of zero the end values show at once, without dividing
                          // elapsed time by zero, but the controller stays registered until the
                          // next update notices that nothing is left to run.
                          c.SetChangeDuration(0);
                          c.SetFadeDuration(0);
                          c.ChangeColour(0, 1, 0);
                          c.FadeAlpha(0.5f);
                      },
                      {{0, {}, 0, 1, 0, 0.5f, kAlphaTranslucent, true},
                       {1, {}, 0, 1, 0, 0.5f, kAlphaTranslucent, false}}}),
    SCaseNameFromPrint());

// Both targets lie within the snapping distance of the white, opaque colour a new controller
// shows. Treating them as reached saves a pointless run through the registry.
TEST_F(ColourControllerTest, RequestsForWhatIsAlreadyShownEndAtOnceWithoutRegistering)
{
    CGrxColourController controller;
    controller.FadeAlpha(1.0f - 0.000005f);
    controller.ChangeColour(1.0f, 1.0f, 1.0f - 0.000005f);
    EXPECT_FALSE(controller.IsRegistered());
    EXPECT_FALSE(controller.IsFading());
    EXPECT_FALSE(controller.IsChangingColour());
    EXPECT_EQ(controller.GetAlphaState(), kAlphaOpaque);
    controller.EndPulse(); // no pulse: nothing to return from
    EXPECT_FALSE(controller.IsRegistered());
}

// The flag is raised by a running update as well as by SetColour, and it stays up until
// ClearChanged. SetColour leaves the fade running no longer, so the last Advance reaches no
// registered controller and raises nothing.
TEST_F(ColourControllerTest, UpdatesMarkChangesUntilTheReaderClearsThem)
{
    CGrxColourController controller;
    EXPECT_FALSE(controller.WasChanged());
    controller.FadeAlpha(0.0f);
    Advance(10);
    EXPECT_TRUE(controller.WasChanged());
    controller.ClearChanged();
    controller.SetColour(0, 0, 0, 1);
    EXPECT_TRUE(controller.WasChanged()) << "set at once";
    controller.ClearChanged();
    Advance(10);
    EXPECT_FALSE(controller.WasChanged()) << "nothing runs";
}

TEST_F(ColourControllerTest, PackedColourIsArgbWithComponentsKeptInRange)
{
    CGrxColourController controller;
    controller.SetColour(1.0f, 0.5f, 0.0f, 0.5f);
    // Components are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 0x7F. The bytes
    // run alpha, red, green, blue from the top.
    EXPECT_EQ(controller.GetPackedColour(), 0x7FFF7F00u);
    controller.SetColour(3.0f, -2.0f, 0.0f, 1.0f);
    // Without the limits, 3.0 and -2.0 would spill into the neighbouring bytes; they pack as 0xFF
    // and 0x00.
    EXPECT_EQ(controller.GetPackedColour(), 0xFFFF0000u);
}

TEST_F(ColourControllerTest, AControllerDestroyedMidFadeLeavesTheRegistry)
{
    auto* controller = new CGrxColourController;
    controller->FadeAlpha(0.0f);
    ASSERT_TRUE(controller->IsRegistered());
    delete controller;
    Advance(10); // would reach freed memory if the entry stayed
}

TEST_F(ColourControllerTest, NodesTakeTheShownColourAsTintAndTheAlphaAsTintAlpha)
{
    CGrxColourController controller;
    controller.SetColour(1.0f, 0.0f, 0.0f, 1.0f);
    controller.ChangeColour(0.0f, 0.0f, 1.0f);
    controller.FadeAlpha(0.0f);
    // Halfway through both runs the colour is (0.5, 0, 0.5) with alpha 0.5, which packs to
    // 0x7F7F007F.
    Advance(500);

    auto* root = new CGrxGeometry;
    auto* child = new CGrxGeometry;
    ASSERT_TRUE(child->AttachTo(root, false, false));
    // The last argument decides whether children are tinted too; with true the child gets the same
    // packed value as the root.
    ApplyColourToSubtree(controller, root, true);
    EXPECT_EQ(root->GetPackedTint(), controller.GetPackedColour());
    EXPECT_EQ(child->GetPackedTint(), 0x7F7F007Fu);
    // The total is now 1001 ms, so the controller shows full blue with alpha 0. Applying without
    // recursion changes the root, and the child keeps the halfway tint from the earlier call.
    Advance(501);
    ApplyColourToSubtree(controller, root, false);
    EXPECT_EQ(root->GetPackedTint(), 0x000000FFu);
    EXPECT_EQ(child->GetPackedTint(), 0x7F7F007Fu) << "not recursive";
    root->Release();
}
} // namespace

#include "platform/Safeguards.h"
