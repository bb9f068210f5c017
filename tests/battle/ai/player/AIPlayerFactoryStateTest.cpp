// The computer battle player the factory builds, as built: nothing running, its group manager and tuning data
// attached at its own node, the services found from the procs above it, and every system-registry reference
// given back however it goes.
#include "../../troops/TroopFixture.h"
#include "battle/ai/player/AIPlayer.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/SystemRegistry.h"
#include "support/FactoryProcEnd.h"

#include <string>
#include <tuple>

namespace
{
using ParamEstadoInicial = std::tuple<bool, EFinProcFabrica>;
} // namespace

class AIPlayerFactoryStateTest : public TroopFixture, public ::testing::WithParamInterface<ParamEstadoInicial>
{
protected:
    void Check(game::CAI_Player& player, bool bServicios)
    {
        EXPECT_FALSE(player.m_ok);
        EXPECT_FALSE(player.m_character.m_ok);
        EXPECT_TRUE(player.m_character.m_InfluencePoints.empty());
        EXPECT_TRUE(player.m_vReinforcements.empty());
        EXPECT_EQ(player.GetGraph(), nullptr);
        EXPECT_EQ(player.m_context.gameState, bServicios ? &m_Estado : nullptr);
        // A proc below the player finds the two services it attached at its own node.
        Make("hijo", &player);
        EXPECT_EQ(m_pTree->FindService<CGestorGruposBatalla>(), &player.m_srvGestorGrupos);
        EXPECT_EQ(m_pTree->FindService<game::svcDatosAIBatalla>(), &player.m_srvDatosAIBatalla);
        EXPECT_EQ(m_pTree->FindService<svcModeloCombate>(), bServicios ? &m_Modelo : nullptr);
    }
};

TEST_P(AIPlayerFactoryStateTest, BuildsAsTabledAndGivesEveryReferenceBack)
{
    const auto& [bServicios, eFin] = GetParam();
    game::RegisterAIPlayerCreator();
    CProc* pPadre = bServicios ? Make("padre", m_pLogic) : Make("padre");
    const uint32_t uRefs = SystemRegistryGetRefCount(kSystemRegistryCode);
    CProc* pProc = CObjectFactory::Create(game::CAI_Player::kFactoryKey, pPadre);
    ASSERT_NE(pProc, nullptr);
    auto& player = dynamic_cast<game::CAI_Player&>(*pProc);
    EXPECT_GT(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs);
    Check(player, bServicios);
    // Stopping what never started, twice, changes nothing.
    player.Stop();
    player.Stop();
    EXPECT_FALSE(player.m_ok);

    TerminarProcFabrica(*m_pTree, pProc, pPadre, eFin, uRefs);
}

namespace
{
struct NombreCaso
{
    std::string operator()(const ::testing::TestParamInfo<ParamEstadoInicial>& param) const
    {
        return std::string(std::get<0>(param.param) ? "services_" : "alone_") +
               NombreFinProcFabrica(std::get<1>(param.param));
    }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Battle, AIPlayerFactoryStateTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(EFinProcFabrica::Kill, EFinProcFabrica::DeleteAsProc,
                                                            EFinProcFabrica::ParentKilled)),
                         NombreCaso());
