// The list of mounted packs: mounting the data packs of the install folder and opening entries by name.
#pragma once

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
/// read on demand; deflated ones are inflated whole and checked against their size and CRC-32.
CStream* OpenInPacks(std::string_view name);
bool ExistsInPacks(std::string_view name);
