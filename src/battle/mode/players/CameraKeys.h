// The battle camera's keys and wheel, as the local human player and the spectator of a battle that nobody
// here plays both give them to the camera.
#pragma once

#include <cstdint>

namespace game
{
class ICamera;
}

/// Gives a move, turn or mode key of the camera ('K_UP' to 'K_SF') to it; true when the key is one of them.
/// While the middle button pans (`bPanning`) a move key only stops; a mode key starts only in mode 2.
bool ApplyCameraKey(game::ICamera* pCamara, uint32_t uId, bool bDown, bool bPanning);
/// A wheel step: positive zooms out, negative in.
void ZoomCamera(game::ICamera* pCamara, float fDelta);
/// The middle button's pan along one axis, from the drag's start to the pointer: below 35 pixels either way
/// none, beyond 200 as 200.
int32_t CameraPanStep(int32_t iDesde, int32_t iHasta);
