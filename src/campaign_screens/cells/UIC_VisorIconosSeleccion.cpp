// The selection icons viewer: hover, choose and unchoose, disabled icons, and the clicks it hands to its
// owner when it does not select.
#include "campaign_screens/cells/UIC_VisorIconosSeleccion.h"

#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/UIChildCreation.h"

#include "platform/Safeguards.h"

namespace
{
// Keeps a list of icon cells beside the child grid that lays them out, and turns the grid's mouse
// messages into icon states: normal, hover, chosen and disabled. Start reads the options and makes
// the grid, AddIcon gives each new cell to both the grid and the list, and the other methods reach
// the icons through the list by grid id. An icon's choice is not stored apart from its state, so
// queries read it back from there. The viewer owns the cells and deletes them in Clear, which does
// nothing unless Start has run and Stop has not.
constexpr uint32_t kMsgMouseWheel = 16;
constexpr uint32_t kEstadoNormal = CIconVisorMatrizObj::STATE_NORMAL;
constexpr uint32_t kEstadoHover = CIconVisorMatrizObj::STATE_SELECT;
constexpr uint32_t kEstadoElegido = CIconVisorMatrizObj::STATE_PULSADA;
constexpr uint32_t kEstadoDisable = CIconVisorMatrizObj::STATE_VACIO;

// An empty name becomes null, which tells InitWithState that the state has no picture name.
const StrHandle* SiNombre(const StrHandle& h)
{
    return h.Text()[0] != '\0' ? &h : nullptr;
}
} // namespace

CUIC_VisorIconosSeleccion::~CUIC_VisorIconosSeleccion()
{
    Clear(false);
}

bool CUIC_VisorIconosSeleccion::Start(const CSBNode& params)
{
    const bool bBase = CUIC::Start(params);
    // Clear works only while this is set, so it is set before the grid is tried and holds even if
    // that fails.
    m_bStarted = true;
    m_esSeleccionable = params.GetChild("AUTO_SELECCION").GetBool(false);
    m_desplazamiento[0] = params.GetChild("DX").GetInt(0);
    m_desplazamiento[1] = params.GetChild("DY").GetInt(0);
    if (!params.HasKey("MATRIZ_ICONOS"))
        return bBase;
    m_pMatriz = dynamic_cast<CUIC_VisorMatrizCtrls*>(
        CreateChildControl("UIC_VISORMATRIZCTRLS", this, params.GetChild("MATRIZ_ICONOS"), FourCC("VISM")));
    return m_pMatriz != nullptr;
}

void CUIC_VisorIconosSeleccion::Stop()
{
    // Must come before m_bStarted goes false: Clear would then return at once and the icons would
    // never be deleted.
    Clear(false);
    m_pMatriz = nullptr;
    m_bStarted = false;
    CUIC::Stop();
}

void CUIC_VisorIconosSeleccion::Resume()
{
    if (m_pMatriz != nullptr)
        m_pMatriz->Resume();
    CUIC::Resume();
}

void CUIC_VisorIconosSeleccion::Suspend()
{
    if (m_pMatriz != nullptr)
        m_pMatriz->Suspend();
    CUIC::Suspend();
}

void CUIC_VisorIconosSeleccion::SetActive(bool bActive)
{
    if (m_pMatriz != nullptr)
        m_pMatriz->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_VisorIconosSeleccion::SetPosition(int32_t iX, int32_t iY)
{
    // The DX and DY of the definition shift the grid from the viewer's place: at (100, 50) with DX
    // 4 and DY 2 the grid goes to (104, 52).
    if (m_pMatriz != nullptr)
        m_pMatriz->SetPosition(iX + m_desplazamiento[0], iY + m_desplazamiento[1]);
}

void CUIC_VisorIconosSeleccion::SetLayer(int32_t iLayer)
{
    if (m_pMatriz != nullptr)
        m_pMatriz->SetLayer(iLayer);
}

uint32_t CUIC_VisorIconosSeleccion::AddIcon(const StrHandle& hNormal, const StrHandle& hSeleccionado,
                                            const StrHandle& hPulsado, const StrHandle& hDisable,
                                            const StrHandle& hTip)
{
    if (m_pMatriz == nullptr)
        return 0;
    auto* pIcono = new CIconVisorMatrizObj();
    if (!pIcono->InitWithState(this, SiNombre(hNormal), SiNombre(hSeleccionado), SiNombre(hPulsado),
                               SiNombre(hDisable), &hTip, kEstadoNormal))
    {
        // The cell has not reached the grid or the list yet, so it is killed and deleted here. The
        // 0 returned is the id that SetIconoHabilitado and SeleccionarIcono refuse.
        pIcono->Release(true);
        delete pIcono;
        return 0;
    }
    pIcono->SetState(kEstadoNormal);
    pIcono->SetVisible(false);
    const uint32_t uID = m_pMatriz->AddObj(pIcono);
    m_infoIcono.push_back({uID, pIcono});
    return uID;
}

// Applies f to the icon with that id, or to every icon for kTodos; an unknown id does nothing.
template <class F> void CUIC_VisorIconosSeleccion::ForIcon(uint32_t uID, F f)
{
    for (sInfoIcono& info : m_infoIcono)
        if (uID == kTodos || info.uIDIcono == uID)
            f(*info.pCtrl);
}

bool CUIC_VisorIconosSeleccion::SetIconoHabilitado(uint32_t uID, bool bHabilitado)
{
    if (uID == 0)
        return false;
    // kTodos counts as found even when the viewer has no icons; a single id must match one.
    bool bEncontrado = uID == kTodos;
    ForIcon(uID,
            [&](CIconVisorMatrizObj& icono)
            {
                bEncontrado = true;
                // Enabling touches only a disabled icon, so a hovered or chosen one keeps its
                // state. Disabling overwrites the state: a chosen icon that is disabled and
                // enabled again comes back normal, not chosen.
                if (!bHabilitado)
                    icono.SetState(kEstadoDisable);
                else if (icono.GetState() == kEstadoDisable)
                    icono.SetState(kEstadoNormal);
            });
    return bEncontrado;
}

void CUIC_VisorIconosSeleccion::SeleccionarIcono(uint32_t uID)
{
    if (uID == 0 || uID == kTodos)
        return;
    ForIcon(uID,
            [](CIconVisorMatrizObj& icono)
            {
                if (icono.GetState() != kEstadoDisable)
                    icono.SetState(kEstadoElegido);
            });
}

void CUIC_VisorIconosSeleccion::SeleccionarTodos(bool bSeleccionar)
{
    ForIcon(
        kTodos,
        [bSeleccionar](CIconVisorMatrizObj& icono)
        {
            // Disabled icons are skipped both ways. Unchoosing also resets a hovered icon to
            // normal.
            if (icono.GetState() != kEstadoDisable)
                icono.SetState(bSeleccionar ? kEstadoElegido : kEstadoNormal);
        });
}

// One icon in any other state, a disabled one included, makes this false; with no icons it is
// true.
bool CUIC_VisorIconosSeleccion::IsTodoSeleccionado() const
{
    for (const sInfoIcono& info : m_infoIcono)
        if (info.pCtrl->GetState() != kEstadoElegido)
            return false;
    return true;
}

void CUIC_VisorIconosSeleccion::GetIconosSeleccionados(std::vector<uint32_t>& out) const
{
    for (const sInfoIcono& info : m_infoIcono)
        if (info.pCtrl->GetState() == kEstadoElegido)
            out.push_back(info.uIDIcono);
}

uint32_t CUIC_VisorIconosSeleccion::GetEstadoIcono(uint32_t uID) const
{
    for (const sInfoIcono& info : m_infoIcono)
        if (info.uIDIcono == uID)
            return info.pCtrl->GetState();
    return CIconVisorMatrizObj::STATE_NONE;
}

void CUIC_VisorIconosSeleccion::Clear(bool bKillGrid)
{
    if (!m_bStarted)
        return;
    // The grid holds pointers to the same cells, so it is emptied before the loop below deletes
    // them. With the grid gone, AddIcon returns 0 until Start makes another.
    if (bKillGrid && m_pMatriz != nullptr)
    {
        m_pMatriz->Clear();
        m_pMatriz->Kill();
        m_pMatriz = nullptr;
    }
    for (sInfoIcono& info : m_infoIcono)
    {
        info.pCtrl->Release(bKillGrid);
        delete info.pCtrl;
    }
    m_infoIcono.clear();
}

void CUIC_VisorIconosSeleccion::Reenviar(sUIMsg& msg)
{
    // Works on a copy, so the caller's message keeps its own sender while the owner sees
    // m_uIdMatriz as the source.
    sUIMsg out = msg;
    out.uSender = m_uIdMatriz;
    SendMessage(out);
}

void CUIC_VisorIconosSeleccion::OnChildMessage(sUIMsg& msg)
{
    // The range test relies on the icon messages lying between SELECT and LCLICK in the message
    // numbering.
    const bool bIcono = msg.uMsg >= MSG_GAME_VISOR_MATRIZ_SELECT && msg.uMsg <= MSG_GAME_VISOR_MATRIZ_LCLICK;
    if (!m_esSeleccionable)
    {
        if (!bIcono && msg.uMsg != kMsgMouseWheel)
            return;
        sUIMsg out = msg;
        // The icon's id is replaced by the key of the owner's cell, so the owner handles the event
        // as one on that cell. A wheel message keeps its parameters.
        if (bIcono)
            out.Param(1) = m_uObjKey;
        Reenviar(out);
        return;
    }
    if (!bIcono)
    {
        Reenviar(msg);
        return;
    }
    // kTodos coming from the grid is turned into 0, else ForIcon would change every icon at one
    // event.
    ForIcon(msg.Param(1) == kTodos ? 0 : msg.Param(1),
            [&](CIconVisorMatrizObj& icono)
            {
                const uint32_t uEstado = icono.GetState();
                if (uEstado == kEstadoDisable)
                    return;
                // From normal, SELECT gives hover, LCLICK gives chosen, and UNSELECT then leaves
                // it chosen. A second LCLICK goes back to hover, not normal, because the mouse is
                // still over the icon; the next UNSELECT makes it normal.
                if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_SELECT && uEstado != kEstadoElegido)
                    icono.SetState(kEstadoHover);
                else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_UNSELECT && uEstado != kEstadoElegido)
                    icono.SetState(kEstadoNormal);
                else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_LCLICK)
                    icono.SetState(uEstado == kEstadoElegido ? kEstadoHover : kEstadoElegido);
            });
}
