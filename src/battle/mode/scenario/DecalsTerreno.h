// svcDecalsTerreno: textured patches laid on the battlefield's terrain (impact marks and the like), three
// types with a lifetime, a limit and a fade-out each, faded in and out through their mesh colour's alpha.
#pragma once

#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CGrxTerrain;
class CTextureCache;
struct CGrxDecal;

namespace game
{
class IGroundSource;

class svcDecalsTerreno
{
public:
    static constexpr uint32_t kTypeCount = 3;

    struct SDecalTypeData
    {
        float m_fLife = 0.0f;                ///< seconds; 0 = no lifetime
        uint32_t m_uMaxDecals = 0xFFFFFFFFu; ///< live decals of the type above which the oldest goes
        float m_fDieFadeOutTime = 1.0f;      ///< seconds; 0 = removed at once
    };

    struct SDecalData
    {
        uint32_t m_type = 0;
        SDecalTypeData m_data; ///< life 0 with limit -1: the type's values apply
        float m_pos[2] = {0.0f, 0.0f};
        float m_size[2] = {0.0f, 0.0f};
        float m_dir[2] = {0.0f, 1.0f};
        uint32_t m_color = 0xFFFFFFFFu; ///< ARGB; the alpha is the fade value
        StrHandle m_strFicheroTextura;
        float m_uv[2] = {0.0f, 0.0f};
        float m_uvSize[2] = {1.0f, 1.0f};
        uint8_t m_bModularConFondo = 0;
    };

    struct SDecalDataIntern : SDecalData
    {
        uint32_t m_dwIDExtern = 0;
        uint8_t m_bDestroyAfterFadeOut = 0;
        CGrxDecal* m_dwID = nullptr;       ///< the terrain's mesh
        CGrxTerrain* m_pTerrain = nullptr; ///< the terrain that holds the mesh
        int32_t m_nFade = 0;               ///< 1 in, -1 out, 0 not fading
        uint32_t m_dwFadeTotal = 0;
        uint32_t m_dwFadeElapsed = 0;
        uint8_t m_alphaInit = 0;
        uint32_t m_uIDTexture = 0;
    };

    /// The ground gives the scenario's terrain; without a texture cache decals are drawn untextured.
    svcDecalsTerreno(IGroundSource* pGround, CTextureCache* pTextures, uint32_t uLogicFps = 10);
    virtual ~svcDecalsTerreno();
    svcDecalsTerreno(const svcDecalsTerreno&) = delete;
    svcDecalsTerreno& operator=(const svcDecalsTerreno&) = delete;

    virtual void Update();
    virtual bool Init();
    virtual void Clear();

    /// The decal's identifier, 0 on failure.
    uint32_t AddDecal(const SDecalData& desc, float fadeInSeconds);
    void RemoveDecal(uint32_t id, float fadeOutSeconds);
    void FadeIn(uint32_t id, float seconds);
    void FadeOut(uint32_t id, float seconds, bool bRemoveAfter);

    const SDecalDataIntern* FindDecal(uint32_t id) const;
    uint32_t GetDecalCount(uint32_t type) const { return type < kTypeCount ? m_uDecalCount[type] : 0; }
    size_t GetLiveDecals() const { return m_decals.size(); }
    const SDecalTypeData& GetTypeData(uint32_t type) const { return m_td[type % kTypeCount]; }

private:
    /// What a step reads for every decal, kept beside the owning pointer so the walk over all decals stays
    /// in a small contiguous array instead of visiting every record.
    struct SDecalSlot
    {
        std::unique_ptr<SDecalDataIntern> pDecal;
        uint32_t uId = 0;     ///< the record's m_dwIDExtern
        uint32_t uLife = 0;   ///< age in ms
        uint32_t uLifeMs = 0; ///< the lifetime in ms, taken once when the decal is added
        uint8_t uType = 0;
        uint8_t bHasLife = 0; ///< a lifetime other than 0
        uint8_t bDying = 0;   ///< mirrors the record's m_bDestroyAfterFadeOut
    };

    SDecalSlot* SlotOf(const SDecalDataIntern* pDecal);
    SDecalDataIntern* Find(uint32_t id);
    /// The decal's mesh while the terrain that made it is still the scenario's.
    CGrxDecal* MeshOf(const SDecalDataIntern& decal) const;
    static CGrxDecal* MeshOn(const SDecalDataIntern& decal, const CGrxTerrain* pTerrain);
    uint32_t NewId() const;
    void StartFade(SDecalDataIntern& decal, int32_t sense, float seconds, bool bRemoveAfter);
    void RemoveNow(SDecalDataIntern* pDecal);
    static void WriteAlpha(SDecalDataIntern& decal, CGrxDecal& mesh, uint32_t alpha);

    IGroundSource* m_pGround;
    CTextureCache* m_pTextures;
    uint32_t m_uStepMs;
    std::array<SDecalTypeData, kTypeCount> m_td{};
    std::vector<SDecalSlot> m_decals; ///< in creation order
    std::vector<SDecalDataIntern*> m_fading;
    std::vector<SDecalDataIntern*> m_dying;
    std::vector<SDecalDataIntern*> m_scratch; ///< decals a step removes once it has walked its lists
    std::array<uint32_t, kTypeCount> m_uDecalCount{};
    uint32_t m_dwMaxID = 1;
};
} // namespace game
