// The network game configuration page.
#include "frontend/lobby/DlgMultiConfig.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/MapDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/lobby/LobbyText.h"
#include "platform/Clock.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/network/UIC_Chat.h"
#include "ui/widgets/network/UIC_ListaJugRed.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{
// Edits the shared network battle record on the host's page and mirrors it on the other players'
// pages. A click or list selection changes the record, redraws the values and sends all of them as
// one message; a receiving page checks that message whole before it takes it over. Leaving goes
// through two flags, set by the network or a lost session, which the periodic update turns into
// button releases sent down the same path as real clicks. The province list must be built before a
// province can be selected or accepted.
constexpr uint32_t kLIST = FourCC("LIST");
constexpr uint32_t kOMCC = FourCC("OMCC");
constexpr uint32_t kOMCX = FourCC("OMCX");
constexpr uint32_t kUSER = FourCC("USER");

/// A value of the network battle record that the page's buttons step within a range.
struct SValor
{
    uint32_t uMas;
    uint32_t uMenos;
    // A member pointer lets Step change whichever field of the record belongs to the button.
    uint32_t svcDatosArranque::SPartidaRed::*pCampo;
    uint32_t uPaso;
    uint32_t uMin;
    uint32_t uMax;
    bool bRepite; ///< held down, the button repeats
};

// The battle time is in seconds, so 300 to 14400 is five minutes to four hours. ApplySettings
// checks received values against the same limits, written out there again; a range changed here
// alone would make the players' pages refuse the host's settings.
constexpr std::array<SValor, 5> kValores = {{
    {FourCC("AADD"), FourCC("ASUB"), &svcDatosArranque::SPartidaRed::uCreditosAtacante, 1000, 1000, 100000, true},
    {FourCC("DADD"), FourCC("DSUB"), &svcDatosArranque::SPartidaRed::uCreditosDefensor, 1000, 1000, 100000, true},
    {FourCC("TADD"), FourCC("TSUB"), &svcDatosArranque::SPartidaRed::uTiempoBatalla, 300, 300, 14400, true},
    {FourCC("VADD"), FourCC("VSUB"), &svcDatosArranque::SPartidaRed::uTipoVictoria, 1, 0, 2, false},
    {FourCC("BADD"), FourCC("BSUB"), &svcDatosArranque::SPartidaRed::uTipoBatalla, 1, 1, 2, false},
}};

// Matches either button of a pair; null tells the callers that the id is no value button.
const SValor* ValorDe(uint32_t uId)
{
    for (const SValor& valor : kValores)
        if (valor.uMas == uId || valor.uMenos == uId)
            return &valor;
    return nullptr;
}


void Activar(CUIC* pControl, bool bEnable)
{
    if (pControl != nullptr)
        pControl->Enable(bEnable);
}
} // namespace

CUIC_DlgMultiConfig::CUIC_DlgMultiConfig(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDefProvincias = pTree->FindService<svcDefProvincias>();
        m_pDefPaises = pTree->FindService<svcDefPaises>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
    }
}

CUIC_DlgMultiConfig::~CUIC_DlgMultiConfig()
{
    // The qualified call names this class's Stop, since virtual dispatch no longer reaches further
    // down in a destructor. It removes the listener, which holds a reference to this page.
    CUIC_DlgMultiConfig::Stop();
}

CNetPeer* CUIC_DlgMultiConfig::Peer() const
{
    // While the page listens, the listener's own peer is preferred; before and after that the
    // global one serves, so callers can ask at any time but must expect null.
    return m_pListener != nullptr && m_pListener->GetPeer() != nullptr ? m_pListener->GetPeer() : GetNetPeer();
}

bool CUIC_DlgMultiConfig::Start(const CSBNode& params)
{
    // The role comes from the parameters alone; where connections or the go-on are concerned, the
    // peer's IsHost is asked instead.
    m_bSoyServer = !params.GetChild("SERVER").IsEmpty();
    return CUIC_Dialogo::Start(params);
}

void CUIC_DlgMultiConfig::StopListener()
{
    // Stop and both directions of SetActive come through here, so a second call must find nothing
    // to do. Both channels are unsubscribed before the listener is destroyed.
    if (m_pListener == nullptr)
        return;
    m_pListener->Unsubscribe(1);
    m_pListener->Unsubscribe(0);
    m_pListener.reset();
}

void CUIC_DlgMultiConfig::Stop()
{
    CUIC_Dialogo::Stop();
    StopListener();
}

void CUIC_DlgMultiConfig::Suspend()
{
    if (auto* pLista = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLIST)))
        pLista->RemoveAll();
    // The keys describe the lines just removed. While they are empty, ApplySettings finds no
    // listed province and refuses every message, until SetActive builds the list again.
    m_ClavesProv.clear();
    CUIC_Dialogo::Suspend();
}

void CUIC_DlgMultiConfig::ShowSettings()
{
    if (m_pDatosArranque == nullptr)
        return;
    const svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    static constexpr std::array<const char*, 3> kVictorias = {"LTEXT_UI_CONQUER_CAPITALS", "LTEXT_UI_TOTAL_VICTORY",
                                                              "LTEXT_UI_SCORE_VICTORY"};
    // The value indexes the array, so it is checked first; a value out of range leaves the old
    // text standing.
    if (red.uTipoVictoria < kVictorias.size())
        SetTextOfKey(GetControl(FourCC("VICV")), kVictorias[red.uTipoVictoria]);
    if (red.uTipoBatalla == 1 || red.uTipoBatalla == 2)
        SetTextOfKey(GetControl(FourCC("BATV")), red.uTipoBatalla == 1 ? "LTEXT_UI_TERRAIN" : "LTEXT_UI_NAVAL");
    SetTextOf(GetControl(FourCC("DEFV")), StrHandle(std::to_string(red.uCreditosDefensor).c_str()));
    SetTextOf(GetControl(FourCC("ATAV")), StrHandle(std::to_string(red.uCreditosAtacante).c_str()));
    // Hours and two-digit minutes: 5400 seconds give 1 hour and 1800 / 60 = 30 minutes, shown as
    // "1:30"; 300 seconds give "0:05".
    const uint32_t uMinutos = red.uTiempoBatalla % 3600 / 60;
    const std::string sTiempo = std::to_string(red.uTiempoBatalla / 3600) + (uMinutos < 10 ? ":0" : ":") +
                                std::to_string(uMinutos);
    SetTextOf(GetControl(FourCC("TIEV")), StrHandle(sTiempo.c_str()));
}

void CUIC_DlgMultiConfig::SendSettings()
{
    CNetPeer* pPeer = Peer();
    // Callers need not check the role: on a player's page, or outside a session, nothing is sent.
    if (!m_bSoyServer || m_pDatosArranque == nullptr || pPeer == nullptr || !pPeer->IsInSession())
        return;
    const svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    // The order is the message format: ApplySettings reads the words back by position, and seven
    // words of 4 bytes make the 28 of kTamAjustes. A new value needs all three places changed.
    const std::array<uint32_t, 7> palabras = {red.uCreditosAtacante, red.uCreditosDefensor, red.uTiempoBatalla,
                                              red.uTipoVictoria,     red.uTipoBatalla,      red.uIdxPais,
                                              red.uIdxProvincia};
    uint8_t payload[kTamAjustes] = {};
    for (size_t w = 0; w < palabras.size(); ++w)
        NetStoreU32(payload + 4 * w, palabras[w]);
    SNetMessage msg;
    if (msg.Set(1, SUB_AJUSTES, payload, kTamAjustes, 0))
        pPeer->Send(msg, CNetPeer::kTodos, true);
}

void CUIC_DlgMultiConfig::SelectProvince(uint32_t uPais, uint32_t uProv)
{
    auto* pLista = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLIST));
    if (pLista == nullptr)
        return;
    // A province that is not in the list leaves the present selection untouched.
    for (const sPaisProv& clave : m_ClavesProv)
        if (clave.m_Pais == uPais && clave.m_Prov == uProv)
        {
            const int32_t iLinea = pLista->IndexOfKey(clave.m_iClave);
            pLista->Select(iLinea);
            pLista->ScrollToShow(iLinea);
            // Called directly so that the stored selection and the record follow the newly
            // selected line at once.
            UpdateSelection();
            return;
        }
}

void CUIC_DlgMultiConfig::UpdateSelection()
{
    // Cleared first, so that the early return below leaves no stale province for ContinueRule to
    // accept.
    m_PaisProvSel = {};
    const auto* pLista = dynamic_cast<const CUIC_ListBoxText*>(GetControl(kLIST));
    if (pLista == nullptr || pLista->GetSelected() < 0)
        return;
    m_PaisProvSel = LineaSeleccionada(*pLista, m_ClavesProv);
    if (m_pDatosArranque != nullptr)
    {
        // The choice is written straight into the shared record, from which SendSettings takes it;
        // this method therefore has to run before the sending.
        m_pDatosArranque->m_SPartidaRed.uIdxPais = m_PaisProvSel.m_Pais;
        m_pDatosArranque->m_SPartidaRed.uIdxProvincia = m_PaisProvSel.m_Prov;
    }
    auto* pInfo = dynamic_cast<CUIC_WrapText*>(GetControl(FourCC("W_IN")));
    if (pInfo == nullptr || m_PaisProvSel.m_Prov == 0)
        return;
    pInfo->SetText(StrHandle(""));
    if (const sDefProvincia* pProv =
            m_pDefProvincias != nullptr ? m_pDefProvincias->GetDef(m_PaisProvSel.m_Prov) : nullptr)
    {
        pInfo->SetText(GetLocalizedText(pProv->hDesc));
        pInfo->ResetScroll();
    }
}

void CUIC_DlgMultiConfig::ContinueRule()
{
    const auto* pJugadores = dynamic_cast<const CUIC_ListaJugRed*>(GetControl(kUSER));
    if (pJugadores == nullptr)
        return;
    // Going on takes two players, a chosen province and the host's page. On the other pages the
    // button stays disabled, and Release bypasses it when the host goes on.
    Activar(GetControl(kOMCC), pJugadores->GetPlayerCount() >= 2 && m_PaisProvSel.m_Pais != 0 &&
                                   m_PaisProvSel.m_Prov != 0 && m_bSoyServer);
}

void CUIC_DlgMultiConfig::SetActive(bool bActive)
{
    // Disabled on every change of activation; ContinueRule decides again when a line is selected
    // or the player list changes.
    Activar(GetControl(kOMCC), false);
    if (m_pDatosArranque != nullptr)
        m_pDatosArranque->m_uFlagTutoriales = 0;
    auto* pChat = dynamic_cast<CUIC_Chat*>(InDialogOrFocus(*this, FourCC("GF_P"), FourCC("CHAT")));
    if (!bActive)
    {
        StopListener();
        if (pChat != nullptr)
            pChat->SetNetActive(false, true);
        CUIC_Dialogo::SetActive(false);
        return;
    }
    m_Ubic = 0;
    // Each activation sets the battle type back to land, and the two buttons that would change it
    // are disabled just below.
    if (m_pDatosArranque != nullptr)
        m_pDatosArranque->m_SPartidaRed.uTipoBatalla = 1;
    Activar(GetControl(FourCC("BSUB")), false);
    Activar(GetControl(FourCC("BADD")), false);
    auto* pLista = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLIST));
    // Fills both the list box and the keys, which SelectProvince searches further down.
    if (pLista != nullptr && m_pDefPaises != nullptr && m_pDefProvincias != nullptr)
        ConstruirListaProvincias(*m_pDefPaises, *m_pDefProvincias, m_Ubic, *pLista, m_ClavesProv);
    ShowSettings();
    m_dwLastTime = platform::TimeGetTime();
    m_bInternMsg = false;
    if (m_pDatosArranque != nullptr)
        SelectProvince(m_pDatosArranque->m_SPartidaRed.uIdxPais, m_pDatosArranque->m_SPartidaRed.uIdxProvincia);
    // Needed even after SelectProvince, which does nothing when the remembered province is not
    // listed; the record then follows whatever the list has selected.
    UpdateSelection();
    // An earlier listener is unsubscribed before the assignment below would destroy it.
    StopListener();
    m_pListener = std::make_unique<CMultiConfigNetListener>(*this);
    m_pListener->Subscribe(1);
    m_pListener->Subscribe(0);
    // Flags left from an earlier visit would make the first Update leave the page again.
    m_bAvanzarASiguiente = false;
    m_bSalirDePantalla = false;
    m_FueraDeOrden.Clear();
    if (m_bSoyServer)
    {
        // Players may join while the host is on this page; pressing the continue button closes the
        // game to newcomers.
        if (CNetPeer* pPeer = Peer())
            pPeer->SetAcceptConnections(true);
    }
    else
    {
        // A list box has no disabled look: suspended, it takes no clicks.
        if (pLista != nullptr)
            pLista->Suspend();
        for (const SValor& valor : kValores)
        {
            Activar(GetControl(valor.uMas), false);
            Activar(GetControl(valor.uMenos), false);
        }
    }
    if (pChat != nullptr)
        pChat->SetNetActive(true, true);
    CUIC_Dialogo::SetActive(true);
}

bool CUIC_DlgMultiConfig::Step(uint32_t uId)
{
    const SValor* pValor = ValorDe(uId);
    if (pValor == nullptr)
        return false;
    if (m_pDatosArranque != nullptr)
    {
        uint32_t& uCampo = m_pDatosArranque->m_SPartidaRed.*(pValor->pCampo);
        // Signed 64-bit arithmetic keeps a step below zero negative: victory type 0 minus 1 is -1
        // and clamps to 0, where unsigned it would wrap to a huge number and clamp to 2. Credits
        // of 100000 plus 1000 stay at 100000.
        const int64_t iPaso = uId == pValor->uMas ? pValor->uPaso : -static_cast<int64_t>(pValor->uPaso);
        uCampo = static_cast<uint32_t>(std::clamp<int64_t>(static_cast<int64_t>(uCampo) + iPaso, pValor->uMin, pValor->uMax));
    }
    return true;
}

void CUIC_DlgMultiConfig::Release(uint32_t uId)
{
    // The message goes to the page's own handler, so held buttons and network decisions share the
    // code of a real click, even when the control is disabled.
    sUIMsg msg;
    msg.uMsg = MSG_GAME_BUTTON_RELEASE;
    msg.uSender = uId;
    OnChildMessage(msg);
}

void CUIC_DlgMultiConfig::OnChildMessage(sUIMsg& msg)
{
    const bool bPulsado = msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED;
    const SValor* pValor = ValorDe(msg.uSender);
    if (bPulsado && msg.uSender == kOMCC)
    {
        CNetPeer* pPeer = Peer();
        if (pPeer != nullptr && pPeer->IsHost())
            pPeer->SetAcceptConnections(false);
        // The host goes on with everybody else, when its go-on comes back: the next page uses the same
        // subtype for its own start and must not hear this one.
        if (pPeer != nullptr && pPeer->IsHost() && pPeer->IsInSession() && !m_bAvanzarASiguiente)
        {
            SNetMessage seguir;
            if (seguir.Set(1, SUB_SEGUIR, nullptr, 0, 0))
                pPeer->Send(seguir, CNetPeer::kTodos, true);
            return;
        }
        SendMessage(msg);
        return;
    }
    if (bPulsado && msg.uSender == kOMCX)
    {
        // The session is closed before the owner hears of the cancel; if it is already gone, the
        // release is just forwarded.
        if (CNetPeer* pPeer = Peer(); pPeer != nullptr && pPeer->IsInSession())
            pPeer->Close();
        SendMessage(msg);
        return;
    }
    if (bPulsado)
    {
        if (Step(msg.uSender))
        {
            ShowSettings();
            SendSettings();
        }
        // A real release ends the repetition. One made by Update has m_bInternMsg set and keeps
        // the held button, or repeating would stop after one step.
        if (!m_bInternMsg)
            m_idButt = 0;
        return;
    }
    if (pValor != nullptr && pValor->bRepite &&
        (msg.uMsg == MSG_GAME_BUTTON_DOWN || msg.uMsg == MSG_GAME_BUTTON_NO_SELECT ||
         msg.uMsg == MSG_GAME_BUTTON_RELEASE_OUT))
    {
        m_idButt = msg.uMsg == MSG_GAME_BUTTON_DOWN ? msg.uSender : 0;
        // Sets the time mark in the future. Update also waits its 100 ms beyond the mark, so the
        // first repeat comes about 850 ms after the press.
        if (msg.uMsg == MSG_GAME_BUTTON_DOWN)
            m_dwLastTime = platform::TimeGetTime() + kRetardoRepeticion;
        return;
    }
    if (msg.uMsg == CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT && msg.uSender == kLIST)
    {
        // Order matters: the selection updates the record, the record is sent, and the continue
        // button is judged by the new selection.
        UpdateSelection();
        SendSettings();
        ContinueRule();
    }
    else if (msg.uMsg == CUIC_ListaJugRed::MSG_NET_GAME_LISTA_USUARIOS_CHANGED)
    {
        ContinueRule();
    }
    SendMessage(msg);
}

bool CUIC_DlgMultiConfig::ApplySettings(const SNetMessage& msg)
{
    if (msg.m_uLength != kTamAjustes || msg.m_pData == nullptr || m_pDatosArranque == nullptr)
        return false;
    std::array<uint32_t, 7> w{};
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = NetLoadU32(msg.m_pData + 4 * i);
    const auto enRango = [](uint32_t uValor, uint32_t uMin, uint32_t uMax) { return uValor >= uMin && uValor <= uMax; };
    bool bListada = false;
    // Words 5 and 6 must match a country and province pair of this page's own list; each number
    // being valid by itself is not enough.
    for (const sPaisProv& clave : m_ClavesProv)
        bListada = bListada || (clave.m_Pais == w[5] && clave.m_Prov == w[6]);
    // All seven words are checked before the first is stored, so a refused message cannot leave
    // the record half changed.
    if (!enRango(w[0], 1000, 100000) || !enRango(w[1], 1000, 100000) || !enRango(w[2], 300, 14400) ||
        !enRango(w[3], 0, 2) || !enRango(w[4], 1, 2) || !bListada)
        return false;
    svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    red.uCreditosAtacante = w[0];
    red.uCreditosDefensor = w[1];
    red.uTiempoBatalla = w[2];
    red.uTipoVictoria = w[3];
    red.uTipoBatalla = w[4];
    red.uIdxPais = w[5];
    red.uIdxProvincia = w[6];
    ShowSettings();
    // Moves the list to the host's province, which the check above has found among the keys.
    SelectProvince(red.uIdxPais, red.uIdxProvincia);
    return true;
}

void CUIC_DlgMultiConfig::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = m_pListener != nullptr ? m_pListener->GetPeer() : nullptr;
    if (pPeer == nullptr)
        return;
    const uint32_t uCount = pPeer->GetMessageCount(uChannel);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        if (pMsg == nullptr)
            continue;
        // A player joined: the host tells everybody the settings again.
        if (uChannel == 0 && pMsg->m_uSubtype == 2 && pPeer->IsHost())
            SendSettings();
        // Tested before the sender, so a forces message is logged and dropped whoever sent it.
        if (uChannel == 1 && IsForcesMessage(*pMsg))
        {
            m_FueraDeOrden.Drop(*pMsg, "forces before the configuration");
            continue;
        }
        // Settings and the go-on count only from the host; the chat reads its own subtypes.
        if (uChannel != 1 || pMsg->m_uSender != pPeer->GetHostPlayerId())
            continue;
        // A go-on just sets a flag here; the page is left from Update, after this loop has
        // finished reading the peer's messages.
        if (pMsg->m_uSubtype == SUB_AJUSTES)
            ApplySettings(*pMsg);
        else if (pMsg->m_uSubtype == SUB_SEGUIR && pMsg->m_uLength == 0 && m_bAvanzarASiguiente)
            m_FueraDeOrden.Drop(*pMsg, "a second go-on");
        else if (pMsg->m_uSubtype == SUB_SEGUIR && pMsg->m_uLength == 0)
            m_bAvanzarASiguiente = true;
    }
}

void CUIC_DlgMultiConfig::Update()
{
    CUIC_Dialogo::Update();
    if (!IsActive())
        return;
    // A lost session takes the same way out as the cancel button.
    if (const CNetPeer* pPeer = Peer(); pPeer == nullptr || !pPeer->IsInSession())
        m_bSalirDePantalla = true;
    const uint32_t uNow = platform::TimeGetTime();
    // The signed difference copes with a mark in the future and with the clock wrapping round:
    // pressed at 10000 the mark is 10750, so the difference starts at -750 and reaches 100 at
    // 10850.
    if (static_cast<int32_t>(uNow - m_dwLastTime) >= static_cast<int32_t>(kPasoRepeticion))
    {
        m_dwLastTime = uNow;
        if (m_idButt != 0)
        {
            // Marks the release as the page's own, so that OnChildMessage keeps the button held
            // for the next repeat.
            m_bInternMsg = true;
            Release(m_idButt);
            m_bInternMsg = false;
        }
    }
    // The flags stay set until the next activation, so the release is repeated on each update
    // while the page remains active.
    if (m_bAvanzarASiguiente)
        Release(kOMCC);
    if (m_bSalirDePantalla)
        Release(kOMCX);
}
