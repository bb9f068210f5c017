// Audio sets of battalions, the battle audio scripts and a map's audio section, whole and broken.
#include "audio/AudioDescriptions.h"

#include "core/files/ByteStream.h"
#include "core/files/FileSystem.h"
#include "core/files/LengthPrefixedString.h"
#include "support/FakeSoundOutput.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
using AudioDescriptionsTest = SoundManagerTest;

// Loads troop audio sets and map audio sections from small scripts and byte streams made in the
// test, then checks what was stored after good, repeated and broken input. A set's sounds are
// flattened into "name/terrain/units" text so that a whole list compares as one string. For map
// sections, two script files supply the named entries, and the section's bytes supply references
// that are matched to them by name. The scripts must be on disk before a section is loaded.
std::string Describe(const sAudioDesc& desc)
{
    std::string text;
    for (const auto& sound : desc.m_IdSounds)
        text += std::string(sound.m_Name.Text()) + "/" + sound.m_Terreno.Text() + "/" +
                std::to_string(sound.m_NumUnits) + " ";
    return text;
}

TEST_F(AudioDescriptionsTest, AnAudioSetListsSoundsPerTroopEvent)
{
    // The script mixes both forms of .IDSOUND, a plain name and a list of records, with a
    // lower-case event, an unknown event and a repeated one.
    m_dir.Write("sets/linea.sb", R"(.AUDIOFX [
        [ .ID "ANDAR" .IDSOUND "S_PASOS" ]
        [ .ID "DISPARAR" .IDSOUND [ [ .NAME "S_FUEGO" .TERRAIN "TT_BOSQUE" .NUMUNITS 10 ] [ ]
                                    [ .NAME "S_FUEGO_MAS" .NUMUNITS 50 ] [ .NAME "S_OTRO" .TERRAIN "TT_ROCA" ] ] ]
        [ .ID "muerte" .IDSOUND "S_GRITO" ]
        [ .ID "VOLAR" .IDSOUND "S_ALAS" ]
        [ .ID "CORRER" .IDSOUND "S_PRIMERO" ]
        [ .ID "CORRER" .IDSOUND [ [ .NAME "S_SEGUNDO" ] ] ]
    ])");
    CAudioSet set;
    ASSERT_TRUE(set.Load(StrHandle("sets/linea.sb")));
    EXPECT_STREQ(set.m_AudioDesc[1].m_Id.Text(), "ANDAR");
    // A plain name gets the default terrain and zero units.
    EXPECT_EQ(Describe(set.m_AudioDesc[1]), "S_PASOS/TT_DEFAULT/0 ");
    // A field left out of a record keeps the value of the record before it. The empty record
    // therefore repeats S_FUEGO/TT_BOSQUE/10, the third changes name and units but keeps
    // TT_BOSQUE, and the fourth keeps the 50.
    EXPECT_EQ(Describe(set.m_AudioDesc[7]),
              "S_FUEGO/TT_BOSQUE/10 S_FUEGO/TT_BOSQUE/10 S_FUEGO_MAS/TT_BOSQUE/50 "
              "S_OTRO/TT_ROCA/50 ");
    EXPECT_FALSE(set.m_AudioDesc[9].m_Id) << "event names are compared with their letter case";
    EXPECT_EQ(Describe(set.m_AudioDesc[3]), "S_SEGUNDO/TT_DEFAULT/0 ") << "a later ID replaces the list";
    // Nothing from "muerte" or "VOLAR" may land in another event's slot, so the remaining slots
    // are checked too.
    for (size_t i : {0u, 2u, 4u, 5u, 6u, 8u, 9u})
        EXPECT_TRUE(set.m_AudioDesc[i].m_IdSounds.empty()) << i;
}

TEST_F(AudioDescriptionsTest, AFileWithoutAudioEffectsLeavesTheSetAsItWas)
{
    m_dir.Write("sets/empty.sb", R"(.OTRO [ ])");
    CAudioSet set;
    EXPECT_FALSE(set.Load(StrHandle("sets/empty.sb")));
    EXPECT_FALSE(set.Load(StrHandle("sets/missing.sb")));
}

// Writes both scripts in its constructor, so a test can remove or replace one before it loads a
// section. "M1" appears twice in the music script to show which entry is used.
class BattleScriptsTest : public SoundManagerTest
{
protected:
    BattleScriptsTest()
    {
        m_dir.Write(kAudioMusicScript,
                    R"(.AUDIO [ [ .IDNAME "M1" .PATH "S_MUSIC_A" ] [ .IDNAME "M1" .PATH "LATER" ]
                                                   [ .IDNAME "M2" .PATH "S_MUSIC_B" ] ])");
        m_dir.Write(kAudioEnvironmentScript, R"(.AUDIO [ [ .IDNAME "E1" .PATH "S_LLUVIA" ] ])");
    }

public:
    /// The section's bytes up to the environment count, then what follows.
    static Bytes Section(uint32_t uMusicCount, const std::vector<std::string>& music, uint32_t uEnvCount,
                         const std::vector<std::string>& environment)
    {
        // A section is the chosen music's name, a music count, a name and volume for each
        // reference, an environment count, then a name, volume, two more numbers and a position
        // for each. The counts are written as given and not taken from the lists, which lets a
        // test announce more references than follow.
        CRefPtr<CByteStream> stream = CRefPtr<CByteStream>::Adopt(new CByteStream());
        const auto u32 = [&](uint32_t v) { stream->Write(&v, 4); };
        StreamWriteString(stream.Get(), "M1");
        u32(uMusicCount);
        for (const std::string& name : music)
        {
            StreamWriteString(stream.Get(), name.c_str());
            u32(70);
        }
        u32(uEnvCount);
        for (const std::string& name : environment)
        {
            StreamWriteString(stream.Get(), name.c_str());
            u32(60);
            u32(1);
            u32(2);
            const float position[3] = {1.0f, 2.0f, 3.0f};
            stream->Write(position, 12);
        }
        return stream->Bytes();
    }

protected:
    bool Load(CBattleAudioScripts& scripts, const Bytes& bytes)
    {
        CRefPtr<CStream> stream = MemoryStreamOf(bytes);
        return scripts.Load(stream.Get());
    }
    static std::string PathOf(const SAudioScriptEntry* pEntry) { return pEntry ? pEntry->sPath : "null"; }
};

TEST_F(BattleScriptsTest, ReferencesFindTheirEntriesAndUnknownNamesTheSilentOne)
{
    CBattleAudioScripts scripts;
    ASSERT_TRUE(Load(scripts, Section(3, {"M2", "M1", "NOPE"}, 1, {"E1"})));
    ASSERT_EQ(scripts.Music().size(), 3u);
    EXPECT_EQ(PathOf(scripts.Music()[0]->pEntry), "S_MUSIC_B");
    EXPECT_EQ(PathOf(scripts.Music()[1]->pEntry), "S_MUSIC_A") << "the first entry of a name wins";
    // An unknown name is tied to the silent entry, not to null, so a reference can be followed
    // without a check.
    EXPECT_EQ(scripts.Music()[2]->pEntry, scripts.Silent());
    EXPECT_EQ(scripts.Music()[0]->iVolume, 70);
    // The count leaves out references tied to the silent entry: three are stored, two are real.
    EXPECT_EQ(scripts.CountMusic(), 2u);
    ASSERT_EQ(scripts.Environment().size(), 1u);
    EXPECT_EQ(scripts.Environment()[0]->iVolume, 60);
    EXPECT_FLOAT_EQ(scripts.Environment()[0]->position.z, 3.0f);
    EXPECT_EQ(scripts.Entries().front()->sIdName, kSilentAudioEntry);
    EXPECT_EQ(PathOf(scripts.GetChosenMusic()), "S_MUSIC_A");

    ASSERT_TRUE(Load(scripts, Section(1, {"M2"}, 0, {})));
    EXPECT_EQ(scripts.Music().size(), 4u) << "a later load appends";
    // The four are the silent entry, M1, M2 and E1. The second M1 was dropped, and reading the
    // scripts again adds nothing.
    EXPECT_EQ(scripts.Entries().size(), 4u) << "and adds no entry twice";
    scripts.Close();
    EXPECT_TRUE(scripts.Music().empty());
    EXPECT_TRUE(scripts.Entries().empty());
}

TEST_F(BattleScriptsTest, AMissingScriptFailsTheLoadButTheReferencesStillLoad)
{
    std::filesystem::remove(m_dir.Path() / kAudioEnvironmentScript);
    CBattleAudioScripts scripts;
    // The result reports the missing script, yet the section is still read to its end and E1 falls
    // back to the silent entry.
    EXPECT_FALSE(Load(scripts, Section(0, {}, 1, {"E1"})));
    ASSERT_EQ(scripts.Environment().size(), 1u);
    EXPECT_EQ(scripts.Environment()[0]->pEntry, scripts.Silent());
    EXPECT_EQ(scripts.CountEnvironment(), 0u);
}

struct SBrokenSection
{
    const char* pszName;
    Bytes bytes;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Failures then show the case's name instead of its raw bytes.
void PrintTo(const SBrokenSection& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class BrokenMapAudioSection : public BattleScriptsTest, public testing::WithParamInterface<SBrokenSection>
{
};

// A good section is loaded first, so both counts start at 1. Some broken sections hold a complete
// music reference before the damage, and adding references while reading would leave 2.
TEST_P(BrokenMapAudioSection, AddsNothingAndKeepsWhatWasLoaded)
{
    CBattleAudioScripts scripts;
    ASSERT_TRUE(Load(scripts, Section(1, {"M1"}, 1, {"E1"})));
    EXPECT_FALSE(Load(scripts, GetParam().bytes));
    EXPECT_EQ(scripts.Music().size(), 1u);
    EXPECT_EQ(scripts.Environment().size(), 1u);
    EXPECT_EQ(PathOf(scripts.Music()[0]->pEntry), "S_MUSIC_A");
}

// The drop must not exceed the size, or the unsigned subtraction wraps to a huge length. Dropping
// 5 from a section that ends in a 12-byte position leaves 7 bytes of it.
Bytes Cut(Bytes bytes, size_t uDrop)
{
    bytes.resize(bytes.size() - uDrop);
    return bytes;
}

// Each case's name becomes part of the test's name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMapAudioSection,
    testing::Values(
        SBrokenSection{"Empty", {}},
        SBrokenSection{"MusicCountPastTheEnd", BattleScriptsTest::Section(0x7fffffff, {"M1"}, 0, {})},
        SBrokenSection{"EnvironmentCountPastTheEnd",
                       BattleScriptsTest::Section(1, {"M1"}, 0x10000000, {"E1"})},
        SBrokenSection{"CutInsideThePosition", Cut(BattleScriptsTest::Section(1, {"M1"}, 1, {"E1"}), 5)},
        SBrokenSection{"TextWithoutItsEnd", Bytes{0x40, 0x00, 'M', '1'}}),
    [](const testing::TestParamInfo<SBrokenSection>& named) { return std::string(named.param.pszName); });
} // namespace
