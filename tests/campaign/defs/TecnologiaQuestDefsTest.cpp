// Technology, technology-level and quest definitions: layouts (the quest amounts in their own order), the
// technology lookups, levels found by name only and kept when the mode stops, and the kinds no chunk fills.
#include "campaign/defs/CampaignDefs.h"
#include "defs/DefsTestSupport.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;

// Tests these definitions from the single record up to the whole container. Records are written
// and read back, and slices of the written bytes are compared too, because a round trip alone
// would accept a writer and a reader that share the same wrong order. The technology lookups then
// run on a service filled from a small hand-written payload. The last test builds a complete
// definitions stream, loads it into CCampaignDefs and looks at the lists before and after Clear.
TEST(TecnologiaQuestRecordTest, FieldsReadBackInTheirChunkOrder)
{
    // This test has no DefsTest fixture behind it, so it opens a string table scope itself before
    // the first StrHandle is made.
    SStringTableScope strings;
    sDefTecnologia tec;
    tec.uIdxIDThis = 4;
    tec.hName = StrHandle("TEC");
    tec.hDesc = StrHandle("");
    tec.coste = sRiquezas(1, 2, 3, 4, 250, 6);
    tec.uIDConstruccionPermitida = 7;
    tec.uIDMejoraActivada = 8;
    tec.uIDQuestActivado = 9;
    tec.uTurnos = 10;
    tec.uMaxCienciaInvertible = 11;
    tec.uParam1 = 12;
    tec.uParam2 = 13;
    tec.uParam3 = 14;
    tec.uParam4 = 15;
    tec.rama = 3;
    tec.uFlagsMejora = 0x10000001;
    std::string bytes;
    const auto pTec = RoundTrip(tec, &bytes);
    ASSERT_NE(pTec, nullptr);
    // Skips the index (4 bytes), "TEC" (3 characters and 3 bytes more) and the empty description
    // (3 bytes). The slice from byte 13 runs to the end, so it also proves that nothing follows
    // these twelve numbers.
    EXPECT_EQ(bytes.substr(4 + 6 + 3), Le32(250) + Le32(7) + Le32(8) + Le32(9) + Le32(10) + Le32(11) +
                                           Le32(12) + Le32(13) + Le32(14) + Le32(15) + Le32(3) +
                                           Le32(0x10000001));
    EXPECT_EQ(pTec->coste, sRiquezas(0, 0, 0, 0, 250, 0)) << "only the science amount is in the file";
    EXPECT_EQ(pTec->uFlagsMejora, 0x10000001u);
    // 28 is also the position of the high bit in 0x10000001, the flags value used above.
    EXPECT_STREQ(sDefTecnologia::kNombresFlagsMejora[28], "MEJORA_SABOTAJE");

    sDefNivelTecnologia nivel;
    // Set so that the 0 expected after reading proves the index was dropped and not merely left at
    // its default.
    nivel.uIdxIDThis = 5;
    nivel.hName = StrHandle("LTEXT_RAMA_I");
    nivel.hCaption = nivel.hDesc = nivel.hWelcome = nivel.hReward = StrHandle("T");
    nivel.uIdxEdificio = 2;
    const auto pNivel = RoundTrip(nivel);
    ASSERT_NE(pNivel, nullptr);
    EXPECT_EQ(pNivel->uIdxIDThis, 0u) << "levels have no index";
    EXPECT_EQ(pNivel->idxContext, DEFCTX_ALL);
    EXPECT_EQ(pNivel->uIdxEdificio, 2u);

    sDefQuest quest;
    quest.uIdxIDThis = 1;
    quest.hName = quest.hDesc = quest.hRecompensa = StrHandle("");
    // The amounts are numbered by their place in the file, not in sRiquezas: food is 1, money 2,
    // raw materials 3 and population 4. The 99s mark amounts that must not come back.
    quest.coste.recursos =
        sRiquezas(/*money*/ 2, /*raw*/ 3, /*food*/ 1, /*population*/ 4, /*science*/ 99, 99);
    quest.beneficios = sRiquezas(6, 7, 5, 8, 99, 99);
    quest.objetivos.vConstrucciones = {3, 3, 1};
    quest.objetivos.uIdxPuerto3 = 4;
    // The string still holds the technology's bytes. The offsets below count from the start of the
    // quest, so they rely on RoundTrip replacing the old content.
    const auto pQuest = RoundTrip(quest, &bytes);
    ASSERT_NE(pQuest, nullptr);
    // The index takes 4 bytes, the three empty texts 3 bytes each and seven numbers 4 bytes each,
    // so the amounts start at byte 41. Two groups of four amounts make the 32 bytes compared.
    constexpr size_t kAmounts = 4 + 9 + 7 * 4;
    EXPECT_EQ(bytes.substr(kAmounts, 32),
              Le32(1) + Le32(2) + Le32(3) + Le32(4) + Le32(5) + Le32(6) + Le32(7) + Le32(8))
        << "food, money, raw materials, population";
    EXPECT_EQ(pQuest->coste.recursos, sRiquezas(2, 3, 1, 4, 0, 0)) << "science and trade value are not kept";
    EXPECT_EQ(pQuest->beneficios, sRiquezas(6, 7, 5, 8, 0, 0));
    EXPECT_THAT(pQuest->objetivos.vConstrucciones, ElementsAre(3u, 3u, 1u)) << "repeats kept";
    EXPECT_EQ(pQuest->objetivos.uIdxPuerto3, 4u);
    quest.objetivos.vConstrucciones.clear();
    EXPECT_TRUE(RoundTrip(quest)->objetivos.vConstrucciones.empty());
}

class TecnologiasTest : public DefsTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the lookups never work on
        // a half-loaded service.
        ASSERT_TRUE(LoadConverterEntries(m_Converter, {{DEFCTX_TECNOLOGIAS, 1, "TEC_A"},
                                                       {DEFCTX_TECNOLOGIAS, 2, "TEC_B"},
                                                       {DEFCTX_TECNOLOGIAS, 3, "TEC_C"}}));
        ASSERT_TRUE(LoadPayload(m_Tecnologias,
                                [](CDefWriter& writer)
                                {
                                    // The record count comes first and has to match the number of
                                    // tuples below.
                                    writer.WriteU32(3);
                                    // Index, permitted building and flags. Technologies 2 and 3
                                    // share building 5 to test which one is found, and technology
                                    // 1 keeps building 0.
                                    for (const auto& [uIdx, uEdificio, uFlags] :
                                         {std::tuple{1u, 0u, 0x1u}, std::tuple{2u, 5u, 0x6u},
                                          std::tuple{3u, 5u, 0x8u}})
                                    {
                                        sDefTecnologia def;
                                        def.uIdxIDThis = uIdx;
                                        def.uIDConstruccionPermitida = uEdificio;
                                        def.uFlagsMejora = uFlags;
                                        def.rama = uIdx;
                                        def.Write(writer);
                                    }
                                }));
    }

    // Declared before the service, which receives its address; members are destroyed in reverse
    // order, so the converter outlives its user.
    svcIdxDefsConverter m_Converter;
    svcDefTecnologias m_Tecnologias{&m_Converter};
};

TEST_F(TecnologiasTest, TheFirstTechnologyPermittingABuildingWins)
{
    EXPECT_EQ(m_Tecnologias.FindTecnologiaPorConstruccion(5), 2u);
    // Building 0 means no building, so the lookup gives up with 0 and does not match technology 1.
    EXPECT_EQ(m_Tecnologias.FindTecnologiaPorConstruccion(0), 0u) << "though technology 1 permits 0";
    EXPECT_EQ(m_Tecnologias.FindTecnologiaPorConstruccion(6), 0u);
    EXPECT_EQ(m_Tecnologias.GetFlagsMejora(m_Tecnologias.FindTecnologiaPorConstruccion(5)), 0x6u);
    EXPECT_EQ(m_Tecnologias.GetRama(3), 3u);
    EXPECT_EQ(m_Tecnologias.GetConstruccionPermitida(2), 5u);
    EXPECT_STREQ(m_Tecnologias.GetIDFromIdx(3).Text(), "TEC_C");
    for (const uint32_t uMissing : {0u, 9u})
    {
        EXPECT_EQ(m_Tecnologias.GetRama(uMissing), 0u);
        EXPECT_EQ(m_Tecnologias.GetFlagsMejora(uMissing), 0u);
        EXPECT_EQ(m_Tecnologias.GetConstruccionPermitida(uMissing), 0u);
    }
}

TEST_F(DefsTest, LevelsAreFoundByNameAndStayWhenTheModeStops)
{
    CCampaignDefs defs;
    CDefsFileBuilder file;
    file.Begin(CCampaignDefs::CHUNK_NIVELES_TECNOLOGIAS).U32(2);
    // The same name twice, so that the lookup by name has to choose between two levels.
    for (const char* pszName : {"LTEXT_RAMA_I", "LTEXT_RAMA_I"})
    {
        sDefNivelTecnologia nivel;
        nivel.hName = StrHandle(pszName);
        nivel.uIdxEdificio = defs.GetDefNivelesTecnologias().GetCount() + 1;
        file.Record(nivel);
    }
    file.End().Empty(static_cast<uint32_t>(CCampaignDefs::CHUNK_END));
    const CRefPtr<CStream> stream = StreamOver(file.Bytes());
    ASSERT_TRUE(defs.LoadFromStream(stream.Get()));
    const svcDefNivelesTecnologias& niveles = defs.GetDefNivelesTecnologias();
    ASSERT_EQ(niveles.GetCount(), 2u);
    EXPECT_EQ(niveles.GetDefByID(StrHandle("LTEXT_RAMA_I")), niveles.GetAt(0)) << "the first of that name";
    EXPECT_EQ(niveles.GetDefByID(StrHandle("LTEXT_RAMA_II")), nullptr);
    // Levels read back with index 0, so a search by index would have found one here.
    EXPECT_EQ(niveles.GetDef(0), nullptr) << "never by index";
    defs.Clear();
    // The reference taken before Clear still shows both levels, so Clear must not be relied on to
    // empty this list before another load.
    EXPECT_EQ(niveles.GetCount(), 2u);
    EXPECT_NE(niveles.GetDefByID(StrHandle("LTEXT_RAMA_I")), nullptr);
    EXPECT_EQ(defs.GetDefMsjDiplomaticos().GetCount(), 0u);
    EXPECT_EQ(defs.GetDefMsjDiplomaticos().GetDef(1), nullptr);
    EXPECT_EQ(defs.GetDefSisPoliticos().GetDefByID(StrHandle("LTEXT_RAMA_I")), nullptr);
}
} // namespace
