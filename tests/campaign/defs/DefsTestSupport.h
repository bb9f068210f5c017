// Helpers of the campaign definition tests: a string table per test and a writer of definitions files.
#pragma once

#include "campaign/defs/DefStream.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "core/files/ByteStream.h"
#include "core/files/ChunkStream.h"
#include "core/runtime/RefCounted.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DefsTest : public ::testing::Test
{
protected:
    SStringTableScope m_Strings;
};

/// One converter entry.
struct SConverterEntry
{
    uint32_t uContext;
    uint32_t uIdx;
    const char* pszName;
};

/// Writes definitions files chunk by chunk.
class CDefsFileBuilder final
{
public:
    CDefsFileBuilder() : m_Chunks(&m_Stream), m_Writer(&m_Stream) {}

    CDefsFileBuilder& Begin(uint32_t uId)
    {
        m_Chunks.BeginWriteChunk(uId);
        return *this;
    }
    CDefsFileBuilder& End()
    {
        m_Chunks.EndWriteChunk();
        return *this;
    }
    CDefsFileBuilder& U32(uint32_t value)
    {
        m_Writer.WriteU32(value);
        return *this;
    }
    CDefsFileBuilder& Text(const char* pszText)
    {
        m_Writer.WriteText(StrHandle(pszText));
        return *this;
    }
    CDefsFileBuilder& Raw(std::string_view bytes)
    {
        m_Stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        return *this;
    }
    /// A whole chunk with no payload.
    CDefsFileBuilder& Empty(uint32_t uId) { return Begin(uId).End(); }
    /// Chunk 1: one sub-chunk per run of entries of one context, then sub-chunk 14.
    CDefsFileBuilder& Converter(const std::vector<SConverterEntry>& entries);
    /// The entries of one context as a sub-chunk, without the chunk around it.
    CDefsFileBuilder& ContextSubChunk(uint32_t uContext, const std::vector<SConverterEntry>& entries);
    /// One record in its own layout.
    template <class T> CDefsFileBuilder& Record(const T& record)
    {
        record.Write(m_Writer);
        return *this;
    }
    /// A chunk of a kind: the count and each record in its own layout.
    template <class T> CDefsFileBuilder& Records(uint32_t uChunk, const std::vector<const T*>& records)
    {
        Begin(uChunk).U32(static_cast<uint32_t>(records.size()));
        for (const T* pRecord : records)
            pRecord->Write(m_Writer);
        return End();
    }

    std::string Bytes() const
    {
        const auto& bytes = m_Stream.Bytes();
        return std::string(bytes.begin(), bytes.end());
    }

private:
    CByteStream m_Stream;
    ChunkStream m_Chunks;
    CDefWriter m_Writer;
};

/// Writes the record and reads it back into a new one; null when the reader fails or leaves bytes. The
/// bytes written go to pBytes when given.
template <class T> std::unique_ptr<T> RoundTrip(const T& record, std::string* pBytes = nullptr)
{
    CByteStream stream;
    CDefWriter writer(&stream);
    record.Write(writer);
    if (pBytes != nullptr)
        *pBytes = std::string(stream.Bytes().begin(), stream.Bytes().end());
    stream.Seek(STREAM_SEEK_SET, 0);
    CDefReader reader(&stream, stream.Size());
    auto pBack = std::make_unique<T>();
    if (!pBack->Read(reader) || reader.Remaining() != 0)
        return nullptr;
    return pBack;
}

/// Loads a converter chunk of the entries into the converter.
bool LoadConverterEntries(svcIdxDefsConverter& converter, const std::vector<SConverterEntry>& entries);

/// Gives a service (or the locator) the payload that write puts out, as one chunk of its kind.
template <class TReader, class TWrite> bool LoadPayload(TReader& reader, TWrite write)
{
    CByteStream stream;
    CDefWriter writer(&stream);
    write(writer);
    stream.Seek(STREAM_SEEK_SET, 0);
    CDefReader defReader(&stream, stream.Size());
    return reader.LoadFromChunk(defReader);
}

/// A stream over bytes, with one reference held.
CRefPtr<CStream> StreamOver(std::string_view bytes);
std::string Le32(uint32_t value);
