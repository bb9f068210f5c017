// A stream over a file on disk.
#pragma once

#include "core/files/Stream.h"
#include "platform/fs/HostFile.h"

class CDiskStream final : public CStream
{
public:
    explicit CDiskStream(platform::UniqueFile file) : m_file(std::move(file)) {}

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    bool Seek(int32_t origin, int32_t offset) override;
    uint32_t Tell() override;
    uint32_t Size() override;
    CMemoryBlock* GetBlock() override { return ReadWholeBlock(); }

private:
    enum class ELastOp
    {
        None,
        Read,
        Write,
    };
    /// The C library needs a seek between a read and a write on the same file.
    void Switch(ELastOp next);

    platform::UniqueFile m_file;
    ELastOp m_eLastOp = ELastOp::None;
};
