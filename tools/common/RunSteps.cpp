// A run tool's steps, headless or framed.
#include "RunSteps.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/StartupConfig.h"
#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"
#include "core/runtime/GameTimer.h"
#include "render/RendererService.h"

#include <algorithm>
#include <thread>

uint32_t CPasosJuego::Paso()
{
    if (!m_bVentana)
    {
        // What a step draws is kept only until the next one, as in the game's frame.
        if (IRendererService* pRenderer = Plugins().pRenderer)
        {
            pRenderer->ClearDebug();
            pRenderer->ClearQueuedTexts();
        }
        GameRootTick();
        if (ISceneManagerService* pScene = m_bAnimarEscena ? Plugins().pSceneManager : nullptr)
        {
            // As an unseen frame does: what the objects submit to draw is dropped, not left for a later
            // frame to draw after they have gone.
            IRendererService* pRenderer = Plugins().pRenderer;
            if (pRenderer != nullptr)
                pRenderer->MakeDrawListsCurrent();
            pScene->UpdateFrame();
            if (pRenderer != nullptr)
            {
                pRenderer->PrepareWorld();
                pRenderer->FlushDrawLists();
            }
        }
        return 1;
    }
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    const auto paso = std::chrono::milliseconds(1000u / (uFps != 0 ? uFps : 10u));
    m_Reloj.Advance(static_cast<uint32_t>(paso.count()));
    RunFrame();
    std::this_thread::sleep_until(m_Siguiente);
    m_Siguiente = std::max(m_Siguiente + paso, std::chrono::steady_clock::now());
    return GetGameTimer().GetStepsThisFrame();
}
