// The battledata tool: every recipe of the sources becomes a scenario whose navigation map the reader
// builds, its dump prints, and bad recipes fail with the file and line.
#include "NavMapFixtures.h"
#include "ScenarioRecipe.h"

#include "core/files/ByteStream.h"
#include "support/BuildFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

using namespace game;

namespace
{
// Runs the tool through the shell and returns the raw wait status, not the exit code: zero means
// success, and a caller that wants the code must unpack it with WEXITSTATUS. The arguments go in
// as they stand, so callers quote their own paths. Redirecting stderr after stdout sends both into
// the output file, which each run overwrites.
int RunTool(const std::string& arguments, const std::filesystem::path& output)
{
    const std::string command =
        std::string("\"") + CORVESSA_BATTLEDATA + "\" " + arguments + " > \"" + output.string() + "\" 2>&1";
    return std::system(command.c_str());
}

// Returns the whole file as bytes, and an empty string if it cannot be opened, so a missing output
// shows up as a failed search in the caller.
std::string ReadText(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes unchanged, which matters because scenario files are read through
    // here as well as text.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
} // namespace

// Each recipe is taken two ways: the tool writes a scenario whose navigation chunk is built into a
// map, and the recipe is parsed again in this process to give the expected grid. The map is then
// compared with that grid, and the tool's dump with the map.
TEST(BattleDataToolTest, EveryRecipeBuildsThroughTheReader)
{
    TempDir temp;
    size_t recipes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CORVESSA_BATTLE_SOURCES))
    {
        // The combat model's recipe is no scenario.
        if (entry.path().extension() != ".txt" || entry.path().filename() == "modelo_combate.txt")
            continue;
        // Counted so that a folder without recipes fails at the end instead of passing with
        // nothing tested.
        ++recipes;
        SCOPED_TRACE(entry.path().string());
        const std::filesystem::path scenario = temp.Path() / (entry.path().stem().string() + ".scn");
        // A fatal check, because the later steps read the scenario this run writes; the tool's own
        // output is shown on failure.
        ASSERT_EQ(RunTool("scenario \"" + entry.path().string() + "\" \"" + scenario.string() + "\"",
                          temp.Path() / "out.txt"),
                  0)
            << ReadText(temp.Path() / "out.txt");

        const std::string bytes = ReadText(scenario);
        uint32_t version = 0;
        std::vector<uint8_t> contents;
        ASSERT_TRUE(
            FindScenarioNavChunk(std::vector<uint8_t>(bytes.begin(), bytes.end()), version, contents));
        SScenarioRecipe recipe;
        ASSERT_TRUE(ReadScenarioRecipe(entry.path().string(), recipe));
        const SNavGridDesc& grid = recipe.grid;
        // The version found beside the chunk must be the recipe's, since it decides which fields
        // the reader expects in the bytes.
        EXPECT_EQ(version, grid.version);
        CNavMap map;
        ASSERT_TRUE(BuildFromBytes(map, contents, version));
        // Widening the column count first makes the product a size_t multiplication.
        EXPECT_EQ(map.GetSectors().size(), size_t{grid.columns} * grid.rows);
        for (uint32_t i = 0; i < grid.cells.size(); ++i)
        {
            // Sectors come in the order of the recipe's cells, row by row, so one index serves
            // both and is also the sector's id.
            const TSector& sector = map.GetSectors()[i];
            EXPECT_EQ(sector.id, i);
            EXPECT_EQ(sector.walkable, grid.cells[i].walkable);
            // A floor in the recipe reaches the map from format 160 on; older versions must give a
            // null surface even where the cell has one.
            EXPECT_EQ(sector.surface != nullptr, grid.cells[i].hasFloor && version >= 160);
            EXPECT_FALSE(sector.nonConvex) << "sector " << i;
            // Inner sectors are joined on all four sides.
            const uint32_t column = i % grid.columns, row = i / grid.columns;
            // Counts the sides that have another cell behind them. For cell 0 of a grid of 4
            // columns and 3 rows this is 0 + 0 + 1 + 1 = 2. Comparing column + 1 with the count
            // avoids subtracting from an unsigned value.
            const size_t inner =
                (column > 0) + (row > 0) + (column + 1 < grid.columns) + (row + 1 < grid.rows);
            size_t joined = 0;
            for (const TArista& edge : sector.edges)
                joined += edge.neighbour != nullptr;
            EXPECT_EQ(joined, inner) << "sector " << i;
        }

        // The dump reads the file just written, so its counts can be held against those of the map
        // built here.
        ASSERT_EQ(RunTool("dump \"" + scenario.string() + "\"", temp.Path() / "dump.txt"), 0);
        const std::string dump = ReadText(temp.Path() / "dump.txt");
        EXPECT_NE(dump.find(std::to_string(map.GetSectors().size()) + " sectors"), std::string::npos) << dump;
        EXPECT_NE(dump.find(std::to_string(map.GetBlockedGroups().size()) + " blocked groups"),
                  std::string::npos);
    }
    EXPECT_GE(recipes, 1u);
}

TEST(BattleDataToolTest, BadRecipesNameTheirFileAndLine)
{
    TempDir temp;
    const auto recipe = temp.Write("bad.txt", "version 160\nkind . TT_ZONA_VERDE\nrow ...\nrow ..x\n");
    EXPECT_NE(RunTool("scenario \"" + recipe.string() + "\" \"" + (temp.Path() / "out.scn").string() + "\"",
                      temp.Path() / "out.txt"),
              0);
    EXPECT_NE(ReadText(temp.Path() / "out.txt").find(recipe.string() + ":4: no kind line for 'x'"),
              std::string::npos)
        << ReadText(temp.Path() / "out.txt");

    // The fault stands on the first line, so the number in the message must count from 1.
    const auto unknown = temp.Write("unknown.txt", "kind . TT_LAVA\n");
    EXPECT_NE(RunTool("scenario \"" + unknown.string() + "\" \"" + (temp.Path() / "out.scn").string() + "\"",
                      temp.Path() / "out.txt"),
              0);
    EXPECT_NE(ReadText(temp.Path() / "out.txt").find(":1: unknown terrain kind \"TT_LAVA\""),
              std::string::npos);

    // The explicit length keeps the zero bytes; built from the literal alone, the string would end
    // at the first of them.
    const auto cut = temp.Write("cut.scn", std::string("\xAC\xEB\0\0", 4));
    EXPECT_NE(RunTool("dump \"" + cut.string() + "\"", temp.Path() / "out.txt"), 0);
}

// What the game's readers would refuse is not written, and every refusal names its file and line, or the
// argument.
TEST(BattleDataToolTest, RefusalsNameTheirPlaceAndWriteNothing)
{
    TempDir temp;
    const std::string grid = "version 160\ncell 1000\nkind . TT_ZONA_VERDE\nrow ..\nrow ..\n";
    const auto write = [&](const char* name, const std::string& text)
    { return temp.Write(name, text).string(); };
    const std::string good = write("good.txt", grid);
    const std::string negative = write("negative.txt", grid + "area A 9 500 500 0 200 100 -1 1\n");
    // The last two numbers multiply to 10^12, far more than the 4294967295 slots the message
    // allows.
    const std::string huge = write("huge.txt", grid + "area A 9 500 500 0 200 100 1000000 1000000\n");
    const std::string wide = write("wide.txt", "version 160\ncell 1e38\nkind . TT_ZONA_VERDE\nrow ..\n");
    const std::string terrain = write("terrain.ter", "not a terrain group\n");
    const std::string module = write("module.txt", grid + "building-model Casa.v3d\n"
                                                          "building 0 500 0 500 0 Casa 1 1\n"
                                                          "position 0 500 0 500 0\n"
                                                          "module Ala 100 0 1 0\n"
                                                          "module Torre 100 0 2 0\n");
    const std::string scenario = (temp.Path() / "good.scn").string();
    // The plain grid must be accepted, otherwise the refusals below could come from the shared
    // lines. The walk cases also need this scenario to exist.
    ASSERT_EQ(RunTool("scenario \"" + good + "\" \"" + scenario + "\"", temp.Path() / "out.txt"), 0);
    const std::filesystem::path output = temp.Path() / "refused.scn";
    struct SCase
    {
        std::string arguments;
        // In these cases the tool exits with 1 for bad contents or arguments and with 2 when a
        // path turns out to be a folder.
        int code;
        std::string complaint;
    };
    // The leading space separates the output path from the argument in front of it.
    const std::string to = " \"" + output.string() + "\"";
    // The expected texts are searched for as parts of the output. The one for the wide grid stops
    // after the map reader's prefix, so the reader's own wording stays free. The words nan and inf
    // are there because common number parsers accept them, so they need a check of their own.
    const SCase cases[] = {
        {"scenario \"" + negative + "\"" + to, 1, negative + ":6: bad value for \"area\""},
        {"scenario \"" + huge + "\"" + to, 1, huge + ":6: an area of more than 4294967295 slots"},
        {"scenario \"" + wide + "\"" + to, 1,
         wide + ":2: the navigation chunk cannot be read: navigation map: "},
        {"scenario \"" + module + "\"" + to, 1,
         module + ":10: module \"Torre\" of building \"Casa\" reaches past its positions"},
        {"scenario \"" + good + "\"" + to + " --terrain \"" + terrain + "\"", 1,
         terrain + ":1: not a terrain chunk (0xA000)"},
        {"scenario \"" + good + "\"" + to + " --terrain \"" + temp.Path().string() + "\"", 2,
         temp.Path().string() + ": is a folder"},
        {"dump \"" + temp.Path().string() + "\"", 2, temp.Path().string() + ": is a folder"},
        {"walk \"" + scenario + "\" 500 500 nan 1500 1500", 1, "\"nan\" is not a finite number"},
        {"walk \"" + scenario + "\" 500 500 0 1500 1500 --speed inf", 1, "\"inf\" is not a finite number"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        // Removing a file left by an earlier case keeps one failure from spreading to the next;
        // removing a file that does not exist is no error.
        std::filesystem::remove(output);
        const int status = RunTool(c.arguments, temp.Path() / "out.txt");
        // The exit code has a meaning only if the process ended normally, hence the order of the
        // two tests. A crash of the tool fails here too, whether it arrives as a signal or as the
        // shell's code above 128.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.code) << status;
        EXPECT_NE(ReadText(temp.Path() / "out.txt").find(c.complaint), std::string::npos)
            << ReadText(temp.Path() / "out.txt");
        // This matters for the scenario cases; the dump and walk cases are never given this path.
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST(BattleDataToolTest, TheCombatModelRecipeWritesAModelTheDumpReads)
{
    TempDir temp;
    const std::filesystem::path model = temp.Path() / "model.bin";
    // The model is written by one run and read back by a second, so the writer and the dump must
    // agree on the format.
    ASSERT_EQ(RunTool("combat \"" + std::string(CORVESSA_BATTLE_SOURCES) + "/modelo_combate.txt\" \"" +
                          model.string() + "\"",
                      temp.Path() / "out.txt"),
              0)
        << ReadText(temp.Path() / "out.txt");
    ASSERT_EQ(RunTool("dump \"" + model.string() + "\"", temp.Path() / "dump.txt"), 0);
    const std::string dump = ReadText(temp.Path() / "dump.txt");
    // Only fragments are looked for, so the numbers in the recipe can change without breaking the
    // test, except for the version and the names and masks listed here.
    for (const char* line : {"combat model version 130", "level 4 (elite)", "infantry 0x1:", "cavalry 0x80:",
                             "artillery 0x1000:", "ratings: armour", "maxima: armour", "curve melee numbers"})
        EXPECT_NE(dump.find(line), std::string::npos) << line;

    const auto recipe = temp.Write("bad.txt", "version 130\nlevel 2\ndesc inf 0x80 ResDis 5\n");
    EXPECT_NE(
        RunTool("combat \"" + recipe.string() + "\" \"" + model.string() + "\"", temp.Path() / "out.txt"), 0);
    EXPECT_NE(ReadText(temp.Path() / "out.txt").find(recipe.string() + ":3: desc needs a class"),
              std::string::npos)
        << ReadText(temp.Path() / "out.txt");
    // Here and for the cut file only the failure is required, not its wording.
    const auto old = temp.Write("old.txt", "version 99\n");
    EXPECT_NE(RunTool("combat \"" + old.string() + "\" \"" + model.string() + "\"", temp.Path() / "out.txt"),
              0);
    // The length of 6 is given because the zeros would otherwise end the string.
    const auto cut = temp.Write("cut.bin", std::string("\x82\0\0\0\0\0", 6));
    EXPECT_NE(RunTool("dump \"" + cut.string() + "\"", temp.Path() / "out.txt"), 0);
}
