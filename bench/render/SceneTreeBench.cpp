// World matrices and frustum culling of 10,000 scene nodes in a tree six levels deep, beside the same matrix
// products and sphere tests over a flat array that stores each node's parent index.
#include "render/scene/GrxCamera.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr size_t kSceneNodes = 10000;
constexpr size_t kSceneBranching = 7;

/// Breadth-first indices of parents: node 0 is the root, nodes fill levels of 7 children (six levels).
std::vector<size_t> SceneParents()
{
    std::vector<size_t> parents(kSceneNodes, 0);
    for (size_t i = 1; i < kSceneNodes; ++i)
        parents[i] = (i - 1) / kSceneBranching;
    return parents;
}

TMatrix4 SceneLocal(size_t i)
{
    TMatrix4 m;
    MatrixRotationY(m, 0.01f * static_cast<float>(i % 13));
    MatrixSetTranslation(m, {static_cast<float>(i % 7) - 3.0f, 0.5f, static_cast<float>(i % 5) + 1.0f});
    return m;
}

void SetUpCamera(CGrxFreeCamera& camera)
{
    camera.SetViewport({0, 0, 1024, 768, 0.0f, 1.0f});
    camera.SetPosition({0.0f, 5.0f, -30.0f});
}

void BM_SceneTreeUpdateAndCull(benchmark::State& state)
{
    const std::vector<size_t> parents = SceneParents();
    std::vector<CGrxNode*> nodes(kSceneNodes);
    for (size_t i = 0; i < kSceneNodes; ++i)
    {
        nodes[i] = new CGrxNode;
        nodes[i]->SetLocalMatrix(SceneLocal(i));
        nodes[i]->SetLocalSphere({{0.0f, 0.0f, 0.0f}, 1.0f});
        if (i > 0)
            nodes[i]->AttachTo(nodes[parents[i]], false, false);
    }
    CGrxFreeCamera camera;
    SetUpCamera(camera);
    TMatrix4 rootMatrix;
    float angle = 0.0f;
    size_t visible = 0;
    size_t walked = 0;
    for (auto _ : state)
    {
        // Moving the root invalidates the whole tree, so every world matrix is rebuilt.
        angle = angle > 0.0f ? 0.0f : 0.001f; // alternates, so both runs see the same scene
        MatrixRotationY(rootMatrix, angle);
        nodes[0]->SetLocalMatrix(rootMatrix);
        visible = 0;
        walked = 0;
        for (CGrxNode* node = nodes[0]; node != nullptr; node = node->GetNextInTree(), ++walked)
            visible += camera.ClassifySphere(*node->GetWorldSphere()) != kFrustumOutside ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kSceneNodes),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["visible"] = static_cast<double>(visible);
    state.counters["nodes"] = static_cast<double>(walked);
    nodes[0]->Release();
}
BENCHMARK(BM_SceneTreeUpdateAndCull)->Unit(benchmark::kMicrosecond);

void BM_FlatArrayUpdateAndCull(benchmark::State& state)
{
    const std::vector<size_t> parents = SceneParents();
    std::vector<TMatrix4> locals(kSceneNodes);
    std::vector<TMatrix4> worlds(kSceneNodes);
    for (size_t i = 0; i < kSceneNodes; ++i)
        locals[i] = SceneLocal(i);
    CGrxFreeCamera camera;
    SetUpCamera(camera);
    const Frustum& frustum = *camera.GetFrustum();
    float angle = 0.0f;
    size_t visible = 0;
    for (auto _ : state)
    {
        angle = angle > 0.0f ? 0.0f : 0.001f; // alternates, so both runs see the same scene
        MatrixRotationY(locals[0], angle);
        worlds[0] = locals[0];
        visible = 0;
        for (size_t i = 0; i < kSceneNodes; ++i)
        {
            if (i > 0)
                MatrixMultiply(worlds[i], locals[i], worlds[parents[i]]);
            const Sphere sphere{TransformPoint({0.0f, 0.0f, 0.0f}, worlds[i]), 1.0f};
            visible += frustum.ClassifySphere(sphere) != kFrustumOutside ? 1 : 0;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kSceneNodes),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["visible"] = static_cast<double>(visible);
}
BENCHMARK(BM_FlatArrayUpdateAndCull)->Unit(benchmark::kMicrosecond);
} // namespace
