// The battle AI's tuning data: defaults, sections and keys that are missing or of the wrong kind, the
// difficulty blocks, and the sample tree's file.
#include "battle/ai/player/DatosAIBatalla.h"

#include "app/services/DatosArranque.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "support/LogCapture.h"
#include "support/RecordingProc.h"
#include "support/TempDir.h"

#include "SampleDataFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using game::svcDatosAIBatalla;

// The path is relative to a mounted search folder, so a case writes it below its temporary folder
// and Load then mounts that folder. The file cases look for the last part of this path in the log,
// so a rename has to be made there too.
constexpr const char* kFilePath = "Game/GameModes/Batalla/DatosAIBatalla.sb";

/// A mode proc with the start-up data, and a player proc below it that owns the tuning data.
class TuningDataTest : public ProcTreeFixture
{
protected:
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so TearDown
    // has to cope with services that were never built.
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        ASSERT_TRUE(StrHandleTableInit());
    }
    // The order is the reverse of the set-up: the tuning data goes before the start-up data, and
    // both go before the base class takes down the proc tree they were attached to. Left to the
    // member destructors, they would outlive the tree. The string table closes last.
    void TearDown() override
    {
        m_pDatos.reset();
        m_pArranque.reset();
        // Nearly all cases use the same relative path with different text, so neither a cached
        // file nor a mounted folder may carry over into the next test.
        SBFileCacheClear();
        UnmountAll();
        ProcTreeFixture::TearDown();
        StrHandleTableShutdown();
    }

    /// Builds the tuning data as a computer player does and loads it. No stored difficulty: no start-up data.
    bool Load(std::optional<uint32_t> storedDif, const std::string& folder)
    {
        // The folder stays mounted after the call. A test that calls this more than once has to
        // reset both services and unmount between calls, as the sample test does.
        AddSearchPath(folder);
        CRecordingProc* pMode = Make("mode");
        // This asks whether a difficulty was given, not whether it is nonzero: a stored 0 still
        // gets start-up data, and only an empty optional goes without.
        if (storedDif)
        {
            m_pArranque = std::make_unique<svcDatosArranque>();
            m_pArranque->m_SConfigCampana.Dif = *storedDif;
        }
        // The start-up data is built before this proc exists and the tuning data after it, which
        // puts the first on the mode and the second on the player. Moving either line would change
        // the owner.
        Make("player", pMode);
        m_pDatos = std::make_unique<svcDatosAIBatalla>();
        // A failure here doesn't stop the function, so the caller still gets the real result of
        // the load. Cases with a bad file expect that result to be false.
        EXPECT_EQ(m_pTree->FindService<svcDatosAIBatalla>(), m_pDatos.get()) << "attached to the player";
        return m_pDatos->Load();
    }

    TempDir m_dir;
    // Stays null when Load gets no difficulty.
    std::unique_ptr<svcDatosArranque> m_pArranque;
    std::unique_ptr<svcDatosAIBatalla> m_pDatos;
};

using TGetter = float (*)(const svcDatosAIBatalla&);

// A plain function reads the value, because the fields sit in different nested sections and are
// not all floats; the flags are turned into 1 or 0. The lambdas in the tables must capture
// nothing, or they would not convert to TGetter.
struct SExpectedValue
{
    const char* what;
    TGetter get;
    // Compared exactly, without tolerance, so the literal must be the very float that the loader
    // yields.
    float expected;
};

struct SFileCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* text; ///< null: no file
    // Also decides the log check: a false case must name the file in the log, and a true one must
    // not mention it.
    bool bLoaded;
    std::vector<SExpectedValue> values;
};

class TuningFile : public TuningDataTest, public ::testing::WithParamInterface<SFileCase>
{
};

// Every case loads with stored difficulty 1, which selects the MEDIUM blocks. That is why a COMBAT
// section holding just an EASY block with 4.0 is expected to give a DUMMY_TIME of 0.
TEST_P(TuningFile, ReadsWhatIsThereAndKeepsOrZeroesTheRest)
{
    const SFileCase& test = GetParam();
    if (test.text != nullptr)
        m_dir.Write(kFilePath, test.text);
    // Has to exist before the load, or the message of a failed read would be missed.
    const LogCapture log;
    EXPECT_EQ(Load(1, m_dir.Path().string()), test.bLoaded);
    EXPECT_EQ(log.Contains("DatosAIBatalla.sb"), !test.bLoaded) << "a failed read names the file";
    // The values are checked after a failed load too, since the defaults must then be in place.
    for (const SExpectedValue& value : test.values)
        EXPECT_EQ(value.get(*m_pDatos), value.expected) << value.what;
}

// Every value that has a default other than 0, and one of the zero-default ones from each kind of section.
const std::vector<SExpectedValue> kDefaults = {
    {"PRIORITY_COEFS.BASE", [](const svcDatosAIBatalla& d) { return d.PRIORITY_COEFS.BASE; }, 0.0f},
    {"CZ MAX_RADIUS", [](const svcDatosAIBatalla& d) { return d.CZ_POSDEF_VALUES.MAX_RADIUS; }, FLT_MAX},
    {"CZ FEATURES_RADIUS", [](const svcDatosAIBatalla& d) { return d.CZ_POSDEF_VALUES.FEATURES_RADIUS; },
     FLT_MAX},
    {"min troops waiting", [](const svcDatosAIBatalla& d) { return d.m_fCZMinTroopPercentEsperando; }, 0.6f},
    {"detect opportunities",
     [](const svcDatosAIBatalla& d) { return d.m_bCZDetectOpportunities ? 1.0f : 0.0f; }, 1.0f},
    {"detect cliff offset", [](const svcDatosAIBatalla& d) { return d.m_bCZDetectCliffOffset ? 1.0f : 0.0f; },
     1.0f},
    {"elevated cannons", [](const svcDatosAIBatalla& d) { return d.m_bCZUseElevatedCannons ? 1.0f : 0.0f; },
     1.0f},
    {"AT MAX_RADIUS", [](const svcDatosAIBatalla& d) { return d.AT_POSOF_VALUES.MAX_RADIUS; }, FLT_MAX},
    {"AT MAX_RADIUS_DIF", [](const svcDatosAIBatalla& d) { return d.AT_POSOF_VALUES.MAX_RADIUS_DIF; }, 0.0f},
    {"AT TROOP_WIDE", [](const svcDatosAIBatalla& d) { return d.AT_POSOF_VALUES.TROOP_WIDE; }, 500.0f},
    {"AT TROOP_LONG", [](const svcDatosAIBatalla& d) { return d.AT_POSOF_VALUES.TROOP_LONG; }, 500.0f},
    {"COMBAT DUMMY_TIME", [](const svcDatosAIBatalla& d) { return d.COMBAT.DUMMY_TIME; }, 0.0f},
    {"ATTACK_TROOPS2 FLANK_AVERAGE",
     [](const svcDatosAIBatalla& d) { return d.ATTACK_TROOPS2.FLANK_AVERAGE; }, 0.0f},
};

// For cases that should leave the defaults alone and check something more. The extra entries must
// not expect another value for a field in kDefaults, because both entries would be checked.
std::vector<SExpectedValue> DefaultsAnd(std::vector<SExpectedValue> values)
{
    values.insert(values.begin(), kDefaults.begin(), kDefaults.end());
    return values;
}

// An absent section keeps its defaults, while a section present as a block sets its missing keys
// to 0: an empty AT_POSOF_VALUES takes TROOP_WIDE from 500 to 0. A file that fails to parse
// changes nothing, so the complete TROOP_WIDE 100.0 ahead of the unclosed COMBAT block is dropped
// and 500 stays. With a repeated section the first one counts even if it is a number, so the
// INNER_RADIUS of 1500 in the second is not read.
INSTANTIATE_TEST_SUITE_P(
    Cases, TuningFile,
    ::testing::Values(
        SFileCase{"MissingFile", nullptr, false, kDefaults},
        SFileCase{"UnparsableFile",
                  ".AT_POSOF_VALUES [ .TROOP_WIDE 100.0 ]\n.COMBAT [ .MEDIUM [ .DUMMY_TIME 3.0 ]\n", false,
                  kDefaults},
        SFileCase{"OnlyAComment", "# nothing tuned yet\n", true, kDefaults},
        SFileCase{
            "SectionsWithKeysMissing",
            ".CZ_POSDEF_VALUES [ .MAX_RADIUS 7000.0 ]\n.AT_POSOF_VALUES [ ]\n.PRIORITY_COEFS [ .BASE 2.0 ]\n",
            true,
            {{"CZ MAX_RADIUS", [](const svcDatosAIBatalla& d) { return d.CZ_POSDEF_VALUES.MAX_RADIUS; },
              7000.0f},
             {"CZ FEATURES_RADIUS",
              [](const svcDatosAIBatalla& d) { return d.CZ_POSDEF_VALUES.FEATURES_RADIUS; }, 0.0f},
             {"AT MAX_RADIUS", [](const svcDatosAIBatalla& d) { return d.AT_POSOF_VALUES.MAX_RADIUS; }, 0.0f},
             {"AT TROOP_WIDE", [](const svcDatosAIBatalla& d) { return d.AT_POSOF_VALUES.TROOP_WIDE; }, 0.0f},
             {"AT TROOP_LONG", [](const svcDatosAIBatalla& d) { return d.AT_POSOF_VALUES.TROOP_LONG; }, 0.0f},
             {"PRIORITY_COEFS.BASE", [](const svcDatosAIBatalla& d) { return d.PRIORITY_COEFS.BASE; }, 2.0f},
             {"min troops waiting",
              [](const svcDatosAIBatalla& d) { return d.m_fCZMinTroopPercentEsperando; }, 0.6f}}},
        SFileCase{
            "SectionsThatAreNotBlocksAreAbsent",
            ".AT_POSOF_VALUES 3000.0\n.CZ_POSDEF_VALUES \"lejos\"\n.FIGHTPOWER_INFLUENCE 5.0\n"
            ".FIGHTPOWER_INFLUENCE [ .INNER_RADIUS 1500.0 ]\n",
            true,
            DefaultsAnd({{"FIGHTPOWER INNER_RADIUS (the first is a number)",
                          [](const svcDatosAIBatalla& d) { return d.FIGHTPOWER_INFLUENCE.INNER_RADIUS; },
                          0.0f}})},
        SFileCase{
            "KeysOfTheWrongKindReadZero",
            ".PRIORITY_COEFS [ .BASE \"alto\" .INFLUENCE [ 1.0 ] .DISPERSION 0.5 ]\n"
            ".AT_POSOF_VALUES [ .TROOP_WIDE \"ancho\" .TROOP_LONG 450.0 ]\n"
            ".BASE_PRIORITY [ .PUENTE \"x\" .OBJETIVO_MAPA [ .CONST_COEF 5.0 .AGRESSIVE_COEF [ ] ] ]\n",
            true,
            {{"BASE", [](const svcDatosAIBatalla& d) { return d.PRIORITY_COEFS.BASE; }, 0.0f},
             {"INFLUENCE", [](const svcDatosAIBatalla& d) { return d.PRIORITY_COEFS.INFLUENCE; }, 0.0f},
             {"DISPERSION", [](const svcDatosAIBatalla& d) { return d.PRIORITY_COEFS.DISPERSION; }, 0.5f},
             {"TROOP_WIDE", [](const svcDatosAIBatalla& d) { return d.AT_POSOF_VALUES.TROOP_WIDE; }, 0.0f},
             {"TROOP_LONG", [](const svcDatosAIBatalla& d) { return d.AT_POSOF_VALUES.TROOP_LONG; }, 450.0f},
             {"PUENTE CONST", [](const svcDatosAIBatalla& d) { return d.BASE_PRIORITY.PUENTE.CONST_COEF; },
              0.0f},
             {"OBJETIVO_MAPA CONST",
              [](const svcDatosAIBatalla& d) { return d.BASE_PRIORITY.OBJETIVO_MAPA.CONST_COEF; }, 5.0f},
             {"OBJETIVO_MAPA AGRESSIVE",
              [](const svcDatosAIBatalla& d) { return d.BASE_PRIORITY.OBJETIVO_MAPA.AGRESSIVE_COEF; },
              0.0f}}},
        SFileCase{"MissingOrNonBlockDifficultyBlocksReadZero",
                  ".COMBAT [ .EASY [ .DUMMY_TIME 4.0 ] ]\n"
                  ".ATTACK_TROOPS2 [ .FLANK_AVERAGE 0.75 .MEDIUM 2000.0 ]\n"
                  ".COMBAT_ENEMY_SELECTION_CAVALRY [ .MEDIUM \"duro\" ]\n",
                  true,
                  {{"DUMMY_TIME", [](const svcDatosAIBatalla& d) { return d.COMBAT.DUMMY_TIME; }, 0.0f},
                   {"FLANK_AVERAGE",
                    [](const svcDatosAIBatalla& d) { return d.ATTACK_TROOPS2.FLANK_AVERAGE; }, 0.75f},
                   {"MIN_FLANK_DISTANCE",
                    [](const svcDatosAIBatalla& d) { return d.ATTACK_TROOPS2.MIN_FLANK_DISTANCE; }, 0.0f},
                   {"MIN_THRESHOLD",
                    [](const svcDatosAIBatalla& d) { return d.COMBAT_ENEMY_SELECTION_CAVALRY.MIN_THRESHOLD; },
                    0.0f}}}),
    [](const ::testing::TestParamInfo<SFileCase>& testCase) { return testCase.param.name; });

// One value in each difficulty block of each section that has them: 1 in EASY, 2 in MEDIUM, 3 in HARD.
constexpr const char* kDifficultyFile = R"(
.COMBAT_ENEMY_SELECTION_INFANTRY [
    .EASY [ .TIME_BETWEEN_MOVEMENTS 1 ] .MEDIUM [ .TIME_BETWEEN_MOVEMENTS 2 ] .HARD [ .TIME_BETWEEN_MOVEMENTS 3 ]
]
.COMBAT_ENEMY_SELECTION_CAVALRY [
    .EASY [ .MIN_THRESHOLD 1.0 ] .MEDIUM [ .MIN_THRESHOLD 2.0 ] .HARD [ .MIN_THRESHOLD 3.0 ]
]
.COMBAT_ENEMY_SELECTION_ARTILLERY [
    .EASY [ .MAX_FRIEND_UNITS_DIED 1 ] .MEDIUM [ .MAX_FRIEND_UNITS_DIED 2 ] .HARD [ .MAX_FRIEND_UNITS_DIED 3 ]
]
.ATTACK_TROOPS2 [
    .FLANK_PROBABILITY 0.5
    .EASY [ .MIN_FLANK_DISTANCE 1.0 ] .MEDIUM [ .MIN_FLANK_DISTANCE 2.0 ] .HARD [ .MIN_FLANK_DISTANCE 3.0 ]
]
.COMBAT [ .EASY [ .DUMMY_TIME 1.0 ] .MEDIUM [ .DUMMY_TIME 2.0 ] .HARD [ .DUMMY_TIME 3.0 ] ]
.FIGHTPOWER_INFLUENCE [ .OUTER_RADIUS 4000.0 ]
)";

// The block number doubles as the expected value, since each block in kDifficultyFile holds its
// own number. It is a float and is cast for the integer fields.
struct SDifficultyCase
{
    std::optional<uint32_t> storedDif; ///< none: no start-up data
    float block;                       ///< which block's values are read: 1, 2, 3, or 0 for none
};

class TuningDifficulty : public TuningDataTest, public ::testing::WithParamInterface<SDifficultyCase>
{
};

// Reduced difficulties 0, 1 and 2 read EASY, MEDIUM and HARD. A stored 3 survives the reduction
// but has no block, so its block values are 0 while the section's own keys are still read. One key
// is checked in each of the five sections, so a section that ignored the difficulty would show up.
TEST_P(TuningDifficulty, PicksTheBlockOfTheReducedDifficulty)
{
    const SDifficultyCase& test = GetParam();
    m_dir.Write(kFilePath, kDifficultyFile);
    ASSERT_TRUE(Load(test.storedDif, m_dir.Path().string()));
    const svcDatosAIBatalla& d = *m_pDatos;
    EXPECT_EQ(d.COMBAT_ENEMY_SELECTION_INFANTRY.TIME_BETWEEN_MOVEMENTS, static_cast<int32_t>(test.block));
    EXPECT_EQ(d.COMBAT_ENEMY_SELECTION_CAVALRY.MIN_THRESHOLD, test.block);
    EXPECT_EQ(d.COMBAT_ENEMY_SELECTION_ARTILLERY.MAX_FRIEND_UNITS_DIED, static_cast<int32_t>(test.block));
    EXPECT_EQ(d.ATTACK_TROOPS2.MIN_FLANK_DISTANCE, test.block);
    EXPECT_EQ(d.COMBAT.DUMMY_TIME, test.block);
    EXPECT_EQ(d.ATTACK_TROOPS2.FLANK_PROBABILITY, 0.5f) << "the section's own keys at every difficulty";
    EXPECT_EQ(d.FIGHTPOWER_INFLUENCE.OUTER_RADIUS, 4000.0f);
}

// The values 5 to 7 tell a range check from a bit mask: keeping the two low bits of 5 would give 1
// and pick MEDIUM, whereas EASY is expected.
INSTANTIATE_TEST_SUITE_P(Stored, TuningDifficulty,
                         ::testing::Values(SDifficultyCase{0, 1}, SDifficultyCase{1, 2},
                                           SDifficultyCase{2, 3}, SDifficultyCase{3, 0},
                                           SDifficultyCase{4, 1}, SDifficultyCase{5, 1},
                                           SDifficultyCase{6, 1}, SDifficultyCase{7, 1},
                                           SDifficultyCase{0xFFFFFFFFu, 1}, SDifficultyCase{std::nullopt, 1}),
                         [](const ::testing::TestParamInfo<SDifficultyCase>& testCase)
                         {
                             // The optional is tested before it is read, since the case without
                             // start-up data has no number to put in the name.
                             return testCase.param.storedDif
                                        ? "Dif" + std::to_string(*testCase.param.storedDif)
                                        : std::string("NoStartupData");
                         });

TEST(BattleAIDifficulty, KeepsOneToThreeAndCountsTheRestAsZero)
{
    // Indexed by the stored value. The largest unsigned value is checked apart from the loop:
    // taken as signed it would be -1 and slip past a plain upper limit of 3.
    const uint32_t expected[] = {0, 1, 2, 3, 0, 0, 0, 0};
    for (uint32_t stored = 0; stored < 8; ++stored)
        EXPECT_EQ(game::BattleAIDifficulty(stored), expected[stored]) << stored;
    EXPECT_EQ(game::BattleAIDifficulty(0xFFFFFFFFu), 0u);
}

// Mostly checks relations and ranges instead of exact numbers, so the sample file can be retuned
// as long as these hold.
TEST_F(TuningDataTest, TheSampleFileTunesEachDifficulty)
{
    std::vector<float> dummyTimes;
    std::vector<float> meleeBonuses;
    for (uint32_t dif = 0; dif < 3; ++dif)
    {
        // Must be fatal: a skipped pass would leave the two lists short, and the comparisons after
        // the loop read index 2.
        ASSERT_TRUE(Load(dif, kSampleDataFolder)) << dif;
        const svcDatosAIBatalla& d = *m_pDatos;
        // The cast drops the fraction, so any ratio from 6 to just under 7 passes; with a
        // TROOP_WIDE of 500, that is a MAX_RADIUS from 3000 to just under 3500.
        EXPECT_EQ(static_cast<int>(d.AT_POSOF_VALUES.MAX_RADIUS / d.AT_POSOF_VALUES.TROOP_WIDE), 6)
            << "slots per attack row";
        EXPECT_GE(d.AT_POSOF_VALUES.MAX_RADIUS_DIF, d.AT_POSOF_VALUES.TROOP_WIDE);
        EXPECT_GT(d.AT_POSOF_VALUES.TROOP_LONG, 0.0f);
        EXPECT_GE(d.FIGHTPOWER_INFLUENCE.INNER_RADIUS, 1000.0f);
        EXPECT_GT(d.FIGHTPOWER_INFLUENCE.OUTER_RADIUS, d.FIGHTPOWER_INFLUENCE.INNER_RADIUS);
        EXPECT_GT(d.INFLUENCE_RADIUS.ZERO_INFLUENCE_RADIUS, d.INFLUENCE_RADIUS.MAX_INFLUENCE_RADIUS);
        // FLT_MAX is the default, so a smaller value shows that the file really sets this one.
        EXPECT_LT(d.CZ_POSDEF_VALUES.MAX_RADIUS, FLT_MAX);
        // The divisors of the agents and objectives are not 0 in our own data.
        EXPECT_GT(d.COMBAT_ENEMY_SELECTION_INFANTRY.ENEMY_CHANGE_PUNISHMENT_COEF, 0.0f);
        EXPECT_GT(d.COMBAT_ENEMY_SELECTION_INFANTRY.ARTILLERY_DANGER_BONUS_COEF, 0.0f);
        EXPECT_GT(d.COMBAT_ENEMY_SELECTION_CAVALRY.ENEMY_CHANGE_PUNISHMENT_COEF, 0.0f);
        EXPECT_GT(d.COMBAT_ENEMY_SELECTION_ARTILLERY.ENEMY_CHANGE_PUNISHMENT_COEF, 0.0f);
        EXPECT_GT(d.COMBAT_ENEMY_SELECTION_ARTILLERY.ARTILLERY_DANGER_BONUS_COEF, 0.0f);
        // A switch coefficient weighs every other target's score: at 1 or more a battalion between two
        // targets changes to the other one at every look and never finishes a volley.
        for (const float coef : {d.COMBAT_ENEMY_SELECTION_INFANTRY.ENEMY_CHANGE_PUNISHMENT_COEF,
                                 d.COMBAT_ENEMY_SELECTION_CAVALRY.ENEMY_CHANGE_PUNISHMENT_COEF,
                                 d.COMBAT_ENEMY_SELECTION_ARTILLERY.ENEMY_CHANGE_PUNISHMENT_COEF})
            EXPECT_LT(coef, 1.0f) << dif;
        EXPECT_GT(d.COMBAT_ENEMY_SELECTION_INFANTRY.TIME_BETWEEN_MOVEMENTS, 0) << "a whole number of seconds";
        // The upper limit also catches a float's bits read as an integer: 1.0f would come out as
        // 1065353216.
        EXPECT_LT(d.COMBAT_ENEMY_SELECTION_INFANTRY.TIME_BETWEEN_MOVEMENTS, 1000);
        EXPECT_GT(d.COMBAT_ENEMY_SELECTION_ARTILLERY.MAX_FRIEND_UNITS_DIED, 0);
        EXPECT_LT(d.COMBAT_ENEMY_SELECTION_ARTILLERY.MAX_FRIEND_UNITS_DIED, 1000);
        EXPECT_GT(d.ATTACK_TROOPS2.MAX_FLANK_DISTANCE, d.ATTACK_TROOPS2.MIN_FLANK_DISTANCE);
        EXPECT_GT(d.BASE_PRIORITY.PUENTE.CONST_COEF, 0.0f);
        EXPECT_GT(d.CHARACTER_COEFS.KOBJECTIVES, 0.0f);
        EXPECT_EQ(d.m_fCZMinTroopPercentEsperando, 0.6f) << "not in the file";
        dummyTimes.push_back(d.COMBAT.DUMMY_TIME);
        meleeBonuses.push_back(d.COMBAT.MELEE_STRENGTHEN);
        // The next pass builds new services for another difficulty and mounts the folder again, so
        // this pass's services and mount have to go first. The file cache can stay, as all three
        // passes read the same file.
        m_pDatos.reset();
        m_pArranque.reset();
        UnmountAll();
    }
    // The index is the stored difficulty, so this compares the easiest with the hardest; the
    // middle one may lie anywhere.
    EXPECT_GT(dummyTimes[0], dummyTimes[2]) << "the hard computer reacts sooner";
    EXPECT_LT(meleeBonuses[0], meleeBonuses[2]) << "and gets larger bonuses";
}

TEST_F(TuningDataTest, TheValuesOutsideTheFileAreWritableAndLoadResetsThem)
{
    // Only COMBAT is present, so CZ_POSDEF_VALUES counts as absent and the reload must bring back
    // its default, not 0.
    m_dir.Write(kFilePath, ".COMBAT [ ]\n");
    ASSERT_TRUE(Load(0, m_dir.Path().string()));
    m_pDatos->m_fCZMinTroopPercentEsperando = 0.25f;
    m_pDatos->m_bCZDetectCliffOffset = false;
    m_pDatos->CZ_POSDEF_VALUES.MAX_RADIUS = 1234.0f;
    EXPECT_EQ(m_pDatos->m_fCZMinTroopPercentEsperando, 0.25f);
    // Calls the service's own Load on the same object, not the fixture's, which would build a new
    // one and prove nothing about resetting changed values.
    EXPECT_TRUE(m_pDatos->Load());
    EXPECT_EQ(m_pDatos->m_fCZMinTroopPercentEsperando, 0.6f);
    EXPECT_TRUE(m_pDatos->m_bCZDetectCliffOffset);
    EXPECT_EQ(m_pDatos->CZ_POSDEF_VALUES.MAX_RADIUS, FLT_MAX);
}
} // namespace
