// The news window: the pressed page check box decides which of the three pages is shown and active.
#include "campaign_screens/news/UIC_DlgNoticias.h"

#include "campaign_screens/news/UIC_DlgNoticiasDiplomacia.h"
#include "campaign_screens/news/UIC_DlgNoticiasEconomia.h"
#include "campaign_screens/news/UIC_DlgNoticiasJuego.h"
#include "core/runtime/FourCC.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include "platform/Safeguards.h"

namespace
{
// Runs the news window as a switch between three pages. Start takes the pages out of the dialog's
// own control list, so from then on this class alone shows, activates and refreshes them. The id
// of the last pressed check box is the shared state: a press stores it, and Resume and SetActive
// read it back to restore the same page. Showing and activating are separate steps, and a page
// change needs both.
const uint32_t kCBNW = FourCC("CBNW");
const uint32_t kCBEC = FourCC("CBEC");
const uint32_t kCBDI = FourCC("CBDI");
const uint32_t kG_CB = FourCC("G_CB");
const uint32_t kOPVO = FourCC("OPVO");
} // namespace

void MostrarPagina(CUIC* pPagina, bool bMostrar)
{
    if (pPagina == nullptr)
        return;
    if (bMostrar)
        pPagina->Resume();
    else
        pPagina->Suspend();
}

void ActivarPagina(CUIC* pPagina, bool bActivo)
{
    if (pPagina != nullptr)
        pPagina->SetActive(bActivo);
}

bool CUIC_DlgNoticias::Start(const CSBNode& params)
{
    // Gives the remembered page its first value, before the base start can lead to a call that
    // reads it.
    m_uCheckBoxPulsado = kCBNW;
    const bool bOk = CUIC_Dialogo::Start(params);
    m_pDlgNoticias = TomarPagina<CUIC_DlgNoticiasJuego>(*this, FourCC("NEWS"));
    m_pDlgEconomia = TomarPagina<CUIC_DlgNoticiasEconomia>(*this, FourCC("ECON"));
    m_pDlgDiplomacia = TomarPagina<CUIC_DlgNoticiasDiplomacia>(*this, FourCC("DIPL"));
    return bOk;
}

void CUIC_DlgNoticias::Stop()
{
    // The pointers are dropped before the base class stops, so nothing run from there reaches a
    // page through them.
    m_pDlgNoticias = nullptr;
    m_pDlgEconomia = nullptr;
    m_pDlgDiplomacia = nullptr;
    CUIC_Dialogo::Stop();
}

void CUIC_DlgNoticias::Resume()
{
    CUIC_Dialogo::Resume();
    ShowPage(m_uCheckBoxPulsado);
}

void CUIC_DlgNoticias::ShowPage(uint32_t uCheckBox)
{
    if (uCheckBox != kCBNW && uCheckBox != kCBEC && uCheckBox != kCBDI)
        return;
    MostrarPagina(m_pDlgNoticias, uCheckBox == kCBNW);
    MostrarPagina(m_pDlgEconomia, uCheckBox == kCBEC);
    MostrarPagina(m_pDlgDiplomacia, uCheckBox == kCBDI);
}

void CUIC_DlgNoticias::ActivatePage(uint32_t uCheckBox)
{
    if (uCheckBox != kCBNW && uCheckBox != kCBEC && uCheckBox != kCBDI)
        return;
    ActivarPagina(m_pDlgNoticias, uCheckBox == kCBNW);
    ActivarPagina(m_pDlgEconomia, uCheckBox == kCBEC);
    ActivarPagina(m_pDlgDiplomacia, uCheckBox == kCBDI);
}

void CUIC_DlgNoticias::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        // The pages are no longer in the dialog's list, so each has to be told here. The
        // remembered check box stays as it is for the next activation.
        ActivarPagina(m_pDlgEconomia, false);
        ActivarPagina(m_pDlgDiplomacia, false);
        ActivarPagina(m_pDlgNoticias, false);
        return;
    }
    ShowPage(m_uCheckBoxPulsado);
    ActivatePage(m_uCheckBoxPulsado);
    if (auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kG_CB)); pGrupo != nullptr)
        pGrupo->Check(m_uCheckBoxPulsado, false);
    // Hidden pages are refreshed too, because a later check box press only shows and activates a
    // page without refreshing it.
    if (m_pDlgNoticias != nullptr)
        m_pDlgNoticias->Refresh();
    if (m_pDlgEconomia != nullptr)
        m_pDlgEconomia->Refresh();
    if (m_pDlgDiplomacia != nullptr)
        m_pDlgDiplomacia->Refresh();
}

void CUIC_DlgNoticias::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED && msg.uSender == kG_CB)
    {
        m_uCheckBoxPulsado = msg.Param(1);
        ShowPage(m_uCheckBoxPulsado);
        ActivatePage(m_uCheckBoxPulsado);
        return;
    }
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kOPVO)
    {
        // The release of this button is rewritten in place as a close request in the window's own
        // name, then sent on below like any other message.
        msg.uMsg = MSG_GAME_CLOSE_DIALOGO;
        msg.uSender = m_uFliID;
    }
    SendMessage(msg);
}
