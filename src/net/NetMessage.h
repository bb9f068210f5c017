// SNetMessage, the record every network exchange travels in, and the payload writer and reader.
#pragma once

#include <cstdint>

/// Header bytes of a message on the wire: type, subtype, sender, parameter, length.
inline constexpr uint32_t kNetHeaderBytes = 14;
/// The four channels, by the type byte.
inline constexpr uint8_t kNetChannels = 4;

/// Copies are deep: each record owns its payload.
struct SNetMessage
{
    uint8_t m_uType = 0;
    uint8_t m_uSubtype = 0;
    uint32_t m_uSender = 0; ///< the transport's id of the sender; 0 when built locally
    uint32_t m_uParam = 0;  ///< a tick where the message kind says so
    uint32_t m_uLength = 0;
    uint8_t* m_pData = nullptr;

    SNetMessage() = default;
    SNetMessage(const SNetMessage& other) { CopyFrom(other); }
    SNetMessage& operator=(const SNetMessage& other);
    ~SNetMessage() { Free(); }

    /// Every field zero without freeing: for a record whose payload another owner took.
    void Clear();
    /// Replaces the record; false (and an empty record) when the payload copy cannot be had.
    bool Set(uint8_t uType, uint8_t uSubtype, const void* pData, uint32_t uLength, uint32_t uParam);
    /// Set with the other's fields; the sender is not copied.
    bool CopyFrom(const SNetMessage& other);
    void Free();
};

/// The one payload builder of the program: a message is built and sent completely before another begins.
/// Writes that would pass kMaxBytes are dropped whole.
class NetWriter final
{
public:
    static constexpr uint32_t kCapacity = 16384;
    static constexpr uint32_t kMaxBytes = kCapacity - 1;

    static void Begin();
    static void End();
    static bool WriteU8(uint8_t v);
    static bool WriteU32(uint32_t v);
    static bool WriteBytes(const void* pData, uint32_t n);
    /// A u32 length, then the bytes: whole or not at all.
    static bool WriteBlock(const void* pData, uint32_t n);
    static const uint8_t* GetData();
    static uint32_t GetLength();
};

/// A cursor over a received payload that never reads past its end: a read that would fails and leaves the
/// cursor where it was, and the consumer drops the message.
class NetReader final
{
public:
    void Attach(const SNetMessage& msg) { Attach(msg.m_pData, msg.m_uLength); }
    void Attach(const uint8_t* pData, uint32_t uLength);
    void Detach();

    bool ReadU8(uint8_t& v);
    bool ReadU32(uint32_t& v);
    /// A u32 n and the n bytes after it; null when either passes the end. `n` gets the length read.
    const uint8_t* ReadBlock(uint32_t& n);
    uint32_t GetRemaining() const { return static_cast<uint32_t>(m_pEnd - m_pCursor); }
    bool IsAttached() const { return m_pCursor != nullptr; }

private:
    const uint8_t* m_pCursor = nullptr;
    const uint8_t* m_pEnd = nullptr;
};

/// Little-endian u32 at a byte pointer (the wire's byte order whatever the host's).
inline uint32_t NetLoadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline void NetStoreU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
