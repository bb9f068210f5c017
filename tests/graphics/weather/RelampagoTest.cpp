// The thunder flash: when a flash starts and how long it lasts, its noise-driven alpha, the fade at its end,
// leaving the update registry, and its sound.
#include "graphics/weather/Relampago.h"
#include "GestorClimaFixture.h"
#include "render/sprites/Sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Drives its own m_thunder by hand. The probability of 1 makes an idle, enabled Step start a
// flash, which takes chance out of the tests. Tests that change m_entry pass it through SetParams
// again.
class RelampagoTest : public ClimaTest
{
protected:
    void SetUp() override
    {
        ClimaTest::SetUp();
        ASSERT_TRUE(m_thunder.Init());
        m_entry.m_fThunderProb = 1.0f;
        m_entry.m_fThunderAmp = 1.2f;
        m_entry.m_fThunderFreq = 0.05f;
        m_entry.m_fThunderDuration = 200.0f;
        m_entry.m_fThunderFade = 300.0f;
        m_thunder.SetParams(m_entry);
        m_thunder.SetEnabled(true);
    }
    void TearDown() override
    {
        m_thunder.Shutdown();
        ClimaTest::TearDown();
    }

    float SpriteAlpha() const { return m_thunder.GetSprite()->GetColourController().GetAlpha(); }

    TDefLluvia m_entry;
    CRelampago m_thunder;
};

TEST_F(RelampagoTest, TheSpriteCoversTheScreenHiddenAndAdditive)
{
    CGrxSprite* pSprite = m_thunder.GetSprite();
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(pSprite->GetType(), kGrxSprite);
    EXPECT_FALSE(pSprite->IsVisible());
    EXPECT_FLOAT_EQ(SpriteAlpha(), 0.0f);
    ASSERT_NE(pSprite->GetQuad(), nullptr);
    // Source alpha with a destination factor of one adds the sprite to the picture: at alpha 0 it
    // changes nothing, and it can brighten but not darken.
    EXPECT_EQ(pSprite->GetQuad()->m_uSrcBlend, static_cast<uint32_t>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(pSprite->GetQuad()->m_uDestBlend, static_cast<uint32_t>(D3DBLEND_ONE));
}

TEST_F(RelampagoTest, ParametersComeFromTheEntry)
{
    // Half of 1.2. The noise swings by 0.6 either way and is lifted by the same 0.6, so its values
    // run from 0 to 1.2 before clamping.
    EXPECT_FLOAT_EQ(m_thunder.GetHalfAmplitude(), 0.6f);
    EXPECT_FLOAT_EQ(m_thunder.GetNoise().m_fAmplitude, 0.6f);
    EXPECT_FLOAT_EQ(m_thunder.GetNoise().m_fFrequency, 0.05f);
    EXPECT_FLOAT_EQ(m_thunder.GetFadeTime(), 300.0f);
    m_entry.m_fThunderProb = 4.0f;
    m_thunder.SetParams(m_entry);
    EXPECT_FLOAT_EQ(m_thunder.GetProbability(), 1.0f);
}

TEST_F(RelampagoTest, NoFlashWhileDisabledOrUnlikely)
{
    m_thunder.SetEnabled(false);
    // The probability is still 1 here, so it is the disabled state alone that prevents the flash.
    m_thunder.Step();
    EXPECT_FALSE(m_thunder.IsFlashing());
    m_thunder.SetEnabled(true);
    m_entry.m_fThunderProb = 0.0f;
    m_thunder.SetParams(m_entry);
    for (int i = 0; i < 200; ++i)
        m_thunder.Step();
    EXPECT_FALSE(m_thunder.IsFlashing());
    EXPECT_TRUE(m_sound.m_calls.empty());
}

TEST_F(RelampagoTest, AFlashFlickersByTheNoiseThenFadesAndLeavesTheRegistry)
{
    m_thunder.Step();
    ASSERT_TRUE(m_thunder.IsFlashing());
    EXPECT_TRUE(m_thunder.IsRegistered());
    EXPECT_TRUE(m_thunder.GetSprite()->IsVisible());
    // The length is drawn between one and two times the entry's 200 ms.
    EXPECT_GE(m_thunder.GetFlashDuration(), 200.0f);
    EXPECT_LE(m_thunder.GetFlashDuration(), 400.0f);
    EXPECT_GE(m_thunder.GetNoiseOffset(), 0.0f);
    EXPECT_LE(m_thunder.GetNoiseOffset(), 30000.0f);
    const std::vector<std::string> sound = {"play S_TRUENO 1 -> 1"};
    EXPECT_EQ(m_sound.m_calls, sound);

    // A second draw while flashing starts nothing.
    m_thunder.Step();
    EXPECT_EQ(m_sound.m_calls.size(), 1u);

    float elapsed = 0.0f;
    // Stops before the frame that would reach the end. With a duration of 310 ms the loop checks
    // up to 300, and the update after it reaches 320 and ends the flash.
    while (elapsed + 20.0f < m_thunder.GetFlashDuration())
    {
        GetUpdateRegistry()->Update(20.0f);
        elapsed += 20.0f;
        const float noise = m_thunder.GetNoise().Get(elapsed + m_thunder.GetNoiseOffset()) + 0.6f;
        // Alpha is kept in whole steps of 1/255, rounded down: 0.5 becomes 127 / 255, about 0.498.
        const float expected = std::floor(std::clamp(noise, 0.0f, 1.0f) * 255.0f) / 255.0f;
        ASSERT_NEAR(SpriteAlpha(), expected, 1e-5f) << "at " << elapsed << " ms";
    }
    GetUpdateRegistry()->Update(20.0f);
    EXPECT_FALSE(m_thunder.IsFlashing());
    EXPECT_TRUE(m_thunder.GetSprite()->GetColourController().IsFading());
    EXPECT_TRUE(m_thunder.GetSprite()->IsVisible());

    // The 300 ms fade takes 15 frames of 20 ms. The limit of 20 frames lets the test fail rather
    // than hang if the flash never leaves the registry.
    for (int i = 0; i < 20 && m_thunder.IsRegistered(); ++i)
        GetUpdateRegistry()->Update(20.0f);
    EXPECT_FALSE(m_thunder.IsRegistered());
    EXPECT_FALSE(m_thunder.GetSprite()->IsVisible());
    EXPECT_FLOAT_EQ(SpriteAlpha(), 0.0f);
}

TEST_F(RelampagoTest, RainHoldingDrawsThunderFromItsEntry)
{
    // "OFF" silences the rain's own sound; the thunder still plays its default one.
    ASSERT_TRUE(
        Load(".VERSION 2 .INICIAL 1 .CLIMA [ [ .TYPE \"RAIN\" .SOUND \"OFF\" .THUNDER [ .PROB 1.0 ] ] ]"));
    Ticks(4);
    CRelampago& thunder = RainHandler()->GetThunder();
    EXPECT_TRUE(thunder.IsEnabled());
    EXPECT_TRUE(thunder.IsFlashing()) << "the first holding tick drew a flash";
    ASSERT_FALSE(m_sound.m_calls.empty());
    // rfind from position 0 returns 0 only when the text starts with the prefix, so the rest of
    // the recorded call does not matter.
    EXPECT_EQ(m_sound.m_calls.back().rfind("play S_TRUENO", 0), 0u);
}
} // namespace
} // namespace game
