// The render world and its layers.
#include "render/frame/GrxWorld.h"

#include "core/runtime/RefCounted.h"
#include "render/sprites/Sprites.h"

#include <new>

#include "platform/Safeguards.h"

namespace
{
// Keeps the single render world: terrain, ocean and an ordered set of layers that hold nodes,
// billboards, sprites and texts. Each frame Prepare must run first, filling every layer's own draw
// lists through the shared current-lists record; DrawOpaque, DrawBlended and RunPreparedVideos
// then work from those lists. The world owns its layers and counted references to terrain and
// ocean, while layers merely point at the objects added to them.
CGrxWorld*& TheWorld()
{
    static CGrxWorld* s_pWorld = nullptr;
    return s_pWorld;
}

// The returned iterator is the caller's handle for removal and stays valid while other entries
// come and go. A null object yields end(), which Remove ignores.
template <typename T> typename std::list<T*>::iterator Append(std::list<T*>& list, T* pObject)
{
    if (pObject == nullptr)
        return list.end();
    list.push_back(pObject);
    return std::prev(list.end());
}

template <typename T> void Remove(std::list<T*>& list, typename std::list<T*>::iterator handle)
{
    if (handle != list.end())
        list.erase(handle);
}

void Hold(CRefCounted*& pSlot, CRefCounted* pObject)
{
    // Without this test, setting the same object again could release its last reference before
    // AddRef is reached.
    if (pObject == pSlot)
        return;
    if (pSlot != nullptr)
        pSlot->Release();
    pSlot = pObject;
    if (pSlot != nullptr)
        pSlot->AddRef();
}

void ApplyLayerBlock(CGrxStateBlock* pBlock)
{
    if (pBlock != nullptr)
        pBlock->Push();
}

void RestoreLayerBlock(CGrxStateBlock* pBlock)
{
    if (pBlock != nullptr)
        pBlock->Pop();
}
} // namespace

SGrxWorldHooks& WorldHooks()
{
    static SGrxWorldHooks hooks;
    return hooks;
}

CGrxRenderLayer::~CGrxRenderLayer()
{
    Clear();
    SetStateBlock(nullptr);
}

CGrxRenderLayer::TNodeHandle CGrxRenderLayer::AddNode(CGrxNode* pNode)
{
    return Append(m_lNodes, pNode);
}

CGrxRenderLayer::TBillboardHandle CGrxRenderLayer::AddBillboard(CGrxBillboard* pBillboard)
{
    return Append(m_lBillboards, pBillboard);
}

CGrxRenderLayer::TSpriteHandle CGrxRenderLayer::AddSprite(CGrxScreenSprite* pSprite)
{
    return Append(m_lSprites, pSprite);
}

CGrxRenderLayer::TTextMeshHandle CGrxRenderLayer::AddTextMesh(CGrxTextMesh* pMesh)
{
    return Append(m_lTextMeshes, pMesh);
}

// Takes the object off the layer's list only. Draw lists filled by an earlier Prepare may still
// point at it, so it must stay alive until the next Prepare or Clear. The same goes for the other
// three kinds.
void CGrxRenderLayer::RemoveNode(TNodeHandle handle)
{
    Remove(m_lNodes, handle);
}

void CGrxRenderLayer::RemoveBillboard(TBillboardHandle handle)
{
    Remove(m_lBillboards, handle);
}

void CGrxRenderLayer::RemoveSprite(TSpriteHandle handle)
{
    Remove(m_lSprites, handle);
}

void CGrxRenderLayer::RemoveTextMesh(TTextMeshHandle handle)
{
    Remove(m_lTextMeshes, handle);
}

// Drops pointers without deleting the objects. Handles given out earlier become invalid, except
// those equal to end().
void CGrxRenderLayer::Clear()
{
    m_lNodes.clear();
    m_lBillboards.clear();
    m_lSprites.clear();
    m_lTextMeshes.clear();
    m_drawLists.Clear();
}

// Takes over the caller's reference: there is no AddRef here, unlike Hold, and the layer releases
// the block when it is replaced or the layer dies.
void CGrxRenderLayer::SetStateBlock(CGrxStateBlock* pBlock)
{
    if (m_pStateBlock != nullptr)
        m_pStateBlock->Release();
    m_pStateBlock = pBlock;
}

void CGrxRenderLayer::Prepare()
{
    m_drawLists.Clear();
    // Must come before the hooks and submissions below, since these reach the lists only through
    // the current record.
    m_drawLists.MakeCurrent();
    const SGrxFrameHooks& hooks = FrameHooks();
    if ((m_uFlags & kLayerNodes) != 0 && hooks.pfnRenderNode != nullptr)
        for (CGrxNode* node : m_lNodes)
            hooks.pfnRenderNode(node);
    if ((m_uFlags & kLayerBillboards) != 0)
        for (CGrxBillboard* billboard : m_lBillboards)
            SubmitBillboard(billboard,
                            hooks.pfnBillboardBlended != nullptr && hooks.pfnBillboardBlended(billboard),
                            hooks.pfnBillboardTexture != nullptr ? hooks.pfnBillboardTexture(billboard) : 0);
    if ((m_uFlags & kLayerSprites) != 0)
        for (CGrxScreenSprite* sprite : m_lSprites)
            SubmitSprite(sprite, hooks.pfnSpriteSecondKind != nullptr && hooks.pfnSpriteSecondKind(sprite));
    if ((m_uFlags & kLayerTextMeshes) != 0)
        for (CGrxTextMesh* mesh : m_lTextMeshes)
            SubmitTextMesh(mesh);
}

CGrxWorld* CGrxWorld::Create()
{
    return new (std::nothrow) CGrxWorld;
}

CGrxWorld::~CGrxWorld()
{
    Destroy();
}

void CGrxWorld::SetTerrain(CRefCounted* pTerrain)
{
    Hold(m_pTerrain, pTerrain);
}

void CGrxWorld::SetOcean(CRefCounted* pOcean)
{
    Hold(m_pOcean, pOcean);
}

int32_t CGrxWorld::AddLayer(uint32_t uFlags)
{
    auto* layer = new (std::nothrow) CGrxRenderLayer(uFlags);
    if (layer == nullptr)
        return -1;
    m_vLayers.push_back(layer);
    // Layers are appended and removed only all together in Destroy, so an index stays valid until
    // then. The failure value -1 makes GetLayer return null.
    return static_cast<int32_t>(m_vLayers.size() - 1);
}

CGrxRenderLayer* CGrxWorld::GetLayer(int32_t iIndex)
{
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= m_vLayers.size())
        return nullptr;
    return m_vLayers[static_cast<size_t>(iIndex)];
}

void CGrxWorld::Prepare()
{
    // Each layer makes its own lists current, so the previous ones are put back at the end. If
    // there were none, the last layer's lists stay current.
    CGrxDrawLists* previous = GetCurrentDrawLists();
    if (m_pTerrain != nullptr && WorldHooks().pfnPrepareTerrain != nullptr)
        WorldHooks().pfnPrepareTerrain(m_pTerrain);
    for (CGrxRenderLayer* layer : m_vLayers)
        layer->Prepare();
    if (previous != nullptr)
        previous->MakeCurrent();
}

void CGrxWorld::DrawOpaque()
{
    // Terrain and ocean come before all layers, and the layers follow in the order they were
    // added.
    if (m_pTerrain != nullptr && WorldHooks().pfnDrawTerrain != nullptr)
        WorldHooks().pfnDrawTerrain(m_pTerrain);
    if (m_pOcean != nullptr && WorldHooks().pfnDrawOcean != nullptr)
        WorldHooks().pfnDrawOcean(m_pOcean);
    for (CGrxRenderLayer* layer : m_vLayers)
    {
        ApplyLayerBlock(layer->m_pStateBlock);
        layer->m_drawLists.DrawOpaque();
        RestoreLayerBlock(layer->m_pStateBlock);
    }
}

void CGrxWorld::DrawBlended()
{
    for (CGrxRenderLayer* layer : m_vLayers)
    {
        ApplyLayerBlock(layer->m_pStateBlock);
        layer->m_drawLists.DrawBlended();
        RestoreLayerBlock(layer->m_pStateBlock);
    }
}

// Walks the prepared lists instead of the layers' own, so sprites left out by the layer flags are
// not updated. SubmitSprite refuses null, so the pointers need no test.
void CGrxWorld::RunPreparedVideos()
{
    for (CGrxRenderLayer* layer : m_vLayers)
    {
        for (CGrxScreenSprite* sprite : layer->m_drawLists.sprites.vFirst)
            sprite->UpdateVideo();
        for (CGrxScreenSprite* sprite : layer->m_drawLists.sprites.vSecond)
            sprite->UpdateVideo();
    }
}

// Can run twice, as the destructor calls it too: the second time there are no layers and both
// slots are already null.
void CGrxWorld::Destroy()
{
    CGrxDrawLists* current = GetCurrentDrawLists();
    for (CGrxRenderLayer* layer : m_vLayers)
    {
        // Submissions must never reach the lists of a layer that is gone.
        if (current == &layer->m_drawLists)
            ClearCurrentDrawLists();
        delete layer;
    }
    m_vLayers.clear();
    SetTerrain(nullptr);
    SetOcean(nullptr);
}

CGrxWorld* GetGrxWorld()
{
    return TheWorld();
}

bool CreateGrxWorld()
{
    if (TheWorld() != nullptr)
        return true;
    CGrxWorld* world = CGrxWorld::Create();
    if (world == nullptr)
        return false;
    for (uint32_t i = 0; i < kStandardLayerCount; ++i)
        if (world->AddLayer(kStandardLayerFlags) < 0)
        {
            // The destructor frees the layers added so far. The world is published only once
            // complete, so GetGrxWorld does not return a partly built one.
            delete world;
            return false;
        }
    TheWorld() = world;
    return true;
}

void DestroyGrxWorld()
{
    delete TheWorld();
    TheWorld() = nullptr;
}
