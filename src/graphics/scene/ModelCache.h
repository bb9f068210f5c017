// The three resource caches (models, particle systems, animations): each file is read once and shared by
// every object that shows it.
#pragma once

#include "core/containers/IdTrie.h"
#include "core/containers/KeyedPoolList.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <unordered_map>

class CGrxModel;
class CGrxParticleSystem;
class IGrxAnimation;

/// Entry flags, fixed when the entry is made.
enum ECacheFlags : uint32_t
{
    kCacheFreeWhenUnused = 1, ///< freed when its last user gives it back
    kCacheFreeAtShutdown = 2, ///< kept until the cache shuts down
};

/// One cached resource under its file name. The cache holds one reference to the resource and to the set.
struct SCacheEntry
{
    StrHandle name;
    CGrxModel* pModel = nullptr;           ///< model cache
    CGrxParticleSystem* pSystem = nullptr; ///< particle-system cache
    IGrxAnimation* pAnimation = nullptr;   ///< animation cache
    IGrxAnimation* pSet = nullptr;         ///< the animation that came with a model file, or null
    uint32_t uUsers = 0;
    uint32_t uFlags = 0;
};

/// The index shared by the three caches: name handle to entry, entries kept in insertion order.
class CCacheIndex final
{
public:
    CCacheIndex() = default;
    CCacheIndex(const CCacheIndex&) = delete;
    CCacheIndex& operator=(const CCacheIndex&) = delete;
    /// Entries still cached when the program ends are left to the process exit.
    ~CCacheIndex() = default;

    bool Init();
    bool IsActive() const { return m_order.IsActive(); }
    SCacheEntry* Find(StrHandleId id) const;
    /// Takes over the entry's references; null (nothing taken, the entry's resources left to the caller) on
    /// failure.
    SCacheEntry* Insert(const SCacheEntry& entry);
    /// One user gives the resource back; the entry goes when it is freed on last use and nobody uses it.
    void GiveBack(StrHandleId id);
    /// Frees the entries kept until shutdown and those nobody uses; the index itself goes once it is empty,
    /// so that entries still in use stay findable until their users give them back.
    void Shutdown();
    uint32_t GetCount() const { return m_order.GetCount(); }

private:
    void Remove(StrHandleId id);

    CIdTrie m_index;
    CKeyedPoolList m_order;
    bool m_bShuttingDown = false;
};

/// Models read from V3D files; every caller gets its own copy of the cached tree.
class CModelCache final
{
public:
    bool Init();
    void Shutdown();

    /// A copy of the cached model (one reference for the caller), or null when the file cannot be read.
    CGrxModel* LoadModel(const char* pszName, uint32_t uFlags);
    /// The same as an animated model; the animation the file brings plays from frame 0, repeating, in the
    /// cached model and so in every copy.
    CGrxModel* LoadAnimatedModel(const char* pszName, uint32_t uFlags);
    CGrxModel* LoadSkinnedModel(const char* pszName, uint32_t uFlags);
    /// The animation that came with the model of the last lookup, handed out once; the cache keeps it alive
    /// as long as the model's entry.
    IGrxAnimation* TakeAnimationSet();
    /// Gives a copy back and destroys it; null is ignored.
    void Release(CGrxModel* pInstance);

    uint32_t GetEntryCount() const { return m_index.GetCount(); }

private:
    CGrxModel* Lookup(const char* pszName, uint32_t uFlags, bool bAnimated);

    CCacheIndex m_index;
    IGrxAnimation* m_pLastSet = nullptr; ///< not a reference
};

/// Particle systems read from PTC files; every caller gets its own copy of the cached chain.
class CParticleSystemCache final
{
public:
    bool Init();
    void Shutdown();
    CGrxParticleSystem* GetParticleSystem(const char* pszName, uint32_t uFlags);
    void Release(CGrxParticleSystem* pInstance);
    uint32_t GetEntryCount() const { return m_index.GetCount(); }

private:
    CCacheIndex m_index;
    /// A particle system carries no file name, so the copies handed out remember theirs here.
    std::unordered_map<const CGrxParticleSystem*, StrHandleId> m_instances;
};

/// Animations read from V3D files; every caller shares the cached animation.
class CAnimationCache final
{
public:
    bool Init();
    void Shutdown();
    /// The cached animation with one more reference for the caller, or null.
    IGrxAnimation* GetAnimation(const char* pszName, uint32_t uFlags);
    /// Gives the caller's reference back; null is ignored.
    void Release(IGrxAnimation* pAnimation);
    uint32_t GetEntryCount() const { return m_index.GetCount(); }

private:
    CCacheIndex m_index;
};

CModelCache& GetModelCache();
CParticleSystemCache& GetParticleSystemCache();
CAnimationCache& GetAnimationCache();
