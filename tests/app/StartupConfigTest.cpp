// The start-up configuration: built-in values, the values "config.sb" gives or its reader's defaults, and the
// command line.
#include "app/StartupConfig.h"

#include "core/sb/SBNode.h"
#include "core/sb/SBParser.h"
#include "core/strings/StrHandle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Feeds short configuration texts through the parser into a start-up record and checks what its
// getters return. Three sources of values are kept apart: those of a fresh record, the defaults
// the reader applies when a key is absent, and those given in the text. Later tests cover the
// corrections made after reading, for a zero logic rate and for a window that is too small, and
// the storing of the command line. The string handle table lives from SetUp to TearDown, because
// parsing and reading happen between them.
class StartupConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override { StrHandleTableShutdown(); }

    /// A fresh record that has read the text.
    static CStartupConfig Read(std::string_view text)
    {
        CSBNode root;
        CSBParser parser;
        // A failed expectation does not leave the function, so a bad text still yields a record,
        // and the test is marked as failed with the text shown.
        EXPECT_TRUE(parser.Parse(root, text.data(), text.size(), nullptr)) << text;
        CStartupConfig config;
        EXPECT_TRUE(config.ReadConfig(root));
        return config;
    }
};

TEST_F(StartupConfigTest, BuiltInValuesBeforeTheFileIsRead)
{
    // No read takes place here, so these are the values in force until ReadConfig runs.
    const CStartupConfig config;
    EXPECT_TRUE(config.IsFullscreen());
    EXPECT_EQ(config.GetWidth(), 1024);
    EXPECT_EQ(config.GetHeight(), 768);
    EXPECT_FALSE(config.GetVSync());
    EXPECT_EQ(config.GetLogicFps(), 10u);
    // The step length is the inverse of the rate: 1 / 10 = 0.1 seconds.
    EXPECT_FLOAT_EQ(config.GetSecondsPerStep(), 0.1f);
    EXPECT_EQ(config.GetBpp(), 24);
    EXPECT_FALSE(config.IsMusicEnabled());
    EXPECT_EQ(config.GetCrcTickDelay(), 50);
    EXPECT_EQ(config.GetServerPort(), 31237);
    EXPECT_EQ(config.GetLanguage(), 0);
    EXPECT_EQ(config.GetStartFile(), "");
    EXPECT_EQ(config.GetNetGame(), "");
    EXPECT_EQ(config.GetRegistryKey(), "Software\\Tamblin\\Corvessa\\Demo\\");
    EXPECT_TRUE(config.GetArgs().empty());
}

TEST_F(StartupConfigTest, AnEmptyFileGivesTheReadersDefaultsNotTheBuiltInValues)
{
    // The text parses to a root without sections, so every key is absent. Compared with the test
    // above, music goes from off to on, the CRC tick delay from 50 to 1, the language from 0 to 1,
    // and both file names are filled in.
    const CStartupConfig config = Read("# nothing but a comment");
    EXPECT_TRUE(config.IsFullscreen());
    EXPECT_EQ(config.GetWidth(), 1024);
    EXPECT_EQ(config.GetHeight(), 768);
    EXPECT_EQ(config.GetBpp(), 24);
    EXPECT_TRUE(config.IsMouseHardware());
    EXPECT_TRUE(config.IsAudioEnabled());
    EXPECT_TRUE(config.IsMusicEnabled());
    EXPECT_TRUE(config.IsFxEnabled());
    EXPECT_FLOAT_EQ(config.GetVolume(), 1.0f);
    EXPECT_FALSE(config.GetCalcCrc());
    EXPECT_EQ(config.GetCrcTickDelay(), 1);
    EXPECT_EQ(config.GetServerPort(), 31237);
    EXPECT_EQ(config.GetInitialTicksSend(), 5);
    EXPECT_EQ(config.GetTicksBetweenSend(), 2);
    EXPECT_EQ(config.GetLanguage(), 1);
    EXPECT_EQ(config.GetLogicFps(), 10u);
    EXPECT_EQ(config.GetStartFile(), "Game.sb");
    EXPECT_EQ(config.GetNetGame(), "NetGame.sb");
    EXPECT_FALSE(config.GetAutoSaveBattle());
    EXPECT_FALSE(config.GetAutoSaveManagement());
}

TEST_F(StartupConfigTest, EveryKeyIsReadFromItsSection)
{
    // Each value differs from the reader's default, so a key that is ignored or looked up in the
    // wrong section shows up as a failure.
    const CStartupConfig config = Read(R"(
        .VENTANA [ .FULLSCREEN FALSE .SX 800 .SY 600 ]
        .DIRECTX [ .BPP 16 ]
        .INPUT [ .MOUSE_HARDWARE 0 ]
        .AUDIO [ .ENABLED FALSE .MUSIC_ENABLED 0 .FX_ENABLED FALSE .VOLUME 250 ]
        .NETWORK [ .CALC_CRC TRUE .CRC_TICK_DELAY 7 .SERVER_PORT 4000 .INITIAL_TICKS_SEND 3
                   .TICKS_BETWEEN_SEND 4 ]
        .GAME [ .LANGUAGE 2 .LOGIC_FPS 20 .START_FILE "Other.sb" .NET_GAME "Net.sb" ]
        .AUTO_SERIALIZATION [ .BATTLE TRUE .MANAGEMENT 1 ]
        # Keys outside their section are not read.
        .SX 1
    )");
    EXPECT_FALSE(config.IsFullscreen());
    // The stray .SX 1 at the top level must not replace the 800 of the section.
    EXPECT_EQ(config.GetWidth(), 800);
    EXPECT_EQ(config.GetHeight(), 600);
    EXPECT_EQ(config.GetBpp(), 16);
    EXPECT_FALSE(config.IsMouseHardware());
    EXPECT_FALSE(config.IsAudioEnabled());
    EXPECT_FALSE(config.IsMusicEnabled());
    EXPECT_FALSE(config.IsFxEnabled());
    // The file holds hundredths: 250 / 100 = 2.5. The result is not limited to 1.
    EXPECT_FLOAT_EQ(config.GetVolume(), 2.5f) << "taken as it is";
    EXPECT_TRUE(config.GetCalcCrc());
    EXPECT_EQ(config.GetCrcTickDelay(), 7);
    EXPECT_EQ(config.GetServerPort(), 4000);
    EXPECT_EQ(config.GetInitialTicksSend(), 3);
    EXPECT_EQ(config.GetTicksBetweenSend(), 4);
    EXPECT_EQ(config.GetLanguage(), 2);
    EXPECT_EQ(config.GetLogicFps(), 20u);
    // The rate read from the file also renews the step length: 1 / 20 = 0.05 seconds.
    EXPECT_FLOAT_EQ(config.GetSecondsPerStep(), 0.05f);
    EXPECT_EQ(config.GetStartFile(), "Other.sb");
    EXPECT_EQ(config.GetNetGame(), "Net.sb");
    EXPECT_TRUE(config.GetAutoSaveBattle());
    EXPECT_TRUE(config.GetAutoSaveManagement());
}

TEST_F(StartupConfigTest, FullscreenAcceptsNumbersAndExactTruthTexts)
{
    // Any non-zero number counts as true, as 5 shows. Texts that are not recognised, such as
    // lower-case true or a quoted "no", fall back to the default, which is true; only FALSE and 0
    // switch it off in these cases.
    const struct
    {
        const char* value;
        bool bExpected;
    } kCases[] = {{"TRUE", true},   {"1", true},  {"5", true},
                  {"FALSE", false}, {"0", false}, {"true", true} /* not a truth text: the default */,
                  {"\"no\"", true}};
    for (const auto& c : kCases)
        EXPECT_EQ(Read(std::string(".VENTANA [ .FULLSCREEN ") + c.value + " ]").IsFullscreen(), c.bExpected)
            << c.value;
}

TEST_F(StartupConfigTest, LogicFpsZeroKeepsTheStepLengthUntilStartUpReplacesIt)
{
    // Zero is stored as the rate, but no step length is derived from it: the built-in 0.1 remains
    // and nothing is divided by zero.
    CStartupConfig config = Read(".GAME [ .LOGIC_FPS 0 ]");
    EXPECT_EQ(config.GetLogicFps(), 0u);
    EXPECT_FLOAT_EQ(config.GetSecondsPerStep(), 0.1f);

    // The result tells whether a replacement was made, so the second call, which finds 10, returns
    // false.
    EXPECT_TRUE(config.ReplaceZeroLogicFps());
    EXPECT_EQ(config.GetLogicFps(), 10u);
    EXPECT_FALSE(config.ReplaceZeroLogicFps()) << "a usable rate stays";
}

TEST_F(StartupConfigTest, MinimumSizeRaisesZeroAndSmallValuesOnly)
{
    // The limits are 320 by 200 and apply to width and height separately.
    CStartupConfig config = Read(".VENTANA [ .SX 100 .SY 0 ]");
    config.ApplyMinimumSize();
    EXPECT_EQ(config.GetWidth(), 320);
    EXPECT_EQ(config.GetHeight(), 200);

    // Read as unsigned, -5 would be a huge width and pass the minimum. The height of 201 lies just
    // above its limit and must stay untouched.
    config = Read(".VENTANA [ .SX -5 .SY 201 ]");
    config.ApplyMinimumSize();
    EXPECT_EQ(config.GetWidth(), 320) << "a signed comparison";
    EXPECT_EQ(config.GetHeight(), 201);
}

TEST_F(StartupConfigTest, CommandLineKeepsEveryArgumentIncludingTheProgram)
{
    CStartupConfig config;
    const char* const argv[] = {"/opt/corvessa/corvessa", "-demo", "3"};
    EXPECT_TRUE(config.SetCommandLine(3, argv));
    EXPECT_EQ(config.GetArgs(), (std::vector<std::string>{"/opt/corvessa/corvessa", "-demo", "3"}));

    // A count of zero is refused and also drops the three arguments stored before. A null array is
    // refused even with a positive count.
    EXPECT_FALSE(config.SetCommandLine(0, argv));
    EXPECT_TRUE(config.GetArgs().empty());
    EXPECT_FALSE(config.SetCommandLine(2, nullptr));
}
} // namespace
