// Fuzzes walking nested chunks and reading length-prefixed texts, as the readers of binary files do.
#include "core/files/ChunkStream.h"
#include "core/files/LengthPrefixedString.h"
#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"

#include <cstring>

namespace
{
// Input bytes are copied into a memory stream and walked as chunks, recursing into some of them.
// The walk starts at depth 0 and descends only while depth is below 8, so crafted nesting cannot
// exhaust the stack.
constexpr int kMaxDepth = 8;

void Walk(ChunkStream& chunks, CStream& stream, int depth)
{
    while (!chunks.Failed() && stream.Tell() < chunks.CurrentChunkEnd())
    {
        const uint32_t id = chunks.BeginReadChunk();
        std::string narrow;
        std::u16string wide;
        // The low two bits of the id pick the content: id 5 gives 1, a wide text, and id 6 gives
        // 2, nested chunks. Ids ending in 3 have their content left unread.
        switch (id & 3)
        {
        case 0:
            StreamReadString(&stream, narrow);
            break;
        case 1:
            StreamReadWString(&stream, wide);
            break;
        case 2:
            if (depth < kMaxDepth)
                Walk(chunks, stream, depth + 1);
            break;
        default:
            break;
        }
        chunks.EndReadChunk(true);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* block = new CMemoryBlock;
    if (!block->Alloc(static_cast<uint32_t>(size)))
    {
        block->Release();
        return 0;
    }
    if (size)
        std::memcpy(block->GetData(), data, size);
    auto* stream = new CMemoryStream(block);
    block->Release();
    {
        // The inner block destroys the chunk reader before the stream it works on is released.
        ChunkStream chunks(stream);
        Walk(chunks, *stream, 0);
    }
    stream->Release();
    return 0;
}
