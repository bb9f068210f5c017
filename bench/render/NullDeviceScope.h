// A windowed 800x600 render device on the null backend for the life of a benchmark.
#pragma once

#include "platform/d3d9/NullD3D9.h"
#include "render/device/GrxDevice.h"

#include <cstdio>

class CNullDeviceScope
{
public:
    CNullDeviceScope()
    {
        platform::d3d9::SelectBackend("null");
        CGrxDirect3D* d3d = CreateDirect3D(1);
        if (!d3d->Init() || !d3d->ChooseSettings(false, 800, 600, 32, false) ||
            !CreateRenderDevice(kGrxDeviceDirect3D9, d3d, nullptr))
            std::fprintf(stderr, "render device could not be made\n");
        d3d->Release();
    }
    ~CNullDeviceScope() { DestroyRenderDevice(); }
    CNullDeviceScope(const CNullDeviceScope&) = delete;
    CNullDeviceScope& operator=(const CNullDeviceScope&) = delete;
};
