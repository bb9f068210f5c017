// Hand-counted references: the creator holds the first, the last Release destroys the object.
#include "core/runtime/RefCounted.h"

#include <gtest/gtest.h>

#include "platform/Safeguards.h"

namespace
{
class CCountedProbe final : public CRefCounted
{
public:
    explicit CCountedProbe(int& deletions) : m_deletions(deletions) {}
    ~CCountedProbe() override { ++m_deletions; }

private:
    int& m_deletions;
};

TEST(RefCountedTest, TheLastReleaseDeletesTheObjectAndAnswersZero)
{
    int deletions = 0;
    auto* pObject = new CCountedProbe(deletions);
    EXPECT_EQ(pObject->AddRef(), 2);
    EXPECT_EQ(pObject->Release(), 1);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(pObject->Release(), 0);
    EXPECT_EQ(deletions, 1);
}
} // namespace
