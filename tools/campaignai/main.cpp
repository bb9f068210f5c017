// campaignai: inspects the campaign AI's files.
//
//   campaignai grf FILE    prints a province graph cache file's chunks, nodes and edges, or what is wrong
//
// Exit codes: 0 done, 1 bad input, 2 a bad command line.
#include "GraphFilePrinter.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "grf") == 0)
        return ImprimirFicheroGrafo(argv[2], stdout) ? 0 : 1;
    std::fprintf(stderr, "usage: campaignai grf FILE\n");
    return 2;
}
