// CGestorGruposBatalla: order distribution, group movements, the order queue, acknowledgement voices and the
// group queries.
#include "battle/ai/groups/GestorGruposBatalla.h"

#include "battle/movement/engines/CMotorGrupo.h"

struct CGestorGruposBatalla::SMotor
{
    std::unique_ptr<CMotorGrupo> m_pMotor;
    std::vector<uint32_t> m_Visto; ///< its troop set when last examined
};

CGestorGruposBatalla::CGestorGruposBatalla() : CGestorGruposBatalla(nullptr, SServicios{}) {}

CGestorGruposBatalla::CGestorGruposBatalla(CNetCommandStore* pStore, const SServicios& servicios)
    : CGestorGruposBase(pStore), m_pTropas(servicios.m_pTropas), m_pNavMap(servicios.m_pNavMap),
      m_pModelo(servicios.m_pModelo), m_pColocacion(servicios.m_pColocacion)
{
}

CGestorGruposBatalla::~CGestorGruposBatalla() = default;

void CGestorGruposBatalla::Release()
{
    CGestorGruposBase::Release();
}
void CGestorGruposBatalla::Update()
{
    UpdateBase();
}
void CGestorGruposBatalla::SendToMember(uint32_t, const sMsg&) {}
void CGestorGruposBatalla::BuildSelectMessage(sMsg& msg, bool)
{
    msg = sMsg();
}
void CGestorGruposBatalla::BuildDeselectMessage(sMsg& msg, bool)
{
    msg = sMsg();
}
void CGestorGruposBatalla::SendToGroup(const sMsg&, uint32_t) {}
void CGestorGruposBatalla::RemoveTroopFromGroupMoves(uint32_t) {}
CMotorGrupo* CGestorGruposBatalla::CreateGroupMotor(const std::vector<uint32_t>&)
{
    return nullptr;
}
CMotorGrupo* CGestorGruposBatalla::FindMotorOfTroops(const std::vector<uint32_t>&) const
{
    return nullptr;
}
CMotorGrupo* CGestorGruposBatalla::FindMotorWithTroop(uint32_t) const
{
    return nullptr;
}
void CGestorGruposBatalla::DestroyGroupMotor(CMotorGrupo*) {}
CMotorGrupo* CGestorGruposBatalla::GetGroupMotor(uint32_t) const
{
    return nullptr;
}
void CGestorGruposBatalla::DropQueuedOrdersOf(const std::vector<uint32_t>&) {}
void CGestorGruposBatalla::AssignSelectionToGroup(uint32_t) {}
void CGestorGruposBatalla::SelectGroup(uint32_t) {}
uint32_t CGestorGruposBatalla::NumberedGroupOf(uint32_t) const
{
    return 0;
}
bool CGestorGruposBatalla::GroupHasSeveral(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupHasTroops(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupAllArtillery(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupHasArtillery(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupArtilleryFiring(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupArtilleryIdle(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupAllArtilleryReady(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupArtilleryAllFiring(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupCanFire(uint32_t, bool) const
{
    return false;
}
bool CGestorGruposBatalla::GroupAllInMelee1(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupAllInMelee2(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupAllInMelee3(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupHasMoveFlag1(uint32_t) const
{
    return false;
}
bool CGestorGruposBatalla::GroupHasMoveFlag2(uint32_t) const
{
    return false;
}
uint32_t CGestorGruposBatalla::GroupTypeFlags(uint32_t) const
{
    return 0;
}
uint32_t CGestorGruposBatalla::GroupActionFlags(uint32_t, bool, bool) const
{
    return 0;
}
TVector2 CGestorGruposBatalla::GroupCentre(uint32_t, bool) const
{
    return {};
}
bool CGestorGruposBatalla::TroopsInRect(const TVector2&, const TVector2&, uint32_t,
                                        std::vector<uint32_t>& out) const
{
    out.clear();
    return false;
}
TVector2 CGestorGruposBatalla::LargestClusterCentre(uint32_t) const
{
    return {};
}
