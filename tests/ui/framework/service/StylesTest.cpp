// Named styles: loading order, first name wins, failures that stop a load, lookup and clearing.
#include "../../UIFixture.h"
#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Text.h"

#include <string>

namespace
{
const char* const kBitmapOk = R"([ .KEY "FONDO" .PARAMS [ .FILE "pic.png" .SX 64 .FADE FALSE ] ])";
} // namespace

class StylesTest : public UIFixture
{
protected:
    bool Load(const std::string& text)
    {
        m_Dir.Write("estilos.sb", text);
        return LoadUIStyles(StrHandle("estilos.sb"), true);
    }
    const CUIC_Bitmap::sUICBitmapInitParams* Bitmap(const char* name) const
    {
        return dynamic_cast<const CUIC_Bitmap::sUICBitmapInitParams*>(
            GetUIStyle(UI_STYLE_BITMAP, StrHandle(name)));
    }
};

TEST_F(StylesTest, LoadsEachKindWithItsReader)
{
    ASSERT_TRUE(Load(std::string(".BITMAP_PARAMS [ ") + kBitmapOk + R"( ]
        .TEXT_PARAMS [ [ .KEY "TITULO" .PARAMS [ .SCALE 2.0 .ALIGN "RIGHT" ] ] ])"));
    const auto* pBitmap = Bitmap("FONDO");
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(pBitmap->iAncho, 64);
    EXPECT_FALSE(pBitmap->bWantFadeIn);
    CUIC_Text::sUICTextInitParams text;
    ASSERT_TRUE(CopyUIStyle(UI_STYLE_TEXT, StrHandle("TITULO"), text));
    EXPECT_EQ(text.fScale, 2.0f);
    EXPECT_EQ(text.align, 2);
    // Names are exact; kinds are separate tables; kinds past 11 find nothing.
    EXPECT_FALSE(UIStyleExists(UI_STYLE_BITMAP, StrHandle("fondo")));
    EXPECT_FALSE(UIStyleExists(UI_STYLE_TEXT, StrHandle("FONDO")));
    EXPECT_EQ(GetUIStyle(12, StrHandle("FONDO")), nullptr);
    EXPECT_EQ(GetUIStyle(0xFFFFFFFF, StrHandle("FONDO")), nullptr);
    ClearUIStyles();
    EXPECT_EQ(Bitmap("FONDO"), nullptr);
}

TEST_F(StylesTest, FirstNameWinsAndTheLaterBlockIsNeverRead)
{
    // The second "FONDO" has no "FILE", which its reader would reject.
    ASSERT_TRUE(Load(R"(.BITMAP_PARAMS [
        [ .KEY "FONDO" .PARAMS [ .FILE "pic.png" .SX 64 ] ]
        [ .KEY "FONDO" .PARAMS [ .SX 99 ] ]
        [ .KEY "OTRO" .PARAMS [ .FILE "pic.png" ] ] ])"));
    EXPECT_EQ(Bitmap("FONDO")->iAncho, 64);
    EXPECT_EQ(GetUIStyleCount(UI_STYLE_BITMAP), 2u);
    // A second file loaded without clearing adds only new names.
    m_Dir.Write("mas.sb", R"(.BITMAP_PARAMS [ [ .KEY "FONDO" .PARAMS [ .FILE "b.png" ] ]
                                                [ .KEY "NUEVO" .PARAMS [ .FILE "c.png" ] ] ])");
    ASSERT_TRUE(LoadUIStyles(StrHandle("mas.sb"), false));
    EXPECT_EQ(Bitmap("FONDO")->iAncho, 64);
    EXPECT_NE(Bitmap("NUEVO"), nullptr);
}

struct SFailingFileCase
{
    const char* pszCase;
    const char* pszFile;
    bool bBitmapLoaded; ///< "FONDO" of BITMAP_PARAMS is there afterwards
    bool bTextLoaded;   ///< "TITULO" of TEXT_PARAMS is there afterwards
};

class FailingStyleFileTest : public StylesTest, public ::testing::WithParamInterface<SFailingFileCase>
{
};

TEST_P(FailingStyleFileTest, StopsAtTheFirstFailingTableInTheFixedOrder)
{
    EXPECT_FALSE(Load(GetParam().pszFile));
    EXPECT_EQ(Bitmap("FONDO") != nullptr, GetParam().bBitmapLoaded);
    EXPECT_EQ(UIStyleExists(UI_STYLE_TEXT, StrHandle("TITULO")), GetParam().bTextLoaded);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailingStyleFileTest,
    ::testing::Values(
        // TEXT_PARAMS comes first in the file but loads after BITMAP_PARAMS, whose failure stops it.
        SFailingFileCase{"BitmapFailsBeforeText", R"(.TEXT_PARAMS [ [ .KEY "TITULO" .PARAMS [ ] ] ]
            .BITMAP_PARAMS [ [ .KEY "FONDO" .PARAMS [ .FILE "pic.png" ] ] [ .KEY "MAL" .PARAMS [ .SX 3 ] ] ])",
                         true, false},
        SFailingFileCase{"BlockWithoutParams",
                         R"(.BITMAP_PARAMS [ [ .KEY "FONDO" .PARAMS [ .FILE "pic.png" ] ]
            [ .KEY "SIN" ] ] .TEXT_PARAMS [ [ .KEY "TITULO" .PARAMS [ ] ] ])",
                         true, false},
        // What the earlier tables loaded stays.
        SFailingFileCase{"TextBlockWithoutKey",
                         R"(.TEXT_PARAMS [ [ .KEY "TITULO" .PARAMS [ ] ] [ .PARAMS [ ] ] ]
            .BITMAP_PARAMS [ [ .KEY "FONDO" .PARAMS [ .FILE "pic.png" ] ] ])",
                         true, true},
        SFailingFileCase{"RepeatedNameWithoutParams",
                         R"(.BITMAP_PARAMS [ [ .KEY "FONDO" .PARAMS [ .FILE "p" ] ]
            [ .KEY "FONDO" ] ])",
                         true, false}),
    SCaseNameFromPsz());

TEST_F(StylesTest, AKindWithoutItsReaderFailsTheLoadWithOneLine)
{
    // Every kind has its reader in the game: this one is taken away (the next set-up registers it again).
    RegisterUIStyleReader(UI_STYLE_BTNBARCO, nullptr, nullptr);
    LogCapture log;
    EXPECT_FALSE(Load(std::string(R"(.BTNBARCO_PARAMS [ [ .KEY "BOTON" .PARAMS [ ] ] ] .BITMAP_PARAMS [ )") +
                      kBitmapOk + " ]"));
    // As after any failed block, the kinds read before it stay.
    EXPECT_NE(Bitmap("FONDO"), nullptr);
    EXPECT_FALSE(UIStyleExists(UI_STYLE_BTNBARCO, StrHandle("BOTON")));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("BTNBARCO_PARAMS"), std::string::npos);
}

TEST_F(StylesTest, AFileThatCannotBeLoadedKeepsWhatTheTablesHeld)
{
    ASSERT_TRUE(Load(std::string(".BITMAP_PARAMS [ ") + kBitmapOk + " ]"));
    EXPECT_FALSE(LoadUIStyles(StrHandle("no-such-file.sb"), false));
    EXPECT_NE(Bitmap("FONDO"), nullptr);
    EXPECT_FALSE(LoadUIStyles(StrHandle("no-such-file.sb"), true));
    EXPECT_EQ(Bitmap("FONDO"), nullptr);
}

TEST_F(StylesTest, TheShellsStyleTablesEmptyThemOnce)
{
    RegisterUIStyleTables(Plugins());
    IUIStyleTables* pTables = Plugins().pUIStyleTables;
    ASSERT_NE(pTables, nullptr);
    pTables->SetReady();
    ASSERT_TRUE(Load(std::string(".BITMAP_PARAMS [ ") + kBitmapOk + " ]"));
    pTables->Clear();
    EXPECT_FALSE(pTables->IsReady());
    EXPECT_EQ(Bitmap("FONDO"), nullptr);
    ResetPlugins();
}
