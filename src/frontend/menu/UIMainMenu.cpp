// The main menu screen: the page rules, the lobby lists and the message box.
#include "frontend/menu/UIMainMenu.h"

#include "app/options/OpcionesJuego.h"
#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "net/InfoServidor.h"
#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"

#include <array>

namespace
{
constexpr uint32_t kPageJoin = FourCC("M_JO");
// Has the same code as kPageReadiness below, so the session page and the readiness page are one
// page. The switch in OnUIMessage can therefore have a case for only one of the two names.
constexpr uint32_t kPageSession = FourCC("M_SE");
constexpr uint32_t kPageCreate = FourCC("M_CR");
constexpr uint32_t kPageMultiplayer = FourCC("M_MP");
constexpr uint32_t kPageQuickBattle = FourCC("M_SS");
constexpr uint32_t kPageArmy = FourCC("M_CE");
constexpr uint32_t kPageFleet = FourCC("M_CA");
constexpr uint32_t kPageEmpire = FourCC("MPSE");
/// The readiness page of a network game, and the battle settings of its host and of the other players.
constexpr uint32_t kPageReadiness = FourCC("M_SE");
constexpr uint32_t kPageSettingsHost = FourCC("M_NC");
constexpr uint32_t kPageSettingsGuest = FourCC("M_NJ");
constexpr uint32_t kPageBeforeConfiguration = FourCC("M_25");

// AddGameRow builds its texts in this order, so a change here needs the same change there. Codes
// such as L_PN and L_PW appear again among the player columns; they are told apart by the page on
// which they are looked up.
constexpr std::array<uint32_t, 5> kGameColumns = {FourCC("L_PN"), FourCC("L_GN"), FourCC("L__P"),
                                                  FourCC("L_PW"), FourCC("LPNG")};
constexpr uint32_t kColumnPlayers = FourCC("L__P");
constexpr uint32_t kColumnPing = FourCC("LPNG");
// The order matches the texts in AddPlayerRow. L_PW holds the empire here, while in the list of
// games it holds the password column.
constexpr std::array<uint32_t, 4> kPlayerColumns = {FourCC("L_OK"), FourCC("L_PN"), FourCC("L_TY"),
                                                    FourCC("L_PW")};
constexpr uint32_t kColumnReady = FourCC("L_OK");
constexpr uint32_t kColumnEmpire = FourCC("L_PW");
constexpr uint32_t kChatList = FourCC("CHAT");

/// Shown as they stand, indexed by the lobby's empire number.
constexpr std::array<const char*, 5> kEmpireNames = {"GRAN BRETANYA", "FRANCIA", "RUSIA", "AUSTRIA",
                                                     "PRUSIA"};

// A number of 5 or more gives a single space instead of reading past the table.
const char* EmpireName(uint32_t uEmpire)
{
    return uEmpire < kEmpireNames.size() ? kEmpireNames[uEmpire] : " ";
}

const char* YesNo(bool bValue, const char* pszYes, const char* pszNo)
{
    return bValue ? pszYes : pszNo;
}

// A maximum of 0 means no limit: 3 players give "3/sin lim.", and with a maximum of 8 they give
// "3/8".
std::string PlayersText(const SInfoServidor& info)
{
    if (info.m_maxPlayers == 0)
        return std::to_string(info.m_numPlayers) + "/sin lim.";
    return std::to_string(info.m_numPlayers) + "/" + std::to_string(info.m_maxPlayers);
}

std::string Narrow(const std::u16string& text)
{
    return StrHandle(std::u16string_view(text)).Text();
}
} // namespace

CUIMainMenu::CUIMainMenu(CProc* pParent) : CUI(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pOpcionesJuego = pTree->FindService<svcOpcionesJuego>();
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_ConfigurarEjercito.FindServices(*pTree);
        m_ConfigurarArmada.FindServices(*pTree);
    }
}

// The banner belongs to the scene, so it is given back through the scene port, and only if there
// still is one.
CUIMainMenu::~CUIMainMenu()
{
    if (m_pBanner != nullptr)
        if (IUIScene2D* pScene = GetUIPorts().pScene)
            pScene->ReleaseObject(m_pBanner);
}

StrHandle CUIMainMenu::GetBannerText()
{
    return GetLocalizedText(StrHandle("LTEXT_UI_MAINMENU_BANNER"));
}

// Until this has run, m_pGestorMenus is null, and the page methods below then find no controls and
// do nothing.
void CUIMainMenu::OnResume()
{
    m_pGestorMenus = dynamic_cast<CUIC_GestorMenus*>(GetControl(FourCC("GMEN")));
}

// Looks only on the page named by m_menuActual, so the same code can give different controls on
// different pages. The result can be null, and callers have to allow for that.
CUIC* CUIMainMenu::GetPageControl(uint32_t uId) const
{
    return m_pGestorMenus != nullptr ? m_pGestorMenus->GetControl(m_menuActual, uId) : nullptr;
}

// A true result also proves that the peer exists. OnUIMessage relies on this when it asks
// GetNetPeer() for the host right after this test.
bool CUIMainMenu::InNetworkSession() const
{
    const CNetPeer* pPeer = GetNetPeer();
    return pPeer != nullptr && pPeer->IsInSession();
}

void CUIMainMenu::Update()
{
    m_ConfigurarEjercito.UpdateLoading();
    m_ConfigurarArmada.UpdateLoading();
    // One text object stands for the line drawn each step; it follows the screen's visibility.
    IUIScene2D* pScene = GetUIPorts().pScene;
    // The banner is made on the first step that has a scene. If Init fails, the object is released
    // and the pointer set back to null, so the next step tries again.
    if (m_pBanner == nullptr && pScene != nullptr)
    {
        m_pBanner = pScene->CreateText();
        SGrxTextParams params;
        params.iFont = pScene->LoadFont(StrHandle("Fonts/Default.fnt"));
        params.iX = 20;
        params.iY = 740;
        params.hText = GetBannerText();
        if (m_pBanner != nullptr && !m_pBanner->Init(params, 0))
        {
            pScene->ReleaseObject(m_pBanner);
            m_pBanner = nullptr;
        }
    }
    if (m_pBanner != nullptr && m_pBanner->IsActive() != IsShown())
        m_pBanner->SetActive(IsShown());
}

// Settles the current page first, then lets that page react, and at the end passes the message to
// the owner. Only an accepted dialog leaves early.
void CUIMainMenu::OnUIMessage(sUIMsg& msg)
{
    // The owner gets an accept message in place of the closing one. Its sender is m_tipoBox, the
    // kind given to ShowMenuMessageBox, so the owner can tell which question was answered.
    if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.Param(1) == CUIC_Dialogo::BUTTON_ACEPTAR)
    {
        sUIMsg accept;
        accept.uMsg = MSG_MESSAGEBOX_ACCEPT;
        accept.uSender = m_tipoBox;
        NotifyOwner(accept);
        return;
    }
    // Must stay ahead of the switch: the message for a new menu is then handled by the page being
    // entered. An exit message does not change m_menuActual.
    if (msg.uMsg == MSG_GESTOR_MENUS_NEW_MENU)
        m_menuActual = msg.Param(1);
    // The range test and the table index in ResetSelectionPage both need the four reset messages
    // to have consecutive values, from the first army to the second navy.
    if (msg.uMsg >= kMsgResetSelectArmy1 && msg.uMsg <= kMsgResetSelectNavy2)
        ResetSelectionPage(msg.uMsg);

    switch (m_menuActual)
    {
    case kPageJoin:
        OnPageJoin(msg);
        break;
    case kPageEmpire:
        // The empire dialog is told only that its page is entered or left; other messages are not
        // forwarded to it from here.
        if (msg.uMsg == MSG_GESTOR_MENUS_NEW_MENU || msg.uMsg == MSG_GESTOR_MENUS_EXIT_MENU)
            if (CUIC* pDialog = m_pGestorMenus != nullptr
                                    ? m_pGestorMenus->GetControl(kPageEmpire, FourCC("MSEM"))
                                    : nullptr)
                pDialog->OnChildMessage(msg);
        break;
    case kPageReadiness:
        // The readiness page listens to the session only while it is shown.
        if (msg.uMsg == MSG_GESTOR_MENUS_NEW_MENU || msg.uMsg == MSG_GESTOR_MENUS_EXIT_MENU)
            if (CUIC* pDialog = m_pGestorMenus != nullptr ? m_pGestorMenus->GetControl(m_menuActual, FourCC("DSEJ"))
                                                          : nullptr)
                pDialog->OnChildMessage(msg);
        break;
    case kPageSettingsHost:
        // One link leads every player from readiness to the settings: the others get their read-only page.
        if (msg.uMsg == MSG_GESTOR_MENUS_NEW_MENU && m_pGestorMenus != nullptr && InNetworkSession() &&
            !GetNetPeer()->IsHost())
            m_pGestorMenus->ChangeMenu(kPageSettingsGuest);
        break;
    case kPageQuickBattle:
        OnPageQuickBattle(msg);
        break;
    case kPageArmy:
        OnPageConfiguration(msg, true);
        break;
    case kPageFleet:
        OnPageConfiguration(msg, false);
        break;
    default:
        break;
    }
    NotifyOwner(msg);
}

void CUIMainMenu::ResetSelectionPage(uint32_t uMsg)
{
    if (m_pGestorMenus == nullptr)
        return;
    static constexpr std::array<std::array<uint32_t, 2>, 4> kPages = {{
        {FourCC("MSA1"), FourCC("SA1_")},
        {FourCC("MSA2"), FourCC("SA2_")},
        {FourCC("MSN1"), FourCC("SN1_")},
        {FourCC("MSN2"), FourCC("SN2_")},
    }};
    // The distance from the first reset message is the table row. A distance of 2 gives MSN1 with
    // SN1_, the first navy page; rows 0 and 1 are armies, hence the split below.
    const auto& page = kPages[uMsg - kMsgResetSelectArmy1];
    CUIC* pControl = m_pGestorMenus->GetControl(page[0], page[1]);
    if (uMsg - kMsgResetSelectArmy1 < 2)
    {
        if (auto* pArmy = dynamic_cast<CUIC_DlgSelectArmy*>(pControl))
            pArmy->Reset();
    }
    else if (auto* pNavy = dynamic_cast<CUIC_DlgSelectNavy*>(pControl))
        pNavy->Reset();
}

// The list of games is drawn as separate list boxes, one for each column. A selection in one is
// repeated in the others so that they look like one row.
void CUIMainMenu::OnPageJoin(const sUIMsg& msg)
{
    if (msg.uMsg != CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT)
        return;
    m_idxGameSelected = static_cast<int32_t>(msg.Param(1));
    if (m_bMirroring)
        return;
    // The synthetic clicks come back here as selections; the guard keeps them from mirroring again.
    m_bMirroring = true;
    for (const uint32_t uColumn : kGameColumns)
    {
        // The sender already shows the selection and the ping column is left out. A click in L_PN
        // is thus repeated in L_GN, L__P and L_PW.
        if (uColumn == kColumnPing || uColumn == msg.uSender)
            continue;
        CUIC* pColumn = GetPageControl(uColumn);
        if (pColumn == nullptr)
            continue;
        // Each copy becomes a mouse click at the column's own X, with the fourth parameter of the
        // selection as its second coordinate, so the columns are clicked at the same height.
        sUIMsg click = msg;
        click.uMsg = MSG_MOUSE_L_CLICK;
        click.uSender = uColumn;
        click.Param(1) = static_cast<uint32_t>(pColumn->GetX());
        click.Param(2) = msg.Param(4);
        pColumn->OnChildMessage(click);
    }
    m_bMirroring = false;
}

// Outside a network session this page can be a mere stop on the way to the army or fleet page.
// Battle type 2 leads to the fleet with or without bSeleccionLocal; type 1 leads to the army only
// while that flag is set.
void CUIMainMenu::OnPageQuickBattle(const sUIMsg& msg)
{
    if (msg.uMsg != MSG_GESTOR_MENUS_NEW_MENU || InNetworkSession() || m_pDatosArranque == nullptr)
        return;
    svcDatosArranque::SPartidaRapida& pr = m_pDatosArranque->m_SPartidaRapida;
    uint32_t uTarget = 0;
    if (pr.bSeleccionLocal)
    {
        if (pr.TipoBatalla == 1)
            uTarget = kPageArmy;
        else if (pr.TipoBatalla == 2)
            uTarget = kPageFleet;
        else
        {
            pr.bSeleccionLocal = false;
            return;
        }
    }
    else if (pr.TipoBatalla == 2)
        uTarget = kPageFleet;
    else
        return;
    // The third parameter holds a page code. When it already equals the target, the flag is
    // cleared and the page stays. Without this, type 2 arriving with M_CA would be sent straight
    // to M_CA again.
    if (msg.Param(3) == uTarget)
    {
        pr.bSeleccionLocal = false;
        return;
    }
    if (m_pGestorMenus != nullptr)
    {
        m_pGestorMenus->ChangeMenu(uTarget);
        m_pGestorMenus->PopMenu();
    }
}

// Entering the page sets up its configurator and leaving it resets it; messages in between go to
// the same object. bArmy chooses between the army's and the fleet's.
void CUIMainMenu::OnPageConfiguration(sUIMsg& msg, bool bArmy)
{
    if (msg.uMsg == MSG_GESTOR_MENUS_NEW_MENU)
    {
        // Coming from M_25 drops the local selection flag, so OnPageQuickBattle no longer forwards
        // to the army page because of it. A network session leaves the flag alone.
        if (!InNetworkSession() && msg.Param(3) == kPageBeforeConfiguration && m_pDatosArranque != nullptr)
            m_pDatosArranque->m_SPartidaRapida.bSeleccionLocal = false;
        if (bArmy)
            m_ConfigurarEjercito.Setup(m_pGestorMenus, this);
        else
            m_ConfigurarArmada.Setup(m_pGestorMenus, this);
    }
    else if (msg.uMsg == MSG_GESTOR_MENUS_EXIT_MENU)
    {
        if (bArmy)
            m_ConfigurarEjercito.Reset();
        else
            m_ConfigurarArmada.Reset();
    }
    else if (bArmy)
        m_ConfigurarEjercito.OnMessage(msg);
    else
        m_ConfigurarArmada.OnMessage(msg);
}

void CUIMainMenu::GoToMenu(uint32_t uPage)
{
    if (m_pGestorMenus != nullptr)
        m_pGestorMenus->ChangeMenu(uPage);
}

namespace
{
// The cast gives null for a missing control as well as for one of another type, so the helpers
// below skip both without an error.
CUIC_ListBoxText* AsList(CUIC* pControl)
{
    return dynamic_cast<CUIC_ListBoxText*>(pControl);
}

void AppendLine(CUIC* pControl, const std::string& text)
{
    if (CUIC_ListBoxText* pList = AsList(pControl))
        pList->AddText(StrHandle(std::string_view(text)), false);
}

void SetLine(CUIC* pControl, int32_t iRow, const std::string& text)
{
    if (CUIC_ListBoxText* pList = AsList(pControl))
        pList->SetLineText(StrHandle(std::string_view(text)), iRow);
}

void RemoveLine(CUIC* pControl, int32_t iRow)
{
    CUIC_ListBoxText* pList = AsList(pControl);
    // The row is checked against this column's own line count, so a negative or outdated row
    // removes nothing.
    if (pList != nullptr && iRow >= 0 && iRow < pList->GetLineCount())
        pList->RemoveItem(iRow, true, true);
}

void Empty(CUIC* pControl)
{
    if (CUIC_ListBoxText* pList = AsList(pControl))
        pList->RemoveAll();
}

std::string EditText(CUIC* pControl)
{
    const auto* pEdit = dynamic_cast<const CUIC_EditBox*>(pControl);
    return pEdit != nullptr ? Narrow(pEdit->GetEditText()) : std::string();
}
} // namespace

// Empties only the lists of the page being shown. On the page for joining it also drops the
// selection, as the stored row would point into an empty list.
void CUIMainMenu::ResetLobbyPage()
{
    if (m_menuActual == kPageJoin)
    {
        m_idxGameSelected = -1;
        for (const uint32_t uColumn : kGameColumns)
            Empty(GetPageControl(uColumn));
    }
    else if (m_menuActual == kPageSession)
    {
        Empty(GetPageControl(kChatList));
        for (const uint32_t uColumn : kPlayerColumns)
            Empty(GetPageControl(uColumn));
    }
}

// Adds one line to each column, so a game keeps the same row number in all five. UpdateGameRow and
// RemoveGameRow depend on that.
void CUIMainMenu::AddGameRow(const SInfoServidor& info)
{
    const std::array<std::string, 5> texts = {info.m_playerName, info.m_gameName, PlayersText(info),
                                              YesNo(info.m_bRequiresPassword, "YES", "NO"),
                                              std::to_string(info.m_dwPing)};
    for (size_t i = 0; i < kGameColumns.size(); ++i)
        AppendLine(GetPageControl(kGameColumns[i]), texts[i]);
}

// Only the player count and the ping are rewritten; names and the password mark keep the text they
// had when the row was added.
void CUIMainMenu::UpdateGameRow(int32_t iRow, const SInfoServidor& info)
{
    SetLine(GetPageControl(kColumnPlayers), iRow, PlayersText(info));
    SetLine(GetPageControl(kColumnPing), iRow, std::to_string(info.m_dwPing));
}

void CUIMainMenu::RemoveGameRow(int32_t iRow)
{
    for (const uint32_t uColumn : kGameColumns)
        RemoveLine(GetPageControl(uColumn), iRow);
    // Forgets the selection when its own row goes, so GetJoinSelection then reports -1.
    if (iRow == m_idxGameSelected)
        m_idxGameSelected = -1;
}

void CUIMainMenu::AddPlayerRow(const std::string& name, bool bReady, uint32_t uEmpire)
{
    const std::array<std::string, 4> texts = {YesNo(bReady, "SI", "NO"), name, "Humano", EmpireName(uEmpire)};
    for (size_t i = 0; i < kPlayerColumns.size(); ++i)
        AppendLine(GetPageControl(kPlayerColumns[i]), texts[i]);
}

void CUIMainMenu::SetPlayerReady(int32_t iRow, bool bReady)
{
    if (m_menuActual == kPageSession)
        SetLine(GetPageControl(kColumnReady), iRow, YesNo(bReady, "SI", "NO"));
}

// The page test matters because L_PW is also a column in the list of games: without it, an empire
// name could overwrite the password mark there.
void CUIMainMenu::SetPlayerEmpire(int32_t iRow, uint32_t uEmpire)
{
    if (m_menuActual == kPageSession)
        SetLine(GetPageControl(kColumnEmpire), iRow, EmpireName(uEmpire));
}

void CUIMainMenu::RemovePlayerRow(int32_t iRow)
{
    if (m_menuActual != kPageSession)
        return;
    for (const uint32_t uColumn : kPlayerColumns)
        RemoveLine(GetPageControl(uColumn), iRow);
}

// With the name, "Ana" and "hola" give "Ana : hola"; without it, the text stands alone and player
// is ignored. Outside the session page the line is dropped.
void CUIMainMenu::AddChatLine(const std::string& player, const std::string& text, bool bWithName)
{
    if (m_menuActual == kPageSession)
        AppendLine(GetPageControl(kChatList), bWithName ? player + " : " + text : text);
}

void CUIMainMenu::AddChatLine(const std::string& text)
{
    AddChatLine(std::string(), text, false);
}

// The kind is stored before the box is activated, since OnUIMessage sends it back as the sender on
// acceptance. If the box is not found, the stored kind stays as it was.
void CUIMainMenu::ShowMenuMessageBox(const StrHandle& hText, const StrHandle& hCaption, uint32_t uKind)
{
    m_pMsgBox = dynamic_cast<CUIC_MessageBox*>(GetControl(FourCC("MSGB")));
    if (m_pMsgBox == nullptr)
        return;
    m_tipoBox = uKind;
    m_pMsgBox->SetCaption(hCaption, 0);
    m_pMsgBox->SetText(hText);
    m_pMsgBox->SetActive(true);
}

// On another page both arguments keep the caller's values. On the right one the flag is true
// unless CB_L is the current option, so a missing group or no current option also gives true.
void CUIMainMenu::GetPlayerSettings(std::string& name, bool& bFlag) const
{
    if (m_menuActual != kPageMultiplayer)
        return;
    name = EditText(GetPageControl(FourCC("EB_N")));
    bFlag = true;
    const auto* pGroup = dynamic_cast<const CUIC_GestorOpciones*>(GetPageControl(FourCC("G_CB")));
    if (pGroup != nullptr && pGroup->GetCurrent() != nullptr &&
        pGroup->GetCurrent()->m_uFliID == FourCC("CB_L"))
        bFlag = false;
}

// The results are cleared first, so a wrong page gives row -1 and no password. A missing password
// field does the same, even if a game is selected.
void CUIMainMenu::GetJoinSelection(int32_t& iRow, std::string& password) const
{
    iRow = -1;
    password.clear();
    if (m_menuActual != kPageJoin)
        return;
    CUIC* pPassword = GetPageControl(FourCC("EDPW"));
    if (pPassword == nullptr)
        return;
    password = EditText(pPassword);
    iRow = m_idxGameSelected;
}

void CUIMainMenu::GetCreateSettings(std::string& gameName, std::string& password) const
{
    gameName.clear();
    password.clear();
    if (m_menuActual != kPageCreate)
        return;
    CUIC* pName = GetPageControl(FourCC("E_GN"));
    CUIC* pPassword = GetPageControl(FourCC("E_PW"));
    // Both fields must be there before either is read, so the caller gets both texts or two empty
    // ones.
    if (pName == nullptr || pPassword == nullptr)
        return;
    gameName = EditText(pName);
    password = EditText(pPassword);
}

// Taking the text also clears the field, so a second call does not deliver the same line again.
// The text has to be read before ClearText.
void CUIMainMenu::TakeChatInput(std::string& text)
{
    text.clear();
    auto* pEdit = dynamic_cast<CUIC_EditBox*>(GetPageControl(FourCC("E_CH")));
    if (pEdit == nullptr)
        return;
    text = Narrow(pEdit->GetEditText());
    pEdit->ClearText();
}

#include "platform/Safeguards.h"
