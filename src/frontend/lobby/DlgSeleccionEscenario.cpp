// The scenario selection page.
#include "frontend/lobby/DlgSeleccionEscenario.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/MapDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "frontend/lobby/FiltroTerreno.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"

#include <array>

namespace
{
// Keeps the province list, the selected province and the active filter in step with the page's
// controls. Resume sets filter 0, builds the list and then reads the selection; pressing a filter
// runs the same three steps with its own index, while selecting a line runs only the last. The
// order matters, because the selection is looked up through the keys that building the list fills.
// Accepting copies the selected province into the start-up data before the message is passed on.
constexpr uint32_t kLISTEscenario = FourCC("LIST");
constexpr uint32_t kW_IN = FourCC("W_IN");
constexpr uint32_t kFILT = FourCC("FILT");
constexpr uint32_t kOSSC = FourCC("OSSC");
constexpr uint32_t kOSSX = FourCC("OSSX");
constexpr std::array<uint32_t, 6> kBotones = {FourCC("B_TO"), FourCC("B_CO"), FourCC("B_DE"),
                                              FourCC("B_ME"), FourCC("B_HU"), FourCC("B_NE")};
// Parallel to kBotones: the button and the label at one position stand for the same filter, and
// that position is the filter number CFiltroTerreno::Admite takes, so B_CO and T_CO both mean 1,
// the coast. Reordering one array means reordering the other and EFiltro.
constexpr std::array<uint32_t, 6> kEtiquetas = {FourCC("T_TO"), FourCC("T_CO"), FourCC("T_DE"),
                                                FourCC("T_ME"), FourCC("T_HU"), FourCC("T_NE")};

/// The pair index of a filter button or label; -1 for any other control.
int32_t IndiceFiltro(uint32_t uId)
{
    for (size_t i = 0; i < kBotones.size(); ++i)
        if (kBotones[i] == uId || kEtiquetas[i] == uId)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace

CUIC_DlgSeleccionEscenario::CUIC_DlgSeleccionEscenario(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDefProvincias = pTree->FindService<svcDefProvincias>();
        m_pDefPaises = pTree->FindService<svcDefPaises>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
    }
}

void CUIC_DlgSeleccionEscenario::SetFiltro(uint32_t uIndice, uint32_t uId)
{
    m_Filtro = uIndice;
    for (uint32_t uEtiqueta : kEtiquetas)
        if (uEtiqueta != uId)
            if (auto* pEtiqueta = dynamic_cast<CUIC_Boton*>(GetControl(uEtiqueta)))
                pEtiqueta->Unselect();
    // An index outside the six pairs is still stored as the filter but has no control to mark.
    if (uIndice >= kBotones.size())
        return;
    // IndiceFiltro matches labels as well, so the id is compared with the button at the index
    // found: B_DE and T_DE both give 2, but only B_DE equals kBotones[2].
    const bool bDesdeBoton =
        IndiceFiltro(uId) >= 0 && kBotones[static_cast<size_t>(IndiceFiltro(uId))] == uId;
    if (bDesdeBoton)
    {
        if (auto* pEtiqueta = dynamic_cast<CUIC_Boton*>(GetControl(kEtiquetas[uIndice])))
            pEtiqueta->Select(false);
    }
    else if (auto* pFiltros = dynamic_cast<CUIC_GestorOpciones*>(GetControl(kFILT)))
    {
        pFiltros->SetCurrent(pFiltros->GetControl(kBotones[uIndice]));
    }
}

void CUIC_DlgSeleccionEscenario::UpdateSelection()
{
    auto* pLista = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLISTEscenario));
    m_PaisProvSel = pLista != nullptr ? LineaSeleccionada(*pLista, m_ClavesProv) : sPaisProv{};
    auto* pInfo = dynamic_cast<CUIC_WrapText*>(GetControl(kW_IN));
    if (pInfo == nullptr)
        return;
    // Cleared first, so that no earlier province's description stays when nothing is selected or
    // the province has no definition.
    pInfo->SetText(StrHandle(""));
    const sDefProvincia* pProv =
        m_pDefProvincias != nullptr ? m_pDefProvincias->GetDef(m_PaisProvSel.m_Prov) : nullptr;
    if (pProv != nullptr)
    {
        pInfo->SetText(pProv->hDesc);
        pInfo->ResetScroll();
    }
}

void CUIC_DlgSeleccionEscenario::ConstruirLista()
{
    auto* pLista = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLISTEscenario));
    if (pLista == nullptr || m_pDefPaises == nullptr || m_pDefProvincias == nullptr)
        return;
    // The chosen province stays chosen while the filter keeps it.
    const uint32_t uElegida = LineaSeleccionada(*pLista, m_ClavesProv).m_Prov;
    const CFiltroTerreno filtro(*m_pDefProvincias);
    const uint32_t uFiltro = m_Filtro;
    // This empties both the list and the keys, which is why the chosen province had to be read
    // beforehand.
    ConstruirListaProvincias(
        *m_pDefPaises, *m_pDefProvincias, sDefProvincia::UBICACION_TIERRA, *pLista, m_ClavesProv,
        [&filtro, uFiltro](const sDefProvincia& prov) { return filtro.Admite(uFiltro, prov); });
    // The position of a key serves as its line number, since the builder pushes one key for each
    // line it adds. Province 0 counts as no earlier choice.
    for (size_t i = 0; i < m_ClavesProv.size() && uElegida != 0; ++i)
        if (m_ClavesProv[i].m_Prov == uElegida)
            pLista->Select(static_cast<int32_t>(i));
    if (pLista->GetSelected() < 0 && pLista->GetLineCount() > 0)
        pLista->Select(0);
}

void CUIC_DlgSeleccionEscenario::Resume()
{
    CUIC_Dialogo::Resume();
    SetFiltro(0, kBotones[0]);
    ConstruirLista();
    UpdateSelection();
}

void CUIC_DlgSeleccionEscenario::Suspend()
{
    if (auto* pLista = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLISTEscenario)))
        pLista->RemoveAll();
    m_ClavesProv.clear();
    CUIC_Dialogo::Suspend();
}

void CUIC_DlgSeleccionEscenario::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT)
    {
        UpdateSelection();
        SendMessage(msg);
        return;
    }
    if (msg.uMsg != MSG_GAME_BUTTON_RELEASE && msg.uMsg != MSG_GAME_CHECKBOX_PUSHED)
    {
        SendMessage(msg);
        return;
    }
    // A message from the option group FILT names the pressed button in its parameter 1; for other
    // controls the sender itself is the id.
    const uint32_t uId = msg.uSender == kFILT ? msg.Param(1) : msg.uSender;
    if (const int32_t iIndice = IndiceFiltro(uId); iIndice >= 0)
    {
        SetFiltro(static_cast<uint32_t>(iIndice), uId);
        ConstruirLista();
        UpdateSelection();
        return;
    }
    // With no line selected the province stored is 0, the value of an empty sPaisProv.
    if (uId == kOSSC && m_pDatosArranque != nullptr)
        m_pDatosArranque->m_SPartidaRapida.uIdxProvincia = m_PaisProvSel.m_Prov;
    if (uId == kOSSC || uId == kOSSX)
        SendMessage(msg);
}
