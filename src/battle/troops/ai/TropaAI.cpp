// The troop AI: messages, orders and the state machine.
#include "battle/troops/ai/TropaAI.h"

#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/states/TropaState.h"

CTropaAI::CTropaAI(CProc* pParent) : CProc(pParent), m_pDatosPropios(std::make_unique<game::svcDatosTropa>())
{
    m_pDatos = m_pDatosPropios.get();
}

CTropaAI::CTropaAI(game::svcDatosTropa& datos) : CProc(nullptr), m_pDatos(&datos) {}

CTropaAI::~CTropaAI() = default;

bool CTropaAI::Start(const CSBNode& /*params*/)
{
    return false;
}

void CTropaAI::Stop() {}

void CTropaAI::Update() {}

void CTropaAI::Serialize() {}

void CTropaAI::Hook() {}

void CTropaAI::OnMessage(const sMsg* /*pMsg*/) {}

void CTropaAI::HandleMessage(const sMsg& /*msg*/) {}

bool CTropaAI::MoveTo(const sMsg& /*msg*/, const TVector2& /*point*/, bool /*hasHeading*/, float /*heading*/,
                      bool /*run*/, float /*speed*/, bool /*fromGroup*/)
{
    return false;
}

void CTropaAI::Select(bool /*primary*/) {}

void CTropaAI::Deselect(bool /*primary*/) {}

void CTropaAI::OrderAttackBuilding(const sMsg& /*msg*/, uint32_t /*building*/, uint32_t /*module*/,
                                   bool /*assault*/)
{
}

void CTropaAI::OrderGarrison(const sMsg& /*msg*/, uint32_t /*building*/, uint32_t /*module*/,
                             int32_t /*entry*/)
{
}

void CTropaAI::OrderMelee(const sMsg& /*msg*/, uint32_t /*troop*/) {}

void CTropaAI::OrderRanged(const sMsg& /*msg*/, uint32_t /*troop*/) {}

void CTropaAI::TakeFire(int32_t /*lifeLost*/, uint32_t /*attacker*/) {}

void CTropaAI::KillSoldier(game::svcDatosUnidad* /*soldier*/, bool /*lifeStep*/, uint32_t /*value*/) {}

void CTropaAI::Tire(float /*amount*/) {}

void CTropaAI::OnAttackedBy(uint32_t /*troop*/) {}

void CTropaAI::OnEnemyInRange(uint32_t /*troop*/, float /*squaredDistance*/) {}

void CTropaAI::SetIgnoreAttacks(bool /*on*/) {}

void CTropaAI::SetHoldPosition(bool /*on*/, bool /*interrupt*/) {}

void CTropaAI::OnStateEnded(uint32_t /*action*/) {}

void CTropaAI::SetDefensive(bool /*on*/) {}

void CTropaAI::OnEnemyClosing(uint32_t /*troop*/) {}

void CTropaAI::SetBannerLayerVariant(bool /*on*/) {}

void CTropaAI::ArtilleryOpenFire() {}

void CTropaAI::RecordUserOrder(const sMsg& /*msg*/, uint32_t /*kind*/) {}

void CTropaAI::ChangeFormation(uint32_t /*kind*/, float /*heading*/, uint32_t /*value*/, bool /*animated*/) {}

void CTropaAI::ChangeFormationHere(uint32_t /*kind*/, uint32_t /*value*/, bool /*animated*/) {}

void CTropaAI::FaceTo(float /*heading*/, bool /*fromGroup*/, const sMsg* /*msg*/) {}

void CTropaAI::Reform(bool /*force*/) {}

void CTropaAI::AttackRanged(uint32_t /*troop*/) {}

void CTropaAI::AttackMelee(uint32_t /*troop*/) {}

void CTropaAI::AssaultBuilding(uint32_t /*troop*/, uint32_t /*building*/, uint32_t /*module*/) {}

void CTropaAI::AttackBuildingOccupant(uint32_t /*building*/, uint32_t /*module*/, bool /*assault*/) {}

void CTropaAI::AutoAttack(uint32_t /*troop*/, bool /*chained*/) {}

void CTropaAI::AutoRespond(uint32_t /*troop*/, bool /*chained*/) {}

void CTropaAI::Garrison(uint32_t /*building*/, uint32_t /*module*/, int32_t /*entry*/) {}

void CTropaAI::KillAll() {}

void CTropaAI::KillGarrisonedSoldiers() {}

void CTropaAI::OrderGoTo(const TVector2& /*point*/, const float* /*heading*/) {}

void CTropaAI::FormColumn(const sMsg* /*msg*/, bool /*animated*/) {}

void CTropaAI::FormSquare(bool /*animated*/) {}

void CTropaAI::FormLine(const sMsg* /*msg*/, bool /*animated*/) {}

void CTropaAI::Halt() {}

void CTropaAI::StartMoveNoPoint(uint32_t /*action*/, ITropaState* /*stateOwner*/) {}

void CTropaAI::StartMove(const TVector2& /*point*/, uint32_t /*action*/, bool /*hasHeading*/,
                         float /*heading*/, bool /*run*/, float /*speed*/, uint32_t /*finalFormation*/,
                         float /*distanceToForm*/, bool /*quickStart*/, ITropaState* /*stateOwner*/,
                         uint32_t /*extra*/)
{
}

void CTropaAI::StartReform(float /*heading*/, ITropaState* /*stateOwner*/) {}

void CTropaAI::StartMelee(uint32_t /*target*/, uint32_t /*w1*/, uint32_t /*w2*/, uint32_t /*w3*/,
                          bool /*flagA*/, bool /*flagB*/)
{
}

void CTropaAI::ChargeInto(uint32_t /*troop*/, bool /*a*/, bool /*flagA*/, bool /*flagB*/) {}

int32_t CTropaAI::MatchFormation(const CFormacion& /*other*/, bool /*ignoreHeading*/) const
{
    return 0;
}

void CTropaAI::SetRunning(bool /*on*/) {}

bool CTropaAI::MayMoveFreely() const
{
    return false;
}

void CTropaAI::ChangeState(uint32_t /*action*/, const STropaStateParams* /*pParams*/,
                           const StrHandle& /*notifyTo*/, bool /*callExit*/)
{
}

uint32_t CTropaAI::GetCurrentAction() const
{
    return 0;
}

ITropaState* CTropaAI::GetSubState() const
{
    return nullptr;
}

int32_t CTropaAI::ClassifyOrientation(float /*heading*/)
{
    return 0;
}

int32_t CTropaAI::ClassifyDirection(const TVector2& /*from*/, const TVector2& /*to*/)
{
    return 0;
}

int32_t CTropaAI::ChooseAssignMode(const CFormacion& /*newFormation*/, int32_t /*giro*/) const
{
    return 0;
}

void CTropaAI::AssignSlots(const CFormacion& /*formation*/, int32_t /*mode*/) {}

void CTropaAI::OrderAllSoldiersToGo() {}

void CTropaAI::RecomputeCombatModifiers() {}

bool CTropaAI::IsMeleeCharge() const
{
    return false;
}

void CTropaAI::ComputeFiringZone() {}

void CTropaAI::AbandonBuilding() {}

void CTropaAI::InitialDeploy(uint32_t /*kind*/) {}

void CTropaAI::SetupViewCone(const CFormacion& /*formation*/) {}

bool CTropaAI::IsFormationAvailable(uint32_t /*kind*/, bool /*groundTest*/) const
{
    return false;
}

uint32_t CTropaAI::BestLineKind(bool /*groundTest*/) const
{
    return 0;
}

void CTropaAI::DropSquareIfSmall() {}

bool CTropaAI::FootprintsOverlap(const TVector2& /*point*/, float /*heading*/, const CTropaBase& /*other*/,
                                 float /*shrink*/) const
{
    return false;
}

bool CTropaAI::FootprintOverlapsTroop(const CTropaBase& /*other*/, float /*shrink*/) const
{
    return false;
}

void CTropaAI::SetChaos() {}

void CTropaAI::SetSquareChaos() {}

float CTropaAI::FormationDepth() const
{
    return 0;
}

float CTropaAI::FormationWidth() const
{
    return 0;
}

bool CTropaAI::ChooseFrontRow(float /*direction*/, bool /*queryOnly*/)
{
    return false;
}

game::svcDatosUnidad* CTropaAI::SoldierAtSlot(int32_t /*index*/) const
{
    return nullptr;
}

bool CTropaAI::AllSlotsValid() const
{
    return false;
}

void CTropaAI::NumberSlotsInOrder() {}

bool CTropaAI::IsFormationBusy() const
{
    return false;
}

bool CTropaAI::IsTerrainBlocking() const
{
    return false;
}

bool CTropaAI::WithinMaxRange(uint32_t /*troop*/) const
{
    return false;
}

bool CTropaAI::IsFatigued() const
{
    return false;
}

bool CTropaAI::CanRun(bool /*needStamina*/) const
{
    return false;
}

void CTropaAI::SetBannerAnimation(uint32_t /*kind*/) {}

uint32_t CTropaAI::PlaySound(uint32_t /*kind*/, uint32_t /*param*/)
{
    return 0;
}

void CTropaAI::StopEngine() {}

void CTropaAI::SetSoldiersState(int32_t /*kind*/, const void* /*param*/) {}

bool CTropaAI::SoldiersReady() const
{
    return false;
}

bool CTropaAI::IsInMeleeCombat() const
{
    return false;
}

bool CTropaAI::IsChargeRunning() const
{
    return false;
}

bool CTropaAI::IsMeleePhase4() const
{
    return false;
}

bool CTropaAI::IsMeleePointNear() const
{
    return false;
}

bool CTropaAI::IsReloading() const
{
    return false;
}

bool CTropaAI::IsMoving() const
{
    return false;
}

bool CTropaAI::IsEngaged() const
{
    return false;
}

bool CTropaAI::HasAction(uint32_t /*bits*/) const
{
    return false;
}

bool CTropaAI::IsBuildingKindAllowed(uint32_t /*kind*/) const
{
    return false;
}

void CTropaAI::AddWaypoint(const TVector2& /*point*/) {}

void CTropaAI::RemoveWaypoint(uint32_t /*index*/) {}

void CTropaAI::NotifyHudTroopChanged() {}

void CTropaAI::NotifyHudRefill() {}

void CTropaAI::NotifyHudOrdersChanged() {}

void CTropaAI::NotifyHudIndicatorRemoved(uint32_t /*index*/) {}

void CTropaAI::NotifyHudIndicatorsCleared() {}

void CTropaAI::PostMessage34(uint32_t /*attacker*/) {}

void CTropaAI::PostMessage36(int32_t /*lifeLost*/, uint32_t /*attacker*/) {}

#include "platform/Safeguards.h"
