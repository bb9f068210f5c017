// CBoundedStream: a view of another stream that ends at a given position, so that a record reader handed
// one chunk's contents can neither read nor count past that chunk's end.
#pragma once

#include "core/files/Stream.h"

#include <cstdint>

class CBoundedStream final : public CStream
{
public:
    /// Holds a reference on the inner stream; positions are the inner stream's, the end at most its size.
    CBoundedStream(CStream* pInner, uint32_t uEnd);
    ~CBoundedStream() override;

    /// Reads stop at the end.
    int32_t Read(void* buffer, int32_t count) override;
    /// Read-only: writes nothing.
    int32_t Write(const void*, int32_t) override { return 0; }
    /// A target past the end fails and leaves the position.
    bool Seek(int32_t origin, int32_t offset) override;
    uint32_t Tell() override;
    /// The end position.
    uint32_t Size() override { return m_uEnd; }
    CMemoryBlock* GetBlock() override { return nullptr; }

private:
    CStream* m_pInner;
    uint32_t m_uEnd;
};
