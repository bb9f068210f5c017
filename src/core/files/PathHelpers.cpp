// Path and folder helpers over the platform's folder search.
#include "core/files/PathHelpers.h"

#include "platform/fs/FolderSearch.h"
#include "platform/fs/HostFile.h"

namespace
{
// Splits paths into folder components, creates folder chains and lists folder contents through the
// platform layer. CreateDirectoryPath builds on SplitPath, and a recursive ListFiles takes its
// folders from ListSubfolders. Folder and prefix strings are joined to names as they are, so
// callers pass them with their trailing separator.
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}
} // namespace

bool SplitPath(std::string_view path, std::vector<std::string>* components)
{
    if (path.empty() || !components)
        return false;
    size_t previous = 0; // one past the previous separator
    bool havePrevious = false;
    size_t at = 0;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        at = 2; // a network path: the server name keeps the two backslashes
    else if (IsSeparator(path[0]))
    {
        components->emplace_back(1, path[0]);
        previous = 1;
        havePrevious = true;
        at = 1;
    }
    for (; at < path.size(); ++at)
    {
        if (!IsSeparator(path[at]))
            continue;
        // A separator straight after another would give a component of its own, so it is dropped:
        // "a\\\\b\\" gives "a\\" and "b\\".
        if (!(havePrevious && previous == at))
            components->emplace_back(path.substr(previous, at + 1 - previous));
        previous = at + 1;
        havePrevious = true;
    }
    // Text after the last separator is taken as a file name and not appended.
    return true;
}

void CreateDirectoryPath(std::string_view path)
{
    std::string full(path);
    // Without a closing separator SplitPath would leave out the last folder.
    if (full.empty() || !IsSeparator(full.back()))
        full += '\\';
    std::vector<std::string> components;
    if (!SplitPath(full, &components))
        return;
    std::string prefix;
    for (const std::string& component : components)
    {
        // Parents come first: "C:\\a\\b" asks for "C:\\", then "C:\\a\\", then "C:\\a\\b\\".
        prefix += component;
        platform::CreateFolder(prefix);
    }
}

bool ListSubfolders(std::string_view folder, std::string_view pattern, std::vector<std::string>& out,
                    bool recursive)
{
    std::vector<platform::SFolderEntry> entries;
    bool ok = platform::ListFolder(folder, pattern, entries);
    for (const platform::SFolderEntry& entry : entries)
    {
        // Also passes over "." and "..", which would make the recursion circle.
        if (!entry.bFolder || entry.sName.empty() || entry.sName.front() == '.')
            continue;
        std::string path = std::string(folder) + entry.sName + "\\";
        out.push_back(path);
        // The pattern applies at each level, so a folder that does not match is not searched for
        // matching ones below it.
        if (recursive && !ListSubfolders(path, pattern, out, true))
            ok = false;
    }
    return ok;
}

bool ListFiles(std::string_view folder, std::string_view prefix, std::string_view pattern,
               std::vector<std::pair<std::string, std::string>>& out, bool recursive)
{
    std::vector<platform::SFolderEntry> entries;
    bool ok = platform::ListFolder(folder, pattern, entries);
    for (const platform::SFolderEntry& entry : entries)
        if (!entry.bFolder)
            out.emplace_back(std::string(folder) + entry.sName, std::string(prefix) + entry.sName);
    if (!recursive)
        return ok;
    std::vector<std::string> subfolders;
    // Uses "*.*" because the caller's pattern is meant for files; "*.sav" would filter out the
    // folders themselves.
    if (!ListSubfolders(folder, "*.*", subfolders, true))
        ok = false;
    for (const std::string& subfolder : subfolders)
    {
        // Each subfolder path begins with folder, so cutting that length leaves the relative part:
        // "C:\\g\\a\\b\\" under "C:\\g\\" gives "a\\b\\".
        const std::string relative = subfolder.substr(folder.size());
        // Not recursive, since the list already holds the folders of all depths and their files
        // would be added twice.
        if (!ListFiles(subfolder, std::string(prefix) + relative, pattern, out, false))
            ok = false;
    }
    return ok;
}

#include "platform/Safeguards.h"
