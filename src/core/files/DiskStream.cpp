// Disk streams over the C library's buffered files.
#include "core/files/DiskStream.h"

#include <cstdio>

// Passes reads, writes and seeks to a C file and remembers which of reading or writing came last.
// Read and Write call Switch first, which puts in a seek of zero bytes when the direction changes;
// Seek and Size move the file themselves and so reset that memory to None. The file must be open,
// as its handle is not tested here.
void CDiskStream::Switch(ELastOp next)
{
    if (m_eLastOp != ELastOp::None && m_eLastOp != next)
        std::fseek(m_file.get(), 0, SEEK_CUR);
    m_eLastOp = next;
}

int32_t CDiskStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || !buffer)
        return 0;
    Switch(ELastOp::Read);
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), m_file.get()));
}

int32_t CDiskStream::Write(const void* buffer, int32_t count)
{
    if (count <= 0 || !buffer)
        return 0;
    Switch(ELastOp::Write);
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), m_file.get()));
}

bool CDiskStream::Seek(int32_t origin, int32_t offset)
{
    int whence = SEEK_SET;
    switch (origin)
    {
    case STREAM_SEEK_SET:
        whence = SEEK_SET;
        break;
    case STREAM_SEEK_CUR:
        whence = SEEK_CUR;
        break;
    case STREAM_SEEK_END:
        whence = SEEK_END;
        break;
    default:
        return false;
    }
    m_eLastOp = ELastOp::None;
    return std::fseek(m_file.get(), offset, whence) == 0;
}

uint32_t CDiskStream::Tell()
{
    const long position = std::ftell(m_file.get());
    // ftell gives -1 on failure, which is reported as position 0.
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

uint32_t CDiskStream::Size()
{
    // The size is found by going to the end and back, so the old position is saved first.
    const long position = std::ftell(m_file.get());
    if (position < 0 || std::fseek(m_file.get(), 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(m_file.get());
    std::fseek(m_file.get(), position, SEEK_SET);
    m_eLastOp = ELastOp::None;
    return size < 0 ? 0 : static_cast<uint32_t>(size);
}

#include "platform/Safeguards.h"
