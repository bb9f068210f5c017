// The game configuration page of a network battle.
#include "frontend/lobby/DlgMultiplayerConfigGame.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/lobby/LobbyText.h"
#include "frontend/setup/DlgSelectEscenario.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kGCB1 = FourCC("GCB1");
constexpr uint32_t kLBES = FourCC("LBES");
constexpr uint32_t kCBVT = FourCC("CBVT");
constexpr uint32_t kMCGP = FourCC("MCGP");
constexpr uint32_t kMCGL = FourCC("MCGL");
constexpr uint32_t kMCGK = FourCC("MCGK");
constexpr uint32_t kMCGX = FourCC("MCGX");
// Indexed by ETipo, as is kTextosTipo below, so both arrays must keep the order land 0, naval 1,
// historical 2. SetTipo turns a kind into its check box this way, and OnChildMessage turns a
// pushed box back into a kind.
constexpr std::array<uint32_t, 3> kOpcionesTipo = {FourCC("MCGT"), FourCC("MCGN"), FourCC("MCGH")};
constexpr std::array<const char*, 3> kTextosTipo = {"LTEXT_UI_MENUMULTIPLAYER_TERRESTRE",
                                                    "LTEXT_UI_MENUMULTIPLAYER_NAVAL",
                                                    "LTEXT_UI_MENUMULTIPLAYER_HISTORICA"};
// Stands in the settings message for "no line selected"; ApplyConfig tests for it before it
// compares the line with the list size.
constexpr uint32_t kSinLinea = 0xFFFFFFFFu;


} // namespace

CUIC_DlgMultiplayerConfigGame::CUIC_DlgMultiplayerConfigGame(CProc* pParent) : CLobbyPage(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pDefProvincias = pTree->FindService<svcDefProvincias>();
        m_pDefPaises = pTree->FindService<svcDefPaises>();
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
    }
}

CUIC_DlgMultiplayerConfigGame::~CUIC_DlgMultiplayerConfigGame()
{
    // Stop runs here while members such as m_Entradas still exist; they are destroyed after this
    // body ends.
    CLobbyPage::Stop();
}

bool CUIC_DlgMultiplayerConfigGame::IsHostPage() const
{
    const CNetPeer* pPeer = Peer();
    return pPeer != nullptr && pPeer->IsHost();
}

// Puts back the opening choices: land battle, credits index 0 (20000), total victory, no start
// received. It touches no control, so SetActive redraws the page afterwards.
void CUIC_DlgMultiplayerConfigGame::ResetState()
{
    m_uTipo = TIPO_TIERRA;
    m_uIdxCreditos = 0;
    m_bVictoriaTotal = true;
    m_bInicioRecibido = 0;
    m_bEscuchando = 1;
    m_bMensajeError = 0;
    m_iEmpezar = -1;
    m_Entradas.clear();
}

// Brings the controls in line with the role and the current settings. The host's five choice
// controls are resumed. On another player's page the list and the two check controls are
// suspended, while the start button and both credit buttons are deactivated.
void CUIC_DlgMultiplayerConfigGame::SetUpControls(bool bHost)
{
    auto* pTipos = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kGCB1));
    for (uint32_t uId : {kLBES, kGCB1, kCBVT, kMCGP, kMCGL})
        if (CUIC* pControl = GetControl(uId); pControl != nullptr && (bHost || uId == kLBES || uId == kGCB1 || uId == kCBVT))
            bHost ? pControl->Resume() : pControl->Suspend();
    if (pTipos != nullptr && m_uTipo < kOpcionesTipo.size())
        pTipos->Check(kOpcionesTipo[m_uTipo], false);
    if (auto* pVictoria = dynamic_cast<CUIC_CheckBox*>(GetControl(kCBVT)))
        pVictoria->SetChecked(m_bVictoriaTotal);
    if (!bHost)
        for (uint32_t uId : {kMCGK, kMCGP, kMCGL})
            if (CUIC* pControl = GetControl(uId))
                pControl->SetActive(false);
}

void CUIC_DlgMultiplayerConfigGame::Resume()
{
    CUIC_Dialogo::Resume();
    // Runs after the base class has resumed the dialog, so that a player who is not the host ends
    // with the choice controls suspended again.
    SetUpControls(IsHostPage());
}

// Opening the page resets the state first, then joins the session, then draws. Closing it just
// ends the lobby activity; the settings stay until the next opening resets them.
void CUIC_DlgMultiplayerConfigGame::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        SetLobbyActive(false);
        return;
    }
    ResetState();
    m_FueraDeOrden.Clear();
    CNetPeer* pPeer = Peer();
    // A game launched from an outside lobby connects here, before the page starts its own lobby
    // activity.
    if (pPeer != nullptr && pPeer->IsLobbyLaunched())
        pPeer->ConnectFromLobby();
    SetLobbyActive(true);
    if (CUIC* pJugadores = GetControl(FourCC("LJUR")))
        pJugadores->SetActive(true);
    // Asked for again instead of reusing the earlier pointer, so the rest works with the peer that
    // is current after the connection and the lobby start.
    pPeer = Peer();
    if (pPeer != nullptr)
    {
        // Opens the session to new players; the start button closes it again.
        if (pPeer->IsHost())
            pPeer->SetAcceptConnections(true);
        ShowSessionInfo(*this, *pPeer);
    }
    ShowKind();
    // Must come before FillList: ShowObjectives writes the province name into this same control,
    // and this label remains just when no line can be shown.
    SetTextOfKey(GetControl(FourCC("WTES")), "LTEXT_UI_MENUMULTIPLAYER_LBL_PLAYERS");
    ShowVictory();
    FillList();
    ShowCredits();
    SetUpControls(IsHostPage());
}

// Builds the lines from the local definitions without touching m_Entradas, which lets ApplyConfig
// measure another kind's list before switching to it. SendConfig transmits a bare line index, so
// the order has to be the same on every peer.
std::vector<CUIC_DlgMultiplayerConfigGame::SLinea> CUIC_DlgMultiplayerConfigGame::Lineas(uint32_t uTipo) const
{
    std::vector<SLinea> lineas;
    if (m_pDefProvincias == nullptr || m_pDefPaises == nullptr)
        return lineas;
    if (uTipo == TIPO_HISTORICA)
    {
        CSBNode file;
        if (!file.LoadFile(StrHandle(kFicheroBatallasHistoricas)))
            return lineas;
        for (CSBNode battle = file.GetFirstChild(); !battle.IsEmpty(); battle = battle.GetNextSibling())
        {
            const auto uProvincia = static_cast<uint32_t>(battle.GetChild("PROVINCIA").GetInt(0));
            const sDefProvincia* pProv = uProvincia != 0 ? m_pDefProvincias->GetDef(uProvincia) : nullptr;
            if (pProv != nullptr)
                lineas.push_back({pProv->hName, {m_pDefPaises->GetPaisDeProvincia(uProvincia), uProvincia}});
        }
        return lineas;
    }
    // Land and naval battles share one walk over each country's initial provinces and differ in
    // the location they let through. Nothing removes duplicates: a province found under two
    // countries gives two lines, each with its own country.
    const uint32_t uUbicacion = uTipo == TIPO_NAVAL ? sDefProvincia::UBICACION_MAR : sDefProvincia::UBICACION_TIERRA;
    for (const auto& pPais : m_pDefPaises->GetDefs())
        for (const auto* pNode = pPais->setProvIniciales.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
            if (const sDefProvincia* pProv = m_pDefProvincias->GetDef(pNode->m_data);
                pProv != nullptr && pProv->ubicacion == uUbicacion)
                lineas.push_back({pProv->hName, {pPais->uIdxIDThis, pProv->uIdxIDThis}});
    return lineas;
}

void CUIC_DlgMultiplayerConfigGame::FillList()
{
    m_Entradas.clear();
    auto* pLista = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLBES));
    if (pLista != nullptr)
        pLista->RemoveAll();
    for (const SLinea& linea : Lineas(m_uTipo))
    {
        m_Entradas.push_back(linea.entrada);
        if (pLista != nullptr)
            pLista->AddText(GetLocalizedText(linea.hNombre), false);
    }
    if (pLista != nullptr && pLista->GetLineCount() > 0)
    {
        pLista->Select(0);
        pLista->ScrollToTop();
    }
    ShowObjectives();
    ShowPicture();
}

// Gives an index that is valid for m_Entradas, or -1 when the box is missing, nothing is selected
// or the line lies past the entries. Callers index m_Entradas after testing just the sign.
int32_t CUIC_DlgMultiplayerConfigGame::SelectedLine() const
{
    const auto* pLista = dynamic_cast<const CUIC_ListBoxText*>(GetControl(kLBES));
    const int32_t iLinea = pLista != nullptr ? pLista->GetSelected() : -1;
    return iLinea >= 0 && static_cast<size_t>(iLinea) < m_Entradas.size() ? iLinea : -1;
}

void CUIC_DlgMultiplayerConfigGame::ShowKind()
{
    // A kind outside the table falls back to the first text instead of reading past the array.
    for (uint32_t uId : {FourCC("WTB1"), FourCC("WTB2")})
        SetTextOfKey(GetControl(uId), kTextosTipo[m_uTipo < kTextosTipo.size() ? m_uTipo : 0]);
}

void CUIC_DlgMultiplayerConfigGame::ShowVictory()
{
    SetTextOfKey(GetControl(FourCC("WTOB")), m_bVictoriaTotal ? "LTEXT_UI_MENUMULTIPLAYER_VICTORIATOTAL"
                                                            : "LTEXT_UI_MENUMULTIPLAYER_POROBJETIVOS");
}

void CUIC_DlgMultiplayerConfigGame::ShowCredits()
{
    // The index must stay below 3. ApplyConfig rejects larger values and the credit buttons stop
    // at the ends; index 1 shows "30000" followed by a line break.
    SetTextOf(GetControl(FourCC("WTMO")), StrHandle((std::to_string(kCreditos[m_uIdxCreditos]) + "\n").c_str()));
}

// Writes the selected province's name and the objectives of both sides. Without a valid line or a
// definition it returns early and leaves the texts as they are.
void CUIC_DlgMultiplayerConfigGame::ShowObjectives()
{
    const int32_t iLinea = SelectedLine();
    if (iLinea < 0 || m_pDefProvincias == nullptr)
        return;
    const uint32_t uProvincia = m_Entradas[static_cast<size_t>(iLinea)].uIdxProvincia;
    const sDefProvincia* pProv = m_pDefProvincias->GetDef(uProvincia);
    if (pProv == nullptr)
        return;
    SetTextOf(GetControl(FourCC("WTES")), GetLocalizedText(pProv->hName));
    // Naval battles use one fixed text for both sides; the other kinds build a key from the
    // province, the side and whether the battle is historical.
    if (m_uTipo == TIPO_NAVAL)
    {
        for (uint32_t uId : {FourCC("WTOA"), FourCC("WTOD")})
            SetTextOfKey(GetControl(uId), "LTEXT_BATALLA_HISTORICA_OBJETIVOS_ATACANTE_BAHIACADIZ");
        return;
    }
    const bool bHistorica = m_uTipo == TIPO_HISTORICA;
    SetTextOf(GetControl(FourCC("WTOA")),
              GetLocalizedText(m_pDefProvincias->BuildObjectivesKey(uProvincia, true, bHistorica)));
    SetTextOf(GetControl(FourCC("WTOD")),
              GetLocalizedText(m_pDefProvincias->BuildObjectivesKey(uProvincia, false, bHistorica)));
}

void CUIC_DlgMultiplayerConfigGame::ShowPicture()
{
    // The old picture goes first, so none is left over when an early return or a missing style
    // follows.
    KillPicture();
    const int32_t iLinea = SelectedLine();
    if (iLinea < 0 || m_pConverter == nullptr)
        return;
    const StrHandle& hId =
        m_pConverter->GetIDFromIdx(m_Entradas[static_cast<size_t>(iLinea)].uIdxProvincia, DEFCTX_PROVINCIAS);
    CUIC_Bitmap::sUICBitmapInitParams params;
    // The style name is the prefix plus the province's text id, so an id "ABC" looks for
    // ESCENARIO_RED_ABC. The id is tested before its text is read, and no picture is made when the
    // style copy fails.
    if (hId && CopyUIStyle(UI_STYLE_BITMAP, StrHandle((std::string("ESCENARIO_RED_") + hId.Text()).c_str()), params))
        MakePicture(params);
}

// Serves both the host's click and a received message, and sends nothing itself. The value indexes
// kOpcionesTipo unchecked, so callers must pass 0 to 2.
void CUIC_DlgMultiplayerConfigGame::SetTipo(uint32_t uTipo)
{
    m_uTipo = uTipo;
    ShowKind();
    if (auto* pTipos = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kGCB1));
        pTipos != nullptr && !pTipos->IsChecked(kOpcionesTipo[uTipo]))
        pTipos->Check(kOpcionesTipo[uTipo], false);
    FillList();
}

// Does nothing unless this peer is a host in a session, so callers need not check the role first.
void CUIC_DlgMultiplayerConfigGame::SendConfig()
{
    CNetPeer* pPeer = Peer();
    if (pPeer == nullptr || !pPeer->IsHost() || !pPeer->IsInSession())
        return;
    // Layout of the 16 bytes: credits index at 0, kind at 4, line at 8, victory flag at 12. Bytes
    // 13 to 15 stay zero.
    uint8_t payload[kTamConfig] = {};
    NetStoreU32(payload, m_uIdxCreditos);
    NetStoreU32(payload + 4, m_uTipo);
    const int32_t iLinea = SelectedLine();
    NetStoreU32(payload + 8, iLinea >= 0 ? static_cast<uint32_t>(iLinea) : kSinLinea);
    payload[12] = m_bVictoriaTotal ? 1 : 0;
    SNetMessage msg;
    if (msg.Set(1, SUB_CONFIG, payload, kTamConfig, 0))
        pPeer->Send(msg, CNetPeer::kTodos, true);
}

// Checks the whole message first and changes the page afterwards, so a rejected message cannot
// leave it half updated.
bool CUIC_DlgMultiplayerConfigGame::ApplyConfig(const SNetMessage& msg)
{
    if (msg.m_uLength != kTamConfig || msg.m_pData == nullptr)
        return false;
    const uint32_t uCreditos = NetLoadU32(msg.m_pData);
    const uint32_t uTipo = NetLoadU32(msg.m_pData + 4);
    const uint32_t uLinea = NetLoadU32(msg.m_pData + 8);
    const uint8_t uVictoria = msg.m_pData[12];
    // Credits and kind are used as array indexes later, which is why values of 3 and above are
    // refused here.
    if (uCreditos >= kCreditos.size() || uTipo >= kOpcionesTipo.size() || uVictoria > 1)
        return false;
    // The line is checked against the list of the announced kind before anything changes.
    const size_t uLineas = uTipo == m_uTipo ? m_Entradas.size() : Lineas(uTipo).size();
    // "No line" is accepted just when the local list is empty too. With 12 lines, 11 passes while
    // 12 and "no line" are refused.
    if (uLinea == kSinLinea ? uLineas != 0 : uLinea >= uLineas)
        return false;
    if (uTipo != m_uTipo)
        SetTipo(uTipo);
    if (auto* pLista = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLBES)); pLista != nullptr && uLinea != kSinLinea)
    {
        pLista->Select(static_cast<int32_t>(uLinea));
        pLista->ScrollToShow(static_cast<int32_t>(uLinea));
    }
    ShowObjectives();
    ShowPicture();
    m_bVictoriaTotal = uVictoria != 0;
    if (auto* pVictoria = dynamic_cast<CUIC_CheckBox*>(GetControl(kCBVT)))
        pVictoria->SetChecked(m_bVictoriaTotal);
    ShowVictory();
    m_uIdxCreditos = uCreditos;
    ShowCredits();
    return true;
}

// Copies the page's choices into the shared start data that Update reads afterwards. Both sides
// get the same credits, and without a selected line the country and province keep their earlier
// values.
void CUIC_DlgMultiplayerConfigGame::WriteStart()
{
    if (m_pDatosArranque == nullptr)
        return;
    svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    red.uCreditosAtacante = kCreditos[m_uIdxCreditos];
    red.uCreditosDefensor = kCreditos[m_uIdxCreditos];
    red.uTiempoBatalla = 100000;
    red.uTipoVictoria = m_bVictoriaTotal ? 1 : 2;
    const int32_t iLinea = SelectedLine();
    if (iLinea >= 0)
    {
        red.uIdxPais = m_Entradas[static_cast<size_t>(iLinea)].uIdxPais;
        red.uIdxProvincia = m_Entradas[static_cast<size_t>(iLinea)].uIdxProvincia;
    }
    // Cleared first so that a historical battle set up earlier does not mark this one as
    // historical.
    red.bBatallaHistoricaRed = false;
    if (m_uTipo == TIPO_TIERRA)
        red.uTipoBatalla = 1;
    else if (m_uTipo == TIPO_NAVAL)
        red.uTipoBatalla = 2;
    else
    {
        red.bBatallaHistoricaRed = true;
        // A historical battle takes its type from the province written above: 1 when it lies on
        // land, 2 for any other location. Without a definition the type keeps its earlier value.
        if (const sDefProvincia* pProv =
                m_pDefProvincias != nullptr ? m_pDefProvincias->GetDef(red.uIdxProvincia) : nullptr)
            red.uTipoBatalla = pProv->ubicacion != sDefProvincia::UBICACION_TIERRA ? 2 : 1;
    }
}

void CUIC_DlgMultiplayerConfigGame::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = ListenerPeer();
    if (pPeer == nullptr)
        return;
    const uint32_t uCount = pPeer->GetMessageCount(uChannel);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        if (pMsg == nullptr)
            continue;
        // The listening flag is read for each message, so those that follow the start in the same
        // batch are already judged as arriving after it.
        if (m_FueraDeOrden.DropOnStartPage(uChannel, *pMsg, m_bEscuchando == 0, SUB_INICIO))
            continue;
        if (uChannel == 0)
        {
            // A player joined: the host tells everybody the settings again.
            if (pMsg->m_uSubtype == 2)
                SendConfig();
            continue;
        }
        // Settings and the start count only from the host.
        if (uChannel != 1 || pMsg->m_uSender != pPeer->GetHostPlayerId())
            continue;
        // The host skips settings messages because its own page is their source. The start has no
        // such exception, and it must carry no data.
        if (pMsg->m_uSubtype == SUB_CONFIG && !pPeer->IsHost())
            ApplyConfig(*pMsg);
        else if (pMsg->m_uSubtype == SUB_INICIO && pMsg->m_uLength == 0)
        {
            // The start data is written before the flag is set, since Update chooses the next step
            // from that data.
            WriteStart();
            m_bInicioRecibido = 1;
            m_bEscuchando = 0;
        }
    }
}

void CUIC_DlgMultiplayerConfigGame::OnChildMessage(sUIMsg& msg)
{
    const bool bPulsado = msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED;
    if (bPulsado && msg.uSender == kGCB1)
    {
        // Pushing the box of the current kind changes nothing, so the list keeps its selection.
        // The three codes differ, so one push switches the kind at most once.
        for (uint32_t t = 0; t < kOpcionesTipo.size(); ++t)
            if (msg.Param(1) == kOpcionesTipo[t] && t != m_uTipo)
            {
                SetTipo(t);
                SendConfig();
            }
        return;
    }
    if (msg.uMsg == CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT && msg.uSender == kLBES)
    {
        ShowObjectives();
        SendConfig();
        ShowPicture();
        return;
    }
    if (bPulsado && msg.uSender == kCBVT)
    {
        // The new value is read back from the box, which has already taken the push.
        if (const auto* pVictoria = dynamic_cast<const CUIC_CheckBox*>(GetControl(kCBVT)))
            m_bVictoriaTotal = pVictoria->IsChecked();
        ShowVictory();
        SendConfig();
        return;
    }
    if (bPulsado && (msg.uSender == kMCGP || msg.uSender == kMCGL))
    {
        // The index moves one step and stops at 0 and 2: at 50000 a further push on the raising
        // button leaves 50000. The settings are sent even when nothing moved.
        if (msg.uSender == kMCGP && m_uIdxCreditos + 1 < kCreditos.size())
            ++m_uIdxCreditos;
        else if (msg.uSender == kMCGL && m_uIdxCreditos > 0)
            --m_uIdxCreditos;
        ShowCredits();
        SendConfig();
        return;
    }
    if (bPulsado && msg.uSender == kMCGK)
    {
        CNetPeer* pPeer = Peer();
        // Without a province there is no battlefield to start on.
        if (pPeer != nullptr && pPeer->IsHost() && SelectedLine() >= 0)
        {
            // New players are shut out before the start goes out, so that nobody joins a game that
            // is already starting. The click does not set m_bInicioRecibido; that happens in
            // OnNetMessages when the start message arrives.
            pPeer->SetAcceptConnections(false);
            SNetMessage inicio;
            if (inicio.Set(1, SUB_INICIO, nullptr, 0, 0))
                pPeer->Send(inicio, CNetPeer::kTodos, true);
            for (uint32_t uId : {kLBES, kGCB1, kCBVT, kMCGP, kMCGL})
                if (CUIC* pControl = GetControl(uId))
                    pControl->Resume();
        }
        return;
    }
    if (bPulsado && msg.uSender == kMCGX)
    {
        Leave(kMCGX);
        return;
    }
    if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
    {
        // Unlike the branches above, this one does not return, so the close message is also passed
        // on after the page has been left.
        m_bMensajeError = 0;
        Leave(kMCGX);
    }
    SendMessage(msg);
}

void CUIC_DlgMultiplayerConfigGame::Update()
{
    CUIC_Dialogo::Update();
    if (!IsActive())
        return;
    CheckConnection();
    CNetPeer* pPeer = Peer();
    // Starting needs a session, the host role, at least two players and a valid line; this is
    // worked out afresh on each update.
    ShowStartable(kMCGK, pPeer != nullptr && pPeer->IsInSession() && pPeer->IsHost() && pPeer->EnumPlayers() > 1 &&
                             SelectedLine() >= 0);
    if (m_bInicioRecibido != 0 && m_pDatosArranque != nullptr)
    {
        const svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        // The start is passed on as if a button had been released, with the sender naming the
        // battle: MCGC for one that is not historical, MCHT for a historical one of type 1, MCHN
        // for the other historical ones.
        msg.uSender = !red.bBatallaHistoricaRed ? FourCC("MCGC")
                      : red.uTipoBatalla == 1   ? FourCC("MCHT")
                                                : FourCC("MCHN");
        SendMessage(msg);
    }
}
