// Definition trees: navigation, the typed getters with their defaults, and the life of documents.
#include "SBTestSupport.h"

#include "core/sb/SBDocument.h"

#include <string>

namespace
{
// Checks that the nodes of a parsed tree can be navigated and read without testing each step. The
// tests parse a short notation text with Load, walk the root by key or index, and compare what the
// typed getters give for present, mistyped and missing nodes. The later tests go beneath the node
// handles to the shared document: its reference count, the string handles its keys hold, and the
// freeing of single nodes and of very deep trees. Those that free or append nodes act on the
// document directly, while the handle they hold keeps it alive.
class SBNodeTest : public SBTest
{
protected:
    // The check is an EXPECT because a function that returns a value cannot use ASSERT; a bad text
    // is reported and the test goes on with whatever root was read. Only the node is returned, and
    // it alone keeps the document alive once the local result is gone.
    CSBNode Load(std::string_view text)
    {
        SParsed parsed = SBParseText(text);
        EXPECT_TRUE(parsed.bOk) << text;
        return parsed.root;
    }
};
} // namespace

TEST_F(SBNodeTest, MissingKeysGiveDefaultsThroughAnyChain)
{
    const CSBNode root = Load(".A [ .B 3 ]");
    const CSBNode missing = root.GetChild("X");
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(missing.GetInt(7), 7);
    // Each step on an empty node gives another empty node, so a chain needs no checks between its
    // links and the default comes out at its end.
    EXPECT_EQ(root.GetChild("X").GetChild("Y").GetChildAt(0).GetInt(7), 7);
    EXPECT_EQ(missing.GetFloat(1.5f), 1.5f);
    EXPECT_TRUE(missing.GetBool(true));
    EXPECT_STREQ(missing.GetText("dflt"), "dflt");
    EXPECT_EQ(missing.GetTextW(u"w"), std::u16string(u"w"));
    EXPECT_EQ(missing.GetCount(), 0u);
    EXPECT_FALSE(missing.HasKey("B"));
    const StrHandle dflt("D");
    EXPECT_EQ(missing.GetValueHandle(dflt), dflt);
    EXPECT_EQ(missing.GetKeyHandle(dflt), dflt);
    EXPECT_EQ(root.GetChild("A").GetChild("B").GetInt(7), 3);
    EXPECT_TRUE(root.HasKey("A"));
    EXPECT_TRUE(root.HasKey(StrHandle("A")));
    // A null key and an empty handle both find nothing, as a missing key does.
    EXPECT_EQ(root.GetChild(nullptr).GetInt(1), 1);
    EXPECT_TRUE(root.GetChild(StrHandle()).IsEmpty());
}

TEST_F(SBNodeTest, GetterDecidesBetweenIntegerAndFloat)
{
    const CSBNode root = Load(".I 5 .F 5.0 .H $3F800000");
    // An integer read as a float is its bit pattern, a tiny denormal: neither 5.0 nor the default.
    const float asFloat = root.GetChild("I").GetFloat(1.0f);
    EXPECT_NE(asFloat, 5.0f);
    EXPECT_NE(asFloat, 1.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(asFloat), 5u);
    EXPECT_EQ(root.GetChild("F").GetFloat(1.0f), 5.0f);
    // The reverse direction also reinterprets bits: 5.0 is stored as 0x40A00000, so read as an
    // integer it gives 1084227584, not 5.
    EXPECT_EQ(root.GetChild("F").GetInt(0), std::bit_cast<int32_t>(5.0f));
    // A hexadecimal number can spell out a float, since $3F800000 is the bit pattern of 1.0.
    EXPECT_EQ(root.GetChild("H").GetFloat(0.0f), 1.0f);
    EXPECT_EQ(root.GetChild("I").GetInt(0), 5);
}

TEST_F(SBNodeTest, GetBool)
{
    const CSBNode root = Load(".T TRUE .F FALSE .L true .Z 0 .O 2 .B [ ] .Q \"TRUE\"");
    struct SCase
    {
        const char* key;
        bool bDefault;
        bool bExpected;
    };
    // Most rows use a default opposite to the expected result, so that returning the default would
    // fail. The lower-case "true" and the block appear with both defaults and follow them, so
    // neither has a value of its own. Numbers count as true when not zero, and a quoted "TRUE"
    // equals the bare word.
    const SCase cases[] = {
        {"T", false, true}, {"F", true, false}, {"L", true, true},   {"L", false, false}, {"Z", true, false},
        {"O", false, true}, {"B", true, true},  {"B", false, false}, {"Q", false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(root.GetChild(c.key).GetBool(c.bDefault), c.bExpected);
    }
    // A wide "TRUE" is another handle than the narrow one, so it gives the default.
    const SParsed wide = SBParseText(SBUtf16File(u".T TRUE"));
    EXPECT_FALSE(wide.root.GetChild("T").GetBool(false));
}

TEST_F(SBNodeTest, TextsAndHandles)
{
    const CSBNode root = Load(".T hello .N 12 .B [ x ] \"anon\"");
    EXPECT_STREQ(root.GetChild("T").GetText(nullptr), "hello");
    EXPECT_EQ(root.GetChild("T").GetTextW(nullptr), std::u16string(u"hello"));
    EXPECT_EQ(root.GetChild("T").GetValueHandle(), StrHandle("hello"));
    // Only text nodes give texts: a number's bits are no text identifier.
    EXPECT_STREQ(root.GetChild("N").GetText("dflt"), "dflt");
    EXPECT_EQ(root.GetChild("N").GetValueHandle(StrHandle("d")), StrHandle("d"));
    EXPECT_STREQ(root.GetChild("B").GetText("dflt"), "dflt");
    EXPECT_EQ(root.GetChild("T").GetKeyHandle(), StrHandle("T"));
    const CSBNode anonymous = root.GetChildAt(3);
    EXPECT_STREQ(anonymous.GetText(nullptr), "anon");
    // The default stands in for a missing node only. This node exists without a key, so its key
    // handle is 0 and the "d" passed in is ignored.
    EXPECT_EQ(anonymous.GetKeyHandle(StrHandle("d")).Id(), 0u);
}

TEST_F(SBNodeTest, ChildrenByKeyAndIndex)
{
    const CSBNode root = Load(".A 1 2 [ ] .A 3 .B [ .C 4 ]");
    EXPECT_EQ(root.GetCount(), 5u); // keyed and anonymous alike
    EXPECT_EQ(root.GetChild("A").GetInt(0), 1);
    EXPECT_EQ(root.GetChildAt(3).GetInt(0), 3); // the second A only by index
    EXPECT_EQ(root.GetChildAt(1).GetInt(0), 2);
    EXPECT_TRUE(root.GetChildAt(5).IsEmpty());
    // Entries are counted from 0 in file order: A, 2, the block, A, then B at index 4. Index and
    // key must lead to the very same node data, not to an equal copy.
    EXPECT_EQ(root.GetChildDataAt(4), root.FindChildData(StrHandle("B").Id()));
    EXPECT_EQ(root.GetChild("B").GetChild(StrHandle("C")).GetInt(0), 4);
    // An anonymous block has no key: it is not found by any key, not even the empty one.
    EXPECT_TRUE(root.GetChild("").IsEmpty());
}

TEST_F(SBNodeTest, GetIntArray)
{
    const CSBNode root = Load(".V [ 1 2.5 3 ] .K 4 .E [ ]");
    int32_t values[4] = {-1, -1, -1, -1};
    const CSBNode v = root.GetChild("V");
    // The result is one past the last integer written, or the start pointer on failure. V has
    // three entries, so asking for four fails before anything is written and the -1 marks stay.
    EXPECT_EQ(v.GetIntArray(values, 4), values);
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(v.GetIntArray(values, 2), values + 2);
    EXPECT_EQ(values[0], 1);
    // Floats are not converted but stored as their bits, here 0x40200000 for 2.5.
    EXPECT_EQ(values[1], std::bit_cast<int32_t>(2.5f));
    EXPECT_EQ(values[2], -1);
    EXPECT_EQ(root.GetChild("K").GetIntArray(values, 1), values); // not a block
    EXPECT_EQ(root.GetChild("E").GetIntArray(values, 0), values);
    EXPECT_EQ(v.GetIntArray(nullptr, 1), nullptr);
    EXPECT_EQ(root.GetChild("X").GetIntArray(values, 1), values);
}

TEST_F(SBNodeTest, ChildKeepsTheDocumentAlive)
{
    StrHandleId keyId = 0;
    CSBNode child;
    {
        const CSBNode root = Load(".OUTER [ .INNER_KEY_ONLY_HERE 9 ]");
        child = root.GetChild("OUTER").GetChild("INNER_KEY_ONLY_HERE");
        // The raw id is kept instead of a handle object, so this variable does not hold the text.
        // The unusual key name keeps another user of the same text from holding it either, which
        // the last check depends on.
        keyId = child.GetData()->hKey;
    }
    EXPECT_EQ(child.GetInt(0), 9);
    EXPECT_STREQ(StrHandleGetText(keyId), "INNER_KEY_ONLY_HERE");
    CSBNode copy = child;
    child = CSBNode();
    EXPECT_EQ(copy.GetInt(0), 9);
    copy = CSBNode(); // the last reference frees the tree and its keys
    EXPECT_STREQ(StrHandleGetText(keyId), "");
}

TEST_F(SBNodeTest, DocumentCounting)
{
    CSBNode root;
    ASSERT_TRUE(root.CreateRoot());
    CSBDocument* pDoc = root.GetDocument();
    EXPECT_EQ(root.GetData()->uKind, SB_KIND_BLOCK);
    // AddRef and Release return the new count. The root holds 1, so this makes 2; the copy makes 3
    // and the next AddRef 4; Release gives 3 and the end of the scope 2. Moving changes nothing,
    // so the last Release leaves 1, held by the moved node.
    EXPECT_EQ(pDoc->AddRef(), 2);
    {
        const CSBNode copy(root);
        EXPECT_EQ(pDoc->AddRef(), 4);
        EXPECT_EQ(pDoc->Release(), 3);
    }
    CSBNode moved(std::move(root));
    EXPECT_TRUE(root.IsEmpty());
    EXPECT_EQ(pDoc->Release(), 1);
    EXPECT_EQ(moved.GetData()->uKind, SB_KIND_BLOCK);
}

TEST_F(SBNodeTest, FreeNodeUnlinksSubtree)
{
    CSBNode root = Load(".A 1 .B [ .C x [ y ] ] .D 2");
    CSBDocument* pDoc = root.GetDocument();
    const uint32_t before = pDoc->GetNodeCount();
    pDoc->FreeNode(const_cast<SSBNodeData*>(root.FindChildData(StrHandle("B").Id())));
    EXPECT_EQ(SBDump(root), "A=1 D=2");
    // Four nodes go: B, C with its text x, the anonymous block and y. The tree had seven with its
    // root, so three remain.
    EXPECT_EQ(pDoc->GetNodeCount(), before - 4);
    pDoc->FreeNode(root.GetDocument()->GetRoot()); // the root is emptied, not freed
    EXPECT_EQ(SBDump(root), "");
    EXPECT_EQ(pDoc->GetNodeCount(), 1u);
}

TEST_F(SBNodeTest, DeepTreeIsFreedWithoutRecursion)
{
    CSBNode root;
    root.CreateRoot();
    CSBDocument* pDoc = root.GetDocument();
    SSBNodeData* pAt = pDoc->GetRoot();
    // Each block becomes the only child of the one before, a chain far deeper than the parser
    // accepts, hence built through the document. Walking it with one call per level could exhaust
    // the stack.
    for (int i = 0; i < 200000; ++i)
        pAt = pDoc->AppendChild(pAt, SB_KIND_BLOCK, 0, 0);
    EXPECT_EQ(CSBDocument::CountBelow(pDoc->GetRoot()), 200000u);
    CSBNode copy;
    copy.CreateRoot();
    copy.GetDocument()->CopyChildren(pDoc->GetRoot(), copy.GetDocument()->GetRoot());
    // The document's count includes its root, while CountBelow leaves out the node it starts from.
    EXPECT_EQ(copy.GetDocument()->GetNodeCount(), 200001u);
    // Dropping the last reference frees the whole chain, here and for the copy; an overflow of the
    // stack would end the test run at this point.
    root = CSBNode();
    copy = CSBNode();
}
