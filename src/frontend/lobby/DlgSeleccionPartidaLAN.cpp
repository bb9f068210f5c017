// The LAN games page.
#include "frontend/lobby/DlgSeleccionPartidaLAN.h"

#include "app/services/DatosArranque.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "frontend/lobby/LobbyText.h"
#include "net/NetPeer.h"
#include "platform/Clock.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/windows/UIC_MessageBox.h"

#include <string>

namespace
{
// Asks the net peer for hosts, shows one line per session found and connects to the selected one.
// Refresh fills the list and m_Sesiones side by side; a selected line is turned into a session
// index through its key and stored in the start-up data, where the join button's handler reads it
// back. The name and password boxes write to the same start-up data on each edit. While the error
// box MNPU is active, the timed refresh pauses and both text boxes stay disabled.
constexpr uint32_t kLISTPartidaLAN = FourCC("LIST");
constexpr uint32_t kNICK = FourCC("NICK");
constexpr uint32_t kPASS = FourCC("PASS");
constexpr uint32_t kOMLC = FourCC("OMLC");
constexpr uint32_t kOMLX = FourCC("OMLX");
constexpr uint32_t kMNPU = FourCC("MNPU");

// A null control or one of another type is passed over, because the cast gives null for both.
void ShowInBox(CUIC* pControl, const StrHandle& hText)
{
    if (auto* pEdit = dynamic_cast<CUIC_EditBox*>(pControl))
        pEdit->SetTextHandle(IsEmptyText(hText) ? StrHandle("") : hText);
}
} // namespace

CUIC_DlgSeleccionPartidaLAN::CUIC_DlgSeleccionPartidaLAN(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
}

bool CUIC_DlgSeleccionPartidaLAN::IsErrorShowing() const
{
    const CUIC* pError = GetControl(kMNPU);
    return pError != nullptr && pError->IsActive();
}

void CUIC_DlgSeleccionPartidaLAN::EnableBoxes(bool bEnable)
{
    for (uint32_t uId : {kNICK, kPASS})
        if (CUIC* pBox = GetControl(uId))
            pBox->Enable(bEnable);
}

// Nothing recomputes the button's state on its own, so Refresh, a line selection and an edit of
// the name each call this after their change.
void CUIC_DlgSeleccionPartidaLAN::UpdateJoinButton()
{
    auto* pList = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLISTPartidaLAN));
    const bool bNombre = m_pDatosArranque != nullptr && !IsEmptyText(m_pDatosArranque->hNombreJugador);
    if (CUIC* pJoin = GetControl(kOMLC))
        pJoin->Enable(bNombre && pList != nullptr && pList->GetSelected() >= 0);
}

void CUIC_DlgSeleccionPartidaLAN::Refresh()
{
    auto* pList = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLISTPartidaLAN));
    if (pList != nullptr)
        pList->RemoveAll();
    // Goes together with the lines, because each entry refers to its line by key.
    m_Sesiones.clear();
    CNetPeer* pPeer = GetNetPeer();
    // The search's answer does not matter: the list shows whatever the peer found.
    pPeer->EnumHosts(StrHandle("255.255.255.255"));
    const uint32_t uCount = pPeer->GetSessionCount();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const CNetSessionInfo info = pPeer->GetSessionInfoAt(i);
        // A session "Ana" for 4 players reads "Ana (4)". A null name is replaced by an empty one,
        // since a std::string must not be built from a null pointer.
        const std::string line = std::string(info.m_Name.Text() != nullptr ? info.m_Name.Text() : "") + " (" +
                                 std::to_string(info.m_uMaxPlayers) + ")";
        // The line's key and the peer's index are separate numbers; storing both lets a selected
        // line be traced to the index that Connect takes. Without a list the key is -1.
        const int32_t iClave = pList != nullptr ? pList->AddText(StrHandle(line.c_str()), false) : -1;
        m_Sesiones.push_back({iClave, static_cast<int32_t>(i), info.m_Name});
    }
    UpdateJoinButton();
    if (pList != nullptr)
        pList->ResetScroll();
}

void CUIC_DlgSeleccionPartidaLAN::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // On deactivation the button stays disabled; on activation Refresh decides its state again.
    if (CUIC* pJoin = GetControl(kOMLC))
        pJoin->Enable(false);
    if (!bActive)
        return;
    Refresh();
    if (m_pDatosArranque != nullptr)
    {
        if (IsEmptyText(m_pDatosArranque->hNombreJugador))
            m_pDatosArranque->hNombreJugador = StrHandle("");
        if (IsEmptyText(m_pDatosArranque->hPasswdJugador))
            m_pDatosArranque->hPasswdJugador = StrHandle("");
        ShowInBox(GetControl(kNICK), m_pDatosArranque->hNombreJugador);
        ShowInBox(GetControl(kPASS), m_pDatosArranque->hPasswdJugador);
    }
    // Refresh has just searched, so the interval starts anew here and the next timed search comes
    // kRefrescoMs later.
    m_dwLastUpdate = platform::TimeGetTime();
    if (CUIC* pError = GetControl(kMNPU))
        pError->SetActive(false);
}

void CUIC_DlgSeleccionPartidaLAN::Update()
{
    const uint32_t uNow = platform::TimeGetTime();
    // The unsigned difference holds across a wrap of the clock: from 0xFFFFFFF0 to 0x00000010 it
    // gives 32 ms.
    if (uNow - m_dwLastUpdate >= kRefrescoMs)
    {
        // The time moves on even when the refresh below is skipped, so after the error box closes
        // the next search can take up to a full interval.
        m_dwLastUpdate = uNow;
        if (IsActive() && !IsErrorShowing())
            Refresh();
    }
    // Checked on every update, so the boxes a failed join disabled come back once the error box is
    // no longer active.
    if (!IsErrorShowing())
        EnableBoxes(true);
}

void CUIC_DlgSeleccionPartidaLAN::Suspend()
{
    if (auto* pList = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLISTPartidaLAN)))
        pList->RemoveAll();
    m_Sesiones.clear();
    CUIC_Dialogo::Suspend();
}

void CUIC_DlgSeleccionPartidaLAN::OnChildMessage(sUIMsg& msg)
{
    const bool bPulsado = msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED;
    if (bPulsado)
    {
        // OMLX is passed on without conditions; a press of any other button except OMLC ends here.
        if (msg.uSender == kOMLX)
            SendMessage(msg);
        if (msg.uSender != kOMLC || m_pDatosArranque == nullptr)
            return;
        CNetPeer* pPeer = GetNetPeer();
        // Set ahead of Connect, so that the peer has the name when it joins.
        pPeer->SetPlayerName(m_pDatosArranque->hNombreJugador);
        const StrHandle& hPassword = m_pDatosArranque->hPasswdJugador;
        const int32_t iSesion = m_pDatosArranque->un.m_SUnirseLAN.iNumSesion;
        // A negative index means no session and leads straight to the error box without a
        // connection attempt. An empty password goes out as a default-constructed handle, not as a
        // handle to empty text.
        if (iSesion >= 0 &&
            pPeer->Connect(static_cast<uint32_t>(iSesion), IsEmptyText(hPassword) ? StrHandle() : hPassword))
        {
            SendMessage(msg);
            return;
        }
        // Reached only when the join failed. The OMLC message is not passed on in this case, so
        // the page reports the failure itself.
        EnableBoxes(false);
        CUIC* pError = GetControl(kMNPU);
        if (auto* pBox = dynamic_cast<CUIC_MessageBox*>(pError))
            pBox->SetText(GetLocalizedText(StrHandle("LTEXT_UI_MAINMENU_MP_NO_PUEDE_UNIRSE")));
        if (pError != nullptr)
            pError->SetActive(true);
        return;
    }
    if (msg.uMsg == CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT && msg.uSender == kLISTPartidaLAN)
    {
        // Reset first, so that a key matching no session leaves -1 and not the previous choice.
        m_SesionSel.m_iNumSesion = -1;
        m_SesionSel.m_hstrNombre = StrHandle("");
        const auto* pList = dynamic_cast<const CUIC_ListBoxText*>(GetControl(kLISTPartidaLAN));
        const int32_t iLinea = pList != nullptr ? pList->GetSelected() : -1;
        if (iLinea >= 0)
        {
            UpdateJoinButton();
            const int32_t iClave = pList->GetKeyOfLine(iLinea);
            for (const sSesion& sesion : m_Sesiones)
                if (sesion.m_iClave == iClave)
                    m_SesionSel = sesion;
            if (m_pDatosArranque != nullptr)
            {
                m_pDatosArranque->un.m_SUnirseLAN.iNumSesion = m_SesionSel.m_iNumSesion;
                m_pDatosArranque->un.m_SUnirseLAN.hszNombreSesionLAN = m_SesionSel.m_hstrNombre;
            }
        }
    }
    else if (msg.uMsg == MSG_EDITBOX_TEXT_CHANGED_CHAR && m_pDatosArranque != nullptr)
    {
        if (msg.uSender == kNICK)
        {
            m_pDatosArranque->hNombreJugador = EditBoxText(GetControl(kNICK));
            UpdateJoinButton();
        }
        else if (msg.uSender == kPASS)
            m_pDatosArranque->hPasswdJugador = EditBoxText(GetControl(kPASS));
    }
    // Selections and edits are passed on after being handled here; button messages have already
    // returned above.
    SendMessage(msg);
}

#include "platform/Safeguards.h"
