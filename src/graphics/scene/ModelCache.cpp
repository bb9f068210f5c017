// The model cache: reads each model file once through the renderer's loader and hands out deep copies.
#include "graphics/scene/ModelCache.h"

#include "platform/Log.h"
#include "render/files/ModelLoader.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxModel.h"

#include "platform/Safeguards.h"

namespace game
{
namespace
{
/// Models are read with their textures resolved in the model's own folder.
constexpr uint32_t kModelLoadFlags = 512;
} // namespace

bool CModelCache::Init()
{
    return true;
}

void CModelCache::Destroy(SEntry& entry)
{
    if (entry.pModel != nullptr)
        entry.pModel->Release();
    if (entry.pAnimation != nullptr)
        entry.pAnimation->Release();
    entry.pModel = nullptr;
    entry.pAnimation = nullptr;
}

void CModelCache::Shutdown()
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
    {
        if ((it->second.uFlags & kCacheFreeAtShutdown) != 0 || it->second.iUsers <= 0)
        {
            Destroy(it->second);
            it = m_entries.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

CGrxModel* CModelCache::LoadModel(const StrHandle& name, uint32_t flags)
{
    return Load(name, flags, false);
}

CGrxModel* CModelCache::LoadAnimatedModel(const StrHandle& name, uint32_t flags)
{
    return Load(name, flags, true);
}

CGrxModel* CModelCache::Load(const StrHandle& name, uint32_t flags, bool bAnimated)
{
    if (!name)
        return nullptr;
    const std::pair<StrHandleId, bool> key{name.Id(), bAnimated};
    auto it = m_entries.find(key);
    if (it == m_entries.end())
    {
        CGrxModelLoader* pLoader = GetModelLoader();
        if (pLoader == nullptr)
            return nullptr;
        if (bAnimated)
            pLoader->SetRoot(new ::CGrxAnimatedModel(true));
        else
            pLoader->SetRoot(new ::CGrxStaticModel);
        CGrxModel* pModel = pLoader->LoadModel(name.Text(), kModelLoadFlags);
        if (pModel == nullptr)
            return nullptr;
        SEntry entry;
        entry.name = name;
        entry.pModel = pModel;
        entry.uFlags = flags;
        pModel->SetSourceName(name);
        CGrxVertexAnimation* pAnimation = pLoader->TakeVertexAnimation();
        if (pAnimation != nullptr)
        {
            CAnimController* pController = pModel->GetController();
            if (bAnimated && pController != nullptr && pAnimation->IsCompatible(pModel))
            {
                pController->Play(pAnimation, 0, pAnimation->GetFrameCount() - 1, 0, 255);
                entry.pAnimation = pAnimation;
            }
            else
            {
                pAnimation->Release();
            }
        }
        it = m_entries.emplace(key, std::move(entry)).first;
    }
    auto* pInstance = static_cast<CGrxModel*>(it->second.pModel->Clone(true));
    if (pInstance == nullptr)
        return nullptr;
    ++it->second.iUsers;
    m_instances[pInstance] = key;
    return pInstance;
}

void CModelCache::Release(CGrxNode* pInstance)
{
    if (pInstance == nullptr)
        return;
    const auto found = m_instances.find(pInstance);
    if (found != m_instances.end())
    {
        const auto entry = m_entries.find(found->second);
        if (entry != m_entries.end() && --entry->second.iUsers <= 0 &&
            (entry->second.uFlags & kCacheFreeWhenUnused) != 0)
        {
            Destroy(entry->second);
            m_entries.erase(entry);
        }
        m_instances.erase(found);
    }
    pInstance->Release();
}

CModelCache& GetModelCache()
{
    static CModelCache s_Cache;
    return s_Cache;
}
} // namespace game
