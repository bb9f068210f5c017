// The load dialog: its messages, the load confirmation and the hand-over to the loading mode.
#include "frontend/menu/DlgCargaPartida.h"

#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuego.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "platform/Log.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/UIC_ListBox.h"

namespace
{
// Lets the player load or delete a saved game picked from a list. Buttons, list and boxes report
// to OnChildMessage, which acts at once or opens a confirmation box, whose answer comes back as
// MSG_GAME_CLOSE_DIALOGO. Load stores the file and the mode of origin in svcDatosArranque, then
// asks svcGestorModos for the loading mode. SaveInActTurn decides whether a load has to be
// confirmed first.
constexpr uint32_t kSalirCarga = FourCC("OCPX");
constexpr uint32_t kCargarPartida = FourCC("OCPL");
constexpr uint32_t kBorrarCarga = FourCC("OCPB");
constexpr uint32_t kCajaBorrar = FourCC("MBCB");
constexpr uint32_t kCajaCargar = FourCC("MBCC");
constexpr uint32_t kModoCarga = FourCC("GELO");
constexpr uint32_t kCargarFlags = 0xC0000004;
constexpr uint32_t kRespuestaBorrarCarga = CUIC_Dialogo::BUTTON_ADDED_FIRST;
} // namespace

CUIC_DlgCargaPartida::CUIC_DlgCargaPartida(CProc* pParent) : CUIC_DlgListaPartidas(pParent)
{
    if (CProcTree* pTree = GetTree())
    {
        // A service that is not found leaves its pointer null, so AskLoad and Load test the
        // pointers before using them.
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pCommonMB = pTree->FindService<svcCommonMB>();
        m_pGameMode = pTree->FindService<IGameMode>();
    }
}

bool CUIC_DlgCargaPartida::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params) || !StartLista(params))
        return false;
    m_pMBBorrar = GetControl(kCajaBorrar);
    // The deletion box is a control of this dialog, and the start fails without it; the load box
    // comes from svcCommonMB instead.
    return m_pMBBorrar != nullptr;
}

void CUIC_DlgCargaPartida::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (bActive)
        FillList();
    else
    {
        EmptyList();
        ClearInfo();
    }
    // Hidden on showing as well as on leaving, so a box left open does not come back with the
    // dialog.
    if (m_pMBBorrar != nullptr)
        m_pMBBorrar->SetActive(false);
}

bool CUIC_DlgCargaPartida::SaveInActTurn() const
{
    // With no game state the answer is false, which leads to the confirmation.
    return m_pEstadoJuego != nullptr && m_pEstadoJuego->GetDatosMapa().m_bSaveInActTurn;
}

void CUIC_DlgCargaPartida::AskLoad()
{
    if (m_pCommonMB == nullptr)
        return;
    m_pCommonMB->ShowMessageBoxSmall(this, kCajaCargar, StrHandle("LTEXT_UI_LOAD_GAME"),
                                     StrHandle("LTEXT_UI_LOAD_CONFIRMATION"), svcCommonMB::MB_NORMAL,
                                     kCargarFlags, {}, CUIC_Bitmap::sUICBitmapInitParams());
}

bool CUIC_DlgCargaPartida::Load()
{
    // The selection is read when the load happens, not when the question was asked; with nothing
    // selected there is no load.
    const sClaveFich* pClave = Selected();
    if (pClave == nullptr || m_pDatosArranque == nullptr || m_pGestorModos == nullptr)
        return false;
    // Both fields are filled before the mode change is requested, and they keep their values if it
    // is refused.
    m_pDatosArranque->m_SGameLoading.hFile = StrHandle(std::string_view(pClave->m_nombreFich));
    const uint32_t uModo = m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0;
    m_pDatosArranque->m_SGameLoading.uIDModoOrigen = uModo;
    // The switch waits for the end of the step: this dialog belongs to the mode being left.
    if (!m_pGestorModos->RequestModeChange(uModo, kModoCarga))
    {
        platform::LogLine("load dialog: the loading mode was refused");
        return false;
    }
    return true;
}

// The boxes answer in Param(1): kRespuestaBorrarCarga deletes and BUTTON_YES loads, while another
// answer does nothing here. A message that fits no branch is not passed on.
void CUIC_DlgCargaPartida::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kSalirCarga)
    {
        // The dialog is already inactive when its receiver hears of the exit, and the message
        // keeps kSalirCarga as its sender.
        SetActive(false);
        SendMessage(msg);
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kCargarPartida)
    {
        if (!SaveInActTurn())
            AskLoad();
        else if (Load())
        {
            SetActive(false);
            // A copy under the sender m_uFliIDCarga lets the receiver tell an accepted load from
            // the exit button, while msg stays as it came.
            sUIMsg loaded = msg;
            loaded.uSender = m_uFliIDCarga;
            SendMessage(loaded);
        }
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kBorrarCarga)
        AskDelete(kCajaBorrar);
    else if (msg.uMsg == CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT ||
             msg.uMsg == CUIC_ListBox::MSG_GAME_LISTBOX_LINE_DBCLICK)
    {
        // This runs for a double click too, so the details of the selected game are shown before
        // the load or its question.
        if (const sClaveFich* pClave = Selected())
            ShowInfo(*pClave);
        if (msg.uMsg == CUIC_ListBox::MSG_GAME_LISTBOX_LINE_DBCLICK)
        {
            if (SaveInActTurn())
                Load();
            else
                AskLoad();
        }
    }
    else if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.uSender == kCajaBorrar &&
             msg.Param(1) == kRespuestaBorrarCarga)
        DeleteSelected();
    else if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.uSender == kCajaCargar && msg.Param(1) == BUTTON_YES)
        Load();
}
