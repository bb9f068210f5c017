// The combat manager's adapters over the running battle's managers and states.
#include "battle/mode/procs/BattleWorlds.h"

#include "battle/map/BattleMapData.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/DatosUnidad.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateMelee.h"
#include "battle/troops/states/TropaStateApostar.h"
#include "audio/SoundManager.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/states/TropaStateMelee.h"
#include "core/math/Matrix4.h"
#include "core/messaging/Msg.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"

#include <cmath>
#include <numbers>

namespace game
{
namespace
{
// Answers the combat rules' questions about a running battle and carries out their orders on
// soldiers and battalions. One class reads the managers, the AI states and the scenario; the other
// changes melee states, sends kill messages and makes sounds and effects. Both find a melee state
// by casting the current state, so a soldier or troop doing something else yields null, and the
// call then does nothing or answers empty. Both hold raw pointers they do not own, which must
// outlive them when not null.
UnidadState_Melee* MeleeStateOf(const svcDatosUnidad& soldier)
{
    return dynamic_cast<UnidadState_Melee*>(soldier.m_State);
}

TropaState_Melee* MeleeStateOf(const svcDatosTropa& troop)
{
    return troop.m_pTropaAI != nullptr ? dynamic_cast<TropaState_Melee*>(troop.m_pTropaAI->GetState()) : nullptr;
}

// m_bDestino is not carried over, so a caller must test it first: an order without a destination
// has to become Wait or a null order, not a converted one.
SMeleeOrden ToOrden(const SMeleeOrder& order)
{
    SMeleeOrden orden;
    orden.m_PosDestino = order.m_Destino;
    orden.m_EnemigaID = order.m_EnemigoID;
    orden.m_SubCase = static_cast<int32_t>(order.m_SubCase);
    orden.m_Lucha = order.m_Lucha;
    orden.m_Combat = order.m_Combat;
    return orden;
}
} // namespace

// pUnidades goes only into m_Directory, which takes the soldier manager first and the troop
// manager second, the reverse of this constructor's order.
CBattleCombatWorld::CBattleCombatWorld(svcGestorTropas* pTropas, svcGestorUnidades* pUnidades,
                                       svcEscenario* pEscenario)
    : m_pTropas(pTropas), m_pEscenario(pEscenario), m_Directory(pUnidades, pTropas)
{
}

CTropaBase* CBattleCombatWorld::Troop(const svcDatosTropa& troop) const
{
    return m_pTropas != nullptr ? m_pTropas->FindTropa(troop.m_uIDTropa) : nullptr;
}

uint32_t CBattleCombatWorld::GetFirstTropaId() const
{
    return m_pTropas != nullptr ? m_pTropas->GetFirstTropaId() : 0;
}

uint32_t CBattleCombatWorld::GetNextTropaId(uint32_t idTropa) const
{
    return m_pTropas != nullptr ? m_pTropas->GetNextTropaId(idTropa) : 0;
}

uint32_t CBattleCombatWorld::GetStateAction(const svcDatosTropa& troop) const
{
    return troop.m_pTropaAI != nullptr ? troop.m_pTropaAI->GetCurrentAction() : kAccionParada;
}

const SMeleeStateView* CBattleCombatWorld::GetMeleeState(const svcDatosTropa& troop) const
{
    const TropaState_Melee* state = MeleeStateOf(troop);
    if (state == nullptr)
        return nullptr;
    // The answer is a copy in the one shared view: asking for one troop and then another leaves
    // both pointers on the second troop's values, so copy what must last.
    m_MeleeView.m_SubCase = static_cast<uint32_t>(state->m_SubCase);
    m_MeleeView.m_TargetID = static_cast<uint32_t>(state->m_TargetID);
    m_MeleeView.m_Combat = state->m_Combat;
    return &m_MeleeView;
}

const SPostedStateView* CBattleCombatWorld::GetPostedState(const svcDatosTropa& troop) const
{
    const ITropaState* state = troop.m_pTropaAI != nullptr ? troop.m_pTropaAI->GetState() : nullptr;
    const auto* posted = dynamic_cast<const TropaState_Apostar*>(state);
    if (posted == nullptr)
        return nullptr;
    m_PostedView.m_IdxUbicsSet = posted->m_IdxUbicsSet;
    m_PostedView.m_bInnerMelee = posted->IsMeleeInside();
    return &m_PostedView;
}

int32_t CBattleCombatWorld::GetUnitAction(const svcDatosUnidad& soldier) const
{
    return soldier.m_State != nullptr ? soldier.m_State->GetAction() : 0;
}

// 0 covers both a battalion that is not found and one without an engine; a caller cannot tell the
// two apart.
int32_t CBattleCombatWorld::GetEngineState(const svcDatosTropa& troop) const
{
    const CTropaBase* tropa = Troop(troop);
    return tropa != nullptr && tropa->m_motor != nullptr ? tropa->m_motor->GetState() : 0;
}

uint32_t CBattleCombatWorld::SideOf(const svcDatosTropa& troop, const TVector2& point) const
{
    // The bearing of the point from the troop's centre against its heading: within 45 degrees the front,
    // beyond 135 the rear, the right hand 1 and the left 0.
    const TVector2 d{point.x - troop.m_Center.x, point.y - troop.m_Center.y};
    // atan2 takes x before y, so angle 0 points along +y and grows towards +x, and m_Ang is
    // measured the same way: with heading 0, d = (10, 0) gives 90 degrees and side 1.
    float diff = std::atan2(d.x, d.y) - troop.m_Ang;
    // Brings the difference into -180 to 180 degrees, without which the comparisons fail across
    // the wrap: a bearing of -170 against a heading of 170 gives -340, which becomes 20 and counts
    // as the front.
    diff = std::remainder(diff, 2.0f * std::numbers::pi_v<float>);
    const float quarter = std::numbers::pi_v<float> / 4.0f;
    if (std::fabs(diff) <= quarter)
        return 2;
    if (std::fabs(diff) >= 3.0f * quarter)
        return 3;
    return diff > 0.0f ? 1 : 0;
}

bool CBattleCombatWorld::IsFatigued(const svcDatosTropa& troop) const
{
    return troop.m_pTropaAI != nullptr && troop.m_pTropaAI->IsFatigued();
}

float CBattleCombatWorld::GetGroundHeight(const TPosMundo& position) const
{
    // The map position is two-dimensional, so its pos.y is the second ground coordinate, not a
    // height.
    return m_pEscenario != nullptr ? m_pEscenario->GetGroundHeightAt(position.pos.x, position.pos.y) : 0.0f;
}

const TModulo* CBattleCombatWorld::FindModulo(uint32_t idEdificio, uint32_t idModulo) const
{
    if (m_pEscenario == nullptr)
        return nullptr;
    const CConstruccion* edificio = m_pEscenario->GetObjetosMapa().GetConstruccion(idEdificio);
    return edificio != nullptr ? edificio->GetModulo(idModulo) : nullptr;
}

CNavMap* CBattleCombatWorld::GetNavMap() const
{
    return m_pEscenario != nullptr ? m_pEscenario->GetBattleMapData().GetNavMap() : nullptr;
}

const CBattleMapData* CBattleCombatWorld::GetBattleMapData() const
{
    return m_pEscenario != nullptr ? &m_pEscenario->GetBattleMapData() : nullptr;
}

CTropaBase* CBattleMeleeWorld::FindTroop(uint32_t idTropa) const
{
    return m_pTropas != nullptr ? m_pTropas->FindTropa(idTropa) : nullptr;
}

// Leaves out untouched when it returns false, so the caller must look at the result before reading
// the view.
bool CBattleMeleeWorld::GetUnitMeleeState(const svcDatosUnidad& soldier, SUnidadMeleeView& out) const
{
    const UnidadState_Melee* state = MeleeStateOf(soldier);
    if (state == nullptr)
        return false;
    out.m_MarcadaParaAsesinar = state->m_MarcadaParaAsesinar;
    out.m_MarcadaParaMorir = state->m_MarcadaParaMorir;
    out.m_PosDestino = state->m_PosDestino;
    out.m_Combat = state->m_Combat;
    return true;
}

// Works only on a soldier already in a melee state; one in another state ignores the order, and
// ChangeToMelee is the way to bring him in.
void CBattleMeleeWorld::TakeOrder(svcDatosUnidad& soldier, const SMeleeOrder& order)
{
    if (UnidadState_Melee* state = MeleeStateOf(soldier))
    {
        if (order.m_bDestino)
            state->TakeOrder(ToOrden(order));
        else
            state->Wait();
    }
}

void CBattleMeleeWorld::ChangeToMelee(svcDatosUnidad& soldier, const SMeleeOrder& order)
{
    CUnidadBase* unidad = m_pUnidades != nullptr ? m_pUnidades->FindUnidad(soldier.m_uIDUnidad) : nullptr;
    if (unidad == nullptr)
        return;
    // orden lives on this stack frame, so the pointer given to ChangeState is good only during the
    // call; a null one stands for an order without a destination.
    const SMeleeOrden orden = ToOrden(order);
    unidad->ChangeState(::kAccionMelee, order.m_bDestino ? &orden : nullptr, StrHandle(), true);
}

void CBattleMeleeWorld::Wait(svcDatosUnidad& soldier)
{
    if (UnidadState_Melee* state = MeleeStateOf(soldier))
        state->Wait();
}

void CBattleMeleeWorld::ContinueFight(svcDatosUnidad& soldier, uint32_t idEnemigo, SMeleeLuchaUnidades* lucha)
{
    if (UnidadState_Melee* state = MeleeStateOf(soldier))
        state->ContinueFight(idEnemigo, lucha);
}

// Cuts the soldier's links to m_Combat and m_Lucha but keeps him in the melee state; changing that
// state is left to other calls.
void CBattleMeleeWorld::ClearMelee(svcDatosUnidad& soldier)
{
    if (UnidadState_Melee* state = MeleeStateOf(soldier))
    {
        state->m_Combat = nullptr;
        state->m_Lucha = nullptr;
    }
}

void CBattleMeleeWorld::ClearMelee(svcDatosTropa& troop)
{
    if (TropaState_Melee* state = MeleeStateOf(troop))
        state->m_Combat = nullptr;
}

void CBattleMeleeWorld::OnOpponentLeft(svcDatosTropa& troop, uint32_t idLeaving, uint32_t idReplacement)
{
    // An idReplacement of 0 means that nobody takes the leaving troop's place, and goes on as null
    // without a lookup.
    if (TropaState_Melee* state = MeleeStateOf(troop))
        state->OnOpponentLeft(FindTroop(idLeaving), idReplacement != 0 ? FindTroop(idReplacement) : nullptr);
}

void CBattleMeleeWorld::StopRangedAttack(svcDatosTropa& troop)
{
    // Only a troop attacking at a distance is stopped; without this test a troop in any other
    // state, melee included, would be thrown out of it too.
    if (troop.m_pTropaAI != nullptr && troop.m_pTropaAI->GetCurrentAction() == kTropaAtacandoADistancia)
        troop.m_pTropaAI->ChangeState(kTropaParada, nullptr, StrHandle(), true);
}

void CBattleMeleeWorld::KillSoldier(svcDatosTropa& troop, svcDatosUnidad& soldier)
{
    // The troop's AI takes the soldier himself, never his number: a number would be dropped as no soldier of
    // its own, and the doomed man would stand in the melee for good.
    CUnidadBase* unidad = m_pUnidades != nullptr ? m_pUnidades->FindUnidad(soldier.m_uIDUnidad) : nullptr;
    if (troop.m_pTropaAI == nullptr || unidad == nullptr)
        return;
    const sMsg matar = sMsg::Make(::kMsgMatarUnidad, MsgParamFromPtr(unidad), 1, 1);
    troop.m_pTropaAI->OnMessage(&matar);
}

// Returns 0 for a null name, otherwise the instance to hand to StopSound.
uint32_t CBattleMeleeWorld::PlaySound(const char* name, const TVector3& position)
{
    return name != nullptr ? GetSoundManager().Play(StrHandle(name), &position, 1.0f) : 0;
}

void CBattleMeleeWorld::StopSound(uint32_t instance)
{
    GetSoundManager().StopSound(instance);
}

void CBattleMeleeWorld::SpawnMeleeEffect(const TVector3& position, float degrees)
{
    CGrxScene* scene = GetScene();
    if (scene == nullptr || m_pDatos == nullptr || !m_pDatos->m_EfectoMelee)
        return;
    auto* efecto = dynamic_cast<CGrxParticles*>(scene->CreateObject(kGrxParticles));
    if (efecto == nullptr)
        return;
    // The name is an effect of the definition file, else a model file of its own.
    constexpr uint32_t kCache = 2;
    if (const SEffectRecord* record = GetEffectTable().GetNamedRecord(m_pDatos->m_EfectoMelee.Text()))
        efecto->InitFromRecord(*record, kCache);
    else
        efecto->AddModel(m_pDatos->m_EfectoMelee, false, kCache);
    efecto->Restart();
    efecto->SetDuration(6.0f);
    TMatrix4 mundo;
    TMatrix4 paso;
    // The turn is built first and the shift multiplied in after it, so the effect turns on its own
    // spot and is then moved to position; in the other order it would swing around the world's
    // origin. An angle of 90 degrees becomes about 1.571 radians.
    MatrixRotationY(mundo, degrees * std::numbers::pi_v<float> / 180.0f);
    MatrixTranslation(paso, position.x, position.y, position.z);
    MatrixMultiplyInPlace(mundo, paso);
    efecto->SetTransform(mundo);
}
} // namespace game

#include "platform/Safeguards.h"
