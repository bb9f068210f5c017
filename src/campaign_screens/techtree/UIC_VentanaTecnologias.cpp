// The technology tree window: levels and sub-levels, the information panel, scrolling, the science bar and
// its conversion dialog, and when the window may close.
#include "campaign_screens/techtree/UIC_VentanaTecnologias.h"

#include "app/services/GestorVentanaTutorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_screens/techtree/ControlArbolTecnologias.h"
#include "campaign_screens/techtree/UIC_DlgConvertirCiencia.h"
#include "campaign_screens/techtree/UIC_InfoTecnologia.h"
#include "campaign_screens/techtree/UIC_NodoTecnologia.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Flecha.h"
#include "ui/framework/windows/UIC_ToolTip.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"
#include "ui/widgets/panels/UIC_Tabs.h"

#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Ties the level tabs, the tree's layout controller, the information panel and the science bar
// into one dialog. Start makes the controller and finds the panel and the bar; SetJugador then
// names the player whose discarded levels and research steer the rest. Tab, node, arrow and button
// messages arrive in OnChildMessage, after the tutorial has had its say, and end in a page change
// on the controller, a scroll speed that Update applies, or a dialog opened or closed. The current
// level and the sub-level remembered for each level are the state that the selection methods
// share.
const uint32_t kTPAN = FourCC("TPAN");
const uint32_t kR_II = FourCC("R_II");
const uint32_t kRIII = FourCC("RIII");
const uint32_t kINTE = FourCC("INTE");
const uint32_t kVentanaBPCI = FourCC("BPCI");
const uint32_t kDLCC = FourCC("DLCC");
const uint32_t kBCIE = FourCC("BCIE");
const uint32_t kBABA = FourCC("BABA");
const uint32_t kBARR = FourCC("BARR");
constexpr uint32_t kMsgNodoLClick = CUIC_NodoTecnologia::MSG_GAME_NODO_TECNOLOGIA_L_CLICK;
constexpr uint32_t kMsgNodoRClick = CUIC_NodoTecnologia::MSG_GAME_NODO_TECNOLOGIA_R_CLICK;
constexpr uint32_t kMsgNodoEnter = CUIC_NodoTecnologia::MSG_GAME_NODO_TECNOLOGIA_ENTER;
constexpr uint32_t kMsgNodoLeave = CUIC_NodoTecnologia::MSG_GAME_NODO_TECNOLOGIA_LEAVE;
/// The sub-tab panels of levels II and III in order.
const uint32_t kSubPaneles[2][4] = {{FourCC("II_A"), FourCC("II_B"), 0, 0},
                                    {FourCC("IIIA"), FourCC("IIIB"), FourCC("IIIC"), FourCC("IIID")}};

// Turns a share into whole steps of a discrete bar, rounding down: a share of 0.37 on a bar of 20
// gives 7.4 and so 7 steps. Negative shares and NaN fail the test and give 0, which also keeps a
// negative float from being cast to an unsigned type, where the result is undefined.
uint32_t PasosVentana(float fCuota, uint32_t uMaximo)
{
    const float fPasos = std::trunc(fCuota * static_cast<float>(uMaximo));
    return fPasos > 0.0f ? static_cast<uint32_t>(fPasos) : 0;
}
} // namespace

StrHandle CUIC_VentanaTecnologias::ClaveNivel(uint32_t uRama, uint32_t uSubRama)
{
    static const char* const kClaves[3][4] = {
        {"LTEXT_RAMA_I", "LTEXT_RAMA_I", "LTEXT_RAMA_I", "LTEXT_RAMA_I"},
        {"LTEXT_RAMA_IIA", "LTEXT_RAMA_IIB", nullptr, nullptr},
        {"LTEXT_RAMA_IIIA", "LTEXT_RAMA_IIIB", "LTEXT_RAMA_IIIC", "LTEXT_RAMA_IIID"}};
    if (uRama >= 3 || uSubRama >= 4 || kClaves[uRama][uSubRama] == nullptr)
        return uRama == 0 ? StrHandle(kClaves[0][0]) : StrHandle();
    return StrHandle(kClaves[uRama][uSubRama]);
}

bool CUIC_VentanaTecnologias::Start(const CSBNode& params)
{
    bool bOk = CUIC_Dialogo::Start(params);
    // The controller is created under this window's parent, beside the window and not below it.
    // That is why SetActive, Suspend and Resume have to pass their calls on to it by hand.
    CProc* pPadre = bOk && GetTree() != nullptr ? GetTree()->GetParentProc(this) : nullptr;
    if (bOk)
        m_pControlArbolTecnologias = dynamic_cast<CControlArbolTecnologias*>(
            CObjectFactory::Create(CControlArbolTecnologias::kFactoryKey, pPadre));
    CUIC_Flecha::sUICFlechaInitParams flecha;
    CUIC_ToolTip::sUICToolTipInitParams toolTip;
    // The chain stops at the first failure, so no parameters are read when the controller could
    // not be made.
    bOk = bOk && m_pControlArbolTecnologias != nullptr && ReadFlechaParams(params.GetChild("FLECHA"), flecha) &&
          ReadToolTipParams(params.GetChild("TOOLTIP_NODOS"), toolTip);
    if (bOk)
    {
        // The layer first: the controller builds its first page while it starts.
        m_pControlArbolTecnologias->SetLayer(params.GetChild("DEPTH").GetInt(0));
        bOk = m_pControlArbolTecnologias->Init(params, this, flecha, toolTip);
    }
    m_pInfo = dynamic_cast<CUIC_InfoTecnologia*>(GetControl(kINTE));
    m_pBarraCiencia = dynamic_cast<CUIC_BarraProgresoDiscreta*>(GetControl(kVentanaBPCI));
    bOk = bOk && m_pInfo != nullptr && m_pBarraCiencia != nullptr;
    if (!bOk)
    {
        // Kill has to come before Stop, because Stop clears the pointer to the controller.
        if (m_pControlArbolTecnologias != nullptr)
            m_pControlArbolTecnologias->Kill();
        Stop();
        return false;
    }
    m_iVelocidadScroll = 0;
    m_uRamaActual = 0;
    m_uSubRama[0] = m_uSubRama[1] = m_uSubRama[2] = 0;
    m_uSubRama[0] = SubRamaValida(0, 0);
    // Sets the opening page before any player is known to the window; SetJugador selects the level
    // again once there is one.
    m_pControlArbolTecnologias->SetFase(ClaveNivel(0, m_uSubRama[0]));
    // The first page is built shown; a window that starts hidden must not leave its nodes over the screen.
    m_pControlArbolTecnologias->SetActive(IsActive());
    return true;
}

void CUIC_VentanaTecnologias::Stop()
{
    m_pControlArbolTecnologias = nullptr;
    m_pInfo = nullptr;
    m_pBarraCiencia = nullptr;
    CUIC_Dialogo::Stop();
}

const CJugador* CUIC_VentanaTecnologias::Jugador(uint32_t uIDJugador) const
{
    // Id 0 stands for no player, and a missing player service gives the same null, so callers need
    // only one test.
    return m_Jugadores.Get() != nullptr && uIDJugador != 0 ? m_Jugadores.Get()->GetJugador(uIDJugador) : nullptr;
}

bool CUIC_VentanaTecnologias::DebeInvestigar() const
{
    // Without a player the answer is false, so a window that has none can still be closed. One
    // technology being researched is enough to lift the rule, however many others could be chosen.
    const CJugador* pJugador = Jugador(m_uIDJugador);
    return pJugador != nullptr && pJugador->GetNumTecnologiasHabilitadas() > 0 &&
           pJugador->GetNumTecnologiasInvestigandose() == 0;
}

void CUIC_VentanaTecnologias::ActualizarBotonCerrar()
{
    CUIC* pCerrar = GetButton(BUTTON_CANCELAR);
    // Without a player the button keeps the state it has.
    if (pCerrar == nullptr || Jugador(m_uIDJugador) == nullptr)
        return;
    if (DebeInvestigar())
        pCerrar->Suspend();
    else
        pCerrar->Resume();
}

void CUIC_VentanaTecnologias::Resume()
{
    CUIC_Dialogo::Resume();
    if (m_pControlArbolTecnologias != nullptr)
        m_pControlArbolTecnologias->Resume();
    // Done last, so that the research rule and not the dialog's own Resume decides whether the
    // close button works.
    ActualizarBotonCerrar();
}

void CUIC_VentanaTecnologias::Suspend()
{
    CUIC_Dialogo::Suspend();
    if (m_pControlArbolTecnologias != nullptr)
        m_pControlArbolTecnologias->Suspend();
    ActualizarBotonCerrar();
}

CUIC_Tabs* CUIC_VentanaTecnologias::SubPestanyas(uint32_t uRama) const
{
    auto* pPestanyas = dynamic_cast<CUIC_Tabs*>(GetControl(kTPAN));
    // Only levels II and III hold nested tabs. Level I, a missing tab control or a missing panel
    // all give null, which callers treat as nothing to select.
    CUIC_Panel* pPanel = pPestanyas != nullptr && (uRama == 1 || uRama == 2) ? pPestanyas->GetPanel(uRama) : nullptr;
    return pPanel != nullptr ? dynamic_cast<CUIC_Tabs*>(pPanel->FindControl(uRama == 1 ? kR_II : kRIII)) : nullptr;
}

uint32_t CUIC_VentanaTecnologias::SubRamaValida(uint32_t uRama, uint32_t uSubRama) const
{
    // The player asked is the controller's, not m_uIDJugador. While the controller has none, the
    // sub-level passes unchanged, since nothing can have been discarded yet.
    const uint32_t uIDControl =
        m_pControlArbolTecnologias != nullptr ? m_pControlArbolTecnologias->GetJugador() : CControlArbolTecnologias::kSinJugador;
    if (uIDControl == CControlArbolTecnologias::kSinJugador)
        return uSubRama;
    const CJugador* pJugador = Jugador(uIDControl);
    if (pJugador != nullptr && !pJugador->IsNivelDescartado(ClaveNivel(uRama, uSubRama)))
        return uSubRama;
    if (pJugador == nullptr)
        return 0;
    // With IIIA and IIIB discarded, a request for sub-level 1 of level III passes over 0 and 1 and
    // returns 2. If every sub-level is discarded the result is 0.
    for (uint32_t s = 0; s < 4; ++s)
        if (const StrHandle hClave = ClaveNivel(uRama, s); hClave && !pJugador->IsNivelDescartado(hClave))
            return s;
    return 0;
}

void CUIC_VentanaTecnologias::SelectRama(uint32_t uRama)
{
    if (uRama >= 3 || m_pControlArbolTecnologias == nullptr)
        return;
    m_uRamaActual = uRama;
    // Each level remembers its own sub-level, so coming back to a level reopens the page last seen
    // there, unless the player has discarded it since.
    m_uSubRama[uRama] = SubRamaValida(uRama, m_uSubRama[uRama]);
    if (CUIC_Tabs* pSub = SubPestanyas(uRama))
        pSub->SelectPanel(m_uSubRama[uRama], false);
    m_pControlArbolTecnologias->SetFase(ClaveNivel(uRama, m_uSubRama[uRama]));
}

void CUIC_VentanaTecnologias::SelectSubRama(uint32_t uRama, uint32_t uSubRama)
{
    // The bound protects m_uSubRama, which has three entries.
    if (uRama >= 3 || m_pControlArbolTecnologias == nullptr)
        return;
    const CJugador* pJugador = Jugador(m_pControlArbolTecnologias->GetJugador());
    // Unlike SubRamaValida, a missing player does not let the request through here: the loop is
    // skipped and sub-level 0 is taken.
    if (pJugador == nullptr || pJugador->IsNivelDescartado(ClaveNivel(uRama, uSubRama)))
    {
        uSubRama = 0;
        for (uint32_t s = 0; pJugador != nullptr && s < 4; ++s)
            if (const StrHandle hClave = ClaveNivel(uRama, s); hClave && !pJugador->IsNivelDescartado(hClave))
            {
                uSubRama = s;
                break;
            }
    }
    m_pControlArbolTecnologias->SetFase(ClaveNivel(uRama, uSubRama));
    m_uSubRama[uRama] = uSubRama;
    // Selected again even though a tab click may have led here, because the sub-level can have
    // been replaced above and the tabs must show the page really set.
    if (CUIC_Tabs* pSub = SubPestanyas(uRama))
        pSub->SelectPanel(uSubRama, false);
}

void CUIC_VentanaTecnologias::SetJugador(uint32_t uIDJugador)
{
    if (m_pControlArbolTecnologias == nullptr)
        return;
    // The controller must have the player before SelectRama runs, since SubRamaValida reads the
    // player from it. m_uIDJugador must likewise be set before the close button is brought up to
    // date at the end.
    m_pControlArbolTecnologias->SetJugador(uIDJugador);
    m_uIDJugador = uIDJugador;
    SelectRama(m_uRamaActual);
    if (m_pInfo != nullptr)
    {
        m_pInfo->Clear();
        if (CUIC_NodoTecnologia* pNodo = m_pControlArbolTecnologias->GetNodoActual())
            m_pInfo->Show(*pNodo);
    }
    ActualizarBotonCerrar();
}

void CUIC_VentanaTecnologias::ActualizarSubRamas()
{
    const CJugador* pJugador = Jugador(m_uIDJugador);
    CUIC_Tabs* pSubII = SubPestanyas(1);
    CUIC_Tabs* pSubIII = SubPestanyas(2);
    if (pJugador == nullptr || pSubII == nullptr || pSubIII == nullptr)
        return;
    // The table starts at level II, hence r - 1: r = 2 and s = 2 reach panel IIIC and the key
    // LTEXT_RAMA_IIIC. Zero entries are places without a panel. Each panel is set both ways, so
    // one disabled for an earlier player is enabled again for another.
    for (uint32_t r = 1; r <= 2; ++r)
        for (uint32_t s = 0; s < 4; ++s)
            if (CUIC_Panel* pPanel = kSubPaneles[r - 1][s] != 0 ? (r == 1 ? pSubII : pSubIII)->FindPanel(kSubPaneles[r - 1][s])
                                                                 : nullptr)
                pPanel->Enable(!pJugador->IsNivelDescartado(ClaveNivel(r, s)));
}

void CUIC_VentanaTecnologias::ActualizarBarraCiencia()
{
    // The bar follows the local human player, whichever player's tree the window is showing.
    const uint32_t uHumano = m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetIDJugadorLocalHumano() : 0;
    const CJugador* pHumano = Jugador(uHumano);
    if (m_pBarraCiencia != nullptr && pHumano != nullptr)
        m_pBarraCiencia->SetValue(PasosVentana(pHumano->GetInvCiencia(4), m_pBarraCiencia->GetMaxValue()));
}

void CUIC_VentanaTecnologias::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (auto* pPestanyas = dynamic_cast<CUIC_Tabs*>(GetControl(kTPAN)))
        if (CUIC_Panel* pPanel = pPestanyas->GetPanel(m_uRamaActual))
        {
            if (CUIC_Tabs* pSub = SubPestanyas(m_uRamaActual))
                pSub->SetActive(bActive);
            if (bActive)
                pPestanyas->SelectPanel(m_uRamaActual, false);
        }
    if (m_pControlArbolTecnologias != nullptr)
        m_pControlArbolTecnologias->SetActive(bActive);
    if (bActive)
    {
        ActualizarSubRamas();
        ActualizarBarraCiencia();
        // The conversion dialog is a control of this window but appears only on request, so it is
        // hidden each time the window is shown.
        if (CUIC* pConversion = GetControl(kDLCC))
            pConversion->SetActive(false);
    }
}

void CUIC_VentanaTecnologias::Update()
{
    if (m_iVelocidadScroll != 0)
    {
        // One step is taken per update while an arrow is held, so three updates call Scroll(5) or
        // Scroll(-5) three times. The panel is cleared even when nothing moved.
        const bool bMovido =
            m_pControlArbolTecnologias != nullptr && m_pControlArbolTecnologias->Scroll(m_iVelocidadScroll);
        if (m_pInfo != nullptr)
            m_pInfo->Clear();
        // Once the controller reports no movement, or is missing, scrolling ends until another
        // press sets a speed.
        if (!bMovido)
            m_iVelocidadScroll = 0;
    }
    CUIC_Dialogo::Update();
}

void CUIC_VentanaTecnologias::OnChildMessage(sUIMsg& msg)
{
    if (ITutorialSequence* pTutorial =
            m_Tutorial.Get() != nullptr ? m_Tutorial.Get()->m_pLuaManagerTutorial : nullptr;
        pTutorial != nullptr && pTutorial->IsSequencing())
    {
        // A blocked message is dropped before any handling, closing included. From here on, return
        // consumes a message, while break hands it to the base dialog at the end.
        if (pTutorial->IsUIMessageBlocked(msg))
            return;
        pTutorial->OnUIMessage(msg);
    }
    switch (msg.uMsg)
    {
    case kMsgNodoLClick:
        if (m_pControlArbolTecnologias != nullptr)
            m_pControlArbolTecnologias->OnNodoClick(m_pControlArbolTecnologias->GetNodo(msg.Param(3)));
        // The click may have started research, which decides whether the window may close.
        ActualizarBotonCerrar();
        return;
    case kMsgNodoEnter:
        if (CUIC_NodoTecnologia* pNodo =
                m_pControlArbolTecnologias != nullptr ? m_pControlArbolTecnologias->GetNodo(msg.Param(3)) : nullptr;
            pNodo != nullptr && m_pInfo != nullptr)
        {
            m_pInfo->Clear();
            m_pInfo->Show(*pNodo);
        }
        return;
    // Leaving a node changes nothing, so the panel keeps the last technology shown until another
    // is entered or scrolling clears it.
    case kMsgNodoRClick:
    case kMsgNodoLeave:
        return;
    case MSG_GAME_BUTTON_DOWN:
    case MSG_GAME_OPTION_PRECLICK:
        // The first arrow pressed wins: while a speed is set, a press on the other one is ignored.
        if (m_iVelocidadScroll == 0 && msg.uSender == kBABA)
            m_iVelocidadScroll = -kVelocidadScroll;
        else if (m_iVelocidadScroll == 0 && msg.uSender == kBARR)
            m_iVelocidadScroll = kVelocidadScroll;
        return;
    case MSG_GAME_BUTTON_RELEASE:
    case MSG_GAME_BUTTON_NO_SELECT:
    case MSG_GAME_OPTION_NO_SELECT:
    case MSG_GAME_OPTION_CLICK:
        if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kBCIE)
            if (auto* pConversion = dynamic_cast<CUIC_DlgConvertirCiencia*>(GetControl(kDLCC)))
            {
                // The window is suspended first and the dialog resumed afterwards, so that the
                // dialog takes input while the window behind it does not.
                Suspend();
                pConversion->SetActive(true);
                pConversion->Resume();
                pConversion->Abrir(m_uIDJugador);
            }
        // Any of the four messages from an arrow ends the scrolling, so it does not depend on a
        // proper release.
        if (msg.uSender == kBABA || msg.uSender == kBARR)
        {
            m_iVelocidadScroll = 0;
            return;
        }
        break;
    case MSG_GAME_CLOSE_DIALOGO:
        if (msg.uSender == m_uFliID)
        {
            // Repeats the close button's rule on the message itself, so a close request that comes
            // by another way is refused too.
            if (DebeInvestigar())
                return;
            break;
        }
        if (msg.uSender == kDLCC)
        {
            auto* pConversion = dynamic_cast<CUIC_DlgConvertirCiencia*>(GetControl(kDLCC));
            const uint32_t uBoton = msg.Param(1);
            // Only accepting or cancelling ends the conversion here; any other button goes on to
            // the base dialog.
            if (uBoton != BUTTON_ACEPTAR && uBoton != BUTTON_CANCELAR)
                break;
            // Undoes the Suspend made when the dialog was opened. Accepting then redraws the bar
            // from the player's science, while cancelling calls Restaurar and leaves the bar
            // alone; both hide the dialog.
            Resume();
            if (uBoton == BUTTON_ACEPTAR)
            {
                const CJugador* pJugador = Jugador(m_uIDJugador);
                if (pJugador != nullptr && m_pBarraCiencia != nullptr)
                    m_pBarraCiencia->SetValue(
                        PasosVentana(pJugador->GetInvCiencia(4), m_pBarraCiencia->GetMaxValue()));
            }
            else if (pConversion != nullptr)
                pConversion->Restaurar();
            if (pConversion != nullptr)
                pConversion->SetActive(false);
            return;
        }
        // Close messages from any other sender are consumed, so they cannot close this window.
        return;
    case MSG_GAME_TABPANEL_PANEL_SELECT:
    case MSG_GAME_TABPANEL_SUBPANEL_SELECT:
        // The outer tabs choose a level and the nested ones a sub-level of their own level. The
        // panel index comes straight from the message, and the two methods check it against the
        // levels and the player's discarded ones.
        if (msg.uSender == kTPAN)
            SelectRama(msg.Param(1));
        else if (msg.uSender == kR_II)
            SelectSubRama(1, msg.Param(1));
        else if (msg.uSender == kRIII)
            SelectSubRama(2, msg.Param(1));
        return;
    default:
        break;
    }
    CUIC_Dialogo::OnChildMessage(msg);
}

#include "platform/Safeguards.h"
