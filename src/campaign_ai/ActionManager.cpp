// The action manager: its queue and the steps of every kind but the diplomatic messages.
#include "campaign_ai/ActionManager.h"

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/President.h"
#include "campaign_ai/ministers/technologic/Technologic.h"
#include "core/containers/KeyedPoolList.h"

// Runs queued campaign actions for a computer player, one step per call. Update hands the front
// action to ExecuteAction, which passes it to Step unless the manager is paused; Step picks the
// mover, the attack, the messages or StepSimple. A false coming back up that chain means the
// action is finished, so it is logged and dropped. Work that lasts several calls keeps its place
// in m_CurrentState and m_CurrentAttackEjercito, which belong to the manager and not to the
// action, so they must be back at -1 and 0 before another action uses them. Attacks reuse the
// landing and marching steps through temporary actions.
bool CAIGestion_ActionManager::Init()
{
    m_CurrentAttackEjercito = 0;
    m_bPausedExecuteAction = false;
    m_bHayRespuestaMensajeDiplomatico = false;
    m_bIniciado = true;
    m_CurrentState = -1;
    return true;
}

void CAIGestion_ActionManager::Shutdown()
{
    // A second call, or one before Init, leaves the queue untouched.
    if (!m_bIniciado)
        return;
    m_ActionStack.clear();
    m_bIniciado = false;
}

void CAIGestion_ActionManager::AddAction(const TAIGestionAction& action)
{
    m_ActionStack.push_back(action);
}

// Leaves the answer for the message step, which reads it on its next run and then lowers the flag.
// The value alone is not enough: 0 is a real answer (accepted), so the flag tells it from no
// answer.
void CAIGestion_ActionManager::SetRespuestaMensajeDiplomatico(uint32_t uRespuesta)
{
    m_iRespuestaMensajeDiplomatico = static_cast<int32_t>(uRespuesta);
    m_bHayRespuestaMensajeDiplomatico = true;
}

// The action stays at the front while it runs, so later ones wait for it. With two queued actions
// that each end in one step, the first call returns true and the second false.
bool CAIGestion_ActionManager::Update()
{
    if (m_ActionStack.empty())
        return false;
    // The step works on the queued element itself, so what it changes there, such as messages
    // already delivered, is still changed on the next call.
    if (!ExecuteAction(m_ActionStack.front()))
        m_ActionStack.pop_front();
    return !m_ActionStack.empty();
}

bool CAIGestion_ActionManager::ExecuteAction(TAIGestionAction& action)
{
    // A pause reports the action as still running. Returning false here would make Update drop an
    // action that has not finished.
    if (m_bPausedExecuteAction)
        return true;
    m_MensajesLog.clear();
    const bool bSigue = Step(action);
    // Logged on the finishing step alone, so a move shown over many frames gives one line.
    if (!bSigue)
        LogAction(action);
    return bSigue;
}

// Also called by Atacar for its inner moves and landings. Those bypass ExecuteAction, so they get
// no log line of their own and no second look at the pause.
bool CAIGestion_ActionManager::Step(TAIGestionAction& action)
{
    switch (action.tipo)
    {
    case TA_MOVER_EJERCITO:
        return MoverEjercito(action);
    case TA_MOVER_FLOTA:
        return MoverFlota(action);
    case TA_ATACAR:
        return Atacar(action);
    case TA_ENVIAR_MENSAJES_DIPLOMATICOS:
        return EnviarMensajes(action);
    default:
        return StepSimple(action);
    }
}

// Ends in one step whatever happens: a missing service or an object that is gone skips the work
// and still returns false, so the queue cannot stall here.
bool CAIGestion_ActionManager::StepSimple(TAIGestionAction& action)
{
    const uint32_t uJugador = action.uIDJugador;
    svcGestorMilitar* pMilitar = m_svcGestorMilitar.Get();
    switch (action.tipo)
    {
    case TA_INVESTIGAR_TECNOLOGIA:
        if (m_svcGeneradorTecnologias.Get() != nullptr)
            m_svcGeneradorTecnologias->Encargar(uJugador, uJugador, action.investigaTecnologia.uIdxTecnologia,
                                                false);
        break;
    case TA_LICENCIAR_EFECTIVO:
        // Dismissing reads the same curarEfectivo member as healing does. A group type other than
        // 0 selects the ship call, 0 the battalion call.
        if (pMilitar != nullptr && action.curarEfectivo.tipoAgruapcion != 0)
            pMilitar->LicenciarFlota(action.curarEfectivo.uIDEfectivo);
        else if (pMilitar != nullptr)
            pMilitar->LicenciarBatallon(action.curarEfectivo.uIDEfectivo);
        break;
    case TA_INSERTAR_CUARTEL:
        if (pMilitar != nullptr)
        {
            // The identifier has two readings: with bEsBatallon set it names a battalion and is
            // first turned into the army that holds it; otherwise it is already the army.
            const TAIGestActionInsertarCuartel& c = action.insertarCuartel;
            const uint32_t uEjercito =
                c.bEsBatallon ? pMilitar->GetIDEjercitoDeBatallon(c.uIDAgrupacion) : c.uIDAgrupacion;
            pMilitar->InsertarEfectivo(0, uEjercito, c.uIDEfectivo);
        }
        break;
    case TA_EXTRAER_EFECTIVOS:
        if (pMilitar != nullptr)
        {
            const uint32_t uEjercito = action.extraerEfectivos.uIDAgrupacion;
            const CAgrupacionMilitar* pEjercito = pMilitar->GetAgrupacion(0, uEjercito);
            // This break leaves the switch, so an army that no longer exists ends the action with
            // nothing extracted.
            if (pEjercito == nullptr)
                break;
            // A copy: each extraction changes the army's own list.
            CKeyedPoolList efectivos(true);
            pEjercito->GetEfectivos(efectivos);
            for (const CKeyedPoolList::SNode* p = efectivos.GetFirst(); p != nullptr; p = p->m_pNext)
                pMilitar->ExtraerEfectivo(0, uEjercito, p->m_data);
        }
        break;
    case TA_INSERTAR_EFECTIVO:
        if (pMilitar != nullptr)
            pMilitar->InsertarEfectivo(0, action.insertarEfectivo.uIDAgrupacion, action.insertarEfectivo.uIDEfectivo);
        break;
    case TA_CONSTRUIR_EDIFICIO:
        if (m_svcGeneradorConstrucciones.Get() != nullptr)
            m_svcGeneradorConstrucciones->Construir(uJugador, action.construye.uIDDonde,
                                                    action.construye.uIdxConstruible, false);
        break;
    case TA_FORMAR_BATALLON:
        if (m_svcGeneradorTropas.Get() != nullptr)
            m_svcGeneradorTropas->Encargar(uJugador, action.construye.uIDDonde, action.construye.uIdxConstruible,
                                           false);
        break;
    case TA_FORMAR_BARCO_MILITAR:
    case TA_CONSTRUIR_BARCO_COMERCIAL:
        if (m_svcGeneradorBarcos.Get() != nullptr)
            m_svcGeneradorBarcos->Encargar(uJugador, action.construye.uIDDonde, action.construye.uIdxConstruible,
                                           false);
        break;
    case TA_DESACUARTELAR:
        Desacuartelar(action.desacuartelar);
        break;
    case TA_GENERAR_RUTA_MARITIMA:
        if (m_svcGestorComercial.Get() != nullptr)
            m_svcGestorComercial->GenerarRutaMaritima(uJugador, action.generarRutaMaritima.uIDFlota,
                                                      action.generarRutaMaritima.uIdxPuerto);
        break;
    case TA_MODIFICAR_CONVERSION_CIENCIA:
        CambiarMinimoConversion(action.modificarCiencia.fValorMinimo);
        break;
    case TA_EMBARCAR_EJERCITO:
        if (m_svcMapaGestion.Get() != nullptr)
            m_svcMapaGestion->EmbarcarEjercito(action.uPalabras[0], action.uPalabras[1]);
        break;
    case TA_DESEMBARCAR_EJERCITO:
        // The three words are the army, the transport fleet and the destination province, in the
        // order in which Atacar fills them.
        Desembarcar(uJugador, action.uPalabras[0], action.uPalabras[1], action.uPalabras[2]);
        break;
    case TA_COBRAR_QUEST:
        if (m_svcGestorQuests.Get() != nullptr)
            m_svcGestorQuests->CobrarQuest(uJugador, action.cobrarQuest.uIDQuest, action.cobrarQuest.setBatallones,
                                           action.cobrarQuest.setBarcos);
        break;
    case TA_CURAR_EFECTIVO:
        if (pMilitar != nullptr && action.curarEfectivo.tipoAgruapcion != 0)
            pMilitar->CurarBarco(action.curarEfectivo.uIDEfectivo);
        else if (pMilitar != nullptr)
            pMilitar->CurarBatallon(action.curarEfectivo.uIDEfectivo);
        break;
    default:
        // Saving resources has nothing to execute; an attack on a player, no action and unknown kinds have
        // no executor: they end at once so that the turn can end.
        break;
    }
    return false;
}

// Looks the building up anew from the province when the step runs. A missing map, province or
// building ends the action without effect.
void CAIGestion_ActionManager::Desacuartelar(const TAIGestActionDesacuartelar& desacuartelar)
{
    if (m_svcMapaGestion.Get() == nullptr)
        return;
    const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(desacuartelar.uIDProvincia);
    if (pProvincia == nullptr)
        return;
    const uint32_t uIDEdificio = pProvincia->GetIDEdificioDeTipo(0, 0);
    // Identifier 0 means there is no such building. Casting a null pointer gives null, so no
    // building and a building of another class both fail the one test below.
    auto* pCuartel = dynamic_cast<CEdificioMilitar*>(
        uIDEdificio != 0 ? m_svcMapaGestion->GetEdificio(uIDEdificio) : nullptr);
    if (pCuartel != nullptr)
        pCuartel->Desacuartelar(desacuartelar.uIDMando, TVector3{});
}

// The value goes to the president's technology minister, so SetPresident must have been called;
// without a president, or with a minister of another class, nothing changes.
void CAIGestion_ActionManager::CambiarMinimoConversion(float fValor)
{
    CAIGestion_Minister* pMinistro = m_pPresident != nullptr ? m_pPresident->GetMinister(MINISTER_TECHNOLOGIC) : nullptr;
    if (auto* pTecnologico = dynamic_cast<CAIGestion_Technologic*>(pMinistro))
        pTecnologico->SetMinimoConversion(fValor);
}

// Notes in uIDJugador's military data when it last turned on uIDOtro. Players without AI data are
// skipped.
void CAIGestion_ActionManager::RegistrarAtaque(uint32_t uIDJugador, uint32_t uIDOtro)
{
    CDatosIAGestion* pDatos =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosIAGestion() : nullptr;
    if (pDatos == nullptr || !pDatos->HayIA(uIDJugador))
        return;
    // Stores the number of the current turn, not a count of turns: an attack on turn 12 writes 12.
    pDatos->GetIAMilitar(uIDJugador).m_mapInfoJugadores[uIDOtro].uNumTurnosSinAtacar =
        m_svcEstadoJuego->GetActTurn();
}

void CAIGestion_ActionManager::DeclararGuerraForzada(uint32_t uIDJugador, uint32_t uIDOtro)
{
    // The last flag forces the declaration past the rules.
    if (m_svcGestorDiplomacia.Get() != nullptr)
        m_svcGestorDiplomacia->DeclararGuerra(uIDJugador, uIDOtro, true, false, true, true);
}

// Returns true only when this call made the declaration; the callers pass that on to the map with
// the move or landing. Result 2 of IsHostilAPais is the one that calls for war, and a war already
// running gives false.
bool CAIGestion_ActionManager::GuerraAntesDeEntrar(uint32_t uIDJugador, uint32_t uIDDestino, bool bRegistrarPrimero)
{
    if (m_svcGestorDiplomacia.Get() == nullptr || m_svcMapaGestion.Get() == nullptr)
        return false;
    if (m_svcGestorDiplomacia->IsHostilAPais(uIDJugador, uIDDestino) != 2)
        return false;
    // The hostility check takes the province, but war and the attack record are between players,
    // so the owner is looked up here.
    const uint32_t uDueno = m_svcMapaGestion->GetIDJugadorProvincia(uIDDestino);
    if (m_svcGestorRelaciones.Get() != nullptr && m_svcGestorRelaciones->IsEnGuerra(uIDJugador, uDueno))
        return false;
    // The landing asks for the record first and the march for the declaration first; both orders
    // end with the same two calls made.
    if (bRegistrarPrimero)
        RegistrarAtaque(uIDJugador, uDueno);
    DeclararGuerraForzada(uIDJugador, uDueno);
    if (!bRegistrarPrimero)
        RegistrarAtaque(uIDJugador, uDueno);
    return true;
}

// Runs again on each frame of a shown move, so the permission to move is checked anew every time,
// not just at the start.
bool CAIGestion_ActionManager::MoverEjercito(const TAIGestionAction& action)
{
    const TAIGestActionMoverAgrupacion& mover = action.moverAgrupacion;
    const bool bGuerra = GuerraAntesDeEntrar(action.uIDJugador, mover.idProvDest, false);
    if (m_svcMapaGestion.Get() == nullptr)
        return false;
    const CProvincia* pOrigen = m_svcMapaGestion->GetProvincia(mover.idProvOrig);
    const CProvincia* pDestino = m_svcMapaGestion->GetProvincia(mover.idProvDest);
    if (pOrigen == nullptr || pDestino == nullptr ||
        !m_svcMapaGestion->PuedeMoverAgrupacion(mover.idAgrupacion, 0, pOrigen, pDestino, false, false))
    {
        // A shown move may be under way when the check fails. Left at 0 or 1, the state would make
        // the next move skip its own start.
        m_CurrentState = -1;
        return false;
    }
    return MoverAgrupacion(mover, 0, bGuerra);
}

bool CAIGestion_ActionManager::MoverFlota(const TAIGestionAction& action)
{
    if (m_svcMapaGestion.Get() == nullptr)
        return false;
    // Works on a copy, so clearing the reference province leaves the queued action as it was.
    TAIGestActionMoverAgrupacion mover = action.moverAgrupacion;
    // A fleet arrives at the destination's own point.
    mover.idProvReferencia = 0;
    return MoverAgrupacion(mover, 1, false);
}

// A small state machine over several calls: -1 is not begun, 0 waits for the camera, 1 waits for
// the figure. A shown move goes -1, 0, 1 and back to -1, returning true until the last step; an
// unseen one finishes in its first call and stays at -1.
bool CAIGestion_ActionManager::MoverAgrupacion(const TAIGestActionMoverAgrupacion& mover, uint32_t uTipo,
                                               bool bGuerra)
{
    svcMapaGestion& mapa = *m_svcMapaGestion.Get();
    const CProvincia* pOrigen = mapa.GetProvincia(mover.idProvOrig);
    const CProvincia* pDestino = mapa.GetProvincia(mover.idProvDest);
    if (pOrigen == nullptr || pDestino == nullptr || m_svcGestorMilitar.Get() == nullptr)
    {
        m_CurrentState = -1;
        return false;
    }
    switch (m_CurrentState)
    {
    case 0:
        // While the camera is busy the state stays 0 and the call returns true, so the same test
        // is made next time.
        if (mapa.IsCamaraLibre())
        {
            // The arrival point is kept in m_NextPos because the map's own move happens in a later
            // call, once the figure has stopped.
            m_NextPos = m_svcGestorMilitar->IniciarMovimientoFigura(uTipo, mover.idAgrupacion, pDestino->GetID(),
                                                                   mover.idProvReferencia);
            m_CurrentState = 1;
        }
        return true;
    case 1:
        if (!m_svcGestorMilitar->IsFiguraParada(uTipo, mover.idAgrupacion))
            return true;
        // The group changes province here and not when the figure sets off; until then the map
        // still has it at the origin. The final true marks a move already shown, where the
        // immediate path passes false.
        mapa.MoverAgrupacion(mover.idAgrupacion, 0, mover.idProvOrig, mover.idProvDest, m_NextPos, bGuerra, true);
        m_CurrentState = -1;
        return false;
    // State -1 comes here, the start of a move.
    default:
        break;
    }
    // Shown only where the local human sees the armies and the map is not in its mode 1.
    if ((pOrigen->IsVisibleMilitar() || pDestino->IsVisibleMilitar()) && mapa.GetMapMode() != 1)
    {
        // The camera goes to the origin, where the figure will set off, even if only the
        // destination is visible.
        mapa.CentrarCamaraEnProvincia(mover.idProvOrig, true);
        m_CurrentState = 0;
        return true;
    }
    // An army's arrival point depends on the reference province; a fleet gets the zero vector.
    const TVector3 punto = uTipo == 0 ? pDestino->GetPuntoLlegada(mover.idProvReferencia) : TVector3{};
    mapa.MoverAgrupacion(mover.idAgrupacion, 0, mover.idProvOrig, mover.idProvDest, punto, bGuerra, false);
    return false;
}

// Sends the armies of Agrups in order, one at a time; the list ends at the first 0 or at
// kMaxAgrups. With 7, 9, 0 the index stays 0 until army 7 is done, then 1 for army 9; at 2 it
// finds the 0, goes back to 0 and the attack ends.
bool CAIGestion_ActionManager::Atacar(const TAIGestionAction& action)
{
    const TAIGestActionAtacar& ataque = action.atacarProvincia;
    constexpr uint32_t kMax = TAIGestActionAtacar::kMaxAgrups;
    // The index is tested before it is used to read Agrups; the other order could read past the
    // array.
    if (m_CurrentAttackEjercito >= kMax || ataque.Agrups[m_CurrentAttackEjercito] == 0 ||
        m_svcMapaGestion.Get() == nullptr || m_svcGestorMilitar.Get() == nullptr)
    {
        m_CurrentAttackEjercito = 0;
        return false;
    }
    const uint32_t uDueno = m_svcMapaGestion->GetIDJugadorProvincia(ataque.idProvDest);
    const uint32_t uEjercito = ataque.Agrups[m_CurrentAttackEjercito];
    // Checked on each step, before any army enters. Without a relations service the players count
    // as not at war, so the declaration is still attempted.
    if (m_svcGestorRelaciones.Get() == nullptr || !m_svcGestorRelaciones->IsEnGuerra(action.uIDJugador, uDueno))
        DeclararGuerraForzada(action.uIDJugador, uDueno);
    // The army may have gone since the attack was planned: its step finds nothing and ends.
    const CAgrupacionMilitar* pEjercito = m_svcGestorMilitar->GetAgrupacion(0, uEjercito);
    bool bSigue = false;
    // A transport fleet identifier other than 0 means the army is at sea and has to land; one on
    // land marches from the province it is in now, not from one stored in the attack.
    if (pEjercito != nullptr && pEjercito->GetIDFlotaTransporte() != 0)
    {
        TAIGestionAction desembarco(TA_DESEMBARCAR_EJERCITO, action.uIDJugador, action.origen);
        desembarco.uPalabras[0] = uEjercito;
        desembarco.uPalabras[1] = pEjercito->GetIDFlotaTransporte();
        desembarco.uPalabras[2] = ataque.idProvDest;
        bSigue = Step(desembarco);
    }
    else if (pEjercito != nullptr)
    {
        TAIGestionAction mover(TA_MOVER_EJERCITO, action.uIDJugador, action.origen);
        // The last field, the reference province, is 0 for an attacking army.
        mover.moverAgrupacion = TAIGestActionMoverAgrupacion{pEjercito->GetIDProvincia(), ataque.idProvDest,
                                                             uEjercito, 0};
        bSigue = Step(mover);
    }
    // A shown march returns true for several frames, and the index must hold still meanwhile or
    // the next army would take over the move's state.
    if (!bSigue)
        ++m_CurrentAttackEjercito;
    // Reads the index after the increase, so the attack ends in the same call as its last army.
    if (m_CurrentAttackEjercito < kMax && ataque.Agrups[m_CurrentAttackEjercito] != 0)
        return true;
    m_CurrentAttackEjercito = 0;
    return false;
}

// War is settled before the fleet is looked up, so a declaration stands even if the fleet turns
// out to be gone.
void CAIGestion_ActionManager::Desembarcar(uint32_t uIDJugador, uint32_t uIDEjercito, uint32_t uIDFlota,
                                           uint32_t uIDDestino)
{
    const bool bGuerra = GuerraAntesDeEntrar(uIDJugador, uIDDestino, true);
    if (m_svcGestorMilitar.Get() == nullptr || m_svcMapaGestion.Get() == nullptr)
        return;
    const CAgrupacionMilitar* pFlota = m_svcGestorMilitar->GetAgrupacion(1, uIDFlota);
    if (pFlota == nullptr)
        return;
    CKeyedPoolList barcos(true);
    pFlota->GetEfectivos(barcos);
    // The landing call also takes a ship, and the first in the fleet's list is used; an empty
    // fleet passes 0.
    const uint32_t uPrimero = barcos.GetFirst() != nullptr ? barcos.GetFirst()->m_data : 0;
    m_svcMapaGestion->DesembarcarEjercito(uIDFlota, uPrimero, uIDEjercito, uIDDestino, bGuerra);
}

#include "platform/Safeguards.h"
