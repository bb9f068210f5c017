// SPictureParams: the stream form of an interface picture's description.
#include "app/services/PictureParams.h"

#include "core/files/LengthPrefixedString.h"
#include "core/files/Stream.h"

#include <string>

namespace
{
/// Little-endian writer that remembers whether every byte went out.
class CByteWriter
{
public:
    // The stream is used without a null test here, so the caller has to rule out null first, as
    // SPictureParams::Write does.
    explicit CByteWriter(CStream* pStream) : m_pStream(pStream) {}
    void Bytes(const uint8_t* pBytes, int32_t iCount)
    {
        // A short write counts as a failure. The flag never returns to true, so later calls write
        // nothing and the caller can test Ok once at the end.
        if (m_bOk && m_pStream->Write(pBytes, iCount) != iCount)
            m_bOk = false;
    }
    void U8(uint8_t u) { Bytes(&u, 1); }
    void U32(uint32_t u)
    {
        // Shifting fixes the byte order whatever the host's: 0x11223344 goes out as 44 33 22 11.
        const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                                  static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
        Bytes(bytes, 4);
    }
    void I32(int32_t i) { U32(static_cast<uint32_t>(i)); }
    void Fail() { m_bOk = false; }
    bool Ok() const { return m_bOk; }

private:
    CStream* m_pStream;
    bool m_bOk = true;
};

class CByteReader
{
public:
    explicit CByteReader(CStream* pStream) : m_pStream(pStream) {}
    uint8_t U8()
    {
        uint8_t u = 0;
        // After a failure the stream is no longer touched and each later U8 returns 0, so a caller
        // may read on and check Ok once.
        if (m_bOk && m_pStream->Read(&u, 1) != 1)
            m_bOk = false;
        return u;
    }
    uint32_t U32()
    {
        uint8_t bytes[4] = {};
        if (m_bOk && m_pStream->Read(bytes, 4) != 4)
            m_bOk = false;
        // The casts come before the shifts because a uint8_t would be promoted to signed int, and
        // shifting by 24 could reach its sign bit.
        return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
               (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    void Fail() { m_bOk = false; }
    bool Ok() const { return m_bOk; }

private:
    CStream* m_pStream;
    bool m_bOk = true;
};
} // namespace

bool SPictureParams::Write(CStream* pStream) const
{
    if (pStream == nullptr)
        return false;
    CByteWriter out(pStream);
    // The leading byte tells Read which string form follows: 1 for wide text, 0 for narrow.
    const bool bWide = StrHandleIsWide(hFileName.Id());
    out.U8(bWide ? 1 : 0);
    if (out.Ok())
    {
        // The string helpers write to the stream directly and bypass the writer's flag, hence the
        // Ok test before them and the explicit Fail after them.
        const int32_t iWritten = bWide ? StreamWriteWString(pStream, StrHandleGetTextW(hFileName.Id()))
                                       : StreamWriteString(pStream, hFileName.Text());
        if (iWritten <= 0)
            out.Fail();
    }
    // This order is the stream format; Read takes the fields in the same sequence. From here to
    // the end the record is 40 bytes: six integers, four single bytes, the colour and two more
    // integers.
    for (const int32_t i : {iXPos, iYPos, iAncho, iAlto, iUPos, iVPos})
        out.I32(i);
    out.U8(bAlpha ? 1 : 0);
    out.U8(bAditivo ? 1 : 0);
    out.U8(transparency);
    out.U8(priority);
    out.U32(m_color);
    out.I32(iDXPos);
    out.I32(iDYPos);
    return out.Ok();
}

bool SPictureParams::Read(CStream* pStream)
{
    if (pStream == nullptr)
        return false;
    CByteReader in(pStream);
    const uint8_t uWide = in.U8();
    // The name and all later fields go into locals first, so a failed read leaves the record as it
    // was.
    StrHandle hName;
    if (in.Ok())
    {
        // Any flag other than 0 or 1 fails the record, since the form and length of the name would
        // be unknown.
        if (uWide == 1)
        {
            std::u16string text;
            if (!StreamReadWString(pStream, text))
                in.Fail();
            hName = StrHandle(std::u16string_view(text));
        }
        else if (uWide == 0)
        {
            std::string text;
            if (!StreamReadString(pStream, text))
                in.Fail();
            hName = StrHandle(std::string_view(text));
        }
        else
        {
            in.Fail();
        }
    }
    // Filled in Write's order: x, y, width, height, then u and v.
    int32_t aiBox[6];
    for (int32_t& i : aiBox)
        i = in.I32();
    // Any non-zero byte reads as true, although Write produces only 0 and 1.
    const bool bReadAlpha = in.U8() != 0;
    const bool bReadAditivo = in.U8() != 0;
    const uint8_t uTransparency = in.U8();
    const uint8_t uPriority = in.U8();
    const uint32_t uColor = in.U32();
    const int32_t iDX = in.I32();
    const int32_t iDY = in.I32();
    // One test covers every read above, because the reader remembers its first failure.
    if (!in.Ok())
        return false;
    hFileName = std::move(hName);
    iXPos = aiBox[0];
    iYPos = aiBox[1];
    iAncho = aiBox[2];
    iAlto = aiBox[3];
    iUPos = aiBox[4];
    iVPos = aiBox[5];
    bAlpha = bReadAlpha;
    bAditivo = bReadAditivo;
    transparency = uTransparency;
    priority = uPriority;
    m_color = uColor;
    iDXPos = iDX;
    iDYPos = iDY;
    return true;
}

#include "platform/Safeguards.h"
