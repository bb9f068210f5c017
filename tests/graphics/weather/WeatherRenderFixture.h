// A started renderer on the null device with the update registry and a camera looking along +z, for the
// rain and sand renderers' tests.
#pragma once

#include "RendererFixture.h"
#include "core/procs/UpdateRegistry.h"
#include "platform/CrtRand.h"
#include "render/device/GrxDevice.h"
#include "render/scene/GrxCamera.h"

#include <vector>

class WeatherRenderTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        ASSERT_TRUE(UpdateRegistryCreate());
        platform::CrtSrand(1);
        m_pCamera = new CGrxFreeCamera;
        PlaceCamera({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        m_pCamera->Push();
    }

    void TearDown() override
    {
        ClearCameraStack();
        m_pCamera->Release();
        UpdateRegistryDestroy();
        RendererTest::TearDown();
    }

    /// Angles are (pitch, yaw, roll); a positive pitch looks down.
    void PlaceCamera(const TVector3& position, const TVector3& angles)
    {
        m_pCamera->SetPosition(position);
        m_pCamera->SetAngles(angles);
        m_pCamera->Apply();
    }

    /// The calls a draw makes inside a scene.
    template <typename FDraw> static std::vector<platform::d3d9::SNullCall> Record(FDraw&& draw)
    {
        auto& control = platform::d3d9::NullControl();
        EXPECT_TRUE(GetGrxDevice()->BeginScene());
        control.vCalls.clear();
        control.bRecord = true;
        draw();
        control.bRecord = false;
        GetGrxDevice()->EndScene();
        return control.vCalls;
    }

    static std::vector<platform::d3d9::SNullCall> Draws(const std::vector<platform::d3d9::SNullCall>& calls)
    {
        std::vector<platform::d3d9::SNullCall> draws;
        for (const auto& call : calls)
            if (call.kind == platform::d3d9::ENullCall::DrawIndexedPrimitive)
                draws.push_back(call);
        return draws;
    }

    /// Render states and stage states a weather pass may touch, to compare before and after it.
    static std::vector<uint32_t> StateSnapshot()
    {
        IGrxDevice& device = *GetGrxDevice();
        std::vector<uint32_t> values;
        for (const uint32_t state : {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_ZENABLE,
                                     D3DRS_ZWRITEENABLE, D3DRS_LIGHTING, D3DRS_CULLMODE, D3DRS_TEXTUREFACTOR})
            values.push_back(device.GetRenderState(state));
        for (uint32_t stage = 0; stage < 2; ++stage)
            for (const uint32_t state : {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP,
                                         D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_TEXTURETRANSFORMFLAGS})
                values.push_back(device.GetTextureStageState(stage, state));
        TMatrix4 world;
        device.GetTransform(D3DTS_WORLD, &world);
        for (const float f : world.m)
            values.push_back(static_cast<uint32_t>(f * 1000.0f));
        return values;
    }

    /// Gives the device states no pass would choose, so that a pass that leaves its own is seen.
    static void SetDistinctStates()
    {
        IGrxDevice& device = *GetGrxDevice();
        device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        device.SetRenderState(D3DRS_ZENABLE, 1);
        device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
        device.SetRenderState(D3DRS_LIGHTING, 1);
        device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device.SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
        TMatrix4 world;
        MatrixTranslation(world, 3.0f, 4.0f, 5.0f);
        device.SetTransform(D3DTS_WORLD, world);
    }

    CGrxFreeCamera* m_pCamera = nullptr;
};
