// The technology tree compiler: reads the source's blocks key by key, checks them, and writes the tree.
#include "TechTreeSource.h"

#include "campaign/diplomacy/ArbolTecnologias.h"
#include "core/files/ByteStream.h"
#include "core/sb/SBParser.h"
#include "core/strings/StrHandle.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace
{
// Turns a technology tree's text source into the tree file's bytes in two passes. CTreeCompiler
// reads the groups, then each branch with its nodes, wrapping every block in a CTreeBlock that
// hands out values by key and records faults. Names that may refer to something further down are
// kept in SBranchSource, and Link resolves them once all branches exist. Everything adds to one
// shared error list and reading goes on after a fault, so a single run reports many; bytes are
// produced only when that list has not grown.
constexpr uint32_t kMaxTreeText = 255;

std::string QuotedText(const std::string& text)
{
    return "\"" + text + "\"";
}

/// The fields of one block, read by key; keys nobody asked for are reported when it is finished.
class CTreeBlock final
{
public:
    CTreeBlock(const std::string& file, const CSBNode& node, std::vector<std::string>& errors)
        : m_File(file), m_Node(node), m_Errors(errors)
    {
    }

    void Error(const CSBNode& node, const std::string& message)
    {
        const uint32_t uLine = node.GetLine() != 0 ? node.GetLine() : m_Node.GetLine();
        m_Errors.push_back(m_File + ":" + std::to_string(uLine) + ": " + message);
    }

    CSBNode Find(const char* pszKey, bool bRequired)
    {
        // The key counts as asked for even when it is absent, so every lookup must come before
        // Finish, which reports whatever is not in this set.
        m_Used.insert(pszKey);
        const CSBNode node = m_Node.GetChild(pszKey);
        // There is no node to point at, so the block's own line is given. Callers that look a key
        // up again just for its line pass false, which keeps a missing key from being reported
        // twice.
        if (node.IsEmpty() && bRequired)
            Error(m_Node, "missing key " + QuotedText(pszKey));
        return node;
    }

    // An empty handle stands for both an absent and a faulty value, so callers test the handle
    // before checking the text further.
    StrHandle Text(const char* pszKey, bool bRequired = true)
    {
        const CSBNode node = Find(pszKey, bRequired);
        if (node.IsEmpty())
            return StrHandle();
        if (node.GetData()->uKind != SB_KIND_KEYED_TEXT)
        {
            Error(node, "wrong value kind: " + QuotedText(pszKey) + " takes a text");
            return StrHandle();
        }
        return CheckedText(node, node.GetValueHandle());
    }

    // Gives 0 for an absent key and for a wrong kind; the latter is also in the error list, so
    // that 0 never reaches a written file.
    int32_t Int(const char* pszKey, bool bRequired = true)
    {
        const CSBNode node = Find(pszKey, bRequired);
        if (node.IsEmpty())
            return 0;
        if (node.GetData()->uKind != SB_KIND_KEYED_NUMBER)
        {
            Error(node, "wrong value kind: " + QuotedText(pszKey) + " takes a number");
            return 0;
        }
        return node.GetInt(0);
    }

    /// A point [ x y ]; absent or faulty: x and y are left as they are.
    void Point(const char* pszKey, bool bRequired, int32_t& iX, int32_t& iY)
    {
        const CSBNode node = Find(pszKey, bRequired);
        if (node.IsEmpty())
            return;
        // The order matters: the count is tested before children 0 and 1 are touched. [ 5 ] stops
        // at the count, while [ 5 "a" ] fails at the second child's kind.
        if (node.GetData()->uKind != SB_KIND_BLOCK || node.GetCount() != 2 ||
            node.GetChildAt(0).GetData()->uKind != SB_KIND_NUMBER ||
            node.GetChildAt(1).GetData()->uKind != SB_KIND_NUMBER)
        {
            Error(node, QuotedText(pszKey) + " takes [ x y ]");
            return;
        }
        // Both are set only after all the checks, so a faulty point never changes x alone.
        iX = node.GetChildAt(0).GetInt(0);
        iY = node.GetChildAt(1).GetInt(0);
    }

    /// A block of texts; absent: none.
    std::vector<StrHandle> Texts(const char* pszKey)
    {
        // Faulty items are reported and left out, so positions in the result can differ from the
        // source: [ "a" 5 "b" ] gives two texts and one error.
        std::vector<StrHandle> out;
        for (const CSBNode& item : Items(pszKey))
            if (item.GetData()->uKind != SB_KIND_TEXT)
                Error(item, "wrong value kind: " + QuotedText(pszKey) + " holds texts");
            else
                out.push_back(CheckedText(item, item.GetValueHandle()));
        return out;
    }

    /// A block of unnamed blocks; absent: none.
    std::vector<CSBNode> Blocks(const char* pszKey)
    {
        // An item with a key is refused even when it is a block, because these lists are read by
        // position and a key would go unread.
        std::vector<CSBNode> out;
        for (const CSBNode& item : Items(pszKey))
            if (item.GetData()->uKind != SB_KIND_BLOCK || item.GetData()->hKey != 0)
                Error(item, "wrong value kind: " + QuotedText(pszKey) + " holds blocks [ ... ]");
            else
                out.push_back(item);
        return out;
    }

    /// Reports every key that was not asked for, and repeated keys.
    void Finish()
    {
        // Holds the known keys met so far; a failed insert means a repeat. With NAME, NAME, FOO
        // the second NAME is reported as repeated and FOO as unknown. Unknown keys never enter the
        // set, so each occurrence is reported as unknown.
        std::set<std::string> seen;
        for (uint32_t i = 0; i < m_Node.GetCount(); ++i)
        {
            const CSBNode child = m_Node.GetChildAt(i);
            const StrHandle hKey = child.GetKeyHandle();
            const std::string key = hKey ? hKey.Text() : "";
            if (key.empty())
                Error(child, "a value without a key");
            else if (m_Used.count(key) == 0)
                Error(child, "unknown key " + QuotedText(key));
            else if (!seen.insert(key).second)
                Error(child, "repeated key " + QuotedText(key));
        }
    }

private:
    // The lookup is optional, so a missing block yields an empty list without an error, and Texts
    // and Blocks inherit that.
    std::vector<CSBNode> Items(const char* pszKey)
    {
        std::vector<CSBNode> out;
        const CSBNode node = Find(pszKey, false);
        if (node.IsEmpty())
            return out;
        if (node.GetData()->uKind != SB_KIND_BLOCK)
        {
            Error(node, "wrong value kind: " + QuotedText(pszKey) + " takes a block [ ... ]");
            return out;
        }
        for (uint32_t i = 0; i < node.GetCount(); ++i)
            out.push_back(node.GetChildAt(i));
        return out;
    }

    StrHandle CheckedText(const CSBNode& node, const StrHandle& hText)
    {
        // 255 characters pass and 256 are reported. The text is still returned, so the later
        // checks can go on; the recorded error alone stops the output.
        if (StrHandleGetLength(hText.Id()) > kMaxTreeText)
            Error(node, "a text over " + std::to_string(kMaxTreeText) + " characters");
        return hText;
    }

    std::string m_File;
    CSBNode m_Node;
    // Held by reference and shared with the compiler and its caller, so the list must outlive this
    // object.
    std::vector<std::string>& m_Errors;
    // Filled by Find and read by Finish.
    std::set<std::string> m_Used;
};

// Two boxes of equal size touch when their distance is at most the width on x and at most the
// height on y: with equal y, a distance of exactly kAncho touches and kAncho + 1 does not. The
// 64-bit copies keep the additions from overflowing near the 32-bit limits.
bool BoxesTouch(const CNodoArbol& a, const CNodoArbol& b)
{
    // The edges belong to a box, so boxes that share an edge touch too.
    const int64_t ax = a.iX, ay = a.iY, bx = b.iX, by = b.iY;
    return ax <= bx + CNodoArbol::kAncho && bx <= ax + CNodoArbol::kAncho && ay <= by + CNodoArbol::kAlto &&
           by <= ay + CNodoArbol::kAlto;
}

/// Where each node and branch came from, for the checks made once all are read.
struct SBranchSource
{
    CSBNode node;
    std::vector<CSBNode> nodes; ///< per node of the branch
    // The outer index is the node's place in the branch; each pair holds the NEXT block, for its
    // line, and one key from it.
    std::vector<std::vector<std::pair<CSBNode, StrHandle>>> next;
    std::vector<std::pair<CSBNode, StrHandle>> destinations;
    std::vector<CSBNode> relations;
};

// Builds the tree while keeping a source record per branch. Branches and records are added
// together, so index r means the same branch in both lists, faulty or not.
class CTreeCompiler final
{
public:
    CTreeCompiler(const std::string& file, std::vector<std::string>& errors) : m_File(file), m_Errors(errors)
    {
    }

    void Read(const CSBNode& root)
    {
        // Groups must be in the tree before the branches are read, since ReadBranch looks up each
        // GROUP at once. Link comes last because it needs every branch.
        CTreeBlock top(m_File, root, m_Errors);
        for (const StrHandle& hGrupo : top.Texts("GROUPS"))
            if (m_Arbol.GetIndiceGrupo(hGrupo) >= 0)
                top.Error(top.Find("GROUPS", false), "repeated group " + QuotedText(hGrupo.Text()));
            else
                m_Arbol.AddGrupo(hGrupo);
        for (const CSBNode& branch : top.Blocks("BRANCHES"))
            ReadBranch(branch);
        top.Finish();
        Link();
        // Stored after Link, which also uses up identifiers: 3 nodes and 2 links take 1 to 5, and
        // 6 is stored.
        m_Arbol.SetSiguienteID(m_uID);
    }

    const CArbolTecnologias& Arbol() const { return m_Arbol; }

private:
    void ReadBranch(const CSBNode& node)
    {
        CTreeBlock block(m_File, node, m_Errors);
        const StrHandle hNombre = block.Text("NAME");
        const StrHandle hGrupo = block.Text("GROUP");
        const int32_t iFlag = block.Int("FLAG", false);
        // Looked up before AddRama; afterwards the new branch would be in the tree and could find
        // itself. The branch is added even if faulty, so its nodes are still checked.
        if (hNombre && m_Arbol.GetRama(hNombre) != nullptr)
            block.Error(node, "repeated branch " + QuotedText(hNombre.Text()));
        if (hGrupo && m_Arbol.GetIndiceGrupo(hGrupo) < 0)
            block.Error(block.Find("GROUP", false), "unknown group " + QuotedText(hGrupo.Text()));
        if (iFlag != 0 && iFlag != 1)
            block.Error(block.Find("FLAG", false), "\"FLAG\" takes 0 or 1");
        CRamaArbol& rama = m_Arbol.AddRama();
        rama.strNombre = hNombre;
        rama.strGrupo = hGrupo;
        rama.bFlag = iFlag == 1;
        // The screen adds the branch's offset to every node position, so that branches of one level sit side
        // by side; the file keeps it as two 32-bit words.
        int32_t iOffsetX = 0;
        int32_t iOffsetY = 0;
        block.Point("OFFSET", false, iOffsetX, iOffsetY);
        // Negative offsets keep their bit pattern: -10 is stored as 4294967286. Without OFFSET
        // both words are 0.
        rama.Valores[2] = static_cast<uint32_t>(iOffsetX);
        rama.Valores[3] = static_cast<uint32_t>(iOffsetY);
        SBranchSource source;
        source.node = node;
        // Looked up only for its line number; faults in any destination are reported at this
        // block.
        const CSBNode destinations = block.Find("DESTINATIONS", false);
        for (const StrHandle& hDestino : block.Texts("DESTINATIONS"))
            source.destinations.emplace_back(destinations, hDestino);
        for (const CSBNode& nodeSource : block.Blocks("NODES"))
            ReadNode(rama, nodeSource, source);
        // Kept as raw blocks here; Link passes them to ReadRelation.
        source.relations = block.Blocks("RELATIONS");
        block.Finish();
        m_Sources.push_back(std::move(source));
    }

    // Reads one node, checks it against the branch's earlier nodes and appends it. The appends to
    // the branch and to the source record must stay in step, since Link uses one index for both.
    void ReadNode(CRamaArbol& rama, const CSBNode& node, SBranchSource& source)
    {
        CTreeBlock block(m_File, node, m_Errors);
        auto pNodo = std::make_unique<CNodoArbol>();
        pNodo->pRama = &rama;
        // Numbers follow source order across all branches, and a faulty node uses one up too.
        pNodo->uID = m_uID++;
        pNodo->strClave = block.Text("KEY");
        pNodo->strEtiqueta = block.Text("LABEL", false);
        block.Point("POS", true, pNodo->iX, pNodo->iY);
        const CSBNode next = block.Find("NEXT", false);
        std::vector<std::pair<CSBNode, StrHandle>> nextKeys;
        for (const StrHandle& hClave : block.Texts("NEXT"))
            nextKeys.emplace_back(next, hClave);
        // These two lists are stored as written; neither is looked up here or in Link.
        pNodo->ClavesRequisito = block.Texts("REQUIRES");
        pNodo->ClavesAsociadas = block.Texts("PLAYERS");
        const int32_t iFlag = block.Int("FLAG", false);
        if (iFlag != 0 && iFlag != 1)
            block.Error(block.Find("FLAG", false), "\"FLAG\" takes 0 or 1");
        pNodo->bIndicador = iFlag == 1;
        block.Finish();
        // The new node is not in the list yet, so it is never compared with itself and each pair
        // is checked once. Only this branch is searched: nodes of different branches may share a
        // key or a position.
        for (size_t i = 0; i < rama.Nodos.size(); ++i)
        {
            const CNodoArbol& other = *rama.Nodos[i];
            // Empty keys are skipped, so two nodes lacking KEY are not reported as repeats on top
            // of the missing key.
            if (!ArbolTextoVacio(pNodo->strClave) && other.strClave == pNodo->strClave)
                block.Error(node, "repeated node key " + QuotedText(pNodo->strClave.Text()));
            if (BoxesTouch(*pNodo, other))
                block.Error(node, "the node's box touches that of the node on line " +
                                      std::to_string(source.nodes[i].GetLine()));
        }
        rama.Nodos.push_back(std::move(pNodo));
        source.nodes.push_back(node);
        source.next.push_back(std::move(nextKeys));
    }

    /// Names made by branches and nodes resolve once every branch is read.
    void Link()
    {
        // Relies on m_Sources and the tree's branches having the same order and length.
        for (size_t r = 0; r < m_Sources.size(); ++r)
        {
            CRamaArbol& rama = *m_Arbol.GetRamas()[r];
            const SBranchSource& source = m_Sources[r];
            for (const auto& [node, hDestino] : source.destinations)
                if (m_Arbol.GetRama(hDestino) == nullptr)
                    Error(node, "unknown branch " + QuotedText(hDestino.Text()));
                else
                    rama.RamasDestino.push_back(hDestino);
            for (size_t n = 0; n < rama.Nodos.size(); ++n)
            {
                CNodoArbol& nodo = *rama.Nodos[n];
                for (const auto& [node, hClave] : source.next[n])
                {
                    // Searched in this branch alone, so NEXT cannot lead to a node of another
                    // branch.
                    CNodoArbol* pSiguiente = rama.GetNodoDeClave(hClave);
                    if (pSiguiente == nullptr || ArbolTextoVacio(hClave))
                    {
                        Error(node, "no node of branch " + QuotedText(rama.strNombre.Text()) +
                                        " has the key " + QuotedText(hClave.Text()));
                        continue;
                    }
                    // Each step is recorded at both ends: if node 1 names node 2, node 1 gets 2 as
                    // following and node 2 gets 1 as preceding.
                    nodo.IDsSiguientes.push_back(pSiguiente->uID);
                    pSiguiente->IDsAnteriores.push_back(nodo.uID);
                    // The branch owns the link, which points to nodes without owning them; the
                    // nodes are held by unique_ptr, so their addresses stay put.
                    auto pEnlace = std::make_unique<CEnlaceArbol>();
                    pEnlace->pNodoA = &nodo;
                    pEnlace->pNodoB = pSiguiente;
                    rama.Enlaces.push_back(std::move(pEnlace));
                }
            }
            // Links take their identifiers after every node has one.
            for (const auto& pEnlace : rama.Enlaces)
                pEnlace->uID = m_uID++;
            for (const CSBNode& relation : source.relations)
                ReadRelation(rama, relation);
        }
    }

    void ReadRelation(CRamaArbol& rama, const CSBNode& node)
    {
        CTreeBlock block(m_File, node, m_Errors);
        // Gives the node's identifier, or 0 for none, which is free because numbering starts at 1.
        const auto NodeID = [&](const StrHandle& hClave, const CSBNode& where) -> uint32_t
        {
            const CNodoArbol* pNodo = ArbolTextoVacio(hClave) ? nullptr : rama.GetNodoDeClave(hClave);
            // A null handle is passed over in silence, since Text has already reported the missing
            // or faulty value.
            if (pNodo == nullptr && hClave)
                block.Error(where, "no node of branch " + QuotedText(rama.strNombre.Text()) +
                                       " has the key " + QuotedText(hClave.Text()));
            return pNodo != nullptr ? pNodo->uID : 0;
        };
        CRamaArbol::TRelacion relacion;
        const StrHandle hClave = block.Text("KEY");
        relacion.uID = NodeID(hClave, block.Find("KEY", false));
        const CSBNode keys = block.Find("KEYS", false);
        // A key that resolves to 0 has been reported and is left out of the relation.
        for (const StrHandle& hOtra : block.Texts("KEYS"))
            if (const uint32_t uID = NodeID(hOtra, keys))
                relacion.IDs.push_back(uID);
        block.Finish();
        rama.Relaciones.push_back(std::move(relacion));
    }

    // Used by Link, which has no CTreeBlock at hand; the node's line is used as it is.
    void Error(const CSBNode& node, const std::string& message)
    {
        m_Errors.push_back(m_File + ":" + std::to_string(node.GetLine()) + ": " + message);
    }

    std::string m_File;
    std::vector<std::string>& m_Errors;
    CArbolTecnologias m_Arbol;
    std::vector<SBranchSource> m_Sources;
    // One counter serves nodes and links, so no two of them share an identifier.
    uint32_t m_uID = 1;
};
} // namespace

bool CompileTechTreeSource(const std::filesystem::path& file, std::vector<uint8_t>& out,
                           std::vector<std::string>& errors)
{
    out.clear();
    // The caller's list may already hold messages, so only growth counts as failure: 2 on entry
    // and 3 after reading means false.
    const size_t uErrorsBefore = errors.size();
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        errors.push_back(name + ":0: cannot be read");
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CSBNode root;
    CSBParser parser;
    if (!parser.Parse(root, bytes.data(), bytes.size(), nullptr))
    {
        errors.push_back(name + ":0: is not well-formed");
        return false;
    }
    CTreeCompiler compiler(name, errors);
    compiler.Read(root);
    if (errors.size() != uErrorsBefore)
        return false;
    CByteStream stream;
    compiler.Arbol().Write(&stream);
    out = stream.Bytes();
    return true;
}

#include "platform/Safeguards.h"
