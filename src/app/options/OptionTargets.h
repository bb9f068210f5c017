// What the player's options read from and push into the renderer, the graphic objects and the sound
// manager.
#pragma once

#include <cstdint>
#include <vector>

/// One full-screen resolution the device offers.
struct SDisplayResolution
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    bool b16Bit = false; ///< 16-bit colour works at this size
    bool b32Bit = false;
};

/// The mode the device runs.
struct SDisplayMode
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    uint32_t uBpp = 0;
};

/// The renderer's side of the video options.
class IVideoRenderer
{
public:
    /// The device's list of full-screen resolutions, in the order the enumeration met them.
    virtual std::vector<SDisplayResolution> GetResolutionList() = 0;
    virtual SDisplayMode GetDisplayMode() = 0;
    /// Level 0 point, 1 bilinear, 2 trilinear, 3 anisotropic, by the device's texture filter capabilities.
    virtual bool SupportsTextureFilter(uint32_t uLevel) = 0;
    virtual void SetTextureFilter(uint32_t uLevel) = 0;
    /// The animation decimation level the model reader uses: 0 keeps every key.
    virtual void SetModelLoadLevel(uint32_t uLevel) = 0;

protected:
    ~IVideoRenderer() = default;
};

/// The graphic objects' side of the video options.
class IVideoGraphics
{
public:
    virtual void SetAnimationInterpolation(bool bOn) = 0;
    virtual void SetShadows(bool bOn) = 0;
    virtual void SetWeatherEnabled(bool bOn) = 0;

protected:
    ~IVideoGraphics() = default;
};

/// The sound manager's volume groups: 0 master, 1 music, 3 unit voices, 4 effects.
class ISoundGroups
{
public:
    virtual void SetGroupEnabled(uint32_t uGroup, bool bEnabled) = 0;
    virtual void SetGroupVolume(uint32_t uGroup, uint32_t uPercent) = 0;

protected:
    ~ISoundGroups() = default;
};
