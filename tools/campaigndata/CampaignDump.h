// Printing a campaign definitions file as the game's loaders read it.
#pragma once

#include <ostream>
#include <string>

/// Loads the file (a name inside the data folder, as "SVC_DEFS" gives it) through the game's definition
/// services and prints the count of each kind and every record. False when the game would not load it.
bool DumpCampaignDefinitions(const std::string& dataFolder, const std::string& file, std::ostream& out);
