// The battle data service read from a default file and a scenario copy: which file each section comes from,
// defaults for missing keys and wrong types, unknown effect names, and the movement effect lookup.
#include "battle/troops/data/DatosBatalla.h"

#include "SampleDataFolder.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "support/CaseNames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace game;

namespace
{
// Relative to the search path that the fixture adds, so this is the file WriteDefaults puts under
// data/, with backslashes where the disk path has slashes.
constexpr const char* kDefaultFile = "Game\\GameModes\\Batalla\\DatosBatalla.sb";
// Ends with a separator; the scenario copy has the same file name as the default file and lies
// directly in this folder.
constexpr const char* kScenarioFolder = "Escenarios\\Uno\\";

// Good and bad entries are mixed on purpose: a text in place of a number, a number in place of an
// effect name, two effect names that are not known, and many keys left out. The expected values in
// the tests depend on these gaps, so adding a key here can change what counts as a missing one.
constexpr const char* kDefaults = R"(
.FACTOR_VELOCIDAD_DESTRUCCION 2.0
.DATOS_FORMACIONES [ .CAOS_FORMACION_INFANTERIA_X 0.3 .CAOS_FORMACION_CUADRO_Y 0.7 .CAOS_FORMACION_CABALLERIA_X "x" ]
.PARTICULAS_MOVER_UNIDADES [
    .TROPAS [ .INFANTERIA [ .FRECUENCIA 1.5 .ESCALA_TAMANO 2.5 ] ]
    .TERRENOS [ .BOSQUE [ .ESCALA_FRECUENCIA 0.5 .ESCALA_TAMANO 0.25 ] ]
    .EFECTOS [ .CABALLERIA [ .CAMINO "HumoAndarInfanteria" .BOSQUE "NoExiste" .NIEVE_PROFUNDA 3.0 ] ]
    .EFECTOS_CORRIENDO [ .INFANTERIA [ .ZONA_VERDE "HumoEdificio" ] ]
]
.TEXTURAS_IMPACTOS_ARTILLERIA [ .BOSQUE "crater.tga" ]
.EFECTOS_IMPACTOS_ARTILLERIA [ .CAMINO "ImpactoCanonEdificio" .BOSQUE "NoExiste" ]
.NUM_REBOTES_ARTILLERIA 5
.RADIO_MATANZA_BALA_RASA "wide"
.EFECTO_MELEE "Melee"
.EFECTO_CARGA "Carga"
)";

// Gives each test its own string table, search path and temporary folder. No data file exists
// until a test calls WriteDefaults or WriteScenario, which is how the missing-file case comes
// about.
class DatosBatallaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service holds its texts as string handles, so the table has to exist before a test
        // body creates one.
        ASSERT_TRUE(StrHandleTableInit());
        AddSearchPath(m_Dir.Path().string() + "/data/");
    }
    void TearDown() override
    {
        // Tests write different texts under the same relative names, so parsed files must not stay
        // cached from one test to the next. A service local to the test body is already destroyed
        // here, so its handles are released before the table shuts down.
        SBFileCacheClear();
        UnmountAll();
        StrHandleTableShutdown();
    }

    void WriteDefaults(std::string_view text = kDefaults) const
    {
        m_Dir.Write("data/Game/GameModes/Batalla/DatosBatalla.sb", text);
    }
    void WriteScenario(std::string_view text) const
    {
        m_Dir.Write("data/Escenarios/Uno/DatosBatalla.sb", text);
    }

    TempDir m_Dir;
};
} // namespace

TEST_F(DatosBatallaTest, MissingDefaultFileAnswersFalseAndReadsNothing)
{
    svcDatosBatalla data;
    // A value that differs from the field's default, so the check below shows that a failed load
    // does not even reset the fields.
    data.m_CaosFormacionInfX = 4.0f;
    EXPECT_FALSE(data.Load(kDefaultFile, kScenarioFolder));
    EXPECT_FLOAT_EQ(data.m_CaosFormacionInfX, 4.0f);
    EXPECT_FALSE(data.m_EfectoMelee);
    EXPECT_FALSE(data.Load(nullptr, nullptr));
}

// Rows are troop classes, with infantry at 0 and cavalry at 1. Columns are the bit positions of
// the terrain flags: green zone 1, road 2, deep snow 6, forest 16.
TEST_F(DatosBatallaTest, DefaultFileAloneFillsEverySection)
{
    WriteDefaults();
    svcDatosBatalla data;
    ASSERT_TRUE(data.Load(kDefaultFile, kScenarioFolder));
    EXPECT_FLOAT_EQ(data.m_FactorVelocidadDestruccion, 2.0f);
    EXPECT_FLOAT_EQ(data.m_CaosFormacionInfX, 0.3f);
    EXPECT_FLOAT_EQ(data.m_CaosFormacionCuadroY, 0.7f);
    EXPECT_FLOAT_EQ(data.m_CaosFormacionCabX, 0.0f); // a text where a number belongs
    EXPECT_FLOAT_EQ(data.m_HumoTropa[0].m_fFreq, 1.5f);
    EXPECT_FLOAT_EQ(data.m_HumoTropa[0].m_fSize, 2.5f);
    // A class that the file doesn't mention still gets its own index, with zero for its values.
    EXPECT_EQ(data.m_HumoTropa[2].m_ct, 2u);
    EXPECT_FLOAT_EQ(data.m_HumoTropa[2].m_fFreq, 0.0f);
    EXPECT_FLOAT_EQ(data.m_HumoTerreno[16].m_fFreq, 0.5f);
    // Each terrain record carries its flag, 1 shifted left by its index: 1 << 16 is 0x10000 and 1
    // << 19 is 0x80000.
    EXPECT_EQ(data.m_HumoTerreno[16].m_tt, 0x10000u);
    EXPECT_EQ(data.m_HumoTerreno[19].m_tt, 0x80000u);

    // In the movement tables 6 stands for no effect, and an unknown name, a wrong type and a
    // missing key all end there.
    EXPECT_EQ(data.m_Effects[1][2], 8u);  // a known name
    EXPECT_EQ(data.m_Effects[1][16], 6u); // an unknown name
    EXPECT_EQ(data.m_Effects[1][6], 6u);  // a number where a name belongs
    EXPECT_EQ(data.m_Effects[0][2], 6u);  // a class without the key
    EXPECT_EQ(data.m_EffectsCorrer[0][1], 5u);
    EXPECT_STREQ(data.m_TexImpactoArt[16].Text(), "crater.tga");
    EXPECT_STREQ(data.m_TexImpactoArt[2].Text(), "");
    // The impact table falls back to 0 where the movement tables use 6, so the two kinds of effect
    // number can't share one check for "none".
    EXPECT_EQ(data.m_EfectoImpactoArt[2], 1u);
    EXPECT_EQ(data.m_EfectoImpactoArt[16], 0u);
    EXPECT_EQ(data.m_EfectoImpactoArt[5], 0u);

    EXPECT_EQ(data.m_DatosTrayectoriaArt.m_NumRebotes, 5);
    // This key is absent and the next one holds a text. Both keep the built-in trajectory values,
    // unlike the formation amplitude above, which drops to 0 on a wrong type.
    EXPECT_FLOAT_EQ(data.m_DatosTrayectoriaArt.m_ReboteAbsorcionSuelo, 0.75f);
    EXPECT_FLOAT_EQ(data.m_DatosTrayectoriaArt.m_RadioMatanzaBalaRasa, 1.5f);
    EXPECT_STREQ(data.m_EfectoMelee.Text(), "Melee");
    EXPECT_STREQ(data.m_EfectoCarga.Text(), "Carga");
}

// Three rules meet here: some sections are taken from the scenario when it has them, some keys are
// read from the default file alone, and the melee and charge effects both come from a single file.
TEST_F(DatosBatallaTest, ScenarioSectionsComeFirst)
{
    WriteDefaults();
    WriteScenario(R"(
.PARTICULAS_MOVER_UNIDADES [ .TERRENOS [ .BOSQUE [ .ESCALA_FRECUENCIA 9.0 ] ] ]
.NUM_REBOTES_ARTILLERIA 9
.DATOS_FORMACIONES [ .CAOS_FORMACION_INFANTERIA_X 9.0 ]
.FACTOR_VELOCIDAD_DESTRUCCION 3.0
.EFECTO_CARGA "CargaEscenario"
)");
    svcDatosBatalla data;
    ASSERT_TRUE(data.Load(kDefaultFile, kScenarioFolder));
    EXPECT_FLOAT_EQ(data.m_HumoTerreno[16].m_fFreq, 9.0f);
    EXPECT_FLOAT_EQ(data.m_HumoTerreno[16].m_fSize, 0.0f); // the scenario's section, whole
    // The choice is made for each inner section: the scenario has the outer particle section but
    // no troops in it, so the troop values still come from the default file.
    EXPECT_FLOAT_EQ(data.m_HumoTropa[0].m_fFreq, 1.5f);
    EXPECT_EQ(data.m_Effects[1][2], 8u);
    EXPECT_EQ(data.m_EfectoImpactoArt[2], 1u);
    EXPECT_FLOAT_EQ(data.m_FactorVelocidadDestruccion, 3.0f);
    // Default-only keys ignore the scenario.
    EXPECT_EQ(data.m_DatosTrayectoriaArt.m_NumRebotes, 5);
    EXPECT_FLOAT_EQ(data.m_CaosFormacionInfX, 0.3f);
    // The melee and charge effects come from the scenario file as a whole.
    EXPECT_STREQ(data.m_EfectoCarga.Text(), "CargaEscenario");
    EXPECT_FALSE(data.m_EfectoMelee);
}

// The folder climbs out of data/ to the root of the temporary directory, where a readable file
// waits with the value 7. The load still succeeds, on the default file alone.
TEST_F(DatosBatallaTest, ScenarioFolderOutsideTheDataTreeIsNotRead)
{
    WriteDefaults();
    m_Dir.Write("DatosBatalla.sb", ".FACTOR_VELOCIDAD_DESTRUCCION 7.0");
    svcDatosBatalla data;
    ASSERT_TRUE(data.Load(kDefaultFile, "..\\"));
    EXPECT_FLOAT_EQ(data.m_FactorVelocidadDestruccion, 2.0f);
    EXPECT_STREQ(data.m_EfectoMelee.Text(), "Melee");
}

TEST_F(DatosBatallaTest, MoveEffectLooksUpClassAndTerrain)
{
    WriteDefaults();
    svcDatosBatalla data;
    ASSERT_TRUE(data.Load(kDefaultFile, nullptr));
    EXPECT_EQ(data.GetMoveEffect(1, TT_CAMINO, false), 8u);
    EXPECT_EQ(data.GetMoveEffect(0, TT_ZONA_VERDE, true), 5u);
    // Zero is read as the green zone, column 1, so the answer is the same 5 as in the line above.
    EXPECT_EQ(data.GetMoveEffect(0, 0, true), 5u); // no terrain counts as green
    // Class 3 is past the last row and is answered with 6 before any table is read.
    EXPECT_EQ(data.GetMoveEffect(3, TT_CAMINO, false), 6u);
    // A lookup needs exactly one terrain bit; the case with 0x6 further down shows the same over
    // tables that hold no 6.
    EXPECT_EQ(data.GetMoveEffect(1, TT_CAMINO | TT_BOSQUE, false), 6u);
    // This is 1 << 20, one past the last column, 19.
    EXPECT_EQ(data.GetMoveEffect(1, 0x100000, false), 6u);
}

// One lookup over tables filled with a different number in each cell, so a wrong row, column or
// table shows in the result.
struct STerrainLookup
{
    const char* name;
    int32_t clase;
    uint32_t bits;
    bool running;
    uint32_t effect;     ///< expected; the tables hold 100 + 20 x class + column, 200 + ... running
    const char* texture; ///< expected impact texture
};

// Takes the file-based fixture for its string table, since the textures are handles; no data file
// is written or loaded.
class TerrainTablesTest : public DatosBatallaTest, public ::testing::WithParamInterface<STerrainLookup>
{
};

TEST_P(TerrainTablesTest, LookupsPickTheClassRowAndTheTerrainColumn)
{
    const STerrainLookup& c = GetParam();
    svcDatosBatalla data;
    for (uint32_t clase = 0; clase < kNumClasesTropa; ++clase)
        for (uint32_t t = 0; t < kTerrainKindCount; ++t)
        {
            // Cavalry in forest gives 100 + 20 + 16 = 136 walking and 236 running. The smallest
            // value is 100, so an answer of 6 can only be the fallback.
            data.m_Effects[clase][t] = 100 + 20 * clase + t;
            data.m_EffectsCorrer[clase][t] = 200 + 20 * clase + t;
        }
    for (uint32_t t = 0; t < kTerrainKindCount; ++t)
        data.m_TexImpactoArt[t] = StrHandle(("tex" + std::to_string(t)).c_str());
    EXPECT_EQ(data.GetMoveEffect(c.clase, c.bits, c.running), c.effect);
    // The texture depends on the terrain alone, so the cases with a bad class still expect one,
    // while those with bad bits expect an empty text.
    const StrHandle texture = data.GetImpactTexture(c.bits);
    EXPECT_STREQ(texture.Text(), c.texture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainTablesTest,
    ::testing::Values(STerrainLookup{"Class3", 3, TT_CAMINO, false, 6, "tex2"},
                      STerrainLookup{"ClassMinus1", -1, TT_BOSQUE, true, 6, "tex16"},
                      STerrainLookup{"ForestCavalryRunning", 1, TT_BOSQUE, true, 200 + 20 + 16, "tex16"},
                      STerrainLookup{"ForestArtilleryWalking", 2, TT_BOSQUE, false, 100 + 40 + 16, "tex16"},
                      STerrainLookup{"NoBitsIsGreen", 0, 0, false, 101, "tex1"},
                      STerrainLookup{"TwoBits", 0, 0x6, false, 6, ""},
                      STerrainLookup{"PastTheKinds", 1, 0x100000, true, 6, ""}),
    CaseName<STerrainLookup>);

// Reads the sample data folder instead of a temporary one, so it sets up and tears down the string
// table and search path by itself.
TEST(DatosBatallaSampleTest, SampleFileNamesKnownEffects)
{
    ASSERT_TRUE(StrHandleTableInit());
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    {
        // The inner block destroys the service and the texture handle before the table is shut
        // down below.
        svcDatosBatalla data;
        ASSERT_TRUE(data.Load(kDefaultFile, nullptr));
        EXPECT_TRUE(data.m_EfectoMelee);
        EXPECT_TRUE(data.m_EfectoCarga);
        EXPECT_GT(data.m_CaosFormacionCuadroX, 0.0f);
        for (uint32_t c = 0; c < kNumClasesTropa; ++c)
            EXPECT_GT(data.m_HumoTropa[c].m_fFreq, 0.0f) << c;
        const StrHandle impacto = data.GetImpactTexture(TT_CAMINO);
        // The texture name is tried through the search path, so a name with no file behind it
        // fails here.
        EXPECT_TRUE(FileExists(impacto.Text())) << impacto.Text();
        EXPECT_STREQ(data.GetImpactTexture(TT_RIO_PROFUNDO).Text(), "");
        EXPECT_EQ(data.GetMoveEffect(1, TT_BOSQUE, true), kEfectoHumoCorrer);
    }
    SBFileCacheClear();
    UnmountAll();
    StrHandleTableShutdown();
}
