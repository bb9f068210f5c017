// The render device on the null backend, for the targets whose readers make device resources.
#pragma once

#include "platform/d3d9/NullD3D9.h"
#include "render/device/GrxDevice.h"

inline bool MakeNullRenderDevice()
{
    platform::d3d9::SelectBackend("null");
    CGrxDirect3D* d3d = CreateDirect3D(1);
    const bool ok = d3d->Init() && d3d->ChooseSettings(false, 64, 64, 32, false) &&
                    CreateRenderDevice(kGrxDeviceDirect3D9, d3d, nullptr);
    d3d->Release();
    return ok;
}
