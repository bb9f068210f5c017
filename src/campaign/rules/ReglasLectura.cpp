/*
 * Reads typed values from rule nodes and falls back to a default when a node is not of the
 * expected kind. The functions that take a parent and a key fetch the child and leave the checking
 * to the node versions or to IsNumber, so a missing key and a wrong kind end alike. Callers load a
 * root with LoadRuleFile, then narrow it with RuleSection.
 */
#include "campaign/rules/ReglasLectura.h"

#include "core/files/PackName.h"

namespace
{
bool IsNumber(const CSBNode& node)
{
    const SSBNodeData* pData = node.GetData();
    return pData != nullptr && (pData->uKind == SB_KIND_NUMBER || pData->uKind == SB_KIND_KEYED_NUMBER);
}
} // namespace

CSBNode RuleSection(const CSBNode& parent, const char* pszKey)
{
    CSBNode child = parent.GetChild(pszKey);
    // Emptiness is tested first because the node's data is dereferenced right after.
    if (child.IsEmpty() || child.GetData()->uKind != SB_KIND_BLOCK)
        return CSBNode();
    return child;
}

float RuleNodeFloat(const CSBNode& node, float fDefault)
{
    return IsNumber(node) ? node.GetFloat(fDefault) : fDefault;
}

float ReadRuleFloat(const CSBNode& parent, const char* pszKey, float fDefault)
{
    return RuleNodeFloat(parent.GetChild(pszKey), fDefault);
}

int32_t ReadRuleInt(const CSBNode& parent, const char* pszKey, int32_t iDefault)
{
    const CSBNode child = parent.GetChild(pszKey);
    return IsNumber(child) ? child.GetInt(iDefault) : iDefault;
}

uint32_t RuleNodeUnsigned(const CSBNode& node, uint32_t uDefault)
{
    if (!IsNumber(node))
        return uDefault;
    // Cast directly, -5 would become 4294967291.
    const int32_t iValue = node.GetInt(0);
    return iValue < 0 ? 0u : static_cast<uint32_t>(iValue);
}

uint32_t ReadRuleUnsigned(const CSBNode& parent, const char* pszKey, uint32_t uDefault)
{
    return RuleNodeUnsigned(parent.GetChild(pszKey), uDefault);
}

std::string RuleNodeText(const CSBNode& node)
{
    const char* pszText = node.GetText(nullptr);
    return pszText != nullptr ? std::string(pszText) : std::string();
}

std::string ReadRuleText(const CSBNode& parent, const char* pszKey)
{
    return RuleNodeText(parent.GetChild(pszKey));
}

bool LoadRuleFile(const StrHandle& hFile, CSBNode& root)
{
    // The path check comes before loading, so a refused name never reaches LoadFile.
    if (!hFile || !IsInsideDataTree(hFile.Text()))
        return false;
    return root.LoadFile(hFile);
}

#include "platform/Safeguards.h"
