// A stream over a stored pack entry, read on demand through the entry's reader slot.
#pragma once

#include "core/files/Stream.h"
#include "core/strings/StrHandle.h"

#include <memory>

class IPackFile;

class CPackEntryStream final : public CStream
{
public:
    CPackEntryStream() = default;
    /// Closes the slot.
    ~CPackEntryStream() override;

    /// Takes over an open slot of the pack; the stream keeps the pack alive until it is destroyed.
    void Bind(std::shared_ptr<IPackFile> pack, int32_t slot, StrHandle name);

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void*, int32_t) override { return 0; }
    bool Seek(int32_t origin, int32_t offset) override;
    uint32_t Tell() override;
    uint32_t Size() override;
    CMemoryBlock* GetBlock() override { return ReadWholeBlock(); }

    const StrHandle& GetName() const { return m_hName; }

private:
    std::shared_ptr<IPackFile> m_pPack;
    int32_t m_iSlot = -1;
    StrHandle m_hName;
};
