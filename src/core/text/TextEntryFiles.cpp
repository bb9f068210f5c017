// Reading file lists and entries of text and key files.
#include "core/text/TextEntryFiles.h"

#include "core/sb/SBNode.h"

// Picks file names and key-text pairs out of parsed nodes, answering null or false where the
// expected shape is absent.
const char* ListedFileName(const CSBNode& child)
{
    return child.GetChild("FILE").GetText(nullptr);
}

bool ReadEntryPair(const CSBNode& entry, StrHandle& key, StrHandle& text)
{
    if (entry.IsEmpty() || entry.GetData()->uKind != SB_KIND_BLOCK)
        return false;
    const CSBNode first = entry.GetChildAt(0);
    if (first.IsEmpty() || first.GetData()->uKind != SB_KIND_KEYED_TEXT)
        return false;
    // Both outputs are set before the test, so a false result can still carry a key, which
    // KeyBindingLoadEntries uses.
    key = first.GetKeyHandle();
    text = first.GetValueHandle();
    return key && text;
}

#include "platform/Safeguards.h"
