// Ctrl+C and SIGTERM become one quit request for the frame loop, only while a run holds the handlers.
#include "app/QuitSignal.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
void PreviousHandler(int) {}

TEST(QuitSignal, EachSignalIsTakenOnceAndTheHandlersArePutBack)
{
    const auto pfnOldInterrupt = std::signal(SIGINT, PreviousHandler);
    const auto pfnOldTerminate = std::signal(SIGTERM, PreviousHandler);
    {
        const CQuitSignalScope scope;
        EXPECT_FALSE(TakeQuitSignal());
        for (const int iSignal : {SIGINT, SIGTERM})
        {
            std::raise(iSignal);
            EXPECT_TRUE(TakeQuitSignal()) << iSignal;
            EXPECT_FALSE(TakeQuitSignal()) << iSignal;
        }
    }
    EXPECT_EQ(std::signal(SIGINT, pfnOldInterrupt), &PreviousHandler);
    EXPECT_EQ(std::signal(SIGTERM, pfnOldTerminate), &PreviousHandler);
}
} // namespace
