// The economy page: the pressed check box decides which graph page shows.
#include "campaign_screens/news/UIC_DlgNoticiasEconomia.h"

#include "campaign_screens/news/UIC_DlgNoticias.h"
#include "campaign_screens/news/UIC_DlgNoticiasEconomiaAnual.h"
#include "campaign_screens/news/UIC_DlgNoticiasEconomiaGlobal.h"
#include "core/runtime/FourCC.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include "platform/Safeguards.h"

namespace
{
// Keeps one remembered check box id and compares it with CBEA (annual) and CBEG (global) to pick
// between two child pages found at Start. The annual page is the first choice; a push in the GCBE
// group replaces the id, then shows and activates the matching page. Resume and SetActive apply
// the id again, so the choice outlasts a period of inactivity.
const uint32_t kCBEA = FourCC("CBEA");
const uint32_t kCBEG = FourCC("CBEG");
const uint32_t kGCBE = FourCC("GCBE");
} // namespace

bool CUIC_DlgNoticiasEconomia::Start(const CSBNode& params)
{
    // Set before the base start, so the remembered id already names a page when the dialog is
    // resumed or activated.
    m_uCheckBoxPulsado = kCBEA;
    const bool bOk = CUIC_Dialogo::Start(params);
    m_pDlgEconomiaAnual = TomarPagina<CUIC_DlgNoticiasEconomiaAnual>(*this, FourCC("ECO2"));
    m_pDlgEconomiaGlobal = TomarPagina<CUIC_DlgNoticiasEconomiaGlobal>(*this, FourCC("ECO1"));
    return bOk;
}

void CUIC_DlgNoticiasEconomia::Stop()
{
    m_pDlgEconomiaAnual = nullptr;
    m_pDlgEconomiaGlobal = nullptr;
    CUIC_Dialogo::Stop();
}

void CUIC_DlgNoticiasEconomia::Resume()
{
    CUIC_Dialogo::Resume();
    ShowPage(m_uCheckBoxPulsado);
}

void CUIC_DlgNoticiasEconomia::ShowPage(uint32_t uCheckBox)
{
    // An id of neither box leaves both pages as they were; without this test both comparisons
    // below would be false and both pages would be hidden.
    if (uCheckBox != kCBEA && uCheckBox != kCBEG)
        return;
    MostrarPagina(m_pDlgEconomiaAnual, uCheckBox == kCBEA);
    MostrarPagina(m_pDlgEconomiaGlobal, uCheckBox == kCBEG);
}

void CUIC_DlgNoticiasEconomia::ActivatePage(uint32_t uCheckBox)
{
    if (uCheckBox != kCBEA && uCheckBox != kCBEG)
        return;
    ActivarPagina(m_pDlgEconomiaAnual, uCheckBox == kCBEA);
    ActivarPagina(m_pDlgEconomiaGlobal, uCheckBox == kCBEG);
}

void CUIC_DlgNoticiasEconomia::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        // Both pages go inactive, but the remembered id stays for the next activation.
        ActivarPagina(m_pDlgEconomiaAnual, false);
        ActivarPagina(m_pDlgEconomiaGlobal, false);
        return;
    }
    ShowPage(m_uCheckBoxPulsado);
    ActivatePage(m_uCheckBoxPulsado);
    if (auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kGCBE)); pGrupo != nullptr)
        pGrupo->Check(m_uCheckBoxPulsado, false);
}

void CUIC_DlgNoticiasEconomia::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED && msg.uSender == kGCBE)
    {
        m_uCheckBoxPulsado = msg.Param(1);
        ShowPage(m_uCheckBoxPulsado);
        ActivatePage(m_uCheckBoxPulsado);
        return;
    }
    SendMessage(msg);
}

void CUIC_DlgNoticiasEconomia::Refresh()
{
    if (m_pDlgEconomiaAnual != nullptr)
        m_pDlgEconomiaAnual->Refresh();
    if (m_pDlgEconomiaGlobal != nullptr)
        m_pDlgEconomiaGlobal->Refresh();
}
