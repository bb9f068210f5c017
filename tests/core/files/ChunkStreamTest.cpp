// Chunk streams and length-prefixed texts: exact bytes, nesting, round trips and damaged input.
#include "core/files/ChunkStream.h"
#include "core/files/LengthPrefixedString.h"
#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"

#include "FilesFixture.h"
#include "support/CaseNames.h"

#include <cstring>
#include <fstream>

namespace
{
// Exercises a format of nested chunks, each with a 32-bit id and size in front of its content, and
// of texts with a length in front. Writing tests use a disk file from the fixture, either
// comparing its raw bytes or seeking back to read it. Tests of damaged input put bytes together by
// hand with Le32 and wrap them in a memory stream through Over. ChunkStream and the text functions
// move the position of the same stream, so reads must follow the order of the writes.
class ChunkTest : public FilesTest
{
protected:
    /// A fresh read-write disk file.
    CRefPtr<CStream> NewFile()
    {
        m_path = m_dir.Path() / "chunks.bin";
        return CRefPtr<CStream>::Adopt(OpenDiskStream(m_path.c_str(), 0x07));
    }
    std::string FileBytes() const
    {
        // Reads through the standard library, so the check does not depend on the stream code that
        // wrote the file.
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path m_path;
};

/// A memory stream over some bytes.
CRefPtr<CStream> Over(std::string_view bytes)
{
    auto block = CRefPtr<CMemoryBlock>::Adopt(new CMemoryBlock);
    block->Alloc(static_cast<uint32_t>(bytes.size()));
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(block->GetData(), bytes.data(), bytes.size());
    return CRefPtr<CStream>::Adopt(new CMemoryStream(block.Get()));
}

std::string Le32(uint32_t v)
{
    // Shifting puts the low byte first whatever the host's byte order: 40 becomes 28 00 00 00 in
    // hex.
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

TEST_F(ChunkTest, WritesTheExactBytes)
{
    auto file = NewFile();
    ASSERT_TRUE(file);
    StreamWriteString(file.Get(), "config.sb");
    StreamWriteString(file.Get(), nullptr);
    StreamWriteWString(file.Get(), u"");
    ChunkStream chunks(file.Get());
    chunks.BeginWriteChunk(7);
    chunks.EndWriteChunk();
    chunks.BeginWriteChunk(1);
    chunks.BeginWriteChunk(2);
    chunks.EndWriteChunk();
    chunks.EndWriteChunk();
    // The name takes 2 bytes of length, 9 characters and a zero, 12 in all. The null text takes 3,
    // and the empty wide one 4 with its two-byte zero. An empty chunk is an 8-byte header, and a
    // chunk holding another is 16, since sizes include the header and all nested content.
    EXPECT_EQ(file->Tell(), 12u + 3 + 4 + 8 + 16);
    chunks.BeginWriteChunk(3); // the next sibling goes after the finished chunk
    chunks.EndWriteChunk();
    EXPECT_FALSE(chunks.Failed());
    // The stream is released before the file is opened a second time, so that nothing it may still
    // hold is left out of the comparison.
    file.Reset();

    // Lengths are given because the bytes contain zeros. The literal is split before "config"
    // because its c would otherwise be read as part of the hex escape.
    const std::string expected = std::string("\x0A\x00"
                                             "config.sb\x00",
                                             12) +
                                 std::string("\x01\x00\x00", 3) + std::string("\x01\x00\x00\x00", 4) +
                                 Le32(7) + Le32(8) + Le32(1) + Le32(16) + Le32(2) + Le32(8) + Le32(3) +
                                 Le32(8);
    EXPECT_EQ(FileBytes(), expected);
}

TEST_F(ChunkTest, NestedChunksAndTextsRoundTrip)
{
    const std::string narrow = "Caf\xE9 \"de la Paix\"";
    // The last character lies outside the basic plane and takes two UTF-16 units, so the length
    // must count units, not characters.
    const std::u16string wide = u"Ej\u00E9rcito \u20AC \U0001F3F0";
    auto file = NewFile();
    {
        ChunkStream chunks(file.Get());
        chunks.BeginWriteChunk(0xA100);
        StreamWriteString(file.Get(), narrow.c_str());
        chunks.BeginWriteChunk(0xA300);
        StreamWriteWString(file.Get(), wide.c_str());
        uint32_t value = 1234;
        file->Write(&value, 4);
        chunks.EndWriteChunk();
        StreamWriteString(file.Get(), "tail");
        chunks.EndWriteChunk();
        chunks.BeginWriteChunk(0xFFFFFFFFu);
        chunks.EndWriteChunk();
    }
    ASSERT_TRUE(file->Seek(STREAM_SEEK_SET, 0));

    ChunkStream chunks(file.Get());
    ASSERT_EQ(chunks.BeginReadChunk(), 0xA100u);
    EXPECT_EQ(StreamReadString(file.Get()), narrow);
    ASSERT_EQ(chunks.BeginReadChunk(), 0xA300u);
    std::u16string readWide;
    EXPECT_TRUE(StreamReadWString(file.Get(), readWide));
    EXPECT_EQ(readWide, wide);
    // The 4-byte number is still unread; true moves the position to the end of the chunk, where
    // "tail" begins.
    chunks.EndReadChunk(true); // skips the number
    EXPECT_EQ(StreamReadString(file.Get()), "tail");
    const uint32_t afterTail = file->Tell();
    // The content had been read to its end, so the next header follows even though the position is
    // not moved.
    chunks.EndReadChunk(false); // the position stays
    EXPECT_EQ(file->Tell(), afterTail);
    EXPECT_EQ(chunks.BeginReadChunk(), 0xFFFFFFFFu);
    chunks.EndReadChunk(true);
    EXPECT_FALSE(chunks.Failed());
}

TEST_F(ChunkTest, EndReadChunkSkipsWhatWasNotRead)
{
    auto stream = Over(Le32(5) + Le32(20) + std::string(12, 'x') + Le32(6) + Le32(8));
    ChunkStream chunks(stream.Get());
    ASSERT_EQ(chunks.BeginReadChunk(), 5u);
    char two[2];
    stream->Read(two, 2);
    // The position is 10, after the header and two bytes; the chunk's 20 bytes include its header,
    // so the skip goes to 20.
    chunks.EndReadChunk(true);
    EXPECT_EQ(stream->Tell(), 20u);
    EXPECT_EQ(chunks.BeginReadChunk(), 6u);
}

struct BadChunkCase
{
    const char* what;
    std::string bytes;
};

void PrintTo(const BadChunkCase& c, std::ostream* os)
{
    *os << c.what;
}

class BadChunkTable : public ::testing::TestWithParam<BadChunkCase>
{
};

// A reader that walks every chunk it finds, as file readers do, must end on any input.
TEST_P(BadChunkTable, FailsAndLeavesTheParent)
{
    auto stream = Over(GetParam().bytes);
    ChunkStream chunks(stream.Get());
    int visited = 0;
    chunks.BeginReadChunk();
    // The bound turns a reader that makes no progress, for instance on a size of 0, into a failed
    // test instead of an endless loop.
    while (stream->Tell() < chunks.CurrentChunkEnd() && visited < 100)
    {
        chunks.BeginReadChunk();
        chunks.EndReadChunk(true);
        ++visited;
    }
    chunks.EndReadChunk(true);
    EXPECT_LT(visited, 100) << GetParam().what;
    EXPECT_TRUE(chunks.Failed()) << GetParam().what;
    EXPECT_EQ(chunks.BeginReadChunk(), 0u);
}

// Sizes 0 and 7 cannot even cover the 8-byte header. In "past the parent" the inner chunk starts
// at 8 with size 20 and would end at 28, beyond the parent's end at 24, though the stream is long
// enough. In "huge size" 8 + 0xFFFFFFF8 wraps to 0 in 32 bits, so an end worked out that way would
// seem to fit.
INSTANTIATE_TEST_SUITE_P(
    Damage, BadChunkTable,
    ::testing::Values(BadChunkCase{"size 0", Le32(1) + Le32(40) + Le32(2) + Le32(0) + std::string(24, 'x')},
                      BadChunkCase{"size 7", Le32(1) + Le32(40) + Le32(2) + Le32(7) + std::string(24, 'x')},
                      BadChunkCase{"past the parent",
                                   Le32(1) + Le32(24) + Le32(2) + Le32(20) + std::string(20, 'x')},
                      BadChunkCase{"past the stream", Le32(1) + Le32(64) + Le32(2) + Le32(8)},
                      BadChunkCase{"short header", Le32(1) + Le32(12) + Le32(2)},
                      BadChunkCase{"huge size", Le32(1) + Le32(24) + Le32(2) + Le32(0xFFFFFFF8u) + Le32(0)}),
    SCaseNameFromPrint());

TEST(LengthPrefixedString, RefusesWhatCannotFitTheBuffer)
{
    std::string text = "unchanged";
    // The length is 257, low byte first, and counts the closing zero. The limit is 255 characters
    // and a zero, 256, so this is one too many.
    auto tooLong = Over(std::string("\x01\x01", 2) + std::string(257, 'a'));
    EXPECT_FALSE(StreamReadString(tooLong.Get(), text));
    // A failed read empties the target, so a caller cannot mistake the old text for a result.
    EXPECT_EQ(text, "");
    EXPECT_EQ(tooLong->Tell(), 2u); // nothing past the length was taken
    auto huge = Over(std::string("\xFF\xFF", 2) + std::string(600, 'a'));
    std::u16string wide = u"x";
    EXPECT_FALSE(StreamReadWString(huge.Get(), wide));
    EXPECT_EQ(wide, u"");

    auto noZero = Over(std::string("\x03\x00"
                                   "abc",
                                   5));
    EXPECT_FALSE(StreamReadString(noZero.Get(), text));
    // Even an empty text has length 1 for its zero, so a length of 0 is damage.
    auto zeroLength = Over(std::string("\x00\x00", 2));
    EXPECT_FALSE(StreamReadString(zeroLength.Get(), text));
    auto cut = Over(std::string("\x05\x00"
                                "ab",
                                4));
    EXPECT_FALSE(StreamReadString(cut.Get(), text));
    EXPECT_FALSE(StreamReadString(nullptr, text));
    // The zero need not be the last counted character: the text ends at the first one, and b and c
    // are consumed but dropped.
    auto inner = Over(std::string("\x04\x00"
                                  "a\0bc",
                                  6));
    EXPECT_TRUE(StreamReadString(inner.Get(), text));
    EXPECT_EQ(text, "a");
}

TEST_F(ChunkTest, TextsOfTheLimitRoundTripAndLongerOnesAreCut)
{
    const std::string longest(255, 'n');
    const std::u16string longestWide(255, u'\x00E9');
    auto file = NewFile();
    StreamWriteString(file.Get(), longest.c_str());
    StreamWriteWString(file.Get(), longestWide.c_str());
    StreamWriteString(file.Get(), std::string(300, 'm').c_str());
    StreamWriteWString(file.Get(), std::u16string(999, u'w').c_str());
    ASSERT_TRUE(file->Seek(STREAM_SEEK_SET, 0));
    EXPECT_EQ(StreamReadString(file.Get()), longest);
    EXPECT_EQ(StreamReadWString(file.Get()), longestWide);
    EXPECT_EQ(StreamReadString(file.Get()), std::string(255, 'm'));
    EXPECT_EQ(StreamReadWString(file.Get()), std::u16string(255, u'w'));
    // Ending exactly at the file's size shows that the cut texts were written with matching
    // lengths and left no stray characters behind.
    EXPECT_EQ(file->Tell(), file->Size());
}
} // namespace
