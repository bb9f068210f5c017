// The benchmarks' generated campaign: the sample's sources with generated countries compile, load through
// the game's services with the sizes asked for, and give every player forces to generate.
#include "support/GeneratedCampaignDefs.h"
#include "support/CampaignGenerator.h"

#include "SampleDataFolder.h"
#include "core/files/FileSystem.h"
#include "defs/DefsTestSupport.h"
#include "support/TempDir.h"

namespace
{
class GeneratedCampaignDefsTest : public DefsTest
{
protected:
    void TearDown() override { UnmountAll(); }
    TempDir m_Dir;
};

TEST_F(GeneratedCampaignDefsTest, TheSizesAskedForLoadWithForcesForEveryPlayer)
{
    SGeneratedCampaignSizes sizes;
    sizes.uJugadores = 10;
    sizes.uTierra = 40;
    sizes.uMar = 12;
    std::string error;
    // The players' reader also reads the sample's debugging fleets.
    AddSearchPath(kSampleDataFolder);
    CCampaignDefs defs;
    ASSERT_TRUE(LoadGeneratedCampaignDefs(CORVESSA_CAMPAIGN_SOURCES, m_Dir.Path(), sizes, defs, error))
        << error;
    CFakeCampaignWorld world(defs);
    uint32_t uTierra = 0;
    uint32_t uMar = 0;
    const CDatosMapaGestion& mapa = world.GetEstado().GetDatosMapa();
    for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
        ++(mapa.GetTipoProvincia(*p) == CDatosMapaGestion::PROVINCIA_MAR ? uMar : uTierra);
    EXPECT_EQ(uTierra, 40u);
    EXPECT_EQ(uMar, 12u);
    std::vector<uint32_t> jugadores;
    world.GetIDsJugadores(jugadores);
    EXPECT_EQ(jugadores.size(), 10u);

    // Every player, generated or not, fields troops of its own country.
    SCampaignGeneratorSizes fuerzas;
    fuerzas.uBatallones = 2000;
    fuerzas.uFlotas = 20;
    EXPECT_EQ(CCampaignGenerator(world, fuerzas).Generate(), 2000u);
    for (const uint32_t uIDJugador : jugadores)
        EXPECT_FALSE(world.GetEstado().GetJugador(uIDJugador)->setEjercitos.IsEmpty()) << uIDJugador;

    sizes.uJugadores = 3;
    EXPECT_FALSE(GenerateCampaignDefs(CORVESSA_CAMPAIGN_SOURCES, m_Dir.Path(), sizes, error));
}
} // namespace
