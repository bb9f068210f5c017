// The display modes, the mode in use and the texture filter tests that the video options offer and apply.
#include "render/device/GrxVideoModes.h"

#include "render/device/GrxDevice.h"

namespace
{
/// The device, when one was created successfully.
IGrxDevice* LiveModesDevice()
{
    // A device object can exist while its Direct3D device is null. Both cases come back as null
    // here, so the callers below need a single test.
    IGrxDevice* device = GetGrxDevice();
    return device != nullptr && device->GetD3DDevice() != nullptr ? device : nullptr;
}

// True when all the bits of uBits are set, whereas a plain != 0 test is satisfied by one of them.
bool HasAll(uint32_t uCaps, uint32_t uBits)
{
    return (uCaps & uBits) == uBits;
}
} // namespace

bool GrxSupportsTextureFilter(const D3DCAPS9& caps, uint32_t uLevel)
{
    const uint32_t uCaps = caps.TextureFilterCaps;
    const uint32_t uLinear = D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR;
    switch (uLevel)
    {
    // One point filter bit of the three is enough here, and one of the two anisotropic bits for
    // level 3, while levels 1 and 2 need their whole set.
    case 0:
        return (uCaps &
                (D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MIPFPOINT)) != 0;
    case 1:
        return HasAll(uCaps, uLinear | D3DPTFILTERCAPS_MIPFPOINT);
    case 2:
        return HasAll(uCaps, uLinear | D3DPTFILTERCAPS_MIPFLINEAR);
    case 3:
        return (uCaps & (D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC)) != 0;
    default:
        return false;
    }
}

std::vector<SDisplayResolution> CGrxVideoModes::GetResolutionList()
{
    std::vector<SDisplayResolution> resolutions;
    IGrxDevice* device = LiveModesDevice();
    // The list stays the device's own. It is copied entry by entry into the options' type, so the
    // result does not depend on the device afterwards.
    const std::vector<CGrxDirect3D::SResolution>* found =
        device != nullptr ? device->GetResolutionList() : nullptr;
    if (found == nullptr)
        return resolutions;
    resolutions.reserve(found->size());
    for (const CGrxDirect3D::SResolution& resolution : *found)
        resolutions.push_back(
            {resolution.uWidth, resolution.uHeight, resolution.b16Works, resolution.b32Works});
    return resolutions;
}

SDisplayMode CGrxVideoModes::GetDisplayMode()
{
    IGrxDevice* device = LiveModesDevice();
    const CGrxDirect3D::SDisplayMode* mode = device != nullptr ? device->GetDisplayMode() : nullptr;
    // A live device may still have no mode to report; the caller then gets the same zeros as
    // without a device.
    if (mode == nullptr)
        return {};
    return {mode->uWidth, mode->uHeight, mode->uBpp};
}

bool CGrxVideoModes::SupportsTextureFilter(uint32_t uLevel)
{
    IGrxDevice* device = LiveModesDevice();
    return device != nullptr && GrxSupportsTextureFilter(*device->GetCaps(), uLevel);
}

void CGrxVideoModes::SetTextureFilter(uint32_t uLevel)
{
    if (m_targets.pfnSetTextureFilter != nullptr)
        m_targets.pfnSetTextureFilter(uLevel);
}

void CGrxVideoModes::SetModelLoadLevel(uint32_t uLevel)
{
    if (m_targets.pfnSetModelLoadLevel != nullptr)
        m_targets.pfnSetModelLoadLevel(uLevel);
}

CGrxVideoModes& GetGrxVideoModes()
{
    // Built on the first call with both targets null, so filter and load level changes are dropped
    // until SetTargets has run.
    static CGrxVideoModes s_modes;
    return s_modes;
}

#include "platform/Safeguards.h"
