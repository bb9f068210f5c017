// The game and audio options and the options service: first runs, whole records, volumes in percent, the
// sound groups and the service's single start.
#include "OptionsFixture.h"

#include "app/options/DatosOpcionesJuego.h"
#include "app/options/OpcionesJuego.h"
#include "core/runtime/RegistryKey.h"
#include "platform/registry/RegistryStore.h"

#include <sys/stat.h>

#include <filesystem>

namespace
{
// Checks the game and audio option records from the registry value to the sound call. A test puts
// values into the hive with Store, lets an options class or the whole service read them, then
// compares what Stored reads back or what the fake sound groups recorded. The fakes append to one
// shared list and Take empties it, so a comparison covers just the calls made since the previous
// Take.
const std::vector<std::string> kGameValues = {"scrSpd", "CamSpd",     "PiecMov",
                                              "Couns",  "Pergaminos", "AutoSave"};
const std::vector<std::string> kAudioValues = {"Master",  "MasterVol",  "music",  "musicVol",
                                               "effects", "effectsVol", "voices", "voicesVol"};
// Effects are off and Master is at 3, unlike the defaults of on and 9, so a record that was
// rejected can be told from one that was taken.
const StoredRecord kAudioRecord = {{"Master", 1},  {"MasterVol", 3},  {"music", 1},  {"musicVol", 4},
                                   {"effects", 0}, {"effectsVol", 8}, {"voices", 1}, {"voicesVol", 9}};

using GameAudioOptionsTest = OptionsFixture;

TEST_F(GameAudioOptionsTest, AFirstRunStoresEveryRecordWithItsDefaultsAndPlaysAtFullVolume)
{
    svcOpcionesJuego options;
    ASSERT_TRUE(options.Init());
    EXPECT_EQ(Stored("\\GAME", kGameValues),
              (Calls{"scrSpd 4", "CamSpd 0", "PiecMov 2", "Couns 1", "Pergaminos 1", "AutoSave 1"}));
    // Nothing is read from this key; opening it proves that the first run created it.
    CRegistryKey controls;
    EXPECT_TRUE(controls.Open(platform::HKEY_CURRENT_USER, OptionRecordPath("", "\\GAME\\Controls").c_str()));
    EXPECT_EQ(Stored("\\AUDIO", kAudioValues),
              (Calls{"Master 1", "MasterVol 9", "music 1", "musicVol 9", "effects 1", "effectsVol 9",
                     "voices 1", "voicesVol 9"}));
    EXPECT_EQ(Stored("\\VIDEO", {"ResX"}), (Calls{"ResX 1024"}));
    Calls sound;
    // The video options report into the same list, so the sound calls are picked out by prefix.
    // With a start position of 0, rfind can match at the beginning of the text and nowhere else.
    for (const std::string& call : Take())
        if (call.rfind("group", 0) == 0)
            sound.push_back(call);
    // All four switches come before the volumes, in the order master, music, effects, voices,
    // which are groups 0, 1, 4 and 3.
    EXPECT_EQ(sound, (Calls{"group 0 on", "group 1 on", "group 4 on", "group 3 on", "group 0 100%",
                            "group 1 100%", "group 4 100%", "group 3 100%"}));
    // A second Init on the same object is refused, and the empty list that follows shows that it
    // pushed nothing either.
    EXPECT_FALSE(options.Init());
    EXPECT_EQ(Take(), Calls{});
}

TEST_F(GameAudioOptionsTest, AStartWithUnchangedOptionsLeavesTheHiveAlone)
{
    {
        svcOpcionesJuego options;
        ASSERT_TRUE(options.Init());
    }
    const std::filesystem::path hive = m_registry.Path() / platform::kUserHiveFileName;
    const auto stamp = [&hive]
    {
        // A failed stat is reported without ending the lambda, so the structure starts zeroed and
        // the text below is still well defined. The inode number reveals a file that was replaced,
        // the modification time one that was rewritten in place.
        struct stat info
        {
        };
        EXPECT_EQ(stat(hive.c_str(), &info), 0);
        return std::to_string(info.st_ino) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
               std::to_string(info.st_mtim.tv_nsec);
    };
    const std::string first = stamp();
    // A new object is needed here, because the first one would refuse a second Init and never
    // reach the records.
    svcOpcionesJuego again;
    ASSERT_TRUE(again.Init());
    EXPECT_EQ(stamp(), first) << "the option records were written again though none changed";
}

TEST_F(GameAudioOptionsTest, StoredAudioValuesReachTheSoundGroups)
{
    Store("\\AUDIO", kAudioRecord);
    CDatosOpcionesAudio audio;
    audio.Apply(); // not initialised yet: nothing
    ASSERT_TRUE(audio.Init());
    // The list also covers the early Apply, whose calls would stand in front. Volume 3 becomes
    // 33%, and group 4 gets its 88% although it is switched off.
    EXPECT_EQ(Take(), (Calls{"group 0 on", "group 1 on", "group 4 off", "group 3 on", "group 0 33%",
                             "group 1 44%", "group 4 88%", "group 3 100%"}));
}

struct TAudioCase
{
    const char* name;
    const char* pszLeftOut; ///< a value never stored, or null
    const char* pszChanged; ///< a value stored as uChanged instead, or null
    uint32_t uChanged;
};

class AudioRecords : public OptionsFixture, public ::testing::WithParamInterface<TAudioCase>
{
};

// No case touches effects or Master, stored as 0 and 3, so reading them as on and 9 means the
// whole record was dropped for one bad value.
TEST_P(AudioRecords, MissingValuesOrVolumesAboveNineGiveEveryDefault)
{
    StoredRecord record;
    for (StoredValue value : kAudioRecord)
    {
        if (GetParam().pszLeftOut != nullptr && value.first == GetParam().pszLeftOut)
            continue;
        if (GetParam().pszChanged != nullptr && value.first == GetParam().pszChanged)
            value.second = GetParam().uChanged;
        record.push_back(value);
    }
    Store("\\AUDIO", record);
    CDatosOpcionesAudio audio;
    audio.ReadRegistry("");
    EXPECT_TRUE(audio.m_bEfectos);
    EXPECT_EQ(audio.m_uMaster, 9u);
}

// Ten is the first volume out of range. 0xFFFFFFFF is -1 in 32 bits, which a signed comparison
// with 9 would let through.
INSTANTIATE_TEST_SUITE_P(Options, AudioRecords,
                         ::testing::Values(TAudioCase{"VoicesMissing", "voices", nullptr, 0},
                                           TAudioCase{"VolumeTen", nullptr, "musicVol", 10},
                                           TAudioCase{"VolumeWrappedNegative", nullptr, "voicesVol",
                                                      0xFFFFFFFFu}),
                         CaseName<TAudioCase>);

// Unlike the volumes, a scroll speed of 1000 is not limited, and any nonzero switch counts as on:
// Pergaminos goes in as 5 and comes back as 1.
TEST_F(GameAudioOptionsTest, GameValuesAreTakenAsStoredAndAMissingOneGivesEveryDefault)
{
    Store(
        "\\GAME",
        {{"scrSpd", 1000}, {"CamSpd", 7}, {"PiecMov", 0}, {"Couns", 0}, {"Pergaminos", 5}, {"AutoSave", 0}});
    CDatosOpcionesJuego game;
    ASSERT_TRUE(game.Init());
    EXPECT_EQ(game.m_uVelocidadScroll, 1000u);
    EXPECT_FALSE(game.m_Asesores);
    EXPECT_TRUE(game.m_bAnimacionPergaminos);
    // Written back complete, booleans as 0 and 1.
    EXPECT_EQ(Stored("\\GAME", {"scrSpd", "Pergaminos"}), (Calls{"scrSpd 1000", "Pergaminos 1"}));

    // The lone scrSpd of 9 is not used, and the 1000 read earlier does not survive either: the
    // incomplete record resets the object to its defaults.
    Store("\\OTHER", {{"scrSpd", 9}});
    game.ReadRegistry(OptionRecordPath("", "\\OTHER").c_str());
    EXPECT_EQ(game.m_uVelocidadScroll, 4u);
    EXPECT_EQ(game.m_uMovimientoFichas, 2u);
}

TEST(AudioVolume, NineStepsInWholePercent)
{
    // Percentages are cut, not rounded: 8 * 100 / 9 is 88.9 and gives 88. Multiplying before
    // dividing matters, since nine steps of 11 would end at 99.
    const uint32_t expected[] = {0, 11, 22, 33, 44, 55, 66, 77, 88, 100};
    for (uint32_t uVolume = 0; uVolume <= 9; ++uVolume)
        EXPECT_EQ(VolumePercent(uVolume), expected[uVolume]) << uVolume;
}
} // namespace
