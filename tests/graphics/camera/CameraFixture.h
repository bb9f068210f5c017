// A started renderer, a game camera attached to its own free camera node in Normal mode, and a written ground
// to stand it on.
#pragma once

#include "RendererFixture.h"
#include "graphics/camera/GrxCamera.h"
#include "render/scene/GrxCamera.h"
#include "support/FakeGround.h"

#include <memory>
#include <vector>

class CameraTest : public RendererTest
{
protected:
    static constexpr uint32_t kGridSize = 64;
    static constexpr float kCell = 100.0f;

    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        m_pNode = new CGrxFreeCamera;
        ASSERT_TRUE(m_camera.Init(m_pNode));
        m_pNode->Release();
        m_camera.SetFreeCamera(false);
        // Without ground the camera keeps its zoom height: the height it is placed at.
        Data().fHeight = 800.0f;
        Place({1000.0f, 800.0f, 1000.0f}, {0.5f, 0.0f, 0.0f});
    }

    void TearDown() override
    {
        m_camera.ReleaseResources();
        m_pGround.reset();
        RendererTest::TearDown();
    }

    /// Ground at one height everywhere, given to the camera.
    void FlatGround(float height)
    {
        Ground(std::vector<float>(static_cast<size_t>(kGridSize) * kGridSize, height));
    }

    void Ground(const std::vector<float>& heights)
    {
        m_pGround = std::make_unique<CFakeGround>();
        ASSERT_TRUE(m_pGround->Build(kGridSize, kGridSize, kCell, heights));
        m_camera.SetGroundSource(m_pGround.get());
    }

    void Place(const TVector3& position, const TVector3& angles)
    {
        m_pNode->SetPosition(position);
        m_pNode->SetAngles(angles);
    }

    game::IGrxCamera::SData& Data() { return m_camera.GetDataForWriting(); }
    TVector3 Position() const { return m_camera.GetPosition(); }

    game::IGrxCamera m_camera;
    CGrxFreeCamera* m_pNode = nullptr;
    std::unique_ptr<CFakeGround> m_pGround;
};
