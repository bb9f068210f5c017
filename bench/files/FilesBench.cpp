// Reading a deflated pack entry beside zlib's own decoders, and FileOpen over three packs of 10,000 entries.
// Each case mounts its own packs when it starts, and fails loudly when an open fails.
#include "core/files/FileSystem.h"
#include "core/files/Packs.h"
#include "core/files/Stream.h"
#include "core/strings/StrHandle.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr size_t kEntryBytes = 1 << 20;

std::string SampleText(size_t size)
{
    std::string text;
    unsigned state = 5;
    while (text.size() < size)
    {
        state = state * 1103515245u + 12345u;
        text += "unit " + std::to_string((state >> 16) % 5000) + " marches to province " +
                std::to_string((state >> 8) % 300) + "\n";
    }
    text.resize(size);
    return text;
}

/// Mounts only the packs of one folder, whatever another case mounted before.
void MountOnly(const TempDir& dir)
{
    UnmountAll();
    MountDataPacks(dir.Path().string() + "/");
}

/// One pack holding the sample text deflated, written once for the life of the program.
struct SInflateFixture
{
    SInflateFixture()
    {
        StrHandleTableInit();
        text = SampleText(kEntryBytes);
        PackWriter().Add("big.txt", text).WriteTo(dir.Path() / "DATA.PAK");
        raw = PackWriter::Deflate(text);
        uLongf bound = compressBound(static_cast<uLong>(text.size()));
        wrapped.resize(bound);
        compress2(reinterpret_cast<Bytef*>(wrapped.data()), &bound,
                  reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  Z_BEST_COMPRESSION);
        wrapped.resize(bound);
    }
    TempDir dir;
    std::string text;
    std::string raw;     ///< raw deflate, as in the pack
    std::string wrapped; ///< zlib wrapper (header and Adler-32), for uncompress
};

SInflateFixture& Inflate()
{
    static SInflateFixture fixture;
    return fixture;
}

void BM_PackEntryDeflated(benchmark::State& state)
{
    MountOnly(Inflate().dir);
    for (auto _ : state)
    {
        CStream* stream = FileOpen("big.txt", FILE_MODE_READ);
        if (!stream || stream->Size() != kEntryBytes)
        {
            state.SkipWithError("big.txt did not open whole");
            StreamRelease(stream);
            break;
        }
        StreamRelease(stream);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntryBytes));
}
BENCHMARK(BM_PackEntryDeflated)->Unit(benchmark::kMicrosecond);

void BM_ZlibUncompress(benchmark::State& state)
{
    SInflateFixture& f = Inflate();
    std::vector<Bytef> out(kEntryBytes);
    for (auto _ : state)
    {
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(f.wrapped.data()),
                       static_cast<uLong>(f.wrapped.size())) != Z_OK)
        {
            state.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntryBytes));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMicrosecond);

void BM_ZlibRawInflateOneShot(benchmark::State& state)
{
    SInflateFixture& f = Inflate();
    std::vector<Bytef> out(kEntryBytes);
    for (auto _ : state)
    {
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = reinterpret_cast<Bytef*>(f.raw.data());
        z.avail_in = static_cast<uInt>(f.raw.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntryBytes));
}
BENCHMARK(BM_ZlibRawInflateOneShot)->Unit(benchmark::kMicrosecond);

constexpr int kPacks = 3;
constexpr int kEntriesPerPack = 10000;

std::string EntryName(int pack, int entry)
{
    return "Data/Pack" + std::to_string(pack) + "/Folder" + std::to_string(entry % 50) + "/file" +
           std::to_string(entry) + ".sb";
}

/// Three packs of 10,000 small entries (even entries deflated, odd stored), mounted with DATA1 and DATA2
/// after DATA by each case that uses them.
struct SManyPacks
{
    SManyPacks()
    {
        StrHandleTableInit();
        for (int p = 0; p < kPacks; ++p)
        {
            PackWriter writer;
            for (int e = 0; e < kEntriesPerPack; ++e)
                writer.Add(EntryName(p, e), "VALUE " + std::to_string(e) + " { A 1 B 2 C 3 }\n", e % 2 == 0);
            writer.WriteTo(dir.Path() /
                           (p == 0 ? std::string("DATA.PAK") : "DATA" + std::to_string(p) + ".PAK"));
        }
    }
    TempDir dir;
};

SManyPacks& ManyPacks()
{
    static SManyPacks packs;
    return packs;
}

void BM_FileOpenThreePacks(benchmark::State& state)
{
    MountOnly(ManyPacks().dir);
    const int pack = static_cast<int>(state.range(0));
    std::vector<std::string> names;
    for (int e = 0; e < kEntriesPerPack; e += 97)
        names.push_back(EntryName(pack, e));
    size_t i = 0;
    for (auto _ : state)
    {
        CStream* stream = FileOpen(names[i++ % names.size()], FILE_MODE_READ);
        if (!stream)
        {
            state.SkipWithError("entry not found");
            break;
        }
        StreamRelease(stream);
    }
}
// 0: the first-mounted pack answers after both later ones missed; 2: the last-mounted answers at once.
BENCHMARK(BM_FileOpenThreePacks)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FileExistsMissThreePacks(benchmark::State& state)
{
    MountOnly(ManyPacks().dir);
    if (!FileExists(EntryName(1, 3)))
        state.SkipWithError("the packs are not mounted");
    for (auto _ : state)
        benchmark::DoNotOptimize(FileExists("data/pack1/folder3/none.sb"));
}
BENCHMARK(BM_FileExistsMissThreePacks)->Unit(benchmark::kMicrosecond);

constexpr int kSmallEntries = 1000;
constexpr size_t kSmallBytes = 4096;

/// One pack of 1,000 stored entries of 4 KiB under a few folders, as the game's definition files lie.
struct SStoredPack
{
    SStoredPack()
    {
        StrHandleTableInit();
        PackWriter writer;
        for (int e = 0; e < kSmallEntries; ++e)
            writer.Add(Name(e), SampleText(kSmallBytes), false);
        const SBuiltPack built = writer.Build();
        for (int e = 0; e < kSmallEntries; ++e)
            dataOffsets.push_back(built.vLocalOffsets[static_cast<size_t>(e)] + 30 + Name(e).size());
        std::ofstream(dir.Path() / "DATA.PAK", std::ios::binary) << built.sBytes;
    }
    static std::string Name(int entry)
    {
        return "Interface/Screen" + std::to_string(entry % 20) + "/panel" + std::to_string(entry) + ".sb";
    }
    TempDir dir;
    std::vector<size_t> dataOffsets; ///< of each entry's bytes in the pack file
};

SStoredPack& StoredPack()
{
    static SStoredPack pack;
    return pack;
}

/// Every 7th entry, as both cases below read them.
constexpr int kStoredStep = 7;

/// The floor under the case below: 4 KiB of the same entries read straight from the pack file.
void BM_PackFilePread4K(benchmark::State& state)
{
    const SStoredPack& pack = StoredPack();
    const int fd = open((pack.dir.Path() / "DATA.PAK").c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(kSmallBytes);
    size_t i = 0;
    for (auto _ : state)
    {
        const size_t entry = (i++ * kStoredStep) % kSmallEntries;
        if (pread(fd, buffer.data(), kSmallBytes, static_cast<off_t>(pack.dataOffsets[entry])) !=
            static_cast<ssize_t>(kSmallBytes))
        {
            state.SkipWithError("the pack file could not be read");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    if (fd >= 0)
        close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSmallBytes));
}
BENCHMARK(BM_PackFilePread4K)->Unit(benchmark::kMicrosecond);

/// FileOpen of a 4 KiB stored entry, its whole contents read, and the stream released.
void BM_FileOpenRead4KStored(benchmark::State& state)
{
    const SStoredPack& pack = StoredPack();
    MountOnly(pack.dir);
    std::vector<std::string> names;
    for (int e = 0; e < kSmallEntries; e += kStoredStep)
        names.push_back(SStoredPack::Name(e));
    std::vector<char> buffer(kSmallBytes);
    size_t i = 0;
    for (auto _ : state)
    {
        CStream* stream = FileOpen(names[i++ % names.size()], FILE_MODE_READ);
        if (!stream || stream->Read(buffer.data(), static_cast<int32_t>(kSmallBytes)) !=
                           static_cast<int32_t>(kSmallBytes))
        {
            state.SkipWithError("a stored entry did not open or read whole");
            StreamRelease(stream);
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
        StreamRelease(stream);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSmallBytes));
}
BENCHMARK(BM_FileOpenRead4KStored)->Unit(benchmark::kMicrosecond);

// A deflated entry at least 0.9 times the speed of uncompress (time at most 1/0.9); a stored 4 KiB
// entry opened and read in at most 1.5 times a bare read of its bytes (a time in microseconds would
// depend on the host).
const bool g_bGoals = bench::AddRatioGoal("BM_PackEntryDeflated", "BM_ZlibUncompress", 1.0 / 0.9) &&
                      bench::AddRatioGoal("BM_FileOpenRead4KStored", "BM_PackFilePread4K", 1.5);
} // namespace
