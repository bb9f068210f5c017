// A render fixture whose data folder holds the engine's shader files and whose renderer is started.
#pragma once

#include "RenderFixture.h"
#include "SampleDataFolder.h"
#include "render/Renderer.h"

#include <filesystem>

class RendererTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        std::filesystem::copy(std::filesystem::path(kSampleDataFolder) / "engine", m_dir.Path() / "engine");
    }

    void TearDown() override
    {
        ShutdownRenderer();
        RenderTest::TearDown();
    }

    static bool StartRenderer(uint32_t width = 1024, uint32_t height = 768)
    {
        SRendererRequest request;
        request.iWidth = static_cast<int32_t>(width);
        request.iHeight = static_cast<int32_t>(height);
        request.iBpp = 32;
        return InitRenderer(kRenderDeviceDirect3D9, nullptr, request);
    }
};
