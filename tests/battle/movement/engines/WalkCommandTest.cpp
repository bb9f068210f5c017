// battledata walk: one soldier engine over a scenario written from a recipe, printed step by step.
#include "support/BuildFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Runs the battledata program through the shell and checks its exit code and printed text, first
// for a walk around deep water, then for a blocked one and for bad arguments. Each run overwrites
// the same output file, so the returned text belongs to the latest command. The exit code is
// compared just with zero, since the form of a std::system result depends on the platform.
std::string RunWalkTool(const std::string& arguments, const std::filesystem::path& output, int& code)
{
    const std::string command =
        std::string("\"") + CORVESSA_BATTLEDATA + "\" " + arguments + " > \"" + output.string() + "\" 2>&1";
    code = std::system(command.c_str());
    std::ifstream file(output, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(WalkCommandTest, PrintsEveryStepUntilTheOrderEnds)
{
    TempDir temp;
    // The water fills the middle cell of a 3 by 3 grid, so the straight line from (500, 1500) to
    // (2500, 1500) is blocked and the soldier has to go around.
    const auto recipe = temp.Write("river.txt", "version 160\ncell 1000\nkind . TT_ZONA_VERDE\n"
                                                "kind ~ TT_RIO_PROFUNDO\nrow ...\nrow .~.\nrow ...\n");
    const std::string scenario = (temp.Path() / "river.scn").string();
    const auto out = temp.Path() / "out.txt";
    int code = -1;
    RunWalkTool("scenario \"" + recipe.string() + "\" \"" + scenario + "\"", out, code);
    ASSERT_EQ(code, 0);

    std::string text = RunWalkTool("walk \"" + scenario + "\" 500 1500 0 2500 1500", out, code);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("start (500.0, 1500.0) sector 3"), std::string::npos) << text;
    // The first step changes the heading from 0 to 0.558 while position and speed stay as they
    // were, so the turn begins before the walk.
    EXPECT_NE(text.find("step 1 (500.00, 1500.00) sector 3 heading 0.558 speed 0.000 moving action 3"),
              std::string::npos)
        << text;
    // Matching across the line break ties the summary to the last step line, in the target's
    // sector.
    EXPECT_NE(text.find("sector 5 heading 1.571 speed 0.000 finished action 3\nfinished after"),
              std::string::npos)
        << text;

    // Running out of steps still exits with zero.
    text = RunWalkTool("walk \"" + scenario + "\" 500 1500 0 2500 1500 --steps 3 --speed 9", out, code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(text.find("moving after 3 steps"), std::string::npos) << text;

    // With a single row, the water cell cuts the map in two and leaves no way around.
    const auto closed = temp.Write("closed.txt", "version 160\ncell 1000\nkind . TT_ZONA_VERDE\n"
                                                 "kind ~ TT_RIO_PROFUNDO\nrow .~.\n");
    RunWalkTool("scenario \"" + closed.string() + "\" \"" + scenario + "\"", out, code);
    text = RunWalkTool("walk \"" + scenario + "\" 500 500 0 2500 500", out, code);
    EXPECT_NE(code, 0);
    EXPECT_NE(text.find("failed"), std::string::npos) << text;

    for (const char* bad :
         {"500 x 0 2500 500", "500 500 0 2500 500 --steps -1", "500 500 0 2500 500 --fast 1"})
    {
        text = RunWalkTool("walk \"" + scenario + "\" " + bad, out, code);
        EXPECT_NE(code, 0) << bad;
        // The walk on this closed map fails anyway, so the usage text is what shows that the
        // arguments were rejected.
        EXPECT_NE(text.find("usage"), std::string::npos) << text;
    }
}
} // namespace
