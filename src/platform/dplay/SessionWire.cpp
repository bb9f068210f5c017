// Little-endian frames with counted texts and blocks, read by a cursor that never passes the end.
#include "platform/dplay/SessionWire.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace platform::dplay
{
namespace
{
// Turns session structures into byte frames and back. The Encode functions append their fields in
// a fixed order through a CWriter, and the matching Decode functions read that same order through
// a CReader, so the two sides must change together. Frames between host and players open with one
// kind byte, while enumeration datagrams open with a four-byte magic. Decoders mostly fill the
// caller's structure as they go, so after a false result its contents are partial and must be
// dropped.
constexpr uint8_t kQueryMagic[4] = {'C', 'V', 'D', 'Q'};
constexpr uint8_t kAnswerMagic[4] = {'C', 'V', 'D', 'A'};

class CWriter
{
public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    // Shifting the value out byte by byte makes the result independent of the machine's byte
    // order: 0x12345678 becomes 78 56 34 12.
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Raw(const uint8_t* p, size_t n)
    {
        // With a length of 0 the pointer is not used, so an empty block may come with a null
        // pointer.
        if (n != 0)
            m_bytes.insert(m_bytes.end(), p, p + n);
    }
    void Guid(const GUID& g)
    {
        U32(g.Data1);
        // Data2 takes the low half and Data3 the high half, so a GUID fills 16 bytes: 4, 2, 2 and
        // 8.
        U32(static_cast<uint32_t>(g.Data2) | static_cast<uint32_t>(g.Data3) << 16);
        Raw(g.Data4, 8);
    }
    void Text(const std::u16string& s)
    {
        // The count is in UTF-16 units, not bytes: "AB" is written as 02 00 00 00 41 00 42 00. No
        // limit applies here, but the decoder refuses a text that exceeds its own.
        U32(static_cast<uint32_t>(s.size()));
        for (char16_t c : s)
        {
            U8(static_cast<uint8_t>(c));
            U8(static_cast<uint8_t>(c >> 8));
        }
    }
    void Block(const uint8_t* p, size_t n)
    {
        U32(static_cast<uint32_t>(n));
        Raw(p, n);
    }
    void Session(const SSessionDesc& d)
    {
        U32(d.flags);
        Guid(d.instance);
        Guid(d.application);
        U32(d.maxPlayers);
        U32(d.currentPlayers);
        Text(d.name);
    }
    // Moves the buffer out, so this is the last call on a writer.
    Bytes Take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

// A cursor over borrowed memory, which must outlive it. A failed read may already have consumed
// part of the field, such as a text's count, so decoding has to stop at the first false.
class CReader
{
public:
    CReader(const uint8_t* p, size_t n) : m_p(p), m_end(p + n) {}

    bool U8(uint8_t& v)
    {
        if (m_end - m_p < 1)
            return false;
        v = *m_p++;
        return true;
    }
    bool U32(uint32_t& v)
    {
        // Comparing the bytes left, rather than advancing first, avoids forming a pointer beyond
        // the buffer.
        if (m_end - m_p < 4)
            return false;
        v = static_cast<uint32_t>(m_p[0]) | static_cast<uint32_t>(m_p[1]) << 8 |
            static_cast<uint32_t>(m_p[2]) << 16 | static_cast<uint32_t>(m_p[3]) << 24;
        m_p += 4;
        return true;
    }
    bool Guid(GUID& g)
    {
        uint32_t mid = 0;
        if (!U32(g.Data1) || !U32(mid) || m_end - m_p < 8)
            return false;
        g.Data2 = static_cast<uint16_t>(mid);
        g.Data3 = static_cast<uint16_t>(mid >> 16);
        std::memcpy(g.Data4, m_p, 8);
        m_p += 8;
        return true;
    }
    bool Text(std::u16string& s, uint32_t maxUnits)
    {
        uint32_t n = 0;
        // Both checks come before the resize, so a huge count cannot cause a huge allocation.
        // Halving the bytes left avoids overflow from doubling n: with 5 bytes left, 2 units pass
        // and 3 fail.
        if (!U32(n) || n > maxUnits || static_cast<size_t>(m_end - m_p) / 2 < n)
            return false;
        s.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            s[i] = static_cast<char16_t>(m_p[2 * i] | m_p[2 * i + 1] << 8);
        m_p += 2 * static_cast<size_t>(n);
        return true;
    }
    bool Block(Bytes& b, uint32_t maxBytes)
    {
        uint32_t n = 0;
        // As for texts, the count is checked before memory is taken; a count of 0 gives an empty
        // block.
        if (!U32(n) || n > maxBytes || static_cast<size_t>(m_end - m_p) < n)
            return false;
        b.assign(m_p, m_p + n);
        m_p += n;
        return true;
    }
    bool Session(SSessionDesc& d)
    {
        // The short-circuit chain is also the wire order, so it must list the fields as
        // CWriter::Session writes them.
        return U32(d.flags) && Guid(d.instance) && Guid(d.application) && U32(d.maxPlayers) &&
               U32(d.currentPlayers) && Text(d.name, kMaxNameUnits);
    }
    bool Kind(EFrame expected)
    {
        uint8_t k = 0;
        return U8(k) && k == static_cast<uint8_t>(expected);
    }
    bool Magic(const uint8_t (&magic)[4])
    {
        // The cursor moves only on a match.
        if (m_end - m_p < 4 || std::memcmp(m_p, magic, 4) != 0)
            return false;
        m_p += 4;
        return true;
    }
    /// A frame must be read to its last byte: trailing bytes mean a length that lied.
    bool AtEnd() const { return m_p == m_end; }

private:
    const uint8_t* m_p;
    const uint8_t* m_end;
};

CWriter Start(EFrame kind)
{
    CWriter w;
    w.U8(static_cast<uint8_t>(kind));
    return w;
}
} // namespace

bool FrameKind(const uint8_t* data, size_t size, EFrame& kind)
{
    // The size test comes first so that an empty frame is not read. The range test relies on Join
    // being the lowest kind and Terminate the highest with no gaps between them: 0 and 10 are
    // refused. A kind added after Terminate needs this bound moved.
    if (size < 1 || data[0] < static_cast<uint8_t>(EFrame::Join) ||
        data[0] > static_cast<uint8_t>(EFrame::Terminate))
        return false;
    kind = static_cast<EFrame>(data[0]);
    return true;
}

Bytes EncodeJoin(const SJoinFrame& f)
{
    CWriter w = Start(EFrame::Join);
    w.Guid(f.application);
    w.U8(f.clientServer ? 1 : 0);
    w.Text(f.password);
    w.Text(f.name);
    w.Block(f.data.data(), f.data.size());
    return w.Take();
}

bool DecodeJoin(const uint8_t* data, size_t size, SJoinFrame& out)
{
    CReader r(data, size);
    uint8_t mode = 0;
    // The mode byte must be 0 or 1; other values are refused rather than taken as true.
    if (!r.Kind(EFrame::Join) || !r.Guid(out.application) || !r.U8(mode) || mode > 1 ||
        !r.Text(out.password, kMaxNameUnits) || !r.Text(out.name, kMaxNameUnits) ||
        !r.Block(out.data, kMaxPlayerDataBytes))
        return false;
    out.clientServer = mode == 1;
    return r.AtEnd();
}

Bytes EncodeAccept(const SAcceptFrame& f)
{
    CWriter w = Start(EFrame::Accept);
    w.U32(f.yourId);
    w.U32(f.hostId);
    w.Session(f.session);
    return w.Take();
}

bool DecodeAccept(const uint8_t* data, size_t size, SAcceptFrame& out)
{
    // Zero is the unset value of both ids in SAcceptFrame, so an acceptance carrying one is
    // refused even when its layout is right.
    CReader r(data, size);
    return r.Kind(EFrame::Accept) && r.U32(out.yourId) && r.U32(out.hostId) && r.Session(out.session) &&
           out.yourId != 0 && out.hostId != 0 && r.AtEnd();
}

Bytes EncodeRefuse(HRESULT reason)
{
    CWriter w = Start(EFrame::Refuse);
    w.U32(static_cast<uint32_t>(reason));
    return w.Take();
}

// Unlike most of the decoders, this one sets `out` only once the whole frame has been read, so a
// false result leaves the caller's value alone.
bool DecodeRefuse(const uint8_t* data, size_t size, HRESULT& out)
{
    CReader r(data, size);
    uint32_t v = 0;
    if (!r.Kind(EFrame::Refuse) || !r.U32(v) || !r.AtEnd())
        return false;
    out = static_cast<HRESULT>(v);
    // A refusal must read as a failure whatever the host wrote.
    if (SUCCEEDED(out))
        out = DPNERR_HOSTREJECTEDCONNECTION;
    return true;
}

// The kind must be PlayerAdd or PlayerInfo, since DecodePlayer refuses others. SPlayerFrame does
// not keep it, so a receiver tells the two apart with FrameKind.
Bytes EncodePlayer(EFrame kind, const SPlayerFrame& f)
{
    CWriter w = Start(kind);
    w.U32(f.id);
    w.U32(f.flags);
    w.Text(f.name);
    w.Block(f.data.data(), f.data.size());
    return w.Take();
}

bool DecodePlayer(const uint8_t* data, size_t size, SPlayerFrame& out)
{
    CReader r(data, size);
    uint8_t kind = 0;
    return r.U8(kind) &&
           (kind == static_cast<uint8_t>(EFrame::PlayerAdd) ||
            kind == static_cast<uint8_t>(EFrame::PlayerInfo)) &&
           r.U32(out.id) && r.U32(out.flags) && r.Text(out.name, kMaxNameUnits) &&
           r.Block(out.data, kMaxPlayerDataBytes) && r.AtEnd();
}

Bytes EncodePlayerRemove(DPNID id)
{
    CWriter w = Start(EFrame::PlayerRemove);
    w.U32(id);
    return w.Take();
}

bool DecodePlayerRemove(const uint8_t* data, size_t size, DPNID& out)
{
    CReader r(data, size);
    return r.Kind(EFrame::PlayerRemove) && r.U32(out) && r.AtEnd();
}

Bytes EncodeMessage(EFrame kind, DPNID peer, uint8_t flags, const uint8_t* payload, size_t size)
{
    CWriter w = Start(kind);
    w.U32(peer);
    w.U8(flags);
    w.Block(payload, size);
    return w.Take();
}

bool DecodeMessage(const uint8_t* data, size_t size, SMessageFrame& out)
{
    CReader r(data, size);
    uint8_t kind = 0;
    // The two flags are the lowest bits, so one comparison with 3 rejects unknown ones: 0 to 3
    // pass, 4 does not.
    if (!r.U8(kind) ||
        (kind != static_cast<uint8_t>(EFrame::Send) && kind != static_cast<uint8_t>(EFrame::Deliver)) ||
        !r.U32(out.peer) || !r.U8(out.flags) || out.flags > (kMessageGuaranteed | kMessageNoLoopback) ||
        !r.Block(out.payload, kMaxPayloadBytes))
        return false;
    return r.AtEnd();
}

Bytes EncodeTerminate()
{
    // The kind byte is the whole frame, so FrameKind alone is enough to recognise it.
    return Start(EFrame::Terminate).Take();
}

Bytes EncodeEnumQuery(const GUID& application, const uint8_t* userData, size_t size)
{
    // There is no kind byte here: the leading 'C' is 67, outside the range FrameKind accepts, so a
    // query cannot pass for a session frame.
    CWriter w;
    w.Raw(kQueryMagic, 4);
    w.Guid(application);
    w.Block(userData, size);
    return w.Take();
}

bool IsEnumQuery(const uint8_t* data, size_t size)
{
    // A quick test of the first four bytes only; DecodeEnumQuery still has to check the rest.
    return size >= 4 && std::memcmp(data, kQueryMagic, 4) == 0;
}

bool DecodeEnumQuery(const uint8_t* data, size_t size, GUID& application, Bytes& userData)
{
    CReader r(data, size);
    return r.Magic(kQueryMagic) && r.Guid(application) && r.Block(userData, kMaxEnumDataBytes) && r.AtEnd();
}

Bytes EncodeEnumAnswer(const SSessionDesc& session, const uint8_t* userData, size_t size)
{
    CWriter w;
    w.Raw(kAnswerMagic, 4);
    w.Session(session);
    w.Block(userData, size);
    return w.Take();
}

bool DecodeEnumAnswer(const uint8_t* data, size_t size, SSessionDesc& session, Bytes& userData)
{
    CReader r(data, size);
    return r.Magic(kAnswerMagic) && r.Session(session) && r.Block(userData, kMaxEnumDataBytes) && r.AtEnd();
}
} // namespace platform::dplay
