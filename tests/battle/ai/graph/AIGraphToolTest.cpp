// aigraph: the graph of a written battlefield file, printed; a file that is no battlefield is refused.
#include "support/BuildFolders.h"
#include "support/SyntheticBattlefield.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ai_graph_tool_test
{
// Runs the tool through the shell, sends its output and its error stream into one file, then reads
// that file back whole. The value of std::system lands in code as it comes, so callers only
// compare it with zero. A later run on the same output path replaces the earlier text, and an
// output file that cannot be opened gives an empty string.
std::string RunAIGraph(const std::string& path, const std::filesystem::path& output, int& code)
{
    const std::string command =
        std::string("\"") + CORVESSA_AIGRAPH + "\" \"" + path + "\" > \"" + output.string() + "\" 2>&1";
    code = std::system(command.c_str());
    std::ifstream file(output, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(AIGraphToolTest, PrintsTheGraphOfAWrittenBattlefield)
{
    TempDir temp;
    const std::vector<uint8_t> bytes = synthetic_battlefield::ScenarioBytes();
    const std::filesystem::path scenario = temp.Path() / "sintetico.esc";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the tool opens the scenario.
    std::ofstream(scenario, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    int code = -1;
    const std::string text = RunAIGraph(scenario.string(), temp.Path() / "out.txt", code);
    EXPECT_EQ(code, 0) << text;
    // The fragments are looked for one by one, in no fixed order. A closing newline pins the end
    // of a value: "nodes 3\n" does not match "nodes 30".
    for (const char* line : {"nodes 3\n", "node 11 kind 2 centre (15000.0, 5000.0)", "links 10 12 99(none)\n",
                             "  building 1\n", "  map objective at (25000.0, 3000.0)\n", "start 1 (38000.0, 18000.0)\n",
                             "longest node distance 20000.0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    const std::filesystem::path junk = temp.Path() / "junk.esc";
    std::ofstream(junk) << "not a battlefield";
    RunAIGraph(junk.string(), temp.Path() / "out.txt", code);
    EXPECT_NE(code, 0);
}
// The demonstration's battlefields as the sample data holds them: a graph of 5 x 5 AI sectors, the zone to
// hold as a map objective, both start areas, and each battlefield's own features.
TEST(AIGraphToolTest, TheDemonstrationBattlefieldsGiveTheAIItsGraph)
{
    struct SCase
    {
        const char* file;
        // Fragments expected besides the common ones below; an empty list adds none.
        std::vector<const char*> lines;
    };
    const SCase cases[] = {
        {"DEMO_PEQUENA.ESC", {}},
        {"DEMO_HITO.ESC", {"  narrow pass", "  building 8\n", "  building 11\n", "  difficult terrain"}},
        {"DEMO_GRANDE.ESC", {"  building 6\n", "  building 7\n", "  difficult terrain"}},
        {"DEMO_FORTALEZA.ESC", {"  building 5\n", "  building 12\n", "  difficult terrain"}},
    };
    TempDir temp;
    for (const SCase& c : cases)
    {
        const std::filesystem::path path = std::filesystem::path(CORVESSA_SAMPLE_BATTLEFIELDS) / "demo" / c.file;
        // A missing sample ends the test here instead of showing up as a failure of the tool.
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing (build the sample-data target)";
        int code = -1;
        const std::string text = RunAIGraph(path.string(), temp.Path() / "out.txt", code);
        EXPECT_EQ(code, 0) << c.file << "\n" << text;
        // Common to the four battlefields. Node 13 is the middle of the 5 x 5 grid: its links 12
        // and 14 lie one step away, 8 and 18 a row of five away. The start lines stop after the
        // first coordinate, so the second is left open.
        std::vector<const char*> lines = {"nodes 25\n", "node 13 kind 0 centre (37500.0, 37500.0)",
                                          "links 12 14 8 18\n", "  map objective at", "start 0 (37500.0",
                                          "start 1 (37500.0"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        for (const char* line : lines)
            EXPECT_NE(text.find(line), std::string::npos) << c.file << ": " << line << "\n" << text;
    }
}
} // namespace ai_graph_tool_test
