// The list of mounted packs: mounting the data packs of the install folder and opening entries by name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CStream;

/// Adds the install folder as a search path (an empty folder: the current folder) and mounts DATA.PAK,
/// DATA1.PAK, DATA2.PAK ... until one is missing or unreadable. True however many were mounted.
bool MountDataPacks(std::string_view installFolder);
/// Mounts a pack named relative to search path 0; true if it is mounted now (already mounted counts).
bool MountPack(std::string_view name);
bool IsPackMounted(std::string_view name);
/// Destroys every mounted pack (streams still reading one keep it alive until they are released).
void UnmountPacks();

/// A stream over the entry of the latest-mounted pack that can open the name, or null. Stored entries are
/// read on demand, checked against their CRC-32 once a mount before their first byte is served (a damaged
/// one reads as empty); deflated ones are inflated whole and checked against their size and CRC-32.
CStream* OpenInPacks(std::string_view name);
bool ExistsInPacks(std::string_view name);

/// A name looked up in the mounted packs' indexes once, in memory: the latest pack that holds it.
struct SPackLookup
{
    std::string_view sName; ///< as the caller gave it (not owned)
    std::string sKey;       ///< the normalised name
    size_t uPack = 0;       ///< mount position of the pack that holds it, when found
    bool bFound = false;
};
/// Fills the lookup; false when no mounted pack holds the name.
bool FindInPacks(std::string_view name, SPackLookup& lookup);
/// OpenInPacks for a name already looked up (its text still alive); null when it was not found.
CStream* OpenInPacks(const SPackLookup& lookup);
