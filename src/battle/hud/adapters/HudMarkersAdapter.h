// CHudMarkersAdapter: the battle screen's markers over the scene and the terrain: the orientation arrow is a
// HUD icon (graphic kind 13), a formation preview a set of slot markers (kind 15), and a prohibited-area
// decal a decal of the battlefield's terrain with a texture of the texture cache.
#pragma once

#include "battle/hud/adapters/HudMarkers.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CGrxTerrain;
class CTextureCache;
struct CGrxDecal;
namespace game
{
class CGrxScene;
class IGroundSource;
} // namespace game

class CHudMarkersAdapter final : public IHudMarkers
{
public:
    /// Any of the three may be null: what needs it is then not made.
    CHudMarkersAdapter(game::CGrxScene* pScene, game::IGroundSource* pGround, CTextureCache* pTextures);
    ~CHudMarkersAdapter();
    CHudMarkersAdapter(const CHudMarkersAdapter&) = delete;
    CHudMarkersAdapter& operator=(const CHudMarkersAdapter&) = delete;

    IHudArrow* CreateArrow(const char* pszModel) override;
    void ReleaseArrow(IHudArrow* pArrow) override;
    IHudPreviewMarker* CreatePreview() override;
    void ReleasePreview(IHudPreviewMarker* pPreview) override;
    uint32_t LoadDecalTexture(const char* pszFile) override;
    void ReleaseDecalTexture(uint32_t uTextura) override;
    uint32_t CreateDecal(uint32_t uTextura, const SHudDecal& decal) override;
    void RemoveDecal(uint32_t uDecal) override;

    size_t GetDecalCount() const { return m_Decals.size(); }

    class CArrow;
    class CPreview;

private:
    struct SDecal
    {
        CGrxDecal* pDecal = nullptr;
        CGrxTerrain* pTerrain = nullptr;
    };

    game::CGrxScene* m_pScene;
    game::IGroundSource* m_pGround;
    CTextureCache* m_pTextures;
    std::vector<std::unique_ptr<CArrow>> m_Arrows;
    std::vector<std::unique_ptr<CPreview>> m_Previews;
    std::map<uint32_t, SDecal> m_Decals;
    uint32_t m_uNextDecal = 1;
};
