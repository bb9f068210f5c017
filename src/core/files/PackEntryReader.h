// The reader behind one open pack entry: stored bytes straight from the archive, deflated ones inflated
// window by window.
#pragma once

#include "platform/fs/HostFile.h"

#include <zlib.h>

#include <cstdint>
#include <filesystem>

struct SPackEntry;

class CPackEntryReader
{
public:
    static constexpr uint32_t kWindowSize = 16384;

    CPackEntryReader() = default;
    ~CPackEntryReader() { Close(); }
    CPackEntryReader(const CPackEntryReader&) = delete;
    CPackEntryReader& operator=(const CPackEntryReader&) = delete;

    /// Opens the entry on its own handle of the archive (of the size it had when mounted). The local header
    /// must agree with the index entry (method, sizes) and the data must lie inside the file. *compressed
    /// gets whether the method is not 0.
    bool Open(const std::filesystem::path& archive, uint64_t fileSize, const SPackEntry& entry,
              uint8_t xorValue, bool* compressed);
    void Close();

    /// Reads from the position; a count below 0 reads nothing.
    int32_t Read(void* buffer, int32_t count);
    /// Target within 0 ... size (the caller checks).
    void Seek(uint32_t target);
    uint32_t Tell() const { return m_uPosition; }
    uint32_t Size() const { return m_uSize; }
    bool AtEnd() const { return m_bAtEnd; }
    bool IsOpen() const { return m_bOpen; }

private:
    bool Rewind();
    bool DecodeNextWindow();
    void EndInflate();

    uint8_t m_aInput[kWindowSize];
    uint8_t m_aOutput[kWindowSize];
    char m_aStdio[4096]; ///< the file's buffer: must outlive the file, which Close releases first
    bool m_bOpen = false;
    bool m_bInflateReady = false;
    platform::UniqueFile m_file;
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
    int32_t m_iMethod = 0;
    bool m_bAtEnd = true;
    uint8_t m_uXor = 0;
};
