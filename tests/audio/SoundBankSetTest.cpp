// Sound banks: definitions and their defaults, replacement, limits, language folders and bank lists.
#include "audio/SoundBankSet.h"

#include "core/files/FileSystem.h"
#include "support/FakeSoundOutput.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
using SoundBankSetTest = SoundManagerTest;

// Copies the handles' texts into strings, in the definition's order, so that whole lists can be
// compared by value and printed when they differ.
std::vector<std::string> Files(const SSoundDef& def)
{
    std::vector<std::string> files;
    for (const StrHandle& h : def.vFiles)
        files.emplace_back(h.Text());
    return files;
}

TEST_F(SoundBankSetTest, AbsentKeysTakeTheirDefaults)
{
    // A single text after .PATH gives a list of one file, the same form as a bracketed list gives.
    Bank(R"(.AUDIO [ [ .IDNAME "PLAIN" .PATH "plain.wav" ] ])");
    const SSoundDef* pDef = m_manager.GetBanks()->Find(StrHandle("PLAIN"));
    ASSERT_NE(pDef, nullptr);
    EXPECT_EQ(Files(*pDef), std::vector<std::string>{"plain.wav"});
    // Pausing is the one flag that is on by default, so a sound stops with the game's pause unless
    // its entry says otherwise.
    EXPECT_EQ(pDef->uFlags, SOUND_DEF_PAUSE);
    EXPECT_EQ(pDef->uType, SOUND_TYPE_EFFECT);
    EXPECT_FLOAT_EQ(pDef->fVolume, 1.0f);
    EXPECT_FLOAT_EQ(pDef->fRadioMin, 5000.0f);
    EXPECT_FLOAT_EQ(pDef->fRadioMax, 20000.0f);
    EXPECT_FLOAT_EQ(pDef->fTranspose, 0.0f);
    EXPECT_EQ(pDef->uPolyphony, 4u);
}

TEST_F(SoundBankSetTest, EveryKeyIsRead)
{
    // Each value here differs from its default, so a key that is not read shows up in the checks
    // below.
    Bank(R"(.AUDIO [ [ .IDNAME "FULL" .PATH [ "a.wav" "b.wav" "c.wav" ] .LOOP TRUE .STREAMING TRUE .3D TRUE
        .VOLUME 50 .TYPE "VOICE" .PREVENT_FLANGER TRUE .TRANSPOSE 12 .POLYPHONY 2
        .IGNORE_IF_MAX_POLYPHONY TRUE .GENERIC FALSE .PAUSE FALSE .RADIOMIN 100 .RADIOMAX 900 ] ])");
    const SSoundDef* pDef = m_manager.GetBanks()->Find(StrHandle("FULL"));
    ASSERT_NE(pDef, nullptr);
    EXPECT_EQ(Files(*pDef), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
    // SOUND_DEF_PAUSE is missing because of .PAUSE FALSE, while SOUND_DEF_GENERIC is set in spite
    // of .GENERIC FALSE: for that key its presence counts.
    EXPECT_EQ(pDef->uFlags, SOUND_DEF_LOOP | SOUND_DEF_STREAMING | SOUND_DEF_3D | SOUND_DEF_PREVENT_FLANGER |
                                SOUND_DEF_IGNORE_IF_MAX_POLYPHONY | SOUND_DEF_GENERIC);
    EXPECT_EQ(pDef->uType, SOUND_TYPE_VOICE);
    // The bank gives percentages and the definition keeps fractions: 50 becomes 0.5, and a
    // TRANSPOSE of 12 becomes 0.12.
    EXPECT_FLOAT_EQ(pDef->fVolume, 0.5f);
    EXPECT_FLOAT_EQ(pDef->fTranspose, 0.12f);
    EXPECT_EQ(pDef->uPolyphony, 2u);
    EXPECT_FLOAT_EQ(pDef->fRadioMin, 100.0f);
    EXPECT_FLOAT_EQ(pDef->fRadioMax, 900.0f);
    // Of the three files, just the first is preloaded.
    EXPECT_EQ(m_output.m_vPreloaded, std::vector<std::string>{"a.wav"})
        << "GENERIC preloads whatever its value";
}

TEST_F(SoundBankSetTest, ASecondDefinitionReplacesTheFirstWithDefaultsForWhatItOmits)
{
    Bank(R"(.AUDIO [ [ .IDNAME "S" .PATH [ "1.wav" "2.wav" ] .LOOP TRUE .VOLUME 30 .TYPE "MUSIC" ] ])");
    // The pointer is kept across the second load to show that the definition is rewritten in place
    // and not allocated anew.
    const SSoundDef* pFirst = m_manager.GetBanks()->Find(StrHandle("S"));
    Bank(R"(.AUDIO [ [ .IDNAME "S" .PATH "3.wav" ] ])");
    const SSoundDef* pDef = m_manager.GetBanks()->Find(StrHandle("S"));
    ASSERT_EQ(pDef, pFirst) << "voices keep pointing at the same definition";
    // The new file list takes the place of the old one. Appending would have given three files.
    EXPECT_EQ(Files(*pDef), std::vector<std::string>{"3.wav"});
    EXPECT_FALSE(pDef->Has(SOUND_DEF_LOOP));
    EXPECT_FLOAT_EQ(pDef->fVolume, 1.0f);
    EXPECT_EQ(pDef->uType, SOUND_TYPE_EFFECT);
}

struct SDistanceCase
{
    // Also serves as the name of the generated test, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* pszName;
    const char* pszKeys;
    float fMin;
    float fMax;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// the struct. Without it, a case would be printed as raw bytes.
void PrintTo(const SDistanceCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class BankDistanceLimits : public SoundBankSetTest, public testing::WithParamInterface<SDistanceCase>
{
};

TEST_P(BankDistanceLimits, AreKeptInOrder)
{
    // The keys are pasted in after .PATH, which gives for example: .IDNAME "D" .PATH "d.wav"
    // .RADIOMIN -10 .RADIOMAX 50.
    Bank(std::string(R"(.AUDIO [ [ .IDNAME "D" .PATH "d.wav" )") + GetParam().pszKeys + " ] ]");
    const SSoundDef* pDef = m_manager.GetBanks()->Find(StrHandle("D"));
    ASSERT_NE(pDef, nullptr);
    EXPECT_FLOAT_EQ(pDef->fRadioMin, GetParam().fMin);
    EXPECT_FLOAT_EQ(pDef->fRadioMax, GetParam().fMax);
}

// A minimum of -10 is raised to 0, and a maximum of 100 under a minimum of 500 is raised to 500,
// so the minimum wins. Texts count as absent and leave the defaults of 5000 and 20000.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankDistanceLimits,
    testing::Values(
        SDistanceCase{"NegativeMinimumBecomesZero", ".RADIOMIN -10 .RADIOMAX 50", 0.0f, 50.0f},
        SDistanceCase{"MaximumBelowMinimumBecomesMinimum", ".RADIOMIN 500 .RADIOMAX 100", 500.0f, 500.0f},
        SDistanceCase{"TextsAreIgnored", ".RADIOMIN \"near\" .RADIOMAX \"far\"", 5000.0f, 20000.0f}),
    [](const testing::TestParamInfo<SDistanceCase>& named) { return std::string(named.param.pszName); });

TEST_F(SoundBankSetTest, EntriesWithoutAnIdentifierOrAFileAreSkipped)
{
    // The first four entries each lack something: an identifier, a path, a path that is a text,
    // and an identifier that is a text. The fifth has both and is kept although its volume and
    // type are of the wrong kind.
    Bank(
        R"(.AUDIO [ [ .PATH "x.wav" ] [ .IDNAME "NOPATH" ] [ .IDNAME "NUMBER" .PATH 7 ] [ .IDNAME 5 .PATH "y.wav" ]
        [ .IDNAME "OK" .PATH "ok.wav" .VOLUME "loud" .TYPE 3 .LOOP 1 ] ])");
    EXPECT_EQ(m_manager.GetBanks()->Count(), 1u);
    const SSoundDef* pDef = m_manager.GetBanks()->Find(StrHandle("OK"));
    ASSERT_NE(pDef, nullptr);
    EXPECT_FLOAT_EQ(pDef->fVolume, 1.0f) << "a text where a number belongs counts as absent";
    EXPECT_EQ(pDef->uType, SOUND_TYPE_EFFECT);
    // A number other than TRUE is accepted for a switch: .LOOP 1 sets the flag.
    EXPECT_TRUE(pDef->Has(SOUND_DEF_LOOP));
}

TEST_F(SoundBankSetTest, TranslatableFilesAreInTheLanguageFolderAndBadLanguagesFallBack)
{
    const char* const kVariantBank = R"(.AUDIO [ [ .IDNAME "T" .PATH [ "v1.wav" "v2.wav" ] .TRANSLATABLE TRUE ]
                                         [ .IDNAME "P" .PATH "p.wav" ] ])";
    // Language 0 uses the audio folder itself, with no language below it. The numbers 13 and -1
    // lie outside the known languages and give English.
    const struct
    {
        int32_t iLanguage;
        const char* pszFirst;
    } cases[] = {{2, "audio\\Spanish\\v1.wav"},
                 {0, "audio\\v1.wav"},
                 {13, "audio\\English\\v1.wav"},
                 {-1, "audio\\English\\v1.wav"}};
    for (const auto& c : cases)
    {
        // The manager is started in the case's language before the bank is loaded, because the
        // paths stored in the definition already carry the language folder.
        ASSERT_TRUE(m_manager.Init(c.iLanguage, true, true, 1.0f, false));
        Bank(kVariantBank);
        const SSoundDef* pDef = m_manager.GetBanks()->Find(StrHandle("T"));
        ASSERT_NE(pDef, nullptr);
        EXPECT_EQ(Files(*pDef).front(), c.pszFirst) << "language " << c.iLanguage;
        // Without TRANSLATABLE the path stays exactly as written, without even the "audio" prefix.
        EXPECT_EQ(Files(*m_manager.GetBanks()->Find(StrHandle("P"))).front(), "p.wav");
    }
}

TEST_F(SoundBankSetTest, BankListsLoadEveryBankTheyNameOnce)
{
    m_dir.Write("banks/a.sb", R"(.AUDIO [ [ .IDNAME "A" .PATH "a.wav" ] ])");
    m_dir.Write("banks/b.sb", R"(.AUDIO [ [ .IDNAME "B" .PATH "b.wav" ] ])");
    m_dir.Write("banks/broken.sb", R"(.AUDIO [ [ .IDNAME "C" .PATH "c.wav" )");
    // The bank that does not exist and the one cut off before its brackets close stand between the
    // two good ones, so finding "B" proves that loading goes on after a failure.
    m_dir.Write("list.sb",
                R"(.FILES [ [ .PATH "banks/a.sb" ] [ .PATH "banks/missing.sb" ] [ .PATH "banks/broken.sb" ]
                                        [ .PATH "banks/b.sb" ] ])");
    CSoundBankSet& banks = *m_manager.GetBanks();
    banks.LoadFileList(StrHandle("list.sb"));
    banks.LoadFileList(StrHandle("list.sb"));
    banks.LoadFileList(StrHandle("nothing.sb"));
    EXPECT_NE(banks.Find(StrHandle("A")), nullptr);
    EXPECT_NE(banks.Find(StrHandle("B")), nullptr);
    EXPECT_EQ(banks.Find(StrHandle("C")), nullptr) << "a bank that does not parse adds nothing";
    // A list loaded twice is recorded once, and a list with no file behind it is recorded too.
    EXPECT_EQ(banks.LoadedLists(), (std::vector<std::string>{"list.sb", "nothing.sb"}));
}
} // namespace
