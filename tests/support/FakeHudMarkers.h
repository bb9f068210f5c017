// CFakeHudMarkers: the battle screen's orientation arrow and formation previews as records, for tests.
#pragma once

#include "battle/hud/adapters/HudMarkers.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Stores what the battle screen tells its arrow, previews and decals so a test can read it back.
// CFakeHudMarkers owns the arrow and the previews and lends raw pointers, which end with the
// matching release call. Decals and textures are handled by number instead.
class CFakeHudArrow final : public IHudArrow
{
public:
    void FadeIn() override { bShown = true; }
    void FadeOut() override { bShown = false; }
    void SetPosition(const TVector3& p) override { pos = p; }
    void SetHeading(float f) override { fHeading = f; }

    bool bShown = false;
    TVector3 pos{};
    float fHeading = 0.0f;
};

// The state changes only through Activate and FadeOut; no time passes here, so a test that needs a
// later state writes iState itself.
class CFakeHudPreview final : public IHudPreviewMarker
{
public:
    using SSlot = SPreviewSlot;

    void Activate() override { iState = kActiva; }
    void FadeOut() override { iState = kDesvaneciendo; }
    int32_t GetState() const override { return iState; }
    bool HasSlots() const override { return bSlots; }
    void SetSlotCounts(uint32_t uInf, uint32_t uCab, uint32_t uArt) override
    {
        // Setting counts is what makes HasSlots true; the slot list itself is filled by AddSlots,
        // which leaves this flag alone.
        bSlots = true;
        counts[0] = uInf;
        counts[1] = uCab;
        counts[2] = uArt;
    }
    void SetSlots(uint32_t uFirst, const SPreviewSlot* pSlots, uint32_t uCount) override
    {
        // Room left from uFirst on, tested first so the subtraction cannot wrap. With 5 slots,
        // uFirst 3 and uCount 4, the room is 2 and two slots are copied; the list never grows
        // here.
        const size_t uHay = uFirst < slots.size() ? slots.size() - uFirst : 0;
        std::copy_n(pSlots, std::min<size_t>(uCount, uHay),
                    slots.begin() + static_cast<std::ptrdiff_t>(uFirst));
        // Adds the count as requested, before the limit: 4 in that example.
        uSets += uCount;
    }
    void AddSlots(const SPreviewSlot* pSlots, uint32_t uCount) override
    {
        slots.insert(slots.end(), pSlots, pSlots + uCount);
    }

    int32_t iState = kNueva;
    bool bSlots = false;
    uint32_t counts[3] = {0, 0, 0};
    std::vector<SPreviewSlot> slots;
    uint32_t uSets = 0; ///< slots overwritten
};

class CFakeHudMarkers final : public IHudMarkers
{
public:
    IHudArrow* CreateArrow(const char* pszModel) override
    {
        arrowModel = pszModel != nullptr ? pszModel : "";
        // Only one arrow exists at a time; creating another destroys the previous one and ends its
        // pointer.
        arrow = std::make_unique<CFakeHudArrow>();
        return arrow.get();
    }
    void ReleaseArrow(IHudArrow* pArrow) override
    {
        if (pArrow == arrow.get())
            arrow.reset();
    }
    IHudPreviewMarker* CreatePreview() override
    {
        // Held by pointer so that a preview keeps its address when the vector grows.
        previews.push_back(std::make_unique<CFakeHudPreview>());
        ++uCreated;
        return previews.back().get();
    }
    void ReleasePreview(IHudPreviewMarker* pPreview) override
    {
        // Later previews move down one index. The counter rises even if the pointer matched none.
        std::erase_if(previews, [pPreview](const auto& p) { return p.get() == pPreview; });
        ++uReleased;
    }
    /// Texture 7 unless loading is made to fail.
    uint32_t LoadDecalTexture(const char* pszFile) override
    {
        textureFile = pszFile != nullptr ? pszFile : "";
        ++uTextureLoads;
        return bTextureFails ? 0u : 7u;
    }
    void ReleaseDecalTexture(uint32_t uTextura) override
    {
        // Releases of other numbers, such as the 0 of a failed load, are not counted.
        if (uTextura == 7)
            ++uTextureReleases;
    }
    uint32_t CreateDecal(uint32_t uTextura, const SHudDecal& decal) override
    {
        // Raised before use, so ids start at 1 and are not reused after a removal.
        decals.push_back({++uLastDecal, uTextura, decal});
        return uLastDecal;
    }
    void RemoveDecal(uint32_t uDecal) override
    {
        std::erase_if(decals, [uDecal](const SDecal& d) { return d.uId == uDecal; });
    }
    // The index runs over live previews: once the first is released, the second answers to 0.
    CFakeHudPreview* Preview(size_t i) const { return i < previews.size() ? previews[i].get() : nullptr; }

    std::string arrowModel;
    std::unique_ptr<CFakeHudArrow> arrow;
    std::vector<std::unique_ptr<CFakeHudPreview>> previews;
    uint32_t uCreated = 0;
    uint32_t uReleased = 0;

    struct SDecal
    {
        uint32_t uId;
        uint32_t uTextura;
        SHudDecal decal;
    };
    std::vector<SDecal> decals; ///< the live ones, in creation order
    uint32_t uLastDecal = 0;
    std::string textureFile;
    bool bTextureFails = false;
    uint32_t uTextureLoads = 0;
    uint32_t uTextureReleases = 0;
};
