// The battle screen's markers over the scene's graphic objects and the terrain's decals.
#include "battle/hud/adapters/HudMarkersAdapter.h"

#include "graphics/environment/GroundSource.h"
#include "graphics/objects/GrxBattleMarkers.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/TextureCache.h"
#include "render/terrain/GrxTerrain.h"

#include <algorithm>
#include <cmath>

// A thin wrapper that borrows its icon from the scene. Destroying the wrapper does not release the
// icon; ReleaseArrow does both.
class CHudMarkersAdapter::CArrow final : public IHudArrow
{
public:
    explicit CArrow(game::CGrxHudIcon* pIcon) : m_pIcon(pIcon) {}
    void FadeIn() override { m_pIcon->ShowIcon(true); }
    void FadeOut() override { m_pIcon->HideIcon(true); }
    void SetPosition(const TVector3& pos) override { m_pIcon->SetPosition(pos); }
    void SetHeading(float fHeading) override { m_pIcon->SetYawNow(fHeading); }

    // Open to the adapter, which needs it to give the icon back to the scene.
    game::CGrxHudIcon* m_pIcon;
};

// Presents the scene's placement markers as a formation preview; as with the arrow, the scene
// object is borrowed and goes back through ReleasePreview.
class CHudMarkersAdapter::CPreview final : public IHudPreviewMarker
{
public:
    explicit CPreview(game::CGrxPlacementMarkers* pMarkers) : m_pMarkers(pMarkers) {}
    void Activate() override { m_pMarkers->ShowMarkers(); }
    void FadeOut() override { m_pMarkers->FadeOutMarkers(); }
    int32_t GetState() const override
    {
        // Translates the markers' fade mode into the HUD's states; a mode not listed here reads as
        // kNueva. The owner can poll for kTerminada to know when the preview may be given back.
        switch (m_pMarkers->GetFadeMode())
        {
        case game::CGrxPlacementMarkers::kFadeShown:
            return kActiva;
        case game::CGrxPlacementMarkers::kFadeFading:
            return kDesvaneciendo;
        case game::CGrxPlacementMarkers::kFadeDone:
            return kTerminada;
        default:
            return kNueva;
        }
    }
    bool HasSlots() const override { return m_bSlots; }
    void SetSlotCounts(uint32_t uInfanteria, uint32_t uCaballeria, uint32_t uArtilleria) override
    {
        // The three class counts go in as the first, third and fifth arguments, and the ones
        // between them stay 0.
        m_pMarkers->CreatePools(uInfanteria, 0, uCaballeria, 0, uArtilleria, 0);
        // Records that the counts were given, so HasSlots is true even when all three were 0.
        m_bSlots = true;
    }
    void SetSlots(uint32_t uFirst, const SPreviewSlot* pSlots, uint32_t uCount) override
    {
        // Moves markers that AddSlots has already placed and adds none; the run is cut at the
        // placed count. With 10 placed, 5 slots from index 8 move just markers 8 and 9.
        const size_t uPlaced = m_pMarkers->GetPlaced().size();
        for (uint32_t i = 0; i < uCount && uFirst + i < uPlaced; ++i)
            m_pMarkers->MoveMarker(uFirst + i, pSlots[i].pos);
    }
    void AddSlots(const SPreviewSlot* pSlots, uint32_t uCount) override
    {
        // The class is capped at 2, so a larger value is placed as artillery.
        for (uint32_t i = 0; i < uCount; ++i)
            m_pMarkers->AddMarker(pSlots[i].pos, static_cast<int>(std::min<uint32_t>(pSlots[i].uClase, 2)));
    }

    game::CGrxPlacementMarkers* m_pMarkers;
    bool m_bSlots = false;
};

// The three pointers are not owned and may be null; the methods that need one then return null or
// 0, or do nothing.
CHudMarkersAdapter::CHudMarkersAdapter(game::CGrxScene* pScene, game::IGroundSource* pGround,
                                       CTextureCache* pTextures)
    : m_pScene(pScene), m_pGround(pGround), m_pTextures(pTextures)
{
}

CHudMarkersAdapter::~CHudMarkersAdapter()
{
    // Each release call erases its own entry, which is what ends these loops. They still use the
    // scene and the ground source, so both have to outlive the adapter. Textures from
    // LoadDecalTexture are not tracked here and remain for the caller to release.
    while (!m_Arrows.empty())
        ReleaseArrow(m_Arrows.back().get());
    while (!m_Previews.empty())
        ReleasePreview(m_Previews.back().get());
    while (!m_Decals.empty())
        RemoveDecal(m_Decals.begin()->first);
}

IHudArrow* CHudMarkersAdapter::CreateArrow(const char* pszModel)
{
    if (m_pScene == nullptr || pszModel == nullptr)
        return nullptr;
    auto* pIcon = dynamic_cast<game::CGrxHudIcon*>(m_pScene->CreateObject(game::kGrxHudIcon));
    // The cast gives null both when the scene made nothing and when the object is of another type.
    if (pIcon == nullptr)
        return nullptr;
    // An icon whose model does not load goes back to the scene before null is returned, so no
    // empty arrow stays in it.
    if (!pIcon->Load(StrHandle(pszModel), kCacheFreeWhenUnused))
    {
        m_pScene->ReleaseObject(pIcon);
        return nullptr;
    }
    // The adapter owns the wrapper; the caller borrows the pointer until ReleaseArrow.
    m_Arrows.push_back(std::make_unique<CArrow>(pIcon));
    return m_Arrows.back().get();
}

void CHudMarkersAdapter::ReleaseArrow(IHudArrow* pArrow)
{
    // The pointer is looked up by address before it is used, so null or an arrow not held here
    // changes nothing.
    const auto found =
        std::find_if(m_Arrows.begin(), m_Arrows.end(), [pArrow](const auto& p) { return p.get() == pArrow; });
    if (found == m_Arrows.end())
        return;
    // The icon is released before the erase, because erasing destroys the wrapper that holds its
    // pointer.
    if (m_pScene != nullptr)
        m_pScene->ReleaseObject((*found)->m_pIcon);
    m_Arrows.erase(found);
}

IHudPreviewMarker* CHudMarkersAdapter::CreatePreview()
{
    if (m_pScene == nullptr)
        return nullptr;
    auto* pMarkers =
        dynamic_cast<game::CGrxPlacementMarkers*>(m_pScene->CreateObject(game::kGrxPlacementMarkers));
    if (pMarkers == nullptr)
        return nullptr;
    // The new preview has no slots yet: SetSlotCounts has to run before HasSlots turns true.
    m_Previews.push_back(std::make_unique<CPreview>(pMarkers));
    return m_Previews.back().get();
}

void CHudMarkersAdapter::ReleasePreview(IHudPreviewMarker* pPreview)
{
    const auto found = std::find_if(m_Previews.begin(), m_Previews.end(),
                                    [pPreview](const auto& p) { return p.get() == pPreview; });
    if (found == m_Previews.end())
        return;
    // Same order as for arrows: the scene object first, then the wrapper that points to it.
    if (m_pScene != nullptr)
        m_pScene->ReleaseObject((*found)->m_pMarkers);
    m_Previews.erase(found);
}

uint32_t CHudMarkersAdapter::LoadDecalTexture(const char* pszFile)
{
    // A missing cache or file name gives 0, the same value as a failed load, and
    // ReleaseDecalTexture ignores 0.
    return m_pTextures != nullptr && pszFile != nullptr ? m_pTextures->Load(pszFile) : 0;
}

void CHudMarkersAdapter::ReleaseDecalTexture(uint32_t uTextura)
{
    if (m_pTextures != nullptr && uTextura != 0)
        m_pTextures->Release(uTextura);
}

uint32_t CHudMarkersAdapter::CreateDecal(uint32_t uTextura, const SHudDecal& decal)
{
    // The terrain is asked for on every call and not kept, since the ground source may hold a
    // different one later.
    CGrxTerrain* pTerrain = m_pGround != nullptr ? m_pGround->GetTerrain() : nullptr;
    if (pTerrain == nullptr)
        return 0;
    SGrxDecalRequest request{};
    request.vCentre = decal.pos;
    request.vSize = decal.extent;
    // Turns the heading into a unit vector on the ground: 0 gives (0, 0, 1) and a quarter turn
    // gives (1, 0, 0), the same convention as the group movers' headings.
    request.vDirection = {std::sin(decal.fAng), 0.0f, std::cos(decal.fAng)};
    request.vTexOffset = {0.0f, 0.0f};
    request.vTexScale = {1.0f, 1.0f};
    request.uTexture = uTextura;
    request.uColour = decal.uColor;
    CGrxDecal* pDecal = pTerrain->CreateDecal(request);
    if (pDecal == nullptr)
        return 0;
    // The number is taken once the decal exists, so a failed attempt uses none up.
    const uint32_t uId = m_uNextDecal++;
    // The terrain is stored beside the decal so that RemoveDecal can tell whether it is still the
    // current one.
    m_Decals[uId] = {pDecal, pTerrain};
    return uId;
}

void CHudMarkersAdapter::RemoveDecal(uint32_t uDecal)
{
    const auto found = m_Decals.find(uDecal);
    // An unknown id, 0 after a failed creation or one already removed, ends here without effect.
    if (found == m_Decals.end())
        return;
    // A decal of a terrain that is no longer the battlefield's went with that terrain.
    CGrxTerrain* pTerrain = m_pGround != nullptr ? m_pGround->GetTerrain() : nullptr;
    if (pTerrain != nullptr && pTerrain == found->second.pTerrain)
        pTerrain->RemoveDecal(found->second.pDecal);
    // The entry goes even when the terrain was not touched; otherwise the destructor's loop over
    // m_Decals would not end.
    m_Decals.erase(found);
}

#include "platform/Safeguards.h"
