// The reader behind one open pack entry: stored bytes straight from the archive, deflated ones inflated
// window by window, both through positional reads on the pack's one descriptor.
#pragma once

#include <zlib.h>

#include <cstdint>

struct SPackEntry;

class CPackEntryReader
{
public:
    static constexpr uint32_t kWindowSize = 16384;

    CPackEntryReader() = default;
    ~CPackEntryReader() { Close(); }
    CPackEntryReader(const CPackEntryReader&) = delete;
    CPackEntryReader& operator=(const CPackEntryReader&) = delete;

    /// Opens the entry through the archive's descriptor (of the size it had when mounted), which must
    /// outlive the reader. The local header must agree with the index entry (method, sizes) and the data
    /// must lie inside the file. *compressed gets whether the method is not 0. The header comes with the
    /// entry's first bytes in one read.
    bool Open(int fd, uint64_t fileSize, const SPackEntry& entry, uint8_t xorValue, bool* compressed);
    void Close();

    /// Reads from the position; a count below 0 reads nothing. A read that completes the entry from its
    /// start checks its CRC-32: on a mismatch it gives 0 and so does every later read.
    int32_t Read(void* buffer, int32_t count);
    /// Target within 0 ... size (the caller checks).
    void Seek(uint32_t target);
    /// The whole entry into `out` (Size() bytes), inflated when deflated; false unless exactly that many
    /// bytes came out with the index's CRC-32. The position is left at 0.
    bool LoadWhole(uint8_t* out);
    uint32_t Tell() const { return m_uPosition; }
    uint32_t Size() const { return m_uSize; }
    bool AtEnd() const { return m_bAtEnd; }
    bool IsOpen() const { return m_bOpen; }

private:
    /// Exactly `count` bytes of the archive at `offset`, un-XORed; false otherwise.
    bool ReadAt(uint64_t offset, void* buffer, uint32_t count) const;
    bool Rewind();
    bool DecodeNextWindow();
    /// Inflates up to `room` bytes into `out`, reading input windows as it needs them.
    void InflateInto(uint8_t* out, uint32_t room, int flush);
    bool FillStoredWindow(uint32_t position);
    void EndInflate();
    /// Folds bytes just delivered at `position` into the running CRC-32; false once it proves wrong.
    bool CheckDelivered(const uint8_t* data, uint32_t position, uint32_t count);

    uint8_t m_aInput[kWindowSize];
    uint8_t m_aOutput[kWindowSize];
    const uint8_t* m_pWindow = nullptr; ///< bytes m_uWindowStart ... m_uWindowEnd of the entry
    bool m_bOpen = false;
    bool m_bInflateReady = false;
    bool m_bNeedRewind = false; ///< a deflated entry starts inflating at its first read or seek
    bool m_bCorrupt = false;
    int m_iFd = -1;
    uint32_t m_uPosition = 0;
    uint32_t m_uWindowStart = 0;
    uint32_t m_uWindowEnd = 0;
    z_stream m_zStream{};
    uint64_t m_uDataStart = 0;
    uint64_t m_uReadOffset = 0;
    uint32_t m_uSize = 0;
    uint32_t m_uCompressedSize = 0;
    uint64_t m_uFileSize = 0;
    uint32_t m_uRemainingOut = 0;
    uint32_t m_uRemainingIn = 0;
    uint32_t m_uPrefetched =
        0; ///< data bytes read with the header, at m_pWindow (stored) or kept for inflate
    uint32_t m_uExpectedCrc = 0;
    uint32_t m_uRunningCrc = 0;
    uint32_t m_uCrcDone = 0; ///< the running CRC covers bytes 0 ... m_uCrcDone
    int32_t m_iMethod = 0;
    bool m_bAtEnd = true;
    uint8_t m_uXor = 0;
};
