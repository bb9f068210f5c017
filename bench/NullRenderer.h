// The renderer started on the null device at 1024 x 768, as the rendering benchmarks need it.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "render/Renderer.h"

#include <cstdio>

/// False, with a line on stderr, when the renderer cannot start.
inline bool StartNullRenderer()
{
    platform::d3d9::SelectBackend("null");
    SRendererRequest request;
    request.iWidth = 1024;
    request.iHeight = 768;
    request.iBpp = 32;
    if (InitRenderer(kRenderDeviceDirect3D9, nullptr, request))
        return true;
    std::fprintf(stderr, "the renderer could not be started\n");
    return false;
}
