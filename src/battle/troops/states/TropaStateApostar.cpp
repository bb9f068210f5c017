// The battalion garrisoning a building module: approach, slot, places, melee inside and coming out.
#include "battle/troops/states/TropaStateApostar.h"

#include "audio/SoundManager.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/PlayerSound.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateApostar.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "core/messaging/ReceptorMsg.h"

namespace
{
// Takes a battalion into a building module, keeps it there and brings it out again. Update steps
// m_SubCase: 0 and 1 approach the access point, 2 takes a slot, 3 waits for the soldiers, 4 is the
// settled garrison and 5 a melee inside; 9, 10, 6 and 7 lead out, and 8 is the end. Slot 0 of the
// module belongs to the holder and slot 1 to an attacker, and m_uSelectorEdificio says which one
// this battalion uses. Messages start firing, leaving or melee, and OnExit gives back what
// TakeSlot took. Calls that hand the battalion to another state come last, since this object may
// be gone afterwards.
template <class T> ITropaState* CreateStateApostar(CTropaAI* pTropaAI)
{
    return new T(pTropaAI);
}

constexpr float kCercaAcceso2 = 2250000.0f; // 1500 units
constexpr uint32_t kAccionApostarDisponible = 0x800;
constexpr uint32_t kAccionesDentro = 4096;
constexpr uint32_t kAccionesConservadas = 0x240;
constexpr uint32_t kFormacionApostada = 1024;
constexpr uint32_t kAudioApostar = 3;
constexpr uint32_t kHudApostada = 3;
constexpr uint32_t kHudDesapostada = 4;
constexpr uint32_t kMsgTutorialApostar = 8;
constexpr uint32_t kMsgMeleePedido = 43;
constexpr uint32_t kMsgUnidadTermino = 39;
constexpr uint32_t kMoverATrasAcceso = 2;

float SquaredDistanceApostar(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x, dz = a.y - b.y;
    return dx * dx + dz * dz;
}

// The battalion is named twice, as sender and by id in the first parameter, leaving p2 and p3 for
// what the message itself carries.
void SendHudMsg(const game::svcDatosTropa& datos, uint32_t number, MsgParam p2, MsgParam p3)
{
    sMsg msg;
    msg.m_Sender = datos.m_Nombre;
    msg.m_uMsg = number;
    msg.m_P1 = datos.m_uIDTropa;
    msg.m_P2 = p2;
    msg.m_P3 = p3;
    SendMsg(StrHandle(kNombreHudBatalla), &msg);
}

CTropaAI* AIOfApostar(const CTropaBase* tropa)
{
    return tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
}
} // namespace

// The check of the kind is what makes the downcast valid. Null comes back for a null soldier and
// for one in another state, so loops over the battalion can simply skip such soldiers.
UnidadState_Apostar* GarrisonStateOf(CUnidadBase* unidad)
{
    IUnidadState* state = unidad != nullptr ? unidad->GetState() : nullptr;
    return state != nullptr && state->GetKind() == kStateApostar ? static_cast<UnidadState_Apostar*>(state)
                                                                 : nullptr;
}

// Fills both outputs or neither: if the module is not found the building is set back to null too.
// Negative numbers are refused before the casts, which would turn them into huge indices.
bool FindGarrisonModule(const CTropaAI* pTropaAI, int32_t edificio, int32_t modulo,
                        game::CConstruccion*& pEdificio, game::TModulo*& pModulo)
{
    pEdificio = nullptr;
    pModulo = nullptr;
    game::svcObjetosMapa* objetos = pTropaAI != nullptr ? pTropaAI->GetObjetosMapa() : nullptr;
    if (objetos == nullptr || edificio < 0 || modulo < 0)
        return false;
    pEdificio = objetos->GetConstruccion(static_cast<uint32_t>(edificio));
    pModulo = pEdificio != nullptr ? pEdificio->GetModulo(static_cast<uint32_t>(modulo)) : nullptr;
    if (pModulo == nullptr)
        pEdificio = nullptr;
    return pModulo != nullptr;
}

// All three troop classes share the same garrison states. Until this has run, the table has no
// creator from here for these actions and asking for one of them yields no state.
void RegisterGarrisonTroopStates()
{
    for (uint32_t clase = 0; clase < 3; ++clase)
    {
        SetTropaStateCreator(clase, kTropaMeleeApostado, &CreateStateApostar<TropaState_MeleeApostado>);
        SetTropaStateCreator(clase, kTropaApostar, &CreateStateApostar<TropaState_Apostar>);
        SetTropaStateCreator(clase, kTropaAtacandoApostado, &CreateStateApostar<TropaState_AtacandoApostado>);
    }
}

CTropaBase* TropaState_Apostar::Tropa() const
{
    return m_TropaAI != nullptr ? m_TropaAI->GetTropa() : nullptr;
}

void TropaState_Apostar::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    // Set before the checks, so the state has a defined step even when entry fails; the failure
    // branch then moves it to 8, where messages are refused.
    m_SubCase = 0;
    const auto* p = dynamic_cast<const sDatosApostar*>(pParams);
    if (m_TropaAI == nullptr || p == nullptr ||
        !FindGarrisonModule(m_TropaAI, p->m_idEdificio, p->m_idModulo, m_pEdificio, m_pModulo))
    {
        // A building or module the battlefield does not have: nothing to garrison.
        m_SubCase = 8;
        SetFinished(kTropaFinFallido);
        return;
    }
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    m_idEdificio = p->m_idEdificio;
    m_idModulo = p->m_idModulo;
    m_bTropaInsertada = m_bUnidadesApostadas = m_bDesapostando = false;
    m_bIniciarMelee = m_bHoldPosActivado = m_bIniciarMeleeExterior = m_bBajoFuego = false;
    m_UnidadesPorSacar = 0;
    m_uEnemigoMeleeExterior = 0;
    m_OrdenPendiente.reset();
    m_bParaMelee = p->m_bAsalto;
    if (m_bParaMelee)
    {
        // An assault takes side 1 and makes the battalion in slot 0 its enemy. An empty slot reads
        // 0 and is turned into kNingunId, the value the other methods test for.
        const uint32_t holder = m_pModulo->m_TropaApostada[0];
        datos.m_EnemigoID = holder != 0 ? holder : kNingunId;
        m_uSelectorEdificio = 1;
    }
    else
        m_uSelectorEdificio = 0;
    // A negative m_Entrada means that no entrance was asked for, and the nearest list of places is
    // used.
    m_IdxUbicsSet =
        p->m_Entrada < 0 ? static_cast<int32_t>(m_pEdificio->NearestUbicList(datos)) : p->m_Entrada;
    // Just lists 0 and 1 are accepted, and 1 needs a building with alternative places. A request
    // for 2, or for 1 in a building without them, becomes 0.
    if (m_IdxUbicsSet != 0 &&
        (m_IdxUbicsSet > 1 || m_pEdificio->m_DatosConstruccion.m_bHasUbicAlternativas == 0))
        m_IdxUbicsSet = 0;
    const game::SUbic& acceso = m_pEdificio->ChooseAccessPosition(
        static_cast<uint32_t>(m_idModulo), datos.m_Pos.pos.x, datos.m_Pos.pos.y, datos.m_uFlagsTipoTerreno,
        m_TropaAI->GetNavMap());
    // The access point is copied into the state, and it is used both for the approach and as the
    // usual way out. m_GoTo starts there too, until StartLeaving sets another goal.
    m_Acceso = {acceso.x, acceso.y, acceso.z, acceso.Angle, acceso.AniID, 0};
    m_GoTo = {m_Acceso.x, m_Acceso.z};
    sMsg aviso;
    aviso.m_Sender = datos.m_Nombre;
    aviso.m_uMsg = kMsgTutorialApostar;
    aviso.m_P1 = datos.m_uIDTropa;
    aviso.m_P2 = static_cast<MsgParam>(m_idModulo);
    SendMsg(StrHandle(kNombreTutorial), &aviso);
}

bool TropaState_Apostar::NearAccess() const
{
    const TVector2 pos = m_TropaAI->Datos().m_Pos.pos;
    const TVector2 acceso{m_Acceso.x, m_Acceso.z};
    const TVector2 centro{m_pModulo->m_CenterX, m_pModulo->m_CenterZ};
    if (SquaredDistanceApostar(pos, acceso) <= kCercaAcceso2 ||
        SquaredDistanceApostar(pos, centro) <= kCercaAcceso2)
        return true;
    // Standing between the access point and the centre.
    const float dot = (acceso.x - pos.x) * (centro.x - pos.x) + (acceso.y - pos.y) * (centro.y - pos.y);
    // A dot product of 0 or less means the two points lie at 90 degrees or more from each other as
    // seen by the battalion. With the access 2000 units to the left and the centre 3000 to the
    // right it is -6000000, so the battalion counts as near although both are beyond 1500.
    return dot <= 0.0f;
}

void TropaState_Apostar::Update()
{
    if (m_SubState != nullptr)
    {
        // The nested state runs first, so that its end is handled in the same step. The pointer is
        // tested again afterwards because the update may have dropped it.
        m_SubState->Update();
        if (m_SubState != nullptr && m_SubState->GetFinished() != kTropaFinEnCurso)
        {
            const int32_t accion = m_SubState->GetAction();
            if (accion == kTropaAtacandoApostado)
                ClearSubState(true);
            else if (accion == kTropaMeleeApostado)
            {
                ClearSubState(true);
                // After a melee the battalion is a settled garrison again. An attacker then checks
                // at once whether the holder's slot has become empty and whether to move in or
                // leave.
                m_SubCase = 4;
                if (m_bParaMelee)
                    AttackerCheck();
            }
        }
    }
    if (m_Finished != kTropaFinEnCurso || m_pModulo == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    switch (m_SubCase)
    {
    case 0:
        if (NearAccess())
        {
            if (!Enter())
                return;
        }
        else
        {
            // The walk becomes the sub-state that case 1 watches; this state stays the battalion's
            // current one meanwhile.
            m_TropaAI->StartMove({m_Acceso.x, m_Acceso.z}, kMoverATrasAcceso, true, m_Acceso.Angle, false,
                                 0.0f, 0, 0.0f, false, this, 0);
            m_SubCase = 1;
        }
        break;
    case 1:
        // The end of the walk counts as arrival whatever its finish code, and so does coming near
        // before it ends. The sub-state is dropped before entering so that the move does not run
        // on inside.
        if (m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso || NearAccess())
        {
            ClearSubState(true);
            if (!Enter())
                return;
        }
        break;
    case 2:
        TakeSlot();
        break;
    case 3:
    {
        bool todos = true;
        for (CUnidadBase* soldado : m_TropaAI->Soldiers())
        {
            const UnidadState_Apostar* estado = GarrisonStateOf(soldado);
            if (estado != nullptr && !estado->m_bApostada)
                todos = false;
        }
        // Soldiers without a garrison state do not hold this up. m_bUnidadesApostadas is what
        // later lets an attack order start firing from the building.
        if (todos)
        {
            m_bUnidadesApostadas = true;
            StopSound();
            datos.m_EstadoFormacion = kFormacionApostada;
            m_SubCase = 4;
        }
        else
            datos.m_EstadoFormacion = 0;
        break;
    }
    case 4:
        // Repeated on each step in kind 3, so a place that falls empty is filled again by a
        // soldier waiting inside.
        if (m_pEdificio->GetGarrisonKind() == 3)
            HandOutFiringPlaces();
        break;
    case 9:
        LeavePlaces();
        break;
    case 10:
    {
        bool fuera = true;
        for (CUnidadBase* soldado : m_TropaAI->Soldiers())
        {
            const UnidadState_Apostar* estado = GarrisonStateOf(soldado);
            if (estado != nullptr && estado->m_SubCase != 9)
                fuera = false;
        }
        // The way out waits until each garrison soldier has reached his own sub-case 9;
        // LeavePlaces put them at 8.
        if (fuera)
            m_SubCase = 6;
        break;
    }
    case 6:
        ComeOut();
        // Without a fight waiting outside, the next Update continues in case 7. With one,
        // WaitOutside is asked at once, though it still returns while soldiers are walking out.
        if (m_Finished != kTropaFinEnCurso || !m_bIniciarMeleeExterior)
            return;
        WaitOutside();
        return;
    case 7:
        // Waiting may hand the battalion to another state: nothing of this one is touched after it.
        if (m_UnidadesPorSacar <= 0)
        {
            WaitOutside();
            return;
        }
        break;
    default:
        break;
    }
    if (m_Finished != kTropaFinEnCurso)
        return;
    // A melee inside is looked for just while placing or settled, and if one was requested or this
    // battalion came to assault.
    if ((m_SubCase == 3 || m_SubCase == 4) && (m_bIniciarMelee || m_bParaMelee))
    {
        CheckMeleeInside();
        if (m_Finished != kTropaFinEnCurso)
            return;
    }
    FollowEnemy();
}

// False means that this state is over, and the caller must return at once without touching its
// members. True leaves the battalion ready to take its slot in the next step.
bool TropaState_Apostar::Enter()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    if (m_bParaMelee && m_pEdificio->GetGarrisonKind() == 3)
    {
        svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
        CTropaBase* holder = tropas != nullptr && m_pModulo->m_TropaApostada[0] != 0
                                 ? tropas->FindTropa(m_pModulo->m_TropaApostada[0])
                                 : nullptr;
        CTropaAI* aiHolder = AIOfApostar(holder);
        if (aiHolder != nullptr && aiHolder->GetCurrentAction() == kTropaApostar)
        {
            // The action test above makes this cast valid. In garrison kind 3 an assault is not
            // fought inside: the holder is sent out, and once outside its WaitOutside makes this
            // battalion charge it.
            static_cast<TropaState_Apostar*>(aiHolder->GetState())->ComeOutToFight(datos.m_uIDTropa);
            m_SubCase = 8;
            SetFinished(kTropaFinHecho);
            return false;
        }
        // The holder has already gone but the enemy is still known, so he is charged directly
        // instead of taking the empty module.
        if (m_pModulo->m_TropaApostada[0] == 0 && tropas != nullptr && datos.m_EnemigoID != kNingunId &&
            tropas->FindTropa(datos.m_EnemigoID) != nullptr)
        {
            // The charge replaces this state: nothing of it may be touched afterwards.
            m_SubCase = 8;
            SetFinished(kTropaFinHecho);
            // The pointer is copied first because m_TropaAI belongs to this object, which the
            // charge may replace.
            CTropaAI* ai = m_TropaAI;
            ai->ChargeInto(datos.m_EnemigoID, true, false, false);
            return false;
        }
    }
    m_TropaAI->StopEngine();
    m_SubCase = 2;
    return true;
}

void TropaState_Apostar::TakeSlot()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const auto modulo = static_cast<uint32_t>(m_idModulo);
    // The battalion's position moves to the module's centre just when the slot is free for it.
    if (m_pEdificio->IsModuleSlotFree(m_uSelectorEdificio, modulo, datos.m_uIDTropa))
    {
        if (CTropaBase* tropa = Tropa(); tropa != nullptr && m_TropaAI->GetNavMap() != nullptr)
            tropa->SetDestination(m_TropaAI->GetNavMap()->Locate({m_pModulo->m_CenterX, m_pModulo->m_CenterZ},
                                                                 datos.m_uFlagsTipoTerreno),
                                  datos.m_Ang, false);
        m_TropaAI->NotifyHudOrdersChanged();
    }
    if (IsMeleeInside())
        return;
    // Must be read before the user order is reset further down, or the hold-position wish would be
    // lost.
    m_bHoldPosActivado = datos.m_OrdenUsuario.m_Valid && datos.m_OrdenUsuario.m_HoldPos;
    // The holder left while the attacker was coming in. The assault becomes a plain garrison and
    // takes slot 0, since there is nobody left to fight.
    if (m_bParaMelee && m_pModulo->m_TropaApostada[0] == 0)
    {
        m_bParaMelee = false;
        m_uSelectorEdificio = 0;
    }
    // On failure m_bTropaInsertada stays false, so Vacate does not give up a slot that was never
    // taken.
    if (!m_pEdificio->OccupyModule(datos, modulo, m_uSelectorEdificio))
    {
        m_SubCase = 8;
        SetFinished(kTropaFinFallido);
        return;
    }
    m_bTropaInsertada = true;
    if (datos.m_OrdenUsuario.m_Valid)
        datos.m_OrdenUsuario.Reset();
    datos.m_idEdificio = static_cast<uint32_t>(m_idEdificio);
    datos.m_idModulo = modulo;
    m_GestorGrupos = datos.m_NombreGestorGrupos;
    datos.m_NombreGestorGrupos = StrHandle();
    // The full set is kept for OnExit and AttackerCheck before it is cut down. A set of 0xA43
    // becomes 0x1000 | 0x240 = 0x1240: bits 0x200 and 0x40 survive, while the garrison bit 0x800
    // is gone as long as the battalion is inside.
    m_BakAccionesDisponibles = datos.m_uFlagsAccionesDisponibles;
    datos.m_uFlagsAccionesDisponibles = kAccionesDentro | (m_BakAccionesDisponibles & kAccionesConservadas);
    m_TropaAI->NotifyHudOrdersChanged();
    PlaceSoldiers();
    SendHudMsg(datos, kHudApostada, static_cast<MsgParam>(m_idEdificio), static_cast<MsgParam>(m_idModulo));
    StopSound();
    m_IDSonidoApostar = m_TropaAI->PlaySound(kAudioApostar, 0);
    // Undone in OnExit, which registers the battalion for picking again.
    if (CTropaBase* tropa = Tropa())
        tropa->SetPickRegistered(false);
    m_SubCase = 3;
}

// Sends every soldier in, whatever his present state. With 4 places and 6 soldiers, the first four
// get 0 to 3 and the last two wait at kUbicInterior.
void TropaState_Apostar::PlaceSoldiers()
{
    int32_t i = 0;
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
    {
        SApostarParams params;
        params.m_idEdificio = m_idEdificio;
        params.m_idModulo = m_idModulo;
        params.m_idUbic =
            static_cast<uint32_t>(i) < m_pModulo->m_Ubics ? i : UnidadState_Apostar::kUbicInterior;
        params.m_IdxUbicsSet = m_IdxUbicsSet;
        params.m_uSelectorEdificio = static_cast<int32_t>(m_uSelectorEdificio);
        soldado->ChangeState(kAccionApostar, &params, StrHandle(), true);
        ++i;
    }
}

void TropaState_Apostar::HandOutFiringPlaces()
{
    const auto modulo = static_cast<uint32_t>(m_idModulo);
    const auto lista = static_cast<uint32_t>(m_IdxUbicsSet);
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    for (uint32_t p = 0; p < m_pModulo->m_Ubics; ++p)
    {
        if (!m_pEdificio->IsPositionFree(modulo, static_cast<int32_t>(p), lista, m_uSelectorEdificio))
            continue;
        for (CUnidadBase* soldado : soldados)
        {
            UnidadState_Apostar* estado = GarrisonStateOf(soldado);
            // Candidates have arrived, are waiting inside and are not busy with a sub-state. The
            // first one found gets the place and the loop goes on to the next free place, so no
            // place is handed out twice.
            if (estado == nullptr || !estado->m_bApostada ||
                estado->m_idUbic != UnidadState_Apostar::kUbicInterior || estado->m_SubState != nullptr)
                continue;
            SApostarParams params;
            params.m_idEdificio = m_idEdificio;
            params.m_idModulo = m_idModulo;
            params.m_idUbic = static_cast<int32_t>(p);
            params.m_IdxUbicsSet = m_IdxUbicsSet;
            params.m_uSelectorEdificio = static_cast<int32_t>(m_uSelectorEdificio);
            soldado->ChangeState(kAccionApostar, &params, StrHandle(), true);
            break;
        }
    }
}

void TropaState_Apostar::CheckMeleeInside()
{
    const uint32_t otro = m_pModulo->m_TropaApostada[m_uSelectorEdificio == 0 ? 1 : 0];
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    CTropaBase* enemigo = otro != 0 && tropas != nullptr ? tropas->FindTropa(otro) : nullptr;
    CTropaAI* aiEnemigo = AIOfApostar(enemigo);
    if (aiEnemigo != nullptr && aiEnemigo->GetCurrentAction() == kTropaApostar)
    {
        const auto* suyo = static_cast<const TropaState_Apostar*>(aiEnemigo->GetState());
        // The other battalion must itself be placing, settled or already fighting inside. One that
        // is still approaching or on its way out is not engaged here.
        if (suyo->m_SubCase >= 3 && suyo->m_SubCase <= 5)
        {
            sDatosMeleeApostado melee;
            melee.m_EnemigoID = otro;
            melee.m_IdxUbicsSet = m_IdxUbicsSet;
            // Just garrison kind 3 shows the fight at the places; in other kinds it is hidden and
            // the soldiers wait inside.
            melee.m_bPosicionOculta = m_pEdificio->GetGarrisonKind() != 3;
            ChangeSubState(kTropaMeleeApostado, &melee, StrHandle(), true);
            // Step 5 does nothing of its own in Update: it lasts while the melee sub-state runs,
            // and its end leads back to 4.
            m_SubCase = 5;
            return;
        }
    }
    if (m_bParaMelee || m_uSelectorEdificio == 1)
        AttackerCheck();
}

void TropaState_Apostar::AttackerCheck()
{
    // Acts for a battalion on the attackers' side once the holder's slot is empty; in other cases
    // nothing changes.
    if (m_uSelectorEdificio != 1 || m_pModulo->m_TropaApostada[0] != 0)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // Both sets are asked because TakeSlot has removed the garrison bit 0x800 from the current
    // one, while the saved one still has it.
    const bool garrison =
        ((datos.m_uFlagsAccionesDisponibles | m_BakAccionesDisponibles) & kAccionApostarDisponible) != 0;
    if (m_TropaAI->GetCurrentAction() != kTropaMuerta && datos.m_VidaActual > 0 &&
        m_pEdificio->CanGarrison(datos, static_cast<uint32_t>(m_idModulo), 0) && garrison)
    {
        // Out of the attackers' places and slot, into the holder's.
        m_TropaAI->SetSoldiersState(kAccionParada, nullptr);
        // Slot 1 must be given up before the side changes to 0, otherwise Vacate would later free
        // the wrong slot and slot 1 would stay taken.
        m_pEdificio->LeaveModule(datos, 1);
        m_bTropaInsertada = false;
        // Back to the full set before step 2, because TakeSlot saves the current set again and
        // would otherwise keep the cut-down one as the original.
        datos.m_uFlagsAccionesDisponibles = m_BakAccionesDisponibles;
        m_bParaMelee = false;
        m_uSelectorEdificio = 0;
        m_SubCase = 2;
        return;
    }
    StartLeaving({m_Acceso.x, m_Acceso.z});
}

// Called by an attacker from Enter on the holder's state. The flag and the id are kept until
// WaitOutside, which starts the fight when the soldiers are out.
void TropaState_Apostar::ComeOutToFight(uint32_t enemigo)
{
    m_bIniciarMeleeExterior = true;
    m_uEnemigoMeleeExterior = enemigo;
    StartLeaving({m_Acceso.x, m_Acceso.z});
}

void TropaState_Apostar::StartLeaving(const TVector2& to)
{
    // A further call while step 9 is pending just changes the goal. Otherwise firing or melee is
    // ended first, with its exit call, before the soldiers are taken off their places.
    if (m_SubCase != 9)
        ClearSubState(true);
    game::CNavMap* mapa = m_TropaAI->GetNavMap();
    // The goal is fitted to the terrain this battalion can walk on; without a map the point is
    // used as given.
    m_GoTo = mapa != nullptr ? mapa->Locate(to, m_TropaAI->Datos().m_uFlagsTipoTerreno).pos : to;
    m_SubCase = 9;
}

void TropaState_Apostar::LeavePlaces()
{
    for (CUnidadBase* soldado : m_TropaAI->Soldiers())
        if (UnidadState_Apostar* estado = GarrisonStateOf(soldado);
            estado != nullptr && estado->m_SubCase < 8)
        {
            estado->ClearSubState(true);
            estado->m_SubCase = 8;
        }
    m_SubCase = 10;
}

void TropaState_Apostar::ComeOut()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    const std::vector<CUnidadBase*> soldados = m_TropaAI->Soldiers();
    // Each soldier is to report the end of his walk to this battalion by name, and HandleMessage
    // counts the reports down from here. With no soldiers the count is 0 and the wait is over at
    // once.
    m_UnidadesPorSacar = static_cast<int32_t>(soldados.size());
    m_bDesapostando = true;
    // The formation is laid out where the battalion goes; each soldier walks from the exit to his slot.
    const std::vector<sFormUbic>& slots = datos.m_FormacionAct.m_Ubics;
    std::vector<SIrADestinoParams> destinos(soldados.size());
    for (size_t i = 0; i < soldados.size(); ++i)
    {
        const int32_t slot = soldados[i]->m_svcDatosUnidad.m_RefUbicIndex;
        TVector2 punto = m_GoTo;
        if (slot >= 0 && static_cast<size_t>(slot) < slots.size())
        {
            const sFormUbic& ubic = slots[static_cast<size_t>(slot)];
            // Moves the soldier's formation slot along with the battalion: a slot at 1050 with the
            // battalion at 1000 and the goal at 3000 gives 3050. The points are worked out before
            // SetDestination, from the position the battalion has now. A soldier without a valid
            // slot walks to the goal itself.
            punto = {ubic.m_Pos.x + ubic.m_Offset.x - datos.m_Pos.pos.x + m_GoTo.x,
                     ubic.m_Pos.y + ubic.m_Offset.y - datos.m_Pos.pos.y + m_GoTo.y};
        }
        destinos[i].m_X = punto.x;
        destinos[i].m_Z = punto.y;
        destinos[i].m_Angulo = datos.m_Ang;
        destinos[i].m_Pasabilidad = datos.m_uFlagsTipoTerreno;
    }
    if (CTropaBase* tropa = Tropa(); tropa != nullptr && m_TropaAI->GetNavMap() != nullptr)
        tropa->SetDestination(m_TropaAI->GetNavMap()->Locate(m_GoTo, datos.m_uFlagsTipoTerreno), datos.m_Ang,
                              false);
    for (size_t i = 0; i < soldados.size(); ++i)
        soldados[i]->ChangeState(kAccionIrADestino, &destinos[i], datos.m_Nombre, true);
    StopSound();
    m_IDSonidoApostar = m_TropaAI->PlaySound(kAudioApostar, 0);
    // The slot is given up as soon as the soldiers set out, not when they arrive, so another
    // battalion can take it meanwhile.
    Vacate();
    m_TropaAI->RecomputeCombatModifiers();
    m_SubCase = 7;
}

void TropaState_Apostar::Vacate()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // The flag lets the slot be left and the HUD told just once: after ComeOut, the second call
    // from OnExit merely clears the ids again.
    if (m_bTropaInsertada)
    {
        m_pEdificio->LeaveModule(datos, m_uSelectorEdificio);
        SendHudMsg(datos, kHudDesapostada, static_cast<MsgParam>(m_idEdificio),
                   static_cast<MsgParam>(m_idModulo));
        m_bTropaInsertada = false;
    }
    datos.m_idEdificio = kNingunId;
    datos.m_idModulo = kNingunId;
}

void TropaState_Apostar::WaitOutside()
{
    // What follows is tried in order: the fight it was called out to, the enemy it already has,
    // the order stored inside, and last a plain end in formation.
    if (m_UnidadesPorSacar > 0)
        return;
    StopSound();
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    CTropaAI* ai = m_TropaAI;
    if (m_bIniciarMeleeExterior)
    {
        CTropaAI* aiEnemigo =
            AIOfApostar(tropas != nullptr ? tropas->FindTropa(m_uEnemigoMeleeExterior) : nullptr);
        // Copied out of the members before the enemy is called and the state changes, because
        // StartMelee needs them when this object may be gone.
        const uint32_t enemigo = m_uEnemigoMeleeExterior;
        const auto edificio = static_cast<uint32_t>(m_idEdificio);
        const auto modulo = static_cast<uint32_t>(m_idModulo);
        const auto lista = static_cast<uint32_t>(m_IdxUbicsSet);
        m_SubCase = 8;
        SetFinished(kTropaFinHecho);
        if (aiEnemigo != nullptr)
            aiEnemigo->ChargeInto(datos.m_uIDTropa, true, false, false);
        // The melee replaces this state: nothing of it may be touched afterwards.
        ai->StartMelee(enemigo, edificio, modulo, lista, false, false);
        return;
    }
    if (datos.m_EnemigoID != kNingunId && tropas != nullptr &&
        tropas->FindTropa(datos.m_EnemigoID) != nullptr)
    {
        m_SubCase = 8;
        SetFinished(kTropaFinHecho);
        ai->ChargeInto(datos.m_EnemigoID, true, false, false);
        return;
    }
    m_SubCase = 8;
    if (m_OrdenPendiente.has_value())
    {
        // The order given inside is carried out now; it may replace this state.
        const sMsg orden = *m_OrdenPendiente;
        m_OrdenPendiente.reset();
        SetFinished(kTropaFinHecho);
        ai->OnMessage(&orden);
        return;
    }
    // Inside, the formation state was 0 or the garrison value; coming out in peace sets it back to
    // the type of the current formation.
    datos.m_EstadoFormacion = datos.m_FormacionAct.m_Tipo;
    SetFinished(kTropaFinHecho);
}

void TropaState_Apostar::FollowEnemy()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    CTropaBase* enemigo =
        datos.m_EnemigoID != kNingunId && tropas != nullptr ? tropas->FindTropa(datos.m_EnemigoID) : nullptr;
    if (enemigo == nullptr || enemigo->m_svcDatosTropa.m_VidaActual < 1 || Tropa() == nullptr)
        return;
    const bool fuera = datos.m_idEdificio == kNingunId;
    // An enemy inside a building is not charged. If this battalion is outside and waiting in step
    // 7 it starts its approach again; otherwise it stays as it is.
    if (enemigo->m_svcDatosTropa.m_idEdificio != kNingunId)
    {
        if (fuera && m_SubCase == 7)
            m_SubCase = 0;
        return;
    }
    // The approach walk of step 1 may be broken off to follow the enemy; any other sub-state, such
    // as firing or melee, has to end first.
    if (m_SubState != nullptr && m_SubCase != 1)
        return;
    if (fuera)
    {
        m_SubCase = 8;
        SetFinished(kTropaFinHecho);
        CTropaAI* ai = m_TropaAI;
        ai->ChargeInto(datos.m_EnemigoID, true, false, false);
        return;
    }
    // The enemy is in the open and this battalion inside, so it comes out; WaitOutside then finds
    // the same enemy id and charges.
    if (m_SubCase >= 2 && m_SubCase <= 5)
        StartLeaving({m_Acceso.x, m_Acceso.z});
}

void TropaState_Apostar::StopSound()
{
    // 0 stands for no sound. Clearing the number each time lets every way out of the state call
    // this without stopping a sound twice.
    if (m_IDSonidoApostar != 0)
        GetSoundManager().StopSound(m_IDSonidoApostar);
    m_IDSonidoApostar = 0;
}

bool TropaState_Apostar::HandleMessage(const sMsg& msg)
{
    if (m_SubCase == 8 || m_TropaAI == nullptr)
        return false;
    if (ITropaState::HandleMessage(msg))
        return true;
    const bool dentro = m_SubCase >= 2 && m_SubCase <= 5;
    const uint32_t n = msg.m_uMsg;
    // Move orders inside and attack orders on the way out are stored, not carried out, and a later
    // one replaces an earlier one. Storing does not itself start the way out; WaitOutside hands
    // the order to the AI when the soldiers are outside.
    if (((n == kMsgMover || n == kMsgMoverYEncarar) && dentro) ||
        ((n == kMsgAtacarTropa || n == kMsgAtacarEdificio) && m_bDesapostando))
    {
        m_OrdenPendiente = msg;
        return true;
    }
    switch (n)
    {
    case kMsgAtacarTropa:
        if (m_bTropaInsertada && m_bUnidadesApostadas)
        {
            const auto* sub = dynamic_cast<const TropaState_AtacandoApostado*>(m_SubState);
            const auto objetivo = static_cast<uint32_t>(msg.m_P1);
            // An order for the target already under fire is consumed without a restart, so
            // repeated clicks do not set the volley cycle back to aiming.
            if (sub == nullptr || sub->m_Target == nullptr ||
                sub->m_Target->m_svcDatosTropa.m_uIDTropa != objetivo)
            {
                SendHudMsg(m_TropaAI->Datos(), kHudTropaEstado, kTropaAtacandoApostado, 0);
                sDatosAtacandoApostado ataque;
                ataque.m_idEdificio = m_idEdificio;
                ataque.m_idModulo = m_idModulo;
                ataque.m_IdxUbicSet = m_IdxUbicsSet;
                ataque.m_TargetID = objetivo;
                ataque.m_uSelectorEdificio = m_uSelectorEdificio;
                ChangeSubState(kTropaAtacandoApostado, &ataque, StrHandle(), true);
            }
            return true;
        }
        break;
    case kMsgApostar:
        // A repeated order for the same module just ends the running; one for another module is
        // left to the battalion's AI.
        if (static_cast<int32_t>(msg.m_P1) == m_idEdificio && static_cast<int32_t>(msg.m_P2) == m_idModulo)
        {
            m_TropaAI->SetRunning(false);
            return true;
        }
        return false;
    case kMsgSalirEdificio:
    {
        TVector2 punto{m_Acceso.x, m_Acceso.z};
        // With a nonzero first parameter the other two carry the goal as floats; otherwise the
        // battalion comes out at its access point.
        if (msg.m_P1 != 0)
            punto = {MsgParamToFloat(msg.m_P2), MsgParamToFloat(msg.m_P3)};
        StartLeaving(punto);
        return true;
    }
    case kMsgAtacadoPor:
    case kMsgEnemigoEnRango:
        if (m_SubCase == 7)
            return true;
        // The sound is played once per stay, and the message still goes on to the AI. While the
        // soldiers walk out, in step 7, it is swallowed instead.
        if (!m_bBajoFuego)
        {
            m_bBajoFuego = true;
            if (CTropaBase* tropa = Tropa())
                PlayerSoundAt(StrHandle("S_UNDERFIRE_SHELLED_INF"), *tropa, false);
        }
        return false;
    case kMsgUnidadTermino:
        // The test for more than 0 keeps a surplus report from pushing the count negative. The
        // report is not consumed.
        if (m_bDesapostando && m_UnidadesPorSacar > 0)
            --m_UnidadesPorSacar;
        return false;
    default:
        break;
    }
    // Before the slot is taken the battalion is still outside, so the remaining orders are left to
    // the AI as for a battalion in the open.
    if (!m_bTropaInsertada && !m_bDesapostando)
        return false;
    if (n == kMsgMeleePedido)
    {
        // An attacker is already bound to look for a melee through m_bParaMelee; for a holder the
        // flag makes Update begin to look.
        if (!m_bParaMelee)
            m_bIniciarMelee = true;
        return true;
    }
    // Swallows the remaining orders that make no sense inside. The first test depends on the
    // numbering of the messages: one added below kMsgPuntoDeRuta would be swallowed too.
    return n <= kMsgPuntoDeRuta || n == kMsgAtacarPunto || n == kMsgMantenerPosicion ||
           (m_bDesapostando && (n == kMsgAtacarTropa || n == kMsgAtacarEdificio));
}

void TropaState_Apostar::OnExit(ITropaState* pNext)
{
    if (m_TropaAI == nullptr || m_pModulo == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    Vacate();
    if (m_GestorGrupos.Id() != 0)
        datos.m_NombreGestorGrupos = m_GestorGrupos;
    // 0 means that nothing is saved, as when the state ends before TakeSlot; the current set is
    // then left alone. Clearing it afterwards prevents a second restore.
    if (m_BakAccionesDisponibles != 0)
    {
        datos.m_uFlagsAccionesDisponibles = m_BakAccionesDisponibles;
        m_BakAccionesDisponibles = 0;
        m_TropaAI->NotifyHudOrdersChanged();
    }
    if (m_SubState != nullptr)
    {
        m_SubState->OnExit(pNext != nullptr && pNext->GetAction() == kTropaMeleeApostado ? pNext : nullptr);
        // False, because the exit call was made just above with its own argument; true would run
        // it a second time.
        ClearSubState(false);
    }
    datos.m_EnemigoID = kNingunId;
    if (CTropaBase* tropa = Tropa())
        tropa->SetPickRegistered(true);
    StopSound();
}

bool TropaState_Apostar::IsMeleeInside() const
{
    return m_SubState != nullptr && m_SubState->GetAction() == kTropaMeleeApostado;
}

#include "platform/Safeguards.h"
