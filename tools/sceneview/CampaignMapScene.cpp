// sceneview's campaign map: the shapes of every province and the fog over them, as the campaign creates them.
#include "CampaignMapScene.h"

#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "graphics/campaign/GrxBarChart.h"
#include "graphics/campaign/GrxFogOfWar.h"
#include "graphics/campaign/GrxMapBuilding.h"
#include "graphics/campaign/GrxMapFigure.h"
#include "graphics/campaign/GrxProvinceShape.h"
#include "graphics/campaign/GrxTradeRoutes.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"

#include <cstdio>
#include <string>

namespace
{
/// Provinces nobody holds at the start.
constexpr uint32_t kSeaColour = 0xFF2F5F9Fu;
constexpr uint32_t kFreeLandColour = 0xFFB8B090u;
/// The bar chart's colour textures, beside its variants.
constexpr const char* kChartColours = "Game/GameModes/Gestion/Iconos3D/BarrasdeEstado/BarraColor";

// The cast turns both a failed creation and an object of another class into null, so callers need
// only one test.
template <typename T> T* Make(game::CGrxScene& scene, int32_t kind)
{
    return dynamic_cast<T*>(scene.CreateObject(kind));
}
} // namespace

// A sea gets a fleet and nothing more. Land gets a building when pCapital is given, else an army
// when uOwnerColour is not 0, and a bar chart either way. uIndex only varies the chart's sample
// values. pCapital is read during the call and not kept.
void CCampaignMapScene::AddFigures(game::CGrxScene& scene, game::CGrxProvinceShape& shape, uint32_t uIndex,
                                   bool bSea, const TVector3* pCapital, uint32_t uOwnerColour)
{
    // front() below needs at least one point, so a shape without points gets no figures, not even
    // its capital.
    if (shape.GetViewerPoints().empty())
        return;
    // A capital stands where its definition puts it, and the province's chart beside it.
    const TVector3 at = pCapital != nullptr ? *pCapital : shape.GetViewerPoints().front();
    if (bSea)
    {
        if (auto* pFleet = Make<game::CGrxMapFigure>(scene, game::kGrxMapFigure))
        {
            // Each object is listed before it is loaded, so Clear releases it whatever Load does.
            m_vFigures.push_back(pFleet);
            pFleet->Load(kSampleMerchantModel, nullptr);
            pFleet->SetPosition(at);
            pFleet->SetOwnerColour(0xFFE8E8E8u);
        }
        return;
    }
    if (pCapital != nullptr)
    {
        if (auto* pBuilding = Make<game::CGrxMapBuilding>(scene, game::kGrxMapBuilding))
        {
            m_vBuildings.push_back(pBuilding);
            pBuilding->Load(kSampleCapitalModel, true, kCacheFreeWhenUnused);
            pBuilding->SetPosition(at);
            // The first capital is besieged: its bars and two militia figures show.
            if (m_vBuildings.size() == 1)
            {
                pBuilding->ShowIcon(game::CGrxMapBuilding::kSiegeIcon, true);
                pBuilding->SetSiegeBars(70.0f, 35.0f);
                pBuilding->SetMilitiaCount(2);
                pBuilding->ShowSelector();
            }
        }
    }
    else if (uOwnerColour != 0)
    {
        // Load passes colour 0 for a province without an owner, so free land comes past here with
        // a chart and no army.
        if (auto* pArmy = Make<game::CGrxAnimatedMapFigure>(scene, game::kGrxAnimatedMapFigure))
        {
            m_vFigures.push_back(pArmy);
            pArmy->Load(kSampleArmyModel, nullptr);
            // The army stands 30 units to one side of the point and the chart 30 to the other, 60
            // apart, so they do not cover each other.
            pArmy->SetPosition({at.x - 30.0f, at.y, at.z});
            pArmy->SetOwnerColour(uOwnerColour);
            // The first army is selected and wants reinforcements and repair.
            if (m_vFigures.size() == 1)
            {
                pArmy->ShowSelector();
                pArmy->ShowIcon(1, true);
                pArmy->ShowIcon(2, true);
            }
        }
    }
    if (auto* pChart = Make<game::CGrxBarChart>(scene, game::kGrxBarChart))
    {
        m_vCharts.push_back(pChart);
        pChart->Load(game::kBarChartBaseModel);
        std::vector<std::string> colours;
        for (int i = 1; i <= 9; ++i)
            colours.push_back(kChartColours + std::to_string(i) + ".tga");
        pChart->LoadColourTextures(colours);
        pChart->SelectVariant(3);
        for (uint32_t k = 0; k < 3; ++k)
        {
            // Sample heights from 30 to 179 that differ by province and bar. Province 1 gets 67,
            // 120 and 173; in province 2 the third sum, 180, wraps to 30 and gives 60.
            pChart->SetBarValue(k, static_cast<float>(30 + (uIndex * 37 + k * 53) % 150));
            pChart->SetBarColour(k, k);
        }
        pChart->SetPosition({at.x + 30.0f, at.y, at.z});
    }
}

// Only unreadable definitions end the load at once; the later failures clear bOk and the work goes
// on. Call Clear before loading again, since the lists are appended to and the fog and route
// pointers are overwritten.
bool CCampaignMapScene::Load(game::CGrxScene& scene)
{
    CCampaignDefs defs;
    if (!defs.LoadSvcDefs(StrHandle(kCampaignDefinitionsFile)))
    {
        std::fprintf(stderr, "%s:0: the campaign definitions cannot be read\n", kCampaignDefinitionsFile);
        return false;
    }
    bool bOk = true;
    // The fog is made before the provinces because each shape is added to it as a viewer inside
    // the loop. A fog whose definition fails stays in m_pFog, so it still takes viewers and Clear
    // releases it.
    m_pFog = dynamic_cast<game::CGrxFogOfWar*>(scene.CreateObject(game::kGrxFogOfWar));
    if (m_pFog == nullptr || !m_pFog->LoadDefinition(StrHandle(game::kFogDefinitionFile)))
    {
        std::fprintf(stderr, "%s:0: no fog of war could be made\n", game::kFogDefinitionFile);
        bOk = false;
    }
    const svcDefProvincias& provinces = defs.GetDefProvincias();
    for (uint32_t i = 0; i < provinces.GetCount(); ++i)
    {
        const sDefProvincia* pDef = provinces.GetAt(i);
        auto* pShape = dynamic_cast<game::CGrxProvinceShape*>(scene.CreateObject(game::kGrxProvinceShape));
        if (pDef == nullptr || pShape == nullptr)
            continue;
        m_vShapes.push_back(pShape);
        if (!pShape->Load(pDef->hGrxObj.Text(), pDef->hGrxFile.Text(), pDef->hVolFile.Text()))
        {
            std::fprintf(stderr, "%s:0: province %s: \"%s\" is no mesh of both \"%s\" and \"%s\"\n",
                         kCampaignDefinitionsFile,
                         defs.GetIdxDefsConverter().GetIDFromIdx(pDef->uIdxIDThis, pDef->idxContext).Text(),
                         pDef->hGrxObj.Text(), pDef->hGrxFile.Text(), pDef->hVolFile.Text());
            bOk = false;
        }
        // A shape starts transparent; the province shows it.
        pShape->SetAlpha(1.0f);
        // Index 0 means that no country holds the province, and pOwner is then null for the colour
        // here and for AddFigures below.
        const uint32_t uOwner = defs.GetDefPaises().GetPaisDeProvincia(pDef->uIdxIDThis);
        const sDefPais* pOwner = uOwner != 0 ? defs.GetDefPaises().GetDef(uOwner) : nullptr;
        // The owner's colour comes first, even on a sea; only a province without an owner is told
        // apart as sea or free land.
        pShape->SetColourBytes(pOwner != nullptr                                 ? pOwner->clrNormal.color
                               : pDef->ubicacion == sDefProvincia::UBICACION_MAR ? kSeaColour
                                                                                 : kFreeLandColour);
        if (m_pFog != nullptr)
            m_pFog->AddViewer(pShape);
        const sDefCapital* pCapital =
            pDef->uIdxCapital != 0 ? defs.GetDefCapitales().GetDef(pDef->uIdxCapital) : nullptr;
        // The three floats are copied into a local vector because AddFigures takes a pointer, with
        // null for no capital.
        const TVector3 capitalAt = pCapital != nullptr
                                       ? TVector3{pCapital->grxModelProvPos[0], pCapital->grxModelProvPos[1],
                                                  pCapital->grxModelProvPos[2]}
                                       : TVector3{};
        AddFigures(scene, *pShape, i, pDef->ubicacion == sDefProvincia::UBICACION_MAR,
                   pCapital != nullptr ? &capitalAt : nullptr,
                   pOwner != nullptr ? pOwner->clrNormal.color : 0u);
    }
    m_pRoutes = Make<game::CGrxTradeRoutes>(scene, game::kGrxTradeRoutes);
    std::vector<std::string> textures(game::kTradeRouteTextures.begin(), game::kTradeRouteTextures.end());
    if (m_pRoutes != nullptr &&
        !m_pRoutes->Load(game::kTradeRoutesModel, game::kTradeRoutesPickModel, textures))
    {
        std::fprintf(stderr, "%s:0: the trade routes' model cannot be read\n", game::kTradeRoutesModel);
        // Unlike the fog, routes that fail to load are given back at once. The null pointer then
        // keeps the state loop, PrintCounts and Clear away from them.
        scene.ReleaseObject(m_pRoutes);
        m_pRoutes = nullptr;
        bOk = false;
    }
    // Each route in a state of its own, in turn, so that every state's look shows.
    if (m_pRoutes != nullptr)
    {
        const std::vector<game::CGrxTradeRoutes::SRoute> routes = m_pRoutes->GetRoutes();
        // The states are dealt out by position and start again at 0 after kStateCount routes.
        for (size_t k = 0; k < routes.size(); ++k)
            m_pRoutes->SetRouteState(routes[k].first, routes[k].second,
                                     static_cast<uint32_t>(k % game::CGrxTradeRoutes::kStateCount));
    }
    return bOk;
}

void CCampaignMapScene::PrintCounts() const
{
    // The viewers are counted by the fog itself and not taken from the shapes, so the two numbers
    // can be compared. Figures are fleets and armies together. A missing fog or missing routes
    // print 0.
    std::printf("campaign map: provinces %zu fog-viewers %zu figures %zu buildings %zu routes %zu bars %zu\n",
                m_vShapes.size(), m_pFog != nullptr ? m_pFog->GetViewers().size() : 0u, m_vFigures.size(),
                m_vBuildings.size(), m_pRoutes != nullptr ? m_pRoutes->GetRoutes().size() : 0u,
                m_vCharts.size());
}

// Call this while the scene is still running, as the objects go back through it. Lists and
// pointers are emptied on the way, so a second call does nothing.
void CCampaignMapScene::Clear(game::CGrxScene& scene)
{
    // The fog goes first: it tells its viewers it is gone.
    if (m_pFog != nullptr)
        scene.ReleaseObject(m_pFog);
    m_pFog = nullptr;
    for (game::CGrxProvinceShape* pShape : m_vShapes)
        scene.ReleaseObject(pShape);
    m_vShapes.clear();
    for (game::CGrxMapFigure* pFigure : m_vFigures)
        scene.ReleaseObject(pFigure);
    m_vFigures.clear();
    for (game::CGrxMapBuilding* pBuilding : m_vBuildings)
        scene.ReleaseObject(pBuilding);
    m_vBuildings.clear();
    for (game::CGrxBarChart* pChart : m_vCharts)
        scene.ReleaseObject(pChart);
    m_vCharts.clear();
    if (m_pRoutes != nullptr)
        scene.ReleaseObject(m_pRoutes);
    m_pRoutes = nullptr;
}

#include "platform/Safeguards.h"
