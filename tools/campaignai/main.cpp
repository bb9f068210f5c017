// campaignai: inspects the campaign AI's files.
//
//   campaignai grf FILE              prints a province graph cache file's chunks, nodes and edges, or what
//                                    is wrong with it
//   campaignai graph SETUP PLAYER    enters the campaign of a campaignrun set-up, headless, builds or loads
//                                    the player's graph (first line "graph built PATH" or "graph loaded
//                                    PATH") and prints its nodes, edges, the player's hop matrix and each
//                                    node's classification for the player
//   campaignai graphs SETUP [--data FOLDER]
//                                    enters the same campaign (FOLDER searched first) and writes every
//                                    player's graph file anew from the map ("graph written PATH nodes N"), as
//                                    the build does for the sample and the Europe campaign
//   campaignai influence SETUP PLAYER PROVINCE
//                                    initialises and rebuilds the player's graph as its military minister
//                                    does and prints the province's buckets by kind, hop and owner
//   campaignai situation SETUP PLAYER [MASK]
//                                    the same, then evaluates the player's military situation (mask 31,
//                                    every aspect, unless given) and prints its items in order
//   campaignai report SETUP PLAYER   the same with every aspect, then computes the military report from the
//                                    situation and prints its maps and levels
//
// Exit codes: 0 done, 1 bad input, 2 a bad command line.
#include "GraphCampaign.h"
#include "GraphFilePrinter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "grf") == 0)
        return ImprimirFicheroGrafo(argv[2], stdout) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "graph") == 0)
        return GrafoDeCampana(argv[0], argv[2], argv[3]);
    if ((argc == 3 || (argc == 5 && std::strcmp(argv[3], "--data") == 0)) &&
        std::strcmp(argv[1], "graphs") == 0)
        return GrafosDeCampana(argv[0], argv[2], argc == 5 ? argv[4] : "");
    if (argc == 5 && std::strcmp(argv[1], "influence") == 0)
        return GrafoDeCampana(argv[0], argv[2], argv[3], argv[4]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "situation") == 0)
    {
        char* pszFin = nullptr;
        const long iMascara = argc == 5 ? std::strtol(argv[4], &pszFin, 0) : 31;
        if (argc == 5 && (*pszFin != 0 || iMascara < 0 || iMascara > 31))
        {
            std::fprintf(stderr, "campaignai: the mask is a number from 0 to 31\n");
            return 2;
        }
        return GrafoDeCampana(argv[0], argv[2], argv[3], std::string(), iMascara);
    }
    if (argc == 4 && std::strcmp(argv[1], "report") == 0)
        return GrafoDeCampana(argv[0], argv[2], argv[3], std::string(), 31, true);
    std::fprintf(stderr, "usage: campaignai grf FILE | campaignai graph SETUP PLAYER\n"
                         "       campaignai graphs SETUP [--data FOLDER]\n"
                         "       campaignai influence SETUP PLAYER PROVINCE\n"
                         "       campaignai situation SETUP PLAYER [MASK]\n"
                         "       campaignai report SETUP PLAYER\n");
    return 2;
}
