// campaignai: inspects the campaign AI's files.
//
//   campaignai grf FILE              prints a province graph cache file's chunks, nodes and edges, or what
//                                    is wrong with it
//   campaignai graph SETUP PLAYER    enters the campaign of a campaignrun set-up, headless, builds or loads
//                                    the player's graph (first line "graph built PATH" or "graph loaded PATH")
//                                    and prints its nodes, edges, the player's hop matrix and each node's
//                                    classification for the player
//   campaignai influence SETUP PLAYER PROVINCE
//                                    initialises and rebuilds the player's graph as its military minister
//                                    does and prints the province's buckets by kind, hop and owner
//
// Exit codes: 0 done, 1 bad input, 2 a bad command line.
#include "GraphCampaign.h"
#include "GraphFilePrinter.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "grf") == 0)
        return ImprimirFicheroGrafo(argv[2], stdout) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "graph") == 0)
        return GrafoDeCampana(argv[0], argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "influence") == 0)
        return GrafoDeCampana(argv[0], argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: campaignai grf FILE | campaignai graph SETUP PLAYER\n"
                         "       campaignai influence SETUP PLAYER PROVINCE\n");
    return 2;
}
