// The create-network-game page.
#include "frontend/lobby/DlgMultijugadorCrear.h"

#include "app/services/DatosArranque.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "frontend/lobby/LobbyText.h"
#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_Spin.h"
#include "ui/framework/windows/UIC_MessageBox.h"

namespace
{
// Reads the form when the create button is released, stores it in the start-up data and tries to
// host a session with it. The owner receives the button's message once hosting has succeeded, so
// that message means a session exists; a failure shows the error box and keeps the page open.
// Without start-up data the click is passed on and nothing is hosted.
constexpr uint32_t kMNPC = FourCC("MNPC");
constexpr uint32_t kEBNI = FourCC("EBNI");
constexpr uint32_t kEBNP = FourCC("EBNP");
constexpr uint32_t kEBPA = FourCC("EBPA");
constexpr uint32_t kSPNJ = FourCC("SPNJ");
constexpr uint32_t kOMCR = FourCC("OMCR");
} // namespace

CUIC_DlgMultijugadorCrear::CUIC_DlgMultijugadorCrear(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
}

void CUIC_DlgMultijugadorCrear::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // Each visit begins with the error box hidden, after the dialog itself has been activated.
    if (bActive)
        if (CUIC* pError = GetControl(kMNPC))
            pError->SetActive(false);
}

void CUIC_DlgMultijugadorCrear::ShowError(const char* pszKey)
{
    CUIC* pControl = GetControl(kMNPC);
    // The text needs a real message box, but a control of another type is still shown.
    if (auto* pBox = dynamic_cast<CUIC_MessageBox*>(pControl))
        pBox->SetText(GetLocalizedText(StrHandle(pszKey)));
    if (pControl != nullptr)
        pControl->SetActive(true);
}

void CUIC_DlgMultijugadorCrear::OnChildMessage(sUIMsg& msg)
{
    // Forwarded as they came: the dialog's own handling would close the page on its error box's close.
    if (msg.uMsg != MSG_GAME_BUTTON_RELEASE || msg.uSender != kOMCR || m_pDatosArranque == nullptr)
    {
        SendMessage(msg);
        return;
    }
    // Kept before any check: the page shows them again after a failure.
    svcDatosArranque& datos = *m_pDatosArranque;
    datos.hNombreJugadorRed = EditBoxText(GetControl(kEBNI));
    datos.hNombrePartidaRed = EditBoxText(GetControl(kEBNP));
    datos.hPasswordPartidaRed = EditBoxText(GetControl(kEBPA));
    const auto* pSpin = dynamic_cast<const CUIC_Spin*>(GetControl(kSPNJ));
    // A missing spin control counts as 0 players, and the next line turns a negative value into 0
    // as well.
    const int32_t iJugadores = pSpin != nullptr ? pSpin->GetValue() : 0;
    datos.uMaxJugadoresRed = iJugadores > 0 ? static_cast<uint32_t>(iJugadores) : 0;
    // Both names are required; the password may stay empty.
    if (IsEmptyText(datos.hNombrePartidaRed) || IsEmptyText(datos.hNombreJugadorRed))
    {
        ShowError("LTEXT_UI_MAINMENU_MP_NO_PARAMETROS");
        return;
    }
    CNetPeer* pPeer = GetNetPeer();
    pPeer->SetPlayerName(datos.hNombreJugadorRed);
    // An empty password is handed over as a default handle instead of as empty text.
    const StrHandle hPassword = IsEmptyText(datos.hPasswordPartidaRed) ? StrHandle() : datos.hPasswordPartidaRed;
    if (pPeer->Host(datos.hNombrePartidaRed, hPassword, datos.uMaxJugadoresRed))
        SendMessage(msg);
    else
        ShowError("LTEXT_UI_MAINMENU_MP_NO_PUEDE_CREAR");
}

#include "platform/Safeguards.h"
