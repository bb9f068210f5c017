// The scenario service reading the sample scenario MUESTRA.ESC from memory (terrain, height grid, map
// objects, battle map section with its navigation map, environment) beside reading the file's bytes; and the
// terrain decals' step over 1,000 live decals of which 100 fade, beside a plain loop doing the same sums.
#include "../render/NullDeviceScope.h"
#include "GoalReport.h"
#include "battle/mode/scenario/DecalsTerreno.h"
#include "battle/mode/scenario/Escenario.h"
#include "core/strings/StrHandle.h"
#include "graphics/environment/GroundSource.h"
#include "render/terrain/GrxTerrain.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace game;

namespace
{
// The sample folder comes from a macro set when the benchmark is built, so the file is found
// whatever the working directory, provided that macro holds an absolute path.
const std::string kScenarioFile = std::string(CORVESSA_SAMPLE_DATA) + "/battlefields/MUESTRA.ESC";

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    // Binary mode prevents newline translation, and the stream-buffer iterators keep whitespace
    // bytes. A file that cannot be opened gives an empty vector, which BM_LoadScenario checks for.
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void BM_LoadScenario(benchmark::State& state)
{
    // Read once ahead of the loop, so disk access stays out of the load time.
    const std::vector<uint8_t> bytes = ReadFileBytes(kScenarioFile);
    if (bytes.empty())
    {
        state.SkipWithError("battlefields/MUESTRA.ESC is missing: build the sample data");
        return;
    }
    // The string table must outlive the device and the service. The inner braces destroy both
    // before the table is shut down.
    StrHandleTableInit();
    {
        CNullDeviceScope device;
        svcEscenario escenario(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // The same service loads again in each iteration without an Unload between, so from the
        // second one on it starts with a scenario already loaded.
        for (auto _ : state)
        {
            if (!escenario.LoadScenarioBytes(bytes, "battlefields\\MUESTRA.ESC", false))
            {
                // Skipping does not leave the loop by itself. The break does, and the clean-up
                // below still runs.
                state.SkipWithError("MUESTRA.ESC does not load");
                break;
            }
            benchmark::DoNotOptimize(escenario.GetTerrain());
        }
        escenario.Unload();
    }
    StrHandleTableShutdown();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadScenario)->Unit(benchmark::kMicrosecond);

void BM_ReadScenarioBytes(benchmark::State& state)
{
    size_t size = 0;
    for (auto _ : state)
    {
        // Opening the file, allocating and reading are all repeated, which makes this the full
        // cost of getting the bytes.
        const std::vector<uint8_t> bytes = ReadFileBytes(kScenarioFile);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_ReadScenarioBytes)->Unit(benchmark::kMicrosecond);

// Flat ground at height 0 around one terrain. It owns a reference that the destructor releases,
// and copying is disabled because a copy would release it a second time.
class CBenchGround final : public IGroundSource
{
public:
    CBenchGround() : m_pTerrain(CGrxTerrain::Create()) {}
    ~CBenchGround() { m_pTerrain->Release(); }
    CBenchGround(const CBenchGround&) = delete;
    CBenchGround& operator=(const CBenchGround&) = delete;
    CGrxTerrain* GetTerrain() const override { return m_pTerrain; }
    float GetGroundHeightAt(float, float) const override { return 0.0f; }

private:
    CGrxTerrain* m_pTerrain;
};

constexpr int kLive = 1000;
constexpr int kFading = 100;

/// 1,000 type-1 decals aged by their lifetime (long enough never to expire) of which 100 fade slowly in.
void BM_DecalsUpdate(benchmark::State& state)
{
    StrHandleTableInit();
    {
        // Declared before the decals, which receive its address, so it is destroyed after them.
        CBenchGround ground;
        svcDecalsTerreno decals(&ground, nullptr, 10);
        decals.Init();
        for (int i = 0; i < kLive; ++i)
        {
            svcDecalsTerreno::SDecalData desc;
            desc.m_type = 1;
            desc.m_data = {1.0e6f, 1000, 0.0f};
            desc.m_size[0] = desc.m_size[1] = 1.0f;
            const uint32_t id = decals.AddDecal(desc, 0.0f);
            // Only the first 100 decals fade. With so long a duration they are still fading while
            // the updates are timed.
            if (i < kFading)
                decals.FadeIn(id, 1.0e6f);
        }
        for (auto _ : state)
            decals.Update();
        benchmark::DoNotOptimize(decals.GetLiveDecals());
        decals.Clear();
    }
    StrHandleTableShutdown();
}
BENCHMARK(BM_DecalsUpdate)->Unit(benchmark::kMicrosecond);

/// The same work on plain records: 100 alphas computed and written, 1,000 ages added and compared.
void BM_DecalsPlainLoop(benchmark::State& state)
{
    struct SRecord
    {
        uint32_t life = 0;
        uint32_t limit = 1000000000u;
        uint32_t colour = 0x00FFFFFFu;
        uint32_t elapsed = 0;
        uint32_t total = 1000000000u;
    };
    std::vector<SRecord> records(kLive);
    std::vector<SRecord*> fading;
    // The pointers stay valid because the vector has its full size from the start and never grows.
    for (int i = 0; i < kFading; ++i)
        fading.push_back(&records[static_cast<size_t>(i)]);
    uint32_t expired = 0;
    for (auto _ : state)
    {
        for (SRecord* pRecord : fading)
        {
            // The product needs 64 bits, as 255 times elapsed passes 32 bits once elapsed exceeds
            // 16,843,009. At 500,000,000 of 1,000,000,000 the alpha is 127 and the white colour
            // becomes 0x7FFFFFFF.
            const uint64_t alpha = uint64_t{255} * pRecord->elapsed / pRecord->total;
            pRecord->colour = (pRecord->colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
            pRecord->elapsed += 100;
        }
        for (SRecord& record : records)
        {
            record.life += 100;
            // Adding 0 or 1 keeps the comparison in use without a separate path for expiry. At 100
            // per pass, a record reaches its limit after 10,000,000 passes.
            expired += record.life >= record.limit ? 1u : 0u;
        }
        benchmark::DoNotOptimize(records.data());
    }
    benchmark::DoNotOptimize(expired);
}
BENCHMARK(BM_DecalsPlainLoop)->Unit(benchmark::kMicrosecond);

// Each goal pairs a benchmark with its baseline from this file by name, so both names must stay in
// step with the functions above.
const bool g_bGoals = bench::AddRatioGoal("BM_LoadScenario", "BM_ReadScenarioBytes", 30.0) &&
                      bench::AddRatioGoal("BM_DecalsUpdate", "BM_DecalsPlainLoop", 3.0);
} // namespace
