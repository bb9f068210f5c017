// The campaign screens' colour-block reader.
#include "campaign_screens/panels/ReadColorRGB.h"

#include "core/sb/SBNode.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Packs the channels after clamping, so an outsized number cannot spill into the neighbouring
// byte: over 0x80FFFFFF, R 300, G 16 and B -5 give 0x80FF1000.
uint32_t Byte(const CSBNode& block, const char* pszKey)
{
    return static_cast<uint32_t>(std::clamp(block.GetChild(pszKey).GetInt(0), 0, 255));
}
} // namespace

bool ReadColorRGB(const CSBNode& node, const char* pszKey, uint32_t& uColor)
{
    const CSBNode block = node.GetChild(pszKey);
    if (block.IsEmpty())
        return false;
    uColor = (uColor & 0xFF000000u) | (Byte(block, "R") << 16) | (Byte(block, "G") << 8) | Byte(block, "B");
    return true;
}
