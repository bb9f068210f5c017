// The definition service template, through the ports' service: first loaded wins, chunks add up, a failing
// reader empties the service, release frees once.
#include "campaign/defs/MapDefs.h"
#include "defs/DefsTestSupport.h"

#include <memory>

namespace
{
class DefServiceTest : public DefsTest
{
protected:
    // The caller keeps ownership; the builder is handed raw pointers, so the record must live
    // until the chunk has been written.
    std::unique_ptr<sDefPuerto> Port(uint32_t uIdx, const char* pszName)
    {
        auto pPort = std::make_unique<sDefPuerto>();
        pPort->uIdxIDThis = uIdx;
        pPort->hName = StrHandle(pszName);
        pPort->hDesc = StrHandle("");
        return pPort;
    }
    /// Loads one chunk's bytes (header included) into the ports' service.
    bool LoadPorts(const std::string& chunk)
    {
        const CRefPtr<CStream> stream = StreamOver(chunk);
        ChunkStream chunks(stream.Get());
        // Reads the header and so has to come first: the reader below starts at the payload and is
        // bounded by the end of this chunk.
        chunks.BeginReadChunk();
        CDefReader reader(stream.Get(), chunks.CurrentChunkEnd());
        return m_Ports.LoadFromChunk(reader);
    }
    bool LoadConverter(const std::vector<SConverterEntry>& entries)
    {
        const CRefPtr<CStream> stream = StreamOver(CDefsFileBuilder().Converter(entries).Bytes());
        ChunkStream chunks(stream.Get());
        chunks.BeginReadChunk();
        return m_Converter.LoadFromChunk(chunks, stream.Get());
    }
    std::string NameOf(const sDefPuerto* pPort) const
    {
        // A failed lookup becomes ordinary text, so the test reports a mismatch instead of
        // dereferencing null.
        return pPort != nullptr ? pPort->hName.Text() : "(none)";
    }

    svcIdxDefsConverter m_Converter;
    // Takes the converter's address, so the converter must stay declared above it.
    svcDefPuertos m_Ports{&m_Converter};
};

TEST_F(DefServiceTest, EmptyServiceAnswersNone)
{
    EXPECT_FALSE(m_Ports.IsLoaded());
    EXPECT_EQ(m_Ports.GetCount(), 0u);
    EXPECT_EQ(m_Ports.GetDef(0), nullptr);
    EXPECT_EQ(m_Ports.GetDefByID(StrHandle("A")), nullptr);
    // Being loaded is separate from having records: after this chunk the count is still 0 but
    // IsLoaded() is true, and only Release() turns it back.
    ASSERT_TRUE(LoadPorts(CDefsFileBuilder().Records<sDefPuerto>(6, {}).Bytes()));
    EXPECT_TRUE(m_Ports.IsLoaded()) << "a count of 0 loads an empty kind";
    EXPECT_EQ(m_Ports.GetDef(1), nullptr);
    m_Ports.Release();
    EXPECT_FALSE(m_Ports.IsLoaded());
}

TEST_F(DefServiceTest, RepeatedIndexGivesTheFirstLoadedForBothLookups)
{
    // Context 4 is the one the ports' identifiers are looked up in. FIRST leads to index 7 and
    // SECOND to index 3.
    ASSERT_TRUE(LoadConverter({{4, 7, "FIRST"}, {4, 3, "SECOND"}}));
    const auto pA = Port(7, "a");
    const auto pB = Port(3, "b");
    // Shares index 7 with the first record. Both lookups must pass over it, and it can be reached
    // only by its position, 2.
    const auto pC = Port(7, "c");
    ASSERT_TRUE(LoadPorts(CDefsFileBuilder().Records<sDefPuerto>(6, {pA.get(), pB.get(), pC.get()}).Bytes()));
    EXPECT_EQ(NameOf(m_Ports.GetDef(7)), "a");
    EXPECT_EQ(NameOf(m_Ports.GetDefByID(StrHandle("FIRST"))), "a");
    EXPECT_EQ(NameOf(m_Ports.GetDefByID(StrHandle("SECOND"))), "b");
    EXPECT_EQ(m_Ports.GetDefByID(StrHandle("NONE")), nullptr);
    EXPECT_EQ(NameOf(m_Ports.GetAt(2)), "c") << "every record is kept, in load order";
}

TEST_F(DefServiceTest, IdentifierLookupsFollowTheConverterAfterTheRecords)
{
    // The records come first, the converter after them, then it changes again.
    const auto pA = Port(1, "a");
    // Loading works with an empty converter because identifiers are resolved when a lookup is
    // made. Storing the result at load time would break each of the steps below.
    ASSERT_TRUE(LoadPorts(CDefsFileBuilder().Records<sDefPuerto>(6, {pA.get()}).Bytes()));
    EXPECT_EQ(m_Ports.GetDefByID(StrHandle("BREST")), nullptr);
    ASSERT_TRUE(LoadConverter({{4, 1, "BREST"}}));
    EXPECT_EQ(NameOf(m_Ports.GetDefByID(StrHandle("BREST"))), "a");
    m_Converter.Clear();
    EXPECT_EQ(m_Ports.GetDefByID(StrHandle("BREST")), nullptr);
    // The same name and index as before, but in context 3 instead of 4, so the context has to take
    // part in the match.
    ASSERT_TRUE(LoadConverter({{3, 1, "BREST"}}));
    EXPECT_EQ(m_Ports.GetDefByID(StrHandle("BREST")), nullptr) << "another context's name does not match";
}

TEST_F(DefServiceTest, SecondChunkAppendsAndReleaseEmptiesOnce)
{
    ASSERT_TRUE(LoadConverter({{4, 1, "A"}, {4, 2, "B"}}));
    const auto pA = Port(1, "a");
    const auto pB = Port(2, "b");
    ASSERT_TRUE(LoadPorts(CDefsFileBuilder().Records<sDefPuerto>(6, {pA.get()}).Bytes()));
    ASSERT_TRUE(LoadPorts(CDefsFileBuilder().Records<sDefPuerto>(6, {pB.get()}).Bytes()));
    ASSERT_EQ(m_Ports.GetCount(), 2u);
    EXPECT_EQ(NameOf(m_Ports.GetAt(0)), "a");
    EXPECT_EQ(NameOf(m_Ports.GetDefByID(StrHandle("B"))), "b");

    m_Ports.Release();
    // The second call meets a service that is already empty; freeing the same records again would
    // be an error.
    m_Ports.Release();
    EXPECT_EQ(m_Ports.GetCount(), 0u);
    EXPECT_EQ(m_Ports.GetDef(1), nullptr);
    EXPECT_EQ(m_Ports.GetDefByID(StrHandle("A")), nullptr);
    // Loaded again, as at the next start of the mode: only the new records.
    ASSERT_TRUE(LoadPorts(CDefsFileBuilder().Records<sDefPuerto>(6, {pB.get()}).Bytes()));
    EXPECT_EQ(m_Ports.GetCount(), 1u);
    // Port 1 came only from the chunk loaded before the release, so finding it here would mean an
    // old record or lookup entry had survived.
    EXPECT_EQ(m_Ports.GetDef(1), nullptr);
}

TEST_F(DefServiceTest, FailingReaderEmptiesEarlierChunksToo)
{
    const auto pA = Port(1, "a");
    ASSERT_TRUE(LoadPorts(CDefsFileBuilder().Records<sDefPuerto>(6, {pA.get()}).Bytes()));
    // Two records announced and bytes enough for two of the smallest, but one given: the second runs past
    // the chunk's end.
    const std::string longName(2 * sDefPuerto::kMinBytes, 'x');
    const auto pLong = Port(2, longName.c_str());
    // Drops the 8-byte chunk header and the 4-byte count, leaving the bytes of the one record to
    // be wrapped under a false count.
    const std::string oneRecord = CDefsFileBuilder().Records<sDefPuerto>(6, {pLong.get()}).Bytes().substr(12);
    CDefsFileBuilder shortChunk;
    // The long name brings the payload up to two minimum-sized records, so a check of the count
    // against the bytes available cannot reject it early. The failure has to come while the second
    // record is read, after the first has been taken in.
    shortChunk.Begin(6).U32(2).Raw(oneRecord).End();
    EXPECT_FALSE(LoadPorts(shortChunk.Bytes()));
    EXPECT_FALSE(m_Ports.IsLoaded());
    EXPECT_EQ(m_Ports.GetCount(), 0u);
    // Port 1 came from the earlier, valid chunk and is gone as well, so a failed load leaves no
    // partial set behind.
    EXPECT_EQ(m_Ports.GetDef(1), nullptr);
}
} // namespace
