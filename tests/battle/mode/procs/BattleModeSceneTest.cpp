// What the battle mode lays in the scene: the melee effect the battle data names, read from the effect
// definitions, for six seconds at the point (nothing without a scene or a name); and the country flag over a
// garrisoned building, standing at its place until the building gives it back.
#include "battle/map/Construccion.h"
#include "battle/mode/procs/BattleBuildings.h"
#include "battle/mode/procs/BattleWorlds.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/data/DatosTropa.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "platform/fs/PathResolver.h"
#include "support/FakeEstadoJuego.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
class BattleModeSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StrHandleTableInit());
        std::filesystem::create_directories(m_Dir.Path() / "Effects");
        std::ofstream(m_Dir.Path() / "Effects" / "Effects.sb")
            << ".Melee [ .NAME \"Melee\" .TIME 2.0 .PARTICLE [ [ .NAME \"FX/NOHAY.PTC\" ] ] ]\n";
        platform::InvalidatePathCache();
        AddSearchPath(m_Dir.Path().string() + "/");
        game::ResetKindCreators();
        game::RegisterBaseKinds();
        game::RegisterEffectKind();
        ASSERT_TRUE(m_Scene.Init());
    }
    void TearDown() override
    {
        m_Scene.Shutdown();
        game::ResetKindCreators();
        game::GetEffectTable().Clear();
        SBFileCacheClear();
        UnmountAll();
        StrHandleTableShutdown();
    }

    size_t SceneObjects() const { return m_Scene.GetDrawables().size(); }
    bool InScene(const game::CGrxObject* object) const
    {
        const auto& all = m_Scene.GetDrawables();
        return std::find(all.begin(), all.end(), object) != all.end();
    }

    TempDir m_Dir;
    game::CGrxScene m_Scene;
    svcDatosBatalla m_Datos;
    game::CBattleMeleeWorld m_World{nullptr, nullptr, &m_Datos};
};

TEST_F(BattleModeSceneTest, TheNamedEffectLastsSixSecondsWhateverItsOwnTime)
{
    m_Datos.m_EfectoMelee = StrHandle("Melee");
    m_World.SpawnMeleeEffect({100.0f, 5.0f, 200.0f}, 90.0f);
    ASSERT_EQ(SceneObjects(), 1u);
    const auto* efecto = dynamic_cast<const game::CGrxParticles*>(m_Scene.GetDrawables().back());
    ASSERT_NE(efecto, nullptr);
    EXPECT_STREQ(efecto->GetName().Text(), "Melee");
    EXPECT_EQ(efecto->GetDuration(), 6000u);
    EXPECT_TRUE(efecto->IsVisible());

    // A name the definitions lack is a model of its own: the object is still made, empty if it cannot load.
    m_Datos.m_EfectoMelee = StrHandle("Models/NoHay.V3D");
    m_World.SpawnMeleeEffect({0.0f, 0.0f, 0.0f}, 0.0f);
    ASSERT_EQ(SceneObjects(), 2u);
    EXPECT_EQ(static_cast<const game::CGrxParticles*>(m_Scene.GetDrawables().back())->GetDuration(), 6000u);
}

TEST_F(BattleModeSceneTest, NoEffectWithoutANameOrAScene)
{
    m_World.SpawnMeleeEffect({100.0f, 5.0f, 200.0f}, 90.0f);
    EXPECT_EQ(SceneObjects(), 0u);
    game::CBattleMeleeWorld sinDatos(nullptr, nullptr);
    sinDatos.SpawnMeleeEffect({100.0f, 5.0f, 200.0f}, 90.0f);
    EXPECT_EQ(SceneObjects(), 0u);
    m_Datos.m_EfectoMelee = StrHandle("Melee");
    m_Scene.Shutdown();
    m_World.SpawnMeleeEffect({100.0f, 5.0f, 200.0f}, 90.0f);
    EXPECT_EQ(game::GetScene(), nullptr);
    ASSERT_TRUE(m_Scene.Init());
    EXPECT_EQ(SceneObjects(), 0u);
}
TEST_F(BattleModeSceneTest, AGarrisonFlagStandsAtItsPlaceUntilGivenBack)
{
    CFakeEstadoJuego estado;
    estado.m_Paises[7].uIDThis = 7;
    estado.m_PaisBandera[40] = 7;
    estado.m_TexturasBandera[7] = "Francia";
    CBattleGarrisonServices servicios(nullptr, &estado);
    game::svcDatosTropa tropa;
    tropa.m_uIDBatallon = 40;
    game::SUbic sitio;
    sitio.x = 300.0f;
    sitio.y = 25.0f;
    sitio.z = -40.0f;
    sitio.Angle = 1.25f;

    game::CGrxObject* bandera = servicios.CreateFlag(tropa, sitio);
    ASSERT_NE(bandera, nullptr);
    ASSERT_TRUE(InScene(bandera));
    const auto* modelo = dynamic_cast<const game::CGrxModelObject*>(bandera);
    ASSERT_NE(modelo, nullptr);
    EXPECT_FLOAT_EQ(modelo->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(modelo->GetPosition().y, 25.0f);
    EXPECT_FLOAT_EQ(modelo->GetPosition().z, -40.0f);
    EXPECT_FLOAT_EQ(modelo->GetYaw(), 1.25f);
    servicios.ReleaseFlag(bandera);
    m_Scene.FlushDeferredReleases();
    EXPECT_FALSE(InScene(bandera));

    // A battalion whose country is unknown still flies a flag; without a scene there is none.
    tropa.m_uIDBatallon = 41;
    game::CGrxObject* sinPais = servicios.CreateFlag(tropa, sitio);
    ASSERT_NE(sinPais, nullptr);
    servicios.ReleaseFlag(sinPais);
    servicios.ReleaseFlag(nullptr);
    m_Scene.Shutdown();
    EXPECT_EQ(servicios.CreateFlag(tropa, sitio), nullptr);
    ASSERT_TRUE(m_Scene.Init());
}
} // namespace
