// Parameter reading for the game-mode procs: kinds are checked before values are used.
#include "app/procs/ModeParams.h"

#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <cstdio>

namespace
{
// Reads typed values from script nodes and formats mode codes for the log. Both readers store the
// fallback first, then accept an absent key as success and report failure only for a value of the
// wrong kind.
void LogWrongKind(std::string_view owner, const char* key, const char* expected)
{
    platform::LogLine(std::string(owner) + ": " + key + " is not " + expected + "; ignored");
}
} // namespace

std::string ModeCodeText(uint32_t uCode)
{
    const std::string text = FourCCToString(uCode);
    for (const char c : text)
    {
        // One unprintable character switches the whole code to hexadecimal, so code 1 is logged as
        // 0x00000001.
        if (c < 0x20 || c > 0x7E)
        {
            char szHex[16];
            std::snprintf(szHex, sizeof(szHex), "0x%08X", static_cast<unsigned>(uCode));
            return szHex;
        }
    }
    return "'" + text + "'";
}

bool ReadTextParam(const CSBNode& params, const char* key, StrHandle& hOut, std::string_view owner)
{
    // Cleared before any check, so no return path leaves the caller's previous text in place.
    StrHandleClear(hOut);
    const CSBNode value = params.GetChild(key);
    if (value.IsEmpty())
        return true;
    if (!SBIsTextKind(value.GetData()->uKind))
    {
        LogWrongKind(owner, key, "a text");
        return false;
    }
    hOut = value.GetValueHandle();
    return true;
}

bool ReadIntParam(const CSBNode& params, const char* key, int32_t iDefault, int32_t& iOut,
                  std::string_view owner)
{
    iOut = iDefault;
    const CSBNode value = params.GetChild(key);
    if (value.IsEmpty())
        return true;
    // IsEmpty has been ruled out above, so the node's data can be read for its kind.
    if (value.GetData()->uKind != SB_KIND_KEYED_NUMBER)
    {
        LogWrongKind(owner, key, "a number");
        return false;
    }
    iOut = value.GetInt(iDefault);
    return true;
}

#include "platform/Safeguards.h"
