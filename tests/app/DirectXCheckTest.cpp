// The DirectX check: codes and texts from the provider, and the warning box for anything older than 9.0c.
#include "app/DirectXCheck.h"

#include "platform/system/DirectXVersion.h"
#include "platform/system/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Sets the DirectX version the platform reports, then checks what GetDirectXVersion returns and
// whether CheckDirectXVersion passes or shows a box. The reported version is process-wide, so
// TearDown resets it for the next test. The recorder member collects the boxes, letting a test
// read their caption and text.
class DirectXCheckTest : public ::testing::Test
{
protected:
    void TearDown() override { platform::ResetDirectXVersion(); }

    platform::MessageBoxRecorder m_boxes;
};

TEST_F(DirectXCheckTest, CodeAndTextFollowTheProvider)
{
    // The code packs major, minor and letter number: 10.1 gives 0xA0100 and 9.0c gives 0x90003. A
    // space counts as letter 0 and is not printed, while an upper-case C counts as c but keeps its
    // case in the text.
    const struct
    {
        platform::DirectXVersion version;
        uint32_t uCode;
        const char* text;
        bool bPasses;
    } kCases[] = {
        {{9, 0, 'c'}, 0x90003, "9.0c", true}, {{9, 0, 'b'}, 0x90002, "9.0b", false},
        {{9, 0, ' '}, 0x90000, "9.0", false}, {{10, 1, ' '}, 0xA0100, "10.1", true},
        {{9, 0, 'C'}, 0x90003, "9.0C", true}, {{8, 1, 'a'}, 0x80101, "8.1a", false},
    };
    for (const auto& c : kCases)
    {
        platform::SetDirectXVersion(&c.version);
        uint32_t uCode = 0;
        char szText[10] = {};
        EXPECT_EQ(GetDirectXVersion(&uCode, szText, sizeof(szText)), DXVERSION_OK);
        EXPECT_EQ(uCode, c.uCode) << c.text;
        EXPECT_STREQ(szText, c.text);
        EXPECT_EQ(CheckDirectXVersion(), c.bPasses) << c.text;
    }
}

TEST_F(DirectXCheckTest, NineOhBShowsTheWarningNamingItsVersion)
{
    const platform::DirectXVersion version{9, 0, 'b'};
    platform::SetDirectXVersion(&version);
    EXPECT_FALSE(CheckDirectXVersion());
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].caption, "DirectX ERRONEOUS VERSION");
    EXPECT_EQ(m_boxes.Boxes()[0].text, "DirectX 9.0b installed");
    EXPECT_EQ(m_boxes.Boxes()[0].uType, 0x30u);
}

TEST_F(DirectXCheckTest, NoAnswerFailsWithAnEmptyVersion)
{
    platform::SetDirectXVersion(nullptr);
    // Stale values on purpose, to prove that a failed query overwrites both outputs.
    uint32_t uCode = 7;
    char szText[10] = "old";
    EXPECT_LT(GetDirectXVersion(&uCode, szText, sizeof(szText)), 0);
    EXPECT_EQ(uCode, 0u);
    EXPECT_STREQ(szText, "");

    EXPECT_FALSE(CheckDirectXVersion());
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    // Two spaces, because the empty version text stands between them.
    EXPECT_EQ(m_boxes.Boxes()[0].text, "DirectX  installed");
}

TEST_F(DirectXCheckTest, TheTextIsCutToItsCapacity)
{
    // The full text would be 123456.654321z; a buffer of 6 keeps five characters and the
    // terminator.
    const platform::DirectXVersion version{123456, 654321, 'z'};
    platform::SetDirectXVersion(&version);
    char szText[6] = {};
    EXPECT_EQ(GetDirectXVersion(nullptr, szText, sizeof(szText)), DXVERSION_OK);
    EXPECT_STREQ(szText, "12345");
    EXPECT_TRUE(CheckDirectXVersion());
}
} // namespace
