// Nation suffixes of sound names and the state names of the battle sound descriptions.
#include "core/sb/SoundNames.h"

#include <cstring>
#include <string>

const char* const kSoundStateNames[kSoundStateCount] = {
    "ANDAR_INICIO", "ANDAR",    "ANDAR_FINAL", "CORRER",  "CARGAR_INICIO",
    "CARGAR",       "REFORMAR", "DISPARAR",    "IMPACTO", "MUERTE",
};

namespace
{
struct SNationSuffix
{
    const char* szPlayerKey;
    const char* szSuffix;
};

constexpr SNationSuffix kNationSuffixes[] = {
    {"JUG_GRAN_BRETANYA", "_INGLATERRA"},
    {"JUG_FRANCIA", "_FRANCIA"},
    {"JUG_AUSTRIA", "_AUSTRIA"},
    {"JUG_PRUSIA", "_PRUSIA"},
    {"JUG_RUSIA", "_RUSIA"},
};
} // namespace

StrHandle NationSoundName(const StrHandle& hSound, const StrHandle& hPlayerKey)
{
    // Player keys are narrow interned texts, so a wide handle matches none of them.
    const char* suffix = "_DEFAULT";
    if (hPlayerKey && !StrHandleIsWide(hPlayerKey.Id()))
    {
        const std::string& key = StrHandleGetString(hPlayerKey.Id());
        for (const SNationSuffix& nation : kNationSuffixes)
        {
            if (key == nation.szPlayerKey)
            {
                suffix = nation.szSuffix;
                break;
            }
        }
    }
    return StrHandle(StrHandleGetString(hSound.Id()) + suffix);
}

int SoundStateIndex(const StrHandle& hName)
{
    const char* text = StrHandleGetText(hName.Id());
    for (int i = 0; i < kSoundStateCount; ++i)
        if (std::strcmp(text, kSoundStateNames[i]) == 0)
            return i;
    return -1;
}

#include "platform/Safeguards.h"
