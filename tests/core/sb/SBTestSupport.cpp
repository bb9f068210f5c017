// Definition-file test helpers: parsing texts and writing trees out.
#include "SBTestSupport.h"

#include "core/sb/SBParser.h"
#include "platform/CodePage.h"

// Gives the tests a string table for each test, a one-call parse, and a dump that turns a tree
// into one comparable line. The table must exist before the first text is parsed and outlast the
// nodes, as their keys and texts are handles into it. The dump starts at the children of the given
// node and goes down through two functions that call each other.
void SBTest::SetUp()
{
    StrHandleTableInit();
}

void SBTest::TearDown()
{
    SBFileCacheClear();
    StrHandleTableShutdown();
}

SParsed SBParseText(std::string_view text)
{
    SParsed parsed;
    CSBParser parser;
    parsed.bOk = parser.Parse(parsed.root, text.data(), text.size(), nullptr);
    return parsed;
}

namespace
{
std::string TextOf(uint32_t id)
{
    if (StrHandleIsWide(id))
        return "W\"" + platform::Utf16ToUtf8(StrHandleGetWString(id)) + "\"";
    return "\"" + StrHandleGetString(id) + "\"";
}

void DumpChildren(const SSBNodeData* pNode, std::string& out);

void DumpNode(const SSBNodeData* pNode, std::string& out)
{
    // An anonymous node has key 0 and gets an empty text, so a block without a key is written as
    // "[...]".
    const std::string key = pNode->hKey ? StrHandleGetString(pNode->hKey) : "";
    switch (pNode->uKind)
    {
    case SB_KIND_NUMBER:
        out += std::to_string(static_cast<int32_t>(pNode->uValue));
        break;
    case SB_KIND_TEXT:
        out += TextOf(pNode->uValue);
        break;
    case SB_KIND_KEYED_NUMBER:
        out += key + "=" + std::to_string(static_cast<int32_t>(pNode->uValue));
        break;
    case SB_KIND_KEYED_TEXT:
        out += key + "=" + TextOf(pNode->uValue);
        break;
    case SB_KIND_BLOCK:
        out += key + "[";
        DumpChildren(pNode, out);
        out += "]";
        // A block has already written its children in brackets; going on would write them again in
        // braces.
        return;
    default:
        out += "?";
        break;
    }
    // Reached by nodes other than blocks: a key that took entries before its value, such as
    // A=2{B=1}.
    if (pNode->pFirstChild)
    {
        out += "{";
        DumpChildren(pNode, out);
        out += "}";
    }
}

void DumpChildren(const SSBNodeData* pNode, std::string& out)
{
    for (const SSBNodeData* pChild = pNode->pFirstChild; pChild; pChild = pChild->pNext)
    {
        // The blank goes before each entry but the first, so the line neither begins nor ends with
        // one.
        if (pChild != pNode->pFirstChild)
            out += " ";
        DumpNode(pChild, out);
    }
}
} // namespace

std::string SBDump(const CSBNode& node)
{
    std::string out;
    // The node's own key and value are not written, and an empty node gives an empty text.
    if (node.GetData())
        DumpChildren(node.GetData(), out);
    return out;
}

std::string SBUtf16File(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
    {
        // The low byte goes first: 0x4E2D becomes 2D 4E.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}
