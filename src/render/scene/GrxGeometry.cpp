// Geometry nodes: culling, queueing, render-state buckets, binding and drawing of static and tweened meshes.
#include "render/scene/GrxGeometry.h"

#include "render/Renderer.h"
#include "render/StateBlock.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxInstancing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/Safeguards.h"

namespace
{
// Turns scene nodes that own a mesh into draw calls. BuildStates runs first and stores a
// render-queue bucket in each mesh subset; Render then culls the node and queues items for subsets
// that have a bucket, or hands the node to the batch list. Bind loads the node's matrices, tint
// and streams, and DrawSubset draws with what Bind left on the device. The tweened classes differ
// mainly in what Bind uploads, and the water class keeps its shader registers in one array.
// Changes to blending, render flags, shader kind or presets take effect only after another
// BuildStates.
uint32_t PackColour(const SGrxColour& c)
{
    // Clamping comes before the cast, because a negative or oversized float would not convert to a
    // usable byte. The cast truncates, so 0.5 gives 127 (0x7F) and only 1.0 reaches 255.
    const auto channel = [](float value)
    { return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f) & 0xFFu; };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Points a counted slot at another object. The new object gains its reference before the old one
// loses its own, so an object kept alive only through the old one survives the swap. Null on
// either side is allowed.
template <typename T> void ReplaceNodeReference(T*& slot, T* value)
{
    if (slot == value)
        return;
    if (value != nullptr)
        value->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = value;
}
} // namespace

CGrxGeometry::CGrxGeometry()
{
    // ForEachGeometry casts a node to CGrxGeometry on the strength of this flag alone, so no other
    // kind of node may carry it.
    AddFlags(kGrxNodeGeometry);
}

CGrxGeometry::~CGrxGeometry()
{
    if (m_pMesh != nullptr)
        m_pMesh->Release();
}

void CGrxGeometry::SetMesh(CGrxMesh* pMesh)
{
    ReplaceNodeReference(m_pMesh, pMesh);
}

void CGrxGeometry::SetBlendFactors(uint32_t uSource, uint32_t uDestination)
{
    m_uSourceBlend = uSource;
    m_uDestinationBlend = uDestination;
}

// Keeps the packed ARGB form in step with the float tint; the Bind methods that set the texture
// factor send the packed value. The tint is separate from m_colour, which goes to the material's
// diffuse colour.
void CGrxGeometry::SetTint(const SGrxColour& tint)
{
    m_tint = tint;
    m_uPackedTint = PackColour(tint);
}

// A hidden node returns before the recursion, so its descendants are not drawn through it either.
// A node that is merely culled still passes the call on, and its children are culled by their own
// spheres.
void CGrxGeometry::Render(bool bRecurse, bool bCull)
{
    if (m_bHidden)
        return;
    CGrxCameraNode* camera = GetCurrentCamera();
    bool bVisible = true;
    // Without culling or without a camera the node counts as visible, and m_uCullResult keeps the
    // value of the last test.
    if (bCull && camera != nullptr)
    {
        m_uCullResult = camera->ClassifySphere(*GetWorldSphere());
        bVisible = m_uCullResult != kFrustumOutside;
    }
    if (bVisible && m_pMesh != nullptr)
    {
        if (m_bDepthSorted && camera != nullptr)
        {
            const TMatrix4& view = *camera->GetView();
            const TVector3& p = *GetWorldPosition();
            // The view-space z of the node's position: the dot product with the third column of a
            // row-vector matrix. With an unrotated view whose m[14] is 10, a node at z = 5 gets
            // depth 15.
            m_fViewDepth = p.x * view.m[2] + p.y * view.m[6] + p.z * view.m[10] + view.m[14];
        }
        const CGrxMaterialSet* materials = m_pMesh->GetMaterialSet();
        const std::vector<sGrxSubset>& subsets = m_pMesh->GetData()->vSubsets;
        // Three switches must agree: the node's registration, its own permission and the global
        // setting. An instanced node goes to the batch list once and queues no subset items, hence
        // the test in the loop condition.
        const bool bInstanced = m_bInstancingOn && m_bInstancingAllowed && IsInstancingEnabled();
        if (bInstanced)
            GetBatchList()->AddInstance(this);
        for (uint32_t j = 0; j < subsets.size() && !bInstanced; ++j)
        {
            // BuildStates leaves -1 on a subset that got no preset, and a subset with no bucket
            // cannot be queued.
            if (subsets[j].iBucket < 0)
                continue;
            const CGrxMaterial* material =
                materials != nullptr ? materials->GetMaterial(subsets[j].iMaterial) : nullptr;
            GetRenderQueue().AddItem(subsets[j].iBucket,
                                     {this, material != nullptr ? material->GetTexture(0) : 0, j});
        }
    }
    if (bRecurse)
        for (uint32_t i = 0; i < GetChildCount(); ++i)
            GetChild(i)->Render(true, true);
}

// Starts each subset from its material's preset, adds the changes asked for by material flags,
// render flags, shader and vertex format, and stores the index of the matching bucket. The indices
// live in the mesh data, so they belong to the mesh rather than to the node. Without a mesh only
// the depth-sort flag is reset.
void CGrxGeometry::BuildStates()
{
    m_bDepthSorted = false;
    if (m_pMesh == nullptr)
        return;
    CGrxVertexBuffer* vertices = m_pMesh->GetData()->pVertexBuffer;
    const uint32_t format = vertices != nullptr ? vertices->GetFVF() : 0;
    const SGrxShaderEntry* shader = nullptr;
    if (m_uShaderKind != 0)
    {
        // Searches upwards from the current kind for an entry made for this vertex format. If kind
        // 1 does not match but kind 2 does, the node becomes kind 2 and the next build starts
        // there. With no match the kind stays as it was.
        for (uint32_t kind = m_uShaderKind; kind < kShaderTableSize; ++kind)
        {
            const SGrxShaderEntry* entry = GetShaderEntry(kind);
            if (entry != nullptr && entry->uVertexFormat == format)
            {
                m_uShaderKind = kind;
                break;
            }
        }
        shader = GetShaderEntry(m_uShaderKind);
    }
    const bool bShader = shader != nullptr && shader->pShader != nullptr;
    CGrxStatePresets* presets = GetStatePresets();
    const CGrxMaterialSet* materials = m_pMesh->GetMaterialSet();
    for (sGrxSubset& subset : m_pMesh->GetData()->vSubsets)
    {
        // Cleared first, so that leaving the loop body early marks the subset as not drawable
        // instead of keeping an old bucket.
        subset.iBucket = -1;
        CGrxMaterial* material = materials != nullptr ? materials->GetMaterial(subset.iMaterial) : nullptr;
        uint32_t flags = material != nullptr ? material->GetFlags() : 0;
        // Adds the tested flag to a blended material, which sends it into the alpha-test branch
        // below and so keeps it out of depth sorting. The flag is written back to the material, so
        // it outlasts this build and reaches whatever else uses that material.
        if ((m_uRenderFlags & kRenderBlendedAsTested) != 0 && material != nullptr &&
            (flags & kMaterialBlended) != 0)
        {
            flags |= kMaterialAlphaTested;
            material->SetFlags(flags);
        }
        // A preset index from a model file that names no preset leaves the subset undrawn (logged once
        // there).
        CGrxStateBlock* preset =
            presets != nullptr ? presets->GetTexturePreset(material != nullptr ? material->GetPreset() : 0)
                               : nullptr;
        if (preset == nullptr)
            continue;
        CGrxStateBlock* block = preset;
        const bool bNormals = (format & D3DFVF_NORMAL) != 0;
        // The mask 0x3C0 joins the two depth flags and the two clamp flags (0x40, 0x80, 0x100,
        // 0x200). If nothing here applies, the preset goes into the bucket unchanged and no copy
        // is made.
        if (flags != 0 || m_bForceBlended || bShader || bNormals || (m_uRenderFlags & 0x3C0) != 0)
        {
            // The preset belongs to the preset table and serves other subsets too, so the changes
            // go into a clone, or into an empty block when cloning yields nothing.
            block = preset->Clone();
            if (block == nullptr)
                block = new CGrxStateBlock;
            if ((flags & kMaterialAlphaTested) != 0)
            {
                // Compare function 7 is greater-or-equal in Direct3D, so with a reference of 1
                // only pixels of alpha 0 are dropped.
                block->SetRender(D3DRS_ALPHATESTENABLE, 1);
                block->SetRender(D3DRS_ALPHAFUNC, 7);
                block->SetRender(D3DRS_ALPHAREF, 1);
            }
            else if ((flags & kMaterialBlended) != 0 || m_bForceBlended)
            {
                // One blended subset is enough to make the whole node depth sorted; Render then
                // works out a single view depth for the node.
                m_bDepthSorted = true;
                block->SetRender(D3DRS_ALPHATESTENABLE, 1);
                block->SetRender(D3DRS_ALPHAFUNC, 7);
                block->SetRender(D3DRS_ALPHAREF, 1);
                block->SetRender(D3DRS_ALPHABLENDENABLE, 1);
                block->SetRender(D3DRS_SRCBLEND, m_uSourceBlend);
                block->SetRender(D3DRS_DESTBLEND, m_uDestinationBlend);
            }
            // Cull mode 1 is Direct3D's "none", which draws both faces.
            if ((flags & kMaterialTwoSided) != 0)
                block->SetRender(D3DRS_CULLMODE, 1);
            // The two depth flags combine: together they switch the depth buffer off, no-write
            // alone still tests against it, and always alone passes each pixel but still writes.
            // Compare function 8 is "always".
            const uint32_t depth = m_uRenderFlags & (kRenderNoDepthWrite | kRenderDepthAlways);
            if (depth == (kRenderNoDepthWrite | kRenderDepthAlways))
            {
                block->SetRender(D3DRS_ZWRITEENABLE, 0);
                block->SetRender(D3DRS_ZENABLE, 0);
                block->SetRender(D3DRS_ZFUNC, 8);
            }
            else if (depth == kRenderNoDepthWrite)
                block->SetRender(D3DRS_ZWRITEENABLE, 0);
            else if (depth == kRenderDepthAlways)
                block->SetRender(D3DRS_ZFUNC, 8);
            for (const uint32_t stage : {0u, 1u})
            {
                // Shifting the stage 0 flag gives the stage's own flag: 0x100 for stage 0 and
                // 0x200 for stage 1. Address mode 3 is clamp.
                if ((m_uRenderFlags & (kRenderClampStage0 << stage)) != 0)
                {
                    block->SetSampler(stage, D3DSAMP_ADDRESSU, 3);
                    block->SetSampler(stage, D3DSAMP_ADDRESSV, 3);
                }
            }
            if (bShader)
                block->SetRender(D3DRS_FOGVERTEXMODE, 0);
            if (bNormals)
                block->SetRender(D3DRS_LIGHTING, 1);
        }
        CGrxRenderBucket bucket;
        bucket.m_uVertexFormat = format;
        bucket.SetStateBlock(block);
        // A table entry without a shader (the key-frame form's) still gives the declaration that reads its
        // positions from the key frame's stream.
        if (shader != nullptr)
        {
            bucket.SetVertexShader(shader->pShader);
            bucket.SetDeclaration(shader->pDeclaration);
        }
        bucket.m_uPriority = m_uBucketTag;
        subset.iBucket = GetRenderQueue().GetBucketIndex(bucket);
        // Gives up the reference that came from Clone or new. The preset was only borrowed, so it
        // must not be released here.
        if (block != preset)
            block->Release();
    }
}

TMatrix4 CGrxGeometry::DrawingWorldMatrix()
{
    TMatrix4 world = *GetWorldMatrix();
    CGrxCameraNode* camera = GetCurrentCamera();
    if ((m_uRenderFlags & kRenderBillboard) == 0 || camera == nullptr)
        return world;
    const TVector3 eye{camera->GetCameraMatrix()->m[12], camera->GetCameraMatrix()->m[13],
                       camera->GetCameraMatrix()->m[14]};
    const float dx = world.m[12] - eye.x;
    const float dz = world.m[14] - eye.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Straight above or below the camera there is no facing: keep the node's own orientation.
    if (!(length > 0.0f))
        return world;
    TMatrix4 turn;
    MatrixIdentity(turn);
    // Builds a turn about the vertical axis whose z axis points from the camera to the node. With
    // the camera at the origin and the node at (3, 0, 4), the length is 5, the x axis is (0.8, 0,
    // -0.6) and the z axis (0.6, 0, 0.8). Height plays no part, so a billboard never tilts.
    turn.m[0] = dz / length;
    turn.m[2] = -dx / length;
    turn.m[8] = dx / length;
    turn.m[10] = dz / length;
    // The turn is applied ahead of the world matrix, so the node's own rotation, scale and
    // position still follow it.
    MatrixMultiplyInPlace(turn, world);
    return turn;
}

void CGrxGeometry::Bind()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    // The default material record is shared between nodes, so the node's colour has to be written
    // again at each bind.
    GetDefaultMaterialRecord().Diffuse = {m_colour.r, m_colour.g, m_colour.b, m_colour.a};
    device->SetTransform(D3DTS_WORLD, DrawingWorldMatrix());
    device->SetRenderState(D3DRS_TEXTUREFACTOR, m_uPackedTint);
}

void CGrxGeometry::DrawSubset(uint32_t uSubset)
{
    if (m_pMesh != nullptr)
        m_pMesh->DrawSubset(uSubset);
}

// Shared by the Clone methods, which create the object of the right class first. The shader kind
// is not copied, so the copy keeps the one its constructor set.
void CGrxGeometry::CloneGeometryInto(CGrxGeometry* pCopy, bool bDeep)
{
    CloneInto(pCopy, bDeep);
    if (m_pMesh != nullptr)
    {
        CGrxMesh* mesh = m_pMesh->Clone();
        pCopy->SetMesh(mesh);
        // SetMesh took a reference of its own, so the one that came with the clone is dropped and
        // the copy is left as the mesh's owner.
        mesh->Release();
    }
    pCopy->m_colour = m_colour;
    pCopy->m_uCullResult = m_uCullResult;
    pCopy->m_uSourceBlend = m_uSourceBlend;
    pCopy->m_uDestinationBlend = m_uDestinationBlend;
    pCopy->m_bForceBlended = m_bForceBlended;
    pCopy->m_bDepthSorted = m_bDepthSorted;
    pCopy->m_uRenderFlags = m_uRenderFlags;
    pCopy->m_bInstancingOn = m_bInstancingOn;
    pCopy->m_iInstanceSlot = m_iInstanceSlot;
    pCopy->m_uBucketTag = m_uBucketTag;
}

CGrxNode* CGrxGeometry::Clone(bool bDeep)
{
    auto* copy = new CGrxGeometry;
    CloneGeometryInto(copy, bDeep);
    return copy;
}

CGrxTweenGeometry::CGrxTweenGeometry()
{
    AddFlags(kGrxNodeAnimated);
    // The first shader kind BuildStates tries; it may move on to a later one that fits the mesh's
    // vertex format.
    m_uShaderKind = 1;
}

CGrxTweenGeometry::~CGrxTweenGeometry()
{
    if (m_pController != nullptr)
        m_pController->Release();
    if (m_pStaticFrame != nullptr)
        m_pStaticFrame->Release();
}

void CGrxTweenGeometry::SetController(CAnimController* pController)
{
    ReplaceNodeReference(m_pController, pController);
}

void CGrxTweenGeometry::SetStaticFrameBuffer(CGrxVertexBuffer* pBuffer)
{
    ReplaceNodeReference(m_pStaticFrame, pBuffer);
}

CGrxTweenGeometry::SKeyFrame CGrxTweenGeometry::KeyFrame(const IGrxAnimation* pAnimation,
                                                         uint32_t uFrame) const
{
    // Only vertex animations carry frame lists; a camera path or a missing list or frame shows the static
    // frame.
    const auto* animation = dynamic_cast<const CGrxVertexAnimation*>(pAnimation);
    const CGrxFrameList* list = animation != nullptr ? animation->GetList(m_uFrameList) : nullptr;
    const CGrxFrameList::SEntry* entry = list != nullptr ? list->GetEntry(uFrame) : nullptr;
    if (entry == nullptr)
        return {m_pStaticFrame, 0};
    return {entry->pBuffer, entry->uByteOffset};
}

// Covers a missing controller and a controller that plays nothing in the same way. When only one
// of the two frames cannot be found, KeyFrame replaces just that one with the static frame.
void CGrxTweenGeometry::CurrentFrames(SKeyFrame& from, SKeyFrame& to, float& t) const
{
    SAnimFramePair pair;
    if (m_pController != nullptr)
        pair = m_pController->GetFramePair();
    if (pair.pFrom == nullptr)
    {
        from = to = {m_pStaticFrame, 0};
        t = 0.0f;
        return;
    }
    from = KeyFrame(pair.pFrom, pair.uFromFrame);
    to = KeyFrame(pair.pTo, pair.uToFrame);
    t = pair.fBlend;
}

void CGrxTweenGeometry::Bind()
{
    IGrxDevice* device = GetGrxDevice();
    CGrxCameraNode* camera = GetCurrentCamera();
    if (device == nullptr || m_pMesh == nullptr)
        return;
    SKeyFrame from{};
    SKeyFrame to{};
    float t = 0.0f;
    CurrentFrames(from, to, t);
    TMatrix4 transform = *GetWorldMatrix();
    if (camera != nullptr)
        MatrixMultiplyInPlace(transform, *camera->GetViewProjection());
    // The matrices here are for row vectors with the translation in m[12] to m[14]; transposing
    // puts each column in one shader register, so the shader can transform with four dot products.
    MatrixTransposeInPlace(transform);
    device->SetVertexShaderConstantF(0, transform.m, 4);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, GetPackedTint());
    // Both weights are sent, so the shader need not subtract: t = 0.25 gives (0.25, 0.75, 1, 0).
    const float blend[4] = {t, 1.0f - t, 1.0f, 0.0f};
    device->SetVertexShaderConstantF(5, blend, 1);
    // Stream 0 holds the mesh's own vertices, streams 1 and 2 the two key frames. A key frame is
    // picked by its byte offset within its buffer, so frames can share one buffer.
    device->SetStreamSource(0, m_pMesh->GetData()->pVertexBuffer, 0);
    device->SetStreamSource(1, from.pBuffer, from.uOffset);
    device->SetStreamSource(2, to.pBuffer, to.uOffset);
    device->SetIndices(m_pMesh->GetData()->pIndexBuffer);
}

void CGrxTweenFogGeometry::Bind()
{
    IGrxDevice* device = GetGrxDevice();
    CGrxCameraNode* camera = GetCurrentCamera();
    if (device == nullptr || m_pMesh == nullptr)
        return;
    SKeyFrame from{};
    SKeyFrame to{};
    float t = 0.0f;
    CurrentFrames(from, to, t);
    // Without a camera the view-projection stays the identity and the eye stays at the origin, so
    // the registers still receive defined values.
    TMatrix4 viewProjection;
    MatrixIdentity(viewProjection);
    TVector3 eye{};
    if (camera != nullptr)
    {
        viewProjection = *camera->GetViewProjection();
        const TMatrix4& placement = *camera->GetCameraMatrix();
        eye = {placement.m[12], placement.m[13], placement.m[14]};
    }
    MatrixTransposeInPlace(viewProjection);
    device->SetVertexShaderConstantF(0, viewProjection.m, 4);
    const float blend[4] = {t, 1.0f - t, 1.0f, 0.0f};
    device->SetVertexShaderConstantF(5, blend, 1);
    const float position[4] = {eye.x, eye.y, eye.z, 1.0f};
    device->SetVertexShaderConstantF(6, position, 1);
    // Direct3D keeps the fog distances as the bit pattern of a float in an integer render state,
    // so the bits are reinterpreted; a numeric conversion would give nonsense.
    const float fogStart = std::bit_cast<float>(device->GetRenderState(D3DRS_FOGSTART));
    const float fogEnd = std::bit_cast<float>(device->GetRenderState(D3DRS_FOGEND));
    // Equal fog distances have no fog range: no fog rather than a division by zero.
    const float range = fogEnd - fogStart;
    // Linear fog, (end - d) / (end - start), split into end / range and 1 / range. For fog from
    // 100 to 500 these are 1.25 and 0.0025, and at distance 300 the factor is 1.25 - 0.75 = 0.5.
    const float fog[4] = {range != 0.0f ? fogEnd / range : 0.0f, range != 0.0f ? 1.0f / range : 0.0f, 1.0f,
                          0.0f};
    device->SetVertexShaderConstantF(7, fog, 1);
    TMatrix4 world = *GetWorldMatrix();
    MatrixTransposeInPlace(world);
    device->SetVertexShaderConstantF(8, world.m, 4);
    device->SetStreamSource(0, m_pMesh->GetData()->pVertexBuffer, 0);
    device->SetStreamSource(1, from.pBuffer, from.uOffset);
    device->SetStreamSource(2, to.pBuffer, to.uOffset);
    device->SetIndices(m_pMesh->GetData()->pIndexBuffer);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, GetPackedTint());
}

CGrxNode* CGrxTweenFogGeometry::Clone(bool bDeep)
{
    auto* copy = new CGrxTweenFogGeometry;
    CloneTweenInto(copy, bDeep);
    return copy;
}

// Uses the device's world transform instead of shader constants and binds only the "from" frame.
// The second frame and the blend factor are fetched but dropped, so the mesh steps from frame to
// frame.
void CGrxFrameGeometry::Bind()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr || m_pMesh == nullptr)
        return;
    SKeyFrame from{};
    SKeyFrame to{};
    float t = 0.0f;
    CurrentFrames(from, to, t);
    device->SetTransform(D3DTS_WORLD, *GetWorldMatrix());
    device->SetStreamSource(0, m_pMesh->GetData()->pVertexBuffer, 0);
    device->SetStreamSource(1, from.pBuffer, from.uOffset);
    device->SetIndices(m_pMesh->GetData()->pIndexBuffer);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, GetPackedTint());
}

CGrxNode* CGrxFrameGeometry::Clone(bool bDeep)
{
    return CloneAsFrameGeometry(bDeep);
}

CGrxTweenGeometry* CGrxTweenGeometry::CloneAsFrameGeometry(bool bDeep)
{
    auto* copy = new CGrxFrameGeometry;
    CloneTweenInto(copy, bDeep);
    // The mesh copy carries the buckets chosen for the source's shader; drawn through those, the key frame
    // would go through a tween shader whose constants this form never sets.
    copy->BuildStates();
    return copy;
}

// Sets no streams itself: it relies on the vertex, key-frame and index buffers of the last Bind,
// which therefore has to come first. A subset index past the end draws nothing.
void CGrxTweenGeometry::DrawSubset(uint32_t uSubset)
{
    if (m_pMesh == nullptr || uSubset >= m_pMesh->GetData()->vSubsets.size())
        return;
    const sGrxSubset& subset = m_pMesh->GetData()->vSubsets[uSubset];
    m_pMesh->ApplySubsetMaterial(subset);
    CGrxMesh::DrawSubsetTriangles(subset);
}

void CGrxTweenGeometry::CloneTweenInto(CGrxTweenGeometry* pCopy, bool bDeep)
{
    CloneGeometryInto(pCopy, bDeep);
    // The static frame buffer is shared with the source, not copied; the setter gives the copy its
    // own reference.
    pCopy->SetStaticFrameBuffer(m_pStaticFrame);
    pCopy->m_uFrameList = m_uFrameList;
}

CGrxNode* CGrxTweenGeometry::Clone(bool bDeep)
{
    auto* copy = new CGrxTweenGeometry;
    CloneTweenInto(copy, bDeep);
    return copy;
}

namespace
{
// Visits the node before its children and also descends through nodes that are not geometry, so
// meshes below plain group nodes are reached. A null node is skipped.
template <typename Action> void ForEachGeometry(CGrxNode* pNode, bool bRecursive, const Action& action)
{
    if (pNode == nullptr)
        return;
    if (pNode->HasFlags(kGrxNodeGeometry))
        action(static_cast<CGrxGeometry&>(*pNode));
    if (bRecursive)
        for (uint32_t i = 0; i < pNode->GetChildCount(); ++i)
            ForEachGeometry(pNode->GetChild(i), true, action);
}
} // namespace

void SetSubtreeTint(CGrxNode* pNode, float r, float g, float b, bool bRecursive)
{
    ForEachGeometry(
        pNode, bRecursive,
        [=](CGrxGeometry& geometry) {
            geometry.SetTint({r, g, b, geometry.GetTint().a});
        });
}

void SetSubtreeAlpha(CGrxNode* pNode, float alpha, bool bRebuild, bool bBlended, bool bRecursive)
{
    ForEachGeometry(
        pNode, bRecursive,
        [=](CGrxGeometry& geometry)
        {
            SGrxColour tint = geometry.GetTint();
            tint.a = alpha;
            // Goes through SetTint so that the packed value follows the new alpha.
            geometry.SetTint(tint);
            if (!bRebuild)
                return;
            // The blend switch and factors must be set before BuildStates, which writes them into
            // the state blocks. Without a rebuild only the tint alpha changes and the node keeps
            // its current blend states.
            geometry.SetForceBlended(bBlended);
            if (bBlended)
                geometry.SetBlendFactors(5, 6);
            geometry.BuildStates();
        });
}

void CloneSubtreeMaterials(CGrxNode* pNode, bool bRecursive)
{
    ForEachGeometry(
        pNode, bRecursive,
        [](CGrxGeometry& geometry)
        {
            CGrxMesh* mesh = geometry.GetMesh();
            if (mesh == nullptr || mesh->GetMaterialSet() == nullptr)
                return;
            CGrxMaterialSet* copy = mesh->GetMaterialSet()->Clone();
            mesh->SetMaterialSet(copy);
            // The mesh holds the new set by its own reference, so the one from Clone is given
            // back.
            copy->Release();
        });
}

// Registers 1 to 8 start at zero: Bind fills 1 to 3 with the world matrix, 4 to 7 with the
// view-projection and 8 with the eye position, while the fourth value of 8 is the water time.
// Register 12 starts with the sine series coefficients -1/3!, 1/5! and -1/7!. In register 9 the
// second value is the square of the first, as SetSurfaceA keeps it.
CGrxWaterGeometry::CGrxWaterGeometry()
    : m_aConstants{{0.0f, 2.0f * std::numbers::pi_v<float>, 0.5f, 1.0f},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {0.75f, 0.5625f, -1500.0f, 0.0f},
                   {0.707f, 0.707f, 40.0f, 34.0f},
                   {-0.707f, 0.707f, 0.5f, 0.8f},
                   {-1.0f / 6.0f, 1.0f / 120.0f, -1.0f / 5040.0f, 1.0f},
                   {4.0f, 4.0f, 0.0f, 0.5f},
                   {0.0002f, 0.0002f, 0.0f, 0.0f}}
{
    AddFlags(kGrxNodeWater);
    IGrxDevice* device = GetGrxDevice();
    const D3DCAPS9* caps = device != nullptr ? device->GetCaps() : nullptr;
    // Kind 3 needs a device that can use three textures at once; a weaker or absent device gets
    // kind 4.
    m_uShaderKind = caps != nullptr && caps->MaxSimultaneousTextures >= 3 ? 3 : 4;
    // From here on the clock adds each frame's time, in seconds, to the water time. Without a
    // registry the time stands still.
    if (CUpdateRegistry* registry = GetUpdateRegistry())
        registry->Add(&m_clock);
}

// The two waves share registers. For wave 1 with direction (3, 4) and a source of 0.25, register
// 11 starts with (0.6, 0.8), p goes to the fourth value of register 10, q to the fourth of
// register 11, and 4 to the second of register 13. uWave must be 0 or 1, and a zero direction
// stays zero.
void CGrxWaterGeometry::SetWave(uint32_t uWave, float dirX, float dirZ, float p, float rSource, float q)
{
    const float length = std::sqrt(dirX * dirX + dirZ * dirZ);
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    m_aConstants[10 + uWave][0] = dirX * scale;
    m_aConstants[10 + uWave][1] = dirZ * scale;
    m_aConstants[10][2 + uWave] = p;
    m_aConstants[11][2 + uWave] = q;
    m_aConstants[13][uWave] = rSource != 0.0f ? 1.0f / rSource : 0.0f;
}

void CGrxWaterGeometry::SetWave1(float dirX, float dirZ, float p, float rSource, float q)
{
    SetWave(0, dirX, dirZ, p, rSource, q);
}

void CGrxWaterGeometry::SetWave2(float dirX, float dirZ, float p, float rSource, float q)
{
    SetWave(1, dirX, dirZ, p, rSource, q);
}

void CGrxWaterGeometry::SetSurfaceA(float value)
{
    m_aConstants[9][0] = value;
    // The square is stored beside the value, so both must change together; 0.75 gives 0.5625.
    m_aConstants[9][1] = value * value;
}

void CGrxWaterGeometry::SetSurfaceB(float value)
{
    m_aConstants[9][2] = value;
}

// Fills the second half of register 13; the first half holds the waves' reciprocals from SetWave.
void CGrxWaterGeometry::SetValuesCD(float c, float d)
{
    m_aConstants[13][2] = c;
    m_aConstants[13][3] = d;
}

// Sets only the first half of register 14, since Bind overwrites the second half with the fog
// values.
void CGrxWaterGeometry::SetValuesEF(float e, float f)
{
    m_aConstants[14][0] = e;
    m_aConstants[14][1] = f;
}

// BuildStates comes last because it reads both the shader kind and the material presets. The
// presets change in the material set itself, so other users of that set see them too unless it was
// cloned beforehand.
void CGrxWaterGeometry::UseIceShading()
{
    m_uShaderKind = 5;
    if (m_pMesh != nullptr && m_pMesh->GetMaterialSet() != nullptr)
    {
        const CGrxMaterialSet& materials = *m_pMesh->GetMaterialSet();
        for (uint32_t i = 0; i < materials.GetCount(); ++i)
            materials.GetMaterial(static_cast<int32_t>(i))->SetPreset(14);
    }
    BuildStates();
}

void CGrxWaterGeometry::Bind()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    const TMatrix4& world = *GetWorldMatrix();
    // Writes the world matrix transposed, one column per register: row 1, column 3 takes m[13],
    // the y translation. Three registers are enough because the fourth column of an affine matrix
    // is constant.
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t column = 0; column < 4; ++column)
            m_aConstants[1 + row][column] = world.m[4 * column + row];
    // Without a camera the view-projection and eye of the previous bind stay in place. The fourth
    // value of register 8 is left alone because the clock owns it.
    if (CGrxCameraNode* camera = GetCurrentCamera())
    {
        const TMatrix4& viewProjection = *camera->GetViewProjection();
        for (uint32_t row = 0; row < 4; ++row)
            for (uint32_t column = 0; column < 4; ++column)
                m_aConstants[4 + row][column] = viewProjection.m[4 * column + row];
        const TMatrix4& placement = *camera->GetCameraMatrix();
        m_aConstants[8][0] = placement.m[12];
        m_aConstants[8][1] = placement.m[13];
        m_aConstants[8][2] = placement.m[14];
    }
    const float fogStart = std::bit_cast<float>(device->GetRenderState(D3DRS_FOGSTART));
    const float fogEnd = std::bit_cast<float>(device->GetRenderState(D3DRS_FOGEND));
    const float range = fogEnd - fogStart;
    // The same end / range and 1 / range pair as in the tweened fog form, with zeros when the two
    // distances are equal.
    m_aConstants[14][2] = range != 0.0f ? fogEnd / range : 0.0f;
    m_aConstants[14][3] = range != 0.0f ? 1.0f / range : 0.0f;
    device->SetVertexShaderConstantF(0, &m_aConstants[0][0], kRegisters);
}

CGrxNode* CGrxWaterGeometry::Clone(bool bDeep)
{
    auto* copy = new CGrxWaterGeometry;
    CloneGeometryInto(copy, bDeep);
    std::copy(&m_aConstants[0][0], &m_aConstants[0][0] + kRegisters * 4, &copy->m_aConstants[0][0]);
    // The copy takes over the wave and surface settings but starts its own water time at zero.
    copy->m_aConstants[8][3] = 0.0f;
    return copy;
}
