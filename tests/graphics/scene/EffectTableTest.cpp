// The effect table: every named effect read from its definition file, defaults for wrong-typed keys, the
// none entry and unknown names ignored, and a missing file leaving empty records.
#include "graphics/scene/EffectTable.h"

#include "SampleDataFolder.h"
#include "app/builtins/BattleEffects.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "platform/fs/PathResolver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/Safeguards.h"

namespace
{
// Writes small definition files into a temporary folder, loads the global effect table from them
// and compares the records it holds. A test calls WriteTable, then LoadEffectTable, then looks at
// records through Record, or asks GetNamedRecord for an effect by its key. The effect table, the
// string handle table and the definition reader's last-file record are global, so SetUp makes the
// string table before anything is read and TearDown empties the other two before shutting it down.
class EffectTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StrHandleTableInit();
        platform::InvalidatePathCache();
        AddSearchPath(m_dir.Path().string() + "\\");
    }
    void TearDown() override
    {
        // The records hold string handles, so they must go while the string table still exists.
        game::GetEffectTable().Clear();
        // The last definition file read is kept; its texts must go before the text table.
        SBFileCacheClear();
        UnmountAll();
        StrHandleTableShutdown();
    }
    void WriteTable(const std::string& text)
    {
        std::filesystem::create_directories(m_dir.Path() / "Effects");
        std::ofstream(m_dir.Path() / "Effects" / "Effects.sb") << text;
        // Path lookups are cached, so a file written after an earlier lookup could stay unseen
        // without this.
        platform::InvalidatePathCache();
    }
    static const game::SEffectRecord& Record(const char* name)
    {
        // The name is turned into an index and the record is dereferenced at once, so it must be
        // the name of a built-in effect.
        return *game::GetEffectTable().GetRecord(static_cast<uint32_t>(FindBattleEffect(name)));
    }

    TempDir m_dir;
};

TEST_F(EffectTableTest, ReadsPartsModesAndTimesOfTheNamedEffects)
{
    WriteTable(R"(
.DisparoInfDePie1 [ .NAME "Fogonazo" .MODE "RANDOM"
    .PARTICLE [ [ .NAME "FX/SMOKE.PTC" ] [ .NAME "FX/MUSKETFLASH.PTC" .CYCLIC 1 .FADEFRAMES 4.0 ]
                [ .NAME "FX/SMOKE.PTC" .CYCLIC 0 .FADEFRAMES 9.0 ] ] ]
.HumoEdificio [ .NAME "Humo" .TIME -2.0 .MODELANI [ [ .NAME "Models/Banderas/BanderaA.V3D" .CYCLIC 1 ] ] ]
.ImpactoAgua [ .TIME 1.5 .MODE "USE_ALL" ]
)");
    ASSERT_TRUE(game::LoadEffectTable());
    const game::CEffectTable& table = game::GetEffectTable();
    EXPECT_TRUE(table.IsLoaded());
    // The count comes from the built-in effect list and not from the three blocks above, so valid
    // indices run from 0 to kBattleEffectCount - 1.
    EXPECT_EQ(table.GetRecordCount(), kBattleEffectCount);
    EXPECT_EQ(table.GetRecord(kBattleEffectCount), nullptr);

    const game::SEffectRecord& shot = Record("DisparoInfDePie1");
    EXPECT_STREQ(shot.hName.Text(), "Fogonazo");
    EXPECT_TRUE(shot.bRandom);
    ASSERT_EQ(shot.vParticles.size(), 3u);
    EXPECT_STREQ(shot.vParticles[1].hFile.Text(), "FX/MUSKETFLASH.PTC");
    EXPECT_TRUE(shot.vParticles[1].bCyclic);
    EXPECT_FLOAT_EQ(shot.vParticles[1].fFadeFrames, 4.0f);
    EXPECT_FALSE(shot.vParticles[0].bCyclic);
    EXPECT_FLOAT_EQ(shot.vParticles[2].fFadeFrames, 0.0f) << "fade frames only for cyclic systems";
    EXPECT_TRUE(shot.vModels.empty());
    // The block has no .TIME key, which leaves the time at 0.
    EXPECT_FLOAT_EQ(shot.fTime, 0.0f);

    const game::SEffectRecord& smoke = Record("HumoEdificio");
    // The .TIME -2.0 of the file must arrive as the endless constant.
    EXPECT_FLOAT_EQ(smoke.fTime, game::kEffectEndless);
    EXPECT_FALSE(smoke.bRandom);
    ASSERT_EQ(smoke.vModels.size(), 1u);
    EXPECT_TRUE(smoke.vModels[0].bCyclic);
    EXPECT_FLOAT_EQ(Record("ImpactoAgua").fTime, 1.5f);
    EXPECT_FALSE(Record("ImpactoAgua").bRandom);
}

TEST_F(EffectTableTest, WrongTypesTakeDefaultsAndUnknownOrNoneEntriesAreIgnored)
{
    WriteTable(R"(
.Ninguno [ .NAME "never" .TIME 3.0 ]
.NoSuchEffect [ .NAME "ignored" ]
.HumoCorrer [ .NAME 5 .TIME "long" .MODE 1 .PARTICLE [ [ .NAME 7 .CYCLIC "TRUE" .FADEFRAMES "x" ] ] ]
.HumoEdificio 4
)");
    ASSERT_TRUE(game::LoadEffectTable());
    // Index 0 belongs to the none entry, so the name and time of the .Ninguno block must leave no
    // trace.
    const game::SEffectRecord* pNone = game::GetEffectTable().GetRecord(0);
    ASSERT_NE(pNone, nullptr);
    EXPECT_FALSE(pNone->hName) << "entry 0 is never read";
    EXPECT_FLOAT_EQ(pNone->fTime, 0.0f);

    const game::SEffectRecord& run = Record("HumoCorrer");
    EXPECT_FALSE(run.hName);
    EXPECT_FLOAT_EQ(run.fTime, 0.0f);
    EXPECT_FALSE(run.bRandom);
    ASSERT_EQ(run.vParticles.size(), 1u);
    EXPECT_FALSE(run.vParticles[0].hFile);
    // The text "TRUE" counts as cyclic, unlike the other wrong-typed values here, which fall back
    // to their defaults.
    EXPECT_TRUE(run.vParticles[0].bCyclic);
    EXPECT_FLOAT_EQ(run.vParticles[0].fFadeFrames, 0.0f);
    // A plain number where a block belongs leaves the record empty and does not fail the load.
    EXPECT_TRUE(Record("HumoEdificio").vParticles.empty());
}

TEST_F(EffectTableTest, MissingFileLeavesEmptyRecordsAndAReloadStartsAfresh)
{
    ASSERT_TRUE(game::LoadEffectTable()) << "a missing file still loads";
    EXPECT_EQ(game::GetEffectTable().GetRecordCount(), kBattleEffectCount);
    EXPECT_TRUE(Record("HumoEdificio").vModels.empty());

    WriteTable(".HumoEdificio [ .MODELANI [ [ .NAME \"a.V3D\" ] ] ]\n");
    ASSERT_TRUE(game::LoadEffectTable());
    EXPECT_EQ(Record("HumoEdificio").vModels.size(), 1u);
    // The same file is loaded twice in a row; were the records not emptied first, this one would
    // now hold two models.
    ASSERT_TRUE(game::LoadEffectTable());
    EXPECT_EQ(Record("HumoEdificio").vModels.size(), 1u) << "a reload does not add to the old records";

    std::filesystem::remove(m_dir.Path() / "Effects" / "Effects.sb");
    // The resolver could otherwise still answer with the path of the removed file.
    platform::InvalidatePathCache();
    ASSERT_TRUE(game::LoadEffectTable());
    EXPECT_TRUE(Record("HumoEdificio").vModels.empty());
}
TEST_F(EffectTableTest, SampleTableHasARandomFlashAndEndlessSmoke)
{
    std::filesystem::create_directories(m_dir.Path() / "Effects");
    // Copied to where WriteTable puts its own text, so the sample is found through the same search
    // path.
    std::filesystem::copy_file(std::filesystem::path(kSampleDataFolder) / "Effects" / "Effects.sb",
                               m_dir.Path() / "Effects" / "Effects.sb");
    platform::InvalidatePathCache();
    ASSERT_TRUE(game::LoadEffectTable());
    const game::SEffectRecord& flash = Record("DisparoInfDePie1");
    EXPECT_TRUE(flash.bRandom);
    EXPECT_EQ(flash.vParticles.size(), 3u);
    EXPECT_FLOAT_EQ(flash.vParticles[2].fFadeFrames, 2.0f);
    EXPECT_FLOAT_EQ(Record("HumoEdificio").fTime, game::kEffectEndless);
    EXPECT_EQ(Record("DestruccionEdificio").vModels.size(), 1u);
    // The charge's dust hangs on soldiers without an end of its own: its puff must not repeat.
    const game::SEffectRecord& polvo = Record("HumoMoverCaballeria");
    ASSERT_EQ(polvo.vParticles.size(), 1u);
    EXPECT_FALSE(polvo.vParticles[0].bCyclic);
    EXPECT_FLOAT_EQ(polvo.fTime, 0.0f);
}

TEST_F(EffectTableTest, AnEffectOutsideTheTableIsReadByItsKeyAndKeptUntilCleared)
{
    WriteTable(".Melee [ .NAME \"Polvo\" .TIME 3.0 .PARTICLE [ [ .NAME \"FX/SMOKE.PTC\" ] ] ]\n");
    game::CEffectTable& table = game::GetEffectTable();
    const game::SEffectRecord* melee = table.GetNamedRecord("Melee");
    ASSERT_NE(melee, nullptr);
    EXPECT_STREQ(melee->hName.Text(), "Polvo");
    EXPECT_FLOAT_EQ(melee->fTime, 3.0f);
    ASSERT_EQ(melee->vParticles.size(), 1u);
    // An unknown, an empty and a null name each give null, not an empty record.
    EXPECT_EQ(table.GetNamedRecord("NoHay"), nullptr);
    EXPECT_EQ(table.GetNamedRecord(""), nullptr);
    EXPECT_EQ(table.GetNamedRecord(nullptr), nullptr);

    // Read once: a changed file is seen only after the table is cleared.
    WriteTable(".NoHay [ .NAME \"Ahora\" ]\n");
    // With the reader's record gone too, the unchanged answers below can come only from what the
    // table itself remembers.
    SBFileCacheClear();
    EXPECT_EQ(table.GetNamedRecord("Melee"), melee);
    // The failed lookup is remembered as well: the file has a NoHay block by now, and it is still
    // not found.
    EXPECT_EQ(table.GetNamedRecord("NoHay"), nullptr);
    table.Clear();
    // After Clear both keys are read afresh, so NoHay appears and Melee, no longer in the file, is
    // gone.
    ASSERT_NE(table.GetNamedRecord("NoHay"), nullptr);
    EXPECT_EQ(table.GetNamedRecord("Melee"), nullptr);
}

} // namespace
