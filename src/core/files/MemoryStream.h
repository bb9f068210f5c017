// A read-only stream over a memory block: an inflated pack entry or a file loaded whole.
#pragma once

#include "core/files/Stream.h"

class CMemoryStream final : public CStream
{
public:
    /// Takes a reference of its own to the block (which may be null: an empty stream).
    explicit CMemoryStream(CMemoryBlock* block);
    ~CMemoryStream() override;

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void*, int32_t) override { return 0; }
    /// Never fails for a valid origin: the position is clamped to 0 ... size.
    bool Seek(int32_t origin, int32_t offset) override;
    uint32_t Tell() override { return static_cast<uint32_t>(m_iPosition); }
    uint32_t Size() override;
    /// The stream's own block with one more reference, no copy.
    CMemoryBlock* GetBlock() override;
    virtual bool AtEnd();

private:
    CMemoryBlock* m_pBlock;
    int64_t m_iPosition = 0;
};
