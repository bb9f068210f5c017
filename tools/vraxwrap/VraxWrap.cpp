// vraxwrap: puts the game's container header (rate, frames, channels, loops) before an Ogg Vorbis file.
#include "audio/VraxFile.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
void PrintHelp()
{
    std::cout
        << "usage: vraxwrap [--loop-start FRAME] INPUT.ogg OUTPUT\n"
           "Writes OUTPUT: the game's sound container around the Ogg Vorbis file INPUT.\n"
           "The sample rate, channels and frame count come from the Ogg stream; --loop-start adds one\n"
           "loop record whose start frame is where a looping stream goes back to (default: none, from 0).\n";
}

// The result is the process exit code, so main can report and stop in one statement by returning
// this call.
int Fail(const std::string& file, const std::string& message)
{
    std::cerr << file << ":1: " << message << "\n";
    return 1;
}

// A read cursor over a byte vector it does not own; the vector has to outlive it. The position
// stays between 0 and the vector's size, because reads are clamped and seeks outside are refused,
// so the subtraction in MemoryRead cannot wrap.
struct SMemory
{
    const std::vector<uint8_t>* pBytes;
    size_t uAt;
};

// Follows the fread contract that vorbisfile expects: only whole items are copied and the item
// count is returned. With 10 bytes left, size 4 and count 5, the remainder 2 is dropped, 8 bytes
// are copied and the result is 2.
size_t MemoryRead(void* buffer, size_t size, size_t count, void* source)
{
    auto* pMemory = static_cast<SMemory*>(source);
    const size_t uLeft = pMemory->pBytes->size() - pMemory->uAt;
    const size_t uBytes = std::min(size * count, uLeft - uLeft % (size == 0 ? 1 : size));
    std::memcpy(buffer, pMemory->pBytes->data() + pMemory->uAt, uBytes);
    pMemory->uAt += uBytes;
    return size == 0 ? 0 : uBytes / size;
}

// Landing exactly on the size is allowed, since vorbisfile seeks to the end to learn the length. A
// refused seek leaves the position as it was.
int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* pMemory = static_cast<SMemory*>(source);
    const int64_t iBase = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? static_cast<int64_t>(pMemory->uAt)
                                               : static_cast<int64_t>(pMemory->pBytes->size());
    const int64_t iTarget = iBase + offset;
    if (iTarget < 0 || iTarget > static_cast<int64_t>(pMemory->pBytes->size()))
        return -1;
    pMemory->uAt = static_cast<size_t>(iTarget);
    return 0;
}

long MemoryTell(void* source)
{
    return static_cast<long>(static_cast<SMemory*>(source)->uAt);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    // Negative means no loop was asked for; 0 is a valid start frame.
    long long llLoopStart = -1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            PrintHelp();
            return 0;
        }
        if (arg == "--loop-start" && i + 1 < argc)
        {
            char* pEnd = nullptr;
            llLoopStart = std::strtoll(argv[++i], &pEnd, 10);
            // The upper bound keeps the later cast to uint32_t lossless.
            if (*pEnd != '\0' || llLoopStart < 0 || llLoopStart > 0xFFFFFFFFLL)
                return Fail("<command line>",
                            std::string("--loop-start wants a frame number, not ") + argv[i]);
        }
        else
            files.push_back(arg);
    }
    if (files.size() != 2)
    {
        PrintHelp();
        return 2;
    }

    std::ifstream in(files[0], std::ios::binary);
    if (!in)
        return Fail(files[0], "cannot be read");
    // Held whole because the same bytes serve twice: vorbisfile parses them here, and
    // BuildVraxFile receives them below.
    const std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SMemory memory{&ogg, 0};
    OggVorbis_File file;
    // The close callback is null because the vector owns the bytes, so ov_clear has nothing to
    // release.
    const ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        return Fail(files[0], "is not an Ogg Vorbis file");
    const vorbis_info* pInfo = ov_info(&file, -1);
    const ogg_int64_t iFrames = ov_pcm_total(&file, -1);
    // The fields are copied before ov_clear, which frees what pInfo points to.
    SVraxHeader header;
    header.uSampleRate = pInfo != nullptr ? static_cast<uint32_t>(pInfo->rate) : 0;
    header.uChannels = pInfo != nullptr ? static_cast<uint32_t>(pInfo->channels) : 0;
    // A negative error code or a count beyond 32 bits becomes 0, which the check below rejects.
    header.uFrames = iFrames > 0 && iFrames <= 0xFFFFFFFFLL ? static_cast<uint32_t>(iFrames) : 0;
    ov_clear(&file);
    if (header.uFrames == 0 || header.uChannels == 0)
        return Fail(files[0], "holds no samples, or more than the container can count");
    if (llLoopStart >= 0)
    {
        if (llLoopStart >= header.uFrames)
            return Fail(files[0],
                        "the loop start lies past its " + std::to_string(header.uFrames) + " frames");
        // The loop end is inclusive: 48000 frames give an end of 47999.
        header.loops.push_back({static_cast<uint32_t>(llLoopStart), header.uFrames - 1});
    }

    const std::vector<uint8_t> out = BuildVraxFile(header, ogg.data(), ogg.size());
    std::ofstream file_out(files[1], std::ios::binary | std::ios::trunc);
    file_out.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open also leaves the stream in a failed state, so this test covers it too.
    if (!file_out)
        return Fail(files[1], "cannot be written");
    return 0;
}

#include "platform/Safeguards.h"
