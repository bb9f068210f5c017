// The test pack writer.
#include "support/PackWriter.h"

#include "core/strings/Crc32.h"

#include <zlib.h>

#include <fstream>

namespace
{
// Builds zip archives in memory, byte by byte in little-endian order. Add and AddWithMethod keep
// each entry's stored bytes with the size and CRC of its original data; Build then writes the
// local headers with their data, the central directory and the end record, noting where each
// record starts. WriteTo saves the result of Build to disk. The Poke functions overwrite fields in
// a finished pack at such offsets.
void PutLe16(std::string& out, uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void PutLe32(std::string& out, uint32_t value)
{
    PutLe16(out, static_cast<uint16_t>(value & 0xFFFF));
    PutLe16(out, static_cast<uint16_t>(value >> 16));
}

// One fixed stamp for all entries, so the time of the run never changes the bytes. Written low
// half first, the time comes before the date, as zip headers want it.
constexpr uint32_t kDosDateTime = 0x5A214C00; // 2025-01-01 09:32:00
} // namespace

// Overwrites two bytes in place and never grows the string, so offset + 1 must lie inside it.
// 0x1234 is stored as 34 12.
void PokeLe16(std::string& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PokeLe32(std::string& bytes, size_t offset, uint32_t value)
{
    PokeLe16(bytes, offset, static_cast<uint16_t>(value & 0xFFFF));
    PokeLe16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

std::string PackWriter::Deflate(std::string_view data)
{
    // Zeroed allocator fields make zlib use its own default allocation.
    z_stream stream{};
    // Negative window bits give raw deflate without the zlib header and checksum, the form zip
    // method 8 expects.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single Z_FINISH call below has room to end
    // the stream; the string is then cut to what was written.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

PackWriter& PackWriter::Add(std::string_view name, std::string_view data, bool deflate)
{
    // Method 8 means deflated and 0 stored. Size and CRC come from the data before compression, as
    // a reader checks them after unpacking.
    m_vEntries.push_back({std::string(name), deflate ? Deflate(data) : std::string(data),
                          static_cast<uint16_t>(deflate ? 8 : 0), static_cast<uint32_t>(data.size()),
                          Crc32(data.data(), data.size())});
    return *this;
}

PackWriter& PackWriter::AddWithMethod(std::string_view name, std::string_view data, uint16_t method)
{
    m_vEntries.push_back({std::string(name), std::string(data), method, static_cast<uint32_t>(data.size()),
                          Crc32(data.data(), data.size())});
    return *this;
}

PackWriter& PackWriter::Comment(std::string_view comment)
{
    m_sComment = comment;
    return *this;
}

// From the flags to the extra field length, local and central headers hold the same fields.
void PackWriter::PutSharedFields(std::string& out, const SEntry& entry)
{
    // No flag bits: the CRC and sizes stand in the header itself, so no data descriptor follows
    // the data.
    PutLe16(out, 0); // flags
    PutLe16(out, entry.uMethod);
    PutLe32(out, kDosDateTime);
    PutLe32(out, entry.uCrc);
    PutLe32(out, static_cast<uint32_t>(entry.sStored.size()));
    PutLe32(out, entry.uSize);
    PutLe16(out, static_cast<uint16_t>(entry.sName.size()));
    PutLe16(out, 0); // extra
}

SBuiltPack PackWriter::Build(uint8_t xorKey) const
{
    SBuiltPack pack;
    std::string& out = pack.sBytes;
    for (const SEntry& entry : m_vEntries)
    {
        // Taken before the signature is written; the central directory below repeats this offset
        // to lead a reader to the local header.
        pack.vLocalOffsets.push_back(out.size());
        PutLe32(out, 0x04034b50);
        PutLe16(out, 20); // version needed
        PutSharedFields(out, entry);
        out += entry.sName;
        out += entry.sStored;
    }
    const size_t directoryStart = out.size();
    for (size_t i = 0; i < m_vEntries.size(); ++i)
    {
        const SEntry& entry = m_vEntries[i];
        pack.vCentralOffsets.push_back(out.size());
        PutLe32(out, 0x02014b50);
        PutLe16(out, 20); // made by
        PutLe16(out, 20); // needed
        PutSharedFields(out, entry);
        PutLe16(out, 0); // comment
        PutLe16(out, 0); // disk
        PutLe16(out, 0); // internal attributes
        PutLe32(out, 0); // external attributes
        PutLe32(out, static_cast<uint32_t>(pack.vLocalOffsets[i]));
        out += entry.sName;
    }
    // One stored entry "a" holding "hi" takes 30 + 1 + 2 = 33 bytes, its central header 46 + 1 =
    // 47, so the end record starts at 80 and the directory size is 80 - 33 = 47.
    pack.uEndOffset = out.size();
    PutLe32(out, 0x06054b50);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, static_cast<uint16_t>(m_vEntries.size()));
    PutLe16(out, static_cast<uint16_t>(m_vEntries.size()));
    PutLe32(out, static_cast<uint32_t>(pack.uEndOffset - directoryStart));
    PutLe32(out, static_cast<uint32_t>(directoryStart));
    PutLe16(out, static_cast<uint16_t>(m_sComment.size()));
    out += m_sComment;
    // Done last, over the whole archive and its comment. Lengths and offsets stay valid, but
    // values poked into a keyed pack must be XORed by the caller.
    if (xorKey != 0)
        for (char& c : out)
            c = static_cast<char>(c ^ static_cast<char>(xorKey));
    return pack;
}

std::filesystem::path PackWriter::WriteTo(const std::filesystem::path& path, uint8_t xorKey) const
{
    std::filesystem::create_directories(path.parent_path());
    const SBuiltPack pack = Build(xorKey);
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // path is returned. Binary mode keeps newline bytes unchanged.
    std::ofstream(path, std::ios::binary)
        .write(pack.sBytes.data(), static_cast<std::streamsize>(pack.sBytes.size()));
    return path;
}
