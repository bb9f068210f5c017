// Effect instances and their creation from the effect table.
#include "graphics/scene/GrxParticles.h"

#include "app/builtins/BattleEffects.h"
#include "core/strings/TextCompare.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "platform/CrtRand.h"
#include "render/files/ModelLoader.h"
#include "render/particles/ParticleSystem.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxModel.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
/// Load option of particle files.
constexpr uint8_t kPlayForever = 255;
/// Load option of locator models: marker nodes kept.
constexpr uint32_t kLocatorLoadOption = 1071;

/// The number formed by the digits that end the name, minus one; -1 without digits or past any list.
int64_t LocatorIndex(const std::string& name)
{
    size_t first = name.size();
    // Walks back from the end over the digits, so "Modelo12" leaves "12" and gives 11, while
    // "Modelo0" gives -1, which PartAt turns into null.
    while (first > 0 && name[first - 1] >= '0' && name[first - 1] <= '9')
        --first;
    // At most nine digits reach std::stoll, so a long number cannot make it throw.
    if (first == name.size() || name.size() - first > 9)
        return -1;
    return std::stoll(name.substr(first)) - 1;
}

/// The listed part the marker names, or null when the number is outside the list.
template <typename T> T* PartAt(const std::vector<T*>& parts, int64_t index)
{
    return index >= 0 && static_cast<size_t>(index) < parts.size() ? parts[static_cast<size_t>(index)]
                                                                   : nullptr;
}

/// count x rand() / 32768: a visual choice, so it draws from the C-runtime sequence.
uint32_t RandomPick(size_t count)
{
    // Yields 0 to count - 1: with count 3, a draw of 20000 gives 60000 / 32768 = 1. A count of 0
    // also yields 0, so callers must rule out an empty list before they index with the result.
    return static_cast<uint32_t>(count * static_cast<size_t>(platform::CrtRand()) /
                                 (platform::kCrtRandMax + 1u));
}

CGrxParticleSystem* AcquireParticleSystem(const StrHandle& hFile, uint32_t cacheFlags)
{
    if (!hFile)
        return nullptr;
    return GetParticleSystemCache().GetParticleSystem(hFile.Text(), cacheFlags);
}

void GiveBackParticleSystem(CGrxParticleSystem* pSystem)
{
    GetParticleSystemCache().Release(pSystem);
}

void SetEmitterMatrix(CGrxParticleSystem* pSystem, const TMatrix4& world)
{
    // The head and every emitter chained behind it get the same matrix; a null head does nothing.
    for (; pSystem != nullptr; pSystem = pSystem->GetNext())
        pSystem->m_world = world;
}
} // namespace

CGrxParticles::CGrxParticles()
{
    SetAlphaMode(0);
}

CGrxParticles::~CGrxParticles()
{
    // ReleaseObject has usually run this already; the lists are then empty and no part is given
    // back twice.
    ReleaseResources();
}

void CGrxParticles::Update()
{
    CGrxScene* pScene = GetScene();
    // Compared as unsigned numbers: a restarted instance (all bits set) never runs out.
    if (m_uDuration != kEffectDurationEndless && m_uElapsed > m_uDuration)
    {
        // The scene is walking its drawables when it calls this, so releasing here would erase
        // from that list and delete the running object. The deferred release happens at the start
        // of the scene's next update, before this object could be updated again.
        if (pScene != nullptr)
            pScene->DeferRelease(this);
        return;
    }
    const SGrxFrameTiming& timing = GetFrameTiming();
    // A negative frame time counts as 0, since the cast would turn it into a huge step. While the
    // scene is paused the step is 0 and the effect does not age.
    m_uElapsed += static_cast<uint32_t>(std::max(timing.iFrameMs, 0));
    ApplyColourChanges();
    // Tested after the time is counted, so a hidden or unanimated effect still reaches its end and
    // is released.
    if (!m_bVisible || (pScene != nullptr && !pScene->AreEffectsAnimated()))
        return;
    for (CGrxModel* pModel : m_vModels)
    {
        // Clamped because converting a negative float to an unsigned number is undefined.
        if (CAnimController* pController = pModel->GetController())
            pController->Update(static_cast<uint32_t>(std::max(timing.fFrameMs, 0.0f)));
        pModel->Render(true, true);
    }
    for (CGrxParticleSystem* pSystem : m_vSystems)
    {
        pSystem->Advance(timing.fFrameMs);
        pSystem->Submit();
    }
    ++m_uDrawnFrames;
}

// Each part goes back to the cache it came from. The lists hold plain pointers, so they are
// emptied afterwards; a second call, such as the one from the destructor, then finds nothing to
// give back.
void CGrxParticles::ReleaseResources()
{
    StrHandleClear(m_hName);
    for (CGrxModel* pModel : m_vModels)
        GetModelCache().Release(pModel);
    for (CGrxParticleSystem* pSystem : m_vSystems)
        GiveBackParticleSystem(pSystem);
    m_vModels.clear();
    m_vSystems.clear();
}

void CGrxParticles::ApplyAlpha(float alpha, bool bChanged, bool bTranslucent)
{
    for (CGrxModel* pModel : m_vModels)
        SetSubtreeAlpha(pModel, alpha, bChanged, bTranslucent, true);
    for (CGrxParticleSystem* pSystem : m_vSystems)
    {
        // SetColour takes colour and alpha together, so the present colour is read back and only
        // alpha changes. The packed value holds 8 bits per channel: 0x00FF8000 gives 1.0, 128 /
        // 255 = 0.502 and 0. Its top byte is not read.
        const uint32_t packed = pSystem->GetPackedColour();
        pSystem->SetColour(static_cast<float>((packed >> 16) & 0xFFu) / 255.0f,
                           static_cast<float>((packed >> 8) & 0xFFu) / 255.0f,
                           static_cast<float>(packed & 0xFFu) / 255.0f, alpha);
    }
}

bool CGrxParticles::InitFromRecord(const SEffectRecord& record, uint32_t cacheFlags)
{
    // The system and the model are drawn independently, each only from a list that is not empty,
    // because index 0 of an empty list does not exist.
    if (record.bRandom)
    {
        if (!record.vParticles.empty())
        {
            const SEffectParticles& part = record.vParticles[RandomPick(record.vParticles.size())];
            AddParticleSystem(part.hFile, part.bCyclic, part.fFadeFrames, cacheFlags);
        }
        if (!record.vModels.empty())
        {
            const SEffectModel& model = record.vModels[RandomPick(record.vModels.size())];
            AddModel(model.hFile, model.bCyclic, cacheFlags);
        }
    }
    else
    {
        // The results are ignored, so a part that fails to load takes no place in the list. The
        // numbers used by PlaceAtLocators therefore count loaded parts, not entries of the record.
        for (const SEffectParticles& part : record.vParticles)
            AddParticleSystem(part.hFile, part.bCyclic, part.fFadeFrames, cacheFlags);
        for (const SEffectModel& model : record.vModels)
            AddModel(model.hFile, model.bCyclic, cacheFlags);
    }
    m_uElapsed = 0;
    m_hName = record.hName;
    // Must follow the loading of the parts: a time of 0 makes SetDuration measure them.
    SetDuration(record.fTime);
    SetVisible(true);
    return true;
}

bool CGrxParticles::AddParticleSystem(const StrHandle& hFile, bool bCyclic, float fadeFrames,
                                      uint32_t cacheFlags)
{
    CGrxParticleSystem* pSystem = AcquireParticleSystem(hFile, cacheFlags);
    if (pSystem == nullptr)
        return false;
    pSystem->m_clock.uLoopMode = bCyclic ? kParticleLoopOverlap : kParticleOnce;
    // With last frame 60 and 10 fade frames, the overlap starts at frame 50. With 70 fade frames
    // the result is -10 and the start is left as it was; a negative fade count is capped at the
    // last frame.
    const float fade = static_cast<float>(pSystem->m_clock.uLastFrame) - fadeFrames;
    if (fade >= 0.0f)
        pSystem->SetOverlapStart(std::min(fade, static_cast<float>(pSystem->m_clock.uLastFrame)));
    m_vSystems.push_back(pSystem);
    return true;
}

bool CGrxParticles::AddModel(const StrHandle& hFile, bool bCyclic, uint32_t cacheFlags)
{
    CGrxModel* pModel = hFile ? GetModelCache().LoadAnimatedModel(hFile.Text(), cacheFlags) : nullptr;
    if (pModel == nullptr)
        return false;
    // A model without a controller or an animation is still added and drawn; it just plays
    // nothing.
    if (CAnimController* pController = pModel->GetController())
        if (IGrxAnimation* pAnimation = pController->GetAnimation())
            pController->Play(pAnimation, 0, pController->GetEndFrame(), 0, bCyclic ? kPlayForever : 1);
    m_vModels.push_back(pModel);
    return true;
}

bool CGrxParticles::Restart()
{
    // Only the clock, the duration and the visibility change; the parts are not rewound here. The
    // former duration is lost, so SetDuration must be called if the effect is to end by itself
    // again.
    m_uElapsed = 0;
    m_uDuration = kEffectDurationRestarted;
    SetVisible(true);
    return true;
}

void CGrxParticles::SetDuration(float seconds)
{
    // Replaced before the endless test, so from here on 0 can only mean that no part has a
    // measurable length.
    if (seconds == 0.0f)
        seconds = ComputeLength();
    if (seconds == kEffectEndless)
    {
        m_uDuration = kEffectDurationEndless;
        return;
    }
    // Negative or unreadable times last nothing rather than wrap around.
    const float ms = seconds * 1000.0f;
    // The upper bound is the largest float below 2^32, beyond which the cast is undefined, and it
    // also keeps results clear of the two special durations. 1.5 seconds gives 1500; NaN fails
    // both comparisons and gives 0.
    m_uDuration = ms > 0.0f && ms < 4294967040.0f ? static_cast<uint32_t>(ms) : 0;
}

float CGrxParticles::ComputeLength() const
{
    float longest = 0.0f;
    for (CGrxModel* pModel : m_vModels)
    {
        const CAnimController* pController = pModel->GetController();
        // Written as a negated comparison so that a NaN rate is skipped along with zero and
        // negative ones, before the division below.
        if (pController == nullptr || pController->GetAnimation() == nullptr ||
            !(pController->GetRate() > 0.0f))
            continue;
        // Both end frames count: frames 10 to 39 make 30, which at rate 15 last 2 seconds.
        const float frames =
            static_cast<float>(pController->GetEndFrame() + 1 - pController->GetStartFrame());
        longest = std::max(longest, frames / pController->GetRate());
    }
    for (const CGrxParticleSystem* pSystem : m_vSystems)
    {
        // Frames are numbered from 0: last frame 59 at rate 30 and speed 2 lasts 60 / 60 = 1
        // second. Only the head of each chain is measured.
        const float rate = pSystem->m_clock.fRate * pSystem->m_clock.fSpeed;
        if (rate > 0.0f)
            longest = std::max(longest, static_cast<float>(pSystem->m_clock.uLastFrame + 1) / rate);
    }
    return longest;
}

// Replaces the matrices, so positions set by PlaceAtLocators are lost. To move an effect that has
// been placed, use SetTransformRelative.
void CGrxParticles::SetTransform(const TMatrix4& world)
{
    for (CGrxModel* pModel : m_vModels)
        pModel->SetLocalMatrix(world);
    for (CGrxParticleSystem* pSystem : m_vSystems)
        SetEmitterMatrix(pSystem, world);
}

void CGrxParticles::PlaceAtLocators(const StrHandle& hFile)
{
    CGrxModelLoader* pLoader = GetModelLoader();
    // Loaded directly through the loader, not the model cache, so this function owns the model and
    // must release it itself.
    CGrxModel* pLocators =
        pLoader != nullptr && hFile ? pLoader->LoadModel(hFile.Text(), kLocatorLoadOption) : nullptr;
    if (pLocators == nullptr)
        return;
    for (uint32_t i = 0; i < pLocators->GetChildCount(); ++i)
    {
        CGrxNode* pNode = pLocators->GetChild(i);
        if (!pNode->HasFlags(kGrxNodeDummy))
            continue;
        const std::string& name = pNode->GetName();
        const int64_t index = LocatorIndex(name);
        // A result of 0 means that the name matches the pattern.
        if (StrMatchWildcard(name.c_str(), "Particula*") == 0)
        {
            if (CGrxParticleSystem* pSystem = PartAt(m_vSystems, index))
                SetEmitterMatrix(pSystem, *pNode->GetWorldMatrix());
        }
        else if (StrMatchWildcard(name.c_str(), "Modelo*") == 0)
        {
            if (CGrxModel* pModel = PartAt(m_vModels, index))
                pModel->SetLocalMatrix(*pNode->GetWorldMatrix());
        }
    }
    // Comes last, since the nodes, names and matrices read in the loop belong to this model.
    pLocators->Release();
}

// Builds on the matrices already set, so calling it twice applies the change twice.
void CGrxParticles::SetTransformRelative(const TMatrix4& world)
{
    for (CGrxModel* pModel : m_vModels)
    {
        TMatrix4 product;
        MatrixMultiply(product, *pModel->GetLocalMatrix(), world);
        pModel->SetLocalMatrix(product);
    }
    for (CGrxParticleSystem* pSystem : m_vSystems)
    {
        TMatrix4 product;
        MatrixMultiply(product, pSystem->m_world, world);
        // The product is worked out from the head emitter and written to the whole chain, so
        // chained emitters share its place.
        SetEmitterMatrix(pSystem, product);
    }
}

CGrxParticles* CreateObjectFromDefinition(const CEffectTable& table, uint32_t index, uint32_t cacheFlags)
{
    CGrxScene* pScene = GetScene();
    const SEffectRecord* pRecord = table.GetRecord(index);
    if (pScene == nullptr || pRecord == nullptr)
        return nullptr;
    // CreateObject files the effect among the drawables, so the scene owns it and callers give it
    // back through ReleaseObject. The cast relies on the creator registered for this kind making a
    // CGrxParticles.
    auto* pEffect = static_cast<CGrxParticles*>(pScene->CreateObject(kGrxParticles));
    if (pEffect == nullptr)
        return nullptr;
    if (!pEffect->InitFromRecord(*pRecord, cacheFlags))
    {
        pScene->ReleaseObject(pEffect);
        return nullptr;
    }
    return pEffect;
}

CGrxParticles* CreateRandomEffect(const CEffectTable& table, const uint32_t* pIndices, uint32_t count)
{
    if (pIndices == nullptr || count == 0)
        return nullptr;
    return CreateObjectFromDefinition(table, pIndices[RandomPick(count)], kCacheFreeWhenUnused);
}

uint32_t PreloadEffects(const CEffectTable& table, uint32_t mode)
{
    CGrxScene* pScene = GetScene();
    uint32_t created = 0;
    // Index 0 is never preloaded, and without a scene the loop does not run at all.
    for (uint32_t i = 1; i < kBattleEffectCount && pScene != nullptr; ++i)
    {
        if (!IsBattleEffectPreloaded(i, mode))
            continue;
        if (CGrxParticles* pEffect = CreateObjectFromDefinition(table, i, kCacheFreeAtShutdown))
        {
            // Released before any update could draw it. The shutdown cache flag passed above is
            // what keeps its files loaded.
            pScene->ReleaseObject(pEffect);
            ++created;
        }
    }
    return created;
}

uint32_t ReloadAndPreload(CEffectTable& table)
{
    // Loading comes first because the preload reads the new records. The pending mode is cleared
    // only after it has been used, so the next call does not repeat it.
    table.Load();
    const uint32_t created = PreloadEffects(table, table.GetPendingPreload());
    table.SetPendingPreload(0);
    return created;
}

// Until this has run, CreateObject makes no effect and CreateObjectFromDefinition returns null.
void RegisterEffectKind()
{
    SetKindCreator(
        kGrxParticles, []() -> CGrxObject* { return new CGrxParticles; });
}
} // namespace game
