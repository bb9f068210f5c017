// The quick-game dialog: the chosen option decides the battle type and the page that Continue leads to.
#include "frontend/menu/DlgPartidaRapida.h"

#include "app/services/DatosArranque.h"
#include "core/procs/ProcTree.h"

// Keeps the player's choice of battle and writes it as a number into the start data: 1 for land, 2
// for naval, and 0 on the release of 'OPVO'. The release of 'OPCO' is passed on under the id of
// the chosen option, so its receiver can tell the two battles apart. Without the start data
// service the choice still works but is not stored.
CUIC_DlgPartidaRapida::CUIC_DlgPartidaRapida(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
}

void CUIC_DlgPartidaRapida::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive || m_pDatosArranque == nullptr)
        return;
    // The stored number may have been set to 0 since, so each activation writes it again from the
    // choice the dialog has kept.
    if (m_uCheckBoxPulsado == kOptionLand)
        m_pDatosArranque->m_SPartidaRapida.TipoBatalla = 1;
    else if (m_uCheckBoxPulsado == kOptionNaval)
        m_pDatosArranque->m_SPartidaRapida.TipoBatalla = 2;
}

void CUIC_DlgPartidaRapida::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED && msg.uSender == FourCC("G_CB"))
    {
        const uint32_t uOption = msg.Param(1);
        if (uOption == kOptionLand || uOption == kOptionNaval)
        {
            m_uCheckBoxPulsado = uOption;
            if (m_pDatosArranque != nullptr)
                m_pDatosArranque->m_SPartidaRapida.TipoBatalla = uOption == kOptionLand ? 1 : 2;
        }
        return;
    }
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == FourCC("OPCO"))
        msg.uSender = m_uCheckBoxPulsado;
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == FourCC("OPVO") &&
             m_pDatosArranque != nullptr)
        m_pDatosArranque->m_SPartidaRapida.TipoBatalla = 0;
    CUIC_Dialogo::OnChildMessage(msg);
}

#include "platform/Safeguards.h"
