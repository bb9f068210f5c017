// Key bindings: action names mapped to a virtual-key code and modifier keys, loaded by each game mode.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CSBNode;

struct SKeyBinding
{
    StrHandle m_Action;    ///< 0 when the name was taken as a key name
    uint32_t m_uKey = 256; ///< virtual-key code; 256 is no key
    uint32_t m_uModifiers = 0;
};

bool KeyBindingTableInit();
/// With bClear, empties the table first. Loads the files named by "FILE" texts of the node's children, in
/// order, and stops at the first that cannot be read or names an unknown key; true when all went well.
bool KeyBindingLoadFileList(const CSBNode& list, bool bClear);
/// Appends the bindings of the node's "ENTRADAS"; an action bound twice keeps its first binding. False
/// without "ENTRADAS" or when some key name is unknown (the other entries are bound all the same).
bool KeyBindingLoadEntries(const CSBNode& node, bool bClear);
/// The binding of the action; a name that no action holds is taken as a key name, without modifiers.
SKeyBinding KeyBindingGet(StrHandle action);
void KeyBindingTableClear();
void KeyBindingTableShutdown();
/// The modifier bits named by the node's "MKEYS" texts; other texts add nothing.
uint32_t ModifierMaskFromList(const CSBNode& node);
