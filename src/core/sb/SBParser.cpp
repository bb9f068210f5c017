// The ".sb" notation: characters, tokens, keys, blocks, numbers, constants and includes.
#include "core/sb/SBParser.h"

#include "core/files/MemoryBlock.h"
#include "core/files/Stream.h"
#include "core/sb/SBConstTable.h"
#include "core/sb/SBDocument.h"
#include "core/sb/SBNumber.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <string>

namespace
{
/// A token or quoted text holds at most this many characters.
constexpr size_t kMaxTokenChars = 2047;

// Zero is no blank, so a loop that skips blanks stops at the end of the data, where ReadChar gives
// 0.
bool IsBlank(uint32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A quote, "." or "!" inside a bare word does not end it; only blanks, "#", brackets and zero do.
bool EndsBareToken(uint32_t c)
{
    return IsBlank(c) || c == '#' || c == '[' || c == ']' || c == 0;
}
} // namespace

CSBParser::CSBParser() : m_hDef("DEF") {}

CSBParser::~CSBParser()
{
    if (m_pBlock)
        m_pBlock->Release();
    if (SBIsTextKind(m_Constant.uKind))
        StrHandleRelease(m_Constant.uValue);
}

bool CSBParser::Parse(CSBNode& target, CStream* pStream, CSBConstTable* pDefs)
{
    // The block of an earlier parse stays held until the next stream parse or the destructor,
    // because m_pData points into it.
    if (m_pBlock)
        m_pBlock->Release();
    m_pBlock = pStream ? pStream->GetBlock() : nullptr;
    if (!m_pBlock)
    {
        target.CreateRoot();
        return false;
    }
    return Parse(target, m_pBlock->GetData(), m_pBlock->GetSize(), pDefs);
}

bool CSBParser::Parse(CSBNode& target, const void* pData, size_t size, CSBConstTable* pDefs)
{
    target.CreateRoot();
    m_uPos = 0;
    m_uLine = 1;
    m_uLinePos = 0;
    m_bWide = m_bEnd = m_bFailed = m_bZero = m_bStrayClose = m_bPendingKey = false;
    m_Stack.clear();
    m_pUnclosed = nullptr;
    m_Fault.clear();
    m_pDoc = target.m_pDoc;
    m_pCurrent = m_pDoc->GetRoot();
    if (!pDefs)
    {
        m_pOwnDefs = std::make_unique<CSBConstTable>();
        pDefs = m_pOwnDefs.get();
    }
    m_pDefs = pDefs;
    // The table may be shared with other files. One that was already broken on entry does not fail
    // this parse; only breakage that happens during it does.
    const bool wasBroken = m_pDefs->IsBroken();

    m_pData = static_cast<const uint8_t*>(pData);
    m_uSize = pData ? size : 0;
    // The size is charged to the table before any reading, so a file and its includes draw on one
    // common limit.
    if (m_uSize == 0 || !m_pDefs->ChargeBytes(m_uSize))
    {
        NoteFault(0, m_uSize == 0 ? "the file is empty" : "the files read together are too large");
        return false;
    }
    // The bytes FF FE mark little-endian UTF-16. Reading then starts at byte 2 and moves two bytes
    // at a time.
    if (m_uSize >= 2 && m_pData[0] == 0xFF && m_pData[1] == 0xFE)
    {
        m_bWide = true;
        m_uPos = 2;
        // Half a character at the end is no text.
        if ((m_uSize - m_uPos) % 2 != 0)
        {
            NoteFault(m_uSize - 1, "the text ends in half a character");
            return false;
        }
    }

    Run();
    FindUnclosedBlock();
    m_pCurrent = m_pDoc->GetRoot();
    if (m_pUnclosed != nullptr)
        NoteFault(m_uSize,
                  "the block opened on line " + std::to_string(m_pUnclosed->uLine) + " is not closed");
    else if (m_bEnd && !m_Stack.empty())
        NoteFault(m_uSize, "the text ends inside a key's value");
    if (!wasBroken && m_pDefs->IsBroken())
        NoteFault(m_uPos,
                  "a constant or include is broken, or a limit of the files read together is reached");
    // Stray brackets, open blocks and a broken table do not stop the reading, so success has to be
    // judged here from all the flags together.
    return m_bEnd && !m_bFailed && !m_bZero && !m_bStrayClose && m_Stack.empty() &&
           (wasBroken || !m_pDefs->IsBroken());
}

void CSBParser::Fail(const char* pszWhy)
{
    // At the character just read.
    const size_t unit = m_bWide ? 2 : 1;
    NoteFault(m_uPos >= unit ? m_uPos - unit : 0, pszWhy);
    m_bFailed = true;
}

void CSBParser::NoteFault(size_t uPos, const std::string& why)
{
    if (!m_Fault.empty())
        return;
    const size_t unit = m_bWide ? 2 : 1;
    const size_t first = m_bWide ? 2 : 0;
    uint32_t uLine = 1;
    uint32_t uColumn = 1;
    for (size_t i = first; i + unit <= std::min(uPos, m_uSize); i += unit)
    {
        const uint32_t c = m_bWide ? static_cast<uint32_t>(m_pData[i] | (m_pData[i + 1] << 8)) : m_pData[i];
        if (c == '\n')
        {
            ++uLine;
            uColumn = 1;
        }
        else
            ++uColumn;
    }
    m_Fault = std::to_string(uLine) + ":" + std::to_string(uColumn) + ": " + why;
}

// Searches from the innermost open node outwards. It runs only when reading got to the real end of
// the data, since after an early stop the open blocks say nothing about missing brackets.
void CSBParser::FindUnclosedBlock()
{
    if (!m_bEnd || m_bFailed || m_bZero)
        return;
    // The open nodes are the current one and those stacked under it; a constant's value is no node.
    const SSBNodeData* pRoot = m_pDoc->GetRoot();
    for (size_t i = m_Stack.size() + 1; i-- > 0;)
    {
        const SSBNodeData* pNode = i == m_Stack.size() ? m_pCurrent : m_Stack[i];
        if (pNode != pRoot && pNode != &m_Constant && pNode->uKind == SB_KIND_BLOCK)
        {
            m_pUnclosed = pNode;
            return;
        }
    }
}

// ---- characters

void CSBParser::ReadChar()
{
    const size_t unit = m_bWide ? 2 : 1;
    // m_uPos never passes m_uSize, so the subtraction cannot wrap. At the end the position stays
    // put and m_uChar becomes 0; m_bEnd tells this apart from a zero character in the data.
    if (m_uSize - m_uPos < unit)
    {
        m_uChar = 0;
        m_bEnd = true;
        return;
    }
    m_uChar = m_bWide ? static_cast<uint32_t>(m_pData[m_uPos] | (m_pData[m_uPos + 1] << 8)) : m_pData[m_uPos];
    m_uPos += unit;
    if (m_uChar == 0)
    {
        m_bZero = true; // the statement being read ends, then reading stops and the parse fails
        NoteFault(m_uPos - unit, "a zero character");
    }
}

void CSBParser::UnreadChar()
{
    // The read that met the end did not advance, so there is nothing to step back over.
    if (!m_bEnd)
        m_uPos -= m_bWide ? 2 : 1;
}

// The first other character is given back but stays in m_uChar, and DefineConstant tests it there
// for zero.
void CSBParser::SkipSpacesAndTabs()
{
    do
        ReadChar();
    while (m_uChar == ' ' || m_uChar == '\t');
    UnreadChar();
}

// ---- tokens

bool CSBParser::AddTokenChar()
{
    // Narrow tokens are only counted, as their characters stay in the data; wide ones are also
    // collected. Character 2048 is the first one refused.
    if (m_uTokenLength == kMaxTokenChars)
    {
        Fail("a word or text longer than 2047 characters");
        return false;
    }
    ++m_uTokenLength;
    if (m_bWide)
        m_WideToken.push_back(static_cast<char16_t>(m_uChar));
    return true;
}

bool CSBParser::ReadToken()
{
    m_bQuoted = false;
    m_uTokenLength = 0;
    m_WideToken.clear();
    // Line ends are skipped too, so a name or value may stand on a later line than the sign before
    // it.
    do
        ReadChar();
    while (IsBlank(m_uChar));

    const size_t unit = m_bWide ? 2 : 1;
    if (m_uChar == '"')
    {
        m_bQuoted = true;
        // The opening quote is already consumed, so the text starts at the read position. The
        // closing quote or line end is consumed but not counted in the length.
        m_uTokenStart = m_uPos;
        for (;;)
        {
            // m_uChar is 0 both at the end and for a zero character, so m_bEnd has to be tested
            // before the zero.
            ReadChar();
            // The end of the data closes a quoted text as a line end does.
            if (m_uChar == '"' || m_uChar == '\r' || m_uChar == '\n' || m_bEnd)
                return true;
            // A zero character stops reading: the text is unterminated.
            if (m_uChar == 0 || !AddTokenChar())
            {
                Fail("an unterminated text");
                return false;
            }
        }
    }
    // The first character has already been read, so the token starts one unit back, except at the
    // end, where nothing was consumed. A token may be empty, for instance when "[" comes first.
    m_uTokenStart = m_bEnd ? m_uPos : m_uPos - unit;
    while (!EndsBareToken(m_uChar))
    {
        if (!AddTokenChar())
            return false;
        ReadChar();
    }
    // The ending character is given back for the caller: in "5]" the bracket still closes its
    // block after the 5 is stored.
    UnreadChar();
    return true;
}

size_t CSBParser::TokenLength() const
{
    return m_uTokenLength;
}

uint32_t CSBParser::TokenChar(size_t index) const
{
    return m_bWide ? m_WideToken[index] : m_pData[m_uTokenStart + index];
}

std::string CSBParser::TokenAnsi() const
{
    if (m_bWide)
        return platform::WideToAnsi(m_WideToken);
    return std::string(reinterpret_cast<const char*>(m_pData + m_uTokenStart), m_uTokenLength);
}

// Keys and constant names are narrow in both encodings.
StrHandleId CSBParser::InternKey() const
{
    // The caller owns the returned reference and has to adopt or release it.
    if (m_bWide)
        return StrHandleCreateFromString(platform::WideToAnsi(m_WideToken));
    return StrHandleCreateFromString(
        std::string_view(reinterpret_cast<const char*>(m_pData + m_uTokenStart), m_uTokenLength));
}

// Values are wide in a UTF-16 file.
StrHandleId CSBParser::InternValue(size_t skip) const
{
    if (m_bWide)
        return StrHandleCreateFromWString(std::u16string_view(m_WideToken).substr(skip));
    return StrHandleCreateFromString(std::string_view(
        reinterpret_cast<const char*>(m_pData + m_uTokenStart + skip), m_uTokenLength - skip));
}

// ---- the tree

SSBNodeData* CSBParser::NewNode(SSBNodeData* pParent, uint32_t kind, uint32_t value)
{
    if (!m_pDefs->ChargeNodes(1))
    {
        if (SBIsTextKind(kind))
            StrHandleRelease(value);
        Fail("more values than the files read together may hold");
        return nullptr;
    }
    SSBNodeData* pNode = m_pDoc->AppendChild(pParent, kind, 0, value);
    pNode->uLine = CurrentLine();
    return pNode;
}

// Counting resumes at m_uLinePos, so the whole parse passes over the data once however many nodes
// ask. In a wide file it starts at the byte mark, which is no line end and does no harm.
uint32_t CSBParser::CurrentLine()
{
    // A quoted text closed by its line end has consumed that end; it still belongs to the line it ends.
    size_t end = m_uPos;
    const size_t unit = m_bWide ? 2 : 1;
    // After a bare token the line end was given back but is still in m_uChar; the step then only
    // drops a character of the token, which cannot be a line end.
    if ((m_uChar == '\n' || m_uChar == '\r') && !m_bEnd && end >= unit)
        end -= unit;
    for (; m_uLinePos + unit <= end; m_uLinePos += unit)
    {
        const uint32_t c = m_bWide
                               ? static_cast<uint32_t>(m_pData[m_uLinePos] | (m_pData[m_uLinePos + 1] << 8))
                               : m_pData[m_uLinePos];
        if (c == '\n')
            ++m_uLine;
    }
    return m_uLine;
}

// Saves the current node; the caller then sets m_pCurrent to the node it opens. A later Pop
// returns to the saved one.
bool CSBParser::Push()
{
    if (m_Stack.size() >= kSBMaxNesting)
    {
        Fail("blocks nested too deep");
        return false;
    }
    m_Stack.push_back(m_pCurrent);
    return true;
}

void CSBParser::Pop()
{
    if (m_Stack.empty())
        return;
    m_pCurrent = m_Stack.back();
    m_Stack.pop_back();
    // A key that got its value or was closed must not turn a later "[" into its own block.
    m_bPendingKey = false;
}

// ---- the notation

void CSBParser::Run()
{
    for (;;)
    {
        ReadChar();
        if (m_uChar == 0 || m_bFailed || m_bZero)
            return;
        switch (m_uChar)
        {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
            break;
        case '#':
            SkipComment();
            break;
        case '[':
            OpenBlock();
            break;
        case ']':
            CloseBracket();
            break;
        case '.':
            OpenKey();
            break;
        case '!':
            Bang();
            break;
        default:
            // The character belongs to the value, so ReadToken has to see it again.
            UnreadChar();
            ReadValue();
            break;
        }
    }
}

void CSBParser::SkipComment()
{
    do
        ReadChar();
    while (m_uChar != '\n' && m_uChar != '\r' && m_uChar != 0);
}

void CSBParser::OpenBlock()
{
    // The key node itself becomes the block. OpenKey has already pushed its parent, so a second
    // push would need a second "]".
    if (m_bPendingKey)
    {
        m_bPendingKey = false;
        m_pCurrent->uKind = SB_KIND_BLOCK;
        return;
    }
    SSBNodeData* pParent = m_pCurrent;
    if (!Push())
        return;
    SSBNodeData* pBlock = NewNode(pParent, SB_KIND_BLOCK, 0);
    if (pBlock)
        m_pCurrent = pBlock;
}

// A "]" with nothing open is ignored, and the parse reports failure at its end.
void CSBParser::CloseBracket()
{
    if (m_Stack.empty())
    {
        m_bStrayClose = true;
        NoteFault(m_uPos - (m_bWide ? 2 : 1), "a \"]\" that closes no block");
    }
    else
        Pop();
}

void CSBParser::OpenKey()
{
    if (!ReadToken())
        return;
    // The key is read before the node exists, and the handle releases it if Push or NewNode fails.
    // Detach later passes the reference to the node.
    StrHandle hKey = StrHandle::Adopt(InternKey());
    SSBNodeData* pParent = m_pCurrent;
    if (!Push())
        return;
    // A key starts as a number of 0 and keeps that unless a value, text or block replaces it.
    SSBNodeData* pKey = NewNode(pParent, SB_KIND_KEYED_NUMBER, 0);
    if (!pKey)
        return;
    pKey->hKey = hKey.Detach();
    m_pCurrent = pKey;
    m_bPendingKey = true;
}

void CSBParser::Bang()
{
    if (!ReadToken())
        return;
    const StrHandle hName = StrHandle::Adopt(InternKey());
    // "!DEF NAME value" defines a constant; "!" with another name puts that constant's value here.
    if (hName == m_hDef)
        DefineConstant();
    else
        Substitute(hName.Id());
}

void CSBParser::DefineConstant()
{
    SkipSpacesAndTabs();
    if (m_uChar == 0 || !ReadToken())
        return;
    const StrHandle hName = StrHandle::Adopt(InternKey());
    ReadChar(); // the blank after the name
    SkipSpacesAndTabs();
    // Push saves the node being filled, so the Pop that completes the constant returns to it.
    if (m_uChar == 0 || !Push())
        return;

    m_Constant = SSBNodeData();
    m_Constant.uKind = SB_KIND_KEYED_NUMBER;
    m_pCurrent = &m_Constant;
    m_bPendingKey = true;
    ReadValue();
    // ReadValue pops when it completes a key's value, so a current node that is still the constant
    // shows that no value came.
    if (m_pCurrent == &m_Constant)
    {
        // Nothing completed the value (a failed include, a block, a read error): nothing is defined.
        Pop();
        if (SBIsTextKind(m_Constant.uKind))
            StrHandleRelease(m_Constant.uValue);
    }
    else
        m_pDefs->Define(hName, m_Constant.uKind, m_Constant.uValue);
    // Clearing the record keeps the destructor from releasing a text that was already released or
    // handed to Define.
    m_Constant = SSBNodeData();
}

// A text constant gives its text; a number constant, or an undefined one inside a block, its 32 bits.
void CSBParser::Substitute(StrHandleId hName)
{
    const CSBConstTable::SConstant* pConst = m_pDefs->Find(hName);
    const bool isText = pConst && SBIsTextKind(pConst->uKind);
    if (InBlock())
    {
        // The table keeps its own reference, so each node that uses the text needs another one.
        if (isText)
            NewNode(m_pCurrent, SB_KIND_TEXT, StrHandleAddRef(pConst->uValue));
        else
            NewNode(m_pCurrent, SB_KIND_NUMBER, pConst ? pConst->uValue : 0);
        return;
    }
    if (isText)
    {
        m_pCurrent->uKind = SB_KIND_KEYED_TEXT;
        m_pCurrent->uValue = StrHandleAddRef(pConst->uValue);
    }
    else if (pConst)
        m_pCurrent->uValue = pConst->uValue;
    // The value completes the key. An undefined name leaves the 0 the key was created with.
    Pop();
}

void CSBParser::ReadValue()
{
    if (!ReadToken())
        return;
    // Only a bare "%name" is an include; a quoted one stays a text. The length test is needed
    // because a bare token can be empty.
    if (!m_bQuoted && TokenLength() > 0 && TokenChar(0) == '%')
    {
        Include();
        return;
    }
    const bool isNumber =
        !m_bQuoted &&
        (m_bWide ? SBHasNumberShape(std::u16string_view(m_WideToken))
                 : SBHasNumberShape(std::string_view(reinterpret_cast<const char*>(m_pData + m_uTokenStart),
                                                     m_uTokenLength)));
    // The same 32 bits hold either a number or an owned text reference, and the node's kind tells
    // which. A quoted "12" is stored as text.
    const uint32_t value = isNumber ? SBConvertNumber(TokenAnsi()) : InternValue(0);
    if (InBlock())
    {
        NewNode(m_pCurrent, isNumber ? SB_KIND_NUMBER : SB_KIND_TEXT, value);
        return;
    }
    m_pCurrent->uValue = value;
    if (!isNumber)
        m_pCurrent->uKind = SB_KIND_KEYED_TEXT;
    Pop();
}

void CSBParser::Include()
{
    const StrHandle hFile = StrHandle::Adopt(InternValue(1));
    CSBNode loaded;
    // The included file works with the same table, so it shares constants and limits with this
    // one. On failure the key stays open and pending: in ".A %name 5" A then gets 5.
    if (!loaded.LoadFileWithDefs(hFile, m_pDefs))
        return; // what follows the name is read as ordinary notation

    // "[KEY]" groups select an entry of the loaded tree, level by level.
    const SSBNodeData* pSelection = loaded.GetData();
    // A group has to follow without a blank, since any other character ends the selection and is
    // given back. With "%name[A][B]", A is looked up first, then B below A.
    for (;;)
    {
        ReadChar();
        if (m_uChar != '[')
        {
            UnreadChar();
            break;
        }
        if (!ReadToken())
            return;
        const StrHandle hKey = StrHandle::Adopt(InternKey());
        if (const SSBNodeData* pChild = SBFindKeyedChild(pSelection, hKey.Id()))
            pSelection = pChild;
        ReadChar(); // the closing "]"
    }
    if (m_bFailed)
        return;

    const bool inBlock = InBlock();
    // The loaded tree goes away when this method returns, so texts get their own reference and
    // blocks are copied.
    switch (pSelection->uKind)
    {
    case SB_KIND_NUMBER:
    case SB_KIND_KEYED_NUMBER:
        if (inBlock)
            NewNode(m_pCurrent, SB_KIND_NUMBER, pSelection->uValue);
        else
        {
            m_pCurrent->uValue = pSelection->uValue;
            Pop();
        }
        break;
    case SB_KIND_TEXT:
    case SB_KIND_KEYED_TEXT:
        if (inBlock)
            NewNode(m_pCurrent, SB_KIND_TEXT, StrHandleAddRef(pSelection->uValue));
        else
        {
            m_pCurrent->uKind = SB_KIND_KEYED_TEXT;
            m_pCurrent->uValue = StrHandleAddRef(pSelection->uValue);
            Pop();
        }
        break;
    case SB_KIND_BLOCK:
        if (m_pCurrent == &m_Constant)
            break; // a block makes no constant
        // The whole subtree is charged before copying, so a refused include adds none of its
        // nodes.
        if (!m_pDefs->ChargeNodes(CSBDocument::CountBelow(pSelection)))
        {
            Fail("more values than the files read together may hold");
            break;
        }
        // Inside a block the children join that block directly, with no block of their own around
        // them; under a key, the key becomes the block.
        m_pDoc->CopyChildren(pSelection, m_pCurrent);
        if (!inBlock)
        {
            m_pCurrent->uKind = SB_KIND_BLOCK;
            Pop();
        }
        break;
    default:
        if (!inBlock)
            Pop();
        break;
    }
}

#include "platform/Safeguards.h"
