// Technology tree definitions: shortest chains in steps and science, the tables built from a small tree,
// eras, branches and successors.
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "core/containers/KeyedPoolList.h"
#include "core/files/ByteStream.h"
#include "core/files/FileSystem.h"
#include "defs/DefsTestSupport.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <climits>
#include <string>

namespace
{
using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// The weight function prices one technology, and the flag after the list tells whether the
// starting technology's own weight is counted. With false the start stands at 0, as steps need;
// with true it stands at its own cost, as science needs.
TEST(ArbolDistanciasTest, StepsAndSummedScienceAlongTheCheapestChain)
{
    // A(1) -> B(2) -> C(3), and a dearer direct A -> C that loses on cost but wins on steps.
    const TArbolSucesores sucesores{{1, {2, 3}}, {2, {3}}, {3, {}}, {4, {}}};
    // Technology 4 is listed but no chain from 1 leads to it, so it gets no entry in the result
    // rather than a 0.
    const std::vector<uint32_t> tecnologias{1, 2, 3, 4};
    std::map<uint32_t, uint32_t> pasos;
    ArbolCalcularDistancias(
        1, sucesores, tecnologias, [](uint32_t) { return 1; }, false, pasos);
    // C is at 1 through the direct link, not at 2 through B.
    EXPECT_THAT(pasos, UnorderedElementsAre(Pair(1u, 0u), Pair(2u, 1u), Pair(3u, 1u)));

    // Science 10, 20, 30 at 0.95 for the player: 9, 19, 28.
    const TArbolSucesores cadena{{1, {2}}, {2, {3}}, {3, {}}, {4, {}}};
    // Technology 4 weighs 100, yet it must not appear in the result because it isn't reached.
    const auto Ciencia = [](uint32_t t) { return t == 1 ? 9 : t == 2 ? 19 : t == 3 ? 28 : 100; };
    std::map<uint32_t, uint32_t> costes;
    ArbolCalcularDistancias(1, cadena, tecnologias, Ciencia, true, costes);
    // The sums run 9, then 9 + 19 = 28, then 28 + 28 = 56, the start's own 9 included.
    EXPECT_THAT(costes, UnorderedElementsAre(Pair(1u, 9u), Pair(2u, 28u), Pair(3u, 56u)));
    // The assignment empties the map and hands that same map on as the output, so no earlier entry
    // can be mistaken for a new one.
    ArbolCalcularDistancias(
        1, cadena, tecnologias, [](uint32_t) { return 1; }, false, pasos = {});
    EXPECT_EQ(pasos[3], 2u);
}

TEST(ArbolDistanciasTest, NegativeWeightsCountAsZeroAndHugeSumsStayReached)
{
    const TArbolSucesores cadena{{1, {2}}, {2, {3}}, {3, {4}}, {4, {}}};
    const std::vector<uint32_t> tecnologias{1, 2, 3, 4};
    std::map<uint32_t, uint32_t> costes;
    // The -50 of technology 2 is taken as 0: 5, 5 + 0 = 5, 10, 15. Were it subtracted, a longer
    // chain could become cheaper than its own beginning.
    ArbolCalcularDistancias(
        1, cadena, tecnologias, [](uint32_t t) { return t == 2 ? -50 : 5; }, true, costes);
    EXPECT_THAT(costes, UnorderedElementsAre(Pair(1u, 5u), Pair(2u, 5u), Pair(3u, 10u), Pair(4u, 15u)));

    costes.clear();
    // Two weights of 0x7FFFFFFF already make 0xFFFFFFFE. A third would wrap to 0x7FFFFFFD and make
    // the longer chain look cheaper, so the sum is held at 0xFFFFFFFE.
    ArbolCalcularDistancias(
        1, cadena, tecnologias, [](uint32_t) { return INT32_MAX; }, true, costes);
    ASSERT_EQ(costes.size(), 4u);
    EXPECT_EQ(costes[2], 0xFFFFFFFEu);
    EXPECT_EQ(costes[4], 0xFFFFFFFEu);
}

// Appends a node to the branch and returns it for linking. The branch holds the node through a
// pointer, so the reference stays good while more nodes are added. The node points back to its
// branch, which therefore must not move.
CNodoArbol& AddNodo(CRamaArbol& rama, const char* pszClave)
{
    auto pNodo = std::make_unique<CNodoArbol>();
    pNodo->pRama = &rama;
    // Identifiers count from 1 within the branch. They are not technology indices: the first node
    // of any branch gets 1, whichever technology it stands for.
    pNodo->uID = static_cast<uint32_t>(rama.Nodos.size() + 1);
    pNodo->strClave = StrHandle(pszClave);
    rama.Nodos.push_back(std::move(pNodo));
    return *rama.Nodos.back();
}

/// Converter and technologies TEC_A..TEC_E (1..5). Branch R1 of "LTEXT_RAMA_I": A -> B -> C. Branch R2 of
/// "LTEXT_RAMA_IIB": E, which requires C. D has no node. A and E are JUG_FRANCIA's, R1 leads to R2, and
/// R1's table lists C for B.
class ArbolTecnologiasDefsTest : public DefsTest
{
protected:
    // The order matters: the converter gets its names first, then the technologies are loaded,
    // then the tree is filled, and the tables are built last from all of them.
    void SetUp() override
    {
        ASSERT_TRUE(LoadConverterEntries(
            m_Converter,
            {{8, 1, "TEC_A"}, {8, 2, "TEC_B"}, {8, 3, "TEC_C"}, {8, 4, "TEC_D"}, {8, 5, "TEC_E"}}));
        ASSERT_TRUE(LoadPayload(m_Tecnologias,
                                [](CDefWriter& writer)
                                {
                                    // The payload is a count followed by that many records, so
                                    // this number must match the loop below.
                                    writer.WriteU32(5);
                                    for (uint32_t i = 1; i <= 5; ++i)
                                    {
                                        sDefTecnologia def;
                                        def.uIdxIDThis = i;
                                        def.Write(writer);
                                    }
                                }));
        CArbolTecnologias& arbol = m_Arbol.GetArbol();
        arbol.AddGrupo(StrHandle("LTEXT_RAMA_I"));
        arbol.AddGrupo(StrHandle("LTEXT_RAMA_IIB"));
        CRamaArbol& r1 = arbol.AddRama();
        r1.strNombre = StrHandle("R1");
        r1.strGrupo = StrHandle("LTEXT_RAMA_I");
        CNodoArbol* pPrevio = nullptr;
        for (const char* pszClave : {"TEC_A", "TEC_B", "TEC_C"})
        {
            CNodoArbol& nodo = AddNodo(r1, pszClave);
            if (pPrevio != nullptr)
            {
                // A link is stored on both ends, so that the tree can be followed forwards for
                // successors and backwards for prerequisites.
                pPrevio->Siguientes.push_back(&nodo);
                nodo.Anteriores.push_back(pPrevio);
            }
            pPrevio = &nodo;
        }
        // The first branch is used again further down through its reference, so adding this one
        // must leave it in place.
        CRamaArbol& r2 = arbol.AddRama();
        r2.strNombre = StrHandle("R2");
        r2.strGrupo = StrHandle("LTEXT_RAMA_IIB");
        CNodoArbol& e = AddNodo(r2, "TEC_E");
        // E has no linked predecessor; the requirement alone ties it to C across branches and
        // gives the chain A, B, C, E its last step. The second key names no known technology and
        // has to be skipped.
        e.ClavesRequisito = {StrHandle("TEC_C"), StrHandle("TEC_NINGUNA")};
        e.ClavesAsociadas = {StrHandle("JUG_FRANCIA")};
        r1.Nodos[0]->ClavesAsociadas = {StrHandle("JUG_FRANCIA")};
        r1.RamasDestino = {StrHandle("R2")};
        // Entry 2 lists 3 and 77. Nothing in the tree answers to 77, and the lookup for TEC_B
        // further down gives 3 alone.
        r1.Relaciones = {{2, {3, 77}}};
        // The queries on steps, nodes and successors answer from these tables, so a change to the
        // tree after this call would not show in them.
        m_Arbol.BuildTablas();
    }

    // The services below keep to this declaration order because each is given the address of those
    // before it. The tree gets no player or building definitions here, so it can't price anything.
    svcIdxDefsConverter m_Converter;
    svcDefTecnologias m_Tecnologias{&m_Converter};
    svcDefArbolTecnologias m_Arbol{&m_Converter, &m_Tecnologias, nullptr, nullptr};
};

// One query for GetPasos and its answer. An answer of 0 means either that both ends are the same
// technology or that no chain was found.
struct SPasosCase
{
    const char* pszName;
    uint32_t uDesde;
    uint32_t uHasta;
    // Names of branch groups such as "LTEXT_RAMA_IIB", not of single branches such as "R2".
    std::vector<const char*> excluidas;
    // When set, a chain from uHasta to uDesde is accepted as well.
    bool bAmbos;
    uint32_t uPasos;
};

class PasosCases : public ArbolTecnologiasDefsTest, public ::testing::WithParamInterface<SPasosCase>
{
};

TEST_P(PasosCases, StepsBetweenTechnologies)
{
    std::vector<StrHandle> excluidas;
    for (const char* pszRama : GetParam().excluidas)
        excluidas.emplace_back(pszRama);
    EXPECT_EQ(m_Arbol.GetPasos(GetParam().uDesde, GetParam().uHasta, excluidas, GetParam().bAmbos),
              GetParam().uPasos);
}

// The crossing case counts A to B, B to C and C to E, hence 3. Excluding the group of E takes away
// its only node and gives 0, while the same exclusion leaves A to C at 2.
INSTANTIATE_TEST_SUITE_P(
    Tree, PasosCases,
    ::testing::Values(SPasosCase{"AlongTheBranch", 1, 3, {}, false, 2},
                      SPasosCase{"ToItself", 1, 1, {}, false, 0},
                      SPasosCase{"BackwardsIsNoChain", 3, 1, {}, false, 0},
                      SPasosCase{"BothWaysFindsTheReverse", 3, 1, {}, true, 2},
                      SPasosCase{"ThroughACrossBranchRequirement", 1, 5, {}, false, 3},
                      SPasosCase{"ExcludedBranch", 1, 5, {"LTEXT_RAMA_IIB"}, false, 0},
                      SPasosCase{"OtherBranchExcludedOnly", 1, 3, {"LTEXT_RAMA_IIB"}, false, 2},
                      SPasosCase{"TechnologyWithoutNode", 1, 4, {}, true, 0}),
    [](const ::testing::TestParamInfo<SPasosCase>& pasos) { return std::string(pasos.param.pszName); });

TEST_F(ArbolTecnologiasDefsTest, BranchesSuccessorsAndEras)
{
    EXPECT_STREQ(m_Arbol.GetRamaTecnologia(5).Text(), "LTEXT_RAMA_IIB");
    // D is a known technology but stands on no node, so it has no branch and the handle is empty.
    EXPECT_FALSE(m_Arbol.GetRamaTecnologia(4));
    EXPECT_TRUE(m_Arbol.GetNodos(4).empty());
    EXPECT_STREQ(
        m_Arbol.GetRamaTecnologiaEntre(1, {StrHandle("LTEXT_RAMA_IIB"), StrHandle("LTEXT_RAMA_I")}).Text(),
        "LTEXT_RAMA_I");
    // When none of the offered branches holds the technology the answer is a single space, not an
    // empty handle as in GetRamaTecnologia; a caller must test for that text.
    EXPECT_STREQ(m_Arbol.GetRamaTecnologiaEntre(1, {StrHandle("LTEXT_RAMA_IIB")}).Text(), " ");

    CKeyedPoolList set(true);
    // Successors are added to what the set holds. Asking twice for those of C leaves E once, and
    // those of B then add C behind it, hence 5 before 3.
    m_Arbol.GetSucesores(3, set);
    m_Arbol.GetSucesores(3, set);
    m_Arbol.GetSucesores(2, set);
    EXPECT_THAT(DefSetMembers(set), ElementsAre(5u, 3u));
    // A list made without the true argument takes no members, so the same query leaves it at 0.
    CKeyedPoolList inactive;
    m_Arbol.GetSucesores(2, inactive);
    EXPECT_EQ(inactive.GetCount(), 0u);
    // A technology without a node still has an entry, with no successors; at() would throw if the
    // entry were absent.
    EXPECT_THAT(m_Arbol.GetSucesoresTabla().at(4), ::testing::IsEmpty());

    // No player definitions: no cost table.
    EXPECT_EQ(m_Arbol.GetCoste(1, 1, 3, {}, true), 0);

    // The numeral decides the era and a letter after it is ignored, as IIB and IIID show. IV and
    // an empty name both fall to the last era, 3.
    for (const auto& [pszRama, uEra] : std::vector<std::pair<const char*, uint32_t>>{{"LTEXT_RAMA_I", 0},
                                                                                     {"LTEXT_RAMA_IIB", 1},
                                                                                     {"LTEXT_RAMA_IIID", 2},
                                                                                     {"LTEXT_RAMA_IV", 3},
                                                                                     {"", 3}})
        EXPECT_EQ(svcDefArbolTecnologias::GetEra(StrHandle(pszRama)), uEra) << pszRama;
}
TEST_F(ArbolTecnologiasDefsTest, BranchListsAndTechnologySets)
{
    const StrHandle hI("LTEXT_RAMA_I");
    const StrHandle hIIB("LTEXT_RAMA_IIB");
    // The entry already in the list must survive: GetRamasTecnologia appends, unlike
    // GetIndicesRamasSiguientes below, which drops the old 9.
    std::vector<StrHandle> ramas{StrHandle("antes")};
    m_Arbol.GetRamasTecnologia(5, ramas);
    ASSERT_EQ(ramas.size(), 2u);
    EXPECT_EQ(ramas[1], hIIB);
    EXPECT_EQ(m_Arbol.GetNombreRamaInicial(), hI);
    EXPECT_EQ(m_Arbol.GetNombreRamaLista(1), hIIB);
    // Only two groups exist, at 0 and 1, so position 2 is past the end and gives an empty handle.
    EXPECT_FALSE(m_Arbol.GetNombreRamaLista(2));
    std::vector<uint32_t> indices{9};
    // The result holds the branch itself, 0, and the one it leads to, 1. A branch the tree doesn't
    // know empties the list.
    m_Arbol.GetIndicesRamasSiguientes(hI, indices);
    EXPECT_THAT(indices, ElementsAre(0u, 1u));
    m_Arbol.GetIndicesRamasSiguientes(StrHandle("LTEXT_RAMA_IV"), indices);
    EXPECT_THAT(indices, ::testing::IsEmpty());
    // Given a group, the search stays inside it, so E is missed here and found by the next call,
    // which searches the whole tree.
    EXPECT_EQ(m_Arbol.FindNodo(StrHandle("TEC_E"), hI), nullptr);
    EXPECT_NE(m_Arbol.FindNodo(StrHandle("TEC_E")), nullptr);

    CKeyedPoolList set(true);
    // The stray 42 shows that this query replaces the contents of the set; the ones after it on
    // the same set do so too.
    set.Insert(42);
    // Only A qualifies. E has no linked predecessor either, but it is not among the initial
    // technologies.
    m_Arbol.GetTecnologiasIniciales(set);
    EXPECT_THAT(DefSetMembers(set), ElementsAre(1u));
    m_Arbol.GetTecnologiasDeJugador(StrHandle("JUG_FRANCIA"), set);
    EXPECT_THAT(DefSetMembers(set), ElementsAre(1u, 5u));
    // E's predecessors: none linked, C required (the unknown requirement skipped).
    m_Arbol.GetPrerrequisitos(5, set);
    EXPECT_THAT(DefSetMembers(set), ElementsAre(3u));
    // Limited to the first branch, where E has no node, the same query finds nothing and still
    // clears the 3 left by the call above.
    m_Arbol.GetPrerrequisitos(5, set, hI);
    EXPECT_THAT(DefSetMembers(set), ::testing::IsEmpty());
    m_Arbol.GetTecnologiasTablaNodo(hI, StrHandle("TEC_B"), set);
    EXPECT_THAT(DefSetMembers(set), ElementsAre(3u));
    CKeyedPoolList entrada(true);
    entrada.Insert(1);
    entrada.Insert(3);
    // The successors of all members are joined: B comes from A, and E from C through its
    // requirement.
    m_Arbol.GetSucesoresConjunto(entrada, set);
    EXPECT_THAT(DefSetMembers(set), ElementsAre(2u, 5u));
}
// The campaign start-up and the save loader read the tree again after the tables were built: nothing may
// still point into the first tree, and the tables follow the second one.
TEST_F(ArbolTecnologiasDefsTest, ASecondLoadReplacesTheFirstTreeAndItsTables)
{
    // One branch of "LTEXT_RAMA_I": A -> D.
    CArbolTecnologias otro;
    otro.AddGrupo(StrHandle("LTEXT_RAMA_I"));
    CRamaArbol& rama = otro.AddRama();
    rama.strNombre = StrHandle("R9");
    rama.strGrupo = StrHandle("LTEXT_RAMA_I");
    // This tree is going to be written out, so its links are given as node identifiers instead of
    // pointers. The 2 is D's position in the branch, not its technology index, which is 4.
    AddNodo(rama, "TEC_A").IDsSiguientes = {2};
    AddNodo(rama, "TEC_D").IDsAnteriores = {1};
    CByteStream bytes;
    otro.Write(&bytes);
    TempDir data;
    data.Write("otro.arb", std::string(bytes.Bytes().begin(), bytes.Bytes().end()));
    // Load takes a bare file name, so the directory has to be a search path before the call.
    AddSearchPath(data.Path().string());

    // Loading drops the old tables at once. Until the next build every query has to come back
    // empty, since an old table would still point to nodes that are gone.
    ASSERT_TRUE(m_Arbol.Load(StrHandle("otro.arb")));
    EXPECT_TRUE(m_Arbol.GetNodos(1).empty()) << "the tables wait for the next build";
    EXPECT_EQ(m_Arbol.GetPasos(1, 3, {}, true), 0u);
    EXPECT_FALSE(m_Arbol.GetRamaTecnologia(5));
    EXPECT_TRUE(m_Arbol.GetSucesoresTabla().empty());

    // The second build checks that tables are replaced, not added to; otherwise D would show up
    // with two nodes below.
    m_Arbol.BuildTablas();
    m_Arbol.BuildTablas();
    EXPECT_EQ(m_Arbol.GetPasos(1, 4, {}, false), 1u);
    EXPECT_EQ(m_Arbol.GetPasos(1, 3, {}, true), 0u) << "C stood only in the first tree";
    EXPECT_FALSE(m_Arbol.GetRamaTecnologia(5));
    EXPECT_STREQ(m_Arbol.GetRamaTecnologia(4).Text(), "LTEXT_RAMA_I");
    // The excluded group exists only in the first tree, so the exclusion must have no effect now.
    EXPECT_EQ(m_Arbol.GetPasos(1, 4, {StrHandle("LTEXT_RAMA_IIB")}, false), 1u);
    EXPECT_EQ(m_Arbol.GetNodos(4).size(), 1u);
    // Search paths are shared by the whole process, so this one is removed before the directory
    // goes out of scope and a later test could search it.
    UnmountAll();
}

/// Real technology, building and player definitions under a tree. Technologies TEC_A, TEC_B, TEC_C (1..3) of
/// the commercial class cost 10, 20 and 30 science and stand in "LTEXT_RAMA_I" as A -> B -> C; TEC_B also
/// stands in "LTEXT_RAMA_IIA"; TEC_D (4) has no node. TEC_A enables MERCADO (1), TEC_B PUERTO (2), TEC_D
/// MINA (4); CUARTEL (3) has no technology. JUG_FRANCIA (1) pays commercial research at 0.95.
class ArbolCostesJugadorTest : public DefsTest
{
protected:
    // Names come first, then buildings, technologies and players, each service being built on the
    // ones before it. The tree and its tables come last, because the cost table needs both the
    // science costs and the players' coefficients.
    void SetUp() override
    {
        ASSERT_TRUE(LoadConverterEntries(m_Converter, {{DEFCTX_TECNOLOGIAS, 1, "TEC_A"},
                                                       {DEFCTX_TECNOLOGIAS, 2, "TEC_B"},
                                                       {DEFCTX_TECNOLOGIAS, 3, "TEC_C"},
                                                       {DEFCTX_TECNOLOGIAS, 4, "TEC_D"},
                                                       {DEFCTX_CONSTRUCCIONES, 1, "MERCADO"},
                                                       {DEFCTX_CONSTRUCCIONES, 2, "PUERTO"},
                                                       {DEFCTX_CONSTRUCCIONES, 3, "CUARTEL"},
                                                       {DEFCTX_CONSTRUCCIONES, 4, "MINA"},
                                                       {DEFCTX_JUGADORES, 1, "JUG_FRANCIA"}}));
        ASSERT_TRUE(LoadPayload(m_Construcciones,
                                [](CDefWriter& writer)
                                {
                                    writer.WriteU32(4);
                                    for (uint32_t i = 1; i <= 4; ++i)
                                    {
                                        sDefConstruccion def;
                                        def.uIdxIDThis = i;
                                        def.Write(writer);
                                    }
                                }));
        ASSERT_TRUE(LoadPayload(m_Tecnologias,
                                [](CDefWriter& writer)
                                {
                                    writer.WriteU32(4);
                                    // Each tuple is the technology index, its science cost, its
                                    // class and the building it enables. TEC_C has building 0,
                                    // which stands for none, and TEC_D is of another class than
                                    // the rest.
                                    for (const auto& [uIdx, iCiencia, uRama, uEdificio] :
                                         {std::tuple{1u, 10, 0u, 1u}, std::tuple{2u, 20, 0u, 2u},
                                          std::tuple{3u, 30, 0u, 0u}, std::tuple{4u, 40, 3u, 4u}})
                                    {
                                        sDefTecnologia def;
                                        def.uIdxIDThis = uIdx;
                                        def.coste.iCiencia = iCiencia;
                                        def.rama = uRama;
                                        def.uIDConstruccionPermitida = uEdificio;
                                        def.Write(writer);
                                    }
                                }));
        m_Data.Write(svcDefJugadores::kFlotasDebugFile, "# no debugging fleets\n");
        m_Data.Write("balanceo.sb", ".COSTES [ .JUG_FRANCIA [ .COMERCIAL 0.95 ] ]");
        // The directory must be a search path before LoadCoeficientes, which asks for balanceo.sb
        // by name alone.
        AddSearchPath(m_Data.Path().string());
        ASSERT_TRUE(LoadPayload(m_Jugadores,
                                [](CDefWriter& writer)
                                {
                                    sDefJugador francia;
                                    francia.uIdxIDThis = 1;
                                    francia.hName = StrHandle("JUG_FRANCIA");
                                    francia.hDesc = StrHandle("");
                                    writer.WriteU32(1);
                                    francia.Write(writer);
                                }));
        ASSERT_TRUE(m_Jugadores.LoadCoeficientes(StrHandle("balanceo.sb")));

        CArbolTecnologias& arbol = m_Arbol.GetArbol();
        arbol.AddGrupo(StrHandle("LTEXT_RAMA_I"));
        arbol.AddGrupo(StrHandle("LTEXT_RAMA_IIA"));
        // This group gets no branch at all, which provides a known name with nothing in it for the
        // buildings test.
        arbol.AddGrupo(StrHandle("LTEXT_RAMA_IIB"));
        CRamaArbol& r0 = arbol.AddRama();
        r0.strNombre = StrHandle("R0");
        r0.strGrupo = StrHandle("LTEXT_RAMA_I");
        CNodoArbol& a = AddNodo(r0, "TEC_A");
        CNodoArbol& b = AddNodo(r0, "TEC_B");
        CNodoArbol& c = AddNodo(r0, "TEC_C");
        a.Siguientes = {&b};
        b.Anteriores = {&a};
        b.Siguientes = {&c};
        c.Anteriores = {&b};
        CRamaArbol& r1 = arbol.AddRama();
        r1.strNombre = StrHandle("R1");
        r1.strGrupo = StrHandle("LTEXT_RAMA_IIA");
        // A second node for the same technology, without links. It puts TEC_B in two groups but
        // adds no chain, so steps and costs still run through the first branch.
        AddNodo(r1, "TEC_B");
        m_Arbol.BuildTablas();
    }
    // Runs before the members are destroyed, so the search path is gone before its directory is.
    void TearDown() override { UnmountAll(); }

    TempDir m_Data;
    svcIdxDefsConverter m_Converter;
    svcDefConstrucciones m_Construcciones{&m_Converter};
    svcDefTecnologias m_Tecnologias{&m_Converter};
    svcDefJugadores m_Jugadores{&m_Converter, &m_Construcciones, &m_Tecnologias};
    svcDefArbolTecnologias m_Arbol{&m_Converter, &m_Tecnologias, &m_Jugadores, &m_Construcciones};
};

// Each cost is scaled and cut to a whole number before it is added. Scaling the sum instead would
// give 60 * 0.95 = 57, not 56.
TEST_F(ArbolCostesJugadorTest, CostsSumThePlayersScaledScienceAlongTheChain)
{
    // Two steps but three technologies to pay for: steps leave out the start, costs include it.
    EXPECT_EQ(m_Arbol.GetPasos(1, 3, {}, false), 2u);
    // 10, 20 and 30 at 0.95: 9 + 19 + 28.
    EXPECT_EQ(m_Arbol.GetCoste(1, 1, 3, {}, false), 56);
    EXPECT_EQ(m_Arbol.GetCoste(1, 1, 2, {}, false), 9 + 19) << "a direct successor: both costs";
    EXPECT_EQ(m_Arbol.GetCoste(1, 1, 1, {}, false), 9) << "a technology to itself costs its own research";
    EXPECT_EQ(m_Arbol.GetCoste(1, 3, 1, {}, false), 0) << "no chain runs backwards";
    EXPECT_EQ(m_Arbol.GetCoste(1, 3, 1, {}, true), 56) << "both ways finds the reverse chain";
    // TEC_B also stands in the group that isn't excluded, but A and C don't, so no chain is left.
    EXPECT_EQ(m_Arbol.GetCoste(1, 1, 3, {StrHandle("LTEXT_RAMA_I")}, false), 0) << "excluded branch";
    EXPECT_EQ(m_Arbol.GetCoste(0, 1, 3, {}, false), 0) << "player 0 has no table";
    EXPECT_EQ(m_Arbol.GetCoste(2, 1, 3, {}, false), 0) << "nor has a player past the last";
    // A technology to itself normally costs its own research; without a node there is no entry to
    // read and the answer is 0.
    EXPECT_EQ(m_Arbol.GetCoste(1, 4, 4, {}, false), 0) << "a technology without a node";
}

TEST_F(ArbolCostesJugadorTest, BranchOfATechnologyByItsIdentifier)
{
    const std::vector<StrHandle> segunda{StrHandle("LTEXT_RAMA_IIA")};
    EXPECT_STREQ(m_Arbol.GetRamaTecnologiaEntre(StrHandle("TEC_B"), segunda).Text(), "LTEXT_RAMA_IIA");
    // A technology outside the offered groups and an identifier that doesn't exist, as in the next
    // check, give the same single space, so the caller can't tell them apart.
    EXPECT_STREQ(m_Arbol.GetRamaTecnologiaEntre(StrHandle("TEC_A"), segunda).Text(), " ");
    EXPECT_STREQ(m_Arbol.GetRamaTecnologiaEntre(StrHandle("TEC_NINGUNA"), segunda).Text(), " ");
}

TEST_F(ArbolCostesJugadorTest, BuildingsOfABranchAreThoseItsTechnologiesEnable)
{
    // The barracks, 3, belong to no technology and stay first because the query only adds. The
    // first group brings 1 and 2, TEC_C's 0 is left out, and the second group's 2 is already
    // there.
    CKeyedPoolList set(true);
    set.Insert(3);
    m_Arbol.GetConstruccionesRama(StrHandle("LTEXT_RAMA_I"), set);
    m_Arbol.GetConstruccionesRama(StrHandle("LTEXT_RAMA_IIA"), set);
    EXPECT_THAT(DefSetMembers(set), ElementsAre(3u, 1u, 2u)) << "added to what the set held, each once";

    CKeyedPoolList segunda(true);
    m_Arbol.GetConstruccionesRama(StrHandle("LTEXT_RAMA_IIA"), segunda);
    EXPECT_THAT(DefSetMembers(segunda), ElementsAre(2u));
    // No technology stands in "LTEXT_RAMA_IIB"; the mine's TEC_D stands nowhere.
    CKeyedPoolList vacia(true);
    // The group exists but is empty, so the set stays as it was. TEC_D enables a building, yet
    // without a node it can't bring it into any group.
    m_Arbol.GetConstruccionesRama(StrHandle("LTEXT_RAMA_IIB"), vacia);
    EXPECT_EQ(vacia.GetCount(), 0u);
    CKeyedPoolList inactive;
    // As with the successors, a list that isn't active ignores what the query adds.
    m_Arbol.GetConstruccionesRama(StrHandle("LTEXT_RAMA_I"), inactive);
    EXPECT_EQ(inactive.GetCount(), 0u);
}
} // namespace
