// SNetMessage, NetWriter, NetReader.
#include "net/NetMessage.h"

#include <cstring>
#include <new>

// Owns message payloads and turns them into bytes and back. A record holds its own heap copy, made
// by Set and released by Free. NetWriter builds a payload in one static buffer that Begin and End
// both empty, so the result must be copied out, for instance with Set, before End or the next
// Begin. NetReader walks a payload it does not own, so that payload must outlive the reader and
// the blocks it returns.
SNetMessage& SNetMessage::operator=(const SNetMessage& other)
{
    if (this != &other)
    {
        const uint32_t uSender = other.m_uSender;
        CopyFrom(other);
        // Set passes through Clear, which zeroes the sender; assignment puts it back, while a
        // plain CopyFrom leaves it 0.
        m_uSender = uSender;
    }
    return *this;
}

void SNetMessage::Clear()
{
    m_uType = m_uSubtype = 0;
    m_uSender = m_uParam = m_uLength = 0;
    m_pData = nullptr;
}

bool SNetMessage::Set(uint8_t uType, uint8_t uSubtype, const void* pData, uint32_t uLength, uint32_t uParam)
{
    // The source may be this record's own payload: copy before freeing.
    uint8_t* pCopy = nullptr;
    if (pData != nullptr && uLength != 0)
    {
        pCopy = new (std::nothrow) uint8_t[uLength];
        if (pCopy == nullptr)
        {
            Free();
            return false;
        }
        std::memcpy(pCopy, pData, uLength);
    }
    Free();
    m_uType = uType;
    m_uSubtype = uSubtype;
    m_uParam = uParam;
    m_uLength = pCopy != nullptr ? uLength : 0;
    m_pData = pCopy;
    return true;
}

bool SNetMessage::CopyFrom(const SNetMessage& other)
{
    return Set(other.m_uType, other.m_uSubtype, other.m_pData, other.m_uLength, other.m_uParam);
}

void SNetMessage::Free()
{
    delete[] m_pData;
    Clear();
}

namespace
{
uint8_t s_Buffer[NetWriter::kCapacity];
uint32_t s_uLength = 0;

bool Fits(uint32_t n)
{
    // Compares with the room left, because s_uLength + n could wrap. With 16380 bytes written, 3
    // more fit and 4 do not.
    return n <= NetWriter::kMaxBytes - s_uLength;
}
} // namespace

void NetWriter::Begin()
{
    s_uLength = 0;
}

void NetWriter::End()
{
    s_uLength = 0;
}

bool NetWriter::WriteU8(uint8_t v)
{
    return WriteBytes(&v, 1);
}

bool NetWriter::WriteU32(uint32_t v)
{
    uint8_t bytes[4];
    NetStoreU32(bytes, v);
    return WriteBytes(bytes, 4);
}

bool NetWriter::WriteBytes(const void* pData, uint32_t n)
{
    if (!Fits(n) || (n != 0 && pData == nullptr))
        return false;
    if (n != 0)
        std::memcpy(s_Buffer + s_uLength, pData, n);
    s_uLength += n;
    return true;
}

bool NetWriter::WriteBlock(const void* pData, uint32_t n)
{
    // The first test keeps n + 4 from wrapping: 0xFFFFFFFE would become 2. Checking everything up
    // front means no length is written without its bytes.
    if (n > NetWriter::kMaxBytes - 4 || !Fits(n + 4) || (n != 0 && pData == nullptr))
        return false;
    WriteU32(n);
    return WriteBytes(pData, n);
}

const uint8_t* NetWriter::GetData()
{
    return s_Buffer;
}

uint32_t NetWriter::GetLength()
{
    return s_uLength;
}

void NetReader::Attach(const uint8_t* pData, uint32_t uLength)
{
    if (pData == nullptr)
    {
        // An empty payload still reads as one: every read fails.
        static const uint8_t s_Empty = 0;
        m_pCursor = m_pEnd = &s_Empty;
        return;
    }
    m_pCursor = pData;
    m_pEnd = pData + uLength;
}

void NetReader::Detach()
{
    m_pCursor = m_pEnd = nullptr;
}

bool NetReader::ReadU8(uint8_t& v)
{
    if (GetRemaining() < 1)
        return false;
    v = *m_pCursor++;
    return true;
}

bool NetReader::ReadU32(uint32_t& v)
{
    if (GetRemaining() < 4)
        return false;
    v = NetLoadU32(m_pCursor);
    m_pCursor += 4;
    return true;
}

const uint8_t* NetReader::ReadBlock(uint32_t& n)
{
    n = 0;
    if (GetRemaining() < 4)
        return nullptr;
    const uint32_t uLength = NetLoadU32(m_pCursor);
    // At least 4 bytes remain, so the subtraction cannot wrap. With 10 left, a length of 6 passes
    // and 7 fails. An empty block returns a non-null pointer with n at 0.
    if (uLength > GetRemaining() - 4)
        return nullptr;
    n = uLength;
    const uint8_t* pBlock = m_pCursor + 4;
    m_pCursor = pBlock + uLength;
    return pBlock;
}
