// Which file names taken from data may be opened: relative names that stay inside the data tree.
#pragma once

#include <string_view>

/// False for an empty name, an absolute path, a drive letter or stream name (":"), and any ".." part.
bool SBIsSafeFileName(std::string_view name);
