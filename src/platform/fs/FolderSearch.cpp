// Wildcard folder listing.
#include "platform/fs/FolderSearch.h"

#include "platform/CodePage.h"
#include "platform/fs/CaseFold.h"
#include "platform/fs/PathResolver.h"

#include <algorithm>
#include <filesystem>

namespace platform
{
namespace
{
// Lists a folder's entries whose names match a wildcard pattern. Each on-disk name is converted to
// Windows-1252, then pattern and name are widened and case-folded before this matcher compares
// them unit by unit. Matches are collected and sorted apart, and reach the caller's list only once
// the whole folder has been read.
bool MatchFolded(std::u16string_view pattern, std::u16string_view name)
{
    // Greedy match with one backtrack point for the last "*": linear enough for file names.
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::u16string_view::npos;
    size_t starN = 0;
    // On a mismatch the last star takes one more character: with "*ab" and "aab", the second "a"
    // fails against "b", so matching restarts at name index 1 and succeeds.
    while (n < name.size())
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n]))
            ++p, ++n;
        else if (p < pattern.size() && pattern[p] == u'*')
            starP = p++, starN = n;
        else if (starP != std::u16string_view::npos)
            p = starP + 1, n = ++starN;
        else
            return false;
    // Leftover stars match an empty run, so "save*" accepts "save".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::u16string Folded(std::string_view ansi)
{
    std::u16string wide = AnsiToWide(ansi);
    for (char16_t& c : wide)
        c = FoldCase(c);
    return wide;
}
} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    // Taken literally the pattern would demand a dot and miss names such as "README".
    if (pattern == "*.*")
        pattern = "*";
    return MatchFolded(Folded(pattern), Folded(name));
}

bool ListFolder(std::string_view gameFolder, std::string_view pattern, std::vector<SFolderEntry>& out)
{
    namespace fs = std::filesystem;
    const fs::path folder = ResolvePath(gameFolder);
    std::error_code error;
    const fs::path readable = folder.empty() ? fs::path(".") : folder;
    // A missing folder sets no error and yields true; a failed query yields false.
    if (!fs::exists(readable, error))
        return !error;
    std::vector<SFolderEntry> found;
    for (fs::directory_iterator it(readable, error), end; !error && it != end; it.increment(error))
    {
        SFolderEntry entry;
        entry.sName = Utf8ToAnsi(it->path().filename().string());
        if (!WildcardMatch(pattern, entry.sName))
            continue;
        // A separate error keeps one unreadable entry from ending the listing; it is listed as a
        // non-folder.
        std::error_code kindError;
        entry.bFolder = it->is_directory(kindError);
        found.push_back(std::move(entry));
    }
    if (error)
        return false;
    // Byte order puts "B" before "a".
    std::sort(found.begin(), found.end(),
              [](const SFolderEntry& a, const SFolderEntry& b) { return a.sName < b.sName; });
    out.insert(out.end(), found.begin(), found.end());
    return true;
}
} // namespace platform

#include "platform/Safeguards.h"
