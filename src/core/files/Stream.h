// The byte stream through which every file is read and written, wherever its bytes live.
#pragma once

#include "core/runtime/RefCounted.h"

#include <cstdint>

class CMemoryBlock;

/// Seek origins.
enum : int32_t
{
    STREAM_SEEK_SET = 0,
    STREAM_SEEK_CUR = 1,
    STREAM_SEEK_END = 2,
};

class CStream : public CRefCounted
{
public:
    /// Bytes read, 0 at the end, on error or for a count of 0 or less.
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    /// Bytes written.
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    /// Origin STREAM_SEEK_SET, _CUR or _END; true if the position was set.
    virtual bool Seek(int32_t origin, int32_t offset) = 0;
    virtual uint32_t Tell() = 0;
    virtual uint32_t Size() = 0;
    /// The whole contents, with one reference owned by the caller; null on failure.
    virtual CMemoryBlock* GetBlock() = 0;

protected:
    /// GetBlock of streams that copy: reads everything into a new block and restores the position.
    CMemoryBlock* ReadWholeBlock();
};
