// CGrxVideoModes: the video options' view of the renderer: the display modes the Direct3D object found, the
// mode in use, the texture filters the device can do, and where filter and model-load changes go.
#pragma once

#include "app/options/OptionTargets.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <vector>

/// Level 0 any point filter; 1 linear minification and magnification with point mips; 2 the same with linear
/// mips; 3 anisotropic minification or magnification; false for other levels.
bool GrxSupportsTextureFilter(const D3DCAPS9& caps, uint32_t uLevel);

class CGrxVideoModes final : public IVideoRenderer
{
public:
    /// Where the renderer applies a texture filter level and the model reader's load level; a null one
    /// drops the change.
    struct STargets
    {
        void (*pfnSetTextureFilter)(uint32_t uLevel) = nullptr;
        void (*pfnSetModelLoadLevel)(uint32_t uLevel) = nullptr;
    };

    void SetTargets(const STargets& targets) { m_targets = targets; }

    /// Empty without a device.
    std::vector<SDisplayResolution> GetResolutionList() override;
    /// All zero without a device.
    SDisplayMode GetDisplayMode() override;
    /// False without a device.
    bool SupportsTextureFilter(uint32_t uLevel) override;
    void SetTextureFilter(uint32_t uLevel) override;
    void SetModelLoadLevel(uint32_t uLevel) override;

private:
    STargets m_targets;
};

/// The one the program links to the video options.
CGrxVideoModes& GetGrxVideoModes();
