// The registration of every library above the shell into the plug-ins, shared by the game and the tools that
// run it.
#pragma once

struct SPlugins;

/// The libraries built above the shell register their services and hooks here, before the game runs, one
/// line each, e.g. `plugins.pRenderer = &render::Renderer();`. Whatever stays null is missing.
void RegisterGamePlugins(SPlugins& plugins);
