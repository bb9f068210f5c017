// The sample game with the input service and the options registered as the program registers them: start-up
// reads the stored video mode, the input service comes up with the window, and the first game mode leaves
// complete option records behind.
#include "app/plugins/Plugins.h"
#include "SampleDataFolder.h"
#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/MainWindow.h"
#include "app/SubsystemServices.h"
#include "app/input/InputManager.h"
#include "app/input/InputRegistration.h"
#include "app/options/OptionRecord.h"
#include "app/plugins/ModeServiceHooks.h"
#include "core/runtime/RegistryKey.h"
#include "platform/registry/Registry.h"
#include "platform/system/Headless.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace
{
// Runs the sample game headless against a temporary hive that holds just a complete video record.
// Plugins are registered before the run starts, three frames are then driven by a fake clock, and
// the input service is sampled while the game is up. After End the test looks at the log for the
// window size and at the hive for the records the game wrote. The plugin, headless and registry
// state is global, so it is reset last.
TEST(OptionsRun, TheStoredModeSizesTheWindowAndTheFirstGameStoresEveryOptionRecord)
{
    TempDir registry;
    platform::RegistrySetHiveFolders(registry.Path().string(), "");
    {
        CRegistryKey video;
        ASSERT_TRUE(video.Create(platform::HKEY_CURRENT_USER, OptionRecordPath("", "\\VIDEO").c_str()));
        // The first element names the pair type, and the braced ones after it take that type. All
        // eleven values are needed: with one missing the record would not count and the window
        // would open at 1024 by 768.
        for (const auto& [pszName, uValue] : {std::pair{"ResX", 800u},
                                              {"ResY", 600u},
                                              {"Bpp", 16u},
                                              {"AniQual", 1u},
                                              {"InterpAni", 1u},
                                              {"PartQual", 1u},
                                              {"GraphFil", 1u},
                                              {"Shadows", 1u},
                                              {"Metheo", 1u},
                                              {"Alpha", 1u},
                                              {"VSync", 0u}})
            ASSERT_TRUE(video.WriteDword(pszName, uValue));
    }
    platform::SetHeadless(true);
    RegisterInputAndOptions(Plugins());
    // Capturing begins before the run is created, so the start-up lines checked below are
    // included.
    const LogCapture log;
    platform::FakeClock clock(1000);
    SGameRunOptions options;
    options.sDataFolder = std::filesystem::path(kSampleDataFolder).lexically_normal().string();
    options.pClock = &clock;
    bool bInputWasUp = false;
    {
        CGameRun run(options);
        ASSERT_TRUE(run.Start(0, nullptr));
        for (int i = 0; i < 3; ++i)
        {
            clock.Advance(100);
            RunFrame();
        }
        // This has to be read before End, which shuts the input service down.
        bInputWasUp = GetInputManager().InputIsInitialised();
        EXPECT_EQ(run.End(), 0);
    }
    EXPECT_TRUE(bInputWasUp);
    EXPECT_FALSE(GetInputManager().InputIsInitialised());
    EXPECT_TRUE(log.Contains("start-up: input"));
    EXPECT_TRUE(log.Contains("start-up: window 800x600, windowed"));
    EXPECT_FALSE(log.Contains("skipped: video options"));
    uint32_t uValue = 0;
    // Without a renderer the game keeps the stored mode.
    EXPECT_TRUE(RegistryReadDword(OptionRecordPath("", "\\VIDEO").c_str(), "ResX", &uValue));
    EXPECT_EQ(uValue, 800u);
    // The test stored no game or audio record, so the 4 here and the 9 below are defaults written
    // during the run.
    EXPECT_TRUE(RegistryReadDword(OptionRecordPath("", "\\GAME").c_str(), "scrSpd", &uValue));
    EXPECT_EQ(uValue, 4u);
    EXPECT_TRUE(RegistryReadDword(OptionRecordPath("", "\\AUDIO").c_str(), "voicesVol", &uValue));
    EXPECT_EQ(uValue, 9u);

    ResetPlugins();
    platform::ResetHeadless();
    platform::RegistryReset();
}
} // namespace
