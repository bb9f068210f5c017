// The computer battle player.
#include "battle/ai/player/AIPlayer.h"

#include "app/services/EstadoJuego.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/resources/AIResource.h"
#include "core/procs/ProcTree.h"

namespace game
{
CAI_Player::CAI_Player(CProc* pParent) : CProc(pParent)
{
    m_context.player = this;
    m_context.tuning = &m_srvDatosAIBatalla;
    if (CProcTree* pTree = GetTree())
        m_context.gameState = pTree->FindService<svcEstadoJuego>();
}

CAI_Player::~CAI_Player() = default;

bool CAI_Player::Init(int32_t iBando, uint32_t uIDJugador, int32_t /*iExtra*/)
{
    m_atacante = iBando == 1;
    m_id = uIDJugador;
    return true;
}

void CAI_Player::Start()
{
    m_paused = false;
}

SAI_Resource* CAI_Player::FindResource(uint32_t idTropa) const
{
    return m_context.resourceManager != nullptr ? m_context.resourceManager->FindResource(idTropa) : nullptr;
}

std::vector<CAI_Interes*> CAI_Player::GetInterests() const
{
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
