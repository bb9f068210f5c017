// The instance queue: thirty transforms a batch, the answer that says the batch is full, and the row layout
// the instancing shader reads.
#include "render/scene/GrxInstancing.h"

#include <gtest/gtest.h>

#include "platform/Safeguards.h"

namespace
{
TMatrix4 Numbered(float base)
{
    TMatrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = base + static_cast<float>(i);
    return m;
}

TEST(GrxInstanceQueueTest, TheLastFreeEntryAnswersFalseAndAFullQueueStoresNothing)
{
    CGrxInstanceQueue queue(30);
    for (int i = 0; i < 29; ++i)
        EXPECT_TRUE(queue.Add(Numbered(0.0f))) << i;
    EXPECT_FALSE(queue.Add(Numbered(0.0f)));
    EXPECT_EQ(queue.GetCount(), 30u);
    EXPECT_FALSE(queue.Add(Numbered(100.0f)));
    EXPECT_EQ(queue.GetCount(), 30u);
    EXPECT_EQ(queue.GetRows()[29 * 12], 0.0f);

    queue.SetCount(0);
    for (int i = 0; i < 29; ++i)
        EXPECT_TRUE(queue.Add(Numbered(0.0f))) << i;
}

TEST(GrxInstanceQueueTest, EachEntryHoldsTheMatrixColumnsAsRows)
{
    CGrxInstanceQueue queue(30);
    queue.Add(Numbered(0.0f));
    const float* pRows = queue.GetRows();
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(pRows[r * 4 + k], static_cast<float>(k * 4 + r)) << r << "," << k;
}
} // namespace
