// The computer battle player.
#include "battle/ai/player/AIPlayer.h"

#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/resources/AIResource.h"

namespace game
{
CAI_Player::CAI_Player(CProc* pParent) : CProc(pParent)
{
    m_context.player = this;
    m_context.tuning = &m_srvDatosAIBatalla;
}

CAI_Player::~CAI_Player() = default;

SAI_Resource* CAI_Player::FindResource(uint32_t) const
{
    return nullptr;
}

std::vector<CAI_Interes*> CAI_Player::GetInterests() const
{
    return {};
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
