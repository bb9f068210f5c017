// sceneview's campaign map: the shapes of every province and the fog over them, as the campaign creates them.
#include "CampaignMapScene.h"

#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "graphics/campaign/GrxFogOfWar.h"
#include "graphics/campaign/GrxProvinceShape.h"
#include "graphics/scene/GrxScene.h"

#include <cstdio>

namespace
{
/// Provinces nobody holds at the start.
constexpr uint32_t kSeaColour = 0xFF2F5F9Fu;
constexpr uint32_t kFreeLandColour = 0xFFB8B090u;
} // namespace

bool CCampaignMapScene::Load(game::CGrxScene& scene)
{
    CCampaignDefs defs;
    if (!defs.LoadSvcDefs(StrHandle(kCampaignDefinitionsFile)))
    {
        std::fprintf(stderr, "%s:0: the campaign definitions cannot be read\n", kCampaignDefinitionsFile);
        return false;
    }
    bool bOk = true;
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
        const uint32_t uOwner = defs.GetDefPaises().GetPaisDeProvincia(pDef->uIdxIDThis);
        const sDefPais* pOwner = uOwner != 0 ? defs.GetDefPaises().GetDef(uOwner) : nullptr;
        pShape->SetColourBytes(pOwner != nullptr                                 ? pOwner->clrNormal.color
                               : pDef->ubicacion == sDefProvincia::UBICACION_MAR ? kSeaColour
                                                                                 : kFreeLandColour);
        if (m_pFog != nullptr)
            m_pFog->AddViewer(pShape);
    }
    return bOk;
}

void CCampaignMapScene::PrintCounts() const
{

    // The map's figures, routes and bar chart are not built yet.
    std::printf("campaign map: provinces %zu fog-viewers %zu figures 0 buildings 0 routes 0 bars 0\n",
                m_vShapes.size(), m_pFog != nullptr ? m_pFog->GetViewers().size() : 0u);
}

void CCampaignMapScene::Clear(game::CGrxScene& scene)
{
    // The fog goes first: it tells its viewers it is gone.
    if (m_pFog != nullptr)
        scene.ReleaseObject(m_pFog);
    m_pFog = nullptr;
    for (game::CGrxProvinceShape* pShape : m_vShapes)
        scene.ReleaseObject(pShape);
    m_vShapes.clear();
}

#include "platform/Safeguards.h"
