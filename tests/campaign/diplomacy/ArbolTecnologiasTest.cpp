// Technology tree data: the file read back as written, the lookups over groups, branches and nodes, the
// node's box, and damaged files.
#include "campaign/diplomacy/ArbolTecnologias.h"
#include "defs/DefsTestSupport.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> TreeTexts(const std::vector<StrHandle>& handles)
{
    std::vector<std::string> texts;
    for (const StrHandle& h : handles)
        texts.emplace_back(h ? h.Text() : "<none>");
    return texts;
}

// Appends a node to the branch and returns a reference to it. The branch owns the node through a
// unique_ptr, so the reference stays good when Nodos grows and moves its pointers. Identifiers are
// chosen by the caller and nothing here checks that they are unique.
CNodoArbol& TreeNode(CRamaArbol& rama, uint32_t uID, const char* pszClave, int32_t x, int32_t y)
{
    auto pNodo = std::make_unique<CNodoArbol>();
    pNodo->pRama = &rama;
    pNodo->uID = uID;
    pNodo->iX = x;
    pNodo->iY = y;
    pNodo->strClave = StrHandle(pszClave);
    pNodo->strEtiqueta = pNodo->strTextura = pNodo->strCarpeta = StrHandle("");
    rama.Nodos.push_back(std::move(pNodo));
    return *rama.Nodos.back();
}

// Joins two nodes in both directions by identifier and adds the link object with its two ends. The
// pointer lists Siguientes and Anteriores are not filled here; the tests look for them only after
// a load. Both nodes must already have their uID, since it is copied at once.
void TreeLink(CRamaArbol& rama, CNodoArbol& a, CNodoArbol& b, uint32_t uID)
{
    a.IDsSiguientes.push_back(b.uID);
    b.IDsAnteriores.push_back(a.uID);
    auto pEnlace = std::make_unique<CEnlaceArbol>();
    pEnlace->uID = uID;
    pEnlace->pNodoA = &a;
    pEnlace->pNodoB = &b;
    rama.Enlaces.push_back(std::move(pEnlace));
}

/// Groups I and IIA. Branch R1 (I): A -> B, B flagged, A associated with JUG_FRANCIA, a relation from A to
/// C and D, R1 leads to R2. R2 and R3 (IIA): C requires A and names a predecessor of another branch; D with
/// an empty key; R3 holds C again.
class ArbolTecnologiasTest : public DefsTest
{
protected:
    // Builds the tree in a local object and keeps only its written bytes. m_Arbol is still empty
    // afterwards, so a test has to call LoadTree before it asks anything, and what it then sees
    // has passed through the file.
    void SetUp() override
    {
        CArbolTecnologias source;
        // The nodes get their identifiers by hand, so the counter is set by hand too. 40 lies
        // above the largest node identifier, 20, and comes back in the read test.
        source.SetSiguienteID(40);
        source.AddGrupo(StrHandle("LTEXT_RAMA_I"));
        source.AddGrupo(StrHandle("LTEXT_RAMA_IIA"));
        CRamaArbol& r1 = source.AddRama();
        r1.strNombre = StrHandle("R1");
        r1.strGrupo = StrHandle("LTEXT_RAMA_I");
        r1.Valores[0] = 7;
        r1.Valores[3] = 12;
        r1.bFlag = true;
        CNodoArbol& a = TreeNode(r1, 1, "TEC_A", 0, 0);
        CNodoArbol& b = TreeNode(r1, 2, "TEC_B", 200, 0);
        a.ClavesAsociadas = {StrHandle("JUG_FRANCIA")};
        a.uValor = 5;
        a.uU = 85;
        a.uV = 34;
        a.strTextura = StrHandle("nodos.tga");
        b.bIndicador = true;
        TreeLink(r1, a, b, 3);
        r1.RamasDestino = {StrHandle("R2")};
        // Node 1 is A. Of its three targets, 10 is C in branch R2, 11 is the node with the empty
        // key and 99 belongs to no node, so a lookup by key can return one result at most.
        r1.Relaciones = {{1, {10, 11, 99}}};
        CRamaArbol& r2 = source.AddRama();
        r2.strNombre = StrHandle("R2");
        r2.strGrupo = StrHandle("LTEXT_RAMA_IIA");
        CNodoArbol& c = TreeNode(r2, 10, "TEC_C", -50, 100);
        // TEC_NINGUNA is the key of no node. It lets the lookup test show that a requirement
        // without a node is dropped while TEC_A remains.
        c.ClavesRequisito = {StrHandle("TEC_A"), StrHandle("TEC_NINGUNA")};
        // Identifier 2 is B, which lives in R1. The number survives the load but gives no pointer,
        // and that is why C still counts as a root of its group.
        c.IDsAnteriores = {2};
        TreeNode(r2, 11, "", 300, 100).bVisible = false;
        CRamaArbol& r3 = source.AddRama();
        r3.strNombre = StrHandle("R3");
        r3.strGrupo = StrHandle("LTEXT_RAMA_IIA");
        // The key repeats that of node 10 under another identifier, so lookups by key can match
        // several nodes while GetNodoPorID(20) finds just this one.
        TreeNode(r3, 20, "TEC_C", 0, 0);
        CByteStream stream;
        source.Write(&stream);
        m_Bytes = std::string(stream.Bytes().begin(), stream.Bytes().end());
    }

    // Loads into the same m_Arbol on each call. A second call in a test therefore also checks what
    // becomes of the earlier contents.
    bool LoadTree(const std::string& bytes)
    {
        const CRefPtr<CStream> stream = StreamOver(bytes);
        return m_Arbol.LoadFromStream(stream.Get());
    }

    std::string m_Bytes;
    CArbolTecnologias m_Arbol;
};

TEST_F(ArbolTecnologiasTest, ReadsBackWhatWasWrittenAndWritesTheSameBytes)
{
    ASSERT_TRUE(LoadTree(m_Bytes));
    EXPECT_TRUE(m_Arbol.IsCargado());
    EXPECT_EQ(m_Arbol.GetSiguienteID(), 40u);
    EXPECT_THAT(TreeTexts(m_Arbol.GetGrupos()), ElementsAre("LTEXT_RAMA_I", "LTEXT_RAMA_IIA"));
    ASSERT_EQ(m_Arbol.GetRamas().size(), 3u);
    const CRamaArbol& r1 = *m_Arbol.GetRamas()[0];
    EXPECT_STREQ(r1.strNombre.Text(), "R1");
    EXPECT_EQ(r1.Valores[0], 7u);
    EXPECT_EQ(r1.Valores[3], 12u);
    EXPECT_TRUE(r1.bFlag);
    ASSERT_EQ(r1.Nodos.size(), 2u);
    const CNodoArbol& a = *r1.Nodos[0];
    EXPECT_EQ(a.uValor, 5u);
    EXPECT_EQ(a.uU, 85u);
    EXPECT_EQ(a.uV, 34u);
    EXPECT_STREQ(a.strTextura.Text(), "nodos.tga");
    EXPECT_THAT(TreeTexts(a.ClavesAsociadas), ElementsAre("JUG_FRANCIA"));
    // The pointers are compared with the loaded branch's own nodes. The source tree was local to
    // SetUp and is gone by now.
    EXPECT_THAT(a.Siguientes, ElementsAre(r1.Nodos[1].get()));
    EXPECT_THAT(r1.Nodos[1]->Anteriores, ElementsAre(&a));
    EXPECT_TRUE(r1.Nodos[1]->bIndicador);
    // The link found its ends by position.
    ASSERT_EQ(r1.Enlaces.size(), 1u);
    EXPECT_EQ(r1.Enlaces[0]->pNodoA, &a);
    EXPECT_EQ(r1.Enlaces[0]->pNodoB, r1.Nodos[1].get());
    const CRamaArbol& r2 = *m_Arbol.GetRamas()[1];
    EXPECT_EQ(r2.Nodos[0]->iX, -50);
    // A predecessor of another branch is kept as read but not resolved.
    EXPECT_THAT(r2.Nodos[0]->IDsAnteriores, ElementsAre(2u));
    EXPECT_THAT(r2.Nodos[0]->Anteriores, IsEmpty());
    EXPECT_FALSE(r2.Nodos[1]->bVisible);

    // Writing the loaded tree again covers the fields without a check of their own above, such as
    // RamasDestino and Relaciones: a value lost on reading would change the bytes.
    CByteStream again;
    m_Arbol.Write(&again);
    EXPECT_EQ(std::string(again.Bytes().begin(), again.Bytes().end()), m_Bytes);
}

TEST_F(ArbolTecnologiasTest, LookupsOverGroupsBranchesAndNodes)
{
    ASSERT_TRUE(LoadTree(m_Bytes));
    const StrHandle hI("LTEXT_RAMA_I");
    const StrHandle hIIA("LTEXT_RAMA_IIA");
    std::vector<StrHandle> out;
    std::vector<CNodoArbol*> nodos;

    EXPECT_EQ(m_Arbol.GetRama(StrHandle("R2")), m_Arbol.GetRamas()[1].get());
    EXPECT_EQ(m_Arbol.GetRama(StrHandle("R9")), nullptr);
    EXPECT_EQ(m_Arbol.GetIndiceGrupo(hIIA), 1);
    EXPECT_EQ(m_Arbol.GetIndiceGrupo(StrHandle("LTEXT_RAMA_IIB")), -1);
    EXPECT_EQ(m_Arbol.GetPrimerGrupo(), hI);
    EXPECT_EQ(m_Arbol.GetNodoPorID(20), m_Arbol.GetRamas()[2]->Nodos[0].get());
    EXPECT_EQ(m_Arbol.GetNodoPorID(3), nullptr); // a link, not a node

    // Matches come in branch order, R2 before R3. GetNodo returns the first of them, and with a
    // group it looks only inside that group, so TEC_C is not found in group I.
    m_Arbol.GetNodosDeClave(StrHandle("TEC_C"), nodos);
    EXPECT_THAT(nodos,
                ElementsAre(m_Arbol.GetRamas()[1]->Nodos[0].get(), m_Arbol.GetRamas()[2]->Nodos[0].get()));
    EXPECT_EQ(m_Arbol.GetNodo(StrHandle("TEC_C")), nodos[0]);
    EXPECT_EQ(m_Arbol.GetNodo(StrHandle("TEC_C"), hIIA), nodos[0]);
    EXPECT_EQ(m_Arbol.GetNodo(StrHandle("TEC_C"), hI), nullptr);

    m_Arbol.GetRamasDeGrupo(hIIA, out);
    EXPECT_THAT(TreeTexts(out), ElementsAre("R2", "R3"));
    EXPECT_EQ(m_Arbol.GetGrupoDeRama(StrHandle("R3")), hIIA);
    // An unknown branch gets the first group, not an empty handle, so the result alone does not
    // tell whether the branch exists.
    EXPECT_EQ(m_Arbol.GetGrupoDeRama(StrHandle("R9")), hI);
    out.clear();
    // The second call runs on the list filled by the first, and the group must still appear once.
    m_Arbol.GetGruposDestino(hI, out);
    m_Arbol.GetGruposDestino(hI, out);
    EXPECT_THAT(TreeTexts(out), ElementsAre("LTEXT_RAMA_IIA"));

    // The list still holds LTEXT_RAMA_IIA from the call before. The exact match shows that
    // GetRaices replaces the contents, so no clear is needed from here on.
    m_Arbol.GetRaices(hI, out);
    EXPECT_THAT(TreeTexts(out), ElementsAre("TEC_A"));
    m_Arbol.GetRaices(hIIA, out);
    // C appears once for each of its nodes, 10 in R2 and 20 in R3; roots with the same key are not
    // merged.
    EXPECT_THAT(TreeTexts(out), ElementsAre("TEC_C", "TEC_C")); // the empty key is no root
    m_Arbol.GetClavesIndicadas(out, hI);
    EXPECT_THAT(TreeTexts(out), ElementsAre("TEC_B"));
    m_Arbol.GetClavesAsociadas(StrHandle("JUG_FRANCIA"), out);
    EXPECT_THAT(TreeTexts(out), ElementsAre("TEC_A"));
    // Identifier 11 has an empty key and 99 is no node: only C.
    m_Arbol.GetClavesRelacionadas(hI, StrHandle("TEC_A"), out);
    EXPECT_THAT(TreeTexts(out), ElementsAre("TEC_C"));
    // The relation belongs to a branch of group I, so asking in IIA finds nothing. The TEC_C left
    // from the previous call must be removed even then.
    m_Arbol.GetClavesRelacionadas(hIIA, StrHandle("TEC_A"), out);
    EXPECT_THAT(out, IsEmpty());

    const CNodoArbol& c = *m_Arbol.GetRamas()[1]->Nodos[0];
    c.GetClavesAnteriores(out);
    EXPECT_THAT(TreeTexts(out), ElementsAre("TEC_A")); // the unknown requirement is left out
    m_Arbol.GetRamas()[0]->Nodos[0]->GetClavesSiguientes(out);
    EXPECT_THAT(TreeTexts(out), ElementsAre("TEC_B"));

    CRamaArbol& r1 = *m_Arbol.GetRamas()[0];
    // Dependents are kept as added, duplicates included: 9 entered twice under 4 comes back twice,
    // and a key never added gives an empty list.
    r1.AddDependiente(4, 9);
    r1.AddDependiente(4, 9);
    EXPECT_THAT(r1.GetDependientes(4), ElementsAre(9u, 9u));
    EXPECT_THAT(r1.GetDependientes(5), IsEmpty());
}

struct STreeHit
{
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* pszName;
    int32_t x;
    int32_t y;
    bool bHit;
};

class TreeHitCases : public ::testing::TestWithParam<STreeHit>
{
};

// With its corner at (100, 50) the box reaches x = 100 + 85 = 185 and y = 50 + 34 = 84. Both far
// edges still hit; 186 and 85 are the first misses.
TEST_P(TreeHitCases, TheBoxHoldsItsEdges)
{
    CNodoArbol nodo;
    nodo.iX = 100;
    nodo.iY = 50;
    EXPECT_EQ(nodo.HitTestPoint(GetParam().x, GetParam().y), GetParam().bHit);
}

INSTANTIATE_TEST_SUITE_P(
    Points, TreeHitCases,
    ::testing::Values(STreeHit{"TopLeft", 100, 50, true}, STreeHit{"RightEdge", 185, 60, true},
                      STreeHit{"BottomRight", 185, 84, true}, STreeHit{"PastRight", 186, 60, false},
                      STreeHit{"PastBottom", 120, 85, false}, STreeHit{"LeftOfIt", 99, 60, false}),
    [](const ::testing::TestParamInfo<STreeHit>& hit) { return std::string(hit.param.pszName); });

TEST_F(ArbolTecnologiasTest, EveryCutOfTheFileFailsAndLeavesTheTreeEmpty)
{
    ASSERT_TRUE(LoadTree(m_Bytes));
    // The loop stops one byte short because the full file loads. The first cut, of zero bytes,
    // meets the tree loaded above and must empty it; the later cuts start from an empty one.
    for (size_t uSize = 0; uSize < m_Bytes.size(); ++uSize)
    {
        // The tree chunk's size no longer fits the bytes, whatever else still would.
        EXPECT_FALSE(LoadTree(m_Bytes.substr(0, uSize))) << uSize;
        EXPECT_FALSE(m_Arbol.IsCargado()) << uSize;
        EXPECT_THAT(m_Arbol.GetRamas(), IsEmpty()) << uSize;
        EXPECT_THAT(m_Arbol.GetGrupos(), IsEmpty()) << uSize;
    }
}

TEST_F(ArbolTecnologiasTest, OddChunksAndDamagedCounts)
{
    // A first chunk that is no tree: loaded, without branches.
    CDefsFileBuilder other;
    other.Begin(5).U32(1).End();
    ASSERT_TRUE(LoadTree(other.Bytes()));
    EXPECT_TRUE(m_Arbol.IsCargado());
    EXPECT_THAT(m_Arbol.GetRamas(), IsEmpty());

    // A branch chunk of another identifier is passed over and still counts.
    CDefsFileBuilder skipped;
    // The count says 2 and includes the foreign chunk 7, so a reader that did not count it would
    // look for another branch where the groups chunk stands.
    skipped.Begin(0).U32(3).U32(2).Begin(7).U32(0).End();
    skipped.Begin(1).Text("R").Text("G").U32(0).U32(0).U32(0).U32(0).Raw(std::string(1, '\0'));
    // The first of these four zeros is the node count; manyNodes below puts its oversized number
    // in the same place.
    skipped.U32(0).U32(0).U32(0).U32(0).End();
    skipped.Begin(2).U32(1).Text("G").End().End();
    ASSERT_TRUE(LoadTree(skipped.Bytes()));
    ASSERT_EQ(m_Arbol.GetRamas().size(), 1u);
    EXPECT_STREQ(m_Arbol.GetRamas()[0]->strNombre.Text(), "R");

    // A branch count larger than the chunk could hold, and a node count likewise.
    CDefsFileBuilder manyBranches;
    // The chunk ends right after the count of 1000, so there are no bytes for even one branch.
    manyBranches.Begin(0).U32(3).U32(1000).End();
    EXPECT_FALSE(LoadTree(manyBranches.Bytes()));
    CDefsFileBuilder manyNodes;
    manyNodes.Begin(0).U32(3).U32(1).Begin(1).Text("R").Text("G").U32(0).U32(0).U32(0).U32(0);
    // 0x10000000 is 268,435,456 nodes. Multiplied by 16 in 32 bits it wraps to 0, so a size check
    // has to avoid that kind of product to refuse it.
    manyNodes.Raw(std::string(1, '\0')).U32(0x10000000u).End().End();
    EXPECT_FALSE(LoadTree(manyNodes.Bytes()));
    // The tree loaded from skipped does not survive the failed loads.
    EXPECT_FALSE(m_Arbol.IsCargado());
}

TEST_F(ArbolTecnologiasTest, ALinkWhoseEndStandsOnNoNodeKeepsNoEnds)
{
    CArbolTecnologias source;
    CRamaArbol& rama = source.AddRama();
    rama.strNombre = rama.strGrupo = StrHandle("R");
    CNodoArbol& a = TreeNode(rama, 1, "TEC_A", 0, 0);
    CNodoArbol& b = TreeNode(rama, 2, "TEC_B", 200, 0);
    TreeLink(rama, a, b, 3);
    CByteStream stream;
    source.Write(&stream);
    // Move B after the link was written: its end no longer finds it.
    std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
    ASSERT_TRUE(LoadTree(bytes));
    // Shows that the link resolves in the unchanged file, so the null ends at the bottom can be
    // put down to the move.
    ASSERT_NE(m_Arbol.GetRamas()[0]->Enlaces[0]->pNodoB, nullptr);
    // The link points at b, so a new write follows the move and would still match. The old link
    // bytes have to be copied in to make the positions disagree.
    b.iX = 400;
    CByteStream moved;
    source.Write(&moved);
    // Nodes written at their new place, the link's positions from the first file.
    std::string movedBytes(moved.Bytes().begin(), moved.Bytes().end());
    // The length 8 is needed because the pattern contains zero bytes, at which a plain C string
    // would end. The search runs from the back and takes the last match.
    const size_t uLink = bytes.rfind(std::string("\x03\0\0\0\x01\0\0\0", 8));
    ASSERT_NE(uLink, std::string::npos);
    // Coordinates have a fixed width, so moving B from 200 to 400 leaves the size alone. The
    // offset found in the first file is then good for the second.
    ASSERT_EQ(movedBytes.size(), bytes.size());
    movedBytes.replace(uLink, 25, bytes, uLink, 25);
    ASSERT_TRUE(LoadTree(movedBytes));
    const CEnlaceArbol& enlace = *m_Arbol.GetRamas()[0]->Enlaces[0];
    // A has not moved and its position would still match, yet one lost end clears both. Code that
    // follows a link can expect two nodes or none.
    EXPECT_EQ(enlace.pNodoA, nullptr);
    EXPECT_EQ(enlace.pNodoB, nullptr);
}
} // namespace
