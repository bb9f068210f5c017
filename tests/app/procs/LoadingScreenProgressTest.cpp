// The loading bar: nested stages of start-proc lists mapped onto one bar.
#include "app/plugins/Plugins.h"
#include "app/procs/ModeFixture.h"

#include <algorithm>

namespace modes_test
{
namespace
{
class LoadingProgressTest : public ModeFixture
{
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        // A hidden frame adds 100 instead of 1, so a single one would spoil the comparison of
        // frames with bar moves.
        Plugins().pfnRenderLoadingFrame = [](bool bVisible) { Frames() += bVisible ? 1 : 100; };
        Frames() = 0;
    }

    // Static, so that the captureless hook can reach it. The count lasts from test to test and is
    // set to zero in SetUp.
    static int& Frames()
    {
        static int s_iFrames = 0;
        return s_iFrames;
    }

    /// The bar positions set so far.
    static std::vector<int> Positions()
    {
        std::vector<int> positions;
        for (const std::string& entry : CFakeLoadingControls::Journal())
        {
            // Takes "bar:200" as 200 and passes over entries such as "active:1".
            if (entry.compare(0, 4, "bar:") == 0)
            {
                positions.push_back(std::stoi(entry.substr(4)));
            }
        }
        return positions;
    }

    CFakeLoadingControls m_Bar;
};

TEST_F(LoadingProgressTest, NestedListsMoveTheBarThroughTheirParentsStage)
{
    std::vector<float> percents;
    for (const char* tag : {"a", "b", "c", "d", "b1", "b2"})
    {
        CModeProbe::OnStart()[tag] = [&percents](CModeProbe&, const CSBNode&)
        {
            percents.push_back(CLoadingProgress::Get().GetPercent());
            return true;
        };
    }
    // Replaces the plain handler that the loop gave "b". This one builds a list of its own and
    // notes the percentage before and after it.
    CModeProbe::OnStart()["b"] = [&percents](CModeProbe& self, const CSBNode& params)
    {
        percents.push_back(CLoadingProgress::Get().GetPercent());
        CObjectFactory::CreateStartProcs(params, &self);
        percents.push_back(CLoadingProgress::Get().GetPercent());
        return true;
    };
    CLoadingProgress& progress = CLoadingProgress::Get();
    progress.Start(&m_Bar);
    CObjectFactory::CreateStartProcs(ParseSbText(R"(.START_PROCS [
        [ .NAME "PRESENTACION_MAIN_PROC" .PARAMS [ .TAG "a" ] ]
        [ .NAME "PRESENTACION_MAIN_PROC" .PARAMS [ .TAG "b" .START_PROCS [
            [ .NAME "PRESENTACION_MAIN_PROC" .PARAMS [ .TAG "b1" ] ]
            [ .NAME "PRESENTACION_MAIN_PROC" .PARAMS [ .TAG "b2" ] ] ] ] ]
        [ .NAME "PRESENTACION_MAIN_PROC" .PARAMS [ .TAG "c" ] ]
        [ .NAME "PRESENTACION_MAIN_PROC" .PARAMS [ .TAG "d" ] ] ])"),
                                     nullptr);
    // Four entries give each a quarter of the bar. The list inside "b" shares the stretch from 25
    // to 50, so "b1" starts at 25 and "b2" at 37.5, and "b" reads 50 when its list is done. Then
    // "c" starts at 50 and "d" at 75.
    const std::vector<float> expected = {0.0f, 25.0f, 25.0f, 37.5f, 50.0f, 50.0f, 75.0f};
    ASSERT_EQ(percents.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(percents[i], expected[i]) << "start " << i;
    }
    EXPECT_FLOAT_EQ(progress.GetPercent(), 100.0f);
    const std::vector<int> positions = Positions();
    EXPECT_EQ(positions.back(), 200);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << "the bar never goes back";
    EXPECT_EQ(Frames(), static_cast<int>(positions.size())) << "one frame drawn for each move";
    EXPECT_EQ(progress.GetStageCount(), 1u) << "only the whole-bar stage is left";
    // The progress is a single shared object and the bar belongs to the fixture, so the pointer
    // has to be dropped before the test ends.
    progress.Stop();
    EXPECT_FALSE(progress.IsActive());
    EXPECT_EQ(progress.GetBar(), nullptr);
}

TEST_F(LoadingProgressTest, OnlyAnActiveProgressWithABarMovesAndDraws)
{
    CLoadingProgress& progress = CLoadingProgress::Get();
    // Before a start these calls are ignored, and no stage is left open by them.
    progress.SetProgress(50.0f);
    progress.BeginStage(50.0f);
    progress.EndStage();
    EXPECT_EQ(progress.GetStageCount(), 0u);
    EXPECT_EQ(Frames(), 0);

    progress.Start(nullptr);
    progress.SetProgress(50.0f);
    EXPECT_EQ(Frames(), 0) << "no bar, nothing to draw";
    progress.Stop();

    progress.Start(&m_Bar);
    progress.Start(nullptr);
    EXPECT_EQ(progress.GetBar(), &m_Bar) << "a second start while active changes nothing";
    // Values outside 0 to 100 are brought to the nearer end.
    progress.SetProgress(250.0f);
    EXPECT_FLOAT_EQ(progress.GetPercent(), 100.0f);
    progress.SetProgress(-5.0f);
    EXPECT_FLOAT_EQ(progress.GetPercent(), 0.0f);
    progress.Stop();
    // The four moves are the start at 0, 250 cut to 100 percent, -5 raised to 0, and the stop.
    EXPECT_EQ(Positions(), (std::vector<int>{0, 200, 0, 200})) << "stopping fills the bar";
}
} // namespace
} // namespace modes_test
