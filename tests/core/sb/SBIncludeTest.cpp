// Definition files loaded by name from a data folder: includes, shared constants, the limits of a load,
// names that would leave the data folder, the last-file record and the on-demand holder.
#include "SBTestSupport.h"

#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "core/sb/SBConstTable.h"
#include "core/sb/ScriptBlockManager.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace
{
// Loads definition files by name from a data folder inside a temporary directory and compares the
// resulting trees as dumped text. SetUp registers that folder as a search path. TearDown clears
// the last-file record and the mounts, which are global and would otherwise reach into the next
// test, and does so before the base class tears down. Write places files inside the data folder,
// while writing through m_dir directly can place one outside it.
class SBFilesTest : public SBTest
{
protected:
    void SetUp() override
    {
        SBTest::SetUp();
        AddSearchPath(m_dir.Path().string() + "/data/");
    }
    void TearDown() override
    {
        SBFileCacheClear();
        UnmountAll();
        SBTest::TearDown();
    }

    void Write(const std::string& name, std::string_view text) const { m_dir.Write("data/" + name, text); }

    /// Loads a data file; the tree is written out as SBDump does.
    std::string Load(const std::string& name, bool* pOk = nullptr) const
    {
        CSBNode root;
        const bool ok = root.LoadFile(StrHandle(name));
        if (pOk)
            *pOk = ok;
        // "<empty>" marks a root that holds no tree at all. A file with nothing in it gives an
        // empty dump instead, so the two results can be told apart.
        return root.IsEmpty() ? "<empty>" : SBDump(root);
    }

    TempDir m_dir;
};

struct SIncludeCase
{
    const char* name;
    const char* main;
    std::string tree;
    // No row below overrides this: an include that is broken or names a folder leaves the load of
    // the main file successful.
    bool bOk = true;
};
} // namespace

TEST_F(SBFilesTest, IncludesOfValuesAndBlocks)
{
    Write("inc.sb", ".V 5 .F 2.5 .T txt .B [ .C [ .D 1 ] .E x ] !DEF K 7");
    Write("uses_m.sb", ".X !M");
    Write("sub/b.sb", ".IN_SUB 1");
    // The name is given from the data root although the file lies in sub itself; taken from its
    // own folder it would mean sub/sub/b.sb.
    Write("sub/a.sb", ".A %sub/b.sb");
    Write("bad.sb", ".A [");
    Write("wide.sb", SBUtf16File(u".W %inc.sb[T] .N %inc.sb[V]"));
    // Bracketed keys after a file name walk down its tree. In %inc.sb[B][NOPE][E] the step NOPE
    // finds nothing and leaves the selection at B, so E still gives "x". Constants pass both ways
    // between a file and its includes, and the first definition of a name stays in force.
    const SIncludeCase cases[] = {
        {"Number", ".A %inc.sb[V]", "A=5"},
        {"Float", ".A %inc.sb[F]", "A=" + SBFloat(2.5f)},
        {"TextMakesKeyedText", ".A %inc.sb[T]", "A=\"txt\""},
        {"WholeFileAsKeyValue", ".A %inc.sb", "A[V=5 F=" + SBFloat(2.5f) + " T=\"txt\" B[C[D=1] E=\"x\"]]"},
        {"BlockMergedIntoBlock", "[ 0 %inc.sb[B] 9 ]", "[0 C[D=1] E=\"x\" 9]"},
        {"NestedSelection", ".A %inc.sb[B][C]", "A[D=1]"},
        {"SelectionKeyAfterBlank", ".A %inc.sb[ B][E]", "A=\"x\""},
        {"MissingKeyKeepsSelection", ".A %inc.sb[B][NOPE][E]", "A=\"x\""},
        {"NumberInsideBlockIsAnonymous", "[ %inc.sb[V] %inc.sb[T] ]", "[5 \"txt\"]"},
        {"IncludeAsConstantValue", "!DEF N %inc.sb[V] .A !N", "A=5"},
        {"BlockMakesNoConstant", "!DEF N %inc.sb[B] .A !N", "A=0"},
        {"ConstantsComeBackFromIncludes", "[%inc.sb[V]] .A !K", "[5] A=7"},
        {"ConstantsGoIntoIncludes", "!DEF M 3 .A %uses_m.sb", "A[X=3]"},
        {"FirstDefinitionWinsAcrossFiles", "!DEF K 1 [%inc.sb[V]] .A !K", "[5] A=1"},
        {"NamesResolveFromTheDataRoot", ".S %sub/a.sb", "S[A[IN_SUB=1]]"},
        {"BrokenIncludeAddsNothing", "[ %bad.sb ] .B 1", "[] B=1"},
        {"FolderIsNoFile", "[ %sub %. ] .B 1", "[] B=1"},
        {"WideFileIncludes", ".X %wide.sb", "X[W=\"txt\" N=5]"},
    };
    for (const SIncludeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same file is rewritten for each row, so each load has to read the disk again.
        Write("main.sb", c.main);
        bool ok = false;
        EXPECT_EQ(Load("main.sb", &ok), c.tree);
        EXPECT_EQ(ok, c.bOk);
    }
}

TEST_F(SBFilesTest, IncludeCyclesFail)
{
    // The inner include is refused and leaves an empty block, and parsing goes on to B. Unlike a
    // broken include, though, a cycle makes the whole load fail.
    Write("self.sb", ".A 1 [ %self.sb ] .B 2");
    bool ok = true;
    EXPECT_EQ(Load("self.sb", &ok), "A=1 [] B=2");
    EXPECT_FALSE(ok);

    // Through another file, and in another spelling of the same name.
    Write("a.sb", ".FROM_A %b.sb");
    // A.SB differs from a.sb only in case, so the cycle is found only if names are compared
    // without regard to it.
    Write("b.sb", ".FROM_B %A.SB .END 1");
    ok = true;
    Load("a.sb", &ok);
    EXPECT_FALSE(ok);

    // The same file twice side by side is no cycle.
    Write("leaf.sb", ".L 1");
    Write("twice.sb", ".X %leaf.sb .Y %leaf.sb");
    EXPECT_EQ(Load("twice.sb", &ok), "X[L=1] Y[L=1]");
    EXPECT_TRUE(ok);
}

TEST_F(SBFilesTest, IncludeDepthLimit)
{
    // f0 includes f1 includes f2 ...; the last file holds the value.
    auto writeChain = [this](int length)
    {
        for (int i = 0; i + 1 < length; ++i)
            Write("f" + std::to_string(i) + ".sb", ".N %f" + std::to_string(i + 1) + ".sb");
        Write("f" + std::to_string(length - 1) + ".sb", ".LAST 1");
    };
    // The top-level file counts towards the depth: a chain of exactly kSBMaxIncludeDepth files
    // loads, and one more fails.
    writeChain(static_cast<int>(kSBMaxIncludeDepth));
    bool ok = false;
    Load("f0.sb", &ok);
    EXPECT_TRUE(ok);
    writeChain(static_cast<int>(kSBMaxIncludeDepth) + 1);
    Load("f0.sb", &ok);
    EXPECT_FALSE(ok);
}

TEST_F(SBFilesTest, IncludeLoadLimit)
{
    // Each level includes the next ten times: the loads multiply past the limit of one load.
    std::string tens;
    for (int i = 0; i < 10; ++i)
        tens += "[%NEXT] ";
    const char* levels[] = {"l0.sb", "l1.sb", "l2.sb", "l3.sb"};
    for (int i = 0; i < 3; ++i)
    {
        std::string text = tens;
        // Swaps each placeholder for the next level's file name. The loop ends because none of
        // those names contains NEXT.
        for (size_t at; (at = text.find("NEXT")) != std::string::npos;)
            text.replace(at, 4, levels[i + 1]);
        Write(levels[i], text);
    }
    Write(levels[3], ".V 1");
    bool ok = true;
    Load("l1.sb", &ok); // 110 loads
    EXPECT_TRUE(ok);
    // 10 loads of l1, 100 of l2 and 1000 of l3. The limit counts every load, even repeats of the
    // same file, and lies between this total and the 11110 below.
    Load("l0.sb", &ok); // 1110 loads
    EXPECT_TRUE(ok);
    Write(levels[3], tens); // 11110 loads: the last level includes the file NEXT ten times
    Write("NEXT", "");
    Load("l0.sb", &ok);
    EXPECT_FALSE(ok);
}

TEST_F(SBFilesTest, NamesThatLeaveTheDataFolderAreRefused)
{
    // The file really exists next to the data folder, so the parent-path names below fail because
    // they are refused, not because nothing is there.
    m_dir.Write("outside.sb", ".SECRET 1");
    Write("in.sb", ".OK 1");
    // Covers parent steps with either slash, a path that first enters sub and then climbs out,
    // rooted paths, and drive letters with and without a slash.
    const char* refused[] = {"../outside.sb", "..\\outside.sb", "sub/../../outside.sb", "/etc/hostname",
                             "\\outside.sb",  "C:outside.sb",   "C:\\outside.sb"};
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        bool ok = true;
        EXPECT_EQ(Load(name, &ok), "<empty>");
        EXPECT_FALSE(ok);
        Write("main.sb", std::string("[ %") + name + " ] .B 1");
        // A refused include adds nothing to its block, and the rest of the main file is still
        // parsed.
        EXPECT_EQ(Load("main.sb", &ok), "[] B=1");
    }
    EXPECT_EQ(Load("in.sb"), "OK=1");
}

TEST_F(SBFilesTest, LoadFileResults)
{
    Write("good.sb", ".A 1");
    Write("broken.sb", ".A 1 .B [ .C 2");
    Write("empty.sb", "");
    bool ok = false;
    EXPECT_EQ(Load("good.sb", &ok), "A=1");
    EXPECT_TRUE(ok);
    // The missing bracket makes the load fail, yet what was parsed before the end stays in the
    // tree. Callers have to test the result, not whether the tree is empty.
    EXPECT_EQ(Load("broken.sb", &ok), "A=1 B[C=2]");
    EXPECT_FALSE(ok);
    // A file without content counts as a failed load, even though it was found and opened.
    EXPECT_EQ(Load("empty.sb", &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(Load("missing.sb", &ok), "<empty>");
    EXPECT_FALSE(ok);
    CSBNode root;
    EXPECT_FALSE(root.LoadFile(StrHandle()));
    EXPECT_TRUE(root.IsEmpty());

    // From an open stream: a constant table of its own, no last-file record.
    SBFileCacheClear();
    CStream* pStream = FileOpen("good.sb", FILE_MODE_READ);
    ASSERT_NE(pStream, nullptr);
    EXPECT_TRUE(root.LoadFromStream(pStream));
    // Loading does not take over the stream; the caller still releases it.
    StreamRelease(pStream);
    EXPECT_EQ(SBDump(root), "A=1");
    EXPECT_TRUE(SBFileCacheNode().IsEmpty());
    // A failed load also drops the tree from the load before it.
    EXPECT_FALSE(root.LoadFromStream(nullptr));
    EXPECT_TRUE(root.IsEmpty());
}

TEST_F(SBFilesTest, LastFileRecordKeepsTheLastLoad)
{
    Write("one.sb", ".ONE 1");
    Write("two.sb", ".TWO %one.sb");
    {
        // The scope destroys this root before the checks, so the record must hold a reference of
        // its own to keep the tree alive.
        CSBNode root;
        ASSERT_TRUE(root.LoadFile(StrHandle("one.sb")));
    }
    EXPECT_EQ(SBFileCacheName(), StrHandle("one.sb"));
    EXPECT_EQ(SBFileCacheNode().GetChild("ONE").GetInt(0), 1); // alive after the loading reference went
    {
        CSBNode root;
        ASSERT_TRUE(root.LoadFile(StrHandle("two.sb")));
    }
    EXPECT_EQ(SBFileCacheName(), StrHandle("two.sb")); // the top-level file, not its include
    SBFileCacheClear();
    EXPECT_TRUE(SBFileCacheNode().IsEmpty());
    EXPECT_FALSE(SBFileCacheName());
}

TEST_F(SBFilesTest, TheLastFileRecordGoesWithTheStringTable)
{
    // A record kept across a restart of the table would later release identifiers that other texts took.
    Write("one.sb", ".ONE [ .NAME \"A\" .PATH \"B\" ]");
    Write("two.sb", ".TWO [ .NAME \"C\" ]");
    {
        CSBNode root;
        ASSERT_TRUE(root.LoadFile(StrHandle("one.sb")));
    }
    // Shutting down the table has to drop the record as well, because its tree holds string
    // identifiers that mean nothing in the new table.
    StrHandleTableShutdown();
    StrHandleTableInit();
    EXPECT_TRUE(SBFileCacheNode().IsEmpty());
    EXPECT_FALSE(SBFileCacheName());
    // The second round replaces the record made by the first, which releases that record's
    // strings; the text must still read correctly afterwards.
    for (int i = 0; i < 2; ++i)
    {
        CSBNode root;
        ASSERT_TRUE(root.LoadFile(StrHandle("two.sb")));
        EXPECT_STREQ(root.GetChild("TWO").GetChild("NAME").GetText(""), "C");
    }
}

TEST_F(SBFilesTest, ScriptBlockManager)
{
    Write("defs.sb", ".V 1");
    CScriptBlockManager manager;
    EXPECT_FALSE(manager.SetFile(StrHandle()));
    EXPECT_FALSE(manager.Load()); // no file
    // Setting the file only remembers its name; the tree stays empty until Load.
    ASSERT_TRUE(manager.SetFile(StrHandle("defs.sb")));
    EXPECT_FALSE(manager.IsLoad());
    EXPECT_TRUE(manager.GetRoot().IsEmpty());
    EXPECT_TRUE(manager.Load());
    EXPECT_TRUE(manager.IsLoad());
    EXPECT_EQ(manager.GetRoot().GetChild("V").GetInt(0), 1);
    EXPECT_FALSE(manager.Load()); // already loaded: false, and the tree stays
    EXPECT_EQ(manager.GetRoot().GetChild("V").GetInt(0), 1);

    Write("defs.sb", ".V 2");
    // Reload reads the file from disk again, so the new value 2 replaces the 1 held so far.
    manager.Reload();
    EXPECT_EQ(manager.GetRoot().GetChild("V").GetInt(0), 2);
    manager.Unload();
    EXPECT_FALSE(manager.IsLoad());
    EXPECT_TRUE(manager.GetRoot().IsEmpty());
    manager.Reload(); // not loaded: nothing
    EXPECT_FALSE(manager.IsLoad());

    Write("defs.sb", ".V [");
    // Here a failed load keeps no partial tree, in contrast to LoadFile on a node.
    EXPECT_FALSE(manager.Load());
    EXPECT_FALSE(manager.IsLoad());
    EXPECT_TRUE(manager.GetRoot().IsEmpty());

    // Clear forgets the file name too, so Load fails again until another file is set.
    manager.Clear();
    EXPECT_FALSE(manager.GetFileName());
    EXPECT_FALSE(manager.Load());
}
