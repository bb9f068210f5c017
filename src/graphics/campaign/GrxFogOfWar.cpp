// The fog of war: its definition file, its fog plane and texture, and the repaint after a viewer changed.
#include "graphics/campaign/GrxFogOfWar.h"

#include "core/sb/SBNode.h"
#include "graphics/scene/ModelCache.h"
#include "platform/Log.h"
#include "render/TextureCache.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
/// Without a model the fog stands over this square.
constexpr float kDefaultExtent = 10000.0f;

/// The painter writes 32-bit texels with the alpha in the top byte.
bool GetSize(uint32_t uTexture, uint32_t& uWidth, uint32_t& uHeight)
{
    CGrxBaseTexture* pTexture = GetTextureCache().GetTexture(uTexture);
    SGrxSurfaceDesc desc{};
    if (pTexture == nullptr || !pTexture->GetLevelDesc(0, &desc))
        return false;
    uWidth = desc.uWidth;
    uHeight = desc.uHeight;
    // Paint relies on this check. A texture with an empty side or another pixel format is refused
    // here, so the painter only meets texels of four bytes.
    return uWidth != 0 && uHeight != 0 &&
           (desc.uFormat == D3DFMT_A8R8G8B8 || desc.uFormat == D3DFMT_X8R8G8B8);
}
} // namespace

CGrxFogOfWar::~CGrxFogOfWar()
{
    // A base destructor can no longer reach this override, so the viewers have to be detached
    // here.
    CGrxFogOfWar::ReleaseResources();
}

void CGrxFogOfWar::ReleaseResources()
{
    // The shapes may outlive the fog: they must not call it afterwards.
    for (IFogViewer* pViewer : m_vViewers)
        pViewer->SetFogListener(nullptr);
    m_vViewers.clear();
    m_bLoaded = false;
    m_uTexture = 0;
    CGrxAnimatedModel::ReleaseResources();
}

// The state is reset first, then come the default square, the model and the distances. The result
// is true only when TakeFogPlane succeeds. After a failure m_bLoaded stays false, which makes
// Update return at once.
bool CGrxFogOfWar::LoadDefinition(const StrHandle& hFile)
{
    m_bLoaded = false;
    m_bPainted = false;
    m_uTexture = 0;
    CSBNode file;
    const bool bRead = file.LoadFile(hFile);
    if (!bRead)
        platform::LogLine(std::string(hFile.Text()) + ": the fog file cannot be read");
    // The square runs from (0, 0) to (10000, 10000) and stays in force unless TakeFogPlane
    // replaces it with the model's box.
    m_rule.fMinX = 0.0f;
    m_rule.fMinZ = 0.0f;
    m_rule.fWidth = kDefaultExtent;
    m_rule.fDepth = kDefaultExtent;
    const CSBNode model = bRead ? file.GetChild("MODEL") : CSBNode();
    if (!model.IsEmpty())
    {
        // The call is qualified on purpose. It drops the previous model only, while this class's
        // own ReleaseResources would also detach the viewers, which must survive a reload.
        CGrxAnimatedModel::ReleaseResources();
        BeginResourceOwner();
        CGrxAnimatedModel::Load(StrHandle(model.GetText("")), kCacheFreeWhenUnused);
        EndResourceOwner();
        m_bLoaded = TakeFogPlane();
        if (!m_bLoaded)
            platform::LogLine(std::string(hFile.Text()) + ": the fog model has no fog plane");
    }
    // This runs whether or not a plane was found. The fallbacks handed over are 2, 6 and 2.
    m_rule.SetDistances(file.GetChild("D1").GetFloat(2.0f), file.GetChild("D2").GetFloat(6.0f),
                        file.GetChild("SAT").GetFloat(2.0f));
    m_hFile = hFile;
    return m_bLoaded;
}

// Walks the model in pre-order and stops at the first node that fits, so a second fitting plane is
// ignored. m_uTexture is set only once the texture has passed GetSize.
bool CGrxFogOfWar::TakeFogPlane()
{
    CGrxModel* pModel = GetModel();
    if (pModel == nullptr)
        return false;
    CGrxNode* pPlane = nullptr;
    CGrxMaterial* pMaterial = nullptr;
    for (CGrxNode* pNode = pModel; pNode != nullptr && pPlane == nullptr; pNode = pNode->GetNextInTree())
    {
        // The cast below relies on this flag test, so the test has to stay ahead of it.
        if (!pNode->HasFlags(kGrxNodeGeometry | kGrxNodeAnimated))
            continue;
        CGrxMesh* pMesh = static_cast<CGrxGeometry*>(pNode)->GetMesh();
        CGrxMaterialSet* pSet = pMesh != nullptr ? pMesh->GetMaterialSet() : nullptr;
        CGrxMaterial* pFirst = pSet != nullptr ? pSet->GetMaterial(0) : nullptr;
        // Our materials hold one layer whose stages are the slots: two stages make the layer kind 2.
        if (pFirst != nullptr && pFirst->GetSlotCount() == 2)
        {
            pPlane = pNode;
            pMaterial = pFirst;
        }
    }
    if (pPlane == nullptr)
        return false;
    const uint32_t uTexture = pMaterial->GetTexture(1);
    if (uTexture == 0 || !GetSize(uTexture, m_uWidth, m_uHeight))
        return false;
    m_uTexture = uTexture;
    // The mode has to be set before BuildSubtreeStates runs below, so that the plane's states are
    // built with it.
    pMaterial->SetPreset(kFogLayerMode);
    // The fog covers the box of the whole model, not of the plane alone. Taking the smaller corner
    // first keeps the sizes from going negative: x corners of 300 and -100 give fMinX -100 and
    // fWidth 400.
    const SGrxLocalBox& box = *pModel->GetLocalBox();
    const float xs[2] = {box.vMin.x, box.vMax.x};
    const float zs[2] = {box.vMin.z, box.vMax.z};
    m_rule.fMinX = std::min(xs[0], xs[1]);
    m_rule.fWidth = std::max(xs[0], xs[1]) - m_rule.fMinX;
    m_rule.fMinZ = std::min(zs[0], zs[1]);
    m_rule.fDepth = std::max(zs[0], zs[1]) - m_rule.fMinZ;
    BuildSubtreeStates(pPlane, false);
    return true;
}

// The list holds plain pointers that Paint and ReleaseResources call through, so a viewer must
// stay alive while it is listed. Null is ignored.
void CGrxFogOfWar::AddViewer(IFogViewer* pViewer)
{
    if (pViewer == nullptr)
        return;
    m_vViewers.push_back(pViewer);
    pViewer->SetFogListener(this);
}

// Painting waits for the next frame, so several Invalidate calls in between cost one repaint.
void CGrxFogOfWar::Update()
{
    if (!m_bLoaded)
        return;
    if (!m_bPainted)
    {
        Paint();
        m_bPainted = true;
    }
    CGrxAnimatedModel::Update();
}

void CGrxFogOfWar::Paint()
{
    CGrxBaseTexture* pTexture = GetTextureCache().GetTexture(m_uTexture);
    D3DLOCKED_RECT locked{};
    if (pTexture == nullptr || !pTexture->LockRect(0, nullptr, &locked, 0) || locked.pBits == nullptr)
        return;
    // Heights are dropped, as the fog is worked out on the ground plane. With no visible viewer
    // the list is empty and the texture is still painted.
    std::vector<SFogPoint> points;
    for (const IFogViewer* pViewer : m_vViewers)
        if (!pViewer->IsViewerHidden())
            for (const TVector3& p : pViewer->GetViewerPoints())
                points.push_back({p.x, p.z});
    // The pitch is signed and is cast to unsigned, so only a positive one may reach the painter.
    // The texture is unlocked in either case.
    if (locked.Pitch > 0)
        PaintFog(static_cast<uint8_t*>(locked.pBits), static_cast<uint32_t>(locked.Pitch), m_uWidth,
                 m_uHeight, points, m_rule);
    pTexture->UnlockRect(0);
    ++m_uPaints;
}
} // namespace game
