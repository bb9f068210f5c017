// The options service of a running game, its place among the game-mode base proc's services, and start-up's
// reading of the stored video mode.
#include "app/options/OpcionesJuego.h"

#include "app/plugins/Plugins.h"

svcOpcionesJuego::svcOpcionesJuego()
{
    m_Tree.Attach(this);
}

bool svcOpcionesJuego::Init()
{
    if (m_bInitd)
        return false;
    bool bResult = m_OpcionesVideo.Init(false);
    bResult = m_OpcionesAudio.Init() && bResult;
    bResult = m_OpcionesJuego.Init() && bResult;
    m_bInitd = true;
    return bResult;
}

bool CStoredVideoOptions::ReadStored(SStoredVideoMode* pMode)
{
    if (pMode == nullptr)
        return false;
    // A fresh record each time: start-up reads it once, and nothing of it is kept.
    CDatosOpcionesVideo video;
    video.Init(true);
    pMode->iWidth = static_cast<int32_t>(video.GetWidth());
    pMode->iHeight = static_cast<int32_t>(video.GetHeight());
    pMode->iBpp = static_cast<int32_t>(video.GetBpp());
    pMode->bVSync = video.m_VSync;
    return true;
}

void RegisterOptionsModeService(SPlugins& plugins)
{
    SModeServiceHooks hooks;
    hooks.pfnCreate = []() -> void* { return new svcOpcionesJuego(); };
    hooks.pfnStart = [](void* pService, const StrHandle&)
    { return static_cast<svcOpcionesJuego*>(pService)->Init(); };
    hooks.pfnDestroy = [](void* pService) { delete static_cast<svcOpcionesJuego*>(pService); };
    plugins.ModeService(EModeService::Options) = hooks;
}

#include "platform/Safeguards.h"
