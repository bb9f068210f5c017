// The one place where the renderer, the graphic objects and the sound manager plug into the input service,
// the cursors and the options; each link is absent until its library registers it.
#pragma once

#include "app/input/CursorDevice.h"
#include "app/options/OptionTargets.h"

struct SInputOptionsLinks
{
    ICursorDevice* pCursorDevice = nullptr; ///< without it there is no device cursor
    IVideoRenderer* pVideoRenderer = nullptr;
    IVideoGraphics* pVideoGraphics = nullptr;
    ISoundGroups* pSoundGroups = nullptr;
};

/// The links registered in the plug-ins (SPlugins::inputLinks).
const SInputOptionsLinks& GetInputOptionsLinks();
