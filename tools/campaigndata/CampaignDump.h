// Printing a campaign definitions file as the game's loaders read it.
#pragma once

#include <ostream>
#include <string>

/// Loads the file (a name inside the data folder, as "SVC_DEFS" gives it) through the game's definition
/// services and prints the count of each kind and every record. With a balancing file (also inside the data
/// folder) it prints each player's coefficients and scaled costs too. False when the game would not load the
/// definitions, or the balancing file.
bool DumpCampaignDefinitions(const std::string& dataFolder, const std::string& file, std::ostream& out,
                             const std::string& balanceFile = "");
