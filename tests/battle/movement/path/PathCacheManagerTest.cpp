// The path cache manager's settings and its single registration.
#include "battle/movement/path/CPathCacheManager.h"

#include "core/strings/StrHandle.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Checks that one path cache manager at a time can be registered and that its two cache sizes come
// from the definition given to Init. The registration is static and outlives a test, so the
// fixture clears it on both sides, and a manager gives it up through Unregister or its destructor.
class PathCacheManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StrHandleTableInit();
        CPathCacheManager::ResetRegistrationForTests();
    }
    void TearDown() override
    {
        CPathCacheManager::ResetRegistrationForTests();
        StrHandleTableShutdown();
    }
};

TEST_F(PathCacheManagerTest, SizesComeFromTheDefinitionOrDefaultTo50)
{
    CPathCacheManager defaults;
    // A definition with neither key is still accepted.
    ASSERT_TRUE(defaults.Init(ParseSbText(".OTRA 3")));
    EXPECT_EQ(defaults.GetSuccessCacheSize(), 50);
    EXPECT_EQ(defaults.GetFailureCacheSize(), 50);
    // While this one stays registered, the Init of the next manager would be refused.
    defaults.Unregister();

    CPathCacheManager given;
    ASSERT_TRUE(given.Init(ParseSbText(".PATH_SUCCESS_CACHE_SIZE 12 .PATH_FAILURE_CACHE_SIZE 7")));
    EXPECT_EQ(given.GetSuccessCacheSize(), 12);
    EXPECT_EQ(given.GetFailureCacheSize(), 7);
    EXPECT_EQ(CPathCacheManager::GetRegistered(), &given);
}

TEST_F(PathCacheManagerTest, ASecondManagerCannotRegisterUntilTheFirstIsGone)
{
    auto first = std::make_unique<CPathCacheManager>();
    ASSERT_TRUE(first->Init(ParseSbText(".PATH_SUCCESS_CACHE_SIZE 5")));
    CPathCacheManager second;
    EXPECT_FALSE(second.Init(ParseSbText(".PATH_SUCCESS_CACHE_SIZE 9")));
    EXPECT_EQ(second.GetSuccessCacheSize(), 50) << "a refused Init changes nothing";
    EXPECT_EQ(CPathCacheManager::GetRegistered(), first.get());

    second.Unregister(); // not registered: leaves the first alone
    EXPECT_EQ(CPathCacheManager::GetRegistered(), first.get());

    // Destruction alone has to drop the registration, or GetRegistered would return a dangling
    // pointer. The manager refused earlier can then use Init again.
    first.reset();
    EXPECT_EQ(CPathCacheManager::GetRegistered(), nullptr);
    EXPECT_TRUE(second.Init(ParseSbText(".PATH_SUCCESS_CACHE_SIZE 9")));
    EXPECT_EQ(second.GetSuccessCacheSize(), 9);
}
} // namespace
