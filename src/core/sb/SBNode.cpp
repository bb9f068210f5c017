// CSBNode: reference counting of the document, navigation, the typed getters and the last-file record.
#include "core/sb/SBNode.h"

#include "core/sb/SBDocument.h"
#include "core/strings/StrHandleTableHooks.h"

#include <bit>
#include <cstring>

// Gives counted access to the nodes of a definition tree. Each non-empty reference holds one count
// on its document, which keeps the node storage alive, while the node itself is a plain pointer
// into that storage. Navigation finds a raw record and wraps it through RefTo in a new counted
// reference; the getters read the record's 32 bits directly. The last-file record at the end is
// one more such reference, held in a static, so it keeps a whole tree alive until it is replaced
// or cleared.
CSBNode::CSBNode(CSBDocument* pDoc, SSBNodeData* pNode) : m_pDoc(pDoc), m_pNode(pNode)
{
    if (m_pDoc)
        m_pDoc->AddRef();
}

CSBNode::CSBNode(const CSBNode& other) : CSBNode(other.m_pDoc, other.m_pNode) {}

CSBNode::CSBNode(CSBNode&& other) noexcept : m_pDoc(other.m_pDoc), m_pNode(other.m_pNode)
{
    other.m_pDoc = nullptr;
    other.m_pNode = nullptr;
}

CSBNode& CSBNode::operator=(const CSBNode& other)
{
    // The new document gains its count before the old one loses its own, so assigning a reference
    // to itself, or to another node of the same document, never lets the count touch zero.
    if (other.m_pDoc)
        other.m_pDoc->AddRef();
    CSBDocument* pOld = m_pDoc;
    m_pDoc = other.m_pDoc;
    m_pNode = other.m_pNode;
    if (pOld)
        pOld->Release();
    return *this;
}

CSBNode& CSBNode::operator=(CSBNode&& other) noexcept
{
    // Without this test a self-move would empty the source in Reset and lose the node.
    if (this != &other)
    {
        Reset();
        m_pDoc = other.m_pDoc;
        m_pNode = other.m_pNode;
        other.m_pDoc = nullptr;
        other.m_pNode = nullptr;
    }
    return *this;
}

CSBNode::~CSBNode()
{
    Reset();
}

void CSBNode::Reset()
{
    // The members are cleared before the Release, so this reference is already empty if that
    // Release destroys the document.
    CSBDocument* pOld = m_pDoc;
    m_pDoc = nullptr;
    m_pNode = nullptr;
    if (pOld)
        pOld->Release();
}

bool CSBNode::CreateRoot()
{
    Reset();
    m_pDoc = CSBDocument::Create();
    m_pNode = m_pDoc->GetRoot();
    // A new document's root has kind none; it must become a block for GetIntArray to accept it.
    m_pNode->uKind = SB_KIND_BLOCK;
    return true;
}

CSBNode CSBNode::RefTo(const SSBNodeData* pNode) const
{
    // An empty result must not carry the document, or it would keep the tree alive without
    // pointing at a node.
    if (!pNode)
        return CSBNode();
    // The document is only ever read through a reference; the node belongs to it.
    return CSBNode(m_pDoc, const_cast<SSBNodeData*>(pNode));
}

const SSBNodeData* SBFindKeyedChild(const SSBNodeData* pNode, StrHandleId hKey)
{
    if (!pNode || hKey == 0)
        return nullptr;
    // With duplicate keys the first in file order wins. Children of the unkeyed kinds are passed
    // over even if their key field matches.
    for (const SSBNodeData* pChild = pNode->pFirstChild; pChild; pChild = pChild->pNext)
        if (pChild->hKey == hKey && SBIsKeyedKind(pChild->uKind))
            return pChild;
    return nullptr;
}

const SSBNodeData* CSBNode::FindChildData(StrHandleId hKey) const
{
    return SBFindKeyedChild(m_pNode, hKey);
}

const SSBNodeData* CSBNode::GetChildDataAt(uint32_t index) const
{
    if (!m_pNode)
        return nullptr;
    // An index past the end runs out of siblings and gives null: with three children, index 2
    // gives the last and index 3 gives null.
    const SSBNodeData* pChild = m_pNode->pFirstChild;
    for (; pChild && index > 0; --index)
        pChild = pChild->pNext;
    return pChild;
}

CSBNode CSBNode::GetChild(const char* key) const
{
    // A node without children is answered before a handle is built for the key.
    if (!m_pNode || !key || !m_pNode->pFirstChild)
        return CSBNode();
    const StrHandle hKey(key);
    return RefTo(FindChildData(hKey.Id()));
}

CSBNode CSBNode::GetChild(StrHandleId hKey) const
{
    return RefTo(FindChildData(hKey));
}

CSBNode CSBNode::GetChildAt(uint32_t index) const
{
    return RefTo(GetChildDataAt(index));
}

CSBNode CSBNode::GetFirstChild() const
{
    return RefTo(m_pNode ? m_pNode->pFirstChild : nullptr);
}

CSBNode CSBNode::GetNextSibling() const
{
    return RefTo(m_pNode ? m_pNode->pNext : nullptr);
}

uint32_t CSBNode::GetCount() const
{
    uint32_t count = 0;
    if (m_pNode)
        for (const SSBNodeData* pChild = m_pNode->pFirstChild; pChild; pChild = pChild->pNext)
            ++count;
    return count;
}

int32_t CSBNode::GetInt(int32_t iDefault) const
{
    // The kind is not checked and nothing is converted: a value stored as the float 1.0 comes back
    // as 1065353216, and a text node gives its string identifier.
    return m_pNode ? static_cast<int32_t>(m_pNode->uValue) : iDefault;
}

float CSBNode::GetFloat(float fDefault) const
{
    return m_pNode ? std::bit_cast<float>(m_pNode->uValue) : fDefault;
}

bool CSBNode::GetBool(bool bDefault) const
{
    if (!m_pNode)
        return bDefault;
    // This tests the bits, not the numeric value, so a stored float of -0.0 (0x80000000) counts as
    // true.
    if (m_pNode->uKind == SB_KIND_NUMBER || m_pNode->uKind == SB_KIND_KEYED_NUMBER)
        return m_pNode->uValue != 0;
    // Blocks, nodes of kind none and wide texts give the default. So do other spellings below,
    // such as "true", since the comparison respects case.
    if (!SBIsTextKind(m_pNode->uKind) || StrHandleIsWide(m_pNode->uValue))
        return bDefault;
    // Exact narrow texts, as comparing with the interned handles of "TRUE" and "FALSE" would decide.
    const std::string& text = StrHandleGetString(m_pNode->uValue);
    if (text == "TRUE")
        return true;
    if (text == "FALSE")
        return false;
    return bDefault;
}

const char* CSBNode::GetText(const char* szDefault) const
{
    // Identifier 0 means there is no text, so a text node holding it also gives the default.
    if (!m_pNode || !SBIsTextKind(m_pNode->uKind) || m_pNode->uValue == 0)
        return szDefault;
    return StrHandleGetText(m_pNode->uValue);
}

const char16_t* CSBNode::GetTextW(const char16_t* szDefault) const
{
    if (!m_pNode || !SBIsTextKind(m_pNode->uKind) || m_pNode->uValue == 0)
        return szDefault;
    return StrHandleGetTextW(m_pNode->uValue);
}

StrHandle CSBNode::GetValueHandle(const StrHandle& hDefault) const
{
    if (!m_pNode || !SBIsTextKind(m_pNode->uKind) || m_pNode->uValue == 0)
        return hDefault;
    return StrHandle::Share(m_pNode->uValue);
}

StrHandle CSBNode::GetKeyHandle(const StrHandle& hDefault) const
{
    if (!m_pNode)
        return hDefault;
    return StrHandle::Share(m_pNode->hKey);
}

int32_t* CSBNode::GetIntArray(int32_t* pDest, uint32_t n) const
{
    if (!pDest)
        return nullptr;
    // Counting first makes the write all or nothing, and lets the loop follow pNext without a null
    // test: a block of three asked for four writes nothing.
    if (!m_pNode || m_pNode->uKind != SB_KIND_BLOCK || GetCount() < n)
        return pDest;
    const SSBNodeData* pChild = m_pNode->pFirstChild;
    // Values are copied as raw bits whatever the child's kind, as in GetInt.
    for (uint32_t i = 0; i < n; ++i, pChild = pChild->pNext)
        *pDest++ = static_cast<int32_t>(pChild->uValue);
    return pDest;
}

namespace
{
struct SLastFile
{
    StrHandle hName;
    CSBNode node;
};

SLastFile& LastFile()
{
    // Built on first use, so the record does not depend on the order in which static objects of
    // other files are built.
    static SLastFile s_last;
    return s_last;
}
} // namespace

void SBFileCacheRemember(const StrHandle& hFileName, const CSBNode& node)
{
    // The comma expression runs the registration once, on the first call, and merely yields true
    // to initialise the flag.
    static const bool s_bHooked = (StrHandleTableAtShutdown(&SBFileCacheClear), true);
    (void)s_bHooked;
    LastFile().hName = hFileName;
    // Assigning drops the count on the previous tree, which is freed here unless another reference
    // still holds it.
    LastFile().node = node;
}

void SBFileCacheClear()
{
    LastFile().hName = StrHandle();
    LastFile().node = CSBNode();
}

const StrHandle& SBFileCacheName()
{
    return LastFile().hName;
}

const CSBNode& SBFileCacheNode()
{
    return LastFile().node;
}

#include "platform/Safeguards.h"
