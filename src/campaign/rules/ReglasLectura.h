// Reading rule files: values that are only taken when the node has the expected kind, sections that are
// only blocks, and file names that stay inside the data tree.
#pragma once

#include "core/sb/SBNode.h"

#include <cstdint>
#include <string>

/// The block under the key; an empty node when the key is missing or holds a plain value.
CSBNode RuleSection(const CSBNode& parent, const char* pszKey);
/// The number under the key read as a float; the default when it is missing or not a number.
float ReadRuleFloat(const CSBNode& parent, const char* pszKey, float fDefault);
/// The same as a signed integer.
int32_t ReadRuleInt(const CSBNode& parent, const char* pszKey, int32_t iDefault);
/// The same for an unsigned field: a negative number reads 0, never a huge count.
uint32_t ReadRuleUnsigned(const CSBNode& parent, const char* pszKey, uint32_t uDefault);
/// The text under the key; empty when it is missing or not a text.
std::string ReadRuleText(const CSBNode& parent, const char* pszKey);
/// A number node's value as an unsigned count (negative reads 0), or the default for any other node.
uint32_t RuleNodeUnsigned(const CSBNode& node, uint32_t uDefault);
/// A number node's value as a float, or the default for any other node.
float RuleNodeFloat(const CSBNode& node, float fDefault);
/// A text node's text; empty for any other node.
std::string RuleNodeText(const CSBNode& node);

/// Loads the rule file through the search paths. False for an empty name, a name that would leave the
/// data tree (absolute, a drive, a ".." folder), or a file that is missing or does not parse.
bool LoadRuleFile(const StrHandle& hFile, CSBNode& root);
