// campaignrun's end of a camera travel its steps do not move on.
#pragma once

#include "graphics/camera/Camera.h"

/// A travel runs on the real clock, so that stopping it where it is would leave the camera wherever the
/// frames drawn meanwhile took it. The camera is put where the travel ends instead, as a player sees it
/// once it has arrived.
inline void AcabarViajeCamara(game::ICamera& camara)
{
    if (!camara.IsGoTo())
        return;
    if (const game::IGrxCamera* pGrx = camara.GetGrxCamera())
        camara.CenterOn(pGrx->GetData().goToTarget.target);
    camara.StopMovement();
}
