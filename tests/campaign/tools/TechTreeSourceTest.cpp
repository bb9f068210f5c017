// The technology tree compiler: the sample tree and a small one load back as written, with links resolved
// through the node boxes; faulty sources are refused with the file and line of each fault.
#include "TechTreeSource.h"
#include "SampleDataFolder.h"

#include "campaign/diplomacy/ArbolTecnologias.h"
#include "core/files/ByteStream.h"
#include "support/BuildFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{
// Turns handles into plain strings, so that a failed comparison prints readable names; an empty
// handle becomes "".
std::vector<std::string> TreeTexts(const std::vector<StrHandle>& handles)
{
    std::vector<std::string> texts;
    for (const StrHandle& h : handles)
        texts.emplace_back(h ? h.Text() : "");
    return texts;
}

/// A string table for the handles, and a tree loaded from a compiled source.
class TechTreeSourceTest : public ::testing::Test
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override
    {
        // The tree holds string handles and is emptied while the table behind them still stands.
        m_Arbol.Clear();
        StrHandleTableShutdown();
    }
    /// Compiles the file and loads the bytes into m_Arbol.
    void CompileAndLoad(const std::filesystem::path& file)
    {
        std::vector<std::string> errors;
        // A failed ASSERT leaves only this helper, and the calling test runs on with whatever
        // m_Arbol holds.
        ASSERT_TRUE(CompileTechTreeSource(file, m_Bytes, errors)) << (errors.empty() ? "" : errors.front());
        CByteStream stream(m_Bytes.data(), m_Bytes.size());
        ASSERT_TRUE(m_Arbol.LoadFromStream(&stream));
    }
    std::vector<std::string> NodeKeys(const char* pszRama) const
    {
        // The branch must exist: the pointer from GetRama is used without a check.
        std::vector<std::string> keys;
        for (const auto& pNodo : m_Arbol.GetRama(StrHandle(pszRama))->Nodos)
            keys.emplace_back(pNodo->strClave.Text());
        return keys;
    }

    // Kept after loading, so that a test can compare the compiled bytes with a file.
    std::vector<uint8_t> m_Bytes;
    CArbolTecnologias m_Arbol;
};

TEST_F(TechTreeSourceTest, SampleTreeIsTheBuiltOneWithItsGroupsBranchesAndCrossBranchRequirement)
{
    CompileAndLoad(CORVESSA_TECH_TREE_SOURCE);
    std::ifstream built(std::filesystem::path(kSampleDataFolder) / "campaign/tree.dat", std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration; the empty braces
    // stand for the end iterator.
    const std::vector<uint8_t> builtBytes((std::istreambuf_iterator<char>(built)), {});
    // A change to the tree's source makes this fail until the sample's tree.dat is built again.
    EXPECT_EQ(builtBytes, m_Bytes) << "the build wrote the sample from this source";

    EXPECT_EQ(TreeTexts(m_Arbol.GetGrupos()),
              (std::vector<std::string>{"LTEXT_RAMA_I", "LTEXT_RAMA_IIA", "LTEXT_RAMA_IIB", "LTEXT_RAMA_IIIA",
                                        "LTEXT_RAMA_IIIB", "LTEXT_RAMA_IIIC"}));
    ASSERT_EQ(m_Arbol.GetRamas().size(), 7u);
    std::vector<StrHandle> ramas;
    m_Arbol.GetRamasDeGrupo(StrHandle("LTEXT_RAMA_I"), ramas);
    // The group holds two branches, so a branch and its group are separate names: groups lead on
    // to groups, while nodes belong to branches.
    EXPECT_EQ(TreeTexts(ramas), (std::vector<std::string>{"RAMA_COMERCIO", "RAMA_POLITICA"}));
    // Only the military branch leads on to the republic.
    std::vector<StrHandle> siguientes;
    m_Arbol.GetGruposDestino(StrHandle("LTEXT_RAMA_IIA"), siguientes);
    EXPECT_EQ(TreeTexts(siguientes), (std::vector<std::string>{"LTEXT_RAMA_IIIA", "LTEXT_RAMA_IIIC"}));
    // Emptied so that the next comparison sees only what the second group leads to.
    siguientes.clear();
    m_Arbol.GetGruposDestino(StrHandle("LTEXT_RAMA_IIB"), siguientes);
    EXPECT_EQ(TreeTexts(siguientes), (std::vector<std::string>{"LTEXT_RAMA_IIIB"}));
    // Forced recruitment is one node of the political branch that nothing comes before, so a first-level
    // player may research it at once.
    std::vector<CNodoArbol*> nodos;
    m_Arbol.GetNodosDeClave(StrHandle("RECLUTAMIENTO_FORZOSO"), nodos);
    ASSERT_EQ(nodos.size(), 1u);
    // Pointers are compared, so the node must point back at the very branch object that the tree
    // hands out by name.
    EXPECT_EQ(nodos[0]->pRama, m_Arbol.GetRama(StrHandle("RAMA_POLITICA")));
    std::vector<StrHandle> previas;
    nodos[0]->GetClavesAnteriores(previas);
    EXPECT_TRUE(previas.empty());
    // Artillery, in the military branch, requires mining of the resources branch.
    const CNodoArbol* pArtilleria = m_Arbol.GetNodo(StrHandle("TEC_ARTILLERIA"));
    ASSERT_NE(pArtilleria, nullptr);
    std::vector<StrHandle> anteriores;
    pArtilleria->GetClavesAnteriores(anteriores);
    EXPECT_EQ(TreeTexts(anteriores), (std::vector<std::string>{"TEC_RECLUTAMIENTO", "TEC_MINERIA"}));
    // Together with the list above this shows a requirement that crosses branches: mining is found
    // although it belongs to another branch than artillery.
    EXPECT_NE(m_Arbol.GetNodo(StrHandle("TEC_MINERIA"))->pRama, pArtilleria->pRama);
}

// The positions leave the smallest gaps allowed. The fault cases show that a node at x 85 or at y
// -34 still touches one at the origin, so B stands at y 35 under A and C at x 86 beside B.
TEST_F(TechTreeSourceTest, SmallTreeLoadsBackWithLinksIdsRelationsAndMarks)
{
    const TempDir folder;
    // Boxes one pixel apart do not touch.
    const auto file = folder.Write("tree.sb", R"(
.GROUPS [ "G1" "G2" ]
.BRANCHES [
    [ .NAME "R1" .GROUP "G1" .FLAG 1 .DESTINATIONS [ "R2" ]
      .NODES [
          [ .KEY "A" .LABEL "A_VISUAL" .POS [ 0 0 ] .NEXT [ "B" "C" ] .PLAYERS [ "JUG_X" ] .FLAG 1 ]
          [ .KEY "B" .POS [ 0 35 ] ]
          [ .KEY "C" .POS [ 86 35 ] .REQUIRES [ "D" ] ]
      ]
      .RELATIONS [ [ .KEY "A" .KEYS [ "B" "C" ] ] ]
    ]
    [ .NAME "R2" .GROUP "G2" .NODES [ [ .KEY "D" .POS [ 0 0 ] ] ] ]
]
)");
    CompileAndLoad(file);
    const CRamaArbol* pR1 = m_Arbol.GetRama(StrHandle("R1"));
    ASSERT_NE(pR1, nullptr);
    // R1 sets .FLAG and R2 leaves it out, so the pair of checks covers both the written value and
    // the default. The nodes' flags below do the same.
    EXPECT_TRUE(pR1->bFlag);
    EXPECT_FALSE(m_Arbol.GetRama(StrHandle("R2"))->bFlag);
    EXPECT_EQ(TreeTexts(pR1->RamasDestino), (std::vector<std::string>{"R2"}));
    EXPECT_EQ(NodeKeys("R1"), (std::vector<std::string>{"A", "B", "C"}));
    // The references point into nodes that the tree owns and stay good only until m_Arbol is
    // cleared or loaded again.
    const CNodoArbol& a = *pR1->Nodos[0];
    const CNodoArbol& b = *pR1->Nodos[1];
    const CNodoArbol& c = *pR1->Nodos[2];
    EXPECT_TRUE(a.bIndicador);
    EXPECT_FALSE(b.bIndicador);
    EXPECT_EQ(a.strEtiqueta, StrHandle("A_VISUAL")) << "the node's visual entry";
    EXPECT_TRUE(ArbolTextoVacio(b.strEtiqueta)) << "none named: drawn by the default entry";
    EXPECT_EQ(TreeTexts(a.ClavesAsociadas), (std::vector<std::string>{"JUG_X"}));
    // A requirement is kept as a key, not as a link: D lies in R2 and adds nothing to R1's two
    // links.
    EXPECT_EQ(TreeTexts(c.ClavesRequisito), (std::vector<std::string>{"D"}));
    // The keys of .NEXT come back as pointers to the branch's own nodes, in the order written, and
    // B's predecessor below is the same link seen from its other end.
    EXPECT_EQ(a.Siguientes, (std::vector<CNodoArbol*>{pR1->Nodos[1].get(), pR1->Nodos[2].get()}));
    EXPECT_EQ(b.Anteriores, (std::vector<CNodoArbol*>{pR1->Nodos[0].get()}));
    // Every link finds both of its nodes again from the positions written.
    ASSERT_EQ(pR1->Enlaces.size(), 2u);
    EXPECT_EQ(pR1->Enlaces[0]->pNodoA, &a);
    EXPECT_EQ(pR1->Enlaces[0]->pNodoB, &b);
    EXPECT_EQ(pR1->Enlaces[1]->pNodoB, &c);
    // Identifiers are unique across the tree and the next one follows them all.
    std::set<uint32_t> ids{a.uID,
                           b.uID,
                           c.uID,
                           m_Arbol.GetRama(StrHandle("R2"))->Nodos[0]->uID,
                           pR1->Enlaces[0]->uID,
                           pR1->Enlaces[1]->uID};
    // A set drops duplicates, so six entries for four nodes and two links prove that nodes and
    // links share one numbering without a clash.
    EXPECT_EQ(ids.size(), 6u);
    // The set is ordered, so its last element is the highest identifier in use.
    EXPECT_GT(m_Arbol.GetSiguienteID(), *ids.rbegin());
    std::vector<StrHandle> relacionadas;
    // The relation is looked up by the branch's group and the key, not by the branch's name.
    m_Arbol.GetClavesRelacionadas(StrHandle("G1"), StrHandle("A"), relacionadas);
    EXPECT_EQ(TreeTexts(relacionadas), (std::vector<std::string>{"B", "C"}));
}

// ---- faulty sources

/// The smallest sound tree, one key per line so that each fault has its own line.
const char* const kTreeSmallest = R"(.GROUPS [ "G" ]
.BRANCHES [
    [
        .NAME "R"
        .GROUP "G"
        .NODES [
            [
                .KEY "A"
                .POS [ 0 0 ]
                .NEXT [ "B" ]
            ]
            [
                .KEY "B"
                .POS [ 0 100 ]
            ]
        ]
    ]
]
)";

// One edit of kTreeSmallest: the first occurrence of `from` is replaced by `to`. The name becomes
// part of the test's name, so it may hold only letters and digits.
struct STreeFault
{
    const char* pszName;
    std::string from;
    std::string to;
    std::string error; ///< the first line reported, after the file name
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const STreeFault& c, std::ostream* os)
{
    *os << c.pszName;
}

// Needs the string table but no tree, since a refused source leaves nothing to load.
class TreeSourceFaults : public ::testing::TestWithParam<STreeFault>
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override { StrHandleTableShutdown(); }
};

// The ground the fault cases stand on: only because the unedited text compiles does a refusal show
// that the edit caused it.
TEST_F(TechTreeSourceTest, TheSmallestTreeCompiles)
{
    const TempDir folder;
    CompileAndLoad(folder.Write("tree.sb", kTreeSmallest));
    EXPECT_EQ(NodeKeys("R"), (std::vector<std::string>{"A", "B"}));
}

TEST_F(TechTreeSourceTest, BranchOffsetIsKeptInTheTwoDrawingWords)
{
    struct SCase
    {
        const char* pszOffset; ///< the branch line added, empty for none
        int32_t iX;
        int32_t iY;
    };
    for (const SCase& c : {SCase{"", 0, 0}, SCase{"        .OFFSET [ 400 80 ]\n", 400, 80},
                           SCase{"        .OFFSET [ -20 -7 ]\n", -20, -7}})
    {
        std::string text = kTreeSmallest;
        const std::string group = "        .GROUP \"G\"\n";
        // The offset line goes in right after the branch's .GROUP line; the empty text of the
        // first case leaves the source as it was.
        text.insert(text.find(group) + group.size(), c.pszOffset);
        const TempDir folder;
        // The fixture's one tree serves all three cases, so the previous case's branch is removed
        // before the next load.
        m_Arbol.Clear();
        CompileAndLoad(folder.Write("tree.sb", text));
        const CRamaArbol* pRama = m_Arbol.GetRama(StrHandle("R"));
        ASSERT_NE(pRama, nullptr) << c.pszOffset;
        // The cast to a signed number matters for the third case, where -20 and -7 must come back
        // negative.
        EXPECT_EQ(static_cast<int32_t>(pRama->Valores[2]), c.iX) << c.pszOffset;
        EXPECT_EQ(static_cast<int32_t>(pRama->Valores[3]), c.iY) << c.pszOffset;
        EXPECT_EQ(pRama->Nodos[1]->iY, 100) << "node positions stay the branch's own";
    }
}

TEST_P(TreeSourceFaults, AreReportedAndNothingIsGiven)
{
    const STreeFault& c = GetParam();
    std::string text = kTreeSmallest;
    const size_t uAt = text.find(c.from);
    // Stops a case whose text no longer occurs in the smallest tree, which would otherwise compile
    // unedited.
    ASSERT_NE(uAt, std::string::npos) << c.from;
    text.replace(uAt, c.from.size(), c.to);
    const TempDir folder;
    const auto file = folder.Write("tree.sb", text);
    // Filled beforehand, so that the empty check shows the compiler clearing its output and not
    // merely leaving it alone.
    std::vector<uint8_t> bytes{1, 2, 3};
    std::vector<std::string> errors;
    EXPECT_FALSE(CompileTechTreeSource(file, bytes, errors));
    EXPECT_TRUE(bytes.empty());
    ASSERT_FALSE(errors.empty());
    // Only the first message is compared, so a fault may lead to further ones after it.
    EXPECT_EQ(errors.front(), file.string() + c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeSourceFaults,
    ::testing::Values(
        STreeFault{"UnknownTopKey", ".GROUPS [ \"G\" ]\n", ".GROUPS [ \"G\" ]\n.COLOUR 1\n",
                   ":2: unknown key \"COLOUR\""},
        STreeFault{"UnknownBranchKey", "        .GROUP \"G\"\n", "        .GROUP \"G\"\n        .ERA 1\n",
                   ":6: unknown key \"ERA\""},
        STreeFault{"UnknownNodeKey", "                .POS [ 0 100 ]\n",
                   "                .POS [ 0 100 ]\n                .COST 3\n", ":15: unknown key \"COST\""},
        STreeFault{"RepeatedNodeKey", "                .POS [ 0 100 ]\n",
                   "                .POS [ 0 100 ]\n                .POS [ 0 200 ]\n",
                   ":15: repeated key \"POS\""},
        STreeFault{"MissingPosition", "                .POS [ 0 100 ]\n", "", ":12: missing key \"POS\""},
        STreeFault{"PositionOfOneNumber", ".POS [ 0 100 ]", ".POS [ 100 ]", ":14: \"POS\" takes [ x y ]"},
        STreeFault{"OffsetOfOneNumber", "        .GROUP \"G\"\n", "        .GROUP \"G\"\n        .OFFSET [ 4 ]\n",
                   ":6: \"OFFSET\" takes [ x y ]"},
        STreeFault{"NumberWhereATextGoes", ".NAME \"R\"", ".NAME 3",
                   ":4: wrong value kind: \"NAME\" takes a text"},
        STreeFault{"LabelNotAText", "                .POS [ 0 100 ]\n",
                   "                .POS [ 0 100 ]\n                .LABEL 7\n",
                   ":15: wrong value kind: \"LABEL\" takes a text"},
        STreeFault{"UnknownGroup", ".GROUP \"G\"", ".GROUP \"H\"", ":5: unknown group \"H\""},
        STreeFault{"UnknownDestination", "        .GROUP \"G\"\n",
                   "        .GROUP \"G\"\n        .DESTINATIONS [ \"S\" ]\n", ":6: unknown branch \"S\""},
        STreeFault{"NextOfNoNodeOfTheBranch", ".NEXT [ \"B\" ]", ".NEXT [ \"Z\" ]",
                   ":10: no node of branch \"R\" has the key \"Z\""},
        STreeFault{"FlagOtherThanZeroOrOne", "        .GROUP \"G\"\n",
                   "        .GROUP \"G\"\n        .FLAG 2\n", ":6: \"FLAG\" takes 0 or 1"},
        STreeFault{"RepeatedNodeOfTheBranch", ".KEY \"B\"", ".KEY \"A\"", ":12: repeated node key \"A\""},
        // A link stands at a node's corner: a box touching another would let it find the wrong node.
        STreeFault{"BoxesSharingAnEdge", ".POS [ 0 100 ]", ".POS [ 85 0 ]",
                   ":12: the node's box touches that of the node on line 7"},
        STreeFault{"BoxesSharingACorner", ".POS [ 0 100 ]", ".POS [ -85 -34 ]",
                   ":12: the node's box touches that of the node on line 7"},
        STreeFault{"BoxesOverlapping", ".POS [ 0 100 ]", ".POS [ 40 10 ]",
                   ":12: the node's box touches that of the node on line 7"},
        STreeFault{"RelationOfNoNode", "        .GROUP \"G\"\n",
                   "        .GROUP \"G\"\n        .RELATIONS [ [ .KEY \"A\" .KEYS [ \"Q\" ] ] ]\n",
                   ":6: no node of branch \"R\" has the key \"Q\""},
        STreeFault{"RepeatedBranch", "    ]\n]\n", "    ]\n    [ .NAME \"R\" .GROUP \"G\" ]\n]\n",
                   ":18: repeated branch \"R\""},
        STreeFault{"NodeNotABlock", "            [\n                .KEY \"B\"",
                   "            .X 1\n            [\n                .KEY \"B\"",
                   ":12: wrong value kind: \"NODES\" holds blocks [ ... ]"}),
    [](const ::testing::TestParamInfo<STreeFault>& caseInfo) { return std::string(caseInfo.param.pszName); });
} // namespace
