// CSBParser: reads one definition file in the ".sb" notation into the tree of a CSBNode's document.
#pragma once

#include "core/sb/SBNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CSBConstTable;
class CStream;
class CMemoryBlock;

class CSBParser final
{
public:
    CSBParser();
    ~CSBParser();
    CSBParser(const CSBParser&) = delete;
    CSBParser& operator=(const CSBParser&) = delete;

    /// Parses the stream's whole contents. The target ends pointing at the root of a new document, also when
    /// the parse fails. Without a constant table the parse uses one of its own.
    bool Parse(CSBNode& target, CStream* pStream, CSBConstTable* pDefs);
    /// The same over bytes in memory; the parser reads nothing outside them.
    bool Parse(CSBNode& target, const void* pData, size_t size, CSBConstTable* pDefs);
    /// After a parse that read to the end of its data: the innermost block still open there, in the
    /// target's tree; null when every block was closed.
    const SSBNodeData* GetUnclosedBlock() const { return m_pUnclosed; }
    /// After a failed parse: "LINE:COLUMN: why" of the first fault; empty after a good one.
    const std::string& GetFault() const { return m_Fault; }

private:
    // Characters.
    void ReadChar();
    void UnreadChar();
    void SkipSpacesAndTabs();

    // Tokens: 8-bit ones are views into the data, UTF-16 ones are collected.
    bool ReadToken();
    bool AddTokenChar();
    size_t TokenLength() const;
    uint32_t TokenChar(size_t index) const;
    std::string TokenAnsi() const;
    StrHandleId InternKey() const;
    StrHandleId InternValue(size_t skip) const;

    // The notation.
    void Run();
    void SkipComment();
    void OpenBlock();
    void CloseBracket();
    void OpenKey();
    void Bang();
    void DefineConstant();
    void Substitute(StrHandleId hName);
    void ReadValue();
    void Include();

    // The tree.
    SSBNodeData* NewNode(SSBNodeData* pParent, uint32_t kind, uint32_t value);
    bool Push();
    void Pop();
    bool InBlock() const { return m_pCurrent->uKind == SB_KIND_BLOCK; }
    /// The line of the read position, counting line ends only once each.
    uint32_t CurrentLine();
    void FindUnclosedBlock();
    void Fail(const char* pszWhy);
    /// Keeps the first fault, at that byte of the data.
    void NoteFault(size_t uPos, const std::string& why);

    const uint8_t* m_pData = nullptr;
    size_t m_uSize = 0;
    size_t m_uPos = 0;
    uint32_t m_uChar = 0;
    bool m_bWide = false;
    bool m_bEnd = false;

    bool m_bQuoted = false;
    size_t m_uTokenStart = 0;
    size_t m_uTokenLength = 0;
    std::u16string m_WideToken;

    CSBDocument* m_pDoc = nullptr;
    SSBNodeData* m_pCurrent = nullptr;
    bool m_bPendingKey = false;
    std::vector<SSBNodeData*> m_Stack;
    SSBNodeData m_Constant; ///< the constant being defined stands as the current key while its value is read

    CSBConstTable* m_pDefs = nullptr;
    std::unique_ptr<CSBConstTable> m_pOwnDefs;
    StrHandle m_hDef;
    CMemoryBlock* m_pBlock = nullptr; ///< the stream's contents, held while they are read

    uint32_t m_uLine = 1;  ///< the line at m_uLinePos
    size_t m_uLinePos = 0; ///< how far line ends have been counted

    bool m_bFailed = false;     ///< reading stopped: overlong or unterminated token, limit reached
    bool m_bZero = false;       ///< a zero character was read before the end
    bool m_bStrayClose = false; ///< a "]" with nothing open
    const SSBNodeData* m_pUnclosed = nullptr;
    std::string m_Fault;
};
