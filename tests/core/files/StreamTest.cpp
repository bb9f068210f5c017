// Memory and disk streams: reads at the edges, seeks, whole-contents blocks and the open modes.
#include "core/files/ByteViewStream.h"
#include "core/files/DiskStream.h"
#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"

#include "FilesFixture.h"
#include "support/CaseNames.h"

#include <cstring>
#include <fstream>

namespace
{
// Adopt takes over the reference that new created, so the returned pointer is the block's single
// owner.
CRefPtr<CMemoryBlock> BlockOf(std::string_view bytes)
{
    auto block = CRefPtr<CMemoryBlock>::Adopt(new CMemoryBlock);
    EXPECT_TRUE(block->Alloc(static_cast<uint32_t>(bytes.size())));
    // Alloc(0) leaves GetData() null, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(block->GetData(), bytes.data(), bytes.size());
    return block;
}

// Binary mode keeps line endings as they are. A file that cannot be opened gives an empty string,
// and a stream still writing to the path has to be closed first so that its data has reached the
// file.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MemoryStream, ReadsUpToTheEndAndClampsSeeks)
{
    auto block = BlockOf("abcdef");
    auto stream = CRefPtr<CMemoryStream>::Adopt(new CMemoryStream(block.Get()));
    char buffer[8] = {};
    // Two before the end of six bytes is position 4, which leaves "ef" to read.
    EXPECT_TRUE(stream->Seek(STREAM_SEEK_END, -2));
    EXPECT_EQ(stream->Read(buffer, 8), 2); // across the end: only what remains
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_TRUE(stream->AtEnd());
    EXPECT_EQ(stream->Read(buffer, 8), 0);
    EXPECT_EQ(stream->Read(buffer, -1), 0);

    // Seeks outside the contents succeed and stop at the nearest edge: -5 becomes 0 and 100
    // becomes 6, the size.
    EXPECT_TRUE(stream->Seek(STREAM_SEEK_SET, -5));
    EXPECT_EQ(stream->Tell(), 0u);
    EXPECT_TRUE(stream->Seek(STREAM_SEEK_CUR, 100));
    EXPECT_EQ(stream->Tell(), 6u);
    EXPECT_TRUE(stream->Seek(STREAM_SEEK_SET, 2));
    // 3 is none of the three seek origins. The call is refused and the position stays at 2.
    EXPECT_FALSE(stream->Seek(3, 0));
    EXPECT_EQ(stream->Tell(), 2u);

    // The refused write must not move the position either: the next read still returns 'c', the
    // byte at index 2.
    EXPECT_EQ(stream->Write("zz", 2), 0);
    EXPECT_EQ(stream->Read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 'c');
}

TEST(MemoryStream, GetBlockSharesItsOwnBlock)
{
    auto block = BlockOf("xyz");
    auto stream = CRefPtr<CMemoryStream>::Adopt(new CMemoryStream(block.Get()));
    // AddRef returns the new count, so it serves as a probe here; the Release after it restores
    // the count to 2.
    EXPECT_EQ(block->AddRef(), 3); // ours, the stream's, this one
    block->Release();
    // GetBlock hands out a reference that the caller owns, hence Adopt. The count is now 3, and
    // the next probe reads 4.
    auto shared = CRefPtr<CMemoryBlock>::Adopt(stream->GetBlock());
    EXPECT_EQ(shared.Get(), block.Get());
    EXPECT_EQ(block->AddRef(), 4);
    block->Release();
    // With the stream gone, the block has to live on through the remaining references.
    stream.Reset();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(shared->GetData()), shared->GetSize()), "xyz");
}

TEST(ByteViewStream, ReadsTheBorrowedBytesInPlaceAndSeeksWithinThem)
{
    char bytes[] = "abcdef";
    // The array has seven characters with its terminator; a length of 6 leaves the terminator out.
    // The stream only borrows the array, so the array has to outlive it.
    auto stream = CRefPtr<CByteViewStream>::Adopt(new CByteViewStream(bytes, 6));
    EXPECT_EQ(stream->Size(), 6u);
    char buffer[8] = {};
    bytes[0] = 'A'; // no copy: a change to the bytes shows through
    EXPECT_EQ(stream->Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "Ab");
    EXPECT_TRUE(stream->Seek(STREAM_SEEK_END, -1));
    EXPECT_EQ(stream->Read(buffer, 8), 1); // across the end: only what remains
    EXPECT_EQ(buffer[0], 'f');
    EXPECT_EQ(stream->Read(buffer, 8), 0);
    EXPECT_EQ(stream->Read(buffer, -1), 0);

    // Unlike CMemoryStream, this stream refuses a seek outside its bytes instead of clamping it.
    // The position stays at 6, the end, where even one step forward is too far.
    EXPECT_FALSE(stream->Seek(STREAM_SEEK_SET, -1));
    EXPECT_FALSE(stream->Seek(STREAM_SEEK_CUR, 1));
    EXPECT_FALSE(stream->Seek(3, 0));
    EXPECT_EQ(stream->Tell(), 6u);
    EXPECT_TRUE(stream->Seek(STREAM_SEEK_CUR, -4));
    EXPECT_EQ(stream->Write("zz", 2), 0);
    EXPECT_EQ(stream->Tell(), 2u);

    // The block holds the bytes from the start, although the position is 2, and taking it does not
    // move the position.
    auto block = CRefPtr<CMemoryBlock>::Adopt(stream->GetBlock());
    ASSERT_TRUE(block);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block->GetData()), block->GetSize()), "Abcdef");
    EXPECT_EQ(stream->Tell(), 2u);

    // A null pointer makes the view empty whatever length is passed with it, so nothing is read
    // through it.
    auto empty = CRefPtr<CByteViewStream>::Adopt(new CByteViewStream(nullptr, 5));
    EXPECT_EQ(empty->Size(), 0u);
    EXPECT_EQ(empty->Read(buffer, 1), 0);
}

TEST(MemoryBlock, AllocKeepsStorageOfTheSameSize)
{
    CMemoryBlock block;
    EXPECT_TRUE(block.Alloc(16));
    uint8_t* data = block.GetData();
    // Asking for the same size again has to keep the storage, so pointers into it stay valid.
    EXPECT_TRUE(block.Alloc(16));
    EXPECT_EQ(block.GetData(), data);
    EXPECT_TRUE(block.Alloc(0));
    EXPECT_EQ(block.GetData(), nullptr);
    EXPECT_EQ(block.GetSize(), 0u);
}

TEST(DiskStream, GetBlockLeavesThePositionAndEmptyFilesGiveEmptyBlocks)
{
    TempDir dir;
    const auto path = dir.Write("data.bin", "0123456789");
    auto stream = CRefPtr<CStream>::Adopt(OpenDiskStream(path.c_str(), FILE_MODE_READ));
    ASSERT_TRUE(stream);
    // Position 4 is neither the start nor the end, so a GetBlock or Size that moved the position
    // without restoring it would show up below.
    ASSERT_TRUE(stream->Seek(STREAM_SEEK_SET, 4));
    auto block = CRefPtr<CMemoryBlock>::Adopt(stream->GetBlock());
    ASSERT_TRUE(block);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block->GetData()), block->GetSize()), "0123456789");
    EXPECT_EQ(stream->Tell(), 4u);
    EXPECT_EQ(stream->Size(), 10u);
    EXPECT_EQ(stream->Tell(), 4u);

    const auto empty = dir.Write("empty.bin", "");
    auto emptyStream = CRefPtr<CStream>::Adopt(OpenDiskStream(empty.c_str(), FILE_MODE_READ));
    auto emptyBlock = CRefPtr<CMemoryBlock>::Adopt(emptyStream->GetBlock());
    // An empty file still gives a block, of size 0, and not a null pointer.
    ASSERT_TRUE(emptyBlock);
    EXPECT_EQ(emptyBlock->GetSize(), 0u);
}

TEST(DiskStream, ReadThenWriteOnOneFile)
{
    TempDir dir;
    const auto path = dir.Write("rw.bin", "abcdef");
    auto stream = CRefPtr<CStream>::Adopt(OpenDiskStream(path.c_str(), FILE_MODE_READ | FILE_MODE_WRITE));
    ASSERT_TRUE(stream);
    char buffer[2];
    EXPECT_EQ(stream->Read(buffer, 2), 2);
    // Standard C streams need a seek or flush between reading and writing. The caller makes none
    // here, so the switch, in both directions, is left to the stream. Both share one position:
    // read 0 to 2, write 2 to 4, read 4 to 6.
    EXPECT_EQ(stream->Write("XY", 2), 2);
    EXPECT_EQ(stream->Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_FALSE(stream->Seek(7, 0));
    stream.Reset();
    EXPECT_EQ(FileText(path), "abXYef");
}

// One row of the open mode table: the flags, whether the file exists beforehand, and what has to
// follow.
struct ModeCase
{
    uint32_t mode;
    bool existsBefore;
    // When false, the remaining expectations of the row are not looked at.
    bool opens;
    bool readable; ///< the old contents can be read
    bool writable;
    const char* after; ///< file contents after writing "new"
};

// The suffix keeps rows with the same mode apart: 0x06 gives "Mode6 Existing" and "Mode6 New".
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << "Mode" << std::hex << c.mode << (c.existsBefore ? " Existing" : " New");
}

class OpenModeTable : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(OpenModeTable, SelectsTheFileMode)
{
    const ModeCase& c = GetParam();
    TempDir dir;
    const auto path = dir.Path() / "file.bin";
    if (c.existsBefore)
        dir.Write("file.bin", "old");
    auto stream = CRefPtr<CStream>::Adopt(OpenDiskStream(path.c_str(), c.mode));
    ASSERT_EQ(static_cast<bool>(stream), c.opens);
    if (!stream)
    {
        // A failed open must neither create the file nor remove it.
        EXPECT_EQ(std::filesystem::exists(path), c.existsBefore);
        return;
    }
    char buffer[3] = {};
    // A mode that empties the file on opening counts as not readable too, because fewer than three
    // bytes come back.
    EXPECT_EQ(stream->Read(buffer, 3) == 3, c.readable);
    // Back to the start, so that "new" replaces "old" instead of following it.
    ASSERT_TRUE(stream->Seek(STREAM_SEEK_SET, 0));
    EXPECT_EQ(stream->Write("new", 3) == 3, c.writable);
    // Closing the stream gets the written bytes into the file before it is read back.
    stream.Reset();
    EXPECT_EQ(FileText(path), c.after);
}

// 0x06 and 0x07 drop the old contents, and 0x06 also creates a missing file. 0x03 keeps the
// contents and allows writing, but the file has to exist. 0x05, 0x41 and 0x00 can only read, so
// "old" survives the attempt to write.
INSTANTIATE_TEST_SUITE_P(Modes, OpenModeTable,
                         ::testing::Values(ModeCase{0x06, true, true, false, true, "new"},
                                           ModeCase{0x06, false, true, false, true, "new"},
                                           ModeCase{0x07, true, true, false, true, "new"},
                                           ModeCase{0x03, true, true, true, true, "new"},
                                           ModeCase{0x03, false, false, false, false, ""},
                                           ModeCase{0x05, true, true, true, false, "old"},
                                           ModeCase{0x41, true, true, true, false, "old"},
                                           ModeCase{0x00, true, true, true, false, "old"},
                                           ModeCase{0x01, false, false, false, false, ""}),
                         SCaseNameFromPrint());
} // namespace
