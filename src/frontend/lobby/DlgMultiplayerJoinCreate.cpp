// The join-or-create page of the multiplayer road.
#include "frontend/lobby/DlgMultiplayerJoinCreate.h"

#include "app/services/DatosArranque.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/GameTimer.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "frontend/lobby/LobbyText.h"
#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"
#include "ui/widgets/keyboard/UIC_GestorFocus.h"

namespace
{
constexpr uint32_t kLBPA = FourCC("LBPA");
constexpr uint32_t kGCB1JoinCreate = FourCC("GCB1");
constexpr uint32_t kMJCL = FourCC("MJCL");
constexpr uint32_t kMJCI = FourCC("MJCI");
constexpr uint32_t kGF_E = FourCC("GF_E");
constexpr uint32_t kEBIP = FourCC("EBIP");
constexpr uint32_t kEBGN = FourCC("EBGN");
constexpr uint32_t kEBPC = FourCC("EBPC");
constexpr uint32_t kEBPJ = FourCC("EBPJ");
constexpr uint32_t kLOGI = FourCC("LOGI");
constexpr uint32_t kGFPR = FourCC("GFPR");
constexpr uint32_t kEBLO = FourCC("EBLO");
constexpr uint32_t kGCB2 = FourCC("GCB2");
constexpr uint32_t kMJC3 = FourCC("MJC3");
constexpr uint32_t kMJC4 = FourCC("MJC4");
constexpr uint32_t kMJCC = FourCC("MJCC");
constexpr uint32_t kMJCJ = FourCC("MJCJ");
constexpr uint32_t kMJCS = FourCC("MJCS");
constexpr uint32_t kMBER = FourCC("MBER");
constexpr uint32_t kAmarillo = 0xFFFFFF00u; // ARGB
// The same default name in narrow and wide form: the first is stored, the second is compared with
// the box in Update. Both must be changed together.
const char* const kJugadorPorDefecto = "Player";
constexpr std::u16string_view kJugadorPorDefectoW = u"Player";

// A missing control, or one that is not an edit box, counts as empty text.
size_t TextLength(const CUIC* pControl)
{
    const auto* pEdit = dynamic_cast<const CUIC_EditBox*>(pControl);
    return pEdit != nullptr ? pEdit->GetEditText().size() : 0;
}
} // namespace

CUIC_DlgMultiplayerJoinCreate::CUIC_DlgMultiplayerJoinCreate(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pCommonMB = pTree->FindService<svcCommonMB>();
    }
}

// The 32-bit value wraps after about 49.7 days. Update subtracts unsigned values, so an interval
// across the wrap still comes out right: from 0xFFFFFF00 to 0x00000100 is 512 ms.
uint32_t CUIC_DlgMultiplayerJoinCreate::NowMs()
{
    return static_cast<uint32_t>(GetGameTimer().GetTimeMs());
}

// The button states of -1 match neither wish, so the next SetButton call sets the button whatever
// it showed before. The interval also returns to its default, which SetActive has to undo.
void CUIC_DlgMultiplayerJoinCreate::ResetMembers()
{
    m_bLAN = true;
    m_dwLastEnum = 0;
    m_dwEnumInterval = kEnumIntervalDefault;
    m_bEnumPending = false;
    m_bEnumHalted = false;
    m_bErrorShown = false;
    m_iJoinState = -1;
    m_iCreateState = -1;
}

bool CUIC_DlgMultiplayerJoinCreate::Start(const CSBNode& params)
{
    ResetMembers();
    if (params.HasKey("TIME_SEG_BETWEEN_ENUM"))
    {
        const int32_t iSegundos = params.GetChild("TIME_SEG_BETWEEN_ENUM").GetInt(0);
        // The parameter is in seconds: 5 becomes 5000 ms. Zero or a negative value gives 0, which
        // makes a refresh due as soon as the clock has moved.
        m_dwEnumInterval = iSegundos > 0 ? static_cast<uint32_t>(iSegundos) * 1000u : 0;
    }
    return CUIC_Dialogo::Start(params);
}

void CUIC_DlgMultiplayerJoinCreate::Stop()
{
    ResetMembers();
    CUIC_Dialogo::Stop();
}

// The player name box sits inside the nested login dialog and is looked up there; other ids are
// looked up in this page. The result is null when the login dialog is missing.
CUIC* CUIC_DlgMultiplayerJoinCreate::FindControl(uint32_t uId) const
{
    if (uId == kEBLO)
    {
        const auto* pLogin = dynamic_cast<const CUIC_Dialogo*>(GetControl(kLOGI));
        return pLogin != nullptr ? InDialogOrFocus(*pLogin, kGFPR, kEBLO) : nullptr;
    }
    return InDialogOrFocus(*this, kGF_E, uId);
}

void CUIC_DlgMultiplayerJoinCreate::ClearList()
{
    if (auto* pList = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLBPA)))
        pList->RemoveAll();
}

void CUIC_DlgMultiplayerJoinCreate::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
        return;
    // Saved across the reset, which would otherwise replace the interval read in Start with the
    // default of 60000.
    const uint32_t uInterval = m_dwEnumInterval;
    ResetMembers();
    m_dwEnumInterval = uInterval;
    ClearList();
    if (auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kGCB1JoinCreate)))
        pGrupo->Check(kMJCL, false);
    // Called directly so that the mode, the address box and the timer agree with the box checked
    // above.
    SwitchMode(true);
    if (auto* pNombre = dynamic_cast<CUIC_EditBox*>(FindControl(kEBLO)))
    {
        // The stored name is offered again, and the default appears when there is no start data or
        // the stored name is empty.
        const bool bNombre = m_pDatosArranque != nullptr && !IsEmptyText(m_pDatosArranque->hNombreJugadorRed);
        pNombre->SetTextHandle(bNombre ? m_pDatosArranque->hNombreJugadorRed : StrHandle(kJugadorPorDefecto));
    }
}

// Empties the list, since its games were found in the other mode, and enables the address box just
// for a typed address. The timer restarts and a halt ends, but no search is requested here.
void CUIC_DlgMultiplayerJoinCreate::SwitchMode(bool bLAN)
{
    m_bLAN = bLAN;
    ClearList();
    if (CUIC* pDireccion = FindControl(kEBIP))
        pDireccion->SetActive(!bLAN);
    m_dwLastEnum = NowMs();
    m_bEnumHalted = false;
}

// Puts a notice into the game list itself. Callers then set m_bEnumPending, and the search is left
// to Update, because EnumHosts is not called here.
void CUIC_DlgMultiplayerJoinCreate::ShowSearching()
{
    auto* pList = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLBPA));
    if (pList == nullptr)
        return;
    pList->RemoveAll();
    pList->AddText(GetLocalizedText(StrHandle("LTEXT_UI_MAINMENU_MP_SEARCHINGGAMES")), false, kAmarillo);
}

void CUIC_DlgMultiplayerJoinCreate::Search()
{
    CNetPeer* pPeer = GetNetPeer();
    // Local searches go to the broadcast address, the others to the address typed by the player.
    const StrHandle hHost = m_bLAN ? StrHandle("255.255.255.255") : EditBoxText(FindControl(kEBIP));
    auto* pList = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLBPA));
    if (pPeer != nullptr && pPeer->EnumHosts(hHost))
    {
        if (pList != nullptr)
        {
            pList->RemoveAll();
            const uint32_t uCount = pPeer->GetSessionCount();
            for (uint32_t i = 0; i < uCount; ++i)
            {
                const CNetSessionInfo info = pPeer->GetSessionInfoAt(i);
                // A game without a name still gets an empty line, which keeps line i equal to
                // session i; OnJoinButton passes the line number straight to Connect.
                pList->AddText(IsEmptyText(info.m_Name) ? StrHandle("") : info.m_Name, false);
            }
        }
        // The interval counts from the end of a successful search, so the time spent searching
        // does not shorten the pause.
        m_dwLastEnum = NowMs();
    }
    else
    {
        // A failed search, or a missing peer, stops the automatic refresh so that the error does
        // not come back at every interval. Changing the mode, editing the address or opening the
        // page anew lifts the halt.
        m_bEnumHalted = true;
        ClearList();
        ShowError("LTEXT_UI_MENUMULTIPLAYER_MB_ERROR_ENUM");
    }
    m_bEnumPending = false;
}

// The caller passes the remembered state by reference, one for each button, and Enable is called
// just when the wish differs from it.
void CUIC_DlgMultiplayerJoinCreate::SetButton(uint32_t uId, bool bEnable, int32_t& iState)
{
    const int32_t iWanted = bEnable ? 1 : 0;
    if (iWanted == iState)
        return;
    iState = iWanted;
    if (CUIC* pButton = GetControl(uId))
        pButton->Enable(bEnable);
}

void CUIC_DlgMultiplayerJoinCreate::Update()
{
    CUIC_Dialogo::Update();
    if (!IsActive())
        return;
    // The default name stands for none: what the player types into the untouched box replaces it rather than
    // following it (an empty box is stored as the default again). The first keys may come in the frame that
    // starts the editing, so they are what follows the default.
    if (auto* pNombre = dynamic_cast<CUIC_EditBox*>(FindControl(kEBLO)))
    {
        const std::u16string_view texto = pNombre->GetEditText();
        // This acts in the first update of an edit, while the flag still tells of the untouched
        // default. "PlayerA" becomes "A", and a bare "Player" becomes empty.
        if (pNombre->IsEditing() && m_bNombrePorDefecto &&
            texto.substr(0, kJugadorPorDefectoW.size()) == kJugadorPorDefectoW)
            pNombre->SetTextHandle(StrHandle(texto.substr(kJugadorPorDefectoW.size())));
        // False during editing, so the removal happens once: a name such as "Player2" typed later
        // in the same edit is kept whole.
        m_bNombrePorDefecto = !pNombre->IsEditing() && pNombre->GetEditText() == kJugadorPorDefectoW;
    }
    // Tested before the timer below, so a refresh requested there is searched for in the next
    // update, after the notice has been put in the list.
    if (m_bEnumPending)
        Search();
    const uint32_t uNow = NowMs();
    // While halted, the time stamp follows the clock, so a full interval has to pass once the halt
    // ends. A stamp of 0 starts the timer in the same way.
    if (m_dwLastEnum == 0 || m_bEnumHalted)
        m_dwLastEnum = uNow;
    else if (uNow - m_dwLastEnum > m_dwEnumInterval)
    {
        // The comparison is strict: at the default interval 60000 ms is not yet due and 60001 ms
        // is. The time stamp is not moved here; Search does that when it succeeds.
        ShowSearching();
        m_bEnumPending = true;
    }
    const auto* pList = dynamic_cast<const CUIC_ListBoxText*>(GetControl(kLBPA));
    // Joining needs a selected line and creating needs a game name; the password is not looked at
    // for either button.
    SetButton(kMJCJ, pList != nullptr && pList->GetSelected() >= 0, m_iJoinState);
    SetButton(kMJCC, TextLength(FindControl(kEBGN)) > 0, m_iCreateState);
}

void CUIC_DlgMultiplayerJoinCreate::ShowError(const char* pszKey)
{
    // One box at a time: further errors are dropped until the closing message of the box clears
    // the flag in OnChildMessage.
    if (m_bErrorShown)
        return;
    m_bErrorShown = true;
    if (m_pCommonMB == nullptr)
        return;
    m_pCommonMB->ShowMessageBoxSmall(this, kMBER, StrHandle("LTEXT_UI_MAINMENU_MP_ERROR_RED"),
                                     GetLocalizedText(StrHandle(pszKey)), svcCommonMB::MB_NORMAL, kErrorFlags,
                                     {}, CUIC_Bitmap::sUICBitmapInitParams());
}

bool CUIC_DlgMultiplayerJoinCreate::OnSearchButton()
{
    const size_t uLength = TextLength(FindControl(kEBIP));
    if (!m_bLAN && (uLength < kMinAddress || uLength > kMaxAddress))
    {
        m_bEnumHalted = true;
        m_bEnumPending = false;
        ClearList();
        ShowError("LTEXT_UI_MENUMULTIPLAYER_MB_ERROR_IP");
        return false;
    }
    ShowSearching();
    m_bEnumPending = true;
    // False on this path as on the error path, so a push of the search button is not passed on and
    // the page stays open.
    return false;
}

bool CUIC_DlgMultiplayerJoinCreate::OnCreateButton()
{
    uint32_t uMaxJugadores = 2;
    // Three or four players need their box checked; a missing group or any other choice means two.
    if (const auto* pGrupo = dynamic_cast<const CUIC_GestorCheckBox*>(GetControl(kGCB2)))
        uMaxJugadores = pGrupo->IsChecked(kMJC3) ? 3 : pGrupo->IsChecked(kMJC4) ? 4 : 2;
    // The name comes from the start data, where StoreName puts it when the login dialog closes,
    // not from the edit box. Without start data it is empty and the game is refused.
    const StrHandle hJugador = m_pDatosArranque != nullptr ? m_pDatosArranque->hNombreJugadorRed : StrHandle();
    const StrHandle hPartida = EditBoxText(FindControl(kEBGN));
    const StrHandle hPassword = EditBoxText(FindControl(kEBPC));
    if (IsEmptyText(hJugador) || IsEmptyText(hPartida))
    {
        ShowError("LTEXT_UI_MENUMULTIPLAYER_MB_ERROR_PARAMS");
        return false;
    }
    CNetPeer* pPeer = GetNetPeer();
    // The name is set before hosting, so the peer already has it when the session is created.
    pPeer->SetPlayerName(hJugador);
    // An empty password box is passed as a null handle. True lets the button message go on to the
    // menu; a failure shows the error and keeps the player here.
    if (pPeer->Host(hPartida, IsEmptyText(hPassword) ? StrHandle() : hPassword, uMaxJugadores))
        return true;
    ShowError("LTEXT_UI_MENUMULTIPLAYER_MB_ERROR_CREATE");
    return false;
}

// Follows the same pattern as OnCreateButton, but takes the password from the join box and the
// game from the selected line of the list.
bool CUIC_DlgMultiplayerJoinCreate::OnJoinButton()
{
    const StrHandle hJugador = m_pDatosArranque != nullptr ? m_pDatosArranque->hNombreJugadorRed : StrHandle();
    const StrHandle hPassword = EditBoxText(FindControl(kEBPJ));
    if (IsEmptyText(hJugador))
    {
        ShowError("LTEXT_UI_MENUMULTIPLAYER_MB_ERROR_PARAMS");
        return false;
    }
    CNetPeer* pPeer = GetNetPeer();
    pPeer->SetPlayerName(hJugador);
    const auto* pList = dynamic_cast<const CUIC_ListBoxText*>(GetControl(kLBPA));
    const int32_t iLinea = pList != nullptr ? pList->GetSelected() : -1;
    // No line chosen is a failed join, not a join of the first game.
    if (iLinea >= 0 && pPeer->Connect(static_cast<uint32_t>(iLinea), IsEmptyText(hPassword) ? StrHandle() : hPassword))
        return true;
    ShowError("LTEXT_UI_MENUMULTIPLAYER_MB_ERROR_JOIN");
    return false;
}

// An empty box is stored as the default name, so creating and joining find a name once the login
// dialog has closed.
void CUIC_DlgMultiplayerJoinCreate::StoreName()
{
    if (m_pDatosArranque == nullptr)
        return;
    const StrHandle hNombre = EditBoxText(FindControl(kEBLO));
    m_pDatosArranque->hNombreJugadorRed = IsEmptyText(hNombre) ? StrHandle(kJugadorPorDefecto) : hNombre;
}

// Sorts the children's messages into those the page uses up and those it passes on. Create and
// join are passed on just when they succeed, and a message that matches no branch goes on
// unchanged.
void CUIC_DlgMultiplayerJoinCreate::OnChildMessage(sUIMsg& msg)
{
    bool bForward = true;
    const bool bPulsado = msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED;
    if (bPulsado && msg.uSender == kGCB1JoinCreate)
    {
        // The group names the pushed box.
        if (msg.Param(1) == kMJCL || msg.Param(1) == kMJCI)
            SwitchMode(msg.Param(1) == kMJCL);
        // The push is used up even when it names neither of the two boxes.
        bForward = false;
    }
    else if (bPulsado && msg.uSender == kMJCS)
        bForward = OnSearchButton();
    else if (bPulsado && msg.uSender == kMJCC)
        bForward = OnCreateButton();
    else if (bPulsado && msg.uSender == kMJCJ)
        bForward = OnJoinButton();
    else if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.uSender == kLOGI)
    {
        StoreName();
        bForward = false;
    }
    else if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.uSender == kMBER)
    {
        // Allows the next error to be shown and restarts the interval, so no refresh falls due
        // right after the box closes. A halt stays in force.
        m_bErrorShown = false;
        m_dwLastEnum = NowMs();
        bForward = false;
    }
    else if ((msg.uMsg == MSG_EDITBOX_TEXT_CHANGED || msg.uMsg == MSG_EDITBOX_TEXT_CHANGED_CHAR) &&
             msg.uSender == kEBIP)
    {
        // Each change to the address restarts the interval, so no refresh falls due while the
        // player keeps typing, and it ends the halt left by a failed search.
        m_dwLastEnum = NowMs();
        m_bEnumHalted = false;
        bForward = false;
    }
    // Forwarded as they came, standard buttons included: the dialog's own handling would close the page.
    if (bForward)
        SendMessage(msg);
}

#include "platform/Safeguards.h"
