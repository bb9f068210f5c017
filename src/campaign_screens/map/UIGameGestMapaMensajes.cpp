// The campaign map screen's message routing: what it does itself with its controls' messages and what it
// forwards to its listener, the human player's map controller.
#include "campaign_screens/map/UIGameGestMapa.h"

#include "app/MainWindow.h"
#include "app/services/GestorVentanaTutorial.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccion.h"
#include "campaign_screens/map/PickMapa.h"
#include "campaign_screens/map/PuntoRaton.h"
#include "campaign_screens/panels/UIC_BtnNextTurn.h"
#include "campaign_screens/panels/UIC_PanelConstrucciones.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/windows/UIC_MessageBox.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Takes the messages of the map screen's controls, handles some itself and passes the rest to the
// owner. OnUIMessage is the way in: it drops messages while the screen is inactive or out of turn,
// lets a running tutorial sequence see and block them, then tries the mode check boxes, the common
// handling and the mouse handler of the current map mode. A handler that returns true has used up
// the message and done its own forwarding, if any; false lets the message travel on, at the end to
// Reenviar.
constexpr uint32_t kZonasBorde[] = {FourCC("ZDER"), FourCC("ZIZQ"), FourCC("ZSUB"), FourCC("ZABA")};
constexpr uint32_t kTeclasScroll[] = {FourCC("T__U"), FourCC("T__D"), FourCC("T_RU"), FourCC("T_RD"),
                                      FourCC("T_RR"), FourCC("T_RL"), FourCC("TDER"), FourCC("TIZQ"),
                                      FourCC("TSUB"), FourCC("TABA")};
constexpr uint32_t kZMAP = FourCC("ZMAP");

template <size_t N> bool Contiene(const uint32_t (&ids)[N], uint32_t uId)
{
    return std::find(std::begin(ids), std::end(ids), uId) != std::end(ids);
}
} // namespace

// The observer is called first and gets its own copy, because OnUIMessage takes a non-const
// reference and nothing it writes may reach the owner.
void CUIGameGestMapa::Reenviar(sUIMsg& msg)
{
    if (m_pTestigoReenvios != nullptr)
    {
        sUIMsg copia = msg;
        m_pTestigoReenvios->OnUIMessage(copia);
    }
    NotifyOwner(msg);
}

// Counts the scroll sources held at once, edge zones and keys alike: mouse on an edge plus one key
// down gives 2, and releasing the key leaves 1. The test against 0 matters after PararVista has
// reset the count, when the release of a source still held arrives late.
void CUIGameGestMapa::ContarScroll(uint32_t uMsg)
{
    if (uMsg == MSG_MOUSE_ENTER || uMsg == MSG_KEY_DOWN)
        ++m_InfoMapMov.uScroll;
    else if ((uMsg == MSG_MOUSE_LEAVE || uMsg == MSG_KEY_UP) && m_InfoMapMov.uScroll > 0)
        --m_InfoMapMov.uScroll;
}

void CUIGameGestMapa::PararVista()
{
    if (m_Camara.Get() != nullptr)
        m_Camara.Get()->StopMovement();
    m_InfoMapMov = sInfoMapMov();
    // A made-up middle-button release from the map zone, so that the listener also sees a view
    // drag end when the real release has not come.
    sUIMsg fin;
    fin.uMsg = MSG_MOUSE_M_RELEASE;
    fin.uSender = kZMAP;
    Reenviar(fin);
}

bool CUIGameGestMapa::TutorialFiltra(const sUIMsg& msg)
{
    ITutorialSequence* pTutorial =
        m_Tutorial.Get() != nullptr ? m_Tutorial.Get()->m_pLuaManagerTutorial : nullptr;
    if (pTutorial == nullptr || !pTutorial->IsSequencing())
        return false;
    // The sequence receives the message before it is asked about blocking, so it also sees the
    // messages it then withholds from the screen.
    pTutorial->OnUIMessage(msg);
    return pTutorial->IsUIMessageBlocked(msg);
}

void CUIGameGestMapa::OnUIMessage(sUIMsg& msg)
{
    if (!m_bIsActive || !m_bInTurn)
        return;
    if (TutorialFiltra(msg))
        return;
    // Without a map the screen behaves as in mode 0. The value is read once, before any
    // forwarding, so the handlers below work with the mode in force when the message arrived.
    const int32_t iModo = m_Mapa.Get() != nullptr ? m_Mapa.Get()->GetMapMode() : 0;
    if (iModo < 0 || iModo > 2)
        return;
    if (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED &&
        (msg.uSender == FourCC("GBMO") || msg.uSender == FourCC("GBME")))
    {
        BotonModo(msg, iModo);
        return;
    }
    if (msg.uSender == FourCC("DCPM") && msg.uMsg >= 75 && msg.uMsg <= 77)
    {
        OnContenidoMsg(msg);
        return;
    }
    // Must come before the mode handlers: it takes the middle button on the map in all three modes
    // and returns false for the map's other mouse messages.
    if (ManejoComun(msg))
        return;
    if (iModo == 0 && msg.uSender == kZMAP && RatonPoliticoMilitar(msg))
        return;
    if (iModo == 1 && msg.uSender == kZMAP && RatonComercial(msg))
        return;
    if (iModo == 2 && msg.uSender == kZMAP && RatonEstadisticas(msg))
        return;
    Reenviar(msg);
}

bool CUIGameGestMapa::RatonEstadisticas(sUIMsg& msg)
{
    switch (msg.uMsg)
    {
    // Press, double click and drag are swallowed without forwarding; in this mode the left button
    // acts on release.
    case MSG_MOUSE_L_CLICK:
    case MSG_MOUSE_L_DBLCLICK:
    case MSG_MOUSE_L_DRAG:
        return true;
    case MSG_MOUSE_L_RELEASE:
        CancelInteract(true);
        // The parameters are unsigned, so they go through int32_t first: 0xFFFFFFFF becomes -1 and
        // not 4294967295.
        SeleccionarProvinciaEnPantalla(static_cast<float>(static_cast<int32_t>(msg.Param(1))),
                                       static_cast<float>(static_cast<int32_t>(msg.Param(2))));
        Reenviar(msg);
        // Runs after the forward, so the chosen statistic is applied again on top of whatever the
        // listener did with the release. 0 means none is chosen.
        if (m_chkEstadisticasActual != 0)
            SelectEstadistica(m_chkEstadisticasActual);
        return true;
    case MSG_MOUSE_R_RELEASE:
        AbrirInfoBajoCursor(static_cast<int32_t>(msg.Param(1)), static_cast<int32_t>(msg.Param(2)));
        return true;
    default:
        return false;
    }
}

bool CUIGameGestMapa::RatonComercial(sUIMsg& msg)
{
    const int32_t x = punto_raton::X(msg);
    const int32_t y = punto_raton::Y(msg);
    // Stored before the switch, so the calls made from the cases already find the new position.
    if (msg.uMsg == MSG_MOUSE_MOVE || msg.uMsg == MSG_MOUSE_L_CLICK || msg.uMsg == MSG_MOUSE_L_DRAG)
    {
        m_iXRaton = x;
        m_iYRaton = y;
    }
    switch (msg.uMsg)
    {
    case MSG_MOUSE_MOVE:
        m_bInZonaMapa = true;
        if (!UpdateInteractRaton(x, y))
            CancelInteract(true);
        break;
    case MSG_MOUSE_L_CLICK:
        ClickFlotaComercial(msg);
        break;
    case MSG_MOUSE_L_DRAG:
        DragFlotaComercial(msg);
        break;
    case MSG_MOUSE_ENTER:
        m_bInZonaMapa = true;
        break;
    case MSG_MOUSE_R_RELEASE:
        AbrirInfoBajoCursor(x, y);
        break;
    case MSG_MOUSE_LEAVE:
        m_bInZonaMapa = false;
        CancelInteract(true);
        break;
    case MSG_MOUSE_L_RELEASE:
    {
        // A non-zero id means the button went down on a group, so this release ends that press and
        // selects no province.
        if (m_InfoMouseClick.uIDAgrupClick != 0)
        {
            // A pressed trade fleet: dropped on what the mouse hovers, when it was dragged.
            if (m_ActFlotaComercialDrag.uIDFlota != 0)
                DropFlotaComercial(m_InfoInteract.objType, m_InfoInteract.uIDObj);
            // The drop reads m_InfoInteract and the drag record, so it has to be done before the
            // interaction is cancelled and the records are reset.
            CancelInteract(true);
            MostrarPaneles(true);
            m_ActFlotaComercialDrag = sFlotaComercialDragInfo();
            m_InfoMouseClick = sInfoMouseClick();
        }
        else
        {
            CancelInteract(true);
            // Only the bare map selects here: a trade fleet or a building under the mouse keeps the
            // selection.
            if (!PickEnPantalla(static_cast<float>(x), static_cast<float>(y), &FiltroNoProvincia).Hay())
                SeleccionarProvinciaEnPantalla(static_cast<float>(x), static_cast<float>(y));
        }
        // The owner of the province shown: its routes drawn as the player sees them, its countries flashing.
        ActualizarParpadeo(true);
        // Reads the blinking player's id as ActualizarParpadeo leaves it, so the two calls must
        // keep this order.
        MostrarRutasJugador(m_uIDJugadorParpadeoAct);
        break;
    }
    default:
        return false;
    }
    // The cases that break out of the switch are forwarded here. The default returns false instead
    // and leaves the forward to OnUIMessage, so no message is sent twice.
    Reenviar(msg);
    return true;
}

// Clears what belongs to the old mode, forwards, then sets up the new one. For example 'BECO' in
// mode 2 clears the map, forwards, fills the route tables, turns 'LYRC' on and 'DCME' off, and
// plays its sound.
void CUIGameGestMapa::BotonModo(sUIMsg& msg, int32_t iModo)
{
    const uint32_t uOpcion = msg.Param(1);
    if (msg.uSender == FourCC("GBME"))
    {
        // The choice of a statistic counts only in mode 2; in the other modes it is dropped, and
        // it is not forwarded in either case.
        if (iModo == 2)
            SelectEstadistica(uOpcion);
        return;
    }
    // The controller sets the map's mode from the forwarded message and the screen follows in SetMapMode.
    bool bComercial = false;
    bool bEstadisticas = false;
    const char* pszSonido = nullptr;
    if (uOpcion == FourCC("BECO") && iModo != 1)
    {
        if (iModo == 2)
            LimpiarMapa();
        bComercial = true;
        pszSonido = "S_FXUI_MAPA_COMERCIAL";
    }
    else if (uOpcion == FourCC("BMBC") && iModo != 2)
    {
        bEstadisticas = true;
        pszSonido = "S_FXUI_CHECKBUTTON";
    }
    else if (uOpcion == FourCC("BMPM") && iModo != 0)
    {
        if (iModo == 2)
            LimpiarMapa();
        pszSonido = "S_FXUI_MAPA_MILITAR";
    }
    else
    {
        // The option of the mode already in force, or an unlisted one: the listener still hears of
        // it, but panels and sound stay as they are.
        Reenviar(msg);
        return;
    }
    Reenviar(msg);
    if (bComercial)
        LlenarTablasRutas(PropietarioRutas());
    if (CUIC* pLeyenda = GetControl(FourCC("LYRC")); pLeyenda != nullptr)
        pLeyenda->SetActive(bComercial);
    if (CUIC* pEstadisticas = GetControl(FourCC("DCME")); pEstadisticas != nullptr)
        pEstadisticas->SetActive(bEstadisticas);
    RefrescarPanelConstrucciones();
    Sonido(pszSonido);
}

bool CUIGameGestMapa::ManejoComun(sUIMsg& msg)
{
    if (msg.uMsg == MSG_DLG_MODAL_STARTED)
    {
        // Keys still held are told they are up before the view stops, so PararVista clears
        // whatever scroll count is left. There is no return here: the message itself goes on
        // through the checks below.
        for (const uint32_t uId : kTeclasScroll)
            if (auto* pTecla = Control<CUIC_Tecla>(uId); pTecla != nullptr && pTecla->IsPressed())
                pTecla->NotifyKey(false);
        PararVista();
    }

    const uint32_t uSender = msg.uSender;
    if (Contiene(kZonasBorde, uSender))
    {
        // In a window the edge zones do not scroll: their messages are used up without being
        // counted or forwarded.
        if (!IsFullscreen())
            return true;
        ContarScroll(msg.uMsg);
        Reenviar(msg);
        return true;
    }
    if (Contiene(kTeclasScroll, uSender))
    {
        ContarScroll(msg.uMsg);
        Reenviar(msg);
        return true;
    }
    switch (uSender)
    {
    case kZMAP:
        if (msg.uMsg != MSG_MOUSE_M_RELEASE && msg.uMsg != MSG_MOUSE_M_DRAG)
            return false;
        // A drag sets the flag and a release clears it, the only two messages that get this far.
        m_InfoMapMov.bStrafe = msg.uMsg == MSG_MOUSE_M_DRAG;
        Reenviar(msg);
        return true;
    case FourCC("ZMID"):
    case FourCC("ZMIU"):
        if (msg.uMsg != MSG_MOUSE_MOVE && msg.uMsg != MSG_MOUSE_ENTER)
            return false;
        // The mouse is over one of these zones and no longer on the map, so hovering ends; the
        // listener is not told.
        m_bInZonaMapa = false;
        CancelInteract(true);
        return true;
    case FourCC("BBNO"):
    case FourCC("PMGQ"):
    case FourCC("PMGD"):
        if (msg.uMsg != MSG_GAME_BUTTON_RELEASE)
            return false;
        Reenviar(msg);
        return true;
    case FourCC("BESC"):
        // Any message from this control drops the group being dragged, not just a button release.
        CancelAgrupDrag();
        Reenviar(msg);
        return true;
    case FourCC("BPTU"):
    {
        if (msg.uMsg != MSG_GAME_BUTTON_RELEASE)
            return false;
        // View and drag are ended before the day advances and the listener hears of the turn, so
        // neither carries over into it.
        PararVista();
        CancelAgrupDrag();
        if (auto* pBoton = Control<CUIC_BtnNextTurn>(FourCC("BPTU")); pBoton != nullptr)
            pBoton->AvanzarDia();
        Reenviar(msg);
        Sonido("S_FXUI_NEXT_TURN");
        return true;
    }
    case FourCC("CMBX"):
    case FourCC("CMBG"):
    case FourCC("CMSB"):
    {
        if (msg.uMsg != MSG_GAME_CLOSE_DIALOGO)
            return false;
        sUIMsg respuesta;
        // The listener gets the rebuilt answer and not the raw message. By the time it is
        // forwarded the next queued box may already be showing, which is why the answer holds its
        // own copy of the parameters.
        OnMsgBoxRespuesta(msg, respuesta);
        Reenviar(respuesta);
        return true;
    }
    case FourCC("PCON"):
    {
        if (msg.uMsg != CUIC_PanelConstrucciones::kMsgAbrirProduccion)
            return false;
        // An absent or unbuilt dialog consumes the request all the same.
        if (msg.Param(1) == FourCC("DPTR") || msg.Param(1) == FourCC("DPED"))
            if (auto* pDlg = Control<CUIC_DlgProduccion>(msg.Param(1)); pDlg != nullptr)
                pDlg->Abrir(msg.Param(2), m_uIDJugador);
        return true;
    }
    case FourCC("PMGT"):
    case FourCC("PMGA"):
    case FourCC("PMGC"):
    {
        if (msg.uMsg != MSG_GAME_BUTTON_RELEASE)
            return false;
        const char* pszTexto = uSender == FourCC("PMGT")   ? "Troops"
                               : uSender == FourCC("PMGA") ? "Army"
                                                           : "Commerce";
        if (auto* pBox = Control<CUIC_MessageBox>(FourCC("CMSB")); pBox != nullptr)
        {
            pBox->Show(StrHandle(" "), StrHandle(pszTexto), 1, {}, CUIC_Bitmap::sUICBitmapInitParams());
            // This box bypasses the queue, so the flag is raised by hand; it keeps ShowNextMsgBox
            // from opening another until the answer clears it. It is set only when the box exists,
            // as otherwise no answer would come.
            m_MsgBoxState.actMsgBox.bMsgBoxActive = true;
        }
        return true;
    }
    default:
        return false;
    }
}
