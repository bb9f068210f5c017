// The deployment phase of the battle screen: before the battle the player picks up the selected troops,
// moves them as a group inside his zones, sees a red decal under each troop that may not stand where it is,
// and drops them: a valid drop commits the positions, any other puts the troops back.
#include "battle/hud/adapters/HudGroups.h"
#include "battle/hud/adapters/HudTroops.h"
#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/panels/UIC_MinBattleMap.h"
#include "battle/hud/screen/BattleControlCodes.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "core/math/Ray.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/RayPicker.h"
#include "render/debug/TerrainLine.h"
#include "ui/widgets/panels/UIC_ControlTiempo.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// Runs the placement phase before the battle. StartDeployment freezes the troops and hides the
// other side; PickUpGroup records where the selected troops stand; each PlacementHover has
// PreviewDeployment judge every carried troop and PlaceCarriedGroup move them; DropGroup commits
// or restores, and EndDeployment undoes the phase. m_DesplValid tells that a group is being
// carried. m_DesplTropas, m_DesplDistrGrupoIni, m_DesplDistrActual and m_DesplSitios are matched
// by index, so their sizes are compared before they are used together.
constexpr uint32_t kBESC = FourCC("BESC");
constexpr uint32_t kRETI = FourCC("RETI");
/// A decal reaches this far up and down, so that it lies on any ground under the troop.
constexpr float kAlturaDecal = 1000000.0f;

/// Passability mask of a troop class; nothing for a class that is none of the three.
uint32_t DeploymentMask(uint32_t uClase)
{
    // The masks of class 2 and of classes 0 and 1 differ in one bit, 0x400. A mask of 0 shares no
    // bit with any sector's flags, and PreviewDeployment refuses such a troop outright.
    return uClase <= 1 ? 0xDE7FFu : uClase == 2 ? 0xDE3FFu : 0u;
}

// The first three of the stored floats go to the ray's first argument and the last three to its
// second; the drag's start and current rays are kept in this flat form.
CRay RayOf(const float (&ray)[6])
{
    return CRay({ray[0], ray[1], ray[2]}, {ray[3], ray[4], ray[5]});
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Start and end

void CUIGameBattleMain::StartDeployment()
{
    // A second start would load the texture again and overwrite the handle that EndDeployment
    // releases once.
    if (m_bModoDespliegueTropas)
        return;
    m_bModoDespliegueTropas = true;
    if (auto* pBarra = Control<CUIC_BarraControlTropa>(kBARC))
    {
        // Bit 8 of the enabled controls decides whether the bar stays with its formations only or
        // is suspended. Bit 4 is cleared below in either case, and EndDeployment asks for 15, all
        // four low bits.
        if ((m_CtrlsEnabled & 8u) != 0)
            pBarra->EnableFormationsOnly();
        else if (!pBarra->IsSuspended())
            pBarra->Suspend();
    }
    m_CtrlsEnabled &= ~4u;

    // The phase counts as unlimited until a countdown has really started with a time other than 0.
    // If the control can't be created, loaded or started, it stays unlimited and the pointer stays
    // null.
    m_DesplInfinito = true;
    m_pControlTiempo = nullptr;
    if (auto* pControl = dynamic_cast<CUIC_ControlTiempo*>(CObjectFactory::Create("UIC_CONTROLTIEMPO", this)))
    {
        CSBNode defs;
        pControl->SetReceiverScreen(this);
        // Start runs only when the definitions were loaded; on either failure the new control is
        // killed and never stored.
        if (defs.LoadFile(StrHandle(kFicheroDespliegue)) && pControl->Start(defs))
        {
            pControl->Resume();
            pControl->SetActive(true);
            m_pControlTiempo = pControl;
            // The serial is kept beside the pointer because a later object could occupy the same
            // address once the countdown has removed itself.
            m_uSerialControlTiempo = pControl->GetSerial();
            m_DesplInfinito = pControl->m_uTiempo == 0;
        }
        else
        {
            pControl->Kill();
        }
    }

    IHudTroops* pTropas = m_Tropas.Get();
    if (pTropas != nullptr)
    {
        pTropas->SetAllTroopsActive(false);
        pTropas->SetAllTroopsDeploying(true);
        const IHudBattlefield* pCampo = m_Campo.Get();
        const uint32_t uPropio = pCampo != nullptr ? pCampo->GetBandoJugador(m_uIDJugador) : 0;
        auto* pMapa = Control<CUIC_MinBattleMap>(kMMAP);
        for (uint32_t uID = pTropas->GetFirstTropaId(); uID != 0; uID = pTropas->GetNextTropaId(uID))
        {
            STroopView view;
            // Troops of the player's own side stay visible. The others are hidden and taken off
            // the minimap, which is why EndDeployment shows them again and rebuilds the icons.
            if (!pTropas->GetTropa(uID, view) || view.uBando == uPropio)
                continue;
            pTropas->SetVisible(uID, false);
            if (pMapa != nullptr)
                pMapa->RemoveEfectivo(uID);
        }
    }
    IHudMarkers* pMarcadores = m_Marcadores.Get();
    // A handle of 0 means no decals for the whole phase: PreviewDeployment tests it before
    // creating one and EndDeployment before releasing it.
    m_uTexturaProhibido = pMarcadores != nullptr ? pMarcadores->LoadDecalTexture(kTexturaProhibido) : 0;
    for (uint32_t uId : {kBESC, kRETI, kTIVI})
        if (CUIC* pControl = CUI::GetControl(uId))
            pControl->SetActive(false);
}

// Ends the phase from whichever side asks first. The mode flag is cleared only near the end, after
// the carried group, decals, texture, troops and minimap have been dealt with.
void CUIGameBattleMain::EndDeployment()
{
    // The countdown running out after the player ended the phase, or message 21 twice, must not release
    // the texture again.
    if (!m_bModoDespliegueTropas)
        return;
    // The stored pointer may outlive its control, so it is used only through the lookup that
    // checks it.
    if (CUIC_ControlTiempo* pControl = GetDeploymentCountdown())
        pControl->Kill();
    m_pControlTiempo = nullptr;
    // A group still picked up goes back where it was: its decals use the texture released below.
    if (m_DesplValid)
        DropGroup(false);
    RemoveDeploymentDecals();
    EnableControls(15);
    if (IHudMarkers* pMarcadores = m_Marcadores.Get(); pMarcadores != nullptr && m_uTexturaProhibido != 0)
        pMarcadores->ReleaseDecalTexture(m_uTexturaProhibido);
    m_uTexturaProhibido = 0;

    if (IHudTroops* pTropas = m_Tropas.Get())
    {
        // The reverse of the start, which made the troops inactive before marking them as
        // deploying: here the mark goes first, so no troop is made active while still deploying.
        pTropas->SetAllTroopsDeploying(false);
        pTropas->SetAllTroopsActive(true);
        const IHudBattlefield* pCampo = m_Campo.Get();
        const uint32_t uPropio = pCampo != nullptr ? pCampo->GetBandoJugador(m_uIDJugador) : 0;
        for (uint32_t uID = pTropas->GetFirstTropaId(); uID != 0; uID = pTropas->GetNextTropaId(uID))
        {
            STroopView view;
            // Only the other sides' troops need this. Own troops hidden by a refused preview were
            // shown again by DropGroup or RemoveDeploymentDecals.
            if (pTropas->GetTropa(uID, view) && view.uBando != uPropio)
                pTropas->SetVisible(uID, true);
        }
    }
    if (auto* pMapa = Control<CUIC_MinBattleMap>(kMMAP); pMapa != nullptr && pMapa->IsActive())
        RebuildMinimapIcons();
    m_bModoDespliegueTropas = false;
    if (m_bBarraCtrlTropaVisible)
        for (uint32_t uId : {kBESC, kRETI})
            if (CUIC* pControl = CUI::GetControl(uId))
                pControl->SetActive(true);
}

CUIC_ControlTiempo* CUIGameBattleMain::GetDeploymentCountdown() const
{
    // The countdown removes itself when its time is over.
    if (m_pControlTiempo == nullptr || GetTree() == nullptr)
        return nullptr;
    // The tree is searched by the pointer's value, and the control is read only after a node
    // holding that same process is found. The serial then rules out another object at a reused
    // address, and IsDead one that is already ending.
    const SProcNode* pNode = GetTree()->FindNode(m_pControlTiempo);
    return pNode != nullptr && pNode->pProc == m_pControlTiempo &&
                   m_pControlTiempo->GetSerial() == m_uSerialControlTiempo && !m_pControlTiempo->IsDead()
               ? m_pControlTiempo
               : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Pick-up, hover and drop

void CUIGameBattleMain::PickUpGroup(uint32_t x, uint32_t y)
{
    // Starts carrying the selection. Without the services, a ray and a terrain hit under the
    // cursor it returns before changing anything, so no group is picked up.
    const IHudBattlefield* pCampo = m_Campo.Get();
    IHudTroops* pTropas = m_Tropas.Get();
    IHudGroups* pGrupos = m_Grupos.Get();
    CRay ray;
    TVector3 hit{};
    if (pCampo == nullptr || pTropas == nullptr || pGrupos == nullptr || !MakeRay(x, y, ray) ||
        !pCampo->CastTerrainRay(ray, hit))
        return;
    ReadSelectionTroops(m_DesplTropas);
    m_DesplDistrGrupoIni.clear();
    for (uint32_t uID : m_DesplTropas)
    {
        STroopView view;
        SHudMoveTarget record;
        // One troop without data empties the whole record, because a gap would pair later entries
        // with the wrong troops. PreviewDeployment then sees differing sizes and stops before
        // using them.
        if (!pTropas->GetTropa(uID, view) || !pTropas->GetFormationSize(uID, record.fAncho, record.fFondo))
        {
            m_DesplDistrGrupoIni.clear();
            break;
        }
        record.x = view.pos[0];
        record.z = view.pos[2];
        record.fAng = view.fAng;
        m_DesplDistrGrupoIni.push_back(record);
    }
    // Until the first preview the group stands where it was picked up.
    m_DesplDistrActual = m_DesplDistrGrupoIni;
    m_DesplPosGrupoIni[0] = hit.x;
    m_DesplPosGrupoIni[1] = hit.z;
    // Only a movement made of exactly these troops counts. Its position is noted so that DropGroup
    // can shift it by the same distance as the troops.
    if (const IHudGroupMover* pMotor = pGrupos->FindGroupMovementExact(m_DesplTropas))
    {
        const SHudPunto pos = pMotor->GetPosition();
        m_DesplPosMotorGrupoIni[0] = pos.x;
        m_DesplPosMotorGrupoIni[1] = pos.z;
    }
    // Carried troops are not placed; DropGroup sets the mark again, except after a valid drop in a
    // network session.
    for (uint32_t uID : m_DesplTropas)
        pTropas->SetPlaced(uID, false);
    // Forces the first preview of this drag to cast the start ray on the terrain again.
    m_DesplSueloIni.bLeido = false;
    // The zones stay as they are while the group is carried: each hover tests against these.
    pCampo->GetDeploymentZones(pCampo->GetBandoJugador(m_uIDJugador), m_DesplZonas);
    m_DesplPoligonos.clear();
    std::vector<TVector2> poligono;
    for (const std::vector<SHudPunto>& zona : m_DesplZonas)
    {
        // Fewer than three points enclose no area. Should every zone be skipped, the polygon list
        // stays empty and the preview makes no zone test.
        if (zona.size() < 3)
            continue;
        poligono.clear();
        // The ground's x and z become the polygon's x and y, the same mapping the corners use in
        // PreviewDeployment.
        for (const SHudPunto& punto : zona)
            poligono.push_back({punto.x, punto.z});
        m_DesplPoligonos.emplace_back().Set(poligono);
    }
    // Set last, once the records and zones are complete, since hovering previews the group as soon
    // as this is true.
    m_DesplValid = true;
}

void CUIGameBattleMain::DeploymentHover(uint32_t x, uint32_t y)
{
    // Nothing is previewed or moved while the cursor is in a control's zone or outside the phase;
    // the automatic update is switched off in every case.
    if (!m_bInControlZone && m_bModoDespliegueTropas)
        PlacementHover(x, y);
    m_AutoUpdateInteractStateInfo.bAutoUpdateActive = false;
}

void CUIGameBattleMain::PlacementHover(uint32_t x, uint32_t y)
{
    CRay ray;
    if (!MakeRay(x, y, ray))
        return;
    // With a group in hand the hover previews its new place. Otherwise it evaluates the troops
    // under the cursor and hides the information window.
    if (m_DesplValid)
    {
        PreviewDeployment(x, y, ray);
        AdjustForBar(x, y, nullptr);
    }
    else
    {
        const SSeleccion sel = ReadSelection();
        float fBest = FLT_MAX;
        EvaluateTroop(ray, x, y, sel, fBest);
        m_bVentanaDeseada = false;
        HideCursorWindow(false);
    }
    UpdateCursor();
    // Comes after the preview, whose located sites it uses up.
    if (m_DesplValid)
        PlaceCarriedGroup();
}

void CUIGameBattleMain::PlaceCarriedGroup()
{
    // The flag is taken and cleared at once, so each complete preview serves for one placement and
    // a hover that ends early can't reuse old sites.
    const bool bSitios = m_bDesplSitios;
    m_bDesplSitios = false;
    const IHudGroups* pGrupos = m_Grupos.Get();
    IHudTroops* pTropas = m_Tropas.Get();
    const IHudBattlefield* pCampo = m_Campo.Get();
    // Without a complete preview of these same troops, the orders' own way.
    if (!bSitios || pGrupos == nullptr || pTropas == nullptr || pCampo == nullptr ||
        m_DesplSitios.size() != m_DesplDistrActual.size() || m_DesplTropas.size() != m_DesplSitios.size() ||
        pGrupos->GetNumTropas(ISelectionGroups::kGrupoSeleccion) != m_DesplSitios.size())
    {
        IssueMoveOrders(m_DesplDistrActual, false);
        return;
    }
    for (size_t i = 0; i < m_DesplSitios.size(); ++i)
    {
        const uint32_t uID = m_DesplTropas[i];
        const SSitioDespliegue& sitio = m_DesplSitios[i];
        // The preview has already searched for this troop's spot, so the search is not repeated.
        // If it found none on the map, the troop stays where it last stood.
        if (sitio.bLocalizado)
        {
            if (sitio.bEnMapa)
                pTropas->PlaceAt(uID, sitio.punto.x, sitio.punto.z, sitio.fAng);
            continue;
        }
        // This troop failed the ground test before any search. A spot is looked up with the mask
        // the orders use, its present heading is kept, and it doesn't move if there is none.
        STroopView view;
        TVector3 point{};
        if (pTropas->GetTropa(uID, view) && pCampo->Locate(m_DesplDistrActual[i].x, m_DesplDistrActual[i].z,
                                                           PassabilityMask(view.uClase), point))
            pTropas->PlaceAt(uID, point.x, point.z, view.fAng);
    }
}

bool CUIGameBattleMain::ScenePoint(const CRay& ray, TVector3& point) const
{
    CRayPicker* pPicker = m_Picker.Get();
    float fT = FLT_MAX;
    // Takes the smallest distance over all hits, so their order doesn't matter. FLT_MAX left
    // unchanged means that nothing was hit.
    if (pPicker != nullptr && pPicker->PickRay(ray, CRayPicker::kStopPerNode))
        for (const SPickHit& hit : pPicker->GetHits())
            fT = std::min(fT, hit.m_fT);
    if (fT == FLT_MAX)
        return false;
    point = ray.PointAt(fT);
    return true;
}

bool CUIGameBattleMain::DeploymentPoint(const CRay& ray, TVector3& point) const
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    TVector3 terreno{};
    const bool bTerreno = pCampo != nullptr && pCampo->CastTerrainRay(ray, terreno);
    // The other overload takes a terrain hit already known, which lets PreviewDeployment keep the
    // one of the start ray between hovers.
    return DeploymentPoint(ray, bTerreno, terreno, point);
}

bool CUIGameBattleMain::DeploymentPoint(const CRay& ray, bool bTerreno, const TVector3& terreno,
                                        TVector3& point) const
{
    TVector3 escena{};
    const bool bEscena = ScenePoint(ray, escena);
    const TVector3 camara = CameraPosition();
    // The hit nearer the camera wins, and the terrain wins a tie. With terrain at 90 and scene at
    // 80 the scene point is taken; with both at 80, the terrain. With neither there is no point.
    if (!bEscena || (bTerreno && Length(terreno - camara) <= Length(escena - camara)))
    {
        if (!bTerreno)
            return false;
        point = terreno;
        return true;
    }
    point = escena;
    return true;
}

void CUIGameBattleMain::PreviewDeployment(uint32_t x, uint32_t y, const CRay& ray)
{
    IHudGroups* pGrupos = m_Grupos.Get();
    IHudTroops* pTropas = m_Tropas.Get();
    const IHudBattlefield* pCampo = m_Campo.Get();
    const uint32_t uNum = pGrupos != nullptr ? pGrupos->GetNumTropas(ISelectionGroups::kGrupoSeleccion) : 0;
    if (!m_bModoDespliegueTropas || uNum == 0 || pTropas == nullptr || pCampo == nullptr)
    {
        SetState(kDespliegueNoValido, kObjetivoSuelo, x, y);
        return;
    }
    // Lowered before the early returns below and raised again only after the last troop, so that
    // PlaceCarriedGroup never reads half-filled sites.
    m_bDesplSitios = false;
    ReadSelectionTroops(m_DesplTropas);
    // A selection entry that names no troop counts as a changed selection: each record needs its troop.
    if (uNum != m_DesplDistrGrupoIni.size() || m_DesplTropas.size() != m_DesplDistrGrupoIni.size())
    {
        SetState(kDespliegueValido, kObjetivoSuelo, x, y);
        return;
    }
    TVector3 actual{};
    if (!DeploymentPoint(ray, actual))
    {
        // Off the battlefield the group is nowhere.
        RemoveDeploymentDecals();
        // Has to follow the removal of the decals, which shows their troops again.
        for (uint32_t uID : m_DesplTropas)
            ShowTroop(uID, false);
        SetState(kDespliegueNoValido, kObjetivoSuelo, x, y);
        return;
    }
    // The scene under the start ray may change (troops move), its terrain does not.
    SSueloInicio& suelo = m_DesplSueloIni;
    // The terrain is cast again only when the start ray's bytes differ from those of the last
    // cast; the scene part is still picked on every preview.
    if (!suelo.bLeido || std::memcmp(suelo.rayo, m_DragInfo.m_RayIni, sizeof(suelo.rayo)) != 0)
    {
        std::copy(std::begin(m_DragInfo.m_RayIni), std::end(m_DragInfo.m_RayIni), suelo.rayo);
        suelo.bTerreno = pCampo->CastTerrainRay(RayOf(m_DragInfo.m_RayIni), suelo.punto);
        suelo.bLeido = true;
    }
    TVector3 inicio{};
    if (!DeploymentPoint(RayOf(m_DragInfo.m_RayIni), suelo.bTerreno, suelo.punto, inicio))
    {
        SetState(kDespliegueValido, kObjetivoSuelo, x, y);
        return;
    }

    IHudMarkers* pMarcadores = m_Marcadores.Get();
    auto* pMapa = Control<CUIC_MinBattleMap>(kMMAP);
    m_DesplDistrActual.resize(m_DesplDistrGrupoIni.size());
    m_DesplInteractStateTropaValid.assign(m_DesplDistrGrupoIni.size(), 0);
    m_DesplSitios.assign(m_DesplDistrGrupoIni.size(), {});
    bool bTodas = true;
    for (size_t i = 0; i < m_DesplDistrGrupoIni.size(); ++i)
    {
        const SHudMoveTarget& ini = m_DesplDistrGrupoIni[i];
        const uint32_t uID = m_DesplTropas[i];
        // Each troop moves by the distance between the start point and the current one, so the
        // group keeps its shape. A troop at x 100, grabbed at 90 with the cursor now at 140, goes
        // to 150.
        const float fX = ini.x - inicio.x + actual.x;
        const float fZ = ini.z - inicio.z + actual.z;
        const float fAng = ini.fAng;
        // At angle 0 the front points along +z and the side along +x. The position is the middle
        // of the front edge: at (0, 0) with width 40 and depth 20 the corners are (-20, 0), (20,
        // 0), (20, -20) and (-20, -20).
        const TVector2 frente{std::sin(fAng), std::cos(fAng)};
        const TVector2 lado{frente.y, -frente.x};
        float fAncho = 0.0f;
        float fFondo = 0.0f;
        pTropas->GetFormationSize(uID, fAncho, fFondo);
        // Replaces the depth just read: the corner test uses this one, while the decal and the
        // move target keep the size recorded at pick-up.
        fFondo = pTropas->GetFormationDepth(uID);
        const TVector2 p{fX, fZ};
        const TVector2 esquinas[4] = {p - lado * (fAncho * 0.5f), p + lado * (fAncho * 0.5f),
                                      p + lado * (fAncho * 0.5f) - frente * fFondo,
                                      p - lado * (fAncho * 0.5f) - frente * fFondo};

        STroopView view;
        // An unknown troop gets mask 0 like an unknown class. A mask other than 0 therefore also
        // proves that the view was filled, which the heading read further down relies on.
        const uint32_t uMascara = pTropas->GetTropa(uID, view) ? DeploymentMask(view.uClase) : 0u;
        bool bValida = uMascara != 0;
        for (const TVector2& esquina : esquinas)
        {
            IHudBattlefield::SSectorHud sector;
            // Every corner needs an active sector sharing a bit with the mask. After the first
            // failure the remaining corners are no longer looked up.
            if (!bValida || !pCampo->FindSectorAt(esquina.x, esquina.y, sector) || !sector.bActivo ||
                (sector.uFlags & uMascara) == 0)
                bValida = false;
        }
        // A troop that may stand on its corners' ground is of a class whose mask the orders use too.
        if (bValida)
        {
            // The site is kept even if a later test refuses the troop, so PlaceCarriedGroup can
            // still move it there while it is hidden.
            SSitioDespliegue& sitio = m_DesplSitios[i];
            sitio.bLocalizado = true;
            sitio.bEnMapa = pCampo->Locate(fX, fZ, uMascara, sitio.punto);
            sitio.fAng = view.fAng;
            bValida = sitio.bEnMapa;
        }
        if (bValida && !m_DesplPoligonos.empty())
            bValida = std::any_of(m_DesplPoligonos.begin(), m_DesplPoligonos.end(),
                                  [&esquinas](const game::CPolygonPointTest2D& zona)
                                  {
                                      // All four corners must lie in one and the same zone; a
                                      // troop with two corners in each of two neighbouring zones
                                      // is refused.
                                      return std::all_of(std::begin(esquinas), std::end(esquinas),
                                                         [&zona](const TVector2& esquina)
                                                         { return zona.Contains(esquina); });
                                  });
        bValida = bValida && !pTropas->TroopPlacementOverlaps(fX, fZ, fAng, uID, m_DesplTropas);
        m_DesplDistrActual[i] = {fX, fZ, fAng, ini.fAncho, ini.fFondo};
        m_DesplInteractStateTropaValid[i] = bValida ? 1 : 0;

        // The old decal goes whatever the new verdict, so a troop has at most one and it follows
        // the latest position.
        const auto decal = std::find_if(m_DesplDecals.begin(), m_DesplDecals.end(),
                                        [uID](const SDecalDespliegue& d) { return d.uIDTropa == uID; });
        if (decal != m_DesplDecals.end())
        {
            if (pMarcadores != nullptr)
                pMarcadores->RemoveDecal(decal->uDecal);
            m_DesplDecals.erase(decal);
        }
        ShowTroop(uID, bValida, pMapa);
        if (bValida)
            continue;
        // One refused troop makes the whole group's state invalid.
        bTodas = false;
        // Without its texture the phase makes no decals; the troop is still hidden and refused.
        if (pMarcadores == nullptr || m_uTexturaProhibido == 0)
            continue;
        SHudDecal peticion;
        // The decal is centred on the formation, half its depth behind the front. At angle 0, with
        // the front at z 50 and a depth of 20, the centre is at z 40.
        const float fCx = fX - frente.x * ini.fFondo * 0.5f;
        const float fCz = fZ - frente.y * ini.fFondo * 0.5f;
        peticion.pos = {fCx, pCampo->GetGroundHeight(fCx, fCz), fCz};
        peticion.extent = {ini.fAncho, kAlturaDecal, ini.fFondo};
        peticion.fAng = fAng;
        peticion.uColor = kColorProhibido;
        if (const uint32_t uDecal = pMarcadores->CreateDecal(m_uTexturaProhibido, peticion); uDecal != 0)
            m_DesplDecals.push_back({uDecal, uID});
    }
    m_bDesplSitios = true;
    SetState(bTodas ? kDespliegueValido : kDespliegueNoValido, kObjetivoSuelo, x, y);
}

// A valid drop commits the previewed positions, an invalid one sends the troops back to those of
// the pick-up. A valid drop with nothing carried gives no orders and only clears up.
void CUIGameBattleMain::DropGroup(bool bValid)
{
    IHudGroups* pGrupos = m_Grupos.Get();
    IHudTroops* pTropas = m_Tropas.Get();
    const IHudBattlefield* pCampo = m_Campo.Get();
    ReadSelectionTroops(m_DesplTropas);
    const CNetPeer* pPeer = GetNetPeer();
    const bool bRed = pPeer != nullptr && pPeer->IsInSession();
    if (bValid && m_DesplValid)
    {
        // The mover first: the go-to orders take the troops out of their group movements.
        IHudGroupMover* pMotor =
            pGrupos != nullptr ? pGrupos->FindGroupMovementExact(m_DesplTropas) : nullptr;
        TVector3 ini{};
        TVector3 act{};
        // The movement is shifted by the terrain distance between the drag's two rays: from x 200,
        // with hits at 90 and 140, it goes to 250. If either ray misses, it stays put.
        if (pMotor != nullptr && pCampo != nullptr &&
            pCampo->CastTerrainRay(RayOf(m_DragInfo.m_RayIni), ini) &&
            pCampo->CastTerrainRay(RayOf(m_DragInfo.m_RayAct), act))
            pMotor->SetPosition(m_DesplPosMotorGrupoIni[0] + act.x - ini.x,
                                m_DesplPosMotorGrupoIni[1] + act.z - ini.z);
        IssueMoveOrders(m_DesplDistrActual, true);
    }
    else if (!bValid)
    {
        IssueMoveOrders(m_DesplDistrGrupoIni, false);
        // The preview may have hidden any of them, with or without a decal, so all are shown.
        for (uint32_t uID : m_DesplTropas)
            ShowTroop(uID, true);
    }
    RemoveDeploymentDecals();
    // After a valid drop in a network session the troops are not marked as placed here; in every
    // other case they are.
    if (pTropas != nullptr && !(bValid && bRed))
        for (uint32_t uID : m_DesplTropas)
            pTropas->SetPlaced(uID, true);
    m_DesplValid = false;
}

void CUIGameBattleMain::ShowTroop(uint32_t uIDTropa, bool bShow)
{
    ShowTroop(uIDTropa, bShow, Control<CUIC_MinBattleMap>(kMMAP));
}

// Keeps the troop's visibility in the field and on the minimap the same. The map is passed in so
// that the preview looks it up once and not for every troop.
void CUIGameBattleMain::ShowTroop(uint32_t uIDTropa, bool bShow, CUIC_MinBattleMap* pMapa)
{
    if (IHudTroops* pTropas = m_Tropas.Get())
        pTropas->SetVisible(uIDTropa, bShow);
    if (pMapa != nullptr)
    {
        if (bShow)
            pMapa->ShowEfectivo(uIDTropa);
        else
            pMapa->HideEfectivo(uIDTropa);
    }
}

void CUIGameBattleMain::RemoveDeploymentDecals()
{
    IHudMarkers* pMarcadores = m_Marcadores.Get();
    for (const SDecalDespliegue& decal : m_DesplDecals)
    {
        if (pMarcadores != nullptr)
            pMarcadores->RemoveDecal(decal.uDecal);
        // A decal stands for a hidden troop, so removing it also shows the troop; callers that
        // want it hidden must do so afterwards.
        ShowTroop(decal.uIDTropa, true);
    }
    m_DesplDecals.clear();
}

std::vector<uint32_t> CUIGameBattleMain::GetDecalTroops() const
{
    std::vector<uint32_t> tropas;
    // Lists the refused troops that have a decal; those refused while no texture is loaded are not
    // among them.
    for (const SDecalDespliegue& decal : m_DesplDecals)
        tropas.push_back(decal.uIDTropa);
    return tropas;
}

void CUIGameBattleMain::RebuildMinimapIcons()
{
    auto* pMapa = Control<CUIC_MinBattleMap>(kMMAP);
    if (pMapa == nullptr)
        return;
    const IHudBattlefield* pCampo = m_Campo.Get();
    // Without a battlefield both players and the own side are passed as 0.
    const uint32_t uAtacante = pCampo != nullptr ? pCampo->GetJugadorBando(0) : 0;
    const uint32_t uDefensor = pCampo != nullptr ? pCampo->GetJugadorBando(1) : 0;
    pMapa->Build(uAtacante, uDefensor, pCampo != nullptr ? pCampo->GetBandoJugador(m_uIDJugador) : 0,
                 nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Zone borders

void CUIGameBattleMain::DrawDeploymentZones() const
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (!m_bModoDespliegueTropas || pCampo == nullptr)
        return;
    std::vector<std::vector<SHudPunto>> zonas;
    // The zones are read afresh for each drawing, since the copy kept for the hover is filled only
    // when a group is picked up.
    pCampo->GetDeploymentZones(pCampo->GetBandoJugador(m_uIDJugador), zonas);
    const STerrainLineStyle estilo{400.0f, 20, 12.5f, 250, 7.5f, 100, 8.0f};
    std::vector<TVector3> puntos;
    for (const std::vector<SHudPunto>& zona : zonas)
    {
        if (zona.size() < 3)
            continue;
        // The outline closes on its first point.
        puntos.clear();
        for (const SHudPunto& punto : zona)
            puntos.push_back({punto.x, 0.0f, punto.z});
        puntos.push_back(puntos.front());
        // The points carry height 0, and GroundHeightOf is passed along with this screen for the
        // ground's height. A zone of four points arrives here as five.
        DrawTerrainLineStrip(puntos.data(), static_cast<uint32_t>(puntos.size()), kColorZona, estilo,
                             &GroundHeightOf, this);
    }
}

#include "platform/Safeguards.h"
