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
