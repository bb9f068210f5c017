// The campaignstate tool's work: a new campaign built from a data folder's definitions, printed one line per
// player, country, province, army, fleet, heir and relation cell that differs from a new one; on demand, a
// conflict between two players in a province set as the battle scenario.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct SNewCampaignOptions
{
    std::string dataFolder;
    std::string humanCountry; ///< the country definition of the local human player; empty: none
    uint32_t uSeed = 1;       ///< of the C runtime sequence that draws the identifiers
    /// --conflict: the province and the attacking and defending countries' definitions; empty: none.
    std::string conflictProvince;
    std::string conflictAttacker;
    std::string conflictDefender;
    /// --out: the new campaign is saved to this file instead of printed; empty: printed.
    std::string outFile;
    /// --date: the save header's day, month, year, hour, minute, second; empty: the local time.
    std::vector<int32_t> date;

};

/// The definitions file read from the data folder.
inline constexpr const char* kCampaignDefinitionsFile = "campaign/definitions.dat";

/// Loads the definitions, builds the campaign and prints it to out; faults go to err as "file:line:
/// message" and give false. Needs the string table.
bool PrintNewCampaign(const SNewCampaignOptions& options, std::ostream& out, std::ostream& err);
/// The same campaign, then the map service's live provinces over it printed instead of the state.
bool PrintNewCampaignMap(const SNewCampaignOptions& options, std::ostream& out, std::ostream& err);
