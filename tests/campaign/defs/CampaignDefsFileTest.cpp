// The definitions file: the chunk loop, where it stops and why, the services in the process tree, and the
// game starting on the sample campaign or refusing a damaged file.
#include "SampleDataFolder.h"
#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/plugins/ModeServiceHooks.h"
#include "app/plugins/Plugins.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/GestorAdyacencias.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "defs/DefsTestSupport.h"
#include "platform/registry/Registry.h"
#include "platform/system/Headless.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>

namespace
{
/// Records of each map kind, written with the records' own writer.
struct SRecords
{
    sDefPais pais;
    sDefProvincia prov;
    sDefCapital cap;
    sDefPuerto port;

    SRecords()
    {
        // All four records share index 1, the index the converter entry "A" maps to. The builder
        // takes them by pointer and can write one twice, so a case can produce duplicates without
        // a second object.
        pais.uIdxIDThis = prov.uIdxIDThis = cap.uIdxIDThis = port.uIdxIDThis = 1;
        pais.hName = StrHandle("PAIS_A");
        prov.hName = StrHandle("PROV_A");
    }
};

// One row of the table. It holds a plain function pointer instead of finished bytes, so no record
// or handle exists until the test body calls the writer.
struct SFileCase
{
    // Also becomes the test's name, so it must be unique and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char* pszName;
    /// Writes the file; chunk 1 holds {1, 1, "A"} in contexts 1 and 2.
    void (*pfnWrite)(CDefsFileBuilder& file, const SRecords& records);
    bool bResult;
    // The counts are compared for failing rows too, so they state what is left after the load
    // stops, not only what a good file yields.
    uint32_t uCountries;
    uint32_t uProvinces;
    // A chunk whose size is wrong is still reported under the number in its header: 3 both for
    // size 4 and for size 400. CHUNK_UNKNOWN is expected when the bytes left cannot hold a header,
    // such as the three of "xyz".
    int32_t iFailedChunk; ///< when the result is false
};

void Converter(CDefsFileBuilder& file)
{
    file.Converter({{1, 1, "A"}, {2, 1, "A"}});
}

// Rows with raw bytes write the header by hand: the chunk number, then the size, which counts the
// eight header bytes as well. Size 4 is therefore smaller than its own header, and size 400
// reaches past the 12 bytes the stream holds.
const SFileCase kFileCases[] = {
    {"VersionConverterCountriesEnd",
     [](CDefsFileBuilder& f, const SRecords& r)
     {
         // Chunk 0 carries one 32-bit number. The ShortVersionChunk row gives it two bytes
         // instead, and the load then fails on chunk 0.
         f.Begin(0).U32(3).End();
         Converter(f);
         // The chunk number -1, stored as 0xFFFFFFFF, ends the file. It is optional: the next row
         // simply runs out of data and still succeeds.
         f.Records<sDefPais>(3, {&r.pais}).Empty(static_cast<uint32_t>(-1));
     },
     true, 1, 0, 0},
    {"EndOfDataWithoutEndChunk",
     [](CDefsFileBuilder& f, const SRecords& r)
     {
         Converter(f);
         f.Records<sDefProvincia>(4, {&r.prov});
     },
     true, 0, 1, 0},
    {"NothingAfterTheEndChunkIsRead",
     [](CDefsFileBuilder& f, const SRecords& r)
     { f.Empty(static_cast<uint32_t>(-1)).Records<sDefPais>(3, {&r.pais}); },
     true, 0, 0, 0},
    {"ChunkTwelveAndUnknownChunksArePassedOver",
     [](CDefsFileBuilder& f, const SRecords& r)
     {
         Converter(f);
         // The payload of chunk 12 starts with the end chunk's number. If the loop went on from
         // inside the payload instead of from the chunk's end, it would stop there and count no
         // country instead of one.
         f.Begin(12).U32(0xFFFFFFFF).U32(7).End().Begin(77).Raw("anything").End();
         f.Records<sDefPais>(3, {&r.pais});
     },
     true, 1, 0, 0},
    {"SecondChunkOfAKindAppends",
     [](CDefsFileBuilder& f, const SRecords& r) {
         // Both country chunks hold the same record with index 1, yet two are expected: appending
         // counts duplicates and does not merge them. The province chunk in between shows that
         // chunks of one kind need not be adjacent.
         f.Records<sDefPais>(3, {&r.pais})
             .Records<sDefProvincia>(4, {&r.prov})
             .Records<sDefPais>(3, {&r.pais});
     },
     true, 2, 1, 0},
    {"ShortReaderStillLandsOnTheNextChunk",
     [](CDefsFileBuilder& f, const SRecords& r)
     {
         // The countries' chunk carries bytes its reader never takes.
         f.Begin(3).U32(1).Record(r.pais).Raw("unread").End().Records<sDefProvincia>(4, {&r.prov});
     },
     true, 1, 1, 0},
    {"FailingReaderStopsTheFile",
     [](CDefsFileBuilder& f, const SRecords& r)
     {
         // The province comes before the fault and stays counted. The valid country chunk after
         // the fault must not be reached, which is why the row expects no countries.
         f.Records<sDefProvincia>(4, {&r.prov});
         f.Begin(3).U32(5).U32(1).End(); // five countries announced, four bytes given
         f.Records<sDefPais>(3, {&r.pais}).Empty(static_cast<uint32_t>(-1));
     },
     false, 0, 1, 3},
    {"ChunkSizeUnderEight", [](CDefsFileBuilder& f, const SRecords&) { f.Raw(Le32(3) + Le32(4)); }, false, 0,
     0, 3},
    {"ChunkPastTheEndOfData",
     [](CDefsFileBuilder& f, const SRecords&) { f.Raw(Le32(3) + Le32(400) + Le32(0)); }, false, 0, 0, 3},
    {"TrailingBytesShorterThanAHeader",
     [](CDefsFileBuilder& f, const SRecords& r) { f.Records<sDefPais>(3, {&r.pais}).Raw("xyz"); }, false, 1,
     0, CCampaignDefs::CHUNK_UNKNOWN},
    {"ShortVersionChunk", [](CDefsFileBuilder& f, const SRecords&) { f.Begin(0).Raw("ab").End(); }, false, 0,
     0, 0},
};

// The parameter interface is mixed in separately because DefsTest already brings the GoogleTest
// fixture base; TestWithParam would add a second one.
class DefsFileTest : public DefsTest, public ::testing::WithParamInterface<SFileCase>
{
};

TEST_P(DefsFileTest, ReadsUpToTheEndOrTheFirstFault)
{
    const SFileCase& c = GetParam();
    std::string bytes;
    {
        // The inner block destroys the records and the builder before loading starts, so the
        // loader has only the bytes to work from.
        const SRecords records;
        CDefsFileBuilder file;
        c.pfnWrite(file, records);
        bytes = file.Bytes();
    }
    CCampaignDefs defs;
    SDefsLoadFailure failure;
    const CRefPtr<CStream> stream = StreamOver(bytes);
    EXPECT_EQ(defs.LoadFromStream(stream.Get(), &failure), c.bResult);
    // Checked whatever the result was. After FailingReaderStopsTheFile this gives 0 countries and
    // 1 province, which separates the failing kind from the kind read before it.
    EXPECT_EQ(defs.GetDefPaises().GetCount(), c.uCountries);
    EXPECT_EQ(defs.GetDefProvincias().GetCount(), c.uProvinces);
    if (!c.bResult)
    {
        EXPECT_EQ(failure.iChunk, c.iFailedChunk);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DefsFileTest, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<SFileCase>& param)
                         { return std::string(param.param.pszName); });

TEST_F(DefsTest, FailureNamesTheChunkAndWhereItStarts)
{
    CDefsFileBuilder file;
    file.Converter({{1, 1, "A"}});
    // Taken after the converter chunk and before the damaged one is appended, so it is the
    // position of the damaged chunk's header, not of its payload. The converter chunk also keeps
    // it from being 0, the value an untouched offset could have.
    const uint32_t uOffset = static_cast<uint32_t>(file.Bytes().size());
    // One province is announced, but only five bytes follow the count, too few for a record.
    file.Begin(4).U32(1).Raw("short").End();
    CCampaignDefs defs;
    SDefsLoadFailure failure;
    const CRefPtr<CStream> stream = StreamOver(file.Bytes());
    ASSERT_FALSE(defs.LoadFromStream(stream.Get(), &failure));
    EXPECT_EQ(failure.iChunk, 4);
    EXPECT_EQ(failure.uOffset, uOffset);
    EXPECT_EQ(defs.GetIdxDefsConverter().GetIdxFromID(StrHandle("A"), 1), 1u)
        << "the services read before the fault keep their definitions";
    // The second call runs on definitions that are already empty and must do no harm. Clear also
    // has to empty the converter, which the failed load had left filled.
    defs.Clear();
    defs.Clear();
    EXPECT_FALSE(defs.GetIdxDefsConverter().IsLoaded());
}

/// A proc that owns the definitions, as the game-mode base proc does, and one built below it.
class CDefsOwnerProc final : public CProc
{
public:
    explicit CDefsOwnerProc(CProc* pParent) : CProc(pParent) {}
    // A plain member, so it is built after the CProc base and destroyed before it. The services
    // that the lookups return live inside it and last only as long as the owner.
    CCampaignDefs m_Defs;
};

class CDefsUserProc final : public CProc
{
public:
    explicit CDefsUserProc(CProc* pParent) : CProc(pParent)
    {
        // The lookups run during construction, so the owning proc must exist before this one is
        // created. The pointers found are borrowed.
        m_pConverter = GetTree()->FindService<svcIdxDefsConverter>();
        m_pPaises = GetTree()->FindService<svcDefPaises>();
        m_pProvincias = GetTree()->FindService<svcDefProvincias>();
        m_pCapitales = GetTree()->FindService<svcDefCapitales>();
        m_pPuertos = GetTree()->FindService<svcDefPuertos>();
    }
    svcIdxDefsConverter* m_pConverter = nullptr;
    svcDefPaises* m_pPaises = nullptr;
    svcDefProvincias* m_pProvincias = nullptr;
    svcDefCapitales* m_pCapitales = nullptr;
    svcDefPuertos* m_pPuertos = nullptr;
};

TEST_F(DefsTest, ComponentsBelowTheOwnerFindEveryServiceInTheTree)
{
    // The order matters: registry, then tree, then procs. The end of the test undoes it in
    // reverse, shutting the tree down before deleting it and closing the registry last.
    ASSERT_TRUE(SystemRegistryInit());
    CProcTree* pTree = CProcTree::Init();
    ASSERT_NE(pTree, nullptr);
    {
        auto* pOwner = new CDefsOwnerProc(nullptr);
        auto* pUser = new CDefsUserProc(pOwner);
        // Addresses are compared, so a lookup that returned another service of the same type would
        // fail even with equal contents.
        EXPECT_EQ(pUser->m_pConverter, &pOwner->m_Defs.GetIdxDefsConverter());
        EXPECT_EQ(pUser->m_pPaises, &pOwner->m_Defs.GetDefPaises());
        EXPECT_EQ(pUser->m_pProvincias, &pOwner->m_Defs.GetDefProvincias());
        EXPECT_EQ(pUser->m_pCapitales, &pOwner->m_Defs.GetDefCapitales());
        EXPECT_EQ(pUser->m_pPuertos, &pOwner->m_Defs.GetDefPuertos());
    }
    pTree->Shutdown();
    delete pTree;
    SystemRegistryShutdown();
}

/// The game on a copy of the sample data, with the campaign definitions registered as main registers them.
class SampleGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::RegistrySetHiveFolders(m_Registry.Path().string(), "");
        platform::SetHeadless(true);
        // The tests below truncate and delete files, so each works on its own copy and the sample
        // folder stays intact for the next one.
        std::filesystem::copy(kSampleDataFolder, m_Data.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        // All three must be registered before Run(). Otherwise start-up logs that none is
        // registered, the lines LogsTheSampleCampaign checks are absent.
        RegisterCampaignDefs(Plugins());
        RegisterArbolTecnologias(Plugins());
        RegisterGestorAdyacencias(Plugins());
    }
    void TearDown() override
    {
        // Plugins, headless mode and registry folders are process-wide, so anything left set here
        // would leak into the next test.
        ResetPlugins();
        platform::ResetHeadless();
        platform::RegistryReset();
    }
    /// Starts the game, runs a few frames and ends it.
    void Run()
    {
        // Time moves only through Advance: the three frames see 1100, 1200 and 1300, with no real
        // waiting.
        platform::FakeClock clock(1000);
        SGameRunOptions options;
        options.sDataFolder = m_Data.Path().string();
        options.pClock = &clock;
        CGameRun run(options);
        // A failed start skips the frames, but End() runs either way. The result is not passed on;
        // the tests judge the run by its log.
        if (run.Start(0, nullptr))
        {
            for (int i = 0; i < 3; ++i)
            {
                clock.Advance(100);
                RunFrame();
            }
        }
        run.End();
    }

    TempDir m_Registry;
    TempDir m_Data;
    // Declared last, so it is destroyed first, and it already exists when SetUp runs.
    LogCapture m_Log;
};

TEST_F(SampleGameTest, LogsTheSampleCampaign)
{
    Run();
    EXPECT_TRUE(m_Log.Contains(
        "campaign definitions: \"campaign/definitions.dat\": 6 players, 7 countries, 17 provinces, "
        "6 capitals, 4 ports, 60 troop variants, 3 improvements, 44 buildings, 44 technologies, "
        "3 quests, 82 building positions, 3 troop instances, 19 ship variants, 6 technology levels"));
    EXPECT_TRUE(m_Log.Contains("campaign definitions: great powers: JUG_FRANCIA, JUG_AUSTRIA, JUG_PRUSIA, "
                               "JUG_RUSIA, JUG_GRAN_BRETANYA"));
    EXPECT_FALSE(m_Log.Contains("game modes: no campaign definitions is registered"));
    EXPECT_TRUE(m_Log.Contains("technology tree: 6 groups, 7 branches, 44 technology nodes"));
    EXPECT_FALSE(m_Log.Contains("game modes: no technology tree is registered"));
    EXPECT_TRUE(m_Log.Contains("adjacency: 6 capitals, 4 ports, 17 provinces"));
    EXPECT_FALSE(m_Log.Contains("game modes: no adjacency tables is registered"));
    EXPECT_TRUE(m_Log.Contains("game modes: mode 'GELO' started"));
}

TEST_F(SampleGameTest, DamagedTechnologyTreeEndsStartUpNamingTheFile)
{
    const std::filesystem::path file = m_Data.Path() / "campaign" / "tree.dat";
    // The file still exists and can be opened, so the failure has to come from reading its
    // contents. The missing adjacency line then shows that start-up ended before that step.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 9);
    Run();
    EXPECT_TRUE(m_Log.Contains("technology tree: \"campaign/tree.dat\" is damaged"));
    EXPECT_FALSE(m_Log.Contains("adjacency: 6 capitals, 4 ports, 17 provinces"));
    EXPECT_FALSE(m_Log.Contains("game modes: mode 'GELO' started"));
}

TEST_F(SampleGameTest, DamagedFileEndsStartUpNamingFileChunkAndOffset)
{
    const std::filesystem::path file = m_Data.Path() / "campaign" / "definitions.dat";
    // In the sample file the cut is reported against chunk 2. New sample data with other chunks
    // near the end may need another number below.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 40);
    Run();
    bool bNamed = false;
    // Only the start of the line is compared, because the offset that follows depends on the
    // sample file's contents.
    for (const std::string& line : m_Log.Lines())
        bNamed =
            bNamed || (line.find("campaign definitions: \"campaign/definitions.dat\" is damaged: chunk 2 at "
                                 "offset ") == 0);
    EXPECT_TRUE(bNamed);
    EXPECT_FALSE(m_Log.Contains("game modes: mode 'GELO' started"));
}

TEST_F(SampleGameTest, WithoutTheDebuggingFleetsStartUpEndsNamingThatFileOnly)
{
    std::filesystem::remove(m_Data.Path() / "Game/GameModes/Gestion/dbgDefFlotasIniciales.sb");
    Run();
    EXPECT_TRUE(
        m_Log.Contains("player definitions: \"Game/GameModes/Gestion/dbgDefFlotasIniciales.sb\" is missing"));
    // A missing file must not be passed off as damage to this or another file, so no line at all
    // may contain the word.
    for (const std::string& line : m_Log.Lines())
        EXPECT_EQ(line.find("damaged"), std::string::npos) << line;
    EXPECT_FALSE(m_Log.Contains("game modes: mode 'GELO' started"));
}

TEST_F(SampleGameTest, MissingFileEndsStartUp)
{
    // Removing the file takes a different path from truncating it: the message is about opening,
    // and no chunk or offset is named.
    std::filesystem::remove(m_Data.Path() / "campaign" / "definitions.dat");
    Run();
    EXPECT_TRUE(m_Log.Contains("campaign definitions: \"campaign/definitions.dat\" cannot be opened"));
    EXPECT_FALSE(m_Log.Contains("game modes: mode 'GELO' started"));
}
} // namespace
