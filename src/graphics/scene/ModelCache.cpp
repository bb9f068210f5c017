// The resource caches: one read per file name, copies or shared references handed out, entries freed on
// last use or at shutdown as their flags say.
#include "graphics/scene/ModelCache.h"

#include "render/files/ModelLoader.h"
#include "render/particles/ParticleSystem.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxModel.h"

#include <vector>

#include "platform/Safeguards.h"

namespace
{
/// Models and particle systems resolve texture names in their own folder.
constexpr uint32_t kCacheLoadOption = 512;
constexpr uint32_t kCachePoolBlock = 64;

// Releases the cache's own references, skipping the fields its kind of cache leaves null. The
// entry itself is deleted too, so it must come from new.
void ReleaseEntryResources(SCacheEntry* pEntry)
{
    if (pEntry->pSet != nullptr)
        pEntry->pSet->Release();
    if (pEntry->pModel != nullptr)
        pEntry->pModel->Release();
    if (pEntry->pSystem != nullptr)
        pEntry->pSystem->Release();
    if (pEntry->pAnimation != nullptr)
        pEntry->pAnimation->Release();
    delete pEntry;
}

/// The entry of the name, read through the renderer's loader when the name is new; null when the name is
/// empty, the cache is not running or the read fails (nothing is added then). `read` fills the entry's
/// resource fields and answers whether it could.
template <typename FRead>
SCacheEntry* FindOrRead(CCacheIndex& index, const char* pszName, uint32_t uFlags, FRead read)
{
    if (pszName == nullptr || *pszName == '\0')
        return nullptr;
    // This local entry first turns the text into an id and then collects what `read` fills in;
    // Insert makes the lasting copy.
    SCacheEntry entry;
    entry.name = StrHandle(pszName);
    entry.uFlags = uFlags;
    // A hit returns before the loader is asked for, so names already read need none. The flags
    // passed in are ignored then: those of the first reader stay in force.
    if (SCacheEntry* pFound = index.Find(entry.name.Id()))
        return pFound;
    CGrxModelLoader* pLoader = GetModelLoader();
    if (pLoader == nullptr || !index.IsActive() || !read(*pLoader, entry))
        return nullptr;
    SCacheEntry* pEntry = index.Insert(entry);
    // A refused entry still holds the resources just read. ReleaseEntryResources deletes what it
    // is given, hence the heap copy of the local entry.
    if (pEntry == nullptr)
        ReleaseEntryResources(new SCacheEntry(entry));
    return pEntry;
}
} // namespace

bool CCacheIndex::Init()
{
    // Starting again while entries are left from a shutdown just calls the shutdown off: they stay
    // and can be found again.
    m_bShuttingDown = false;
    if (m_order.IsActive())
        return true;
    if (!m_index.Init())
        return false;
    // Both containers run or neither does, because the other methods test only m_order.
    if (!m_order.Init(kCachePoolBlock))
    {
        m_index.Destroy();
        return false;
    }
    return true;
}

SCacheEntry* CCacheIndex::Find(StrHandleId id) const
{
    if (!m_order.IsActive() || id == 0)
        return nullptr;
    return static_cast<SCacheEntry*>(m_index.Find(id));
}

SCacheEntry* CCacheIndex::Insert(const SCacheEntry& entry)
{
    const StrHandleId id = entry.name.Id();
    // During a shutdown nothing new is taken in, since the index is waiting to become empty.
    if (!m_order.IsActive() || m_bShuttingDown || id == 0)
        return nullptr;
    auto* pEntry = new SCacheEntry(entry);
    // The id ends up in both containers or in neither. On failure only the copied record is
    // deleted; the resources it points at remain the caller's to release.
    if (!m_index.Insert(id, pEntry, false))
    {
        delete pEntry;
        return nullptr;
    }
    if (!m_order.Insert(id))
    {
        m_index.Remove(id);
        delete pEntry;
        return nullptr;
    }
    return pEntry;
}

void CCacheIndex::Remove(StrHandleId id)
{
    // The user count is not checked here; the callers decide whether the entry may go. The id
    // leaves both containers before the resources are released, so a lookup cannot find a dying
    // entry.
    auto* pEntry = static_cast<SCacheEntry*>(m_index.Find(id));
    if (pEntry == nullptr)
        return;
    m_index.Remove(id);
    m_order.Remove(id);
    ReleaseEntryResources(pEntry);
}

void CCacheIndex::GiveBack(StrHandleId id)
{
    SCacheEntry* pEntry = Find(id);
    if (pEntry == nullptr)
        return;
    // One give-back too many leaves the count at 0 instead of taking it below.
    if (pEntry->uUsers > 0)
        --pEntry->uUsers;
    // After shutdown only entries in use are left; the last give-back frees them whatever their flags.
    const bool bFree = (pEntry->uFlags & kCacheFreeWhenUnused) != 0 || m_bShuttingDown;
    // With two users the first give-back leaves 1 and keeps the entry; the second reaches 0 and
    // frees it if bFree holds, else it waits for the next request. After Remove pEntry is gone and
    // must not be used.
    if (bFree && pEntry->uUsers == 0)
        Remove(id);
    // The last entry to go completes a shutdown that had to wait. The containers are destroyed
    // only now because Find and Remove needed them until here.
    if (m_bShuttingDown && m_order.GetCount() == 0)
    {
        m_index.Destroy();
        m_order.Destroy();
        m_bShuttingDown = false;
    }
}

void CCacheIndex::Shutdown()
{
    if (!m_order.IsActive())
        return;
    // The ids are copied first because Remove takes nodes out of the list being walked.
    std::vector<StrHandleId> keys;
    for (const CKeyedPoolList::SNode* pNode = m_order.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        keys.push_back(pNode->m_data);
    for (StrHandleId id : keys)
    {
        const SCacheEntry* pEntry = Find(id);
        // Flagged entries go even while in use; their later give-backs find nothing and return. If
        // A is flagged with 2 users, B has none and C is unflagged with 1, then A and B go and C
        // stays.
        if (pEntry != nullptr && ((pEntry->uFlags & kCacheFreeAtShutdown) != 0 || pEntry->uUsers == 0))
            Remove(id);
    }
    if (m_order.GetCount() == 0)
    {
        m_index.Destroy();
        m_order.Destroy();
        return;
    }
    m_bShuttingDown = true;
}

// ---- models ----

bool CModelCache::Init()
{
    return m_index.Init();
}

void CModelCache::Shutdown()
{
    m_index.Shutdown();
    // The set belongs to an entry that may just have been freed.
    m_pLastSet = nullptr;
}

CGrxModel* CModelCache::Lookup(const char* pszName, uint32_t uFlags, bool bAnimated)
{
    // Cleared first, so that a failed lookup does not leave the previous model's set for
    // TakeAnimationSet.
    m_pLastSet = nullptr;
    SCacheEntry* pEntry =
        FindOrRead(m_index, pszName, uFlags,
                   [&](CGrxModelLoader& loader, SCacheEntry& entry)
                   {
                       if (bAnimated)
                           loader.SetRoot(new CGrxAnimatedModel(true));
                       else
                           loader.SetRoot(new CGrxStaticModel);
                       CGrxModel* pModel = loader.LoadModel(pszName, kCacheLoadOption);
                       // The set is taken even when the model failed, because it then has to be
                       // released here.
                       CGrxVertexAnimation* pSet = loader.TakeVertexAnimation();
                       if (pModel == nullptr)
                       {
                           if (pSet != nullptr)
                               pSet->Release();
                           return false;
                       }
                       // CModelCache::Release finds the entry by this name, which it reads from
                       // the copy handed back.
                       pModel->SetSourceName(entry.name);
                       if (pSet != nullptr)
                       {
                           pSet->SetSourceName(entry.name);
                           // The animation is started on the cached model before a copy is made
                           // from it. Without a controller the set is still kept in the entry.
                           if (CAnimController* pController = pModel->GetController())
                           {
                               pController->SetRate(pSet->GetFps());
                               pController->Play(pSet, 0, kAnimLastFrame, 0, kAnimLoopForever);
                           }
                       }
                       entry.pModel = pModel;
                       entry.pSet = pSet;
                       return true;
                   });
    if (pEntry == nullptr)
        return nullptr;
    // This runs on a hit as well as after a read. The caller gets a copy and the entry keeps the
    // original; each counted user is taken off again by one Release.
    m_pLastSet = pEntry->pSet;
    ++pEntry->uUsers;
    return static_cast<CGrxModel*>(pEntry->pModel->Clone(true));
}

CGrxModel* CModelCache::LoadModel(const char* pszName, uint32_t uFlags)
{
    return Lookup(pszName, uFlags, false);
}

CGrxModel* CModelCache::LoadAnimatedModel(const char* pszName, uint32_t uFlags)
{
    return Lookup(pszName, uFlags, true);
}

CGrxModel* CModelCache::LoadSkinnedModel(const char* pszName, uint32_t uFlags)
{
    // The renderer draws skinned models with the animated model's nodes.
    return Lookup(pszName, uFlags, true);
}

IGrxAnimation* CModelCache::TakeAnimationSet()
{
    // Hands out the set of the last lookup once; a second call gives null. No reference is added,
    // so the entry still owns the set.
    IGrxAnimation* pSet = m_pLastSet;
    m_pLastSet = nullptr;
    return pSet;
}

void CModelCache::Release(CGrxModel* pInstance)
{
    if (pInstance == nullptr)
        return;
    const SCacheEntry* pEntry = m_index.Find(pInstance->GetSourceName().Id());
    // This release is about to free the entry and its set, so the remembered pointer must go. The
    // test has to precede GiveBack, which may delete the entry.
    if (pEntry != nullptr && pEntry->pSet == m_pLastSet && pEntry->uUsers == 1 &&
        (pEntry->uFlags & kCacheFreeWhenUnused) != 0)
        m_pLastSet = nullptr;
    m_index.GiveBack(pInstance->GetSourceName().Id());
    pInstance->Release();
}

// ---- particle systems ----

bool CParticleSystemCache::Init()
{
    return m_index.Init();
}

void CParticleSystemCache::Shutdown()
{
    m_index.Shutdown();
}

CGrxParticleSystem* CParticleSystemCache::GetParticleSystem(const char* pszName, uint32_t uFlags)
{
    SCacheEntry* pEntry = FindOrRead(m_index, pszName, uFlags,
                                     [&](CGrxModelLoader& loader, SCacheEntry& entry)
                                     {
                                         entry.pSystem = loader.LoadParticles(pszName, kCacheLoadOption);
                                         return entry.pSystem != nullptr;
                                     });
    if (pEntry == nullptr)
        return nullptr;
    CGrxParticleSystem* pCopy = pEntry->pSystem->Clone(true);
    if (pCopy == nullptr)
        return nullptr;
    // The user is counted only once the copy exists, so a failed copy does not hold the entry.
    ++pEntry->uUsers;
    m_instances[pCopy] = pEntry->name.Id();
    return pCopy;
}

void CParticleSystemCache::Release(CGrxParticleSystem* pInstance)
{
    if (pInstance == nullptr)
        return;
    const auto it = m_instances.find(pInstance);
    if (it != m_instances.end())
    {
        // The id is copied out before erase ends the iterator. The record must go before the
        // instance, since a later copy may get the same address. An instance not in the map is
        // released without a give-back.
        const StrHandleId id = it->second;
        m_instances.erase(it);
        m_index.GiveBack(id);
    }
    pInstance->Release();
}

// ---- animations ----

bool CAnimationCache::Init()
{
    return m_index.Init();
}

void CAnimationCache::Shutdown()
{
    m_index.Shutdown();
}

IGrxAnimation* CAnimationCache::GetAnimation(const char* pszName, uint32_t uFlags)
{
    SCacheEntry* pEntry = FindOrRead(m_index, pszName, uFlags,
                                     [&](CGrxModelLoader& loader, SCacheEntry& entry)
                                     {
                                         CGrxVertexAnimation* pAnimation =
                                             loader.LoadVertexAnimation(pszName, 0);
                                         if (pAnimation == nullptr)
                                             return false;
                                         pAnimation->SetSourceName(entry.name);
                                         entry.pAnimation = pAnimation;
                                         return true;
                                     });
    if (pEntry == nullptr)
        return nullptr;
    // Animations are shared, not copied: each user gets the same object with a reference of its
    // own.
    ++pEntry->uUsers;
    IGrxAnimation* pAnimation = pEntry->pAnimation;
    pAnimation->AddRef();
    return pAnimation;
}

void CAnimationCache::Release(IGrxAnimation* pAnimation)
{
    if (pAnimation == nullptr)
        return;
    // GiveBack may drop the cache's reference. The caller's own keeps the object alive until the
    // next call, so the name must be read and the entry given back first.
    m_index.GiveBack(pAnimation->GetSourceName().Id());
    pAnimation->Release();
}

CModelCache& GetModelCache()
{
    // Made on the first call and kept for the whole program. Its Init must run before lookups can
    // find or add anything; the same holds for the two caches below.
    static CModelCache cache;
    return cache;
}

CParticleSystemCache& GetParticleSystemCache()
{
    static CParticleSystemCache cache;
    return cache;
}

CAnimationCache& GetAnimationCache()
{
    static CAnimationCache cache;
    return cache;
}
