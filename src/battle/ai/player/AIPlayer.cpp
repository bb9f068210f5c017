// The computer battle player: its start, its step and its release.
#include "battle/ai/player/AIPlayer.h"

#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuegoService.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/manager/AIBattleManager.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/BattleMapData.h"
#include "battle/mode/referee/BattleFlow.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "battle/mode/reinforcements/GestorRefuerzos.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/troops/aiqueries/BattleZones.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "platform/Log.h"

#include <cfloat>
#include <string>

namespace game
{
namespace
{
/// Sets the player's context for one entry into its AI and clears it on the way out.
class CContextScope final
{
public:
    explicit CContextScope(SAI_Context& context) { SetCurrentAIContext(&context); }
    // Leaving a scope sets the context to null and does not restore an earlier one. Scopes must
    // therefore not nest: once an inner one ended, the rest of the outer code would run without a
    // context.
    ~CContextScope() { ClearCurrentAIContext(); }
    CContextScope(const CContextScope&) = delete;
    CContextScope& operator=(const CContextScope&) = delete;
};
} // namespace

CAI_Player::CAI_Player(CProc* pParent) : CProc(pParent)
{
    m_context.player = this;
    m_context.tuning = &m_srvDatosAIBatalla;
    // These services are looked up once, so one that joins the tree later goes unnoticed; only the
    // troop manager and the navigation map have a second source in FillContext.
    if (CProcTree* pTree = GetTree())
    {
        // The tree receives the address of a member, so this service lives no longer than the
        // player.
        pTree->AddService<CGestorGruposBatalla>(&m_srvGestorGrupos);
        m_context.gameState = pTree->FindService<svcEstadoJuego>();
        m_pJugadores = pTree->FindService<svcDatosComunesJugadoresBatalla>();
        m_pBattleData = pTree->FindService<CBattleMapData>();
        m_pNavMap = pTree->FindService<CNavMap>();
        m_pEscenario = pTree->FindService<svcEscenario>();
        m_pTropas = pTree->FindService<svcGestorTropas>();
        m_pUnidades = pTree->FindService<svcGestorUnidades>();
        m_pObjetosMapa = pTree->FindService<svcObjetosMapa>();
        m_pModelo = pTree->FindService<svcModeloCombate>();
        m_pCondiciones = pTree->FindService<svcCondicionesVictoria>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pRefuerzos = pTree->FindService<svcGestorRefuerzos>();
    }
}

CAI_Player::~CAI_Player()
{
    // A player destroyed without being stopped still lets its battalions go.
    if (m_ok)
        Release();
}

void CAI_Player::Reset()
{
    // The graph and the manager are destroyed here without the manager's own Release, which is why
    // Init calls Stop first. The player id and the initial and last fight powers are not touched;
    // Init sets those itself.
    m_graph.reset();
    m_battleManager.reset();
    m_atacante = false;
    m_paused = false;
    m_interface.Reset();
    m_fFP[0] = m_fFP[1] = 0.0f;
    m_bCheck4Reinforcements = false;
    m_vReinforcements.clear();
    m_deployPoint = TVector2{};
    m_character = SAI_Character{};
}

// Has to run before anything in Init that works through the context. The campaign state is not
// refreshed here: it stays as the constructor found it.
void CAI_Player::FillContext()
{
    m_context.player = this;
    m_context.troopManager = m_pTropas != nullptr ? m_pTropas : svcGestorTropas::GetCurrent();
    m_context.combatModel = m_pModelo;
    m_context.mapObjects = m_pObjetosMapa;
    m_context.groupManager = &m_srvGestorGrupos;
    m_context.battleData = m_pBattleData;
    m_context.navMap = m_pBattleData != nullptr && m_pBattleData->GetNavMap() != nullptr
                           ? m_pBattleData->GetNavMap()
                           : m_pNavMap;
    m_context.scenario = m_pEscenario;
    m_context.scenario2 = m_pEscenario;
    m_context.character = &m_character;
    m_context.victoryConditions = m_pCondiciones;
    m_context.tuning = &m_srvDatosAIBatalla;
}

bool CAI_Player::Init(int32_t iBando, uint32_t uIDJugador, int32_t iDificultad)
{
    // Must come before the scope below opens, since Release sets and clears the context itself.
    Stop();
    Reset();
    bool ok = false;
    {
        CContextScope scope(m_context);
        FillContext();
        m_id = uIDJugador;
        // Any value other than 1 makes this player the defender.
        m_atacante = iBando == 1;
        m_graph = std::make_unique<CAI_Graph>();
        m_battleManager = std::make_unique<CAI_BattleManager>();
        // Load chooses its blocks by the stored difficulty, so an imposed one has to be written
        // first. With -1 the configuration is left alone; with 2 the HARD blocks are read.
        if (iDificultad >= 0 && m_pDatosArranque != nullptr)
            m_pDatosArranque->m_SConfigCampana.Dif = static_cast<uint32_t>(iDificultad);
        m_srvDatosAIBatalla.Load();
        // FLT_MAX marks a power that has not been measured. It must be in place before
        // UpdateFightPower below, which replaces it with the first positive sum.
        m_fInitialFP[0] = m_fInitialFP[1] = FLT_MAX;
        m_fLastFP[0] = m_fLastFP[1] = FLT_MAX;

        if (m_graph != nullptr && m_battleManager != nullptr)
        {
            LocateZoneCentres();
            CProcTree* pTree = GetTree();
            // The chain stops at the first failure: if the graph cannot be built, neither the
            // battle manager nor the group manager is initialised. The Release at the end copes
            // with such a half-started player.
            ok = m_graph->Build(GetZones(),
                                pTree != nullptr ? pTree->FindService<IGroundSource>() : nullptr) &&
                 m_battleManager->Init() && m_srvGestorGrupos.Init(m_id);
        }
        UpdateFightPower();
        m_character.SetBando(m_atacante ? 1 : 0);
        m_character.Init();
        if (ok)
        {
            // Deployment reads the battalion records and interests through the context, so it
            // waits for a successful start and stays inside the scope.
            m_ok = true;
            InitialDeployment();
            const CAI_ResourceManager* pResources = m_battleManager->m_resourceManager;
            platform::LogLine(
                "battle AI: side " + std::to_string(iBando) +
                " ready: " + std::to_string(pResources != nullptr ? pResources->m_resources.size() : 0) +
                " own, " + std::to_string(pResources != nullptr ? pResources->m_enemyResources.size() : 0) +
                " enemy battalions");
        }
    }
    if (!ok)
    {
        platform::LogLine("battle AI: side " + std::to_string(iBando) +
                          " could not start; the side has no computer player");
        // Placed after the block so that its scope has already ended; Release opens one of its
        // own.
        Release();
    }
    return ok;
}

void CAI_Player::Stop()
{
    // Since m_ok drops after the release, a second Stop does nothing.
    if (m_ok && m_character.m_ok)
    {
        Release();
        m_ok = false;
    }
}

void CAI_Player::Release()
{
    CContextScope scope(m_context);
    m_graph.reset();
    // The context only borrows its pointers, so this one is cleared as soon as the graph is freed;
    // the battle manager's follows the same rule below.
    m_context.graph = nullptr;
    if (m_battleManager != nullptr)
    {
        m_battleManager->Release();
        m_battleManager.reset();
    }
    m_context.battleManager = nullptr;
    m_srvGestorGrupos.Release();
}

void CAI_Player::ResumeAI()
{
    // The pause is lifted even when there is no battle manager to give the order to.
    m_paused = false;
    if (m_battleManager == nullptr || m_battleManager->m_resourceManager == nullptr)
        return;
    CContextScope scope(m_context);
    m_battleManager->m_resourceManager->DisableTroopAutomatisms();
}

void CAI_Player::Tick()
{
    // m_ok stands for a successful Init, which is why the battle manager is used below without a
    // null test.
    if (!m_ok || !m_character.m_ok)
        return;
    CContextScope scope(m_context);
    if (m_paused)
        return;
    m_battleManager->Run();
    m_srvGestorGrupos.Update();
    UpdateFightPower();
    m_character.Update();
    // CheckReinforcements lowers this flag itself once nothing is waiting, so the check repeats on
    // each unpaused step until then.
    if (m_bCheck4Reinforcements)
        CheckReinforcements();
}

void CAI_Player::RefreshResources()
{
    CContextScope scope(m_context);
    if (m_battleManager != nullptr && m_battleManager->m_resourceManager != nullptr)
        m_battleManager->m_resourceManager->RefreshCombatLinks();
}

void CAI_Player::UpdateFightPower()
{
    // The previous sum is kept only once a baseline exists. If the first two updates measure 120
    // and 100, the last power is still FLT_MAX after the first and 120 after the second.
    for (int i = 0; i < 2; ++i)
        if (m_fInitialFP[i] != FLT_MAX)
            m_fLastFP[i] = m_fFP[i];
    m_fFP[0] = m_fFP[1] = 0.0f;
    const svcGestorTropas* troops = m_context.troopManager;
    const svcModeloCombate* model = m_context.combatModel;
    if (troops != nullptr && model != nullptr)
    {
        const uint32_t side = m_atacante ? 1u : 0u;
        // Id 0 marks the end of the walk, so it cannot belong to a battalion.
        for (uint32_t id = troops->GetFirstTropaId(); id != 0; id = troops->GetNextTropaId(id))
        {
            const CTropaBase* troop = troops->FindTropa(id);
            if (troop == nullptr)
                continue;
            const svcDatosTropa& data = troop->m_svcDatosTropa;
            const SAI_FightPower power = ComputeTroopFightPower(data, *model, m_fightPowerScales);
            // Slot 0 is this player's side, whichever that is; a battalion of any other side value
            // adds to slot 1.
            m_fFP[data.m_TipoBando == side ? 0 : 1] += power.m_global;
        }
    }
    // The baseline is taken once per side, at its first sum above zero. A side with nothing on the
    // field keeps FLT_MAX and gets its baseline in a later update.
    for (int i = 0; i < 2; ++i)
        if (m_fInitialFP[i] == FLT_MAX && m_fFP[i] > 0.0f)
            m_fInitialFP[i] = m_fFP[i];
}

void RegisterAIPlayerCreator()
{
    // Has to run before the factory is asked for a player under this key.
    CObjectFactory::RegisterCreator(CAI_Player::kFactoryKey, &CreateProcOf<CAI_Player>);
}

SAI_Resource* CAI_Player::FindResource(uint32_t idTropa) const
{
    // Reads the player's own context and not the current one, so it also works outside an AI step.
    return m_context.resourceManager != nullptr ? m_context.resourceManager->FindResource(idTropa) : nullptr;
}

std::vector<CAI_Interes*> CAI_Player::GetInterests() const
{
    // The pointers are borrowed from the manager's unique_ptrs and end with those interests, so
    // the list is for immediate use.
    std::vector<CAI_Interes*> out;
    if (const CAI_InterestManager* manager = m_context.interestManager)
    {
        out.reserve(manager->m_interests.size() + manager->m_secondaryInterests.size());
        for (const auto* list : {&manager->m_interests, &manager->m_secondaryInterests})
            for (const std::unique_ptr<CAI_Interes>& interest : *list)
                out.push_back(interest.get());
    }
    return out;
}

float CAI_Player::GetInnerInfluenceRadius() const
{
    return m_srvDatosAIBatalla.FIGHTPOWER_INFLUENCE.INNER_RADIUS;
}

float CAI_Player::GetOuterInfluenceRadius() const
{
    return m_srvDatosAIBatalla.FIGHTPOWER_INFLUENCE.OUTER_RADIUS;
}
} // namespace game
