// campaignstate: builds a new campaign from the campaign definitions of a data folder and prints or saves
// it; prints, checks and copies save games.
#include "CampaignMapLive.h"
#include "CampaignSaveFile.h"
#include "CampaignStatePrinter.h"

#include "Screenshot.h"

#include "core/strings/StrHandle.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Turns the command line into one call of the tool's work and its result into an exit code. The
// save commands are tried first; what they do not claim is parsed as new or map, with the options
// gathered in two structs and one flag that stops the parse at the first bad option. For the save
// commands and new, 0 is success and 1 a failure, while arguments that do not fit print the usage
// on the error stream and give 2. The string table is opened around the save commands and again
// around new, but not here for map.
constexpr const char* kUsage =
    "usage: campaignstate new DATA [--human COUNTRY] [--seed N] [--conflict PROVINCE ATTACKER DEFENDER]\n"
    "                         [--out FILE] [--date D M Y h m s]\n"
    "       campaignstate map DATA [--human COUNTRY] [--window [--screenshot FILE]]\n"
    "                         [--move PLAYER FROM TO [--end-turn]]\n"
    "       campaignstate dump FILE\n"
    "       campaignstate header FILE\n"
    "       campaignstate copy IN OUT [--try FILE...] [--date D M Y h m s]\n"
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
    "     --out saves the new campaign to FILE instead of printing it.\n"
    "     Faults are printed as 'file:line: message' and exit with 1.\n"
    "map  starts the game from the data folder DATA, headless, enters a new campaign as the main menu does\n"
    "     (--human: that country's player is the local human), and prints one line per live province of\n"
    "     the map service (sea provinces first): its kind, holder, the counts of its five group categories,\n"
    "     its garrison, its capital and buildings with the places of their figures on the map, and the\n"
    "     places of its occupation flag and resource bars ('-' where it has none).\n"
    "     --move first moves the first army of the player PLAYER (a player definition) in the province FROM\n"
    "     to the province TO (province definitions) and prints 'move ARMY FROM -> TO: allowed' or\n"
    "     'refused' and the pending move; --end-turn then ends that player's turn on the map and prints\n"
    "     'army ARMY PLAYER in PROVINCE' and the history's move events.\n"
    "     --window instead shows the map in a window in mode 0 with a held capital selected; after a move\n"
    "     the moved army is selected instead, seen (without --human) as its owner sees the map, and the\n"
    "     camera centred on where it goes; --screenshot then writes the picture (PNG or BMP, as the name\n"
    "     ends) and ends.\n"
    "dump   prints a save game's header, then each chunk's identifier, size and record count, and which of\n"
    "       chunks 33 to 36 a file of the base format lacks.\n"
    "header prints a save game's header.\n"
    "copy   loads the save game IN, checks that each FILE after --try fails to load and leaves the loaded\n"
    "       state as it was, and saves the state to OUT.\n"
    "--date sets the time written in the save's header (default: the local time).\n"
    "A damaged or unreadable save exits with 1 and prints 'FILE: message'.\n";

// The whole text must be the number: from_chars stops at the first foreign character, so "12x" is
// refused because its end is not reached. "-1" fails as the type is unsigned, and 4294967296 fails
// as out of range.
bool ParseSeed(std::string_view text, uint32_t& uSeed)
{
    const auto [pEnd, error] = std::from_chars(text.data(), text.data() + text.size(), uSeed);
    return error == std::errc() && pEnd == text.data() + text.size() && !text.empty();
}

/// Six integers after --date at argv[i + 1 ...].
bool ParseDate(int argc, char** argv, int i, SaveDate& date)
{
    // The last value is argv[i + 6], so with --date at index 4 argc must be at least 11.
    if (i + 6 >= argc)
        return false;
    date.clear();
    for (int k = 1; k <= 6; ++k)
    {
        const std::string_view text = argv[i + k];
        int32_t value = 0;
        const auto [pEnd, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // A leading minus is accepted, but a plus sign, a space or trailing characters are not. On
        // failure the date keeps the values read so far; both callers then end in the usage text
        // without using it.
        if (error != std::errc() || pEnd != text.data() + text.size() || text.empty())
            return false;
        date.push_back(value);
    }
    return true;
}

/// dump, header and copy; -1 when the arguments name none of them.
int RunSaveCommand(int argc, char** argv)
{
    // Reads argv[1] unchecked, so the caller must have at least two arguments; main asks for
    // three.
    const std::string_view command = argv[1];
    if ((command == "dump" || command == "header") && argc == 3)
        return (command == "dump" ? DumpSaveFile(argv[2], std::cout, std::cerr)
                                  : PrintSaveHeader(argv[2], std::cout, std::cerr))
                   ? 0
                   : 1;
    // A save command with the wrong number of arguments also ends as -1. main then finds it to be
    // neither new nor map and prints the usage.
    if (command != "copy" || argc < 4)
        return -1;
    std::vector<std::string> tries;
    SaveDate date;
    // While this is set, each word that does not start with "--" is one more file to try. "copy A
    // B --try X Y --date 1 2 1805 0 0 0" gives two tries; another file after the date would need a
    // new --try.
    bool bTry = false;
    for (int i = 4; i < argc; ++i)
    {
        const std::string_view option = argv[i];
        if (option == "--try")
            bTry = true;
        else if (option == "--date" && date.empty() && ParseDate(argc, argv, i, date))
        {
            bTry = false;
            // Skips the six values; the loop's own step passes the option itself.
            i += 6;
        }
        else if (bTry && !option.starts_with("--"))
            tries.emplace_back(option);
        else
            return -1;
    }
    return CopySaveFile(argv[2], argv[3], tries, date, std::cerr) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::cout << kUsage;
        return 0;
    }
    if (argc >= 3)
    {
        // The table is closed before the result is judged. On -1 the parse goes on without it, and
        // new opens a fresh one further down.
        StrHandleTableInit();
        const int iResult = RunSaveCommand(argc, argv);
        StrHandleTableShutdown();
        if (iResult >= 0)
            return iResult;
    }
    SNewCampaignOptions options;
    const bool bMapa = argc >= 3 && std::strcmp(argv[1], "map") == 0;
    // The parse's single verdict: the loop stops at the first false, and the check after it turns
    // that into the usage text.
    bool bOk = argc >= 3 && (std::strcmp(argv[1], "new") == 0 || bMapa) && argv[2][0] != '\0';
    bool bHuman = false;
    // Needed because the seed has a default of 1, so its value cannot tell whether --seed was
    // already given.
    bool bSeed = false;
    bool bConflict = false;
    SMapaVivo vivo;
    // The step is left to each branch, as options differ in length: 1 for --window and --end-turn,
    // 2 for those with one value, 4 for --move and --conflict, 7 for --date.
    for (int i = 3; bOk && i < argc;)
    {
        const std::string_view option = argv[i];
        // A repeated switch fails this test, falls through to the options with one value, matches
        // none of them and is refused there.
        if ((option == "--window" && !vivo.bVentana) || (option == "--end-turn" && !vivo.bFinTurno))
        {
            (option == "--window" ? vivo.bVentana : vivo.bFinTurno) = true;
            // Both switches belong to map, so new refuses them here.
            bOk = bMapa;
            ++i;
            continue;
        }
        // With fewer than three words after it, or when repeated, --move is not taken here and is
        // refused at the end of the chain.
        if (option == "--move" && bMapa && vivo.movePlayer.empty() && i + 3 < argc)
        {
            vivo.movePlayer = argv[i + 1];
            vivo.moveFrom = argv[i + 2];
            vivo.moveTo = argv[i + 3];
            bOk = !vivo.movePlayer.empty() && !vivo.moveFrom.empty() && !vivo.moveTo.empty();
            i += 4;
            continue;
        }
        if (option == "--conflict" && !bConflict && !bMapa && i + 3 < argc)
        {
            options.conflictProvince = argv[i + 1];
            options.conflictAttacker = argv[i + 2];
            options.conflictDefender = argv[i + 3];
            // One assignment marks the option as seen and judges it. An empty name makes both
            // false, which ends the parse anyway.
            bConflict = bOk = !options.conflictProvince.empty() && !options.conflictAttacker.empty() &&
                              !options.conflictDefender.empty();
            i += 4;
            continue;
        }
        if (option == "--date" && options.date.empty())
        {
            bOk = ParseDate(argc, argv, i, options.date);
            // After a failed date this can point past the arguments, but bOk is then false and
            // nothing more is read.
            i += 7;
            continue;
        }
        // From here on each option takes one value, so argv[i + 1] is read only once this has
        // shown that it exists.
        bOk = i + 1 < argc;
        if (bOk && option == "--out" && options.outFile.empty() && !bMapa)
            bOk = !(options.outFile = argv[i + 1]).empty();
        else if (bOk && option == "--human" && !bHuman)
        {
            options.humanCountry = argv[i + 1];
            bHuman = bOk = !options.humanCountry.empty();
        }
        else if (bOk && option == "--screenshot" && bMapa && vivo.screenshotFile.empty())
            bOk = TieneExtension(vivo.screenshotFile = argv[i + 1], ".png") ||
                  TieneExtension(vivo.screenshotFile, ".bmp");
        else if (bOk && option == "--seed" && !bSeed && !bMapa)
            bSeed = bOk = ParseSeed(argv[i + 1], options.uSeed);
        else
            bOk = false;
        i += 2;
    }
    // Rules between options wait until here because the options may come in any order: a
    // screenshot needs --window, and --end-turn needs --move.
    if (!bOk || (!vivo.screenshotFile.empty() && !vivo.bVentana) || (vivo.bFinTurno && vivo.movePlayer.empty()))
    {
        std::cerr << kUsage;
        return 2;
    }
    options.dataFolder = argv[2];
    if (bMapa)
    {
        // Only the folder and the country are copied over; the window, move and screenshot fields
        // were filled directly during the parse.
        vivo.dataFolder = options.dataFolder;
        vivo.humanCountry = options.humanCountry;
        return RunLiveCampaignMap(vivo, std::cout, std::cerr);
    }
    StrHandleTableInit();
    const bool bPrinted = PrintNewCampaign(options, std::cout, std::cerr);
    StrHandleTableShutdown();
    return bPrinted ? 0 : 1;
}

#include "platform/Safeguards.h"
