// The values Direct3D 9 gives its render, texture-stage and sampler states before anything sets them.
#pragma once

#include "platform/d3d9/D3D9Types.h"

namespace platform::d3d9
{
/// False for a number that names no render state. ZENABLE's default follows the automatic depth buffer.
bool DefaultRenderState(uint32_t state, bool bAutoDepthStencil, DWORD* pValue);
/// False for a number that names no texture-stage state; some defaults depend on the stage.
bool DefaultTextureStageState(uint32_t stage, uint32_t state, DWORD* pValue);
/// False for a number that names no sampler state.
bool DefaultSamplerState(uint32_t state, DWORD* pValue);
} // namespace platform::d3d9
