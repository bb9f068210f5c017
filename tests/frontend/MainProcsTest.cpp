// The main-menu proc's start steps on their own, without a game run.
#include "../ui/UIFixture.h"
#include "frontend/FrontEndMainProcs.h"

#include <fstream>

namespace
{
class MainMenuStart : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        ASSERT_NE(CreateControlInterfaces(nullptr), nullptr);
        Write("defs.sb", R"([ .NAME "MENU_TEST" .PROC "UI_GENERICO" .PARAMS [ .CONTROLES [ ] ] ])");
        Write("styles.sb", R"(.BITMAP_PARAMS [ [ .KEY "A" .PARAMS [ .FILE "pic.png" ] ] ])");
    }
    void Write(const char* name, const char* text)
    {
        std::ofstream out(m_Dir.Path() / name);
        out << text;
    }
    CMainMenuMainProc* Make()
    {
        return static_cast<CMainMenuMainProc*>(CreateProcOf<CMainMenuMainProc>(nullptr));
    }
};

TEST_F(MainMenuStart, FailsWithoutItsInterfaceDefinitions)
{
    CMainMenuMainProc* pMenu = Make();
    EXPECT_FALSE(pMenu->Start(ParseSbText(R"(.START_UI "MENU_TEST")")));
    EXPECT_EQ(pMenu->GetScreen(), nullptr);
    EXPECT_FALSE(Make()->Start(ParseSbText(R"(.UI_DEFS "missing.sb" .START_UI "MENU_TEST")")));
}

TEST_F(MainMenuStart, LoadsStylesOnlyWithCursors)
{
    ClearUIStyles();
    CMainMenuMainProc* pMenu = Make();
    ASSERT_TRUE(
        pMenu->Start(ParseSbText(R"(.UI_DEFS "defs.sb" .START_UI "MENU_TEST" .UICPARAMS_FILE "styles.sb")")));
    EXPECT_NE(pMenu->GetScreen(), nullptr);
    EXPECT_EQ(pMenu->GetCurrentPage(), 0x4D5F5F31u) << "'M__1'";
    EXPECT_EQ(GetUIStyleCount(UI_STYLE_BITMAP), 0u);
    pMenu->Stop();
    EXPECT_EQ(pMenu->GetScreen(), nullptr);

    CMainMenuMainProc* pWithCursors = Make();
    ASSERT_TRUE(pWithCursors->Start(ParseSbText(
        R"(.CURSORES "none.sb" .UI_DEFS "defs.sb" .START_UI "MENU_TEST" .UICPARAMS_FILE "styles.sb")")));
    EXPECT_EQ(GetUIStyleCount(UI_STYLE_BITMAP), 1u);
}
} // namespace
