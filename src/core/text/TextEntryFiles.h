// What text and key files share: lists of files and "ENTRADAS" entries whose first child is a keyed text.
#pragma once

#include "core/strings/StrHandle.h"

class CSBNode;

/// The file named by the child's "FILE" text, or null.
const char* ListedFileName(const CSBNode& child);
/// The key and text of an entry: a block whose first child is a keyed text. False for any other entry.
bool ReadEntryPair(const CSBNode& entry, StrHandle& key, StrHandle& text);
