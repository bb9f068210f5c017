// The frame-pass hook and the bucket order the scene graph needs.
#include "render/scene/SceneRendering.h"

#include "render/RenderQueue.h"
#include "render/frame/DrawLists.h"
#include "render/scene/GrxNode.h"
#include "render/terrain/GrxTerrain.h"

#include "platform/Safeguards.h"

namespace
{
// Connects the scene graph to the frame passes by installing a node callback, a bucket comparator
// and the terrain drawing, which StopSceneRendering takes out again.
void RenderLayerNode(CGrxNode* pNode)
{
    if (pNode != nullptr)
        pNode->Render(true, true);
}
} // namespace

void StartSceneRendering()
{
    FrameHooks().pfnRenderNode = RenderLayerNode;
    GetRenderQueue().SetBucketComparator(BucketHigherPriorityFirst);
    StartTerrainRendering();
}

void StopSceneRendering()
{
    // A callback that other code has installed in the meantime stays in place.
    if (FrameHooks().pfnRenderNode == RenderLayerNode)
        FrameHooks().pfnRenderNode = nullptr;
    GetRenderQueue().SetBucketComparator(nullptr);
    StopTerrainRendering();
}
