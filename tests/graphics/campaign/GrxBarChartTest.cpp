// The campaign bar chart: the variants found up to the first missing file, values clamped and scaled only
// in the variants that have the bar, colours only from a list of nine, labels as plain text.
#include "graphics/campaign/GrxBarChart.h"

#include "MapKindsFixture.h"
#include "render/scene/GrxModel.h"

#include <gtest/gtest.h>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Loads one CGrxBarChart from model files written by the fixture, then checks the nodes, textures,
// label texts and draw counts that its calls lead to. SetUp writes the models before it calls
// Load, so a test starts with three variants and none selected. SelectVariant and the Bar helper
// count from 1, while GetBars, GetCurrentVariant and the bar and colour indices of the setters
// count from 0.
constexpr const char* kChartBase = "Barras\\Barra.V3D";

class BarChartTest : public MapKindsTest
{
protected:
    void SetUp() override
    {
        MapKindsTest::SetUp();
        // Variants 1 to 3, bar k standing at x = k; no variant 4.
        for (uint32_t n = 1; n <= 3; ++n)
        {
            std::vector<SV3dChunk> bars = {MapMesh("Base")};
            for (uint32_t k = 1; k <= n; ++k)
                bars.emplace_back(MapMesh("barraestado" + std::to_string(k), "", static_cast<float>(k), 0.0f, 0.0f, 2.0f));
            WriteMapModel("Barras\\Barra" + std::to_string(n) + ".V3D", bars);
        }
        // Number 5 exists without a 4: a loader that skipped the gap would report a fourth
        // variant.
        WriteMapModel("Barras\\Barra5.V3D", {MapMesh("BarraEstado1")});
        for (uint32_t i = 0; i < CGrxBarChart::kColourCount; ++i)
        {
            m_colours.push_back("Barras/Color" + std::to_string(i) + ".tga");
            WriteTexture(m_colours.back(), 0xFF000000u + i);
        }
        LookDownAt(0.0f, 0.0f, 100.0f);
        m_pChart = Create<CGrxBarChart>(kGrxBarChart);
        ASSERT_NE(m_pChart, nullptr);
        ASSERT_TRUE(m_pChart->Load(kChartBase));
    }

    // Both numbers count from 1: Bar(3, 2) looks for bar 2 in GetBars()[2]. A variant of 0 would
    // wrap the unsigned index, so it must not be passed.
    CGrxNode* Bar(uint32_t uVariant, uint32_t n) const
    {
        return CGrxBarChart::FindBarNode(m_pChart->GetBars()[uVariant - 1].pModel, n);
    }

    CGrxBarChart* m_pChart = nullptr;
    std::vector<std::string> m_colours;
};

TEST_F(BarChartTest, VariantsAreTheFilesFoundUpToTheFirstMissingOne)
{
    EXPECT_EQ(m_pChart->GetType(), kGrxBarChart);
    ASSERT_EQ(m_pChart->GetBars().size(), 3u);
    for (uint32_t n = 1; n <= 3; ++n)
    {
        const CGrxBarChart::SBar& record = m_pChart->GetBars()[n - 1];
        EXPECT_EQ(record.uBarCount, n);
        EXPECT_FLOAT_EQ(record.value, 100.0f);
        // m[12] is the x translation. Record 2 must hold 3, the place of bar 3, and not that of
        // the variant's first bar.
        EXPECT_FLOAT_EQ(record.initial.m[12], static_cast<float>(n)) << "bar n's place in variant n";
    }
    EXPECT_EQ(m_pChart->GetNode(), nullptr);
    EXPECT_EQ(Frame(), 0u);
    // 4 and 0 lie just outside the range 1 to 3, so the selection must stay at -1, which stands
    // for none.
    m_pChart->SelectVariant(4);
    m_pChart->SelectVariant(0);
    EXPECT_EQ(m_pChart->GetCurrentVariant(), -1);
    m_pChart->SelectVariant(3);
    EXPECT_EQ(m_pChart->GetCurrentVariant(), 2);
    EXPECT_EQ(m_pChart->GetNode(), m_pChart->GetBars()[2].pModel);
    // The base and the three bars of variant 3 make four draws.
    EXPECT_EQ(Frame(), 4u);
    EXPECT_FLOAT_EQ(m_pChart->GetBars()[2].pModel->GetLocalMatrix()->m[13], 5.0f) << "raised 5 units";
}

TEST_F(BarChartTest, ValuesAreClampedAndScaleTheBarInEveryVariantThatHasIt)
{
    // 350 is held at 300, and 300 / 100 gives a scale of 3. Bar 1 is in all three variants, so one
    // call has to reach three models.
    m_pChart->SetBarValue(0, 350.0f);
    EXPECT_FLOAT_EQ(m_pChart->GetBars()[0].value, 300.0f);
    for (uint32_t v = 1; v <= 3; ++v)
    {
        EXPECT_FLOAT_EQ(ScaleY(Bar(v, 1)), 3.0f) << v;
        EXPECT_FLOAT_EQ(Bar(v, 1)->GetLocalMatrix()->m[12], 1.0f) << "stays where it stood";
    }
    m_pChart->SetBarValue(0, -5.0f);
    EXPECT_FLOAT_EQ(m_pChart->GetBars()[0].value, 0.0f);
    m_pChart->SetBarValue(2, 50.0f);
    EXPECT_FLOAT_EQ(ScaleY(Bar(3, 3)), 0.5f);
    EXPECT_FLOAT_EQ(ScaleY(Bar(3, 2)), 1.0f);
    EXPECT_FLOAT_EQ(ScaleY(Bar(2, 2)), 1.0f);
    m_pChart->SetBarValue(3, 50.0f);
    EXPECT_EQ(m_pChart->GetBars().size(), 3u);
}

TEST_F(BarChartTest, ColoursComeOnlyFromAListOfNineAndOnlyWhereTheBarIs)
{
    // One name short, the whole list is refused: even colour 0, whose file exists, stays 0.
    std::vector<std::string> eight = m_colours;
    eight.pop_back();
    m_pChart->LoadColourTextures(eight);
    EXPECT_EQ(m_pChart->GetColourTexture(0), 0u);
    m_pChart->SetBarColour(0, 0);
    EXPECT_EQ(MaterialOf(Bar(1, 1))->GetTexture(0), 0u);

    m_pChart->LoadColourTextures(m_colours);
    ASSERT_NE(m_pChart->GetColourTexture(8), 0u);
    m_pChart->SetBarColour(1, 8);
    EXPECT_EQ(MaterialOf(Bar(2, 2))->GetTexture(0), m_pChart->GetColourTexture(8));
    EXPECT_EQ(MaterialOf(Bar(3, 2))->GetTexture(0), m_pChart->GetColourTexture(8));
    EXPECT_EQ(MaterialOf(Bar(3, 1))->GetTexture(0), 0u);
    // Colour indices end at 8, so 9 must leave the earlier texture in place.
    m_pChart->SetBarColour(1, 9);
    EXPECT_EQ(MaterialOf(Bar(2, 2))->GetTexture(0), m_pChart->GetColourTexture(8));
}

TEST_F(BarChartTest, ALabelIsItsOwnTextOrTheValueAsAWholePercentage)
{
    m_pChart->SetBarValue(0, 42.4f);
    EXPECT_EQ(m_pChart->LabelText(0), u"42%");
    m_pChart->SetBarLabel(1, u"%s %d%%");
    EXPECT_EQ(m_pChart->LabelText(1), u"%s %d%%") << "a label is never read as a format";
    // No variant has a bar with index 7, so the label is dropped and the text stays empty.
    m_pChart->SetBarLabel(7, u"nada");
    EXPECT_EQ(m_pChart->LabelText(7), u"");
    m_pChart->SelectVariant(2);
    Frame();
    // No expectation follows: drawing only has to finish, with percent signs in the second bar's
    // label.
    m_pChart->DrawBarLabels();
}
} // namespace
} // namespace game
