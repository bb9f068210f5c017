// The music channel's cross-fades and the ambience of land and naval battles.
#include "audio/AmbienceManager.h"
#include "audio/AudioDescriptions.h"
#include "audio/MusicChannel.h"

#include "core/files/ByteStream.h"
#include "core/files/LengthPrefixedString.h"
#include "platform/Clock.h"
#include "platform/CrtRand.h"
#include "support/FakeSoundOutput.h"
#include "support/SbText.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
// Plays music and ambience through a sound manager with a fake output and reads the resulting
// voices back. The bank below defines the sounds the tests name, and the fixture loads it before
// any test body runs. Cross-fades advance with each Tick of the manager, while timed ambience
// advances with its own Update against a fake clock. The battle test joins the parts: a hand-built
// map section and two script files become battle scripts, which the ambience manager turns into a
// battle track on the music channel and a list of sounds.
constexpr const char* kMusicBank = R"(.AUDIO [
    [ .IDNAME "MENU" .PATH "menu.ogg" .TYPE "MUSIC" .LOOP TRUE .STREAMING TRUE ]
    [ .IDNAME "MAP" .PATH "map.ogg" .TYPE "MUSIC" .LOOP TRUE .STREAMING TRUE ]
    [ .IDNAME "FANFARE" .PATH "fanfare.wav" .TYPE "MUSIC" ]
    [ .IDNAME "S_MUSICA_BATALLA_1" .PATH "b1.ogg" .TYPE "MUSIC" .LOOP TRUE ]
    [ .IDNAME "S_MUSICA_BATALLA_2" .PATH "b2.ogg" .TYPE "MUSIC" .LOOP TRUE ]
    [ .IDNAME "S_MUSICA_BATALLA_3" .PATH "b3.ogg" .TYPE "MUSIC" .LOOP TRUE ]
    [ .IDNAME "S_MUSICA_BATALLA_4" .PATH "b4.ogg" .TYPE "MUSIC" .LOOP TRUE ]
    [ .IDNAME "S_LLUVIA" .PATH "rain.ogg" .LOOP TRUE .STREAMING TRUE ]
    [ .IDNAME "S_TRUENO" .PATH "thunder.wav" .3D TRUE ]
    [ .IDNAME "S_GAVIOTAS" .PATH "gulls.wav" .LOOP TRUE ]
])";

class MusicChannelTest : public SoundManagerTest
{
protected:
    MusicChannelTest() { Bank(kMusicBank); }
    CMusicChannel& Music() { return *m_manager.GetMusic(); }
    // The voice is not checked for null, so the id must belong to one that is still alive.
    float ScaleOf(uint32_t uVoice) const { return m_manager.FindVoice(uVoice)->fVolumeScale; }
};

TEST_F(MusicChannelTest, PlayingWithoutACrossFadeReplacesTheTrack)
{
    const uint32_t uMenu = Music().Play(StrHandle("MENU"), false);
    ASSERT_NE(uMenu, 0u);
    // Voice id 0 means that nothing was started.
    EXPECT_EQ(Music().Play(StrHandle("NO_SUCH_TRACK"), false), 0u);
    EXPECT_EQ(Music().GetCurrent(), uMenu) << "an unknown track changes nothing";
    const uint32_t uMap = Music().Play(StrHandle("MAP"), true);
    EXPECT_EQ(Music().GetIncoming(), uMap);
    // A fade from MENU to MAP is running at this point. The plain play replaces only the current
    // side, MENU, and MAP stays on as the incoming track.
    const uint32_t uFanfare = Music().Play(StrHandle("FANFARE"), false);
    EXPECT_EQ(Music().GetCurrent(), uFanfare);
    EXPECT_FALSE(m_manager.IsVoiceAlive(uMenu));
    EXPECT_TRUE(m_manager.IsVoiceAlive(uMap)) << "a plain play leaves a running fade's incoming track alone";
    // Stop has to end both sides of the fade. The lookups below ask the output itself, so a sound
    // left behind without a voice would be noticed.
    Music().Stop();
    EXPECT_EQ(Music().GetCurrent(), 0u);
    EXPECT_EQ(Music().GetIncoming(), 0u);
    EXPECT_EQ(m_output.Find("fanfare.wav"), nullptr);
    EXPECT_EQ(m_output.Find("map.ogg"), nullptr);
}

TEST_F(MusicChannelTest, ACrossFadeTakesExactlyOneHundredSteps)
{
    const uint32_t uMenu = Music().Play(StrHandle("MENU"), true);
    EXPECT_EQ(Music().GetIncoming(), 0u) << "nothing to fade from: the track just plays";
    const uint32_t uMap = Music().Play(StrHandle("MAP"), true);
    CFakeSound* pMap = SoundOf(uMap);
    ASSERT_NE(pMap, nullptr);
    ASSERT_EQ(pMap->m_vVolumeAtPlay.size(), 1u);
    EXPECT_FLOAT_EQ(pMap->m_vVolumeAtPlay[0], 0.01f)
        << "the incoming track starts at the first step's volume";
    // Covers steps 1 to 99, in which both tracks sound and their scales add up to one: after 30
    // ticks the incoming track is at 0.30 and the old one at 0.70. The tick after the loop is the
    // hundredth and completes the fade.
    for (uint32_t uStep = 1; uStep < kCrossFadeSteps; ++uStep)
    {
        m_manager.Tick();
        ASSERT_EQ(Music().GetIncoming(), uMap) << "step " << uStep;
        EXPECT_NEAR(ScaleOf(uMap), static_cast<float>(uStep) / 100.0f, 1e-6f);
        EXPECT_NEAR(ScaleOf(uMenu), 1.0f - static_cast<float>(uStep) / 100.0f, 1e-6f);
        EXPECT_TRUE(pMap->m_bPlaying) << "step " << uStep;
    }
    m_manager.Tick();
    EXPECT_EQ(Music().GetCurrent(), uMap);
    EXPECT_EQ(Music().GetIncoming(), 0u);
    EXPECT_FALSE(m_manager.IsVoiceAlive(uMenu));
    EXPECT_FLOAT_EQ(ScaleOf(uMap), 1.0f);
    // The fake sound records every start, so a single entry means that the sound begun at the
    // first step is the one still playing.
    EXPECT_EQ(pMap->m_vStartModes.size(), 1u) << "never paused or restarted along the way";
}

TEST_F(MusicChannelTest, ASecondCrossFadeDropsTheFirstIncomingTrack)
{
    const uint32_t uMenu = Music().Play(StrHandle("MENU"), false);
    const uint32_t uMap = Music().Play(StrHandle("MAP"), true);
    // Stops 30 steps into the fade, with both tracks audible.
    for (int i = 0; i < 30; ++i)
        m_manager.Tick();
    const uint32_t uFanfare = Music().Play(StrHandle("FANFARE"), true);
    EXPECT_FALSE(m_manager.IsVoiceAlive(uMap));
    // The outgoing track stays the current one, so the new fade starts from MENU and not from the
    // dropped MAP.
    EXPECT_EQ(Music().GetCurrent(), uMenu);
    EXPECT_EQ(Music().GetIncoming(), uFanfare);
    // One full count of steps completes the second fade, whatever step the first had reached.
    for (uint32_t i = 0; i < kCrossFadeSteps; ++i)
        m_manager.Tick();
    EXPECT_EQ(Music().GetCurrent(), uFanfare);
    EXPECT_FALSE(m_manager.IsVoiceAlive(uMenu));
}

// Adds a fake clock that starts at 5000 ms and moves only when a test advances it. The clock is
// declared before the scope that installs it, because members are built in that order and the
// scope takes the clock as its argument.
class AmbienceTest : public MusicChannelTest
{
protected:
    AmbienceTest() : m_clock(5000), m_scopedClock(m_clock) {}
    CAmbienceManager& Ambience() { return *m_manager.GetAmbience(); }

    platform::FakeClock m_clock;
    platform::ScopedClock m_scopedClock;
};

TEST_F(AmbienceTest, NavalSoundsPlayAtOnceOrAtRandomIntervalsOnTheGameClock)
{
    platform::CrtSrand(3);
    // Covers the kinds of entry: one without an interval, which plays at once, one without a name,
    // which is dropped, and two timed ones, of which the thunder is a one-shot and the gulls loop.
    Ambience().Load(ParseSbText(R"(
        [ .IDNAME "S_LLUVIA" .VOLUMEN 40 ]
        [ .VOLUMEN 10 ]
        [ .IDNAME "S_TRUENO" .POS [ 1.0 2.0 3.0 ] .MIN_SECS 10.0 .MAX_SECS 20.0 ]
        [ .IDNAME "S_GAVIOTAS" .MIN_SECS 10.0 .MAX_SECS 20.0 ])"));
    const std::vector<SAmbientSound>& sounds = Ambience().Sounds();
    ASSERT_EQ(sounds.size(), 3u) << "a child without IDNAME is skipped";
    EXPECT_TRUE(Ambience().IsActive());
    ASSERT_NE(sounds[0].uVoice, 0u);
    // The script gives volumes in percent, so 40 becomes a scale of 0.4.
    EXPECT_FLOAT_EQ(m_manager.FindVoice(sounds[0].uVoice)->fVolumeScale, 0.4f);
    // A timed sound has no voice until its first interval has passed; until then only its next
    // play time is set.
    EXPECT_EQ(sounds[1].uVoice, 0u);
    EXPECT_GE(sounds[1].fNextPlay, 10.0f);
    EXPECT_LE(sounds[1].fNextPlay, 20.0f);
    EXPECT_FLOAT_EQ(sounds[1].position.y, 2.0f);

    // Half-second steps for a minute: each timed sound replays every 10 to 20 seconds.
    std::map<std::string, std::vector<float>> plays;
    // 120 steps of 500 ms make 60 seconds. With at most 20.5 seconds between plays, each timed
    // sound plays by 20.5 and again by 41, so two plays are certain.
    for (int i = 1; i <= 120; ++i)
    {
        m_clock.Advance(500);
        // The ids are taken before Update, since a replay is recognised by the voice id having
        // changed.
        const uint32_t uThunder = sounds[1].uVoice;
        const uint32_t uGulls = sounds[2].uVoice;
        Ambience().Update();
        const float fNow = 0.5f * static_cast<float>(i);
        if (sounds[1].uVoice != uThunder)
            plays["thunder"].push_back(fNow);
        if (sounds[2].uVoice != uGulls)
        {
            plays["gulls"].push_back(fNow);
            // On the first play the previous id is still 0, which must count as not alive too.
            EXPECT_FALSE(m_manager.IsVoiceAlive(uGulls)) << "a looping sound replaces its previous voice";
        }
        m_manager.Tick();
    }
    for (const auto& [name, times] : plays)
    {
        SCOPED_TRACE(name);
        ASSERT_GE(times.size(), 2u);
        EXPECT_GE(times[0], 10.0f);
        // The half second over the maximum is the step size: a sound due between two updates only
        // starts at the later one, for example one due at 12.3 at 12.5.
        EXPECT_LE(times[0], 20.5f);
        for (size_t k = 1; k < times.size(); ++k)
        {
            EXPECT_GE(times[k] - times[k - 1], 10.0f);
            EXPECT_LE(times[k] - times[k - 1], 20.5f);
        }
    }
    // After several replays just one voice of the looping sound may be left; otherwise the loops
    // would pile up on each other.
    size_t uGullVoices = 0;
    for (const SVoice& voice : m_manager.Voices())
        uGullVoices += std::string(voice.pDef->hId.Text()) == "S_GAVIOTAS" ? 1u : 0u;
    EXPECT_EQ(uGullVoices, 1u);

    Ambience().StopAll();
    EXPECT_FALSE(Ambience().IsActive());
    EXPECT_TRUE(Ambience().Sounds().empty());
}

TEST(BattleMusicChoice, TheFourthTrackComesTwiceAsOftenAsEachOther)
{
    std::map<std::string, int> counts;
    // Goes through all 32768 values the generator can return, so the shares are exact counts and
    // not samples. The fourth track gets two parts in five and the others one each; the tolerance
    // is there because 32768 does not divide by five.
    for (int r = 0; r <= 32767; ++r)
        ++counts[CAmbienceManager::BattleMusicFor(r)];
    EXPECT_EQ(counts.size(), 4u);
    EXPECT_NEAR(counts["S_MUSICA_BATALLA_4"] / 32768.0, 0.4, 0.001);
    for (const char* pszTrack : {"S_MUSICA_BATALLA_1", "S_MUSICA_BATALLA_2", "S_MUSICA_BATALLA_3"})
        EXPECT_NEAR(counts[pszTrack] / 32768.0, 0.2, 0.001) << pszTrack;
}

/// The audio section of a map: the chosen music, music references, environment references.
Bytes MapAudioSection(const std::vector<std::pair<std::string, int32_t>>& music,
                      const std::vector<std::pair<std::string, TVector3>>& environment)
{
    // Adopt takes over the reference that the new object is born with, so it is freed with the
    // pointer.
    CRefPtr<CByteStream> stream = CRefPtr<CByteStream>::Adopt(new CByteStream());
    StreamWriteString(stream.Get(), "MUSICA_1");
    // Writes the four bytes as they lie in memory. Both lists begin with such a count, so the
    // reader knows how many entries follow.
    const auto u32 = [&](uint32_t v) { stream->Write(&v, 4); };
    u32(static_cast<uint32_t>(music.size()));
    for (const auto& [name, volume] : music)
    {
        StreamWriteString(stream.Get(), name.c_str());
        u32(static_cast<uint32_t>(volume));
    }
    u32(static_cast<uint32_t>(environment.size()));
    for (const auto& [name, position] : environment)
    {
        StreamWriteString(stream.Get(), name.c_str());
        // The 50 comes back in the battle test as a volume scale of 0.5. The next two words only
        // fill their places in the record before the position and are not checked.
        u32(50);
        u32(7);
        u32(9);
        stream->Write(&position, 12);
    }
    return stream->Bytes();
}

TEST_F(AmbienceTest, ABattleStartsItsTrackAndTheSoundsOfItsScriptsButNotTheSilentOnes)
{
    // The scripts turn the names used by a map into sounds of the bank: MUSICA_1 leads to MAP and
    // LLUVIA to S_LLUVIA. Both files have to exist before the scripts are loaded.
    m_dir.Write(kAudioMusicScript, R"(.AUDIO [ [ .IDNAME "MUSICA_1" .PATH "MAP" ] ])");
    m_dir.Write(kAudioEnvironmentScript, R"(.AUDIO [ [ .IDNAME "LLUVIA" .PATH "S_LLUVIA" ] ])");
    CBattleAudioScripts scripts;
    const Bytes section = MapAudioSection({{"MUSICA_1", 80}, {kSilentAudioEntry, 100}, {"UNKNOWN", 100}},
                                          {{"LLUVIA", {10.0f, 0.0f, 20.0f}}});
    CRefPtr<CStream> stream = MemoryStreamOf(section);
    ASSERT_TRUE(scripts.Load(stream.Get()));
    // Of three music references only MUSICA_1 counts: one is the silent entry and the other is in
    // no script.
    EXPECT_EQ(scripts.CountMusic(), 1u);
    EXPECT_EQ(scripts.CountEnvironment(), 1u);

    EXPECT_TRUE(Ambience().SetScripts(&scripts));
    // The track is drawn from the sounds' own sequence: the runtime's, which the campaign and the battle
    // draw from, is left as it was.
    platform::CrtSrand(11);
    Ambience().StartBattleSounds();
    EXPECT_EQ(platform::CrtGetState(), 11u);
    EXPECT_TRUE(Ambience().IsActive());
    const SVoice* pTrack = m_manager.FindVoice(Music().GetCurrent());
    ASSERT_NE(pTrack, nullptr);
    std::set<std::string> pistas;
    // The track is drawn at random, so the test gathers every name the choice can give and accepts
    // any of them.
    for (int r = 0; r <= platform::kCrtRandMax; ++r)
        pistas.insert(CAmbienceManager::BattleMusicFor(r));
    EXPECT_EQ(pistas.count(pTrack->pDef->hId.Text()), 1u) << pTrack->pDef->hId.Text();
    const std::vector<SAmbientSound>& sounds = Ambience().Sounds();
    ASSERT_EQ(sounds.size(), 2u) << "the silent and unknown references play nothing";
    EXPECT_STREQ(sounds[0].hId.Text(), "MAP");
    // The volume of 80 in the map section becomes a scale of 0.8.
    EXPECT_FLOAT_EQ(m_manager.FindVoice(sounds[0].uVoice)->fVolumeScale, 0.8f);
    EXPECT_STREQ(sounds[1].hId.Text(), "S_LLUVIA");
    EXPECT_FLOAT_EQ(m_manager.FindVoice(sounds[1].uVoice)->position.z, 20.0f);
    EXPECT_FLOAT_EQ(m_manager.FindVoice(sounds[1].uVoice)->fVolumeScale, 0.5f);

    // The id is copied because the list is emptied when the scripts change, and sounds[1] would
    // then no longer exist.
    const uint32_t uRain = sounds[1].uVoice;
    EXPECT_FALSE(Ambience().SetScripts(nullptr));
    EXPECT_FALSE(m_manager.IsVoiceAlive(uRain)) << "new scripts stop the old sounds";
    Ambience().StartBattleSounds();
    EXPECT_TRUE(Ambience().Sounds().empty()) << "without scripts a battle only becomes active";
    EXPECT_TRUE(Ambience().IsActive());
}
} // namespace
