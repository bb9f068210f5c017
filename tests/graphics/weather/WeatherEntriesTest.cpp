// Reading "Clima.sb": absent keys keep their defaults, every key lands in its field with its unit, clamps,
// wrong-typed values, unknown types, versions, the first entry, textures, "FAUNA" and the failures.
#include "GestorClimaFixture.h"
#include "graphics/scene/GrxModelObjects.h"
#include "render/TextureCache.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
class WeatherEntriesTest : public ClimaTest
{
protected:
    // Reports a wrong entry type without ending the test, since the fatal assertions cannot be
    // used in a function that returns a value. The static default entry lets the caller's checks
    // go on without a null pointer, and outlives the call as the returned reference needs.
    const TDefLluvia& RainAt(size_t index) const
    {
        const auto* pEntry = dynamic_cast<const TDefLluvia*>(m_gestor.GetEntry(index));
        EXPECT_NE(pEntry, nullptr) << "entry " << index << " is not rain";
        static const TDefLluvia s_none;
        return pEntry != nullptr ? *pEntry : s_none;
    }
    const TDefArena& SandAt(size_t index) const
    {
        const auto* pEntry = dynamic_cast<const TDefArena*>(m_gestor.GetEntry(index));
        EXPECT_NE(pEntry, nullptr) << "entry " << index << " is not sand";
        static const TDefArena s_none;
        return pEntry != nullptr ? *pEntry : s_none;
    }
};

TEST_F(WeatherEntriesTest, AbsentKeysKeepTheirDefaults)
{
    ASSERT_TRUE(Load(".VERSION 2 .CLIMA [ [ .TYPE \"RAIN\" ] [ .TYPE \"SAND\" .WIND [ [ ] [ ] ] ] ]"));
    // Entry 0 is the clear weather, present even when the file does not list it. The blocks of the
    // file follow from index 1, so two blocks make three entries.
    ASSERT_EQ(m_gestor.GetEntryCount(), 3u);
    EXPECT_EQ(m_gestor.GetEntry(0)->m_iKind, kWeatherClear);
    EXPECT_FLOAT_EQ(m_gestor.GetEntry(0)->m_fDuration, 30000.0f);

    const TDefLluvia& rain = RainAt(1);
    EXPECT_FLOAT_EQ(rain.m_fProb, 0.9f);
    EXPECT_FLOAT_EQ(rain.m_fDuration, 60000.0f);
    EXPECT_TRUE(rain.m_bSound);
    EXPECT_EQ(rain.m_Sound, "S_LLUVIA");
    EXPECT_FLOAT_EQ(rain.m_fInterp, 5000.0f);
    EXPECT_EQ(rain.m_uTexture, 0u);
    EXPECT_TRUE(rain.m_bIncl);
    // The density defaults differ: rain without the key has none, while sand has the full 1.0.
    EXPECT_FLOAT_EQ(rain.m_fDens, 0.0f);
    EXPECT_FALSE(rain.m_bSplash);
    EXPECT_FALSE(rain.m_bThunder);
    EXPECT_FLOAT_EQ(rain.m_fThunderAmp, 0.8f);
    EXPECT_FLOAT_EQ(rain.m_fThunderProb, 0.1f);
    EXPECT_EQ(rain.m_ThunderSound, "S_TRUENO");

    const TDefArena& sand = SandAt(2);
    EXPECT_FLOAT_EQ(sand.m_fInterp, 20000.0f);
    EXPECT_EQ(sand.m_iGridSize, 16);
    EXPECT_FLOAT_EQ(sand.m_fDens, 1.0f);
    EXPECT_FLOAT_EQ(sand.m_fRotMax, 0.15f);
    EXPECT_FLOAT_EQ(sand.m_fInclCam, 0.5f);
    EXPECT_FLOAT_EQ(sand.m_fOffCam, 500.0f);
    // An empty wind block still counts as a layer and is filled with defaults.
    ASSERT_EQ(sand.m_Winds.size(), 2u);
    EXPECT_FLOAT_EQ(sand.m_Winds[0].m_fOffset, 0.0f);
    EXPECT_FLOAT_EQ(sand.m_Winds[1].m_fOffset, 400.0f) << "a layer's default offset is 400 times its index";
    EXPECT_FLOAT_EQ(sand.m_Winds[1].m_fSpeed, 200.0f);
    EXPECT_FLOAT_EQ(sand.m_Winds[1].m_vDirNoise[0], 0.7f);
    EXPECT_FLOAT_EQ(sand.m_Winds[1].m_vDirNoise[1], 1.13f);
    EXPECT_FLOAT_EQ(sand.m_Winds[1].m_vSpeedNoise[0], 100.0f);
    EXPECT_FLOAT_EQ(sand.m_Winds[1].m_vSpeedNoise[1], 1.0f);
}

TEST_F(WeatherEntriesTest, EveryRainKeyLandsInItsFieldWithItsUnit)
{
    // The textures must exist before Load, because a missing file leaves the handle at 0.
    WriteTexture("tex/gota.png");
    WriteTexture("tex/salpicadura.png");
    ASSERT_TRUE(Load(R"(.VERSION 2 .CLIMA [ [ .TYPE "DESPEJADO" .DURAC 12.5 ]
        [ .TYPE "RAIN" .PROB 0.25 .DURAC 40.0 .SOUND "S_OTRA" .INTERP 2.0 .TEX "tex/gota.png"
          .DOWN -10.0 .UP 900.0 .FAR 3000.0 .NEAR 100.0 .DENS 0.6
          .FALL [ .SPEED 1500.0 .VSPEED 100.0 .ANGMAX 0.2 ]
          .SIZE [ .INCL FALSE .WH [ 2.0 40.0 ] .VWH [ 0.5 10.0 ] ]
          .WIND [ .SPEED 30.0 .DIR 1.5 .VDIR [ 0.3 2.0 ] .VSPEED [ 12.0 4.0 ] ]
          .SPLASH [ .TEX "tex/salpicadura.png" .SIZE [ 20.0 30.0 ] .LIFE 400.0 ]
          .THUNDER [ .AMP 0.6 .FREC 0.05 .DUR 250.0 .FADE 450.0 .PROB 0.3 .SOUND "S_RAYO" ] ] ])"));
    // A "DESPEJADO" block adds no entry but changes entry 0. Durations are written in seconds and
    // kept in milliseconds: 12.5 becomes 12500, and the rain's fade of 2.0 becomes 2000.
    EXPECT_FLOAT_EQ(m_gestor.GetEntry(0)->m_fDuration, 12500.0f);
    const TDefLluvia& rain = RainAt(1);
    EXPECT_FLOAT_EQ(rain.m_fProb, 0.25f);
    EXPECT_FLOAT_EQ(rain.m_fDuration, 40000.0f);
    EXPECT_EQ(rain.m_Sound, "S_OTRA");
    EXPECT_FLOAT_EQ(rain.m_fInterp, 2000.0f);
    EXPECT_NE(rain.m_uTexture, 0u);
    EXPECT_FLOAT_EQ(rain.m_fDown, -10.0f);
    EXPECT_FLOAT_EQ(rain.m_fUp, 900.0f);
    EXPECT_FLOAT_EQ(rain.m_fFar, 3000.0f);
    EXPECT_FLOAT_EQ(rain.m_fNear, 100.0f);
    EXPECT_FLOAT_EQ(rain.m_fDens, 0.6f);
    EXPECT_FLOAT_EQ(rain.m_fFallSpeed, 1500.0f);
    EXPECT_FLOAT_EQ(rain.m_fFallSpeedVar, 100.0f);
    EXPECT_FLOAT_EQ(rain.m_fAngMax, 0.2f);
    EXPECT_FALSE(rain.m_bIncl);
    EXPECT_FLOAT_EQ(rain.m_vSize[0], 2.0f);
    EXPECT_FLOAT_EQ(rain.m_vSize[1], 40.0f);
    EXPECT_FLOAT_EQ(rain.m_vSizeVar[0], 0.5f);
    EXPECT_FLOAT_EQ(rain.m_vSizeVar[1], 10.0f);
    EXPECT_FLOAT_EQ(rain.m_fWindSpeed, 30.0f);
    EXPECT_FLOAT_EQ(rain.m_fWindDir, 1.5f);
    EXPECT_FLOAT_EQ(rain.m_vWindDirNoise[0], 0.3f);
    EXPECT_FLOAT_EQ(rain.m_vWindDirNoise[1], 0.002f) << "frequencies per second are kept per millisecond";
    EXPECT_FLOAT_EQ(rain.m_vWindSpeedNoise[0], 12.0f);
    EXPECT_FLOAT_EQ(rain.m_vWindSpeedNoise[1], 0.004f);
    EXPECT_TRUE(rain.m_bSplash);
    EXPECT_NE(rain.m_uSplashTexture, 0u);
    EXPECT_NE(rain.m_uSplashTexture, rain.m_uTexture);
    EXPECT_FLOAT_EQ(rain.m_vSplashSize[0], 20.0f);
    EXPECT_FLOAT_EQ(rain.m_vSplashSize[1], 30.0f);
    // Splash life and the thunder times are already in milliseconds in the file and are not
    // scaled: 400 stays 400, as the thunder's 250 and 450 do below.
    EXPECT_FLOAT_EQ(rain.m_fSplashLife, 400.0f);
    EXPECT_TRUE(rain.m_bThunder);
    EXPECT_FLOAT_EQ(rain.m_fThunderAmp, 0.6f);
    // Unlike the rain's wind frequencies, which are divided by 1000, the thunder frequency is kept
    // as written.
    EXPECT_FLOAT_EQ(rain.m_fThunderFreq, 0.05f);
    EXPECT_FLOAT_EQ(rain.m_fThunderDuration, 250.0f);
    EXPECT_FLOAT_EQ(rain.m_fThunderFade, 450.0f);
    EXPECT_FLOAT_EQ(rain.m_fThunderProb, 0.3f);
    EXPECT_EQ(rain.m_ThunderSound, "S_RAYO");

    // Shutting down gives both textures back (the fixture checks the cache is empty).
    m_gestor.Shutdown();
    EXPECT_EQ(m_gestor.GetEntryCount(), 0u);
}

TEST_F(WeatherEntriesTest, EverySandKeyLandsInItsField)
{
    WriteTexture("tex/arena.png");
    ASSERT_TRUE(
        Load(R"(.VERSION 2 .CLIMA [ [ .TYPE "SAND" .PROB 0.2 .DURAC 5.0 .INTERP 8.0 .TEX "tex/arena.png"
          .GRID_SIZE 24 .DENS 0.5 .ROT_MAX 0.3 .INCL_CAM 0.8 .OFF_CAM 700.0
          .WIND [ [ .OFFS 50.0 .SPEED 150.0 .DIR 0.4 .VDIR [ 0.2 0.9 ] .VSPEED [ 40.0 2.0 ] ] ] ] ])"));
    const TDefArena& sand = SandAt(1);
    EXPECT_FLOAT_EQ(sand.m_fProb, 0.2f);
    EXPECT_FLOAT_EQ(sand.m_fDuration, 5000.0f);
    EXPECT_FLOAT_EQ(sand.m_fInterp, 8000.0f);
    EXPECT_NE(sand.m_uTexture, 0u);
    EXPECT_EQ(sand.m_iGridSize, 24);
    EXPECT_FLOAT_EQ(sand.m_fDens, 0.5f);
    EXPECT_FLOAT_EQ(sand.m_fRotMax, 0.3f);
    EXPECT_FLOAT_EQ(sand.m_fInclCam, 0.8f);
    EXPECT_FLOAT_EQ(sand.m_fOffCam, 700.0f);
    ASSERT_EQ(sand.m_Winds.size(), 1u);
    EXPECT_FLOAT_EQ(sand.m_Winds[0].m_fOffset, 50.0f);
    EXPECT_FLOAT_EQ(sand.m_Winds[0].m_fSpeed, 150.0f);
    EXPECT_FLOAT_EQ(sand.m_Winds[0].m_fDir, 0.4f);
    EXPECT_FLOAT_EQ(sand.m_Winds[0].m_vDirNoise[0], 0.2f);
    // The sand's noise frequencies are not converted: 0.9 stays 0.9, where the rain would keep
    // 0.0009. Sharing one reader between the two kinds would break one of them.
    EXPECT_FLOAT_EQ(sand.m_Winds[0].m_vDirNoise[1], 0.9f);
    EXPECT_FLOAT_EQ(sand.m_Winds[0].m_vSpeedNoise[0], 40.0f);
    EXPECT_FLOAT_EQ(sand.m_Winds[0].m_vSpeedNoise[1], 2.0f);
}

TEST_F(WeatherEntriesTest, BadValuesAreClampedOrTakeTheDefaults)
{
    ASSERT_TRUE(Load(R"(.VERSION 2 .CLIMA [
        [ .TYPE "RAIN" .PROB 7.0 .DENS 3.0 .DURAC "long" .SOUND 5 .FAR "x" .TEX 3
          .SIZE [ .WH [ "a" 4.0 ] ] .SPLASH [ .TEX "tex/missing.png" ] .THUNDER [ .PROB -2.0 .AMP "bright" ] ]
        [ .TYPE "SAND" .PROB -1.0 .DENS -0.5 .GRID_SIZE "big" .TEX "../../outside.png" ]
        [ .TYPE "SNOW" .PROB 0.5 ]
        [ .PROB 0.5 ]
        [ .TYPE 4 ] ])"));
    ASSERT_EQ(m_gestor.GetEntryCount(), 3u) << "unknown types and blocks without a type are skipped";
    const TDefLluvia& rain = RainAt(1);
    // Numbers out of range are clamped (7.0 to 1, and -2.0 to 0 for the thunder), while values of
    // the wrong type leave the default in place.
    EXPECT_FLOAT_EQ(rain.m_fProb, 1.0f);
    EXPECT_FLOAT_EQ(rain.m_fDens, 1.0f);
    EXPECT_FLOAT_EQ(rain.m_fDuration, 60000.0f);
    EXPECT_EQ(rain.m_Sound, "S_LLUVIA");
    EXPECT_FLOAT_EQ(rain.m_fFar, 0.0f);
    EXPECT_EQ(rain.m_uTexture, 0u);
    // The block itself turns splashes on; its texture failing to load does not turn them off.
    EXPECT_TRUE(rain.m_bSplash);
    EXPECT_EQ(rain.m_uSplashTexture, 0u) << "a missing file leaves the splashes untextured";
    // Elements of a pair are checked one by one: the text "a" leaves the width at 0 while the
    // height of 4.0 is still taken.
    EXPECT_FLOAT_EQ(rain.m_vSize[0], 0.0f);
    EXPECT_FLOAT_EQ(rain.m_vSize[1], 4.0f);
    EXPECT_FLOAT_EQ(rain.m_fThunderProb, 0.0f);
    EXPECT_FLOAT_EQ(rain.m_fThunderAmp, 0.8f);
    const TDefArena& sand = SandAt(2);
    EXPECT_FLOAT_EQ(sand.m_fProb, 0.0f);
    EXPECT_FLOAT_EQ(sand.m_fDens, 0.0f);
    EXPECT_EQ(sand.m_iGridSize, 16);
    EXPECT_EQ(sand.m_uTexture, 0u) << "a name leaving the data tree loads nothing";
}

// One file text and what must come of it. bLoads is the result of Load and uEntries counts the
// clear entry too, so 1 means that no rain was read.
struct SBlockKeyCase
{
    const char* pszName;
    const char* pszText;
    bool bLoads;
    size_t uEntries;
    bool bSplash; ///< of entry 1, when it exists
    bool bThunder;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const SBlockKeyCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class WeatherBlockKeyTest : public WeatherEntriesTest, public ::testing::WithParamInterface<SBlockKeyCase>
{
};

// A key that must be a block but holds a number or a text counts as absent.
TEST_P(WeatherBlockKeyTest, AKeyThatShouldBeABlockCountsOnlyAsABlock)
{
    const SBlockKeyCase& c = GetParam();
    // Not an assertion that loading succeeds: one case must fail, and its entry count is still
    // checked.
    EXPECT_EQ(Load(c.pszText), c.bLoads);
    ASSERT_EQ(m_gestor.GetEntryCount(), c.uEntries);
    // With the clear entry alone there is no rain at index 1 to look at.
    if (c.uEntries < 2)
        return;
    EXPECT_EQ(RainAt(1).m_bSplash, c.bSplash);
    EXPECT_EQ(RainAt(1).m_bThunder, c.bThunder);
}

// An empty block is enough to switch splashes or thunder on, while a number or a text is not,
// whatever its value: 1 does not mean on. A wrong-typed "RAIN" costs just that entry, but a
// wrong-typed "CLIMA" fails the whole load.
INSTANTIATE_TEST_SUITE_P(
    Keys, WeatherBlockKeyTest,
    ::testing::Values(
        SBlockKeyCase{"Blocks", ".VERSION 2 .CLIMA [ [ .TYPE \"RAIN\" .SPLASH [ ] .THUNDER [ ] ] ]", true, 2,
                      true, true},
        SBlockKeyCase{"SplashANumber", ".VERSION 2 .CLIMA [ [ .TYPE \"RAIN\" .SPLASH 1 .THUNDER [ ] ] ]",
                      true, 2, false, true},
        SBlockKeyCase{"ThunderANumber", ".VERSION 2 .CLIMA [ [ .TYPE \"RAIN\" .SPLASH [ ] .THUNDER 0 ] ]",
                      true, 2, true, false},
        SBlockKeyCase{"ThunderAText", ".VERSION 2 .CLIMA [ [ .TYPE \"RAIN\" .THUNDER \"OFF\" ] ]", true, 2,
                      false, false},
        SBlockKeyCase{"Version1RainANumber", ".CLIMA [ .RAIN 1 ]", true, 1, false, false},
        SBlockKeyCase{"ClimaANumber", ".VERSION 2 .CLIMA 1", false, 1, false, false}),
    SCaseNameFromPrint());

TEST_F(WeatherEntriesTest, SoundOffDisablesTheSound)
{
    // "OFF" is read as a switch and not as the name of a sound.
    ASSERT_TRUE(Load(".VERSION 2 .CLIMA [ [ .TYPE \"RAIN\" .SOUND \"OFF\" ] ]"));
    EXPECT_FALSE(RainAt(1).m_bSound);
}

// A file text with the entry count, the first entry and the clear weather's duration it must lead
// to. The count includes entry 0.
struct SVersionCase
{
    const char* pszName;
    const char* pszText;
    size_t uEntries;
    int32_t iFirst; ///< the entry the first tick starts
    float fClearMs;
};

void PrintTo(const SVersionCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class WeatherVersionTest : public ClimaTest, public ::testing::WithParamInterface<SVersionCase>
{
};

TEST_P(WeatherVersionTest, ReadsTheEntriesOfItsVersion)
{
    const SVersionCase& c = GetParam();
    ASSERT_TRUE(Load(c.pszText));
    EXPECT_EQ(m_gestor.GetEntryCount(), c.uEntries);
    // Loading selects no weather yet. The manager waits in the switch phase, and the first tick
    // starts the entry checked below.
    EXPECT_EQ(m_gestor.GetPhase(), kFaseSwitch);
    EXPECT_FLOAT_EQ(m_gestor.GetEntry(0)->m_fDuration, c.fClearMs);
    Ticks(1);
    EXPECT_EQ(m_gestor.GetCurrent(), c.iFirst);
}

// A file without a version reads as version 1, which knows a single rain block and ignores sand.
// In version 2 the first entry is an index that counts the clear weather as 0: with three entries
// 2 starts the sand, while 3 and -1 fall back to 0. An unknown version still loads, with the clear
// weather alone.
INSTANTIATE_TEST_SUITE_P(
    Versions, WeatherVersionTest,
    ::testing::Values(SVersionCase{"Version1Rain", ".CLIMA [ .RAIN [ .DENS 0.5 ] ]", 2, 0, 30000.0f},
                      SVersionCase{"Version1WithoutRain", ".VERSION 1 .CLIMA [ .SAND [ ] ]", 1, 0, 30000.0f},
                      SVersionCase{"Version2First",
                                   ".VERSION 2 .INICIAL 2 .CLIMA [ [ .TYPE \"RAIN\" ] [ .TYPE \"SAND\" ] ]",
                                   3, 2, 30000.0f},
                      SVersionCase{"Version2FirstOutOfRange",
                                   ".VERSION 2 .INICIAL 3 .CLIMA [ [ .TYPE \"RAIN\" ] [ .TYPE \"SAND\" ] ]",
                                   3, 0, 30000.0f},
                      SVersionCase{"Version2NegativeFirst",
                                   ".VERSION 2 .INICIAL -1 .CLIMA [ [ .TYPE \"RAIN\" ] ]", 2, 0, 30000.0f},
                      SVersionCase{"Version2ClearOnly",
                                   ".VERSION 2 .CLIMA [ [ .TYPE \"DESPEJADO\" .DURAC 2.0 ] ]", 1, 0, 2000.0f},
                      SVersionCase{"OtherVersion", ".VERSION 3 .CLIMA [ [ .TYPE \"RAIN\" ] ]", 1, 0,
                                   30000.0f}),
    SCaseNameFromPrint());

TEST_F(WeatherEntriesTest, FailuresLeaveTheManagerUnloadedAndUnregistered)
{
    // Nothing has been written to the folder yet, so this must come before the first Load.
    EXPECT_FALSE(m_gestor.Init(kFolder, nullptr, nullptr)) << "no file";
    EXPECT_FALSE(m_gestor.IsLoaded());
    EXPECT_FALSE(Load(".CLIMA [ .RAIN [ ]")) << "does not parse";
    EXPECT_FALSE(Load(".VERSION 2")) << "no CLIMA block";
    EXPECT_FALSE(m_gestor.IsLoaded());
    EXPECT_FALSE(m_gestor.IsRegistered());
    // Drawing an unloaded manager must be harmless and send nothing to the device.
    m_gestor.Draw();
    EXPECT_TRUE(Calls().empty());

    // The next map's weather still runs: the player's switch was not turned off by a map without one.
    EXPECT_TRUE(Load(".CLIMA [ ]"));
    EXPECT_TRUE(m_gestor.IsEnabled());
    EXPECT_TRUE(m_gestor.IsRegistered());
}

TEST_F(WeatherEntriesTest, InitTwiceDoesNothingUntilShutdown)
{
    ASSERT_TRUE(Load(".VERSION 2 .CLIMA [ [ .TYPE \"RAIN\" ] ]"));
    // One tick moves the cycle from the switch phase to the appear phase, which makes a reset by
    // the second Load visible.
    Ticks(1);
    // Load puts the new text in place, but Init refuses while the manager is loaded, so the two
    // entries of the first text remain.
    EXPECT_FALSE(Load(".VERSION 2 .CLIMA [ [ .TYPE \"SAND\" ] [ .TYPE \"SAND\" ] ]"));
    EXPECT_EQ(m_gestor.GetEntryCount(), 2u);
    EXPECT_EQ(m_gestor.GetPhase(), kFaseAppear) << "the cycle was not reset";
    m_gestor.Shutdown();
    EXPECT_FALSE(m_gestor.IsRegistered());
    // Reads the text left by the refused Load: the clear weather and two sand blocks make three
    // entries.
    EXPECT_TRUE(m_gestor.Init(kFolder, nullptr, nullptr));
    EXPECT_EQ(m_gestor.GetEntryCount(), 3u);
}

TEST_F(WeatherEntriesTest, FaunaPlacesAnimatedModelsEvenWithoutWeather)
{
    // The load fails for want of a "CLIMA" block, yet the models are placed, so a false result
    // does not mean that nothing was created.
    ASSERT_FALSE(
        Load(R"(.FAUNA [ [ .FILE "Models/Gaviota.V3D" .POS [ 10.0 20.0 30.0 ] ] [ .POS [ 1.0 1.0 1.0 ] ]
                                  [ .FILE "Models/Cuervo.V3D" ] [ .FILE "../fuera.V3D" ] ])"));
    const auto& fauna = m_gestor.GetFauna();
    ASSERT_EQ(fauna.size(), 2u) << "children without a file, or with one outside the data tree, make nothing";
    auto* pFirst = dynamic_cast<CGrxAnimatedModel*>(fauna[0]);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetType(), kGrxAnimatedModel);
    EXPECT_FLOAT_EQ(pFirst->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(pFirst->GetPosition().y, 20.0f);
    EXPECT_FLOAT_EQ(pFirst->GetPosition().z, 30.0f);
    auto* pSecond = dynamic_cast<CGrxAnimatedModel*>(fauna[1]);
    ASSERT_NE(pSecond, nullptr);
    // The second model has no position in the file and stands at the origin.
    EXPECT_FLOAT_EQ(pSecond->GetPosition().x, 0.0f);
    const auto& drawables = m_scene.GetDrawables();
    // Counted by type, because the scene also holds the thunder flash's sprite.
    EXPECT_EQ(std::count_if(drawables.begin(), drawables.end(),
                            [](CGrxObject* pObject) { return pObject->GetType() == kGrxAnimatedModel; }),
              2);
    // Shutdown must give back the models even though the load returned false.
    m_gestor.Shutdown();
    EXPECT_TRUE(m_gestor.GetFauna().empty());
    EXPECT_TRUE(m_scene.GetDrawables().empty()) << "the models and the flash went back to the scene manager";
}
TEST_F(WeatherEntriesTest, TheSampleBattlefieldsWeatherLoads)
{
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    // The folder is relative and is found through the search path added above, so that call has to
    // come first.
    ASSERT_TRUE(m_gestor.Init("battlefields/", nullptr, nullptr));
    ASSERT_EQ(m_gestor.GetEntryCount(), 3u);
    EXPECT_FLOAT_EQ(m_gestor.GetEntry(0)->m_fDuration, 20000.0f);
    const TDefLluvia& rain = RainAt(1);
    EXPECT_NE(rain.m_uTexture, 0u);
    EXPECT_TRUE(rain.m_bSplash);
    EXPECT_NE(rain.m_uSplashTexture, 0u);
    EXPECT_TRUE(rain.m_bThunder);
    EXPECT_GT(rain.m_fDens, 0.0f);
    // Near below far and down below up give the rain box a volume; otherwise the sample's rain
    // would have no drops at all.
    EXPECT_LT(rain.m_fNear, rain.m_fFar);
    EXPECT_LT(rain.m_fDown, rain.m_fUp);
    const TDefArena& sand = SandAt(2);
    EXPECT_NE(sand.m_uTexture, 0u);
    EXPECT_EQ(sand.m_Winds.size(), 3u);
    EXPECT_LE(rain.m_fProb + sand.m_fProb, 1.0f) << "clear weather keeps a share of the draw";
    ASSERT_EQ(m_gestor.GetFauna().size(), 1u);
    auto* pFlag = dynamic_cast<CGrxAnimatedModel*>(m_gestor.GetFauna()[0]);
    ASSERT_NE(pFlag, nullptr);
    // A model object can exist without its model, so finding the object alone would not prove that
    // the file was read.
    EXPECT_NE(pFlag->GetModel(), nullptr) << "the model file was found";
}
} // namespace
} // namespace game
