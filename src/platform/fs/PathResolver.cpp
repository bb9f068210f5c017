// Case-insensitive path resolution over cached, case-folded folder listings.
#include "platform/fs/PathResolver.h"

#include "platform/CodePage.h"
#include "platform/fs/CaseFold.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform
{
namespace
{
namespace fs = std::filesystem;

// Turns game paths into host paths by looking up each component in a cached listing of its folder.
// ResolveLocked walks the path and FindInFolder supplies the on-disk spelling, reading a folder on
// first use and again when a miss coincides with a changed folder time. A second cache remembers
// whole paths known to be absent, and it is emptied whenever a listing is added, refreshed or
// dropped. One mutex guards both caches; the public functions take it and the helpers rely on it
// being held.
struct SListing
{
    fs::file_time_type mtime;
    std::unordered_set<std::string> exact;
    std::unordered_map<std::string, std::string> folded; ///< folded name -> on-disk name, first in byte order
};

std::mutex g_mutex;
std::unordered_map<std::string, SListing> g_listings; ///< keyed by the host folder as ResolvePath built it
/// Game paths that the listings lack, valid while no listing has been read, refreshed or dropped since.
std::unordered_set<std::string> g_lacking;

fs::path FolderToRead(const fs::path& folder)
{
    return folder.empty() ? fs::path(".") : folder;
}

std::optional<SListing> ReadListing(const fs::path& folder)
{
    std::error_code error;
    SListing listing;
    // Taken before the names are read, so a change during the reading leaves an older time here
    // and a later miss can notice it.
    listing.mtime = fs::last_write_time(folder, error);
    if (error)
        return std::nullopt;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    if (error)
        return std::nullopt;
    // emplace keeps the first name for a folded key, so sorting makes the choice stable: of "Foo"
    // and "foo", "Foo" wins.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        listing.folded.emplace(FoldCaseUtf8(name), name);
        listing.exact.insert(name);
    }
    return listing;
}

std::optional<std::string> FindInListing(const SListing& listing, const std::string& name)
{
    // An exact spelling wins over the folded one, so files that differ only in case can each be
    // reached.
    if (listing.exact.count(name))
        return name;
    const auto it = listing.folded.find(FoldCaseUtf8(name));
    if (it != listing.folded.end())
        return it->second;
    return std::nullopt;
}

// The on-disk spelling of one name in a folder; the caller holds g_mutex.
std::optional<std::string> FindInFolder(const fs::path& folder, const std::string& name, bool recheckMisses)
{
    const fs::path readable = FolderToRead(folder);
    auto it = g_listings.find(readable.string());
    if (it == g_listings.end())
    {
        std::optional<SListing> listing = ReadListing(readable);
        if (!listing)
        {
            // A folder we may search but not list still answers for the exact name.
            std::error_code error;
            if (fs::exists(readable / name, error))
                return name;
            return std::nullopt;
        }
        it = g_listings.emplace(readable.string(), std::move(*listing)).first;
        // A path remembered as absent might be found through the new listing.
        g_lacking.clear();
    }
    if (auto found = FindInListing(it->second, name))
        return found;
    if (!recheckMisses)
        return std::nullopt;

    std::error_code error;
    const fs::file_time_type now = fs::last_write_time(readable, error);
    // An unchanged folder time means no entry was seen to come or go, so the miss stands without
    // another read.
    if (error || now == it->second.mtime)
        return std::nullopt;
    g_lacking.clear();
    std::optional<SListing> fresh = ReadListing(readable);
    if (!fresh)
    {
        // The old listing is known to be out of date; without it the next lookup reads the folder
        // afresh.
        g_listings.erase(it);
        return std::nullopt;
    }
    it->second = std::move(*fresh);
    return FindInListing(it->second, name);
}
} // namespace

namespace
{
// The caller holds g_mutex.
fs::path ResolveLocked(std::string_view gamePath, bool* found, bool recheckMisses)
{
    const std::string utf8 = AnsiToUtf8(gamePath);
    fs::path result;
    if (!utf8.empty() && (utf8.front() == '/' || utf8.front() == '\\'))
        result = "/";

    bool missing = false;
    size_t start = 0;
    // The bound includes the size, so "a/" ends with an empty component, which is skipped; start
    // then passes the size and the loop stops.
    while (start <= utf8.size())
    {
        size_t end = utf8.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = utf8.size();
        const std::string component = utf8.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        // Nothing can be looked up below a missing component, and ".." does not clear the flag.
        if (component == ".." || missing)
        {
            result /= component;
            continue;
        }
        if (std::optional<std::string> onDisk = FindInFolder(result, component, recheckMisses))
            result /= *onDisk;
        else
        {
            missing = true;
            result /= component;
        }
    }
    if (found)
        *found = !missing;
    return result;
}
} // namespace

fs::path ResolvePath(std::string_view gamePath, bool* found, bool recheckMisses)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return ResolveLocked(gamePath, found, recheckMisses);
}

bool CachedListingsLack(std::string_view gamePath)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_lacking.count(std::string(gamePath)) != 0)
        return true;
    bool found = false;
    // Calls the locked helper because ResolvePath would take the non-recursive mutex a second
    // time.
    ResolveLocked(gamePath, &found, false);
    if (found)
        return false;
    // Resolving may have read a listing, which empties the set: the answer goes in afterwards.
    g_lacking.emplace(gamePath);
    return true;
}

void InvalidateFolderListing(const fs::path& folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Uses the same key as FindInFolder, including "." for an empty path, so the folder must be
    // spelled as ResolvePath builds it.
    g_listings.erase(FolderToRead(folder).string());
    g_lacking.clear();
}

void InvalidatePathCache()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listings.clear();
    g_lacking.clear();
}
} // namespace platform

#include "platform/Safeguards.h"
