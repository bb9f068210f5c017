// campaignstate map --window: the whole game started in a window, a new campaign entered as the main menu
// enters one, and its map shown as the map screen shows it when a turn starts; a screenshot when asked.
#pragma once

#include <iosfwd>
#include <string>

/// The game run from the data folder (its working folder) with the country's player as the local human
/// (none for an empty name). With a file, the picture is written once the map has settled and the game
/// ends; without one the window stays until it is closed. The exit code: 0, or 1 with a line on err.
int ShowCampaignMapWindow(const std::string& dataFolder, const std::string& humanCountry,
                          const std::string& screenshotFile, std::ostream& out, std::ostream& err);
