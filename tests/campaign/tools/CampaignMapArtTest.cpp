// The map's baked art on a map of two land provinces over a sea: black inside a province (its owner's colour
// alone), light seams where land meets land, brighter ones on the coast, the sea tinted, and each name added
// at its place, moved inside the picture at an edge; a name off its province or of no province fails.
#include "FontSetter.h"
#include "MapArt.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/Safeguards.h"

namespace
{
// Cells of 10 world units; a picture of 80 x 40 texels gives each cell 10 x 10 texels, row 0 the north.
const char* const kMap = "CELL 10\nLEGEND\na ALFA\nb BETA\ns SUR\nMAP\naaaabbbb\naaaabbbb\nssssssss\nssssssss\n";

class CampaignMapArtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<std::string> errors;
        ASSERT_TRUE(ParseMapSource("mapa.txt", kMap, m_Map, errors)) << errors.front();
    }

    /// A name is a block of `kBlock` texels, fully covered, whatever its text and size.
    static bool Block(const std::string&, int32_t, SMapArtText& out)
    {
        out.width = out.height = kBlock;
        out.pixels.assign(kBlock * kBlock, 255);
        return true;
    }

    bool Paint(const std::vector<SMapArtLabel>& labels, std::vector<std::string>& errors)
    {
        return PaintMapArt(m_Map, {"SUR"}, labels, Block, 80, 40, m_Picture, errors);
    }

    std::array<uint8_t, 4> Texel(int32_t x, int32_t y) const
    {
        const uint8_t* p = &m_Picture.rgba[static_cast<size_t>(y * m_Picture.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    static std::array<uint8_t, 4> Colour(const uint8_t (&c)[3]) { return {c[0], c[1], c[2], 255}; }

    static constexpr int32_t kBlock = 3;
    SMapSource m_Map;
    SMapArtPicture m_Picture;
};

TEST_F(CampaignMapArtTest, SeamsAtBordersAndCoastsAndTheSeaTinted)
{
    std::vector<std::string> errors;
    ASSERT_TRUE(Paint({}, errors));
    ASSERT_EQ(m_Picture.width, 80);
    ASSERT_EQ(m_Picture.height, 40);
    const std::array<uint8_t, 4> black{0, 0, 0, 255};
    struct SCase
    {
        int32_t x, y;
        std::array<uint8_t, 4> expected;
        const char* what;
    };
    for (const SCase& c : {SCase{15, 5, black, "inside ALFA"}, SCase{60, 8, black, "inside BETA"},
                           SCase{39, 5, Colour(kArtBorder), "ALFA at BETA"},
                           SCase{40, 5, Colour(kArtBorder), "BETA at ALFA"},
                           SCase{15, 19, Colour(kArtCoast), "ALFA on the sea"},
                           SCase{0, 5, Colour(kArtCoast), "ALFA at the map's edge"},
                           SCase{40, 30, Colour(kArtSea), "the open sea"},
                           SCase{15, 20, Colour(kArtSea), "the sea at the coast"}})
        EXPECT_EQ(Texel(c.x, c.y), c.expected) << c.what;
}

TEST_F(CampaignMapArtTest, NamesAreAddedAtTheirPlacesInsideThePicture)
{
    std::vector<std::string> errors;
    // ALFA's name at its middle; the sea's at its east edge, moved inside.
    ASSERT_TRUE(Paint({{"ALFA", "Alfa", 20.0f, 30.0f}, {"SUR", "Sur", 79.5f, 10.0f}}, errors)) << errors.front();
    EXPECT_EQ(Texel(20, 10), Colour(kArtLandName));
    EXPECT_EQ(Texel(15, 5), (std::array<uint8_t, 4>{0, 0, 0, 255})) << "away from the name";
    const std::array<uint8_t, 4> sea = Texel(79, 30);
    EXPECT_EQ(sea[2], kArtSea[2] + kArtSeaName[2]) << "the sea's name over its tint, at the edge";
    EXPECT_EQ(Texel(80 - kBlock, 30)[2], kArtSea[2] + kArtSeaName[2]) << "the whole name inside";
}

TEST_F(CampaignMapArtTest, ANameOffItsProvinceOrOfNoProvinceFails)
{
    for (const auto& [label, message] :
         {std::pair{SMapArtLabel{"ALFA", "Alfa", 60.0f, 30.0f}, "mapa.txt: the name of \"ALFA\" is placed off its province"},
          std::pair{SMapArtLabel{"GAMMA", "Gamma", 20.0f, 30.0f}, "mapa.txt: the name of \"GAMMA\" names no province of the map"}})
    {
        std::vector<std::string> errors;
        EXPECT_FALSE(Paint({label}, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front(), message);
    }
}

TEST(CampaignMapFontTest, ALineIsSetWiderThanTallAndMalformedTextIsRefused)
{
    CFontSetter font(CORVESSA_MAP_FONT);
    ASSERT_TRUE(font.Ok());
    SMapArtText text;
    ASSERT_TRUE(font.Set("Holland", 16, text));
    EXPECT_GT(text.width, 2 * text.height);
    EXPECT_GE(text.height, 16);
    size_t uInked = 0;
    for (const uint8_t u : text.pixels)
        uInked += u > 128 ? 1 : 0;
    EXPECT_GT(uInked, 40u);
    EXPECT_TRUE(font.Set("\xc3\x8e" "le-de-France", 16, text)) << "two-byte letters";
    EXPECT_FALSE(font.Set("Holl\xc3", 16, text)) << "a letter cut short";
    EXPECT_FALSE(font.Set("", 16, text));
    EXPECT_FALSE(CFontSetter("/nonexistent.ttf").Ok());
}
} // namespace
