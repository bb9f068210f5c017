// The battle screen's selection: the troop selection records, the drag box over the battlefield and the
// hot keys of the selection and the minimap.
#include "battle/hud/adapters/HudGroups.h"
#include "battle/hud/adapters/HudTroops.h"
#include "battle/hud/panels/UIC_MinBattleMap.h"
#include "battle/hud/screen/BattleControlCodes.h"
#include "battle/hud/screen/TroopSelector.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "core/math/Ray.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/ports/UIPorts.h"

#include <algorithm>
#include <cstdlib>

namespace
{
/// Half the dragged rectangle's area, in square pixels, below which no box opens.
constexpr int64_t kAreaMinimaCaja = 120;
// UpdateDragBox and SelectInBox build this message themselves and hand it to OnUIMessage with the
// troop id in parameter 1.
constexpr uint32_t kMsgSelector = 25;
constexpr uint32_t kMsgVaciarSeleccion = 14;

// Flattens a ray into six floats, origin in slots 0 to 2 and direction in 3 to 5. The start ray
// and the current ray of a drag both use this layout, so they can be compared slot by slot.
void RecordRay(const CRay& ray, float (&out)[6])
{
    out[0] = ray.m_vOrigin.x;
    out[1] = ray.m_vOrigin.y;
    out[2] = ray.m_vOrigin.z;
    out[3] = ray.m_vDirection.x;
    out[4] = ray.m_vDirection.y;
    out[5] = ray.m_vDirection.z;
}
} // namespace

void CUIGameBattleMain::SetCursorName(const char* pszCursor)
{
    m_lastCursor = StrHandle(pszCursor);
    if (IUICursor* pCursor = GetUIPorts().pCursor)
        pCursor->SetCursor(m_lastCursor);
}

// Decides what a click on a troop does and writes it into parameter 2 for ApplySelection: 1
// replaces the selection, 0 adds, 2 takes the troop out. With troops 4 and 7 selected and the key
// held, clicking 7 gives 2; clicking 4 after that is refused, because it is the last one.
bool CUIGameBattleMain::ValidateSelection(sUIMsg& record) const
{
    const uint32_t uIDTropa = record.Param(1);
    if (uIDTropa == 0)
        return false;
    const IHudGroups* pGrupos = m_Grupos.Get();
    if (!KeyDown(kKSMU))
    {
        record.Param(2) = 1;
        return true;
    }
    // Without the group service the troop counts as not selected, so the branch below returns and
    // pGrupos is not null from there on.
    const bool bSeleccionada =
        pGrupos != nullptr && pGrupos->FindTroopInGroup(uIDTropa, ISelectionGroups::kGrupoSeleccion, nullptr);
    if (!bSeleccionada)
    {
        record.Param(2) = 0;
        return true;
    }
    // The last selected troop stays: a selection is never emptied by clicking it.
    if (pGrupos->GetNumTropas(ISelectionGroups::kGrupoSeleccion) <= 1)
        return false;
    record.Param(2) = 2;
    return true;
}

// Expects a record already filled by ValidateSelection. A zero troop or a mode above 2 changes
// nothing and skips the refresh too.
void CUIGameBattleMain::ApplySelection(const sUIMsg& record)
{
    const uint32_t uModo = record.Param(2);
    IHudGroups* pGrupos = m_Grupos.Get();
    if (pGrupos == nullptr || record.Param(1) == 0 || uModo > 2)
        return;
    pGrupos->SelectTroop(record.Param(1), uModo);
    RefreshSelection();
}

// ---------------------------------------------------------------------------------------------------------
// The drag box

void CUIGameBattleMain::UpdateDragBox(const sUIMsg& msg)
{
    sDragInfo& drag = m_DragInfo;
    // A drag passes through three phases over successive messages: the first arms it, later ones
    // wait until the box is big enough, and from then on only the moving corner is followed.
    if (!drag.m_bAllowDrag)
        return;
    // Parameters 1 and 2 hold the point where the drag began, 3 and 4 the current one. They are
    // read as signed so that a drag to the left or upwards gives negative differences.
    const int32_t iX0 = static_cast<int32_t>(msg.Param(1));
    const int32_t iY0 = static_cast<int32_t>(msg.Param(2));
    const int32_t iX = static_cast<int32_t>(msg.Param(3));
    const int32_t iY = static_cast<int32_t>(msg.Param(4));
    IHudGroups* pGrupos = m_Grupos.Get();
    if (drag.bDragEnProceso)
    {
        if (pGrupos != nullptr)
            pGrupos->SetBoxCorner(iX, iY);
        drag.rDrag[2] = iX;
        drag.rDrag[3] = iY;
        CRay ray;
        // Only a deployment drag needs the ray under the cursor. If no ray can be made, the last
        // recorded one stays.
        if (m_bModoDespliegueTropas && m_DesplValid &&
            MakeRay(static_cast<uint32_t>(iX), static_cast<uint32_t>(iY), ray))
            RecordRay(ray, drag.m_RayAct);
        return;
    }
    // The arming message only stores the corners; its size is not tested until another message
    // arrives.
    if (!drag.bDragActive)
    {
        drag.bDragActive = true;
        drag.rDrag[0] = iX0;
        drag.rDrag[1] = iY0;
        drag.rDrag[2] = iX;
        drag.rDrag[3] = iY;
        return;
    }
    drag.rDrag[2] = iX;
    drag.rDrag[3] = iY;
    // The product is taken in 64 bits and its sign dropped, so the drag's direction does not
    // matter. 20 by 12 pixels gives 240 / 2 = 120 and opens the box, 20 by 11 gives 110 and waits.
    // A perfectly straight drag has area 0 and does not open one, however long it is.
    const int64_t iArea = static_cast<int64_t>(drag.rDrag[2] - drag.rDrag[0]) *
                          static_cast<int64_t>(drag.rDrag[3] - drag.rDrag[1]);
    if (std::llabs(iArea) / 2 < kAreaMinimaCaja)
        return;
    // While deploying, a drag that starts on a troop picks up the selection with it.
    CRay rayIni;
    const IHudBattlefield::SEntradaPick* pEntrada = nullptr;
    if (m_bModoDespliegueTropas &&
        MakeRay(static_cast<uint32_t>(drag.rDrag[0]), static_cast<uint32_t>(drag.rDrag[1]), rayIni))
        pEntrada = PickEntry(rayIni);
    if (pEntrada != nullptr)
    {
        const uint32_t uTropa = pEntrada->uIDTropa;
        // A troop already in the selection skips this block, so the whole selection is lifted
        // together. Any other troop is first selected through the selector message, alone or, with
        // the key held, along with the rest.
        if (pGrupos == nullptr ||
            !pGrupos->FindTroopInGroup(uTropa, ISelectionGroups::kGrupoSeleccion, nullptr))
        {
            if (!KeyDown(kKSMU))
                ClearSelection();
            sUIMsg seleccion;
            seleccion.uMsg = kMsgSelector;
            seleccion.uSender = kSTRO;
            seleccion.Param(1) = uTropa;
            OnUIMessage(seleccion);
            Refresh(true);
        }
        CRay rayAct;
        // The start ray is the one that hit the troop, not the one under the cursor now, and both
        // rays are recorded before the group is picked up.
        RecordRay(rayIni, drag.m_RayIni);
        if (MakeRay(static_cast<uint32_t>(iX), static_cast<uint32_t>(iY), rayAct))
            RecordRay(rayAct, drag.m_RayAct);
        PickUpGroup(static_cast<uint32_t>(drag.rDrag[0]), static_cast<uint32_t>(drag.rDrag[1]));
    }
    else
    {
        // Without the key the old selection goes as soon as the box opens, so a box that ends up
        // holding no troops leaves nothing selected.
        if (!KeyDown(kKSMU))
            ClearSelection();
        if (pGrupos != nullptr)
        {
            pGrupos->BeginBox(drag.rDrag[0], drag.rDrag[1]);
            pGrupos->SetBoxCorner(iX, iY);
        }
    }
    // Swapping the two flags sends later messages to the short branch at the top, so the steps
    // from here down run once per drag.
    drag.bDragEnProceso = true;
    drag.bDragActive = false;
    HighlightModule(false, 0, 0);
    HideCursorWindow(false);
    m_AutoUpdateInteractStateInfo.bAutoUpdateActive = false;
    SetCursorName("CUR_DEFAULT");
}

void CUIGameBattleMain::EndDrag(const sUIMsg&)
{
    // The box is ended before SelectInBox asks for its rectangle, so GetBox has to go on answering
    // for a box that has just ended.
    if (IHudGroups* pGrupos = m_Grupos.Get())
        pGrupos->EndBox();
    m_DragInfo.bDragEnProceso = false;
    m_DragInfo.bDragActive = false;
    if (m_bModoDespliegueTropas && m_DesplValid)
    {
        // The hover is run once more at the last recorded corner before the state is read, and the
        // group is dropped as accepted only if that state is kDespliegueValido.
        DeploymentHover(static_cast<uint32_t>(m_DragInfo.rDrag[2]),
                        static_cast<uint32_t>(m_DragInfo.rDrag[3]));
        DropGroup(m_InteractStateInfo.state == kDespliegueValido);
        return;
    }
    SelectInBox();
}

// Unlike EndDrag it neither selects troops nor drops a group; the recorded corners stay as they
// were.
void CUIGameBattleMain::CancelDrag()
{
    m_DragInfo.bDragActive = false;
    m_DragInfo.bDragEnProceso = false;
    if (IHudGroups* pGrupos = m_Grupos.Get())
        pGrupos->EndBox();
}

// Sends one selector message per troop, as if each had been clicked, and works the add key itself.
// For troops 5, 8 and 9 with the key up, 5 replaces the selection, the key is pressed, 8 and 9 are
// added, and the key is released at the end.
void CUIGameBattleMain::SelectInBox()
{
    const IHudGroups* pGrupos = m_Grupos.Get();
    auto* pTecla = dynamic_cast<CUIC_Tecla*>(CUI::GetControl(kKSMU));
    const bool bSumaAntes = pTecla != nullptr && pTecla->IsPressed();
    std::vector<uint32_t> tropas;
    SHudRect box;
    if (pGrupos != nullptr && pGrupos->GetBox(box))
    {
        // The corners come in drag order. A drag from (300, 200) to (100, 50) becomes left 100,
        // top 50, right 300, bottom 200.
        const SHudRect normal{std::min(box.left, box.right), std::min(box.top, box.bottom),
                              std::max(box.left, box.right), std::max(box.top, box.bottom)};
        pGrupos->GetTroopsInBox(normal, m_uIDJugador, tropas);
    }
    for (size_t i = 0; i < tropas.size(); ++i)
    {
        sUIMsg msg;
        msg.uMsg = kMsgSelector;
        msg.uSender = kSTRO;
        msg.Param(1) = tropas[i];
        OnUIMessage(msg);
        // The first troop replaces the selection; the add key, held from here on, adds the others.
        pTecla = dynamic_cast<CUIC_Tecla*>(CUI::GetControl(kKSMU));
        if (i == 0 && !bSumaAntes && pTecla != nullptr)
            pTecla->NotifyKey(true);
    }
    // Only a key pressed by the loop is released. If the player was already holding it, it stays
    // down.
    pTecla = dynamic_cast<CUIC_Tecla*>(CUI::GetControl(kKSMU));
    if (!bSumaAntes && pTecla != nullptr && pTecla->IsPressed())
        pTecla->NotifyKey(false);
}

// ---------------------------------------------------------------------------------------------------------
// Clearing the selection, the minimap

void CUIGameBattleMain::ClearSelection()
{
    HighlightModule(false, 0, 0);
    HideCursorWindow(false);
    // The selection is kept in three places, the troop selector, the selection group and the
    // minimap, and all three are emptied before the refresh.
    if (ITroopSelector* pSelector = GetTroopSelector())
        pSelector->DeseleccionarTodas();
    if (IHudGroups* pGrupos = m_Grupos.Get())
        pGrupos->ClearGroup(ISelectionGroups::kGrupoSeleccion);
    if (auto* pMapa = dynamic_cast<CUIC_MinBattleMap*>(CUI::GetControl(kMMAP)))
        pMapa->UnselectAllEfectivos();
    Refresh(false);
    sMsg msg;
    msg.m_uMsg = kMsgVaciarSeleccion;
    SendMsg(StrHandle(kNombreJugadorHumano), &msg);
}

// Clears the selector and the group like ClearSelection, but leaves the minimap's marks alone and
// sends no message to the human player.
void CUIGameBattleMain::UnselectAll()
{
    if (ITroopSelector* pSelector = GetTroopSelector())
        pSelector->DeseleccionarTodas();
    if (IHudGroups* pGrupos = m_Grupos.Get())
        pGrupos->ClearGroup(ISelectionGroups::kGrupoSeleccion);
    Refresh(false);
    HighlightModule(false, 0, 0);
    HideCursorWindow(false);
    if (m_bInControlZone)
        SetCursorName("CUR_DEFAULT");
}

void CUIGameBattleMain::ToggleMinimap()
{
    auto* pMapa = dynamic_cast<CUIC_MinBattleMap*>(CUI::GetControl(kMMAP));
    if (pMapa == nullptr)
        return;
    const bool bMostrar = !pMapa->IsActive();
    ShowMinimap(bMostrar);
    if (!bMostrar || !m_bModoDespliegueTropas)
        return;
    // While deploying the other side's troops stay off the map.
    const IHudTroops* pTropas = m_Tropas.Get();
    const IHudBattlefield* pCampo = m_Campo.Get();
    const uint32_t uPropio = pCampo != nullptr ? pCampo->GetBandoJugador(m_uIDJugador) : 0;
    // Id 0 ends the walk. Without the troop service it is also the starting id, so the body does
    // not run and pTropas is not used.
    for (uint32_t uID = pTropas != nullptr ? pTropas->GetFirstTropaId() : 0; uID != 0;
         uID = pTropas->GetNextTropaId(uID))
    {
        STroopView view;
        if (pTropas->GetTropa(uID, view) && view.uBando != uPropio)
            pMapa->RemoveEfectivo(uID);
    }
}

#include "platform/Safeguards.h"
