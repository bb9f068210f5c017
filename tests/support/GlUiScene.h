// The fixture of the interface's OpenGL picture tests: the renderer in a window of its own with the graphic
// scene, fonts and sprite kinds, a fake clock, a process tree and the interface framework drawing through
// the 2-D scene. Without a display it skips.
#pragma once

#include "app/plugins/Plugins.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/GameTimer.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/GrxFonts.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxSprites.h"
#include "platform/Clock.h"
#include "render/frame/GrxWorld.h"
#include "support/SampleBattlefield.h"
#include "support/Screenshots.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/ports/GrxScene2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

class GlUiSceneTest : public ::testing::Test
{
protected:
    /// Call first in SetUp; skips without a display.
    void StartScene(const char* pszClass, uint32_t uWidth, uint32_t uHeight)
    {
        if (ScreenshotDisplayMissing())
            GTEST_SKIP() << "no display";
        std::string why;
        ASSERT_TRUE(m_window.Start(pszClass, uWidth, uHeight, why)) << why;
        m_bWorld = true;
        ASSERT_TRUE(CreateGrxWorld());
        ASSERT_TRUE(game::InitFonts());
        game::ResetKindCreators();
        game::RegisterSpriteKinds();
        ASSERT_TRUE(m_grx.Init());
        platform::SetClock(&m_Clock);
        ResetGameTimer();
        ASSERT_TRUE(SystemRegistryInit());
        m_pTree = CProcTree::Init();
        ASSERT_NE(m_pTree, nullptr);
        CObjectFactory::ClearCreators();
        SUIPorts ports;
        ports.pScene = &m_Scene2D;
        RegisterUIFramework(Plugins(), ports);
    }
    void TearDown() override
    {
        if (m_bWorld)
        {
            if (m_pTree != nullptr)
            {
                m_pTree->Shutdown();
                delete m_pTree;
            }
            UnregisterUIFramework(Plugins());
            CObjectFactory::ClearCreators();
            SystemRegistryShutdown();
            platform::SetClock(nullptr);
            ResetGameTimer();
            m_grx.Shutdown();
            game::ResetKindCreators();
            game::ShutdownFonts();
            DestroyGrxWorld();
        }
        // The last definition file read holds string handles of this window's table.
        SBFileCacheClear();
        EXPECT_TRUE(m_window.Stop()) << "the interface kept a texture";
    }

    CGlEngineWindow m_window;
    bool m_bWorld = false;
    game::CGrxScene m_grx;
    CGrxScene2D m_Scene2D;
    platform::FakeClock m_Clock{1000};
    CProcTree* m_pTree = nullptr;
};
