// Campaign map buildings: the model with its volume, shadow, ring and icons; the bars scaled from their
// first placement; the siege icon drawn node by node to show as many militia figures as are set.
#include "graphics/campaign/GrxMapBuilding.h"

#include "graphics/campaign/MapNodes.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// The position in this table is the index ShowIcon takes, and also the stacking order, lower
// entries being drawn first and further down. Entries 5 and 9 must stay the annexation and siege
// bars, because kAnnexationIcon and kSiegeIcon pick them by number and Load searches them for the
// bar and militia nodes.
constexpr const char* kBuildingIcons[CGrxMapBuilding::kIconCount] = {
    "Game\\GameModes\\Gestion\\Iconos3D\\MarcadorGuerraAlianza\\MarcadorAlianza.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\MarcadorGuerraAlianza\\MarcadorGuerra.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoPermisoDePaso\\PermisoDePaso.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoConTropas\\IconoConTropas.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoPuertoCerrado\\IconoPuertoCerrado.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\BarraAnexion\\BarraAnexion.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\BarraAnexionEspera\\BarraAnexionEspera.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoAlianzaPermisoDePaso\\AlianzaPermisoDePaso.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoConBarco\\IconoBarcoListo.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\BarraAnexion\\BarraAsedio.V3D",
};
// Added to the drawn position alone, so the building's logical position stays as it was set.
constexpr float kBuildingLift = 5.0f;
} // namespace

CGrxMapBuilding::~CGrxMapBuilding()
{
    CGrxMapBuilding::ReleaseResources();
}

CGrxNode* CGrxMapBuilding::GetNode()
{
    return m_pModel;
}

// Returns the models and forgets the nodes found inside them. The bar values, militia count, scale
// and layer variant keep their values.
void CGrxMapBuilding::ReleaseResources()
{
    m_Name = StrHandle();
    GiveBackMapModel(m_pModel);
    GiveBackMapModel(m_pPickVolume);
    GiveBackMapModel(m_pRing);
    for (SIcon& icon : m_aIcons)
    {
        GiveBackMapModel(icon.pModel);
        icon.bShown = false;
    }
    // These nodes belong to the icon models given back above, so the pointers must not outlive
    // them. ScaleBars skips a null node.
    for (SBar& bar : m_aAnnexation)
        bar.pNode = nullptr;
    for (SBar& bar : m_aSiege)
        bar.pNode = nullptr;
    m_apMilitia.fill(nullptr);
}

// Anything loaded earlier is released first, so one object can be loaded again. A null name is
// treated as an empty one. The volume, shadow, ring and icons are only attempted when the main
// model was found.
bool CGrxMapBuilding::Load(const char* pszModel, bool bWithIcons, uint32_t uCacheFlags)
{
    ReleaseResources();
    const std::string model = pszModel != nullptr ? pszModel : "";
    m_Name = StrHandle(model.c_str());
    m_pModel = GetModelCache().LoadModel(model.c_str(), uCacheFlags);
    if (m_pModel != nullptr)
    {
        m_pPickVolume = GetModelCache().LoadModel(InsertBeforeExtension(model, "Vol").c_str(), kCacheFreeWhenUnused);
        PrepareShadowNode(this, "Sombra*");
        m_pRing = GetModelCache().LoadModel(kBuildingSelectorModel, kCacheFreeWhenUnused);
        if (bWithIcons)
        {
            for (uint32_t i = 0; i < kIconCount; ++i)
                m_aIcons[i].pModel = GetModelCache().LoadAnimatedModel(kBuildingIcons[i], kCacheFreeWhenUnused);
            // The bars and figures are looked up only now because they live inside the icons just
            // loaded. Without icons these pointers stay null.
            TakeBars(m_aIcons[kAnnexationIcon].pModel, m_aAnnexation);
            TakeBars(m_aIcons[kSiegeIcon].pModel, m_aSiege);
            // Slots 0 to 3 hold the nodes Miliciano1 to Miliciano4, so slot k is figure k + 1.
            // DrawSiegeIcon depends on this order.
            for (uint32_t k = 0; k < kMilitiaNodes; ++k)
                m_apMilitia[k] =
                    FindNodeNamed(m_aIcons[kSiegeIcon].pModel, ("Miliciano" + std::to_string(k + 1)).c_str());
        }
        m_fRingAngle = 0.0f;
        m_bRingShown = false;
    }
    SetVisible(true);
    return true;
}

void CGrxMapBuilding::TakeBars(CGrxModel* pIcon, std::array<SBar, 2>& bars)
{
    const char* const names[2] = {"Barra1", "Barra2"};
    for (size_t i = 0; i < bars.size(); ++i)
    {
        bars[i].pNode = pIcon != nullptr ? pIcon->FindByPattern(names[i], true) : nullptr;
        // The first placement is kept because ScaleBars starts from it on each call.
        if (bars[i].pNode != nullptr)
            bars[i].initial = *bars[i].pNode->GetLocalMatrix();
    }
}

// Scales each bar's height from its stored placement rather than its current matrix, so calls do
// not compound: 50 and then 25 leaves the bar at 0.25 of its height, not 0.125. Values of 0 and
// 250 are held to 1 and 100, giving factors 0.01 and 1. The value is stored even when the node is
// missing, so the getters still report it.
void CGrxMapBuilding::ScaleBars(std::array<SBar, 2>& bars, float first, float second)
{
    const float values[2] = {first, second};
    for (size_t i = 0; i < bars.size(); ++i)
    {
        // NaN from the caller must not reach the matrix.
        bars[i].value = std::isnan(values[i]) ? 1.0f : std::clamp(values[i], 1.0f, 100.0f);
        if (bars[i].pNode == nullptr)
            continue;
        TMatrix4 scale;
        MatrixScaling(scale, 1.0f, bars[i].value * 0.01f, 1.0f);
        MatrixMultiplyInPlace(scale, bars[i].initial);
        bars[i].pNode->SetLocalMatrix(scale);
    }
}

// Without the icon the call is dropped and the getter goes on returning the earlier value.
void CGrxMapBuilding::SetAnnexationBars(float first, float second)
{
    if (m_aIcons[kAnnexationIcon].pModel != nullptr)
        ScaleBars(m_aAnnexation, first, second);
}

void CGrxMapBuilding::SetSiegeBars(float first, float second)
{
    if (m_aIcons[kSiegeIcon].pModel != nullptr)
        ScaleBars(m_aSiege, first, second);
}

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
// Load clears these flags, so icons have to be shown after it.
void CGrxMapBuilding::ShowIcon(int32_t index, bool bShown)
{
    if (index >= 0 && static_cast<uint32_t>(index) < kIconCount)
        m_aIcons[static_cast<size_t>(index)].bShown = bShown;
}

// Changing the preset means rebuilding the states of the whole model, so a repeat of the current
// setting returns early.
void CGrxMapBuilding::SetLayerVariant(bool bOn)
{
    if (!m_bLayerVariantAllowed || bOn == m_bLayerVariant)
        return;
    if (m_pModel != nullptr)
    {
        SetSubtreePresetVariant(m_pModel, bOn, true);
        BuildSubtreeStates(m_pModel, true);
    }
    m_bLayerVariant = bOn;
}

void CGrxMapBuilding::Update()
{
    const SGrxFrameTiming& timing = GetFrameTiming();
    Interpolate(timing.fFraction);
    TVector3 at = GetDrawnPosition();
    at.y += kBuildingLift;
    ApplyColourChanges();
    if (m_pModel == nullptr)
        return;
    TMatrix4 world;
    BuildDrawMatrix(world, at, GetDrawnAngles().y, &m_vScale);
    // Placed before the visibility test, so the node that GetNode hands out follows the building
    // even while it is hidden.
    m_pModel->SetLocalMatrix(world);
    if (!IsVisible())
        return;
    m_pModel->Render(true, GetDrawFlag());
    if (m_bRingShown && m_pRing != nullptr)
    {
        // The ring turns only while it is drawn and resumes from the angle where it stopped. It
        // shares the building's position and scale but not its yaw.
        m_fRingAngle = TurnMapRing(m_fRingAngle, timing.fFrameMs);
        TMatrix4 ring;
        BuildDrawMatrix(ring, at, m_fRingAngle, &m_vScale);
        m_pRing->SetLocalMatrix(ring);
        m_pRing->Render(true, GetDrawFlag());
    }
    // The first shown icon uses the building's own matrix, and each one drawn raises the next by
    // its box height. With heights of 20 and 15 the third stands 35 above the first. Hidden or
    // missing icons leave no gap.
    TMatrix4 stack = world;
    for (uint32_t i = 0; i < kIconCount; ++i)
    {
        CGrxModel* pIcon = m_aIcons[i].pModel;
        if (!m_aIcons[i].bShown || pIcon == nullptr)
            continue;
        pIcon->SetLocalMatrix(stack);
        AdvanceMapModel(pIcon, timing.iFrameMs);
        if (i == kSiegeIcon)
            DrawSiegeIcon(pIcon);
        else
            pIcon->Render(true, GetDrawFlag());
        // Element 13 is the vertical translation, so the raise is in world units and the
        // building's scale does not alter it.
        stack.m[13] += BoxHeight(pIcon);
    }
}

// Figures from m_uMilitia upwards are left out: a count of 2 skips slots 2 and 3, a count of 0
// skips all four, and 4 or more skips none. A figure missing from the model has a null slot, which
// matches no node of the walk.
void CGrxMapBuilding::DrawSiegeIcon(CGrxModel* pIcon)
{
    // The icon is a root of its own: its pre-order walk ends with the tree.
    for (CGrxNode* pNode = pIcon; pNode != nullptr; pNode = pNode->GetNextInTree())
    {
        bool bSkipped = false;
        for (uint32_t k = m_uMilitia; k < kMilitiaNodes; ++k)
            bSkipped = bSkipped || pNode == m_apMilitia[k];
        if (!bSkipped)
            pNode->Render(false, GetDrawFlag());
    }
}
} // namespace game
