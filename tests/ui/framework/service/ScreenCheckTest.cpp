// The screen check on a fixture page: what it finds and what it lets be. Fonts draw 8 by 16 a character.
#include "../../UIFixture.h"
#include "ui/framework/service/ScreenCheck.h"

#include <algorithm>
#include <string>
#include <vector>

namespace screen_check_test
{
/// A clean screen: a picture with a button on it and a title whose text sits on the picture.
const char* const kCleanScreen = R"(
[ .NAME "LIMPIA" .PROC "UI_GENERICO" .PARAMS [ .CONTROLES [
    [ .TIPO "UIC_BITMAP" .ID 'FOND' .PARAMS [ .FILE "pic.png" .X 0 .Y 0 .SX 400 .SY 300 ] ]
    [ .TIPO "UIC_TEXT" .ID 'TITU' .PARAMS [ .TEXT "Options" .X 20 .Y 20 ] ]
    [ .TIPO "UIC_BOTONTEXTO" .ID 'BOK_' .PARAMS [ .TEXT "Accept" .X 20 .Y 100
        .FONDO [ .X 20 .Y 100 .SX 120 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ]
] ] ]
)";

/// The faulty page: a key with no text, a text over a button, a button leaving the screen, a caption wider
/// than its button and a dialog's text outside the dialog.
const char* const kFaultyScreen = R"(
[ .NAME "ROTA" .PROC "UI_GENERICO" .PARAMS [ .CONTROLES [
    [ .TIPO "UIC_TEXT" .ID 'CLAV' .PARAMS [ .TEXT "LTEXT_MENU_NO_TEXT" .X 20 .Y 20 ] ]
    [ .TIPO "UIC_BOTONTEXTO" .ID 'BOT1' .PARAMS [ .TEXT "Go" .X 20 .Y 100
        .FONDO [ .X 20 .Y 100 .SX 120 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ]
    [ .TIPO "UIC_TEXT" .ID 'ENCI' .PARAMS [ .TEXT "Over" .X 60 .Y 104 ] ]
    [ .TIPO "UIC_BOTONTEXTO" .ID 'FUER' .PARAMS [ .TEXT "Out" .X 1000 .Y 700
        .FONDO [ .X 1000 .Y 700 .SX 60 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ]
    [ .TIPO "UIC_BOTONTEXTO" .ID 'ANCH' .PARAMS [ .TEXT "A caption far too long" .X 300 .Y 300
        .FONDO [ .X 300 .Y 300 .SX 60 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ]
    [ .TIPO "UIC_DIALOGO" .ID 'DLG1' .PARAMS [ .ACTIVO TRUE .CENTER FALSE
        .FONDO [ .FILE "pic.png" .X 500 .Y 400 .SX 200 .SY 100 ]
        .CONTROLES [ [ .TIPO "UIC_TEXT" .ID 'FUEV' .PARAMS [ .TEXT "Outside" .X 250 .Y 10 ] ] ] ] ]
] ] ]
)";

// Both pages go through the interface service: SetUp loads them from one definition file, Check
// puts one on show and returns its faults as text, and Has searches that text. The tests match the
// wording of the faults, so rewording a message in the screen check breaks them.
class ScreenCheckTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        // The conversion to std::string turns the plus into a concatenation, since two char
        // pointers can't be added. The one file then defines both LIMPIA and ROTA.
        m_Dir.Write("defs.sb", std::string(kCleanScreen) + kFaultyScreen);
        m_pService = CreateControlInterfaces(nullptr);
        ASSERT_NE(m_pService, nullptr);
        ASSERT_TRUE(LoadInterfaceDefs(StrHandle("defs.sb")));
    }
    // Activates the screen and runs one tree update before checking, so the faults are those of a
    // page on show that has been through an update. The name must be one that defs.sb defines.
    std::vector<std::string> Check(const char* pszScreen)
    {
        const uint32_t uId = m_pService->CreateInterface(StrHandle(pszScreen), nullptr, nullptr);
        StrHandle hName;
        m_pService->ActivateInterface(hName, uId, false);
        m_pTree->UpdateAll();
        return CheckScreensOnShow();
    }
    // Both parts must occur in the same fault, in either order; parts spread over two faults don't
    // count.
    static bool Has(const std::vector<std::string>& faults, const std::string& sPart1, const std::string& sPart2)
    {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& s)
                           { return s.find(sPart1) != std::string::npos && s.find(sPart2) != std::string::npos; });
    }

    CControlInterfaces* m_pService = nullptr;
};

TEST_F(ScreenCheckTest, ACleanScreenHasNoFaults)
{
    // Comparing with an empty list, not just a size of zero, makes a failure print the faults
    // found.
    EXPECT_EQ(Check("LIMPIA"), std::vector<std::string>());
}

TEST_F(ScreenCheckTest, NamesTheMissingKeyTheOverlapTheControlsOffTheirScreenOrWindowAndTheCutCaption)
{
    const std::vector<std::string> faults = Check("ROTA");
    std::string sAll;
    for (const std::string& s : faults)
        sAll += s + "\n";
    EXPECT_TRUE(Has(faults, "'CLAV' shows the key \"LTEXT_MENU_NO_TEXT\"", "ROTA")) << sAll;
    // "Over" is 4 characters, so 32 by 16 from (60, 104): x 60 to 92 and y 104 to 120, wholly
    // within the button's box of x 20 to 140 and y 100 to 124.
    EXPECT_TRUE(Has(faults, "'BOT1' (box) overlaps 'ENCI' \"Over\"", "ROTA")) << sAll;
    // The box spans x 1000 to 1060 and y 700 to 724, so this fault depends on the size of the test
    // screen.
    EXPECT_TRUE(Has(faults, "'FUER' leaves the screen", "")) << sAll;
    // The caption has 22 characters, 22 * 8 = 176 wide, against a button 60 wide.
    EXPECT_TRUE(Has(faults, "'ANCH' \"A caption far too long\" runs out of its control", "")) << sAll;
    // The dialog spans x 500 to 700. The text's x of 250 misses it whether counted from the
    // dialog's left edge, being past its width of 200, or from the screen's.
    EXPECT_TRUE(Has(faults, "ROTA > 'DLG1': 'FUEV' \"Outside\" lies outside its window", "")) << sAll;
    // Each button's caption is its own, not an overlap.
    EXPECT_FALSE(Has(faults, "'BOT1' (box) overlaps 'BOT1'", "")) << sAll;
    // The exact count guards against false alarms: one fault for each planted mistake and no more,
    // so a new mistake in ROTA must raise it.
    EXPECT_EQ(faults.size(), 5u) << sAll;
}

TEST_F(ScreenCheckTest, AHiddenScreenIsNotChecked)
{
    // ROTA is used because it has faults when shown, so an empty answer can't come from the page
    // being in order.
    const uint32_t uId = m_pService->CreateInterface(StrHandle("ROTA"), nullptr, nullptr);
    m_pService->ShowInterface(uId, false);
    EXPECT_EQ(CheckScreensOnShow(), std::vector<std::string>());
}

TEST(LooksLikeKeyTest, KeysAndIdsAgainstWords)
{
    // One key-like word is enough, as in "France LTEXT_X". Capitals alone don't decide it:
    // "GALICIA" counts, but "OK" and the "HMS" of "HMS Victory" don't. Nor does an underscore, as
    // "__" and "Año_nuevo" show.
    const struct
    {
        const char* pszText;
        bool bKey;
    } cases[] = {
        {"LTEXT_MENU_QUICK_BATTLE", true},
        {"France LTEXT_X", true},
        {"TROPA_MILICIA", true},
        {"BARCO_NAVIO_LINEA 1", true},
        {"GALICIA", true},
        {"BAJA_AUSTRIA", true},
        {"Galicia", false},
        {"OK", false},
        {"HMS Victory", false},
        {"Two armies meet", false},
        {"Level 3 / 10", false},
        {"__", false},
        {"", false},
        {"Año_nuevo", false},
    };
    for (const auto& one : cases)
        EXPECT_EQ(LooksLikeKey(one.pszText), one.bKey) << one.pszText;
}
} // namespace screen_check_test
