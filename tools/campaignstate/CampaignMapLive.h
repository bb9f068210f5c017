// campaignstate map: the whole game started, headless or in a window, a new campaign entered as the main menu
// enters one, and its live map printed or shown as the map screen shows it when a turn starts; an army moved
// and its owner's turn ended on it when asked; a screenshot when asked.
#pragma once

#include <iosfwd>
#include <string>

struct SMapaVivo
{
    std::string dataFolder;
    /// The country whose player is the local human; none when empty.
    std::string humanCountry;
    /// Headless, the provinces are printed; in a window the map stays until closed or pictured.
    bool bVentana = false;
    std::string screenshotFile;
    /// The player (its definition key) whose first army in the province moveFrom moves to moveTo; none when
    /// empty. With bFinTurno the player's turn then ends on the map.
    std::string movePlayer, moveFrom, moveTo;
    bool bFinTurno = false;
};

/// The game run from the data folder (its working folder). The exit code: 0, or 1 with a line on err.
int RunLiveCampaignMap(const SMapaVivo& opciones, std::ostream& out, std::ostream& err);
