// The C-runtime-compatible generator reproduces the Windows runtime's sequence.
#include "platform/CrtRand.h"

#include <gtest/gtest.h>

#include <thread>

// Pins the generator to fixed values for seed one and shows that its state belongs to the calling
// thread.
TEST(CrtRand, SeededWithOneYieldsTheWindowsSequence)
{
    platform::CrtSrand(1);
    for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464})
        EXPECT_EQ(platform::CrtRand(), expected);
}

TEST(CrtRand, EachThreadStartsFromStateOne)
{
    platform::CrtSrand(12345);
    platform::CrtRand();
    int first = -1;
    // Expects seed one's first value, untouched by the seed set above.
    std::thread([&] { first = platform::CrtRand(); }).join();
    EXPECT_EQ(first, 41);
}
