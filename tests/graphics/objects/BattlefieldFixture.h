// A started renderer with the caches and the scene manager, the battlefield kinds registered, and writers of
// small models with named parts at the names the battlefield kinds read.
#pragma once

#include "../scene/CacheFixture.h"
#include "graphics/scene/GrxScene.h"
#include "render/scene/GrxCamera.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class BattlefieldTest : public CacheTest
{
protected:
    void SetUp() override
    {
        CacheTest::SetUp();
        game::ResetKindCreators();
        game::RegisterBaseKinds();
        ASSERT_TRUE(m_scene.Init());
    }

    void TearDown() override
    {
        m_scene.Shutdown();
        game::ResetKindCreators();
        ClearCameraStack();
        if (m_pCamera != nullptr)
            m_pCamera->Release();
        CacheTest::TearDown();
    }

    /// The game's backslashed names as files of the temporary folder.
    static std::string Slashed(const char* pszName)
    {
        std::string name = pszName;
        std::replace(name.begin(), name.end(), '\\', '/');
        return name;
    }

    /// A camera at the point; the scene's icon rows face it.
    void PlaceCamera(const TVector3& at)
    {
        if (m_pCamera == nullptr)
        {
            m_pCamera = new CGrxFreeCamera;
            m_pCamera->Push();
        }
        m_pCamera->SetPosition(at);
        m_pCamera->Apply();
    }

    /// A model whose root holds one static quad per name.
    void WriteParts(const std::string& relative, const std::vector<std::string>& names)
    {
        SV3dFile file;
        for (const std::string& name : names)
            file.vChunks.emplace_back(QuadNode(name));
        WriteBytes(relative, WriteV3dFile(file));
    }

    template <typename T> T* Create(int32_t kind)
    {
        auto* pObject = dynamic_cast<T*>(m_scene.CreateObject(kind));
        EXPECT_NE(pObject, nullptr) << "kind " << kind;
        return pObject;
    }

    void Step(float ms, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            m_scene.Update({0.0f, ms, static_cast<int32_t>(ms)});
    }

    game::CGrxScene m_scene;
    CGrxFreeCamera* m_pCamera = nullptr;
};
