// svcOpcionesJuego: the options service of a running game (video, audio and game options), which the
// game-mode base proc holds for every mode; and the reader of the stored video options that start-up uses.
#pragma once

#include "app/SubsystemServices.h"
#include "app/options/DatosOpcionesJuego.h"

struct SPlugins;
#include "app/options/DatosOpcionesVideo.h"
#include "app/services/TreeAttachment.h"

class svcOpcionesJuego final
{
public:
    /// Attaches itself to the process tree's current node.
    svcOpcionesJuego();

    /// Once: the video options in game mode, then the audio and the game options; the AND of their results.
    /// False, doing nothing, when already initialised.
    bool Init();

    bool IsInitialised() const { return m_bInitd; }
    CDatosOpcionesVideo& GetOpcionesVideo() { return m_OpcionesVideo; }
    CDatosOpcionesAudio& GetOpcionesAudio() { return m_OpcionesAudio; }
    CDatosOpcionesJuego& GetOpcionesJuego() { return m_OpcionesJuego; }

private:
    bool m_bInitd = false;
    CDatosOpcionesVideo m_OpcionesVideo;
    CDatosOpcionesAudio m_OpcionesAudio;
    CDatosOpcionesJuego m_OpcionesJuego;
    CTreeAttachment m_Tree;
};

/// Start-up's reading of the stored video options, before the renderer exists.
class CStoredVideoOptions final : public IVideoOptionsService
{
public:
    /// The stored mode, or the defaults (1024 by 768 at 32 bits, no vertical sync). True.
    bool ReadStored(SStoredVideoMode* pMode) override;
    void Release() override {}
};

/// Makes svcOpcionesJuego the game-mode base proc's options service.
void RegisterOptionsModeService(SPlugins& plugins);
