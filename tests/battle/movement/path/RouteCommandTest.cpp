// battledata route: plans over a scenario written from a recipe and prints the route.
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
// Runs the tool through the shell and returns all it printed, with the error stream merged in so
// that usage messages can be searched too. The arguments go in as they are, so callers quote their
// own paths. The code is the raw result of std::system and is only good for comparing with zero.
std::string RunRoute(const std::string& arguments, const std::filesystem::path& output, int& code)
{
    const std::string command =
        std::string("\"") + CORVESSA_BATTLEDATA + "\" " + arguments + " > \"" + output.string() + "\" 2>&1";
    code = std::system(command.c_str());
    std::ifstream file(output, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(RouteCommandTest, PrintsPointsLengthAndSegmentsOrNoRoute)
{
    TempDir temp;
    // The first row is the one with the highest y, so the river splits the map from y 1000 to 3000
    // and the open row at the bottom is the only way round.
    const auto recipe = temp.Write("river.txt", "version 160\ncell 1000\nkind . TT_ZONA_VERDE\n"
                                                "kind ~ TT_RIO_PROFUNDO\nrow .~.\nrow .~.\nrow ...\n");
    const std::string scenario = (temp.Path() / "river.scn").string();
    int code = -1;
    // The recipe must be turned into a scenario first, as each route command below reads that
    // file.
    RunRoute("scenario \"" + recipe.string() + "\" \"" + scenario + "\"", temp.Path() / "out.txt", code);
    ASSERT_EQ(code, 0);

    std::string text =
        RunRoute("route \"" + scenario + "\" 500 2500 2500 2500", temp.Path() / "out.txt", code);
    EXPECT_EQ(code, 0) << text;
    // Sectors are numbered from the bottom row, three to a row: the start is in column 0 of row 2,
    // so 2 * 3 + 0 = 6, and the goal is 2 * 3 + 2 = 8.
    EXPECT_NE(text.find("point (500.0, 2500.0) sector 6"), std::string::npos) << text;
    EXPECT_NE(text.find("point (2500.0, 2500.0) sector 8"), std::string::npos) << text;
    EXPECT_NE(text.find("length "), std::string::npos) << text;
    EXPECT_NE(text.find("segments straight"), std::string::npos) << text;

    // This mask admits the river, so the route runs straight across: 2500 - 500 = 2000, with one
    // straight for each of the three columns.
    text = RunRoute("route \"" + scenario + "\" 500 2500 2500 2500 --mask 0xFFFFF", temp.Path() / "out.txt",
                    code);
    EXPECT_NE(text.find("length 2000.0"), std::string::npos) << text;
    EXPECT_NE(text.find("segments straight straight straight"), std::string::npos) << text;

    // The route ends 700 short of the goal, at x 2500 - 700 = 1800, which is in the middle column,
    // sector 7.
    text = RunRoute("route \"" + scenario + "\" 500 2500 2500 2500 --mask 0xFFFFF --near 700",
                    temp.Path() / "out.txt", code);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("point (1800.0, 2500.0) sector 7"), std::string::npos) << text;

    // A troop facing north turns on the spot to set off south; one too narrow to wheel also stops at the
    // corners that a wide one takes on the move.
    const auto stops = [](const std::string& output)
    {
        size_t count = 0;
        for (size_t at = output.find("troop stop"); at != std::string::npos;
             at = output.find("troop stop", at + 1))
            ++count;
        return count;
    };
    text =
        RunRoute("route \"" + scenario + "\" 500 2500 2500 2500 --troop --columns 10 --rows 2 --spacing 20",
                 temp.Path() / "out.txt", code);
    EXPECT_EQ(code, 0) << text;
    // The lines are matched as one string, so the stop has to come directly after the starting
    // point, before any movement.
    EXPECT_NE(text.find("troop turning radius 152.0\ntroop point (500.0, 2500.0)\ntroop stop\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("troop straight (2500.0, 2500.0)"), std::string::npos) << text;
    EXPECT_EQ(stops(text), 1u) << text;
    text =
        RunRoute("route \"" + scenario + "\" 500 2500 2500 2500 --troop --columns 1 --rows 2 --spacing 1.5",
                 temp.Path() / "out.txt", code);
    EXPECT_EQ(stops(text), 5u) << text;
    text = RunRoute("route \"" + scenario + "\" 500 2500 2500 2500 --troop --columns 0",
                    temp.Path() / "out.txt", code);
    EXPECT_NE(text.find("usage"), std::string::npos) << text;

    const auto closed = temp.Write("closed.txt", "version 160\ncell 1000\nkind . TT_ZONA_VERDE\n"
                                                 "kind ~ TT_RIO_PROFUNDO\nrow .~.\n");
    // The scenario file is overwritten, so the runs below see a single row with the river across
    // it and no way round.
    RunRoute("scenario \"" + closed.string() + "\" \"" + scenario + "\"", temp.Path() / "out.txt", code);
    text = RunRoute("route \"" + scenario + "\" 500 500 2500 500", temp.Path() / "out.txt", code);
    EXPECT_NE(code, 0);
    EXPECT_NE(text.find("no route"), std::string::npos) << text;

    // A coordinate that is not a number is answered with the usage text, not with the message for
    // an unreachable goal.
    text = RunRoute("route \"" + scenario + "\" 500 x 2500 500", temp.Path() / "out.txt", code);
    EXPECT_NE(code, 0);
    EXPECT_NE(text.find("usage"), std::string::npos) << text;
}
} // namespace
