// The local human's naval player.
#include "naval/mode/AIJugadorNavalHumano.h"

#include "app/input/InputEvents.h"
#include "app/services/DatosArranque.h"
#include "battle/hud/windows/UIC_VentanasBatalla.h"
#include "battle/mode/battlefield/Narrador.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/messaging/Msg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "naval/ai/DatosAIBarco.h"
#include "naval/ai/DirectorFlota.h"
#include "naval/combat/CombateNaval.h"
#include "naval/mode/BatallaNaval.h"
#include "naval/mode/NavalModelMainUI.h"
#include "naval/mode/NavalOrderCheck.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"
#include "platform/Log.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/widgets/units/UIC_BarraControlBarcos.h"
#include "ui/widgets/units/UIC_GestorControlesBarcos.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace
{
/// A control of one of this player's windows; null when the window or the control is not there.
template <class T> T* ControlDe(uint32_t uIdVentana, uint32_t uControl)
{
    // An identifier of 0 means the window is not open, so the interfaces are not even asked. A
    // control of another class than T also gives null, through the cast.
    CControlInterfaces* pInterfaces = uIdVentana != 0 ? GetControlInterfaces() : nullptr;
    CUI* pUI = pInterfaces != nullptr ? pInterfaces->FindInterface(uIdVentana) : nullptr;
    return pUI != nullptr ? dynamic_cast<T*>(pUI->GetControl(uControl)) : nullptr;
}

constexpr uint32_t kGrupoSeleccion = CGestorGruposBase::kGrupoSeleccion;
constexpr uint32_t kBotonAceptar = 128;
constexpr uint32_t kBotonRetirada = 129;
} // namespace

CAIJugadorNavalHumano::CAIJugadorNavalHumano(CProc* pParent) : CAIJugadorNavalBase(pParent)
{
    // Without a tree the service pointers stay null, and the methods below test each one before
    // use. The group manager is a member offered as a service, so it lives exactly as long as this
    // player.
    if (CProcTree* pTree = GetTree())
    {
        pTree->AddService<CGestorGruposNaval>(&m_GestorGruposNaval);
        // The tree answers look-ups only while procs are made: the battle's services are kept now.
        m_pBatalla = pTree->FindService<IBatallaNaval>();
        m_pBarcos = pTree->FindService<svcGestorBarcos>();
        m_pMapa = pTree->FindService<svcMapaNaval>();
        m_pCombate = pTree->FindService<svcCombateNaval>();
        m_pPausa = pTree->FindService<CBattlePause>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
    }
}

CAIJugadorNavalHumano::~CAIJugadorNavalHumano()
{
    // Stop does nothing unless Init succeeded, so the receiver is withdrawn here in either case.
    Stop();
    Unregister();
}

bool CAIJugadorNavalHumano::Init(uint32_t uIDJugador, const CSBNode& params)
{
    // A second Init is refused until Stop has cleared m_bInitd. The flag is set at the very end,
    // so a failed Init leaves nothing for Stop to undo.
    if (m_bInitd || !CAIJugadorNavalBase::Init(uIDJugador, params))
        return false;
    m_uIDUINaval = OpenWindow(kUIHud);
    if (m_uIDUINaval == 0)
    {
        platform::LogLine("the naval HUD MODELO_NAVAL_MAIN_UI could not be created");
        return false;
    }
    if (m_pHud != nullptr)
    {
        m_pHud->SetJugador(m_uIDJugador);
        // From the scenario: the players proc is still making its players, so it may know neither yet.
        const sEscenarioBatalla* pEscenario =
            m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
        if (pEscenario != nullptr)
            m_pHud->SetBatalla(pEscenario->infoEscenarioBatalla.uIDJugAtacante,
                               pEscenario->infoEscenarioBatalla.uIDJugDefensor,
                               TipoBando(m_uIDJugador) == 1 ? 1u : 0u,
                               m_pMapa != nullptr ? m_pMapa->GetEscenarioCargado() : StrHandle());
    }
    // A tutorial gets no start dialog; its battle is begun by the first Update instead.
    const bool bTutorial = m_pDatosArranque != nullptr &&
                           (m_pDatosArranque->m_uFlagTutoriales & svcMapaNaval::kFlagTutorial) != 0;
    if (m_pHud != nullptr)
        m_pHud->MostrarChat(IsNetworkBattle());
    if (IsNetworkBattle())
    {
        // The ready button waits for the other machine; closing it begins the battle.
        if (CUIC* pListo = m_pHud != nullptr ? m_pHud->GetControl(FourCC("EJRE")) : nullptr)
            pListo->SetActive(true);
    }
    else if (!bTutorial)
    {
        // The battle waits for this dialog: its closing arrives in VentanaCerrada as VINI, and the
        // button pressed decides between fighting and withdrawing.
        m_uIdUIStartDlg = OpenWindow(kUIInicio);
        if (auto* pInicio = ControlDe<CUIC_VentanaInicioBatalla>(m_uIdUIStartDlg, FourCC("VINI")))
            pInicio->ShowForProvince(ProvinciaBatalla());
    }
    // A failed registration is logged but does not fail Init; the windows and the selection still
    // work.
    if (!Register(StrHandle(kNombreReceptor)))
        platform::LogLine("the receiver AIJugadorNavalHumano could not be registered");
    // Side 1 is the attacker; a player the campaign state does not know gives -1 and is treated
    // here as a defender.
    m_GestorGruposNaval.Init(TipoBando(m_uIDJugador) == 1 ? 1u : 0u);
    m_bInitd = true;
    return true;
}

bool CAIJugadorNavalHumano::IsNetworkBattle() const
{
    const sEscenarioBatalla* pEscenario =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
    return pEscenario != nullptr && pEscenario->infoEscenarioBatalla.bEnRed;
}

void CAIJugadorNavalHumano::Update()
{
    // The first step starts the sea's audio and a tutorial's battle, work left out of Init because
    // the battle's other parts may still be being made then. Hover and narrator begin with the
    // second step.
    if (!m_bStarted)
    {
        m_bStarted = true;
        if (svcMapaNaval* pMapa = Mapa())
            pMapa->IniciarAudio();
        const bool bTutorial = m_pDatosArranque != nullptr &&
                               (m_pDatosArranque->m_uFlagTutoriales & svcMapaNaval::kFlagTutorial) != 0;
        if (bTutorial && m_pBatalla != nullptr)
            m_pBatalla->BeginBattle();
        if (bTutorial && m_pHud != nullptr)
            m_pHud->IniciarTutorial();
    }
    else if (m_pPausa == nullptr || !m_pPausa->IsPaused())
    {
        // The counter advances only on unpaused steps with a HUD, because the increment follows
        // the null test. At kPasosHover it restarts, which spares a hover search on every step.
        if (m_pHud != nullptr && ++m_uTickCount >= kPasosHover)
        {
            m_uTickCount = 0;
            m_pHud->RefrescarHover();
        }
        // The narrator comments on the fight for this player's side until the verdict is shown.
        if (m_uIdUIResulBtl == 0 && m_pBarcos != nullptr)
        {
            CNarrador& narrador = CNarrador::Get();
            narrador.Tick(false);
            narrador.EvaluateNaval(*m_pBarcos, static_cast<uint32_t>(Bando()));
        }
    }
    // The course arrow starts from the first selected ship wherever it sails to while the drag runs.
    if (m_bDragActive)
        ArrastreDerecho(m_ultimoPuntoMar);
    // The groups are updated on paused steps too, as is the course arrow above.
    m_GestorGruposNaval.Update();
}

void CAIJugadorNavalHumano::Stop()
{
    if (!m_bInitd)
        return;
    // The receiver goes first, so no ship message arrives while the windows and groups are being
    // torn down. Clearing m_bInitd at the end lets Init run again, although the base keeps the
    // campaign identifier it already has.
    Unregister();
    CerrarVentanas();
    m_bDragActive = false;
    m_bSelectionCanMove = false;
    m_bFollowMode = m_bAtackMode = false;
    m_GestorGruposNaval.Release();
    m_bStarted = false;
    m_bInitd = false;
}

void CAIJugadorNavalHumano::CerrarVentanas()
{
    // The HUD is unlinked before its window is destroyed, so nothing is sent to it afterwards. The
    // loop takes pointers in order to zero the stored identifiers as well; those already 0 are
    // passed over by CloseWindow.
    SoltarHud();
    for (uint32_t* pId : {&m_uIDUINaval, &m_uIdUIStartDlg, &m_uIdUIResulBtl, &m_uIdUIGameMenu})
    {
        CloseWindow(*pId);
        *pId = 0;
    }
}

void CAIJugadorNavalHumano::SoltarHud()
{
    // Desenlazar needs the pointer, so it comes before the reset. From here on the null tests on
    // m_pHud turn the display calls into no-ops.
    if (m_pHud != nullptr)
        m_pHud->Desenlazar();
    m_pHud = nullptr;
}

uint32_t CAIJugadorNavalHumano::OpenWindow(const char* pszNombre)
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    if (pInterfaces == nullptr)
        return 0;
    const uint32_t uId = pInterfaces->CreateInterface(StrHandle(pszNombre), this, this);
    // An identifier of 0 means the window could not be made; it is handed back as it is, and
    // callers store it as "not open".
    if (uId != 0)
    {
        StrHandle hNombre;
        pInterfaces->ActivateInterface(hNombre, uId, false);
    }
    return uId;
}

void CAIJugadorNavalHumano::Hook()
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    if (pInterfaces == nullptr)
        return;
    // Windows are looked up again by identifier rather than kept as pointers, so one that has gone
    // in the meantime is passed over.
    for (const uint32_t uId : {m_uIDUINaval, m_uIdUIGameMenu, m_uIdUIResulBtl, m_uIdUIStartDlg})
        if (CUI* pVentana = uId != 0 ? pInterfaces->FindInterface(uId) : nullptr)
            pVentana->SetOwner(this);
}

void CAIJugadorNavalHumano::CloseWindow(uint32_t uId)
{
    // The identifier comes by value, so the caller must zero its own field; otherwise the window
    // would still count as open.
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    if (pInterfaces == nullptr || uId == 0)
        return;
    // The window goes when the tree next walks it, and never while this player is suspended (the battle's
    // end suspends it): hidden now, it leaves the screen at once.
    pInterfaces->ShowInterface(uId, false);
    pInterfaces->DestroyInterface(uId);
}

// ---------------------------------------------------------------------------------------------------------
// The end

void CAIJugadorNavalHumano::EndBattle(uint32_t uIDGanador)
{
    // The player is suspended and stops listening before the HUD goes. m_bInitd stays true on
    // purpose of the flow below: OnUIMessage must still accept the button that closes the result
    // window.
    m_uIDGanador = uIDGanador;
    CAIJugadorNavalBase::EndBattle(uIDGanador);
    Unregister();
    SoltarHud();
    CloseWindow(m_uIDUINaval);
    m_uIDUINaval = 0;
    // Only a loss distinguishes how the battle ended; without a battle service it counts as a
    // plain defeat.
    if (uIDGanador == m_uIDJugador)
        m_iVeredicto = kGanador;
    else
        m_iVeredicto = m_pBatalla != nullptr && m_pBatalla->EndedByWithdrawal() ? kDerrotaRetirada : kDerrota;
    m_uIdUIResulBtl = OpenWindow(kUIResultado);
    // The title's text key is built from the province: a province whose text is X gives
    // LTEXT_PROVINCIA_X.
    if (auto* pResultado = ControlDe<CUIC_VentanaResultadoBatalla>(m_uIdUIResulBtl, FourCC("VRES")))
        pResultado->ShowResult(
            static_cast<uint32_t>(m_iVeredicto),
            StrHandle(("LTEXT_PROVINCIA_" + std::string(ProvinciaBatalla().Text())).c_str()), false);
}

StrHandle CAIJugadorNavalHumano::ProvinciaBatalla() const
{
    return m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetIDDefProvinciaBatalla() : StrHandle();
}

void CAIJugadorNavalHumano::VentanaCerrada(uint32_t uControl, uint32_t uBoton)
{
    // Without a battle there is nothing to begin or leave, so the request is ignored and the
    // windows stay as they are.
    if (m_pBatalla == nullptr)
        return;
    if (uControl == FourCC("EJRE"))
        m_pBatalla->BeginBattle();
    else if (uControl == FourCC("VINI"))
    {
        // The dialog goes whichever button closed it. Accept begins the battle and withdrawal
        // gives it up; another value merely closes the window.
        CloseWindow(m_uIdUIStartDlg);
        m_uIdUIStartDlg = 0;
        if (uBoton == kBotonAceptar)
            m_pBatalla->BeginBattle();
        else if (uBoton == kBotonRetirada)
            m_pBatalla->Withdraw(m_uIDJugador);
    }
    else if (uControl == FourCC("DISC") || uControl == FourCC("PDRP") || uControl == FourCC("SEED"))
        m_pBatalla->Withdraw(m_uIDJugador);
    else if (uControl == FourCC("VRES") && uBoton == kBotonAceptar)
    {
        // The result window closes on accept alone. Its identifier is cleared before CloseBattle,
        // the last step of the battle for this player.
        CloseWindow(m_uIdUIResulBtl);
        m_uIdUIResulBtl = 0;
        m_pBatalla->CloseBattle();
    }
}

// ---------------------------------------------------------------------------------------------------------
// The selection

int32_t CAIJugadorNavalHumano::Bando() const
{
    // Identifier 0 is excluded so that an unbound player cannot match an attacker or defender that
    // is not set either. A player who is neither gets 3, distinct from both sides.
    if (m_pBatalla != nullptr && m_uIDJugador != 0)
    {
        if (m_pBatalla->GetAttackerID() == m_uIDJugador)
            return 1;
        if (m_pBatalla->GetDefenderID() == m_uIDJugador)
            return 0;
    }
    return 3;
}

svcMapaNaval* CAIJugadorNavalHumano::Mapa() const
{
    return m_pMapa;
}

const CBarcoBase* CAIJugadorNavalHumano::Barco(uint32_t uIDBarco) const
{
    return m_pBarcos != nullptr ? m_pBarcos->GetBarco(uIDBarco) : nullptr;
}

bool CAIJugadorNavalHumano::EsPropio(uint32_t uIDBarco) const
{
    const CBarcoBase* pBarco = Barco(uIDBarco);
    // A captured ship is refused whatever its side, so it cannot be selected through
    // SeleccionarSolo.
    return pBarco != nullptr && !pBarco->GetDatos().m_bCapturado && BandoDeBarco(*pBarco) == Bando();
}

bool CAIJugadorNavalHumano::EnSeleccion(uint32_t uIDBarco) const
{
    return m_GestorGruposNaval.FindTroopInGroup(uIDBarco, kGrupoSeleccion, nullptr);
}

void CAIJugadorNavalHumano::SeleccionarSolo(uint32_t uIDBarco)
{
    // A foreign or captured ship leaves the present selection untouched, because the test comes
    // before the group is cleared.
    if (!m_bInitd || !EsPropio(uIDBarco))
        return;
    m_GestorGruposNaval.ClearGroup(kGrupoSeleccion);
    m_GestorGruposNaval.AddToGroup(uIDBarco, kGrupoSeleccion);
    RefrescarSeleccion();
}

void CAIJugadorNavalHumano::QuitarDeSeleccion(uint32_t uIDBarco)
{
    // The HUD is redrawn only if the ship really was selected; OnMessage can therefore call this
    // for any ship.
    if (m_GestorGruposNaval.RemoveFromGroup(uIDBarco, kGrupoSeleccion))
        RefrescarSeleccion();
}

void CAIJugadorNavalHumano::RefrescarSeleccion()
{
    CNavalModelMainUI::SSeleccionVista vista;
    vista.uAcciones = m_GestorGruposNaval.GetAccionesDisponibles(kGrupoSeleccion);
    // Bit 0x2 of the actions says whether the selection can sail: 0x6 allows it, 0x5 does not. It
    // is kept before the HUD test because the right drag depends on it even with no HUD.
    m_bSelectionCanMove = (vista.uAcciones & 0x2u) != 0;
    if (m_pHud == nullptr)
        return;
    // The view carries a pointer to the manager's own list, not a copy, so it holds only while the
    // group is unchanged. The first ship's identifier is 0 for an empty selection.
    const std::vector<uint32_t>& sel = m_GestorGruposNaval.GetGroup(kGrupoSeleccion);
    vista.uIDPrimero = sel.empty() ? 0u : sel.front();
    vista.pSeleccion = &sel;
    vista.iMunicion = m_GestorGruposNaval.GetMunicion(kGrupoSeleccion);
    vista.bAutoBabor = m_GestorGruposNaval.GetAutofire(kGrupoSeleccion, 0);
    vista.bAutoEstribor = m_GestorGruposNaval.GetAutofire(kGrupoSeleccion, 1);
    // The opening shown is that of side 0, while automatic fire is read for both sides.
    vista.fApertura = m_GestorGruposNaval.GetApertura(kGrupoSeleccion, 0);
    vista.bAnclado = m_GestorGruposNaval.GetAnclado(kGrupoSeleccion);
    m_pHud->MostrarSeleccion(vista);
}

// ---------------------------------------------------------------------------------------------------------
// Orders

void CAIJugadorNavalHumano::Ordenar(uint32_t uOrden, MsgParam p1, MsgParam p2)
{
    // The orders given in this class pass through here, so callers need not test for an empty
    // selection: the order is simply dropped.
    if (!m_bInitd || m_GestorGruposNaval.IsGroupEmpty(kGrupoSeleccion))
        return;
    m_GestorGruposNaval.SendOrderToSelection(sMsg::Make(uOrden, p1, p2));
}

void CAIJugadorNavalHumano::BotonOrden(uint32_t uControl, float fValor)
{
    // Follow and board modes exclude each other, and any other button ends both. With boarding on,
    // STOP clears the two flags and frees the cursor; FOLL clears boarding and then sets its own
    // mode below.
    if (uControl != FourCC("FOLL"))
        m_bFollowMode = false;
    if (uControl != FourCC("ABOR"))
        m_bAtackMode = false;
    if (m_pHud != nullptr && !m_bFollowMode && !m_bAtackMode)
        m_pHud->SetFixedCursor(false);
    // Toggles travel as 1 or 0, whatever non-zero value the button sent.
    const auto uEstado = static_cast<MsgParam>(fValor != 0.0f ? 1 : 0);
    if (uControl == FourCC("STOP"))
        Ordenar(CBarcoAI::kOrdenAncla);
    else if (uControl == FourCC("BLCN"))
        Ordenar(CBarcoAI::kOrdenMunicion, 0);
    else if (uControl == FourCC("METR"))
        Ordenar(CBarcoAI::kOrdenMunicion, 1);
    else if (uControl == FourCC("FUEG"))
        Ordenar(CBarcoAI::kOrdenMunicion, 2);
    else if (uControl == FourCC("BABO") || uControl == FourCC("ESTR"))
    {
        // Port is side 0 and starboard side 1. After the broadside the cone's highlight, raised
        // while the pointer was on the button, is put out.
        const MsgParam uLado = uControl == FourCC("BABO") ? 0 : 1;
        Ordenar(CBarcoAI::kOrdenDisparar, uLado);
        Ordenar(CBarcoAI::kOrdenResaltarCono, uLado, 0);
    }
    else if (uControl == FourCC("ABAB"))
        Ordenar(CBarcoAI::kOrdenAutofireBabor, uEstado);
    else if (uControl == FourCC("AEST"))
        Ordenar(CBarcoAI::kOrdenAutofireEstribor, uEstado);
    else if (uControl == FourCC("VERA"))
        Ordenar(CBarcoAI::kOrdenVerConos, uEstado);
    else if (uControl == FourCC("AMRA"))
        Ordenar(CBarcoAI::kOrdenApertura, MsgParamFromFloat(fValor));
    else if (uControl == FourCC("ABOR") || uControl == FourCC("FOLL"))
    {
        // The mode lasts while the button is down; Clic reads these flags to decide what a click
        // on a ship means.
        const bool bAbajo = fValor != 0.0f;
        (uControl == FourCC("ABOR") ? m_bAtackMode : m_bFollowMode) = bAbajo;
        // Down, the button's cursor stays whatever the pointer is over; up, the hover chooses again.
        if (m_pHud != nullptr)
        {
            m_pHud->SetFixedCursor(false);
            m_pHud->SetCursor(!bAbajo                      ? "CUR_DEFAULT"
                              : uControl == FourCC("ABOR") ? "CUR_MN_ATAQUE"
                                                           : "CUR_MN_SEGUIR_BARCO",
                              false);
            m_pHud->SetFixedCursor(bAbajo);
        }
    }
}

void CAIJugadorNavalHumano::ArrastreDerecho(const TVector2& puntoMar)
{
    // m_bSelectionCanMove was set by the last RefrescarSeleccion, so a change in what the ships
    // can do must pass through there to count here.
    if (!m_bSelectionCanMove)
        return;
    // The drag is noted before the ship is looked up, so Update tries again on later steps if the
    // first ship is not available now.
    m_bDragActive = true;
    m_ultimoPuntoMar = puntoMar;
    const std::vector<uint32_t>& sel = m_GestorGruposNaval.GetGroup(kGrupoSeleccion);
    const CBarcoBase* pPrimero = sel.empty() ? nullptr : Barco(sel.front());
    if (pPrimero == nullptr || pPrimero->GetAI() == nullptr)
        return;
    const TVector2 pos = pPrimero->GetAI()->GetPosicion();
    // The arrow runs from ship to pointer: a ship at (100, 50) and a point at (400, 450) give
    // (300, 400). SoltarDerecho makes its order from this last value.
    m_arrowDir = {puntoMar.x - pos.x, puntoMar.y - pos.y};
    if (m_pHud != nullptr)
        m_pHud->MostrarRumbo(pos, m_arrowDir);
}

void CAIJugadorNavalHumano::SoltarDerecho()
{
    // A release without a drag gives no order, so a refused drag cannot send an old arrow.
    if (!m_bDragActive)
        return;
    m_bDragActive = false;
    if (m_pHud != nullptr)
        m_pHud->OcultarRumbo();
    // The sea plane's second axis is the world's z: a heading of 0 runs along z.
    const float fRumbo = std::atan2(m_arrowDir.x, m_arrowDir.y);
    // The length becomes a speed fraction: an arrow of (300, 400) measures 500, divided by
    // kDragVelocidadMaxima. It is not limited here, so a longer drag gives more than 1.
    const float fVelocidad = std::hypot(m_arrowDir.x, m_arrowDir.y) / kDragVelocidadMaxima;
    Ordenar(CBarcoAI::kOrdenRumbo, MsgParamFromFloat(fRumbo), MsgParamFromFloat(fVelocidad));
}

// ---------------------------------------------------------------------------------------------------------
// What the ships and the scripts say

namespace
{
/// The sign over the ship that a ship's message raises or lowers.
uint32_t SignoDeAviso(uint32_t uMsg)
{
    // OnMessage calls this with 12, 13, 14, 16, 17 and 18 only; ICONO_COUNT is the answer for a
    // number that has no sign.
    switch (uMsg)
    {
    case 12:
        return CUIC_GestorControlesBarcos::ICONO_DERIVA;
    case 13:
        return CUIC_GestorControlesBarcos::ICONO_SIN_VELAS;
    case 14:
        return CUIC_GestorControlesBarcos::ICONO_CAPTURADO;
    case 16:
        return CUIC_GestorControlesBarcos::ICONO_SEGUIMIENTO;
    case 17:
        return CUIC_GestorControlesBarcos::ICONO_INTENTO_ABORDAJE;
    case 18:
        return CUIC_GestorControlesBarcos::ICONO_ABORDANDO;
    default:
        return CUIC_GestorControlesBarcos::ICONO_COUNT;
    }
}

/// A hit's value as the casualty bar counts it: truncated, and within a whole number's range.
int32_t ValorImpacto(float fValor)
{
    // Infinity and NaN have no whole value and count as 0; 12.9 becomes 12 and -3.7 becomes -3.
    if (!std::isfinite(fValor))
        return 0;
    // 2147483520 is the largest float below 2 to the 31st. The integer maximum itself would round
    // up to that power, and the cast would then overflow.
    return static_cast<int32_t>(std::clamp(fValor, -2147483520.0f, 2147483520.0f));
}
} // namespace

int32_t CAIJugadorNavalHumano::EstadoHover(uint32_t uIDBarco) const
{
    // The codes: 0 open sea, 1 open sea with a selection, 2 a ship of this side, 3 one already
    // selected, 4 a ship that is gone, captured or without AI, 5 an enemy that can be boarded, 6
    // any other enemy. Clic acts on 2, 3 and 5.
    const bool bSeleccion = !m_GestorGruposNaval.IsGroupEmpty(kGrupoSeleccion);
    if (uIDBarco == 0)
        return bSeleccion ? 1 : 0;
    const CBarcoBase* pBarco = Barco(uIDBarco);
    if (pBarco == nullptr || pBarco->GetAI() == nullptr || pBarco->GetDatos().m_bCapturado)
        return 4;
    if (BandoDeBarco(*pBarco) == Bando())
        return EnSeleccion(uIDBarco) ? 3 : 2;
    // Without the combat rules the limit is 0, so no moving ship can be boarded.
    const int32_t iMaxima = m_pCombate != nullptr ? m_pCombate->GetReglas().m_uMaximaVelAbordaje : 0;
    const CBarcoAI& ai = *pBarco->GetAI();
    // Both sides are compared in 64 bits, so a large speed cannot turn negative. With a limit of
    // 3, an enemy at 2 that is not already boarding gives 5, or 6 if nothing is selected.
    const bool bAbordable = static_cast<int64_t>(ai.GetDatosAI().m_uLastVelocidad) <= iMaxima &&
                            ai.GetAccion() != CBarcoAI::kAccionAbordaje;
    return bAbordable && bSeleccion ? 5 : 6;
}

void CAIJugadorNavalHumano::Clic(uint32_t uIDBarco)
{
    if (!m_bInitd)
        return;
    switch (EstadoHover(uIDBarco))
    {
    case 2:
        // In follow mode the click orders the selection to protect that ship; in boarding mode a
        // ship of one's own side is ignored; otherwise it becomes the selection.
        if (m_bFollowMode)
            Ordenar(CBarcoAI::kOrdenProteger, uIDBarco, MsgParamFromFloat(0.5f));
        else if (!m_bAtackMode)
            SeleccionarSolo(uIDBarco);
        break;
    case 3:
        if (!m_bFollowMode && !m_bAtackMode)
        {
            // The loop runs over a copy, because RemoveFromGroup changes the very list being
            // walked.
            for (uint32_t uOtro : std::vector<uint32_t>(m_GestorGruposNaval.GetGroup(kGrupoSeleccion)))
                if (uOtro != uIDBarco)
                    m_GestorGruposNaval.RemoveFromGroup(uOtro, kGrupoSeleccion);
            RefrescarSeleccion();
        }
        break;
    case 5:
        // An enemy is boarded only in boarding mode. A plain click does nothing, and the mode
        // stays on after the order.
        if (m_bAtackMode)
            Ordenar(CBarcoAI::kOrdenAbordar, uIDBarco);
        break;
    default:
        break;
    }
}

void CAIJugadorNavalHumano::Colocar(const TVector2& puntoMar)
{
    // Both coordinates travel as the bits of a float, so the receiver must read them back as
    // floats, not as whole numbers.
    Ordenar(CBarcoAI::kOrdenColocar, MsgParamFromFloat(puntoMar.x), MsgParamFromFloat(puntoMar.y));
}

bool CAIJugadorNavalHumano::SetPausa(bool bPausa)
{
    // The ocean and the HUD follow only when the pause service accepts the change, so the three
    // cannot disagree about a refused one.
    if (m_pPausa == nullptr || !m_pPausa->SetPaused(bPausa))
        return false;
    if (m_pMapa != nullptr)
        m_pMapa->MostrarOceano(!bPausa);
    if (m_pHud != nullptr)
        m_pHud->MostrarPausa(bPausa);
    return true;
}

void CAIJugadorNavalHumano::TeclaEscape()
{
    // Escape is a toggle, and the stored identifier tells whether the menu is open. CerrarMenu
    // zeroes it, so the next press opens a new one.
    if (m_uIdUIGameMenu != 0)
    {
        CerrarMenu();
        return;
    }
    m_uIdUIGameMenu = OpenWindow(kUIMenu);
    SetPausa(true);
}

void CAIJugadorNavalHumano::CerrarMenu()
{
    CloseWindow(m_uIdUIGameMenu);
    m_uIdUIGameMenu = 0;
    SetPausa(false);
    // The HUD is told its player again and the selection is redrawn, since ships may have to be
    // shown anew after the menu.
    if (m_pHud != nullptr)
        m_pHud->SetJugador(m_uIDJugador);
    RefrescarSeleccion();
}

void CAIJugadorNavalHumano::BotonMenu(uint32_t uControl)
{
    if (uControl == FourCC("OPNA"))
        TeclaEscape();
    else if (uControl == FourCC("EMOV"))
        CerrarMenu();
    else if (uControl == FourCC("EMOX"))
    {
        // The menu goes and the pause is lifted before the withdrawal, so the battle does not end
        // while paused.
        CerrarMenu();
        if (m_pBatalla != nullptr)
            m_pBatalla->Withdraw(m_uIDJugador);
    }
}

void CAIJugadorNavalHumano::OnMessage(const sMsg* pMsg)
{
    if (pMsg == nullptr)
        return;
    // For most messages the first parameter is a ship. For 25 and 29 it is a place in the HUD's
    // list, for 26 a switch and for 27 a heading, and those cases read it accordingly.
    const uint32_t uBarco = static_cast<uint32_t>(pMsg->m_P1);
    switch (pMsg->m_uMsg)
    {
    case 0:
        // The ship leaves the selection first, so the HUD no longer shows it as selected when its
        // own entry is removed. The hover is renewed if the pointer was on it.
        QuitarDeSeleccion(uBarco);
        if (m_pHud != nullptr)
        {
            m_pHud->QuitarBarco(uBarco);
            if (m_pHud->GetHoverBarco() == uBarco)
                m_pHud->RefrescarHover();
        }
        break;
    case 1:
        if (m_pHud == nullptr)
            break;
        // A ship that moved may have come under the pointer or left it, so the hover is renewed
        // for the ship under it and also when there is none.
        if (m_pHud->GetHoverBarco() == uBarco || m_pHud->GetHoverBarco() == 0)
            m_pHud->RefrescarHover();
        if (m_bDragActive && EnSeleccion(uBarco))
            ArrastreDerecho(m_ultimoPuntoMar);
        break;
    case 4:
        if (const CBarcoBase* pBarco = Barco(uBarco); pBarco != nullptr && m_pHud != nullptr)
            m_pHud->MostrarImpacto(uBarco, static_cast<uint32_t>(pBarco->GetDatos().m_TipoBando),
                                   ValorImpacto(MsgParamToFloat(pMsg->m_P3)),
                                   m_pHud->GetHoverBarco() == uBarco);
        break;
    case 6:
        // This message carries one reload value for the whole ship, shown on both sides; message 2
        // names the side in its second parameter and brings the value in the third.
        if (m_pHud != nullptr)
            for (uint32_t uLado : {0u, 1u})
                m_pHud->MostrarRecarga(uBarco, uLado, MsgParamToFloat(pMsg->m_P2));
        break;
    case 9:
        if (m_pHud != nullptr)
            m_pHud->MostrarTrimado(uBarco, MsgParamToFloat(pMsg->m_P2));
        break;
    case 13:
    case 16:
    case 17:
    case 18:
        // A non-zero second parameter raises the sign and zero lowers it.
        if (m_pHud != nullptr)
            m_pHud->MostrarSigno(uBarco, SignoDeAviso(pMsg->m_uMsg), pMsg->m_P2 != 0);
        break;
    case 15:
        if (m_pHud != nullptr)
            m_pHud->MostrarFueraMapa(uBarco, static_cast<uint32_t>(pMsg->m_P2));
        break;
    case 2:
        if (m_pHud != nullptr)
            m_pHud->MostrarRecarga(uBarco, static_cast<uint32_t>(pMsg->m_P2), MsgParamToFloat(pMsg->m_P3));
        break;
    case 11:
        if (m_pHud != nullptr)
            m_pHud->MostrarAncla(uBarco, MsgParamToFloat(pMsg->m_P2));
        break;
    case 24:
        if (m_pHud != nullptr)
            m_pHud->MostrarEnemigoEnCono(uBarco, static_cast<uint32_t>(pMsg->m_P2), pMsg->m_P3 != 0);
        break;
    case 3:
    case 5:
    case 10:
    case 22:
    case 23:
        // These messages change what the order panel shows, which matters only for a selected
        // ship.
        if (EnSeleccion(uBarco))
            RefrescarSeleccion();
        break;
    case 25:
        if (m_pHud != nullptr)
            Clic(m_pHud->BarcoDeLista(uBarco));
        break;
    case 12:
    case 14:
        if (m_pHud != nullptr)
            m_pHud->MostrarSigno(uBarco, SignoDeAviso(pMsg->m_uMsg), pMsg->m_P2 != 0);
        // When the sign is raised the ship also leaves the selection, so it gets no further orders
        // from it. Lowering the sign does not select it again.
        if (pMsg->m_P2 != 0)
            QuitarDeSeleccion(uBarco);
        break;
    case 26:
        if (svcMapaNaval* pMapa = Mapa(); pMapa != nullptr && pMapa->GetDirector() != nullptr)
            pMapa->GetDirector()->SetEnabled(pMsg->m_P1 != 0);
        break;
    case 27:
        // The parameters pass through unchanged, so the sender must supply heading and speed as
        // float bits, the form SoltarDerecho uses.
        Ordenar(CBarcoAI::kOrdenRumbo, pMsg->m_P1, pMsg->m_P2);
        break;
    case 28:
        Ordenar(CBarcoAI::kOrdenAncla);
        break;
    case 29:
        if (m_pHud != nullptr)
            m_pHud->SeguirBarco(m_pHud->BarcoDeLista(uBarco));
        break;
    default:
        break;
    }
}

void CAIJugadorNavalHumano::OnUIMessage(sUIMsg& msg)
{
    // This covers the time before Init and after Stop. The end of the battle does not clear the
    // flag, so the result window's button still gets through.
    if (!m_bInitd)
        return;
    switch (msg.uMsg)
    {
    case CUIC_PanelOrdenesBarcos::MSG_GAME_PANEL_ORDENES_PRESSED:
    {
        const uint32_t uControl = msg.Param(1);
        // The cone opening travels as the bits of its fraction; the other buttons send their state.
        const float fValor = uControl == FourCC("AMRA") ? std::bit_cast<float>(msg.Param(2))
                                                        : static_cast<float>(msg.Param(2));
        // Any bit pattern can arrive as an opening: 0x3F000000 is 0.5, but others are infinity or
        // NaN, and those are dropped before they become an order.
        if (std::isfinite(fValor))
            BotonOrden(uControl, fValor);
        break;
    }
    case MSG_GAME_BUTTON_SELECT:
    case MSG_GAME_BUTTON_NO_SELECT:
        // Pointing at a broadside button lights up that side's cone and leaving it puts the cone
        // out, with side 0 for port and 1 for starboard.
        if (msg.uSender == FourCC("BABO") || msg.uSender == FourCC("ESTR"))
            Ordenar(CBarcoAI::kOrdenResaltarCono, msg.uSender == FourCC("BABO") ? 0 : 1,
                    msg.uMsg == MSG_GAME_BUTTON_SELECT ? 1 : 0);
        break;
    case MSG_GAME_BUTTON_RELEASE:
        BotonMenu(msg.uSender);
        break;
    case MSG_KEY_DOWN:
        if (msg.uSender == FourCC("KESC"))
            TeclaEscape();
        else if (msg.uSender == FourCC("KEYP"))
        {
            // This key pauses without opening the menu; the new state is the opposite of what the
            // service reports.
            if (m_pPausa != nullptr)
                SetPausa(!m_pPausa->IsPaused());
        }
        break;
    case MSG_KEY_UP:
        if (msg.uSender == FourCC("KESP") && m_pBatalla != nullptr)
            m_pBatalla->SwapPlayers();
        break;
    case MSG_GAME_CLOSE_DIALOGO:
        // The sender names the control that closed, and the first parameter the button used.
        VentanaCerrada(msg.uSender, msg.Param(1));
        break;
    default:
        break;
    }
}

void RegisterJugadorNavalHumanoCreator()
{
    // The factory makes this player from its name, so this must run before a battle asks for one.
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_HUMANO_NAVAL", &CreateProcOf<CAIJugadorNavalHumano>);
}

#include "platform/Safeguards.h"
