// Chunk writer and reader.
#include "core/files/ChunkStream.h"

#include "core/files/Stream.h"

namespace
{
// Writes and reads nested chunks through a stack of open ones, innermost last. When writing, the
// size is unknown at the start, so a header with size 0 goes out first and is rewritten when the
// chunk closes; when reading, the top of the stack gives the limit the next chunk must fit in.
// Each begin pushes an entry, even after a failure, so that begin and end calls stay paired.
constexpr uint32_t kHeaderSize = 8;

void PutLe32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

ChunkStream::ChunkStream(CStream* stream) : m_pStream(stream)
{
    m_vOpen.reserve(1);
}

bool ChunkStream::WriteHeader(uint32_t id, uint32_t size)
{
    uint8_t header[kHeaderSize];
    PutLe32(header, id);
    PutLe32(header + 4, size);
    return m_pStream && m_pStream->Write(header, kHeaderSize) == static_cast<int32_t>(kHeaderSize);
}

void ChunkStream::BeginWriteChunk(uint32_t id)
{
    const uint32_t start = m_pStream ? m_pStream->Tell() : 0;
    if (!WriteHeader(id, 0))
        m_bFailed = true;
    m_vOpen.push_back({id, start, 0});
}

void ChunkStream::EndWriteChunk()
{
    if (m_vOpen.empty() || !m_pStream)
        return;
    const SOpenChunk chunk = m_vOpen.back();
    m_vOpen.pop_back();
    // The stream must stand at the chunk's end here. A chunk begun at 100 with a 20-byte body ends
    // at 128, so its size is 28, header included.
    const uint32_t size = m_pStream->Tell() - chunk.uStart;
    if (!m_pStream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(chunk.uStart)) ||
        !WriteHeader(chunk.uId, size) ||
        !m_pStream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(chunk.uStart + size)))
        m_bFailed = true;
}

uint32_t ChunkStream::CurrentChunkEnd() const
{
    if (!m_vOpen.empty())
        return m_vOpen.back().uStart + m_vOpen.back().uSize;
    return m_pStream ? m_pStream->Size() : 0;
}

uint32_t ChunkStream::BeginReadChunk()
{
    const uint32_t start = m_pStream ? m_pStream->Tell() : 0;
    // Taken before the push below, so it is the parent's end and not the new chunk's.
    const uint64_t limit = CurrentChunkEnd();
    uint8_t header[kHeaderSize];
    if (!m_bFailed && m_pStream && m_pStream->Read(header, kHeaderSize) == static_cast<int32_t>(kHeaderSize))
    {
        const uint32_t id = GetLe32(header);
        const uint32_t size = GetLe32(header + 4);
        // The sum is made in 64 bits, since a huge size could wrap round and pass the limit test.
        if (size >= kHeaderSize && start + uint64_t{size} <= limit)
        {
            m_vOpen.push_back({id, start, size});
            return id;
        }
    }
    m_bFailed = true;
    // With a parent ending at 200, a bad chunk at 150 is entered with size 50, so
    // EndReadChunk(true) lands on 200.
    m_vOpen.push_back({0, start, limit > start ? static_cast<uint32_t>(limit - start) : 0});
    return 0;
}

void ChunkStream::EndReadChunk(bool seekToEnd)
{
    if (m_vOpen.empty())
        return;
    const SOpenChunk chunk = m_vOpen.back();
    m_vOpen.pop_back();
    if (seekToEnd && m_pStream &&
        !m_pStream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(chunk.uStart + chunk.uSize)))
        m_bFailed = true;
}

#include "platform/Safeguards.h"
