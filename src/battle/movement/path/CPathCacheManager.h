// The battle's path cache manager: the configured sizes of the success and failure caches and the
// process-wide registration of the one manager of the running battle. No search reads or fills a cache.
#pragma once

#include <cstdint>
#include <list>
#include <map>

class CSBNode;

class CPathCacheManager final
{
public:
    CPathCacheManager() = default;
    ~CPathCacheManager();
    CPathCacheManager(const CPathCacheManager&) = delete;
    CPathCacheManager& operator=(const CPathCacheManager&) = delete;

    /// False, changing nothing, while another manager is registered; otherwise reads the sizes
    /// ("PATH_SUCCESS_CACHE_SIZE", "PATH_FAILURE_CACHE_SIZE", 50 when absent) and registers this manager.
    bool Init(const CSBNode& definition);
    void Unregister();

    int GetSuccessCacheSize() const { return m_successCacheSize; }
    int GetFailureCacheSize() const { return m_failureCacheSize; }

    /// The registered manager, or null.
    static CPathCacheManager* GetRegistered();
    /// Forgets the registration without touching the manager, for tests.
    static void ResetRegistrationForTests();

private:
    int m_successCacheSize = 50;
    int m_failureCacheSize = 50;
    uint32_t m_counterA = 0;
    uint32_t m_counterB = 0;
    std::list<uint32_t> m_successList;
    std::map<uint32_t, uint32_t> m_successMap;
    std::list<uint32_t> m_failureList;
    std::map<uint32_t, uint32_t> m_failureMap;
    bool m_registered = false;
};
