// A fixture with the null backend, the file system rooted in a temporary folder and a windowed 800x600 render
// device.
#pragma once

#include "core/files/FileSystem.h"
#include "core/strings/StrHandle.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StrHandleTableInit();
        platform::d3d9::ResetNullBackend();
        platform::d3d9::SelectBackend("null");
        SetGrxDeviceSleep([](uint32_t) {});
        AddSearchPath(m_dir.Path().string() + "\\");
    }

    void TearDown() override
    {
        DestroyRenderDevice();
        EXPECT_TRUE(GetTextureCache().ReleaseAll()) << "a test kept a texture";
        UnmountAll();
        SetGrxDeviceSleep(nullptr);
        platform::d3d9::ResetBackend();
        platform::d3d9::ResetNullBackend();
        StrHandleTableShutdown();
    }

    /// Enumerates, chooses the settings and creates the device; the Direct3D object's reference goes to the
    /// device.
    bool MakeDevice(bool bFullscreen = false, uint32_t width = 800, uint32_t height = 600, uint32_t bpp = 32)
    {
        CGrxDirect3D* d3d = CreateDirect3D(1);
        const bool bOk = d3d->Init() && d3d->ChooseSettings(bFullscreen, width, height, bpp, false) &&
                         CreateRenderDevice(kGrxDeviceDirect3D9, d3d, nullptr);
        d3d->Release();
        if (bOk)
            platform::d3d9::NullControl().ClearCounts();
        return bOk;
    }

    static IGrxDevice& Device() { return *GetGrxDevice(); }
    static uint32_t Calls(platform::d3d9::ENullCall kind)
    {
        return platform::d3d9::NullControl().Count(kind);
    }

    TempDir m_dir;
};
