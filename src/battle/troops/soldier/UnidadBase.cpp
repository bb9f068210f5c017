#include "battle/troops/soldier/UnidadBase.h"

#include "battle/troops/soldier/UnidadState.h"

CUnidadBase::CUnidadBase(CProc* pParent) : CProc(pParent) {}

CUnidadBase::~CUnidadBase() = default;

void CUnidadBase::Stop() {}

void CUnidadBase::Update() {}

void CUnidadBase::Serialize() {}

void CUnidadBase::ReplayAnimation() {}

bool CUnidadBase::Init(const CSBNode& /*def*/, const StrHandle& /*defName*/, bool /*selectableShadows*/)
{
    return false;
}

void CUnidadBase::PlayAnimation(int32_t /*anim*/, float /*startFraction*/, uint32_t /*playValue*/,
                                bool /*onlyIfNotPlaying*/)
{
}

void CUnidadBase::PlayAnimationDefault(int32_t /*anim*/, float /*startFraction*/, bool /*onlyIfNotPlaying*/)
{
}

int32_t CUnidadBase::GetWalkAnim()
{
    return 5;
}

int32_t CUnidadBase::GetIdleAnim()
{
    return 2;
}

int32_t CUnidadBase::GetTiredWalkAnim()
{
    return 15;
}

int32_t CUnidadBase::GetChargeAnim()
{
    return 18;
}

int32_t CUnidadBase::GetRunAnim()
{
    return 8;
}

int32_t CUnidadBase::GetDeathAnim()
{
    return 31;
}

int32_t CUnidadBase::GetMovingDeathAnim()
{
    return 27;
}

int32_t CUnidadBase::GetChargeDeathAnim()
{
    return 23;
}

int32_t CUnidadBase::GetDyingAnim()
{
    return 36;
}

int32_t CUnidadBase::GetMeleeAttackAnim(bool /*fourOnly*/)
{
    return 70;
}

int32_t CUnidadBase::GetMeleeWaitAnim()
{
    return 75;
}

void CUnidadBase::ClearModelMark() {}

void CUnidadBase::UnregisterPick() {}

void CUnidadBase::GoTo(const float /*target*/[2], uint32_t /*p3*/, uint32_t /*p4*/, IUnidadState* /*pHolder*/)
{
}

void CUnidadBase::ResetModelDisplay() {}

void CUnidadBase::OnMessage(const sMsg* /*pMsg*/) {}

void CUnidadBase::ChangeState(int32_t /*action*/, const SUnidadStateParams* /*pParams*/,
                              const StrHandle& /*notifyTo*/, bool /*exitOld*/)
{
}

bool CUnidadBase::IsAnimationPlaying(int32_t /*anim*/)
{
    return false;
}

uint32_t CUnidadBase::GetAnimationLength(int32_t /*anim*/) const
{
    return 0;
}

bool CUnidadBase::HasAnimation(int32_t /*anim*/) const
{
    return false;
}

bool CUnidadBase::IsPlayingWalk()
{
    return false;
}

bool CUnidadBase::IsPlayingCharge()
{
    return false;
}

bool CUnidadBase::IsPlayingRun()
{
    return false;
}

void CUnidadBase::RegisterPick() {}

int32_t CUnidadBase::GetTroopType() const
{
    return 0;
}

uint32_t CUnidadBase::GetTroopReloadTime() const
{
    return 0;
}

uint32_t CUnidadBase::GetReloadWait(bool /*withTroopTime*/) const
{
    return 0;
}

uint32_t CUnidadBase::GetFireCycle() const
{
    return 0;
}

bool CUnidadBaseCompuesta::Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows)
{
    return CUnidadBase::Init(def, defName, selectableShadows);
}

void CUnidadBaseCompuesta::ResetModelDisplay() {}

#include "platform/Safeguards.h"
