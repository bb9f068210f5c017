// Terrain kind indexes and the terrain cost tables.
#include "battle/movement/navigation/TerrainCostTables.h"
#include "battle/movement/navigation/TerrainKinds.h"

#include "SampleDataFolder.h"
#include "core/files/FileSystem.h"
#include "core/strings/StrHandle.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

using namespace game;

// Turns terrain bits into indexes and names, then checks the costs looked up by table number and
// terrain mask. The costs live in shared tables: ReadTerrainCostTables fills them from parsed
// text, LoadTerrainCostTables from a mounted folder, and GetTerrainCost answers from whatever came
// last. The fixture therefore starts the string handle table before text is parsed and wipes
// costs, mounts and cached files after each test.
TEST(TerrainKindsTest, IndexOfOneKindOrMinusOne)
{
    EXPECT_EQ(TerrainKindIndex(0x1), 0);
    EXPECT_EQ(TerrainKindIndex(0x10000), 16);
    EXPECT_EQ(TerrainKindIndex(TT_OBSTACULO), 19);
    // Zero is not an error and gives index 1. Two bits at once (0x6 is bits 1 and 2) and a bit
    // past the last index, 19 (0x100000 is bit 20), give -1.
    EXPECT_EQ(TerrainKindIndex(0), 1);
    EXPECT_EQ(TerrainKindIndex(0x6), -1);
    EXPECT_EQ(TerrainKindIndex(0x100000), -1);
    EXPECT_EQ(TerrainKindFromName("TT_BOSQUE"), 16);
    EXPECT_EQ(TerrainKindFromName("tt_bosque"), -1);
    EXPECT_EQ(TerrainKindName(11), "TT_RIO_PROFUNDO");
    EXPECT_TRUE(TerrainKindName(20).empty());
    EXPECT_EQ(MASK_INFANTRY_CAVALRY & (TT_RIO_PROFUNDO | TT_BARRANCO | TT_INTERIOR), 0u);
    EXPECT_EQ(MASK_ARTILLERY, MASK_INFANTRY_CAVALRY & ~static_cast<uint32_t>(TT_RIO_POCO_PROFUNDO));
}

class TerrainCostTablesTest : public ::testing::Test
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override
    {
        // Without these resets the folder mounted by TheSampleTablesLoad could supply a table to
        // the test that expects none.
        ResetTerrainCostTables();
        UnmountAll();
        SBFileCacheClear();
        StrHandleTableShutdown();
    }
};

TEST_F(TerrainCostTablesTest, ListedTerrainsTakeTheirCostAndTheRestKeepOne)
{
    ReadTerrainCostTables(ParseSbText(R"(.TABLAS_COSTES_TERRENO [
        [ .NAME "CT_STANDAR" .ENTRY [ [ "TT_BOSQUE" 2.5 ] [ "TT_NO_SUCH_KIND" 4.0 ] [ "TT_PANTANO" ] ] ]
        [ .NAME "ct_criatura_frio" .ENTRY [ [ "TT_BOSQUE" 9.0 ] ] ]
        [ .NAME "CT_CRIATURA_ARIDO" .ENTRY [ [ "TT_BOSQUE" 3.0 ] [ "TT_BOSQUE" 6.0 ] ] ] ])"));
    // The road itself is not listed: its 4.0 comes from the unknown name above.
    EXPECT_FLOAT_EQ(GetTerrainCost(CT_STANDAR, TT_BOSQUE), 2.5f);
    EXPECT_FLOAT_EQ(GetTerrainCost(CT_STANDAR, TT_CAMINO), 4.0f) << "an unknown name writes the road's cost";
    EXPECT_FLOAT_EQ(GetTerrainCost(CT_STANDAR, TT_PANTANO), 0.0f) << "a missing cost reads as 0";
    EXPECT_FLOAT_EQ(GetTerrainCost(CT_STANDAR, TT_ZONA_VERDE), 1.0f);
    EXPECT_FLOAT_EQ(GetTerrainCost(CT_STANDAR, TT_CAMINO | TT_BOSQUE), 4.0f) << "several kinds: the road";
    EXPECT_FLOAT_EQ(GetTerrainCost(CT_STANDAR, 0), 4.0f) << "no kind: the road";
    EXPECT_FLOAT_EQ(GetTerrainCost(CT_CRIATURA_FRIO, TT_BOSQUE), 1.0f) << "table names are case-sensitive";
    EXPECT_FLOAT_EQ(GetTerrainCost(CT_CRIATURA_TEMPLADO, TT_BOSQUE), 1.0f);
    EXPECT_FLOAT_EQ(GetTerrainCost(CT_CRIATURA_ARIDO, TT_BOSQUE), 6.0f) << "a later entry overwrites";
    // Table numbers outside the known ones, negative included, answer 1 instead of failing.
    EXPECT_FLOAT_EQ(GetTerrainCost(7, TT_BOSQUE), 1.0f);
    EXPECT_FLOAT_EQ(GetTerrainCost(-1, TT_BOSQUE), 1.0f);

    ReadTerrainCostTables(ParseSbText(".OTRA 1"));
    EXPECT_FLOAT_EQ(GetTerrainCost(CT_STANDAR, TT_BOSQUE), 1.0f) << "a file without the tables resets them";
}

TEST_F(TerrainCostTablesTest, WithoutTheFileEveryCostIsOne)
{
    // A cost of 2.5 is put in first, so the loop shows that a load without a file clears old
    // costs.
    ReadTerrainCostTables(
        ParseSbText(R"(.TABLAS_COSTES_TERRENO [ [ .NAME "CT_STANDAR" .ENTRY [ [ "TT_BOSQUE" 2.5 ] ] ] ])"));
    LoadTerrainCostTables();
    for (int32_t kind = 0; kind < 4; ++kind)
        for (uint32_t bit = 1; bit <= TT_OBSTACULO; bit <<= 1)
            EXPECT_FLOAT_EQ(GetTerrainCost(kind, bit), 1.0f) << kind << ", " << bit;
}

TEST_F(TerrainCostTablesTest, TheSampleTablesLoad)
{
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    LoadTerrainCostTables();
    // Only the order of the costs is checked, so the sample values may be tuned within it.
    EXPECT_GT(GetTerrainCost(CT_STANDAR, TT_BOSQUE), 1.0f);
    EXPECT_LT(GetTerrainCost(CT_STANDAR, TT_CAMINO), 1.0f);
    EXPECT_LT(GetTerrainCost(CT_CRIATURA_FRIO, TT_NIEVE_PROFUNDA),
              GetTerrainCost(CT_CRIATURA_ARIDO, TT_NIEVE_PROFUNDA))
        << "cold-climate animals cross deep snow more easily";
}
