// Message boxes reach the log and a test's recorder; the headless switch keeps them off the screen.
#include "platform/system/MessageBox.h"

#include "platform/system/Headless.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

using namespace platform;

// Checks where a message box goes: to the log as "caption: text", and to the innermost living
// recorder. Recorders nest by scope, so the end of an inner one hands boxes back to the outer one.
// The headless switch is shared by the process and can come from a call or from the environment,
// so the tests that change it put it back before they end.
TEST(MessageBox, RecordedAndLoggedWithCaptionTextAndStyle)
{
    LogCapture log;
    MessageBoxRecorder recorder;
    EXPECT_EQ(MessageBox("DirectX 9.0b installed", "DirectX ERRONEOUS VERSION", MB_ICONWARNING), IDOK);
    EXPECT_EQ(MessageBox(nullptr, nullptr, MB_OK), IDOK);

    ASSERT_EQ(recorder.Boxes().size(), 2u);
    EXPECT_EQ(recorder.Boxes()[0].caption, "DirectX ERRONEOUS VERSION");
    EXPECT_EQ(recorder.Boxes()[0].text, "DirectX 9.0b installed");
    EXPECT_EQ(recorder.Boxes()[0].uType, 0x30u);
    EXPECT_EQ(recorder.Boxes()[1].caption, "");
    EXPECT_TRUE(log.Contains("DirectX ERRONEOUS VERSION: DirectX 9.0b installed"));
}

TEST(MessageBox, InnerRecorderTakesBoxesUntilItEnds)
{
    LogCapture log;
    MessageBoxRecorder outer;
    {
        MessageBoxRecorder inner;
        MessageBox("first", "title", MB_OK);
        EXPECT_EQ(inner.Boxes().size(), 1u);
    }
    MessageBox("second", "title", MB_OK);
    ASSERT_EQ(outer.Boxes().size(), 1u);
    EXPECT_EQ(outer.Boxes()[0].text, "second");
}

TEST(MessageBox, HeadlessBoxIsOnlyLogged)
{
    // No recorder lives in this test, so the switch alone has to keep the box off the screen and
    // still answer IDOK.
    SetHeadless(true);
    LogCapture log;
    EXPECT_EQ(MessageBox("no screen here", "Note", MB_ICONINFORMATION), IDOK);
    EXPECT_TRUE(log.Contains("Note: no screen here"));
    ResetHeadless();
}

TEST(Headless, SwitchOverridesTheEnvironment)
{
    const char* old = std::getenv("CORVESSA_HEADLESS");
    // Copied because setenv may invalidate the pointer that getenv returned; afterwards old only
    // tells whether the variable was set.
    const std::string saved = old ? old : "";
    // An override left in force would hide the environment values tried below.
    ResetHeadless();
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"", false}, {"yes", true}};
    for (const auto& [value, expected] : cases)
    {
        setenv("CORVESSA_HEADLESS", value, 1);
        EXPECT_EQ(IsHeadless(), expected) << '"' << value << '"';
    }
    SetHeadless(true);
    EXPECT_TRUE(IsHeadless());
    ResetHeadless();
    EXPECT_TRUE(IsHeadless()); // "yes" from the environment again
    old ? setenv("CORVESSA_HEADLESS", saved.c_str(), 1) : unsetenv("CORVESSA_HEADLESS");
}
