// The shell's network service: start-up initialises the game's peer, the frame loop dispatches its messages
// and drives the lockstep, shutdown frees both.
#pragma once

struct SPlugins;

void RegisterNetworkService(SPlugins& plugins);
