// Printing the campaign's rules as the rule evaluator reads them.
#pragma once

#include <ostream>
#include <string>

/// Loads the definitions file (inside the data folder, as "SVC_DEFS" names it), reads the seven rule file
/// names under their keys at the root of the definition node file (inside the data folder) and runs the
/// rule evaluator's Init with them. Prints every rule record in member order and "rules: loaded", or the
/// failing file and section on `err`; false on any failure.
bool DumpCampaignRules(const std::string& dataFolder, const std::string& file, const std::string& node,
                       std::ostream& out, std::ostream& err);
