// Close combat of one soldier.
#include "battle/troops/soldier/UnidadStateMelee.h"

#include "battle/troops/soldier/UnidadBase.h"
#include "core/messaging/Msg.h"

void UnidadState_Melee::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    TakeParams(dynamic_cast<const SMeleeOrden*>(pParams));
}

void UnidadState_Melee::OnExit(IUnidadState* /*pNext*/) {}

void UnidadState_Melee::Update() {}

bool UnidadState_Melee::HandleMessage(const sMsg& /*msg*/)
{
    return false;
}

void UnidadState_Melee::TakeOrder(const SMeleeOrden& orden)
{
    TakeParams(&orden);
}

void UnidadState_Melee::ContinueFight(uint32_t enemyId, SMeleeLuchaUnidades* lucha)
{
    m_EnemigaID = enemyId;
    m_Lucha = lucha;
}

void UnidadState_Melee::MarkToKill() {}

void UnidadState_Melee::MarkToDie(CUnidadBase* killer)
{
    m_MarcadaParaMorir = true;
    m_Asesina = killer;
}

void UnidadState_Melee::EndFight() {}

void UnidadState_Melee::ReportDeath() {}

void UnidadState_Melee::TakeParams(const SMeleeOrden* orden)
{
    if (orden == nullptr)
        return;
    m_PosDestino = orden->m_PosDestino;
    m_EnemigaID = orden->m_EnemigaID;
    m_Lucha = orden->m_Lucha;
    m_Combat = orden->m_Combat;
}

void UnidadState_Melee::Strike() {}

void UnidadState_Melee::FaceEnemy() {}

bool UnidadState_Melee::Waited()
{
    return true;
}

void UnidadState_Melee::WalkTo(uint32_t /*p3*/, uint32_t /*p4*/) {}

bool UnidadState_Melee::ContactReached() const
{
    return false;
}

void UnidadState_Art_Melee::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    if (const auto* orden = dynamic_cast<const SArtMeleeOrden*>(pParams))
    {
        m_EnemigaID = orden->m_EnemigaID;
        m_Lucha = orden->m_Lucha;
        m_Combat = orden->m_Combat;
    }
}

void UnidadState_Art_Melee::OnExit(IUnidadState* /*pNext*/) {}

void UnidadState_Art_Melee::Update() {}

bool UnidadState_Art_Melee::HandleMessage(const sMsg& /*msg*/)
{
    return true;
}

void UnidadState_SoportarCarga::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* /*pParams*/) {}

#include "platform/Safeguards.h"
