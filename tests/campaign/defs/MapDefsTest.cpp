// Map definitions: every field of the four record layouts, the texts and sets as read, the country queries.
#include "campaign/defs/MapDefs.h"
#include "defs/DefsTestSupport.h"

#include <gmock/gmock.h>

#include <memory>

namespace
{
using ::testing::ElementsAre;

// Checks the map records at two levels. A record is first filled with values that tell its fields
// apart, sent through RoundTrip and compared member by member, so a field skipped or swapped while
// writing or reading shows up. Sets are filled through Fill and compared through DefSetMembers,
// which makes member order part of the test. The last test loads an identifier table and two
// country records from streams built in memory, then asks the country service about provinces and
// categories.
class MapDefsTest : public DefsTest
{
protected:
    // Inserts the members in the order listed. The tests compare order as well as content, so the
    // unsorted {8, 2, 9} has to come back as 8, 2, 9; a set that sorted its members would fail.
    static void Fill(CKeyedPoolList& set, std::initializer_list<uint32_t> members)
    {
        for (const uint32_t uMember : members)
            DefSetInsert(set, uMember);
    }
};

TEST_F(MapDefsTest, EveryFieldReadsBackAsWritten)
{
    // No test assigns idxContext, so the DEFCTX_ value expected after each round trip has to come
    // from the record code itself.
    sDefPais pais;
    pais.uIdxIDThis = 4;
    pais.hName = StrHandle("PAIS_RUSIA");
    pais.hDesc = StrHandle("PAIS_RUSIA_DESC");
    Fill(pais.setProvIniciales, {8, 2, 9});
    Fill(pais.setInfluencia1, {3});
    Fill(pais.setInfluencia2, {1, 5});
    // Colour and material differ in all three pairs, so exchanging two pairs, or losing the
    // material number, cannot pass unnoticed.
    pais.clrNormal = {0xFF112233u, 1};
    pais.clrSeleccionado = {0x80445566u, 2};
    pais.clrIluminado = {0x00778899u, 3};
    const auto pPais = RoundTrip(pais);
    ASSERT_NE(pPais, nullptr);
    EXPECT_EQ(pPais->uIdxIDThis, 4u);
    EXPECT_EQ(pPais->idxContext, DEFCTX_PAISES);
    EXPECT_STREQ(pPais->hName.Text(), "PAIS_RUSIA");
    EXPECT_STREQ(pPais->hDesc.Text(), "PAIS_RUSIA_DESC");
    EXPECT_THAT(DefSetMembers(pPais->setProvIniciales), ElementsAre(8u, 2u, 9u));
    EXPECT_THAT(DefSetMembers(pPais->setInfluencia1), ElementsAre(3u));
    EXPECT_THAT(DefSetMembers(pPais->setInfluencia2), ElementsAre(1u, 5u));
    EXPECT_EQ(pPais->clrNormal.color, 0xFF112233u);
    EXPECT_EQ(pPais->clrNormal.material, 1u);
    EXPECT_EQ(pPais->clrSeleccionado.color, 0x80445566u);
    EXPECT_EQ(pPais->clrSeleccionado.material, 2u);
    EXPECT_EQ(pPais->clrIluminado.color, 0x00778899u);
    EXPECT_EQ(pPais->clrIluminado.material, 3u);

    sDefProvincia prov;
    prov.uIdxIDThis = 13;
    prov.hName = StrHandle("PROV_CANAL");
    prov.hDesc = StrHandle("PROV_CANAL_DESC");
    prov.prodInicial = sRiquezas(1, 2, 3, 4, 5, 6);
    // The negated amounts differ from prodInicial in each position and also take the sign through
    // the round trip.
    prov.consumo = sRiquezas(-1, -2, -3, -4, -5, -6);
    prov.uIdxCapital = 2;
    prov.uIdxPuerto = 3;
    prov.hGrxObj = StrHandle("canal");
    prov.hGrxFile = StrHandle("mapa/canal.grx");
    prov.hVolFile = StrHandle("mapa/canal.vol");
    prov.hEscenario = StrHandle("escenarios/canal.sb");
    prov.ubicacion = sDefProvincia::UBICACION_MAR;
    // 1.25 has an exact binary form, as do the model coordinates 1.5, -2.0 and 0.125 below, so the
    // floats can be compared with plain equality.
    prov.fFactorDefensivo = 1.25f;
    Fill(prov.setProvAdyacentes, {1, 10});
    const auto pProv = RoundTrip(prov);
    ASSERT_NE(pProv, nullptr);
    EXPECT_EQ(pProv->uIdxIDThis, 13u);
    EXPECT_EQ(pProv->idxContext, DEFCTX_PROVINCIAS);
    EXPECT_STREQ(pProv->hName.Text(), "PROV_CANAL");
    EXPECT_STREQ(pProv->hDesc.Text(), "PROV_CANAL_DESC");
    EXPECT_EQ(pProv->prodInicial, sRiquezas(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(pProv->consumo, sRiquezas(-1, -2, -3, -4, -5, -6));
    EXPECT_EQ(pProv->uIdxCapital, 2u);
    EXPECT_EQ(pProv->uIdxPuerto, 3u);
    EXPECT_STREQ(pProv->hGrxObj.Text(), "canal");
    EXPECT_STREQ(pProv->hGrxFile.Text(), "mapa/canal.grx");
    EXPECT_STREQ(pProv->hVolFile.Text(), "mapa/canal.vol");
    EXPECT_STREQ(pProv->hEscenario.Text(), "escenarios/canal.sb");
    // Compared with the number and not with UBICACION_MAR, which ties the enumerator to the value
    // 1; renumbering it would fail here.
    EXPECT_EQ(pProv->ubicacion, 1u);
    EXPECT_EQ(pProv->fFactorDefensivo, 1.25f);
    EXPECT_THAT(DefSetMembers(pProv->setProvAdyacentes), ElementsAre(1u, 10u));

    sDefCapital cap;
    cap.uIdxIDThis = 6;
    cap.hName = StrHandle("CAP_DRESDE");
    cap.hDesc = StrHandle("CAP_DRESDE_DESC");
    cap.hGRXModel = StrHandle("capitales/dresde.grx");
    cap.grxModelProvPos[0] = 1.5f;
    cap.grxModelProvPos[1] = -2.0f;
    cap.grxModelProvPos[2] = 0.125f;
    cap.uCategoria = 2;
    Fill(cap.capAdyacentes, {1, 3});
    const auto pCap = RoundTrip(cap);
    ASSERT_NE(pCap, nullptr);
    EXPECT_EQ(pCap->uIdxIDThis, 6u);
    EXPECT_EQ(pCap->idxContext, DEFCTX_CAPITALES);
    EXPECT_STREQ(pCap->hName.Text(), "CAP_DRESDE");
    EXPECT_STREQ(pCap->hDesc.Text(), "CAP_DRESDE_DESC");
    EXPECT_STREQ(pCap->hGRXModel.Text(), "capitales/dresde.grx");
    EXPECT_EQ(pCap->grxModelProvPos[0], 1.5f);
    EXPECT_EQ(pCap->grxModelProvPos[1], -2.0f);
    EXPECT_EQ(pCap->grxModelProvPos[2], 0.125f);
    EXPECT_EQ(pCap->uCategoria, 2u);
    EXPECT_THAT(DefSetMembers(pCap->capAdyacentes), ElementsAre(1u, 3u));

    sDefPuerto port;
    port.uIdxIDThis = 2;
    port.hName = StrHandle("PUERTO_LONDRES");
    port.hDesc = StrHandle("PUERTO_LONDRES_DESC");
    port.uCategoria = 1;
    Fill(port.setPuertosAdyacentes, {1, 3});
    Fill(port.setNivelInfluencia1, {13});
    Fill(port.setNivelInfluencia2, {14, 15});
    Fill(port.setNivelInfluencia3, {7});
    const auto pPort = RoundTrip(port);
    ASSERT_NE(pPort, nullptr);
    EXPECT_EQ(pPort->uIdxIDThis, 2u);
    EXPECT_EQ(pPort->idxContext, DEFCTX_PUERTOS);
    EXPECT_STREQ(pPort->hName.Text(), "PUERTO_LONDRES");
    EXPECT_STREQ(pPort->hDesc.Text(), "PUERTO_LONDRES_DESC");
    EXPECT_EQ(pPort->uCategoria, 1u);
    EXPECT_THAT(DefSetMembers(pPort->setPuertosAdyacentes), ElementsAre(1u, 3u));
    EXPECT_THAT(DefSetMembers(pPort->setNivelInfluencia1), ElementsAre(13u));
    EXPECT_THAT(DefSetMembers(pPort->setNivelInfluencia2), ElementsAre(14u, 15u));
    EXPECT_THAT(DefSetMembers(pPort->setNivelInfluencia3), ElementsAre(7u));
}

TEST_F(MapDefsTest, EmptyModelIsNoneWhileEmptyProvinceTextsStayTheEmptyText)
{
    sDefCapital cap; // every text left as none is written as the empty text
    const auto pCap = RoundTrip(cap);
    ASSERT_NE(pCap, nullptr);
    // A handle that is none tests false, while a handle to the empty text tests true. Reading
    // turns an empty model path into none but leaves the empty name as a real handle.
    EXPECT_FALSE(pCap->hGRXModel);
    EXPECT_TRUE(pCap->hName) << "only the model drops the empty text";

    const auto pProv = RoundTrip(sDefProvincia());
    ASSERT_NE(pProv, nullptr);
    // Both checks are needed: the first rules out a none handle, the second shows that the text
    // held is empty.
    for (const StrHandle* pText : {&pProv->hGrxObj, &pProv->hGrxFile, &pProv->hVolFile, &pProv->hEscenario})
    {
        EXPECT_TRUE(*pText);
        EXPECT_STREQ(pText->Text(), "");
    }
}

TEST_F(MapDefsTest, NewCountryIsOpaqueWhiteAndRepeatedSetMembersAreHeldOnce)
{
    const sDefPais pais;
    EXPECT_EQ(pais.clrNormal.color, 0xFFFFFFFFu);
    EXPECT_EQ(pais.clrSeleccionado.color, 0xFFFFFFFFu);
    EXPECT_EQ(pais.clrIluminado.color, 0xFFFFFFFFu);
    EXPECT_EQ(pais.uIdxIDThis, 0u);

    // A set written with a repeated index: held once, at its first place.
    CByteStream stream;
    CDefWriter writer(&stream);
    for (const uint32_t value : {4u, 5u, 9u, 5u, 9u}) // the count, then the members
        writer.WriteU32(value);
    // Writing left the position behind the 20 bytes of the five numbers, so the stream is rewound
    // before the reader starts.
    stream.Seek(STREAM_SEEK_SET, 0);
    // The second argument is where reading has to end: the whole stream here, the end of the
    // current chunk when a service is loaded.
    CDefReader reader(&stream, stream.Size());
    CKeyedPoolList set;
    ASSERT_TRUE(reader.ReadSet(set));
    // The count of 4 covers the repeats: 5, 9, 5, 9 are all read, and the two later ones add
    // nothing.
    EXPECT_THAT(DefSetMembers(set), ElementsAre(5u, 9u));
}

TEST_F(MapDefsTest, CountryOfAProvinceAndCountryCategories)
{
    // Each entry is context, index and identifier. Four countries get identifiers, but records are
    // written further down for 1 and 4 alone, which separates what the service answers from
    // records and what it answers from identifiers.
    const std::string file =
        CDefsFileBuilder()
            .Converter({{1, 1, "FRANCIA"}, {1, 2, "PLIBREDUMMY"}, {1, 3, "PRUSIA"}, {1, 4, "SAJONIA"}})
            .Bytes();
    // The service keeps working through this converter, so it is declared first and is destroyed
    // after the service.
    svcIdxDefsConverter converter;
    {
        const CRefPtr<CStream> stream = StreamOver(file);
        ChunkStream chunks(stream.Get());
        chunks.BeginReadChunk();
        ASSERT_TRUE(converter.LoadFromChunk(chunks, stream.Get()));
    }
    sDefPais francia;
    francia.uIdxIDThis = 1;
    // Province 2 is a starting province of both countries, which makes the load order decide who
    // owns it.
    Fill(francia.setProvIniciales, {1, 2});
    sDefPais sajonia;
    sajonia.uIdxIDThis = 4;
    Fill(sajonia.setProvIniciales, {2, 3});
    const std::string chunk = CDefsFileBuilder().Records<sDefPais>(3, {&francia, &sajonia}).Bytes();
    svcDefPaises paises(&converter);
    const CRefPtr<CStream> stream = StreamOver(chunk);
    ChunkStream chunks(stream.Get());
    chunks.BeginReadChunk();
    CDefReader reader(stream.Get(), chunks.CurrentChunkEnd());
    ASSERT_TRUE(paises.LoadFromChunk(reader));

    // Province 2 is listed by countries 1 and 4 and goes to 1, the earlier record. Province 3 is
    // listed by 4 alone. Province 7 is in neither set and gives 0, the answer for no country.
    EXPECT_EQ(paises.GetPaisDeProvincia(2), 1u) << "the country loaded first";
    EXPECT_EQ(paises.GetPaisDeProvincia(3), 4u);
    EXPECT_EQ(paises.GetPaisDeProvincia(7), 0u) << "no country starts with it";
    EXPECT_STREQ(paises.GetIDFromIdx(3).Text(), "PRUSIA");
    // The category follows the identifier: FRANCIA and PRUSIA give 0, PLIBREDUMMY gives -1 and
    // SAJONIA gives 1. Index 99 has no identifier and falls into the same category 1, so that
    // answer does not prove that the country exists.
    EXPECT_EQ(paises.GetCategoriaPais(1), 0);
    EXPECT_EQ(paises.GetCategoriaPais(3), 0) << "a great power needs no record, only its identifier";
    EXPECT_EQ(paises.GetCategoriaPais(2), -1);
    EXPECT_EQ(paises.GetCategoriaPais(4), 1);
    EXPECT_EQ(paises.GetCategoriaPais(99), 1) << "an index without identifier";
}
} // namespace
