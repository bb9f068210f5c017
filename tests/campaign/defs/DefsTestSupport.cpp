// Helpers of the campaign definition tests.
#include "defs/DefsTestSupport.h"

// Builds converter chunks in memory and loads them back. Entries are grouped by context into
// sub-chunks inside chunk 1, the finished bytes are copied out of the builder and wrapped in a
// stream, and the converter reads them once the outer chunk has been opened.
CDefsFileBuilder& CDefsFileBuilder::ContextSubChunk(uint32_t uContext,
                                                    const std::vector<SConverterEntry>& entries)
{
    Begin(uContext).U32(static_cast<uint32_t>(entries.size()));
    for (const SConverterEntry& entry : entries)
        U32(entry.uIdx).Text(entry.pszName);
    return End();
}

CDefsFileBuilder& CDefsFileBuilder::Converter(const std::vector<SConverterEntry>& entries)
{
    Begin(1);
    // Only neighbouring entries share a sub-chunk. Contexts 5, 5, 1, 5 give three sub-chunks, the
    // last one again for 5, so the entries reach the reader in the order given.
    for (size_t i = 0; i < entries.size();)
    {
        std::vector<SConverterEntry> run;
        const uint32_t uContext = entries[i].uContext;
        while (i < entries.size() && entries[i].uContext == uContext)
            run.push_back(entries[i++]);
        ContextSubChunk(uContext, run);
    }
    Empty(14);
    return End();
}

bool LoadConverterEntries(svcIdxDefsConverter& converter, const std::vector<SConverterEntry>& entries)
{
    CDefsFileBuilder file;
    file.Converter(entries);
    const CRefPtr<CStream> stream = StreamOver(file.Bytes());
    ChunkStream chunks(stream.Get());
    // The converter expects chunk 1 to be open already, since its reader starts at the first
    // sub-chunk.
    chunks.BeginReadChunk();
    return converter.LoadFromChunk(chunks, stream.Get());
}

CRefPtr<CStream> StreamOver(std::string_view bytes)
{
    return CRefPtr<CStream>::Adopt(new CByteStream(bytes.data(), bytes.size()));
}

std::string Le32(uint32_t value)
{
    // The low byte goes first whatever the host's byte order: 0x0102 gives 02 01 00 00.
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

#include "platform/Safeguards.h"
