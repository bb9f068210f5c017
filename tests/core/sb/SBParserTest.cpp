// The ".sb" notation: text in, tree out, for every rule; bad input fails and keeps what was read.
#include "SBTestSupport.h"

#include "core/runtime/FourCC.h"
#include "core/sb/SBNumber.h"
#include "core/sb/SBParser.h"
#include "support/CaseNames.h"

#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Turns notation texts into trees and compares the outcome with a one-line dump, a number, a line
// or a fault message. Most rules are rows of one table, where each row gives the input, the dump
// SBDump must write and whether the parse succeeds. The single tests cover what a dump does not
// show: node kinds, raw number bits, line numbers, UTF-16 input, the limits on token length and
// nesting, and what the parser object reports after it stops. Tests that ask for a fault or an
// open block use a CSBParser directly, because SBParseText keeps only the result and the root.
struct SNotationCase
{
    std::string name;
    std::string text;
    std::string tree;
    // Success is the default, so only the rows for bad input end with false.
    bool bOk = true;
};

// GoogleTest finds this by the argument's type and calls it when it prints a parameter. It has to
// stay in the namespace of the struct; without it the raw bytes of the case would be printed.
void PrintTo(const SNotationCase& c, std::ostream* os)
{
    *os << c.name;
}

// A key without a value stays open and takes the entries after it as children. In ".A .B 1 ]" the
// bracket closes A, giving A=0{B=1}; in ".A .B 1 2" the 2 becomes the value of A, giving A=2{B=1}.
// If the data ends while A is still open, the parse fails but A=0 stays in the tree. A failed
// include supplies no value, so a key before it is still open, and a bracket after it belongs to
// that key.
std::vector<SNotationCase> NotationCases()
{
    // Texts holding a zero character are built with an explicit length, such as 9 for ".A 1", the
    // zero and ".B 2"; built from the literal alone they would end at the zero and test only the
    // part before it. Floats go through SBFloat because the dump shows a float's bits as a
    // decimal.
    return {
        {"Integer", ".A 1", "A=1"},
        {"Float", ".A 2.5", "A=" + SBFloat(2.5f)},
        {"NegativeFloat", ".A -0.25", "A=" + SBFloat(-0.25f)},
        {"FloatWithoutDigitsAfterPoint", ".A 3.", "A=" + SBFloat(3.0f)},
        {"Hexadecimal", ".A $1F", "A=31"},
        {"HexadecimalKeepsLow32Bits", ".A $123456789", "A=" + std::to_string(0x23456789)},
        {"FourCharacterCode", ".A 'MENU'", "A=" + std::to_string(static_cast<int32_t>(FourCC("MENU")))},
        {"QuotedTextWithBlanks", ".A \"hello big world\"", "A=\"hello big world\""},
        {"QuotedNumberIsText", ".A \"123\"", "A=\"123\""},
        {"EmptyQuotedText", ".A \"\"", "A=\"\""},
        {"QuotedTextEndsAtLineEnd", ".A \"abc\n.B 1", "A=\"abc\" B=1"},
        {"QuotedTextEndsAtEndOfData", ".A 1 .B \"abc", "A=1 B=\"abc\""},
        {"EmptyQuotedTextAtEndOfData", ".A \"", "A=\"\""},
        {"PlusSignIsText", ".A +5", "A=\"+5\""},
        {"ExponentIsText", ".A 1e5", "A=\"1e5\""},
        {"TwoPointsReadAsInteger", ".A 1.2.3", "A=1"},
        {"LoneMinusIsZero", ".A -", "A=0"},
        {"MinusInsideStopsInteger", ".A 1-2", "A=1"},
        {"NegativeInteger", ".A -12", "A=-12"},
        {"IntegerAboveRangeIsHeld", ".A 99999999999", "A=" + std::to_string(INT_MAX)},
        {"IntegerBelowRangeIsHeld", ".A -99999999999", "A=" + std::to_string(INT_MIN)},
        {"BareText", ".A hello", "A=\"hello\""},
        {"OrdinaryCharactersInsideBareText", ".A a.b!c%d$e'f,g\"h", "A=\"a.b!c%d$e'f,g\"h\""},
        {"TextThenComment", ".A abc#comment\n.B 1", "A=\"abc\" B=1"},
        {"CommentToLineEnd", "# .A 1\r.B 2", "B=2"},
        {"KeyedBlock", ".A[.B 1 .C 2]", "A[B=1 C=2]"},
        {"KeyedBlockWithBlanks", ".A [ .B 1 ]", "A[B=1]"},
        {"KeyedBlockOnNextLine", ".A\n[\n.B 1\n]", "A[B=1]"},
        {"AnonymousBlocks", "[1 2] [[3] x]", "[1 2] [[3] \"x\"]"},
        {"AnonymousValuesAtTop", "1 two 3.5", "1 \"two\" " + SBFloat(3.5f)},
        {"QuotedKey", ".\"my key\" 5", "my key=5"},
        {"KeyWithoutValueTakesEntries", ".A .B 1 ]", "A=0{B=1}"},
        {"ValueCompletesKeyWithEntries", ".A .B 1 2", "A=2{B=1}"},
        {"RepeatedKeysAreKept", ".A 1 .A 2", "A=1 A=2"},
        {"KeysAreCaseSensitive", ".a 1 .A 2", "a=1 A=2"},
        {"ConstantInKey", "!DEF N 5\n.A !N", "A=5"},
        {"FirstDefinitionWins", "!DEF N 5 !DEF N 7 .A !N", "A=5"},
        {"UndefinedConstantIsZero", ".A !U", "A=0"},
        {"ConstantInBlockIsAnonymous", "!DEF N 5 [!N !U]", "[5 0]"},
        {"ConstantValueOnNextLine", "!DEF N\n\n  9\n.A !N", "A=9"},
        {"FloatConstant", "!DEF F 1.5 .A !F", "A=" + SBFloat(1.5f)},
        {"LonePointConstantIsFloatZero", "!DEF P . .A !P", "A=" + SBFloat(0.0f)},
        {"TextConstantGivesText", "!DEF T hello .A !T [!T]", "A=\"hello\" [\"hello\"]"},
        {"QuotedConstantName", "!DEF \"N\" 4 .A !N", "A=4"},
        {"DefinitionAtEndDefinesNothing", ".A 1 !DEF N", "A=1"},
        {"DefineAloneAtEnd", "!DEF", ""},
        {"Utf8MarkBeginsFirstToken", "\xEF\xBB\xBF.A 1", "\"\xEF\xBB\xBF.A\" 1"},
        {"MissingIncludeAddsNothing", "[%no_such_file.sb] .B 1", "[] B=1"},
        {"FailedIncludeLeavesBracketsToNotation", ".A %no_such_file.sb[X]", "A[\"X\"]"},
        {"OnlyByteOrderMark", "\xFF\xFE", ""},
        // Bad input: each fails and keeps what was read before the fault.
        {"LastKeyWithoutValue", ".A 1 .B", "A=1 B=0", false},
        {"UnclosedBlock", ".A [ .B 1", "A[B=1]", false},
        {"MoreOpeningThanClosing", "[[ ]", "[[]]", false},
        {"EmptyFile", "", "", false},
        {"CloseWithNothingOpen", "] .A 1", "A=1", false},
        {"QuotedTextAtEndOfDataInUnclosedBlock", "[\"abc", "[\"abc\"]", false},
        {"ZeroCharacterStopsReading", std::string(".A 1\0.B 2", 9), "A=1", false},
        {"ZeroCharacterInsideQuotedText", std::string(".A \"a\0b\" .B 2", 13), "A=0", false},
        {"ZeroCharacterInComment", std::string("#a\0\n.B 2", 8), "", false},
        {"MissingIncludeLeavesKeyOpen", ".A %no_such_file.sb", "A=0", false},
        {"BigEndianMarkIsNarrowTextWithZeroBytes", std::string("\xFE\xFF\0.\0A", 6), "\"\xFE\xFF\"", false},
    };
}

// Joining the fixture with the parameter interface gives each row its own SetUp and TearDown, so a
// row starts with a new string table.
class SBNotationTest : public SBTest, public ::testing::WithParamInterface<SNotationCase>
{
};
} // namespace

TEST_P(SBNotationTest, TextGivesTree)
{
    const SNotationCase& c = GetParam();
    const SParsed parsed = SBParseText(c.text);
    EXPECT_EQ(parsed.bOk, c.bOk);
    ASSERT_FALSE(parsed.root.IsEmpty()); // the target points at a root even after a failure
    EXPECT_EQ(SBDump(parsed.root), c.tree);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores; otherwise GoogleTest rejects the registration.
INSTANTIATE_TEST_SUITE_P(Cases, SBNotationTest, ::testing::ValuesIn(NotationCases()),
                         [](const ::testing::TestParamInfo<SNotationCase>& param)
                         { return param.param.name; });

TEST_F(SBTest, KindsOfParsedNodes)
{
    const SParsed parsed = SBParseText(".N 1 .T x .B [ 2 y ]");
    ASSERT_TRUE(parsed.bOk);
    const SSBNodeData* pRoot = parsed.root.GetData();
    EXPECT_EQ(pRoot->uKind, SB_KIND_BLOCK);
    EXPECT_EQ(parsed.root.GetChild("N").GetData()->uKind, SB_KIND_KEYED_NUMBER);
    EXPECT_EQ(parsed.root.GetChild("T").GetData()->uKind, SB_KIND_KEYED_TEXT);
    const CSBNode block = parsed.root.GetChild("B");
    EXPECT_EQ(block.GetData()->uKind, SB_KIND_BLOCK);
    EXPECT_EQ(block.GetChildAt(0).GetData()->uKind, SB_KIND_NUMBER);
    EXPECT_EQ(block.GetChildAt(1).GetData()->uKind, SB_KIND_TEXT);
    // A key id of 0 marks an entry without a key.
    EXPECT_EQ(block.GetChildAt(1).GetData()->hKey, 0u);
}

TEST_F(SBTest, NumberConversions)
{
    struct SCase
    {
        const char* token;
        // What SBHasNumberShape must answer; when false, uValue is not used.
        bool bShape;
        uint32_t uValue;
    };
    // Having the shape of a number is looser than being a sensible one: an empty token, a lone "$"
    // and "--1" all pass and convert to 0. Integers beyond the signed range stop at its end, so
    // 2147483648 gives 2147483647. A character code puts its first character in the highest byte,
    // and a byte above 127 is not sign-extended into the others: E9 and "ABC" give 0xE9414243.
    // That literal is split in two because the escape would otherwise take A, B and C as further
    // hexadecimal digits.
    const SCase cases[] = {
        {"", true, 0},
        {".", true, std::bit_cast<uint32_t>(0.0f)},
        {"-.5", true, std::bit_cast<uint32_t>(-0.5f)},
        {"$", true, 0},
        {"$fF", true, 255},
        {"$1$", false, 0},
        {"$g", false, 0},
        {"'ABCD'", true, FourCC("ABCD")},
        {"'\xE9"
         "ABC'",
         true, 0xE9414243u},
        {"'ABC'", false, 0},
        {"--1", true, 0},
        {"2147483647", true, 2147483647u},
        {"2147483648", true, 2147483647u},
        {"-2147483648", true, 0x80000000u},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(SBHasNumberShape(std::string_view(c.token)), c.bShape);
        if (c.bShape)
        {
            EXPECT_EQ(SBConvertNumber(c.token), c.uValue);
        }
    }
    // Decimals beyond the range of a double become an infinity or zero, with their sign.
    const std::string huge = "1" + std::string(400, '0') + ".5";
    EXPECT_EQ(std::bit_cast<float>(SBConvertNumber(huge)), std::numeric_limits<float>::infinity());
    EXPECT_EQ(std::bit_cast<float>(SBConvertNumber("-" + huge)), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(std::bit_cast<float>(SBConvertNumber("0." + std::string(400, '0') + "1")), 0.0f);
    // Above the float range but within a double's: the float infinity.
    EXPECT_EQ(std::bit_cast<float>(SBConvertNumber("1" + std::string(60, '0') + ".0")),
              std::numeric_limits<float>::infinity());
}

TEST_F(SBTest, Utf16FileWithByteOrderMark)
{
    // One text covers the main token types in wide form: hexadecimal, quoted, float, character
    // code, bare word, constant and failed include. The accented letter stands in a key and in
    // values because the two are stored differently.
    const std::string file = SBUtf16File(u".A $1F .B \"h\u00E9llo \u4E2D\" .C 2.5 .K\u00E9y 'MENU' [w\u00E9] "
                                         u"!DEF N 3 .D !N .E %no_such_file.sb[Q]");
    const SParsed parsed = SBParseText(file);
    EXPECT_TRUE(parsed.bOk);
    // In the key the accented letter is the single code-page byte E9, while in the wide values the
    // dump writes it in UTF-8 as C3 A9.
    EXPECT_EQ(SBDump(parsed.root), "A=31 B=W\"h\xC3\xA9llo \xE4\xB8\xAD\" C=" + SBFloat(2.5f) +
                                       " K\xE9y=" + std::to_string(static_cast<int32_t>(FourCC("MENU"))) +
                                       " [W\"w\xC3\xA9\"] D=3 E[W\"Q\"]");
    // Keys are narrow texts in the code page, values wide.
    EXPECT_FALSE(StrHandleIsWide(parsed.root.GetChild("K\xE9y").GetData()->hKey));
    EXPECT_EQ(parsed.root.GetChild("B").GetTextW(nullptr), std::u16string(u"h\u00E9llo \u4E2D"));
}

TEST_F(SBTest, Utf16BadInput)
{
    // Half a character at the end: nothing is read.
    std::string odd = SBUtf16File(u".A 1");
    // The added byte leaves the length after the mark odd, so it cannot be divided into 16-bit
    // characters.
    odd += 'x';
    SParsed parsed = SBParseText(odd);
    EXPECT_FALSE(parsed.bOk);
    EXPECT_EQ(SBDump(parsed.root), "");

    // The zero is joined as a single character, since a literal turned into a string would end at
    // it.
    parsed = SBParseText(SBUtf16File(std::u16string(u".A 1 ") + u'\0' + u".B 2"));
    EXPECT_FALSE(parsed.bOk);
    EXPECT_EQ(SBDump(parsed.root), "A=1");

    // A quoted text cut by the end of the data ends there, in UTF-16 as in narrow files.
    parsed = SBParseText(SBUtf16File(u".A \"open"));
    EXPECT_TRUE(parsed.bOk);
    EXPECT_EQ(SBDump(parsed.root), "A=W\"open\"");
}

TEST_F(SBTest, TokenLengthLimit)
{
    const std::string longest(2047, 'x');
    struct SCase
    {
        std::string text;
        bool bOk;
    };
    // The limit of 2047 counts the characters of the token alone: the point before a key and the
    // quotes around a text come on top. One more character fails for bare and quoted values, keys
    // and constant names alike.
    const SCase cases[] = {
        {".A " + longest, true},
        {".A \"" + longest + "\"", true},
        {"." + longest + " 1", true},
        {".A " + longest + "x", false},
        {".A \"" + longest + "x\"", false},
        {"." + longest + "x 1", false},
        {"!DEF " + longest + "x 1", false},
    };
    for (const SCase& c : cases)
    {
        // The trace shows the length, as the text itself would fill the output with thousands of
        // characters.
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(SBParseText(c.text).bOk, c.bOk);
        // Each character is widened one to one, which holds because these texts are plain ASCII.
        // The limit thus counts characters, not bytes: the wide file has twice the bytes and the
        // same outcome.
        EXPECT_EQ(SBParseText(SBUtf16File(std::u16string(c.text.begin(), c.text.end()))).bOk, c.bOk);
    }
    // A token at the limit is kept whole, not shortened. The temporary result lives until the end
    // of the statement, so the text pointer is still valid when compared.
    EXPECT_EQ(SBParseText(".A " + longest).root.GetChild("A").GetText(""), longest);
}

TEST_F(SBTest, NestingLimit)
{
    const std::string deepest = std::string(256, '[') + std::string(256, ']');
    EXPECT_TRUE(SBParseText(deepest).bOk);
    // One level more than the 256 that pass, with the brackets still balanced, so the depth alone
    // makes it fail.
    const std::string tooDeep = std::string(257, '[') + std::string(257, ']');
    const SParsed parsed = SBParseText(tooDeep);
    EXPECT_FALSE(parsed.bOk);
    // Keys count as open levels too.
    std::string keys;
    for (int i = 0; i < 300; ++i)
        keys += ".K ";
    EXPECT_FALSE(SBParseText(keys + "1").bOk);
}

TEST_F(SBTest, NodesKeepTheLineTheyWereReadFrom)
{
    // Keys take the line of their name, values in blocks their own line; a quoted text closed by its line
    // end stays on that line, and "\r\n" counts once.
    const SParsed parsed = SBParseText("# first\n.A 1\r\n.B [\n  x\n  \"open\n  7 ]\n\n.C\n  \"t\"");
    ASSERT_TRUE(parsed.bOk);
    // The root was not read from any line, so it reports 0; lines in the text start at 1.
    EXPECT_EQ(parsed.root.GetLine(), 0u);
    EXPECT_EQ(parsed.root.GetChild("A").GetLine(), 2u);
    const CSBNode block = parsed.root.GetChild("B");
    EXPECT_EQ(block.GetLine(), 3u);
    EXPECT_EQ(block.GetChildAt(0).GetLine(), 4u);
    EXPECT_EQ(block.GetChildAt(1).GetLine(), 5u);
    EXPECT_EQ(block.GetChildAt(2).GetLine(), 6u);
    EXPECT_EQ(parsed.root.GetChild("C").GetLine(), 8u);

    const SParsed wide = SBParseText(SBUtf16File(u".A 1\n\n.B [ x\n y ]"));
    ASSERT_TRUE(wide.bOk);
    EXPECT_EQ(wide.root.GetChild("B").GetLine(), 3u);
    EXPECT_EQ(wide.root.GetChild("B").GetChildAt(1).GetLine(), 4u);
}

// A refused file is reported where the parser stopped, not at its first line.
TEST_F(SBTest, AFailedParseSaysTheLineAndColumnWhereItStopped)
{
    struct SFaultCase
    {
        std::string text;
        std::string fault;
    };
    // Lines and columns count from 1. In the third row the quote is at column 4 and x at 5, so the
    // 2048th character of the text, the first too many, is at column 2052. An unclosed block is
    // reported at the end of the data, 3:1, and the message adds the line where it was opened. The
    // last row parses well and must leave the fault empty.
    const SFaultCase cases[] = {
        {".A 1\n.B 2\n.C [ 3 ]\n.D 4\n  ] .E 5\n", "5:3: a \"]\" that closes no block"},
        {".A [ 1\n.B 2\n", "3:1: the block opened on line 1 is not closed"},
        {".A 1\n.B \"x" + std::string(2047, 'y') + "\"", "2:2052: a word or text longer than 2047 characters"},
        {std::string(".A 1\n.B ") + '\0' + " 2", "2:4: a zero character"},
        {std::string(257, '[') + std::string(257, ']'), "1:257: blocks nested too deep"},
        {"", "1:1: the file is empty"},
        {".A 1 .B [ 2 ]\n", ""},
    };
    for (const SFaultCase& c : cases)
    {
        CSBNode root;
        CSBParser parser;
        // A row expects success exactly when its fault text is empty.
        EXPECT_EQ(parser.Parse(root, c.text.data(), c.text.size(), nullptr), c.fault.empty()) << c.fault;
        EXPECT_EQ(parser.GetFault(), c.fault);
    }
    // UTF-16 columns count characters, after the byte order mark.
    const std::string wide = SBUtf16File(u".A 1\n ]");
    CSBNode root;
    CSBParser parser;
    EXPECT_FALSE(parser.Parse(root, wide.data(), wide.size(), nullptr));
    EXPECT_EQ(parser.GetFault(), "2:2: a \"]\" that closes no block");
}

TEST_F(SBTest, TheInnermostBlockLeftOpenIsKnownAfterTheParse)
{
    struct SOpenCase
    {
        const char* pszText;
        const char* pszKey; ///< of the block left open; null when none is
        uint32_t uLine;
    };
    // In the first row C is closed again, so B is the answer; in the second both are open and the
    // inner C is reported. A key still waiting for its value, as in the third row, is no block and
    // gives null, and so does a bracket too many.
    for (const SOpenCase& c :
         {SOpenCase{".A [ 1 ]\n.B [\n .C [ 2 ]\n", "B", 2}, SOpenCase{".A [\n .C [ 2\n", "C", 2},
          SOpenCase{".A [ .C [ 2 ] ]\n.D", nullptr, 0}, SOpenCase{".A [ 1 ] ]", nullptr, 0},
          SOpenCase{".A [ 1 ]", nullptr, 0}})
    {
        CSBNode root;
        CSBParser parser;
        // The result is not checked, since the rows mix good and bad texts and only the open block
        // matters here.
        parser.Parse(root, c.pszText, std::strlen(c.pszText), nullptr);
        const SSBNodeData* pOpen = parser.GetUnclosedBlock();
        if (c.pszKey == nullptr)
        {
            EXPECT_EQ(pOpen, nullptr) << c.pszText;
            continue;
        }
        // This has to stop the test, because the pointer is read on the next lines.
        ASSERT_NE(pOpen, nullptr) << c.pszText;
        EXPECT_EQ(StrHandleGetString(pOpen->hKey), c.pszKey) << c.pszText;
        EXPECT_EQ(pOpen->uLine, c.uLine) << c.pszText;
    }
}
