// Queueing, sorting and drawing 20,000 items on the null device, beside the same items drawn in the order
// they came with every state of their bucket set each time; ns and backend calls per item.
#include "NullDeviceScope.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/RenderQueue.h"
#include "render/StateBlock.h"
#include "render/device/GrxDevice.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Both cases play the same prepared list of items, built once per run by SBenchScene. One feeds it
// through the queue, which draws it in two calls and is then emptied; the other walks it in list
// order and uses the queue only to look up each item's bucket. Each iteration takes the difference
// of the backend's running call total, and Report() turns the last difference and the time into
// figures per item.
constexpr uint32_t kItems = 20000;
constexpr uint32_t kNodes = 2000; ///< ten subsets each
constexpr uint32_t kBuckets = 16; ///< half of them blended

class CBenchDrawable final : public IGrxDrawable
{
public:
    float GetViewDepth() const override { return m_fDepth; }
    void Bind() override { GetGrxDevice()->SetTexture(0, 0); }
    void DrawSubset(uint32_t uParameter) override
    {
        // Even subsets pass 1 and odd ones 2 as the last argument, so the draws are not all
        // identical.
        GetGrxDevice()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1 + uParameter % 2);
    }
    float m_fDepth = 0;
};

struct SQueued
{
    int32_t iBucket;
    SRenderItem item;
};

// Sums the counters of every kind of backend call, draws included. The total keeps running, so
// callers subtract a reading taken beforehand.
uint32_t BackendCalls()
{
    uint32_t total = 0;
    for (const uint32_t count : platform::d3d9::NullControl().aCounts)
        total += count;
    return total;
}

struct SBenchScene
{
    SBenchScene()
    {
        presets.BuildPresets();
        nodes.resize(kNodes);
        // 7919 shares no factor with 1000, so the 2,000 nodes take each depth from 0 to 999
        // exactly twice, in scattered order: node 1 gets 919, node 2 gets 838.
        for (uint32_t n = 0; n < kNodes; ++n)
            nodes[n].m_fDepth = static_cast<float>((n * 7919u) % 1000u);
        for (uint32_t b = 0; b < kBuckets; ++b)
        {
            CGrxRenderBucket description;
            description.m_uVertexFormat = 0x112;
            // A clone is changed rather than the preset itself, because several buckets may start
            // from the same preset. Without a clone the bucket starts from a new block.
            CGrxStateBlock* block = presets.GetTexturePreset(b % kTexturePresetCount)->Clone();
            if (block == nullptr)
                block = new CGrxStateBlock;
            block->SetRender(D3DRS_ALPHABLENDENABLE, b % 2);
            description.SetStateBlock(block);
            // Gives up the local reference; the bucket description keeps the block in use from
            // here.
            block->Release();
            buckets.push_back(queue.GetBucketIndex(description));
        }
        // Each node's subsets go to buckets spread by node and subset; keys are pseudo-random textures.
        for (uint32_t i = 0; i < kItems; ++i)
        {
            const uint32_t node = i / 10;
            // Node 0 fills buckets 0 to 9, node 1 buckets 11 to 15 and then 0 to 4. The key is the
            // top byte of a wrapping 32-bit product, so it lies in 0 to 255: item 1 gets 158, item
            // 2 gets 60. The items point into nodes, which must not be resized after this.
            items.push_back(
                {buckets[(node + i) % kBuckets], {&nodes[node], (i * 2654435761u) >> 24, i % 10}});
        }
        queue.SetBucketComparator(&BucketHigherPriorityFirst);
    }
    ~SBenchScene()
    {
        queue.Destroy();
        presets.Destroy();
    }

    // Declared first so that the device exists before the presets and queue are built, and is
    // destroyed after them.
    CNullDeviceScope device;
    CGrxStatePresets presets;
    CRenderQueue queue;
    std::vector<CBenchDrawable> nodes;
    std::vector<int32_t> buckets;
    std::vector<SQueued> items;
};

void Report(benchmark::State& state, uint32_t uCalls)
{
    state.counters["backend_calls_per_item"] = static_cast<double>(uCalls) / kItems;
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(kItems) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_QueueSortDraw(benchmark::State& state)
{
    SBenchScene scene;
    uint32_t calls = 0;
    GetGrxDevice()->BeginScene();
    for (auto _ : state)
    {
        const uint32_t before = BackendCalls();
        for (const SQueued& queued : scene.items)
            scene.queue.AddItem(queued.iBucket, queued.item);
        scene.queue.Draw(1);
        scene.queue.Draw(2);
        scene.queue.ClearItems();
        // Overwritten on each iteration, so the report shows the last one alone. Unsigned
        // subtraction stays right even if the total wraps once.
        calls = BackendCalls() - before;
    }
    GetGrxDevice()->EndScene();
    Report(state, calls);
}

/// Every item sets all of its bucket's states, its format and its node straight on the backend.
void BM_UnsortedEveryState(benchmark::State& state)
{
    SBenchScene scene;
    IDirect3DDevice9* device = GetGrxDevice()->GetD3DDevice();
    uint32_t calls = 0;
    device->BeginScene();
    for (auto _ : state)
    {
        const uint32_t before = BackendCalls();
        for (const SQueued& queued : scene.items)
        {
            const CGrxRenderBucket& bucket = scene.queue.GetBucket(queued.iBucket)->bucket;
            const CGrxStateBlock& block = *bucket.m_pStateBlock;
            for (size_t e = 0; e < block.Size(); ++e)
            {
                // The cast is unchecked: each entry in these blocks has to be a
                // CGrxStateEntryBase. Any kind other than render or texture stage is sent as a
                // sampler state.
                const auto& entry = static_cast<const CGrxStateEntryBase&>(block.Entry(e));
                if (entry.GetKind() == kStateKindRender)
                    device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(entry.State()), entry.Value());
                else if (entry.GetKind() == kStateKindTextureStage)
                    device->SetTextureStageState(
                        entry.Unit(), static_cast<D3DTEXTURESTAGESTATETYPE>(entry.State()), entry.Value());
                else
                    device->SetSamplerState(entry.Unit(), static_cast<D3DSAMPLERSTATETYPE>(entry.State()),
                                            entry.Value());
            }
            device->SetFVF(bucket.m_uVertexFormat);
            // Binding and drawing go through GetGrxDevice(), unlike the state calls above, which
            // go to the backend device directly.
            queued.item.pDrawable->Bind();
            queued.item.pDrawable->DrawSubset(queued.item.uParameter);
        }
        calls = BackendCalls() - before;
    }
    device->EndScene();
    Report(state, calls);
}

BENCHMARK(BM_QueueSortDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnsortedEveryState)->Unit(benchmark::kMicrosecond);
} // namespace
