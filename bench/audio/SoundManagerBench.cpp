// One sound manager tick over 300 positioned looping voices (32 of them holding buffers) beside a loop that
// only recomputes their volume and pan.
#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "core/sb/SBNode.h"
#include "core/sb/SBParser.h"
#include "core/strings/StrHandle.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace
{
constexpr int kManagerVoices = 300;

/// A sound that only keeps its state: the benchmark measures the manager, not the device's thread.
class CIdleSound final : public ISound
{
public:
    // The arguments are ignored and nothing but Stop clears the flag, so a started sound never
    // ends by itself and the set of playing sounds does not shrink during the run.
    void Play(bool, int32_t) override { m_bPlaying = true; }
    void Stop(bool) override { m_bPlaying = false; }
    bool IsPlaying() override { return m_bPlaying; }
    void SetVolume(float) override {}
    void SetPan(float) override {}
    void SetFrequency(float) override {}
    bool HasFailed() override { return false; }
    void Execute(const SAudioCommand&) override {}
    IAudioDevice* GetDevice() override { return nullptr; }
    bool Prepare() override { return true; }
    void ReleaseBuffer() override {}

protected:
    void StartPlaying(bool, int32_t) override {}

private:
    bool m_bPlaying = false;
};

// Hands out sounds without a device. Each one is allocated here and stays alive until it is given
// back through ReleaseSound, which deletes it.
class CIdleOutput final : public ISoundOutput
{
public:
    ISound* CreateSound(const char*, bool) override { return new CIdleSound(); }
    void ReleaseSound(ISound* pSound) override { delete pSound; }
    void PreloadSample(const char*) override {}
    uint32_t DurationMs(const char*) override { return 0; }
};

// The limits leave room for the whole scene: a polyphony of 400 is above the 300 voices, and the
// radii 100 and 60000 enclose their distances, which run from 150 to 45000.
constexpr std::string_view kBank = R"(.AUDIO [
    [ .IDNAME "ENGINE" .PATH "engine.wav" .3D TRUE .LOOP TRUE .POLYPHONY 400 .RADIOMIN 100 .RADIOMAX 60000 ] ])";

/// A started manager with 300 voices on a spiral around the listener, and the listener turning a little per
/// step so that volumes and pans change.
struct SManagerScene
{
    // The order matters: the handle table must exist before a StrHandle is made, and the bank must
    // be loaded before "ENGINE" is played. The closing tick keeps the first pass over the new
    // voices out of the measured time.
    SManagerScene()
    {
        StrHandleTableInit();
        manager.Init(1, true, true, 1.0f, false);
        CSBNode root;
        CSBParser parser;
        parser.Parse(root, kBank.data(), kBank.size(), nullptr);
        manager.GetBanks()->LoadBank(root);
        for (int i = 0; i < kManagerVoices; ++i)
        {
            // Each voice is 0.37 radians further round and 150 further out than the one before:
            // voice 0 stands at (0, 0, 150) and voice 299 at a distance of 45000.
            const float fAngle = 0.37f * static_cast<float>(i);
            const float fDistance = 150.0f * static_cast<float>(i + 1);
            const TVector3 position{fDistance * std::sin(fAngle), 0.0f, fDistance * std::cos(fAngle)};
            manager.Play(StrHandle("ENGINE"), &position, 1.0f);
        }
        manager.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        manager.Tick();
    }
    ~SManagerScene()
    {
        // Reverses the setup, so the handle table outlives the manager's shutdown.
        manager.Shutdown();
        StrHandleTableShutdown();
    }
    void Turn(int iStep)
    {
        // 628 steps of 0.01 radians make almost one full circle: the yaw climbs to 6.27 and then
        // returns to 0, a jump hardly larger than a normal step.
        const float fYaw = 0.01f * static_cast<float>(iStep % 628);
        manager.SetListenerFacing({std::sin(fYaw), 0.0f, std::cos(fYaw)});
    }

    // Declared before the manager, which holds its address: members are destroyed in reverse
    // order, so the output outlives the manager.
    CIdleOutput output;
    CSoundManager manager{&output};
};

void BM_SoundManagerTick(benchmark::State& state)
{
    SManagerScene scene;
    int iStep = 0;
    for (auto _ : state)
    {
        scene.Turn(++iStep);
        scene.manager.Tick();
    }
    state.counters["buffers"] = static_cast<double>(scene.manager.BufferCount());
}
BENCHMARK(BM_SoundManagerTick)->Unit(benchmark::kMicrosecond);

void BM_UpdateVoice3DPlainLoop(benchmark::State& state)
{
    SManagerScene scene;
    // The loop works on a copy of the voices, taken after the constructor's tick, so the manager's
    // own list keeps its state. The listener turns here too, which puts that cost in both cases.
    std::vector<SVoice> voices = scene.manager.Voices();
    int iStep = 0;
    for (auto _ : state)
    {
        scene.Turn(++iStep);
        for (SVoice& voice : voices)
            scene.manager.UpdateVoice3D(voice);
        benchmark::DoNotOptimize(voices.data());
    }
}
BENCHMARK(BM_UpdateVoice3DPlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace

#include "platform/Safeguards.h"
