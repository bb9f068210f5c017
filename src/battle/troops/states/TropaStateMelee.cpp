// The battalion in melee and the gun crews' melee.
#include "battle/troops/states/TropaStateMelee.h"

#include "app/builtins/BattleEffects.h"
#include "battle/movement/combat/GestorCombate.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/PlayerSound.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateMelee.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "battle/troops/states/TropaStateIrADestino.h"
#include "core/math/Matrix4.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxTroopGroup.h"

#include <algorithm>
#include <cmath>

namespace
{
// Written to m_EstadoFormacion once a charge reaches run distance. HandleMessage holds off
// formation orders while it is set, and Impact takes no loss of its own from an enemy showing it,
// because two charging battalions settle each other's counts at contact.
constexpr uint32_t kFormacionCargando = 64;
constexpr uint32_t kFormacionEnMelee = 256;
constexpr uint32_t kEstadoCuadro = 16;
constexpr uint32_t kMeleeAccionCorrer = 0x100;
// Action bit tested in Update: a battalion without it ends the state as done when the enemy is
// posted.
constexpr uint32_t kAccionEntrarEdificio = 0x400;
constexpr float kRangoCargaMaximo = 1000.0f;
// RunInPoint aims this far beyond the enemy's centre, so the run carries through the enemy instead
// of stopping at it.
constexpr float kAdelantoPuntoCarrera = 200.0f;
// A squared distance, compared without a root: 4000 is a radius of about 63 units.
constexpr float kLlegadaUnidad2 = 4000.0f;
constexpr float kEscalaEfectoCarga = 6.0f;
constexpr float kMeleeTwoPi = 6.2831853f;

/// Start-up intervals in steps: the impact effect and the run-in point.
uint32_t StepsOfMelee(float seconds)
{
    // Truncates and never answers less than 1: at a rate of 20, 0.5 s gives 10 steps, while at a
    // rate of 1 it would give 0 and is raised to 1, so the counters compared with it still fire.
    const uint32_t fps = GetGameTimer().GetRate();
    return std::max(1u, static_cast<uint32_t>(static_cast<float>(fps) * seconds));
}

// Squared on purpose: compare it only with squared limits. The y of the 2D vector is the ground's
// second axis.
float Dist2Melee(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

CTropaAI* AIOfMelee(const CTropaBase* tropa)
{
    return tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
}

uint32_t ActionOf(const CTropaBase* tropa)
{
    // A missing battalion answers as standing still, so callers can compare actions without a null
    // test first.
    return tropa != nullptr ? tropa->GetStateAction() : static_cast<uint32_t>(kTropaParada);
}

TropaState_Melee* MeleeStateOf(const CTropaBase* tropa)
{
    const CTropaAI* ai = AIOfMelee(tropa);
    // Null covers three cases alike: no battalion, no AI, or a current state that is not this
    // melee.
    return ai != nullptr ? dynamic_cast<TropaState_Melee*>(ai->GetState()) : nullptr;
}

uint32_t SoldierCount(const CTropaBase* tropa)
{
    return tropa != nullptr ? static_cast<uint32_t>(tropa->m_svcDatosTropa.m_Unidades.size()) : 0;
}

bool IsDead(const CTropaBase* tropa)
{
    // A battalion that can no longer be found counts as dead; that is how Update notices an enemy
    // that has vanished.
    return tropa == nullptr || ActionOf(tropa) == kTropaMuerta || tropa->m_svcDatosTropa.m_VidaActual <= 0;
}

void SendTo(CTropaAI* ai, uint32_t msg, MsgParam p1, MsgParam p2, MsgParam p3 = 0)
{
    // A null AI drops the message silently. Otherwise OnMessage is called directly, so its
    // effects, a loss included, may already show when this returns; copy beforehand whatever you
    // still need from the receiver.
    if (ai == nullptr)
        return;
    sMsg m;
    m.m_uMsg = msg;
    m.m_P1 = p1;
    m.m_P2 = p2;
    m.m_P3 = p3;
    ai->OnMessage(&m);
}

void Kill(CTropaAI* ai, CUnidadBase* soldier, uint32_t cause)
{
    // The cause is 4 for victims of the charge's impact and 0 for those of bouts and of casualties
    // dealt by rank.
    SendTo(ai, kMsgMatarUnidad, MsgParamFromPtr(soldier), 1, cause);
}

/// Picks one of the list at random and takes it out; null once the list is empty.
CUnidadBase* TakeRandom(std::vector<CUnidadBase*>& list)
{
    if (list.empty())
        return nullptr;
    // The clamp keeps the index inside the list even if the draw answered its size; the same clamp
    // must be used for reading and erasing, or a different soldier would be removed from the one
    // returned.
    const auto i = static_cast<size_t>(RandomRange(0, static_cast<int32_t>(list.size()) - 1));
    CUnidadBase* chosen = list[std::min(i, list.size() - 1)];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(std::min(i, list.size() - 1)));
    return chosen;
}

/// The slot order of the casualties: each rank from the middle outwards, centre first, then alternately
/// one to each side.
std::vector<int32_t> FrontRankOrder(uint32_t filas, uint32_t columnas)
{
    std::vector<int32_t> orden;
    orden.reserve(static_cast<size_t>(filas) * columnas);
    const auto c = static_cast<int32_t>(columnas);
    for (int32_t fila = 0; fila < static_cast<int32_t>(filas); ++fila)
    {
        // With 5 columns the centre is 2 and the first rank comes out as 2, 1, 3, 0, 4; the second
        // starts at 7. With 4 columns the centre rounds down to 1, giving 1, 0, 2, 3, where the
        // bounds tests skip the slot missing on the left.
        const int32_t centro = (c - 1) / 2;
        orden.push_back(fila * c + centro);
        for (int32_t d = 1; d < c; ++d)
        {
            if (centro - d >= 0)
                orden.push_back(fila * c + centro - d);
            if (centro + d < c)
                orden.push_back(fila * c + centro + d);
        }
    }
    return orden;
}

/// Deals an amount in hundredths of soldiers to the battalion, front rank first.
void DealCasualties(CTropaBase* tropa, int32_t amount, uint32_t attacker)
{
    // Whole soldiers are killed by slot and the rest goes on as a kMsgBajas amount: 250 kills two
    // and sends 50. If just one slot yields a soldier, 150 is sent, so nothing of the amount is
    // lost.
    CTropaAI* ai = AIOfMelee(tropa);
    if (ai == nullptr || amount <= 0)
        return;
    const game::svcDatosTropa& datos = tropa->m_svcDatosTropa;
    // With formation state 0 no slots are consulted; the whole amount goes as one message.
    if (datos.m_EstadoFormacion == 0)
    {
        SendTo(ai, kMsgBajas, static_cast<MsgParam>(amount), attacker);
        return;
    }
    // Capped at the head count: 1000 against 6 soldiers picks at most 6, and at least 400 remains
    // to be sent.
    const auto soldados = std::min<uint32_t>(static_cast<uint32_t>(amount / 100), SoldierCount(tropa));
    std::vector<CUnidadBase*> elegidos;
    for (const int32_t slot : FrontRankOrder(datos.m_FormacionAct.m_Filas, datos.m_FormacionAct.m_Columnas))
    {
        if (elegidos.size() >= soldados)
            break;
        const game::svcDatosUnidad* en = ai->SoldierAtSlot(slot);
        CUnidadBase* unidad = en != nullptr ? ai->FindSoldier(en->m_uIDUnidad) : nullptr;
        // A slot may yield no soldier, and the search keeps one soldier reached through two slots
        // from being counted twice.
        if (unidad != nullptr && std::find(elegidos.begin(), elegidos.end(), unidad) == elegidos.end())
            elegidos.push_back(unidad);
    }
    // Killing starts after the choice is complete, so no slot is looked up in a battalion that is
    // already losing men.
    for (CUnidadBase* unidad : elegidos)
        Kill(ai, unidad, 0);
    // Computed from the soldiers really chosen, not from the number wanted, which is what carries
    // unfilled slots over into the message.
    const int32_t resto = amount - static_cast<int32_t>(elegidos.size()) * 100;
    if (resto > 0)
        SendTo(ai, kMsgBajas, static_cast<MsgParam>(resto), attacker);
}

std::vector<TVector2> Positions(const std::vector<CUnidadBase*>& soldiers)
{
    // Keeps the order of the soldiers: CollectMeetingSoldiers uses an index into this list as an
    // index into theirs.
    std::vector<TVector2> out;
    out.reserve(soldiers.size());
    for (const CUnidadBase* s : soldiers)
        out.push_back(s->m_svcDatosUnidad.m_Pos.pos);
    return out;
}

/// The charge's effect, named in the battle data, at the soldier's place.
void ChargeEffect(const StrHandle& effect, const CUnidadBase& soldier)
{
    const game::CGrxUnitModel* modelo = soldier.m_svcDatosUnidad.m_pGrx;
    // An unnamed effect gives -1 here, which the test below treats like an unknown one: nothing is
    // shown.
    const int32_t indice = effect.Id() != 0 ? FindBattleEffect(effect.Text()) : -1;
    if (game::GetScene() == nullptr || modelo == nullptr || indice < 0)
        return;
    game::CGrxParticles* efecto =
        game::CreateObjectFromDefinition(game::GetEffectTable(), static_cast<uint32_t>(indice), 2);
    if (efecto == nullptr)
        return;
    const TVector3 donde = modelo->GetPosition();
    TMatrix4 mundo;
    TMatrix4 paso;
    MatrixScaling(mundo, kEscalaEfectoCarga, kEscalaEfectoCarga, kEscalaEfectoCarga);
    MatrixTranslation(paso, donde.x, donde.y, donde.z);
    MatrixMultiplyInPlace(mundo, paso);
    efecto->SetTransform(mundo);
}
} // namespace

void FindMeetingSoldiers(const std::vector<TVector2>& a, const std::vector<TVector2>& b,
                         std::vector<uint32_t>& outA, std::vector<uint32_t>& outB)
{
    // Compares each soldier of a with each of b and answers indices, ascending and without repeats
    // in both lists. If a0 meets b2, and a1 meets b0 and b2, outA is 0, 1 and outB is filled as 2,
    // 0 and then sorted to 0, 2.
    outA.clear();
    outB.clear();
    std::vector<uint8_t> tomadoB(b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i)
    {
        bool tomadoA = false;
        for (size_t j = 0; j < b.size(); ++j)
        {
            // Exactly at the limit is not yet a meeting. The loop goes on after a hit, since one
            // soldier may meet several and each of them must be listed.
            if (Dist2Melee(a[i], b[j]) >= kMeleeDistanciaChoque2)
                continue;
            tomadoA = true;
            if (tomadoB[j] == 0)
            {
                tomadoB[j] = 1;
                outB.push_back(static_cast<uint32_t>(j));
            }
        }
        if (tomadoA)
            outA.push_back(static_cast<uint32_t>(i));
    }
    // The indices of b are found in the order in which soldiers of a touch them, so they need
    // sorting; those of a are already ascending.
    std::sort(outB.begin(), outB.end());
}

void CollectMeetingSoldiers(const std::vector<CUnidadBase*>& a, const std::vector<CUnidadBase*>& b,
                            std::vector<CUnidadBase*>& outA, std::vector<CUnidadBase*>& outB)
{
    // The output lists must not be the input lists: they are cleared before the inputs are read
    // back by index.
    std::vector<uint32_t> indicesA;
    std::vector<uint32_t> indicesB;
    FindMeetingSoldiers(Positions(a), Positions(b), indicesA, indicesB);
    outA.clear();
    outB.clear();
    for (const uint32_t i : indicesA)
        outA.push_back(a[i]);
    for (const uint32_t j : indicesB)
        outB.push_back(b[j]);
}

// Entering and leaving.

void TropaState_Melee::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    // Parameters of another type, or none, end the state at once as failed, before anything has
    // been changed that OnExit would have to undo.
    const auto* datosMelee = dynamic_cast<const sDatosMelee*>(pParams);
    if (m_TropaAI == nullptr || datosMelee == nullptr)
    {
        SetFinished(kTropaFinFallido);
        return;
    }
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    m_TargetID = static_cast<int32_t>(datosMelee->m_EnemigoID);
    m_Combat = static_cast<SMeleeCombat*>(datosMelee->m_pCombate);
    m_ThisTropa = m_TropaAI->GetTropa();
    // Looks the enemy up by m_TargetID, so the id must be assigned first.
    m_Target = FindTarget();
    datos.m_EnemigoID = datosMelee->m_EnemigoID;
    m_uIDEdificio = datosMelee->m_idEdificio;
    m_uIDModulo = datosMelee->m_idModulo;
    m_uIdxUbicSet = datosMelee->m_idSet;
    m_bEsperarMeleeExterior = datosMelee->m_bFuera;
    m_bCargar = datosMelee->m_bCarga;
    m_EmpezamosEnRangoMinimo = false;
    datos.m_NumUnidadesBeforeReform = static_cast<uint32_t>(datos.m_Unidades.size());
    // A combat handed over means the enemy has already opened it, as DrawEnemyIn does: the
    // approach and the contact are skipped and the battalion goes straight to the fighting.
    if (m_Combat != nullptr)
    {
        datos.m_bOrdenUsuarioGrupos = false;
        m_SubCase = kCombate;
        m_HuboMelee = true;
        MoveDirect(m_Combat->m_Pos.pos, datos.m_Ang);
        Restrict();
        return;
    }
    m_PosInicial = datos.m_Pos.pos;
    m_CentroTropaEnemiga = RunInPoint();
    // Equal points mean there is no ground to cover, for instance when the enemy's centre lies
    // exactly on this battalion's position, so the run is skipped and contact is resolved at the
    // next update.
    if (m_PosInicial.x == m_CentroTropaEnemiga.x && m_PosInicial.y == m_CentroTropaEnemiga.y)
    {
        Restrict();
        m_SubCase = kContacto;
    }
    else
        m_SubCase = kInicio;
}

void TropaState_Melee::OnExit(ITropaState* /*pNext*/)
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // The combat has to be left while the pointer is still held; clearing it afterwards keeps a
    // second exit from leaving it twice.
    if (m_Combat != nullptr)
        m_TropaAI->LeaveMelee(m_Combat);
    m_Combat = nullptr;
    datos.m_EnemigoID = kNingunId;
    // Only a battalion that really fought is gathered at its own centre, cries out if anyone is
    // left, and gets back its saved actions.
    if (m_HuboMelee)
    {
        MoveDirect(datos.m_Center, datos.m_Ang);
        if (!datos.m_Unidades.empty())
            m_TropaAI->WarCry(true);
        RestoreFlags();
    }
    else if (m_SubCase == kInicio || m_SubCase == kAcercandose)
        m_TropaAI->NotifyHudOrdersChanged();
    // Switching straight to another melee target, flagged in HandleMessage, does not throw the
    // battalion into disorder.
    if (!m_SiguienteEsNuevaOrdenCaC)
        m_TropaAI->SetChaos();
    // After a fight the ranks have to be formed again. Without one the state is put back to the
    // formation's own type, which also wipes the charging mark UpdateClosing may have set.
    if (m_HuboMelee)
        datos.m_FormacionAct.m_NecesitaReformar = true;
    else
        datos.m_EstadoFormacion = datos.m_FormacionAct.m_Tipo;
    ClearSubState(true);
}

// Queries.

bool TropaState_Melee::IsChargeRunning() const
{
    // True only during the approach, against an enemy not taking post, and with both the run
    // action and the ability to run.
    return m_SubCase == kAcercandose && ActionOf(m_Target) != kTropaApostar && m_TropaAI != nullptr &&
           m_TropaAI->HasAction(kMeleeAccionCorrer) && m_TropaAI->CanRun(false);
}

float TropaState_Melee::SquaredDistanceTo() const
{
    if (m_TropaAI == nullptr)
        return 0.0f;
    const TVector2& pos = m_TropaAI->Datos().m_Pos.pos;
    // A point of (0, 0) stands for none chosen yet; then the enemy's position is used. Zero is
    // also the answer when there is no enemy, so it does not by itself mean arrival.
    if (m_CentroTropaEnemiga.x != 0.0f || m_CentroTropaEnemiga.y != 0.0f)
        return Dist2Melee(pos, m_CentroTropaEnemiga);
    return m_Target != nullptr ? Dist2Melee(pos, m_Target->m_svcDatosTropa.m_Pos.pos) : 0.0f;
}

void TropaState_Melee::OnEnemyLeft(CTropaBase* leaving, CTropaBase* replacement)
{
    // Notices about battalions other than the current target are ignored.
    if (leaving == nullptr || leaving->m_svcDatosTropa.m_uIDTropa != static_cast<uint32_t>(m_TargetID))
        return;
    // The replacement is taken over in place: id, pointer and battle data change together and
    // fighting continues without a new approach.
    if (replacement != nullptr)
    {
        m_TargetID = static_cast<int32_t>(replacement->m_svcDatosTropa.m_uIDTropa);
        m_Target = replacement;
        if (m_TropaAI != nullptr)
            m_TropaAI->Datos().m_EnemigoID = replacement->m_svcDatosTropa.m_uIDTropa;
        m_HuboMelee = true;
        m_SubCase = kCombate;
        return;
    }
    // When the fight belongs to a building the melee is not ended here; Update sends the battalion
    // back to its post once the target counts as dead.
    if (m_uIDEdificio == -1)
        EndMelee();
}

// Helpers.

CTropaBase* TropaState_Melee::FindTarget() const
{
    // Resolves the enemy from its id, through the AI's own manager or else the current one. Update
    // repeats this on each running step instead of holding on to the pointer of the step before.
    svcGestorTropas* tropas = m_TropaAI != nullptr ? m_TropaAI->GetGestorTropas() : nullptr;
    if (tropas == nullptr)
        tropas = svcGestorTropas::GetCurrent();
    return tropas != nullptr ? tropas->FindTropa(static_cast<uint32_t>(m_TargetID)) : nullptr;
}

TVector2 TropaState_Melee::RunInPoint() const
{
    if (m_Target == nullptr || m_TropaAI == nullptr)
        return m_CentroTropaEnemiga;
    const TVector2& propia = m_TropaAI->Datos().m_Pos.pos;
    const TVector2& centro = m_Target->m_svcDatosTropa.m_Center;
    // An existing point is kept once this battalion is at least as near to it as the enemy is.
    // With the point at (800, 0) and the enemy at (600, 0), a battalion at (650, 0) keeps it;
    // recomputing with the enemy behind would turn the run round.
    const bool previo = m_CentroTropaEnemiga.x != 0.0f || m_CentroTropaEnemiga.y != 0.0f;
    if (previo && Dist2Melee(m_Target->m_svcDatosTropa.m_Pos.pos, m_CentroTropaEnemiga) >=
                      Dist2Melee(propia, m_CentroTropaEnemiga))
        return m_CentroTropaEnemiga;
    // The line from this battalion through the enemy's centre, extended by 200: from (0, 0)
    // towards (600, 0) the answer is (800, 0).
    const TVector2 d{centro.x - propia.x, centro.y - propia.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // With both on one spot there is no direction and the division would be by zero, so the centre
    // itself is the answer.
    if (len <= 0.0f)
        return centro;
    return {centro.x + d.x / len * kAdelantoPuntoCarrera, centro.y + d.y / len * kAdelantoPuntoCarrera};
}

bool TropaState_Melee::InChargeRange() const
{
    if (m_TropaAI == nullptr || m_Target == nullptr)
        return false;
    // A range of 1400 is cut to 1000 and compared as 1,000,000. The distance is taken to the
    // run-in point, which normally lies beyond the enemy's centre, and the straight segment to the
    // enemy must pass its test too.
    const float rango = std::min(m_TropaAI->ChargeRange(), kRangoCargaMaximo);
    const TVector2& pos = m_TropaAI->Datos().m_Pos.pos;
    return Dist2Melee(pos, m_CentroTropaEnemiga) <= rango * rango &&
           m_TropaAI->TestSegment(pos, m_Target->m_svcDatosTropa.m_Pos.pos, nullptr);
}

bool TropaState_Melee::InRunDistance() const
{
    if (m_TropaAI == nullptr)
        return false;
    // Measured to the run-in point like InChargeRange, but with no cap and no test of the ground
    // between.
    const float rango = m_TropaAI->RunDistance();
    return Dist2Melee(m_TropaAI->Datos().m_Pos.pos, m_CentroTropaEnemiga) <= rango * rango;
}

void TropaState_Melee::MoveDirect(const TVector2& point, float heading)
{
    CTropaBase* tropa = m_TropaAI != nullptr ? m_TropaAI->GetTropa() : nullptr;
    game::CNavMap* mapa = m_TropaAI != nullptr ? m_TropaAI->GetNavMap() : nullptr;
    // Sets the destination on the battalion directly, without StartMove, so it creates no movement
    // sub-state to wait for. Without a navigation map the destination carries only the bare point.
    if (tropa == nullptr)
        return;
    game::TPosMundo destino;
    destino.pos = point;
    if (mapa != nullptr)
        destino = mapa->Locate(point, m_TropaAI->Datos().m_uFlagsTipoTerreno);
    tropa->SetDestination(destino, heading, false);
}

void TropaState_Melee::Restrict()
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // A repeated call first puts the saved flags back. With flags 1111 and 0011 restricted, the
    // first call saves 1111 and leaves 1100; saving again without this step would record 1100 and
    // the two actions could never be restored. Changes made to the flags in between give way to
    // the saved ones.
    if (m_bFlagsGuardadas)
        datos.m_uFlagsAccionesDisponibles = m_StartingFlags;
    m_StartingFlags = datos.m_uFlagsAccionesDisponibles;
    m_bFlagsGuardadas = true;
    datos.m_uFlagsAccionesDisponibles &= ~kMeleeAccionesRestringidas;
    m_TropaAI->NotifyHudOrdersChanged();
}

void TropaState_Melee::RestoreFlags()
{
    // Does nothing unless Restrict has saved something, so several ways out of the state may call
    // it.
    if (m_TropaAI == nullptr || !m_bFlagsGuardadas)
        return;
    m_TropaAI->Datos().m_uFlagsAccionesDisponibles = m_StartingFlags;
    m_bFlagsGuardadas = false;
    m_TropaAI->NotifyHudOrdersChanged();
}

void TropaState_Melee::StartRun(bool quickStart, uint32_t moveAction)
{
    // Assumes m_TropaAI is set, which Update has checked before any phase runs. Passing this state
    // lets the movement run beneath it.
    m_TropaAI->StartMove(m_CentroTropaEnemiga, moveAction, false, 0.0f, true, 0.0f, 0, 0.0f, quickStart, this,
                         0);
}

// The update.

void TropaState_Melee::Update()
{
    // The movement below runs first, so the phases judge its result of this same step. They go
    // from start through closing and contact to combat; a charge thrown back by a square goes from
    // closing to falling back instead.
    if (m_SubState != nullptr)
        m_SubState->Update();
    if (m_Finished != kTropaFinEnCurso || m_TropaAI == nullptr)
        return;
    m_Target = FindTarget();
    // The clash is heard once, in the step after Impact first detects a meeting, with a sound
    // chosen by troop class.
    if (m_LanzarSonidoChoque && m_CollisionDetected && m_ThisTropa != nullptr)
    {
        PlayerSoundAt(StrHandle(m_TropaAI->Datos().m_ClaseTropa == 1 ? "S_CAB_CHOQUE" : "S_INF_CHOQUE"),
                      *m_ThisTropa, true);
        m_LanzarSonidoChoque = false;
    }
    if (IsDead(m_Target))
    {
        // -1 stands for no building. Otherwise the battalion goes back to the post it came from,
        // with building, module and entrance as they were given on entering.
        if (m_uIDEdificio == -1)
        {
            EndMelee();
            return;
        }
        ClearSubState(true);
        sDatosApostar volver;
        volver.m_idEdificio = m_uIDEdificio;
        volver.m_idModulo = m_uIDModulo;
        volver.m_Entrada = m_uIdxUbicSet;
        // Replaces this state, so nothing of it may be used after the call.
        m_TropaAI->ChangeState(kTropaApostar, &volver, StrHandle(), true);
        return;
    }
    const uint32_t suAccion = ActionOf(m_Target);
    // An enemy posted out of reach ends the melee as done when this battalion lacks the action to
    // enter buildings.
    if ((suAccion == kTropaApostar || suAccion == kTropaAtacandoApostado ||
         suAccion == kTropaMeleeApostado) &&
        !m_TropaAI->HasAction(kAccionEntrarEdificio))
    {
        SetFinished(kTropaFinHecho);
        return;
    }
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    // The enemy has taken post while this battalion is outside any building: the attack becomes an
    // assault on that building, and the phases below are skipped for this step.
    if (suAccion == kTropaApostar && datos.m_idEdificio == kNingunId &&
        m_Target->m_svcDatosTropa.m_uIDTropa == datos.m_EnemigoID)
    {
        const game::svcDatosTropa& suyos = m_Target->m_svcDatosTropa;
        m_TropaAI->AssaultBuilding(suyos.m_uIDTropa, suyos.m_idEdificio, suyos.m_idModulo);
        return;
    }
    switch (m_SubCase)
    {
    case kInicio:
        UpdateStart();
        break;
    case kAcercandose:
        UpdateClosing();
        break;
    case kContacto:
        UpdateContact();
        break;
    case kCombate:
        UpdateCombat();
        break;
    case kRetirada:
        UpdateFallingBack();
        break;
    default:
        break;
    }
}

void TropaState_Melee::UpdateStart()
{
    // Without a charge there is no run and no impact; contact is resolved at the next update.
    if (!m_bCargar)
    {
        m_SubCase = kContacto;
        return;
    }
    if (m_Target != nullptr)
        m_SubCase = kAcercandose;
    // Already within range there is no room for a charge, so contact follows directly. Against a
    // square or an enemy in melee the battalion still runs, but the mark set below makes Impact
    // work out no charge damage for either side.
    if (InChargeRange())
    {
        const uint32_t suAccion = ActionOf(m_Target);
        if (suAccion != kTropaCuadro && suAccion != kTropaMelee)
        {
            m_SubCase = kContacto;
            return;
        }
        m_EmpezamosEnRangoMinimo = true;
    }
    const bool rapido = InRunDistance();
    if (rapido)
        MoveDirect(m_TropaAI->Datos().m_Center, m_TropaAI->Datos().m_Ang);
    StartRun(rapido, 4);
}

bool TropaState_Melee::HalfArrived() const
{
    // A soldier has arrived when his engine is idle or he is within about 63 units of his place. 3
    // of 5 is enough and 2 of 5 is not (4 < 5); a battalion with no soldiers counts as arrived.
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    size_t llegados = 0;
    for (const CUnidadBase* s : soldados)
    {
        const bool quieto = s->m_motor == nullptr || s->m_motor->GetState() != game::MOTOR_EJECUTANDO;
        if (quieto || Dist2Melee(s->m_svcDatosUnidad.m_Pos.pos, s->m_svcDatosUnidad.m_LocDestino.pos) <=
                          kLlegadaUnidad2)
            ++llegados;
    }
    return llegados * 2 >= soldados.size();
}

void TropaState_Melee::UpdateClosing()
{
    // The enemy may move, so the run-in point is reconsidered twice a second rather than at each
    // step.
    if (++m_ActualizarPosTicksCounter >= static_cast<int32_t>(StepsOfMelee(0.5f)))
    {
        m_ActualizarPosTicksCounter = 0;
        const TVector2 nuevo = RunInPoint();
        // Small shifts are ignored, so the route is not ordered anew for nothing. A larger one
        // redirects the movement in progress, or starts a new one if none is running, and ends the
        // step.
        if (Dist2Melee(nuevo, m_CentroTropaEnemiga) > kMeleeDistanciaChoque2)
        {
            m_CentroTropaEnemiga = nuevo;
            if (auto* ir = dynamic_cast<TropaState_IrADestino*>(m_SubState))
                ir->RetargetTo(nuevo);
            else
                StartRun(true, 4);
            return;
        }
    }
    // No movement left, or one that has finished, both mean that the run is over.
    const bool movido = m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso;
    const CTropaBase* tropa = m_TropaAI->GetTropa();
    const bool motorParado =
        tropa == nullptr || tropa->m_motor == nullptr || tropa->m_motor->GetState() != game::MOTOR_EJECUTANDO;
    // Guns are not met with an impact or a square test: contact comes at range, and a run that
    // stopped short is started again. The target cannot be null here, since Update has already
    // returned for a dead or missing one.
    if (m_Target->m_svcDatosTropa.m_ClaseTropa == CTropaBase::kClaseArtilleria)
    {
        if (InChargeRange())
            m_SubCase = kContacto;
        else if (movido || motorParado)
            m_SubCase = kInicio;
        return;
    }
    // The run ends when it has stopped with half the men in place, or when the clash has happened
    // and both damage counts are used up.
    if (((movido || motorParado) && HalfArrived()) ||
        (m_CollisionDetected && m_ChargeDamage == 0 && m_ChargeDamageOwn == 0))
    {
        SquareTest();
        return;
    }
    const float distancia =
        std::sqrt(Dist2Melee(m_TropaAI->Datos().m_Pos.pos, m_Target->m_svcDatosTropa.m_Pos.pos));
    // Sent on each closing step that gets this far, so the enemy can react to the distance left.
    SendTo(AIOfMelee(m_Target), kMsgCargaAcercandose, m_TropaAI->Datos().m_uIDTropa,
           MsgParamFromFloat(distancia));
    if (!InRunDistance())
        return;
    // An enemy already fighting somebody else is joined as soon as it is in range, with no impact.
    const TropaState_Melee* suyo = MeleeStateOf(m_Target);
    if (suyo != nullptr && suyo->IsInCombat() &&
        suyo->m_TargetID != static_cast<int32_t>(m_TropaAI->Datos().m_uIDTropa) && InChargeRange())
    {
        m_SubCase = kContacto;
        return;
    }
    // Remembered for SquareTest, which needs to know whether the men arrived as a real charge
    // after the movement is over.
    m_CargaValida =
        ActionOf(m_Target) != kTropaApostar && m_TropaAI->IsChargeRunning() && m_TropaAI->CanRun(true);
    m_TropaAI->Datos().m_EstadoFormacion = kFormacionCargando;
    // The announcement, the new move action and the HUD refresh happen once per state, although
    // this point is reached on many steps.
    if (!m_YaHemosAvisadoCarga)
    {
        m_YaHemosAvisadoCarga = true;
        m_TropaAI->SetSquareChaos();
        m_TropaAI->NotifyHudOrdersChanged();
        if (auto* ir = dynamic_cast<TropaState_IrADestino*>(m_SubState))
            ir->SetMoveAction(4);
    }
    Impact();
}

void TropaState_Melee::Impact()
{
    std::vector<CUnidadBase*> propios = m_TropaAI->Soldiers();
    CTropaAI* suAI = AIOfMelee(m_Target);
    std::vector<CUnidadBase*> suyos = suAI != nullptr ? suAI->Soldiers() : std::vector<CUnidadBase*>{};
    std::vector<CUnidadBase*> chocanPropios;
    std::vector<CUnidadBase*> chocanSuyos;
    CollectMeetingSoldiers(propios, suyos, chocanPropios, chocanSuyos);
    if (chocanPropios.empty() && chocanSuyos.empty())
        return;
    // Both damage counts are worked out once, at the first meeting; later steps only spend them.
    if (!m_CollisionDetected)
    {
        const game::svcDatosTropa& suyo = m_Target->m_svcDatosTropa;
        const bool enCuadro = suyo.m_EstadoFormacion == kEstadoCuadro;
        // Must be known before the factor below is chosen, and SquareTest reads it again when the
        // run ends.
        if (enCuadro)
            m_RompeCuadro = m_TropaAI->ChargeBreaksSquare(*m_Target);
        if (suyo.m_ClaseTropa != CTropaBase::kClaseArtilleria && !m_EmpezamosEnRangoMinimo &&
            !m_TropaAI->IsTerrainBlocking())
            m_ChargeDamage = m_TropaAI->ChargeDamage(*m_Target, *m_ThisTropa);
        if (suyo.m_EstadoFormacion != kFormacionCargando && !m_EmpezamosEnRangoMinimo)
        {
            // The share of the enemy's damage suffered by the chargers. From a damage of 20 they
            // lose 2 normally, 6 when breaking a square and all 20 when the square holds.
            // Fractions are cut: 15 × 0.1 gives 1.
            const float factor = !enCuadro ? 0.1f : m_RompeCuadro ? 0.3f : 1.0f;
            m_ChargeDamageOwn = static_cast<int32_t>(
                static_cast<float>(m_TropaAI->ChargeDamage(*m_ThisTropa, *m_Target)) * factor);
        }
        m_CollisionDetected = true;
    }
    if (++m_CrearHumoTicksCounter >= static_cast<int32_t>(StepsOfMelee(0.2f)))
    {
        m_CrearHumoTicksCounter = 0;
        const svcDatosBatalla* datosBatalla = m_TropaAI->GetDatosBatalla();
        // A copy, because TakeRandom removes what it picks and the original list is still needed
        // to choose victims.
        std::vector<CUnidadBase*> candidatos = chocanPropios;
        for (int32_t n = 0; n < 2 && datosBatalla != nullptr; ++n)
            if (const CUnidadBase* s = TakeRandom(candidatos))
                ChargeEffect(datosBatalla->m_EfectoCarga, *s);
    }
    // Losses are dealt on every second passage: the first raises the counter to 1 and leaves, the
    // second reaches 2 and resets it. This spreads the casualties over the run instead of felling
    // them together.
    if (++m_FrameCount <= 1 || (m_ChargeDamage <= 0 && m_ChargeDamageOwn <= 0))
        return;
    m_FrameCount = 0;
    // A tired battalion deals nothing during the run, but the counts remain and UpdateContact
    // deals them.
    if (m_TropaAI->IsFatigued())
        return;
    // An emptied list stops the picking; what is left falls at contact.
    while (m_ChargeDamage > 0)
    {
        CUnidadBase* victima = TakeRandom(chocanSuyos);
        if (victima == nullptr)
            break;
        --m_ChargeDamage;
        Kill(suAI, victima, 4);
    }
    while (m_ChargeDamageOwn > 0)
    {
        CUnidadBase* victima = TakeRandom(chocanPropios);
        if (victima == nullptr)
            break;
        --m_ChargeDamageOwn;
        Kill(m_TropaAI, victima, 4);
    }
}

void TropaState_Melee::SquareTest()
{
    const game::svcDatosTropa& suyo = m_Target->m_svcDatosTropa;
    // Either sign is enough: the formation state or the square action.
    const bool enCuadro = suyo.m_EstadoFormacion == kEstadoCuadro || ActionOf(m_Target) == kTropaCuadro;
    // Only an unbroken square throws the battalion back, and then only a valid charge or one on
    // blocking terrain. All other cases go on to contact.
    if (enCuadro && !m_RompeCuadro && (m_CargaValida || m_TropaAI->IsTerrainBlocking()))
    {
        Bounce();
        return;
    }
    ClearSubState(true);
    m_SubCase = kContacto;
}

void TropaState_Melee::Bounce()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const TVector2 t = m_Target != nullptr ? m_Target->m_svcDatosTropa.m_Pos.pos : datos.m_Pos.pos;
    // Points from the enemy to where the charge began, so the retreat goes back the way it came.
    const TVector2 v{m_PosInicial.x - t.x, m_PosInicial.y - t.y};
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    TVector2 u{};
    TVector2 retirada{};
    // A charge begun too close retreats to the full bounce distance along the same line. If it
    // began on the enemy's very spot there is no direction and a random one is drawn, which also
    // avoids dividing by zero.
    if (len < kMeleeDistanciaRebote)
    {
        if (len > 0.0f)
            u = {v.x / len, v.y / len};
        else
        {
            const float a = static_cast<float>(RandomRange(0, 360)) * (kMeleeTwoPi / 360.0f);
            u = {std::sin(a), std::cos(a)};
        }
        retirada = {t.x + u.x * kMeleeDistanciaRebote, t.y + u.y * kMeleeDistanciaRebote};
    }
    else
    {
        u = {v.x / len, v.y / len};
        retirada = m_PosInicial;
    }
    const TVector2 cerca{t.x + u.x * kMeleeDistanciaReboteCerca, t.y + u.y * kMeleeDistanciaReboteCerca};
    if (game::CNavMap* mapa = m_TropaAI->GetNavMap())
        retirada = mapa->Locate(retirada, datos.m_uFlagsTipoTerreno).pos;
    datos.m_NumUnidadesBeforeReform = static_cast<uint32_t>(datos.m_Unidades.size());
    // The heading points away from the enemy and is measured from the y axis, matching the sine
    // and cosine order above: u = (1, 0) gives a quarter turn.
    MoveDirect(cerca, std::atan2(u.x, u.y));
    m_TropaAI->StartMove(retirada, 2, false, 0.0f, true, 0.0f, 0, 0.0f, true, this, 0);
    m_TropaAI->AssignSlots(datos.m_FormacionAct, 2);
    if (datos.m_FormacionAct.m_NecesitaReformar && m_TropaAI->IsFormationAvailable(7, true))
        m_TropaAI->ChangeFormationHere(m_TropaAI->BestLineKind(true), 5, false);
    m_TropaAI->RetreatCry(true);
    Restrict();
    // Taken after Restrict, so that UpdateFallingBack can tell when something else has altered the
    // flags.
    m_FlagsDeHuida = datos.m_uFlagsAccionesDisponibles;
    m_SubCase = kRetirada;
}

void TropaState_Melee::UpdateContact()
{
    // Counted before any loss is dealt; the tests below compare against it to see whether this
    // battalion has been wiped out.
    const uint32_t propios = SoldierCount(m_ThisTropa);
    const uint32_t miId = m_TropaAI->Datos().m_uIDTropa;
    // Charge damage is in whole soldiers and DealCasualties takes hundredths, so 3 is passed as
    // 300.
    DealCasualties(m_Target, m_ChargeDamage * 100, miId);
    m_ChargeDamage = 0;
    if (TropaState_Melee* suyo = MeleeStateOf(m_Target))
    {
        // Its counts are taken before any loss is dealt: losses may change its state.
        const uint32_t suId = m_Target->m_svcDatosTropa.m_uIDTropa;
        const int32_t suyas = suyo->m_ChargeDamageOwn;
        const int32_t contra = suyo->m_ChargeDamage;
        // Both charges are settled by whichever side reaches contact first. Clearing the enemy's
        // counts keeps its own contact from dealing them again.
        suyo->m_ChargeDamageOwn = 0;
        suyo->m_ChargeDamage = 0;
        DealCasualties(m_Target, suyas * 100, miId);
        DealCasualties(m_ThisTropa, contra * 100, suId);
        // Losses at least equal to the starting strength, say 12 against 10 men, leave nobody to
        // go on, and the state may already have been replaced.
        if (contra > 0 && static_cast<uint32_t>(contra) >= propios)
            return;
    }
    const int32_t mias = m_ChargeDamageOwn;
    // Cleared before dealing, since the losses may change this battalion's state.
    m_ChargeDamageOwn = 0;
    DealCasualties(m_ThisTropa, mias * 100, m_Target->m_svcDatosTropa.m_uIDTropa);
    if (mias > 0 && static_cast<uint32_t>(mias) >= propios)
        return;
    ClearSubState(true);
    m_TropaAI->StopEngine();
    if (IsDead(m_Target))
    {
        EndMelee();
        return;
    }
    // While the enemy is in melee the state stays here and returns at each step; it ends as done
    // when that melee is over. It joins no combat itself.
    if (m_bEsperarMeleeExterior)
    {
        if (ActionOf(m_Target) != kTropaMelee)
            SetFinished(kTropaFinHecho);
        return;
    }
    m_HuboMelee = true;
    m_SubCase = kCombate;
    m_Combat = m_TropaAI->JoinMelee(m_Target->m_svcDatosTropa.m_uIDTropa);
    if (m_Combat != nullptr)
        MoveDirect(m_Combat->m_Pos.pos, m_TropaAI->Datos().m_Ang);
    if (m_ThisTropa != nullptr && m_ThisTropa->IsOwnedByLocalHuman())
        PlayerSoundAt(
            StrHandle(m_TropaAI->Datos().m_ClaseTropa == 1 ? "S_ENTER_MELEE_CAB" : "S_ENTER_MELEE_INF"),
            *m_ThisTropa, true);
    Restrict();
    // Comes after JoinMelee because the enemy is handed the combat stored in m_Combat.
    DrawEnemyIn();
}

void TropaState_Melee::DrawEnemyIn()
{
    const TropaState_Melee* suyo = MeleeStateOf(m_Target);
    // An enemy already in combat is left in it rather than restarted.
    if (suyo != nullptr && suyo->IsInCombat())
        return;
    CTropaAI* suAI = AIOfMelee(m_Target);
    if (suAI == nullptr)
        return;
    sDatosMelee datos;
    datos.m_EnemigoID = m_TropaAI->Datos().m_uIDTropa;
    datos.m_pCombate = m_Combat;
    datos.m_bCarga = m_bCargar;
    if (m_Target->m_svcDatosTropa.m_ClaseTropa == CTropaBase::kClaseArtilleria)
    {
        auto* canones = dynamic_cast<TropaState_Art_AtacandoADistancia*>(suAI->GetState());
        // Gun crews fight beneath their firing state instead of replacing it, and only when the
        // guns are ready and nothing else runs there; otherwise they are not drawn in now.
        if (canones != nullptr && canones->GunsReady() && canones->m_SubState == nullptr)
            canones->EnterMelee(datos);
        return;
    }
    // The parameters carry the combat, so the enemy's OnEnter goes directly to fighting and does
    // not charge in turn.
    suAI->ChangeState(kTropaMelee, &datos, StrHandle(), true);
}

bool TropaState_Melee::AllEngaged() const
{
    // One soldier outside the melee state, or still on his way, is enough to answer false; an
    // empty battalion answers true.
    for (const CUnidadBase* s : m_TropaAI->Soldiers())
    {
        const auto* melee = dynamic_cast<const UnidadState_Melee*>(s->GetState());
        if (melee == nullptr || !melee->m_HaLlegadoALuchar)
            return false;
    }
    return true;
}

void TropaState_Melee::UpdateCombat()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    ++m_FrameCount;
    // The counter keeps rising while men are still arriving, so an overdue bout falls on the first
    // step in which all are engaged.
    if (m_FrameCount >= static_cast<int32_t>(m_TropaAI->MeleeBoutInterval(m_Combat)) && AllEngaged())
    {
        Bout();
        m_FrameCount = 0;
    }
    // Spreads the cost per second over the steps: 3 per second at a rate of 30 is 0.1 a step. The
    // lower limit of 1 avoids dividing by zero.
    const float porPaso =
        datos.m_fGastoResistPorSegundo / static_cast<float>(std::max(1u, GetGameTimer().GetRate()));
    SendTo(m_TropaAI, kMsgCansancio, MsgParamFromFloat(porPaso), 0);
    datos.m_EstadoFormacion = kFormacionEnMelee;
}

void TropaState_Melee::UpdateFallingBack()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // If something else changed the available actions during the retreat, the restriction is
    // applied afresh and the new value recorded, so the comparison does not fire again at each
    // step.
    if (datos.m_uFlagsAccionesDisponibles != m_FlagsDeHuida)
    {
        Restrict();
        m_FlagsDeHuida = datos.m_uFlagsAccionesDisponibles;
    }
    if (m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso)
    {
        // OnExit restores the flags only after a real fight, so a retreat has to do it here before
        // finishing.
        RestoreFlags();
        ClearSubState(true);
        SetFinished(kTropaFinHecho);
    }
}

// Bouts and kills.

void TropaState_Melee::Bout()
{
    if (m_Target == nullptr)
        return;
    // The running total passes from bout to bout through this local; the casts keep whole numbers
    // only.
    int32_t acumulado = static_cast<int32_t>(m_DamageAccum);
    const int32_t bajas = m_TropaAI->ResolveMeleeBout(*m_Target, acumulado, m_Combat);
    m_DamageAccum = static_cast<float>(acumulado);
    CarryOutKills(bajas);
}

void TropaState_Melee::CarryOutKills(int32_t kills)
{
    CTropaAI* suAI = AIOfMelee(m_Target);
    if (suAI == nullptr || kills <= 0)
        return;
    // Never asks for more deaths than the enemy has soldiers.
    int32_t faltan = std::min<int32_t>(kills, static_cast<int32_t>(SoldierCount(m_Target)));
    std::vector<CUnidadBase*> suyos = suAI->Soldiers();
    // Gun crews are not paired off: victims are drawn at random and killed at once.
    if (m_Target->m_svcDatosTropa.m_ClaseTropa == CTropaBase::kClaseArtilleria)
    {
        for (; faltan > 0; --faltan)
            if (CUnidadBase* s = TakeRandom(suyos))
                Kill(suAI, s, 0);
            else
                break;
        return;
    }
    // Pairs of fighters whose opponent is not yet doomed.
    struct SPareja
    {
        UnidadState_Melee* m_Propio;
        CUnidadBase* m_PropioUnidad;
        UnidadState_Melee* m_Suyo;
    };
    std::vector<SPareja> parejas;
    for (CUnidadBase* s : m_TropaAI->Soldiers())
    {
        auto* propio = dynamic_cast<UnidadState_Melee*>(s->GetState());
        CUnidadBase* oponente = propio != nullptr ? m_TropaAI->FindSoldier(propio->m_EnemigaID) : nullptr;
        if (oponente == nullptr)
            oponente = propio != nullptr ? suAI->FindSoldier(propio->m_EnemigaID) : nullptr;
        auto* suyo = oponente != nullptr ? dynamic_cast<UnidadState_Melee*>(oponente->GetState()) : nullptr;
        // Leaves out opponents already doomed by an earlier bout and own soldiers who already have
        // a victim to finish.
        if (suyo != nullptr && !suyo->m_MarcadaParaMorir && !propio->m_MarcadaParaAsesinar)
            parejas.push_back({propio, s, suyo});
    }
    while (faltan > 0 && !parejas.empty())
    {
        const auto i = static_cast<size_t>(RandomRange(0, static_cast<int32_t>(parejas.size()) - 1));
        const SPareja p = parejas[std::min(i, parejas.size() - 1)];
        parejas.erase(parejas.begin() + static_cast<std::ptrdiff_t>(std::min(i, parejas.size() - 1)));
        // Another pair may share the doomed opponent.
        if (p.m_Suyo->m_MarcadaParaMorir)
            continue;
        // Paired deaths are marked rather than sent as kills, leaving the two soldiers' own states
        // to carry them out together.
        p.m_Propio->MarkToKill();
        p.m_Suyo->MarkToDie(p.m_PropioUnidad);
        --faltan;
    }
    // What the pairs could not cover falls on enemies with no opponent. With 3 kills and 2
    // separate pairs, the third is taken here. Soldiers facing someone or already dead are passed
    // over, and kills still left after that are dropped.
    for (CUnidadBase* s : suyos)
    {
        if (faltan <= 0)
            break;
        const auto* melee = dynamic_cast<const UnidadState_Melee*>(s->GetState());
        if (melee != nullptr && melee->m_EnemigaID != 0)
            continue;
        if (s->GetState() != nullptr && s->GetState()->GetAction() == kAccionMuerta)
            continue;
        Kill(suAI, s, 0);
        --faltan;
    }
}

// Ending.

void TropaState_Melee::EndMelee()
{
    if (m_Target != nullptr && m_Target->m_svcDatosTropa.m_ClaseTropa == CTropaBase::kClaseArtilleria)
    {
        ClearSubState(true);
        game::svcDatosTropa& datos = m_TropaAI->Datos();
        // With guns as the enemy, the battalion re-forms by itself only if no user order is
        // waiting.
        if (!datos.m_OrdenUsuario.m_Valid)
        {
            datos.m_FormacionAct.m_NecesitaReformar = true;
            m_TropaAI->Reform(true);
        }
        return;
    }
    // A battalion that never came to blows has no melee to conclude; it takes up its current
    // formation type again where it stands.
    if (m_HuboMelee)
        SetFinished(kTropaFinHecho);
    else
        m_TropaAI->ChangeFormationHere(m_TropaAI->Datos().m_FormacionAct.m_Tipo, 5, false);
}

// Messages.

bool TropaState_Melee::HandleMessage(const sMsg& msg)
{
    if (m_TropaAI == nullptr)
        return false;
    const uint32_t n = msg.m_uMsg;
    // During the retreat everything except losses and deaths is answered as handled, so no order
    // can interrupt it.
    if (m_SubCase == kRetirada)
        return n != kMsgBajas && n != kMsgMatarUnidad;
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    // This and the range tests below depend on the numeric order of the message codes; inserting
    // or moving a code changes which orders are held back.
    if (n <= kMsgFormarColumna && datos.m_EstadoFormacion == kFormacionCargando)
        return true;
    if (m_SubCase == kCombate &&
        (n <= kMsgFormarCuadro || n == kMsgParar || n == kMsgEncarar || n == kMsgMover ||
         n == kMsgMoverYEncarar || (n >= kMsgAtacarTropa && n <= kMsgApostar)))
        return true;
    if (ITropaState::HandleMessage(msg))
        return true;
    if (n == kMsgAtacarTropa && msg.m_P2 == 1)
    {
        // An order against the present target changes nothing. One against another is let through,
        // after marking it so that OnExit does not cause disorder.
        if (static_cast<int32_t>(msg.m_P1) == m_TargetID)
            return true;
        m_SiguienteEsNuevaOrdenCaC = true;
        return false;
    }
    if (n == kMsgAtacadoPor || n == kMsgEnemigoEnRango)
    {
        // Other enemies are no distraction while a forced user order stands, in combat, or when
        // the notice is about the target itself. Mere sightings are also ignored when the
        // automatism is active.
        if ((datos.m_OrdenUsuario.m_Valid && datos.m_bSiguienteOrdenObligada) || m_SubCase == kCombate ||
            static_cast<int32_t>(msg.m_P1) == m_TargetID ||
            (n == kMsgEnemigoEnRango && datos.m_Automatismo.m_Estado != 0))
            return true;
        // Otherwise the notice is absorbed only as long as the present target can still be
        // attacked; if not, false lets the battalion respond to the newcomer.
        return m_Target != nullptr && m_TropaAI->CanAttack(*m_Target, false);
    }
    return false;
}

// The gun crews' melee.

void TropaState_Art_Melee::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    const auto* datosMelee = dynamic_cast<const sDatosMelee*>(pParams);
    if (m_TropaAI == nullptr || datosMelee == nullptr)
        return;
    m_TargetID = static_cast<int32_t>(datosMelee->m_EnemigoID);
    m_Combat = static_cast<SMeleeCombat*>(datosMelee->m_pCombate);
    m_ThisTropa = m_TropaAI->GetTropa();
    m_Target = FindTarget();
    m_TropaAI->StopEngine();
    // The crews are sent into their melee state with the shared combat, unless the battalion is
    // still firing its guns.
    if (m_ThisTropa == nullptr || !m_ThisTropa->IsArtilleryFiring())
    {
        SArtMeleeOrden orden;
        orden.m_Combat = m_Combat;
        m_TropaAI->SetSoldiersState(kAccionMelee, &orden);
    }
    m_TropaAI->StopEngine();
    m_DamageAccum = 0.0f;
    m_FrameCount = 0;
}

void TropaState_Art_Melee::OnExit(ITropaState* /*pNext*/)
{
    // Needs the pointer that is cleared just below; a state without a combat has nothing to leave.
    if (m_TropaAI != nullptr && m_Combat != nullptr)
        m_TropaAI->LeaveMelee(m_Combat);
    m_Combat = nullptr;
}

void TropaState_Art_Melee::Update()
{
    if (m_SubState != nullptr)
        m_SubState->Update();
    if (m_Finished != kTropaFinEnCurso || m_TropaAI == nullptr)
        return;
    m_Target = FindTarget();
    // Bouts follow the interval alone: unlike UpdateCombat, this does not wait for all the men to
    // be engaged.
    if (++m_FrameCount >= static_cast<int32_t>(m_TropaAI->MeleeBoutInterval(m_Combat)))
    {
        Bout();
        m_FrameCount = 0;
    }
    m_TropaAI->Datos().m_EstadoFormacion = kFormacionEnMelee;
}

bool TropaState_Art_Melee::HandleMessage(const sMsg& msg)
{
    // Orders and enemy notices listed here are answered as handled, so the crews cannot be called
    // out of the melee by them. Losses are not in the list and go on to the base state.
    switch (msg.m_uMsg)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case kMsgParar:
    case kMsgEncarar:
    case kMsgMover:
    case kMsgMoverYEncarar:
    case kMsgAtacarTropa:
    case kMsgAtacarPunto:
    case kMsgAtacarEdificio:
    case kMsgApostar:
    case kMsgAbrirFuegoArtilleria:
    case kMsgAltoFuegoArtilleria:
    case kMsgAtacadoPor:
    case kMsgEnemigoEnRango:
        return true;
    default:
        return ITropaState::HandleMessage(msg);
    }
}

#include "platform/Safeguards.h"
