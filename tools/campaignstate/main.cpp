// campaignstate: builds a new campaign from the campaign definitions of a data folder and prints it.
#include "CampaignStatePrinter.h"

#include "core/strings/StrHandle.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string_view>

namespace
{
constexpr const char* kUsage =
    "usage: campaignstate new DATA [--human COUNTRY] [--seed N] [--conflict PROVINCE ATTACKER DEFENDER]\n"
    "\n"
    "new  loads the campaign definitions (campaign/definitions.dat) from the data folder DATA, builds a new\n"
    "     campaign from them as the campaign start-up does (provinces, countries, players with their\n"
    "     starting buildings, battalions, armies and fleets, one side per player, the relation matrix and\n"
    "     the quests) and prints one line per player, country, province (owner, buildings, garrison and\n"
    "     groups), army, fleet and heir, the relation matrix's size and each relation cell that differs\n"
    "     from a new one. --human makes the player of the country definition COUNTRY the\n"
    "     local human player (every other player is a computer player); --seed sets the C runtime\n"
    "     sequence that draws the identifiers (default 1), so the same seed prints the same lines.\n"
    "     --conflict queues a conflict in the province PROVINCE between the players of the country\n"
    "     definitions ATTACKER and DEFENDER, made of their armies (fleets at sea) in the province and its\n"
    "     garrison, sets the battle scenario from it and prints its players, groups, unit sets and start\n"
    "     records.\n"
    "     Faults are printed as 'file:line: message' and exit with 1.\n";

bool ParseSeed(std::string_view text, uint32_t& uSeed)
{
    const auto [pEnd, error] = std::from_chars(text.data(), text.data() + text.size(), uSeed);
    return error == std::errc() && pEnd == text.data() + text.size() && !text.empty();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::cout << kUsage;
        return 0;
    }
    SNewCampaignOptions options;
    bool bOk = argc >= 3 && std::strcmp(argv[1], "new") == 0 && argv[2][0] != '\0';
    bool bHuman = false;
    bool bSeed = false;
    bool bConflict = false;
    for (int i = 3; bOk && i < argc;)
    {
        const std::string_view option = argv[i];
        if (option == "--conflict" && !bConflict && i + 3 < argc)
        {
            options.conflictProvince = argv[i + 1];
            options.conflictAttacker = argv[i + 2];
            options.conflictDefender = argv[i + 3];
            bConflict = bOk = !options.conflictProvince.empty() && !options.conflictAttacker.empty() &&
                              !options.conflictDefender.empty();
            i += 4;
            continue;
        }
        bOk = i + 1 < argc;
        if (bOk && option == "--human" && !bHuman)
        {
            options.humanCountry = argv[i + 1];
            bHuman = bOk = !options.humanCountry.empty();
        }
        else if (bOk && option == "--seed" && !bSeed)
            bSeed = bOk = ParseSeed(argv[i + 1], options.uSeed);
        else
            bOk = false;
        i += 2;
    }
    if (!bOk)
    {
        std::cerr << kUsage;
        return 2;
    }
    options.dataFolder = argv[2];
    StrHandleTableInit();
    const bool bPrinted = PrintNewCampaign(options, std::cout, std::cerr);
    StrHandleTableShutdown();
    return bPrinted ? 0 : 1;
}

#include "platform/Safeguards.h"
