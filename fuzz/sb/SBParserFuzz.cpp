// Feeds arbitrary bytes to the definition-file parser and walks whatever tree it leaves.
#include "core/sb/SBParser.h"

#include <cstddef>
#include <cstdint>

namespace
{
// Reads every node through the getters, as callers would, to reach what the parse built.
uint32_t Walk(const CSBNode& node)
{
    uint32_t sum = static_cast<uint32_t>(node.GetInt(0)) + (node.GetBool(false) ? 1 : 0);
    sum += node.GetText("")[0] != 0 ? 1 : 0;
    sum += node.GetTextW(u"")[0] != 0 ? 1 : 0;
    for (const SSBNodeData* pChild = node.GetData()->pFirstChild; pChild; pChild = pChild->pNext)
        sum += pChild->uKind;
    const uint32_t count = node.GetCount();
    for (uint32_t i = 0; i < count && i < 64; ++i)
    {
        const CSBNode child = node.GetChildAt(i);
        sum += Walk(child) + (node.GetChild(child.GetKeyHandle()).IsEmpty() ? 0 : 1);
    }
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StrHandleTableInit();
    {
        CSBNode root;
        CSBParser parser;
        parser.Parse(root, data, size, nullptr);
        volatile uint32_t sink = Walk(root);
        (void)sink;
    }
    StrHandleTableShutdown();
    return 0;
}
