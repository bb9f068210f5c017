// The sample cache: one load per file, idle samples kept four seconds, trimmed above 35,000,000 bytes.
#include "audio/SampleCache.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
/// Samples of chosen sizes without buffers; records loads and frees.
class CFakeLoader final : public ISampleLoader
{
public:
    // A path without a size counts as a missing file: it gives null and is not recorded, so loads
    // holds successful loads only. The new sample goes to the caller together with its reference.
    CSample* LoadSample(const std::string& sPath, uint32_t uId) override
    {
        auto found = sizes.find(sPath);
        if (found == sizes.end())
            return nullptr;
        loads.push_back(sPath);
        return new CSample(nullptr, found->second, uId, 44100);
    }
    void ReleaseSample(CSample* pSample) override
    {
        // The size is noted before Release, which may destroy the sample.
        freed.push_back(pSample->GetSize());
        pSample->Release();
    }

    std::map<std::string, uint32_t> sizes;
    std::vector<std::string> loads;
    std::vector<uint32_t> freed;
};

class SampleCacheTest : public testing::Test
{
protected:
    // The sizes are chosen around the limit of 35000000: a and b together make 40000001 and exceed
    // it, while either one with c stays below. The small c serves to call the cache again without
    // changing that.
    SampleCacheTest() : m_clock(5000), m_scoped(m_clock)
    {
        m_loader.sizes = {{"a", 20000000}, {"b", 20000001}, {"c", 10}};
    }

    uint32_t Total()
    {
        uint32_t uTotal = 0;
        m_cache.GetStats(&uTotal, nullptr);
        return uTotal;
    }

    platform::FakeClock m_clock;
    platform::ScopedClock m_scoped;
    CFakeLoader m_loader;
    // Refers to the loader, which is therefore declared first and destroyed after the cache.
    CSampleCache m_cache{m_loader};
};

TEST_F(SampleCacheTest, AFileIsLoadedOnceWhileCachedAndAMissingOneIsNull)
{
    CSample* pFirst = m_cache.Get("c");
    CSample* pSecond = m_cache.Get("c");
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(m_loader.loads.size(), 1u);
    EXPECT_EQ(m_cache.Get("missing"), nullptr);
    m_cache.Release(pFirst);
    m_cache.Release(pSecond);
    // Both references have been given back, yet the idle sample is still cached: the same pointer
    // returns without a second load.
    EXPECT_EQ(m_cache.Get("c"), pFirst);
    EXPECT_EQ(m_loader.loads.size(), 1u);
    m_cache.Release(pFirst);
}

TEST_F(SampleCacheTest, AnIdleSampleIsEvictedOnlyAboveTheLimitAndAfterFourSeconds)
{
    m_cache.Release(m_cache.Get("a"));
    // Over the limit, but "a" has only just become idle.
    CSample* pB = m_cache.Get("b");
    EXPECT_EQ(Total(), 40000001u);
    // One millisecond short of four seconds. The clock alone evicts nothing; the Get and Release
    // of c give the cache an occasion to trim.
    m_clock.Advance(3999);
    m_cache.Release(m_cache.Get("c"));
    EXPECT_TRUE(m_loader.freed.empty());
    m_clock.Advance(1);
    m_cache.Release(m_cache.Get("c"));
    ASSERT_EQ(m_loader.freed.size(), 1u);
    EXPECT_EQ(m_loader.freed[0], 20000000u);
    // What remains is b with 20000001 bytes and c with 10.
    EXPECT_EQ(Total(), 20000011u);
    m_cache.Release(pB);
}

TEST_F(SampleCacheTest, ASampleInUseIsNeverEvicted)
{
    CSample* pA = m_cache.Get("a");
    CSample* pB = m_cache.Get("b");
    // Long past the idle time, but a and b are still held, so the total stays over the limit and
    // nothing is freed.
    m_clock.Advance(100000);
    m_cache.Release(m_cache.Get("c"));
    EXPECT_TRUE(m_loader.freed.empty());
    uint32_t uInUse = 0;
    m_cache.GetStats(nullptr, &uInUse);
    // Only a and b count as in use; c has already been released.
    EXPECT_EQ(uInUse, 40000001u);
    m_cache.Release(pA);
    m_cache.Release(pB);
}

TEST_F(SampleCacheTest, UnderTheLimitIdleSamplesStay)
{
    m_cache.Release(m_cache.Get("a"));
    // Age alone is no reason to evict: a has been idle for 100 seconds, but the total of 20000010
    // is under the limit.
    m_clock.Advance(100000);
    m_cache.Release(m_cache.Get("c"));
    EXPECT_TRUE(m_loader.freed.empty());
    EXPECT_EQ(Total(), 20000010u);
}
} // namespace
