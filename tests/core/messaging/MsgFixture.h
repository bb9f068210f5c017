// Shared fixture of the messaging tests: string handles and the receiver registry for each test.
#pragma once

#include "core/messaging/ReceptorMsg.h"

#include <gtest/gtest.h>

class MsgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StrHandleTableInit());
        ASSERT_TRUE(CreateMsgRegistry());
    }
    void TearDown() override
    {
        DestroyMsgRegistry();
        StrHandleTableShutdown();
    }

    /// True while some holder owns a reference to the identifier.
    static bool IsHeld(StrHandleId id)
    {
        const StrHandleId again = StrHandleAddRef(id);
        StrHandleRelease(again);
        return again != 0;
    }
};
