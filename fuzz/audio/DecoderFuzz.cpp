// Shared driving of the decoders under the fuzzer.
#include "DecoderFuzz.h"

#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"

#include <cstring>
#include <vector>

namespace
{
// Copies fuzz input into a reference-counted memory stream and drives an opened decoder through
// whole reads and looped streaming. Either buffer is allocated only up to 4 MB (1 << 22), so a
// header's claimed size cannot force a huge allocation.
constexpr uint64_t kMaxWholeBytes = 1 << 22;
constexpr uint32_t kStreamFrames = 700;
} // namespace

CStream* FuzzStream(const uint8_t* data, size_t size)
{
    auto* pBlock = new CMemoryBlock();
    if (size > 0 && pBlock->Alloc(static_cast<uint32_t>(size)))
        std::memcpy(pBlock->GetData(), data, size);
    CStream* pStream = new CMemoryStream(pBlock);
    // The stream holds the block from here on, so the creator's reference is dropped.
    pBlock->Release();
    return pStream;
}

void ExerciseDecoder(IAudioDecoder& decoder)
{
    const SAudioFormat& format = decoder.GetFormat();
    const uint64_t uBytes = uint64_t{format.uFrames} * format.BlockAlign();
    if (uBytes > 0 && uBytes <= kMaxWholeBytes)
    {
        std::vector<uint8_t> whole(uBytes);
        decoder.Read(whole.data(), -1, -1);
        decoder.Read(whole.data(), static_cast<int32_t>(format.uFrames / 2), 1);
    }
    if (uint64_t{kStreamFrames} * format.BlockAlign() <= kMaxWholeBytes)
    {
        std::vector<uint8_t> piece(size_t{kStreamFrames} * format.BlockAlign());
        // Four pieces of 700 frames are asked for; only the first passes true as the last
        // argument.
        for (int i = 0; i < 4; ++i)
            decoder.Stream(kStreamFrames, piece.data(), true, i == 0);
    }
}

#include "platform/Safeguards.h"
