// The renderer as the shell sees it: start-up and shutdown of the device, texture folders and the frame
// passes.
#pragma once

#include "app/SubsystemServices.h"

/// The one renderer; main registers it with the shell.
IRendererService* GetRendererService();
