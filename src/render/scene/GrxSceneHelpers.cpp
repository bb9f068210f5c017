// Object sets and the subtree helpers of the scene graph.
#include "render/scene/GrxSceneHelpers.h"

#include "core/files/FileSystem.h"
#include "render/TextureCache.h"
#include "render/device/GrxResources.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxGeometry.h"

#include <string>

#include "platform/Safeguards.h"

// Keeps flat lists of geometry nodes for drawing and applies changes to whole subtrees. An object
// set is filled in pre-order from a start node to the end of its tree, prepared on first use in a
// frame, and draws an element at most once until ResetFrame. It stores plain pointers without
// references, so Fill must run again when listed nodes go away. The other functions recurse
// through the children and reach controllers, meshes and materials by way of the geometry flag.
void CGrxObjectSet::Fill(CGrxNode* pRoot)
{
    // Swapping with an empty vector also gives back the old storage, which clear() would keep.
    std::vector<SEntry>().swap(m_vElements);
    for (CGrxNode* node = pRoot; node != nullptr; node = node->GetNextInTree())
        if (node->HasFlags(kGrxNodeGeometry))
            m_vElements.push_back({false, node});
}

// The flag limits Prepare to one run between two ResetFrame calls, however many users ask.
void CGrxObjectSet::BeginUse()
{
    if (m_bUsedThisFrame)
        return;
    Prepare();
    m_bUsedThisFrame = true;
}

// The index is not checked. Render is called without recursion because geometry below this node
// has entries of its own and would otherwise be drawn twice. The entry counts as drawn even if
// culling rejected it, so a later call in the same frame will not try again. The returned pointer
// is good until the next Fill.
CGrxObjectSet::SEntry* CGrxObjectSet::DrawElement(uint32_t uIndex, bool bCull)
{
    SEntry* entry = &m_vElements[uIndex];
    if (!entry->bDrawn)
    {
        entry->pNode->Render(false, bCull);
        entry->bDrawn = true;
    }
    return entry;
}

const COBB* CGrxObjectSet::GetElementBox(uint32_t uIndex)
{
    return m_vElements[uIndex].pNode->GetWorldBox();
}

void CGrxObjectSet::ResetFrame()
{
    m_bUsedThisFrame = false;
    for (SEntry& entry : m_vElements)
        entry.bDrawn = false;
}

namespace
{
/// Runs the action on every geometry node of the node (and, when recursive, of its subtree, pre-order).
template <typename Action> void ForEachGeometryNode(CGrxNode* pNode, bool bRecursive, const Action& action)
{
    if (pNode == nullptr)
        return;
    // The flag stands in for a run-time type check: the cast holds only while no class outside
    // CGrxGeometry sets it.
    if (pNode->HasFlags(kGrxNodeGeometry))
        action(static_cast<CGrxGeometry*>(pNode));
    if (bRecursive)
        for (uint32_t i = 0; i < pNode->GetChildCount(); ++i)
            ForEachGeometryNode(pNode->GetChild(i), true, action);
}

/// Every material of every geometry node; callers pass models whose meshes have material sets.
template <typename Action> void ForEachMaterial(CGrxNode* pNode, bool bRecursive, const Action& action)
{
    ForEachGeometryNode(
        pNode, bRecursive,
        [&action](CGrxGeometry* geometry)
        {
            const CGrxMaterialSet* set =
                geometry->GetMesh() != nullptr ? geometry->GetMesh()->GetMaterialSet() : nullptr;
            if (set == nullptr)
                return;
            // A material shared by several meshes or entries is visited once for each, so actions
            // must bear being repeated on the same material.
            for (uint32_t i = 0; i < set->GetCount(); ++i)
                action(set->GetMaterial(static_cast<int32_t>(i)));
        });
}
} // namespace

// A model root with its own controller replaces the one passed in for everything below it, so a
// nested animated model keeps driving its own geometry. A root without one lets the outer
// controller through.
void PassControllerDown(CGrxNode* pNode, CAnimController* pController)
{
    if (pNode == nullptr)
        return;
    if (pNode->HasFlags(kGrxNodeModelRoot))
        if (CAnimController* own = pNode->GetController())
            pController = own;
    // HasFlags wants both bits, so static geometry is passed over but its children are still
    // visited.
    if (pNode->HasFlags(kGrxNodeGeometry | kGrxNodeAnimated))
        pNode->SetController(pController);
    for (uint32_t i = 0; i < pNode->GetChildCount(); ++i)
        PassControllerDown(pNode->GetChild(i), pController);
}

// Moves the direct children that have every bit of uMask, and a mask of 0 moves them all. World
// placement survives both steps: with the source at x = 10 and a child at local 5, Detach leaves
// it at 15, and attaching to a target at x = 20 makes it -5. Detach must come first because
// AttachTo refuses a node that has a parent.
uint32_t MoveChildren(CGrxNode* pSource, CGrxNode* pTarget, uint32_t uMask, bool bKeepController)
{
    if (pSource == nullptr || pSource->GetChildCount() == 0)
        return 0;
    uint32_t moved = 0;
    uint32_t i = 0;
    while (i < pSource->GetChildCount())
    {
        CGrxNode* child = pSource->GetChild(i);
        if (!child->HasFlags(uMask))
        {
            ++i;
            continue;
        }
        // The source's array has shrunk: the same index now names the next child.
        child->Detach(true);
        child->AttachTo(pTarget, true, bKeepController);
        ++moved;
    }
    return moved;
}

void BuildSubtreeStates(CGrxNode* pNode, bool bRecursive)
{
    ForEachGeometryNode(
        pNode, bRecursive, [](CGrxGeometry* geometry) { geometry->BuildStates(); });
}

// The node itself is not counted. Two children, one of them with three of its own, give 2 + 3 = 5.
uint32_t CountDescendants(const CGrxNode* pNode)
{
    if (pNode == nullptr)
        return 0;
    uint32_t count = pNode->GetChildCount();
    for (uint32_t i = 0; i < pNode->GetChildCount(); ++i)
        count += CountDescendants(pNode->GetChild(i));
    return count;
}

void SetSubtreeTexture(CGrxNode* pNode, uint32_t uTextureIndex, bool bRecursive)
{
    ForEachMaterial(
        pNode, bRecursive,
        [uTextureIndex](CGrxMaterial* material)
        {
            // SetTexture ignores a slot out of range, so a material without slots needs one before
            // the texture can be stored.
            if (material->GetSlotCount() == 0)
            {
                material->SetPreset(0);
                material->AddSlots(1);
            }
            material->SetTexture(uTextureIndex, 0);
        });
}

void SetSubtreePreset(CGrxNode* pNode, uint32_t uPreset, bool bRecursive)
{
    ForEachMaterial(
        pNode, bRecursive,
        [uPreset](CGrxMaterial* material)
        {
            if (material->GetPreset() != uPreset)
                material->SetPreset(uPreset);
        });
}

// Swaps preset 1 with 6 and 0 with 5, and leaves other presets alone. A second call with the same
// bOn changes nothing, which matters for materials reached through more than one mesh.
void SetSubtreePresetVariant(CGrxNode* pNode, bool bOn, bool bRecursive)
{
    ForEachMaterial(
        pNode, bRecursive,
        [bOn](CGrxMaterial* material)
        {
            const uint32_t preset = material->GetPreset();
            if (bOn && (preset == 1 || preset == 0))
                material->SetPreset(preset == 1 ? 6 : 5);
            else if (!bOn && (preset == 6 || preset == 5))
                material->SetPreset(preset == 6 ? 1 : 0);
        });
}

void UseVertexColours(CGrxNode* pNode, bool bRecursive)
{
    constexpr uint32_t kDiffuseBit = 0x40;
    ForEachGeometryNode(pNode, bRecursive,
                        [](CGrxGeometry* geometry)
                        {
                            CGrxMesh* mesh = geometry->GetMesh();
                            if (mesh == nullptr)
                                return;
                            CGrxVertexBuffer* buffer = mesh->GetData()->pVertexBuffer;
                            // The conversion replaces the mesh's buffer, so the local pointer must
                            // not be used after it. Buffers that already have a diffuse colour are
                            // left as they are.
                            if (buffer != nullptr && (buffer->GetFVF() & kDiffuseBit) == 0)
                                mesh->GetData()->ConvertVertexFormat(buffer->GetFVF() | kDiffuseBit);
                            const CGrxMaterialSet* set = mesh->GetMaterialSet();
                            if (set == nullptr)
                                return;
                            for (uint32_t i = 0; i < set->GetCount(); ++i)
                            {
                                CGrxMaterial* material = set->GetMaterial(static_cast<int32_t>(i));
                                // The preset follows the slot count, 7 for one texture and 8 for
                                // two; materials with any other count keep theirs.
                                if (material->GetSlotCount() == 1)
                                    material->SetPreset(7);
                                else if (material->GetSlotCount() == 2)
                                    material->SetPreset(8);
                            }
                        });
}

// Swaps textures for files of the same name in another folder. With the folder skins\snow, a
// texture named art\wood.dds is looked for as skins\snow\wood.dds. The separator is added only if
// the folder lacks one.
void RetextureSubtree(CGrxNode* pNode, const char* pszFolder, bool bRecursive)
{
    std::string folder = pszFolder != nullptr ? pszFolder : "";
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/'))
        folder += '\\';
    ForEachMaterial(pNode, bRecursive,
                    [&folder](CGrxMaterial* material)
                    {
                        for (uint32_t slot = 0; slot < material->GetSlotCount(); ++slot)
                        {
                            CGrxBaseTexture* texture =
                                GetTextureCache().GetTexture(material->GetTexture(slot));
                            if (texture == nullptr)
                                continue;
                            const std::string& name = texture->GetName();
                            const size_t cut = name.find_last_of("\\/");
                            // The path is a separate string, so it stays valid when the load
                            // replaces the slot's texture, whose name it was built from.
                            const std::string candidate =
                                folder + (cut == std::string::npos ? name : name.substr(cut + 1));
                            // Without this test a missing file would leave the slot empty, since a
                            // failed load stores 0; this way the present texture stays.
                            if (FileExists(candidate))
                                material->LoadTextureDefault(candidate.c_str(), slot);
                        }
                    });
}

// Appends to the list without clearing it and takes no references. A shared material appears once
// for each mesh that uses it.
void CollectMaterials(CGrxNode* pNode, std::vector<CGrxMaterial*>& out, bool bRecursive)
{
    ForEachMaterial(
        pNode, bRecursive, [&out](CGrxMaterial* material) { out.push_back(material); });
}

// Appends in pre-order, starting with the root itself. A node must have every bit of uMask to be
// listed, but its children are searched either way.
void CollectNodes(const SGrxCollectNodes& request)
{
    if (request.pRoot == nullptr || request.pOut == nullptr)
        return;
    if (request.pRoot->HasFlags(request.uMask))
        request.pOut->push_back(request.pRoot);
    for (uint32_t i = 0; i < request.pRoot->GetChildCount(); ++i)
        CollectNodes({request.pRoot->GetChild(i), request.pOut, request.uMask});
}

// The direction is not normalised here, so callers should not count on unit length after a scaling
// matrix.
SGrxRay TransformRay(const SGrxRay& ray, const TMatrix4& matrix)
{
    return {TransformPoint(ray.vOrigin, matrix), TransformVector(ray.vDirection, matrix)};
}
