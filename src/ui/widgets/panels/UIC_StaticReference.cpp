// CUIC_StaticReference: loading the listed textures and releasing them in reverse.
#include "ui/widgets/panels/UIC_StaticReference.h"

#include "core/sb/SBNode.h"
#include "platform/d3d9/D3DX9.h"
#include "render/TextureCache.h"

#include "platform/Safeguards.h"

namespace
{
/// The renderer's cache with the loading settings of held textures: size and format from the file, one
/// level, the managed pool, default filters, no colour key.
class CCacheReferences final : public IUITextureReferences
{
public:
    uint32_t Load(const StrHandle& hFile) override
    {
        CTextureCache& cache = GetTextureCache();
        return cache.Load(hFile.Text(), D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                          D3DX_DEFAULT, D3DX_DEFAULT, nullptr);
    }
    void Release(uint32_t uIndex) override { GetTextureCache().Release(uIndex); }
};

CCacheReferences g_CacheReferences;
IUITextureReferences* g_pReferences = &g_CacheReferences;
} // namespace

void SetUITextureReferences(IUITextureReferences* pReferences)
{
    g_pReferences = pReferences != nullptr ? pReferences : &g_CacheReferences;
}

IUITextureReferences& GetUITextureReferences()
{
    return *g_pReferences;
}

CUIC_StaticReference::CUIC_StaticReference(CProc* pParent) : CUIC(pParent) {}

CUIC_StaticReference::~CUIC_StaticReference()
{
    // The tree stops a control before freeing it; a control freed outside the tree gives its textures back
    // here.
    ReleaseTextures();
}

bool CUIC_StaticReference::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    for (uint32_t i = 0; i < params.GetCount(); ++i)
    {
        const CSBNode file = params.GetChildAt(i).GetChild("FILE");
        if (file.IsEmpty())
            return false;
        const uint32_t uIndex = GetUITextureReferences().Load(file.GetValueHandle());
        if (uIndex == 0)
            return false;
        m_vecTextures.push_back(uIndex);
    }
    return true;
}

void CUIC_StaticReference::ReleaseTextures()
{
    while (!m_vecTextures.empty())
    {
        GetUITextureReferences().Release(m_vecTextures.back());
        m_vecTextures.pop_back();
    }
}

void CUIC_StaticReference::Stop()
{
    CUIC::Stop();
    ReleaseTextures();
}
