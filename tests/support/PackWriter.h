// Writes small zip packs for tests, benchmarks and fuzz seeds, with the offsets of every record so that
// tests can damage them on purpose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SBuiltPack
{
    std::string sBytes;
    std::vector<size_t> vLocalOffsets;   ///< of each entry's local header, in the order added
    std::vector<size_t> vCentralOffsets; ///< of each entry's central header
    size_t uEndOffset = 0;               ///< of the end record
};

class PackWriter
{
public:
    /// Adds an entry: deflated (raw deflate) or stored.
    PackWriter& Add(std::string_view name, std::string_view data, bool deflate = true);
    /// Adds an entry with a method the reader does not know; the data is stored as given.
    PackWriter& AddWithMethod(std::string_view name, std::string_view data, uint16_t method);
    /// A comment after the end record.
    PackWriter& Comment(std::string_view comment);

    /// The archive, with every byte XORed with xorKey (0 for a plain zip).
    SBuiltPack Build(uint8_t xorKey = 0) const;
    /// Builds and writes the archive; returns the path.
    std::filesystem::path WriteTo(const std::filesystem::path& path, uint8_t xorKey = 0) const;

    /// Raw deflate of some bytes at the best level.
    static std::string Deflate(std::string_view data);

private:
    struct SEntry
    {
        std::string sName;
        std::string sStored; ///< the bytes as they lie in the archive
        uint16_t uMethod;
        uint32_t uSize;
        uint32_t uCrc;
    };
    static void PutSharedFields(std::string& out, const SEntry& entry);

    std::vector<SEntry> m_vEntries;
    std::string m_sComment;
};

/// Little-endian writes into a byte string at an offset (for patching built packs).
void PokeLe16(std::string& bytes, size_t offset, uint16_t value);
void PokeLe32(std::string& bytes, size_t offset, uint32_t value);
