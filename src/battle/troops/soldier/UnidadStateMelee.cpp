// Close combat of one soldier.
#include "battle/troops/soldier/UnidadStateMelee.h"

#include "battle/movement/combat/GestorCombate.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopHelpers.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "core/messaging/Msg.h"

#include <bit>
#include <cmath>
#include <vector>

namespace
{
/// The message a soldier gets when the enemy's killing blow lands.
constexpr uint32_t kMsgAsesinada = 33;

// Id 0 means no soldier. The soldier's own manager is asked first, and the current one only when
// he has none. The fight stores the enemy's id and looks him up again through here in each phase
// that needs him, because the pointer kept in m_Enemiga can outlive the man.
CUnidadBase* FindSoldier(const CUnidadBase* self, uint32_t id)
{
    if (id == 0)
        return nullptr;
    svcGestorUnidades* unidades = self != nullptr && self->GetGestorUnidades() != nullptr
                                      ? self->GetGestorUnidades()
                                      : svcGestorUnidades::GetCurrent();
    return unidades != nullptr ? unidades->FindUnidad(id) : nullptr;
}

/// The soldier's hand-to-hand state when it is his current one.
UnidadState_Melee* MeleeOf(const CUnidadBase* soldier)
{
    // Null for a soldier in another kind of state, a gunner's UnidadState_Art_Melee included, so
    // callers must handle an enemy who is not in this state.
    return soldier != nullptr ? dynamic_cast<UnidadState_Melee*>(soldier->GetState()) : nullptr;
}
} // namespace

// Hand to hand.

void UnidadState_Melee::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    const auto* orden = dynamic_cast<const SMeleeOrden*>(pParams);
    TakeParams(orden);
    // An order that starts at a later sub-phase skips the walk, so the soldier counts as already
    // arrived.
    m_HaLlegadoALuchar = orden != nullptr && orden->m_SubCase != 0;
}

void UnidadState_Melee::OnExit(IUnidadState* pNext)
{
    // Only a change to the dying state is reported. Any other exit, a null next state included,
    // leaves the melee's records alone.
    if (pNext == nullptr || pNext->GetAction() != kAccionMuerta || m_Combat == nullptr ||
        m_UnidadAI == nullptr)
        return;
    if (svcGestorCombate* gestor = m_UnidadAI->GetGestorCombate())
        gestor->ReportDeadSoldier(m_Combat, m_UnidadAI->m_svcDatosUnidad.m_uIDUnidad);
}

void UnidadState_Melee::TakeOrder(const SMeleeOrden& orden)
{
    TakeParams(&orden);
}

void UnidadState_Melee::TakeParams(const SMeleeOrden* orden)
{
    if (orden != nullptr)
    {
        m_PosDestino = orden->m_PosDestino;
        m_EnemigaID = orden->m_EnemigaID;
        m_Lucha = orden->m_Lucha;
        m_Combat = orden->m_Combat;
    }
    else
    {
        m_EnemigaID = 0;
        m_Lucha = nullptr;
    }
    m_Enemiga = FindSoldier(m_UnidadAI, m_EnemigaID);
    m_Asesina = nullptr;
    m_MarcadaParaAsesinar = false;
    m_HayQueAsesinar = false;
    m_MarcadaParaMorir = false;
    m_NotificarMuerte = true;
    m_MuerteNotificada = true;
    // Sub-phase 0 stands for the normal start: 0 becomes kIrALugar (2), while an order carrying 5
    // starts directly at kGolpear.
    const int32_t inicio = orden != nullptr ? orden->m_SubCase : 0;
    m_SubCase = inicio != 0 ? inicio : kIrALugar;
}

void UnidadState_Melee::ContinueFight(uint32_t enemyId, SMeleeLuchaUnidades* lucha)
{
    if (enemyId == m_EnemigaID && lucha == m_Lucha)
        return;
    // A pending killing blow was meant for the previous enemy, so it is cancelled before the new
    // one is taken.
    if (m_MarcadaParaAsesinar)
    {
        m_MarcadaParaAsesinar = false;
        m_HayQueAsesinar = false;
    }
    ClearSubState(true);
    m_EnemigaID = enemyId;
    m_Enemiga = FindSoldier(m_UnidadAI, enemyId);
    m_Lucha = lucha;
    m_SubCase = kGolpear;
}

// Sets two flags with different lives. m_HayQueAsesinar is consumed when the blow starts in
// kGolpear; m_MarcadaParaAsesinar stays set until kGolpeFinal has run out. Only kGolpear tests for
// the kill, so a soldier marked during kTrasGolpe first goes through kGolpe2 and kTrasGolpe2.
void UnidadState_Melee::MarkToKill()
{
    m_MarcadaParaAsesinar = true;
    m_HayQueAsesinar = true;
}

void UnidadState_Melee::MarkToDie(CUnidadBase* killer)
{
    m_MarcadaParaMorir = true;
    // With a killer, nothing happens yet beyond noting who he is: the death is reported when
    // message 33 reaches HandleMessage.
    if (killer != nullptr)
    {
        m_Asesina = killer;
        m_UnidadQueNosMatara = killer->m_svcDatosUnidad.m_uIDUnidad;
        return;
    }
    ReportDeath(); // the soldier's state is replaced by his death: nothing of it is touched afterwards
}

// Puts the soldier in kLuchaTerminada, for which Update has no case, so he stays waiting until
// ContinueFight or TakeOrder sets another sub-phase. m_Combat is kept on purpose of the exit path:
// OnExit still needs it to report him if he dies while waiting.
void UnidadState_Melee::EndFight()
{
    m_Enemiga = nullptr;
    m_EnemigaID = 0;
    m_Lucha = nullptr;
    ClearSubState(true);
    m_MarcadaParaAsesinar = false;
    m_HayQueAsesinar = false;
    m_MarcadaParaMorir = false;
    m_HaLlegadoALuchar = true;
    m_SubCase = kLuchaTerminada;
    if (m_UnidadAI != nullptr)
        m_UnidadAI->PlayAnimationDefault(m_UnidadAI->GetMeleeWaitAnim(), 0.0f, true);
}

bool UnidadState_Melee::HandleMessage(const sMsg& msg)
{
    if (msg.m_uMsg != kMsgAsesinada)
        return false;
    // Must be set before ReportDeath, which derives m_NotificarMuerte from it.
    m_AsesinadaPorEnemiga = true;
    ReportDeath(); // may replace this state: nothing of it is touched afterwards
    return true;
}

void UnidadState_Melee::ReportDeath()
{
    m_NotificarMuerte = !m_AsesinadaPorEnemiga;
    if (m_UnidadAI == nullptr)
        return;
    CUnidadBase* yo = m_UnidadAI;
    const uint32_t idTropa = yo->m_svcDatosUnidad.m_uIDTropa;
    svcGestorTropas* tropas =
        yo->GetGestorTropas() != nullptr ? yo->GetGestorTropas() : svcGestorTropas::GetCurrent();
    // A soldier whose battalion or battalion AI can't be found sends no message, and his state
    // stays as it is.
    CTropaBase* tropa = tropas != nullptr ? tropas->FindTropa(idTropa) : nullptr;
    CTropaAI* ai = tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
    if (ai == nullptr)
        return;
    sMsg matar;
    matar.m_uMsg = kMsgMatarUnidad;
    matar.m_P1 = MsgParamFromPtr(yo);
    matar.m_P2 = 1;
    // The third parameter is 2 when the recorded killer is cavalry and 1 otherwise, also when no
    // killer is known.
    matar.m_P3 = m_Asesina != nullptr && m_Asesina->m_svcDatosUnidad.m_ClaseTropa == kClaseCaballeria ? 2 : 1;
    ai->OnMessage(&matar);
}

void UnidadState_Melee::Update()
{
    if (GetFinished() != 0)
        return;
    // The walk is advanced before the switch, so kLlegando sees in the same step that it has
    // finished.
    if (m_SubState != nullptr)
        m_SubState->Update();
    if (m_UnidadAI == nullptr)
        return;
    switch (m_SubCase)
    {
    case kIrALugar:
    {
        const game::svcDatosUnidad& datos = m_UnidadAI->m_svcDatosUnidad;
        m_Enemiga = FindSoldier(m_UnidadAI, m_EnemigaID);
        // The arguments are x first, then y, so the heading is measured from the +y axis: an enemy
        // straight along +y gives 0, one along +x gives about 1.571. With no enemy the soldier
        // keeps his present heading.
        const float rumbo = m_Enemiga != nullptr
                                ? std::atan2(m_Enemiga->m_svcDatosUnidad.m_Pos.pos.x - datos.m_Pos.pos.x,
                                             m_Enemiga->m_svcDatosUnidad.m_Pos.pos.y - datos.m_Pos.pos.y)
                                : datos.m_Ang;
        // The heading travels as the raw bits of the float, not as a converted number: 1.0f is
        // passed as 0x3F800000. A plain cast would pass 1 instead.
        WalkTo(std::bit_cast<uint32_t>(rumbo), 4);
        m_SubCase = kLlegando;
        break;
    }
    case kLlegando:
    {
        // A missing sub-state counts as having arrived.
        if (m_SubState != nullptr && m_SubState->GetFinished() == 0)
            break;
        ClearSubState(true);
        m_HaLlegadoALuchar = true;
        // The first to arrive waits for an enemy still on his way. When the second arrives he
        // finds the first no longer approaching and starts at kGolpear, while the first leaves his
        // wait at kGolpe2, so the two enter the strike cycle at different points.
        const UnidadState_Melee* suyo = MeleeOf(FindSoldier(m_UnidadAI, m_EnemigaID));
        if (suyo != nullptr && suyo->IsApproaching())
        {
            m_UnidadAI->PlayAnimationDefault(m_UnidadAI->GetMeleeWaitAnim(), 0.0f, true);
            m_SubCase = kEsperandoEnemiga;
        }
        else
            m_SubCase = kGolpear;
        break;
    }
    case kEsperandoEnemiga:
    {
        // Runs before the test below because it also refreshes m_Enemiga from the id.
        FaceEnemy();
        const UnidadState_Melee* suyo = MeleeOf(m_Enemiga);
        if (suyo != nullptr && !suyo->IsApproaching())
            m_SubCase = kGolpe2;
        break;
    }
    case kGolpear:
        if (m_HayQueAsesinar)
        {
            m_UnidadAI->PlayAnimationDefault(kAnimMatarCaC, 0.0f, false);
            m_HayQueAsesinar = false;
            m_MuerteNotificada = false;
            m_WaitFrames = kPasosTrasGolpeFinal;
            m_SubCase = kGolpeFinal;
            FaceEnemy();
            m_FrameCount = 0;
            // The victim is told in the same step the killing animation starts, not when it ends.
            // He is looked up by id, so nothing is sent if he is already gone.
            if (CUnidadBase* enemiga = FindSoldier(m_UnidadAI, m_EnemigaID))
            {
                sMsg golpe;
                golpe.m_uMsg = kMsgAsesinada;
                enemiga->OnMessage(&golpe);
            }
            break;
        }
        Strike();
        FaceEnemy();
        m_FrameCount = 0;
        m_SubCase = kTrasGolpe;
        break;
    case kTrasGolpe:
        if (Waited())
            m_SubCase = kGolpe2;
        break;
    case kGolpe2:
        Strike();
        FaceEnemy();
        m_FrameCount = 0;
        m_SubCase = kTrasGolpe2;
        break;
    case kTrasGolpe2:
        if (Waited())
            m_SubCase = kGolpear;
        break;
    case kGolpeFinal:
        // With the count starting at 0, the first 39 steps only wait and the 40th ends the fight.
        if (++m_FrameCount < kPasosTrasGolpeFinal)
            break;
        m_MarcadaParaAsesinar = false;
        m_MuerteNotificada = true;
        EndFight();
        break;
    case kIrAContacto:
        WalkTo(0, 0);
        m_SubCase = kEnContacto;
        break;
    case kEnContacto:
        // The approach ends on contact, not on reaching the place, so the walk may still be under
        // way and is cleared here.
        if (ContactReached())
        {
            ClearSubState(true);
            m_SubCase = kPrimerGolpeContacto;
        }
        break;
    case 15:
        m_SubCase = 14;
        break;
    case kPrimerGolpeContacto:
        Strike();
        m_FrameCount = 0;
        m_SubCase = kGolpeContinuo;
        break;
    case kGolpeContinuo:
        if (Waited())
        {
            Strike();
            m_FrameCount = 0;
        }
        break;
    default:
        break;
    }
}

void UnidadState_Melee::Strike()
{
    const int32_t anim = m_UnidadAI->GetMeleeAttackAnim(false);
    m_UnidadAI->PlayAnimationDefault(anim, 0.0f, false);
    // The wait is the length of the blow just started. Callers reset m_FrameCount themselves;
    // without that, Waited would count on from the previous blow and cut this one short.
    m_WaitFrames = m_UnidadAI->GetAnimationLength(anim);
}

void UnidadState_Melee::FaceEnemy()
{
    m_Enemiga = FindSoldier(m_UnidadAI, m_EnemigaID);
    if (m_Enemiga == nullptr || m_UnidadAI->m_motor == nullptr)
        return;
    const game::svcDatosUnidad& datos = m_UnidadAI->m_svcDatosUnidad;
    const TVector2& suya = m_Enemiga->m_svcDatosUnidad.m_Pos.pos;
    const float rumbo = std::atan2(suya.x - datos.m_Pos.pos.x, suya.y - datos.m_Pos.pos.y);
    // The goal is the soldier's own position, so the order only changes his heading.
    m_UnidadAI->m_motor->GoTo(datos.m_Pos, rumbo, false, -1.0f, nullptr);
}

bool UnidadState_Melee::Waited()
{
    // Counts before comparing: a wait of 30 is over on the 30th call, and a wait of 0 on the
    // first.
    return ++m_FrameCount >= m_WaitFrames;
}

void UnidadState_Melee::WalkTo(uint32_t p3, uint32_t p4)
{
    const float destino[2] = {m_PosDestino.x, m_PosDestino.y};
    m_UnidadAI->GoTo(destino, p3, p4, this);
}

bool UnidadState_Melee::ContactReached() const
{
    svcGestorCombate* gestor = m_UnidadAI->GetGestorCombate();
    if (m_Combat == nullptr || gestor == nullptr)
        return false;
    std::vector<game::svcDatosUnidad*> propios;
    std::vector<game::svcDatosUnidad*> otros;
    gestor->SplitCollisions(m_Combat, m_UnidadAI->m_svcDatosUnidad.m_uIDUnidad, propios, otros);
    uint32_t golpeando = 0;
    for (const game::svcDatosUnidad* otro : propios)
    {
        const auto* suyo = otro != nullptr ? dynamic_cast<const UnidadState_Melee*>(otro->m_State) : nullptr;
        golpeando += suyo != nullptr && suyo->m_SubCase == kGolpeContinuo ? 1 : 0;
    }
    // One enemy in contact is enough. Failing that, at least two soldiers of his own list must
    // already be in kGolpeContinuo: one gives false, two give true.
    return !otros.empty() || golpeando > 1;
}

// The gun crew's defence.

void UnidadState_Art_Melee::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    if (const auto* orden = dynamic_cast<const SArtMeleeOrden*>(pParams))
    {
        m_EnemigaID = orden->m_EnemigaID;
        m_Lucha = orden->m_Lucha;
        m_Combat = orden->m_Combat;
    }
    m_Enemiga = FindSoldier(m_UnidadAI, m_EnemigaID);
    m_SubCase = 0;
    if (m_UnidadAI != nullptr)
        m_UnidadAI->PlayAnimationDefault(m_UnidadAI->GetMeleeAttackAnim(false), LocalRandomFloat(), true);
}

void UnidadState_Art_Melee::OnExit(IUnidadState* pNext)
{
    if (m_UnidadAI == nullptr)
        return;
    // Unlike UnidadState_Melee, a null next state also counts as leaving the melee for good and is
    // reported.
    if ((pNext == nullptr || pNext->GetAction() == kAccionMuerta) && m_Combat != nullptr)
        if (svcGestorCombate* gestor = m_UnidadAI->GetGestorCombate())
            gestor->ReportDeadSoldier(m_Combat, m_UnidadAI->m_svcDatosUnidad.m_uIDUnidad);
    // A gunner who leaves the fight by dying keeps his fall.
    const IUnidadState* actual = m_UnidadAI->GetState();
    // The current state is checked as well as the next one, since pNext can be null while the
    // soldier is already dying; the rest animation below would then replace his fall.
    if ((pNext != nullptr && pNext->GetAction() == kAccionMuerta) ||
        (actual != nullptr && actual->GetAction() == kAccionMuerta))
        return;
    const int32_t reposo = m_UnidadAI->IsGunAnchored() ? kAnimDescansarAncladaMelee : kAnimDescansar1;
    m_UnidadAI->PlayAnimationDefault(reposo, LocalRandomFloat(), true);
}

void UnidadState_Art_Melee::Update()
{
    if (GetFinished() != 0)
        return;
    // There are no strike phases here: the attack animation started in OnEnter is the gunner's
    // whole fight, and only a sub-state needs advancing.
    if (m_SubState != nullptr)
        m_SubState->Update();
}

bool UnidadState_Art_Melee::HandleMessage(const sMsg& /*msg*/)
{
    return true;
}

// Bracing.

void UnidadState_SoportarCarga::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* /*pParams*/)
{
    // The pose is set once on entry. The class overrides neither Update nor OnExit, so whichever
    // state follows has to set its own animation.
    if (m_UnidadAI != nullptr)
        m_UnidadAI->PlayAnimationDefault(kAnimSoportarCarga, 0.0f, true);
}

#include "platform/Safeguards.h"
