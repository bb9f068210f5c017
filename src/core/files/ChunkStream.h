// Nested chunks on a stream: a 32-bit identifier and a 32-bit size that counts the 8-byte header too.
#pragma once

#include <cstdint>
#include <vector>

class CStream;

class ChunkStream
{
public:
    /// Binds to a stream it does not own; the writer needs one that can seek back.
    explicit ChunkStream(CStream* stream);
    ~ChunkStream() = default;
    ChunkStream(const ChunkStream&) = delete;
    ChunkStream& operator=(const ChunkStream&) = delete;

    /// Starts a chunk at the current position (its size is written by EndWriteChunk).
    void BeginWriteChunk(uint32_t id);
    /// Writes the innermost chunk's size into its header and goes back to its end.
    void EndWriteChunk();

    /// Reads the header at the current position and returns the identifier. A header that cannot be read,
    /// a size under 8, or a chunk reaching past its parent (or the stream) returns 0 and sets Failed; the
    /// chunk then counts as running to its parent's end, so a reader that skips it leaves the parent.
    uint32_t BeginReadChunk();
    /// Leaves the innermost chunk; with seekToEnd the stream moves to that chunk's end.
    void EndReadChunk(bool seekToEnd);

    /// True once a header was bad or a write or seek fell short; it stays set, and every later
    /// BeginReadChunk returns 0.
    bool Failed() const { return m_bFailed; }
    /// Where the innermost open chunk ends (the stream's size when none is open).
    uint32_t CurrentChunkEnd() const;

private:
    struct SOpenChunk
    {
        uint32_t uId;
        uint32_t uStart;
        uint32_t uSize;
    };
    bool WriteHeader(uint32_t id, uint32_t size);

    CStream* m_pStream;
    std::vector<SOpenChunk> m_vOpen;
    bool m_bFailed = false;
};
