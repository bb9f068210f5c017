#include "battle/troops/battalion/TropaBase.h"

#include "core/strings/StrHandle.h"

uint32_t TerrainTypeFlagFromName(const char* /*name*/)
{
    return 1;
}

CTropaBase::CTropaBase(CProc* pParent) : CProc(pParent) {}

CTropaBase::~CTropaBase() = default;

bool CTropaBase::Start(const CSBNode& /*params*/)
{
    return false;
}

void CTropaBase::Stop() {}

void CTropaBase::Update() {}

void CTropaBase::Serialize() {}

bool CTropaBase::InitFromDef(const CSBNode& /*node*/, bool /*bParam*/)
{
    return false;
}

bool CTropaBase::SetDestination(const game::TPosMundo& /*target*/, float /*heading*/, bool /*placeSoldiers*/)
{
    return false;
}

void CTropaBase::PlaceAt(const game::TPosMundo& /*target*/) {}

void CTropaBase::SetVisible(bool /*on*/) {}

uint32_t CTropaBase::GetStateAction() const
{
    return 0;
}

bool CTropaBase::GetBannerPosition(TVector3& /*position*/) const
{
    return false;
}

uint32_t CTropaBase::PlaySound(uint32_t /*kind*/, uint32_t /*param*/)
{
    return 0;
}

uint32_t CTropaBase::PlaySoundAt(uint32_t /*kind*/, uint32_t /*param*/, const TVector2& /*position*/)
{
    return 0;
}

float CTropaBase::GetFormationSpeed() const
{
    return 0.0f;
}

bool CTropaBase::IsOwnedByLocalHuman() const
{
    return false;
}

StrHandle CTropaBase::GetOwnerDefinitionKey() const
{
    return StrHandle();
}

void CTropaBase::SetPickRegistered(bool /*on*/) {}

void CTropaBase::InitReloadTable(uint32_t /*logicFps*/) {}

uint32_t CTropaBase::GetReloadSteps(uint32_t /*index*/)
{
    return 0;
}

bool CTropaBase::LoadCombatFigures(const SBatallon& /*batallon*/, bool /*keepLife*/)
{
    return false;
}

uint32_t CTropaBase::CreateSoldiers(const StrHandle& /*unitType*/, bool /*bParam*/)
{
    return 0;
}

void CTropaObjective::GetTargetPoint(TVector2& point) const
{
    point = {0.0f, 0.0f};
}

float CTropaObjective::GetHeading() const
{
    return m_pTropa != nullptr ? m_pTropa->m_svcDatosTropa.m_Ang : 0.0f;
}

#include "platform/Safeguards.h"
