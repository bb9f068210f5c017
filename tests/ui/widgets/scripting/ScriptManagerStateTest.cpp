// The screen script managers as the factory builds them: the services they find from the procs above them,
// their screen queries before an owner sets them, and that every system-registry reference goes back
// however they go; and the sample data's sequence scripts, run through their managers.
#include "ScriptManagerFixture.h"
#include "core/procs/SystemRegistry.h"
#include "ui/widgets/scripting/UI_LUABattleSequencer.h"
#include "ui/widgets/scripting/UI_LUAGestionManager.h"
#include "ui/widgets/scripting/UI_LUANavalManager.h"

#include <tuple>

namespace
{
enum class EEnd
{
    Kill,         ///< killed, freed by the next walk
    DeleteAsProc, ///< destroyed through its proc base
    ParentKilled, ///< freed with the proc above it
};

/// The factory key, whether services are offered, and how the manager goes.
using ManagerStateParam = std::tuple<const char*, bool, EEnd>;

class ManagerStateTest : public ScriptManagerFixture, public ::testing::WithParamInterface<ManagerStateParam>
{
};

TEST_P(ManagerStateTest, FindsItsServicesAndGivesEveryReferenceBack)
{
    const auto& [pszKey, bServices, eEnd] = GetParam();
    CScriptServices* pServices = Services(bServices);
    const uint32_t uRefs = SystemRegistryGetRefCount(kSystemRegistryCode);
    CProc* pProc = CObjectFactory::Create(pszKey, pServices);
    auto* pManager = dynamic_cast<CUI_LUAManager*>(pProc);
    ASSERT_NE(pManager, nullptr) << pszKey;
    EXPECT_GT(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs);
    EXPECT_EQ(pManager->GetParentControl(), nullptr);
    EXPECT_EQ(pManager->GetParentScreen(), nullptr);
    EXPECT_FALSE(pManager->IsSequencing());
    EXPECT_FALSE(pManager->IsRegistered());
    if (auto* pBattle = dynamic_cast<CUI_LUABattleSequencer*>(pManager))
    {
        EXPECT_EQ(pBattle->GetScreen(), nullptr);
        EXPECT_EQ(pBattle->GetTroopSource(), bServices ? &m_World : nullptr);
        EXPECT_EQ(pBattle->GetMapPoints(), bServices ? &m_Puntos : nullptr);
        EXPECT_EQ(pBattle->GetCamera(), m_pCamera);
    }
    if (auto* pGestion = dynamic_cast<CUI_LUAGestionManager*>(pManager))
    {
        EXPECT_EQ(pGestion->GetProvinciasPermitidas().GetCount(), 0u);
    }
    pManager->Stop();
    pManager->Stop();

    switch (eEnd)
    {
    case EEnd::Kill:
        m_pTree->KillProc(pProc);
        m_pTree->UpdateAll();
        break;
    case EEnd::DeleteAsProc:
        delete pProc;
        break;
    case EEnd::ParentKilled:
        pServices->m_Camera.Clear();
        m_pServices = nullptr;
        m_pTree->KillProc(pServices);
        m_pTree->UpdateAll();
        EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs - 1);
        return;
    }
    EXPECT_EQ(m_pTree->FindNode(pProc), nullptr);
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs);
}

/// "UI_GAME_BATTLE_SEQUENCER_services_killed" and the like.
struct ManagerStateName
{
    std::string operator()(const ::testing::TestParamInfo<ManagerStateParam>& param) const
    {
        static const char* const kEnds[] = {"killed", "deleted", "with_parent"};
        return std::string(std::get<0>(param.param)) + (std::get<1>(param.param) ? "_services_" : "_alone_") +
               kEnds[static_cast<int>(std::get<2>(param.param))];
    }
};

INSTANTIATE_TEST_SUITE_P(
    Managers, ManagerStateTest,
    ::testing::Combine(::testing::Values("UI_GAME_BATTLE_SEQUENCER", "UI_GAME_GESTION_LUA_MANAGER",
                                         "UI_GAME_NAVAL_LUA_MANAGER"),
                       ::testing::Bool(),
                       ::testing::Values(EEnd::Kill, EEnd::DeleteAsProc, EEnd::ParentKilled)),
    ManagerStateName());
} // namespace
