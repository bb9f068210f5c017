// The CRC-32 agrees with zlib's on the same bytes.
#include "core/strings/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

TEST(Crc32, MatchesZlib)
{
    std::string all;
    for (int i = 0; i < 1000; ++i)
        all += static_cast<char>(i * 7 + 3);
    for (const std::string& text : {std::string(), std::string("a"), std::string("123456789"), all})
    {
        const auto* bytes = reinterpret_cast<const Bytef*>(text.data());
        EXPECT_EQ(Crc32(text.data(), text.size()), crc32(0, bytes, static_cast<uInt>(text.size())));
    }
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u); // the standard check value
}

TEST(Crc32, RunsOfEveryLengthAndAlignmentMatchZlib)
{
    // Long runs take a faster path in 64- and 16-byte steps; lengths around those steps and unaligned
    // starts must all agree, and so must a run continued from a CRC in progress.
    std::vector<uint8_t> bytes(4096 + 8);
    uint32_t state = 99;
    for (uint8_t& b : bytes)
    {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    for (size_t offset = 0; offset < 4; ++offset)
    {
        for (size_t size = 0; size <= 300; ++size)
        {
            const uint8_t* data = bytes.data() + offset;
            ASSERT_EQ(Crc32(data, size), crc32(0, data, static_cast<uInt>(size))) << offset << " " << size;
            ASSERT_EQ(Crc32Update(0x12345678u, data, size), crc32(0x12345678u, data, static_cast<uInt>(size)))
                << offset << " " << size;
        }
    }
    EXPECT_EQ(Crc32(bytes.data() + 1, 4096), crc32(0, bytes.data() + 1, 4096));
}

TEST(Crc32, UpdatingInPiecesEqualsOnePass)
{
    const std::string text = "The quick brown fox";
    const uint32_t whole = Crc32(text.data(), text.size());
    const uint32_t pieces = Crc32Update(Crc32(text.data(), 4), text.data() + 4, text.size() - 4);
    EXPECT_EQ(whole, pieces);

    std::vector<uint32_t> table(256);
    BuildCrc32Table(table.data());
    EXPECT_EQ(table[1], 0x77073096u);
    EXPECT_EQ(table[255], GetCrc32Table()[255]);
}
