// The game camera's surroundings without a render device: the scene manager with its kinds, the
// environment's main camera node on a window of a chosen size, the model loader, and camera-path files
// written by the V3D writer.
#pragma once

#include "V3dWriter.h"
#include "app/MainWindow.h"
#include "graphics/environment/Environment.h"
#include "graphics/scene/GrxScene.h"
#include "render/files/ModelLoader.h"
#include "render/files/V3dFile.h"
#include "render/scene/GrxCamera.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class CGameCameraStage
{
public:
    explicit CGameCameraStage(uint32_t width = 1024, uint32_t height = 768)
    {
        game::RegisterBaseKinds();
        game::GetSceneInstance().Init();
        game::InitEnvironment(GetDefaultEnvironment());
        SetWindowSize(width, height);
        CreateModelLoader();
    }
    ~CGameCameraStage()
    {
        game::GetSceneInstance().Shutdown();
        game::ShutdownEnvironment();
        game::ResetKindCreators();
        ReleaseModelLoader();
        // The main camera node was the current one; it is gone.
        ClearCameraStack();
    }
    CGameCameraStage(const CGameCameraStage&) = delete;
    CGameCameraStage& operator=(const CGameCameraStage&) = delete;

    /// The window's client area and the main camera's viewport.
    static void SetWindowSize(uint32_t width, uint32_t height)
    {
        SetWindowClientSize(static_cast<int>(width), static_cast<int>(height));
        D3DVIEWPORT9 viewport{};
        viewport.Width = width;
        viewport.Height = height;
        viewport.MaxZ = 1.0f;
        game::GetMainCamera()->SetViewport(viewport);
    }

    /// A path of the given keys at the given frame rate; key k sits at (k x 10, 5, 0), looking along +z.
    static bool WriteCameraPath(const std::string& file, uint32_t keys, uint32_t fps)
    {
        SV3dFile v3d;
        v3d.header.uFps = fps;
        SV3dCameraPath path;
        for (uint32_t k = 0; k < keys; ++k)
        {
            SGrxCameraKey key{};
            key.fNear = 1.0f;
            key.fFar = 1000.0f;
            key.fFov = 1.0f;
            key.qFirst = {0.0f, 0.0f, 0.0f, 1.0f};
            key.qSecond = key.qFirst;
            key.vFirst = {static_cast<float>(k) * 10.0f, 5.0f, 0.0f};
            key.vSecond = key.vFirst;
            path.vKeys.push_back(key);
        }
        v3d.vChunks.emplace_back(path);
        const std::vector<uint8_t> bytes = WriteV3dFile(v3d);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }
};
