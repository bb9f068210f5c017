// The campaign map screen: its life cycle, turn start and end, the panel set and the refresh operations the
// human player's map controller calls.
#include "campaign_screens/map/UIGameGestMapa.h"
#include "campaign_screens/diplomacy/UIC_VisorRelaciones.h"

#include "campaign_screens/dialogs/UIC_VentanaOrganizacionEjercitos.h"
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"

#include "app/plugins/Plugins.h"
#include "app/services/GestorVentanaTutorial.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/turn/driver/EvaluadorVictoriaDerrota.h"
#include "campaign/world/players/BarraComparativas.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/dialogs/UIC_DlgInfoObjGestion.h"
#include "campaign_screens/dialogs/info/UIC_DlgInfoEfectivo.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccion.h"
#include "campaign_screens/panels/ReadColorRGB.h"
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"
#include "campaign_screens/panels/UIC_PanelConstrucciones.h"
#include "campaign_screens/panels/UIC_PanelRiquezas.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/script/SVariant.h"
#include "graphics/camera/Camera.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"
#include "ui/widgets/scripting/UI_LUAGestionManager.h"

#include "platform/Safeguards.h"

namespace
{
// Keeps the map screen's panels, dialogs and message box in step with the campaign, testing each
// looked-up control and service for null before use. ReadUIData resets the interaction state,
// SetJugador then names the player, IniciarTurno refreshes and shows the panels, and FinTurno
// hides them and returns the map to mode 0. After a command, the controller's calls update the
// dialogs concerned. Once a player is set, showing the panel set is followed by AplicarReglaPMGD,
// which may take one panel away again. Suspend and Resume share m_uCajaTapada to hide an
// unanswered box and bring it back.
constexpr uint32_t kPMGD = FourCC("PMGD");
constexpr uint32_t kZMID = FourCC("ZMID");
constexpr uint32_t kZMIU = FourCC("ZMIU");
constexpr uint32_t kLYRC = FourCC("LYRC");
constexpr uint32_t kDCME = FourCC("DCME");
constexpr uint32_t kVSFJ = FourCC("VSFJ");
constexpr uint32_t kPCON = FourCC("PCON");
constexpr uint32_t kPRIQ = FourCC("PRIQ");

/// Every control the screen looks up; one absent is skipped where it is used.
constexpr uint32_t kControlesBuscados[] = {
    FourCC("ZMAP"), FourCC("ZMID"), FourCC("ZMIU"), FourCC("ZDER"), FourCC("ZIZQ"), FourCC("ZSUB"),
    FourCC("ZABA"), FourCC("T__U"), FourCC("T__D"), FourCC("T_RU"), FourCC("T_RD"), FourCC("T_RR"),
    FourCC("T_RL"), FourCC("TDER"), FourCC("TIZQ"), FourCC("TSUB"), FourCC("TABA"), FourCC("PRIQ"),
    FourCC("VIRE"), FourCC("PCON"), FourCC("DCPM"), FourCC("VOEJ"), FourCC("GTDI"), FourCC("GTTP"),
    FourCC("DLIP"), FourCC("DLPM"), FourCC("DLIE"), FourCC("DLIT"), FourCC("DLIM"), FourCC("DLIB"),
    FourCC("CMBX"), FourCC("CMBG"), FourCC("CMSB"), FourCC("DPTR"), FourCC("DPED"), FourCC("GBMO"),
    FourCC("DCME"), FourCC("LYRC"), FourCC("BPTU"), FourCC("BESC"), FourCC("BBNO"), FourCC("PMGQ"),
    FourCC("PMGD"), FourCC("PMGH"), FourCC("PMGT"), FourCC("PMGA"), FourCC("PMGC"), FourCC("BTEC"),
    FourCC("VIEJ"), FourCC("BFON"), FourCC("VSFJ")};

// Position is meaning in these tables: the colour read for key i ends up at index i of the
// matching vector, so reordering keys changes what an index stands for.
const char* const kColoresAmistad[] = {"COLOR_AMISTAD_MUY_ALTA", "COLOR_AMISTAD_ALTA", "COLOR_AMISTAD_NEUTRA",
                                       "COLOR_AMISTAD_BAJA", "COLOR_AMISTAD_MUY_BAJA"};
const char* const kColoresPermisos[] = {"COLOR_PERMISO_DE_PASO", "COLOR_NO_PERMISO_DE_PASO"};
const char* const kColoresProteccion[] = {"COLOR_PROTECCION_MUTUA", "COLOR_NO_PROTECCION_MUTUA"};
const char* const kColoresRegimen[] = {"COLOR_REGIMEN_PRE_PREVOLUCIONARIO",
                                       "COLOR_REGIMEN_DEMOCRACIA",
                                       "COLOR_REGIMEN_ABSOLUTISMO",
                                       "COLOR_REGIMEN_REPUBLICA",
                                       "COLOR_REGIMEN_MONARQUIA_ABSOLUTA",
                                       "COLOR_REGIMEN_MONARQUIA_PARLAMENTARIA",
                                       "COLOR_REGIMEN_DICTADURA"};

// The output has exactly N entries, one for each key in order, because a colour is pushed whether
// or not its key was found. The colour is passed by reference so that it carries on into the next
// table as well.
template <size_t N>
void LeerColores(const CSBNode& node, const char* const (&claves)[N], uint32_t& uColor,
                 std::vector<uint32_t>& out)
{
    out.clear();
    for (const char* pszClave : claves)
    {
        ReadColorRGB(node, pszClave, uColor);
        out.push_back(uColor);
    }
}
} // namespace

CUIGameGestMapa::CUIGameGestMapa(CProc* pParent) : CUI(pParent) {}

CUIGameGestMapa::~CUIGameGestMapa() = default;

// Built on the first call and shared from then on. MostrarPaneles and MostrarControles both walk
// it, so an id added here is shown and hidden by both.
const std::vector<uint32_t>& CUIGameGestMapa::PanelSet()
{
    static const std::vector<uint32_t> panels = {
        FourCC("PRIQ"), FourCC("VIRE"), FourCC("PMGQ"), FourCC("DCPM"), FourCC("PCON"),
        FourCC("BPTU"), FourCC("PMGH"), FourCC("PMGD"), FourCC("BBNO"), FourCC("BTEC"),
        FourCC("VIEJ"), FourCC("GBMO"), FourCC("ZMIU"), FourCC("ZMID"), FourCC("BFON")};
    return panels;
}

void CUIGameGestMapa::Sonido(const char* pszNombre)
{
    if (IUISound* pSound = GetUIPorts().pSound; pSound != nullptr)
        pSound->Play(StrHandle(pszNombre), 1.0f);
}

bool CUIGameGestMapa::JugadorNoEliminado() const
{
    // Without the rules evaluator the answer is false, which makes AplicarReglaPMGD suspend the
    // panel.
    return m_Reglas.Get() != nullptr && m_Reglas.Get()->EsJugadorNoEliminado(m_uIDJugador);
}

void CUIGameGestMapa::AplicarReglaPMGD()
{
    CUIC* pDiplomacia = GetControl(kPMGD);
    if (pDiplomacia == nullptr)
        return;
    if (JugadorNoEliminado())
        pDiplomacia->Resume();
    else
        pDiplomacia->Suspend();
}

void CUIGameGestMapa::MostrarPaneles(bool bMostrar)
{
    for (const uint32_t uId : PanelSet())
    {
        CUIC* pPanel = GetControl(uId);
        if (pPanel == nullptr)
            continue;
        if (bMostrar)
            pPanel->Resume();
        else
            pPanel->Suspend();
    }
    // Must come after the loop, which has just resumed 'PMGD' along with the rest; an eliminated
    // player would otherwise get it back. It is left out when hiding, since the rule could resume
    // the panel.
    if (bMostrar)
        AplicarReglaPMGD();
}

void CUIGameGestMapa::LimpiarDrag()
{
    // A fresh record has kind 2, no group, which is what the drag test in Update relies on.
    m_ActAgrupDrag = sDragAgrupInfo();
}

bool CUIGameGestMapa::ReadUIData(const CSBNode& node)
{
    // When the base class fails to read the node, the method leaves before touching any of the
    // state below.
    if (!CUI::ReadUIData(node))
        return false;
    m_bIsActive = true;
    LimpiarDrag();
    m_InfoMouseClick = sInfoMouseClick();
    m_InfoInteract = sInfoInteract();
    m_InfoMapMov = sInfoMapMov();
    m_ActFlotaComercialDrag = sFlotaComercialDragInfo();
    m_DlgCPoliticoMilitar = sDlgCPoliticoMilitar();
    // Context 6 is "nothing selected", the value pick_mapa::Contexto also gives for kinds without
    // a context.
    m_MIContext = 6;
    m_bInZonaMapa = false;
    m_uIDJugador = 0;
    m_bInTurn = false;
    m_MsgBoxState = sMsgBoxState();

    // This pass only logs. An absent control does not make the read fail, because the users of
    // these ids test the pointer.
    for (const uint32_t uId : kControlesBuscados)
        if (GetControl(uId) == nullptr)
            platform::LogLine("map screen: control '" + FourCCToString(uId) + "' absent, skipped");

    // The flag lives in the state service, not in the screen, so a screen read while it is false
    // starts with its controls hidden. The true case needs no call.
    if (m_Estado.Get() != nullptr && !m_Estado.Get()->GetShowCtrls())
        MostrarControles(false);

    // One colour carries across the reads: a missing key repeats the colour read before it.
    uint32_t uColor = 0;
    LeerColores(node, kColoresAmistad, uColor, m_vColoresAmistad);
    LeerColores(node, kColoresPermisos, uColor, m_vColoresPermisosPaso);
    LeerColores(node, kColoresProteccion, uColor, m_vColoresProteccionMutua);
    LeerColores(node, kColoresRegimen, uColor, m_vColoresSistemasPoliticos);

    // A second read keeps the existing manager; Stop clears the pointer, after which a new one is
    // created here.
    if (m_pLuaManager == nullptr)
    {
        CProc* pProc = CObjectFactory::Create("UI_GAME_GESTION_LUA_MANAGER", this);
        // The factory hands back a plain CProc. If it is of another type, the cast gives null and
        // the process is killed so that it does not stay behind unused; the tutorial steps below
        // are then skipped.
        m_pLuaManager = dynamic_cast<CUI_LUAGestionManager*>(pProc);
        if (m_pLuaManager != nullptr)
            m_pLuaManager->m_pGameGestMapa = this;
        else if (pProc != nullptr)
            pProc->Kill();
    }
    if (node.HasKey("SECUENCIA_TUTORIAL"))
    {
        // The name is kept in a member because Update needs it again when the tutorial is
        // restarted.
        m_sSecuenciaTutorial = node.GetChild("SECUENCIA_TUTORIAL").GetText("");
        if (m_pLuaManager != nullptr)
        {
            // The ids reach the script as doubles, which hold any 32-bit value exactly.
            m_pLuaManager->SetScriptGlobal(SVariant(static_cast<double>(FourCC("BECO"))),
                                           "id_boton_modo_economicocomercial");
            m_pLuaManager->SetScriptGlobal(SVariant(static_cast<double>(FourCC("BMPM"))),
                                           "id_boton_modo_politicomilitar");
            m_pLuaManager->SetScriptGlobal(SVariant(static_cast<double>(FourCC("BMBC"))),
                                           "id_boton_modo_barrascomparativas");
            // The sequence starts only if the script was initialised; a failure here does not fail
            // the screen.
            if (m_pLuaManager->InitLua(m_sSecuenciaTutorial.c_str()))
                m_pLuaManager->StartTutorialSequence();
        }
    }
    return true;
}

void CUIGameGestMapa::Update()
{
    CUI::Update();
    // Holding the button on an own group starts its drag without the mouse moving, at the point the map
    // zone last reported.
    if (m_InfoMouseClick.uIDAgrupClick != 0 && m_InfoMouseClick.uDragModeCounter != 0 &&
        --m_InfoMouseClick.uDragModeCounter == 0)
    {
        // With a counter of 3, the third step brings it to 0 and gets here. From then on the
        // nonzero test fails, so the drag is sent once, and a counter that starts at 0 is never
        // decremented and cannot wrap round.
        sUIMsg arrastre;
        arrastre.uMsg = MSG_MOUSE_L_DRAG;
        arrastre.uSender = FourCC("ZMAP");
        // Pressed and reached at the same point.
        for (uint32_t i = 1; i <= 3; i += 2)
        {
            // The loop runs for 1 and 3: parameters 1 and 2 take the press point, 3 and 4 the
            // reached point, the layout punto_raton reads from a drag message.
            arrastre.Param(i) = static_cast<uint32_t>(m_iXRaton);
            arrastre.Param(i + 1) = static_cast<uint32_t>(m_iYRaton);
        }
        // Sent through the screen's own handler, so a drag begun by holding takes the same path as
        // one begun by moving.
        OnUIMessage(arrastre);
    }
    // A camera that moves under a dragged group (keys, edges) brings other ground under the still mouse.
    if (const game::ICamera* pCamara = m_Camara.Get(); pCamara != nullptr)
    {
        const TVector3 vCamara = pCamara->GetPosition();
        // Kind 0 is an army and 1 a fleet; 2 means nothing is dragged. The coordinates are
        // compared exactly, so the smallest camera movement counts.
        if (m_ActAgrupDrag.tipo <= 1 &&
            (vCamara.x != m_vCamaraVista.x || vCamara.y != m_vCamaraVista.y || vCamara.z != m_vCamaraVista.z))
            SeguirCamaraDrag(m_iXRaton, m_iYRaton);
        // Stored at each step, with or without a drag. Otherwise a new drag would be compared with
        // an old position and react to a movement that came before it.
        m_vCamaraVista = vCamara;
    }
    if (svcEstadoJuego* pEstado = m_Estado.Get();
        pEstado != nullptr && (pEstado->GetCheats() & kCheatReiniciarTutorial) != 0)
    {
        // The bit is cleared first, so one request gives one restart even if the script cannot be
        // initialised. Other cheat bits are kept: 0x2003 becomes 0x0003.
        pEstado->SetCheats(pEstado->GetCheats() & ~kCheatReiniciarTutorial);
        if (m_pLuaManager != nullptr && m_pLuaManager->InitLua(m_sSecuenciaTutorial.c_str()))
            m_pLuaManager->StartTutorialSequence();
    }
}

void CUIGameGestMapa::Resume()
{
    CUI::Resume();
    // Until SetJugador has run the id is 0 and there is no player to ask the rules about.
    if (m_uIDJugador != 0)
        AplicarReglaPMGD();
    // The box a window covered comes back, or the first one queued meanwhile shows.
    if (m_uCajaTapada != 0)
    {
        if (CUIC* pBox = GetControl(m_uCajaTapada))
            pBox->SetActive(true);
        // Cleared even if the box no longer exists, because Suspend hides a box only while this is
        // 0.
        m_uCajaTapada = 0;
    }
    else if (!m_MsgBoxState.actMsgBox.bMsgBoxActive && !m_MsgBoxState.msgBoxStack.empty())
        ShowNextMsgBox();
}

void CUIGameGestMapa::Suspend()
{
    PararVista();
    CUI::Suspend();
    CancelAgrupDrag();
    // A window opened over the map (the end of the campaign at a turn's start) would lie under the screen's
    // box still waiting for its answer: the box is hidden until the screen resumes.
    if (m_MsgBoxState.actMsgBox.bMsgBoxActive && m_uCajaTapada == 0)
        for (const uint32_t uId : {FourCC("CMBX"), FourCC("CMBG"), FourCC("CMSB")})
            if (CUIC* pBox = GetControl(uId); pBox != nullptr && pBox->IsActive())
            {
                // Only the visibility changes. bMsgBoxActive stays true because the box still
                // waits for its answer, while HayMsgBoxVisible reports false until Resume shows it
                // again.
                pBox->SetActive(false);
                m_uCajaTapada = uId;
                // One id can be remembered, so the search ends at the first active box.
                break;
            }
}

void CUIGameGestMapa::Stop()
{
    LimpiarDrag();
    m_MsgBoxState = sMsgBoxState();
    m_uCajaTapada = 0;
    // The manager was created with this screen as its parent; only the pointer is dropped here.
    m_pLuaManager = nullptr;
    CUI::Stop();
}

void CUIGameGestMapa::SetEnabled(bool bEnabled)
{
    // The end sequence keeps its own state while the others follow the argument.
    CUIC* pSecuencia = GetControl(kVSFJ);
    for (auto* pNode = m_listaControles.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        const CONTROL_NODE& entry = pNode->m_data;
        // A list entry can outlast its control, so the pointer is checked against the tree with
        // its serial before it is used.
        if (IsControlAlive(GetTree(), entry.pUIC, entry.uSerial) && entry.pUIC != pSecuencia)
            entry.pUIC->Enable(bEnabled);
    }
    // A missing map service counts as mode 0, in which neither legend is shown.
    const int32_t iModo = m_Mapa.Get() != nullptr ? m_Mapa.Get()->GetMapMode() : 0;
    CUIC* pLeyenda = GetControl(kLYRC);
    CUIC* pEstadisticas = GetControl(kDCME);
    if (pLeyenda != nullptr)
        pLeyenda->SetActive(iModo == 1 && bEnabled);
    if (pEstadisticas != nullptr)
        pEstadisticas->SetActive(iModo == 2 && bEnabled);
    if (pSecuencia != nullptr)
        pSecuencia->SetActive(false);
}

void CUIGameGestMapa::SetJugador(uint32_t uIDJugador)
{
    m_uIDJugador = uIDJugador;
    // The construction panel starts on the player's capital; without the map service it is given
    // province 0.
    const uint32_t uCapital =
        m_Mapa.Get() != nullptr ? m_Mapa.Get()->GetIDProvinciaCapitalJugador(uIDJugador) : 0;
    auto* pConstruccion = Control<CUIC_PanelConstrucciones>(kPCON);
    if (pConstruccion != nullptr)
        pConstruccion->SetProvincia(uCapital, uIDJugador);
    auto* pRiquezas = Control<CUIC_PanelRiquezas>(kPRIQ);
    if (pRiquezas != nullptr)
        pRiquezas->SetJugador(uIDJugador);
    for (const uint32_t uId : {kLYRC, kDCME})
        if (CUIC* pControl = GetControl(uId); pControl != nullptr)
            pControl->SetActive(false);
    // The refreshes wait until both panels know the new player, so they do not redraw the previous
    // one's data.
    if (pConstruccion != nullptr)
        pConstruccion->Refresh();
    if (pRiquezas != nullptr)
        pRiquezas->Actualizar();
    // A hover or drag still held belongs to what the previous player was doing and must not carry
    // over.
    CancelInteract(true);
    LimpiarDrag();
}

bool CUIGameGestMapa::IniciarTurno()
{
    if (IUICursor* pCursor = GetUIPorts().pCursor; pCursor != nullptr)
        pCursor->SetVisible(true);
    // FinTurno left the panels hidden, so they are brought up to date before they are shown.
    ActualizarPaneles();
    MostrarPaneles(true);
    // Without the evaluator the result is false, and the turn goes on as one that ends nothing.
    m_bVictoria = m_Victoria.Get() != nullptr && m_Victoria.Get()->MostrarResultadoPartida();
    m_bInTurn = true;
    if (m_Tutorial.Get() != nullptr && m_Tutorial.Get()->m_pLuaManagerTutorial != nullptr &&
        m_Tutorial.Get()->m_pLuaManagerTutorial->IsSequencing())
    {
        // Message 1 is the tutorial's named event and its first parameter says which: 1 here,
        // while drags use 4 and 5. It is sent only while a sequence is running.
        sMsg evento;
        evento.m_uMsg = 1;
        evento.m_P1 = 1;
        SendMsg(StrHandle("LUAManagerTutorial"), &evento);
    }
    return m_bVictoria;
}

void CUIGameGestMapa::ActualizarPaneles()
{
    // The false arguments leave out the technology part of the wealth panel and the complete
    // refresh of the contents dialog.
    ActualizarRiquezas(false);
    ActualizarRelaciones();
    RefrescarPanelConstrucciones();
    RefrescarContenido(false);
    AplicarReglaPMGD();
    CancelInteract(true);
}

void CUIGameGestMapa::FinTurno()
{
    if (IUICursor* pCursor = GetUIPorts().pCursor; pCursor != nullptr)
        pCursor->SetVisible(false);
    // The drag is ended before the panels go and the turn is marked as over, so no group stays
    // attached to the mouse between turns.
    CancelAgrupDrag();
    MostrarPaneles(false);
    m_bInTurn = false;
    svcMapaGestion* pMapa = m_Mapa.Get();
    // The steps below undo the commercial and statistics modes; a map already in mode 0 has
    // nothing to undo.
    if (pMapa == nullptr || pMapa->GetMapMode() == 0)
        return;
    // The mode selector is moved to the political-military button so that it agrees with the mode
    // 0 set further down.
    if (auto* pModos = Control<CUIC_GestorOpciones>(FourCC("GBMO")); pModos != nullptr)
        if (CUIC_Boton* pPolitico = pModos->GetControl(FourCC("BMPM")); pPolitico != nullptr)
            pModos->MoveTo(pPolitico);
    for (const uint32_t uId : {kLYRC, kDCME})
        if (CUIC* pControl = GetControl(uId); pControl != nullptr)
            pControl->SetActive(false);
    RefrescarPanelConstrucciones();
    pMapa->SetMapMode(0);
    if (auto* pToolTips = GetControl(FourCC("GTDI")); pToolTips != nullptr)
        if (auto* pGestor = dynamic_cast<CUIC_GestorToolTipDinamico*>(pToolTips); pGestor != nullptr)
            pGestor->Reset();
    if (svcGestorComercial* pComercio = m_Comercio.Get(); pComercio != nullptr)
        pComercio->OcultarRutas();
    LimpiarMapa();
    // The earlier refresh ran while the map was still in its old mode; this one sees mode 0 with
    // the routes hidden.
    RefrescarPanelConstrucciones();
}

void CUIGameGestMapa::MostrarControles(bool bMostrar)
{
    for (const uint32_t uId : PanelSet())
        if (CUIC* pPanel = GetControl(uId); pPanel != nullptr)
            pPanel->SetActive(bMostrar);
    // The two zones are in the panel set too, so they have already been made active or inactive;
    // here they are also resumed or suspended.
    for (const uint32_t uId : {kZMIU, kZMID})
    {
        CUIC* pZona = GetControl(uId);
        if (pZona == nullptr)
            continue;
        if (bMostrar)
            pZona->Resume();
        else
            pZona->Suspend();
    }
    // The loop above has activated 'PMGD' with the others, so the rule has to be applied again.
    // Without a player, as when ReadUIData hides the controls, it is left out.
    if (bMostrar && m_uIDJugador != 0)
        AplicarReglaPMGD();
    auto* pMapa = Control<CUIC_ZonaSensible>(FourCC("ZMAP"));
    auto* pBarra = Control<CUIC_ZonaSensible>(kZMID);
    if (pMapa != nullptr && pBarra != nullptr)
    {
        SUIRect rect = pMapa->GetRect();
        // The map zone takes over the bar's strip while the bar is hidden. With a bar from 600 to
        // 768, the zone's bottom is 600 with the controls shown and 768 without them.
        rect.bottom = bMostrar ? pBarra->GetRect().top : pBarra->GetRect().bottom;
        pMapa->SetRect(rect);
    }
    // Recorded for ControlesVisibles and for the next ReadUIData.
    if (m_Estado.Get() != nullptr)
        m_Estado.Get()->SetShowCtrls(bMostrar);
    CancelInteract(true);
    // Controls have appeared or gone under a mouse that may be standing still, so the hover is
    // worked out again without waiting for it to move.
    if (IUIInput* pInput = GetUIPorts().pInput; pInput != nullptr)
        pInput->UpdateHover();
}

bool CUIGameGestMapa::ControlesVisibles() const
{
    // Without the state service the controls count as shown, which matches ReadUIData hiding them
    // only on an explicit false.
    return m_Estado.Get() == nullptr || m_Estado.Get()->GetShowCtrls();
}

bool CUIGameGestMapa::HayMsgBoxVisible() const
{
    // These are the three controls a queued box can use, chosen by its type. A box that Suspend
    // has hidden does not count as visible.
    for (const uint32_t uId : {FourCC("CMBX"), FourCC("CMBG"), FourCC("CMSB")})
        if (const CUIC* pBox = GetControl(uId); pBox != nullptr && pBox->IsActive())
            return true;
    return false;
}

void CUIGameGestMapa::ActualizarRiquezas(bool bTecnologia)
{
    if (auto* pRiquezas = Control<CUIC_PanelRiquezas>(kPRIQ); pRiquezas != nullptr)
    {
        pRiquezas->Actualizar();
        // Technology is refreshed only on request; most callers pass false because their change
        // concerns the other figures.
        if (bTecnologia)
            pRiquezas->ActualizarTecnologia();
    }
}

void CUIGameGestMapa::MostrarRiquezas()
{
    if (auto* pRiquezas = Control<CUIC_PanelRiquezas>(kPRIQ); pRiquezas != nullptr)
    {
        pRiquezas->MostrarTecnologia(true);
        pRiquezas->Actualizar();
        pRiquezas->ActualizarTecnologia();
    }
}

void CUIGameGestMapa::ActualizarRelaciones()
{
    if (auto* pVisor = dynamic_cast<CUIC_VisorRelaciones*>(GetControl(FourCC("VIRE"))))
        pVisor->Refresh();
}

void CUIGameGestMapa::RefrescarContenido(bool bCompleto)
{
    if (auto* pContenido = Control<CUIC_DlgContenidoPoliticoMilitar>(FourCC("DCPM")))
        pContenido->Refresh(bCompleto);
}

namespace
{
// True when the window holds this pair of armies, in either order: with 7 dragged and 9 as
// destination, (7, 9) and (9, 7) match and (7, 8) does not. A null window gives false, so callers
// may use the pointer once this returns true.
bool MuestraEjercitos(const CUIC_VentanaOrganizacionEjercitos* pVentana, uint32_t uIDEjercito1,
                      uint32_t uIDEjercito2)
{
    if (pVentana == nullptr)
        return false;
    const uint32_t uDrag = pVentana->GetIDEjercitoDrag();
    const uint32_t uDest = pVentana->GetIDEjercitoDest();
    // A dragged id of 0 means the window holds no army; without this test, zero ids could match an
    // empty window.
    return uDrag != 0 && ((uIDEjercito1 == uDrag && uIDEjercito2 == uDest) ||
                          (uIDEjercito1 == uDest && uIDEjercito2 == uDrag));
}
} // namespace

void CUIGameGestMapa::OnEfectivosIntercambiados(uint32_t uIDEjercito1, uint32_t uIDBatallon1,
                                                uint32_t uIDEjercito2, uint32_t uIDBatallon2)
{
    auto* pVentana = Control<CUIC_VentanaOrganizacionEjercitos>(FourCC("VOEJ"));
    if (MuestraEjercitos(pVentana, uIDEjercito1, uIDEjercito2))
        pVentana->IntercambiarBatallones(uIDEjercito1, uIDBatallon1, uIDEjercito2, uIDBatallon2);
    // Outside the condition, since the contents dialog has to follow the exchange even when the
    // window shows other armies or is absent.
    RefrescarContenido(false);
}

void CUIGameGestMapa::OnEfectivoMovido(uint32_t uIDOrigen, uint32_t uIDBatallon, uint32_t uIDDestino)
{
    auto* pVentana = Control<CUIC_VentanaOrganizacionEjercitos>(FourCC("VOEJ"));
    if (MuestraEjercitos(pVentana, uIDOrigen, uIDDestino))
        pVentana->InsertarBatallon(uIDOrigen, uIDBatallon, uIDDestino);
    RefrescarContenido(false);
}

void CUIGameGestMapa::OnBatallonLicenciado(uint32_t uIDBatallon, uint32_t uTipoTropa)
{
    // Any of bits 18 to 21 selects 'DLIM': type 0x100000 goes there, type 0x20000 to 'DLIT'.
    const uint32_t uDialogo = (uTipoTropa & 0x3C0000u) != 0 ? FourCC("DLIM") : FourCC("DLIT");
    if (auto* pDialogo = Control<CUIC_DlgInfoObjGestion>(uDialogo); pDialogo != nullptr)
        pDialogo->CloseIfShowing(uIDBatallon);
    RefrescarContenido(false);
    ActualizarRiquezas(false);
    Sonido("S_FXDESTRUCCION_TROPA");
}

void CUIGameGestMapa::OnBarcoLicenciado(uint32_t uIDBarco)
{
    if (auto* pDialogo = Control<CUIC_DlgInfoObjGestion>(FourCC("DLIB")); pDialogo != nullptr)
        pDialogo->CloseIfShowing(uIDBarco);
    RefrescarContenido(false);
    ActualizarRiquezas(false);
    Sonido("S_FXDESTRUCCION_BARCO");
}

void CUIGameGestMapa::OnEdificioDestruido(uint32_t uIDEdificio)
{
    if (auto* pDialogo = Control<CUIC_DlgInfoObjGestion>(FourCC("DLIE")); pDialogo != nullptr)
        pDialogo->CloseIfShowing(uIDEdificio);
    RefrescarContenido(false);
    ActualizarRiquezas(false);
    // The rules are asked again after the loss, so 'PMGD' follows their new answer at once.
    AplicarReglaPMGD();
    Sonido("S_FXDESTRUCCION_EDIFICIO");
}

void CUIGameGestMapa::OnBatallonCurado(uint32_t uIDBatallon)
{
    if (auto* pDialogo = Control<CUIC_DlgInfoEfectivo>(FourCC("DLIT")); pDialogo != nullptr)
        pDialogo->RefreshIfShowing(uIDBatallon);
    RefrescarContenido(false);
    ActualizarRiquezas(false);
}

void CUIGameGestMapa::OnBarcoCurado(uint32_t uIDBarco)
{
    if (auto* pDialogo = Control<CUIC_DlgInfoEfectivo>(FourCC("DLIB")); pDialogo != nullptr)
        pDialogo->RefreshIfShowing(uIDBarco);
    RefrescarContenido(false);
    ActualizarRiquezas(false);
}

void CUIGameGestMapa::OnProduccionEfectivos()
{
    ActualizarRiquezas(false);
    // A closed dialog is left alone; only one on view has its queue filled again.
    if (auto* pDlg = Control<CUIC_DlgProduccion>(FourCC("DPTR")); pDlg != nullptr && pDlg->IsActive())
        pDlg->RellenarCola();
}

void CUIGameGestMapa::OnProduccionEdificios()
{
    ActualizarRiquezas(false);
    if (auto* pDlg = Control<CUIC_DlgProduccion>(FourCC("DPED")); pDlg != nullptr && pDlg->IsActive())
    {
        // For buildings the list of what can be produced is filled again as well as the queue; the
        // troop dialog refreshes only its queue.
        pDlg->RellenarProducibles();
        pDlg->RellenarCola();
    }
}

void CUIGameGestMapa::SeleccionarProvinciaPanel(uint32_t uIDProvincia)
{
    // The player goes along with the province, so the panel knows for whom it shows one that may
    // belong to someone else.
    if (auto* pConstruccion = Control<CUIC_PanelConstrucciones>(kPCON); pConstruccion != nullptr)
        pConstruccion->SetProvincia(uIDProvincia, m_uIDJugador);
}

void CUIGameGestMapa::RefrescarPanelConstrucciones()
{
    if (auto* pConstruccion = Control<CUIC_PanelConstrucciones>(kPCON); pConstruccion != nullptr)
        pConstruccion->Refresh();
}

void CUIGameGestMapa::LimpiarProvinciaPanel()
{
    if (auto* pConstruccion = Control<CUIC_PanelConstrucciones>(kPCON); pConstruccion != nullptr)
        pConstruccion->ClearProvincia();
}
