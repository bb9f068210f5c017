// Picks among 1,000 registered models of 12 triangles each, standing on a 32 x 32 grid: a segment straight
// down onto one of them (the camera's ground query) and a long slanted ray across the field (a mouse pick).
#include "../render/NullDeviceScope.h"
#include "core/math/PickMesh.h"
#include "graphics/camera/RayPicker.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxGeometry.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kModels = 1000;
constexpr int kColumns = 32;
constexpr float kSpacing = 50.0f;

/// A cube of side 20 standing on the ground, as a model root over one geometry node.
CGrxNode* MakeCube()
{
    static const float afCorners[8][3] = {{-10, 0, -10}, {10, 0, -10}, {10, 20, -10}, {-10, 20, -10},
                                          {-10, 0, 10},  {10, 0, 10},  {10, 20, 10},  {-10, 20, 10}};
    static const uint16_t auIndices[36] = {0, 1, 2, 0, 2, 3, 5, 4, 7, 5, 7, 6, 4, 0, 3, 4, 3, 7,
                                           1, 5, 6, 1, 6, 2, 3, 2, 6, 3, 6, 7, 4, 5, 1, 4, 1, 0};
    IDirect3DDevice9* pDevice = GetGrxDevice()->GetD3DDevice();
    CGrxVertexBuffer* pVertices = CGrxVertexBuffer::Create(pDevice, 8, 12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED);
    CGrxIndexBuffer* pIndices = CGrxIndexBuffer::Create(pDevice, 36, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    if (pVertices == nullptr || pIndices == nullptr)
        return nullptr;
    std::memcpy(pVertices->Lock(0, 0, 8), afCorners, sizeof(afCorners));
    pVertices->Unlock();
    std::memcpy(pIndices->Lock(0, 0, 36), auIndices, sizeof(auIndices));
    pIndices->Unlock();
    auto* pMesh = new CGrxMesh;
    pMesh->GetData()->SetVertexBuffer(pVertices);
    pMesh->GetData()->SetIndexBuffer(pIndices);
    pVertices->Release();
    pIndices->Release();
    auto* pGeometry = new CGrxGeometry;
    pGeometry->SetMesh(pMesh);
    pMesh->Release();
    auto* pRoot = new CGrxNode;
    pRoot->AddChild(pGeometry, false, false);
    pRoot->SetLocalBox({{-10.0f, 0.0f, -10.0f}, {10.0f, 20.0f, 10.0f}});
    pRoot->SetLocalSphere(CAABB{{-10.0f, 0.0f, -10.0f}, {10.0f, 20.0f, 10.0f}}.BoundingSphere());
    return pRoot;
}

struct SPickField
{
    SPickField()
    {
        picker.Init(kModels);
        for (int i = 0; i < kModels; ++i)
        {
            CGrxNode* pModel = MakeCube();
            if (pModel == nullptr)
                break;
            TMatrix4 placement;
            MatrixTranslation(placement, static_cast<float>(i % kColumns) * kSpacing, 0.0f,
                              static_cast<float>(i / kColumns) * kSpacing);
            pModel->SetLocalMatrix(placement);
            picker.RegisterPickableNode(pModel, static_cast<uint32_t>(i), 0, 0);
            // The picker's node holds the model from here on.
            pModel->Release();
        }
    }

    CNullDeviceScope device;
    CRayPicker picker;
};

void BM_PickSegmentDownOnOne(benchmark::State& state)
{
    SPickField field;
    // The camera's ground query: 10000 units above a model, 20000 down.
    const CRay ray({15.0f * kSpacing, 10000.0f, 15.0f * kSpacing}, {0.0f, -20000.0f, 0.0f});
    for (auto _ : state)
        benchmark::DoNotOptimize(field.picker.PickSegment(ray, CRayPicker::kStopNever));
    state.counters["hits"] = static_cast<double>(field.picker.GetHits().size());
    state.counters["nodes"] = static_cast<double>(field.picker.GetNodeCount());
}

void BM_PickRayAcrossTheField(benchmark::State& state)
{
    SPickField field;
    // From above one corner down along the diagonal, meeting the ground near its middle.
    const CRay ray({-100.0f, 300.0f, -100.0f}, {1.0f, -0.3625f, 1.0f});
    for (auto _ : state)
        benchmark::DoNotOptimize(field.picker.PickRay(ray, CRayPicker::kStopNever));
    state.counters["hits"] = static_cast<double>(field.picker.GetHits().size());
    state.counters["nodes"] = static_cast<double>(field.picker.GetNodeCount());
}
} // namespace

BENCHMARK(BM_PickSegmentDownOnOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickRayAcrossTheField)->Unit(benchmark::kMicrosecond);
