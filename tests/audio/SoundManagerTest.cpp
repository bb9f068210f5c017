// The sound manager: voices, distance fade and pan, polyphony, the 32 buffers, file rotation, pause, groups.
#include "audio/SoundManager.h"

#include "app/SoundHooks.h"
#include "platform/CrtRand.h"
#include "support/FakeSoundOutput.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace
{
// Plays sounds from this bank through a fake output and checks what the manager does with them. A
// played sound becomes a voice with a handle, and the voice may or may not hold a buffer, which
// here is a fake sound that records its calls. Tick is where ended voices are removed, buffers are
// given up or handed back and a pause takes effect, so tests change something, tick, and then
// look. The voice count per definition, the 32 shared buffers and the group volumes decide
// together who is heard.
constexpr const char* kBank = R"(.AUDIO [
    [ .IDNAME "CLICK" .PATH "click.wav" .TYPE "INTERFACE" ]
    [ .IDNAME "HUM" .PATH "hum.wav" .LOOP TRUE ]
    [ .IDNAME "BOOM" .PATH "boom.wav" .3D TRUE .RADIOMIN 1000 .RADIOMAX 3000 .POLYPHONY 100 ]
    [ .IDNAME "ENGINE" .PATH "engine.wav" .3D TRUE .LOOP TRUE .RADIOMIN 1000 .RADIOMAX 3000 ]
    [ .IDNAME "SONG" .PATH "song.ogg" .TYPE "MUSIC" .LOOP TRUE .STREAMING TRUE ]
    [ .IDNAME "SHOT" .PATH "shot.wav" .POLYPHONY 4 ]
    [ .IDNAME "SHOT_ONCE" .PATH "shot.wav" .POLYPHONY 4 .IGNORE_IF_MAX_POLYPHONY TRUE ]
    [ .IDNAME "MANY" .PATH "many.wav" .POLYPHONY 100 ]
    [ .IDNAME "STEPS" .PATH [ "s1.wav" "s2.wav" "s3.wav" ] ]
    [ .IDNAME "WIND" .PATH "wind.wav" .LOOP TRUE .PAUSE FALSE ]
    [ .IDNAME "CRACK" .PATH "crack.wav" .PREVENT_FLANGER TRUE .TRANSPOSE 20 ]
])";

class SoundVoicesTest : public SoundManagerTest
{
protected:
    // Puts the listener and the hearing point at the origin, facing along +z, which makes +x the
    // right-hand side. Tests that need another place set it again.
    SoundVoicesTest()
    {
        Bank(kBank);
        m_manager.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        m_manager.SetListenerFacing({0.0f, 0.0f, 1.0f});
    }
};

TEST_F(SoundVoicesTest, APlayedSoundHasAVoiceUntilItEnds)
{
    const uint32_t uVoice = Play("CLICK");
    ASSERT_NE(uVoice, 0u);
    CFakeSound* pSound = SoundOf(uVoice);
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(pSound->m_sPath, "click.wav");
    EXPECT_EQ(pSound->m_vStartModes, std::vector<int32_t>{SOUND_START_CURRENT});
    EXPECT_FLOAT_EQ(pSound->m_vVolumeAtPlay.front(), 1.0f) << "volume is set before the sound plays";
    EXPECT_FLOAT_EQ(pSound->m_fFrequency, 1.0f) << "no TRANSPOSE: exactly the file's frequency";
    m_manager.Tick();
    EXPECT_TRUE(m_manager.IsVoiceAlive(uVoice));
    // The output ends the sound by itself here. The voice is not removed until the manager notices
    // at the next tick.
    pSound->End();
    m_manager.Tick();
    EXPECT_FALSE(m_manager.IsVoiceAlive(uVoice));
    EXPECT_EQ(m_output.LiveCount(), 0u);
}

TEST_F(SoundVoicesTest, UnknownIdentifiersAndHandlesDoNothing)
{
    EXPECT_EQ(Play("NO_SUCH_SOUND"), 0u);
    // An unknown identifier must not leave a voice behind, as opposed to a known one whose sound
    // could not be made.
    EXPECT_TRUE(m_manager.Voices().empty());
    m_manager.StopSound(0);
    m_manager.StopSound(12345);
    m_manager.SetVoiceVolume(12345, 0.5f);
    m_manager.SetVoicePosition(12345, {1.0f, 2.0f, 3.0f});
    EXPECT_FALSE(m_manager.IsVoiceAlive(0));
    EXPECT_EQ(m_manager.GetSoundDurationMs(StrHandle("NO_SUCH_SOUND")), 0u);
    m_output.m_Durations["click.wav"] = 250;
    EXPECT_EQ(m_manager.GetSoundDurationMs(StrHandle("CLICK")), 250u);
}

TEST_F(SoundVoicesTest, AFailedSoundOrOneThatCouldNotBeMadeEndsAtTheNextTick)
{
    const uint32_t uFailed = Play("CLICK");
    // This sound was created and then failed, while the next two get no sound at all. Both
    // non-looping voices end the same way.
    SoundOf(uFailed)->m_bFailed = true;
    m_output.m_bRefuse = true;
    const uint32_t uNoSound = Play("CLICK");
    const uint32_t uLooping = Play("HUM");
    EXPECT_NE(uNoSound, 0u) << "the voice exists without a sound";
    m_manager.Tick();
    EXPECT_FALSE(m_manager.IsVoiceAlive(uFailed));
    EXPECT_FALSE(m_manager.IsVoiceAlive(uNoSound));
    EXPECT_TRUE(m_manager.IsVoiceAlive(uLooping)) << "a looping voice waits for a buffer";
    // Once the output accepts sounds again, a tick is enough to give the waiting loop its buffer.
    // Nobody has to play it again.
    m_output.m_bRefuse = false;
    m_manager.Tick();
    ASSERT_NE(SoundOf(uLooping), nullptr);
    EXPECT_TRUE(SoundOf(uLooping)->m_bPlaying);
}

struct SFadeCase
{
    const char* pszName;
    // Measured from the hearing point, which is the second argument of SetListener, and not from
    // the world's origin.
    float fDistance;
    float fVolume;
};

void PrintTo(const SFadeCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class DistanceFade : public SoundVoicesTest, public testing::WithParamInterface<SFadeCase>
{
};

// With radii of 1000 and 3000, the volume between them is (3000 - distance) / 2000, so a distance
// of 2000 gives 0.5. It stays at 1 inside the near radius and at 0 from the far radius on.
TEST_P(DistanceFade, FallsLinearlyFromTheNearToTheFarRadius)
{
    // Heard from a point away from the origin, so that the position (0, 0, 0) is not the only one tested.
    m_manager.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 500.0f});
    const TVector3 position{0.0f, 0.0f, 500.0f + GetParam().fDistance};
    const uint32_t uVoice = Play("BOOM", &position, 1.0f);
    // The voice is looked at rather than its sound, since a voice at volume 0 exists but has no
    // sound to ask.
    const SVoice* pVoice = m_manager.FindVoice(uVoice);
    ASSERT_NE(pVoice, nullptr);
    EXPECT_NEAR(pVoice->fVolume, GetParam().fVolume, 1e-6f);
    EXPECT_EQ(pVoice->pSound != nullptr, GetParam().fVolume > 0.0f) << "a silent voice takes no buffer";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceFade,
    testing::Values(SFadeCase{"AtTheHearingPoint", 0.0f, 1.0f}, SFadeCase{"AtTheNearRadius", 1000.0f, 1.0f},
                    SFadeCase{"Midway", 2000.0f, 0.5f}, SFadeCase{"AtTheFarRadius", 3000.0f, 0.0f},
                    SFadeCase{"BeyondIt", 9000.0f, 0.0f}),
    [](const testing::TestParamInfo<SFadeCase>& named) { return std::string(named.param.pszName); });

struct SPanCase
{
    const char* pszName;
    // An offset from the listener, not a place in the world. The test adds the listener's own
    // position to it.
    TVector3 position;
    // Runs from -1 for fully left to 1 for fully right.
    float fPan;
};

void PrintTo(const SPanCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class PanOfASource : public SoundVoicesTest, public testing::WithParamInterface<SPanCase>
{
};

// The sine is the sideways offset divided by the distance. For an offset of (100, 0, 100) it is
// 100 / 141.42 = 0.7071, and its cube is 0.35355. The cube keeps the sign, so the left side is
// negative.
TEST_P(PanOfASource, IsTheCubeOfTheSineOfItsAngle)
{
    // The listener stands away from the origin, so a pan worked out from the bare position would
    // give wrong values.
    m_manager.SetListener({50.0f, 0.0f, 50.0f}, {50.0f, 0.0f, 50.0f});
    const TVector3 position{50.0f + GetParam().position.x, 0.0f, 50.0f + GetParam().position.z};
    const uint32_t uVoice = Play("BOOM", &position, 1.0f);
    // All the offsets lie well within the near radius of 1000, so the voice is at full volume and
    // must have a buffer.
    ASSERT_NE(SoundOf(uVoice), nullptr);
    EXPECT_NEAR(m_manager.FindVoice(uVoice)->fPan, GetParam().fPan, 1e-3f);
    EXPECT_NEAR(SoundOf(uVoice)->m_fPan, GetParam().fPan, 1e-3f);
}

// The last case has no direction at all. Its distance is 0, and it must come out centred instead
// of dividing by that.
INSTANTIATE_TEST_SUITE_P(Cases, PanOfASource,
                         testing::Values(SPanCase{"Ahead", {0.0f, 0.0f, 100.0f}, 0.0f},
                                         SPanCase{"Behind", {0.0f, 0.0f, -100.0f}, 0.0f},
                                         SPanCase{"Right", {100.0f, 0.0f, 0.0f}, 1.0f},
                                         SPanCase{"Left", {-100.0f, 0.0f, 0.0f}, -1.0f},
                                         SPanCase{"AheadRight", {100.0f, 0.0f, 100.0f}, 0.35355f},
                                         SPanCase{"AheadLeft", {-100.0f, 0.0f, 100.0f}, -0.35355f},
                                         SPanCase{"AtTheListener", {0.0f, 0.0f, 0.0f}, 0.0f}),
                         [](const testing::TestParamInfo<SPanCase>& named)
                         { return std::string(named.param.pszName); });

TEST_F(SoundVoicesTest, ASoundWithoutThreeDimensionsIsCentredAndNotFaded)
{
    // This is far beyond the default far radius of 20000, so any fading would have silenced the
    // sound.
    const TVector3 far{90000.0f, 0.0f, 0.0f};
    const uint32_t uVoice = Play("CLICK", &far, 0.5f);
    ASSERT_NE(SoundOf(uVoice), nullptr);
    EXPECT_FLOAT_EQ(SoundOf(uVoice)->m_fVolume, 0.5f);
    EXPECT_FLOAT_EQ(SoundOf(uVoice)->m_fPan, 0.0f);
}

TEST_F(SoundVoicesTest, ALoopingSoundOutOfRangeLosesItsBufferAndGetsANewOneBack)
{
    const TVector3 near{0.0f, 0.0f, 500.0f};
    const uint32_t uVoice = Play("ENGINE", &near, 1.0f);
    ASSERT_NE(SoundOf(uVoice), nullptr);
    // 5000 is past the far radius of 3000. The voice is silent from the next tick and gives up its
    // buffer, but stays alive because it loops.
    m_manager.SetVoicePosition(uVoice, {0.0f, 0.0f, 5000.0f});
    m_manager.Tick();
    EXPECT_TRUE(m_manager.IsVoiceAlive(uVoice));
    EXPECT_EQ(SoundOf(uVoice), nullptr);
    EXPECT_EQ(m_output.LiveCount(), 0u);
    // Moving back within 1000 restores full volume, and the tick creates a new sound for the same
    // handle.
    m_manager.SetVoicePosition(uVoice, near);
    m_manager.Tick();
    ASSERT_NE(SoundOf(uVoice), nullptr);
    EXPECT_TRUE(SoundOf(uVoice)->m_bPlaying);
}

TEST_F(SoundVoicesTest, SilentMusicPausesAndStartsAgainFromTheBeginning)
{
    const uint32_t uSong = Play("SONG");
    // The pointer can be used through the whole test because music keeps its sound while silent.
    // An effect that loops would lose it.
    CFakeSound* pSong = SoundOf(uSong);
    ASSERT_NE(pSong, nullptr);
    EXPECT_TRUE(pSong->m_bStreaming);
    m_manager.SetVoiceVolume(uSong, 0.0f);
    m_manager.Tick();
    EXPECT_EQ(SoundOf(uSong), pSong) << "music keeps its buffer";
    EXPECT_FALSE(pSong->m_bPlaying);
    EXPECT_EQ(pSong->m_vStopsKeepingPosition, std::vector<bool>{true});
    m_manager.SetVoiceVolume(uSong, 1.0f);
    m_manager.Tick();
    EXPECT_TRUE(pSong->m_bPlaying);
    // The stop kept the position, but the second start asks for the beginning, so the music does
    // not go on from where it fell silent.
    EXPECT_EQ(pSong->m_vStartModes, (std::vector<int32_t>{SOUND_START_CURRENT, SOUND_START_BEGINNING}));
}

TEST_F(SoundVoicesTest, AtThePolyphonyLimitALouderVoiceReplacesTheQuietestUnlessTheDefinitionSaysIgnore)
{
    for (const char* pszId : {"SHOT", "SHOT_ONCE"})
    {
        SCOPED_TRACE(pszId);
        // Clears the voices of the previous identifier, so that the buffer count at the end
        // belongs to this one alone.
        m_manager.StopAll();
        std::vector<uint32_t> voices;
        // Four voices fill the limit of four. The quietest is the second, voices[1] at 0.3, so a
        // voice at 0.2 is refused and one at 0.9 is loud enough to replace it.
        for (float fScale : {0.5f, 0.3f, 0.6f, 0.7f})
            voices.push_back(Play(pszId, nullptr, fScale));
        const uint32_t uQuiet = Play(pszId, nullptr, 0.2f);
        EXPECT_EQ(SoundOf(uQuiet), nullptr) << "not louder than the quietest: refused";
        const uint32_t uLoud = Play(pszId, nullptr, 0.9f);
        if (std::string(pszId) == "SHOT")
        {
            EXPECT_NE(SoundOf(uLoud), nullptr);
            EXPECT_FALSE(m_manager.IsVoiceAlive(voices[1])) << "the quietest, not looping, is removed";
        }
        else
        {
            EXPECT_EQ(SoundOf(uLoud), nullptr);
            EXPECT_NE(SoundOf(voices[1]), nullptr);
        }
        // Replacing and ignoring both leave the definition at its limit: no fifth buffer is taken.
        EXPECT_EQ(m_manager.BufferCount(), 4u);
    }
}

TEST_F(SoundVoicesTest, ThirtyTwoBuffersAreSharedByLoudnessAndMusicIsNeverDisplaced)
{
    // The song is the quietest voice by far, so it would be the first to go if music were not
    // exempt.
    const uint32_t uSong = Play("SONG", nullptr, 0.01f);
    std::vector<uint32_t> effects;
    // One song and 31 effects fill the 32 buffers. The volumes run from 0.5 down to 0.41 and
    // repeat every ten, so effects 9, 19 and 29 share the lowest. MANY allows 100 voices, which
    // keeps its own limit out of the way.
    for (int i = 0; i < 31; ++i)
        effects.push_back(Play("MANY", nullptr, 0.5f - 0.01f * static_cast<float>(i % 10)));
    ASSERT_EQ(m_manager.BufferCount(), 32u);
    const uint32_t uTooQuiet = Play("MANY", nullptr, 0.05f);
    EXPECT_EQ(SoundOf(uTooQuiet), nullptr);
    const uint32_t uLoud = Play("CLICK", nullptr, 0.9f);
    EXPECT_NE(SoundOf(uLoud), nullptr);
    EXPECT_NE(SoundOf(uSong), nullptr) << "the quietest voice of all is music and keeps its buffer";
    EXPECT_EQ(SoundOf(effects[29]), nullptr)
        << "the quietest effect (the later of equals) gave up its buffer";
    EXPECT_EQ(m_manager.BufferCount(), 32u);

    // A looping voice that waits gets a buffer at a tick once it is louder than a playing one.
    const uint32_t uHum = Play("HUM", nullptr, 0.3f);
    EXPECT_EQ(SoundOf(uHum), nullptr);
    m_manager.Tick();
    EXPECT_EQ(SoundOf(uHum), nullptr) << "not louder than the quietest playing effect";
    m_manager.SetVoiceVolume(uHum, 0.45f);
    m_manager.Tick();
    EXPECT_NE(SoundOf(uHum), nullptr);
    // The loop took over a buffer from a quieter effect, so the total stays at 32.
    EXPECT_EQ(m_manager.BufferCount(), 32u);
    EXPECT_EQ(m_output.LiveCount(), 32u);
}

// The turn advances with each call to Play. The two first plays use s1 and s2, the one made while
// the group is off uses up s3 without creating a sound, and the last two start again at s1.
TEST_F(SoundVoicesTest, FilesOfADefinitionPlayInTurnEvenWhenOneStartDoesNotPlay)
{
    for (int i = 0; i < 2; ++i)
        Play("STEPS");
    m_manager.SetGroupEnabled(SOUND_GROUP_EFFECT, false);
    EXPECT_EQ(SoundOf(Play("STEPS")), nullptr);
    m_manager.SetGroupEnabled(SOUND_GROUP_EFFECT, true);
    Play("STEPS");
    Play("STEPS");
    EXPECT_EQ(m_output.m_vCreated, (std::vector<std::string>{"s1.wav", "s2.wav", "s1.wav", "s2.wav"}));
}

TEST_F(SoundVoicesTest, PauseStopsPausingSoundsAndTheLoopingOnesStartAgainAfterIt)
{
    const uint32_t uHum = Play("HUM");
    const uint32_t uClick = Play("CLICK");
    const uint32_t uWind = Play("WIND");
    // Kept so that the same sound can be recognised after the pause: a paused loop holds on to its
    // buffer.
    CFakeSound* pHum = SoundOf(uHum);
    m_manager.SetPaused(true);
    m_manager.Tick();
    EXPECT_FALSE(pHum->m_bPlaying);
    EXPECT_EQ(pHum->m_vStopsKeepingPosition, std::vector<bool>{true});
    EXPECT_FALSE(SoundOf(uClick)->m_bPlaying);
    EXPECT_TRUE(SoundOf(uWind)->m_bPlaying) << "PAUSE FALSE plays on";
    // The first tick stops the click, and this second one finds it stopped and removes its voice.
    // The loop is left waiting instead.
    m_manager.Tick();
    EXPECT_FALSE(m_manager.IsVoiceAlive(uClick)) << "a stopped non-looping voice is over";
    EXPECT_TRUE(m_manager.IsVoiceAlive(uHum));
    EXPECT_FALSE(pHum->m_bPlaying);
    m_manager.SetPaused(false);
    m_manager.Tick();
    EXPECT_EQ(SoundOf(uHum), pHum);
    EXPECT_TRUE(pHum->m_bPlaying);
    EXPECT_EQ(pHum->m_vStartModes, (std::vector<int32_t>{SOUND_START_CURRENT, SOUND_START_BEGINNING}));
}

TEST_F(SoundVoicesTest, PreventFlangerStartsAnywhereAndTransposeStaysInItsRange)
{
    // A fixed seed makes the random frequencies the same on each run, so the check that both sides
    // of 1 occur cannot fail by chance.
    platform::CrtSrand(7);
    bool bHigher = false;
    bool bLower = false;
    for (int i = 0; i < 40; ++i)
    {
        CFakeSound* pSound = SoundOf(Play("CRACK"));
        ASSERT_NE(pSound, nullptr);
        EXPECT_EQ(pSound->m_vStartModes, std::vector<int32_t>{SOUND_START_RANDOM});
        // TRANSPOSE 20 allows a change of 20 percent either way, which gives 0.8 to 1.2.
        EXPECT_GE(pSound->m_fFrequency, 0.8f);
        EXPECT_LE(pSound->m_fFrequency, 1.2f);
        bHigher = bHigher || pSound->m_fFrequency > 1.0f;
        bLower = bLower || pSound->m_fFrequency < 1.0f;
        // The definition has the default limit of four voices, and equal volumes do not replace
        // each other, so without this the fifth play would get no sound.
        m_manager.StopAll();
    }
    EXPECT_TRUE(bHigher && bLower);
}

TEST_F(SoundVoicesTest, GroupsScaleAndSilenceTheirSoundsAndSetTheVideoVolume)
{
    // The fourth argument is the master volume, here 0.8. The bank is loaded again afterwards
    // because the manager has been started anew.
    ASSERT_TRUE(m_manager.Init(0, true, true, 0.8f, false));
    Bank(kBank);
    EXPECT_EQ(GetVideoSoundVolume(), 80);
    m_manager.SetGroupVolume(SOUND_GROUP_EFFECT, 50);
    // The master and effect volumes multiply: 0.8 * 0.5 = 0.4, which is 40 for the video and 0.4
    // for the sound played below.
    EXPECT_EQ(GetVideoSoundVolume(), 40);
    EXPECT_EQ(m_manager.GetGroupVolume(SOUND_GROUP_EFFECT), 50u);
    const uint32_t uHum = Play("HUM");
    EXPECT_FLOAT_EQ(SoundOf(uHum)->m_fVolume, 0.4f);

    m_manager.SetGroupEnabled(SOUND_GROUP_EFFECT, false);
    // The video volume follows the switch at once, while the playing sound waits for the next
    // tick.
    EXPECT_EQ(GetVideoSoundVolume(), 0);
    m_manager.Tick();
    EXPECT_EQ(SoundOf(uHum), nullptr) << "a looping voice of a group switched off gives up its buffer";
    EXPECT_TRUE(m_manager.IsVoiceAlive(uHum));
    m_manager.SetGroupEnabled(SOUND_GROUP_EFFECT, true);
    m_manager.SetGroupVolume(SOUND_GROUP_INTERFACE, 20);
    EXPECT_EQ(GetVideoSoundVolume(), 40) << "only the master and effect groups reach the video volume";

    // Group numbers past the six groups change nothing.
    m_manager.SetGroupVolume(6, 0);
    m_manager.SetGroupEnabled(7, false);
    EXPECT_EQ(m_manager.GetGroupVolume(6), 0u);
    EXPECT_FALSE(m_manager.IsGroupEnabled(6));
    m_manager.Tick();
    // The effect group is on again since the lines above, and this tick has given the loop its
    // buffer back.
    EXPECT_NE(SoundOf(uHum), nullptr);

    // Switching the master off silences the other groups too, whatever their own switches say.
    m_manager.SetGroupEnabled(SOUND_GROUP_MASTER, false);
    m_manager.Tick();
    EXPECT_EQ(m_output.LiveCount(), 0u);
}

TEST_F(SoundVoicesTest, EveryPercentReadsBackAsSetAndReachesTheVideoVolume)
{
    // A percentage kept as a fraction can come back slightly below its value, and cutting off the
    // decimals would then lose one percent. Trying all 101 values catches this for the group and
    // for the video volume, with the master at full volume.
    for (int32_t iPercent = 0; iPercent <= 100; ++iPercent)
    {
        m_manager.SetGroupVolume(SOUND_GROUP_EFFECT, iPercent);
        ASSERT_EQ(m_manager.GetGroupVolume(SOUND_GROUP_EFFECT), static_cast<uint32_t>(iPercent));
        ASSERT_EQ(GetVideoSoundVolume(), iPercent);
    }
}

TEST_F(SoundVoicesTest, ShutdownFreesEverySoundAndPlayNeedsBanks)
{
    Play("HUM");
    Play("SONG");
    m_manager.Shutdown();
    EXPECT_EQ(m_output.LiveCount(), 0u);
    // After the shutdown there are no banks to look in, so Play returns 0, the handle that stands
    // for no voice.
    EXPECT_EQ(Play("HUM"), 0u);
    // With true as its last argument, Init succeeds but creates neither banks nor a music channel.
    // Callers must check both for null in this mode, whereas the ambience is still there.
    ASSERT_TRUE(m_manager.Init(0, true, true, 1.0f, true));
    EXPECT_EQ(m_manager.GetBanks(), nullptr);
    EXPECT_EQ(m_manager.GetMusic(), nullptr);
    EXPECT_NE(m_manager.GetAmbience(), nullptr);
    EXPECT_EQ(Play("HUM"), 0u);
}
} // namespace
