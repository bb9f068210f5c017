// The path cache manager's settings and registration.
#include "battle/movement/path/CPathCacheManager.h"

#include "core/sb/SBNode.h"

namespace
{
CPathCacheManager* g_pRegistered = nullptr;
constexpr int32_t kDefaultCacheSize = 50;
} // namespace

CPathCacheManager::~CPathCacheManager()
{
    Unregister();
}

bool CPathCacheManager::Init(const CSBNode& definition)
{
    // A repeated Init on the manager already registered is refused as well, so its sizes can be
    // read again only after Unregister.
    if (g_pRegistered != nullptr)
        return false;
    m_successCacheSize = definition.GetChild("PATH_SUCCESS_CACHE_SIZE").GetInt(kDefaultCacheSize);
    m_failureCacheSize = definition.GetChild("PATH_FAILURE_CACHE_SIZE").GetInt(kDefaultCacheSize);
    m_counterA = 0;
    m_counterB = 0;
    g_pRegistered = this;
    m_registered = true;
    return true;
}

void CPathCacheManager::Unregister()
{
    // Makes a second call do nothing, such as the destructor's after an explicit Unregister.
    if (!m_registered)
        return;
    m_registered = false;
    // After ResetRegistrationForTests the pointer may be null or name another manager, which must
    // keep its registration.
    if (g_pRegistered == this)
        g_pRegistered = nullptr;
}

CPathCacheManager* CPathCacheManager::GetRegistered()
{
    return g_pRegistered;
}

void CPathCacheManager::ResetRegistrationForTests()
{
    g_pRegistered = nullptr;
}
