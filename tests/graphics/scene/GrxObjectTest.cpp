// The graphic-object bases: interpolation between logic steps, the alpha band transitions of each alpha
// mode, fades and the colour pulse.
#include "graphics/scene/GrxObject.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/Safeguards.h"

// Inside the graphics namespace: a using-directive would leak into the other files of a unity batch.
namespace game
{
namespace
{

/// Notes the visibility calls and the last ApplyAlpha arguments.
class CRecordingObject final : public CGrxModelObject
{
public:
    int32_t GetType() const override { return kGrxStaticModel; }
    void SetVisible(bool bVisible) override
    {
        // Counts each call, even one that leaves the visibility as it was, then forwards to the
        // base so that IsVisible() still follows the real state.
        ++m_iVisibilityCalls;
        CGrxModelObject::SetVisible(bVisible);
    }
    void ApplyColour(const SGrxColour& colour) override
    {
        // The colour and alpha overrides only record and never call the base, so the tests see
        // exactly what ApplyColourChanges() hands over.
        ++m_iColourCalls;
        m_colour = colour;
    }
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override
    {
        ++m_iAlphaCalls;
        m_fAlpha = alpha;
        m_bChanged = bChanged;
        m_bTranslucent = bTranslucent;
    }

    int m_iVisibilityCalls = 0;
    int m_iColourCalls = 0;
    int m_iAlphaCalls = 0;
    SGrxColour m_colour{};
    // Lies outside the 0 to 1 alpha range, so a value that was never delivered cannot pass for a
    // real one.
    float m_fAlpha = -1.0f;
    bool m_bChanged = false;
    bool m_bTranslucent = false;
};

TEST(GrxModelObjectTest, ATeleportDrawsAtThePointWhateverTheFraction)
{
    CRecordingObject object;
    object.MoveTo({5.0f, 1.0f, 2.0f});
    object.SetPosition({-3.0f, 4.0f, 7.0f});
    for (const float f : {0.0f, 0.4f, 0.99f})
    {
        // A blend from any earlier point would show up here: at fraction 0 the object would still
        // be drawn at that point instead of at x = -3.
        object.Interpolate(f);
        EXPECT_FLOAT_EQ(object.GetDrawnPosition().x, -3.0f);
        EXPECT_FLOAT_EQ(object.GetDrawnPosition().z, 7.0f);
    }
    EXPECT_TRUE(object.IsPositionTeleported());
    // The teleport mark lasts only until the next ordinary move.
    object.MoveTo({0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(object.IsPositionTeleported());
}

TEST(GrxModelObjectTest, AMoveIsDrawnAlongTheStepAndYawTurnsTheShortWay)
{
    CRecordingObject object;
    object.MoveTo({10.0f, 0.0f, 0.0f});
    // The object starts at the origin, so a quarter of the step to x = 10 is 2.5.
    object.Interpolate(0.25f);
    EXPECT_FLOAT_EQ(object.GetDrawnPosition().x, 2.5f);

    object.SetYawNow(3.0f);
    object.SetYaw(-3.0f);
    EXPECT_FALSE(object.IsYawTeleported());
    // From 3.0 to -3.0 the short way is forward by 2 pi - 6, about 0.2832. Half of that gives
    // 3.1416, whereas a plain blend of the two numbers would give 0.
    object.Interpolate(0.5f);
    EXPECT_NEAR(object.GetDrawnAngles().y, 3.1416f, 1e-3f);

    // Setting all angles moves the yaw of the last step, -3.0, into the previous angles and makes
    // 1.0 the current one.
    object.SetAngles({0.1f, 1.0f, 0.2f});
    EXPECT_FLOAT_EQ(object.GetPreviousAngles().y, -3.0f);
    EXPECT_FLOAT_EQ(object.GetYaw(), 1.0f);
}

struct SBandCase
{
    const char* pszName;
    int32_t iMode;
    float fFrom;
    float fTo;
    int iVisible; ///< -1 no call, 0 hidden, 1 shown
    bool bChanged;
    bool bTranslucent;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SBandCase.
void PrintTo(const SBandCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class GrxBandTest : public ::testing::TestWithParam<SBandCase>
{
};

TEST_P(GrxBandTest, TheTransitionMakesTheCallsOfItsRow)
{
    const SBandCase& c = GetParam();
    CRecordingObject object;
    object.SetAlphaMode(c.iMode);
    // Visibility is matched to the starting alpha and applied once, so the object has settled in
    // the first band before the transition is measured.
    object.SetVisible(c.fFrom > 0.0f);
    object.SetAlpha(c.fFrom);
    object.ApplyColourChanges();
    const bool bVisibleBefore = object.IsVisible();
    // Drops the calls made by the setup, leaving only those of the transition to be counted.
    object.m_iVisibilityCalls = 0;
    object.m_iAlphaCalls = 0;

    object.SetAlpha(c.fTo);
    object.ApplyColourChanges();
    // Holds for the rows that stay in their band too: setting alpha again still delivers it once.
    EXPECT_EQ(object.m_iAlphaCalls, 1);
    EXPECT_EQ(object.m_bChanged, c.bChanged);
    EXPECT_EQ(object.m_bTranslucent, c.bTranslucent);
    if (c.iVisible < 0)
    {
        EXPECT_EQ(object.m_iVisibilityCalls, 0);
        EXPECT_EQ(object.IsVisible(), bVisibleBefore);
    }
    else
    {
        EXPECT_EQ(object.m_iVisibilityCalls, 1);
        EXPECT_EQ(object.IsVisible(), c.iVisible == 1);
    }
    EXPECT_EQ(object.GetAppliedBand(), AlphaBand(c.fTo));
}

// bChanged is true exactly when the translucent flag differs between the two bands. Mode 0 hides
// the object at zero alpha and counts that band as not translucent, so 0.5 to 0 is a change and 1
// to 0 is not. Mode 1 never touches visibility and counts zero alpha as translucent, so those two
// results swap.
INSTANTIATE_TEST_SUITE_P(
    Bands, GrxBandTest,
    ::testing::Values(SBandCase{"Mode0InvisibleToOpaque", 0, 0.0f, 1.0f, 1, false, false},
                      SBandCase{"Mode0TranslucentToOpaque", 0, 0.5f, 1.0f, -1, true, false},
                      SBandCase{"Mode0InvisibleToTranslucent", 0, 0.0f, 0.5f, 1, true, true},
                      SBandCase{"Mode0OpaqueToTranslucent", 0, 1.0f, 0.5f, -1, true, true},
                      SBandCase{"Mode0OpaqueToInvisible", 0, 1.0f, 0.0f, 0, false, false},
                      SBandCase{"Mode0TranslucentToInvisible", 0, 0.5f, 0.0f, 0, true, false},
                      SBandCase{"Mode0StaysTranslucent", 0, 0.5f, 0.25f, -1, false, true},
                      SBandCase{"Mode0StaysOpaque", 0, 1.0f, 1.0f, -1, false, false},
                      SBandCase{"Mode1InvisibleToOpaque", 1, 0.0f, 1.0f, -1, true, false},
                      SBandCase{"Mode1TranslucentToOpaque", 1, 0.5f, 1.0f, -1, true, false},
                      SBandCase{"Mode1InvisibleToTranslucent", 1, 0.0f, 0.5f, -1, false, true},
                      SBandCase{"Mode1OpaqueToTranslucent", 1, 1.0f, 0.5f, -1, true, true},
                      SBandCase{"Mode1OpaqueToInvisible", 1, 1.0f, 0.0f, -1, true, true},
                      SBandCase{"Mode1TranslucentToInvisible", 1, 0.5f, 0.0f, -1, false, true},
                      SBandCase{"Mode1StaysInvisible", 1, 0.0f, 0.0f, -1, false, true},
                      SBandCase{"Mode1StaysOpaque", 1, 1.0f, 1.0f, -1, false, false}),
    SCaseNameFromPrint());

TEST(GrxObjectTest, ATinyAlphaHidesAndAFadeShowsAgainOnceAboveZero)
{
    CRecordingObject object;
    object.SetVisible(true);
    // An alpha this small is snapped to exactly zero, which is why the next check can compare
    // without a tolerance.
    object.SetAlpha(0.000005f);
    EXPECT_EQ(object.GetColourController().GetAlpha(), 0.0f);
    object.ApplyColourChanges();
    EXPECT_FALSE(object.IsVisible());

    object.FadeAlpha(1.0f, 1000.0f);
    // No time has passed since the fade began, so alpha is still zero and the object stays hidden.
    object.ApplyColourChanges();
    EXPECT_FALSE(object.IsVisible());
    // 10 of 1000 ms brings alpha to 0.01, enough to show the object as translucent.
    object.GetColourController().Update(10.0f);
    object.ApplyColourChanges();
    EXPECT_TRUE(object.IsVisible());
    EXPECT_TRUE(object.m_bTranslucent);
    EXPECT_NEAR(object.m_fAlpha, 0.01f, 1e-4f);
}

TEST(GrxObjectTest, FadingToThePresentAlphaSetsItAtOnce)
{
    CRecordingObject object;
    object.SetAlpha(0.5f);
    // With no distance to cover no fade is started, while the later target of 0.2 does start one.
    object.FadeAlpha(0.5f, 1000.0f);
    EXPECT_FALSE(object.GetColourController().IsFading());
    object.FadeAlpha(0.2f, 1000.0f);
    EXPECT_TRUE(object.GetColourController().IsFading());
}

TEST(GrxObjectTest, AOneHertzPulseComesBackEverySecond)
{
    CRecordingObject object;
    object.PulseColour(0.0f, 0.0f, 0.0f, 1.0f);
    CGrxColourController& controller = object.GetColourController();
    float r, g, b, a;
    // One hertz means a period of 1000 ms, so the colour reaches the black target after 500 ms and
    // is back at white after another 500.
    controller.Update(500.0f);
    controller.GetColour(r, g, b, a);
    EXPECT_NEAR(r, 0.0f, 1e-4f);
    for (int i = 0; i < 3; ++i)
    {
        controller.Update(500.0f);
        controller.GetColour(r, g, b, a);
        EXPECT_NEAR(r, 1.0f, 1e-4f) << "after " << i + 1 << " periods";
        // Moves on to the black end again, so that the first update of the next pass lands on
        // white.
        controller.Update(500.0f);
    }
    // The updates advance only the controller; the object receives the colour once, when the
    // changes are applied.
    object.ApplyColourChanges();
    EXPECT_EQ(object.m_iColourCalls, 1);

    // Stopping does not jump back: the colour returns over half a period, 500 ms here.
    object.StopPulse();
    EXPECT_TRUE(controller.IsReturning());
    EXPECT_FLOAT_EQ(controller.GetChangeDuration(), 500.0f);
}

TEST(GrxObjectTest, AlphaModeTwoCarriesTheAlphaInTheColour)
{
    CRecordingObject object;
    object.SetAlphaMode(2);
    object.SetAlpha(0.5f);
    object.ApplyColourChanges();
    EXPECT_EQ(object.m_iAlphaCalls, 0);
    EXPECT_EQ(object.m_iColourCalls, 1);
    EXPECT_FLOAT_EQ(object.m_colour.a, 0.5f);
    // Nothing has changed since the last call, so no second colour is delivered.
    object.ApplyColourChanges();
    EXPECT_EQ(object.m_iColourCalls, 1);
}
} // namespace
} // namespace game
