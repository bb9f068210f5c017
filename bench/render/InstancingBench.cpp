// 2,000 copies of one small model on the null device: handed to the instanced batches and drawn thirty to a
// call, beside the same nodes queued and drawn one call per copy; backend draw calls per frame, ns per copy.
#include "NullRenderer.h"
#include "core/files/FileSystem.h"
#include "core/strings/StrHandle.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/RenderQueue.h"
#include "render/Renderer.h"
#include "render/device/GrxDevice.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxInstancing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr uint32_t kCopies = 2000;

struct SBoxVertex
{
    float x, y, z, u, v;
};

/// A box of 8 vertices and 12 triangles, one subset, one material without texture.
CGrxMesh* MakeBox()
{
    IGrxDevice* device = GetGrxDevice();
    CGrxVertexBuffer* vertices =
        device->CreateVertexBuffer(8, 20, D3DUSAGE_WRITEONLY, 0x102, D3DPOOL_MANAGED);
    CGrxIndexBuffer* indices =
        device->CreateIndexBuffer(36, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    auto* v = static_cast<SBoxVertex*>(vertices->Lock(0, 0, 0));
    for (uint32_t i = 0; i < 8; ++i)
        v[i] = {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, float(i & 1),
                float(i >> 1 & 1)};
    vertices->Unlock();
    const uint16_t faces[36] = {0, 1, 2, 2, 1, 3, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                                2, 3, 6, 6, 3, 7, 0, 2, 4, 4, 2, 6, 1, 5, 3, 3, 5, 7};
    auto* idx = static_cast<uint16_t*>(indices->Lock(0, 0, 0));
    for (uint32_t i = 0; i < 36; ++i)
        idx[i] = faces[i];
    indices->Unlock();
    auto* mesh = new CGrxMesh;
    mesh->GetData()->SetVertexBuffer(vertices);
    mesh->GetData()->SetIndexBuffer(indices);
    vertices->Release();
    indices->Release();
    mesh->GetData()->vSubsets = {{0, 8, 0, 12, 0, -1}};
    auto* materials = new CGrxMaterialSet;
    auto* material = new CGrxMaterial;
    material->AddSlots(1);
    materials->Add(material);
    material->Release();
    mesh->SetMaterialSet(materials);
    materials->Release();
    return mesh;
}

/// The renderer on the null device, a camera, and 2,000 registered copies of the box on a grid.
struct SInstancingScene
{
    SInstancingScene()
    {
        StrHandleTableInit();
        // The engine's shaders, the instancing one among them, come from the sample data.
        AddSearchPath(std::string(CORVESSA_SAMPLE_DATA) + "\\");
        StartNullRenderer();
        camera = new CGrxFreeCamera;
        camera->SetPosition({0.0f, 10.0f, -100.0f}); // every copy in view
        camera->Push();
        CGrxMesh* mesh = MakeBox();
        const StrHandle name("box");
        for (uint32_t i = 0; i < kCopies; ++i)
        {
            auto* node = new CGrxGeometry;
            node->SetMesh(mesh);
            node->SetLocalSphere({{0.0f, 0.0f, 0.0f}, 1.8f});
            TMatrix4 place;
            MatrixTranslation(place, float(i % 50) * 1.5f - 37.5f, 0.0f, float(i / 50) * 1.5f);
            node->SetLocalMatrix(place);
            node->BuildStates();
            GetBatchList()->RegisterInstancedGeometry(node, name);
            nodes.push_back(node);
        }
        mesh->Release();
        GetRenderQueue().SetBucketComparator(&BucketHigherPriorityFirst);
    }
    ~SInstancingScene()
    {
        for (CGrxGeometry* node : nodes)
            node->Release();
        ClearCameraStack();
        camera->Release();
        SetInstancingEnabled(true);
        ShutdownRenderer();
        UnmountAll();
        StrHandleTableShutdown();
    }

    CGrxFreeCamera* camera = nullptr;
    std::vector<CGrxGeometry*> nodes;
};

void Report(benchmark::State& state, uint32_t uDraws, uint32_t uCalls)
{
    state.counters["draw_calls_per_frame"] = static_cast<double>(uDraws);
    state.counters["backend_calls_per_copy"] = static_cast<double>(uCalls) / kCopies;
    state.counters["ns_per_copy"] =
        benchmark::Counter(static_cast<double>(kCopies) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

uint32_t BackendCalls()
{
    uint32_t total = 0;
    for (const uint32_t count : platform::d3d9::NullControl().aCounts)
        total += count;
    return total;
}

uint32_t DrawCalls()
{
    return platform::d3d9::NullControl().Count(platform::d3d9::ENullCall::DrawIndexedPrimitive);
}

/// Each copy culls itself and hands itself to its batch; the batch list draws and empties.
void BM_InstancedBatches(benchmark::State& state)
{
    SInstancingScene scene;
    GetGrxDevice()->BeginScene();
    uint32_t draws = 0, calls = 0;
    for (auto _ : state)
    {
        const uint32_t drawsBefore = DrawCalls(), callsBefore = BackendCalls();
        for (CGrxGeometry* node : scene.nodes)
            node->Render(false, true);
        GetBatchList()->Draw();
        GetBatchList()->EndFrame();
        draws = DrawCalls() - drawsBefore;
        calls = BackendCalls() - callsBefore;
    }
    GetGrxDevice()->EndScene();
    Report(state, draws, calls);
}

/// The same copies with instancing switched off: each culls itself, queues its subset and is drawn alone.
void BM_OneDrawPerCopy(benchmark::State& state)
{
    SInstancingScene scene;
    SetInstancingEnabled(false);
    GetGrxDevice()->BeginScene();
    uint32_t draws = 0, calls = 0;
    for (auto _ : state)
    {
        const uint32_t drawsBefore = DrawCalls(), callsBefore = BackendCalls();
        for (CGrxGeometry* node : scene.nodes)
            node->Render(false, true);
        GetRenderQueue().Draw(1);
        GetRenderQueue().Draw(2);
        GetRenderQueue().ClearItems();
        draws = DrawCalls() - drawsBefore;
        calls = BackendCalls() - callsBefore;
    }
    GetGrxDevice()->EndScene();
    Report(state, draws, calls);
}

BENCHMARK(BM_InstancedBatches)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneDrawPerCopy)->Unit(benchmark::kMicrosecond);
} // namespace
