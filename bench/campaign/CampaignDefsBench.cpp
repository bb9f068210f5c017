// Definition lookups by index and by identifier beside std::unordered_map lookups of the same keys, and
// loading a definitions file a hundred times the sample beside reading its bytes alone.
#include "CampaignSources.h"

#include "campaign/defs/CampaignDefs.h"
#include "core/files/ByteStream.h"
#include "core/files/ChunkStream.h"
#include "core/files/FileSystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Times the finding of one definition by index and by identifier, through the ports' service, a
// hash map and a linear walk, and then the loading of a whole definitions file. SPorts writes its
// records to memory, loads them with CCampaignDefs and builds its hash maps over the loaded
// records, so the lookups compared reach the same objects. RunLookups passes each key position to
// the lambda of the benchmark being run. The two loading benchmarks share HundredfoldSample and so
// work on the same bytes. String handles are made only between StrHandleTableInit and
// StrHandleTableShutdown.
std::string PortName(uint32_t uIdx)
{
    std::string name = "P";
    name += std::to_string(uIdx);
    return name;
}

/// A ports' service of n records with indexes 1..n named "P<i>", its converter, and the keys to look up in
/// a scattered order.
struct SPorts
{
    explicit SPorts(uint32_t uCount)
    {
        CByteStream file;
        ChunkStream chunks(&file);
        CDefWriter writer(&file);
        chunks.BeginWriteChunk(CCampaignDefs::CHUNK_CONVERTER);
        // The converter chunk holds a sub-chunk per context; ports are the one kind here, so a
        // single sub-chunk is nested in it.
        chunks.BeginWriteChunk(DEFCTX_PUERTOS);
        writer.WriteU32(uCount);
        for (uint32_t i = 1; i <= uCount; ++i)
        {
            writer.WriteU32(i);
            writer.WriteText(StrHandle(PortName(i).c_str()));
        }
        chunks.EndWriteChunk();
        chunks.EndWriteChunk();
        // The records name no identifiers themselves: they carry the index that the converter
        // chunk above paired with "P<i>".
        chunks.BeginWriteChunk(CCampaignDefs::CHUNK_PUERTOS);
        writer.WriteU32(uCount);
        for (uint32_t i = 1; i <= uCount; ++i)
        {
            sDefPuerto port;
            port.uIdxIDThis = i;
            port.Write(writer);
        }
        chunks.EndWriteChunk();
        // Writing left the position at the end of the stream, and the loader reads on from the
        // current position.
        file.Seek(STREAM_SEEK_SET, 0);
        defs.LoadFromStream(&file);
        for (uint32_t i = 0; i < uCount; ++i)
        {
            // The factor is odd, so with a power-of-two count, as registered below, each index
            // turns up exactly once, and the 32-bit wraparound does not disturb the remainder.
            // With 256 records the step is 177, and the keys begin 1, 178, 99.
            const uint32_t uIdx = 1 + (i * 2654435761u) % uCount;
            indexes.push_back(uIdx);
            ids.emplace_back(PortName(uIdx).c_str());
        }
        for (const auto& pPort : defs.GetDefPuertos().GetDefs())
        {
            // Both maps borrow their records from defs, so defs must neither be reloaded nor go
            // away while they are in use.
            byIndex.emplace(pPort->uIdxIDThis, pPort.get());
            // Keyed by the handle's Id, not its text: the handles in ids, made anew from the same
            // names, must give the same Id to be found here.
            byID.emplace(defs.GetIdxDefsConverter().GetIDFromIdx(pPort->uIdxIDThis, DEFCTX_PUERTOS).Id(),
                         pPort.get());
        }
    }

    CCampaignDefs defs;
    std::vector<uint32_t> indexes;
    std::vector<StrHandle> ids;
    std::unordered_map<uint32_t, const sDefPuerto*> byIndex;
    std::unordered_map<StrHandleId, const sDefPuerto*> byID;
};

/// Runs the lookup over every key once per iteration, with the string table alive around it.
template <class F> void RunLookups(benchmark::State& state, F lookup)
{
    StrHandleTableInit();
    {
        // The inner block destroys the handles in ports before the table shuts down. Building the
        // records and maps stays outside the timed loop.
        SPorts ports(static_cast<uint32_t>(state.range(0)));
        for (auto _ : state)
        {
            for (size_t i = 0; i < ports.indexes.size(); ++i)
                benchmark::DoNotOptimize(lookup(ports, i));
        }
        // One iteration walks all the keys, so the count is multiplied by them and the rate is per
        // lookup: 1000 iterations over 256 keys count as 256000.
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ports.indexes.size()));
    }
    StrHandleTableShutdown();
}

void BM_GetDef(benchmark::State& state)
{
    RunLookups(state, [](const SPorts& p, size_t i) { return p.defs.GetDefPuertos().GetDef(p.indexes[i]); });
}

void BM_UnorderedMapByIndex(benchmark::State& state)
{
    // The result of find is dereferenced unchecked, which holds because the keys and the records
    // both cover 1..n.
    RunLookups(state, [](const SPorts& p, size_t i) { return p.byIndex.find(p.indexes[i])->second; });
}

void BM_GetDefByID(benchmark::State& state)
{
    RunLookups(state, [](const SPorts& p, size_t i) { return p.defs.GetDefPuertos().GetDefByID(p.ids[i]); });
}

void BM_UnorderedMapByID(benchmark::State& state)
{
    RunLookups(state, [](const SPorts& p, size_t i) { return p.byID.find(p.ids[i].Id())->second; });
}

/// The plain walk over the records that the lookups would be without their tables.
const sDefPuerto* ScanByIndex(const SPorts& p, uint32_t uIdx)
{
    for (const auto& pPort : p.defs.GetDefPuertos().GetDefs())
    {
        if (pPort->uIdxIDThis == uIdx)
            return pPort.get();
    }
    return nullptr;
}

void BM_ScanByIndex(benchmark::State& state)
{
    RunLookups(state, [](const SPorts& p, size_t i) { return ScanByIndex(p, p.indexes[i]); });
}

void BM_ScanByID(benchmark::State& state)
{
    // Two walks per key: the first turns each record's index into an identifier until one matches,
    // the second starts again from the front to find that index. A full pass grows with the square
    // of the count: 256 keys over 256 records take 256 * 257 / 2 = 32896 identifier comparisons.
    RunLookups(state,
               [](const SPorts& p, size_t i) -> const sDefPuerto*
               {
                   const svcIdxDefsConverter& converter = p.defs.GetIdxDefsConverter();
                   for (const auto& pPort : p.defs.GetDefPuertos().GetDefs())
                   {
                       if (converter.GetIDFromIdx(pPort->uIdxIDThis, pPort->idxContext) == p.ids[i])
                           return ScanByIndex(p, pPort->uIdxIDThis);
                   }
                   return nullptr;
               });
}

BENCHMARK(BM_GetDef)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_UnorderedMapByIndex)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_GetDefByID)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_UnorderedMapByID)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_ScanByIndex)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_ScanByID)->Arg(16)->Arg(256);

/// The sample's converter once, then its kind chunks a hundred times over: a hundred times its records.
std::vector<uint8_t> HundredfoldSample()
{
    std::vector<uint8_t> sample;
    std::vector<std::string> errors;
    // An empty result stands for failure, and BM_LoadHundredfoldSample tests for it.
    if (!CompileCampaignSources(CORVESSA_CAMPAIGN_SOURCES, sample, errors))
        return {};
    CByteStream in(sample.data(), sample.size());
    ChunkStream chunks(&in);
    std::vector<uint8_t> converter;
    std::vector<uint8_t> kinds;
    while (in.Tell() < in.Size())
    {
        // Taken before the chunk is opened, so that the range copied below includes the chunk's
        // header as well as its body.
        const uint32_t uStart = in.Tell();
        const uint32_t uId = chunks.BeginReadChunk();
        chunks.EndReadChunk(true);
        std::vector<uint8_t>& into = uId == CCampaignDefs::CHUNK_CONVERTER ? converter : kinds;
        // The end marker goes into neither buffer; kept among the kinds, it would come back in the
        // middle of the file with each repetition.
        if (static_cast<int32_t>(uId) != CCampaignDefs::CHUNK_END)
            into.insert(into.end(), sample.begin() + uStart, sample.begin() + in.Tell());
    }
    // The identifiers are declared once and only the records repeat: a converter of C bytes and
    // kinds of K bytes give C + 100 * K.
    std::vector<uint8_t> file = converter;
    for (int i = 0; i < 100; ++i)
        file.insert(file.end(), kinds.begin(), kinds.end());
    return file;
}

void BM_LoadHundredfoldSample(benchmark::State& state)
{
    StrHandleTableInit();
    // Every player chunk reads the sample's debugging fleets file.
    AddSearchPath(CORVESSA_SAMPLE_DATA);
    const std::vector<uint8_t> file = HundredfoldSample();
    // SkipWithError does not return from the function; it makes the loop below run no iterations,
    // so the clean-up at the end still happens.
    if (file.empty())
        state.SkipWithError("the sample sources cannot be compiled");
    for (auto _ : state)
    {
        // A fresh object per iteration keeps records from piling up between loads; its
        // construction and destruction are part of the time.
        CCampaignDefs defs;
        CByteStream stream(file.data(), file.size());
        if (!defs.LoadFromStream(&stream))
        {
            state.SkipWithError("load failed");
            // After an error inside the loop the range-for does not stop by itself, so it has to
            // be left explicitly.
            break;
        }
        benchmark::DoNotOptimize(defs.GetDefProvincias().GetCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    // Takes back the search path added above, so that it does not stay mounted for the benchmarks
    // that follow.
    UnmountAll();
    StrHandleTableShutdown();
}

void BM_ReadHundredfoldSampleBytes(benchmark::State& state)
{
    StrHandleTableInit();
    const std::vector<uint8_t> file = HundredfoldSample();
    // Allocated once outside the timing, so the loop costs one stream construction and one read of
    // the whole file.
    std::vector<uint8_t> buffer(file.size());
    for (auto _ : state)
    {
        CByteStream stream(file.data(), file.size());
        benchmark::DoNotOptimize(stream.Read(buffer.data(), static_cast<int32_t>(buffer.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    StrHandleTableShutdown();
}

BENCHMARK(BM_LoadHundredfoldSample);
BENCHMARK(BM_ReadHundredfoldSampleBytes);
} // namespace
