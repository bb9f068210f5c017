// The render world: the battlefield terrain, the ocean and the render layers, prepared and drawn every frame.
#pragma once

#include "render/frame/DrawLists.h"

#include <cstdint>
#include <list>
#include <vector>

class CRefCounted;

inline constexpr uint32_t kLayerNodes = 1;
inline constexpr uint32_t kLayerBillboards = 2;
inline constexpr uint32_t kLayerSprites = 4;
inline constexpr uint32_t kLayerTextMeshes = 8;

class CGrxRenderLayer
{
public:
    using TBillboardHandle = std::list<CGrxBillboard*>::iterator;
    using TSpriteHandle = std::list<CGrxScreenSprite*>::iterator;
    using TTextMeshHandle = std::list<CGrxTextMesh*>::iterator;
    using TNodeHandle = std::list<CGrxNode*>::iterator;

    explicit CGrxRenderLayer(uint32_t uFlags) : m_uFlags(uFlags) {}
    ~CGrxRenderLayer();
    CGrxRenderLayer(const CGrxRenderLayer&) = delete;
    CGrxRenderLayer& operator=(const CGrxRenderLayer&) = delete;

    /// A null object adds nothing and gives the end handle.
    TNodeHandle AddNode(CGrxNode* pNode);
    TBillboardHandle AddBillboard(CGrxBillboard* pBillboard);
    TSpriteHandle AddSprite(CGrxScreenSprite* pSprite);
    TTextMeshHandle AddTextMesh(CGrxTextMesh* pMesh);
    /// The end handle is ignored.
    void RemoveNode(TNodeHandle handle);
    void RemoveBillboard(TBillboardHandle handle);
    void RemoveSprite(TSpriteHandle handle);
    void RemoveTextMesh(TTextMeshHandle handle);
    void Clear();

    TNodeHandle EndNode() { return m_lNodes.end(); }
    TBillboardHandle EndBillboard() { return m_lBillboards.end(); }
    TSpriteHandle EndSprite() { return m_lSprites.end(); }
    TTextMeshHandle EndTextMesh() { return m_lTextMeshes.end(); }

    /// Takes the block's reference; null removes it.
    void SetStateBlock(CGrxStateBlock* pBlock);

    uint32_t m_uFlags;
    CGrxStateBlock* m_pStateBlock = nullptr;
    std::list<CGrxNode*> m_lNodes;
    std::list<CGrxBillboard*> m_lBillboards;
    std::list<CGrxScreenSprite*> m_lSprites;
    std::list<CGrxTextMesh*> m_lTextMeshes;
    CGrxDrawLists m_drawLists;

private:
    friend class CGrxWorld;
    void Prepare();
};

/// The terrain and the ocean are drawn by their own code through these hooks; null hooks draw nothing.
struct SGrxWorldHooks
{
    void (*pfnPrepareTerrain)(CRefCounted* pTerrain) = nullptr;
    void (*pfnDrawTerrain)(CRefCounted* pTerrain) = nullptr;
    void (*pfnDrawOcean)(CRefCounted* pOcean) = nullptr;
};

SGrxWorldHooks& WorldHooks();

class CGrxWorld
{
public:
    static CGrxWorld* Create();
    ~CGrxWorld();
    CGrxWorld(const CGrxWorld&) = delete;
    CGrxWorld& operator=(const CGrxWorld&) = delete;

    void SetTerrain(CRefCounted* pTerrain);
    void SetOcean(CRefCounted* pOcean);
    CRefCounted* GetTerrain() const { return m_pTerrain; }
    CRefCounted* GetOcean() const { return m_pOcean; }
    /// The new layer's index, -1 when it cannot be made.
    int32_t AddLayer(uint32_t uFlags);
    /// Null for an index the world does not hold.
    CGrxRenderLayer* GetLayer(int32_t iIndex);
    size_t LayerCount() const { return m_vLayers.size(); }

    void Prepare();
    void DrawOpaque();
    void DrawBlended();
    /// The videos of the sprites that Prepare submitted move on as drawing them would, for frames that are
    /// prepared but never drawn: a video's end is what a sequence waits for.
    void RunPreparedVideos();
    void Destroy();

private:
    CGrxWorld() = default;
    CRefCounted* m_pTerrain = nullptr;
    CRefCounted* m_pOcean = nullptr;
    std::vector<CGrxRenderLayer*> m_vLayers;
};

inline constexpr uint32_t kStandardLayerCount = 10;
inline constexpr uint32_t kStandardLayerFlags = kLayerSprites | kLayerTextMeshes;

/// The one world of the game; null until made.
CGrxWorld* GetGrxWorld();
/// Makes the world with its ten standard layers; false when a layer cannot be made (nothing is kept).
bool CreateGrxWorld();
void DestroyGrxWorld();
