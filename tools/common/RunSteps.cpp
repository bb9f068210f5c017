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
    const uint32_t uPasoMs = 1000u / (uFps != 0 ? uFps : 10u);
    uint32_t uPasos = 0;
    for (uint32_t i = 0; i < m_uCuadros; ++i)
    {
        // Shares that add up to the whole step, so that the last frame runs it.
        const uint32_t uAvance = (i + 1) * uPasoMs / m_uCuadros - i * uPasoMs / m_uCuadros;
        m_Reloj.Advance(uAvance);
        RunFrame();
        std::this_thread::sleep_until(m_Siguiente);
        m_Siguiente = std::max(m_Siguiente + std::chrono::milliseconds(uAvance), std::chrono::steady_clock::now());
        uPasos += GetGameTimer().GetStepsThisFrame();
    }
    return uPasos;
}
