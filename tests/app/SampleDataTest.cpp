// The project's sample data tree: every definition file in it parses, and the game starts and ends on it.
#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "core/sb/SBParser.h"
#include "core/strings/StrHandle.h"
#include "core/text/TextTables.h"
#include "platform/registry/Registry.h"
#include "platform/system/Headless.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "SampleDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Checks the shipped sample data in three ways: each ".sb" file under the folder is parsed, the
// English and Spanish texts are compared key by key, and the game is run on the tree with a fake
// clock. The two parsing tests bring up the string handle table before the first parse and shut it
// down after the last node is gone. The run test leaves that table to the game itself and
// redirects the process-wide registry and display settings, which it resets at its end.
std::filesystem::path SampleFolder()
{
    return std::filesystem::path(kSampleDataFolder).lexically_normal();
}

TEST(SampleData, EveryDefinitionFileParses)
{
    const std::filesystem::path folder = SampleFolder();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    StrHandleTableInit();
    size_t uFiles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.path().extension() != ".sb")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // Binary mode and a whole-file read hand the parser the exact bytes together with their
        // count.
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CSBNode root;
        CSBParser parser;
        // A file that fails is reported by path and the walk goes on, so one run lists every
        // broken file.
        EXPECT_TRUE(parser.Parse(root, bytes.data(), bytes.size(), nullptr)) << entry.path();
        ++uFiles;
    }
    StrHandleTableShutdown();
    // A lower bound, so that an empty or wrongly filtered folder cannot pass with nothing parsed.
    EXPECT_GE(uFiles, 4u);
}

/// The keys of a text file's entries, in their order; a file that does not parse gives none.
std::vector<std::string> TextKeys(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CSBNode root;
    CSBParser parser;
    std::vector<std::string> keys;
    if (!parser.Parse(root, bytes.data(), bytes.size(), nullptr))
        return keys;
    // The name of a text is the key of its entry's first child, not the key of the entry itself.
    for (CSBNode entry = root.GetChild("ENTRADAS").GetFirstChild(); !entry.IsEmpty();
         entry = entry.GetNextSibling())
        keys.push_back(entry.GetFirstChild().GetKeyHandle().Text());
    return keys;
}

TEST(SampleData, EveryTextIsInEachLanguageOnce)
{
    const std::filesystem::path texts = SampleFolder() / "texto";
    StrHandleTableInit();
    size_t uFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(texts / "English"))
    {
        std::vector<std::string> english = TextKeys(entry.path());
        // If the Spanish counterpart is missing, the stream yields no bytes and the list stays
        // empty, so each English key is then reported below.
        std::vector<std::string> spanish = TextKeys(texts / "Spanish" / entry.path().filename());
        EXPECT_FALSE(english.empty()) << entry.path();
        for (std::vector<std::string>* pKeys : {&english, &spanish})
        {
            // Both adjacent_find and set_symmetric_difference rely on this sorting. The iterator
            // in the message is dereferenced only when the check fails, thus not when it is the
            // end.
            std::sort(pKeys->begin(), pKeys->end());
            const auto twice = std::adjacent_find(pKeys->begin(), pKeys->end());
            EXPECT_EQ(twice, pKeys->end()) << entry.path().filename() << ": " << *twice << " twice";
        }
        std::vector<std::string> onlyOne;
        // Repeats count here too: a key found twice in English and once in Spanish comes out once.
        std::set_symmetric_difference(english.begin(), english.end(), spanish.begin(), spanish.end(),
                                      std::back_inserter(onlyOne));
        for (const std::string& key : onlyOne)
            ADD_FAILURE() << entry.path().filename() << ": " << key << " is in one language only";
        ++uFiles;
    }
    StrHandleTableShutdown();
    EXPECT_GE(uFiles, 9u);
}

TEST(SampleData, TheGameStartsOnItAndEndsInOrder)
{
    TempDir registry;
    platform::RegistrySetHiveFolders(registry.Path().string(), "");
    platform::SetHeadless(true);
    const LogCapture log;
    platform::FakeClock clock(1000);
    SGameRunOptions options;
    options.sDataFolder = SampleFolder().string();
    // The options hold a plain pointer, so the clock is declared outside the block and outlives
    // the run.
    options.pClock = &clock;
    {
        CGameRun run(options);
        ASSERT_TRUE(run.Start(0, nullptr));
        // The first mode asks for the presentation at once; the switch completes after ten logic steps.
        for (int i = 0; i < 15; ++i)
        {
            clock.Advance(100);
            RunFrame();
        }
        EXPECT_EQ(GetLocalizedText(StrHandle("LTEXT_GAME_TITLE")).Text(), std::string("Corvessa"))
            << "the configured language's texts are loaded";
        ASSERT_NE(GetGameRoot(), nullptr);
        EXPECT_GE(GetGameRoot()->GetProcCount(), 3u)
            << "the game base, the game-mode base and the mode's root";
        // Ending inside the block lets the log checks below see the shutdown messages as well.
        EXPECT_EQ(run.End(), 0);
    }
    EXPECT_TRUE(log.Contains("game modes: mode 'GELO' started"));
    EXPECT_TRUE(log.Contains("game modes: switching from 'GELO' to 'PRES' after 10 steps"));
    EXPECT_TRUE(log.Contains("game modes: mode 'PRES' started"));
    EXPECT_FALSE(log.Contains("the game runs without procs"));
    EXPECT_TRUE(log.Contains("start-up: game started from \"Game.sb\""));
    EXPECT_TRUE(log.Contains("shutdown: string handles"));
    platform::ResetHeadless();
    platform::RegistryReset();
}
} // namespace
