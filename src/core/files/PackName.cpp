// Pack name normalisation and the containment test for names from data.
#include "core/files/PackName.h"

// Brings names to one spelling for comparison and tests whether a name stays below its folder.
// NormalisePackName folds case through PackNameUpper but keeps a leading separator and ".."
// components, so IsInsideDataTree has to judge the result separately.
unsigned char PackNameUpper(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    switch (c)
    {
    case 0xE1:
    case 0xE9:
    case 0xED:
    case 0xF1:
    case 0xF3:
    case 0xFA:
    case 0xFC:
        return static_cast<unsigned char>(c - 0x20);
    default:
        return c;
    }
}

bool NormalisePackName(std::string_view name, std::string& out)
{
    while (!name.empty() && name.front() == '"')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == '"')
        name.remove_suffix(1);
    out.clear();
    bool lastWasSeparator = false;
    for (char c : name)
    {
        const bool separator = c == '/' || c == '\\';
        if (separator && lastWasSeparator)
            continue;
        lastWasSeparator = separator;
        // Tested before appending, so 255 characters pass and a 256th fails; separators dropped
        // from a run do not count.
        if (out.size() == kPackNameMax)
            return false;
        out += separator ? '/' : static_cast<char>(PackNameUpper(static_cast<unsigned char>(c)));
    }
    return true;
}

bool IsInsideDataTree(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    size_t start = 0;
    // Compares whole components: "a/../b" fails while "a..b" passes. At start == name.size() the
    // component is empty, which is harmless.
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

#include "platform/Safeguards.h"
