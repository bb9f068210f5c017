// The campaign set-up page: showing the stored choices, taking the player's, and the load dialog.
#include "frontend/menu/DlgConfiguraCampana.h"

#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuego.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "frontend/menu/DlgCargaPartida.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include <array>

namespace
{
// Shows the victory objective, the difficulty and the two help settings held in
// svcDatosArranque::m_SConfigCampana, and writes the player's clicks straight back to that record,
// so there is no separate copy to accept or cancel. SetActive carries the record into the
// controls; OnChildMessage goes the other way and then, in most cases, passes the message on.
// Start also creates a load dialog, which the kCargar button opens and which is closed along with
// the page. ShowVictoria is shared by both directions, so the check box and its text stay in step.
constexpr uint32_t kVictoria = FourCC("VICT");
constexpr uint32_t kTotal = FourCC("B_TV");
constexpr uint32_t kPuntos = FourCC("B_SV");
constexpr uint32_t kTextoVictoria = FourCC("WTIM");
constexpr uint32_t kDificultad = FourCC("DIFF");
constexpr std::array<uint32_t, 3> kDificultades = {FourCC("B_DE"), FourCC("B_DM"), FourCC("B_DH")};
constexpr uint32_t kTooltip = FourCC("B_TT");
constexpr uint32_t kAsistente = FourCC("B_SA");
constexpr uint32_t kCargar = FourCC("B_CP");
constexpr uint32_t kEmpezar = FourCC("LCCO");
constexpr uint32_t kEnlaceCarga = FourCC("LOAD");
constexpr uint32_t kIdCarga = FourCC("DLCP");
} // namespace

// Without a process tree both services stay null; SetActive and OnChildMessage test for that
// before using them.
CUIC_DlgConfiguraCampana::CUIC_DlgConfiguraCampana(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (CProcTree* pTree = GetTree())
    {
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pEstadoJuego = pTree->FindService<CEstadoJuego>();
    }
}

bool CUIC_DlgConfiguraCampana::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    m_pCargaPartida = CreateChildControl<CUIC_DlgCargaPartida>("UIC_DLGCARGARPARTIDA", this);
    if (m_pCargaPartida == nullptr)
        return false;
    // The ids are set before the dialog starts. m_uFliIDCarga gets kEmpezar, the sender that
    // OnChildMessage rewrites to kEnlaceCarga when it arrives with a button release.
    m_pCargaPartida->m_uFliID = kIdCarga;
    m_pCargaPartida->m_uFliIDCarga = kEmpezar;
    CSBNode defs;
    if (!defs.LoadFile(StrHandle(kDefsCarga)))
    {
        platform::LogLine(std::string("campaign set-up: \"") + kDefsCarga + "\" could not be read");
        return false;
    }
    if (!m_pCargaPartida->Start(defs))
    {
        platform::LogLine(std::string("campaign set-up: the load dialog of \"") + kDefsCarga + "\" did not start");
        return false;
    }
    // The dialog starts with the page but stays inactive until kCargar is released.
    m_pCargaPartida->SetActive(false);
    return true;
}

void CUIC_DlgConfiguraCampana::Stop()
{
    // Cleared before the base class stops, so a SetActive(false) from then on finds null and does
    // not touch the dialog.
    m_pCargaPartida = nullptr;
    CUIC_Dialogo::Stop();
}

// Needs m_pDatosArranque to be set; both callers check it first. The stored value 1 stands for
// kTotal and 2 for kPuntos; any other value leaves the box and the text as they were.
void CUIC_DlgConfiguraCampana::ShowVictoria()
{
    auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kVictoria));
    auto* pTexto = dynamic_cast<CUIC_WrapText*>(GetControl(kTextoVictoria));
    const uint32_t uVictoria = m_pDatosArranque->m_SConfigCampana.Victoria;
    if (uVictoria != 1 && uVictoria != 2)
        return;
    if (pGrupo != nullptr)
        pGrupo->Check(uVictoria == 1 ? kTotal : kPuntos, false);
    if (pTexto != nullptr)
        pTexto->SetText(StrHandle(uVictoria == 1 ? "LTEXT_UI_MAINMENU_OBJETIVO_VICTORIATOTAL"
                                                 : "LTEXT_UI_MAINMENU_OBJETIVO_VICTORIAPUNTOS"));
}

void CUIC_DlgConfiguraCampana::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // The load dialog opens over this page only; it goes with it.
    if (!bActive && m_pCargaPartida != nullptr && m_pCargaPartida->IsActive())
        m_pCargaPartida->SetActive(false);
    if (!bActive || m_pDatosArranque == nullptr)
        return;
    m_pDatosArranque->m_uFlagTutoriales = 0;
    // Only the load dialog names a saved game, just before the page is left; none is left over from an
    // earlier visit.
    m_pDatosArranque->m_SGameLoading.hFile = StrHandle();
    ShowVictoria();
    const svcDatosArranque::SConfigCampana& config = m_pDatosArranque->m_SConfigCampana;
    if (auto* pTooltip = dynamic_cast<CUIC_CheckBox*>(GetControl(kTooltip)))
        pTooltip->SetChecked(config.bAyudaTooltip);
    if (auto* pAsistente = dynamic_cast<CUIC_CheckBox*>(GetControl(kAsistente)))
        pAsistente->SetChecked(config.bAyudaAsistente);
    if (auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kDificultad)))
    {
        // Dif is an index into kDificultades, so 0 to 2 tick a box. A stored 3 or more unticks the
        // group instead of reading past the array.
        if (config.Dif < kDificultades.size())
            pGrupo->Check(kDificultades[config.Dif], false);
        else
            pGrupo->UncheckAll();
    }
}

void CUIC_DlgConfiguraCampana::OnChildMessage(sUIMsg& msg)
{
    // With no start-up data there is nowhere to store a choice, so the page only relays the
    // message.
    if (m_pDatosArranque == nullptr)
    {
        SendMessage(msg);
        return;
    }
    svcDatosArranque::SConfigCampana& config = m_pDatosArranque->m_SConfigCampana;
    if (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED)
    {
        if (msg.uSender == kAsistente || msg.uSender == kTooltip)
        {
            const auto* pBox = dynamic_cast<const CUIC_CheckBox*>(GetControl(msg.uSender));
            // A control that is missing or is not a check box counts as unticked.
            const bool bChecked = pBox != nullptr && pBox->IsChecked();
            (msg.uSender == kAsistente ? config.bAyudaAsistente : config.bAyudaTooltip) = bChecked;
        }
        else if (msg.uSender == kDificultad)
        {
            // Param(1) carries the id of the box pushed inside the group. Its position is what
            // gets stored: the third id gives Dif = 2, the same index SetActive reads back. An
            // unknown id changes nothing.
            for (uint32_t i = 0; i < kDificultades.size(); ++i)
                if (msg.Param(1) == kDificultades[i])
                {
                    config.Dif = i;
                    if (auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kDificultad)))
                        pGrupo->Check(kDificultades[i], false);
                }
        }
        else if (msg.uSender == kVictoria && (msg.Param(1) == kTotal || msg.Param(1) == kPuntos))
        {
            config.Victoria = msg.Param(1) == kTotal ? 1 : 2;
            ShowVictoria();
        }
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE)
    {
        // Done for any button release, before the sender is looked at, so the campaign state
        // already holds the objective when the load dialog opens or the receiver gets the message.
        if (m_pEstadoJuego != nullptr)
            m_pEstadoJuego->m_ModoJuego = config.Victoria;
        if (msg.uSender == kCargar)
        {
            if (m_pCargaPartida != nullptr)
                m_pCargaPartida->SetActive(true);
            // Opening the load dialog is handled here, so the receiver does not hear of this
            // button.
            return;
        }
        if (msg.uSender == kEmpezar)
        {
            // A copy is sent, so the caller's message keeps its own sender.
            sUIMsg load = msg;
            load.uSender = kEnlaceCarga;
            SendMessage(load);
            return;
        }
    }
    SendMessage(msg);
}
