// The copy of a stream's whole contents shared by the streams that do not hold their bytes in memory.
#include "core/files/Stream.h"

#include "core/files/MemoryBlock.h"

#include <algorithm>
#include <limits>
#include <new>

CMemoryBlock* CStream::ReadWholeBlock()
{
    CRefPtr<CMemoryBlock> block = CRefPtr<CMemoryBlock>::Adopt(new (std::nothrow) CMemoryBlock);
    if (!block || !block->Alloc(Size()))
        return nullptr;
    const uint32_t size = block->GetSize();
    if (size == 0)
        return block.Detach();

    const uint32_t position = Tell();
    bool complete = Seek(STREAM_SEEK_SET, 0);
    for (uint32_t done = 0; complete && done < size;)
    {
        const auto piece = static_cast<int32_t>(
            std::min<uint32_t>(size - done, static_cast<uint32_t>(std::numeric_limits<int32_t>::max())));
        const int32_t got = Read(block->GetData() + done, piece);
        complete = got == piece;
        done += static_cast<uint32_t>(std::max(got, 0));
    }
    Seek(STREAM_SEEK_SET, static_cast<int32_t>(position));
    // A short read would hand out bytes that were never filled.
    return complete ? block.Detach() : nullptr;
}

#include "platform/Safeguards.h"
