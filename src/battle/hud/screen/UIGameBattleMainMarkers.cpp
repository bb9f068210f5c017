// The battle screen's waypoint markers, the occupation candidate with its flip key, the reinforcement button
// and the countdown text.
#include "battle/hud/screen/UIGameBattleMain.h"

#include "app/StartupConfig.h"
#include "battle/hud/adapters/HudGroups.h"
#include "battle/hud/adapters/HudTroops.h"
#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/screen/BattleControlCodes.h"
#include "core/runtime/FourCC.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint32_t kMarkersKeyDown = 17;
constexpr uint32_t kMarkersKeyUp = 18;

// The scene owns the release, so without a scene, or for a marker whose model was never created,
// this does nothing and the caller can still drop its entry.
void ReleaseGrx(game::CGrxObject* pObjeto)
{
    if (game::CGrxScene* pScene = game::GetScene(); pScene != nullptr && pObjeto != nullptr)
        pScene->ReleaseObject(pObjeto);
}
} // namespace

float CUIGameBattleMain::GroundHeight(float fX, float fZ) const
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    return pCampo != nullptr ? pCampo->GetGroundHeight(fX, fZ) : 0.0f;
}

// Static form for callers that hold only an untyped pointer. That pointer must have been made from
// a CUIGameBattleMain*, not from one of its base classes: the class has several bases, and the
// cast back from void* adjusts no address.
float CUIGameBattleMain::GroundHeightOf(const void* pScreen, float fX, float fZ)
{
    return static_cast<const CUIGameBattleMain*>(pScreen)->GroundHeight(fX, fZ);
}

// Replaces the list's contents, keeping the group's order and skipping zero ids, so the result can
// be shorter than the group's count. Without the groups service it is left empty.
void CUIGameBattleMain::ReadSelectionTroops(std::vector<uint32_t>& tropas) const
{
    tropas.clear();
    const IHudGroups* pGrupos = m_Grupos.Get();
    if (pGrupos == nullptr)
        return;
    const uint32_t uNum = pGrupos->GetNumTropas(ISelectionGroups::kGrupoSeleccion);
    for (uint32_t i = 0; i < uNum; ++i)
        if (const uint32_t uID = pGrupos->GetTropaEnGrupo(ISelectionGroups::kGrupoSeleccion, i); uID != 0)
            tropas.push_back(uID);
}

bool CUIGameBattleMain::InGroupMovement(uint32_t uIDTropa) const
{
    IHudGroups* pGrupos = m_Grupos.Get();
    return pGrupos != nullptr && pGrupos->FindGroupMovementOf(uIDTropa) != nullptr;
}

// Compares the troop's side with the local player's side, not its owner, so any troop on that side
// passes. A missing service or an unknown troop counts as not local.
bool CUIGameBattleMain::IsLocalSide(uint32_t uIDTropa) const
{
    const IHudTroops* pTropas = m_Tropas.Get();
    const IHudBattlefield* pCampo = m_Campo.Get();
    STroopView view;
    return pTropas != nullptr && pCampo != nullptr && pTropas->GetTropa(uIDTropa, view) &&
           view.uBando == pCampo->GetBandoJugador(m_uIDJugador);
}

// ---------------------------------------------------------------------------------------------------------
// Waypoint markers

void CUIGameBattleMain::AddWaypointMarker(float fX, float fZ, uint32_t uIDTropa)
{
    sRallyPointInfo punto;
    punto.pos = {fX, GroundHeight(fX, fZ), fZ};
    punto.idTropa = uIDTropa;
    if (game::CGrxScene* pScene = game::GetScene())
        if (auto* pModelo =
                dynamic_cast<game::CGrxAnimatedModel*>(pScene->CreateObject(game::kGrxAnimatedModel)))
        {
            pModelo->Load(StrHandle(kModeloWaypoint), kCacheFreeWhenUnused);
            pModelo->SetPosition(punto.pos);
            pModelo->SetVisible(true);
            punto.pObjeto = pModelo;
        }
    // The entry is stored even when no model could be created. RemoveWaypointMarker counts
    // entries, so a skipped one would shift the index of every later waypoint of the troop.
    m_rallyPoints.push_back(punto);
}

void CUIGameBattleMain::OnWaypointAdded(uint32_t uIDTropa, const float* pXZ)
{
    // A group movement's waypoints are the group's, shown when the group is selected.
    if (pXZ == nullptr || InGroupMovement(uIDTropa) || !IsLocalSide(uIDTropa))
        return;
    // The pair holds x, then z; the height is looked up from the ground.
    AddWaypointMarker(pXZ[0], pXZ[1], uIDTropa);
}

void CUIGameBattleMain::RemoveWaypointMarker(uint32_t uIDTropa, uint32_t uIndice)
{
    // Counts only this troop's entries. With entries for troops 5, 7, 5 and index 1 for troop 5,
    // the first gives n = 0, the second is skipped and the third is erased. An index past the
    // troop's last marker removes nothing.
    uint32_t n = 0;
    for (auto it = m_rallyPoints.begin(); it != m_rallyPoints.end(); ++it)
    {
        if (it->idTropa != uIDTropa)
            continue;
        if (n++ == uIndice)
        {
            ReleaseGrx(it->pObjeto);
            m_rallyPoints.erase(it);
            // Leave at once: the erase has invalidated the iterator.
            return;
        }
    }
}

void CUIGameBattleMain::RemoveWaypointMarkers(uint32_t uIDTropa)
{
    std::erase_if(
        m_rallyPoints,
        [uIDTropa](const sRallyPointInfo& punto)
        {
            if (punto.idTropa != uIDTropa)
                return false;
            // The model is released inside the predicate, which std::erase_if applies exactly once
            // to each element, so no object is released twice.
            ReleaseGrx(punto.pObjeto);
            return true;
        });
}

void CUIGameBattleMain::RebuildWaypointMarkers(bool bClear)
{
    // Clearing drops the markers of every troop and comes before the early returns below, so a
    // selection with nothing to show ends with none. Without bClear the new markers are added to
    // those already listed.
    if (bClear)
    {
        for (const sRallyPointInfo& punto : m_rallyPoints)
            ReleaseGrx(punto.pObjeto);
        m_rallyPoints.clear();
    }
    IHudGroups* pGrupos = m_Grupos.Get();
    const IHudTroops* pTropas = m_Tropas.Get();
    if (pGrupos == nullptr || pTropas == nullptr)
        return;
    std::vector<uint32_t> seleccion;
    ReadSelectionTroops(seleccion);
    std::vector<SHudPunto> puntos;
    // Stays 0 for a group's waypoints, so removals by a troop's id leave them alone; they go when
    // the list is cleared.
    uint32_t uIDMarcas = 0;
    if (seleccion.size() == 1)
    {
        uIDMarcas = seleccion.front();
        if (InGroupMovement(uIDMarcas) || !IsLocalSide(uIDMarcas) ||
            !pTropas->GetWaypoints(uIDMarcas, puntos))
            return;
    }
    else if (seleccion.size() >= 2)
    {
        // The movement must match the selection exactly: selecting only part of a moving group
        // shows no markers. The side is then checked on the first troop alone.
        IHudGroupMover* pMovimiento = pGrupos->FindGroupMovementExact(seleccion);
        if (pMovimiento == nullptr || !IsLocalSide(seleccion.front()))
            return;
        pMovimiento->GetWaypoints(puntos);
    }
    for (const SHudPunto& punto : puntos)
        AddWaypointMarker(punto.x, punto.z, uIDMarcas);
}

// ---------------------------------------------------------------------------------------------------------
// Occupation candidate

uint32_t CUIGameBattleMain::PlaceFlagFor(uint32_t uEdificio) const
{
    const IHudGroups* pGrupos = m_Grupos.Get();
    const IHudBattlefield* pCampo = m_Campo.Get();
    const uint32_t uPrimera =
        pGrupos != nullptr ? pGrupos->GetTropaEnGrupo(ISelectionGroups::kGrupoSeleccion, 0) : 0;
    // Any answer other than 1, including a missing battlefield, falls back to side 0.
    return pCampo != nullptr && pCampo->ChooseBuildingSide(uPrimera, uEdificio) == 1 ? 1u : 0u;
}

void CUIGameBattleMain::ShowOccupationCandidate(uint32_t uEdificio, uint32_t uModulo)
{
    // Hovering on over the same module returns here, which also keeps a side flipped by the key
    // from being reset to the calculated one.
    if (m_uIDEdifApunta == uEdificio && m_uIDModApunta == uModulo)
        return;
    // The old marker must go before the fields change, since hiding it uses the stored building
    // and module.
    HideOccupationCandidate();
    IHudBattlefield* pCampo = m_Campo.Get();
    if (pCampo == nullptr)
        return;
    m_uIDUbicApunta = PlaceFlagFor(uEdificio);
    pCampo->ShowModuleMarker(uEdificio, uModulo, m_uIDUbicApunta);
    m_uIDEdifApunta = uEdificio;
    m_uIDModApunta = uModulo;
}

void CUIGameBattleMain::HideOccupationCandidate()
{
    if (m_uIDEdifApunta == UINT32_MAX)
        return;
    if (IHudBattlefield* pCampo = m_Campo.Get())
        pCampo->HideModuleMarker(m_uIDEdifApunta, m_uIDModApunta);
    // The building id alone tells whether a candidate is shown. Module and side keep their last
    // values and mean something only while it is set.
    m_uIDEdifApunta = UINT32_MAX;
}

void CUIGameBattleMain::FlipOccupationSide(const sUIMsg& msg)
{
    IHudBattlefield* pCampo = m_Campo.Get();
    if (m_uIDEdifApunta == UINT32_MAX || pCampo == nullptr ||
        (msg.uMsg != kMarkersKeyDown && msg.uMsg != kMarkersKeyUp))
        return;
    // The side is calculated afresh rather than toggled from the stored one, so repeated key-downs
    // do not flip it back and forth. With a calculated side of 0, each key-down gives 1 and the
    // key-up restores 0.
    const uint32_t uCalculado = PlaceFlagFor(m_uIDEdifApunta);
    m_uIDUbicApunta = msg.uMsg == kMarkersKeyDown ? 1u - uCalculado : uCalculado;
    pCampo->ShowModuleMarker(m_uIDEdifApunta, m_uIDModApunta, m_uIDUbicApunta);
}

// ---------------------------------------------------------------------------------------------------------
// Reinforcement button and countdown

void CUIGameBattleMain::UpdateReinforcementButton(bool bKeep)
{
    auto* pBarra = dynamic_cast<CUIC_BarraControlTropa*>(CUI::GetControl(kBARC));
    if (pBarra == nullptr)
        return;
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (pCampo != nullptr && m_uIDJugador != 0 && pCampo->HasReinforcementsFor(m_uIDJugador))
        pBarra->SetReinforcementsAvailable(true);
    else if (!bKeep)
        pBarra->SetReinforcementsAvailable(false);
}

void CUIGameBattleMain::UpdateCountdownText()
{
    CUIC* pControl = CUI::GetControl(kTIVI);
    if (pControl == nullptr)
        return;
    IHudBattlefield::SCuentaAtras cuenta;
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (pCampo == nullptr || !pCampo->GetCuentaAtras(cuenta))
    {
        // Activity is changed only when it differs, so repeated updates do not reactivate or
        // deactivate the control needlessly.
        if (pControl->IsActive())
            pControl->SetActive(false);
        return;
    }
    // The counters are unsigned: an elapsed count past the limit leaves nothing, not a wrapped-round time.
    const uint32_t uPasos = cuenta.uLimite > cuenta.uTranscurrido ? cuenta.uLimite - cuenta.uTranscurrido : 0;
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    // Logic steps become whole seconds, rounded down, with a zero rate giving 0 instead of a
    // division by zero. A limit of 1000 with 100 elapsed at 20 steps per second leaves 900 steps,
    // 45 seconds, shown as "00:45".
    const uint32_t uSegundos = uFps != 0 ? uPasos / uFps : 0;
    char texto[32];
    // Minutes are not carried into hours: 3700 seconds reads "61:40". Even the largest 32-bit
    // count fits the buffer.
    std::snprintf(texto, sizeof(texto), "%02u:%02u", uSegundos / 60u, uSegundos % 60u);
    if (auto* pTexto = dynamic_cast<CUIC_WrapText*>(pControl))
        pTexto->SetText(StrHandle(texto));
    // The countdown follows the troop bar's visibility flag. Its text is set first, even while
    // hidden, so it is current when it reappears.
    if (pControl->IsActive() != m_bBarraCtrlTropaVisible)
        pControl->SetActive(m_bBarraCtrlTropaVisible);
}

#include "platform/Safeguards.h"
