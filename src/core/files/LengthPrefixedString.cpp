// Length-prefixed narrow and wide texts.
#include "core/files/LengthPrefixedString.h"

#include "core/files/Stream.h"

namespace
{
// Stores a text as a little-endian 16-bit count of units, the units themselves and a zero unit,
// and reads that form back. One pair of templates serves char and char16_t, working byte by byte
// so that the layout does not depend on the machine's byte order. Both sides share the limit
// kStreamStringMax, which lets each use a fixed buffer on the stack.
template <typename Char> int32_t WriteText(CStream* stream, const Char* text)
{
    if (!stream)
        return 0;
    size_t length = 0;
    while (text && length < kStreamStringMax - 1u && text[length] != 0)
        ++length;
    // The count includes the zero: u"AB" is stored as 3, giving the bytes 03 00, then 41 00 42 00
    // 00 00.
    const auto stored = static_cast<uint16_t>(length + 1);
    const uint8_t header[2] = {static_cast<uint8_t>(stored & 0xFF), static_cast<uint8_t>(stored >> 8)};
    stream->Write(header, sizeof(header));

    // Filled with zeros, so the terminator is already in place after the copied units.
    uint8_t body[kStreamStringMax * sizeof(Char)] = {};
    for (size_t i = 0; i < length; ++i)
        for (size_t b = 0; b < sizeof(Char); ++b)
            body[i * sizeof(Char) + b] = static_cast<uint8_t>(static_cast<uint32_t>(text[i]) >> (8 * b));
    return stream->Write(body, static_cast<int32_t>(stored * sizeof(Char)));
}

template <typename Char> bool ReadText(CStream* stream, std::basic_string<Char>& out)
{
    out.clear();
    uint8_t header[2];
    if (!stream || stream->Read(header, sizeof(header)) != sizeof(header))
        return false;
    const uint32_t stored = header[0] | (header[1] << 8);
    // Tested before the body is read, since a count above the limit would overrun the buffer.
    if (stored == 0 || stored > kStreamStringMax)
        return false;
    uint8_t body[kStreamStringMax * sizeof(Char)];
    const auto bytes = static_cast<int32_t>(stored * sizeof(Char));
    if (stream->Read(body, bytes) != bytes)
        return false;
    // All stored units have been read by now, so the stream stands after the text even when a zero
    // comes early.
    for (uint32_t i = 0; i < stored; ++i)
    {
        uint32_t unit = 0;
        for (size_t b = 0; b < sizeof(Char); ++b)
            unit |= static_cast<uint32_t>(body[i * sizeof(Char) + b]) << (8 * b);
        if (unit == 0)
            return true;
        out += static_cast<Char>(unit);
    }
    out.clear();
    return false;
}
} // namespace

int32_t StreamWriteString(CStream* stream, const char* text)
{
    return WriteText(stream, text);
}

int32_t StreamWriteWString(CStream* stream, const char16_t* text)
{
    return WriteText(stream, text);
}

bool StreamReadString(CStream* stream, std::string& out)
{
    return ReadText(stream, out);
}

bool StreamReadWString(CStream* stream, std::u16string& out)
{
    return ReadText(stream, out);
}

std::string StreamReadString(CStream* stream)
{
    std::string text;
    ReadText(stream, text);
    return text;
}

std::u16string StreamReadWString(CStream* stream)
{
    std::u16string text;
    ReadText(stream, text);
    return text;
}

#include "platform/Safeguards.h"
