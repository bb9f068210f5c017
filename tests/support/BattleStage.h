// The battle-scale sample terrain as the OpenGL picture tests of battlefield objects stand it up: the terrain
// in the render world, a lit camera over the field's middle, the scene manager with its base kinds, and
// frames run through the scene manager and the frame passes.
#pragma once

#include "core/files/FileSystem.h"
#include "graphics/objects/GrxBattleMarkers.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ViewCone.h"
#include "platform/CrtRand.h"
#include "platform/d3d9/D3DX9.h"
#include "render/Renderer.h"
#include "render/RendererService.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/frame/GrxWorld.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxSceneHelpers.h"
#include "render/terrain/GrxTerrain.h"
#include "support/ImageWriter.h"
#include "support/SampleBattlefield.h"

#include <cstdint>
#include <functional>
#include <string>

namespace game
{
inline constexpr D3DCOLOR kBattleSky = 0xFF80A8D0u;
inline constexpr float kFieldX = 38400.0f;
inline constexpr float kFieldZ = 38400.0f;

/// The battle-scale terrain in the world, a camera 2000 units south of the field's middle looking north and
/// down over a viewport of the given size, and the scene manager.
class CBattleStage
{
public:
    /// The texture preset that modulates the texture by the lit material colour.
    static constexpr uint32_t kLitTexturePreset = 7;

    CBattleStage(uint32_t uWidth, uint32_t uHeight) : m_uWidth(uWidth), m_uHeight(uHeight) {}
    CBattleStage(const CBattleStage&) = delete;
    CBattleStage& operator=(const CBattleStage&) = delete;
    ~CBattleStage()
    {
        m_scene.Shutdown();
        if (m_uWhite != 0)
            GetTextureCache().Release(m_uWhite);
        if (CGrxWorld* pWorld = GetGrxWorld())
            pWorld->SetTerrain(nullptr);
        if (m_pTerrain != nullptr)
            m_pTerrain->Release();
        ClearCameraStack();
        if (m_pCamera != nullptr)
            m_pCamera->Release();
        ResetKindCreators();
    }

    bool Build()
    {
        ResetKindCreators();
        RegisterBaseKinds();
        ResetSharedFlagPulse();
        platform::CrtSrand(1);
        CStream* pStream = FileOpen("battlefields/BATALLA.TER", FILE_MODE_READ | FILE_MODE_IN_MEMORY);
        if (pStream == nullptr || GetGrxWorld() == nullptr)
            return false;
        m_pTerrain = CGrxTerrain::Create();
        const bool bRead = ReadTerrainChunks(pStream, "battlefields\\", m_pTerrain);
        StreamRelease(pStream);
        if (!bRead || !m_scene.Init())
            return false;
        const std::string png = EncodePng(TestImage::Filled(4, 4, 0xFFFFFFFFu), true);
        m_uWhite = GetTextureCache().LoadFromMemory(png.data(), static_cast<uint32_t>(png.size()),
                                                    D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DFMT_UNKNOWN,
                                                    D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, nullptr);
        if (m_uWhite == 0)
            return false;
        GetGrxWorld()->SetTerrain(m_pTerrain);
        const float afDirection[3] = {0.5f, -0.7f, 0.5f};
        const float afColour[4] = {1.0f, 1.0f, 0.92f, 1.0f};
        SetMainLight(afDirection, afColour);
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->SetViewport({0, 0, m_uWidth, m_uHeight, 0.0f, 1.0f});
        m_pCamera->SetAspect(static_cast<float>(m_uWidth) / static_cast<float>(m_uHeight));
        m_pCamera->SetFov(1.0471976f);
        m_pCamera->SetNear(10.0f);
        m_pCamera->SetFar(60000.0f);
        m_pCamera->SetPosition({kFieldX, Ground(kFieldX, kFieldZ - 2000.0f) + 1200.0f, kFieldZ - 2000.0f});
        m_pCamera->SetAngles({0.45f, 0.0f, 0.0f});
        m_pCamera->Push();
        m_pCamera->Apply();
        return true;
    }

    TVector3 At(float dx, float dz) const
    {
        const float x = kFieldX + dx, z = kFieldZ + dz;
        return {x, Ground(x, z), z};
    }
    float Ground(float x, float z) const { return m_pTerrain->GetHeight(x, z); }

    /// Frames of 100 ms through the scene manager and the passes; the last is saved before it is presented.
    /// `step`, when given, runs at the start of each frame (the game's logic step).
    bool Run(int frames, const std::string& shot, const std::function<void()>& step = {})
    {
        for (int i = 0; i < frames; ++i)
        {
            if (step)
                step();
            if (!DrawEngineFrame(
                    kBattleSky,
                    [this]() {
                        m_scene.Update({0.0f, 100.0f, 100});
                    },
                    []() { DrawViewCones(); }))
                return false;
            const bool bSaved = i + 1 < frames || GetGrxDevice()->SaveScreenshot(shot.c_str());
            GetRendererService()->Present();
            if (!bSaved)
                return false;
        }
        return true;
    }

    CGrxScene& Scene() { return m_scene; }

    /// The sample models carry material colours and no texture: a white one under the lit preset shows them.
    void Dress(CGrxObject* pObject) const
    {
        CGrxNode* pNode = pObject != nullptr ? pObject->GetNode() : nullptr;
        if (pNode == nullptr)
            return;
        CloneSubtreeMaterials(pNode, true);
        SetSubtreeTexture(pNode, m_uWhite, true);
        SetSubtreePreset(pNode, kLitTexturePreset, true);
        BuildSubtreeStates(pNode, true);
    }

private:
    uint32_t m_uWidth;
    uint32_t m_uHeight;
    CGrxScene m_scene;
    CGrxTerrain* m_pTerrain = nullptr;
    CGrxFreeCamera* m_pCamera = nullptr;
    uint32_t m_uWhite = 0;
};
} // namespace game
