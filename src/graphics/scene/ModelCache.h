// The model cache as the graphic objects use it: one read per model file, per-object instances of it.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>

class CGrxModel;
class CGrxNode;
class IGrxAnimation;

namespace game
{
/// Entry flag bits of the caches.
inline constexpr uint32_t kCacheFreeWhenUnused = 1;
inline constexpr uint32_t kCacheFreeAtShutdown = 2;

/// Each file is read once; every caller gets an instance of its own that shares the cached data.
class CModelCache
{
public:
    bool Init();
    void Shutdown();
    /// A plain (static) instance of the named model, or null when the file cannot be read.
    CGrxModel* LoadModel(const StrHandle& name, uint32_t flags);
    /// An animated instance of the named model, or null when the file cannot be read.
    CGrxModel* LoadAnimatedModel(const StrHandle& name, uint32_t flags);
    /// Gives an instance back; the cached model goes when its entry is freed on last use.
    void Release(CGrxNode* pInstance);

    /// Cached files, for tests and statistics.
    size_t GetEntryCount() const { return m_entries.size(); }

private:
    struct SEntry
    {
        StrHandle name;
        CGrxModel* pModel = nullptr;
        IGrxAnimation* pAnimation = nullptr; ///< the file's vertex animation, played by animated models
        uint32_t uFlags = 0;
        int32_t iUsers = 0;
    };
    CGrxModel* Load(const StrHandle& name, uint32_t flags, bool bAnimated);
    static void Destroy(SEntry& entry);

    std::map<std::pair<StrHandleId, bool>, SEntry> m_entries;
    std::map<CGrxNode*, std::pair<StrHandleId, bool>> m_instances;
};

CModelCache& GetModelCache();
} // namespace game
