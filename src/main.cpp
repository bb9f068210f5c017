// The program entry.
#include <cstdio>

int main()
{
    std::puts("Corvessa: the program start-up is not built yet; run `make test` to exercise the core.");
    return 0;
}
