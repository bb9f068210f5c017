// The troop engine's formation keeping: laying the formation out around the reference point, sending the
// soldiers to their slots, waiting for stragglers, formation changes and re-forms at the route's stops.
#include "battle/movement/engines/CMotorTropa.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPath.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/soldier/DatosUnidad.h"
#include "core/procs/LogicStepCounter.h"

#include <utility>

namespace game
{
namespace
{
// Keeps a troop's soldiers on the slots of a layout built around one reference point.
// ArrangeFormation prepares a new layout in m_dataFormacion and settles the reference.
// UpdateFormationSlots then makes that layout, or a freshly generated one while marching, the
// troop's current formation and turns its slots into world targets stored in m_unidades.
// SendSoldiersToSlots hands those targets to the soldiers' own engines, so targets have to be
// computed before they are sent. While a change or re-form runs, StepReform and StepFormation poll
// IsFormationComplete, which repeats that cycle until enough soldiers have arrived.
constexpr float kFarFromSlot2 = 350.0f * 350.0f;
constexpr float kFacingTolerance = 0.0349f; ///< 2 degrees
constexpr uint32_t kFormationClaseInfanteria = 0;
constexpr uint32_t kFormationClaseArtilleria = 2;
constexpr uint32_t kFormationAccionMelee = 5;

// Decides which point of a new layout is put on the reference: its front centre for these causes,
// its own position for the others. Cause 1, used by ReformInPlace and FaceTo, is among the others.
bool PivotsOnCentre(uint32_t cause)
{
    return cause == 0 || cause == 2 || cause == 3;
}

// Builds a settings record with one value filled in and its bit raised, so that the other fields
// count as unset. The caller must pass the bit that belongs to the member, since nothing ties the
// two together.
template <class T> CConfigMotor OneSetting(uint32_t bit, T CConfigMotor::*member, T value)
{
    CConfigMotor config;
    config.*member = value;
    config.SetBit(bit);
    return config;
}
} // namespace

// Works in two ways. Under a re-form or formation order the layout was prepared by
// ArrangeFormation and is copied as it stands; under other orders a new one is generated at the
// present reference position and heading. Both ways end by recomputing the soldiers' targets.
void CMotorTropa::UpdateFormationSlots()
{
    if (m_tropa == nullptr)
        return;
    svcDatosTropa& troop = *m_tropa;
    if (m_currOrder == ORDEN_REFORMAR || m_currOrder == ORDEN_FORMACION)
    {
        // Held over the copy because the flag describes the troop, not the layout:
        // ArrangeFormation raises it and FinishFormationStep settles it on the troop's own
        // formation.
        const bool reform = troop.m_FormacionAct.m_NecesitaReformar;
        troop.m_FormacionAct.Assign(m_dataFormacion.m_Formacion);
        troop.m_FormacionAct.m_NecesitaReformar = reform;
        ComputeSoldierTargets();
        return;
    }
    if (troop.m_pGestorForm == nullptr)
        return;
    const CTropaAI* ai = TroopAI();
    CFormacion& current = troop.m_FormacionAct;
    FormationLayoutParams request;
    request.m_Tipo = current.m_Tipo;
    request.m_Pos = m_physicalState.posWorld.pos;
    request.m_PosSec = m_physicalState.posWorld.sec;
    request.m_Ang = m_physicalState.angleWorld;
    // In this action the slots are counted from the strength before the re-form, not from the
    // present number of soldiers.
    request.m_NumUnidades = ai != nullptr && ai->GetCurrentAction() == kFormationAccionMelee
                                ? troop.m_NumUnidadesBeforeReform
                                : static_cast<uint32_t>(troop.m_Unidades.size());
    // The generator reads the current formation while it writes to m_layout, so the two must stay
    // separate objects until the swap below.
    request.m_pFormacionPrevia = &current;
    request.m_Expandida = current.m_Expandida;
    const TVector2& spacing = current.m_Expandida ? troop.m_SepExpandida : troop.m_SepNormal;
    request.m_SeparacionX = spacing.x;
    request.m_SeparacionZ = spacing.y;
    request.m_AngFijo = true;
    request.m_pDatosTropa = &troop;
    if (m_currOrder == ORDEN_RUTA)
    {
        request.m_pRuta = m_path;
        request.m_pPosRuta = &m_currPos;
    }
    request.m_pFormacion = &m_layout;
    troop.m_pGestorForm->BuildFormation(request);
    // From here on current names the new layout, and the old one becomes the buffer for the next
    // build. The curve and segment flags below are read from it, so they must follow the swap.
    std::swap(current, m_layout);
    ComputeSoldierTargets();
    SetOverCurve(current.m_SobreCurva);
    SetFirstTramo(current.m_firstTramo);
    SetLastTramo(current.m_lastTramo);
}

// Turns slots into targets through the slot index stored on the soldier. A soldier whose index is
// negative or beyond the layout keeps its former target. The troop must exist, as it is not tested
// here.
void CMotorTropa::ComputeSoldierTargets()
{
    const std::vector<sFormUbic>& slots = m_tropa->m_FormacionAct.m_Ubics;
    for (TInfoUnidad& unit : m_unidades)
    {
        const int32_t index = unit.pUnit->m_RefUbicIndex;
        if (index < 0 || static_cast<size_t>(index) >= slots.size())
            continue;
        const sFormUbic& slot = slots[static_cast<size_t>(index)];
        const TVector2 point = slot.m_Pos + slot.m_Offset;
        TPosMundo target{point, slot.m_PosSec};
        // A slot that already has its sector is used as it is; one without needs a sector found
        // for it, because CMotorUnidad::GoTo fails on a target that has none.
        if (slot.m_PosSec == nullptr && m_pNavMap != nullptr)
        {
            if (unit.posMundo.sec != nullptr)
            {
                // The slot was not fitted: the soldier goes as far towards it as the ground lets him.
                TPosMundo stop;
                TSector* reached = m_pNavMap->WalkLine(unit.posMundo, {point, nullptr}, stop);
                target = reached != nullptr ? TPosMundo{point, reached} : stop;
            }
            else
            {
                // With no sector under the soldier there is no line to walk from, so the sector is
                // looked up from the point alone.
                target.sec = m_pNavMap->FindSectorAt(point);
            }
        }
        unit.posMundo = target;
        unit.anguloMundo = slot.m_Ang;
    }
}

// Orders the soldiers to the targets last computed. The first sending of an order carries start
// settings, the later ones are plain orders that correct the targets as the reference moves.
void CMotorTropa::SendSoldiersToSlots()
{
    const bool moved = m_lastInc2Pos != 0.0f;
    const bool onArc = m_currPos.pTramo != nullptr && m_currPos.pTramo->tipoTramo == TRAMO_ARCO;
    const bool artillery = m_tropa != nullptr && m_tropa->m_ClaseTropa == kFormationClaseArtilleria;
    // Each order rewrites the soldier's route, a record and a point list of its own: both are requested a
    // few soldiers ahead, the list once its record is likely at hand.
    constexpr size_t kRecordAhead = 8;
    constexpr size_t kPointsAhead = 4;
    const size_t count = m_unidades.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kRecordAhead < count)
            m_unidades[i + kRecordAhead].pMotor->PrefetchPath();
        if (i + kPointsAhead < count)
            m_unidades[i + kPointsAhead].pMotor->PrefetchPathPoints();
        TInfoUnidad& unit = m_unidades[i];
        const int32_t state = unit.pMotor->GetState();
        // While the reference stands still the targets have not shifted, so soldiers under way or
        // pausing are left alone; those that finished, failed or idle are ordered again.
        if (!moved && (state == MOTOR_EJECUTANDO || state == MOTOR_PAUSADO))
            continue;
        if (m_bFirstSend)
        {
            // The settings go in before GoTo because it reads them at once: the delay decides
            // whether the soldier pauses first, and the run setting whether it takes a step in the
            // same call. Artillery starts without the delay.
            CConfigMotor start;
            start.m_FORCE_TURBO_ACCELERATION = onArc;
            start.m_EJECUTA_RUN_TRAS_GO = true;
            start.m_EMPANAR_AL_COMIENZO = !artillery;
            start.m_PAUSA_AL_COMIENZO = false;
            for (uint32_t bit : {CFG_FORCE_TURBO_ACCELERATION, CFG_EJECUTA_RUN_TRAS_GO,
                                 CFG_EMPANAR_AL_COMIENZO, CFG_PAUSA_AL_COMIENZO})
                start.SetBit(bit);
            unit.pMotor->SetConfig(start, false);
            unit.pMotor->GoTo(unit.posMundo, unit.anguloMundo, false, 0.0f, nullptr);
            // Switched off again straight after the order, otherwise the next GoTo to a changed
            // target would delay the soldier once more.
            CConfigMotor after;
            after.m_EJECUTA_RUN_TRAS_GO = false;
            after.m_EMPANAR_AL_COMIENZO = false;
            after.SetBit(CFG_EJECUTA_RUN_TRAS_GO);
            after.SetBit(CFG_EMPANAR_AL_COMIENZO);
            unit.pMotor->SetConfig(after, false);
        }
        else
        {
            unit.pMotor->GoTo(unit.posMundo, unit.anguloMundo, false, 0.0f, nullptr);
        }
    }
    // Cleared after the loop, not inside it, so that the whole pass shares the same start
    // settings.
    m_bFirstSend = false;
}

// Puts the soldiers straight onto their targets without walking. It uses what
// ComputeSoldierTargets last stored, so that has to be up to date.
void CMotorTropa::PlaceSoldiersAtSlots()
{
    const CConfigMotor turbo =
        OneSetting(CFG_TURBO_ACCELERATION_ENABLED, &CConfigMotor::m_TURBO_ACCELERATION_ENABLED, true);
    for (TInfoUnidad& unit : m_unidades)
    {
        unit.pMotor->PlaceAt(unit.posMundo, unit.anguloMundo, true);
        unit.pMotor->SetConfig(turbo, true);
    }
}

// Checks soldiers against their targets with squared distances, 350 units being the limit: an
// offset of (300, 200) gives 130000, above 122500, and counts as far. Without resend the first far
// soldier settles the answer; with it the loop goes on, so that the other far ones get their order
// too.
bool CMotorTropa::SoldiersNear(bool resend, bool force)
{
    bool allNear = true;
    for (TInfoUnidad& unit : m_unidades)
    {
        const TVector2 offset = unit.pUnit->m_Pos.pos - unit.posMundo.pos;
        if (Dot(offset, offset) <= kFarFromSlot2)
            continue;
        if (!resend)
            return false;
        allNear = false;
        // A soldier already walking is left to finish unless the caller forces a new order.
        if (force || unit.pMotor->GetState() != MOTOR_EJECUTANDO)
            unit.pMotor->GoTo(unit.posMundo, unit.anguloMundo, false, 0.0f, nullptr);
    }
    return allNear;
}

// Decides whether the wait is over and, if it is not, refreshes the targets and orders the
// soldiers again. It therefore has side effects and is meant to be called once per logic step.
bool CMotorTropa::IsFormationComplete()
{
    svcDatosTropa& troop = *m_tropa;
    // Infantry that needs neither a perfect formation nor a wait is complete at once, before
    // arrivals are counted.
    if (!m_paramsFormacion.m_FormacionPerfecta && troop.m_ClaseTropa == kFormationClaseInfanteria &&
        !m_dataFormacion.m_EsperarUnidades)
        return true;
    size_t arrived = 0;
    for (const TInfoUnidad& unit : m_unidades)
        arrived += unit.pMotor->GetState() == MOTOR_FINALIZADO ? 1 : 0;
    // A re-form on the route goes on as soon as one soldier has arrived; the others catch up on
    // the march.
    if (m_currOrder == ORDEN_REFORMAR && arrived >= 1)
    {
        troop.m_EstadoFormacion = m_paramsFormacion.m_Tipo;
        return true;
    }
    // Four fifths are enough to take the formation as adopted: 8 of 10, or 8 of 9 since 7.2 is
    // needed. A perfect formation and artillery still wait for the whole troop below. An empty
    // troop passes with 0 of 0.
    if (static_cast<float>(arrived) >= 0.8f * static_cast<float>(m_unidades.size()))
    {
        troop.m_EstadoFormacion = m_paramsFormacion.m_Tipo;
        if (!m_paramsFormacion.m_FormacionPerfecta && troop.m_ClaseTropa != kFormationClaseArtilleria)
            return true;
    }
    if (arrived == m_unidades.size())
        return true;
    UpdateFormationSlots();
    SendSoldiersToSlots();
    return false;
}

// Prepares a formation change without sending anybody: it fills in missing parameters, generates
// the layout, assigns the slots and settles the reference. The input is copied first and the
// output written last, so both may be the same object.
void CMotorTropa::ArrangeFormation(const sChangeFormationParams& in, sChangeFormationParams& out)
{
    svcDatosTropa& troop = *m_tropa;
    const CFormacion& current = troop.m_FormacionAct;
    sChangeFormationParams params = in;
    if (params.m_FormacionPerfecta)
        m_dataFormacion.m_EsperarUnidades = true;
    // Remembered so that FinishFormationStep can tell whether losses occurred while the troop was
    // forming up.
    m_dataFormacion.m_NumUnidadesVivas = troop.m_UnidadesVivas;
    // Zero means not given; the spacing of the current formation is then kept.
    if (params.m_SeparacionX == 0.0f)
        params.m_SeparacionX = current.m_SeparacionX;
    if (params.m_SeparacionZ == 0.0f)
        params.m_SeparacionZ = current.m_SeparacionZ;

    CTropaAI* ai = TroopAI();
    // Classified before the reference is turned further down, so the turn is judged against the
    // troop's present state.
    const int32_t turn = ai != nullptr ? ai->ClassifyOrientation(params.m_Orientacion) : 0;
    const bool pivot = PivotsOnCentre(params.m_Causa);

    TPosMundo position;
    // A position of (0, 0) stands for none given. The troop's own position is used then, with its
    // stored sector for causes 4 and 5 and a newly looked up one otherwise.
    const bool given = params.m_Pos.x != 0.0f || params.m_Pos.y != 0.0f;
    if (given)
        position = {params.m_Pos, m_pNavMap != nullptr ? m_pNavMap->FindSectorAt(params.m_Pos) : nullptr};
    else if (params.m_Causa == 4 || params.m_Causa == 5)
        position = troop.m_Pos;
    else
        position = {troop.m_Pos.pos,
                    m_pNavMap != nullptr ? m_pNavMap->FindSectorAt(troop.m_Pos.pos) : nullptr};

    CFormacion& layout = m_dataFormacion.m_Formacion;
    if (troop.m_pGestorForm != nullptr)
    {
        FormationLayoutParams request;
        request.m_Tipo = params.m_Tipo;
        request.m_Pos = position.pos;
        request.m_PosSec = position.sec;
        request.m_pFormacion = &layout;
        request.m_NumUnidades = static_cast<uint32_t>(troop.m_Unidades.size());
        request.m_Expandida = params.m_Expandida;
        request.m_Ang = params.m_Orientacion;
        request.m_SeparacionX = params.m_SeparacionX;
        request.m_SeparacionZ = params.m_SeparacionZ;
        request.m_Centrada = pivot;
        request.m_AngFijo = true;
        request.m_pDatosTropa = &troop;
        request.m_pFormacionPrevia = params.m_MantenerOffsets ? &current : nullptr;
        troop.m_pGestorForm->BuildFormation(request);
    }

    if (ai != nullptr)
    {
        // Artillery and cause 1 use a fixed assignment mode; otherwise the choice depends on the
        // new layout and the kind of turn.
        const int32_t mode = troop.m_ClaseTropa == kFormationClaseArtilleria || params.m_Causa == 1
                                 ? 1
                                 : ai->ChooseAssignMode(layout, turn);
        ai->AssignSlots(layout, mode);
    }

    // Without a layout (no generator) the troop turns where it stands.
    const TVector2 anchor =
        layout.m_Ubics.empty() ? position.pos : (pivot ? layout.GetFrontCentre() : layout.m_Pos);
    TPosMundo reference{anchor, m_pNavMap != nullptr ? m_pNavMap->FindSectorAt(anchor) : nullptr};
    // The anchor may fall on ground the troop cannot enter, so it is moved to passable ground
    // before the reference and the layout take it over.
    if (m_pNavMap != nullptr)
        m_pNavMap->SnapToPassable(reference, GetPassability());
    PlaceFormationAt(reference, params.m_Orientacion);
    layout.m_Pos = reference.pos;
    layout.m_AngDir = params.m_Orientacion;

    // The state stays 0 until IsFormationComplete writes the new type, and the re-form flag stays
    // up until FinishFormationStep decides it.
    troop.m_EstadoFormacion = 0;
    troop.m_FormacionAct.m_NecesitaReformar = true;
    if (ai != nullptr)
        ai->OrderAllSoldiersToGo();
    if (troop.m_ClaseTropa == kFormationClaseArtilleria)
    {
        CConfigMotor pauses;
        pauses.m_PAUSA_ANTES_DE_GIRO = true;
        pauses.m_PAUSA_DESPUES_DE_GIRO = true;
        pauses.SetBit(CFG_PAUSA_ANTES_DE_GIRO);
        pauses.SetBit(CFG_PAUSA_DESPUES_DE_GIRO);
        SetConfig(pauses, false);
    }
    out = params;
    out.m_Pos = position.pos;
    out.m_CenterPivot = pivot;
}

// Drops the route and starts a formation order. Only a missing troop makes it return false.
bool CMotorTropa::ChangeFormation(const sChangeFormationParams& params)
{
    if (m_tropa == nullptr)
        return false;
    if (m_path != nullptr)
        m_path->Clear();
    PrepareSoldiers();
    if (params.m_Causa == 0)
    {
        SoldiersFacingTolerance();
        SoldiersAllowBackwards();
    }
    // Set before the slots are updated, because this order makes UpdateFormationSlots copy the
    // prepared layout instead of generating another.
    m_currOrder = ORDEN_FORMACION;
    ArrangeFormation(params, m_paramsFormacion);
    SetState(MOTOR_EJECUTANDO);
    // If the formation cannot be placed at the troop's position, the reference turns where it
    // stands and that state is written to the owner.
    if (!PlaceFormationAt(m_tropa->m_Pos, m_paramsFormacion.m_Orientacion))
    {
        MoveReference(m_physicalState.posWorld, m_paramsFormacion.m_Orientacion);
        ApplyToOwner();
    }
    UpdateFormationSlots();
    SendSoldiersToSlots();
    return true;
}

// Describes the present formation as a starting point for a change. Cause, orientation and
// position keep their defaults and are for the caller to fill in. The troop must exist.
sChangeFormationParams CMotorTropa::CurrentFormationParams() const
{
    const CFormacion& current = m_tropa->m_FormacionAct;
    sChangeFormationParams params;
    params.m_Tipo = current.m_Tipo;
    params.m_Expandida = current.m_Expandida;
    params.m_SeparacionX = current.m_SeparacionX;
    params.m_SeparacionZ = current.m_SeparacionZ;
    return params;
}

void CMotorTropa::ReformInPlace(float orientation)
{
    if (m_tropa == nullptr)
        return;
    PrepareSoldiers();
    // Set here because ChangeFormation does so for cause 0 only, and this re-form runs with cause
    // 1.
    SoldiersFacingTolerance();
    SoldiersAllowBackwards();
    sChangeFormationParams params = CurrentFormationParams();
    params.m_Causa = 1;
    params.m_CenterPivot = true;
    params.m_Orientacion = orientation;
    params.m_Pos = m_tropa->m_Pos.pos;
    ChangeFormation(params);
}

// Turns the formation to a heading at a position without touching the order or the route, unlike
// ChangeFormation. The current order therefore decides whether UpdateFormationSlots copies the
// prepared layout or builds one. The troop must exist.
bool CMotorTropa::FaceTo(const TPosMundo& position, float heading, bool keepOffsets, bool segmentOrientation)
{
    sChangeFormationParams params = CurrentFormationParams();
    params.m_Causa = 1;
    params.m_CenterPivot = false;
    params.m_Orientacion = heading;
    params.m_Pos = position.pos;
    params.m_MantenerOffsets = keepOffsets;
    params.m_TramoOrient = segmentOrientation;
    ArrangeFormation(params, m_paramsFormacion);
    SetState(MOTOR_EJECUTANDO);
    PlaceFormationAt(m_tropa->m_Pos, heading);
    UpdateFormationSlots();
    SendSoldiersToSlots();
    return true;
}

// Common end of both waits, called once the formation counts as complete.
void CMotorTropa::FinishFormationStep()
{
    const CConfigMotor turbo =
        OneSetting(CFG_TURBO_ACCELERATION_ENABLED, &CConfigMotor::m_TURBO_ACCELERATION_ENABLED, true);
    for (TInfoUnidad& unit : m_unidades)
        unit.pMotor->SetConfig(turbo, true);
    // Another re-form is due if the number alive has changed since ArrangeFormation: 40 then and
    // 38 now leaves the flag up.
    m_tropa->m_FormacionAct.m_NecesitaReformar =
        m_tropa->m_UnidadesVivas != m_dataFormacion.m_NumUnidadesVivas;
}

// One logic step of a re-form at a stop on the route. Once the soldiers are in place the route is
// expanded and its next segment begun; failure to expand fails the order, and having no further
// segment completes it.
void CMotorTropa::StepReform()
{
    m_lastExecutedTick = GetLogicStepCounter();
    if (!IsFormationComplete())
        return;
    FinishFormationStep();
    if (!BuildExpanded())
    {
        EndOrder(MOTOR_FALLIDO);
        return;
    }
    if (!BeginNextSegment())
    {
        EndOrder(MOTOR_FINALIZADO);
        return;
    }
    // Merged once the march really goes on. These settings last until the order ends, so nothing
    // has to undo them.
    m_cfgTillEndOfOrder.Merge(
        OneSetting(CFG_TIPO_ACCION, &CConfigMotor::m_TIPO_ACCION, static_cast<int32_t>(m_paramsGo.m_Accion)));
}

void CMotorTropa::StepFormation()
{
    m_lastExecutedTick = GetLogicStepCounter();
    if (!IsFormationComplete())
        return;
    FinishFormationStep();
    EndOrder(MOTOR_FINALIZADO);
    ResetOrder();
}

// With this set, NeedsTurn in the soldier engine uses 2 degrees in place of its own wider limits,
// so soldiers turn on the spot for smaller differences.
void CMotorTropa::SoldiersFacingTolerance()
{
    const CConfigMotor facing =
        OneSetting(CFG_ENCARADO_CONFIGURABLE, &CConfigMotor::m_ENCARADO_CONFIGURABLE, kFacingTolerance);
    for (TInfoUnidad& unit : m_unidades)
        unit.pMotor->SetConfig(facing, false);
}

// Only permits walking backwards; the soldier engine still decides per waypoint, by distance,
// heading and action.
void CMotorTropa::SoldiersAllowBackwards()
{
    const CConfigMotor backwards =
        OneSetting(CFG_MOVIMIENTO_HACIA_ATRAS, &CConfigMotor::m_MOVIMIENTO_HACIA_ATRAS, true);
    for (TInfoUnidad& unit : m_unidades)
        unit.pMotor->SetConfig(backwards, false);
}
} // namespace game

#include "platform/Safeguards.h"
