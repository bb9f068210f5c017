// CAIGestionJugadorHumanoMapa: the events of its interfaces: camera keys and drags, the map screen's buttons,
// the windows' closing and the player's answers to the boxes.
#include "campaign_screens/controller/AIGestionJugadorHumanoMapa.h"

#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign_screens/controller/EntornoHumanoMapa.h"
#include "campaign_screens/controller/MundoHumanoMapa.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/service/UIMsg.h"

#include <bit>
#include <cstdlib>
#include <span>
#include <utility>

#include "platform/Safeguards.h"

namespace
{
// A key press arrives under either of two codes and a release under either of two others. The
// handlers test both codes of a pair, so a new key handler has to do the same.
constexpr uint32_t kPulsado = 2;
constexpr uint32_t kPulsadoAux = 17;
constexpr uint32_t kSoltado = 3;
constexpr uint32_t kSoltadoAux = 18;
constexpr uint32_t kFinArrastre = 10;
constexpr uint32_t kArrastrando = 11;
constexpr uint32_t kRueda = 16;
constexpr uint32_t kClick = 25;
constexpr uint32_t kCerrada = 48;
constexpr uint32_t kVistaMapa = 95;
constexpr uint32_t kTecnologiaEncargada = 109;
constexpr uint32_t kTecnologiaCancelada = 110;
constexpr uint32_t kRefrescarDiplomacia = 125;
constexpr uint32_t kMovimientoMapa = 6;
constexpr uint32_t kMovimientoEjercito = 114;
constexpr uint32_t kFlotasUnidas = 115;
constexpr uint32_t kEncuentroNaval = 116;
constexpr uint32_t kAcuartelarEjercito = 117;
constexpr uint32_t kAmarrarFlota = 118;
constexpr uint32_t kMovimientoRechazado = 119;
constexpr uint32_t kIntercambiarEfectivos = 71;
constexpr uint32_t kMoverEfectivo = 72;
constexpr uint32_t kFinArrastreContenido = 76;
constexpr uint32_t kDestruirEdificio = 85;
constexpr uint32_t kCobrarQuest = 111;
constexpr uint32_t kAbrirSeleccionQuest = 112;
// EntradaVentanas decodes the six codes from 79 to 84 by arithmetic: below 82 they order, from 82
// on they cancel, and the distance from 79 modulo 3 is the queue. The values must stay consecutive
// and in this order.
constexpr uint32_t kEncargarTropas = 79;
constexpr uint32_t kCancelarTropas = 82;
constexpr uint32_t kCancelarEdificios = 84;
constexpr uint32_t kLicenciarBatallon = 86;
constexpr uint32_t kLicenciarBarco = 87;
constexpr uint32_t kReforzarBatallon = 88;
constexpr uint32_t kRepararBarco = 89;
/// The commanders' troop bits: dismissing an army's commander dissolves the army.
constexpr uint32_t kTropaMando = 0x3C0000;

/// The drag's dead zone and its limit, in pixels, and the divisor that turns it into a camera direction.
constexpr int32_t kZonaMuerta = 35;
constexpr int32_t kLimiteArrastre = 200;
// With the limit of 200 a drag gives at most 200 / 225, about 0.89, on each axis, and the smallest
// drag that moves the camera gives 35 / 225, about 0.16.
constexpr float kDivisorArrastre = 225.0f;
/// The campaign's last turn before the result box sends the player to the main menu (50 + 70).
constexpr uint32_t kUltimoTurnoSecuencia = 120;

constexpr uint32_t kBotonConfirmar = 130;
// Buttons of a box's own are numbered from here up. Box 131 subtracts this base to get an index,
// so button 258 selects index 2.
constexpr uint32_t kBotonPropio = 256;

// Ties a key control to the camera bit it drives. Two controls may share a bit, as TSUB and ZSUB
// do, and the camera is then told the same thing by either.
struct STecla
{
    uint32_t uControl;
    uint32_t uBits;
    // Chooses the setter: rotation bits and movement bits go to the camera through separate calls.
    bool bRotacion;
};
constexpr STecla kTeclas[] = {
    {FourCC("TSUB"), 0x1, false},  {FourCC("ZSUB"), 0x1, false},  {FourCC("TABA"), 0x2, false},
    {FourCC("ZABA"), 0x2, false},  {FourCC("TDER"), 0x4, false},  {FourCC("ZDER"), 0x4, false},
    {FourCC("TIZQ"), 0x8, false},  {FourCC("ZIZQ"), 0x8, false},  {FourCC("T__U"), 0x10, false},
    {FourCC("T__D"), 0x20, false}, {FourCC("T_RR"), 0x100, true}, {FourCC("T_RL"), 0x200, true},
    {FourCC("T_RU"), 0x400, true}, {FourCC("T_RD"), 0x800, true},
};

// Turns a drag distance into a usable one: 34 gives 0, 35 stays 35, 250 becomes 200 and -250
// becomes -200. The dead zone is not subtracted, so the result jumps from 0 straight to 35.
int32_t Recortar(int32_t d)
{
    if (std::abs(d) < kZonaMuerta)
        return 0;
    if (d > kLimiteArrastre)
        return kLimiteArrastre;
    if (d < -kLimiteArrastre)
        return -kLimiteArrastre;
    return d;
}

bool EsCaja(uint32_t uControl)
{
    return uControl == FourCC("CMBX") || uControl == FourCC("CMBG") || uControl == FourCC("CMSB");
}
} // namespace

// Offers the event to one handler after another until one claims it. Answers to boxes come first;
// the camera claims every event of its own controls, so the later handlers never see those. The
// result is 0 whether or not anybody used the event.
int32_t CAIGestionJugadorHumanoMapa::OnEventoUI(const sUIMsg& msg)
{
    // Events that arrive while the controller is not started are dropped before any handler
    // touches the world or the screens.
    if (!m_bStarted)
        return 0;
    // Only a click or a closing counts as an answer. Other events of a box run through the
    // remaining handlers, none of which knows these senders, and have no effect.
    if (EsCaja(msg.uSender) && (msg.uMsg == kClick || msg.uMsg == kCerrada))
        OnRespuestaMensaje(msg);
    else if (!EntradaCamara(msg) && !EntradaBotones(msg))
        EntradaVentanas(msg);
    return 0;
}

// Returns true when the sender is a camera key or the map surface, even if the event itself
// changes nothing; false hands the event on to EntradaBotones.
bool CAIGestionJugadorHumanoMapa::EntradaCamara(const sUIMsg& msg)
{
    for (const STecla& tecla : kTeclas)
        if (tecla.uControl == msg.uSender)
        {
            // One flag serves both directions: true sets the key's bit and false clears it. An
            // event that is neither a press nor a release must leave at the next test, or it would
            // count as a release.
            const bool bPulsa = msg.uMsg == kPulsado || msg.uMsg == kPulsadoAux;
            if (!bPulsa && msg.uMsg != kSoltado && msg.uMsg != kSoltadoAux)
                return true;
            if (tecla.bRotacion)
                m_pEntorno->SetRotateKeyFlag(tecla.uBits, bPulsa);
            else
                m_pEntorno->SetMoveKeyFlag(tecla.uBits, bPulsa);
            return true;
        }
    if (msg.uSender != FourCC("ZMAP"))
        return false;
    if (msg.uMsg == kArrastrando)
    {
        // The first event of a drag fixes the anchor, and lastPos then stays as it is until the
        // drag ends. The distance is therefore measured from where the drag began, not from the
        // previous event.
        if (!m_InfoCameraMDrag.bDragActive)
        {
            m_InfoCameraMDrag.lastPos[0] = static_cast<int32_t>(msg.Param(1));
            m_InfoCameraMDrag.lastPos[1] = static_cast<int32_t>(msg.Param(2));
            m_InfoCameraMDrag.bDragActive = true;
        }
        // Values 3 and 4 are the current point. With the anchor at x 500 and the pointer at 600,
        // dx is -100 and the direction's x below becomes 100 / 225, about 0.44. The y axis keeps
        // its sign: a pointer 100 below an anchor of 300 gives a z of about -0.44.
        const int32_t dx = Recortar(m_InfoCameraMDrag.lastPos[0] - static_cast<int32_t>(msg.Param(3)));
        const int32_t dy = Recortar(m_InfoCameraMDrag.lastPos[1] - static_cast<int32_t>(msg.Param(4)));
        m_pEntorno->SetMoveDirection(TVector3{static_cast<float>(-dx) / kDivisorArrastre, 0.0f,
                                              static_cast<float>(dy) / kDivisorArrastre});
    }
    else if (msg.uMsg == kFinArrastre)
    {
        // The direction set by the last drag event has to be zeroed here, as no other step of the
        // drag does so for a pointer outside the dead zone. Clearing the flag lets the next drag
        // take a new anchor.
        m_pEntorno->SetMoveDirection(TVector3{0.0f, 0.0f, 0.0f});
        m_InfoCameraMDrag.bDragActive = false;
    }
    else if (msg.uMsg == kRueda)
    {
        // Value 3 the notches; values 1 and 2 the mouse's point.
        const auto paso = static_cast<int32_t>(msg.Param(3));
        // Positive steps zoom out, negative ones zoom in and zero does nothing. The negation is
        // done in 64 bits because the lowest 32-bit value has no positive counterpart in 32 bits.
        if (paso > 0)
            m_pEntorno->ZoomOut(static_cast<float>(paso));
        else if (paso < 0)
            m_pEntorno->ZoomIn(static_cast<float>(-static_cast<int64_t>(paso)));
    }
    return true;
}

// Handles the map view selector, the key that toggles the controls and the plain buttons. It
// returns false for whatever it does not recognise, so that EntradaVentanas gets its chance.
bool CAIGestionJugadorHumanoMapa::EntradaBotones(const sUIMsg& msg)
{
    if (msg.uSender == FourCC("GBMO") && msg.uMsg == kVistaMapa)
    {
        const uint32_t uOpcion = msg.Param(1);
        // An option other than the three known ones becomes view 255. The world and the screen are
        // both given the same number below and have to stay in step.
        const uint32_t uVista = uOpcion == FourCC("BECO")   ? 1
                                : uOpcion == FourCC("BMBC") ? 2
                                : uOpcion == FourCC("BMPM") ? 0
                                                            : 255;
        m_pMundo->SetMapMode(uVista);
        m_pEntorno->SetMapMode(uVista);
        return true;
    }
    // Reacts to the release alone, so one keystroke toggles once; the press falls through unused.
    if (msg.uSender == FourCC("T_HI") && (msg.uMsg == kSoltado || msg.uMsg == kSoltadoAux))
    {
        m_pEntorno->AlternarControles();
        return true;
    }
    if (msg.uMsg != kClick)
        return false;
    switch (msg.uSender)
    {
    case FourCC("BPTU"):
        // The turn can be ended only while it runs (stateMode 1). At other times the click is
        // still consumed, but nothing happens.
        if (m_pControl != nullptr && m_InfoState.stateMode == 1)
            m_pControl->FinTurnoJugador();
        return true;
    case FourCC("BESC"):
        // The screen is prepared before the control interface opens the menu, and this happens
        // even when there is no control interface.
        m_pEntorno->PrepararMenu();
        if (m_pControl != nullptr)
            m_pControl->AbrirMenuEsc();
        return true;
    case FourCC("BBNO"):
        AbrirVentanaNoticias();
        return true;
    case FourCC("BTEC"):
        AbrirVentanaEconomia();
        return true;
    case FourCC("PMGQ"):
        AbrirVentanaQuest();
        return true;
    case FourCC("PMGD"):
        AbrirVentanaDiplomacia();
        return true;
    case FourCC("PMGH"):
        AbrirVentanaTecnologias();
        return true;
    case FourCC("VIEJ"):
        AbrirVentanaInformacionEjercito();
        return true;
    default:
        return false;
    }
}

// Moves the army at once or puts a box before the player. When a box asks for confirmation nothing
// has moved yet: the order is completed or erased in OnRespuestaMensaje.
void CAIGestionJugadorHumanoMapa::OrdenMovimientoEjercito(uint32_t uIDEjercito, uint32_t uIDProvincia)
{
    const uint32_t uDueno = m_pMundo->GetDuenoProvincia(uIDProvincia);
    // No question is needed for a province without an owner (0), one of the player's own, one of a
    // player it is at war with, or one whose owner grants passage. Every other province ends in a
    // box.
    if (uDueno != 0 && uDueno != m_uIDJugador && !m_pMundo->IsEnGuerra(m_uIDJugador, uDueno) &&
        !m_pMundo->TienePermisoPaso(m_uIDJugador, uDueno))
    {
        if (m_pMundo->IsProteccionMutua(m_uIDJugador, uDueno))
        {
            // A partner's land needs its passage: the army stays.
            MostrarMensajeEmergente(167, {m_pMundo->GetIdxDefJugador(uDueno)}, {});
            return;
        }
        // Entering is an invasion: the player confirms it first; the answer carries the army and the
        // province.
        if (const uint32_t uTurnos = m_pMundo->GetTurnosArmisticioReciente(m_uIDJugador, uDueno);
            uTurnos != 0)
            MostrarMensajeEmergente(176, {uIDProvincia, uDueno, uTurnos}, {uIDEjercito, uIDProvincia});
        else
            MostrarMensajeEmergente(160, {uIDProvincia, uDueno}, {uIDEjercito, uIDProvincia});
        return;
    }
    // The world may still refuse the move, which shows box 170 with the province. The panels are
    // refreshed in both cases.
    if (!m_pMundo->MoverEjercito(uIDEjercito, uIDProvincia))
        MostrarMensajeEmergente(170, {uIDProvincia}, {});
    m_pEntorno->RefrescarPaneles();
}

// Carries out the orders given on the map. The sender matters only for the plain move, where PCFO
// means a fleet; the other codes mean the same from either control.
void CAIGestionJugadorHumanoMapa::OrdenMapa(const sUIMsg& msg)
{
    switch (msg.uMsg)
    {
    case kMovimientoMapa:
        if (msg.uSender == FourCC("PCFO"))
        {
            // A fleet's move: value 1 the fleet, value 2 the sea.
            if (m_pMundo->MoverFlota(m_uIDJugador, msg.Param(1), msg.Param(2)))
                m_pEntorno->RefrescarPaneles();
            break;
        }
        // Value 1 the army, value 2 the target province; a move without an army is no order, and neither is
        // one without a province (an army dropped on another, which opens the organisation window).
        if (msg.Param(1) != 0 && msg.Param(2) != 0)
            OrdenMovimientoEjercito(msg.Param(1), msg.Param(2));
        break;
    case kMovimientoEjercito:
        // This event carries the target province in value 5, not in value 2 as the plain move
        // does. Both end in the same checks on the province's owner.
        OrdenMovimientoEjercito(msg.Param(1), msg.Param(5));
        break;
    case kFlotasUnidas:
        // The screen has joined the fleets through the military service already: the order only tells.
        m_pEntorno->RefrescarPaneles();
        break;
    case kEncuentroNaval:
        // The answer carries both fleets for the fight.
        MostrarMensajeEmergente(168, {msg.Param(1)}, {msg.Param(1), msg.Param(2)});
        // Nothing is fought here. The fight starts only if the player picks the box's own button,
        // which case 168 of OnRespuestaMensaje handles.
        break;
    case kAcuartelarEjercito:
        if (m_pMundo->AcuartelarEjercito(m_uIDJugador, msg.Param(1), msg.Param(2)))
            m_pEntorno->RefrescarPaneles();
        break;
    case kAmarrarFlota:
        if (m_pMundo->AmarrarFlota(m_uIDJugador, msg.Param(1), msg.Param(2)))
        {
            m_pEntorno->RefrescarPaneles();
            m_pEntorno->Refrescar();
        }
        break;
    case kMovimientoRechazado:
        // Value 1 the group, value 2 its kind, value 3 the reason bits.
        if (const int32_t tipo = EmergenteMovimientoRechazado(msg.Param(2), msg.Param(3)); tipo != 0)
            MostrarMensajeEmergente(tipo, {}, {});
        break;
    default:
        // A code without a case above goes to the world unchanged with its first two values. An
        // order that needs a box or other values must get its own case, or it ends up here.
        if (m_pMundo->AplicarOrdenMapa(m_uIDJugador, msg.uMsg, msg.Param(1), msg.Param(2)))
            m_pEntorno->RefrescarPaneles();
        break;
    }
}

// The sender tells what value 1 identifies: a ship for DLIB, a battalion for the other lists. A
// code that belongs to the other kind is ignored.
void CAIGestionJugadorHumanoMapa::OrdenDialogoUnidad(const sUIMsg& msg)
{
    const uint32_t uID = msg.Param(1);
    const bool bBarco = msg.uSender == FourCC("DLIB");
    if (!bBarco && (msg.uMsg == kLicenciarBatallon || msg.uMsg == kReforzarBatallon))
    {
        uint32_t uTipoTropa = 0;
        uint32_t uIDEjercito = 0;
        // The troop type and the army are fetched before the dismissal, because the screen is told
        // the type once the battalion has been dismissed. A battalion the world does not know ends
        // the order here.
        if (!m_pMundo->GetBatallon(uID, uTipoTropa, uIDEjercito))
            return;
        if (msg.uMsg == kReforzarBatallon)
        {
            if (m_pMundo->ReforzarBatallon(uID))
                m_pEntorno->OnBatallonCurado(uID);
            return;
        }
        // The mask covers bits 18 to 21, and one of them is enough: type 0x40000 in army 7
        // dissolves army 7. The same type outside an army (army 0) is dismissed like any other
        // battalion.
        if ((uTipoTropa & kTropaMando) != 0 && uIDEjercito != 0)
            m_pMundo->DisolverEjercito(uIDEjercito);
        else
            m_pMundo->LicenciarBatallon(uID);
        m_pEntorno->OnBatallonLicenciado(uID, uTipoTropa);
    }
    else if (bBarco && msg.uMsg == kLicenciarBarco)
    {
        // Dismissals are reported to the screen without asking for a result, whereas reinforcing
        // and repairing are reported only if the world accepts them.
        m_pMundo->LicenciarBarco(uID);
        m_pEntorno->OnBarcoLicenciado(uID);
    }
    else if (bBarco && msg.uMsg == kRepararBarco && m_pMundo->RepararBarco(uID))
        m_pEntorno->OnBarcoCurado(uID);
}

// Works out from the content kind and the drop target which order the player meant. The tests form
// one chain in which the first match wins, so their order is part of the rule.
void CAIGestionJugadorHumanoMapa::OrdenContenido(const sUIMsg& msg)
{
    // Values: 1 the content kind, 2 the object shown, 3 the unit dragged, 4 to 7 the army, barracks, port
    // or fleet it was dropped on, 8 the unit whose icon it was dropped on, 9 the province, 12 to 14 the map
    // point.
    enum : uint32_t
    {
        kGuarnicion = 2,
        kAmarrados = 3,
        kEjercito = 4,
        kFlota = 5,
        kDesembarco = 6,
    };
    // What this identifies depends on the kind: the building for garrisoned or moored units, the
    // group the unit leaves for those dragged from an army or a fleet.
    const uint32_t uContexto = msg.Param(2);
    const uint32_t uEfectivo = msg.Param(3);
    const uint32_t uEjercito = msg.Param(4);
    const uint32_t uCuartel = msg.Param(5);
    const uint32_t uPuerto = msg.Param(6);
    const uint32_t uFlota = msg.Param(7);
    const uint32_t uBajo = msg.Param(8);
    const uint32_t uProvincia = msg.Param(9);
    // The coordinates travel as the raw bits of floats inside 32-bit values. A numeric conversion
    // would be wrong: 1.0 arrives as 1065353216.
    const TVector3 punto{std::bit_cast<float>(msg.Param(12)), std::bit_cast<float>(msg.Param(13)),
                         std::bit_cast<float>(msg.Param(14))};
    const uint32_t uTipo = msg.Param(1);
    // A battalion dropped on another's icon merges into it.
    const bool bFusion = (uTipo == kGuarnicion || uTipo == kEjercito) && uBajo != 0 && uBajo != uEfectivo;
    // A merge goes before every other target, and for garrisoned or moored units a group goes
    // before the province: with both an army and a province set, the battalion joins the army. A
    // unit dropped on its own icon is no merge and is tested against the other targets.
    bool bHecho = false;
    if (bFusion)
        bHecho = m_pMundo->FusionarBatallones(m_uIDJugador, uEfectivo, uBajo);
    else if (uTipo == kGuarnicion && uEjercito != 0)
        bHecho = m_pMundo->TransferirEfectivo(m_uIDJugador, 0, uEjercito, uEfectivo);
    else if (uTipo == kGuarnicion && uProvincia != 0)
    {
        // The result is the new group's identifier, with 0 for a refusal. It is kept here because
        // the screen has to be told which army came out; the naval branch needs only success or
        // failure.
        const uint32_t uNuevo = m_pMundo->SacarDeEdificio(m_uIDJugador, 0, uContexto, uEfectivo, punto);
        if (uNuevo != 0)
            m_pEntorno->AvisarEjercitoDesacuartelado(uNuevo);
        bHecho = uNuevo != 0;
    }
    else if (uTipo == kAmarrados && uFlota != 0)
        bHecho = m_pMundo->TransferirEfectivo(m_uIDJugador, 1, uFlota, uEfectivo);
    else if (uTipo == kAmarrados && uProvincia != 0)
        bHecho = m_pMundo->SacarDeEdificio(m_uIDJugador, 1, uContexto, uEfectivo, punto) != 0;
    else if (uTipo == kEjercito && uCuartel != 0)
        bHecho = m_pMundo->GuardarEnEdificio(m_uIDJugador, 0, uEfectivo, uCuartel);
    else if (uTipo == kEjercito && uEjercito != 0)
        bHecho = m_pMundo->MoverEfectivo(m_uIDJugador, 0, uContexto, uEfectivo, uEjercito);
    else if (uTipo == kFlota && uFlota != 0)
        bHecho = m_pMundo->MoverEfectivo(m_uIDJugador, 1, uContexto, uEfectivo, uFlota);
    else if (uTipo == kFlota && uPuerto != 0)
        bHecho = m_pMundo->GuardarEnEdificio(m_uIDJugador, 1, uEfectivo, uPuerto);
    else if (uTipo == kDesembarco && uEjercito != 0)
    {
        // The army carried by a fleet goes ashore as any army's move does, warnings included.
        OrdenMovimientoEjercito(uEjercito, uProvincia);
        // Leaves before the common refresh, since OrdenMovimientoEjercito refreshes the panels
        // itself when it gives the order and otherwise shows a box.
        return;
    }
    // A drop that matches no branch, or that the world refuses, leaves the flag false and the
    // panels as they were.
    if (bHecho)
        m_pEntorno->RefrescarPaneles();
}

void CAIGestionJugadorHumanoMapa::EntradaQuest(const sUIMsg& msg)
{
    if (msg.uMsg == kCerrada)
        CerrarVentana(m_UIInfo.uIdUIQuest);
    else if (msg.uMsg == kCobrarQuest)
    {
        // Value 1 the quest; the units are those handed over in the window.
        const IEntornoHumanoMapa::SSeleccion seleccion = m_pEntorno->GetSeleccionQuest(m_UIInfo.uIdUIQuest);
        // The world decides whether the units satisfy the claim. Only then are the quest window
        // and the panels updated; after a refusal the window stays as it is, and it is not closed
        // in either case.
        if (m_pMundo->CobrarQuest(m_uIDJugador, msg.Param(1), seleccion.batallones, seleccion.barcos))
        {
            m_pEntorno->QuestCobrada(m_UIInfo.uIdUIQuest, msg.Param(1));
            m_pEntorno->RefrescarPaneles();
        }
    }
    else if (msg.uMsg == kAbrirSeleccionQuest)
    {
        CerrarVentana(m_UIInfo.uIdUIQuest);
        // The purpose passed here is what makes CerrarInformacionEjercito bring the quest window
        // back and hand it the chosen units.
        AbrirVentanaInformacionEjercito(1, kSeleccionQuest);
    }
}

// Ends a look at the armies or a choice of units. In the second case it reopens the window that
// asked and passes the selection on.
void CAIGestionJugadorHumanoMapa::CerrarInformacionEjercito(const sUIMsg& msg)
{
    // The purpose is read and cleared in one step, so that a later opening just to look cannot
    // bring back a window from an earlier choice.
    const uint32_t uPara = std::exchange(m_uSeleccionPara, kSeleccionNinguna);
    const IEntornoHumanoMapa::SSeleccion seleccion =
        m_pEntorno->GetSeleccionEjercitos(m_UIInfo.uIdUIInformacionEjercito);
    // The selection has been read out of the window above, before this closes it.
    CerrarVentana(m_UIInfo.uIdUIInformacionEjercito);
    if (uPara == kSeleccionQuest && m_UIInfo.uIdUIQuest != 0)
    {
        AbrirVentana(m_UIInfo.uIdUIQuest, nullptr);
        // The quest window receives the selection whichever button closed the armies window,
        // unlike diplomacy, which requires VIOK.
        m_pEntorno->SetSeleccionQuest(m_UIInfo.uIdUIQuest, seleccion);
    }
    else if (uPara == kSeleccionDiplomacia && m_UIInfo.uIdUIDiplomacia != 0)
    {
        // The offer being made comes back (its window restores it as it shows again); only the confirm
        // button hands it the units.
        AbrirVentana(m_UIInfo.uIdUIDiplomacia, nullptr);
        m_pEntorno->PrepararVentana(m_UIInfo.uIdUIDiplomacia, FourCC("V_DP"), m_uIDJugador);
        if (msg.Param(1) == FourCC("VIOK"))
            m_pEntorno->EntregarSeleccionDiplomacia(m_UIInfo.uIdUIDiplomacia, seleccion);
    }
}

// Picks a single box even when several reasons apply, by walking the table of the group's kind and
// stopping at the first bit that is set.
int32_t CAIGestionJugadorHumanoMapa::EmergenteMovimientoRechazado(uint32_t uTipo, uint32_t uBits)
{
    struct SMotivo
    {
        uint32_t uBit;
        int32_t tipo;
    };
    // The order of the entries is their priority. Bits 0x44 for an army give 171, as 0x40 is
    // tested before 0x4; bits 0x18 for a fleet give 174, as 0x8 is tested before 0x10.
    static constexpr SMotivo kEjercito[] = {{0x40, 171}, {0x4, 172}, {0x2, 173}};
    static constexpr SMotivo kFlota[] = {{0x20, 169}, {0x8, 174}, {0x10, 175}};
    // Kinds other than 0 and 1 have no table and would otherwise be read as fleets.
    if (uTipo > 1)
        return 0;
    for (const SMotivo& m :
         uTipo == 0 ? std::span<const SMotivo>(kEjercito) : std::span<const SMotivo>(kFlota))
        if ((uBits & m.uBit) != 0)
            return m.tipo;
    return 0;
}

// Dispatches by sender. True means that the sender is known, not that the event did anything;
// OnEventoUI, its caller here, ignores the result.
bool CAIGestionJugadorHumanoMapa::EntradaVentanas(const sUIMsg& msg)
{
    switch (msg.uSender)
    {
    case FourCC("DLIT"):
    case FourCC("DLIM"):
    case FourCC("DLIB"):
        OrdenDialogoUnidad(msg);
        return true;
    case FourCC("DPED"):
    case FourCC("DPTR"):
        // Value 1 the dialog's player, value 2 the order's place, value 3 its definition, value 4 the
        // cancelled entry's place in the queue.
        if (msg.uMsg >= kEncargarTropas && msg.uMsg <= kCancelarEdificios)
        {
            // Code 80 gives queue 1 and, being below 82, an order; code 84 gives (84 - 79) % 3 =
            // queue 2 and a cancellation.
            const uint32_t uCola = (msg.uMsg - kEncargarTropas) % 3;
            m_pMundo->OrdenProduccion(uCola, m_uIDJugador, msg.Param(2), msg.Param(3),
                                      msg.uMsg < kCancelarTropas, msg.Param(4));
            m_pEntorno->OnProduccion(uCola);
        }
        return true;
    case FourCC("PCEC"):
    case FourCC("PCFO"):
        OrdenMapa(msg);
        return true;
    case FourCC("V_AT"):
        if (msg.uMsg == kCerrada)
        {
            CerrarVentana(m_UIInfo.uIdUIArbolTecnologias);
            m_pEntorno->MostrarControl(m_UIInfo.uIdUIGame, FourCC("PRIQ"), true);
            m_pEntorno->RefrescarPaneles();
        }
        else if (msg.uMsg == kTecnologiaEncargada || msg.uMsg == kTecnologiaCancelada)
            m_pMundo->OrdenTecnologia(msg.Param(1), msg.Param(2), msg.uMsg == kTecnologiaEncargada);
        return true;
    case FourCC("V_DP"):
        if (msg.uMsg == kRefrescarDiplomacia)
            m_pEntorno->Refrescar();
        else if (msg.uMsg == kCerrada)
        {
            // BTET means the player leaves to choose units, and the window comes back through
            // CerrarInformacionEjercito. The provinces are updated only on the other closings.
            const bool bSeleccion = msg.Param(1) == FourCC("BTET");
            CerrarVentana(m_UIInfo.uIdUIDiplomacia);
            if (bSeleccion)
                AbrirVentanaInformacionEjercito(1, kSeleccionDiplomacia);
            else
                m_pMundo->ActualizarProvinciasTierra();
        }
        return true;
    case FourCC("V_EC"):
    case FourCC("BONO"):
        if (msg.uMsg == kCerrada)
            CerrarVentana(msg.uSender == FourCC("V_EC") ? m_UIInfo.uIdUIEconomia : m_UIInfo.uIdUINoticias);
        return true;
    case FourCC("V_QS"):
        EntradaQuest(msg);
        return true;
    case FourCC("V_IE"):
        if (msg.uMsg == kCerrada)
            CerrarInformacionEjercito(msg);
        return true;
    case FourCC("DCPM"):
        if (msg.uMsg == kFinArrastreContenido)
            OrdenContenido(msg);
        return true;
    // The 0 passed to the world means armies, as in OrdenContenido, where fleets pass 1. The
    // screen is told of a swap or a move only after the world has accepted it.
    case FourCC("VOEJ"):
        // Values 1 to 4: the first army and its battalion, the second army and its battalion; a move takes
        // the battalion (value 2) from the first army to the second (value 3).
        if (msg.uMsg == kIntercambiarEfectivos &&
            m_pMundo->IntercambiarEfectivos(m_uIDJugador, 0, msg.Param(1), msg.Param(2), msg.Param(3), msg.Param(4)))
            m_pEntorno->OnEfectivosIntercambiados(msg.Param(1), msg.Param(2), msg.Param(3), msg.Param(4));
        else if (msg.uMsg == kMoverEfectivo &&
                 m_pMundo->MoverEfectivo(m_uIDJugador, 0, msg.Param(1), msg.Param(2), msg.Param(3)))
            m_pEntorno->OnEfectivoMovido(msg.Param(1), msg.Param(2), msg.Param(3));
        return true;
    case FourCC("DLIE"):
        // Value 1 the building, value 2 the argument of its destruction.
        if (msg.uMsg == kDestruirEdificio && m_pMundo->DestruirEdificio(m_uIDJugador, msg.Param(1), msg.Param(2)))
            m_pEntorno->OnEdificioDestruido(msg.Param(1));
        return true;
    case FourCC("V_FJ"):
        if (msg.uMsg != kCerrada)
            return true;
        // NEXT opens the second window without closing this one here; for a winner, the closing of
        // V_EN does that.
        if (msg.Param(1) == FourCC("NEXT"))
            AbrirFinJuegoEnciclopedia();
        else
        {
            MostrarNotificaciones();
            CerrarVentana(m_UIInfo.uIdUIFinJuegoGestion);
        }
        return true;
    case FourCC("V_EN"):
        if (msg.uMsg != kCerrada)
            return true;
        // A winner goes on to the final sequence with the map interface deactivated first. Anybody
        // else leaves for the menu, provided there is a control interface.
        if (m_pMundo->HaGanado(m_uIDJugador))
        {
            CerrarVentana(m_UIInfo.uIdUIFinJuegoGestion);
            m_pEntorno->SetInterfazActiva(m_UIInfo.uIdUIGame, false);
            MostrarSecuenciaFinal();
        }
        else if (m_pControl != nullptr)
            m_pControl->SalirAlMenu();
        return true;
    case FourCC("VSFJ"):
        if (msg.uMsg == kCerrada && m_pControl != nullptr)
            m_pControl->SalirAlMenu();
        return true;
    case FourCC("FPAR"):
        if (msg.uMsg != kCerrada && msg.uMsg != kClick)
            return true;
        m_pEntorno->MostrarControl(m_UIInfo.uIdUIGame, FourCC("FPAR"), false);
        // The comparison is strict: at turn 120 the final sequence is still shown, from turn 121
        // on the player goes straight to the menu.
        if (m_pMundo->GetTurnoActual() > kUltimoTurnoSecuencia)
        {
            if (m_pControl != nullptr)
                m_pControl->SalirAlMenu();
        }
        else
            MostrarSecuenciaFinal();
        return true;
    default:
        return false;
    }
}

// Acts on the player's answer by box kind (value 4) and button (value 1). Data stored when the box
// was made comes back in the later values. Kinds without a case need no action.
void CAIGestionJugadorHumanoMapa::OnRespuestaMensaje(const sUIMsg& msg)
{
    const uint32_t uBoton = msg.Param(1);
    const uint32_t uTipo = msg.Param(4);
    switch (uTipo)
    {
    case 0:
    case 149:
    case 150:
    case 151:
    case 152:
    case 153:
    case 154:
        // These kinds open the technology window only if there is something to research, while the
        // first research's box below opens it without asking.
        if (m_pMundo->TieneTecnologiasDisponibles(m_uIDJugador))
            AbrirVentanaTecnologias();
        break;
    case kTipoTecnologiaInicial:
        AbrirVentanaTecnologias();
        break;
    case 2:
        m_pEntorno->MostrarControl(m_UIInfo.uIdUIGame, FourCC("PCON"), true);
        break;
    // The button is not examined: every answer to this box applies the level in value 3.
    case 4:
        // The level change: the answer carries the chosen level (value 3).
        m_pMundo->CambiarNivel(m_uIDJugador, msg.Param(3));
        m_pEntorno->RefrescarPaneles();
        MostrarNotificaciones();
        break;
    case 118:
        // The resistance's box names the player behind it (value 7).
        if (uBoton == kBotonPropio)
            m_pMundo->DeclararGuerra(m_uIDJugador, msg.Param(7));
        break;
    case 131:
        // Lower buttons choose nobody. Without this test the unsigned subtraction would wrap round
        // to a huge index.
        if (uBoton >= kBotonPropio)
            m_pMundo->SeleccionarHeredero(m_uIDJugador, uBoton - kBotonPropio);
        break;
    case 160:
    case 176:
        // Values 5 and 6 carry the group and the province the move waits on.
        if (uBoton == kBotonConfirmar)
        {
            // A result other than 0 is the other player's identifier, and box 161 then names both
            // sides. With 0 no box follows.
            if (const uint32_t uDueno = m_pMundo->ConfirmarInvasion(m_uIDJugador, msg.Param(5), msg.Param(6)))
                MostrarMensajeEmergente(161, {m_uIDJugador, uDueno}, {});
        }
        else
        {
            // Every button except the confirming one ends here, so the waiting move is erased
            // rather than left pending.
            m_pMundo->BorrarMovimientoAgrupacion(msg.Param(5));
            m_pEntorno->RefrescarPaneles();
        }
        break;
    case 168:
        // This box is accepted with its own button, 256, not with 130 as an invasion is. Any other
        // answer does nothing, and no pending move is erased.
        if (uBoton == kBotonPropio)
            if (const uint32_t uEnemigo = m_pMundo->LibrarEncuentroNaval(m_uIDJugador, msg.Param(5), msg.Param(6)))
                MostrarMensajeEmergente(161, {m_uIDJugador, uEnemigo}, {});
        break;
    default:
        break;
    }
}
