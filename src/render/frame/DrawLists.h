// The draw lists of a frame: billboard, sprite and text-mesh bins with their state blocks, the current
// instance that receives submissions, and the hooks through which the drawing code of each kind plugs in.
#pragma once

#include "render/StateBlock.h"

#include <cstdint>
#include <vector>

class CGrxBillboard;
class CGrxScreenSprite;
class CGrxTextMesh;
class CGrxNode;
class CGrxBillboardBins;
class CGrxSpriteBins;
class CGrxTextMeshList;

struct SBillboardEntry
{
    CGrxBillboard* pBillboard;
    uint32_t uTextureId;
};

/// The drawing code of nodes, billboards, sprites and texts registers these; a hook left null draws
/// nothing (and a billboard then counts as opaque with no texture, a sprite as the first kind).
struct SGrxFrameHooks
{
    /// A layer's node: Render(true, true), which queues its geometry.
    void (*pfnRenderNode)(CGrxNode* pNode) = nullptr;
    bool (*pfnBillboardBlended)(const CGrxBillboard* pBillboard) = nullptr;
    uint32_t (*pfnBillboardTexture)(const CGrxBillboard* pBillboard) = nullptr;
    bool (*pfnSpriteSecondKind)(const CGrxScreenSprite* pSprite) = nullptr;
    /// Each pass receives its bins (whose state block it applies) and which of the two vectors to draw;
    /// sprites and texts only those whose priority lies in the range, ends included.
    void (*pfnDrawBillboards)(const CGrxBillboardBins& bins, bool bBlended) = nullptr;
    void (*pfnDrawSprites)(const CGrxSpriteBins& bins, bool bSecondKind, uint8_t uLowest,
                           uint8_t uHighest) = nullptr;
    void (*pfnDrawTextMeshes)(const CGrxTextMeshList& list, uint8_t uLowest, uint8_t uHighest) = nullptr;
    /// A text mesh's priority; a null hook counts every text as 255, above every sprite of its layer.
    uint8_t (*pfnTextPriority)(const CGrxTextMesh* pMesh) = nullptr;
};

SGrxFrameHooks& FrameHooks();

/// The shared layout of the three bin objects: an owned state block and two vectors.
template <typename TEntry> struct TGrxBins
{
    CGrxStateBlock* pStateBlock = nullptr;
    std::vector<TEntry> vFirst;
    std::vector<TEntry> vSecond;
};

class CGrxBillboardBins : public TGrxBins<SBillboardEntry>
{
public:
    CGrxBillboardBins();
    ~CGrxBillboardBins();
    CGrxBillboardBins(const CGrxBillboardBins&) = delete;
    CGrxBillboardBins& operator=(const CGrxBillboardBins&) = delete;
};

class CGrxSpriteBins : public TGrxBins<CGrxScreenSprite*>
{
public:
    CGrxSpriteBins();
    ~CGrxSpriteBins();
    CGrxSpriteBins(const CGrxSpriteBins&) = delete;
    CGrxSpriteBins& operator=(const CGrxSpriteBins&) = delete;
};

/// Only the second vector is filled.
class CGrxTextMeshList : public TGrxBins<CGrxTextMesh*>
{
public:
    CGrxTextMeshList();
    ~CGrxTextMeshList();
    CGrxTextMeshList(const CGrxTextMeshList&) = delete;
    CGrxTextMeshList& operator=(const CGrxTextMeshList&) = delete;
};

class CGrxDrawLists
{
public:
    CGrxBillboardBins billboards;
    CGrxSpriteBins sprites;
    CGrxTextMeshList texts;

    void MakeCurrent();
    /// Empties every vector, keeping its storage.
    void Clear();
    void DrawOpaque();
    /// Blended billboards, then the sprites and texts by priority: each text over the sprites of its
    /// priority and below, so a window's texts are covered by a window drawn over it.
    void DrawBlended();
};

CGrxDrawLists* GetCurrentDrawLists();
CGrxBillboardBins* GetCurrentBillboardBins();
CGrxSpriteBins* GetCurrentSpriteBins();
CGrxTextMeshList* GetCurrentTextMeshList();
/// Back to no current lists (renderer shutdown).
void ClearCurrentDrawLists();

/// The submissions of game graphics go to the current lists; false when none are current.
bool SubmitBillboard(CGrxBillboard* pBillboard, bool bBlended, uint32_t uTextureId);
bool SubmitSprite(CGrxScreenSprite* pSprite, bool bSecondKind);
bool SubmitTextMesh(CGrxTextMesh* pMesh);
