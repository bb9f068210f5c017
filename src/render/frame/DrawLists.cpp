// The draw lists and their base states.
#include "render/frame/DrawLists.h"

#include "platform/d3d9/D3D9Types.h"
#include "render/device/GrxDevice.h"

#include <bitset>

#include "platform/Safeguards.h"

namespace
{
// Collects what a frame wants drawn and hands it to the drawing code in two passes. MakeCurrent
// points one shared record at a set of lists, the Submit functions append raw pointers to
// whichever set is current, and DrawOpaque and DrawBlended pass the filled vectors to the
// registered hooks. The lists do not own the submitted objects, so these must stay alive until the
// lists are cleared or no longer drawn. The bins do own their state blocks, made in the
// constructors and released in the destructors.
struct SCurrentLists
{
    CGrxDrawLists* pLists = nullptr;
    CGrxBillboardBins* pBillboards = nullptr;
    CGrxSpriteBins* pSprites = nullptr;
    CGrxTextMeshList* pTexts = nullptr;
};

SCurrentLists& Current()
{
    static SCurrentLists current;
    return current;
}

void ReleaseListBlock(CGrxStateBlock*& pBlock)
{
    if (pBlock != nullptr)
        pBlock->Release();
    pBlock = nullptr;
}
} // namespace

// The table is built on the first call, so drawing code can register its hooks before anything
// else here has run.
SGrxFrameHooks& FrameHooks()
{
    static SGrxFrameHooks hooks;
    return hooks;
}

CGrxBillboardBins::CGrxBillboardBins()
{
    // The argument equals the number of settings that follow: 2 here, 6 for the sprites and 5 for
    // the texts. Change both together.
    pStateBlock = new CGrxStateBlock(2);
    pStateBlock->SetRender(D3DRS_LIGHTING, 0);
    pStateBlock->SetRender(D3DRS_CULLMODE, D3DCULL_NONE);
}

CGrxBillboardBins::~CGrxBillboardBins()
{
    ReleaseListBlock(pStateBlock);
}

CGrxSpriteBins::CGrxSpriteBins()
{
    pStateBlock = new CGrxStateBlock(6);
    pStateBlock->SetRender(D3DRS_LIGHTING, 0);
    pStateBlock->SetRender(D3DRS_FOGENABLE, 0);
    pStateBlock->SetRender(D3DRS_CULLMODE, D3DCULL_NONE);
    pStateBlock->SetRender(D3DRS_ZENABLE, 1);
    pStateBlock->SetRender(D3DRS_FILLMODE, D3DFILL_SOLID);
    pStateBlock->SetSampler(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}

CGrxSpriteBins::~CGrxSpriteBins()
{
    ReleaseListBlock(pStateBlock);
}

CGrxTextMeshList::CGrxTextMeshList()
{
    pStateBlock = new CGrxStateBlock(5);
    pStateBlock->SetRender(D3DRS_LIGHTING, 0);
    pStateBlock->SetRender(D3DRS_FOGENABLE, 0);
    pStateBlock->SetRender(D3DRS_CULLMODE, D3DCULL_NONE);
    // Unlike sprites, texts are drawn without a depth test under this block, so what they cover
    // depends on the drawing order in DrawBlended.
    pStateBlock->SetRender(D3DRS_ZENABLE, 0);
    pStateBlock->SetRender(D3DRS_FILLMODE, D3DFILL_SOLID);
}

CGrxTextMeshList::~CGrxTextMeshList()
{
    ReleaseListBlock(pStateBlock);
}

// Stores addresses of members of this object. Whoever destroys it while it is current must call
// ClearCurrentDrawLists, as CGrxWorld::Destroy does for its layers.
void CGrxDrawLists::MakeCurrent()
{
    SCurrentLists& current = Current();
    current.pLists = this;
    current.pBillboards = &billboards;
    current.pSprites = &sprites;
    current.pTexts = &texts;
}

void CGrxDrawLists::Clear()
{
    billboards.vFirst.clear();
    billboards.vSecond.clear();
    sprites.vFirst.clear();
    sprites.vSecond.clear();
    // SubmitTextMesh fills only vSecond, so the texts have no first vector to empty.
    texts.vSecond.clear();
}

void CGrxDrawLists::DrawOpaque()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    device->SetVertexShader(nullptr);
    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // A disabled colour operation ends the texture cascade, so only stage 0 contributes until a
    // hook enables this stage.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 2);
    if (!billboards.vFirst.empty() && FrameHooks().pfnDrawBillboards != nullptr)
        FrameHooks().pfnDrawBillboards(billboards, false);
}

void CGrxDrawLists::DrawBlended()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    device->SetVertexShader(nullptr);
    device->SetRenderState(D3DRS_LIGHTING, 1);
    // Blending and alpha test both start off. The compare function and reference still matter: a
    // hook that merely enables the test keeps pixels with an alpha of 80 or more.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_ALPHAREF, 80);
    const SGrxFrameHooks& hooks = FrameHooks();
    if (!billboards.vSecond.empty() && hooks.pfnDrawBillboards != nullptr)
        hooks.pfnDrawBillboards(billboards, true);
    // Draws the sprites of one priority range, ends included, with the first kind below the
    // second.
    const auto drawSprites = [&](uint8_t uLowest, uint8_t uHighest)
    {
        if (hooks.pfnDrawSprites == nullptr)
            return;
        if (!sprites.vFirst.empty())
            hooks.pfnDrawSprites(sprites, false, uLowest, uHighest);
        if (!sprites.vSecond.empty())
            hooks.pfnDrawSprites(sprites, true, uLowest, uHighest);
    };
    // One bit per possible priority. Texts that share a priority collapse into one pass, and the
    // hook's uint8_t result cannot exceed the last bit.
    std::bitset<256> textPriorities;
    for (const CGrxTextMesh* pMesh : texts.vSecond)
        textPriorities.set(hooks.pfnTextPriority != nullptr ? hooks.pfnTextPriority(pMesh) : 255u);
    uint32_t uLowest = 0;
    for (uint32_t uPriority = 0; uPriority < 256; ++uPriority)
    {
        if (!textPriorities.test(uPriority))
            continue;
        // Sprites up to and including this priority go first, then its texts. With texts at 3 and
        // 7 the order is sprites 0 to 3, texts 3, sprites 4 to 7, texts 7, sprites 8 to 255.
        drawSprites(static_cast<uint8_t>(uLowest), static_cast<uint8_t>(uPriority));
        if (hooks.pfnDrawTextMeshes != nullptr)
            hooks.pfnDrawTextMeshes(texts, static_cast<uint8_t>(uPriority), static_cast<uint8_t>(uPriority));
        uLowest = uPriority + 1;
    }
    // A text at 255 leaves uLowest at 256, with no sprites remaining. Without this test the cast
    // would wrap to 0 and draw every sprite again.
    if (uLowest < 256)
        drawSprites(static_cast<uint8_t>(uLowest), 255);
}

CGrxDrawLists* GetCurrentDrawLists()
{
    return Current().pLists;
}

CGrxBillboardBins* GetCurrentBillboardBins()
{
    return Current().pBillboards;
}

CGrxSpriteBins* GetCurrentSpriteBins()
{
    return Current().pSprites;
}

CGrxTextMeshList* GetCurrentTextMeshList()
{
    return Current().pTexts;
}

void ClearCurrentDrawLists()
{
    Current() = SCurrentLists{};
}

bool SubmitBillboard(CGrxBillboard* pBillboard, bool bBlended, uint32_t uTextureId)
{
    CGrxBillboardBins* bins = Current().pBillboards;
    // The list keeps the pointer until the next Clear, so null is refused here and the drawing
    // hooks need not expect it.
    if (bins == nullptr || pBillboard == nullptr)
        return false;
    (bBlended ? bins->vSecond : bins->vFirst).push_back({pBillboard, uTextureId});
    return true;
}

bool SubmitSprite(CGrxScreenSprite* pSprite, bool bSecondKind)
{
    CGrxSpriteBins* bins = Current().pSprites;
    if (bins == nullptr || pSprite == nullptr)
        return false;
    (bSecondKind ? bins->vSecond : bins->vFirst).push_back(pSprite);
    return true;
}

bool SubmitTextMesh(CGrxTextMesh* pMesh)
{
    CGrxTextMeshList* list = Current().pTexts;
    if (list == nullptr || pMesh == nullptr)
        return false;
    list->vSecond.push_back(pMesh);
    return true;
}
