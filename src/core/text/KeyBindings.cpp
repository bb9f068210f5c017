// The key-binding table.
#include "core/text/KeyBindings.h"

#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"
#include "core/sb/SBNode.h"
#include "core/text/KeyNames.h"
#include "core/text/TextEntryFiles.h"

#include <cstring>

namespace
{
// Keeps action bindings in a pooled list and finds them through an index keyed by the action's
// handle id. The loaders append every binding they accept, repeats included, while the index
// points at the first one of an action. The index holds bare pointers into list nodes and the
// nodes own their action handles, so clearing removes the index entry, releases the handle and
// only then empties the list. Loading needs KeyBindingTableInit first; a lookup without it just
// reads the name as a key name.
struct SBinding
{
    StrHandleId hAction; ///< owned
    uint32_t uKey;
    uint32_t uModifiers;
};

struct SKeyTable
{
    CIdTrie index; ///< action name to its first binding
    CPoolList<SBinding> bindings;
    bool bInit = false;
};

SKeyTable g_keys;

/// The code of a key name; false when the key-name table does not hold the name.
bool LookUpKeyName(const char* name, uint32_t& code)
{
    code = KeyCodeFromName(name);
    // kKeyInvalid is both the "not found" answer and the code of "KEY_INVALID", so the text itself
    // decides: "KEY_INVALID" gives 256 and true, an unknown name 256 and false.
    return code != kKeyInvalid || (name != nullptr && std::strcmp(name, KeyNameFromCode(kKeyInvalid)) == 0);
}
} // namespace

bool KeyBindingTableInit()
{
    if (!g_keys.bInit)
    {
        g_keys.index.Init();
        g_keys.bindings.Init(20, 10);
        g_keys.bInit = true;
    }
    return true;
}

bool KeyBindingLoadFileList(const CSBNode& list, bool bClear)
{
    if (bClear)
        KeyBindingTableClear();
    const uint32_t count = list.GetCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const char* name = ListedFileName(list.GetChildAt(i));
        if (name == nullptr)
            continue;
        CSBNode root;
        // Passes false so that each file adds to the ones before it; clearing has been done once
        // above.
        if (!root.LoadFile(StrHandle(name)) || !KeyBindingLoadEntries(root, false))
            return false;
    }
    return true;
}

bool KeyBindingLoadEntries(const CSBNode& node, bool bClear)
{
    const CSBNode entries = node.GetChild("ENTRADAS");
    if (!g_keys.bInit || entries.IsEmpty())
        return false;
    // Comes after the checks, so a node without "ENTRADAS" leaves the old bindings in place.
    if (bClear)
        KeyBindingTableClear();
    bool bAllKnown = true;
    const uint32_t count = entries.GetCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const CSBNode entry = entries.GetChildAt(i);
        StrHandle action;
        StrHandle keyName;
        uint32_t code = kKeyInvalid;
        if (!ReadEntryPair(entry, action, keyName) || !LookUpKeyName(keyName.Text(), code))
        {
            // An entry with an action but no known key is still stored, with code 256, so
            // KeyBindingGet finds it and does not try the action as a key name.
            bAllKnown = false;
            if (!action)
                continue; // nothing to bind without an action name
        }
        auto* pNode = g_keys.bindings.PushBack();
        if (pNode == nullptr)
            return false;
        // The first binding of an action stays the one that is found.
        if (g_keys.index.Find(action.Id()) == nullptr)
            g_keys.index.Insert(action.Id(), &pNode->m_data, false);
        // Detach hands the action's reference to the list node, so the index calls above must read
        // its id first.
        pNode->m_data = {action.Detach(), code, ModifierMaskFromList(entry)};
    }
    return bAllKnown;
}

SKeyBinding KeyBindingGet(StrHandle action)
{
    SKeyBinding binding;
    const auto* pBinding =
        g_keys.bInit ? static_cast<const SBinding*>(g_keys.index.Find(action.Id())) : nullptr;
    if (pBinding != nullptr)
    {
        binding.m_Action = std::move(action);
        binding.m_uKey = pBinding->uKey;
        binding.m_uModifiers = pBinding->uModifiers;
    }
    else
    {
        binding.m_uKey = action ? KeyCodeFromName(action.Text()) : kKeyInvalid;
    }
    return binding;
}

void KeyBindingTableClear()
{
    for (auto* pNode = g_keys.bindings.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        // Must precede the release: the index is keyed by the identifier, which may name another
        // text once released.
        g_keys.index.Remove(pNode->m_data.hAction);
        StrHandleRelease(pNode->m_data.hAction);
    }
    g_keys.bindings.Clear();
}

void KeyBindingTableShutdown()
{
    // Needs both containers alive, so it runs before they are destroyed.
    KeyBindingTableClear();
    g_keys.index.Destroy();
    g_keys.bindings.Destroy();
    g_keys.bInit = false;
}

uint32_t ModifierMaskFromList(const CSBNode& node)
{
    const CSBNode list = node.GetChild("MKEYS");
    uint32_t mask = 0;
    const uint32_t count = list.GetCount();
    // "L_CTRL" with "R_SHIFT" gives 4 | 16 = 20; naming both Shift keys still gives 16.
    for (uint32_t i = 0; i < count; ++i)
        mask |= ModifierBitFromName(list.GetChildAt(i).GetText(nullptr));
    return mask;
}

#include "platform/Safeguards.h"
