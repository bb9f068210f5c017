// Terrain decals: adding and removing, fades through the mesh colour's alpha, ageing and the per-type limit.
#include "battle/mode/scenario/DecalsTerreno.h"

#include "graphics/environment/GroundSource.h"
#include "render/TextureCache.h"
#include "render/terrain/GrxTerrain.h"

#include <algorithm>

namespace game
{
namespace
{
constexpr uint32_t kNoId = 0xFFFFFFFFu;
// The counter stops here, one below kNoId, so a counted identifier can never equal the failure
// value of NewId.
constexpr uint32_t kLastCountedId = 0xFFFFFFFEu;
constexpr float kDecalHeight = 1000000.0f;

// This pair is what a default SDecalTypeData holds, so it means the caller chose nothing. A
// descriptor that changes only the fade-out time still matches, and its time is replaced by the
// type's.
bool UsesTypeValues(const svcDecalsTerreno::SDecalTypeData& data)
{
    return data.m_fLife == 0.0f && data.m_uMaxDecals == 0xFFFFFFFFu;
}
} // namespace

// Whole milliseconds per logic step: 10 steps a second give 100, 30 give 33. A rate of 0 counts as
// 1, which avoids dividing by zero.
svcDecalsTerreno::svcDecalsTerreno(IGroundSource* pGround, CTextureCache* pTextures, uint32_t uLogicFps)
    : m_pGround(pGround), m_pTextures(pTextures), m_uStepMs(1000 / std::max(1u, uLogicFps))
{
}

svcDecalsTerreno::~svcDecalsTerreno()
{
    svcDecalsTerreno::Clear();
}

bool svcDecalsTerreno::Init()
{
    // Values are life, limit, fade-out time. Life 0 means these types lose decals through their
    // limit and not through age. Until Init has run, the table holds the defaults, with no limit.
    m_td[0] = {0.0f, 100, 5.0f};
    m_td[1] = {0.0f, 1000, 3.0f};
    m_td[2] = {0.0f, 100, 1.0f};
    m_uDecalCount = {};
    // 0 is the failure value callers test for, so identifiers start at 1.
    m_dwMaxID = 1;
    return true;
}

void svcDecalsTerreno::Clear()
{
    // RemoveNow erases the slot, which is what ends the loop; taking the last one moves no other
    // slots. The identifier counter is left alone, so later decals don't restart at 1.
    while (!m_decals.empty())
        RemoveNow(m_decals.back().pDecal.get());
    m_fading.clear();
    m_dying.clear();
    m_uDecalCount = {};
}

svcDecalsTerreno::SDecalSlot* svcDecalsTerreno::SlotOf(const SDecalDataIntern* pDecal)
{
    // The returned pointer points into the vector and lasts only until a slot is added or erased.
    for (SDecalSlot& slot : m_decals)
        if (slot.pDecal.get() == pDecal)
            return &slot;
    return nullptr;
}

svcDecalsTerreno::SDecalDataIntern* svcDecalsTerreno::Find(uint32_t id)
{
    return const_cast<SDecalDataIntern*>(FindDecal(id));
}

const svcDecalsTerreno::SDecalDataIntern* svcDecalsTerreno::FindDecal(uint32_t id) const
{
    for (const SDecalSlot& slot : m_decals)
        if (slot.uId == id)
            return slot.pDecal.get();
    return nullptr;
}

CGrxDecal* svcDecalsTerreno::MeshOn(const SDecalDataIntern& decal, const CGrxTerrain* pTerrain)
{
    // The stored terrain is only compared here, not dereferenced. Once the scenario has another
    // terrain, the old mesh pointer is no longer used.
    return pTerrain != nullptr && pTerrain == decal.m_pTerrain ? decal.m_dwID : nullptr;
}

CGrxDecal* svcDecalsTerreno::MeshOf(const SDecalDataIntern& decal) const
{
    return MeshOn(decal, m_pGround != nullptr ? m_pGround->GetTerrain() : nullptr);
}

uint32_t svcDecalsTerreno::NewId() const
{
    // While the counter runs, an identifier isn't reused. After it stops at its ceiling, the
    // lowest one not held by a live decal is taken.
    if (m_dwMaxID < kLastCountedId)
        return m_dwMaxID;
    for (uint32_t id = 1; id < kNoId; ++id)
        if (FindDecal(id) == nullptr)
            return id;
    return kNoId;
}

uint32_t svcDecalsTerreno::AddDecal(const SDecalData& desc, float fadeInSeconds)
{
    if (desc.m_type >= kTypeCount)
        return 0;
    CGrxTerrain* pTerrain = m_pGround != nullptr ? m_pGround->GetTerrain() : nullptr;
    if (pTerrain == nullptr)
        return 0;
    // The slot is added before the mesh exists, so each failure below must take it off again. The
    // record lives on the heap, so pointers to it in the other lists survive when the vector grows
    // or shifts.
    m_decals.push_back({std::make_unique<SDecalDataIntern>()});
    SDecalSlot& slot = m_decals.back();
    SDecalDataIntern& decal = *slot.pDecal;
    static_cast<SDecalData&>(decal) = desc;
    if (UsesTypeValues(decal.m_data))
        decal.m_data = m_td[desc.m_type];
    slot.uLifeMs = static_cast<uint32_t>(decal.m_data.m_fLife * 1000.0f);
    // Kept apart from the milliseconds because a life below one millisecond truncates to 0 yet
    // still has to expire.
    slot.bHasLife = decal.m_data.m_fLife != 0.0f ? 1 : 0;
    slot.uType = static_cast<uint8_t>(desc.m_type);
    if (desc.m_strFicheroTextura && m_pTextures != nullptr)
        decal.m_uIDTexture = m_pTextures->Load(desc.m_strFicheroTextura.Text());
    SGrxDecalRequest request{};
    request.vCentre = {desc.m_pos[0], 0.0f, desc.m_pos[1]};
    request.vSize = {desc.m_size[0], kDecalHeight, desc.m_size[1]};
    request.vDirection = {desc.m_dir[0], 0.0f, desc.m_dir[1]};
    request.vTexOffset = {desc.m_uv[0], desc.m_uv[1]};
    request.vTexScale = {desc.m_uvSize[0], desc.m_uvSize[1]};
    request.uTexture = decal.m_uIDTexture;
    request.uColour = desc.m_color;
    request.bMultiply = desc.m_bModularConFondo != 0;
    decal.m_dwID = pTerrain->CreateDecal(request);
    decal.m_pTerrain = pTerrain;
    const uint32_t id = decal.m_dwID != nullptr ? NewId() : kNoId;
    if (id == kNoId)
    {
        // The texture and mesh are given back before the pop, because the pop destroys the record
        // that names them.
        if (decal.m_uIDTexture != 0 && m_pTextures != nullptr)
            m_pTextures->Release(decal.m_uIDTexture);
        if (decal.m_dwID != nullptr)
            pTerrain->RemoveDecal(decal.m_dwID);
        m_decals.pop_back();
        return 0;
    }
    decal.m_dwIDExtern = id;
    slot.uId = id;
    // Advanced only once a decal has been created, so a failed attempt uses up no identifier.
    if (m_dwMaxID < kLastCountedId)
        ++m_dwMaxID;
    if (fadeInSeconds != 0.0f)
        StartFade(decal, 1, fadeInSeconds, false);
    ++m_uDecalCount[desc.m_type];
    return id;
}

void svcDecalsTerreno::WriteAlpha(SDecalDataIntern& decal, CGrxDecal& mesh, uint32_t alpha)
{
    // Alpha is the top byte: 0x80FF0000 with alpha 64 becomes 0x40FF0000. Mesh and record are
    // written together so both hold the same colour.
    alpha = std::min(alpha, 255u);
    mesh.uColour = (mesh.uColour & 0x00FFFFFFu) | alpha << 24;
    decal.m_color = (decal.m_color & 0x00FFFFFFu) | alpha << 24;
}

void svcDecalsTerreno::StartFade(SDecalDataIntern& decal, int32_t sense, float seconds, bool bRemoveAfter)
{
    CGrxDecal* pMesh = MeshOf(decal);
    if (pMesh == nullptr)
        return;
    const bool bFading = std::find(m_fading.begin(), m_fading.end(), &decal) != m_fading.end();
    if (!bFading)
        m_fading.push_back(&decal);
    // The time restarts for every fade except a fade out requested while one is already running.
    if (sense > 0 || !bFading || decal.m_nFade != -1)
        decal.m_dwFadeElapsed = 0;
    decal.m_nFade = sense;
    decal.m_dwFadeTotal = seconds > 0.0f ? static_cast<uint32_t>(seconds * 1000.0f) : 0;
    // The fade starts from the alpha the mesh has now, so reversing one midway causes no jump. A
    // fade in that starts at 255 changes nothing visible.
    decal.m_alphaInit = static_cast<uint8_t>(pMesh->uColour >> 24);
    // The decal leaves its type's count when its final fade starts, so the limit doesn't pick
    // another victim while it disappears. The flag lets this happen once, and membership of
    // m_dying tells RemoveNow not to count it again.
    if (bRemoveAfter && decal.m_bDestroyAfterFadeOut == 0)
    {
        decal.m_bDestroyAfterFadeOut = 1;
        if (SDecalSlot* pSlot = SlotOf(&decal))
            pSlot->bDying = 1;
        m_dying.push_back(&decal);
        if (m_uDecalCount[decal.m_type] > 0)
            --m_uDecalCount[decal.m_type];
    }
    // A fade shorter than a millisecond has nothing to divide over: it ends at once.
    if (decal.m_dwFadeTotal == 0)
    {
        WriteAlpha(decal, *pMesh, sense > 0 ? 255u : 0u);
        decal.m_nFade = 0;
        std::erase(m_fading, &decal);
        // This frees the record, so nothing may use the decal afterwards.
        if (decal.m_bDestroyAfterFadeOut != 0)
            RemoveNow(&decal);
    }
}

void svcDecalsTerreno::FadeIn(uint32_t id, float seconds)
{
    if (SDecalDataIntern* pDecal = Find(id))
        StartFade(*pDecal, 1, seconds, false);
}

void svcDecalsTerreno::FadeOut(uint32_t id, float seconds, bool bRemoveAfter)
{
    if (SDecalDataIntern* pDecal = Find(id))
        StartFade(*pDecal, -1, seconds, bRemoveAfter);
}

void svcDecalsTerreno::RemoveDecal(uint32_t id, float fadeOutSeconds)
{
    // A negative time also takes this path; StartFade turns it into a fade of length 0, which ends
    // at once.
    if (fadeOutSeconds != 0.0f)
    {
        FadeOut(id, fadeOutSeconds, true);
        return;
    }
    if (SDecalDataIntern* pDecal = Find(id))
        RemoveNow(pDecal);
}

void svcDecalsTerreno::RemoveNow(SDecalDataIntern* pDecal)
{
    SDecalDataIntern& decal = *pDecal;
    // m_fading and m_dying hold plain pointers, so the decal must leave both before its record is
    // freed.
    std::erase(m_fading, &decal);
    const auto dying = std::find(m_dying.begin(), m_dying.end(), &decal);
    if (dying != m_dying.end())
        m_dying.erase(dying);
    else if (m_uDecalCount[decal.m_type] > 0)
        --m_uDecalCount[decal.m_type];
    if (decal.m_uIDTexture != 0 && m_pTextures != nullptr)
        m_pTextures->Release(decal.m_uIDTexture);
    if (CGrxDecal* pMesh = MeshOf(decal))
        decal.m_pTerrain->RemoveDecal(pMesh);
    // Comes last because erasing the slot destroys the record. Erasing in place keeps creation
    // order, which decides between decals of equal age in Update.
    if (SDecalSlot* pSlot = SlotOf(pDecal))
        m_decals.erase(m_decals.begin() + (pSlot - m_decals.data()));
}

void svcDecalsTerreno::Update()
{
    const CGrxTerrain* pTerrain = m_pGround != nullptr ? m_pGround->GetTerrain() : nullptr;
    // The list is compacted in place: entries that go on fading are moved forward and the rest are
    // cut off by the resize. Finished decals wait in m_scratch because RemoveNow erases from
    // m_fading, which would break this loop.
    size_t kept = 0;
    for (SDecalDataIntern* pDecal : m_fading)
    {
        SDecalDataIntern& decal = *pDecal;
        CGrxDecal* pMesh = MeshOn(decal, pTerrain);
        if (pMesh == nullptr)
            continue; // its mesh has gone: it leaves the fades
        if (decal.m_dwFadeElapsed >= decal.m_dwFadeTotal)
        {
            // The whole fade time has passed: the fade ends on its target.
            if (decal.m_nFade != 0)
                WriteAlpha(decal, *pMesh, decal.m_nFade > 0 ? 255u : 0u);
            decal.m_nFade = 0;
            if (decal.m_bDestroyAfterFadeOut != 0)
                m_scratch.push_back(pDecal);
            continue;
        }
        // 64 bits keep the products from overflowing on long fades. With total 1000 and elapsed
        // 250, a fade out from 200 gives 750 * 200 / 1000 = 150, and a fade in from 55 gives 55 +
        // 200 * 250 / 1000 = 105.
        const uint64_t total = decal.m_dwFadeTotal, elapsed = decal.m_dwFadeElapsed, init = decal.m_alphaInit;
        if (decal.m_nFade < 0)
            WriteAlpha(decal, *pMesh, static_cast<uint32_t>((total - elapsed) * init / total));
        else if (decal.m_nFade > 0)
            WriteAlpha(decal, *pMesh, static_cast<uint32_t>(init + (255 - init) * elapsed / total));
        decal.m_dwFadeElapsed += m_uStepMs;
        m_fading[kept++] = pDecal;
    }
    m_fading.resize(kept);
    for (SDecalDataIntern* pDecal : m_scratch)
        RemoveNow(pDecal);
    m_scratch.clear();

    // One pass ages the decals with a lifetime and finds each type's oldest as it was before this step. Only
    // a type whose oldest has no lifetime can lose a decal to its limit, and its decals with a lifetime are
    // then at most one step old, so checking that oldest after the pass keeps the order's outcome.
    std::array<SDecalDataIntern*, kTypeCount> oldest{};
    std::array<uint32_t, kTypeCount> oldestAge{};
    std::array<bool, kTypeCount> oldestHasLife{};
    for (SDecalSlot& slot : m_decals)
    {
        // A dying decal is already on its way out; expiring it again would count it out twice.
        if (slot.bDying != 0)
            continue;
        const uint32_t type = slot.uType;
        // The strict comparison leaves ties with the decal created first. Decals without a
        // lifetime never age, so among them this picks the earliest.
        if (oldest[type] == nullptr || slot.uLife > oldestAge[type])
        {
            oldest[type] = slot.pDecal.get();
            oldestAge[type] = slot.uLife;
            oldestHasLife[type] = slot.bHasLife != 0;
        }
        if (slot.bHasLife == 0)
            continue;
        slot.uLife += m_uStepMs;
        if (slot.uLife >= slot.uLifeMs)
            m_scratch.push_back(slot.pDecal.get());
    }
    for (uint32_t type = 0; type < kTypeCount; ++type)
    {
        SDecalDataIntern* pOldest = oldest[type];
        // At most one decal per type goes this way in a step: 103 decals against a limit of 100
        // take three steps to settle. The limit comes from the oldest decal's own data, which may
        // differ from the type's.
        if (pOldest != nullptr && !oldestHasLife[type] && m_uDecalCount[type] > pOldest->m_data.m_uMaxDecals)
            m_scratch.push_back(pOldest);
    }
    // Copied out first: a removal at once frees the record the list points to.
    std::vector<std::pair<uint32_t, float>> expired;
    expired.reserve(m_scratch.size());
    for (const SDecalDataIntern* pDecal : m_scratch)
        expired.emplace_back(pDecal->m_dwIDExtern, pDecal->m_data.m_fDieFadeOutTime);
    m_scratch.clear();
    // Each decal is looked up again by identifier, so no pointer is held across removals. A fade
    // time of 5 makes it dying for 5000 ms, and later steps skip it in the ageing pass.
    for (const auto& [id, fade] : expired)
        RemoveDecal(id, fade);
}
} // namespace game

#include "platform/Safeguards.h"
