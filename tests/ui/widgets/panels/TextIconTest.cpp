// The text-icon grid object: the box around picture and text, the text shown with each state, texts from
// records and from style names, and set-ups that fail with nothing left behind.
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/panels/TextIconVisorMatrizObj.h"

#include <optional>

// Gives each icon an owner whose child procs are the pictures and texts the icon makes, so
// counting the owner's children shows whether a release or a failed set-up left anything behind.
class TextIconFixture : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // Large enough for the 32 by 32 pictures used here, the lowest of which starts at 64 and
        // ends at 96.
        m_Textures.m_Sizes["icons.png"] = {128, 128};
        m_pOwner = Make<CUIC_Bitmap>("UIC_BITMAP", ".FILE \"icons.png\" .SX 1 .SY 1");
        ASSERT_NE(m_pOwner, nullptr);
        // The texts are expected to take over this ID, so it needs a value that can be recognised.
        m_pOwner->m_uFliID = FourCC("OWNR");
    }
    static CUIC_Bitmap::sUICBitmapInitParams Picture(int32_t iX, int32_t iY)
    {
        CUIC_Bitmap::sUICBitmapInitParams picture;
        picture.hFileName = StrHandle("icons.png");
        picture.iXPos = iX;
        picture.iYPos = iY;
        picture.iAncho = 32;
        picture.iAlto = 32;
        return picture;
    }
    /// Ten characters at three quarters of the fixed font: 60 by 12.
    static CUIC_Text::sUICTextInitParams Caption(int32_t iX, int32_t iY)
    {
        // The sizes come from the scale: 8 by 16 for a character at full size becomes 6 by 12, and
        // ten characters make 60.
        CUIC_Text::sUICTextInitParams text;
        text.hText = StrHandle("Battalions");
        text.iXPos = iX;
        text.iYPos = iY;
        text.fScale = 0.75f;
        return text;
    }
    // A missing control counts as not shown, so tests can ask about states that were given no
    // text.
    bool Shown(const CUIC* pControl) const { return pControl != nullptr && pControl->IsActive(); }
    size_t LiveChildren() const
    {
        // Children already killed leave the tree on this update; without it they would still be
        // counted.
        m_pTree->UpdateAll();
        size_t uCount = 0;
        for (const SProcNode* pChild = m_pTree->FindNode(m_pOwner)->FirstChild(); pChild != nullptr;
             pChild = pChild->NextSibling())
            ++uCount;
        return uCount;
    }

    CUIC_Bitmap* m_pOwner = nullptr;
};

TEST_F(TextIconFixture, TheBoxEnclosesPictureAndText)
{
    CTextIconVisorMatrizObj icon;
    // The picture covers (100, 50) to (132, 82) and the caption (90, 84) to (150, 96). The box
    // around both starts at (90, 50) and is 60 wide and 46 high, with the gap of two between them
    // included.
    const CUIC_Bitmap::sUICBitmapInitParams picture = Picture(100, 50);
    const CUIC_Text::sUICTextInitParams caption = Caption(90, 84);
    ASSERT_TRUE(icon.Init(m_pOwner, &picture, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(icon.InitTexts(m_pOwner, &caption, nullptr, nullptr, nullptr));
    ASSERT_EQ(icon.GetText(0)->GetWidth(), 60);
    ASSERT_EQ(icon.GetText(0)->GetHeight(), 12);
    int32_t iX = 0;
    int32_t iY = 0;
    // The box's corner takes x from the text and y from the picture, so it is the corner of
    // neither.
    icon.GetImagePos(0, iX, iY);
    EXPECT_EQ(iX, 90);
    EXPECT_EQ(iY, 50);
    EXPECT_EQ(icon.GetWidth(), 60u);
    EXPECT_EQ(icon.GetHeight(), 46u);
    EXPECT_EQ(icon.GetMaxWidth(), 60u);
    EXPECT_EQ(icon.GetText(0)->m_uFliID, FourCC("OWNR"));
}

TEST_F(TextIconFixture, EachStateShowsItsOwnTextAndAStateWithoutOneShowsNone)
{
    CTextIconVisorMatrizObj icon;
    const CUIC_Bitmap::sUICBitmapInitParams picture = Picture(0, 0);
    const CUIC_Bitmap::sUICBitmapInitParams pressedPicture = Picture(0, 40);
    const CUIC_Text::sUICTextInitParams caption = Caption(0, 32);
    // The records follow the state numbers: normal 0, selected 1, pressed 2, empty 3. States 1 and
    // 3 are left without a picture here, and without a text below.
    ASSERT_TRUE(icon.Init(m_pOwner, &picture, nullptr, &pressedPicture, nullptr, nullptr));
    ASSERT_TRUE(icon.InitTexts(m_pOwner, &caption, nullptr, &caption, nullptr));
    EXPECT_FALSE(Shown(icon.GetText(0))) << "set up hidden";
    icon.SetState(0);
    icon.SetVisible(true);
    EXPECT_TRUE(Shown(icon.GetText(0)));
    EXPECT_TRUE(Shown(icon.GetImage(0)));
    // Text and picture differ for a state that has none: the text goes away, but the picture of
    // state 0 stays.
    icon.SetState(1);
    EXPECT_FALSE(Shown(icon.GetText(0)));
    EXPECT_FALSE(Shown(icon.GetText(2)));
    EXPECT_TRUE(Shown(icon.GetImage(0))) << "a state without its picture keeps the one shown";
    icon.SetState(2);
    EXPECT_TRUE(Shown(icon.GetText(2)));
    EXPECT_TRUE(Shown(icon.GetImage(2)));
    EXPECT_FALSE(Shown(icon.GetImage(0)));
    // The new text reaches the texts of all states that have one, not just the state being shown,
    // so a later change of state can't bring back the old words.
    icon.SetText(StrHandle("Squadrons"));
    EXPECT_STREQ(icon.GetText(0)->GetTextInfo().hText.Text(), "Squadrons");
    EXPECT_STREQ(icon.GetText(2)->GetTextInfo().hText.Text(), "Squadrons");
    icon.SetVisible(false);
    EXPECT_FALSE(Shown(icon.GetText(2)));
    // Picture and text both stood at x 0, the box's left edge, so both end at 300.
    icon.SetPosition(300, 200);
    EXPECT_EQ(icon.GetText(2)->GetX(), 300);
    EXPECT_EQ(icon.GetImage(2)->GetX(), 300);
    // Releasing with true kills the children and clears the pointers, so the icon holds nothing
    // that is about to go.
    icon.Release(true);
    EXPECT_EQ(icon.GetText(0), nullptr);
    EXPECT_EQ(LiveChildren(), 0u);
}

TEST_F(TextIconFixture, TextsWithoutTheNormalRecordFailAndLeaveNothing)
{
    CTextIconVisorMatrizObj icon;
    const CUIC_Bitmap::sUICBitmapInitParams picture = Picture(0, 0);
    const CUIC_Text::sUICTextInitParams caption = Caption(0, 0);
    ASSERT_TRUE(icon.Init(m_pOwner, &picture, nullptr, nullptr, nullptr, nullptr));
    // The normal text is required: records for the three other states don't make up for it, and
    // none of them may be built.
    EXPECT_FALSE(icon.InitTexts(m_pOwner, nullptr, &caption, &caption, &caption));
    EXPECT_FALSE(icon.AreTextsInit());
    EXPECT_EQ(LiveChildren(), 1u) << "only the picture";
    // Releasing an object whose texts never came kills its pictures all the same.
    icon.Release(true);
    EXPECT_EQ(icon.GetImage(0), nullptr);
    EXPECT_EQ(LiveChildren(), 0u);
}

// An empty style name asks for the default, "TEXT_" plus the bitmap style's name. A name that
// matches no style is a different case: it fails for the normal text and leaves out the selected
// one.
struct SStyleCase
{
    const char* pszCase;
    const char* pszTextNormal;
    const char* pszTextSelect;
    bool bResult;
    bool bSelectText;
};

class TextIconStyleTest : public TextIconFixture, public ::testing::WithParamInterface<SStyleCase>
{
protected:
    void SetUp() override
    {
        TextIconFixture::SetUp();
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "ICONO" .PARAMS [ .FILE "icons.png" .SX 32 .SY 32 ] ]
            [ .KEY "ICONO_SEL" .PARAMS [ .FILE "icons.png" .SX 32 .SY 32 .V 32 ] ]
            [ .KEY "ICONO_PUL" .PARAMS [ .FILE "icons.png" .SX 32 .SY 32 .V 64 ] ])"),
                                   UI_STYLE_BITMAP));
        // Three keys match the bitmap keys with "TEXT_" in front. "GRANDE" follows no such
        // pattern, so it can be reached just by naming it.
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "TEXT_ICONO" .PARAMS [ .TEXT "Normal" .Y 34 ] ]
            [ .KEY "TEXT_ICONO_SEL" .PARAMS [ .TEXT "Selected" .Y 34 ] ]
            [ .KEY "TEXT_ICONO_PUL" .PARAMS [ .TEXT "Pressed" .Y 34 ] ]
            [ .KEY "GRANDE" .PARAMS [ .TEXT "Big" .SCALE 2.0 ] ])"),
                                   UI_STYLE_TEXT));
    }
};

TEST_P(TextIconStyleTest, TextsDefaultToTheBitmapStylesNames)
{
    const SStyleCase& c = GetParam();
    CTextIconVisorMatrizObj icon;
    const bool bResult = icon.InitFromStyles(m_pOwner, StrHandle("ICONO"), StrHandle("ICONO_SEL"),
                                             StrHandle("ICONO_PUL"), StrHandle(c.pszTextNormal),
                                             StrHandle(c.pszTextSelect), StrHandle(""), StrHandle(""));
    EXPECT_EQ(bResult, c.bResult);
    EXPECT_EQ(icon.AreTextsInit(), c.bResult);
    // A failure is all or nothing: the pictures were set up before the normal text was missed, and
    // they have to go as well.
    if (!c.bResult)
    {
        EXPECT_EQ(icon.GetImage(0), nullptr);
        EXPECT_EQ(icon.GetText(0), nullptr);
        EXPECT_EQ(LiveChildren(), 0u);
        return;
    }
    EXPECT_EQ(icon.GetText(1) != nullptr, c.bSelectText);
    // No pressed text style was passed, so "ICONO_PUL" leads to "TEXT_ICONO_PUL", whose text is
    // "Pressed".
    EXPECT_STREQ(icon.GetText(2)->GetTextInfo().hText.Text(), "Pressed");
    EXPECT_EQ(icon.GetText(3), nullptr) << "no empty-state style is given, and \"TEXT_\" is none";
    for (uint32_t u = 0; u < 4; ++u)
        EXPECT_FALSE(Shown(icon.GetText(u))) << u;
    // The states run from 0 to 3, so 4 means that none has been chosen yet. A caller has to set a
    // state and make the icon visible before anything appears.
    EXPECT_EQ(icon.GetState(), 4u);
}

// "NINGUNO" names no style. In the normal place it makes the set-up fail; in the selected place it
// costs that one text.
INSTANTIATE_TEST_SUITE_P(
    Styles, TextIconStyleTest,
    ::testing::Values(SStyleCase{"NamedAfterTheBitmaps", "", "", true, true},
                      SStyleCase{"AGivenNormalStyle", "GRANDE", "", true, true},
                      SStyleCase{"AMissingNormalStyleFails", "NINGUNO", "", false, false},
                      SStyleCase{"AMissingSelectedStyleLeavesItOut", "", "NINGUNO", true, false}),
    SCaseNameFromPsz());

TEST_F(TextIconStyleTest, AMissingNormalPictureFailsBeforeAnyText)
{
    CTextIconVisorMatrizObj icon;
    // Without its normal picture the set-up stops at once, so there is no text to take back.
    EXPECT_FALSE(icon.InitFromStyles(m_pOwner, StrHandle("NINGUNO"), StrHandle(""), StrHandle(""),
                                     StrHandle(""), StrHandle(""), StrHandle(""), StrHandle("")));
    EXPECT_EQ(LiveChildren(), 0u);
}
