// Printing a campaign definitions file as the game's loaders read it.
#pragma once

#include <ostream>
#include <string>

/// Loads the file (a name inside the data folder, as "SVC_DEFS" gives it) through the game's definition
/// services and prints the count of each kind and every record. With a balancing file (also inside the data
/// folder) it prints each player's coefficients and scaled costs too. False when the game would not load the
/// definitions, or the balancing file. With a tree file (inside the data folder) it builds the tree's
/// distance tables and prints the tree, the research steps and each player's science costs; false when the
/// tree cannot be read.
bool DumpCampaignDefinitions(const std::string& dataFolder, const std::string& file, std::ostream& out,
                             const std::string& balanceFile = "", const std::string& treeFile = "");
