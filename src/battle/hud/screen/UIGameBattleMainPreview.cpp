// The battle screen's 3-D feedback: the orientation arrow, the formation previews, the click effect, the
// selector models and the script circles drawn on the ground.
#include "battle/hud/screen/UIGameBattleMain.h"

#include "battle/hud/adapters/HudGroups.h"
#include "battle/hud/adapters/HudMarkers.h"
#include "battle/hud/adapters/HudTroops.h"
#include "core/math/Matrix4.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/debug/TerrainLine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{
// Keeps the 3-D feedback objects of the battle screen alive and up to date. StartMarkers builds
// the arrow and the hidden selector models, UpdateMarkers does the upkeep of one step, and
// ReleaseMarkers hands everything back. Previews live in m_Previews from creation until they
// finish fading, while m_pPreviewActual points at the one being edited or at nothing.
// PreviewFormation turns the selection into target places, LayOutTroop turns each troop's place
// into soldier slots on that current marker, and it needs a marker to exist first. Script circles
// are plain records, drawn again at each update.
constexpr const char* kModelosSelector[3] = {
    "Game\\UI\\ModeloBatalla\\Iconos3d\\PosTropas\\SelectorTropaGreen.V3D",
    "Game\\UI\\ModeloBatalla\\Iconos3d\\PosTropas\\SelectorCaballoGreen.V3D",
    "Game\\UI\\ModeloBatalla\\Iconos3d\\PosTropas\\SelectorCanonGreen.V3D",
};
/// The click burst plays this long.
constexpr float kDuracionClick = 5.0f;
// A troop in formation kind 16 is laid out as kind 8 in the preview; LayOutTroop makes the swap on
// its own copy of the settings, so the troop's real formation is untouched.
constexpr uint32_t kPreviewFormacionCuadro = 16;
constexpr uint32_t kFormacionCuadroVista = 8;
/// Preview slots float this far over the ground.
constexpr float kAlturaSlot = 10.0f;
/// Script circles: segments of the outline and its colour.
constexpr uint32_t kSegmentosCirculo = 48;
constexpr uint32_t kColorCirculo = 0xFFF0D040u;
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void CUIGameBattleMain::StartMarkers()
{
    // Arrow and selectors are created only where the pointer is still null, so a second call fills
    // gaps left by an absent marker source or scene and does not duplicate what exists.
    IHudMarkers* pMarcadores = m_Marcadores.Get();
    if (m_pFlecha == nullptr && pMarcadores != nullptr)
        m_pFlecha = pMarcadores->CreateArrow(kModeloFlecha);
    if (game::CGrxScene* pScene = game::GetScene())
        for (size_t i = 0; i < 3; ++i)
            if (m_apSelectores[i] == nullptr)
                if (auto* pModelo =
                        dynamic_cast<game::CGrxStaticModel*>(pScene->CreateObject(game::kGrxStaticModel)))
                {
                    pModelo->Load(StrHandle(kModelosSelector[i]), kCacheFreeWhenUnused);
                    pModelo->SetVisible(false);
                    m_apSelectores[i] = pModelo;
                }
    m_pPreviewActual = nullptr;
    // With 3 here and the counter at 0, a throttled PreviewFormation skips two calls and does its
    // work on the third.
    m_posTropasUpdateTicks = 3;
    m_posTropasUpdateCounter = 0;
    ShowArrow(false, false);
}

// Objects go back to whoever made them, previews and arrow to the marker source, models to the
// scene. The pointers are cleared even when that owner is already gone, so nothing stale remains
// and StartMarkers can build again.
void CUIGameBattleMain::ReleaseMarkers()
{
    IHudMarkers* pMarcadores = m_Marcadores.Get();
    if (pMarcadores != nullptr)
    {
        if (m_pFlecha != nullptr)
            pMarcadores->ReleaseArrow(m_pFlecha);
        for (IHudPreviewMarker* pPreview : m_Previews)
            pMarcadores->ReleasePreview(pPreview);
    }
    m_pFlecha = nullptr;
    m_bFlechaVisible = false;
    m_Previews.clear();
    m_pPreviewActual = nullptr;
    game::CGrxScene* pScene = game::GetScene();
    for (sRallyPointInfo& punto : m_rallyPoints)
        if (pScene != nullptr && punto.pObjeto != nullptr)
            pScene->ReleaseObject(punto.pObjeto);
    m_rallyPoints.clear();
    for (game::CGrxObject*& pSelector : m_apSelectores)
    {
        if (pScene != nullptr && pSelector != nullptr)
            pScene->ReleaseObject(pSelector);
        pSelector = nullptr;
    }
}

// One step of upkeep: the countdown text, at most one finished preview, then the circles. With
// three previews finished at once, they are returned over three calls.
void CUIGameBattleMain::UpdateMarkers()
{
    UpdateCountdownText();
    // Finished previews go back one a step.
    const auto it = std::find_if(m_Previews.begin(), m_Previews.end(),
                                 [](const IHudPreviewMarker* p)
                                 { return p->GetState() == IHudPreviewMarker::kTerminada; });
    if (it != m_Previews.end())
    {
        IHudPreviewMarker* pTerminada = *it;
        // The preview leaves the list, and the current pointer if it was the current one, before
        // it is released; afterwards neither may still refer to it.
        m_Previews.erase(it);
        if (pTerminada == m_pPreviewActual)
            m_pPreviewActual = nullptr;
        if (IHudMarkers* pMarcadores = m_Marcadores.Get())
            pMarcadores->ReleasePreview(pTerminada);
    }
    DrawCircles3D();
}

// ---------------------------------------------------------------------------------------------------------
// Arrow and previews

void CUIGameBattleMain::ShowArrow(bool bShow, bool bFadeMarker)
{
    if (m_pFlecha != nullptr)
    {
        if (bShow)
            m_pFlecha->FadeIn();
        else
            m_pFlecha->FadeOut();
    }
    // The flag stays false when there is no arrow object, whatever was asked for.
    m_bFlechaVisible = bShow && m_pFlecha != nullptr;
    // The fading marker stays current here, so ActivePreview can wake it again before
    // UpdateMarkers collects it. FadeCurrentPreview, by contrast, lets go of it.
    if (!bShow && bFadeMarker && m_pPreviewActual != nullptr)
        m_pPreviewActual->FadeOut();
}

void CUIGameBattleMain::SetArrow(const TVector3& pos, float fHeading)
{
    if (m_pFlecha == nullptr)
        return;
    m_pFlecha->SetPosition(pos);
    m_pFlecha->SetHeading(fHeading);
}

// The new marker becomes current and joins m_Previews, which is what gets it released later. If
// creation fails, the previous current marker stays in place and null is returned.
IHudPreviewMarker* CUIGameBattleMain::NewPreviewMarker()
{
    IHudMarkers* pMarcadores = m_Marcadores.Get();
    IHudPreviewMarker* pPreview = pMarcadores != nullptr ? pMarcadores->CreatePreview() : nullptr;
    if (pPreview != nullptr)
    {
        m_Previews.push_back(pPreview);
        m_pPreviewActual = pPreview;
    }
    return pPreview;
}

// Only the current pointer is dropped. The marker remains in m_Previews, fades by itself and is
// released by UpdateMarkers once it reports kTerminada, so a new preview can start while the old
// one is still fading.
void CUIGameBattleMain::FadeCurrentPreview()
{
    if (m_pPreviewActual != nullptr)
        m_pPreviewActual->FadeOut();
    m_pPreviewActual = nullptr;
}

// Reuses the current marker, waking it if it was fading, or creates one. The result is null only
// when no marker could be created.
IHudPreviewMarker* CUIGameBattleMain::ActivePreview()
{
    if (m_pPreviewActual == nullptr)
        m_pPreviewActual = NewPreviewMarker();
    if (m_pPreviewActual != nullptr && m_pPreviewActual->GetState() != IHudPreviewMarker::kActiva)
        m_pPreviewActual->Activate();
    return m_pPreviewActual;
}

// Lays the selected troops out around a point on the current marker. With bUsePath the heading
// passed in may be replaced by one derived from the route or the group's direction; without it the
// caller's heading stands, as a dragged facing needs.
void CUIGameBattleMain::PreviewFormation(const TVector3& pos, float fHeading, bool bThrottled, bool bUsePath)
{
    IHudTroops* pTropas = m_Tropas.Get();
    IHudGroups* pGrupos = m_Grupos.Get();
    IHudBattlefield* pCampo = m_Campo.Get();
    if (m_pPreviewActual == nullptr || pTropas == nullptr || pGrupos == nullptr || pCampo == nullptr)
        return;
    ReadSelectionTroops(m_PreviewTropas);
    if (m_PreviewTropas.empty())
        return;
    if (bThrottled)
    {
        // Counts 1 and 2 return early, 3 resets the counter and goes on. Calls that are not
        // throttled neither wait nor touch the counter.
        if (++m_posTropasUpdateCounter < m_posTropasUpdateTicks)
            return;
        m_posTropasUpdateCounter = 0;
    }
    IHudPreviewMarker& marcador = *m_pPreviewActual;
    // Slots laid out before are moved; a fresh marker gets them added.
    const bool bSobrescribir = marcador.HasSlots();
    uint32_t uSlot = 0;
    if (m_PreviewTropas.size() == 1)
    {
        const uint32_t uID = m_PreviewTropas.front();
        STroopView view;
        if (!pTropas->GetTropa(uID, view))
            return;
        TVector3 punto = pos;
        pCampo->Locate(pos.x, pos.z, PassabilityMask(view.uClase), punto);
        if (bUsePath)
        {
            // The point at the full path length is the end of the route, so the preview stands
            // where the troop would arrive and faces the way it would be walking. With no usable
            // path, the located point and the given heading are kept.
            const float fLongitud =
                pCampo->PlanPath(view.pos[0], view.pos[2], punto.x, punto.z, PassabilityMask(view.uClase));
            TVector3 fin{};
            float fAngFin = 0.0f;
            if (fLongitud > 0.0f && pCampo->GetPathPointAtDistance(fLongitud, fin, fAngFin))
            {
                punto = fin;
                fHeading = fAngFin;
            }
        }
        if (!bSobrescribir)
        {
            uint32_t counts[3] = {0, 0, 0};
            // Classes above 2 share the last counter. A class 1 troop of 40 gives 0, 40, 0.
            counts[std::min<uint32_t>(view.uClase, 2)] = view.uUnidades;
            marcador.SetSlotCounts(counts[0], counts[1], counts[2]);
        }
        LayOutTroop(view, punto.x, punto.z, fHeading, bSobrescribir, uSlot);
        return;
    }

    IHudGroupMover* pMovimiento = pGrupos->FindGroupMovementExact(m_PreviewTropas);
    std::unique_ptr<IHudGroupMover> pTemporal;
    IHudGroupMover* pMotor = nullptr;
    TVector3 punto = pos;
    if (bUsePath)
    {
        // A movement already held for exactly these troops is used as it is; otherwise a temporary
        // mover is made, which pTemporal destroys on return. pMotor is therefore good for this
        // call only.
        if (pMovimiento == nullptr)
            pTemporal = pGrupos->CreateGroupMover(m_PreviewTropas, nullptr);
        pMotor = pMovimiento != nullptr ? pMovimiento : pTemporal.get();
        if (pMotor == nullptr)
            return;
        pCampo->Locate(pos.x, pos.z, pMotor->GetAvailableOrderMask(), punto);
        fHeading = pMotor->GetHeadingTo(punto.x, punto.z);
    }
    else
    {
        // A facing preview works on a temporary mover, even when the group already has a movement;
        // that movement is only passed in when the new one is created.
        pTemporal = pGrupos->CreateGroupMover(m_PreviewTropas, pMovimiento);
        pMotor = pTemporal.get();
        if (pMotor == nullptr)
            return;
    }
    // A troop the manager no longer holds keeps its place in the order with no soldiers.
    m_PreviewViews.resize(m_PreviewTropas.size());
    uint32_t counts[3] = {0, 0, 0};
    for (size_t i = 0; i < m_PreviewTropas.size(); ++i)
    {
        STroopView& view = m_PreviewViews[i];
        if (!pTropas->GetTropa(m_PreviewTropas[i], view))
            view = STroopView{};
        // Slot counts are totals over the whole selection, needed before any slot is added. Class
        // 0 troops of 30 and 20 with a class 2 troop of 4 give 50, 0, 4.
        counts[std::min<uint32_t>(view.uClase, 2)] += view.uUnidades;
    }
    if (!bSobrescribir)
        marcador.SetSlotCounts(counts[0], counts[1], counts[2]);
    pMotor->BuildTargets(punto.x, punto.z, fHeading, m_PreviewTargets);
    // Views and targets are paired by index, so the shorter list sets the limit. Emptied views
    // have ID 0 and are skipped without shifting the pairing.
    const size_t uNum = std::min(m_PreviewViews.size(), m_PreviewTargets.size());
    for (size_t i = 0; i < uNum; ++i)
        if (m_PreviewViews[i].uIDTropa != 0)
            LayOutTroop(m_PreviewViews[i], m_PreviewTargets[i].x, m_PreviewTargets[i].z,
                        m_PreviewTargets[i].fAng, bSobrescribir, uSlot);
}

// Adds or moves the slots of one troop. uSlot is the running start index shared by the troops of
// one preview: after a first troop of 30 places, the next one overwrites from slot 30.
void CUIGameBattleMain::LayOutTroop(const STroopView& view, float fX, float fZ, float fHeading,
                                    bool bSobrescribir, uint32_t& uSlot)
{
    const IHudTroops* pTropas = m_Tropas.Get();
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (m_pPreviewActual == nullptr || pTropas == nullptr || pCampo == nullptr)
        return;
    const uint32_t uIDTropa = view.uIDTropa;
    TVector3 punto{};
    if (!pCampo->Locate(fX, fZ, PassabilityMask(view.uClase), punto))
        return;
    SHudFormacion formacion;
    formacion.uTipo = pTropas->GetFormationKind(uIDTropa);
    // The square is previewed as the plain block it forms from.
    if (formacion.uTipo == kPreviewFormacionCuadro)
        formacion.uTipo = kFormacionCuadroVista;
    formacion.x = punto.x;
    formacion.z = punto.z;
    formacion.uSoldados = view.uUnidades;
    formacion.fEspaciado = pTropas->GetSpacing(uIDTropa);
    formacion.fAng = fHeading;
    pTropas->BuildFormation(formacion, m_PreviewSlots);
    const uint32_t uClase = std::min<uint32_t>(view.uClase, 2);
    const auto uNum = static_cast<uint32_t>(m_PreviewSlots.size());
    m_PreviewPlaces.resize(uNum);
    // Plain pointers: the height query is a virtual call, after which members would be read again.
    const SHudPunto* pSlot = m_PreviewSlots.data();
    SPreviewSlot* pPlace = m_PreviewPlaces.data();
    for (uint32_t i = 0; i < uNum; ++i)
    {
        const float fY = pCampo->GetGroundHeight(pSlot[i].x, pSlot[i].z) + kAlturaSlot;
        pPlace[i] = {{pSlot[i].x, fY, pSlot[i].z}, fHeading, uClase};
    }
    if (bSobrescribir)
        m_pPreviewActual->SetSlots(uSlot, m_PreviewPlaces.data(), uNum);
    else
        m_pPreviewActual->AddSlots(m_PreviewPlaces.data(), uNum);
    uSlot += uNum;
}

// The heading of 0 is just a starting value; the path option replaces it when a route is found.
void CUIGameBattleMain::ShowSinglePreview(const TVector3& startPos)
{
    if (ActivePreview() == nullptr)
        return;
    PreviewFormation(startPos, 0.0f, false, true);
}

// ---------------------------------------------------------------------------------------------------------
// Click effect and circles

void CUIGameBattleMain::PlayClickEffect(const TVector3& point)
{
    game::CGrxScene* pScene = game::GetScene();
    auto* pEfecto = pScene != nullptr
                        ? dynamic_cast<game::CGrxParticles*>(pScene->CreateObject(game::kGrxParticles))
                        : nullptr;
    if (pEfecto == nullptr)
        return;
    pEfecto->Restart();
    pEfecto->SetDuration(kDuracionClick);
    pEfecto->AddParticleSystem(StrHandle(kParticulaClick), false, -1.0f, 2);
    TMatrix4 world;
    MatrixTranslation(world, point.x, point.y, point.z);
    pEfecto->SetTransform(world);
}

// A known ID is ignored and the first circle kept, so changing a circle means removing it before
// adding it again. This also lets RemoveCircle3D stop at the first match.
void CUIGameBattleMain::AddCircle3D(uint32_t uID, float fX, float fZ, float fRadius)
{
    for (const SCircle3D& circle : m_Circles)
        if (circle.uID == uID)
            return;
    m_Circles.push_back({uID, fX, fZ, fRadius});
}

void CUIGameBattleMain::RemoveCircle3D(uint32_t uID)
{
    const auto it =
        std::find_if(m_Circles.begin(), m_Circles.end(), [uID](const SCircle3D& c) { return c.uID == uID; });
    if (it != m_Circles.end())
        m_Circles.erase(it);
}

void CUIGameBattleMain::DrawCircles3D() const
{
    if (m_Circles.empty())
        return;
    TVector3 puntos[kSegmentosCirculo + 1];
    const STerrainLineStyle estilo;
    for (const SCircle3D& circle : m_Circles)
    {
        for (uint32_t i = 0; i <= kSegmentosCirculo; ++i)
        {
            // The modulo makes point 48 exactly equal to point 0, which closes the outline without
            // a rounding gap. Steps are 7.5 degrees: i = 0 lies at +z, and i = 12 at +x, one
            // radius from the centre.
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i % kSegmentosCirculo) /
                            static_cast<float>(kSegmentosCirculo);
            puntos[i] = {circle.fX + circle.fRadius * std::sin(a), 0.0f,
                         circle.fZ + circle.fRadius * std::cos(a)};
        }
        DrawTerrainLineStrip(puntos, kSegmentosCirculo + 1, kColorCirculo, estilo, &GroundHeightOf, this);
    }
}

#include "platform/Safeguards.h"
