// The sample data's models under the null renderer, for troop tests whose soldiers need their animations:
// WithSampleModels<Fixture> starts the renderer and the scene after the fixture's own set-up and stops them
// before its tear-down.
#pragma once

#include "SampleDataFolder.h"
#include "core/files/FileSystem.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

template <class Fixture> class WithSampleModels : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        platform::d3d9::ResetNullBackend();
        platform::d3d9::SelectBackend("null");
        SetGrxDeviceSleep([](uint32_t) {});
        std::filesystem::copy(std::filesystem::path(kSampleDataFolder) / "engine",
                              this->m_Dir.Path() / "data" / "engine",
                              std::filesystem::copy_options::recursive);
        AddSearchPath(std::string(kSampleDataFolder) + "/");
        SRendererRequest request;
        request.iWidth = 640;
        request.iHeight = 480;
        request.iBpp = 32;
        ASSERT_TRUE(InitRenderer(kRenderDeviceDirect3D9, nullptr, request));
        this->StartScene();
    }
    void TearDown() override
    {
        // The models go back to the scene before the renderer stops.
        this->StopScene();
        ShutdownRenderer();
        DestroyRenderDevice();
        GetTextureCache().ReleaseAll();
        SetGrxDeviceSleep(nullptr);
        platform::d3d9::ResetBackend();
        platform::d3d9::ResetNullBackend();
        Fixture::TearDown();
    }
};
