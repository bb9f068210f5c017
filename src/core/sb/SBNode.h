// Definition-file trees: the node record, and CSBNode, the value-type reference that keeps its document
// alive.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CSBDocument;
class CSBConstTable;
class CStream;

/// Node kinds of a definition tree.
enum ESBNodeKind : uint32_t
{
    SB_KIND_NONE = 0,
    SB_KIND_NUMBER = 1,
    SB_KIND_TEXT = 2,
    SB_KIND_KEYED_NUMBER = 3,
    SB_KIND_BLOCK = 4,
    SB_KIND_KEYED_TEXT = 5,
};

/// One node. It owns one reference to its key and, for the text kinds, one to the text in its value.
struct SSBNodeData
{
    uint32_t uKind = SB_KIND_NONE;
    StrHandleId hKey = 0;
    uint32_t uValue = 0; ///< the number's 32 bits, or the text's identifier
    uint32_t uLine =
        0; ///< the line of its file where the parser made it (1 first); 0 for copies of included trees
    SSBNodeData* pParent = nullptr;
    SSBNodeData* pFirstChild = nullptr;
    SSBNodeData* pLastChild = nullptr;
    SSBNodeData* pPrev = nullptr;
    SSBNodeData* pNext = nullptr;
};

inline bool SBIsTextKind(uint32_t kind)
{
    return kind == SB_KIND_TEXT || kind == SB_KIND_KEYED_TEXT;
}

inline bool SBIsKeyedKind(uint32_t kind)
{
    return kind == SB_KIND_KEYED_NUMBER || kind == SB_KIND_BLOCK || kind == SB_KIND_KEYED_TEXT;
}

/// The first child of kind 3, 4 or 5 with the key; none for key 0.
const SSBNodeData* SBFindKeyedChild(const SSBNodeData* pNode, StrHandleId hKey);

/// A reference to one node of a document; an empty reference answers every getter with its default.
class CSBNode
{
public:
    CSBNode() = default;
    CSBNode(const CSBNode& other);
    CSBNode(CSBNode&& other) noexcept;
    CSBNode& operator=(const CSBNode& other);
    CSBNode& operator=(CSBNode&& other) noexcept;
    ~CSBNode();

    /// Points at the root, an empty block, of a new document.
    bool CreateRoot();

    // Loading. The reference is emptied first; on a parse failure it still points at what was read.
    bool LoadFile(const StrHandle& hFileName);
    bool LoadFileWithDefs(const StrHandle& hFileName, CSBConstTable* pDefs);
    /// Parses an open stream with a constant table of its own; no last-file record. Null gives false.
    bool LoadFromStream(CStream* pStream);
    /// After a load of this thread that failed on the text: "LINE:COLUMN: why", where the parse stopped
    /// (columns count characters from 1); empty after a load that read its text whole or found no file.
    static const std::string& LastParseFault();

    bool IsEmpty() const { return m_pNode == nullptr; }
    const SSBNodeData* GetData() const { return m_pNode; }
    CSBDocument* GetDocument() const { return m_pDoc; }

    // Navigation: the first keyed child (kinds 3 to 5) with the key; children of any kind by position.
    CSBNode GetChild(const char* key) const;
    CSBNode GetChild(const StrHandle& hKey) const { return GetChild(hKey.Id()); }
    CSBNode GetChild(StrHandleId hKey) const;
    CSBNode GetChildAt(uint32_t index) const;
    /// The first child and the next sibling: one pass over a block, where GetChildAt(i) walks from the first
    /// child each time.
    CSBNode GetFirstChild() const;
    CSBNode GetNextSibling() const;
    uint32_t GetCount() const;
    bool HasKey(const char* key) const { return !GetChild(key).IsEmpty(); }
    bool HasKey(const StrHandle& hKey) const { return FindChildData(hKey.Id()) != nullptr; }
    bool HasKey(StrHandleId hKey) const { return FindChildData(hKey) != nullptr; }
    const SSBNodeData* FindChildData(StrHandleId hKey) const;
    const SSBNodeData* GetChildDataAt(uint32_t index) const;

    // Getters: numbers carry no type, so the getter decides how the value's 32 bits are read.
    int32_t GetInt(int32_t iDefault) const;
    float GetFloat(float fDefault) const;
    bool GetBool(bool bDefault) const;
    /// The text of a text node; any other node gives the default.
    const char* GetText(const char* szDefault) const;
    const char16_t* GetTextW(const char16_t* szDefault) const;
    /// The text of a text node with a reference of its own; any other node gives the default.
    StrHandle GetValueHandle(const StrHandle& hDefault = StrHandle()) const;
    /// The key (0 for an anonymous node); the default only for an empty reference.
    StrHandle GetKeyHandle(const StrHandle& hDefault = StrHandle()) const;
    /// The line the node was read from, for messages about the data; 0 for an empty reference, a root or
    /// a node copied from an included file.
    uint32_t GetLine() const { return m_pNode ? m_pNode->uLine : 0; }
    /// Writes the values of the first n children of a block that has at least n; returns the position after
    /// the last value written, or the destination unchanged when nothing was written.
    int32_t* GetIntArray(int32_t* pDest, uint32_t n) const;

private:
    CSBNode(CSBDocument* pDoc, SSBNodeData* pNode); // adds a reference to the document
    CSBNode RefTo(const SSBNodeData* pNode) const;
    void Reset();

    friend class CSBParser;

    CSBDocument* m_pDoc = nullptr; ///< holds one reference
    SSBNodeData* m_pNode = nullptr;
};

// The last-file record: the last file loaded by name stays alive until the next load or the clear at
// shutdown.
void SBFileCacheRemember(const StrHandle& hFileName, const CSBNode& node);
void SBFileCacheClear();
/// The file name and tree held by the record; empty after SBFileCacheClear.
const StrHandle& SBFileCacheName();
const CSBNode& SBFileCacheNode();
