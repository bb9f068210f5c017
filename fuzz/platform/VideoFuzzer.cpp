// Feeds arbitrary bytes to the video stand-in as a file in memory: opening, decoding every frame in order and
// out of order, and copying each into a small buffer in every copy format.
#include "platform/video/Bink.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform;
    HBINK bink = BinkOpenSource(std::make_unique<CMemoryVideoSource>(data, size), BINK_OPEN_STANDARD);
    if (bink == nullptr)
        return 0;
    if (bink->Frames == 0 || bink->Width == 0 || bink->Height == 0 || bink->Width > 4096 ||
        bink->Height > 4096)
        std::abort();
    // 48 by 40 pixels of 4 bytes with guard bytes after them.
    constexpr int32_t kPitch = 48 * 4;
    std::vector<uint8_t> buffer(kPitch * 40 + 64, 0xAB);
    const uint32_t formats[] = {BINKSURFACE24, BINKSURFACE32, BINKSURFACE555, BINKSURFACE565};
    const uint32_t frames = bink->Frames < 64 ? bink->Frames : 64;
    for (uint32_t i = 0; i < frames; ++i)
    {
        BinkDoFrame(bink);
        BinkCopyToBuffer(bink, buffer.data(), kPitch, 40, i % 3, i % 5, formats[i % 4]);
        BinkNextFrame(bink);
    }
    BinkGoto(bink, 1 + frames / 2, BINKGOTOQUICK);
    BinkDoFrame(bink);
    BinkCopyToBuffer(bink, buffer.data(), kPitch, 40, 0, 0, BINKSURFACE32);
    for (size_t i = kPitch * 40; i < buffer.size(); ++i)
        if (buffer[i] != 0xAB)
            std::abort();
    BinkClose(bink);
    return 0;
}
