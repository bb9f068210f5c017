// campaignai: inspects the campaign AI's files.
//
//   campaignai grf FILE              prints a province graph cache file's chunks, nodes and edges, or what
//                                    is wrong with it
//   campaignai graph SETUP PLAYER    enters the campaign of a campaignrun set-up, headless, builds or loads
//                                    the player's graph (first line "graph built PATH" or "graph loaded PATH")
//                                    and prints its nodes, edges and the player's hop matrix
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
    std::fprintf(stderr, "usage: campaignai grf FILE | campaignai graph SETUP PLAYER\n");
    return 2;
}
