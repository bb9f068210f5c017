// The index converter: its sub-chunks, first-read-wins tables, the all-contexts lookups and bad input.
#include "campaign/defs/IdxDefsConverter.h"
#include "defs/DefsTestSupport.h"

namespace
{
// Loads hand-built converter chunks and checks the lookups in both directions, from name to index
// and from index to name. The fixture keeps one converter for the whole test, so successive loads
// add to its tables until Clear or a failed load empties them. The parameterised tests at the end
// reuse it for damaged chunks, each loaded over a good one to show that nothing survives the
// failure.
class ConverterTest : public DefsTest
{
protected:
    /// Loads the bytes of one converter chunk (header included).
    bool Load(const std::string& chunk)
    {
        // Held for the whole function, because the chunk reader works on the bare pointer.
        const CRefPtr<CStream> stream = StreamOver(chunk);
        ChunkStream chunks(stream.Get());
        chunks.BeginReadChunk();
        const bool bResult = m_Converter.LoadFromChunk(chunks, stream.Get());
        // The chunk is closed whether or not the load succeeded; the result was taken before.
        chunks.EndReadChunk(true);
        return bResult;
    }
    uint32_t Idx(const char* pszName, int32_t iContext) const
    {
        return m_Converter.GetIdxFromID(StrHandle(pszName), iContext);
    }
    std::string Name(uint32_t uIdx, int32_t iContext) const
    {
        const StrHandle& hID = m_Converter.GetIDFromIdx(uIdx, iContext);
        // An empty handle means that the index has no name in that context. The placeholder makes
        // this comparable as text.
        return hID ? hID.Text() : "(none)";
    }

    svcIdxDefsConverter m_Converter;
};

TEST_F(ConverterTest, FirstEntryReadWinsPerNameAndPerIndex)
{
    ASSERT_TRUE(
        Load(CDefsFileBuilder()
                 .Converter(
                     {{5, 3, "LINEA"}, {5, 7, "LINEA"}, {5, 3, "OTRA"}, {1, 2, "FRANCIA"}, {2, 4, "FRANCIA"}})
                 .Bytes()));
    EXPECT_TRUE(m_Converter.IsLoaded());
    // LINEA comes with indexes 3 and 7 and keeps the first, 3. The table by index still takes 7,
    // so both numbers lead back to LINEA.
    EXPECT_EQ(Idx("LINEA", 5), 3u);
    EXPECT_EQ(Name(7, 5), "LINEA");
    EXPECT_EQ(Name(3, 5), "LINEA") << "the repeated index keeps its first name";
    // The two directions are filled independently: index 3 already has a name, yet OTRA is new as
    // a name and gets its index.
    EXPECT_EQ(Idx("OTRA", 5), 3u);
    EXPECT_EQ(Idx("FRANCIA", DEFCTX_ALL), 2u) << "over all contexts the context read first wins";
    // Asking for one context bypasses the order of reading: FRANCIA is 2 in context 1 and 4 in
    // context 2.
    EXPECT_EQ(Idx("FRANCIA", 2), 4u);
    for (int32_t iContext = 0; iContext <= DEFCTX_ALL; ++iContext)
        EXPECT_EQ(Idx("NADIE", iContext), 0u) << "context " << iContext;
    // Contexts outside the tables, here 15 and below -1, are answered with "not found" and need no
    // check by the caller.
    EXPECT_EQ(Idx("LINEA", 15), 0u);
    EXPECT_EQ(Name(3, 14), "(none)") << "context 14 has no table by index";
    EXPECT_EQ(Name(3, -1), "(none)");
}

TEST_F(ConverterTest, ContextsInSeveralSubChunksAndChunksAddUp)
{
    CDefsFileBuilder first;
    // Context 3 comes in two sub-chunks with its indexes in falling order, and the unknown
    // sub-chunk 99 stands before context 4 to show that reading goes on after it.
    first.Begin(1)
        .ContextSubChunk(3, {{3, 2, "B"}})
        .ContextSubChunk(3, {{3, 1, "A"}})
        .Begin(99) // no table: passed over
        .U32(1)
        .U32(8)
        .Text("X")
        .End()
        .ContextSubChunk(4, {{4, 1, "P"}})
        .Empty(14)
        .End();
    ASSERT_TRUE(Load(first.Bytes()));
    // A second load adds to the tables of the first, so context 3 now holds B, A and C.
    ASSERT_TRUE(Load(CDefsFileBuilder().Converter({{3, 3, "C"}}).Bytes()));
    std::vector<StrHandle> ids;
    m_Converter.GetIDs(3, ids);
    ASSERT_EQ(ids.size(), 3u);
    // The names come by index, not by reading order: B was read first but has index 2, behind A
    // with 1.
    EXPECT_STREQ(ids[0].Text(), "A");
    EXPECT_STREQ(ids[2].Text(), "C");
    EXPECT_EQ(Idx("X", DEFCTX_ALL), 0u);
    EXPECT_EQ(Idx("P", 4), 1u);
}

TEST_F(ConverterTest, SubChunkFourteenOrTheEndOfDataEndsTheSequence)
{
    // Only sub-chunk 14: loaded and empty.
    ASSERT_TRUE(
        Load(CDefsFileBuilder().Begin(1).Empty(14).ContextSubChunk(1, {{1, 1, "LATE"}}).End().Bytes()));
    EXPECT_TRUE(m_Converter.IsLoaded());
    EXPECT_EQ(Idx("LATE", 1), 0u) << "nothing after sub-chunk 14 is read";
    // No sub-chunk 14: the chunk's end ends the sequence.
    ASSERT_TRUE(Load(CDefsFileBuilder().Begin(1).ContextSubChunk(1, {{1, 1, "A"}}).End().Bytes()));
    // The converter was already loaded and empty, so this also shows that a later chunk can still
    // fill it.
    EXPECT_EQ(Idx("A", 1), 1u);
}

TEST_F(ConverterTest, ClearDropsTablesOnceAndOnlyWhenLoaded)
{
    EXPECT_FALSE(m_Converter.Clear()) << "never loaded";
    ASSERT_TRUE(Load(CDefsFileBuilder().Converter({{1, 1, "A"}}).Bytes()));
    // The generation changes when the tables are dropped, so a holder of looked-up values can tell
    // that they are out of date.
    const uint32_t uGeneration = m_Converter.GetGeneration();
    EXPECT_TRUE(m_Converter.Clear());
    EXPECT_NE(m_Converter.GetGeneration(), uGeneration);
    // The second call finds nothing loaded and reports false, as the call before the first load
    // did.
    EXPECT_FALSE(m_Converter.Clear());
    EXPECT_EQ(Idx("A", 1), 0u);
    EXPECT_EQ(Name(1, 1), "(none)");
}

// One damaged chunk, with its header, ready to be loaded as it stands.
struct SBadCase
{
    const char* pszName;
    std::string chunk;
};

class ConverterBadInput : public ConverterTest, public ::testing::WithParamInterface<SBadCase>
{
};

// The good chunk comes first so that there is something to lose. Without it the last check would
// pass on a converter that simply kept its old entries.
TEST_P(ConverterBadInput, FailsAndKeepsNothing)
{
    ASSERT_TRUE(Load(CDefsFileBuilder().Converter({{1, 1, "EARLIER"}}).Bytes()));
    EXPECT_FALSE(Load(GetParam().chunk));
    EXPECT_FALSE(m_Converter.IsLoaded());
    EXPECT_EQ(Idx("EARLIER", 1), 0u) << "a failing reader empties the converter";
}

// The cases are built while the suite is registered, before a test has its string table, so they
// write text as raw bytes and not through Text. In TextPastItsSubChunk the length 6 fits ABCDE and
// its zero, but only three of those bytes lie inside the sub-chunk. TextWithoutTerminator gives
// length 2 for AB, which leaves no zero at the end. The last case states a size of 4, less than
// the eight bytes of a sub-chunk's own header.
std::vector<SBadCase> BadCases()
{
    return {
        {"CountLargerThanTheBytesLeft", CDefsFileBuilder().Begin(1).Begin(2).U32(1000).End().End().Bytes()},
        {"TextPastItsSubChunk", CDefsFileBuilder()
                                    .Begin(1)
                                    .Begin(2)
                                    .U32(1)
                                    .U32(1)
                                    .Raw(std::string_view("\x06\0ABC", 5))
                                    .End()
                                    .Raw(std::string_view("DE\0", 3))
                                    .End()
                                    .Bytes()},
        {"TextLengthZero",
         CDefsFileBuilder().Begin(1).Begin(2).U32(1).U32(1).Raw(std::string(3, '\0')).End().End().Bytes()},
        {"TextWithoutTerminator", CDefsFileBuilder()
                                      .Begin(1)
                                      .Begin(2)
                                      .U32(1)
                                      .U32(1)
                                      .Raw(std::string_view("\x02\0AB", 4))
                                      .End()
                                      .End()
                                      .Bytes()},
        {"SubChunkSizeUnderEight", CDefsFileBuilder().Begin(1).Raw(Le32(2) + Le32(4)).End().Bytes()},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, ConverterBadInput, ::testing::ValuesIn(BadCases()),
                         [](const ::testing::TestParamInfo<SBadCase>& param)
                         { return std::string(param.param.pszName); });
} // namespace
