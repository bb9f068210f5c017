// corvessa-campaigndata: compiles the campaign's text sources into the definitions file, and prints one.
#include "CampaignDump.h"
#include "CampaignSources.h"
#include "RulesDump.h"
#include "TechTreeSource.h"
#include "WholeFile.h"

#include "core/strings/StrHandle.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace
{
// Command-line front end that picks one of four commands from the first word and the argument
// count. All arguments are checked before any work starts, and a bad command line prints the usage
// and exits with 2. Build and tree compile to memory through Build and then write the file whole;
// dump and rules print to standard output. The work runs between the setup and shutdown of the
// string handle table, and its success or failure becomes exit code 0 or 1.
constexpr const char* kUsage =
    "usage: corvessa-campaigndata build SOURCES OUT [--shared FOLDER] [--map MAP]\n"
    "                                    [--texts FOLDER]\n"
    "       corvessa-campaigndata tree SOURCE OUT\n"
    "       corvessa-campaigndata dump DATA_DIR FILE [--tree TREE_FILE] [--balance BALANCE_FILE]\n"
    "       corvessa-campaigndata rules DATA_DIR FILE NODE\n"
    "\n"
    "build  reads the campaign sources (countries.sb, provinces.sb, capitals.sb, ports.sb, troops.sb,\n"
    "       improvements.sb, buildings.sb, building_positions.sb, troop_instances.sb, ships.sb,\n"
    "       technologies.sb, quests.sb, technology_levels.sb, players.sb) from the folder SOURCES and "
    "writes\n"
    "       the campaign definitions file OUT; troop and ship kinds become one definition per country of\n"
    "       their COUNTRIES, with that country's OVERRIDES; on any fault it prints\n"
    "       'file:line: record \"ID\": message' lines, writes nothing and exits with 1. With --shared, a\n"
    "       source file SOURCES lacks is read from FOLDER. With --map, the sources are checked against the\n"
    "       campaign map's source MAP (as campaignmap reads it): every neighbour of a province, capital or\n"
    "       port names it back, every province is reached from the first through neighbours and is drawn\n"
    "       on the map, and every building place and capital position lies on its own province's cells.\n"
    "       With --texts, every country's, province's and player's NAME and DESC must be a text key in each\n"
    "       language folder of FOLDER (its .sb files, '.ENTRADAS [ [ .KEY \"text\" ] ... ]').\n"
    "tree   reads the technology tree source SOURCE (GROUPS, then BRANCHES with their NODES, DESTINATIONS\n"
    "       and RELATIONS) and writes the tree file OUT; unknown keys, unknown names and node boxes that\n"
    "       touch are faults, printed as 'file:line: message'; nothing is written and it exits with 1.\n"
    "dump   loads FILE (as the start file names it) from the data folder DATA_DIR the way the game does\n"
    "       and prints the count of each kind and every record; with --balance it also loads the\n"
    "       balancing file BALANCE_FILE (from DATA_DIR) and prints each player's coefficients and the\n"
    "       costs of every technology and building scaled for that player; with --tree it also loads the\n"
    "       technology tree TREE_FILE (from DATA_DIR), builds its distance tables and prints its groups\n"
    "       and branches, the research steps between technologies and every player's science cost of\n"
    "       each chain. When DATA_DIR holds the technology rules file\n"
    "       (Game\\GameModes\\Gestion\\Reglas\\DefReglasTecnologias.sb) it prints its bonuses last.\n"
    "rules  loads FILE as dump does and reads the seven rule file names under their keys\n"
    "       (REGLAS_GENERALES_FILE ... AFINIDAD_REGIMENES_POLITICOS) at the root of the definition file "
    "NODE\n"
    "       (inside DATA_DIR); reads the rule files as a campaign does and prints every rule record, then\n"
    "       'rules: loaded'; when a file fails it prints 'file:0: lacks \"SECTION\"' (or 'cannot be read')\n"
    "       and exits with 1.\n";

// Serves both compiling commands, since either compiler fills the same bytes and errors; the
// options matter only when bTree is false. The output file is not touched unless compiling
// succeeded.
int Build(const char* pszSources, const char* pszOut, bool bTree, const SCampaignSourceOptions& options)
{
    std::vector<uint8_t> bytes;
    std::vector<std::string> errors;
    const bool bCompiled = bTree ? CompileTechTreeSource(pszSources, bytes, errors)
                                 : CompileCampaignSources(pszSources, bytes, errors, options);
    if (!bCompiled)
    {
        for (const std::string& error : errors)
            std::cerr << error << "\n";
        return 1;
    }
    // A failed write has printed its own message, so only the exit code is left to set.
    return WriteWholeFile(pszOut, bytes.data(), bytes.size()) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    // Help that was asked for goes to standard output with 0, unlike the same text after a wrong
    // command line.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::cout << kUsage;
        return 0;
    }
    // The count is tested first, so argv[1] is read only when it exists; the exact count also
    // means tree takes no options.
    const bool bTree = argc == 4 && std::strcmp(argv[1], "tree") == 0;
    // build SOURCES OUT, then --shared FOLDER, --map MAP and --texts FOLDER, each at most once, any order.
    SCampaignSourceOptions options;
    // The program name, command and two paths make 4, and each option adds a pair, so a valid
    // count is even: one --map gives 6, while 7 means an option lacks its value.
    bool bBuild = argc >= 4 && argc % 2 == 0 && std::strcmp(argv[1], "build") == 0;
    // Starts at the first option and stops at the first fault, because bBuild is part of the
    // condition.
    for (int i = 4; bBuild && i + 1 < argc; i += 2)
    {
        // A null pointer marks an unknown option.
        std::filesystem::path* pTarget = std::strcmp(argv[i], "--shared") == 0  ? &options.shared
                                         : std::strcmp(argv[i], "--map") == 0   ? &options.map
                                         : std::strcmp(argv[i], "--texts") == 0 ? &options.texts
                                                                                : nullptr;
        // An empty target means the option has not been given yet, which is how a repeat is
        // caught. Empty values are refused for the same reason: they would look like an option not
        // given.
        bBuild = pTarget != nullptr && pTarget->empty() && argv[i + 1][0] != '\0';
        if (bBuild)
            *pTarget = argv[i + 1];
    }
    const bool bRules = argc == 5 && std::strcmp(argv[1], "rules") == 0;
    // dump DATA_DIR FILE, then --tree TREE_FILE and --balance BALANCE_FILE, each at most once, any order.
    std::string balanceFile;
    std::string treeFile;
    bool bDump = argc >= 4 && argc % 2 == 0 && std::strcmp(argv[1], "dump") == 0;
    for (int i = 4; bDump && i + 1 < argc; i += 2)
    {
        // Any word other than --balance selects treeFile for now; the next test refuses unknown
        // options before anything is stored.
        std::string& target = std::strcmp(argv[i], "--balance") == 0 ? balanceFile : treeFile;
        bDump = (std::strcmp(argv[i], "--balance") == 0 || std::strcmp(argv[i], "--tree") == 0) &&
                target.empty() && argv[i + 1][0] != '\0';
        if (bDump)
            target = argv[i + 1];
    }
    // At most one of the four can be true, as each needs a different first word.
    if (!bBuild && !bTree && !bDump && !bRules)
    {
        std::cerr << kUsage;
        return 2;
    }
    // Must come before any command, since reading the sources creates string handles.
    StrHandleTableInit();
    int iResult = 0;
    if (bBuild || bTree)
        iResult = Build(argv[2], argv[3], bTree, options);
    else if (bRules)
        iResult = DumpCampaignRules(argv[2], argv[3], argv[4], std::cout, std::cerr) ? 0 : 1;
    else
        iResult = DumpCampaignDefinitions(argv[2], argv[3], std::cout, balanceFile, treeFile) ? 0 : 1;
    // Runs after the called functions have returned and released their local objects; main itself
    // keeps only plain strings, paths and numbers.
    StrHandleTableShutdown();
    return iResult;
}

#include "platform/Safeguards.h"
