// Advancing 100 particle systems of 500 particles and writing their camera-facing quads: time per particle.
#include "render/particles/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Every system plays one shared recording, so the timed work is moving each clock and blending two
// neighbouring frames into quads. The recording and the systems are built before the timed loop
// and released after it. All systems write into one vertex buffer in turn, each overwriting the
// quads of the one before.
constexpr uint32_t kBenchSystems = 100;
constexpr uint32_t kBenchParticles = 500;
constexpr uint32_t kBenchFrames = 30;

/// A 30-frame recording of 500 particles rising and spreading, every slot present in every frame.
CGrxParticleFrames* MakeBenchFrames()
{
    CGrxParticleFrames* frames = CGrxParticleFrames::Create(kBenchFrames);
    for (uint32_t f = 0; f < kBenchFrames; ++f)
    {
        auto* frame = new CGrxParticleFrame;
        // Sized in full before the loop below stores pointers into it; a later resize could move
        // the particles and leave m_vSlots dangling.
        frame->m_vParticles.resize(kBenchParticles);
        frame->m_uCount = kBenchParticles;
        for (uint32_t i = 0; i < kBenchParticles; ++i)
        {
            const float a = static_cast<float>(i) * 0.37f;
            const float r = 0.1f * static_cast<float>(f);
            frame->m_vParticles[i] = {r * std::cos(a),
                                      r * std::sin(a),
                                      0.2f * static_cast<float>(f),
                                      0.5f + 0.01f * static_cast<float>(f),
                                      a,
                                      0x80C0C0C0u};
            frame->m_vSlots.push_back(&frame->m_vParticles[i]);
        }
        frames->AddFrame(frame);
    }
    return frames;
}

void BM_AdvanceParticleSystems(benchmark::State& state)
{
    CGrxParticleFrames* frames = MakeBenchFrames();
    std::vector<CGrxParticleSystem*> systems;
    for (uint32_t s = 0; s < kBenchSystems; ++s)
    {
        CGrxParticleSystem* p = CGrxParticleSystem::Create();
        p->SetFrames(frames);
        // Staggers the starting points from frame 0 to 26.1, so the systems don't all blend the
        // same pair of frames.
        p->m_clock.fFrame = static_cast<float>(s % kBenchFrames) * 0.9f;
        systems.push_back(p);
    }
    const TVector3 right{0.8f, 0.0f, 0.6f};
    const TVector3 up{0.0f, 1.0f, 0.0f};
    std::vector<SGrxParticleVertex> quads(kBenchParticles * 4);
    for (auto _ : state)
    {
        for (CGrxParticleSystem* p : systems)
        {
            p->Advance(16.0f);
            const auto i = static_cast<uint32_t>(p->m_clock.fFrame);
            // On the last frame j stays at i, so the frame blends with itself instead of indexing
            // past the end. A clock at 26.1 before the last frame gives i = 26, j = 27 and t of
            // about 0.1.
            const uint32_t j = i < p->m_clock.uLastFrame ? i + 1 : i;
            const float t = p->m_clock.fFrame - static_cast<float>(i);
            WriteParticleQuads(*frames->m_vFrames[i], frames->m_vFrames[j].get(), t, right, up, quads.data());
            benchmark::DoNotOptimize(quads.data());
        }
    }
    // An iteration handles 50,000 particles, entered as 0.00005; the inverted rate then reads as
    // nanoseconds. An iteration of 1 ms shows 20.
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(kBenchSystems * kBenchParticles) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (CGrxParticleSystem* p : systems)
        p->Release();
    frames->Release();
}
} // namespace

BENCHMARK(BM_AdvanceParticleSystems)->Unit(benchmark::kMicrosecond);
