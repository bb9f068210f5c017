// IHudMarkers: the two 3-D feedback objects of the battle screen that it does not make through the scene
// manager itself: the orientation arrow (graphic kind 13) and the formation previews (graphic kind 15).
#pragma once

#include "core/math/Vector.h"

#include <cstdint>

/// The arrow that shows the facing of a dragged order.
class IHudArrow
{
public:
    virtual void FadeIn() = 0;
    virtual void FadeOut() = 0;
    virtual void SetPosition(const TVector3& pos) = 0;
    /// Heading in radians about the vertical axis.
    virtual void SetHeading(float fHeading) = 0;

protected:
    ~IHudArrow() = default;
};

/// One soldier's place in a formation preview.
struct SPreviewSlot
{
    TVector3 pos{};
    float fHeading = 0.0f; ///< radians
    uint32_t uClase = 0;   ///< 0 infantry, 1 cavalry, 2 artillery
};

/// One formation preview: a slot per soldier with a position, a facing and the soldier's class.
class IHudPreviewMarker
{
public:
    enum EState : int32_t
    {
        kNueva = 0,
        kActiva = 1,
        kDesvaneciendo = 2,
        kTerminada = 3, ///< the fade has ended: the marker may be given back
    };

    virtual void Activate() = 0;
    virtual void FadeOut() = 0;
    virtual int32_t GetState() const = 0;
    /// Whether the slot counts have been set.
    virtual bool HasSlots() const = 0;
    virtual void SetSlotCounts(uint32_t uInfanteria, uint32_t uCaballeria, uint32_t uArtilleria) = 0;
    /// Overwrites slots uFirst onwards, a troop's run at a time (a drag refreshes thousands of slots).
    virtual void SetSlots(uint32_t uFirst, const SPreviewSlot* pSlots, uint32_t uCount) = 0;
    /// Appends the slots.
    virtual void AddSlots(const SPreviewSlot* pSlots, uint32_t uCount) = 0;

protected:
    ~IHudPreviewMarker() = default;
};

/// A terrain decal as the deployment lays it: centred on the ground point, its extent (width, height, depth)
/// turned to the heading, the texture tinted by the ARGB colour.
struct SHudDecal
{
    TVector3 pos{};
    TVector3 extent{};
    float fAng = 0.0f; ///< radians
    uint32_t uColor = 0xFFFFFFFFu;
};

/// Makes and gives back the arrow, the previews and the terrain decals with their textures; found as a
/// service under this type.
class IHudMarkers
{
public:
    /// Null when it cannot be made.
    virtual IHudArrow* CreateArrow(const char* pszModel) = 0;
    virtual void ReleaseArrow(IHudArrow* pArrow) = 0;
    virtual IHudPreviewMarker* CreatePreview() = 0;
    virtual void ReleasePreview(IHudPreviewMarker* pPreview) = 0;
    /// A texture for decals; 0 when it cannot be loaded.
    virtual uint32_t LoadDecalTexture(const char* pszFile) = 0;
    virtual void ReleaseDecalTexture(uint32_t uTextura) = 0;
    /// A decal on the terrain with the texture; 0 when none could be made.
    virtual uint32_t CreateDecal(uint32_t uTextura, const SHudDecal& decal) = 0;
    virtual void RemoveDecal(uint32_t uDecal) = 0;

protected:
    ~IHudMarkers() = default;
};
