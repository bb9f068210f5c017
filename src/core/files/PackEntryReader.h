// The reader behind one open pack entry: stored bytes straight from the archive, deflated ones inflated
// window by window, both through positional reads on the pack's one descriptor.
#pragma once

#include <zlib.h>

#include <atomic>
#include <cstdint>

struct SPackEntry;
enum class EPackVerdict : uint8_t;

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
    /// entry's first bytes in one read. `verdict` (the index's, may be null) is what is known of the
    /// entry's bytes; the reader fills it in when it is the first to check them.
    bool Open(int fd, uint64_t fileSize, const SPackEntry& entry, std::atomic<EPackVerdict>* verdict,
              uint8_t xorValue, bool* compressed);
    void Close();

    /// Reads from the position; a count below 0 reads nothing. No byte of an entry that does not match its
    /// CRC-32 is served: the first read of an entry not checked yet reads it through once, and a damaged
    /// entry gives 0 at every read.
    int32_t Read(void* buffer, int32_t count);
    /// Target within 0 ... size (the caller checks).
    void Seek(uint32_t target);
    /// The whole entry into `out` (Size() bytes), inflated when deflated; false unless exactly that many
    /// bytes came out with the index's CRC-32 (checked once: an entry known to be sound is not summed
    /// again). The position is left at 0.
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
    /// What is known of the entry's bytes, from the index when this reader has not learnt it yet.
    EPackVerdict Verdict();
    void Record(EPackVerdict verdict);
    /// Reads the whole entry through once unless its verdict is known; true when it is sound.
    bool EnsureChecked();
    /// Sums the stored bytes window by window; the window being served stays valid.
    bool CheckStored();
    /// Inflates the whole entry once; the next read or seek starts inflating again.
    bool CheckDeflated();

    uint8_t m_aInput[kWindowSize];
    uint8_t m_aOutput[kWindowSize];
    const uint8_t* m_pWindow = nullptr; ///< bytes m_uWindowStart ... m_uWindowEnd of the entry
    bool m_bOpen = false;
    bool m_bInflateReady = false;
    bool m_bNeedRewind = false; ///< a deflated entry starts inflating at its first read or seek
    EPackVerdict m_eVerdict{};
    std::atomic<EPackVerdict>* m_pVerdict = nullptr; ///< the index's; readers of other threads share it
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
    int32_t m_iMethod = 0;
    bool m_bAtEnd = true;
    uint8_t m_uXor = 0;
};
