// Text tables: lookup by key in the configured language, the two tables, file lists and bad files.
#include "core/text/TextTables.h"

#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "core/text/LanguageFolders.h"
#include "platform/CodePage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/// A data tree with the default list file and texts in the base folder, English and Spanish.
class TextTablesTest : public ::testing::Test
{
protected:
    // LTEXT_PLAY stands in several files with different texts, so a lookup shows which folder and
    // which file answered. Spanish and the base folder have no comun.sb although the list names
    // it, and TextTableInit is still expected to succeed for them.
    void SetUp() override
    {
        ASSERT_TRUE(StrHandleTableInit());
        m_dir.Write("texto/DefText.sb", "[ .FILE \"menu.sb\" ]\n[ .FILE \"comun.sb\" ]\n[ .OTRO 1 ]\n");
        m_dir.Write("texto/English/menu.sb", Entries(".LTEXT_PLAY \"Play\"  .LTEXT_QUIT \"Quit\""));
        m_dir.Write("texto/English/comun.sb", Entries(".LTEXT_PLAY \"Second play\" .LTEXT_OK \"OK\""));
        m_dir.Write("texto/Spanish/menu.sb", Entries(".LTEXT_PLAY \"Jugar\""));
        m_dir.Write("texto/menu.sb", Entries(".LTEXT_PLAY \"Base\""));
        // The default list does not name this file, so its texts appear only in tests that load it
        // themselves.
        m_dir.Write("texto/English/modo.sb",
                    Entries(".LTEXT_PLAY \"Mode play\" .LTEXT_MODE \"Mode\" .LTEXT_QUIT \"Mode quit\""));
        AddSearchPath(m_dir.Path().string());
    }

    // The tables hold string handles, so they are emptied before the string table goes. Some tests
    // have already shut them down, and a second call must do no harm.
    void TearDown() override
    {
        TextTableShutdown();
        SBFileCacheClear();
        UnmountAll();
        StrHandleTableShutdown();
    }

    /// An "ENTRADAS" block with one entry per keyed text.
    static std::string Entries(const std::string& keyedTexts)
    {
        // Cuts the input at each " ." and wraps every piece in brackets, so one .LTEXT_OK "OK"
        // becomes the line [ .LTEXT_OK "OK" ]. A text that itself contains a space followed by a
        // dot would be cut in two.
        std::string text = ".ENTRADAS [\n";
        size_t start = 0;
        while ((start = keyedTexts.find('.', start)) != std::string::npos)
        {
            // For the last piece this is npos; the count passed to substr then runs past the end
            // and is clamped, and the next search ends the loop.
            const size_t next = keyedTexts.find(" .", start + 1);
            text += "  [ " + keyedTexts.substr(start, next - start) + " ]\n";
            start = next == std::string::npos ? next : next + 1;
        }
        return text + "]\n";
    }

    // Copies the text, because the handle returned by GetLocalizedText is a temporary that is gone
    // after this statement.
    static std::string Lookup(const char* key) { return GetLocalizedText(StrHandle(key)).Text(); }

    /// A list node naming the given files, as a mode's "TEXTOS_LOCALES".
    CSBNode LoadList(const std::string& relative, const std::string& contents)
    {
        m_dir.Write(relative, contents);
        CSBNode node;
        // EXPECT and not ASSERT, since GoogleTest's fatal checks can only be used in functions
        // that return void.
        EXPECT_TRUE(node.LoadFile(StrHandle(relative.c_str())));
        return node;
    }

    TempDir m_dir;
};
} // namespace

TEST_F(TextTablesTest, LooksTextsUpByKeyInTheConfiguredLanguage)
{
    // Language 0 reads the base folder, while 13, -1 and 1000 fall back to the default language
    // and so show the English text.
    const struct
    {
        int32_t language;
        const char* play;
    } cases[] = {{1, "Play"}, {2, "Jugar"}, {0, "Base"}, {13, "Play"}, {-1, "Play"}, {1000, "Play"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(TextTableInit(c.language, "texto/DefText.sb"));
        EXPECT_EQ(TextTableGetLanguage(), ValidLanguageOrDefault(c.language));
        EXPECT_EQ(Lookup("LTEXT_PLAY"), c.play);
        EXPECT_EQ(Lookup("LTEXT_MISSING"), "LTEXT_MISSING"); // a missing text shows its key
        // Each round needs its own shutdown, because TextTableInit refuses to run while the tables
        // exist.
        TextTableShutdown();
    }
}

TEST_F(TextTablesTest, FirstLoadedWinsAndTheMainTableAnswersFirst)
{
    ASSERT_TRUE(TextTableInit(1, "texto/DefText.sb"));
    // A second init is refused and leaves the loaded texts as they are.
    EXPECT_FALSE(TextTableInit(1, "texto/DefText.sb"));
    EXPECT_EQ(Lookup("LTEXT_PLAY"), "Play"); // menu.sb came before comun.sb
    EXPECT_EQ(Lookup("LTEXT_OK"), "OK");

    const CSBNode list = LoadList("modo/Textos.sb", "[ .FILE \"modo.sb\" ]");
    // The flag sends these texts to the secondary table. modo.sb has its own LTEXT_PLAY and
    // LTEXT_QUIT, but the main table is asked first, so only LTEXT_MODE shows through.
    EXPECT_TRUE(TextTableLoadFileList(list, true));
    EXPECT_EQ(Lookup("LTEXT_PLAY"), "Play");
    EXPECT_EQ(Lookup("LTEXT_QUIT"), "Quit");
    EXPECT_EQ(Lookup("LTEXT_MODE"), "Mode");

    // Only the secondary texts go: LTEXT_MODE falls back to its key, while LTEXT_QUIT still comes
    // from the main table.
    TextTableClearSecondary();
    EXPECT_EQ(Lookup("LTEXT_MODE"), "LTEXT_MODE");
    EXPECT_EQ(Lookup("LTEXT_QUIT"), "Quit");
}

TEST_F(TextTablesTest, WideFilesAndWideKeys)
{
    // A UTF-16 file: its texts stay wide; a wide key finds the narrow table key of the same letters.
    std::u16string wide = u"\xFEFF.ENTRADAS [ [ .LTEXT_CITY \"K\x00F6ln \x4E2D\" ] ]";
    std::string bytes;
    // Writes each character low byte first, so the leading FEFF becomes the bytes FF FE that mark
    // the file as little-endian UTF-16.
    for (char16_t c : wide)
    {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    m_dir.Write("texto/English/wide.sb", bytes);
    // Without a list file the tables start empty, and the test decides what goes in.
    ASSERT_TRUE(TextTableInit(1, nullptr));
    ASSERT_TRUE(TextTableLoadFile("wide.sb", false));

    const StrHandle text = GetLocalizedText(StrHandle("LTEXT_CITY"));
    EXPECT_TRUE(StrHandleIsWide(text.Id()));
    EXPECT_EQ(StrHandleGetWString(text.Id()), u"K\x00F6ln \x4E2D");
    // Narrow and wide texts of the same letters have different identifiers, so this match cannot
    // come from comparing handles alone.
    EXPECT_EQ(GetLocalizedText(StrHandle(std::u16string_view(u"LTEXT_CITY"))), text);
    const StrHandle unknownWide(std::u16string_view(u"LTEXT_NONE"));
    // A missing key comes back as the very handle that was asked for, so a wide key stays wide.
    EXPECT_EQ(GetLocalizedText(unknownWide), unknownWide);
}

TEST_F(TextTablesTest, BadFilesAddNothingAndBadEntriesAreSkipped)
{
    // The entry itself is well formed, so finding LTEXT_BROKEN later would mean that part of an
    // unreadable file had been kept.
    m_dir.Write("texto/English/roto.sb", ".ENTRADAS [ [ .LTEXT_BROKEN \"x\" ] "); // unclosed
    // One usable entry among three that are not: a number for a text, a text without a key, and a
    // key outside its own brackets. The file as a whole still counts as loaded.
    m_dir.Write(
        "texto/English/raro.sb",
        ".ENTRADAS [ [ .LTEXT_NUM 5 ] [ \"anonymous\" ] .LTEXT_FLAT \"flat\" [ .LTEXT_GOOD \"good\" ] ]");
    m_dir.Write("texto/English/sin.sb", ".OTRA [ ]");
    ASSERT_TRUE(TextTableInit(1, nullptr));

    EXPECT_FALSE(TextTableLoadFile("roto.sb", false));
    EXPECT_FALSE(TextTableLoadFile("falta.sb", false));
    EXPECT_FALSE(TextTableLoadFile("sin.sb", false));
    EXPECT_FALSE(TextTableLoadFile("../texto/English/menu.sb", false));
    EXPECT_TRUE(TextTableLoadFile("raro.sb", false));
    EXPECT_EQ(Lookup("LTEXT_BROKEN"), "LTEXT_BROKEN");
    EXPECT_EQ(Lookup("LTEXT_NUM"), "LTEXT_NUM"); // a number is no text
    EXPECT_EQ(Lookup("LTEXT_FLAT"), "LTEXT_FLAT");
    EXPECT_EQ(Lookup("LTEXT_GOOD"), "good");

    // One missing file fails the list, but the others load.
    const CSBNode list = LoadList("modo/Lista.sb", "[ .FILE \"falta.sb\" ] [ .FILE \"modo.sb\" ]");
    // The result reports the missing file, but loading goes on to modo.sb, so false does not mean
    // that nothing was added.
    EXPECT_FALSE(TextTableLoadFileList(list, true));
    EXPECT_EQ(Lookup("LTEXT_MODE"), "Mode");
}

TEST_F(TextTablesTest, TablesReleaseWhatTheyHold)
{
    ASSERT_TRUE(TextTableInit(1, "texto/DefText.sb"));
    // The handles in this statement are temporaries, so play is a bare number that holds no
    // reference of its own.
    const StrHandleId play = GetLocalizedText(StrHandle("LTEXT_PLAY")).Id();
    EXPECT_NE(StrHandleAddRef(play), 0u);
    // Gives back the reference just taken; otherwise the text would outlive the tables and the
    // check after the shutdown would fail.
    StrHandleRelease(play);
    TextTableShutdown();
    EXPECT_FALSE(TextTableIsReady());
    EXPECT_EQ(StrHandleAddRef(play), 0u); // the table held the last reference
    EXPECT_EQ(Lookup("LTEXT_PLAY"), "LTEXT_PLAY");
    // Loading a file does not create the tables; without TextTableInit it just fails.
    EXPECT_FALSE(TextTableLoadFile("menu.sb", false));
}

TEST_F(TextTablesTest, NamesMadeOfKeysShowTheirTexts)
{
    ASSERT_TRUE(TextTableInit(1, "texto/DefText.sb"));
    // Only the keys inside a name are replaced, and everything between them stays, double spaces
    // and punctuation included: "Ship 1 (LTEXT_OK)" becomes "Ship 1 (OK)". A key without a text is
    // left as written.
    const struct
    {
        const char* pszName;
        const char* pszShown;
    } cases[] = {
        {"LTEXT_PLAY 2", "Play 2"},         {"LTEXT_OK LTEXT_QUIT", "OK Quit"},
        {"HMS Victory", "HMS Victory"},     {"LTEXT_MISSING 3", "LTEXT_MISSING 3"},
        {"", ""},                           {"LTEXT_PLAY  1", "Play  1"},
        {"Ship 1 (LTEXT_OK)", "Ship 1 (OK)"}, {"LTEXT_OK, LTEXT_QUIT.", "OK, Quit."},
        {"()", "()"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(std::string(LocalizeNameParts(StrHandle(one.pszName)).Text()), one.pszShown) << one.pszName;
}
