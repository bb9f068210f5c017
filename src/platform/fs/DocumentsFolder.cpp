// The documents folder from the environment, or the one a test set.
#include "platform/fs/DocumentsFolder.h"

#include "platform/CodePage.h"

#include <cstdlib>

namespace platform
{
namespace
{
// Holds the folder that takes precedence over the environment; the lookup tries it first, then the
// two variables, and converts the result to a game path.
std::filesystem::path g_override;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}
} // namespace

bool GetDocumentsFolder(std::string& ansiPath)
{
    std::string utf8 = g_override.string();
    if (utf8.empty())
        utf8 = Environment("XDG_DOCUMENTS_DIR");
    if (utf8.empty())
    {
        const std::string home = Environment("HOME");
        // Returning here leaves ansiPath unchanged.
        if (home.empty())
            return false;
        utf8 = home + "/Documents";
    }
    // Stops at one character so that the root "/" survives.
    while (utf8.size() > 1 && utf8.back() == '/')
        utf8.pop_back();
    ansiPath = Utf8ToAnsi(utf8);
    return true;
}

void SetDocumentsFolder(const std::filesystem::path& folder)
{
    g_override = folder;
}
} // namespace platform

#include "platform/Safeguards.h"
